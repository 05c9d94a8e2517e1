#pragma once
// Dates and times as text: the one formatter of the program and the readers that turn
// texts back into TDateTime values.
//
// Pattern language of FormatDateTime (letters in either case):
//   d, dd        day of month without / with leading zero
//   ddd, dddd    short / long weekday name (ShortDayNames, DayNames)
//   ddddd        the short date format, dddddd the long date format (FormatSettings)
//   m, mm        month without / with leading zero; right after an hour field (other
//                letters in between reset this, separators and quoted text do not) the
//                minute instead, so "hh:mm" shows hours and minutes
//   mmm, mmmm    short / long month name (ShortMonthNames, MonthNames)
//   yy, yyyy     two-digit / four-digit year
//   h, hh        hour without / with leading zero; 1..12 when an am/pm field follows
//   n, nn        minute, s, ss second, z, zzz millisecond
//   am/pm, a/p   "am"/"pm" ("a"/"p") as written in the pattern; ampm the locale's texts
//   aaa, aaaa    short / long weekday name
//   t, tt        the short / long time format; c the short date format, followed by the
//                long time format when the time is not midnight
//   /            the date separator, : the time separator
//   "..." '...'  literal text
// Any other character stands for itself. An empty pattern means "c". Time fields show
// the time of day of the value's absolute amount (see DateTime.h).

#include <QString>

#include "foundation/DateTime.h"
#include "foundation/FormatSettings.h"

QString FormatDateTime(const QString &pattern, TDateTime value);
QString FormatDateTime(const QString &pattern, TDateTime value, const TFormatSettings &settings);
// FormatDateTime("hh:nn:ss", value), put together directly: the clock shows it every second.
QString FormatTimeHms(TDateTime value);

// The same formatter, except that the first hour field shows extraHours more than the
// hour of the day (FormatDuration uses it for durations past 24 hours).
QString FormatDateTimeExtraHours(const QString &pattern, TDateTime value, qint64 extraHours,
                                 const TFormatSettings &settings = FormatSettings);

// Readers by the regional formats (FormatSettings):
// - a date is two or three numbers joined by the date separator, in the order of the
//   short date format (a first number of three or more digits is always the year); two
//   numbers are day and month of the current year (TodayYear); a year of one or two
//   digits lies in the century window of TwoDigitYearCenturyWindow around TodayYear;
// - a time is hour[:min[:sec[<decimal separator>msec]]], with an optional am/pm text
//   before or after; ":" is read as well as the time separator;
// - a date-time is a date, optionally followed by a time, or a time alone.
// Blanks around the numbers are allowed; anything else left over makes the text invalid.
bool TryStrToDate(const QString &text, TDateTime &value, const TFormatSettings &settings = FormatSettings);
bool TryStrToTime(const QString &text, TDateTime &value, const TFormatSettings &settings = FormatSettings);
bool TryStrToDateTime(const QString &text, TDateTime &value,
                      const TFormatSettings &settings = FormatSettings);
TDateTime StrToDateDef(const QString &text, TDateTime fallback);
TDateTime StrToTimeDef(const QString &text, TDateTime fallback);
TDateTime StrToDateTimeDef(const QString &text, TDateTime fallback);

// Readers by a given date pattern such as "DD.MM.YYYY" or "YYYY/MM/DD": the order of
// day, month and year comes from the pattern's first D, M or Y, the separator from its
// first other character (an unquoted "/" also accepts the regional date separator, a
// blank accepts any run of blanks). A pattern without separator ("yyyymmdd") is read by
// the widths of its fields. The DateTime form accepts a time after the date.
bool TryStrToDateFmt(const QString &pattern, const QString &text, TDateTime &value);
bool TryStrToDateTimeFmt(const QString &pattern, const QString &text, TDateTime &value);
