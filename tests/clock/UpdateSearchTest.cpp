// The automatic search's decision per second, from what the update window shows.

#include <gtest/gtest.h>

#include "clock/UpdateSearch.h"

using namespace updatesearch;

// Runs the decision as a table: each case builds a View, hands it to Decide and compares both the
// action and the next check time. The moment comes in through the View, so no window and no real
// clock is needed.
TEST(UpdateSearch, DecisionsByTheWindowsState)
{
    // Times count in days, so 1.0 / 24 below is one hour and + 7 a week.
    const TDateTime now = 45000.5;
    struct Case {
        const char *name;
        View v;
        Action action;
        // Action::None and Action::Create must leave the due time as it was passed in; the other
        // actions move it on from now.
        TDateTime next;
    };
    // Starts from a search that is on and due since 0.01 day (14.4 minutes). change runs last, so
    // a case can override any of these values and names only what differs.
    auto view = [now](auto change) {
        View v;
        v.searchOn = true;
        v.now = now;
        v.nextCheck = now - 0.01;
        change(v);
        return v;
    };
    // The last case differs from "nothing newer" only in windowVisible, which must turn the
    // closing into no action and keep the due time.
    const Case cases[] = {
        {"due: created hidden", view([](View &) {}), Action::Create, now - 0.01},
        {"not due", view([now](View &v) { v.nextCheck = now + 0.5; }), Action::None, now + 0.5},
        {"search off", view([](View &v) { v.searchOn = false; }), Action::None, now - 0.01},
        {"still checking", view([](View &v) { v.windowExists = true; }), Action::None, now - 0.01},
        {"offered: shown, daily", view([](View &v) {
             v.windowExists = v.downloadEnabled = true;
             v.offered = QStringLiteral("2.5.0.3");
         }),
         Action::Show, now + 1},
        {"offered weekly", view([](View &v) {
             v.windowExists = v.downloadEnabled = v.weekly = true;
             v.offered = QStringLiteral("2.5.0.3");
         }),
         Action::Show, now + 7},
        {"declined version", view([](View &v) {
             v.windowExists = v.downloadEnabled = true;
             v.offered = v.declined = QStringLiteral("2.5.0.3");
         }),
         Action::CloseDeclined, now + 1},
        {"nothing newer", view([](View &v) { v.windowExists = v.noNewerShown = true; }),
         Action::CloseNothingNew, now + 1.0 / 24},
        {"no answer", view([](View &v) { v.windowExists = v.retryShown = true; }), Action::CloseNothingNew,
         now + 1.0 / 24},
        {"the user's own window",
         view([](View &v) { v.windowExists = v.windowVisible = v.noNewerShown = true; }), Action::None,
         now - 0.01},
    };
    for (const Case &c : cases) {
        const Decision d = Decide(c.v);
        EXPECT_EQ(d.action, c.action) << c.name;
        // Compared with a tolerance of a few last bits, as the times are sums of fractions such as
        // 1.0 / 24.
        EXPECT_DOUBLE_EQ(d.nextCheck, c.next) << c.name;
    }
}
