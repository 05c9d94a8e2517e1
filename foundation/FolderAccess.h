#pragma once
// Folders made for others to read. The program's own folders are the owner's alone
// (MakeOwnerOnlyPath); a folder made for sharing, such as a publish folder colleagues read
// from, must let them in.

#include <QString>

enum class FolderAccess {
    OwnerOnly, // as MakeOwnerOnlyPath makes them, whatever the umask says
    Shared,    // the mode the user's umask gives, as for a folder made by hand
};

// EnsureDirectory (foundation/FileCopy.h) with every missing level made with the given
// access. An existing folder keeps its rights.
bool EnsureDirectory(QString &path, bool showError, FolderAccess access);
