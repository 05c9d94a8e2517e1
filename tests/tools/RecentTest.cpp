/*
 * Checks the reading, listing and cleaning of a desktop's record of recently used files, an XBEL
 * document. The RecentScan fixture writes a record into a temporary folder, with entries for
 * files, a folder, a missing file, an unmounted medium and a remote address. Tests call
 * ScanRecentFiles() on it and then read the record from disk again, since a scan may also cut dead
 * entries from it. Removal is compared byte by byte where its exact extent matters. The last two
 * tests cover the worker that scans in the background and the command built for a chosen file.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "tests/common/QtPrinters.h"
#include "tests/common/TestFiles.h"
#include "tools/Recent.h"

namespace
{

// Writes one entry. The same stamp stands for added, modified and visited, so an entry has the
// same rank whichever time is used for sorting.
QString bookmark(const QString &href, int day, const char *app = "gedit")
{
    // The day gets two digits, as the date format demands: 5 becomes 2026-03-05.
    const QString stamp = QStringLiteral("2026-03-%1T10:00:00.123456Z").arg(day, 2, 10, QChar(u'0'));
    // All three values go in with a single arg() call. It replaces them in one pass, so percent
    // signs inside the address, as in old%20file.txt, are not taken for markers.
    return QStringLiteral(
               "  <bookmark href=\"%1\" added=\"%2\" modified=\"%2\" visited=\"%2\">\n"
               "    <info>\n      <metadata owner=\"http://freedesktop.org\">\n"
               "        <mime:mime-type type=\"text/plain\"/>\n        <bookmark:applications>\n"
               "          <bookmark:application name=\"%3\" exec=\"&apos;%3 %u&apos;\" count=\"1\"/>\n"
               "        </bookmark:applications>\n      </metadata>\n    </info>\n  </bookmark>\n")
        .arg(href.toHtmlEscaped(), stamp, QLatin1String(app));
}

QString record(const QStringList &bookmarks)
{
    // The entries use the prefixes bookmark and mime. Both must be declared here, or a reader that
    // knows namespaces rejects the whole record.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"\n"
                          "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                          "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n") +
           bookmarks.join(QString()) + QStringLiteral("</xbel>\n");
}

QString url(const QString &path)
{
    // Encoded fully, as an address in the record must be: the blank in "old file.txt" becomes %20.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Gives each test its own folder and record, so a test may rewrite or break the record without
// disturbing another. The folder is removed together with the fixture.
class RecentScan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = dir.path();
        writeFile(base + QStringLiteral("/old file.txt"), "a");
        writeFile(base + QStringLiteral("/new.txt"), "b");
        QDir().mkpath(base + QStringLiteral("/folder"));
        path = base + QStringLiteral("/recently-used.xbel");
        // The order in the record is not the order in time. By day, newest first, the entries are
        // away (6), new (5), gone (4), folder (3), remote (2) and old (1).
        writeFile(path, record({bookmark(url(base + QStringLiteral("/old file.txt")), 1),
                                bookmark(url(base + QStringLiteral("/new.txt")), 5, "mousepad"),
                                bookmark(url(base + QStringLiteral("/folder")), 3),
                                bookmark(url(base + QStringLiteral("/gone.txt")), 4),
                                bookmark(QStringLiteral("file:///media/ann/STICK/away.txt"), 6),
                                bookmark(QStringLiteral("sftp://host/remote.txt"), 2)})
                            .toUtf8());
    }
    // Joins name and kind for a short comparison: 1 is a file, 2 a folder, and 0 the remote entry,
    // which is listed without a check on the disk.
    QStringList names(const TRecentScan &scan)
    {
        QStringList n;
        for (const TFileInformation &f : scan.files)
            n << QStringLiteral("%1:%2").arg(f.Name).arg(f.Kind);
        return n;
    }
    QTemporaryDir dir;
    QString base, path;
};

TEST_F(RecentScan, ListsExistingFilesNewestFirstAndDeletesOnlyKnownDeadOnes)
{
    // The switches of a scan, whether the stick is mounted, and what must be listed and deleted.
    // The first two rows show that withMedia deletes nothing while deleteDead is off.
    struct Case {
        bool dirs, deleteDead, withoutDrive, withMedia, stickMounted;
        QStringList listed;
        QStringList deleted; // names
    };
    const QStringList plain = {"new.txt:1", "remote.txt:0", "old file.txt:1"};
    const Case cases[] = {
        {false, false, false, true, false, plain, {}},
        {true, false, false, true, false, {"new.txt:1", "folder:2", "remote.txt:0", "old file.txt:1"}, {}},
        // A dead file on a present file system goes with "with medium" only.
        {false, true, false, true, false, plain, {"gone.txt"}},
        {false, true, false, false, false, plain, {}},
        // A file on a medium that is not mounted goes with "without drive" only.
        {false, true, true, false, false, plain, {"away.txt"}},
        {false, true, true, true, true, plain, {"gone.txt", "away.txt"}},
        // The folder is no dead entry, even when folders are not listed.
        {false, true, true, true, false, plain, {"gone.txt", "away.txt"}},
    };
    // A scan may rewrite the record, so each case starts again from these bytes.
    const QByteArray original = readFile(path);
    for (const Case &c : cases) {
        writeFile(path, original);
        TRecentOptions o;
        o.WithDirectories = c.dirs;
        o.DeleteDead = c.deleteDead;
        o.DeleteDeadWithoutDrive = c.withoutDrive;
        o.DeleteDeadWithMedia = c.withMedia;
        o.MaxCount = 40;
        // The root covers the temporary folder, so gone.txt counts as missing from a present file
        // system. The path on the stick lies under the root as well, but without its own mount it
        // belongs to a missing medium. The list is passed in, so the result does not depend on the
        // machine's real mounts.
        QStringList mounts = {QStringLiteral("/")};
        if (c.stickMounted)
            mounts << QStringLiteral("/media/ann/STICK");
        const TRecentScan scan = ScanRecentFiles(path, o, mounts);
        EXPECT_EQ(names(scan), c.listed);
        // What was deleted is gone from the record; everything else is still there.
        QStringList left;
        for (const TFileInformation &f : ReadRecentRecord(QString::fromUtf8(readFile(path))))
            left << f.Name;
        // In the order of the record, which deletion must keep.
        QStringList expectedLeft = {"old file.txt", "new.txt",  "folder",
                                    "gone.txt",     "away.txt", "remote.txt"};
        for (const QString &d : c.deleted)
            expectedLeft.removeAll(d);
        EXPECT_EQ(left, expectedLeft);
        EXPECT_EQ(scan.deleted.size(), c.deleted.size());
    }
}

TEST_F(RecentScan, ReadsTimesProgramsAndSortsByTheChosenTime)
{
    const QList<TFileInformation> all = ReadRecentRecord(QString::fromUtf8(readFile(path)));
    // The reader returns every entry in the order of the record, dead and remote ones too;
    // checking and sorting belong to the scan.
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(all[1].Program, QStringLiteral("mousepad"));
    EXPECT_EQ(all[1].Target, base + QStringLiteral("/new.txt"));
    EXPECT_GT(all[1].LastWriteTime, all[0].LastWriteTime);
    // The sftp address names no local file, so it has no target path.
    EXPECT_EQ(all[5].Target, QString());

    // 25 files, the ten newest shown; the order follows the chosen time.
    QStringList marks;
    // Day and number are equal, so f25 is the newest. The scan uses its default limit of ten,
    // which leaves f25 down to f16.
    for (int i = 1; i <= 25; ++i) {
        writeFile(base + QStringLiteral("/f%1").arg(i), "x");
        marks << bookmark(url(base + QStringLiteral("/f%1").arg(i)), i);
    }
    writeFile(path, record(marks).toUtf8());
    TRecentOptions o;
    for (int sortBy : {0, 1, 2}) {
        o.SortBy = sortBy;
        const TRecentScan scan = ScanRecentFiles(path, o, {QStringLiteral("/")});
        ASSERT_EQ(scan.files.size(), 10);
        EXPECT_EQ(scan.files.first().Name, QStringLiteral("f25"));
        EXPECT_EQ(scan.files.last().Name, QStringLiteral("f16"));
    }
}

TEST_F(RecentScan, MissingOrBrokenRecordsGiveEmptyLists)
{
    EXPECT_TRUE(
        ScanRecentFiles(base + QStringLiteral("/none.xbel"), {}, {QStringLiteral("/")}).files.isEmpty());
    // The text ends inside a tag, so it cannot be parsed to its end.
    writeFile(path, "<xbel><bookmark href=");
    EXPECT_TRUE(ScanRecentFiles(path, {}, {QStringLiteral("/")}).files.isEmpty());
    // A broken record is never rewritten.
    EXPECT_FALSE(RemoveRecentEntries(path, {QStringLiteral("file:///x")}));
    EXPECT_EQ(readFile(path), QByteArray("<xbel><bookmark href="));
}

TEST_F(RecentScan, AnEntryIsCutWithEverythingItHolds)
{
    // Not what desktops write, but what a record may hold: an entry inside an entry.
    // A bookmark inside another is part of it, no entry of its own: it is neither listed
    // nor cut out of the one that holds it.
    writeFile(path, "<xbel><bookmark href=\"file:///a\"><bookmark href=\"file:///c\"/></bookmark>"
                    "<bookmark href=\"file:///b\"/></xbel>");
    EXPECT_EQ(ReadRecentRecord(QString::fromUtf8(readFile(path))).size(), 2);
    // True although nothing was cut: the return value tells that the record could be handled, not
    // that an entry was found.
    ASSERT_TRUE(RemoveRecentEntries(path, {QStringLiteral("file:///c")}));
    EXPECT_EQ(ReadRecentRecord(QString::fromUtf8(readFile(path))).size(), 2);
    writeFile(path, "<xbel><bookmark href=\"file:///a\"><bookmark href=\"file:///a\"/></bookmark>"
                    "<bookmark href=\"file:///b\"/></xbel>");
    // The outer and the inner entry have the same address. They must go as one piece; ending the
    // cut at the inner tag would leave a stray closing tag behind.
    ASSERT_TRUE(RemoveRecentEntries(path, {QStringLiteral("file:///a")}));
    const QList<TFileInformation> left = ReadRecentRecord(QString::fromUtf8(readFile(path)));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].LinkPath, QStringLiteral("file:///b"));
    EXPECT_EQ(readFile(path), QByteArray("<xbel><bookmark href=\"file:///b\"/></xbel>"));
}

// The cut begins at the entry's own tag, whatever stands before it: text, a byte that is no
// UTF-8, a comment. The record read back holds exactly the other entries.
TEST_F(RecentScan, AnEntryAfterTextIsCutFromItsOwnTag)
{
    // What stands directly before the first entry. The lone byte 0x8a turns into a replacement
    // character when decoded, which takes three bytes in UTF-8, so a position counted in decoded
    // text does not fit the file's bytes. The comment contains the text of a tag that is not one.
    const struct {
        const char *what;
        QByteArray before;
    } cases[] = {
        {"blank space", "\n  "},
        {"text", "x  "},
        {"a byte that is no UTF-8", "\x8a  "},
        {"a comment", "<!-- <bookmark> -->"},
        {"nothing", ""},
    };
    for (const auto &c : cases) {
        // The address occurs twice, once with content and once as an empty tag, with another entry
        // between them. Both must go, and the one between must stay whole.
        writeFile(path, "<xbel>" + c.before +
                            "<bookmark href=\"file:///a\"><info/></bookmark>\n"
                            "  <bookmark href=\"file:///b\"/><bookmark href=\"file:///a\"/></xbel>");
        ASSERT_TRUE(RemoveRecentEntries(path, {QStringLiteral("file:///a")})) << c.what;
        const QString left = QString::fromUtf8(readFile(path));
        const QList<TFileInformation> entries = ReadRecentRecord(left);
        ASSERT_EQ(entries.size(), 1) << c.what << ": " << left.toStdString();
        EXPECT_EQ(entries[0].LinkPath, QStringLiteral("file:///b")) << c.what;
        EXPECT_TRUE(left.endsWith(QStringLiteral("<bookmark href=\"file:///b\"/></xbel>"))) << c.what;
    }
}

TEST_F(RecentScan, TheWorkerDeliversOnTheMainThreadOnlyToALivePicker)
{
    for (bool pickerFreed : {false, true}) {
        auto *picker = new QObject;
        // Becomes null when the picker is deleted, so the delete at the end of the loop is
        // harmless in both rounds.
        QPointer<QObject> guard(picker);
        // -1 means that nothing was delivered, which differs from a delivery of no files.
        int started = 0, delivered = -1;
        auto *scan = new TGetRecentData(path, {}, picker);
        QPointer<TGetRecentData> alive(scan);
        scan->OnStarted = [&started] { ++started; };
        scan->OnDelivered = [&delivered](const QList<TFileInformation> &files, int) {
            delivered = int(files.size());
        };
        // Deleted before the start, so the worker has to notice by itself that its receiver is
        // gone.
        if (pickerFreed)
            delete picker;
        scan->Start();
        QDeadlineTimer deadline(20000);
        // Delivery needs the event loop of the main thread, which does not run by itself in a
        // test. The pointer becomes null when the worker deletes itself, and the deadline of 20
        // seconds ends a run in which it does not.
        while (alive && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(alive); // it freed itself
        EXPECT_EQ(started, pickerFreed ? 0 : 1);
        // Three files are listed by default: new.txt, remote.txt and old file.txt.
        EXPECT_EQ(delivered, pickerFreed ? -1 : 3);
        delete guard.data();
    }
}

} // namespace

namespace
{

TEST(RecentStart, StartsTheFileItsFolderOrItsProgramWithArguments)
{
    TFileInformation f;
    // Blanks and a semicolon in the name show that the path is passed on as one piece and not as a
    // command line.
    f.Target = QStringLiteral("/home/ann/My Files/a; rm -rf ~.txt");
    f.Program = QStringLiteral("gedit");
    // Choice 4 opens the file, 5 its folder and 6 its program with the file as argument; another
    // choice gives an empty start.
    struct {
        int choice;
        const char *file;
        QStringList args;
    } const cases[] = {
        {4, "/home/ann/My Files/a; rm -rf ~.txt", {}},
        {5, "/home/ann/My Files", {}},
        {6, "gedit", {"/home/ann/My Files/a; rm -rf ~.txt"}}, // one argument, as it stands
        {1, "", {}},
    };
    for (const auto &c : cases) {
        const TRecentStart s = RecentStartFor(c.choice, f);
        EXPECT_EQ(s.file, QString::fromUtf8(c.file)) << c.choice;
        EXPECT_EQ(s.args, c.args) << c.choice;
    }
    f.Program.clear();
    // Without a program, choice 6 has nothing to start, and below, choice 4 has nothing without a
    // target.
    EXPECT_TRUE(RecentStartFor(6, f).file.isEmpty());
    f.Target.clear();
    EXPECT_TRUE(RecentStartFor(4, f).file.isEmpty());
}

} // namespace
