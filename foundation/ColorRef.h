#pragma once
// Colours as the settings file keeps them: Windows colour numbers, 0x00BBGGRR for a
// colour of its own, or a system colour (the system colour's number with the top bit
// set, negative as a signed 32-bit value), resolved through the palette.

#include <QColor>

class QPalette;

namespace ColorRef
{

// A few system colours by name (index | 0x80000000 as a signed value).
inline constexpr int SystemColor(int index)
{
    return int(0x80000000u | unsigned(index));
}
inline constexpr int clActiveCaption = SystemColor(2);
inline constexpr int clWindowText = SystemColor(8);
inline constexpr int clCaptionText = SystemColor(9);
inline constexpr int clInactiveCaptionText = SystemColor(19);
inline constexpr int clRed = 0x0000FF;
inline constexpr int clYellow = 0x00FFFF;

bool isSystemColor(int value);
// The colour a number stands for; system colours come from the palette.
QColor toQColor(int value, const QPalette &palette);
// The number of a colour of its own (a system colour resolved to RGB first).
int fromQColor(const QColor &color);

} // namespace ColorRef
