/*
 * Wraps the POSIX calls for durable replacement: syncFile on the new file, replaceFile over the
 * old one, then syncDirectory on the folder to make the rename last.
 */
#include "platform/FileSync.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

namespace
{

bool syncPath(const QString &path, int flags)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    // A signal can interrupt the call before it completes; that is retried, not reported as
    // failure.
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int r;
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    ::close(fd);
    return r == 0;
}

} // namespace

bool syncFile(const QString &path)
{
    return syncPath(path, O_RDONLY);
}

bool syncDirectory(const QString &dir)
{
    return syncPath(dir, O_RDONLY | O_DIRECTORY);
}

bool replaceFile(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace platform
