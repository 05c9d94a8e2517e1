/*
 * Checks how UpdateTaskRow turns the texts of a task row into its next date and state picture. The
 * tests build a row, call it with a fixed now and read the row's columns and picture back, so
 * nothing depends on the real clock. The second argument selects the kind of update: the tests
 * pass 2 to complete a task, which may move the series on or end it, and 0 or 1 where the row is
 * just brought up to date.
 */
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "TaskRows.h"
#include "TestDates.h"
#include "foundation/ProgramState.h"
#include "reminders/ReminderManager.h"

namespace
{

class TaskUpdate : public ::testing::Test
{
protected:
    void SetUp() override { LoadNameTables(); }
    // Stays as constructed, without any absences loaded, so that the dates follow from the rule
    // alone.
    AbsenceTable none;
};

TEST_F(TaskUpdate, NextDateFromTheLastExecution)
{
    struct Case {
        const char *last, *next;
        TaskInterval rule;
        TDateTime now;
        const char *expectedNext;
        int picture;
    } cases[] = {
        // monthly from 31 January: the month's end, then the same day again
        {"31.01.2026 17:00", "", everyRule(1, StepMonths), dt(2026, 2, 1), "28.02.2026 08:00", TaskPending},
        {"31.01.2028 17:00", "", everyRule(1, StepMonths), dt(2028, 2, 1), "29.02.2028 08:00", TaskPending},
        {"28.02.2026 08:00", "", everyRule(1, StepMonths, "08:00", true), dt(2026, 3, 1), "28.03.2026 08:00",
         TaskPending},
        // a date at midnight is written without time
        {"04.05.2026 12:00", "", everyRule(1, StepDays, "00:00"), dt(2026, 5, 4, 13, 0), "05.05.2026",
         TaskPending},
        // due once now has reached it
        {"03.05.2026 08:00", "", everyRule(1, StepDays), dt(2026, 5, 4, 8, 0), "04.05.2026 08:00", TaskDue},
        // a one-time task keeps its next date
        {"-", "06.05.2026 10:00", everyRule(1, StepDays), dt(2026, 5, 4), "06.05.2026 10:00", TaskPending},
    };
    for (const Case &c : cases) {
        ListViewItem row = taskRow("t", c.last, c.next, c.rule);
        // The row is changed in place; column 5 receives the next date, which for a repeating task
        // is computed from the last run.
        UpdateTaskRow(row, 0, c.now, none);
        EXPECT_EQ(row.subItems[5], c.expectedNext) << c.last;
        EXPECT_EQ(row.imageIndex, c.picture) << c.last;
    }
    ListViewItem row = taskRow("t", "31.01.2026 17:00", "", everyRule(1, StepMonths));
    UpdateTaskRow(row, 0, dt(2026, 2, 1), none);
    // Column 4 holds the weekday of the next date: 28 February 2026 is a Saturday.
    EXPECT_EQ(row.subItems[4], "Sa");
}

TEST_F(TaskUpdate, InAdvanceTimeMakesATaskComeUp)
{
    const char *next = "04.05.2026 12:00";
    struct Case {
        TDateTime now;
        int picture;
    } cases[] = {{dt(2026, 5, 4, 10, 59), TaskPending},
                 {dt(2026, 5, 4, 11, 0), TaskComingUp},
                 {dt(2026, 5, 4, 12, 0), TaskDue}};
    for (const Case &c : cases) {
        // A one-time row keeps its date, so the picture depends on now alone. One hour ahead of
        // 12:00 gives 11:00, and that minute already counts as coming up.
        ListViewItem row = taskRow("t", "-", next, everyRule(1, StepDays), "01:00");
        UpdateTaskRow(row, 1, c.now, none);
        EXPECT_EQ(row.imageIndex, c.picture);
    }
}

TEST_F(TaskUpdate, CompletionAdvancesTheSeries)
{
    // Weekly with a plan basis; the stored next date lies three weeks and a day back.
    const TaskInterval weekly = everyRule(1, StepWeeks, "09:00", true, true);
    // From 30 April the weekly dates 7, 14 and 21 May have passed as well, four runs in all, so
    // C10 becomes C6 and 28 May is next. C2 is used up on 7 May, which becomes the last run. An
    // end date is inclusive: D28.05.2026 still allows the 28th, D27.05.2026 does not. An ended
    // task keeps its old next date and loses its tick.
    const TDateTime now = dt(2026, 5, 22, 10, 0);
    struct Case {
        const char *end;
        int picture;
        const char *next, *last, *endAfter;
        bool ticked;
    } cases[] = {
        {"-", TaskPending, "28.05.2026 09:00", "21.05.2026 09:00", "-", true},
        {"C10", TaskPending, "28.05.2026 09:00", "21.05.2026 09:00", "C6", true},
        {"C2", TaskEnded, "30.04.2026 09:00", "07.05.2026 09:00", "C0", false},
        {"C1", TaskEnded, "30.04.2026 09:00", "30.04.2026 09:00", "C0", false},
        {"D28.05.2026", TaskPending, "28.05.2026 09:00", "21.05.2026 09:00", "D28.05.2026", true},
        {"D27.05.2026", TaskEnded, "30.04.2026 09:00", "21.05.2026 09:00", "D27.05.2026", false},
    };
    for (const Case &c : cases) {
        ListViewItem row = taskRow("t", "23.04.2026 09:00", "30.04.2026 09:00", weekly, "00:00", c.end);
        // Both columns are filled beforehand so that the checks below can see them emptied, for
        // ended tasks too.
        row.subItems[7] = row.subItems[12] = "22.05.2026";
        UpdateTaskRow(row, 2, now, none);
        EXPECT_EQ(row.imageIndex, c.picture) << c.end;
        EXPECT_EQ(row.subItems[5], c.next) << c.end;
        EXPECT_EQ(row.subItems[3], c.last) << c.end;
        EXPECT_EQ(row.subItems[11], c.endAfter) << c.end;
        EXPECT_EQ(row.checked, c.ticked) << c.end;
        EXPECT_TRUE(row.subItems[7].isEmpty());
        EXPECT_TRUE(row.subItems[12].isEmpty());
    }
    // Counted from the completion: the last execution is now (its minute, not rounded up).
    ListViewItem row = taskRow("t", "01.05.2026 08:00", "04.05.2026 08:00", everyRule(3, StepDays));
    // Without a plan basis the three days count from the completion on 4 May, giving 7 May; the
    // clock time is the rule's 08:00, not 09:44.
    UpdateTaskRow(row, 2, dt(2026, 5, 4, 9, 44, 40), none);
    EXPECT_EQ(row.subItems[3], "04.05.2026 09:44");
    EXPECT_EQ(row.subItems[2], "Mo");
    EXPECT_EQ(row.subItems[5], "07.05.2026 08:00");
}

TEST_F(TaskUpdate, UnreadableRowsGoIntoTheErrorState)
{
    struct Case {
        const char *what;
        ListViewItem row;
    } cases[] = {
        {"bad last execution", taskRow("t", "31.02.2026", "", everyRule(1, StepDays))},
        {"bad end count", taskRow("t", "01.05.2026", "", everyRule(1, StepDays), "00:00", "Cx")},
        {"bad end date", taskRow("t", "01.05.2026", "", everyRule(1, StepDays), "00:00", "D1.5.26")},
        {"bad in-advance", taskRow("t", "01.05.2026", "", everyRule(1, StepDays), "1h:00")},
        {"one-time without date", taskRow("t", "-", "", everyRule(1, StepDays))},
    };
    for (Case &c : cases) {
        // The copy shows that an error changes the picture and leaves the columns as the user
        // stored them.
        const QStringList before = c.row.subItems;
        UpdateTaskRow(c.row, 0, dt(2026, 5, 4), none);
        EXPECT_EQ(c.row.imageIndex, TaskError) << c.what;
        EXPECT_EQ(c.row.subItems, before) << c.what;
    }
    ListViewItem broken = taskRow("t", "01.05.2026", "", everyRule(1, StepDays));
    // The rule text breaks off after five tokens, which puts the row into the error state.
    broken.subItems[6] = "F 1 2 00:00 F ";
    UpdateTaskRow(broken, 0, dt(2026, 5, 4), none);
    EXPECT_EQ(broken.imageIndex, TaskError);
    // A completed one-time task is never computed again.
    ListViewItem done = taskRow("t", "31.02.2026", "", everyRule(1, StepDays));
    // The last run, 31 February, would lead to the error state as in the first case above, so an
    // unchanged picture proves that the row was skipped.
    done.imageIndex = TaskDone;
    UpdateTaskRow(done, 0, dt(2026, 5, 4), none);
    EXPECT_EQ(done.imageIndex, TaskDone);
}

} // namespace
