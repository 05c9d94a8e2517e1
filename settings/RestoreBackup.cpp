#include "settings/RestoreBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/Texts.h"
#include "platform/NoFollowTree.h"
#include "settings/DataPlaces.h"
#include "settings/MenuTrees.h"

namespace restorebackup
{

namespace
{
QString folderOf(const QString &path)
{
    QString d = QString(path).remove(u'"');
    if (!d.isEmpty() && !d.endsWith(u'/'))
        d += u'/';
    return d;
}

QString iniFolder(const Places &p)
{
    return QFileInfo(QString(p.iniFile).remove(u'"')).absolutePath() + u'/';
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool copyTree(const QString &from, const QString &to)
{
    QString source = from, dest = to;
    return CopyDirectoryTree(source, dest, QString(), true);
}

// The settings file's companions from folder into the settings file's folder.
void copyCompanions(const QString &folder, const Places &p, Outcome &o)
{
    for (const char *name : CompanionFiles) {
        const QString source = folder + QLatin1String(name);
        if (!QFileInfo(source).isFile())
            continue;
        const QString target = iniFolder(p) + QLatin1String(name);
        if (QLatin1String(name).endsWith(QLatin1String(".akt")) && !IsWholeTreeFile(readAll(source), name)) {
            // The trees keep what they show rather than lose their marks.
            o.companionsRefused << QLatin1String(name);
            continue;
        }
        if (CopyFile(source, target))
            o.companionsCopied << QLatin1String(name);
        else
            o.errors << Format(text(101), {target});
    }
}

// Copies the settings file with its companions from folder over the current ones.
void bringBackIni(const QString &folder, const Places &p, Outcome &o, bool &done)
{
    const QString ini = QString(p.iniFile).remove(u'"');
    const QString source = folder + QLatin1String(IniInBackup);
    done = QFileInfo(source).isFile() && CopyFile(source, ini) && QFileInfo::exists(ini);
    if (!done) {
        o.errors << Format(text(101), {ini});
        return;
    }
    copyCompanions(folder, p, o);
}
} // namespace

QList<ListLine> DatedBackups(const QString &backupDir, const QDate &today, bool *laterThanToday)
{
    if (laterThanToday)
        *laterThanToday = false;
    QList<ListLine> lines;
    const QString b = folderOf(backupDir);
    if (b.isEmpty() || !QFileInfo(b).isDir())
        return lines;
    QStringList names;
    ListSubDirectories(b, names);
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        if (!IsDatedBackupName(name))
            continue;
        const QDate date = QDate::fromString(name, QStringLiteral("yyyy_MM_dd"));
        if (laterThanToday && date > today)
            *laterThanToday = true;
        lines << ListLine{FormatDateTime(QStringLiteral("ddd"), FromQDate(date)) + u'\t' + name, name};
    }
    return lines;
}

QString UndoFolder(const QString &backupDir)
{
    return folderOf(backupDir) + QStringLiteral("Undo/");
}

Refusal CheckBackupFolder(const Places &p)
{
    const QString b = folderOf(p.backupDir);
    if (b.isEmpty() || !QFileInfo(b).isDir())
        return Refusal::NoBackupFolder;
    if (dataplaces::FoldersNest(b, p.userDir) || dataplaces::FoldersNest(b, iniFolder(p)))
        return Refusal::Nested;
    return Refusal::None;
}

Outcome Restore(const Places &p, const QString &folder, bool data, bool ini)
{
    Outcome o;
    o.refused = CheckBackupFolder(p);
    const QString source = folderOf(p.backupDir) + folder + u'/';
    if (o.refused == Refusal::None && (!IsDatedBackupName(folder) || !platform::isOwnRealFolder(source)))
        o.refused = Refusal::NoSource;
    if (o.refused != Refusal::None || (!data && !ini))
        return o;

    // The undo copy: emptied, then the current state.
    // The backup folder may be shared: whatever bears the name "Undo" (a link planted there
    // included) is removed itself, and the undo copy goes into a folder made here and now.
    const QString undo = UndoFolder(p.backupDir);
    if (QFileInfo(undo.chopped(1)).isSymLink() || QFileInfo::exists(undo))
        DeleteDirectoryTree(undo.chopped(1));
    if (!platform::makeOwnFolder(undo.chopped(1))) {
        o.errors << Format(text(100), {undo});
        return o;
    }
    if (data)
        o.dataUndoSaved = copyTree(p.userDir, undo);
    if (ini) {
        o.iniUndoSaved = CopyFile(QString(p.iniFile).remove(u'"'), undo + QLatin1String(IniInBackup));
        if (o.iniUndoSaved)
            for (const char *name : CompanionFiles)
                if (QFileInfo(iniFolder(p) + QLatin1String(name)).isFile())
                    o.iniUndoSaved =
                        CopyFile(iniFolder(p) + QLatin1String(name), undo + QLatin1String(name)) &&
                        o.iniUndoSaved;
    }
    // Nothing is overwritten that could not be saved first.
    if (data && !o.dataUndoSaved) {
        o.errors << Format(text(100), {undo});
        data = false;
    }
    if (ini && !o.iniUndoSaved) {
        o.errors << Format(text(101), {undo + QLatin1String(IniInBackup)});
        ini = false;
    }

    if (data) {
        o.dataRestored = copyTree(source, p.userDir);
        if (o.dataRestored) {
            o.restartNeeded = true;
        } else {
            o.errors << Format(text(100), {p.userDir});
            // Half a restore is worse than none: the saved state goes back.
            copyTree(undo, p.userDir);
        }
    }
    if (ini) {
        bringBackIni(source, p, o, o.iniRestored);
        if (!o.iniRestored)
            CopyFile(undo + QLatin1String(IniInBackup), QString(p.iniFile).remove(u'"'));
    }
    return o;
}

Outcome Undo(const Places &p, bool data, bool ini)
{
    Outcome o;
    o.refused = CheckBackupFolder(p);
    if (o.refused != Refusal::None)
        return o;
    const QString undo = UndoFolder(p.backupDir);
    // Only an undo copy this user made is taken back, never what a link points to.
    if (!platform::isOwnRealFolder(undo))
        return o;
    if (data) {
        o.dataRestored = copyTree(undo, p.userDir);
        if (o.dataRestored)
            o.restartNeeded = true;
        else
            o.errors << Format(text(100), {p.userDir});
    }
    if (ini && QFileInfo(undo + QLatin1String(IniInBackup)).isFile())
        bringBackIni(undo, p, o, o.iniRestored);
    return o;
}

bool IsWholeTreeFile(const QByteArray &bytes, const QString &fileName)
{
    const QByteArrayView magic = fileName.compare(QLatin1String("Menu.akt"), Qt::CaseInsensitive) == 0
                                     ? menutrees::MenuMagic
                                     : menutrees::TimesMagic;
    if (!bytes.startsWith(magic) || bytes.size() < magic.size() + 2)
        return false;
    const quint16 count = qFromLittleEndian<quint16>(bytes.constData() + magic.size());
    return bytes.size() >= magic.size() + 2 + qsizetype(count) * 8 &&
           menutrees::DecodeTreeFile(bytes, magic).has_value();
}

} // namespace restorebackup
