/*
 * Opens a path without blocking, then judges the opened descriptor with fstat rather than the
 * name, so what is checked is what is read. One reader collects a bounded file into memory and
 * reports failure through its result and errno; the other hands the checked descriptor to the
 * caller, who must close it.
 */
#include "platform/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

RegularFileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    return readRegularFile(path, maxBytes, bytes, {});
}

RegularFileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes,
                                const std::function<void(int fd)> &whileOpen)
{
    bytes.clear();
    int fd;
    do {
        // O_NONBLOCK lets the open of a FIFO return at once; O_NOCTTY keeps a terminal from
        // becoming the controlling one.
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return RegularFileRead::Unreadable;
    struct stat st {
    };
    RegularFileRead result = RegularFileRead::Read;
    int reason = 0;
    if (::fstat(fd, &st) != 0) {
        reason = errno;
        result = RegularFileRead::Unreadable;
    } else if (!S_ISREG(st.st_mode))
        result = RegularFileRead::NotRegular;
    else if (st.st_size > maxBytes)
        result = RegularFileRead::TooLarge;
    // One byte more than allowed shows a file that grew after the check.
    QByteArray buffer;
    // With maxBytes 100 and a 10-byte file the buffer takes 11: the first read gets 10, the next
    // returns 0 and ends the loop without growing it.
    if (result == RegularFileRead::Read)
        buffer.resize(qMin<qint64>(st.st_size, maxBytes) + 1);
    qint64 got = 0;
    while (result == RegularFileRead::Read) {
        if (got == buffer.size()) {
            // A full buffer of maxBytes + 1 proves the file too large, whatever fstat said.
            if (buffer.size() > maxBytes) {
                result = RegularFileRead::TooLarge;
                break;
            }
            buffer.resize(qMin<qint64>(buffer.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, buffer.data() + got, size_t(buffer.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = errno;
            result = RegularFileRead::Unreadable;
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    // Runs before bytes is filled, so the callback still finds it empty.
    if (result == RegularFileRead::Read && whileOpen)
        whileOpen(fd);
    ::close(fd);
    if (result == RegularFileRead::Read) {
        buffer.truncate(got);
        bytes = buffer;
    }
    // Set last, since close may change errno.
    errno = reason;
    return result;
}

int openRegularFile(const QString &path)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = err;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace platform
