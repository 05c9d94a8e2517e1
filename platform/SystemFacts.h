#pragma once
// Facts about the system for the diagnostics, the update and idle detection, from Linux
// sources: the time since the user's last input, locking the session, the system's name and
// the version of a program file.

#include <QString>

namespace platform
{

// Idle := the time since the last user input, in days (sessionIdleMs of IdleTime.h). False
// (GetLastError 120) where the session cannot tell.
bool GetIdleTime(double &idleDays);

// Locks the desktop session (logind's lock-session, else the desktop's screen saver);
// false (GetLastError 120) when neither can be started.
bool TryLockWorkStation();

// A 32-bit program under a 64-bit system: never on this build.
bool IsWow64();

// The system's name and version: "PRETTY_NAME kernel-major.kernel-minor" from os-release text
// and the kernel version ("Debian GNU/Linux 12 (bookworm) 6.1"); "Linux" without a name.
QString SystemNameFrom(const QString &osRelease, const QString &kernelVersion);
QString GetWindowsName();

// The four numbers of a program's version: this program's own (fileName blank or this
// program), "" for any other file (Linux programs carry no version resource).
QString GetFileVersionString(const QString &fileName, const QString &ownVersion);

// Hands the heap's free pages back to the system. Reading years of records at start leaves
// many megabytes of freed parse buffers behind, which the allocator would otherwise keep.
void ReleaseFreeMemory();

} // namespace platform
