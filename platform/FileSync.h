#pragma once
// Durable file replacement: flushing a file's data to the disk and renaming one file over
// another in a single step, so that a crash or a power loss leaves either the old or the
// new file under the name, never none and never a torn one.

#include <QString>

namespace platform
{

// Forces the data of the file at path to the disk. False when it cannot be opened or the
// system refuses.
bool syncFile(const QString &path);

// Forces the entries of a folder (new names, renames) to the disk. False when refused.
bool syncDirectory(const QString &dir);

// Renames from to to in one step; an existing to is replaced. Both must lie on the same
// file system (use them in one folder). False (to unchanged) on failure.
bool replaceFile(const QString &from, const QString &to);

} // namespace platform
