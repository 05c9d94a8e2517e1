#pragma once
// The holiday choice of a country and region as the window makes it: the first-start
// checks, the country shown, the region chosen and its preset applied.

#include "protocol/HolidayTables.h"

inline HolidaySelection PresetHolidays(int country, int region)
{
    HolidaySelection s = HolidaySelection::Defaults();
    s.country = country;
    s.region[country] = region;
    ApplyRegionPreset(s, country);
    return s;
}
