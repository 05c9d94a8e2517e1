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
    bytes.clear();
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return RegularFileRead::Unreadable;
    struct stat st {
    };
    RegularFileRead result = RegularFileRead::Read;
    if (::fstat(fd, &st) != 0)
        result = RegularFileRead::Unreadable;
    else if (!S_ISREG(st.st_mode))
        result = RegularFileRead::NotRegular;
    else if (st.st_size > maxBytes)
        result = RegularFileRead::TooLarge;
    // One byte more than allowed shows a file that grew after the check.
    QByteArray buffer(qMin<qint64>(st.st_size, maxBytes) + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (result == RegularFileRead::Read) {
        if (got == buffer.size()) {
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
            result = RegularFileRead::Unreadable;
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (result == RegularFileRead::Read) {
        buffer.truncate(got);
        bytes = buffer;
    }
    return result;
}

} // namespace platform
