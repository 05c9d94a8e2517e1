/*
 * Reduces folder and file paths to one canonical spelling, so that places can be compared as plain
 * strings. CanonicalFolder and CanonicalFile strip quotes and outer blanks, make the path absolute
 * and pass it through resolved(). The comparisons below build on these two and keep no state.
 */
#include "settings/DataPlaces.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/CommonTools.h"

namespace dataplaces
{

namespace
{
// The longest existing head of path resolved, the rest appended as written.
QString resolved(const QString &absolute)
{
    QString head = QDir::cleanPath(absolute);
    QString tail;
    // With only /data existing, /data/a/b moves /b and then /a into tail, leaving head /data and
    // tail /a/b.
    while (!head.isEmpty() && head != QLatin1String("/") && !QFileInfo::exists(head)) {
        const int cut = head.lastIndexOf(u'/');
        tail = head.mid(cut) + tail;
        head = cut > 0 ? head.left(cut) : QStringLiteral("/");
    }
    // canonicalFilePath() is empty for a path that does not exist; head is then used as it stands.
    const QString real = QFileInfo(head).canonicalFilePath();
    // With the root as head the joined text starts with two slashes, which cleanPath folds into
    // one.
    return QDir::cleanPath((real.isEmpty() ? head : real) + tail);
}
} // namespace

QString CanonicalFolder(const QString &path)
{
    const QString plain = WithoutEnclosingQuotes(path).trimmed();
    if (plain.isEmpty())
        return QString();
    QString r = resolved(QFileInfo(plain).absoluteFilePath());
    if (!r.endsWith(u'/'))
        r += u'/';
    return r;
}

QString CanonicalFile(const QString &path)
{
    const QString plain = WithoutEnclosingQuotes(path).trimmed();
    if (plain.isEmpty())
        return QString();
    return resolved(QFileInfo(plain).absoluteFilePath());
}

bool SameFolder(const QString &a, const QString &b)
{
    return !a.isEmpty() && CanonicalFolder(a) == CanonicalFolder(b);
}

bool SameFile(const QString &a, const QString &b)
{
    return !a.isEmpty() && CanonicalFile(a) == CanonicalFile(b);
}

bool FoldersNest(const QString &a, const QString &b)
{
    const QString ca = CanonicalFolder(a), cb = CanonicalFolder(b);
    // The closing slashes matter: /data/ab/ does not start with /data/a/, so mere name prefixes do
    // not count as nesting.
    return !ca.isEmpty() && !cb.isEmpty() && (ca.startsWith(cb) || cb.startsWith(ca));
}

bool FolderHoldsFiles(const QString &path)
{
    const QDir d(WithoutEnclosingQuotes(path));
    return d.exists() &&
           !d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

} // namespace dataplaces
