#include "foundation/SaveLeftovers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/SafeFile.h"

namespace
{

bool regularFileOfMine(const QString &path)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// Removes the leftover at path when it is one: a regular owner-only file of this user that
// no running save holds locked. The checks run on the opened file.
bool removeLeftover(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {
    };
    bool removed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 0777) == 0600 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Still the same file under the name: removed while the lock is held.
        struct stat now {
        };
        removed = ::lstat(native.constData(), &now) == 0 && now.st_ino == st.st_ino &&
                  now.st_dev == st.st_dev && ::unlink(native.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

} // namespace

QStringList RemoveSaveLeftovers(const QString &folder, bool withSubfolders)
{
    // mkostemps' six characters after the target's name, then SafeFile's own suffix.
    static const QRegularExpression leftover(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}") +
                                             QRegularExpression::escape(QLatin1String(SafeFileTempSuffix)) +
                                             u'$');
    QStringList removed;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return removed;
    // Unsorted, and the pattern only for names that may be a leftover: a start looks into the
    // folder of every year of data.
    const QLatin1String suffix(SafeFileTempSuffix);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (!name.startsWith(u'.') || !name.endsWith(suffix))
            continue;
        const QRegularExpressionMatch m = leftover.match(name);
        if (!m.hasMatch())
            continue;
        const QString path = dir.filePath(name);
        if (regularFileOfMine(dir.filePath(m.captured(1))) && removeLeftover(path))
            removed << path;
    }
    if (withSubfolders)
        for (const QString &sub :
             dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted))
            removed += RemoveSaveLeftovers(dir.filePath(sub), false);
    return removed;
}
