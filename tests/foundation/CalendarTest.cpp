/*
 * Checks the calendar functions with tables of known days and, for week numbers and nth weekdays,
 * against a second way of computing them over decades. The fixture sets the global format settings
 * and the German name tables before each test, since month names and date texts are read and
 * written through them. Invalid input has a fixed answer in these tests: 0 for weeks and dates,
 * false for a refused move, and a place before real dates when sorting.
 */
#include <QDate>
#include <array>
#include <gtest/gtest.h>

#include "foundation/Calendar.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"

namespace
{

class CalendarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put back the global settings that the tests run without.
        m_saved = FormatSettings;
        FormatSettings = TFormatSettings{};
        LanguageOffset = LanguageGerman;
        // The tables are loaded after the language is set, so that they hold the German names
        // which ParseMonthYear is tested with.
        LoadNameTables();
    }
    void TearDown() override
    {
        FormatSettings = m_saved;
        LanguageOffset = LanguageGerman;
        LoadNameTables();
    }

private:
    TFormatSettings m_saved;
};

TDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    // Day and time are joined by ComposeDateTime, not by a plus, because one of the rows below
    // crosses the epoch.
    return ComposeDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s));
}

TEST_F(CalendarTest, IsoWeeksAtYearBoundaries)
{
    // An ISO week belongs to the year that holds its Thursday. 1 January 2021 is a Friday, so it
    // still counts to week 53 of 2020; 31 December 2025 is a Wednesday whose Thursday is 1 January
    // 2026, so it is already in week 1.
    const struct {
        int y, m, d, week;
    } cases[] = {
        {2020, 12, 31, 53}, {2021, 1, 1, 53},  {2021, 1, 3, 53}, {2021, 1, 4, 1},    {2024, 12, 29, 52},
        {2024, 12, 30, 1},  {2025, 12, 31, 1}, {2026, 1, 1, 1},  {2015, 12, 31, 53}, {2016, 1, 3, 53},
        {2027, 1, 1, 53},   {2024, 6, 15, 24}, {2024, 1, 1, 1},  {2023, 1, 1, 52},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WeekOfYear(EncodeDate(c.y, c.m, c.d)), c.week) << c.y << "-" << c.m << "-" << c.d;
    // The time of day does not matter.
    EXPECT_EQ(WeekOfYear(EncodeDate(2021, 1, 3) + 0.999), 53);
    // A day number far beyond the year 9999 has no week and gives 0.
    EXPECT_EQ(WeekOfYear(1e9), 0);
}

TEST_F(CalendarTest, IsoWeeksAgreeWithQDateOverDecades)
{
    for (QDate d(1990, 1, 1); d < QDate(2041, 1, 1); d = d.addDays(1)) {
        const TDateTime v = FromQDate(d);
        // ASSERT ends the test at the first day that differs, instead of reporting thousands of
        // them.
        ASSERT_EQ(WeekOfYear(v), d.weekNumber()) << d.toString(Qt::ISODate).toStdString();
        // Both sides count Monday as 1 and Sunday as 7, unlike DayOfWeek, which starts with Sunday
        // as 1.
        ASSERT_EQ(DayOfWeekIso(v), d.dayOfWeek());
    }
}

TEST_F(CalendarTest, WeekOfMonth)
{
    // The weeks are blocks of seven days from the 1st, whatever its weekday: day 7 gives 1 and day
    // 8 gives (8 - 1) / 7 + 1 = 2, although 1 March 2024 is a Friday.
    const struct {
        int day, week;
    } cases[] = {{1, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}, {22, 4}, {28, 4}, {29, 5}, {31, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(WeekOfMonth(EncodeDate(2024, 3, c.day)), c.week) << c.day;
    EXPECT_EQ(WeekOfMonth(-1e9), 0);
}

TEST_F(CalendarTest, NthWeekdayOfMonthKnownDays)
{
    // The weekday runs from 1 for Sunday to 7 for Saturday, and n = 5 asks for the last one: May
    // 2024 has only four Mondays, so 5 gives the 27th. An n outside 1 to 5, month 13 or weekday 8
    // gives 0.
    const struct {
        int y, m, n, weekday;
        TDateTime expected;
    } cases[] = {
        {2024, 5, 5, 2, EncodeDate(2024, 5, 27)},   // last Monday of May
        {2024, 5, 1, 2, EncodeDate(2024, 5, 6)},    // first Monday
        {2024, 5, 2, 4, EncodeDate(2024, 5, 8)},    // second Wednesday
        {2024, 11, 4, 5, EncodeDate(2024, 11, 28)}, // fourth Thursday
        {2024, 9, 1, 1, EncodeDate(2024, 9, 1)},    // the 1st is the Sunday asked for
        {2024, 3, 5, 1, EncodeDate(2024, 3, 31)},   // last Sunday on the last day
        {2023, 10, 5, 1, EncodeDate(2023, 10, 29)},
        {2024, 5, 6, 2, 0},
        {2024, 5, 0, 2, 0},
        {2024, 13, 1, 2, 0},
        {2024, 5, 1, 8, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NthWeekdayOfMonth(c.y, c.m, c.n, c.weekday), c.expected)
            << c.y << "-" << c.m << " n=" << c.n << " weekday=" << c.weekday;
}

TEST_F(CalendarTest, NthWeekdayOfMonthAgreesWithCounting)
{
    for (int y = 2000; y <= 2030; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int weekday = 1; weekday <= 7; ++weekday) {
                // Collects the matching days of the month in ascending order, by plain counting,
                // as the answer to compare with.
                QList<TDateTime> matches;
                for (int d = 1; d <= DaysInAMonth(y, m); ++d) {
                    if (DayOfWeek(EncodeDate(y, m, d)) == weekday)
                        matches << EncodeDate(y, m, d);
                }
                // Even a month of 28 days has each weekday four times, so the index is always in
                // range.
                for (int n = 1; n <= 4; ++n)
                    ASSERT_EQ(NthWeekdayOfMonth(y, m, n, weekday), matches.at(n - 1)) << y << "-" << m;
                // The last match is the fourth or the fifth, depending on the month.
                ASSERT_EQ(NthWeekdayOfMonth(y, m, 5, weekday), matches.last()) << y << "-" << m;
            }
        }
    }
}

TEST_F(CalendarTest, ParseMonthYear)
{
    EXPECT_EQ(ParseMonthYear(QStringLiteral("Mär 2024")), EncodeDate(2024, 3, 1));
    EXPECT_EQ(ParseMonthYear(QStringLiteral("Dez 1999")), EncodeDate(1999, 12, 1));
    // An unknown month name reads as nothing, not as January.
    EXPECT_EQ(ParseMonthYear(QStringLiteral("Xyz 2024")), 0.0);
    EXPECT_EQ(ParseMonthYear(QStringLiteral("mär 2024")), 0.0); // exact case
    // A file written in the other language still names its month.
    EXPECT_EQ(ParseMonthYear(QStringLiteral("Oct 2024")), EncodeDate(2024, 10, 1));
    // A missing year, a year with a letter in it and the year 0 all give 0.
    EXPECT_EQ(ParseMonthYear(QStringLiteral("Jan")), 0.0);
    EXPECT_EQ(ParseMonthYear(QStringLiteral("Jan 20x4")), 0.0);
    EXPECT_EQ(ParseMonthYear(QStringLiteral("Jan 0")), 0.0);
}

TEST_F(CalendarTest, CalendarDifferenceBorrowsFromTheNextLargerPart)
{
    // The parts are never negative; the sign alone says which moment is later. From 31.01. 12:00
    // to 01.03. 0:00 the hours are 0 - 12, so a day is borrowed and 12 remain. The days are then 1
    // - 31 - 1 = -31, and January's 31 days bring them to 0. One month is left after that loan.
    struct Case {
        const char *name;
        TDateTime a, b;
        int sign;
        std::array<int, 6> parts; // years .. seconds
    } cases[] = {
        {"equal moments", dt(2026, 3, 1, 9), dt(2026, 3, 1, 9), 1, {0, 0, 0, 0, 0, 0}},
        {"a later: plus", dt(2026, 3, 1, 10, 0, 5), dt(2026, 3, 1, 9, 59, 59), 1, {0, 0, 0, 0, 0, 6}},
        {"b later: minus, the same parts",
         dt(2026, 3, 1, 9, 59, 59),
         dt(2026, 3, 1, 10, 0, 5),
         -1,
         {0, 0, 0, 0, 0, 6}},
        {"hours borrow a day, days the earlier month's length",
         dt(2026, 1, 31, 12),
         dt(2026, 3, 1),
         -1,
         {0, 1, 0, 12, 0, 0}},
        {"a second over a year", dt(2025, 12, 31, 23, 59, 59), dt(2027, 1, 1), -1, {1, 0, 0, 0, 0, 1}},
        {"months borrow a year", dt(2026, 11, 20), dt(2028, 2, 10), -1, {1, 2, 20, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const RemainingParts p = CalendarDifference(c.a, c.b);
        EXPECT_EQ(p.sign, c.sign) << c.name;
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array{p.years, p.months, p.days, p.hours, p.minutes, p.seconds}), c.parts) << c.name;
    }
}

TEST_F(CalendarTest, AddDatePartsClampsTheDay)
{
    // Months and years are applied first and the day is cut to the length of the month reached;
    // the days follow. So 31.01.2026 plus a month and a day goes by 28.02. to 01.03., and 14
    // months from March 2026 end in May 2027.
    struct Case {
        const char *name;
        TDateTime from;
        int days, months, years;
        TDateTime expected;
    } cases[] = {
        {"31.01 plus a month", dt(2026, 1, 31, 8, 15), 0, 1, 0, dt(2026, 2, 28, 8, 15)},
        {"in a leap year", dt(2024, 1, 31), 0, 1, 0, dt(2024, 2, 29)},
        {"clamped first, then the days", dt(2026, 1, 31), 1, 1, 0, dt(2026, 3, 1)},
        {"months over a year", dt(2026, 3, 15), 0, 14, 0, dt(2027, 5, 15)},
        {"back over the year's start", dt(2026, 1, 15), 0, -13, 0, dt(2024, 12, 15)},
        {"29 February a year on", dt(2024, 2, 29), 0, 0, 1, dt(2025, 2, 28)},
        {"days back", dt(2026, 3, 1, 12), -1, 0, 0, dt(2026, 2, 28, 12)},
    };
    // Compared as text, which holds date and time to the second and shows a readable date on
    // failure.
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", AddDateParts(c.from, c.days, c.months, c.years)),
                  FormatDateTime("dd.mm.yyyy hh:nn:ss", c.expected))
            << c.name;
}

// A move is refused as a whole when its month step leaves the years 1 to 9999, even where
// the days would bring it back; AddDateParts then moves by the days only.
TEST_F(CalendarTest, TryAddDatePartsRefusesMovesOutOfTheYears1To9999)
{
    // The limits themselves are allowed, one day beyond is not. -9999 * 3 months are nearly 2500
    // years, which leads from 2024 to before the year 1.
    struct Case {
        const char *name;
        TDateTime from;
        int days, months, years;
        const char *expected; // nullptr: refused
    } cases[] = {
        {"last day", dt(9999, 12, 31), 0, 0, 0, "31.12.9999 00:00:00"},
        {"a day after the last", dt(9999, 12, 31), 1, 0, 0, nullptr},
        {"a day before the first", dt(1, 1, 1), -1, 0, 0, nullptr},
        {"first day reached by months", dt(1, 2, 28, 6), 0, -1, 0, "28.01.0001 06:00:00"},
        {"a month past the last year", dt(9999, 12, 15), 0, 1, 0, nullptr},
        {"a month back before the first year", dt(1, 1, 15), 0, -1, 0, nullptr},
        {"out by the months, back by the days", dt(9999, 12, 15), -30, 1, 0, nullptr},
        {"years far beyond", dt(2024, 1, 31), 0, 0, 8000, nullptr},
        {"months far back", dt(2024, 1, 31), 0, -9999 * 3, 0, nullptr},
        {"days across the epoch keep the time", dt(1899, 12, 31, 6), -3, 0, 0, "28.12.1899 06:00:00"},
    };
    for (const Case &c : cases) {
        // A marker that no accepted row yields: a refused move must leave the result variable
        // untouched.
        TDateTime r = -1;
        const bool ok = TryAddDateParts(c.from, c.days, c.months, c.years, r);
        EXPECT_EQ(ok, c.expected != nullptr) << c.name;
        if (ok && c.expected)
            EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", r), QLatin1String(c.expected)) << c.name;
        else
            EXPECT_EQ(r, -1) << c.name;
    }
    // The same move as in the refused row: the month is dropped and 30 days back from 15.12. give
    // 15.11.
    EXPECT_EQ(AddDateParts(dt(9999, 12, 15), -30, 1, 0), dt(9999, 11, 15));
}

TEST_F(CalendarTest, SortCallbacks)
{
    // A text that is no date sorts before one, and two such texts are equal. The anniversary order
    // compares month and day, then the time, and the year last: 08:00 in 2024 comes before 09:00
    // in 1980, but at the same time of day 1980 comes first.
    const struct {
        int (*compare)(const QString &, const QString &);
        const char16_t *a, *b;
        int expected;
    } cases[] = {
        {CompareDateTimeTexts, u"05.03.2024 10:00", u"05.03.2024 09:00", 1},
        {CompareDateTimeTexts, u"05.03.2024", u"05.03.2024 00:00", 0},
        {CompareDateTimeTexts, u"04.03.2024", u"05.03.2023", 1},
        {CompareDateTimeTexts, u"kein Datum", u"01.01.1900", -1},
        {CompareDateTimeTexts, u"x", u"y", 0},
        {CompareWeekdayTexts, u"04.03.2024", u"10.03.2024", -1}, // Monday before Sunday
        {CompareWeekdayTexts, u"10.03.2024", u"09.03.2020", 1},  // Sunday after Monday
        {CompareWeekdayTexts, u"11.03.2024", u"04.03.2024", 0},
        {CompareWeekdayTexts, u"x", u"04.03.2024", -1},
        {CompareAnniversaryTexts, u"05.03.1980", u"04.06.2024", -1}, // month before year
        {CompareAnniversaryTexts, u"06.03.1980", u"05.03.2024", 1},
        {CompareAnniversaryTexts, u"05.03.2024 08:00", u"05.03.1980 09:00", -1},
        {CompareAnniversaryTexts, u"05.03.2024 08:00", u"05.03.1980 08:00", 1},
        {CompareAnniversaryTexts, u"x", u"01.01.2000", -1},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
        EXPECT_EQ(c.compare(a, b), c.expected) << a.toStdString() << " / " << b.toStdString();
        // Swapped arguments must give the opposite sign, or a sort could not rely on the callback.
        EXPECT_EQ(c.compare(b, a), -c.expected) << b.toStdString() << " / " << a.toStdString();
    }
}

} // namespace
