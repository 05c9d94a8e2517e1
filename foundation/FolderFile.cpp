/*
 * Sorts what platform::readRegularFile reports into read, missing or refused, and words the reason
 * for a refusal in the interface language. ReadFolderFile shows nothing itself;
 * ReadFolderFileTelling calls it and warns the user, but only of a refusal, so a missing file
 * passes without a message.
 */
#include "foundation/FolderFile.h"

#include <cerrno>

#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/SystemErrorText.h"
#include "foundation/Texts.h"
#include "platform/RegularFile.h"

FolderFileRead ReadFolderFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *why,
                              const std::function<void(int fd)> &whileOpen)
{
    errno = 0;
    const platform::RegularFileRead r = platform::readRegularFile(path, maxBytes, bytes, whileOpen);
    // Kept before the texts below are built, as those calls may change errno.
    const int err = errno;
    QString reason;
    switch (r) {
    case platform::RegularFileRead::Read:
        return FolderFileRead::Read;
    case platform::RegularFileRead::NotRegular:
        reason = Format(text(9590), {path});
        break;
    case platform::RegularFileRead::TooLarge:
        reason = Format(text(9591), {path});
        break;
    case platform::RegularFileRead::Unreadable:
        // ENOTDIR means that a part of the path is no folder, so nothing can be under the name.
        if (err == ENOENT || err == ENOTDIR)
            return FolderFileRead::Missing;
        reason = Format(text(9592), {path, err ? SystemErrorText(err) : QString()});
        break;
    }
    if (why)
        *why = reason;
    return FolderFileRead::Refused;
}

FolderFileRead ReadFolderFileTelling(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    QString why;
    const FolderFileRead r = ReadFolderFile(path, maxBytes, bytes, &why);
    if (r == FolderFileRead::Refused)
        ShowMessage(MessageKind::Warning, why);
    return r;
}
