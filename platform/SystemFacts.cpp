/*
 * Answers questions about the session and the system without keeping state here. The idle and lock
 * calls report failure as false with last error 120 set, while the text functions fall back to a
 * plainer or empty answer.
 */
#include "platform/SystemFacts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/IdleTime.h"
#include "platform/LastError.h"

namespace platform
{

namespace
{
constexpr int kNotSupported = 120;
}

bool GetIdleTime(double &idleDays)
{
    // The session's one idle reader: X11 where the program runs on it, else the desktop's.
    const std::optional<qint64> ms = sessionIdleMs();
    if (!ms) {
        SetLastError(kNotSupported);
        return false;
    }
    // A day has 86,400,000 ms, so 43,200,000 ms gives 0.5. On failure idleDays keeps the value it
    // came with.
    idleDays = double(*ms) / 86400000.0;
    return true;
}

bool TryLockWorkStation()
{
    // An argument list, never a shell string.
    for (const auto &[program, args] :
         {std::pair<QString, QStringList>{QStringLiteral("loginctl"), {QStringLiteral("lock-session")}},
          std::pair<QString, QStringList>{QStringLiteral("xdg-screensaver"), {QStringLiteral("lock")}}}) {
        // True means a locker was started, not that the screen is locked: the detached program's
        // own result is not seen.
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QProcess::startDetached(path, args))
            return true;
    }
    SetLastError(kNotSupported);
    return false;
}

bool IsWow64()
{
    return false;
}

QString SystemNameFrom(const QString &osRelease, const QString &kernelVersion)
{
    QString name;
    for (const QString &line : osRelease.split(u'\n')) {
        if (line.startsWith(QLatin1String("PRETTY_NAME="))) {
            // 12 is the length of "PRETTY_NAME=". Should several such lines occur, the last one
            // counts.
            name = line.mid(12).trimmed();
            if (name.size() >= 2 && (name.startsWith(u'"') || name.startsWith(u'\'')))
                name = name.mid(1, name.size() - 2);
        }
    }
    if (name.isEmpty())
        name = QStringLiteral("Linux");
    // "6.1.0-18-amd64" adds "6.1"; a version without two leading numbers leaves the name alone.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)")).match(kernelVersion);
    return m.hasMatch() ? name + u' ' + m.captured(1) + u'.' + m.captured(2) : name;
}

QString GetWindowsName()
{
    QFile f(QStringLiteral("/etc/os-release"));
    const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.read(16384)) : QString();
    return SystemNameFrom(text, QSysInfo::kernelVersion());
}

QString GetFileVersionString(const QString &fileName, const QString &ownVersion)
{
    if (fileName.trimmed().isEmpty())
        return ownVersion;
    const QString own = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // Canonical paths are compared, so a link to this program counts as this program.
    if (!own.isEmpty() && QFileInfo(fileName).canonicalFilePath() == QFileInfo(own).canonicalFilePath())
        return ownVersion;
    return {};
}

void ReleaseFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace platform
