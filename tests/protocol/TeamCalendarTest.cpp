/*
 * Checks the team calendar grid by building it for a start year and reading cells, columns and
 * dates back. Column 0 holds the row labels and each day of the two years takes one column after
 * it; five heading rows come first, then the user's own row, then the persons. Each test builds
 * its own calendar, since the start year decides which date a column stands for.
 */
#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "protocol/TeamCalendar.h"

namespace
{

class TeamCalendarTest : public ProtocolTest
{
};

TEST_F(TeamCalendarTest, TwoYearsOfColumnsWithTheirHeadings)
{
    TeamCalendar t;
    t.Build(2024);
    EXPECT_EQ(t.ColumnCount(), 366 + 365 + 1);
    EXPECT_EQ(t.ColumnOf(QDate(2025, 1, 1)), 367);
    // 31 days of January and 29 of February make day 60, and with the labels in column 0 the day
    // number is also the column.
    EXPECT_EQ(t.DateOf(60), QDate(2024, 2, 29));
    const int c = t.ColumnOf(QDate(2024, 12, 30));
    EXPECT_EQ((QStringList{t.Text(c, 0), t.Text(c, 1), t.Text(c, 2), t.Text(c, 3), t.Text(c, 4)}),
              (QStringList{"24", "12", "30", "Mo", "1"})); // 30.12.2024 lies in ISO week 1 of 2025
    EXPECT_EQ(t.Text(0, 5), QStringLiteral(" meine Abwesenheiten "));
}

TEST_F(TeamCalendarTest, MonthStepsAroundFebruaryAndLeapYears)
{
    // A step stays inside the two years: 10 January 2024 goes back only to the first day column.
    // 30 March 2025 goes back to 27 February, not to the 28th where the 31st lands.
    struct Case {
        int year;
        QDate from;
        bool forward;
        QDate to;
    } cases[] = {
        {2024, {2024, 3, 31}, false, {2024, 2, 29}},  {2025, {2025, 3, 31}, false, {2025, 2, 28}},
        {2025, {2025, 3, 30}, false, {2025, 2, 27}},  {2024, {2024, 3, 15}, false, {2024, 2, 15}},
        {2024, {2024, 1, 31}, true, {2024, 2, 29}},   {2025, {2025, 1, 31}, true, {2025, 2, 28}},
        {2024, {2024, 1, 15}, true, {2024, 2, 15}},   {2024, {2024, 1, 10}, false, {2024, 1, 1}},
        {2024, {2025, 12, 20}, true, {2025, 12, 31}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + (c.forward ? " forward" : " back"));
        TeamCalendar t;
        t.Build(c.year);
        const int col = t.ColumnOf(c.from);
        EXPECT_EQ(t.DateOf(c.forward ? t.MonthForward(col) : t.MonthBack(col)), c.to);
    }
    TeamCalendar t;
    t.Build(2024);
    // 3 - 7 would fall below the first day, so the step stops at column 1 and does not reach the
    // labels in column 0.
    EXPECT_EQ(t.DayStep(3, -7), 1);
    EXPECT_EQ(t.DayStep(t.ColumnCount() - 2, 7), t.ColumnCount() - 1);
}

TEST_F(TeamCalendarTest, AMarchPeriodAsTextDropsThePersonPrefixes)
{
    TeamCalendar t;
    t.Build(2024);
    DayKindYear kinds{};
    FillPlainDayKinds(kinds, 2024);
    kinds[2][DaySlot(2024, 2, 1)] = u'U';
    kinds[2][DaySlot(2024, 2, 2)] = u'+'; // a weekend is no letter
    t.SetOwnYear(2024, kinds);
    const int row = t.AppendPerson(QStringLiteral("© Anna"));
    // Letters count the days of the year from 0, so 29 February is 31 + 28 = 59 here but column 60
    // in the grid.
    QStringList letters(366);
    letters[31 + 28] = QStringLiteral("K"); // 29 February
    t.SetYearLetters(row, 2024, letters);

    const TeamPeriod p = CopyPeriod(QDate(2024, 3, 20), -1, 1);
    EXPECT_EQ(p.start, QDate(2024, 2, 1));
    EXPECT_EQ(p.end, QDate(2024, 4, 30));
    // A period that ends in February still ends on its last day.
    EXPECT_EQ(CopyPeriod(QDate(2025, 1, 31), 0, 1).end, QDate(2025, 2, 28));
    EXPECT_EQ(CopyPeriod(QDate(2024, 2, 10), 0, 1).end, QDate(2024, 3, 31));

    // Both ends are included: 1 February is column 32, 89 days later is column 121, which makes 90
    // day columns.
    const int first = t.ColumnOf(p.start), last = first + int(p.start.daysTo(p.end));
    const QStringList lines =
        t.GridToText(QStringLiteral("\t"), first, 0, last, -1).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 8); // 7 rows and the end
    const QStringList own = lines[5].split(u'\t');
    ASSERT_EQ(own.size(), 1 + 29 + 31 + 30);
    EXPECT_EQ(own[0], QStringLiteral(" meine Abwesenheiten "));
    EXPECT_EQ(own[1], QStringLiteral("U"));
    EXPECT_EQ(own[2], QString());
    const QStringList anna = lines[6].split(u'\t');
    EXPECT_EQ(anna[0], QStringLiteral("Anna"));
    EXPECT_EQ(anna[29], QStringLiteral("K"));
    EXPECT_EQ(lines[2].split(u'\t').mid(1, 3), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(lines[7].isEmpty());
}

TEST_F(TeamCalendarTest, PersonRowsAreFoundAddedAndRemovedByLabel)
{
    TeamCalendar t;
    t.Build(2024);
    const int a = t.AppendPerson(QStringLiteral("© A"));
    const int b = t.AppendPerson(QStringLiteral("© B"));
    EXPECT_EQ(t.FindPersonRow(QStringLiteral("© B")), b);
    t.RemovePersonRow(a);
    // Removing a row moves the later persons up, so a row number kept from before is stale.
    EXPECT_EQ(t.FindPersonRow(QStringLiteral("© B")), TeamCalendar::FirstPersonRow);
    EXPECT_EQ(t.FindPersonRow(QStringLiteral("© A")), -1);
}

TEST_F(TeamCalendarTest, SpreadsheetCellNames)
{
    // Columns count from 1 and there is no zero digit, so multiples of 26 are the edge: 52 is AZ,
    // not B with something after it.
    EXPECT_EQ(ExcelCellName(1, 1), QStringLiteral("A1"));
    EXPECT_EQ(ExcelCellName(26, 6), QStringLiteral("Z6"));
    EXPECT_EQ(ExcelCellName(28, 6), QStringLiteral("AB6"));
    EXPECT_EQ(ExcelCellName(52, 2), QStringLiteral("AZ2"));
    EXPECT_EQ(ExcelCellName(702, 3), QStringLiteral("ZZ3"));
}

} // namespace
