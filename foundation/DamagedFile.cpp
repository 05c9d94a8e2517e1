/*
 * Searches the copies already beside the file for one with identical bytes, and only when none
 * matches picks a free timestamped name and writes a new copy.
 */
#include "foundation/DamagedFile.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/SafeFile.h"
#include "platform/RegularFile.h"

QString DamagedFileName(const QString &path, const QDateTime &now)
{
    const QString base = path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = base;
    // isSymLink also catches a dangling link, for which exists is false because it follows the
    // link.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + u'-' + QString::number(n);
    return name;
}

KeptCopy KeepDamagedCopy(const QString &path, const QByteArray &bytes, const QDateTime &now)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QString prefix = info.fileName() + QStringLiteral(".damaged-");
    // Hidden is needed because the copies of a dot file are dot files too.
    for (const QString &name : dir.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden, QDir::Name)) {
        QByteArray kept;
        if (platform::readRegularFile(dir.filePath(name), bytes.size(), kept) ==
                platform::RegularFileRead::Read &&
            kept == bytes)
            return {dir.filePath(name), false};
    }
    const QString name = DamagedFileName(info.absoluteFilePath(), now);
    if (!WriteFileSafely(name, bytes))
        return {};
    return {name, true};
}
