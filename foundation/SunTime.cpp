/*
 * Computes sunrise, sunset, solar noon and day length for a date and a place. The setters and the
 * three angles call invalidate(), and GetSunTime runs compute() when no valid results are held, so
 * several changes in a row cost one calculation. Inside, times are minutes after 0 h UTC and
 * longitude counts positive to the west; toLocal turns them into local time at the end. An angle
 * bundles its changes between BeginUpdate and EndUpdate, so that setting all its parts notifies
 * once.
 */
#include "foundation/SunTime.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/DateTime.h"

// ---- angles -----------------------------------------------------------------------------

void TAngle::storeDegrees(int value)
{
    // The remainder keeps the sign of the value, hence the correction: -30 becomes 330, 720
    // becomes 0.
    value %= 360;
    if (value < 0)
        value += 360;
    if (value != m_degrees) {
        m_degrees = value;
        changed();
    }
}

void TAngle::SetDegrees(int value)
{
    storeDegrees(value);
}

// The sign is dropped, as m_negative alone holds it. Whole degrees are carried onto the present
// ones: 75 adds one degree and leaves 15. So degrees have to be set before minutes, and minutes
// before seconds, as SetValue and Set do.
void TAngle::SetMinutes(int value)
{
    value = std::abs(value);
    BeginUpdate();
    if (value >= 60) {
        SetDegrees(m_degrees + value / 60);
        value %= 60;
    }
    if (value != m_minutes) {
        m_minutes = value;
        changed();
    }
    EndUpdate();
}

void TAngle::SetSeconds(int value)
{
    value = std::abs(value);
    BeginUpdate();
    if (value >= 60) {
        SetMinutes(m_minutes + value / 60);
        value %= 60;
    }
    if (value != m_seconds) {
        m_seconds = value;
        changed();
    }
    EndUpdate();
}

void TAngle::SetNegative(bool value)
{
    if (value != m_negative) {
        m_negative = value;
        changed();
    }
}

// With the sign kept apart from the degrees, an angle between -1 and 0 can be held: 0 degrees 30
// minutes, negative, gives -0.5.
double TAngle::Value() const
{
    const double v = m_degrees + m_minutes / 60.0 + m_seconds / 3600.0;
    return m_negative ? -v : v;
}

// 52.51 gives 52 degrees; 0.51 * 60 = 30.6 gives 30 minutes, and 0.6 * 60 gives 36 seconds.
void TAngle::SetValue(double value)
{
    BeginUpdate();
    SetNegative(value < 0);
    double v = std::fabs(value);
    SetDegrees(int(v));
    v = (v - std::trunc(v)) * 60;
    // A hair below a whole minute or second (from the division) still counts as it.
    v += 1e-9;
    SetMinutes(int(v));
    SetSeconds(int((v - std::trunc(v)) * 60 + 1e-7));
    EndUpdate();
}

// The sign comes from the degrees alone: -13, 24, 0 means -13.4, while 0 degrees always gives a
// positive angle.
void TAngle::Set(int degrees, int minutes, int seconds)
{
    BeginUpdate();
    SetNegative(degrees < 0);
    SetDegrees(std::abs(degrees));
    SetMinutes(minutes);
    SetSeconds(seconds);
    EndUpdate();
}

void TAngle::Assign(const TAngle &other)
{
    BeginUpdate();
    SetNegative(other.m_negative);
    SetDegrees(other.m_degrees);
    SetMinutes(other.m_minutes);
    SetSeconds(other.m_seconds);
    EndUpdate();
}

void TAngle::BeginUpdate()
{
    ++m_updates;
}

// Only the outermost call notifies, and only when a part really changed. A call without its
// BeginUpdate does nothing. The pending mark is cleared first, so that a change made inside
// OnChange is recorded afresh.
void TAngle::EndUpdate()
{
    if (m_updates > 0 && --m_updates == 0 && m_pending) {
        m_pending = false;
        if (OnChange)
            OnChange();
    }
}

void TAngle::changed()
{
    if (m_updates > 0) {
        m_pending = true;
        return;
    }
    if (OnChange)
        OnChange();
}

void TLatitude::SetDegrees(int value)
{
    while (value > 90)
        value -= 90;
    storeDegrees(value);
}

void TLongitude::SetDegrees(int value)
{
    while (value > 180)
        value -= 180;
    storeDegrees(value);
}

// ---- the calculation ----------------------------------------------------------------------

namespace
{
double rad(double deg)
{
    return deg * std::numbers::pi / 180;
}
double deg(double r)
{
    return r * 180 / std::numbers::pi;
}

// The Julian day at 0 h UTC of a Gregorian date. January and February count as months 13 and 14 of
// the year before, which puts the leap day at the end of the counted year. The divisions by 100
// and 400 are integer ones and leave out the skipped leap years. 1 January 2000 gives 2451544.5.
double julianDay(int y, int m, int d)
{
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + 2 - y / 100 + y / 400 -
           1524.5;
}

// Julian centuries of 36525 days since noon of 1 January 2000; negative before that.
double centuries(double jd)
{
    return (jd - 2451545.0) / 36525.0;
}

struct Sun {
    double declination;    // degrees
    double equationOfTime; // minutes
};

// Takes t in centuries, as centuries() gives it. From the mean longitude l0 and the mean anomaly
// m, corrected by the equation of centre c, comes the apparent longitude lambda; with the
// obliquity eps it yields the declination.
Sun sunAt(double t)
{
    // fmod keeps the sign, so dates before 2000 can give a negative remainder.
    double l0 = std::fmod(280.46646 + t * (36000.76983 + 0.0003032 * t), 360.0);
    if (l0 < 0)
        l0 += 360;
    const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double c = std::sin(rad(m)) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                     std::sin(rad(2 * m)) * (0.019993 - 0.000101 * t) + std::sin(rad(3 * m)) * 0.000289;
    const double omega = 125.04 - 1934.136 * t;
    const double lambda = l0 + c - 0.00569 - 0.00478 * std::sin(rad(omega));
    // Degrees, minutes and seconds nested: 23 + (26 + 21.448 / 60) / 60 is about 23.4393 at t = 0.
    const double eps0 = 23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - 0.001813 * t))) / 60) / 60;
    const double eps = eps0 + 0.00256 * std::cos(rad(omega));
    Sun s;
    s.declination = deg(std::asin(std::sin(rad(eps)) * std::sin(rad(lambda))));
    double y = std::tan(rad(eps) / 2);
    y *= y;
    // The bracket is in radians; turned into degrees, each counts four minutes of time, as the
    // earth turns 360 degrees in 1440 minutes.
    s.equationOfTime = 4 * deg(y * std::sin(2 * rad(l0)) - 2 * e * std::sin(rad(m)) +
                               4 * e * y * std::sin(rad(m)) * std::cos(2 * rad(l0)) -
                               0.5 * y * y * std::sin(4 * rad(l0)) - 1.25 * e * e * std::sin(2 * rad(m)));
    return s;
}

// The hour angle at rise in degrees; empty when the sun stays above or below the zenith
// distance all day.
std::optional<double> hourAngle(double latitude, double declination, double zenith)
{
    // The cosine of the hour angle. Below -1 the sun stays up all day, above 1 it stays down. At a
    // pole the division can run off to huge or infinite values, which the test below also turns
    // into "no event". On the equator at an equinox, with zenith 90, it is 0, so the angle is 90
    // degrees or six hours either side of noon.
    const double arg = std::cos(rad(zenith)) / (std::cos(rad(latitude)) * std::cos(rad(declination))) -
                       std::tan(rad(latitude)) * std::tan(rad(declination));
    if (!std::isfinite(arg) || arg < -1 || arg > 1)
        return std::nullopt;
    return deg(std::acos(arg));
}

// Rise (sign 1) or set (sign -1) in minutes after 0 h UTC.
std::optional<double> riseOrSet(double jd, double noon, double latitude, double longitude, double zenith,
                                int sign)
{
    // Two passes: the sun's position at noon gives a first time, and the position at that time
    // gives the result, since the declination moves during the day.
    const double t1 = centuries(jd + noon / 1440);
    const Sun s1 = sunAt(t1);
    const auto h1 = hourAngle(latitude, s1.declination, zenith);
    if (!h1)
        return std::nullopt;
    // With longitude 0, hour angle 90 and no equation of time, rise is 720 - 360 = 360 minutes, or
    // 6:00 UTC, and set 1080. The result may lie below 0 or above 1440 and is not wrapped, so that
    // it keeps its date when added to the day.
    const double first = 720 + 4 * (longitude - sign * *h1) - s1.equationOfTime;
    const Sun s2 = sunAt(centuries(jd + first / 1440));
    const auto h2 = hourAngle(latitude, s2.declination, zenith);
    if (!h2)
        return std::nullopt;
    return 720 + 4 * (longitude - sign * *h2) - s2.equationOfTime;
}
} // namespace

TSunTime::TSunTime() : m_system(QTimeZone::systemTimeZone())
{
    // 90 degrees 50 minutes is the usual zenith distance of rise and set: the upper edge of the
    // sun at the horizon, with refraction.
    m_zenith.Set(90, 50, 0);
    for (TAngle *a : {static_cast<TAngle *>(&m_latitude), static_cast<TAngle *>(&m_longitude),
                      static_cast<TAngle *>(&m_zenith)})
        a->OnChange = [this] { invalidate(); };
    m_date = DateOf(FromQDateTime(QDateTime::currentDateTime()));
    m_timeZone = SystemOffsetAt(m_date);
}

void TSunTime::SetSystemZone(const QTimeZone &zone)
{
    m_system = zone;
    if (m_useSys)
        m_timeZone = SystemOffsetAt(m_date);
    invalidate();
}

// The offset in hours, 5.5 for +5:30, and 0 when zone or moment is invalid. The setters ask with
// m_date, so m_timeZone is the offset at 0 h UTC of that date.
double TSunTime::SystemOffsetAt(TDateTime utc) const
{
    const QDateTime moment(ToQDate(utc), ToQTime(utc), QTimeZone::utc());
    if (!m_system.isValid() || !moment.isValid())
        return 0;
    return m_system.offsetFromUtc(moment) / 3600.0;
}

void TSunTime::SetDate(TDateTime date)
{
    date = DateOf(date);
    if (date == m_date)
        return;
    m_date = date;
    if (m_useSys)
        m_timeZone = SystemOffsetAt(m_date);
    invalidate();
}

void TSunTime::SetUseSysTimeZone(bool value)
{
    m_useSys = value;
    m_timeZone = value ? SystemOffsetAt(m_date) : 0;
    invalidate();
}

void TSunTime::SetTimeZone(double hours)
{
    // A refused value leaves the former zone in force. NaN needs its own test, as both comparisons
    // would be false for it.
    if (!std::isfinite(hours) || hours < MinTimeZone || hours > MaxTimeZone)
        return;
    // An equal figure must still pass while the system zone is in use, because the call also
    // switches to the fixed zone.
    if (hours == m_timeZone && !m_useSys)
        return;
    m_timeZone = hours;
    m_useSys = false;
    invalidate();
}

// Takes over zone, place and zenith, but not the date. Assign leaves each angle's OnChange alone,
// so the angles go on notifying this object.
void TSunTime::CopySettings(const TSunTime &other)
{
    if (other.m_useSys) {
        m_system = other.m_system;
        SetUseSysTimeZone(true);
    } else {
        // Sets a fixed zone of 0 first. If the other zone is 0 too, SetTimeZone returns early and
        // this has already done the work.
        SetUseSysTimeZone(false);
        SetTimeZone(other.m_timeZone);
    }
    m_latitude.Assign(other.m_latitude);
    m_longitude.Assign(other.m_longitude);
    m_zenith.Assign(other.m_zenith);
    invalidate();
}

TDateTime TSunTime::toLocal(TDateTime dayUtc, double minutesUtc) const
{
    // The offset is looked up at the moment of the event, so on a day of a clock change rise and
    // set can each get their own. With a fixed zone of +2, minute 360 becomes 8:00.
    if (m_useSys) {
        const TDateTime u = dayUtc + minutesUtc / 1440;
        return u + SystemOffsetAt(u) / 24;
    }
    return dayUtc + (minutesUtc / 60 + m_timeZone) / 24;
}

void TSunTime::compute()
{
    const double lat = m_latitude.Value();
    const double lon = m_longitude.Value();
    const double zen = m_zenith.Value();
    // The solar day of the asked local day is the UTC day whose solar noon falls on it: far
    // from the zone's meridian (Samoa at +13, 172 degrees west) that is the UTC day before
    // or after. Rise and set are the ones around that noon, wherever midnight lies: where
    // the sun sets after local midnight (Reykjavik in June) the sunset of the day is the
    // one early on the next date, not the one of the evening before.
    auto noonOf = [&](double jd) {
        // The equation of time is taken near the noon of the place: half a day after 0 h UTC plus
        // its share for the longitude. At 15 degrees west noon falls at 780 minutes, 13:00 UTC,
        // less that equation.
        return 720 + 4 * lon - sunAt(centuries(jd + 0.5 + lon / 360)).equationOfTime;
    };
    struct Event {
        TDateTime utc, local;
    };
    TDateTime day = m_date;
    std::optional<Event> noon;
    // 0 comes first and is kept as the fallback if no noon falls on the asked date. For Samoa noon
    // is near minute 720 + 688 = 1408, 23:28 UTC, which at +13 is 12:28 of the next day; shift -1
    // then gives the asked date.
    for (int shift : {0, -1, 1}) {
        int y = 0, m = 0, d = 0;
        DecodeDate(m_date + shift, y, m, d);
        const double minutes = noonOf(julianDay(y, m, d));
        const Event e{m_date + shift + minutes / 1440, toLocal(m_date + shift, minutes)};
        if (shift == 0 || DateOf(e.local) == m_date) {
            day = m_date + shift;
            noon = e;
        }
        if (DateOf(e.local) == m_date)
            break;
    }
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    const double jd = julianDay(y, m, d);
    // Counts from day, the UTC day found above, not from m_date, and keeps the UTC moment beside
    // the local one because the length is taken from it.
    auto event = [&](int sign) -> std::optional<Event> {
        const auto minutes = riseOrSet(jd, noonOf(jd), lat, lon, zen, sign);
        if (!minutes)
            return std::nullopt;
        return Event{day + *minutes / 1440, toLocal(day, *minutes)};
    };
    const auto rise = event(1);
    const auto set = event(-1);
    m_noon = noon ? std::optional<TDateTime>(noon->local) : std::nullopt;
    m_rise = rise ? std::optional<TDateTime>(rise->local) : std::nullopt;
    m_set = set ? std::optional<TDateTime>(set->local) : std::nullopt;
    // From the UTC moments, so that a change of daylight saving between rise and set does
    // not bend the length.
    m_length =
        rise && set ? std::optional<TDateTime>(std::clamp(set->utc - rise->utc, 0.0, 1.0)) : std::nullopt;
    m_valid = true;
}

// An event that does not occur on the day gives an empty value, as does an index outside 1 to 4.
// The length is a fraction of a day, 0.5 for twelve hours.
std::optional<TDateTime> TSunTime::GetSunTime(int index)
{
    if (!m_valid)
        compute();
    switch (index) {
    case 1:
        return m_rise;
    case 2:
        return m_set;
    case 3:
        return m_noon;
    case 4:
        return m_length;
    default:
        return std::nullopt;
    }
}

std::optional<TDateTime> TSunTime::Sunrise()
{
    return GetSunTime(1);
}
std::optional<TDateTime> TSunTime::Sunset()
{
    return GetSunTime(2);
}
std::optional<TDateTime> TSunTime::SolarNoon()
{
    return GetSunTime(3);
}
std::optional<TDateTime> TSunTime::DayLength()
{
    return GetSunTime(4);
}

// Rounds to whole minutes before splitting, so that 5.9999 gives 6 and 0, not 5 and 60. The sign
// goes to the hours, or to the minutes when there are no hours: -3.5 gives -3 and 30, -0.5 gives 0
// and -30.
void ZoneToEdits(double zone, int &hours, int &minutes)
{
    const long total = std::lround(std::fabs(zone) * 60);
    hours = int(total / 60);
    minutes = int(total % 60);
    if (zone < 0) {
        if (hours != 0)
            hours = -hours;
        else
            minutes = -minutes;
    }
}

// The way back from ZoneToEdits: the sign of the hours rules and that of the minutes counts only
// at hour 0. -3 and 30 give -3.5, where a plain sum would give -2.5.
double ZoneFromEdits(int hours, int minutes)
{
    if (hours < 0)
        return hours - std::abs(minutes) / 60.0;
    if (hours > 0)
        return hours + std::abs(minutes) / 60.0;
    return minutes / 60.0;
}
