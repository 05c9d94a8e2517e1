/*
 * Copies, moves and prunes files and folders, either by path or through open folder descriptors.
 * ShellCopy goes by path through copyTree and copyOne to CopyFile; CopyTreeAt and
 * CopyDirectoryTree walk with copyTreeAt, which opens each sub-folder from its parent's
 * descriptor. The copy routines fill a SafeFile and commit it only once content and rights are in
 * place. The int results mean 0 done, 1 stopped, 2 something failed: a stop ends the walk at once,
 * a failure is remembered while the rest goes on. The thread classes at the end run these
 * functions in the background.
 */
#include "foundation/FileCopy.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/CommonTools.h"
#include "foundation/DateTime.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "platform/NoFollowTree.h"
#include "platform/RegularFile.h"

namespace
{

QString withoutQuotes(const QString &s)
{
    return WithoutEnclosingQuotes(s);
}

// The root "/" stays as it is.
QString stripTrailingSlash(QString s)
{
    while (s.size() > 1 && s.endsWith(u'/'))
        s.chop(1);
    return s;
}

// True when inner lies in outer or is outer.
bool isInside(const QString &inner, const QString &outer)
{
    // The slash added to both paths keeps "/data/ab" from counting as inside "/data/a".
    const QString i = QDir::cleanPath(QFileInfo(inner).absoluteFilePath()) + u'/';
    const QString o = QDir::cleanPath(QFileInfo(outer).absoluteFilePath()) + u'/';
    return i.startsWith(o);
}

// Judges a whole path, as ShellCopy gets it; the walk by descriptors uses isHousekeepingName for
// single names instead.
bool isSystemHousekeeping(const QString &path)
{
    return path.contains(QLatin1String("$RECYCLE.BIN"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String("/System Volume Information"), Qt::CaseInsensitive) ||
           path.contains(QLatin1String("/.Trash-"));
}

void showText100(const QString &path)
{
    ShowMessage(MessageKind::Error, text(100).replace(QLatin1String("%s"), path));
}

// Copies one file into an existing folder (or to an exact target path).
int copyOne(const QString &src, const QString &target, bool overwrite, const CopyProgressFn &progress)
{
    // Progress is asked before the file is touched, also for one that is then left alone because
    // it exists.
    if (progress && !progress(src))
        return 1;
    // A target that is there already counts as done, not as a failure.
    if (!overwrite && QFileInfo::exists(target))
        return 0;
    return CopyFile(src, target) ? 0 : 2;
}

int copyTree(const QString &srcDir, const QString &destDir, bool overwrite, const CopyProgressFn &progress)
{
    // The folder has to exist before its entries are copied, so an empty source folder arrives as
    // well.
    if (!MakeOwnerOnlyPath(destDir))
        return 2;
    int result = 0;
    QDir d(srcDir);
    const auto entries =
        d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &e : entries) {
        if (Terminating)
            return 1;
        const QString target = destDir + u'/' + e.fileName();
        // A link to a folder is not descended into, which also keeps a link pointing upwards from
        // sending the walk in circles.
        int r = e.isDir() && !e.isSymLink() ? copyTree(e.absoluteFilePath(), target, overwrite, progress)
                                            : copyOne(e.absoluteFilePath(), target, overwrite, progress);
        if (r == 1)
            return 1;
        if (r == 2)
            result = 2;
    }
    return result;
}

// Copies the open file in into out (not yet committed) with its modification time and
// the given rights.
bool copyOpenFile(int in, SafeFile &out, unsigned mode)
{
    struct stat st {
    };
    // Checked on the open descriptor and not by name, so what is tested is what will be read.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        // A signal can interrupt the read before any byte has come; that is no error, and the read
        // is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !out.write(buffer, n)))
            return false;
        if (n == 0)
            break;
    }
    // The time is set after the last write, since writing would change it again. UTIME_OMIT leaves
    // the access time alone. A file system that refuses the time does not make the copy fail,
    // while refused rights do.
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::futimens(out.handle(), times);
    // The mask lets through only the nine read, write and execute bits.
    return ::fchmod(out.handle(), mode & 0777) == 0;
}

// Opens a file to copy from without blocking on anything that is no plain file (a FIFO put
// in its place).
int openToRead(int folder, const QByteArray &name)
{
    // Without O_NONBLOCK, opening a FIFO for reading would wait until some process opens it for
    // writing. The flag makes no difference to reading an ordinary file.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {
    };
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Takes over the descriptor in and closes it whatever happens. A negative one is allowed and gives
// false, so callers can pass the result of openToRead unchecked.
bool copyFdInto(int in, SafeFile &out, unsigned mode)
{
    // The order counts: commit is reached only when opening, content and rights have all
    // succeeded; otherwise the cancel below gives the new file up.
    const bool ok = in >= 0 && out.open() && copyOpenFile(in, out, mode) && out.commit();
    if (!ok)
        out.cancel();
    if (in >= 0)
        ::close(in);
    return ok;
}

// The first two names must match as a whole, the last one by its beginning, as in ".Trash-1000".
bool isHousekeepingName(const QString &name)
{
    return name.compare(QLatin1String("$RECYCLE.BIN"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("System Volume Information"), Qt::CaseInsensitive) == 0 ||
           name.startsWith(QLatin1String(".Trash-"));
}

// Sorting gives the walk and the list of MissingInTarget a fixed order, whatever order the file
// system returns.
QStringList sortedNames(int fd)
{
    QStringList names = platform::namesInFolder(fd);
    names.sort();
    return names;
}

// The link itself is looked at, so a link to a folder is no folder here. A name that cannot be
// examined is none either.
bool isFolderAt(int parent, const QString &name)
{
    struct stat st {
    };
    return ::fstatat(parent, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(st.st_mode);
}

// 0 done, 1 stopped (progress or the program's end), 2 something failed.
int copyTreeAt(int src, int dst, const QString &label, const QString &destLabel,
               const CopyProgressFn &progress, const QStringList &leaveOut, const QString &exceptMask)
{
    int result = 0;
    for (const QString &name : sortedNames(src)) {
        if (Terminating)
            return 1;
        // leaveOut covers files and folders, but only at the top: the recursion below passes an
        // empty list and an empty mask. With leaveOut "tmp", a folder "tmp" is skipped and "a/tmp"
        // is copied.
        if (leaveOut.contains(name) || isHousekeepingName(name))
            continue;
        int r = 0;
        if (isFolderAt(src, name)) {
            const platform::Folder from = platform::Folder::openIn(src, name, false);
            const platform::Folder into = platform::Folder::openOrMakeIn(dst, name);
            // A folder that cannot be opened on either side counts as one failure, and its
            // neighbours are still copied.
            r = from.isOpen() && into.isOpen() ? copyTreeAt(from.fd(), into.fd(), label + name + u'/',
                                                            destLabel + name + u'/', progress, {}, QString())
                                               : 2;
        } else {
            // The test for an empty mask is needed, because MatchesMask takes an empty mask as
            // fitting every name and nothing would be copied.
            if (!exceptMask.isEmpty() && MatchesMask(name, exceptMask))
                continue;
            if (progress && !progress(label + name))
                return 1;
            // Unlike copyOne, this makes no test for an existing target.
            r = CopyFileAt(src, name, dst, name, destLabel) ? 0 : 2;
        }
        if (r == 1)
            return 1;
        if (r == 2)
            result = 2;
    }
    return result;
}

// Compares names only, not sizes or times. A missing folder is listed and then walked too, so a
// missing "a" that holds "b" gives "a" and "a/b".
void listMissing(int src, int dst, const QString &prefix, QStringList &missing)
{
    for (const QString &name : sortedNames(src)) {
        struct stat st {
        };
        // Without an open target folder nothing can be there, so all names of the source are
        // reported.
        const bool there =
            dst >= 0 && ::fstatat(dst, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!there)
            missing << prefix + name;
        if (isFolderAt(src, name)) {
            const platform::Folder from = platform::Folder::openIn(src, name, false);
            const platform::Folder into =
                there ? platform::Folder::openIn(dst, name, false) : platform::Folder();
            if (from.isOpen())
                listMissing(from.fd(), into.fd(), prefix + name + u'/', missing);
        }
    }
}

} // namespace

bool CopyFileAt(int sourceFolder, const QString &name, int destFolder, const QString &destName,
                const QString &destFolderPath, unsigned mode)
{
    SafeFile out(destFolder, destName, destFolderPath);
    return copyFdInto(openToRead(sourceFolder, QFile::encodeName(name)), out, mode);
}

bool CopyFileInto(const QString &source, int destFolder, const QString &name, const QString &destFolderPath,
                  unsigned mode)
{
    SafeFile out(destFolder, name, destFolderPath);
    // AT_FDCWD lets source be an ordinary path, absolute or relative to the current folder.
    return copyFdInto(openToRead(AT_FDCWD, QFile::encodeName(source)), out, mode);
}

bool CopyFileOutOf(int sourceFolder, const QString &name, const QString &dest, unsigned mode)
{
    SafeFile out(dest);
    return copyFdInto(openToRead(sourceFolder, QFile::encodeName(name)), out, mode);
}

// Stopping counts as success here, as only a result of 2 gives false; a caller that can cancel
// must remember that itself. Both descriptors stay open and remain the caller's.
bool CopyTreeAt(int sourceFd, int destFd, const QString &sourcePath, const QString &destPath,
                const CopyProgressFn &progress, const QStringList &leaveOut)
{
    // An empty path stays empty, so the names told to progress are then relative to the source
    // folder.
    const auto slashed = [](const QString &p) { return p.isEmpty() || p.endsWith(u'/') ? p : p + u'/'; };
    return sourceFd >= 0 && destFd >= 0 &&
           copyTreeAt(sourceFd, destFd, slashed(sourcePath), slashed(destPath), progress, leaveOut,
                      QString()) != 2;
}

QStringList MissingInTarget(int sourceFd, int destFd)
{
    QStringList missing;
    if (sourceFd >= 0)
        listMissing(sourceFd, destFd, QString(), missing);
    return missing;
}

bool CopyFile(const QString &source, const QString &dest, QString *error, unsigned mode)
{
    QString target = dest;
    // A target ending in "/" means a folder: "/a/x.txt" copied to "/b/" becomes "/b/x.txt". A
    // folder named without the slash is refused further down.
    if (target.endsWith(u'/'))
        target += QFileInfo(source).fileName();
    target = QFileInfo(target).absoluteFilePath();

    // Only an ordinary file is copied, and a FIFO under the name is not waited on.
    const int inFd = platform::openRegularFile(source);
    QFile in;
    if (inFd < 0 || !in.open(inFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // QFile closes the descriptor only once it has opened it, so after a failed open it must
        // be closed here.
        if (inFd >= 0)
            ::close(inFd);
        if (error)
            *error = QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(source);
        return false;
    }
    SafeFile out(target);
    if (QFileInfo(target).isDir() || !out.open()) {
        if (error)
            *error = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target);
        return false;
    }
    char buffer[8192];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0 || (n > 0 && !out.write(buffer, n))) {
            out.cancel();
            if (error)
                *error = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target);
            return false;
        }
        if (n == 0)
            break;
    }
    // The copy keeps the time of its source; it is set before the rename, on the file
    // this routine made, so nothing else is touched.
    struct stat held {
    };
    // The time has to be read before in.close(), which closes inFd as well.
    const bool timed = ::fstat(inFd, &held) == 0;
    in.close();
    // The fraction is cut to whole milliseconds: 123456789 ns becomes 123000000 ns. If the
    // source's time could not be read, both entries are omitted and the copy keeps its own.
    const timespec times[2] = {{0, UTIME_OMIT},
                               timed ? timespec{held.st_mtim.tv_sec, (held.st_mtim.tv_nsec / 1000000) * 1000000L}
                                     : timespec{0, UTIME_OMIT}};
    ::futimens(out.handle(), times);
    // The rights are set before the commit, so the file does not appear under its final name with
    // other ones.
    if (::fchmod(out.handle(), mode & 0777) != 0) {
        out.cancel();
        if (error)
            *error = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target);
        return false;
    }
    if (!out.commit()) {
        if (error)
            *error = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target);
        return false;
    }
    return true;
}

// Tries a rename first, and only when the target does not exist. Otherwise the content is copied
// over the target and the source stays where it is; the result Copied tells the caller so.
MoveResult MoveFile(const QString &source, const QString &dest, QString *error)
{
    const QString target = QFileInfo(dest).absoluteFilePath();
    if (!QFileInfo::exists(target) && QFile::rename(source, target))
        return MoveResult::Moved;
    // Reached only when no rename took place, so a write-protected file can still be moved by
    // renaming.
    if (!QFileInfo(source).isWritable() || HasAttr(source, faReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot move file %1").arg(source);
        return MoveResult::Failed;
    }
    return CopyFile(source, target, error) ? MoveResult::Copied : MoveResult::Failed;
}

qint64 FileSizeByName(const QString &fileName)
{
    const QFileInfo fi(fileName);
    // -1 stands for a missing file or a folder, so that 0 can mean an empty file.
    return fi.exists() && fi.isFile() ? fi.size() : -1;
}

TDateTime GetFileDateTime(const QString &fileName)
{
    const QFileInfo fi(fileName);
    return fi.exists() ? FromQDateTime(fi.lastModified()) : 0;
}

bool HasAttr(const QString &fileName, int attr)
{
    const QFileInfo fi(fileName);
    if (!fi.exists())
        return false;
    int have = 0;
    // Both must hold: this process cannot write the file and its owner's write bit is off. A file
    // of another user with mode 0644 is therefore not read-only here.
    if (!fi.isWritable() && !(QFile::permissions(fileName) & QFileDevice::WriteOwner))
        have |= faReadOnly;
    if (fi.isHidden())
        have |= faHidden;
    if (fi.isDir())
        have |= faDirectory;
    // All bits asked for must be present, not just one of them.
    return (have & attr) == attr;
}

// Each character is replaced by exactly one, so the length stays: "a:b?" with "_" gives "a_b_".
// The file set includes "/", so it suits a single name and not a path.
QString ReplaceInvalidChars(const QString &s, QChar replaceChar, bool forFileName)
{
    static const QString fileSet = QStringLiteral("'*/:<>?\\|");
    static const QString iniSet = QStringLiteral(" \"'+;<=>?[\\]|");
    const QString &set = forFileName ? fileSet : iniSet;
    QString out = s;
    for (QChar &c : out)
        if (set.contains(c))
            c = replaceChar;
    return out;
}

namespace
{
// Makes the folder path with every missing parent, from the deepest level that exists
// down.
bool makePath(const QString &path, FolderAccess access)
{
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return true;
    QStringList missing;
    // Climbs until something exists, putting each parent in front. With "/a" present, "/a/b/c"
    // gives "/a/b" and then "/a/b/c", the order in which they must be made.
    for (QString p = clean; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        // A path that is its own parent would keep the loop running for ever.
        if (QFileInfo(p).path() == p)
            break;
    }
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &p : std::as_const(missing)) {
        // Owner-only whatever the umask says; a shared folder takes what the umask leaves
        // of full rights, as any folder the user makes by hand.
        const bool made = access == FolderAccess::OwnerOnly ? QDir().mkdir(p, ownerOnly) : QDir().mkdir(p);
        // A failed mkdir is accepted when the folder is there by now, made by another process in
        // the meantime.
        if (!made && !QFileInfo(p).isDir())
            return false;
    }
    return QFileInfo(clean).isDir();
}
} // namespace

// Applies only to the folders it has to make; those that exist keep their rights.
bool MakeOwnerOnlyPath(const QString &path)
{
    return makePath(path, FolderAccess::OwnerOnly);
}

// Changes path for the caller too: its trailing slashes are gone afterwards. A relative path gives
// false without a message, even with showError.
bool EnsureDirectory(QString &path, bool showError, FolderAccess access)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    path = stripTrailingSlash(path);
    if (QFileInfo(path).isDir())
        return true;
    if (makePath(path, access))
        return true;
    if (showError)
        showText100(path);
    return false;
}

int ShellCopy(const QString &source, const QString &dest, bool overwrite, const CopyProgressFn &progress)
{
    if (isSystemHousekeeping(source))
        return 0;
    const QFileInfo src(source);
    const QString destDir = stripTrailingSlash(dest);
    // A wildcard works in the last part of the path only and picks files, not folders. A mask that
    // fits nothing gives 0.
    if (src.fileName().contains(u'*') || src.fileName().contains(u'?')) {
        if (!MakeOwnerOnlyPath(destDir))
            return 2;
        int result = 0;
        const auto files = QDir(src.path()).entryInfoList({src.fileName()}, QDir::Files | QDir::Hidden);
        for (const QFileInfo &f : files) {
            if (Terminating)
                return 1;
            const int r = copyOne(f.absoluteFilePath(), destDir + u'/' + f.fileName(), overwrite, progress);
            if (r == 1)
                return 1;
            if (r == 2)
                result = 2;
        }
        return result;
    }
    // The folder itself arrives below dest: "/a/docs" copied to "/b" fills "/b/docs".
    if (src.isDir())
        return copyTree(src.absoluteFilePath(), destDir + u'/' + src.fileName(), overwrite, progress);
    if (!src.exists())
        return 2;
    if (!MakeOwnerOnlyPath(destDir))
        return 2;
    return copyOne(src.absoluteFilePath(), destDir + u'/' + src.fileName(), overwrite, progress);
}

// Both paths are changed for the caller: source gets a trailing slash, and dest loses its own if
// it has at least four characters. The copy itself uses target, which is also freed of quotes.
bool CopyDirectoryTree(QString &source, QString &dest, const QString &exceptMask, bool silent,
                       const CopyProgressFn &progress)
{
    Q_UNUSED(silent);
    if (source.isEmpty() || dest.isEmpty())
        return false;
    QString target = stripTrailingSlash(withoutQuotes(dest));
    if (dest.size() >= 4)
        dest = stripTrailingSlash(dest);
    if (!source.endsWith(u'/'))
        source += u'/';
    // Overlap is refused both ways, as a target inside the source would be walked while it is
    // being filled.
    if (isInside(target, source) || isInside(source, target)) {
        showText100(target);
        return false;
    }
    if (!QFileInfo(target).isDir())
        MakeOwnerOnlyPath(target);
    if (!QFileInfo(target).isDir()) {
        showText100(target);
        return false;
    }
    // Both folders are opened once; the walk goes through their descriptors only.
    const platform::Folder from = platform::Folder::open(source), into = platform::Folder::open(target);
    if (!from.isOpen() || !into.isOpen())
        return false;
    // A stopped copy gives true as well; TCopyWholeDir::run corrects that for a cancelled thread.
    return copyTreeAt(from.fd(), into.fd(), source, target + u'/', progress, {}, exceptMask) != 2;
}

bool CopyNewerFiles(int &count, QString sourceDir, QString destDir, const QString &mask,
                    const std::function<bool(const QString &target)> &keep)
{
    // Set before the first return, so the caller finds a valid number after a failure too.
    count = 0;
    if (sourceDir.isEmpty() || destDir.isEmpty() || !QFileInfo(sourceDir).isDir())
        return false;
    sourceDir = stripTrailingSlash(sourceDir);
    destDir = stripTrailingSlash(destDir);
    // Makes a single level only; the parent of destDir must exist.
    if (!QFileInfo(destDir).isDir() && !QDir().mkdir(destDir))
        return false;
    bool ok = true;
    const auto files = QDir(sourceDir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &f : files) {
        if (Terminating)
            break;
        if (!MatchesMask(f.fileName(), mask))
            continue;
        const QFileInfo t(destDir + u'/' + f.fileName());
        // With equal times a different size still leads to a copy; with equal time and size the
        // file is skipped. A target newer than its source is left alone.
        const bool newer = !t.exists() || t.lastModified() < f.lastModified() ||
                           (t.lastModified() == f.lastModified() && t.size() != f.size());
        // keep is asked only about an existing target that is about to be replaced, and true
        // leaves that one as it is.
        if (!newer || (keep && t.exists() && keep(t.filePath())))
            continue;
        // Overwriting must be on, since an outdated target would otherwise be skipped and still
        // counted.
        const int r = ShellCopy(f.absoluteFilePath(), destDir, true);
        if (r == 0)
            ++count;
        else if (r == 1)
            break;
        else
            ok = false;
    }
    return ok;
}

bool DeleteDirectoryTree(const QString &dir)
{
    return platform::removeTreeNoFollow(dir);
}

bool DeleteToRecycleBin(const QString &path)
{
    return QFile::moveToTrash(path);
}

void ListSubDirectories(const QString &dir, QStringList &list)
{
    // The names are added to list; what it held before stays.
    list += platform::realSubFolders(dir);
}

bool MatchesMask(const QString &name, const QString &mask)
{
    // "*.*" is handled here because as a wildcard it would demand a dot and miss a name such as
    // "README".
    if (mask.isEmpty() || mask == QLatin1String("*") || mask == QLatin1String("*.*"))
        return true;
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

QString DatedBackupName(const QDate &date)
{
    // Year first and fixed widths make the order by text the order by date, which
    // PruneDatedBackups relies on.
    return date.toString(QStringLiteral("yyyy_MM_dd"));
}

bool IsDatedBackupName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}$"));
    // The pattern fixes the number of digits, and the date check then refuses days that do not
    // exist, such as 2023_02_30.
    return re.match(name).hasMatch() && QDate::fromString(name, QStringLiteral("yyyy_MM_dd")).isValid();
}

QString CreateDatedBackupDir(const QString &base, const QDate &today)
{
    const QString b = stripTrailingSlash(withoutQuotes(base));
    const QString path = b + u'/' + DatedBackupName(today);
    // An empty string reports that the folder could not be made. One that exists from an earlier
    // run today is used again.
    return MakeOwnerOnlyPath(path) ? path : QString();
}

// Today's folder is neither counted nor deleted, so keep = 3 leaves three others besides it.
// Folders with other names are not touched.
QStringList PruneDatedBackups(const QString &base, int keep, const QDate &today)
{
    const QString b = stripTrailingSlash(withoutQuotes(base));
    QStringList names;
    ListSubDirectories(b, names);
    QStringList dated;
    for (const QString &n : names)
        if (IsDatedBackupName(n) && n != DatedBackupName(today))
            dated << n;
    dated.sort();
    QStringList deleted;
    // The oldest stand in front: of five with keep = 2, the first three go. A name leaves the list
    // even when deleting fails, so the loop ends, but only deleted ones are returned. A negative
    // keep acts as 0.
    while (dated.size() > qMax(0, keep)) {
        const QString n = dated.takeFirst();
        if (DeleteDirectoryTree(b + u'/' + n))
            deleted << n;
    }
    return deleted;
}

TFileThread::TFileThread(QObject *parent) : QThread(parent)
{
    // With this as context the lambda runs in the thread the object belongs to, not in the worker.
    // The object frees itself after OnDone, so it must be created with new, and its results have
    // to be fetched in OnDone.
    connect(this, &QThread::finished, this, [this] {
        if (OnDone)
            OnDone(this);
        deleteLater();
    });
}

void TFileThread::startWork(QThread::Priority priority)
{
    start(priority);
}

// The function holds this object's address and runs in the worker. Returning false makes the copy
// stop before the next file; a file already begun is finished.
CopyProgressFn TFileThread::progressFn()
{
    return [this](const QString &file) {
        if (m_cancel)
            return false;
        emit fileStarted(file);
        return true;
    };
}

TCopyWholeDir::TCopyWholeDir(const QString &source, const QString &dest, const QString &exceptMask,
                             const QString &extra, bool showProgress)
    : Source(source), Dest(dest), ExceptMask(exceptMask), Extra(extra), ShowProgress(showProgress)
{
}

void TCopyWholeDir::run()
{
    // With DestFolder set, the copy goes into the folder already open, and Dest serves only as its
    // path in labels. This way makes no folder and tests no overlap.
    if (DestFolder) {
        QString source = stripTrailingSlash(withoutQuotes(Source)) + u'/';
        const platform::Folder from = platform::Folder::open(source);
        Result =
            from.isOpen() && DestFolder->isOpen() &&
            copyTreeAt(from.fd(), DestFolder->fd(), source, stripTrailingSlash(withoutQuotes(Dest)) + u'/',
                       progressFn(), {}, ExceptMask) != 2;
    } else {
        Result = CopyDirectoryTree(Source, Dest, ExceptMask, !ShowProgress, progressFn());
    }
    // The copy functions do not report a stop as a failure, so a cancelled run is turned into
    // false here.
    if (cancelled())
        Result = false;
}

TUpdateFiles::TUpdateFiles(const QString &sourceDir, const QString &destDir, const QString &mask,
                           const QString &extra, bool flag)
    : SourceDir(sourceDir), DestDir(destDir), Mask(mask), Extra(extra), Flag(flag)
{
}

void TUpdateFiles::run()
{
    Result = CopyNewerFiles(Count, SourceDir, DestDir, Mask);
}

TCreateBackupDir::TCreateBackupDir(const QString &backupDir, quint8 kind, int keep, const QDate &today)
    : BackupDir(backupDir), Kind(kind), Keep(keep), Today(today)
{
}

void TCreateBackupDir::run()
{
    // BackupDir goes in as the base folder and comes out as the dated one, or empty when that
    // could not be made.
    BackupDir = CreateDatedBackupDir(BackupDir, Today);
}

// Call this before the thread is started, as signals sent before the connections exist are lost to
// the window.
void ShowCopyProgress(TFileThread *thread, const QString &title)
{
    // The range 0 to 0 shows a busy bar, since the number of files is not known beforehand.
    auto *dlg = new QProgressDialog(title, text(8900), 0, 0);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setMinimumDuration(500);
    // With dlg as context the label is set in the window's own thread, and the connection ends
    // when the window goes.
    QObject::connect(thread, &TFileThread::fileStarted, dlg,
                     [dlg](const QString &file) { dlg->setLabelText(QFileInfo(file).fileName()); });
    QObject::connect(dlg, &QProgressDialog::canceled, thread, [thread] { thread->cancel(); });
    QObject::connect(thread, &QThread::finished, dlg, &QWidget::close);
    // A thread that frees itself before its end reached the window takes the window along.
    QObject::connect(thread, &QObject::destroyed, dlg, &QObject::deleteLater);
}
