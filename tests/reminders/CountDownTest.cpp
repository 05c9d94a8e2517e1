/*
 * Checks the count-down texts and the reminders that count-down rows produce. The text tests
 * compare fixed pairs of target and present moment. The manager tests fill the count-down list,
 * hand the manager a chosen minute and read two results: the mark written back into the row and
 * the entry in the reminder list. The mark carries over from call to call, so the order of the
 * minutes matters.
 */
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "ManagerFixture.h"
#include "foundation/Texts.h"

namespace
{

// Only the target (sub-item 1) and the rule (sub-item 4) are filled. The manager itself writes the
// display text to sub-item 2 and the stage mark to sub-item 5.
ListViewItem countDownRow(const QString &text, TDateTime target, const QString &rule)
{
    ListViewItem row;
    row.caption = text;
    row.subItems = {QString(), RowDateTime(target), QString(), QString(), rule, QString(), QString()};
    return row;
}

TEST(CountDownTexts, SignificantDecimals)
{
    // The result is not simply the number of digits written: 2.125 is content with two decimals,
    // while 2.001 needs three to reach its first digit other than zero. The sign does not matter.
    const std::pair<double, int> cases[] = {{2.5, 1}, {2.125, 2},  {2.001, 3},
                                            {2.0, 0}, {2.0001, 4}, {-1.5, 1}};
    for (const auto &[value, decimals] : cases)
        EXPECT_EQ(SignificantDecimals(value), decimals) << value;
}

TEST(CountDownTexts, ShortAndLongColumns)
{
    // The expected texts are German, and the language is a global that other tests may change.
    LanguageOffset = 0;
    const TDateTime now = dt(2026, 5, 4, 8, 0);
    struct Case {
        TDateTime target;
        const char *shortText, *longText;
    } cases[] = {
        {dt(2027, 5, 4, 8, 0), "1 Jahr", "1 Jahr "},
        {dt(2028, 11, 4, 8, 0), "2,5 Jahre", "2 Jahre 6 Monate "},
        {dt(2026, 7, 4, 8, 0), "2 Monate", "2 Monate "},
        {dt(2026, 5, 7, 13, 0), "3,21 Tage", "3 Tage 5 Std. "},
        {dt(2026, 5, 5, 8, 0), "1 Tag", "1 Tag "},
        {dt(2026, 5, 4, 11, 30), "3,5 Std.", "3 Stunden 30 Minuten"},
        {dt(2026, 5, 4, 9, 1), "1,02 Std.", "1 Stunde 1 Minute"},
        {dt(2026, 5, 4, 9, 0), "1 Std.", "1 Stunde "}, // exactly an hour, not "60 Min."
        {dt(2026, 5, 4, 7, 0), "-1 Std.", "-1 Stunde "},
        {dt(2026, 5, 4, 8, 20), "20 Min.", "20 Minuten"},
        {dt(2026, 5, 4, 8, 0), "0 Min.", "0 Minuten"},
        {dt(2026, 5, 4, 7, 15), "-45 Min.", "-45 Minuten"},
        {dt(2026, 5, 1, 8, 0), "-3 Tage", "-3 Tage "},
    };
    // Short texts hold one rounded unit: 3 days 5 hours is 3 + 5/24, so "3,21 Tage". Long texts
    // are compared with their trailing blank, which is absent only where minutes come last.
    for (const Case &c : cases) {
        EXPECT_EQ(CountDownShortText(c.target, now), c.shortText) << c.shortText;
        EXPECT_EQ(CountDownLongText(c.target, now), c.longText) << c.longText;
    }
}

TEST_F(ManagerTest, DayStageAnnouncedOncePerCount)
{
    ReminderManager &m = manager();
    // 3 days and 5 hours away, a days stage of 6.
    const TDateTime now = dt(2026, 5, 4, 8, 0);
    m.list(ReminderManager::CountDowns).items = {
        countDownRow("Urlaub", dt(2026, 5, 7, 13, 0), "F 0 0 6 0 0 0 ")};
    EXPECT_TRUE(m.ProcessCountDown(0, now));
    // A reference into the list, so the later check sees the new mark without fetching the row
    // again.
    const ListViewItem &row = m.list(ReminderManager::CountDowns).items[0];
    EXPECT_EQ(row.subItems[5], "D004WMY");
    ASSERT_EQ(m.list(ReminderManager::Reminders).items.size(), 1);
    const ListViewItem &r = m.list(ReminderManager::Reminders).items[0];
    EXPECT_EQ(r.subItems[3], "In 4 Tagen läuft der Countdown ab");
    EXPECT_EQ(r.subItems[0], "03.05.2026") << "the target minus four days";
    EXPECT_EQ(r.imageIndex, 13);
    EXPECT_EQ(calls.sounds.size(), 1);
    // The same minute again is not processed; the next minutes keep n = 4.
    EXPECT_FALSE(m.ProcessCountDown(0, now));
    EXPECT_FALSE(m.ProcessCountDown(0, now + 1.0 / MinsPerDay));
    // Part days count as whole ones: at 12:59 three days and one minute are left, still n = 4. At
    // 13:00 exactly three remain and the next stage begins.
    EXPECT_FALSE(m.ProcessCountDown(0, dt(2026, 5, 4, 12, 59)));
    EXPECT_TRUE(m.ProcessCountDown(0, dt(2026, 5, 4, 13, 0))) << "three whole days left";
    EXPECT_EQ(row.subItems[5], "D003WMY");
    EXPECT_EQ(m.list(ReminderManager::Reminders).items.size(), 1) << "the new stage replaced the old one";
}

TEST_F(ManagerTest, MinuteStageEveryMinuteAndExpiry)
{
    ReminderManager &m = manager();
    const TDateTime target = dt(2026, 5, 4, 8, 5);
    m.list(ReminderManager::CountDowns).items = {countDownRow("Tee", target, "T 3 0 0 0 0 0 "),
                                                 countDownRow("Other", target, "F 0 0 0 0 0 0 ")};
    QStringList comments;
    for (int minute = 0; minute <= 6; ++minute) {
        m.CheckCountDowns(dt(2026, 5, 4, 8, minute));
        const auto &items = m.list(ReminderManager::Reminders).items;
        // An empty string stands for an empty reminder list. With the target at 08:05, minutes 0
        // and 1 are still more than three minutes away.
        comments << (items.isEmpty() ? QString() : items.last().subItems[3]);
    }
    EXPECT_EQ(comments,
              QStringList({"", "", "In 3 Minuten läuft der Countdown ab",
                           "In 2 Minuten läuft der Countdown ab", "In 1 Minuten läuft der Countdown ab",
                           "Der Countdown ist abgelaufen", "Der Countdown ist abgelaufen"}));
    EXPECT_EQ(captions(ReminderManager::Reminders), QStringList({"Tee"}));
    EXPECT_EQ(m.list(ReminderManager::CountDowns).items[0].subItems[5], "X");
    // Everything off: nothing announced, but the expiry is marked.
    EXPECT_EQ(m.list(ReminderManager::CountDowns).items[1].subItems[5], "X");
}

TEST_F(ManagerTest, BrokenCountDownRowsAreSkipped)
{
    ReminderManager &m = manager();
    m.list(ReminderManager::CountDowns).items = {
        countDownRow("bad rule", dt(2026, 5, 4, 8, 3), "T 5 x 0 0 0 0 "),
        countDownRow("bad date", 0, "T 5 0 0 0 0 0 "),
        countDownRow("good", dt(2026, 5, 4, 8, 3), "T 5 0 0 0 0 0 ")};
    // The helper takes only a real date, so the unreadable text has to be put in afterwards. The
    // good row stands last to show that the broken ones do not end the pass.
    m.list(ReminderManager::CountDowns).items[1].subItems[1] = "morgen";
    m.CheckCountDowns(dt(2026, 5, 4, 8, 0));
    EXPECT_EQ(captions(ReminderManager::Reminders), QStringList({"good"}));
    EXPECT_FALSE(m.list(ReminderManager::CountDowns).items[0].subItems[2].isEmpty())
        << "display still refreshed";
}

} // namespace
