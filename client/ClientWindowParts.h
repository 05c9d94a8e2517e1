#pragma once
// What the source files of the client's window share.

#include <QDateTime>

#include "foundation/DateTime.h"

namespace clientwindow
{

// The bar's measures at 96 dots per inch.
inline constexpr int LabelMargin = 36;
inline constexpr int GripSize = 3;
inline constexpr int MinListHeight = 150;

inline TDateTime Now()
{
    return LocalNow();
}

} // namespace clientwindow
