#pragma once
// Facts about the running system for the about box: its name and kernel version, and the
// time since it started.

#include <QString>

namespace platform
{

// PRETTY_NAME of os-release (/etc/os-release, else /usr/lib/os-release), "Linux" when
// neither names it.
QString operatingSystemName(const QString &osReleaseFile = QString());
// The kernel's release ("6.1.0-18-amd64"); "" when unknown.
QString kernelRelease();
// Milliseconds since the system started (/proc/uptime); -1 when unknown.
qint64 uptimeMs(const QString &uptimeFile = QStringLiteral("/proc/uptime"));

} // namespace platform
