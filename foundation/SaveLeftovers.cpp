#include "foundation/SaveLeftovers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool regularFileOfMine(const QString &path, bool ownerOnly)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid() && (!ownerOnly || (st.st_mode & 0777) == 0600);
}

} // namespace

QStringList RemoveSaveLeftovers(const QString &folder, bool withSubfolders)
{
    // mkostemp's six characters after the target's name.
    static const QRegularExpression leftover(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    QStringList removed;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return removed;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = leftover.match(name);
        if (!m.hasMatch())
            continue;
        const QString path = dir.filePath(name);
        if (regularFileOfMine(path, true) && regularFileOfMine(dir.filePath(m.captured(1)), false) &&
            QFile::remove(path))
            removed << path;
    }
    if (withSubfolders)
        for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            removed += RemoveSaveLeftovers(dir.filePath(sub), false);
    return removed;
}
