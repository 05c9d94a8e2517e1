/*
 * Converts between day-count doubles and calendar or clock fields. Decoding rounds to whole
 * milliseconds in SplitDateTime and turns the day number into a date with civilFromDays; encoding
 * checks the fields first and then uses daysFromCivil. Both civil functions count from 1970-01-01,
 * so UnixEpochOffset is added when encoding and subtracted when decoding.
 */
#include "foundation/DateTime.h"

#include <cmath>
#include <limits>

namespace
{

// Day 0 (1899-12-30) counted from 1970-01-01.
constexpr qint64 UnixEpochOffset = 25569;
constexpr qint64 MinDay = -693593; // 0001-01-01
constexpr qint64 MaxDay = 2958465; // 9999-12-31

qint64 toInt64(double x)
{
    // Casting NaN or an out-of-range double to an integer is undefined, so non-finite input gives
    // 0 and huge values saturate.
    if (!std::isfinite(x))
        return 0;
    if (x >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (x <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(x);
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
qint64 daysFromCivil(qint64 y, int m, int d)
{
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    // Day of that March-based year: 1 March gives 0, 29 February gives 337 + 28 = 365.
    const qint64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, int &year, int &month, int &day)
{
    z += 719468;
    // Division cuts towards zero, so negative day numbers are shifted first to round down.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term keeps day 146096, the closing
    // 29 February, in year 399 instead of 400.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

qint64 Round(double x)
{
    // nearbyint follows the default rounding mode, round-to-nearest-even.
    return toInt64(std::nearbyint(x));
}

qint64 Trunc(double x)
{
    return toInt64(std::trunc(x));
}

double Int(double x)
{
    return std::trunc(x);
}

double Frac(double x)
{
    return x - std::trunc(x);
}

DateTimeParts SplitDateTime(TDateTime value)
{
    // -1.25 becomes -108000000 ms: days -1 and rest -21600000, whose sign is dropped to give
    // 06:00. So -0.25 and 0.25 both split into day 0, 06:00.
    const qint64 total = Round(value * double(MSecsPerDay));
    DateTimeParts p;
    p.days = total / MSecsPerDay;
    const qint64 rest = total % MSecsPerDay;
    p.msOfDay = int(rest < 0 ? -rest : rest);
    return p;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInAMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
    if (!IsValidDate(year, month, day))
        return false;
    result = double(daysFromCivil(year, month, day) + UnixEpochOffset);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime d = 0;
    // 0 is also the valid date 1899-12-30; use TryEncodeDate where a failure must be told apart.
    return TryEncodeDate(year, month, day, d) ? d : 0;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &result)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    const qint64 ms = ((qint64(hour) * 60 + min) * 60 + sec) * 1000 + msec;
    result = double(ms) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime t = 0;
    return TryEncodeTime(hour, min, sec, msec, t) ? t : 0;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    return date < 0 ? date - time : date + time;
}

bool IsValidDateTime(TDateTime value)
{
    if (!std::isfinite(value))
        return false;
    // The day is tested after rounding, so a value within half a millisecond of the end of
    // 9999-12-31 is refused.
    const qint64 days = SplitDateTime(value).days;
    return days >= MinDay && days <= MaxDay;
}

bool DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    if (!IsValidDateTime(value)) {
        year = month = day = 0;
        return false;
    }
    civilFromDays(SplitDateTime(value).days - UnixEpochOffset, year, month, day);
    return true;
}

void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec)
{
    const int ms = std::isfinite(value) ? SplitDateTime(value).msOfDay : 0;
    hour = ms / 3600000;
    min = ms / 60000 % 60;
    sec = ms / 1000 % 60;
    msec = ms % 1000;
}

int YearOf(TDateTime value)
{
    int y, m, d;
    // DecodeDate sets all three fields even on failure, so the year is then 0.
    DecodeDate(value, y, m, d);
    return y;
}

int MonthOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return m;
}

int DayOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return d;
}

TDateTime DateOf(TDateTime value)
{
    return double(SplitDateTime(value).days);
}

TDateTime TimeOf(TDateTime value)
{
    return double(SplitDateTime(value).msOfDay) / double(MSecsPerDay);
}

int DayOfWeek(TDateTime value)
{
    // Day 0 was a Saturday.
    const qint64 days = SplitDateTime(value).days;
    // The second + 7 keeps the remainder positive for days before -6: day -8 gives -2, then 5, a
    // Friday.
    const qint64 r = ((days + 6) % 7 + 7) % 7;
    return int(r) + 1;
}

int DayOfWeekIso(TDateTime value)
{
    const int d = DayOfWeek(value);
    return d == 1 ? 7 : d - 1;
}

QDate ToQDate(TDateTime value)
{
    int y, m, d;
    if (!DecodeDate(value, y, m, d))
        return {};
    return QDate(y, m, d);
}

QTime ToQTime(TDateTime value)
{
    return QTime::fromMSecsSinceStartOfDay(std::isfinite(value) ? SplitDateTime(value).msOfDay : 0);
}

QDateTime ToQDateTime(TDateTime value)
{
    const QDate d = ToQDate(value);
    if (!d.isValid())
        return {};
    return QDateTime(d, ToQTime(value));
}

TDateTime FromQDate(QDate date)
{
    if (!date.isValid())
        return 0;
    TDateTime d = 0;
    // A QDate outside the years 1 to 9999 fails here and leaves d at 0.
    TryEncodeDate(date.year(), date.month(), date.day(), d);
    return d;
}

TDateTime FromQTime(QTime time)
{
    if (!time.isValid())
        return 0;
    return double(time.msecsSinceStartOfDay()) / double(MSecsPerDay);
}

TDateTime FromQDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    return ComposeDateTime(FromQDate(dateTime.date()), FromQTime(dateTime.time()));
}

TDateTime TLocalClock::at(qint64 utcMs)
{
    // Rounds down before 1970 as well: -1 ms belongs to minute -1, not 0.
    const qint64 minute = utcMs >= 0 ? utcMs / 60000 : (utcMs - 59999) / 60000;
    // The initial m_minute matches no real minute, so the first call looks the offset up.
    if (minute != m_minute) {
        m_minute = minute;
        m_offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * 1000;
    }
    const qint64 local = utcMs + m_offsetMs;
    constexpr qint64 dayMs = 86400000;
    // Rounded down so the time stays within the day: local -1 gives day -1 and 86399999 ms.
    const qint64 days = local >= 0 ? local / dayMs : (local - dayMs + 1) / dayMs;
    const QDate date = QDate(1970, 1, 1).addDays(days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(local - days * dayMs));
    return ComposeDateTime(FromQDate(date), FromQTime(time));
}

TDateTime LocalNow()
{
    // at() changes the clock's cached fields; one clock per thread needs no lock.
    thread_local TLocalClock clock;
    return clock.at(QDateTime::currentMSecsSinceEpoch());
}
