#include "settings/RestoreBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/CommonTools.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FileCopy.h"
#include "foundation/FolderFile.h"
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
    QString d = WithoutEnclosingQuotes(path);
    if (!d.isEmpty() && !d.endsWith(u'/'))
        d += u'/';
    return d;
}

QString iniFolder(const Places &p)
{
    return QFileInfo(WithoutEnclosingQuotes(p.iniFile)).absolutePath() + u'/';
}

// The whole of a plain file in an open folder; empty when there is none.
QByteArray readAt(int folder, const QString &name)
{
    const int fd = ::openat(folder, QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st {
    };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[8192];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            bytes.append(buffer, n);
        }
    }
    ::close(fd);
    return bytes;
}

bool isFileAt(int folder, const QString &name)
{
    struct stat st {
    };
    return ::fstatat(folder, QFile::encodeName(name).constData(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

// What a data restore added to the data folder is listed in the undo copy, so that the undo
// can take exactly that away again; the list itself is never copied into the data folder.
// After an empty line follow the names the undo copy holds for the settings file alone (its
// copy and the companions, when the data folder has no file of that name): the undo of the
// data leaves them out.
const QString AddedList = QStringLiteral("RestoreAdded.lst");

struct AddedByRestore {
    QStringList paths;   // added to the data folder, relative to it
    QStringList notData; // in the undo copy for the settings file only
};

AddedByRestore readAddedList(int undo)
{
    AddedByRestore added;
    QStringList *into = &added.paths;
    for (const QString &line : QString::fromUtf8(readAt(undo, AddedList)).split(u'\n')) {
        if (line.isEmpty()) {
            into = &added.notData;
            continue;
        }
        const QStringList parts = line.split(u'/');
        if (!line.startsWith(u'/') && !parts.contains(QStringLiteral("..")) &&
            !parts.contains(QStringLiteral(".")) && !parts.contains(QString()))
            *into << line;
    }
    return added;
}

// Removes the entries named by added.paths (relative to the folder data) that the undo
// copy of the data does not hold, the deepest first; a folder only when it is empty then, so
// that what was put there after the restore stays.
bool removeAdded(int data, int undo, const AddedByRestore &added)
{
    const QStringList &paths = added.paths;
    bool ok = true;
    for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
        const QStringList parts = it->split(u'/');
        platform::Folder inData, inUndo;
        int parentData = data, parentUndo = undo;
        for (qsizetype i = 0; i + 1 < parts.size() && parentData >= 0; ++i) {
            inData = platform::Folder::openIn(parentData, parts[i], false);
            inUndo = platform::Folder::openIn(parentUndo, parts[i], false);
            parentData = inData.fd();
            parentUndo = inUndo.fd();
        }
        const QByteArray name = QFile::encodeName(parts.last());
        struct stat st {
        };
        if (parentData < 0 || ::fstatat(parentData, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        struct stat before {
        };
        const bool forIniOnly = parts.size() == 1 && added.notData.contains(parts.last());
        if (!forIniOnly && parentUndo >= 0 &&
            ::fstatat(parentUndo, name.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0)
            continue; // it was there before the restore
        if (S_ISDIR(st.st_mode)) {
            if (::unlinkat(parentData, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY &&
                errno != EEXIST && errno != ENOENT)
                ok = false;
        } else if (::unlinkat(parentData, name.constData(), 0) != 0 && errno != ENOENT) {
            ok = false;
        }
    }
    return ok;
}

// Puts the undo copy back into the data folder: what it holds, and away what the restore
// added.
bool putBackData(int undo, int data, const QString &undoPath, const QString &dataPath)
{
    const AddedByRestore added = readAddedList(undo);
    const bool copied =
        CopyTreeAt(undo, data, undoPath, dataPath, {}, QStringList{AddedList} + added.notData);
    return removeAdded(data, undo, added) && copied;
}

// The settings file's companions from folder into the settings file's folder.
void copyCompanions(int folder, const Places &p, Outcome &o)
{
    for (const char *name : CompanionFiles) {
        if (!isFileAt(folder, QLatin1String(name)))
            continue;
        const QString target = iniFolder(p) + QLatin1String(name);
        if (QLatin1String(name).endsWith(QLatin1String(".akt")) &&
            !IsWholeTreeFile(readAt(folder, QLatin1String(name)), name)) {
            // The trees keep what they show rather than lose their marks.
            o.companionsRefused << QLatin1String(name);
            continue;
        }
        if (CopyFileOutOf(folder, QLatin1String(name), target))
            o.companionsCopied << QLatin1String(name);
        else
            o.errors << Format(text(101), {target});
    }
}

// Copies the settings file with its companions from folder over the current ones.
void bringBackIni(int folder, const Places &p, Outcome &o, bool &done)
{
    const QString ini = WithoutEnclosingQuotes(p.iniFile);
    const QString name = QLatin1String(IniInBackup);
    done = isFileAt(folder, name) && CopyFileOutOf(folder, name, ini) && QFileInfo::exists(ini);
    if (!done) {
        o.errors << Format(text(101), {ini});
        return;
    }
    copyCompanions(folder, p, o);
}

// The data folder, made when missing, opened once.
platform::Folder openDataFolder(const Places &p)
{
    const QString d = folderOf(p.userDir);
    if (d.isEmpty() || !MakeOwnerOnlyPath(d))
        return {};
    return platform::Folder::open(d);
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
    QByteArray bytes = "[Restore]\r\nBackupDir=" + WithoutEnclosingQuotes(p.backupDir).toUtf8() + "\r\n";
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
    QByteArray bytes;
    ReadFolderFile(mark, 64 * 1024, bytes);
    for (const QByteArray &raw : bytes.split('\n')) {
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
        TMemIniFile ini(WithoutEnclosingQuotes(p.iniFile));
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
    if (o.refused != Refusal::None)
        return o;
    // The backup folder and the chosen backup are opened once, here: everything after reads
    // through them. A shared backup folder lets others rename a folder and put a link in its
    // place while the undo copy is made; what is opened now stays what is copied.
    const platform::Folder backup = platform::Folder::open(folderOf(p.backupDir));
    if (!backup.isOpen()) {
        o.refused = Refusal::NoBackupFolder;
        return o;
    }
    const platform::Folder source =
        IsDatedBackupName(folder) ? platform::Folder::openIn(backup.fd(), folder, true) : platform::Folder();
    if (!source.isOpen())
        o.refused = Refusal::NoSource;
    if (o.refused != Refusal::None || (!data && !ini))
        return o;

    // The undo copy: emptied, then the current state.
    // The backup folder may be shared: whatever bears the name "Undo" (a link planted there
    // included) is removed itself, and the undo copy goes into a folder made here and now.
    const QString undoPath = UndoFolder(p.backupDir);
    const QString undoName = QStringLiteral("Undo");
    platform::removeTreeAt(backup.fd(), undoName);
    const platform::Folder undo = platform::Folder::makeIn(backup.fd(), undoName);
    if (!undo.isOpen()) {
        o.errors << Format(text(100), {undoPath});
        return o;
    }
    platform::Folder dataFolder;
    if (data) {
        dataFolder = openDataFolder(p);
        o.dataUndoSaved =
            dataFolder.isOpen() && CopyTreeAt(dataFolder.fd(), undo.fd(), folderOf(p.userDir), undoPath);
        // What the restore will add, so that the undo can take it away again.
        if (o.dataUndoSaved) {
            QByteArray list;
            for (const QString &path : MissingInTarget(source.fd(), dataFolder.fd()))
                list += path.toUtf8() + '\n';
            list += '\n';
            QStringList forIni{QLatin1String(IniInBackup)};
            for (const char *name : CompanionFiles)
                forIni << QLatin1String(name);
            struct stat st {
            };
            for (const QString &name : std::as_const(forIni))
                if (ini && ::fstatat(dataFolder.fd(), QFile::encodeName(name).constData(), &st,
                                     AT_SYMLINK_NOFOLLOW) != 0)
                    list += name.toUtf8() + '\n';
            SafeFile f(undo.fd(), AddedList, undoPath);
            o.dataUndoSaved = f.open() && f.write(list) && f.commit();
        }
    }
    const QString iniPath = WithoutEnclosingQuotes(p.iniFile);
    if (ini) {
        o.iniUndoSaved = CopyFileInto(iniPath, undo.fd(), QLatin1String(IniInBackup), undoPath);
        if (o.iniUndoSaved)
            for (const char *name : CompanionFiles)
                if (QFileInfo(iniFolder(p) + QLatin1String(name)).isFile())
                    o.iniUndoSaved = CopyFileInto(iniFolder(p) + QLatin1String(name), undo.fd(),
                                                  QLatin1String(name), undoPath) &&
                                     o.iniUndoSaved;
    }
    // Nothing is overwritten that could not be saved first.
    if (data && !o.dataUndoSaved) {
        o.errors << Format(text(100), {undoPath});
        data = false;
    }
    if (ini && !o.iniUndoSaved) {
        o.errors << Format(text(101), {undoPath + QLatin1String(IniInBackup)});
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
        o.dataRestored = CopyTreeAt(source.fd(), dataFolder.fd(), folderOf(p.backupDir) + folder + u'/',
                                    folderOf(p.userDir));
        if (o.dataRestored) {
            o.restartNeeded = true;
        } else {
            o.errors << Format(text(100), {p.userDir});
            // Half a restore is worse than none: the saved state goes back.
            putBackData(undo.fd(), dataFolder.fd(), undoPath, folderOf(p.userDir));
        }
    }
    if (ini) {
        bringBackIni(source.fd(), p, o, o.iniRestored);
        if (!o.iniRestored)
            CopyFileOutOf(undo.fd(), QLatin1String(IniInBackup), iniPath);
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
    // Only an undo copy this user made is taken back, never what a link points to.
    const platform::Folder backup = platform::Folder::open(folderOf(p.backupDir));
    const platform::Folder undo = platform::Folder::openIn(backup.fd(), QStringLiteral("Undo"), true);
    if (!undo.isOpen())
        return o;
    if (data) {
        const platform::Folder dataFolder = openDataFolder(p);
        o.dataRestored = dataFolder.isOpen() && putBackData(undo.fd(), dataFolder.fd(),
                                                            UndoFolder(p.backupDir), folderOf(p.userDir));
        if (o.dataRestored)
            o.restartNeeded = true;
        else
            o.errors << Format(text(100), {p.userDir});
    }
    if (ini && isFileAt(undo.fd(), QLatin1String(IniInBackup))) {
        bringBackIni(undo.fd(), p, o, o.iniRestored);
        // The undo copy holds every companion the settings file had before the restore: one
        // it lacks came with the restore and goes again, or the trees of the restored state
        // would stay beside the settings file put back.
        if (o.iniRestored)
            for (const char *name : CompanionFiles) {
                const QString path = iniFolder(p) + QLatin1String(name);
                if (!isFileAt(undo.fd(), QLatin1String(name)) && QFileInfo(path).isFile() &&
                    !QFile::remove(path))
                    o.errors << Format(text(101), {path});
            }
    }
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
