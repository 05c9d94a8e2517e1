#pragma once
// The date rules of public holidays: one function per rule, each taking the year and
// returning the date at midnight, or no date when the rule does not reach that year.
//
// The Easter rule knows the centuries 1700..2199 and the first of Tishri the years
// 1800..2199; outside them there is no date rather than a made-up one. Fixed and n-th
// weekday dates exist for every year a TDateTime can hold.

#include <optional>

#include "foundation/DateTime.h"

using HolidayDate = std::optional<TDateTime>;

namespace Feiertage
{

// ---- Movable feasts ----
HolidayDate EasterSunday(int year);             // Gauss's rule with its century table
HolidayDate ShroveTuesday(int year);            // Easter - 47
HolidayDate AshWednesday(int year);             // Easter - 46
HolidayDate GoodFriday(int year);               // Easter - 2
HolidayDate EasterMonday(int year);             // Easter + 1
HolidayDate AscensionDay(int year);             // Easter + 39
HolidayDate WhitSunday(int year);               // Easter + 49
HolidayDate WhitMonday(int year);               // Easter + 50
HolidayDate CorpusChristi(int year);            // Easter + 60
HolidayDate FirstAdvent(int year);              // the Sunday on or before 24 December, minus 21 days
HolidayDate DayOfPrayerAndRepentance(int year); // First Advent - 11
HolidayDate RoshHashanah(int year);             // 1 Tishri of Hebrew year year + 3761 (1800..2199)
HolidayDate YomKippur(int year);                // Rosh Hashanah + 9

// ---- Fixed dates ----
HolidayDate FixedDate(int year, int month, int day);
HolidayDate NewYear(int year);
HolidayDate January2(int year);
HolidayDate Epiphany(int year);
HolidayDate January19(int year);
HolidayDate February12(int year);
HolidayDate February15(int year);
HolidayDate March2(int year);
HolidayDate March8(int year);
HolidayDate March15(int year);
HolidayDate StPatricksDay(int year);
HolidayDate StJosephsDay(int year);
HolidayDate March26(int year);
HolidayDate March31(int year);
HolidayDate April16(int year);
HolidayDate April21(int year);
HolidayDate MayDay(int year);
HolidayDate May4(int year);
HolidayDate May8(int year);
HolidayDate May9(int year);
HolidayDate May10(int year);
HolidayDate June11(int year);
HolidayDate June19(int year);
HolidayDate June20(int year);
HolidayDate July4(int year);
HolidayDate July5(int year);
HolidayDate July12(int year);
HolidayDate July24(int year);
HolidayDate August1(int year);
HolidayDate August8(int year);
HolidayDate AssumptionDay(int year);
HolidayDate August20(int year);
HolidayDate August27(int year);
HolidayDate September20(int year);
HolidayDate September24(int year);
HolidayDate October3(int year);
HolidayDate October10(int year);
HolidayDate October18(int year);
HolidayDate October23(int year);
HolidayDate October26(int year);
HolidayDate ReformationDay(int year);
HolidayDate AllSaintsDay(int year);
HolidayDate November11(int year);
HolidayDate November15(int year);
HolidayDate StAndrewsDay(int year);
HolidayDate ImmaculateConception(int year);
HolidayDate December15(int year);
HolidayDate ChristmasEve(int year);
HolidayDate ChristmasDay(int year);
HolidayDate BoxingDay(int year);
HolidayDate NewYearsEve(int year);

// ---- N-th weekdays (NthWeekdayOfMonth, plus an offset in days) ----
HolidayDate NthWeekday(int year, int month, int n, int weekday, int offsetDays = 0);
HolidayDate FridayBeforeThirdMondayOfJanuary(int year);
HolidayDate ThirdMondayOfJanuary(int year);
HolidayDate ThirdMondayOfFebruary(int year);
HolidayDate FirstMondayOfMarch(int year);
HolidayDate FirstTuesdayOfMarch(int year);
HolidayDate LastMondayOfMarch(int year);
HolidayDate ThirdMondayOfApril(int year);
HolidayDate FourthMondayOfApril(int year);
HolidayDate LastMondayOfApril(int year);
HolidayDate LastFridayOfApril(int year);
HolidayDate TuesdayAfterFirstMondayOfMay(int year);
HolidayDate FridayBeforeLastMondayOfMay(int year);
HolidayDate LastMondayOfMay(int year);
HolidayDate FirstMondayOfJune(int year);
HolidayDate SecondFridayOfJune(int year);
HolidayDate FirstMondayOfAugust(int year);
HolidayDate SecondMondayOfAugust(int year);
HolidayDate ThirdMondayOfAugust(int year);
HolidayDate ThirdFridayOfAugust(int year);
HolidayDate LastMondayOfAugust(int year);
HolidayDate FirstMondayOfSeptember(int year);
HolidayDate SecondTuesdayOfSeptember(int year);
HolidayDate SecondMondayOfOctober(int year);
HolidayDate LastFridayOfOctober(int year);
HolidayDate ElectionDay(int year);
HolidayDate ElectionDayEvenYear(int year); // ElectionDay of year when even, else of year + 1
HolidayDate FourthThursdayOfNovember(int year);
HolidayDate DayAfterFourthThursdayOfNovember(int year);

// ---- British dates with single-year exceptions ----
HolidayDate EarlyMayBankHoliday(int year); // first Monday of May; 1995 the second
HolidayDate SpringBankHoliday(int year);   // last Monday of May; 2002 and 2012 on 4 June
HolidayDate QueensJubilee(int year);       // 3 June 2002, 5 June 2012, no date otherwise

} // namespace Feiertage
