#pragma once
// Reading a file the user picked, when only an ordinary file of bounded size will do.

#include <QByteArray>
#include <QString>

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
RegularFileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes);

} // namespace platform
