/*
 * Keeps one error code per thread, which reading does not reset.
 */
#include "platform/LastError.h"

namespace platform
{

namespace
{
thread_local int lastError = ErrorSuccess;
}

int GetLastError()
{
    return lastError;
}

void SetLastError(int code)
{
    lastError = code;
}

} // namespace platform
