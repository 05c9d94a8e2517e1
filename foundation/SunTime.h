#pragma once
// Sunrise, solar noon, sunset and day length for one date and one place, in local time,
// after the NOAA solar calculator (Meeus, Astronomical Algorithms).
//
// Places are angles in degrees, minutes and seconds. Longitudes count west as positive,
// as the calculation does: an eastern longitude is negative. Local time is either a fixed
// zone (hours east of UTC) or the system's zone, whose offset (daylight saving included)
// is taken for the very moment that is converted.

#include <QTimeZone>
#include <functional>
#include <optional>

using TDateTime = double;

class TAngle
{
public:
    virtual ~TAngle() = default;

    int Degrees() const { return m_degrees; }
    int Minutes() const { return m_minutes; }
    int Seconds() const { return m_seconds; }
    bool Negative() const { return m_negative; }
    // Degrees are kept modulo 360; 60 minutes or more carry into the degrees, 60 seconds or
    // more into the minutes.
    virtual void SetDegrees(int value);
    void SetMinutes(int value);
    void SetSeconds(int value);
    void SetNegative(bool value);
    // Degrees + minutes / 60 + seconds / 3600, negated when negative.
    double Value() const;
    // The sign from the value; degrees, minutes and seconds by truncation.
    void SetValue(double value);
    // A negative degrees value sets the sign.
    void Set(int degrees, int minutes, int seconds);
    void Assign(const TAngle &other);

    // Changes between the two notify once at the end.
    void BeginUpdate();
    void EndUpdate();
    std::function<void()> OnChange;

protected:
    void storeDegrees(int value);
    void changed();

private:
    int m_degrees = 0, m_minutes = 0, m_seconds = 0;
    bool m_negative = false;
    int m_updates = 0;
    bool m_pending = false;
};

enum class TLatitudeDir { dNorth, dSouth };
enum class TLongitudeDir { dWest, dEast };

class TLatitude : public TAngle
{
public:
    // A value above 90 is reduced by 90 until it is at most 90 (100 becomes 10).
    void SetDegrees(int value) override;
    TLatitudeDir Dir() const { return Negative() ? TLatitudeDir::dSouth : TLatitudeDir::dNorth; }
    void SetDir(TLatitudeDir d) { SetNegative(d == TLatitudeDir::dSouth); }
};

class TLongitude : public TAngle
{
public:
    // A value above 180 is reduced by 180 until it is at most 180 (200 becomes 20).
    void SetDegrees(int value) override;
    TLongitudeDir Dir() const { return Negative() ? TLongitudeDir::dEast : TLongitudeDir::dWest; }
    void SetDir(TLongitudeDir d) { SetNegative(d == TLongitudeDir::dEast); }
};

// The zenith distance of the sun's centre at rise and set.
class TZenith : public TAngle
{
};

class TSunTime
{
public:
    // Zenith distance 90° 50' 0", today's date, the system's zone.
    TSunTime();
    TSunTime(const TSunTime &) = delete;
    TSunTime &operator=(const TSunTime &) = delete;

    // Zone offsets of a fixed zone: hours east of UTC.
    static constexpr double MinTimeZone = -12;
    static constexpr double MaxTimeZone = 14;

    TDateTime Date() const { return m_date; }
    // The day (its time part is ignored); with the system zone the shown zone follows it.
    void SetDate(TDateTime date);
    bool UseSysTimeZone() const { return m_useSys; }
    // True: the system's zone, taken per moment; False: the fixed zone 0.
    void SetUseSysTimeZone(bool value);
    // The fixed zone (or, with the system zone, its offset at the date).
    double TimeZone() const { return m_timeZone; }
    // A fixed zone within MinTimeZone..MaxTimeZone; it switches the system zone off. Other
    // values are ignored.
    void SetTimeZone(double hours);
    TLatitude &Latitude() { return m_latitude; }
    TLongitude &Longitude() { return m_longitude; }
    TZenith &ZenithDistance() { return m_zenith; }
    void SetLatitude(const TAngle &a) { m_latitude.Assign(a); }
    void SetLongitude(const TAngle &a) { m_longitude.Assign(a); }
    void SetZenithDistance(const TAngle &a) { m_zenith.Assign(a); }
    // Copies place, zenith, zone choice and zone of other, keeping the system zone when
    // other uses it (so that a copy follows daylight saving day by day as well).
    void CopySettings(const TSunTime &other);

    // Local date and time; empty where the sun does not rise or set that day (polar day or
    // night), never a number without meaning.
    std::optional<TDateTime> Sunrise();
    std::optional<TDateTime> Sunset();
    std::optional<TDateTime> SolarNoon();
    // Sunset minus sunrise, within 0..1 day; empty when either is missing.
    std::optional<TDateTime> DayLength();
    // 1 sunrise, 2 sunset, 3 solar noon, 4 day length.
    std::optional<TDateTime> GetSunTime(int index);

    // The zone the system offsets come from (tests put a zone of their own in).
    void SetSystemZone(const QTimeZone &zone);
    // Hours east of UTC of the system zone at a UTC moment.
    double SystemOffsetAt(TDateTime utc) const;

private:
    void invalidate() { m_valid = false; }
    void compute();
    TDateTime toLocal(TDateTime dayUtc, double minutesUtc) const;

    TLatitude m_latitude;
    TLongitude m_longitude;
    TZenith m_zenith;
    TDateTime m_date = 0;
    bool m_useSys = true;
    double m_timeZone = 0;
    QTimeZone m_system;
    bool m_valid = false;
    std::optional<TDateTime> m_rise, m_set, m_noon, m_length;
};

// The zone edits of the sun page: hours and minutes of a zone, and back. The sign lies in
// the hours, and in the minutes only when the hours are 0, so that -3:30 and -0:30 read
// back as written.
void ZoneToEdits(double zone, int &hours, int &minutes);
double ZoneFromEdits(int hours, int minutes);
