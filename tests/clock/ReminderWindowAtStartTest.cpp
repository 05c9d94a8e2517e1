// The reminder window after a start: its show-or-hide decision runs on the reminder
// module's own timer, so it comes whether or not the clock's housekeeping is awake.

#include <QCoreApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "StartedClock.h"
#include "foundation/ListViewTools.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/ReminderPage.h"
#include "reminders/ReminderWindow.h"
#include "tests/common/WaitUntil.h"

namespace
{

ListViewItem plannedActivity(const QString &text)
{
    ListViewItem row;
    row.caption = text;
    row.imageIndex = 0; // a planned activity: not bound to its day
    row.subItems = {QStringLiteral("14.12.2026"),
                    QStringLiteral("09:00"),
                    QString(),
                    QStringLiteral("Raum 3"),
                    QStringLiteral("0"),
                    QString(),
                    QString()};
    return row;
}

class ReminderWindowAtStart : public StartedClock
{
protected:
    void SetUp() override
    {
        // A reminder the last session left open.
        ListViewData open;
        open.columnCount = 8;
        open.items = {plannedActivity(QStringLiteral("Besprechung"))};
        ASSERT_TRUE(SaveListView(open, dir.path() + QStringLiteral("/Erinnern.lst"), false).ok());
        StartedClock::SetUp();
    }

    static bool decided()
    {
        return waitUntil([] { return Reminders && !Reminders->AutoShowArmed(); }, 5000);
    }
};

TEST_F(ReminderWindowAtStart, OpenRemindersShowItSnoozedOnesAloneHideItNothingLeftClosesIt)
{
    EXPECT_FALSE(reminderWindow) << "nothing shows before the clock does";
    clockWindow->show();
    ASSERT_TRUE(decided());
    ASSERT_TRUE(reminderWindow);
    EXPECT_TRUE(reminderWindow->isVisible());
    EXPECT_EQ(reminderWindow->pcntErinnern->currentWidget(),
              static_cast<QWidget *>(reminderWindow->tabErinnerungen));

    // Armed again (as after the clock window was placed anew) with the window up but not
    // opened by the user.
    ReminderManager &m = Reminders->Manager();
    const struct {
        const char *what;
        bool reminders, snoozed;
        bool visible, exists;
    } cases[] = {
        {"open reminders", true, false, true, true},
        {"snoozed ones alone", false, true, false, true},
        {"nothing left to watch", false, false, false, false},
    };
    for (const auto &c : cases) {
        m.list(ReminderManager::Reminders).items.clear();
        m.list(ReminderManager::Snoozed).items.clear();
        if (c.reminders)
            m.list(ReminderManager::Reminders).items = {plannedActivity(QStringLiteral("Besprechung"))};
        if (c.snoozed)
            m.list(ReminderManager::Snoozed).items = {plannedActivity(QStringLiteral("Später"))};
        ReminderWindow *w = OpenReminderWindow();
        ASSERT_TRUE(w);
        w->RefreshLists();
        w->show();
        Reminders->RequestAutoShow();
        ASSERT_TRUE(decided()) << c.what;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!reminderWindow.isNull(), c.exists) << c.what;
        EXPECT_EQ(reminderWindow && reminderWindow->isVisible(), c.visible) << c.what;
    }

    // A window the user opened stays, empty or not.
    ReminderWindow *w = OpenReminderWindow();
    w->SetOpenedByUser();
    w->show();
    Reminders->RequestAutoShow();
    ASSERT_TRUE(decided());
    EXPECT_TRUE(reminderWindow && reminderWindow->isVisible());
}

} // namespace
