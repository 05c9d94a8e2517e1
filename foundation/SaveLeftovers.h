#pragma once
// The temporary files of saves that were stopped before their rename (a kill, a power cut).

#include <QString>
#include <QStringList>

// ".<name>.XXXXXX" files (SafeFile's temporary names) of this user, owner-only, beside an
// existing file <name> in folder (and in its sub-folders when withSubfolders; links are not
// followed): removed, and their paths returned. Such a file was never the only copy: its
// target still holds the last saved content. One whose target is missing is kept.
QStringList RemoveSaveLeftovers(const QString &folder, bool withSubfolders);
