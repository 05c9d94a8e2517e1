// Sun times: the angles' carries and reductions, rise and set against published tables
// (within a minute), the polar day and the pole, fixed zones at their limits, and the
// system zone followed per moment across daylight saving.

#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "foundation/SunTime.h"

namespace
{

TEST(SunAngles, CarriesReductionsAndOneNotificationPerSet)
{
    TLatitude lat;
    lat.SetDegrees(100);
    EXPECT_EQ(lat.Degrees(), 10);
    TLongitude lon;
    lon.SetDegrees(200);
    EXPECT_EQ(lon.Degrees(), 20);
    TAngle a;
    a.Set(10, 0, 0);
    a.SetMinutes(75);
    EXPECT_EQ(a.Degrees(), 11);
    EXPECT_EQ(a.Minutes(), 15);
    a.SetSeconds(125);
    EXPECT_EQ(a.Minutes(), 17);
    EXPECT_EQ(a.Seconds(), 5);

    int notified = 0;
    TAngle b;
    b.OnChange = [&] { ++notified; };
    b.Set(-52, 31, 30);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(b.Negative());
    EXPECT_NEAR(b.Value(), -52.525, 1e-9);
    b.SetValue(13.4);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(b.Degrees(), 13);
    EXPECT_EQ(b.Minutes(), 24);
    EXPECT_EQ(b.Seconds(), 0);
    EXPECT_FALSE(b.Negative());
}

int minuteOfDay(TDateTime t)
{
    return int(std::lround((t - std::floor(t)) * 1440));
}

struct TableCase {
    const char *what;
    int y, m, d;
    int latD, latM;
    bool south;
    int lonD, lonM;
    bool east;
    const char *zone; // IANA name, or empty for the fixed zone below
    double fixed;
    int rise, set; // minutes of the local day
};

TEST(SunTimes, AgreeWithPublishedTablesWithinAMinute)
{
    const TableCase cases[] = {
        {"Berlin midsummer", 2025, 6, 21, 52, 31, false, 13, 24, true, "Europe/Berlin", 0, 4 * 60 + 43,
         21 * 60 + 33},
        {"Berlin midwinter", 2025, 12, 21, 52, 31, false, 13, 24, true, "Europe/Berlin", 0, 8 * 60 + 15,
         15 * 60 + 54},
        {"equator, equinox", 2025, 3, 20, 0, 0, false, 0, 0, false, "", 0, 6 * 60 + 4, 18 * 60 + 11},
        {"Sydney midsummer", 2025, 12, 21, 33, 52, true, 151, 12, true, "Australia/Sydney", 0, 5 * 60 + 41,
         20 * 60 + 5},
    };
    for (const TableCase &c : cases) {
        TSunTime s;
        if (*c.zone)
            s.SetSystemZone(QTimeZone(c.zone));
        else
            s.SetTimeZone(c.fixed);
        s.Latitude().Set(c.latD, c.latM, 0);
        s.Latitude().SetDir(c.south ? TLatitudeDir::dSouth : TLatitudeDir::dNorth);
        s.Longitude().Set(c.lonD, c.lonM, 0);
        s.Longitude().SetDir(c.east ? TLongitudeDir::dEast : TLongitudeDir::dWest);
        s.SetDate(EncodeDate(c.y, c.m, c.d));
        const auto rise = s.Sunrise(), set = s.Sunset(), noon = s.SolarNoon(), length = s.DayLength();
        ASSERT_TRUE(rise && set && noon && length) << c.what;
        EXPECT_EQ(DateOf(*rise), EncodeDate(c.y, c.m, c.d)) << c.what;
        EXPECT_NEAR(minuteOfDay(*rise), c.rise, 1) << c.what;
        EXPECT_NEAR(minuteOfDay(*set), c.set, 1) << c.what;
        EXPECT_NEAR(*length, *set - *rise, 1.0 / 1440) << c.what;
        EXPECT_LT(*rise, *noon) << c.what;
        EXPECT_LT(*noon, *set) << c.what;
    }
}

// Far north in early and late summer the sun sets after local midnight: the day's sunset
// is the one early on the next date, and the day is as long as from its rise to that set.
// The reference times come from a separate computation (a Python script that evaluates the
// NOAA solar position minute by minute and finds where the centre of the sun crosses
// -0.8333 degrees by bisection, with no hour-angle formula); rise and set are given as
// minutes after midnight of the asked local date, so a set after midnight is above 1440.
TEST(SunTimes, SunsetAfterLocalMidnightBelongsToTheDayItEnds)
{
    struct Case {
        const char *what;
        int latD, latM, lonD, lonM;
        bool east;
        double zone;
        int y, m, d;
        double rise, set; // minutes after the local midnight that begins the date
    } cases[] = {
        {"Reykjavik 21.06.2025", 64, 8, 21, 56, false, 0, 2025, 6, 21, 2 * 60 + 55.5, 24 * 60 + 3.7},
        {"Reykjavik 15.06.2025", 64, 8, 21, 56, false, 0, 2025, 6, 15, 2 * 60 + 57.4, 24 * 60 + 0.1},
        {"Reykjavik 16.06.2025", 64, 8, 21, 56, false, 0, 2025, 6, 16, 2 * 60 + 56.7, 24 * 60 + 1.1},
        {"Rovaniemi 28.05.2025", 66, 30, 25, 44, true, 3, 2025, 5, 28, 2 * 60 + 31.8, 24 * 60 + 1.7},
        {"Rovaniemi 15.07.2025", 66, 30, 25, 44, true, 3, 2025, 7, 15, 2 * 60 + 38.8, 24 * 60 + 2.8},
        {"70 N 25 E 12.05.2025", 70, 0, 25, 0, true, 3, 2025, 5, 12, 2 * 60 + 32.7, 24 * 60 + 8.9},
        {"70 N 25 E 30.07.2025", 70, 0, 25, 0, true, 3, 2025, 7, 30, 2 * 60 + 28.0, 24 * 60 + 15.4},
        // Sets just before midnight stay on their date.
        {"Tromsoe 15.05.2025", 69, 39, 18, 57, true, 2, 2025, 5, 15, 1 * 60 + 40.5, 23 * 60 + 51.7},
        {"Tromsoe 28.07.2025", 69, 39, 18, 57, true, 2, 2025, 7, 28, 1 * 60 + 46.0, 23 * 60 + 45.4},
    };
    for (const Case &c : cases) {
        TSunTime s;
        s.SetTimeZone(c.zone);
        s.Latitude().Set(c.latD, c.latM, 0);
        s.Longitude().Set(c.lonD, c.lonM, 0);
        s.Longitude().SetDir(c.east ? TLongitudeDir::dEast : TLongitudeDir::dWest);
        const TDateTime date = EncodeDate(c.y, c.m, c.d);
        s.SetDate(date);
        const auto rise = s.Sunrise(), set = s.Sunset(), length = s.DayLength();
        ASSERT_TRUE(rise && set && length) << c.what;
        EXPECT_NEAR((*rise - date) * 1440, c.rise, 1) << c.what;
        EXPECT_NEAR((*set - date) * 1440, c.set, 1) << c.what;
        EXPECT_NEAR(*length * 1440, c.set - c.rise, 1) << c.what;
    }
}

TEST(SunTimes, NoRiseOrSetIsNoValueNeverANumberWithoutMeaning)
{
    struct Case {
        const char *what;
        int latD, latM, latS, m, d;
    } cases[] = {
        {"78 N, midsummer: polar day", 78, 0, 0, 6, 21},
        {"78 N, midwinter: polar night", 78, 0, 0, 12, 21},
        {"the pole itself", 90, 0, 0, 3, 25},
        // Midnight sun a little north of the circle, by the same separate computation.
        {"66 30 N, 10 June: polar day", 66, 30, 0, 6, 10},
        {"69 39 N, midsummer: polar day", 69, 39, 0, 6, 21},
        {"69 39 N, midwinter: polar night", 69, 39, 0, 12, 21},
    };
    for (const Case &c : cases) {
        TSunTime s;
        s.SetTimeZone(1);
        s.Latitude().Set(c.latD, c.latM, c.latS);
        s.Longitude().Set(15, 0, 0);
        s.Longitude().SetDir(TLongitudeDir::dEast);
        s.SetDate(EncodeDate(2025, c.m, c.d));
        EXPECT_FALSE(s.Sunrise()) << c.what;
        EXPECT_FALSE(s.Sunset()) << c.what;
        EXPECT_FALSE(s.DayLength()) << c.what;
        ASSERT_TRUE(s.SolarNoon()) << c.what;
        EXPECT_TRUE(std::isfinite(*s.SolarNoon())) << c.what;
        EXPECT_FALSE(s.GetSunTime(5)) << "no such result";
    }
}

TEST(SunTimes, FixedZonesFromMinus12ToPlus14)
{
    TSunTime s;
    ASSERT_TRUE(s.UseSysTimeZone());
    s.SetTimeZone(13);
    EXPECT_EQ(s.TimeZone(), 13);
    EXPECT_FALSE(s.UseSysTimeZone());
    for (double z : {14.0, -12.0, -3.5}) {
        s.SetTimeZone(z);
        EXPECT_EQ(s.TimeZone(), z);
    }
    for (double z : {14.5, -12.5, double(NAN)}) {
        s.SetTimeZone(z);
        EXPECT_EQ(s.TimeZone(), -3.5) << z;
    }
    // A zone moves the local times by exactly its hours.
    s.SetDate(EncodeDate(2025, 3, 20));
    s.SetTimeZone(0);
    const TDateTime utc = *s.Sunrise();
    s.SetTimeZone(-3.5);
    EXPECT_NEAR(*s.Sunrise(), utc - 3.5 / 24, 1e-9);
}

TEST(SunTimes, ZoneFarFromItsMeridianGivesTheEventsOfTheAskedDay)
{
    // Samoa (+13) and American Samoa (-11) share the meridian and are 24 hours apart: the
    // sun rises at the same moment, one local day later in Samoa.
    auto at = [](double zone, TDateTime date, TSunTime &s) {
        s.SetTimeZone(zone);
        s.Latitude().Set(13, 50, 0);
        s.Latitude().SetDir(TLatitudeDir::dSouth);
        s.Longitude().Set(171, 45, 0);
        s.SetDate(date);
    };
    TSunTime samoa, american;
    at(13, EncodeDate(2025, 6, 21), samoa);
    at(-11, EncodeDate(2025, 6, 20), american);
    for (int i : {1, 2, 3}) {
        ASSERT_TRUE(samoa.GetSunTime(i) && american.GetSunTime(i)) << i;
        EXPECT_EQ(DateOf(*samoa.GetSunTime(i)), EncodeDate(2025, 6, 21)) << i;
        EXPECT_NEAR(*samoa.GetSunTime(i), *american.GetSunTime(i) + 1, 1e-9) << i;
    }
    EXPECT_NEAR(*samoa.DayLength(), *american.DayLength(), 1e-9);
}

TEST(SunTimes, SystemZoneFollowsDaylightSavingPerDay)
{
    TSunTime s;
    s.SetSystemZone(QTimeZone("Europe/Berlin"));
    s.Latitude().Set(52, 31, 0);
    s.Longitude().Set(13, 24, 0);
    s.Longitude().SetDir(TLongitudeDir::dEast);
    s.SetDate(EncodeDate(2025, 3, 29));
    EXPECT_EQ(s.TimeZone(), 1);
    const int before = minuteOfDay(*s.Sunrise());
    s.SetDate(EncodeDate(2025, 3, 30));
    EXPECT_EQ(s.TimeZone(), 1) << "the zone shown for a day is the one at its start";
    // Summer time starts at 2:00: the sun rises an hour later by the clock, less the two
    // minutes it gains in a day.
    EXPECT_NEAR(minuteOfDay(*s.Sunrise()) - before, 58, 1);
    s.SetDate(EncodeDate(2025, 3, 31));
    EXPECT_EQ(s.TimeZone(), 2);

    // A copy keeps following the system zone.
    TSunTime copy;
    copy.CopySettings(s);
    EXPECT_TRUE(copy.UseSysTimeZone());
    copy.SetDate(EncodeDate(2025, 3, 29));
    EXPECT_EQ(minuteOfDay(*copy.Sunrise()), before);
}

TEST(SunTimes, ZoneEditsReadBackAsWritten)
{
    struct Case {
        double zone;
        int hours, minutes;
    } cases[] = {{-3.5, -3, 30}, {-0.5, 0, -30}, {5.75, 5, 45}, {13, 13, 0}, {0, 0, 0}, {-12, -12, 0}};
    for (const Case &c : cases) {
        int h = 99, m = 99;
        ZoneToEdits(c.zone, h, m);
        EXPECT_EQ(h, c.hours) << c.zone;
        EXPECT_EQ(m, c.minutes) << c.zone;
        EXPECT_EQ(ZoneFromEdits(h, m), c.zone);
    }
    // A minus typed in the minutes of a negative hour does not change the zone.
    EXPECT_EQ(ZoneFromEdits(-3, -30), -3.5);
}

} // namespace
