/*
 * Checks the date rules, functions that take a year and return a date that may be absent. dateOf
 * turns an absent date into a null QDate, so a rule that wrongly yields nothing shows up as a
 * plain mismatch with the expected date. Easter is compared year by year with a second algorithm,
 * the first of Tishri with properties of the Hebrew calendar, and the other rules with chosen
 * dates.
 */
#include <QDate>
#include <gtest/gtest.h>
#include <ostream>

#include "foundation/DateTime.h"
#include "protocol/HolidayRules.h"

// Dates in failure messages as 2024-10-03.
inline void PrintTo(const QDate &d, std::ostream *os)
{
    *os << d.toString(Qt::ISODate).toStdString();
}

namespace
{

using namespace Feiertage;

QDate dateOf(const HolidayDate &d)
{
    return d ? ToQDate(*d) : QDate();
}

// The anonymous Gregorian algorithm (Meeus, Jones, Butcher): a different road to Easter.
QDate referenceEaster(int y)
{
    // The divisions must truncate. For 2024: a 10, b 20, c 24, d 5, e 0, f 1, g 6, h 4, i 6, k 0,
    // l 5, m 0; then 4 + 5 + 114 = 123 gives month 3 and day 30 + 1, the 31 March expected below.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    // m takes a week off the latest dates. For 1981, h is 29 and l is 6, so 5 + 319 + 132 = 456
    // makes m 1 and the result 19 April; with m at 0 it would be the 26th.
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(y, month, day);
}

TEST(HolidayRulesTest, EasterAgreesWithAnIndependentAlgorithmOverItsCenturies)
{
    // ASSERT ends the test at the first wrong year, so a broken rule does not report up to 500
    // failures.
    for (int y = 1700; y <= 2199; ++y)
        ASSERT_EQ(dateOf(EasterSunday(y)), referenceEaster(y)) << y;
    // The rule's own rows, the two April exceptions among them.
    EXPECT_EQ(dateOf(EasterSunday(1954)), QDate(1954, 4, 18));
    EXPECT_EQ(dateOf(EasterSunday(1981)), QDate(1981, 4, 19));
    EXPECT_EQ(dateOf(EasterSunday(2024)), QDate(2024, 3, 31));
    EXPECT_EQ(dateOf(EasterSunday(2025)), QDate(2025, 4, 20));
    // Outside the century table there is no date, and nothing counted from Easter either.
    for (int y : {0, 1699, 2200, 65535}) {
        EXPECT_FALSE(EasterSunday(y)) << y;
        EXPECT_FALSE(GoodFriday(y)) << y;
        EXPECT_FALSE(WhitMonday(y)) << y;
    }
}

TEST(HolidayRulesTest, FeastsCountedFromEasterAndAdvent)
{
    // Easter 2025 is 20 April, which puts Ash Wednesday 46 days before it, Ascension 39 days
    // after, Whit Sunday 49 and Corpus Christi 60. The Day of Prayer and Repentance lies 11 days
    // before the first Advent.
    struct Case {
        HolidayDate (*rule)(int);
        int year;
        QDate expected;
    } cases[] = {
        {AshWednesday, 2025, {2025, 3, 5}},
        {ShroveTuesday, 2025, {2025, 3, 4}},
        {GoodFriday, 2025, {2025, 4, 18}},
        {EasterMonday, 2025, {2025, 4, 21}},
        {AscensionDay, 2025, {2025, 5, 29}},
        {WhitSunday, 2025, {2025, 6, 8}},
        {WhitMonday, 2025, {2025, 6, 9}},
        {CorpusChristi, 2025, {2025, 6, 19}},
        // 24 December 2023 is a Sunday: it is the fourth Advent itself.
        {FirstAdvent, 2023, {2023, 12, 3}},
        {DayOfPrayerAndRepentance, 2023, {2023, 11, 22}},
        // 24 December 2024 is a Tuesday.
        {FirstAdvent, 2024, {2024, 12, 1}},
        {DayOfPrayerAndRepentance, 2024, {2024, 11, 20}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dateOf(c.rule(c.year)), c.expected) << c.year << " " << c.expected.toString().toStdString();
}

TEST(HolidayRulesTest, FirstOfTishriRowsAndItsCalendarRules)
{
    struct Row {
        int year;
        QDate expected;
    } rows[] = {{1800, {1800, 9, 20}}, {1900, {1900, 9, 24}}, {2000, {2000, 9, 30}}, {2023, {2023, 9, 16}},
                {2024, {2024, 10, 3}}, {2025, {2025, 9, 23}}, {2100, {2100, 10, 4}}, {2199, {2199, 9, 21}}};
    for (const Row &r : rows)
        EXPECT_EQ(dateOf(RoshHashanah(r.year)), r.expected) << r.year;
    // Nine days after the 3 October of the table above.
    EXPECT_EQ(dateOf(YomKippur(2024)), QDate(2024, 10, 12));

    // Over all 400 years: never on a Sunday, Wednesday or Friday, always in September or
    // early October, and a Hebrew year lasts 353..355 or 383..385 days.
    for (int y = 1800; y <= 2199; ++y) {
        const QDate d = dateOf(RoshHashanah(y));
        // Must stop here: an invalid QDate has weekday 0 and would pass the weekday check below.
        ASSERT_TRUE(d.isValid()) << y;
        EXPECT_TRUE(d.dayOfWeek() != 7 && d.dayOfWeek() != 3 && d.dayOfWeek() != 5) << y;
        EXPECT_TRUE(d >= QDate(y, 9, 5) && d <= QDate(y, 10, 5)) << y;
        // 1800 has no predecessor to measure from, as the rule gives no date for 1799.
        if (y > 1800) {
            const qint64 len = dateOf(RoshHashanah(y - 1)).daysTo(d);
            // From 16 September 2023 to 3 October 2024 are 383 days, a year with a leap month;
            // from there to 23 September 2025 are 355.
            EXPECT_TRUE((len >= 353 && len <= 355) || (len >= 383 && len <= 385)) << y << " " << len;
        }
    }
    for (int y : {1799, 2200})
        EXPECT_FALSE(RoshHashanah(y)) << y;
    EXPECT_FALSE(YomKippur(2200));
}

TEST(HolidayRulesTest, NthWeekdaysAndBritishExceptions)
{
    // Some rows separate rules that are easily confused. In 2024 the day after the fourth Thursday
    // of November is the fifth Friday, and the Friday before the last Monday of May is the 24th,
    // not the last Friday. The even-year election rule may answer with a later year: 2025 gives 3
    // November 2026.
    struct Case {
        HolidayDate (*rule)(int);
        int year;
        QDate expected;
    } cases[] = {
        {FridayBeforeThirdMondayOfJanuary, 2024, {2024, 1, 12}},
        {ThirdMondayOfJanuary, 2024, {2024, 1, 15}},
        {LastMondayOfMarch, 2024, {2024, 3, 25}},
        {LastFridayOfApril, 2024, {2024, 4, 26}},
        {TuesdayAfterFirstMondayOfMay, 2024, {2024, 5, 7}},
        {FridayBeforeLastMondayOfMay, 2024, {2024, 5, 24}},
        {FourthThursdayOfNovember, 2024, {2024, 11, 28}},
        {DayAfterFourthThursdayOfNovember, 2024, {2024, 11, 29}},
        {ElectionDay, 2024, {2024, 11, 5}},
        {ElectionDayEvenYear, 2024, {2024, 11, 5}},
        {ElectionDayEvenYear, 2025, {2026, 11, 3}},
        {EarlyMayBankHoliday, 1994, {1994, 5, 2}},
        {EarlyMayBankHoliday, 1995, {1995, 5, 8}},
        {EarlyMayBankHoliday, 1996, {1996, 5, 6}},
        {SpringBankHoliday, 2002, {2002, 6, 4}},
        {SpringBankHoliday, 2012, {2012, 6, 4}},
        {SpringBankHoliday, 2013, {2013, 5, 27}},
        {QueensJubilee, 2002, {2002, 6, 3}},
        {QueensJubilee, 2012, {2012, 6, 5}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dateOf(c.rule(c.year)), c.expected) << c.year << " " << c.expected.toString().toStdString();
    for (int y : {1990, 2010, 2013, 2022})
        EXPECT_FALSE(QueensJubilee(y)) << y;
    // A fixed date that the year cannot hold is no date, not 1899-12-30.
    EXPECT_FALSE(FixedDate(0, 1, 1));
    // The same day and month on both sides of the leap-year rule.
    EXPECT_FALSE(FixedDate(2023, 2, 29));
    EXPECT_EQ(dateOf(FixedDate(2024, 2, 29)), QDate(2024, 2, 29));
}

} // namespace
