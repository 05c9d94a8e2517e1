#pragma once
// Keeping the bytes of a damaged data file (cut off by a full disk, a sync tool, a copy
// by hand) beside it, before the program reads around the damage and later writes the file
// anew: what the damage left is never lost, and the user is pointed at it.

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct KeptCopy {
    QString path;       // the copy; empty when none could be made
    bool fresh = false; // made now; false when an earlier copy holds the same bytes
};

// The name a damaged file is kept under beside itself: "<path>.damaged-<yyyyMMdd-hhmmss>",
// with "-2", "-3"... appended while that name is taken.
QString DamagedFileName(const QString &path, const QDateTime &now);

// Writes bytes, owner-only, to a copy named by DamagedFileName. When a copy kept earlier
// beside path holds the same bytes, that one is given instead (fresh false), so the same
// damage is kept, and told, once.
KeptCopy KeepDamagedCopy(const QString &path, const QByteArray &bytes,
                         const QDateTime &now = QDateTime::currentDateTime());
