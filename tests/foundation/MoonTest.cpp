#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "foundation/Moon.h"

namespace
{
TDateTime utc(int y, int m, int d, int h, int n)
{
    return EncodeDate(y, m, d) + EncodeTime(h, n, 0);
}
} // namespace

TEST(MoonPhases, FullNewAndQuarterMoonsOfPublishedDates)
{
    // Phases as published for 2024 (UTC): the simplified formula is good to about a percent.
    EXPECT_GT(MoonIlluminationAt(utc(2024, 1, 25, 17, 54)), 99.0);
    EXPECT_LT(MoonIlluminationAt(utc(2024, 1, 11, 11, 57)), 1.0);
    EXPECT_NEAR(MoonIlluminationAt(utc(2024, 1, 18, 3, 53)), 50.0, 2.0);
    EXPECT_NEAR(MoonIlluminationAt(utc(2024, 2, 2, 23, 18)), 50.0, 2.0);
    // Two hours of time-zone error change the value noticeably near a quarter: the moment
    // must be true UTC.
    EXPECT_GT(
        std::abs(MoonIlluminationAt(utc(2024, 1, 18, 3, 53)) - MoonIlluminationAt(utc(2024, 1, 18, 1, 53))),
        0.5);
}

TEST(MoonPhases, TheTrendComparesWithTheValueBefore)
{
    TMoon moon;
    const TDateTime waxing = utc(2024, 1, 18, 3, 53);
    EXPECT_DOUBLE_EQ(moon.UpdateMoonIllumination(waxing), MoonIlluminationAt(waxing));
    EXPECT_EQ(moon.MoonTrend, QStringLiteral("+")); // the first call compares with 0
    moon.UpdateMoonIllumination(waxing);
    EXPECT_EQ(moon.MoonTrend, QString());
    moon.UpdateMoonIllumination(waxing + 0.25);
    EXPECT_EQ(moon.MoonTrend, QStringLiteral("+"));
    const TDateTime waning = utc(2024, 2, 2, 23, 18);
    moon.UpdateMoonIllumination(waning);
    moon.UpdateMoonIllumination(waning + 0.25);
    EXPECT_EQ(moon.MoonTrend, QStringLiteral("-"));
    EXPECT_NEAR(moon.MoonPercent, MoonIlluminationAt(waning + 0.25), 1e-9);
}
