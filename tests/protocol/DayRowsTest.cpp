/*
 * Checks the month computation: times and plans are put into a grid, ComputeMonthRows works out
 * each day's hours and overtime plus the sum and average rows, and the cells are compared as shown
 * text. RefreshTodayRow, which writes the running day's clock values into today's row, and
 * ParseDuration, which reads the texts back, are tested at the end. Day kinds and options are set
 * before each computation, because they decide the plan, the display form and the red limit.
 * ParseDuration also serves to add up shown cells and compare them with the shown sum.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "protocol/DayRows.h"

namespace
{

using DayRowsTest = ProtocolTest;

// March 2024 begins on a Friday: the 2nd is a Saturday, the 4th a Monday.
TEST_F(DayRowsTest, OneDayTable)
{
    // Kind, times and the two options go in; the remaining texts are what the row must show
    // afterwards. For the plain day 8:00 to 17:00 is 9:00, less 0:45 pause gives 8:15 worked, and
    // less the 7:30 plan leaves 0:45 overtime.
    struct Case {
        const char *name;
        int day;
        QChar kind;
        QString begin, pause, absent, end, planned;
        bool decimal, fixedRule;
        QString shownBegin, shownPause, worked, shownPlanned, overtime;
        bool red;
    };
    const QString none;
    // An end of 23:59:59 counts as 24:00, so a begin at 8:00 gives a full 16:00. Seconds are
    // dropped from the worked text but still decide the colour: 10:15:30 and 10:15:31 both show
    // 10:15, and only the second is red. The fixed break rule lowers that limit, so 10:00:31 is
    // already red. An empty plan cell is filled in by the computation, with 8:00 on these weekdays
    // and 0:00 for the Saturday.
    const QList<Case> cases = {
        {"plain day", 4, u'-', "8:00", "0:45", "0:00", "17:00", "7:30", false, false, "8:00", "0:45", "8:15",
         "7:30", "0:45", false},
        {"ran past midnight counts up to midnight", 4, u'-', "8:00", "0:00", none, "23:59:59", none, false,
         false, "8:00", "0:00", "16:00", "8:00", "8:00", true},
        {"pause and absence fill the day", 4, u'-', "9:00", "1:00", none, "10:00", none, false, false, "9:00",
         "1:00", "0:00", none, none, false},
        {"10:00:31 is red with the fixed break rule", 4, u'-', "7:00", none, none, "17:00:31", "8:00", false,
         true, "7:00", none, "10:00", "8:00", "2:00", true},
        {"10:00:31 is not red without it", 4, u'-', "7:00", none, none, "17:00:31", "8:00", false, false,
         "7:00", none, "10:00", "8:00", "2:00", false},
        {"10:15:30 is not red yet", 4, u'-', "7:00", none, none, "17:15:30", "8:00", false, false, "7:00",
         none, "10:15", "8:00", "2:15", false},
        {"10:15:31 is red", 4, u'-', "7:00", none, none, "17:15:31", "8:00", false, false, "7:00", none,
         "10:15", "8:00", "2:15", true},
        {"day off without times owes its plan", 4, u'F', none, none, none, none, none, false, false, none,
         none, "0:00", "8:00", "-8:00", false},
        {"training without times counts as planned", 4, u'S', none, none, none, none, none, false, false,
         none, none, "8:00", "8:00", "0:00", false},
        {"working day without times stays empty", 4, u'-', none, none, none, none, none, false, false, none,
         none, none, none, none, false},
        {"holiday without times stays empty", 4, u'H', none, none, none, none, "8:00", false, false, none,
         none, none, "8:00", none, false},
        {"Saturday work has no plan", 2, u'+', "10:00", none, none, "12:30", none, false, false, "10:00",
         none, "2:30", "0:00", "2:30", false},
        {"decimal hours", 4, u'-', "8:00", "0:45", none, "17:00", "7:30", true, false, "8:00", "0,75", "8,25",
         "7,50", "0,75", false},
        {"decimal cells shown as h:nn, with either separator", 4, u'-', "8:00", "0,75", none, "17:00", "7.50",
         false, false, "8:00", "0:45", "8:15", "7:30", "0:45", false},
        {"a typed leading zero gives way to a blank", 4, u'-', "08:00", "00:30", none, "16:30", "08:00",
         false, false, " 8:00", "0:30", "8:00", "8:00", "0:00", false},
        {"digits alone are hours and minutes, never hours", 4, u'-', "8:00", "0030", none, "17:00", "800",
         false, false, "8:00", "0:30", "8:30", "8:00", "0:30", false},
        {"a plan of a day and more stays readable", 4, u'F', none, none, none, none, "25:30", false, false,
         none, none, "0:00", "25:30", "-25:30", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The grid is new for each case, but kinds and options outlive it, so every case sets both
        // options itself.
        MonthGrid g(MonthGrid::Role::PreviousMonths);
        BuildMonthGrid(g, 2024, 3);
        fill(g, {{c.day, c.begin, c.pause, c.absent, c.end, c.planned, {}}});
        kinds[3][DaySlot(2024, 3, c.day)] = c.kind;
        options.decimalHours = c.decimal;
        options.fixedBreakRule = c.fixedRule;
        // A today of 0 means that the month has no running day, so no row is treated as
        // unfinished.
        const MonthComputeResult r = ComputeMonthRows(g, 2024, 3, 0, kinds, options);
        FillPlainDayKinds(kinds, 2024);
        EXPECT_EQ(g.cell(c.day, MonthGrid::colBegin), c.shownBegin);
        EXPECT_EQ(g.cell(c.day, MonthGrid::colPause), c.shownPause);
        EXPECT_EQ(g.cell(c.day, MonthGrid::colWorked), c.worked);
        EXPECT_EQ(g.cell(c.day, MonthGrid::colPlanned), c.shownPlanned);
        EXPECT_EQ(g.cell(c.day, MonthGrid::colOvertime), c.overtime);
        // Compares with red alone; whatever other colour a cell has counts as not red.
        EXPECT_EQ(g.cellColor(c.day, MonthGrid::colWorked) == QColor(Qt::red), c.red);
        EXPECT_TRUE(r.unreadable.isEmpty());
        EXPECT_EQ(g.FormatFlag, c.decimal ? "I" : "U");
    }
}

TEST_F(DayRowsTest, TrainingWithUnreadablePlanCountsSevenThirty)
{
    MonthGrid g(MonthGrid::Role::PreviousMonths);
    BuildMonthGrid(g, 2024, 3);
    // No cells are filled, so the plan must come from weekdayPlan, where index 2 is Monday, and
    // its text cannot be read. The day then counts 7:30, and overtime stays 0:00 instead of taking
    // those hours as extra.
    kinds[3][DaySlot(2024, 3, 4)] = u'S';
    options.weekdayPlan[2] = QStringLiteral("acht"); // Monday
    ComputeMonthRows(g, 2024, 3, 0, kinds, options);
    EXPECT_EQ(g.cell(4, MonthGrid::colWorked), "7:30");
    EXPECT_EQ(g.cell(4, MonthGrid::colOvertime), "0:00");
}

// Today (the 5th) is shown but never summed; later days are emptied even when a file
// held values for them.
TEST_F(DayRowsTest, SumsAndAveragesLeaveTodayOut)
{
    MonthGrid g(MonthGrid::Role::CurrentMonth);
    BuildMonthGrid(g, 2024, 3);
    // Day 1 works 9:00 less 0:30, which is 8:30. Day 4 works 8:11 less 0:45 and 0:10, which is
    // 7:16. Only these two days enter the sums: 15:46 worked against 16:00 planned gives -0:14.
    fill(g, {{1, "8:00", "0:30", "", "17:00", "8:00", {}},
             {4, "7:59", "0:45", "0:10", "16:10", "8:00", {}},
             {5, "8:00", "0:00", "", "10:00", "8:00", {}},
             {6, "8:00", "0:30", "", "17:00", "8:00", {}}});
    // A result left over from an earlier computation must go as well, not just the typed times.
    g.setCell(6, MonthGrid::colWorked, "8:30");
    const MonthComputeResult r = ComputeMonthRows(g, 2024, 3, 5, kinds, options);

    // Columns 2 to 8 are begin, pause, absent, end, worked, planned and overtime.
    EXPECT_EQ(row(g, 5).mid(2, 7), QStringList({"8:00", "0:00", "", "10:00", "2:00", "8:00", ""}))
        << "today's shortfall is no overtime yet";
    EXPECT_EQ(row(g, 6).mid(2, 7), QStringList({"", "", "", "", "", "", ""}));
    EXPECT_EQ(row(g, 4).mid(6, 3), QStringList({"7:16", "8:00", "-0:44"}));

    EXPECT_EQ(row(g, g.sumRow()).mid(2, 7), QStringList({"", "1:15", "0:10", "", "15:46", "16:00", "-0:14"}));
    // Averages are shown with seconds, as two days can share an odd minute: 8:00 and 7:59 give
    // 7:59:30. Each column divides by the days that have a value in it, so the single absence of
    // 0:10 stays 0:10:00 and is not halved.
    EXPECT_EQ(row(g, g.averageRow()).mid(2, 7),
              QStringList({"7:59:30", "0:37:30", "0:10:00", "16:35:00", "7:53:00", "8:00:00", "-0:07:00"}));

    EXPECT_TRUE(r.forCurrentYearGrid);
    EXPECT_EQ(r.yearCells.value(DaySlot(2024, 3, 1)), "8:30");
    // Today's hours so far do go into the year cells, although the month's sum in slot 38 leaves
    // them out.
    EXPECT_EQ(r.yearCells.value(DaySlot(2024, 3, 5)), "2:00");
    EXPECT_FALSE(r.yearCells.contains(DaySlot(2024, 3, 6)));
    EXPECT_EQ(r.yearCells.value(38), "15:46");

    // On a day off today's shortfall is shown.
    kinds[3][DaySlot(2024, 3, 5)] = u'F';
    // 2:00 worked against the plan of 8:00 gives -6:00, where a working day showed a blank.
    ComputeMonthRows(g, 2024, 3, 5, kinds, options);
    EXPECT_EQ(g.cell(5, MonthGrid::colOvertime), "-6:00");
}

// A month of odd minutes adds up to the exact minute in both display forms.
TEST_F(DayRowsTest, MonthTotalsKeepEveryMinute)
{
    for (const bool decimal : {false, true}) {
        MonthGrid g(MonthGrid::Role::PreviousMonths);
        BuildMonthGrid(g, 2023, 3);
        for (int d = 1; d <= 31; ++d) {
            // 7:17 to 16:08 is 8:51, less 0:43 and 0:07 leaves 8:01, exactly the plan, so overtime
            // must stay zero. Weekends get the same times, which makes all 31 days count.
            fill(g, {{d, "7:17", "0:43", "0:07", "16:08", "8:01", {}}});
            g.setRowKind(d, u'-');
        }
        // Rounding must come after adding: 248:31 is 248,52 in decimals, whereas 31 times the
        // shown 8,02 would be 248,62.
        options.decimalHours = decimal;
        ComputeMonthRows(g, 2023, 3, 0, kinds, options);
        // 8:01 a day: 31 x 481 minutes = 248:31, 3:37 of absence.
        EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colWorked), decimal ? "248,52" : "248:31");
        EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colAbsent), decimal ? "3,62" : "3:37");
        EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colOvertime), decimal ? "0,00" : "0:00");
        EXPECT_EQ(g.cell(g.averageRow(), MonthGrid::colWorked), decimal ? "8,02" : "8:01:00");
    }
}

// Every value the computation writes reads back as itself, so viewing a month again (or
// reading it from its file) gives the same cells and sums; the sums are those of the
// cells as shown, to the minute, even where begin and end carry seconds.
TEST_F(DayRowsTest, SecondViewGivesTheSameCellsAndSumsOfTheShownCells)
{
    for (const bool decimal : {false, true}) {
        SCOPED_TRACE(decimal ? "decimal" : "h:nn");
        MonthGrid g(MonthGrid::Role::PreviousMonths);
        BuildMonthGrid(g, 2023, 3);
        for (int d = 1; d <= 31; ++d) {
            fill(g, {{d, "7:17:40", "0:43", "0:07", "16:08:10", "8:01", {}}});
            g.setRowKind(d, u'-');
        }
        // Replaces the last day with lengths of more than 24 hours, which must also read back
        // unchanged.
        fill(g, {{31, "7:00", "30:00", "", "8:00", "31:15", {}}});
        options.decimalHours = decimal;
        const MonthComputeResult first = ComputeMonthRows(g, 2023, 3, 0, kinds, options);
        EXPECT_TRUE(first.unreadable.isEmpty());
        // Takes the grid by reference, so the same call gives the new texts after the second
        // computation. The sum and average rows are included.
        const auto cells = [&g] {
            QStringList all;
            for (int r = 1; r <= g.averageRow(); ++r)
                for (int c = MonthGrid::colBegin; c <= MonthGrid::colOvertime; ++c)
                    all << g.cell(r, c);
            return all;
        };
        const QStringList shown = cells();
        const MonthComputeResult second = ComputeMonthRows(g, 2023, 3, 0, kinds, options);
        EXPECT_TRUE(second.unreadable.isEmpty());
        EXPECT_EQ(cells(), shown);
        qint64 worked = 0;
        // ParseDuration gives a fraction of a day, so times 1440 makes minutes. Rounding each cell
        // recovers the exact minute in decimal form too: 8,02 hours are 481.2 minutes and become
        // 481. A hundredth of an hour is only 0.6 minutes, so no minute is lost.
        for (int d = 1; d <= 31; ++d)
            worked += qint64(std::llround(ParseDuration(g.cell(d, MonthGrid::colWorked), decimal) * 1440));
        EXPECT_EQ(
            qint64(std::llround(ParseDuration(g.cell(g.sumRow(), MonthGrid::colWorked), decimal) * 1440)),
            worked);
    }
}

TEST_F(DayRowsTest, UnreadableCellsKeepTheirTextAndAreReported)
{
    MonthGrid g(MonthGrid::Role::PreviousMonths);
    BuildMonthGrid(g, 2024, 3);
    fill(g, {{4, "8:00", "dreißig", "", "17:00", "8:00", {}}, {5, "8 Uhr", "0:30", "", "17:00", "8:00", {}}});
    const MonthComputeResult r = ComputeMonthRows(g, 2024, 3, 0, kinds, options);
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(r.unreadable.size(), 2);
    EXPECT_EQ(r.unreadable[0].row, 4);
    EXPECT_EQ(r.unreadable[0].col, MonthGrid::colPause);
    EXPECT_EQ(r.unreadable[1].text, "8 Uhr");
    EXPECT_EQ(g.cell(4, MonthGrid::colPause), "dreißig");
    // An unreadable pause counts as none, so 8:00 to 17:00 gives the full 9:00. Without a readable
    // begin nothing can be worked out, and the worked cell of the 5th stays empty.
    EXPECT_EQ(g.cell(4, MonthGrid::colWorked), "9:00");
    EXPECT_EQ(g.cell(5, MonthGrid::colBegin), "8 Uhr");
    EXPECT_EQ(g.cell(5, MonthGrid::colWorked), "");
    // Unreadable cells drop out of their own column only: the sum takes the 5th's pause, the
    // average the 4th's begin.
    EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colPause), "0:30");
    EXPECT_EQ(g.cell(g.averageRow(), MonthGrid::colBegin), "8:00:00");
}

TEST_F(DayRowsTest, RefreshTodayRowTakesTheRunningDay)
{
    MonthGrid g(MonthGrid::Role::CurrentMonth);
    BuildMonthGrid(g, 2024, 3);
    // The texts are begin, pause, absent, end and planned, in that order; the end is empty while
    // the day runs.
    RunningDayTexts day{"7:45", "0:30", "0:15", "", "8:00"};
    TodayCellEdits edits;
    options.runOnMinutes = 5;

    // 15:20:40 plus five minutes of run-on.
    RefreshTodayRow(g, day, edits, true, 2024, 3, 20, (15 * 3600 + 20 * 60 + 40) / 86400.0, true, kinds,
                    options);
    // 15:20:40 plus five minutes is shown as 15:25. From 7:45 that is 7:40, and less 0:30 and 0:15
    // it leaves 6:55.
    EXPECT_EQ(row(g, 20).mid(2, 7), QStringList({"7:45", "0:30", "0:15", "15:25", "6:55", "8:00", ""}));

    // Cells being edited stay; absence is always taken once the day is over.
    g.setCell(20, MonthGrid::colBegin, "7:30");
    g.setCell(20, MonthGrid::colAbsent, "1:00");
    edits.begin = edits.absent = true;
    day.end = "16:00";
    RefreshTodayRow(g, day, edits, false, 2024, 3, 20, 0, true, kinds, options);
    EXPECT_EQ(row(g, 20).mid(2, 4), QStringList({"7:30", "0:30", "1:00", "16:00"}));
    // Only the second flag differs from the call before, and it alone replaces the edited 1:00
    // with the clock's 0:15.
    RefreshTodayRow(g, day, edits, false, 2024, 3, 20, 0, false, kinds, options);
    EXPECT_EQ(g.cell(20, MonthGrid::colAbsent), "0:15");

    // Past midnight, and a day that never began.
    RefreshTodayRow(g, day, {}, true, 2024, 3, 20, (23 * 3600 + 58 * 60) / 86400.0, true, kinds, options);
    EXPECT_EQ(g.cell(20, MonthGrid::colEnd), "23:59:59");
    RefreshTodayRow(g, {"", "", "", "", "8:00"}, {}, true, 2024, 3, 20, 0.5, false, kinds, options);
    EXPECT_EQ(g.cell(20, MonthGrid::colEnd), "");

    // With decimal hours the clock's "h:nn" values are converted.
    options.decimalHours = true;
    RefreshTodayRow(g, {"8:00", "0:45", "", "", "7:30"}, {}, true, 2024, 3, 20, 0.5, true, kinds, options);
    // 12:00 plus five minutes is 12:05; less 8:00 and 0:45 that leaves 3:20, or 3,33 hours.
    EXPECT_EQ(row(g, 20).mid(2, 6), QStringList({"8:00", "0,75", "", "12:05", "3,33", "7,50"}));
}

TEST_F(DayRowsTest, ParseDurationReadsEitherForm)
{
    // The flag matters only for bare numbers: 130 is 1:30 with h:nn, and 8 is eight minutes there
    // but eight hours with decimals. A colon or a decimal separator settles the form by itself.
    // Unreadable text gives 0 just like empty text, so the result alone cannot tell them apart.
    struct Case {
        QString text;
        bool decimal;
        int minutes;
    } cases[] = {
        {"", false, 0},
        {"7:30", false, 450},
        {"41:15", false, 2475},
        {"-0:15", false, -15},
        {"7,50", false, 450},
        {"-0,25", false, -15},
        {"7,50", true, 450},
        {"7.50", true, 450},
        {"-0,25", true, -15},
        {"-1:30", true, -90},
        {"7:30", true, 450},
        {"sieben", true, 0},
        {"sieben", false, 0},
        // a bare number: hours and minutes without separator with h:nn, hours with decimals
        {"0030", false, 30},
        {"8", false, 8},
        {"130", false, 90},
        {"-0045", false, -45},
        {"8", true, 480},
        {"30:15", false, 1815},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.decimal ? " decimal" : " h:nn"));
        // Day fractions such as 450/1440 are not all exact in binary, hence the small tolerance.
        EXPECT_NEAR(ParseDuration(c.text, c.decimal) * 1440, c.minutes, 1e-6);
    }
}

} // namespace
