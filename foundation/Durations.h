#pragma once
// Durations: working time counted in day fractions (1.0 = 24 hours) and shown as hours
// and minutes that run past 24 hours and below zero ("41:30", "-3:15"); the repair of
// text typed into masked time fields; rounding to the minute and the second.
//
// Fields are separated by the regional time separator (FormatSettings.TimeSeparator).
// Where a boundary is exact (a half minute, 24 hours) the arithmetic runs on whole
// milliseconds, so floating-point noise never moves a value across it.

#include <QString>

#include "foundation/DateTime.h"

// value as text by a pattern that begins with the hour field ("h:nn", "hh:nn", "h:nn:ss",
// "h' Std. 'n' Min.'"); whole days add 24 hours each to that field, a negative value gets
// "-" in front. FormatDuration("h:nn", 1.5) = "36:00", ("h:nn", -0.75) = "-18:00".
QString FormatDuration(const QString &pattern, TDateTime value);

// "h:nn[:ss]" back into a day fraction: "8:30", "-1:15", "25:00" (1 day 1 hour), "8: 5"
// (blanks count as zeros), "7:75" (minutes and seconds above 59 become 59), "8" (no
// separator: minutes). An empty or unreadable field counts 0.
TDateTime StrToDuration(const QString &text);

// Whether text has the shape StrToDuration expects: hour and minute fields (and a second
// field after a second separator) of digits; blanks count as zeros, a leading "-" is allowed.
bool IsValidDurationText(const QString &text);

// "hh:nn:ss", preceded by the days when there are any: text 5081 "%d Tag, %s" for one
// day, text 5082 "%d Tage, %s" for more. A negative value gets "-" in front.
QString FormatDurationWithDays(TDateTime value);

// Whole days and sign kept; the time loses its seconds, 30 seconds or more add a minute
// (23:59:30 becomes the next day). RoundToSecond does the same at 500 milliseconds.
TDateTime RoundToMinute(TDateTime value);
TDateTime RoundToSecond(TDateTime value);

// a - b when both are greater than 0, else 0.
TDateTime PositiveDifference(TDateTime a, TDateTime b);

// The time of day of a number of minutes (seconds). A whole day (1440 minutes, 86400
// seconds) gives 1.0, more than that or a negative number gives 0.
TDateTime MinutesToTime(int minutes);
TDateTime SecondsToTime(int seconds);

// Repair of the text of a masked time field (pattern "h:nn", "hh:nn", "nn:ss" or
// "hh:nn:ss"): blanks become zeros and every digit is limited by "19:59:59" (hours
// beginning with 0 or 1) or "23:59:59", so 35:80 becomes 23:50. "h:nn" drops a leading
// zero of the hour, "nn:ss" reads a five-character text as minutes and seconds. A text
// of another shape gives "".
QString NormalizeTimeText(const QString &text, const QString &pattern);
// The same, but an hour of 24 stays and its minutes (and seconds) become 0: 24:30 -> 24:00.
QString NormalizeTimeTextUpTo24(const QString &text, const QString &pattern);

// A time text read in the form of its masked field (pattern "h:nn", "hh:nn" or
// "hh:nn:ss"; blanks around the text are ignored, blanks inside count as zeros). A text
// that the repair above would change, such as "9:99" or "25:00", is not in the form and
// gives false with value unchanged.
bool ReadTimeInForm(const QString &text, const QString &pattern, TDateTime &value);
