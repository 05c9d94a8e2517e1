#include "platform/SystemFacts.h"

#include <QFile>
#include <sys/utsname.h>

namespace platform
{

QString operatingSystemName(const QString &osReleaseFile)
{
    const QStringList files = osReleaseFile.isEmpty() ? QStringList{QStringLiteral("/etc/os-release"),
                                                                    QStringLiteral("/usr/lib/os-release")}
                                                      : QStringList{osReleaseFile};
    for (const QString &name : files) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
                continue;
            QString value = line.mid(12);
            if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) &&
                value.endsWith(value[0]))
                value = value.mid(1, value.size() - 2);
            if (!value.isEmpty())
                return value;
        }
    }
    return QStringLiteral("Linux");
}

QString kernelRelease()
{
    struct utsname u;
    return uname(&u) == 0 ? QString::fromLocal8Bit(u.release) : QString();
}

qint64 uptimeMs(const QString &uptimeFile)
{
    QFile f(uptimeFile);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double seconds = QString::fromLatin1(f.readLine(64)).section(u' ', 0, 0).toDouble(&ok);
    return ok && seconds >= 0 ? qint64(seconds * 1000.0) : -1;
}

} // namespace platform
