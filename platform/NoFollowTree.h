#pragma once
// Removing and making folders in places other users may write to (a backup folder on a team
// share): a name found there may be a link planted to reach a folder of the user's own. These
// routines never follow a link at any depth: a link is removed itself, never its target, and
// rights are set on the opened folder, never by name.

#include <QString>
#include <QStringList>

namespace platform
{

// Removes path. A link, a file or any other entry that is no folder is removed itself; a
// real folder is emptied and removed only when it belongs to this user, and so is every
// folder below it (a folder of another user stays, with what lies above it). True when
// path is gone afterwards; false when it did not exist or something stayed.
bool removeTreeNoFollow(const QString &path);

// Makes the folder path (its parent must exist) with mode 0700, whatever the umask says.
// Fails when anything, a link included, already has that name: the caller gets a folder
// it made itself or none.
bool makeOwnFolder(const QString &path);

// True when path itself (not what a link points to) is a folder of this user.
bool isOwnRealFolder(const QString &path);

// The real sub-folders of dir (no links, no "." and ".."), in directory order.
QStringList realSubFolders(const QString &dir);

} // namespace platform
