/*
 * Handles paths mostly as text and asks the system for mounts, special folders and file times. The
 * shared step is finding how many leading folders of a path form its mount root: the path is split
 * into names and matched against the mount points, and the count then serves both to name the root
 * and to swap it. The forms without a list of mount points read the machine's mounts anew on each
 * call. The folder dialogs first settle on a start folder that exists.
 */
#include "foundation/Tools.h"

#include "foundation/CommonTools.h"
#include "foundation/DateTime.h"
#include "platform/RegularFile.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QStorageInfo>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

// ---- Paths ----

QString ExtractParentDir(const QString &Path, int Levels)
{
    QString p = WithoutEnclosingQuotes(Path);
    // The comparison stands in for a quote check: if stripping changed the text, the result gets
    // its quotes back.
    const bool quoted = p != Path;
    if (p.size() < 2)
        return Path;
    const bool absolute = p.startsWith(u'/');
    const bool trailing = p.endsWith(u'/');
    if (trailing)
        p.chop(1);
    for (int i = 0; i < Levels && !p.isEmpty(); ++i) {
        // The cut drops the slash as well: "/A/B" becomes "/A", then the slash at 0 leaves "",
        // which an absolute path turns into "/" below.
        const qsizetype cut = p.lastIndexOf(u'/');
        p.truncate(cut < 0 ? 0 : cut);
    }
    QString r;
    if (!p.isEmpty())
        r = trailing ? p + u'/' : p;
    else if (absolute)
        r = QStringLiteral("/"); // the root has no parent to climb to
    else
        return QString();
    return quoted ? u'"' + r + u'"' : r;
}

// ---- Drives (mount roots) ----

namespace
{

// The folders of an absolute path, or nothing for a relative or network path.
QStringList folderNames(const QString &path)
{
    if (!path.startsWith(u'/') || path.startsWith(QLatin1String("//")))
        return {};
    return path.split(u'/', Qt::SkipEmptyParts);
}

// How many leading folders name a mount root in the places where media are mounted:
// /media/<x>, /mnt/<x>, /run/media/<x>; 0 elsewhere.
qsizetype removableAreaDepth(const QStringList &names)
{
    if (names.size() >= 2 && (names[0] == QLatin1String("media") || names[0] == QLatin1String("mnt")))
        return 2;
    if (names.size() >= 3 && names[0] == QLatin1String("run") && names[1] == QLatin1String("media"))
        return 3;
    return 0;
}

// The number of leading folders of names that make up its mount root.
qsizetype mountRootDepth(const QStringList &names, const QStringList &mountPoints)
{
    // Whole folder names are compared, so a mount at /mnt/usb does not claim /mnt/usb2/x. With
    // /media/ann and /media/ann/OLD both mounted, a path inside OLD gets 3, the longer match.
    qsizetype best = 0;
    for (const QString &mp : mountPoints) {
        const QStringList m = folderNames(mp);
        // Mounts outside the media places, such as / or /home, have depth 0 and are skipped. The
        // size check must come before std::equal, which would otherwise read past the end of
        // names.
        if (removableAreaDepth(m) == 0 || m.size() > names.size() || m.size() <= best)
            continue;
        if (std::equal(m.begin(), m.end(), names.begin()))
            best = m.size();
    }
    if (best > 0)
        return best;
    // Not mounted here: the desktop mounts media at /media/<user>/<label> and
    // /run/media/<user>/<label>; by hand they go to /mnt/<name>.
    if (names.size() >= 3 && names[0] == QLatin1String("media"))
        return 3;
    if (names.size() >= 4 && names[0] == QLatin1String("run") && names[1] == QLatin1String("media"))
        return 4;
    if (names.size() >= 2 && names[0] == QLatin1String("mnt"))
        return 2;
    return 0;
}

} // namespace

QStringList MountedVolumeRoots()
{
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady())
            roots << v.rootPath();
    return roots;
}

QString MountRootOf(const QString &Path, const QStringList &MountPoints)
{
    if (!Path.startsWith(u'/') || Path.startsWith(QLatin1String("//")))
        return QString();
    const QStringList names = folderNames(Path);
    const qsizetype depth = mountRootDepth(names, MountPoints);
    // A depth of 0 leaves no names to join and gives "/"; /mnt/usb/a with depth 2 gives
    // "/mnt/usb".
    return u'/' + names.mid(0, depth).join(u'/');
}

QString MountRootOf(const QString &Path)
{
    return MountRootOf(Path, MountedVolumeRoots());
}

QString SetDriveLetter(const QString &Path, const QString &Drive, const QStringList &MountPoints)
{
    if (Drive.isEmpty() || !Drive.startsWith(u'/') || Drive == QLatin1String("/"))
        return Path;
    // A stored path may be quoted; the quotes stay where they were.
    QString p = Path;
    QString lead, trail;
    // A closing quote is looked for only after an opening one, so a path with just the opening
    // quote gets back just that.
    if (p.startsWith(u'"')) {
        lead = QStringLiteral("\"");
        p.remove(0, 1);
        if (p.endsWith(u'"')) {
            trail = QStringLiteral("\"");
            p.chop(1);
        }
    }
    // Empty means a relative or network path. A path on the system's own disk has the root "/" and
    // goes on with depth 0, so /home/x moved onto /mnt/s becomes /mnt/s/home/x.
    if (MountRootOf(p, MountPoints).isEmpty())
        return Path;
    const qsizetype depth = mountRootDepth(folderNames(p), MountPoints);
    // Skip the root's folders in the text itself, so that the rest keeps its exact form.
    qsizetype i = 0;
    for (qsizetype n = 0; n < depth; ++n) {
        while (i < p.size() && p.at(i) == u'/')
            ++i;
        while (i < p.size() && p.at(i) != u'/')
            ++i;
    }
    QString base = Drive;
    while (base.endsWith(u'/'))
        base.chop(1);
    // What remains of p is empty or begins with its own slash, so base must end without one:
    // "/mnt/a//b" onto "/mnt/s/" gives "/mnt/s//b".
    QString r = base + p.mid(i);
    if (r.isEmpty())
        r = QStringLiteral("/");
    return lead + r + trail;
}

QString SetDriveLetter(const QString &Path, const QString &Drive)
{
    return SetDriveLetter(Path, Drive, MountedVolumeRoots());
}

bool IsDrivePresent(int DriveIndex, const QStringList &MountPoints)
{
    if (DriveIndex < 0 || DriveIndex > 25)
        return false;
    const QString letter(QChar(u'A' + DriveIndex));
    for (const QString &mp : MountPoints) {
        // A depth above 0 also proves that names is not empty, which last() needs. Index 23 gives
        // the letter X and matches /mnt/x as well as /media/ann/X.
        const QStringList names = folderNames(mp);
        if (removableAreaDepth(names) > 0 && names.last().compare(letter, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsDrivePresent(int DriveIndex)
{
    return IsDrivePresent(DriveIndex, MountedVolumeRoots());
}

// ---- Special folders ----

QString GetSpecialFolder(int Csidl)
{
    QString r;
    switch (Csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        r = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case CSIDL_PERSONAL:
        r = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case CSIDL_MYMUSIC:
        r = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        break;
    case CSIDL_MYVIDEO:
        r = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        break;
    case CSIDL_MYPICTURES:
        r = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        break;
    case CSIDL_FONTS:
        r = QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
        break;
    case CSIDL_APPDATA:
        r = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        break;
    // The machine-wide settings: kept by the administrator, read-only to the program.
    case CSIDL_COMMON_APPDATA:
        r = QStringLiteral("/etc/xdg");
        break;
    case CSIDL_LOCAL_APPDATA:
        r = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case CSIDL_SYSTEM:
        r = QStringLiteral("/usr/bin");
        break;
    case CSIDL_PROFILE:
        r = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
        break;
    default: // the computer and recent-documents folders are no file-system folders here
        break;
    }
    // Stops at one character, so that "/" itself is not emptied.
    while (r.size() > 1 && r.endsWith(u'/'))
        r.chop(1);
    return r;
}

// ---- Files ----

bool SetFileDateTime(const QString &FileName, TDateTime DateTime)
{
    // An invalid DateTime ends the call before the file is opened.
    const QDateTime when = IsValidDateTime(DateTime) ? ToQDateTime(DateTime) : QDateTime();
    if (!when.isValid())
        return false;
    // Only an ordinary file that exists, opened without waiting for a FIFO's reader or
    // writer, and never truncated.
    const int fd = FileName.isEmpty() ? -1 : platform::openRegularFile(FileName);
    if (fd < 0)
        return false;
    const qint64 ms = when.toMSecsSinceEpoch();
    // The first entry is the access time, which UTIME_OMIT leaves alone. The second is the
    // modification time in seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns.
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L}};
    // Works on the open descriptor and not on the name, so the file that was opened is the one
    // changed, even if the name is given to another file meanwhile.
    const bool set = ::futimens(fd, times) == 0;
    ::close(fd);
    return set;
}

// ---- Folder choice ----

namespace
{

// Climbs one folder at a time until one exists. The path of a file yields the folder that holds
// it; an empty path, or a relative one that climbs as far as ".", yields "/".
QString existingFolderAtOrAbove(const QString &dir)
{
    QString d = QDir::cleanPath(WithoutEnclosingQuotes(dir));
    while (!d.isEmpty() && d != QLatin1String("/") && !QFileInfo(d).isDir())
        d = QFileInfo(d).path();
    if (d.isEmpty() || d == QLatin1String(".") || !QFileInfo(d).isDir())
        return QStringLiteral("/");
    return d;
}

QString chooseFolder(const QString &title, const QString &startDir, bool statusLine)
{
    QFileDialog dlg(QApplication::activeWindow(), title);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    if (statusLine) {
        // The status line is a row of Qt's own dialog; a desktop's native one has none.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        // The dialog is the label's parent and deletes it. The label starts with startDir, since
        // the signals below fill it only once the user moves or something changes.
        auto *status = new QLabel(&dlg);
        status->setObjectName(QStringLiteral("lblStatus"));
        status->setText(startDir);
        // A new row below the last one, across all columns. A layout that is not a grid gets no
        // row.
        if (auto *grid = qobject_cast<QGridLayout *>(dlg.layout()))
            grid->addWidget(status, grid->rowCount(), 0, 1, grid->columnCount());
        QObject::connect(&dlg, &QFileDialog::currentChanged, status, &QLabel::setText);
        QObject::connect(&dlg, &QFileDialog::directoryEntered, status, &QLabel::setText);
    }
    dlg.setDirectory(startDir);
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dlg.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

QString BrowseForFolderFrom(int RootCsidl, const QString &Title)
{
    const QString root = GetSpecialFolder(RootCsidl);
    // Without a status line the desktop's native dialog may be used.
    return chooseFolder(Title, existingFolderAtOrAbove(root.isEmpty() ? QStringLiteral("/") : root), false);
}

QString BrowseForFolder(const QString &Title, const QString &StartDir)
{
    return chooseFolder(Title, existingFolderAtOrAbove(StartDir), true);
}

QString FileDialogFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList out;
    // Takes the parts in pairs; a last part without a partner, such as the empty one after a final
    // "|", is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed();
        // Patterns in the description are cut off because the second part supplies them again:
        // "Sounds (*.wav)|*.wav;*.mp3" gives "Sounds (*.wav *.mp3)". A description whose last "("
        // is its first character stays whole, as the cut would leave it empty.
        const qsizetype open = description.lastIndexOf(u'(');
        if (open > 0 && description.endsWith(u')'))
            description = description.left(open).trimmed();
        if (description.isEmpty() || patterns.isEmpty())
            continue;
        out << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}
