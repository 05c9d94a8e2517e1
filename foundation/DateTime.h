#pragma once
// TDateTime, the one representation of dates, times and durations in the program:
// a double counting days since 1899-12-30 (day 0); the fraction is the time of day.
// Settings files, link records and day fractions all hold this number, so it stays a
// double wherever it is stored or computed with; QDate/QTime/QDateTime appear only at
// the edges (see the To.../From... functions below).
//
// Values before day 0 keep the traditional convention: the whole part counts the days
// (towards zero) and the fraction is the time of day as a positive amount, so -1.25 is
// 1899-12-29 06:00.
//
// Splitting a value into fields rounds it to the millisecond first, so 8:29:59.9999999
// decodes as 8:30:00.000 and a carry past midnight moves to the next day.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>
#include <limits>

using TDateTime = double; // the same alias as in ProgramState.h

// Day 0 as a QDate, for code that counts stored day numbers with QDate arithmetic.
inline const QDate DayZeroDate(1899, 12, 30);

inline constexpr qint64 MSecsPerDay = 86400000;
inline constexpr int SecsPerDay = 86400;
inline constexpr int MinsPerDay = 1440;
inline constexpr int HoursPerDay = 24;

// 0001-01-01 and the last millisecond of 9999-12-31: the dates that can be decoded.
inline constexpr TDateTime MinDateTime = -693593.0;
inline constexpr TDateTime MaxDateTime = 2958465.0 + (MSecsPerDay - 1) / double(MSecsPerDay);

// Rounding as the program always did it: Round goes to the nearest integer and halves
// to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2); Trunc cuts towards zero.
qint64 Round(double x);
qint64 Trunc(double x);
double Int(double x);  // the whole part as a double, towards zero
double Frac(double x); // x - Int(x), with the sign of x

// A value split into whole days (towards zero) and the millisecond of the day.
struct DateTimeParts {
    qint64 days = 0;
    int msOfDay = 0; // 0 .. 86399999, always positive
};
DateTimeParts SplitDateTime(TDateTime value);

// Calendar.
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month); // 0 for a month outside 1..12
bool IsValidDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime &result);
TDateTime EncodeDate(int year, int month, int day); // 0 when the date does not exist
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &result);
TDateTime EncodeTime(int hour, int min, int sec, int msec = 0); // 0 when out of range
// Date + time of day with the convention above (a date before day 0 subtracts the time).
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Field access. DecodeDate returns false (and zeros) outside MinDateTime..MaxDateTime.
bool DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec);
bool IsValidDateTime(TDateTime value);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
TDateTime DateOf(TDateTime value); // the whole days
TDateTime TimeOf(TDateTime value); // the time of day, 0 <= result < 1

// Weekdays: DayOfWeek counts 1 = Sunday .. 7 = Saturday, DayOfWeekIso 1 = Monday .. 7 = Sunday.
int DayOfWeek(TDateTime value);
int DayOfWeekIso(TDateTime value);

// Edges to Qt. Local wall-clock time: no time zone is involved in a TDateTime.
// ToQDate/ToQDateTime give an invalid result outside the decodable range.
QDate ToQDate(TDateTime value);
QTime ToQTime(TDateTime value);
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDate(QDate date); // 0 for an invalid date
TDateTime FromQTime(QTime time); // 0 for an invalid time
TDateTime FromQDateTime(const QDateTime &dateTime);

// The local wall-clock time, read as FromQDateTime(QDateTime::currentDateTime()) reads it,
// but with the offset from UTC looked up once a minute: reading the local time makes the C
// library look at the time-zone file each time, and a clock that asks several times a second
// needs it only when a minute begins (a change of the offset, summer time or a new zone,
// always comes at a whole minute of UTC).
class TLocalClock
{
public:
    TDateTime at(qint64 utcMs);

private:
    qint64 m_minute = std::numeric_limits<qint64>::min();
    qint64 m_offsetMs = 0;
};
TDateTime LocalNow();
