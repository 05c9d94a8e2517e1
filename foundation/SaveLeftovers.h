#pragma once
// The temporary files of saves that were stopped before their rename (a kill, a power cut).

#include <QString>
#include <QStringList>

// SafeFile's own temporary files (".<name>.XXXXXX.tymsave") of this user, owner-only and
// not locked by a save under way, beside an existing file <name> in folder (and in its
// sub-folders when withSubfolders; links are not followed): removed, and their paths
// returned. Such a file was never the only copy: its target still holds the last saved
// content. One whose target is missing is kept, and so is every name another program
// makes (rsync's ".<name>.XXXXXX" among them).
QStringList RemoveSaveLeftovers(const QString &folder, bool withSubfolders);
