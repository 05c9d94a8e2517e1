#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "ManagerFixture.h"
#include "TaskRows.h"

namespace
{

// A week of minute checks, Monday 4 May 2026 00:00 to Sunday 23:59, with a daily task that
// the user marks done half an hour after each reminder, a one-time activity task shown an
// hour in advance and never done, a snoozed reminder and a count-down with an hours stage.
TEST_F(ManagerTest, SimulatedWeekOfMinuteChecks)
{
    struct Raised {
        QString when, text, start, end, comment;
        int picture;
        bool operator==(const Raised &) const = default;
    };
    QList<Raised> raised;
    ReminderManager::Host h = host();
    ReminderManager *m = nullptr;
    TDateTime now = 0;
    h.selectReminderTab = [&] {
        const ListViewItem &row = m->list(ReminderManager::Reminders).items.last();
        raised.append({RowDateTime(now), row.caption, row.subItems[1], row.subItems[2], row.subItems[3],
                       row.imageIndex});
    };
    ReminderManager manager(userDir, &settings, h);
    m = &manager;
    manager.Create(dt(2026, 5, 4), QString());

    auto &tasks = manager.list(ReminderManager::Tasks).items;
    tasks.append(taskRow("Post", "03.05.2026 09:00", "04.05.2026 09:00", everyRule(1, StepDays, "09:00")));
    tasks.append(
        taskRow("Workshop", "-", "06.05.2026 14:00", everyRule(1, StepDays), "01:00", "-", "1", "T 01:30"));
    tasks.append(taskRow("Off", "-", "05.05.2026 08:00", everyRule(1, StepDays)));
    tasks.last().checked = false; // not to be reminded
    ListViewItem snoozed;
    snoozed.caption = "Rückruf";
    snoozed.subItems = {"04.05.2026", "11:00", "", "Kunde", "2", "", "", "05.05.2026 10:30:00"};
    snoozed.imageIndex = 16;
    manager.list(ReminderManager::Snoozed).items.append(snoozed);
    ListViewItem countDown;
    countDown.caption = "Abgabe";
    countDown.subItems = {"", "08.05.2026 17:00", "", "", "T 0 2 0 0 0 0 ", "", ""};
    manager.list(ReminderManager::CountDowns).items.append(countDown);

    for (int minute = 0; minute < 7 * MinsPerDay; ++minute) {
        now = dt(2026, 5, 4) + double(minute) / MinsPerDay;
        manager.CheckDueItems(now);
        if (minute % MinsPerDay == 9 * 60 + 30)
            manager.UpdateTask(0, 2, now); // done
    }

    const QList<Raised> expected = {
        {"04.05.2026 09:00", "Post", "09:00", "", "", 16},
        {"05.05.2026 09:00", "Post", "09:00", "", "", 16},
        {"05.05.2026 10:30", "Rückruf", "11:00", "", "Kunde", 16},
        {"06.05.2026 09:00", "Post", "09:00", "", "", 16},
        {"06.05.2026 13:00", "Workshop", "14:00", "15:30", "", 1},
        // not done: reminded again on each following day
        {"07.05.2026 00:00", "Workshop", "14:00", "15:30", "", 1},
        {"07.05.2026 09:00", "Post", "09:00", "", "", 16},
        {"08.05.2026 00:00", "Workshop", "14:00", "15:30", "", 1},
        {"08.05.2026 09:00", "Post", "09:00", "", "", 16},
        {"08.05.2026 15:00", "Abgabe", "15:00", "", "In 2 Stunden läuft der Countdown ab", 13},
        {"08.05.2026 16:00", "Abgabe", "16:00", "", "In 1 Stunden läuft der Countdown ab", 13},
        {"08.05.2026 17:00", "Abgabe", "17:00", "", "Der Countdown ist abgelaufen", 14},
        {"09.05.2026 00:00", "Workshop", "14:00", "15:30", "", 1},
        {"09.05.2026 09:00", "Post", "09:00", "", "", 16},
        {"10.05.2026 00:00", "Workshop", "14:00", "15:30", "", 1},
        {"10.05.2026 09:00", "Post", "09:00", "", "", 16},
    };
    ASSERT_EQ(raised.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(raised[i], expected[i])
            << i << ": " << raised[i].when.toStdString() << " " << raised[i].text.toStdString() << " / "
            << expected[i].when.toStdString();
    // Each raise of the daily task replaced the previous one; the count-down's expiry
    // replaced its stages.
    QStringList left;
    for (const ListViewItem &row : manager.list(ReminderManager::Reminders).items)
        left << row.caption;
    EXPECT_EQ(left, QStringList({"Rückruf", "Abgabe", "Workshop", "Post"}));
    // ...and so does Erinnern.lst, read by a second manager.
    EXPECT_EQ(captions(ReminderManager::Reminders), left);
    EXPECT_EQ(tasks[0].subItems[3], "10.05.2026 09:30");
    EXPECT_EQ(tasks[1].subItems[7], "10.05.2026");
    EXPECT_EQ(calls.repeats, QStringList({"Rückruf"}));
}

} // namespace
