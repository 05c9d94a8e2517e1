/*
 * Picks the "/U=" and "/I=" arguments, in any letter case, and returns them in their order with
 * upper-case prefixes and absolute paths, given an absolute currentDir; others and blank values
 * are dropped.
 */
#include "foundation/PlaceParameters.h"

#include <QDir>

#include "foundation/CommonTools.h"

QStringList PlaceParameters(const QStringList &arguments, const QString &currentDir)
{
    QStringList out;
    for (const QString &p : arguments) {
        const QString prefix = p.left(3).toUpper();
        if (prefix != QLatin1String("/U=") && prefix != QLatin1String("/I="))
            continue;
        const QString rest = WithoutEnclosingQuotes(p.mid(3));
        if (rest.trimmed().isEmpty())
            continue;
        // A folder keeps its closing slash: the clock reads "/U=" as a folder either way.
        const bool folder = rest.endsWith(u'/');
        QString path = QDir::cleanPath(QDir::isAbsolutePath(rest) ? rest : QDir(currentDir).filePath(rest));
        // cleanPath strips a closing slash except from the root, hence the test.
        if (folder && !path.endsWith(u'/'))
            path += u'/';
        out << prefix + path;
    }
    return out;
}
