#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "TestDates.h"
#include "YearFiles.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"
#include "reminders/IntervalCalc.h"

namespace
{

std::string show(TDateTime v)
{
    return RowDateTime(v).toStdString();
}

TEST(IntervalCalc, StepsAndMonthEnds)
{
    const TDateTime eight = EncodeTime(8, 0, 0);
    struct Case {
        int count, unit;
        bool keepTime;
        TDateTime basis, expected;
    } cases[] = {
        {1, StepMonths, false, dt(2026, 1, 31, 17, 40), dt(2026, 2, 28, 8, 0)},
        {1, StepMonths, false, dt(2028, 1, 31, 17, 40), dt(2028, 2, 29, 8, 0)}, // leap year
        {1, StepMonths, true, dt(2026, 2, 28, 17, 40), dt(2026, 3, 28, 17, 40)},
        {1, StepQuarters, true, dt(2026, 11, 30, 9, 0), dt(2027, 2, 28, 9, 0)},
        {1, StepYears, true, dt(2028, 2, 29, 9, 0), dt(2029, 2, 28, 9, 0)},
        {4, StepYears, true, dt(2028, 2, 29, 9, 0), dt(2032, 2, 29, 9, 0)},
        {2, StepWeeks, false, dt(2026, 5, 6, 12, 0), dt(2026, 5, 20, 8, 0)},
        {3, StepDays, true, dt(2026, 12, 30, 23, 0), dt(2027, 1, 2, 23, 0)},
        {0, StepDays, false, dt(2026, 5, 6, 12, 0), dt(2026, 5, 6, 8, 0)}, // no step: only the time
        // hours: the time of day moves to the next day when passed
        {3, StepHours, false, dt(2026, 5, 6, 4, 0), dt(2026, 5, 6, 8, 0)},
        {3, StepHours, false, dt(2026, 5, 6, 6, 0), dt(2026, 5, 7, 8, 0)},
        {3, StepHours, true, dt(2026, 5, 6, 22, 30), dt(2026, 5, 7, 1, 30)},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(IntervalStep(c.count, c.unit, c.keepTime, eight, c.basis), c.expected)
            << c.count << "/" << c.unit << " from " << show(c.basis) << " gave "
            << show(IntervalStep(c.count, c.unit, c.keepTime, eight, c.basis));
}

TEST(IntervalCalc, MonthAndDayRules)
{
    const TDateTime basis = dt(2026, 1, 1);
    struct Case {
        const char *what;
        TDateTime got, expected;
    } cases[] = {
        {"April within the year from 31 January",
         ApplyMonthRule(4, true, false, basis, dt(2026, 1, 31, 10, 0)), dt(2026, 4, 30, 10, 0)},
        {"April forwards from November", ApplyMonthRule(4, false, false, basis, dt(2026, 11, 15)),
         dt(2027, 4, 15)},
        {"April backwards from November", ApplyMonthRule(4, false, true, basis, dt(2026, 11, 15)),
         dt(2026, 4, 15)},
        {"next month", ApplyMonthRule(13, false, false, basis, dt(2026, 1, 31)), dt(2026, 2, 28)},
        {"previous month", ApplyMonthRule(13, false, true, basis, dt(2026, 3, 15)), dt(2026, 2, 15)},
        {"same month", ApplyMonthRule(3, false, true, basis, dt(2026, 3, 15)), dt(2026, 3, 15)},
        {"not after the basis: candidate stays", ApplyMonthRule(13, false, true, basis, dt(2026, 1, 15)),
         dt(2026, 1, 15)},
        {"month out of range", ApplyMonthRule(14, false, false, basis, dt(2026, 3, 15)), dt(2026, 3, 15)},
        {"day 31 in April", ApplyDayRule(31, false, false, basis, dt(2026, 4, 15, 7, 0)),
         dt(2026, 4, 30, 7, 0)},
        {"day 31 earlier", ApplyDayRule(31, false, true, basis, dt(2026, 4, 15)), dt(2026, 3, 31)},
        {"day 29 in February", ApplyDayRule(29, false, false, basis, dt(2026, 2, 10)), dt(2026, 2, 28)},
        {"day 29 in a leap February", ApplyDayRule(29, false, false, basis, dt(2028, 2, 10)),
         dt(2028, 2, 29)},
        {"day 5 goes to next month", ApplyDayRule(5, false, false, basis, dt(2026, 4, 15)), dt(2026, 5, 5)},
        {"day 5 within the month", ApplyDayRule(5, true, false, basis, dt(2026, 4, 15)), dt(2026, 4, 5)},
        {"day 31 earlier, not after basis", ApplyDayRule(31, false, true, dt(2026, 4, 1), dt(2026, 4, 15)),
         dt(2026, 4, 15)},
        {"day 0: no rule", ApplyDayRule(0, false, false, basis, dt(2026, 4, 15)), dt(2026, 4, 15)},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what << ": " << show(c.got);
}

TEST(IntervalCalc, WeekdayRules)
{
    // 2026-05-08 is a Friday.
    const TDateTime basis = dt(2026, 5, 1);
    const TDateTime friday = dt(2026, 5, 8, 9, 0);
    const AbsenceTable none;
    struct Case {
        int count, kind;
        bool earlier;
        TDateTime expected;
    } cases[] = {
        {2, 1, false, dt(2026, 5, 11, 9, 0)}, // second working day: Friday counts as the first
        {1, 1, false, friday},
        {1, 2, false, dt(2026, 5, 9, 9, 0)}, // next weekend day
        {2, 2, false, dt(2026, 5, 10, 9, 0)},
        {1, 3, false, dt(2026, 5, 10, 9, 0)}, // Sunday
        {2, 4, false, dt(2026, 5, 18, 9, 0)}, // second Monday
        {1, 4, true, dt(2026, 5, 4, 9, 0)},   // Monday before
        {3, 0, false, dt(2026, 5, 10, 9, 0)}, // any day: plus two days
        {3, 4, true, friday},                 // third Monday back lies before the basis
        {0, 4, false, friday},
        {1, 10, false, friday},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(ApplyWeekdayRule(c.count, c.kind, c.earlier, basis, friday), c.expected)
            << c.count << "x kind " << c.kind;
        EXPECT_DOUBLE_EQ(ApplyWeekdayRuleWithAbsences(c.count, c.kind, c.earlier, false, false, QString(),
                                                      none, basis, friday),
                         c.expected)
            << c.count << "x kind " << c.kind;
    }
}

class AbsenceRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        userDir = dir.path() + u'/';
        savedUserDir = UserDir;
        UserDir = userDir;
        // Vacation Monday 11 to Wednesday 13 May 2026, a holiday on Thursday 14 May; sick on
        // 4 January 2027 (a Monday).
        writeYearFile(userDir, 2026,
                      {{EncodeDate(2026, 5, 11), 'U'},
                       {EncodeDate(2026, 5, 12), 'U'},
                       {EncodeDate(2026, 5, 13), 'U'},
                       {EncodeDate(2026, 5, 14), 'H'}});
        writeYearFile(userDir, 2027, {{EncodeDate(2027, 1, 4), 'K'}});
        EXPECT_TRUE(LoadAbsenceTable(table, dt(2026, 5, 1), true));
    }
    void TearDown() override { UserDir = savedUserDir; }
    QTemporaryDir dir;
    QString userDir, savedUserDir;
    AbsenceTable table;
};

TEST_F(AbsenceRules, TableFromTheYearFiles)
{
    EXPECT_EQ(table.firstYear, 2026);
    EXPECT_EQ(table.size(), 365 + 365);
    const int may11 = int(EncodeDate(2026, 5, 11) - table.firstDay()) + 1;
    EXPECT_EQ(table.at(may11), u'U');
    EXPECT_EQ(table.at(may11 + 3), u'H');
    EXPECT_EQ(table.at(may11 + 4), u'-');
    EXPECT_EQ(table.at(may11 + 5), u'+');
    EXPECT_EQ(table.at(365 + 4), u'K');
    // Unchanged files: nothing to reload.
    EXPECT_FALSE(LoadAbsenceTable(table, dt(2026, 5, 2), true));
    // A new year empties the table and reads both years again.
    LoadAbsenceTable(table, dt(2027, 1, 2), true);
    EXPECT_EQ(table.firstYear, 2027);
    EXPECT_EQ(table.at(4), u'K');
    EXPECT_TRUE(table.at(400).isNull()) << "no file for 2028";
}

TEST_F(AbsenceRules, MovesOffAndOntoAbsenceDays)
{
    const TDateTime basis = dt(2026, 5, 1);
    const TDateTime monday = dt(2026, 5, 11, 10, 0);
    const QString vacationAndHolidays = AbsenceLetters(true, true, false, false, false, false, false, false);
    EXPECT_EQ(vacationAndHolidays, "HU");
    struct Case {
        const char *what;
        TDateTime got, expected;
    } cases[] = {
        {"not on absence days: to Friday, time kept",
         ApplyAbsenceRule(0, false, false, false, vacationAndHolidays, table, basis, monday),
         dt(2026, 5, 15, 10, 0)},
        {"not on absence days, earlier: back to the Sunday before",
         ApplyAbsenceRule(0, false, false, true, vacationAndHolidays, table, basis, monday),
         dt(2026, 5, 10, 10, 0)},
        {"only vacation days: a working day moves onto the vacation",
         ApplyAbsenceRule(0, false, true, false, QStringLiteral("U"), table, basis, dt(2026, 5, 4, 10, 0)),
         dt(2026, 5, 11, 10, 0)},
        {"only sick days: into the next year",
         ApplyAbsenceRule(0, false, true, false, QStringLiteral("K"), table, basis, dt(2026, 5, 4)),
         dt(2027, 1, 4)},
        {"no kind chosen: off", ApplyAbsenceRule(0, false, true, false, QString(), table, basis, monday),
         monday},
        {"kept weekday with a weekday rule: left to that rule",
         ApplyAbsenceRule(1, true, false, false, vacationAndHolidays, table, basis, monday), monday},
        // Moved off an absence onto a weekend day: the plain absence rule stops there...
        {"plain rule may land on a weekend",
         ApplyAbsenceRule(0, false, false, false, QStringLiteral("HU-"), table, basis, monday),
         dt(2026, 5, 16, 10, 0)},
        // ...while the first weekday rule with kept weekday goes on to a working day.
        {"weekday rule keeps working days",
         ApplyWeekdayRuleWithAbsences(1, 1, false, true, false, vacationAndHolidays, table, basis, monday),
         dt(2026, 5, 15, 10, 0)},
        {"second Monday that is no absence",
         ApplyWeekdayRuleWithAbsences(1, 4, false, true, false, vacationAndHolidays, table, basis, monday),
         dt(2026, 5, 18, 10, 0)},
        {"first working day that is a vacation day, earlier",
         ApplyWeekdayRuleWithAbsences(1, 1, true, true, true, QStringLiteral("U"), table, basis,
                                      dt(2026, 5, 20, 10, 0)),
         dt(2026, 5, 13, 10, 0)},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what << ": " << show(c.got);
}

TEST_F(AbsenceRules, OnlyOnWithoutKindsOrBeyondTheTable)
{
    const TDateTime basis = dt(2026, 5, 1);
    const TDateTime monday = dt(2026, 5, 11, 10, 0);
    // "Only on absence days" with no kind chosen: the rule is off, not two years ahead.
    EXPECT_DOUBLE_EQ(ApplyWeekdayRuleWithAbsences(1, 1, false, true, true, QString(), table, basis, monday),
                     monday);
    // Kinds chosen but none in the table: forwards the walk leaves the table...
    EXPECT_DOUBLE_EQ(ApplyAbsenceRule(0, false, true, false, QStringLiteral("R"), table, basis, monday),
                     dt(2028, 1, 1, 10, 0));
    // ...backwards it ends before the table, not after the basis: the candidate stays.
    EXPECT_DOUBLE_EQ(ApplyAbsenceRule(0, false, true, true, QStringLiteral("R"), table, basis, monday),
                     monday);
    // "Earlier" on a date far beyond the table leaves it with its time of day, and so does
    // the forward direction on a date before the table.
    const TDateTime far = dt(2031, 6, 3, 14, 45);
    EXPECT_DOUBLE_EQ(ApplyAbsenceRule(0, false, false, true, QStringLiteral("HU"), table, basis, far), far);
    const TDateTime before = dt(2025, 6, 3, 14, 45);
    EXPECT_DOUBLE_EQ(
        ApplyAbsenceRule(0, false, false, false, QStringLiteral("HU"), table, dt(2025, 5, 1), before),
        before);
}

TEST_F(AbsenceRules, WholeChain)
{
    // Every month on the 11th at 08:00, not on vacation or holidays, moved later.
    TaskInterval r;
    r.stepCount = 1;
    r.stepUnit = StepMonths;
    r.timeOfDay = QStringLiteral("08:00");
    r.day = 11;
    r.holidays = r.vacation = true;
    EXPECT_DOUBLE_EQ(NextRuleDate(r, table, dt(2026, 4, 11, 8, 0)), dt(2026, 5, 15, 8, 0));
    // The same with a second rule: the following Monday.
    r.weekday2Count = 1;
    r.weekday2Kind = 4;
    EXPECT_DOUBLE_EQ(NextRuleDate(r, table, dt(2026, 4, 11, 8, 0)), dt(2026, 5, 18, 8, 0));
    // Last Friday of every month: day 31 earlier (month end), then the first Friday earlier.
    TaskInterval lastFriday;
    lastFriday.stepCount = 1;
    lastFriday.stepUnit = StepMonths;
    lastFriday.timeOfDay = QStringLiteral("16:00");
    lastFriday.day = 31;
    lastFriday.dayWithinMonth = true;
    lastFriday.weekday1Count = 1;
    lastFriday.weekday1Kind = 8;
    lastFriday.weekday1Earlier = true;
    EXPECT_DOUBLE_EQ(NextRuleDate(lastFriday, table, dt(2026, 1, 30, 16, 0)), dt(2026, 2, 27, 16, 0));
    EXPECT_DOUBLE_EQ(NextRuleDate(lastFriday, table, dt(2026, 2, 27, 16, 0)), dt(2026, 3, 27, 16, 0));
}

} // namespace
