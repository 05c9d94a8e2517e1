#pragma once
// What the source files of the client's window share.

#include <QDateTime>

#include "foundation/DateTime.h"

namespace clientwindow
{

inline TDateTime Now()
{
    return LocalNow();
}

} // namespace clientwindow
