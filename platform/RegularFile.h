#pragma once
// Reading a file the user picked, when only an ordinary file of bounded size will do.

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform
{

enum class RegularFileRead {
    Read,       // bytes hold the whole file
    NotRegular, // a FIFO, a device, a socket or a folder: refused without reading from it
    TooLarge,   // more than maxBytes
    Unreadable, // missing or not readable
};

// Reads path when it is an ordinary file of at most maxBytes. The kind is taken from the
// opened file itself (opened without waiting for a FIFO's writer), so a FIFO or a device
// swapped in under the name is never read, nor read without end.
// Unreadable leaves the reason of the failed open or read in errno (ENOENT: nothing under
// the name).
RegularFileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes);
// The same; whileOpen gets the descriptor of the file that was read, before it is closed
// (for the identity of the file the bytes came from).
RegularFileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes,
                                const std::function<void(int fd)> &whileOpen);

// Opens path for reading when it is an ordinary file, without waiting for a FIFO's writer:
// the descriptor (blocking again, close-on-exec), or -1 with errno set (EINVAL for a FIFO,
// a device, a socket or a folder). For readers that stream a file of any size.
int openRegularFile(const QString &path);

} // namespace platform
