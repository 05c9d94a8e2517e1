#include "foundation/PlaceParameters.h"

#include <QDir>

QStringList PlaceParameters(const QStringList &arguments, const QString &currentDir)
{
    QStringList out;
    for (const QString &p : arguments) {
        const QString prefix = p.left(3).toUpper();
        if (prefix != QLatin1String("/U=") && prefix != QLatin1String("/I="))
            continue;
        QString rest = p.mid(3);
        rest.remove(u'"');
        if (rest.trimmed().isEmpty())
            continue;
        // A folder keeps its closing slash: the clock reads "/U=" as a folder either way.
        const bool folder = rest.endsWith(u'/');
        QString path = QDir::cleanPath(QDir::isAbsolutePath(rest) ? rest : QDir(currentDir).filePath(rest));
        if (folder && !path.endsWith(u'/'))
            path += u'/';
        out << prefix + path;
    }
    return out;
}
