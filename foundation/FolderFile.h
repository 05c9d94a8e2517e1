#pragma once
// Reading a file the programs keep in a folder: the data folder, the settings folder or a
// folder shared with colleagues. Whoever may write to such a folder can put a FIFO, a
// device, a folder, a link to one of them or a file far larger than the programs write
// under a file's name. Only an ordinary file of bounded size is read, and the open never
// waits: a FIFO would hold the program in its open for good, where not even the end of the
// session reaches it.

#include <QByteArray>
#include <QString>
#include <functional>

enum class FolderFileRead {
    Read,    // bytes hold the whole file
    Missing, // nothing under the name (or a link that leads nowhere)
    Refused, // something is there, but it was not read: why says what
};

// Reads path, an ordinary file of at most maxBytes. On Refused, *why (when given) names the
// file and says what is under its name, in the interface language. whileOpen gets the
// descriptor of the file that was read, before it is closed.
FolderFileRead ReadFolderFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *why = nullptr,
                              const std::function<void(int fd)> &whileOpen = {});

// The same, and a refused file is named to the user (a warning): what the program does
// without its content, it does knowing the file was there.
FolderFileRead ReadFolderFileTelling(const QString &path, qint64 maxBytes, QByteArray &bytes);
