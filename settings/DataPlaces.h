#pragma once
// Paths of the data folder, the settings file and the backup folder compared as the file
// system sees them: double quotes removed, "." and ".." and symbolic links resolved, case
// kept (Linux file names differ by case).

#include <QString>

namespace dataplaces
{

// The folder as an absolute path ending with "/"; the part of it that exists is resolved
// through its links. Empty for an empty text.
QString CanonicalFolder(const QString &path);
// The file as an absolute path with its folder resolved.
QString CanonicalFile(const QString &path);
bool SameFolder(const QString &a, const QString &b);
bool SameFile(const QString &a, const QString &b);
// True when one folder is the other or lies inside it.
bool FoldersNest(const QString &a, const QString &b);
// True when the folder exists and holds any entry.
bool FolderHoldsFiles(const QString &path);

} // namespace dataplaces
