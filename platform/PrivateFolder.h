#pragma once
// Folders that only the current user reaches (mode 0700): the runtime folder of the lock
// and socket, and the data folder.

#include <QString>

namespace platform
{

enum class PrivateFolder {
    Ready,    // exists (or was made, mode 0700) as a folder of this user with no rights for others
    Narrowed, // existed with rights for others; those were taken away now
    Refused,  // missing and not makeable, a link, not a folder, or owned by another user
};

// Makes path (and missing parents) when absent, the last level with mode 0700; an existing
// folder must be a real folder (not a link) owned by this user, and the rights of group
// and others are taken away (the owner's stay). reason (when given) says why a folder was refused.
PrivateFolder ensurePrivateFolder(const QString &path, QString *reason = nullptr);

// The folder for the lock and the socket of this user: XDG_RUNTIME_DIR when it is set,
// else "~/.cache/tymclock-run-<host>" in the user's own home (never a name in the shared
// temp folder, which another user could make first), made private as ensurePrivateFolder does.
// Empty (reason set) when that folder is refused: the caller must then say that it runs
// without the guard, never fall back to a shared place.
QString privateRuntimeDirectory(QString *reason = nullptr);

} // namespace platform
