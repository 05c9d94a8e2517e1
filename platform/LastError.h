#pragma once
// The calling thread's last error, for the window-system routines that report a facility
// the session does not offer the way a missing system call does: failure plus a code.

namespace platform
{

inline constexpr int ErrorSuccess = 0;
inline constexpr int ErrorCallNotImplemented = 120; // the facility is missing
inline constexpr int ErrorInvalidWindowHandle = 1400;
inline constexpr int ErrorInvalidMonitorHandle = 1461;

int GetLastError();
void SetLastError(int code);

} // namespace platform
