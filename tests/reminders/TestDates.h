#pragma once
// Small date helpers of the reminder tests.

#include "foundation/DateTime.h"

inline TDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return ComposeDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s));
}
