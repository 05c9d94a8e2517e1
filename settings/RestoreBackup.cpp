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
#include "foundation/IniFile.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "platform/NoFollowTree.h"
#include "settings/DataPlaces.h"
#include "settings/MenuTrees.h"
#include "settings/SettingsStore.h"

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
QString unfinishedMark(const QString &userDir)
{
    return folderOf(userDir) + QLatin1String(UnfinishedRestoreFile);
}

QString unfinishedMarkTemp(const QString &userDir)
{
    return folderOf(userDir) + u'.' + QLatin1String(UnfinishedRestoreFile) + QStringLiteral(".neu");
}

bool markUnfinished(const Places &p, bool data, bool ini)
{
    QByteArray bytes = "[Restore]\r\nBackupDir=" + QString(p.backupDir).remove(u'"').toUtf8() + "\r\n";
    bytes += QByteArray("Data=") + (data ? "True" : "False") + "\r\nIni=" + (ini ? "True" : "False") + "\r\n";
    // A fixed temporary name: a mark cut off before its rename leaves no file that the
    // clean-up of killed saves would keep (it has no target yet); the next start removes it.
    SafeFile f(unfinishedMark(p.userDir), unfinishedMarkTemp(p.userDir));
    return f.open() && f.write(bytes) && f.commit();
}
} // namespace

std::optional<Unfinished> UnfinishedRestore(const QString &userDir)
{
    const QString mark = unfinishedMark(userDir);
    if (userDir.isEmpty() || !QFileInfo(mark).isFile())
        return std::nullopt;
    Unfinished u;
    QFile f(mark);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const QString key = line.section(u'=', 0, 0), value = line.section(u'=', 1);
            if (key == QLatin1String("BackupDir"))
                u.backupDir = value;
            else if (key == QLatin1String("Data"))
                u.data = value == QLatin1String("True");
            else if (key == QLatin1String("Ini"))
                u.ini = value == QLatin1String("True");
        }
    return u;
}

Unfinishing OfferUndoOfUnfinishedRestore(Places p, const std::function<bool(const QString &question)> &ask,
                                         QStringList *errors)
{
    if (!p.userDir.isEmpty())
        QFile::remove(unfinishedMarkTemp(p.userDir));
    const std::optional<Unfinished> u = UnfinishedRestore(p.userDir);
    if (!u)
        return Unfinishing::None;
    p.backupDir = u->backupDir;
    Unfinishing result = Unfinishing::UndoKept;
    const bool undoThere = !u->backupDir.isEmpty() && platform::isOwnRealFolder(UndoFolder(u->backupDir));
    if (undoThere && ask(Format(text(9200), {p.userDir, UndoFolder(u->backupDir)}))) {
        const Outcome o = Undo(p, u->data, u->ini);
        const bool ok = o.refused == Refusal::None && o.errors.isEmpty() && (!u->data || o.dataRestored) &&
                        (!u->ini || o.iniRestored);
        if (errors)
            *errors << o.errors;
        result = ok ? Unfinishing::Undone : Unfinishing::UndoFailed;
    }
    // The undo stays offered on the restore page while it was not taken back.
    if (undoThere && result != Unfinishing::Undone && !p.iniFile.isEmpty()) {
        TMemIniFile ini(QString(p.iniFile).remove(u'"'));
        const QString on = QStringLiteral("True");
        if (u->data)
            ini.WriteString(SettingsStore::undoSection(), QStringLiteral("cbxUndoDaten_Enabled"), on);
        if (u->ini)
            ini.WriteString(SettingsStore::undoSection(), QStringLiteral("cbxUndoIniDatei_Enabled"), on);
        ini.UpdateFile();
    }
    QFile::remove(unfinishedMark(p.userDir));
    return result;
}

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

    if (!data && !ini)
        return o;
    // From here on the data folder or the settings file are overwritten: a start that
    // finds the mark offers the undo.
    if (!markUnfinished(p, data, ini)) {
        o.errors << Format(text(101), {unfinishedMark(p.userDir)});
        return o;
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
    QFile::remove(unfinishedMark(p.userDir));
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
