#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

PrivateFolder refuse(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return PrivateFolder::Refused;
}

} // namespace

PrivateFolder ensurePrivateFolder(const QString &path, QString *reason)
{
    if (path.isEmpty())
        return refuse(reason, QStringLiteral("no folder name"));
    const QString clean = QDir::cleanPath(path);
    const QByteArray native = QFile::encodeName(clean);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (errno != ENOENT)
            return refuse(reason,
                          clean + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
        QDir().mkpath(QFileInfo(clean).absolutePath());
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return refuse(reason,
                          clean + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
    // The checks run on the opened folder itself, so a link swapped in between cannot
    // redirect the narrowing.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return refuse(reason, clean + QStringLiteral(": not a folder of its own (") +
                                  QString::fromLocal8Bit(std::strerror(errno)) + u')');
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(fd);
        return refuse(reason, clean + QStringLiteral(": not a folder"));
    }
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        return refuse(reason, clean + QStringLiteral(": owned by user %1").arg(st.st_uid));
    }
    PrivateFolder result = PrivateFolder::Ready;
    // Only the rights of others are taken away; the owner's stay as they were.
    if ((st.st_mode & 07077) != 0) {
        if (::fchmod(fd, st.st_mode & 0700) != 0) {
            ::close(fd);
            return refuse(reason, clean + QStringLiteral(": rights cannot be narrowed"));
        }
        result = PrivateFolder::Narrowed;
    }
    ::close(fd);
    return result;
}

QString privateRuntimeDirectory(QString *reason)
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || QDir::isRelativePath(dir)) {
        // A name in the shared temp folder could be taken first by another user; the home
        // is the user's own. The host is part of the name, as a home may be shared by
        // several computers, each with its own clock.
        QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || QDir::isRelativePath(home)) {
            const passwd *pw = ::getpwuid(::geteuid());
            home = pw && pw->pw_dir ? QFile::decodeName(pw->pw_dir) : QString();
        }
        if (home.isEmpty() || QDir::isRelativePath(home)) {
            refuse(reason, QStringLiteral("no home folder"));
            return {};
        }
        dir = home + QStringLiteral("/.cache/tymclock-run-") + QSysInfo::machineHostName();
    }
    if (ensurePrivateFolder(dir, reason) == PrivateFolder::Refused)
        return {};
    return QDir::cleanPath(dir);
}

} // namespace platform
