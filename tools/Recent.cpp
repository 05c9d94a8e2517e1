/*
 * Reads the desktop's XML record of recently used files, checks its entries against the file
 * system and hands the result to a picker. ScanRecentFiles is the centre: it loads the text, lets
 * ReadRecentRecord split it into entries, has dead addresses cut from the record, then sorts and
 * trims the list. TGetRecentData runs that scan on a worker thread and makes its callbacks on the
 * main thread, waiting until they return.
 */
#include "tools/Recent.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>

#include "foundation/FolderFile.h"
#include "foundation/SafeFile.h"
#include "foundation/Tools.h"

namespace
{

// Gives local time, or 0 when the text cannot be parsed. The fraction is cut to three digits and
// what follows it is kept: in the example below the dot is at 19 and the digits end at 26, so the
// first 23 characters and "Z" remain, giving "2024-05-01T08:30:00.123Z".
TDateTime readStamp(const QString &text)
{
    // "2024-05-01T08:30:00.123456Z": Qt reads at most milliseconds.
    QString s = text.trimmed();
    const int dot = s.indexOf(u'.');
    if (dot > 0) {
        int end = dot + 1;
        while (end < s.size() && s[end].isDigit())
            ++end;
        s = s.left(qMin(end, dot + 4)) + s.mid(end);
    }
    const QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    return t.isValid() ? FromQDateTime(t.toLocalTime()) : 0;
}

// The program of an exec line such as "'gedit %u'": its first word, quotes removed.
QString programOfExec(QString exec)
{
    exec = exec.trimmed();
    if (exec.size() >= 2 && exec.startsWith(u'\'') && exec.endsWith(u'\''))
        exec = exec.mid(1, exec.size() - 2);
    const QString first = exec.section(u' ', 0, 0, QString::SectionSkipEmpty);
    // A line that starts with a placeholder such as "%u" names no program, so the answer is empty.
    return first.startsWith(u'%') ? QString() : first;
}

} // namespace

QString GetRecentFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/recently-used.xbel");
}

QList<TFileInformation> ReadRecentRecord(const QString &xml)
{
    QList<TFileInformation> out;
    QXmlStreamReader r(xml);
    TFileInformation *current = nullptr;
    int inside = 0; // bookmarks open: one inside another is part of it, no entry of its own
    while (!r.atEnd()) {
        r.readNext();
        const bool bookmark = r.name() == QLatin1String("bookmark") && r.namespaceUri().isEmpty();
        // The count goes up on each opening bookmark tag, whichever branch is taken: the outermost
        // sees 0, fails this test and is handled below; a nested one sees 1 or more and is
        // skipped.
        if (r.isStartElement() && bookmark && inside++ > 0) {
            continue;
        } else if (r.isStartElement() && bookmark) {
            TFileInformation f;
            const auto a = r.attributes();
            f.LinkPath = a.value(QLatin1String("href")).toString();
            f.CreationTime = readStamp(a.value(QLatin1String("added")).toString());
            f.LastWriteTime = readStamp(a.value(QLatin1String("modified")).toString());
            f.LastAccessTime = readStamp(a.value(QLatin1String("visited")).toString());
            const QUrl url(f.LinkPath);
            if (url.isLocalFile())
                f.Target = QDir::cleanPath(url.toLocalFile());
            f.Name = f.Target.isEmpty() ? url.fileName() : QFileInfo(f.Target).fileName();
            if (f.Name.isEmpty())
                f.Name = f.LinkPath;
            out << f;
            // Points into the list, which holds because nothing is appended before the next entry
            // sets the pointer anew.
            current = &out.last();
        } else if (r.isEndElement() && bookmark) {
            if (--inside == 0)
                current = nullptr;
        } else if (current && r.isStartElement() && r.name() == QLatin1String("application") &&
                   current->Program.isEmpty()) {
            // The first application element that yields a program wins; an empty exec leaves the
            // field open for the next one.
            current->Program = programOfExec(r.attributes().value(QLatin1String("exec")).toString());
        }
    }
    return out;
}

namespace
{

QString readText(const QString &path, bool *ok)
{
    QByteArray bytes;
    // The desktop's list of recent files: a few hundred entries.
    *ok = ReadFolderFile(path, 16 * 1024 * 1024, bytes) == FolderFileRead::Read;
    return QString::fromUtf8(bytes);
}

} // namespace

bool RemoveRecentEntries(const QString &path, const QStringList &addresses)
{
    if (addresses.isEmpty())
        return true;
    bool ok = false;
    const QString xml = readText(path, &ok);
    if (!ok)
        return false;
    // Cut the elements out of the text itself, so everything else stays as the desktop wrote it.
    QList<QPair<qint64, qint64>> cuts;
    QXmlStreamReader r(xml);
    qint64 start = -1; // where the entry being cut begins
    int depth = 0;     // elements open inside the entry being cut
    int outside = 0;   // entries open that stay (a bookmark inside one is no entry)
    while (!r.atEnd()) {
        r.readNext();
        const bool bookmark = r.name() == QLatin1String("bookmark") && r.namespaceUri().isEmpty();
        if (r.isStartElement()) {
            if (start >= 0) {
                // Inside a cut only the nesting is counted, so that end tags of child elements do
                // not close it.
                ++depth;
            } else if (bookmark &&
                       (outside > 0 ||
                        !addresses.contains(r.attributes().value(QLatin1String("href")).toString()))) {
                // Bookmarks nested in a kept entry count too, even when their address is listed,
                // so that their end tags bring the count back to 0.
                ++outside;
            } else if (bookmark) {
                // The entry begins with the "<" of its tag (a tag holds no other "<"; the
                // offsets of text before it may already count the "<"), and takes the
                // blank space before it along.
                start = xml.lastIndexOf(u'<', r.characterOffset() - 1);
                while (start > 0 && xml.at(start - 1).isSpace())
                    --start;
            }
        } else if (r.isEndElement() && start < 0 && bookmark) {
            --outside;
        } else if (r.isEndElement() && start >= 0) {
            // The cut ends with the entry's own end, whatever it holds.
            if (depth > 0) {
                --depth;
            } else {
                cuts.append({start, r.characterOffset()});
                start = -1;
            }
        }
    }
    // Offsets from a text with an XML fault are not acted on; the record stays as it is.
    if (r.hasError())
        return false;
    if (cuts.isEmpty())
        return true;
    QString out;
    qint64 pos = 0;
    for (const auto &c : cuts) {
        // Copies what lies between the cuts: with cuts 10-30 and 50-70 in a text of 100
        // characters, 0-10, 30-50 and, after the loop, 70-100 remain.
        out += xml.mid(pos, c.first - pos);
        pos = c.second;
    }
    out += xml.mid(pos);
    return WriteFileSafely(path, out.toUtf8());
}

TRecentScan ScanRecentFiles(const QString &path, const TRecentOptions &o, const QStringList &mountPoints)
{
    TRecentScan scan;
    bool ok = false;
    const QString xml = readText(path, &ok);
    if (!ok)
        return scan;
    for (TFileInformation f : ReadRecentRecord(xml)) {
        if (f.Target.isEmpty()) {
            scan.files << f; // nothing to check
            continue;
        }
        const QString root = MountRootOf(f.Target, mountPoints);
        const bool driveKnown = root == QLatin1String("/") || mountPoints.contains(root);
        const QFileInfo info(f.Target);
        // The path is looked up only when its drive is known; otherwise both flags are false.
        const bool isFile = driveKnown && info.isFile();
        const bool isFolder = driveKnown && info.isDir();
        if (isFile || (isFolder && o.WithDirectories)) {
            f.Kind = isFile ? 1 : 2;
            scan.files << f;
        } else if (o.DeleteDead && !isFile && !isFolder &&
                   ((!driveKnown && o.DeleteDeadWithoutDrive) || (driveKnown && o.DeleteDeadWithMedia))) {
            // A folder passed over because WithDirectories is off does not get here: it is missing
            // from the list but stays in the record.
            scan.deleted << f.LinkPath;
        }
    }
    // If the record could not be rewritten, no address may be reported as removed.
    if (!scan.deleted.isEmpty() && !RemoveRecentEntries(path, scan.deleted))
        scan.deleted.clear();
    auto key = [&o](const TFileInformation &f) {
        return o.SortBy == 0 ? f.CreationTime : o.SortBy == 1 ? f.LastAccessTime : f.LastWriteTime;
    };
    // Stable, so entries with equal stamps keep the order of the record.
    std::stable_sort(
        scan.files.begin(), scan.files.end(),
        [&key](const TFileInformation &a, const TFileInformation &b) { return key(a) > key(b); });
    // Trimming after the sort keeps the newest entries; a negative MaxCount means no limit.
    if (o.MaxCount >= 0 && scan.files.size() > o.MaxCount)
        scan.files.resize(o.MaxCount);
    return scan;
}

TRecentStart RecentStartFor(int choice, const TFileInformation &entry)
{
    if (entry.Target.isEmpty())
        return {};
    switch (choice) {
    case 4:
        return {entry.Target, {}};
    case 5:
        return {QFileInfo(entry.Target).absolutePath(), {}};
    case 6:
        if (entry.Program.isEmpty())
            return {};
        return {entry.Program, {entry.Target}};
    default:
        return {};
    }
}

TGetRecentData::TGetRecentData(const QString &path, const TRecentOptions &options, QObject *receiver)
    : m_path(path.isEmpty() ? GetRecentFile() : path), m_options(options), m_receiver(receiver)
{
    // The object frees itself once the thread has ended, so it must be created with new and not be
    // used after that.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TGetRecentData::~TGetRecentData()
{
    requestInterruption();
    wait();
}

void TGetRecentData::Start()
{
    start(QThread::HighestPriority);
}

void TGetRecentData::run()
{
    QObject *app = QCoreApplication::instance();
    // The receiver is tested again inside the call, since it may be freed before the main thread
    // gets there.
    if (m_receiver && !isInterruptionRequested() && OnStarted)
        QMetaObject::invokeMethod(
            app,
            [this] {
                if (m_receiver && OnStarted)
                    OnStarted();
            },
            Qt::BlockingQueuedConnection);
    const TRecentScan scan = ScanRecentFiles(m_path, m_options, MountedVolumeRoots());
    if (isInterruptionRequested())
        return;
    // Blocking keeps run() from returning, and so the thread from finishing and the object from
    // being deleted, while the main thread still uses it. The stop request is tested there once
    // more because it may arrive after the scan.
    QMetaObject::invokeMethod(
        app,
        [this, files = scan.files] {
            if (m_receiver && !isInterruptionRequested() && OnDelivered)
                OnDelivered(files, m_options.MaxCount);
        },
        Qt::BlockingQueuedConnection);
}
