#pragma once
// Path, drive, special-folder and file routines, and the folder choice dialogs.
//
// Paths use "/". Where the stored settings speak of a drive letter, this system speaks of
// the mount root of a removable medium (see MountRootOf); the settings then follow a
// memory stick from one mount point to another the way they followed it from one drive
// letter to another.

#include <QString>
#include <QStringList>

#include "foundation/CommonTools.h"
#include "foundation/ProgramState.h"

// ---- Paths ----

// The folder Levels levels above Path. Double quotes that enclose Path are removed first
// and put back around the result; a path shorter than 2 characters stays as it
// is. From the end (a final "/" ignored), each "/" found cuts the path there, Levels
// times; a path that ended with "/" keeps a final "/", one that did not keeps none.
// "/A/B/C/" with 2 levels gives "/A/". An absolute path never climbs above "/"; a
// relative one that runs out of folders gives "".
QString ExtractParentDir(const QString &Path, int Levels);

// ---- Drives (mount roots) ----

// The mount root of an absolute path: the longest of MountPoints that holds Path and lies
// where removable media are mounted (below /media, /run/media or /mnt); failing that, by
// the desktop's naming, /media/<user>/<label>, /run/media/<user>/<label> or /mnt/<name>
// (so a path on a medium that is not mounted here still has its root); else "/" (the
// system's own file system). "" for a relative or network ("//host") path, which has no
// drive. MountRootOf(Path) uses the mounts of this machine.
QString MountRootOf(const QString &Path, const QStringList &MountPoints);
QString MountRootOf(const QString &Path);

// Path moved onto the drive Drive: its mount root is replaced by Drive (a mount root as
// MountRootOf gives it). A leading double quote stays. Path is returned unchanged when
// Drive is empty, not absolute or the system's own file system "/" (a program that runs
// from the system disk moves nothing), or when Path has no mount root.
// "/media/ann/OLD/QORB/" onto "/media/bob/STICK" gives "/media/bob/STICK/QORB/".
QString SetDriveLetter(const QString &Path, const QString &Drive, const QStringList &MountPoints);
QString SetDriveLetter(const QString &Path, const QString &Drive);

// The drive with index DriveIndex (0 = A .. 25 = Z) is present when a medium is mounted at
// a mount root named by that letter in either case, such as /mnt/x or /media/<user>/X.
bool IsDrivePresent(int DriveIndex, const QStringList &MountPoints);
bool IsDrivePresent(int DriveIndex);

// The mount points of the mounted, ready file systems of this machine.
QStringList MountedVolumeRoots();

// ---- Special folders ----

// Shell special folder numbers the system asks for.
enum : int {
    CSIDL_DESKTOP = 0,
    CSIDL_PERSONAL = 5, // My Documents
    CSIDL_RECENT = 8,
    CSIDL_MYMUSIC = 13,
    CSIDL_MYVIDEO = 14,
    CSIDL_DESKTOPDIRECTORY = 16,
    CSIDL_DRIVES = 17, // the computer folder: the list of drives
    CSIDL_FONTS = 20,
    CSIDL_APPDATA = 26,
    CSIDL_LOCAL_APPDATA = 28,
    CSIDL_COMMON_APPDATA = 35,
    CSIDL_SYSTEM = 37,
    CSIDL_MYPICTURES = 39,
    CSIDL_PROFILE = 40,
};

// The folder of a special folder number, without a trailing "/"; "" for a number this
// system has no folder for (the computer folder and the recent-documents folder among
// them). Whether the folder exists is not checked.
QString GetSpecialFolder(int Csidl);

// ---- Files ----

// Sets the modification time of an existing file to DateTime (local time). False when
// the file cannot be opened for writing or the time cannot be set. The contents stay.
bool SetFileDateTime(const QString &FileName, TDateTime DateTime);

// ---- Folder choice ----

// A file dialog's filter from the stored form "Description|patterns|Description|patterns"
// (patterns separated by ";"): "Description (patterns);;...". A description that already
// names its patterns in parentheses keeps them; "*.*" becomes "*", which matches names
// without an extension as well.
QString FileDialogFilter(const QString &pipeFilter);

// The folder dialog over the active window, started in the special folder RootCsidl (the
// file system's root for the computer folder), showing folders only. The chosen folder,
// "" when cancelled.
QString BrowseForFolderFrom(int RootCsidl, const QString &Title);

// The folder dialog over the active window, showing folders only, with a status line
// that shows the folder under the cursor. It opens at StartDir (at its nearest existing
// parent when StartDir does not exist, at "/" when none does). The chosen folder, ""
// when cancelled.
QString BrowseForFolder(const QString &Title, const QString &StartDir);
