/*
 * Evaluates polynomials in scaled time for three angles in degrees, corrects the phase angle with
 * their sines and turns its cosine into a percentage. TMoon keeps the last percentage so that the
 * next call can tell the trend.
 */
#include "foundation/Moon.h"

#include <QtGlobal>
#include <cmath>
#include <numbers>

namespace
{

// TDateTime's day 0 (1899-12-30) as a Julian day.
constexpr double JulianDayOfDay0 = 2415018.5;

double sinDeg(double d)
{
    return std::sin(d * std::numbers::pi / 180.0);
}

} // namespace

double MoonIlluminationAt(TDateTime utc)
{
    const double jd = qMax(utc, 25569.0) + JulianDayOfDay0; // nothing before 1970, as the system counts
    const double t = (jd - 2451545.0) / 36525.0;
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    const double mMoon = 134.9634114 + 477198.8676313 * t + 0.008997 * t2 + t3 / 69699.0 - t4 / 14712000.0;
    const double mSun = 357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000.0;
    const double d = 297.8502042 + 445267.1115168 * t - 0.00163 * t2 + t3 / 545868.0 - t4 / 113065000.0;
    const double i = 180.0 - d - 6.289 * sinDeg(mMoon) + 2.1 * sinDeg(mSun) - 1.274 * sinDeg(2 * d - mMoon) -
                     0.658 * sinDeg(2 * d) - 0.214 * sinDeg(2 * mMoon) - 0.11 * sinDeg(d);
    // The cosine lies in -1..1, so the result stays in 0..100: i = 0 gives 100, 90 gives 50 and
    // 180 gives 0.
    return (1.0 + std::cos(i * std::numbers::pi / 180.0)) / 2.0 * 100.0;
}

double TMoon::UpdateMoonIllumination(TDateTime utc)
{
    MoonPercent = MoonIlluminationAt(utc);
    MoonTrend = MoonPercent > m_previous   ? QStringLiteral("+")
                : MoonPercent < m_previous ? QStringLiteral("-")
                                           : QString();
    // Replaced only after the comparison above, which needs the older value.
    m_previous = MoonPercent;
    return MoonPercent;
}
