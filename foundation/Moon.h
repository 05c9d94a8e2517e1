#pragma once
// The illuminated fraction of the moon's disc, by the simplified phase-angle formula of
// Meeus (Astronomical Algorithms, chapter 48), and whether the moon waxes or wanes.

#include <QString>

using TDateTime = double;

// The illuminated fraction in percent (0..100) at the moment utc, a TDateTime in UTC.
double MoonIlluminationAt(TDateTime utc);

// The last value and its trend against the value before.
class TMoon
{
public:
    // Computes the value for utc, keeps it with its trend and returns it. The first call
    // compares with 0.
    double UpdateMoonIllumination(TDateTime utc);

    double MoonPercent = 0;
    QString MoonTrend; // "+" waxing, "-" waning, empty when unchanged

private:
    double m_previous = 0;
};
