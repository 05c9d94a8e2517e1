/*
 * Turns a year into holiday dates by four kinds of rule: day offsets from Easter Sunday or First
 * Advent, the Hebrew new year, fixed calendar days and n-th weekdays of a month. A few anchor
 * functions do the arithmetic; the other rules add whole days through plus, or hand constants to
 * FixedDate or NthWeekday. A rule that does not reach the year yields an empty optional, which
 * passes through the derived rules unchanged. Nothing is stored between calls, so the rules can be
 * asked in any order.
 */
#include "protocol/HolidayRules.h"

#include "foundation/Calendar.h"

namespace Feiertage
{

namespace
{

// Weekdays count from Sunday = 1, the numbering on which FirstAdvent relies when it subtracts
// DayOfWeek - 1.
constexpr int Monday = 2, Tuesday = 3, Thursday = 5, Friday = 6;
// Passed as n to ask for the last such weekday, whether the month has four or five of them; relies
// on NthWeekdayOfMonth reading 5 that way.
constexpr int Last = 5;

// Lets a derived feast inherit a missing anchor: 1600 has no Easter here, so it has no Good Friday
// either.
HolidayDate plus(HolidayDate date, int days)
{
    if (!date)
        return std::nullopt;
    return *date + days;
}

// ---- The Hebrew calendar's new year ----
// Days are counted from the Hebrew epoch as the classic calendrical arithmetic does: the
// molad (mean conjunction) of Tishri in parts (1080 to the hour), then the four
// postponements (molad zaken, GaTaRaD, BeTUTaKPaT and lo ADU Rosh).

bool hebrewLeapYear(qint64 year)
{
    // True for 7 years in each 19-year cycle. For 5784, 7 * 5784 + 1 = 40489 leaves remainder 0, a
    // leap year; 5785 leaves 7, a common year.
    return (7 * year + 1) % 19 < 7;
}

qint64 hebrewElapsedDays(qint64 year)
{
    // Months before the year: 235 per full cycle, 12 per year of the current cycle, plus the leap
    // months it has had so far. For 5785 that is 71440 + 96 + 3 = 71539.
    const qint64 monthsElapsed =
        235 * ((year - 1) / 19) + 12 * ((year - 1) % 19) + (7 * ((year - 1) % 19) + 1) / 19;
    // A month is 29 days, 12 hours and 793 parts. 1080 months of 793 parts make exactly 793 hours,
    // so full blocks go straight into hoursElapsed and only the remainder is counted in parts.
    const qint64 partsElapsed = 204 + 793 * (monthsElapsed % 1080);
    const qint64 hoursElapsed = 5 + 12 * monthsElapsed + 793 * (monthsElapsed / 1080) + partsElapsed / 1080;
    const qint64 conjunctionDay = 1 + 29 * monthsElapsed + hoursElapsed / 24;
    const qint64 conjunctionParts = 1080 * (hoursElapsed % 24) + partsElapsed % 1080;
    qint64 day = conjunctionDay;
    // 19440 parts are 18 hours after the evening start of the day, which is noon. Remainder 2 is a
    // Tuesday and 1 a Monday, so the other two cases are a late Tuesday in a common year and a
    // late Monday after a leap year.
    if (conjunctionParts >= 19440 ||
        (conjunctionDay % 7 == 2 && conjunctionParts >= 9924 && !hebrewLeapYear(year)) ||
        (conjunctionDay % 7 == 1 && conjunctionParts >= 16789 && hebrewLeapYear(year - 1)))
        ++day;
    // Has to come after the first postponement, whose extra day may land on a forbidden weekday:
    // 0, 3 and 5 are Sunday, Wednesday and Friday. A Tuesday moved to Wednesday thus ends on
    // Thursday.
    if (day % 7 == 0 || day % 7 == 3 || day % 7 == 5)
        ++day;
    return day;
}

// Fixed day numbers: day 1 is 1 January of year 1; the Hebrew epoch lies before it.
constexpr qint64 HebrewEpochFixed = -1373429;
// Subtracting it turns a fixed day into a TDateTime: 3 October 2024 is fixed day 739162 and
// becomes 45568.
constexpr qint64 FixedDayOfDateTimeZero = 693594; // 1899-12-30

} // namespace

// ---- Movable feasts ----

HolidayDate EasterSunday(int year)
{
    int m = 0, n = 0;
    if (year >= 1700 && year <= 1799)
        m = 23, n = 3;
    else if (year >= 1800 && year <= 1899)
        m = 23, n = 4;
    else if (year >= 1900 && year <= 2099)
        m = 24, n = 5;
    else if (year >= 2100 && year <= 2199)
        m = 24, n = 6;
    else
        return std::nullopt;
    const int a = year % 19, b = year % 4, c = year % 7;
    const int d = (19 * a + m) % 30;
    const int e = (2 * b + 4 * c + 6 * d + n) % 7;
    // Up to 9 days after 22 March is still March. 2024 has d = 4 and e = 5, hence 31 March; 2025
    // has 23 and 6 and goes on to 20 April.
    if (d + e < 10)
        return EncodeDate(year, 3, 22 + d + e);
    int day = d + e - 9;
    // The formula can overshoot by a week, and these two cases pull it back. 1981 gives 26 April
    // and becomes the 19th; 1954 gives the 25th with d = 28 and a = 16 and becomes the 18th.
    if (day == 26)
        day = 19;
    else if (day == 25 && d == 28 && a > 10)
        day = 18;
    return EncodeDate(year, 4, day);
}

HolidayDate ShroveTuesday(int year)
{
    return plus(EasterSunday(year), -47);
}
HolidayDate AshWednesday(int year)
{
    return plus(EasterSunday(year), -46);
}
HolidayDate GoodFriday(int year)
{
    return plus(EasterSunday(year), -2);
}
HolidayDate EasterMonday(int year)
{
    return plus(EasterSunday(year), 1);
}
HolidayDate AscensionDay(int year)
{
    return plus(EasterSunday(year), 39);
}
HolidayDate WhitSunday(int year)
{
    return plus(EasterSunday(year), 49);
}
HolidayDate WhitMonday(int year)
{
    return plus(WhitSunday(year), 1);
}
HolidayDate CorpusChristi(int year)
{
    return plus(EasterSunday(year), 60);
}

// 24 December 2024 is a Tuesday, number 3, so two days back is Sunday the 22nd and 21 more give 1
// December. If the 24th is itself a Sunday, the weekday step is 0.
HolidayDate FirstAdvent(int year)
{
    const HolidayDate x = FixedDate(year, 12, 24);
    if (!x)
        return std::nullopt;
    return *x - (DayOfWeek(*x) - 1) - 21;
}

// Eleven days before a Sunday is always a Wednesday, in 2024 the 20th of November.
HolidayDate DayOfPrayerAndRepentance(int year)
{
    return plus(FirstAdvent(year), -11);
}

HolidayDate RoshHashanah(int year)
{
    if (year < 1800 || year > 2199)
        return std::nullopt;
    // The Hebrew year that begins in the autumn of 2024 is 5785; its 2112590 elapsed days give
    // fixed day 739162.
    const qint64 fixed = HebrewEpochFixed + hebrewElapsedDays(qint64(year) + 3761) + 1; // day 1 of Tishri
    return TDateTime(fixed - FixedDayOfDateTimeZero);
}

HolidayDate YomKippur(int year)
{
    return plus(RoshHashanah(year), 9);
}

// ---- Fixed dates ----

HolidayDate FixedDate(int year, int month, int day)
{
    TDateTime d = 0;
    if (!TryEncodeDate(year, month, day, d))
        return std::nullopt;
    return d;
}

// The fixed days are wrapped in functions of the year alone so that the holiday tables can hold
// them as rules beside the movable ones.
HolidayDate NewYear(int year)
{
    return FixedDate(year, 1, 1);
}
HolidayDate January2(int year)
{
    return FixedDate(year, 1, 2);
}
HolidayDate Epiphany(int year)
{
    return FixedDate(year, 1, 6);
}
HolidayDate January19(int year)
{
    return FixedDate(year, 1, 19);
}
HolidayDate February12(int year)
{
    return FixedDate(year, 2, 12);
}
HolidayDate February15(int year)
{
    return FixedDate(year, 2, 15);
}
HolidayDate March2(int year)
{
    return FixedDate(year, 3, 2);
}
HolidayDate March8(int year)
{
    return FixedDate(year, 3, 8);
}
HolidayDate March15(int year)
{
    return FixedDate(year, 3, 15);
}
HolidayDate StPatricksDay(int year)
{
    return FixedDate(year, 3, 17);
}
HolidayDate StJosephsDay(int year)
{
    return FixedDate(year, 3, 19);
}
HolidayDate March26(int year)
{
    return FixedDate(year, 3, 26);
}
HolidayDate March31(int year)
{
    return FixedDate(year, 3, 31);
}
HolidayDate April16(int year)
{
    return FixedDate(year, 4, 16);
}
HolidayDate April21(int year)
{
    return FixedDate(year, 4, 21);
}
HolidayDate MayDay(int year)
{
    return FixedDate(year, 5, 1);
}
HolidayDate May4(int year)
{
    return FixedDate(year, 5, 4);
}
HolidayDate May8(int year)
{
    return FixedDate(year, 5, 8);
}
HolidayDate May9(int year)
{
    return FixedDate(year, 5, 9);
}
HolidayDate May10(int year)
{
    return FixedDate(year, 5, 10);
}
HolidayDate June11(int year)
{
    return FixedDate(year, 6, 11);
}
HolidayDate June19(int year)
{
    return FixedDate(year, 6, 19);
}
HolidayDate June20(int year)
{
    return FixedDate(year, 6, 20);
}
HolidayDate July4(int year)
{
    return FixedDate(year, 7, 4);
}
HolidayDate July5(int year)
{
    return FixedDate(year, 7, 5);
}
HolidayDate July12(int year)
{
    return FixedDate(year, 7, 12);
}
HolidayDate July24(int year)
{
    return FixedDate(year, 7, 24);
}
HolidayDate August1(int year)
{
    return FixedDate(year, 8, 1);
}
HolidayDate August8(int year)
{
    return FixedDate(year, 8, 8);
}
HolidayDate AssumptionDay(int year)
{
    return FixedDate(year, 8, 15);
}
HolidayDate August20(int year)
{
    return FixedDate(year, 8, 20);
}
HolidayDate August27(int year)
{
    return FixedDate(year, 8, 27);
}
HolidayDate September20(int year)
{
    return FixedDate(year, 9, 20);
}
HolidayDate September24(int year)
{
    return FixedDate(year, 9, 24);
}
HolidayDate October3(int year)
{
    return FixedDate(year, 10, 3);
}
HolidayDate October10(int year)
{
    return FixedDate(year, 10, 10);
}
HolidayDate October18(int year)
{
    return FixedDate(year, 10, 18);
}
HolidayDate October23(int year)
{
    return FixedDate(year, 10, 23);
}
HolidayDate October26(int year)
{
    return FixedDate(year, 10, 26);
}
HolidayDate ReformationDay(int year)
{
    return FixedDate(year, 10, 31);
}
HolidayDate AllSaintsDay(int year)
{
    return FixedDate(year, 11, 1);
}
HolidayDate November11(int year)
{
    return FixedDate(year, 11, 11);
}
HolidayDate November15(int year)
{
    return FixedDate(year, 11, 15);
}
HolidayDate StAndrewsDay(int year)
{
    return FixedDate(year, 11, 30);
}
HolidayDate ImmaculateConception(int year)
{
    return FixedDate(year, 12, 8);
}
HolidayDate December15(int year)
{
    return FixedDate(year, 12, 15);
}
HolidayDate ChristmasEve(int year)
{
    return FixedDate(year, 12, 24);
}
HolidayDate ChristmasDay(int year)
{
    return FixedDate(year, 12, 25);
}
HolidayDate BoxingDay(int year)
{
    return FixedDate(year, 12, 26);
}
HolidayDate NewYearsEve(int year)
{
    return FixedDate(year, 12, 31);
}

// ---- N-th weekdays ----

HolidayDate NthWeekday(int year, int month, int n, int weekday, int offsetDays)
{
    const TDateTime d = NthWeekdayOfMonth(year, month, n, weekday);
    // Zero is read as "no such weekday". The test comes before the offset, which would otherwise
    // turn the missing day into a date.
    if (d == 0)
        return std::nullopt;
    return d + offsetDays;
}

// Counted back from the Monday because the Friday's own rank varies: it is the second Friday in
// 2024 (the 12th) but the third in 2021 (the 15th).
HolidayDate FridayBeforeThirdMondayOfJanuary(int year)
{
    return NthWeekday(year, 1, 3, Monday, -3);
}
HolidayDate ThirdMondayOfJanuary(int year)
{
    return NthWeekday(year, 1, 3, Monday);
}
HolidayDate ThirdMondayOfFebruary(int year)
{
    return NthWeekday(year, 2, 3, Monday);
}
HolidayDate FirstMondayOfMarch(int year)
{
    return NthWeekday(year, 3, 1, Monday);
}
HolidayDate FirstTuesdayOfMarch(int year)
{
    return NthWeekday(year, 3, 1, Tuesday);
}
HolidayDate LastMondayOfMarch(int year)
{
    return NthWeekday(year, 3, Last, Monday);
}
HolidayDate ThirdMondayOfApril(int year)
{
    return NthWeekday(year, 4, 3, Monday);
}
HolidayDate FourthMondayOfApril(int year)
{
    return NthWeekday(year, 4, 4, Monday);
}
HolidayDate LastMondayOfApril(int year)
{
    return NthWeekday(year, 4, Last, Monday);
}
HolidayDate LastFridayOfApril(int year)
{
    return NthWeekday(year, 4, Last, Friday);
}
HolidayDate TuesdayAfterFirstMondayOfMay(int year)
{
    return NthWeekday(year, 5, 1, Monday, 1);
}
HolidayDate FridayBeforeLastMondayOfMay(int year)
{
    return NthWeekday(year, 5, Last, Monday, -3);
}
HolidayDate LastMondayOfMay(int year)
{
    return NthWeekday(year, 5, Last, Monday);
}
HolidayDate FirstMondayOfJune(int year)
{
    return NthWeekday(year, 6, 1, Monday);
}
HolidayDate SecondFridayOfJune(int year)
{
    return NthWeekday(year, 6, 2, Friday);
}
HolidayDate FirstMondayOfAugust(int year)
{
    return NthWeekday(year, 8, 1, Monday);
}
HolidayDate SecondMondayOfAugust(int year)
{
    return NthWeekday(year, 8, 2, Monday);
}
HolidayDate ThirdMondayOfAugust(int year)
{
    return NthWeekday(year, 8, 3, Monday);
}
HolidayDate ThirdFridayOfAugust(int year)
{
    return NthWeekday(year, 8, 3, Friday);
}
HolidayDate LastMondayOfAugust(int year)
{
    return NthWeekday(year, 8, Last, Monday);
}
HolidayDate FirstMondayOfSeptember(int year)
{
    return NthWeekday(year, 9, 1, Monday);
}
HolidayDate SecondTuesdayOfSeptember(int year)
{
    return NthWeekday(year, 9, 2, Tuesday);
}
HolidayDate SecondMondayOfOctober(int year)
{
    return NthWeekday(year, 10, 2, Monday);
}
HolidayDate LastFridayOfOctober(int year)
{
    return NthWeekday(year, 10, Last, Friday);
}
// Not simply the first Tuesday: November 2022 began on a Tuesday, yet the first Monday was the 7th
// and the result is the 8th.
HolidayDate ElectionDay(int year)
{
    return NthWeekday(year, 11, 1, Monday, 1);
}
// For an odd year the result lies in the following year, 2023 giving 5 November 2024, so callers
// that want dates of one year must compare the year.
HolidayDate ElectionDayEvenYear(int year)
{
    return ElectionDay(year % 2 == 0 ? year : year + 1);
}
HolidayDate FourthThursdayOfNovember(int year)
{
    return NthWeekday(year, 11, 4, Thursday);
}
// Differs from the fourth Friday when the month starts on a Friday: in 2024 this is the 29th, the
// fourth Friday the 22nd.
HolidayDate DayAfterFourthThursdayOfNovember(int year)
{
    return NthWeekday(year, 11, 4, Thursday, 1);
}

// ---- British exceptions ----

HolidayDate EarlyMayBankHoliday(int year)
{
    // In 1995 the first Monday was 1 May, so the second moves the day to the 8th.
    return NthWeekday(year, 5, year == 1995 ? 2 : 1, Monday);
}

// The replacement dates adjoin those of QueensJubilee: 3 and 4 June in 2002, 4 and 5 June in 2012.
// Change the two functions together.
HolidayDate SpringBankHoliday(int year)
{
    if (year == 2002 || year == 2012)
        return FixedDate(year, 6, 4);
    return LastMondayOfMay(year);
}

HolidayDate QueensJubilee(int year)
{
    if (year == 2002)
        return FixedDate(year, 6, 3);
    if (year == 2012)
        return FixedDate(year, 6, 5);
    return std::nullopt;
}

} // namespace Feiertage
