#pragma once
// Calendar questions on TDateTime values: ISO weeks, weeks of the month, n-th weekdays,
// month-and-year texts and the sort orders of date texts in lists.
// (Weekday numbers: DayOfWeek 1 = Sunday .. 7 = Saturday, DayOfWeekIso 1 = Monday ..
// 7 = Sunday, both in DateTime.h.)

#include <QString>

#include "foundation/DateTime.h"

// ISO 8601 week number: the week belongs to the year of its Thursday, so 2020-12-31 and
// 2021-01-03 are in week 53, 2024-12-30 is in week 1. 0 for a value that is no date.
int WeekOfYear(TDateTime date);

// 1 + (day of month - 1) div 7: days 1-7 give 1, 29-31 give 5; 0 for a value that is no date.
int WeekOfMonth(TDateTime date);

// The same day Months months later (earlier for a negative Months); a day the target month
// lacks becomes its last day, so 31 January plus one month is 28 or 29 February. The time
// of day stays. A value that is no date, or a result outside the decodable range, gives
// the value unchanged.
TDateTime AddMonths(int months, TDateTime date);
// The same day Years years later; 29 February becomes 28 February outside leap years.
TDateTime AddYears(int years, TDateTime date);

// The calendar difference between two moments: sign -1 when b is later than a; the parts
// are those of the later moment minus those of the earlier one, each borrowing from the
// next larger part (a day borrows the length of the earlier moment's month), so 31.01. to
// 01.03. is 1 month and 1 day (in a leap year) and 15.03.2023 to 15.03.2024 one year.
struct RemainingParts {
    int sign = 1;
    int years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0, msecs = 0;
};
RemainingParts CalendarDifference(TDateTime a, TDateTime b);
// d moved by years and months (a day the month lacks becomes its last day, so 31 January
// plus a month is 28 February), then by days; the time of day stays. False, with result
// unchanged, when the month step leaves the years 1 to 9999 or the days move the date out
// of them (the range TDateTime values can be shown in).
bool TryAddDateParts(TDateTime d, int days, int months, int years, TDateTime &result);
// The same where a step out of the range keeps d's day and moves it by the days only.
TDateTime AddDateParts(TDateTime d, int days, int months, int years);
// The first day of the month of date (midnight); 0 for a value that is no date.
TDateTime FirstDayOfMonth(TDateTime date);

// The n-th (1..4) or, for n = 5, the last weekday of a month, weekday 1 = Sunday ..
// 7 = Saturday. 0 for any other n or a month, year or weekday out of range.
TDateTime NthWeekdayOfMonth(int year, int month, int n, int weekday);

// The first day of the month of a text "Mär 2024": a three-letter month name
// (ShortMonthNames, exact case; the other language's names are accepted too), a blank and
// a four-digit year. An unknown name or a text without a year gives 0.
TDateTime ParseMonthYear(const QString &text);

// Sort callbacks of lists, -1 / 0 / 1 with 1 when a sorts after b. The texts are read by
// the regional date and time formats (TryStrToDateTime).
// - by date and time; an unreadable text counts as 0 (1899-12-30)
int CompareDateTimeTexts(const QString &a, const QString &b);
// - by ISO weekday; an unreadable text counts as weekday 0, before Monday
int CompareWeekdayTexts(const QString &a, const QString &b);
// - by month, day, hour, minute and only then year (birthdays and anniversaries); an
//   unreadable text sorts before every readable one
int CompareAnniversaryTexts(const QString &a, const QString &b);
