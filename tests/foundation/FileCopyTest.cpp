/*
 * Runs the file and folder routines of FileCopy.h on real files in a temporary folder and checks
 * both what is on disk afterwards and what the routines return or report. Small helpers write,
 * read back and date files, and the fixture gives each of its tests a folder of its own. Where a
 * test counts messages, a guard object swaps the message sink for the length of that test. The
 * last test stands outside the fixture and leaves the sink alone, since it is about the message
 * box itself. The two tests with threads must keep processing events on the main thread until the
 * work is reported.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

#include "foundation/FileCopy.h"
#include "foundation/MessageSink.h"
#include "foundation/Texts.h"
#include "tests/common/Umask.h"

namespace
{

// Makes the parent folders first, so a test can name a nested path directly. A failed ASSERT
// leaves only this helper; the calling test runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
// array.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ReadWrite opens the file without emptying it, as WriteOnly would. Call this after writeBytes,
// since a later write renews the time.
void setTime(const QString &path, const QDateTime &t)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

// Collects the messages the routines would show.
struct Messages {
    // Must stay declared before old: members are set up in this order, and the sink installed by
    // the next line appends to this list. That sink holds this object's address, so the object
    // must not be copied or moved.
    QStringList shown;
    MessageSinkFn old = SetMessageSink([this](MessageKind, const QString &t) { shown << t; });
    ~Messages() { SetMessageSink(old); }
};

class FileCopyTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString p(const QString &rel) const { return tmp.filePath(rel); }
};

TEST_F(FileCopyTest, CopyKeepsTimeAndHandlesFolderTargets)
{
    writeBytes(p("a.txt"), "hello");
    // Three days back, so that a copy stamped with the current time would fail the comparison,
    // which is made in whole seconds.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3).addMSecs(-123);
    setTime(p("a.txt"), old);
    QDir().mkpath(p("dir"));

    // The trailing "/" marks the target as a folder, and the copy takes its name from the source.
    EXPECT_TRUE(CopyFile(p("a.txt"), p("dir") + "/"));
    EXPECT_EQ(read(p("dir/a.txt")), QByteArray("hello"));
    EXPECT_EQ(QFileInfo(p("dir/a.txt")).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    QString error;
    EXPECT_FALSE(CopyFile(p("a.txt"), p("dir"), &error)); // an existing folder named without "/"
    EXPECT_TRUE(error.startsWith("Datei ")) << error.toStdString();
    EXPECT_TRUE(error.endsWith("kann nicht erstellt werden"));
    EXPECT_FALSE(CopyFile(p("missing.txt"), p("b.txt"), &error));
    EXPECT_TRUE(error.endsWith("kann nicht geöffnet werden"));
    EXPECT_FALSE(QFileInfo::exists(p("b.txt")));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(p("dir")).entryList(QDir::Files), QStringList{"a.txt"});
}

TEST_F(FileCopyTest, MoveSaysWhetherItMovedOrOnlyCopied)
{
    writeBytes(p("src.txt"), "new");
    writeBytes(p("dst.txt"), "old");
    // An existing target gets the new content but the source stays, hence Copied. Below, with a
    // free target name, the source disappears and the result is Moved.
    EXPECT_EQ(MoveFile(p("src.txt"), p("dst.txt")), MoveResult::Copied);
    EXPECT_EQ(read(p("dst.txt")), QByteArray("new"));
    EXPECT_TRUE(QFileInfo::exists(p("src.txt")));
    EXPECT_EQ(MoveFile(p("src.txt"), p("moved.txt")), MoveResult::Moved);
    EXPECT_FALSE(QFileInfo::exists(p("src.txt")));
    EXPECT_EQ(MoveFile(p("nothing.txt"), p("x.txt")), MoveResult::Failed);
}

TEST_F(FileCopyTest, ReplaceInvalidCharsAndMasks)
{
    // With true the space survives and the colon is replaced; with false, below, it is the other
    // way round, and quotes, brackets, "+", ";" and "=" go too.
    EXPECT_EQ(ReplaceInvalidChars("a'b*c/d:e<f>g?h\\i|j k", u'_', true), QString("a_b_c_d_e_f_g_h_i_j k"));
    EXPECT_EQ(ReplaceInvalidChars("a b\"c'd+e;f<g=h>i?j[k\\l]m|n:o", u'-', false),
              QString("a-b-c-d-e-f-g-h-i-j-k-l-m-n:o"));
    // Case does not count, but the mask must cover the whole name: the extra "s" in the next line
    // is enough to fail.
    EXPECT_TRUE(MatchesMask("Secret.KEY", "*.key"));
    EXPECT_FALSE(MatchesMask("Secret.keys", "*.key"));
    EXPECT_TRUE(MatchesMask("a1.txt", "a?.txt"));
}

TEST_F(FileCopyTest, EnsureDirectoryCreatesParentsAndReportsFailure)
{
    Messages m;
    QString path = p("x/y/z/");
    EXPECT_TRUE(EnsureDirectory(path, true));
    // The path is handed over by reference and comes back without its trailing slash.
    EXPECT_EQ(path, p("x/y/z"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    // Every level made is the owner's alone, whatever the umask lets through.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    for (const char *level : {"x", "x/y", "x/y/z"})
        EXPECT_EQ(QFileInfo(p(level)).permissions() & others, QFile::Permissions()) << level;
    QString relative = "relative/dir";
    EXPECT_FALSE(EnsureDirectory(relative, true));
    writeBytes(p("file"), "x");
    // A parent that is a plain file makes the folder impossible whatever rights the test runs
    // with.
    QString blocked = p("file/sub");
    EXPECT_FALSE(EnsureDirectory(blocked, true));
    // One message for two failures: the relative path is refused silently, only the blocked one is
    // told. ASSERT, because first() needs a non-empty list.
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_TRUE(m.shown.first().contains(blocked));
}

// A folder made for sharing gets what the umask leaves of full rights, like one made by
// hand, at every level made; a level that was there keeps its own rights.
TEST_F(FileCopyTest, SharedFoldersTakeTheRightsTheUmaskGives)
{
    // Expected is 0777 without the umask's bits, for example 0777 & ~027 = 0750.
    const struct {
        mode_t umask, expected;
    } cases[] = {{022, 0755}, {027, 0750}, {077, 0700}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.umask);
        const QString base = p(QString::number(c.umask, 8));
        // The base starts as the owner's alone, so the last check of the loop can show that an
        // existing level was not widened.
        ASSERT_TRUE(QDir().mkdir(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QString path = base + QStringLiteral("/team/absences/");
        {
            UmaskGuard guard(c.umask);
            ASSERT_TRUE(EnsureDirectory(path, false, FolderAccess::Shared));
        }
        EXPECT_EQ(path, base + QStringLiteral("/team/absences"));
        for (const QString &level : {base + QStringLiteral("/team"), path}) {
            struct stat st {
            };
            ASSERT_EQ(::stat(QFile::encodeName(level).constData(), &st), 0);
            // The mask drops the file type but keeps the special bits, so 040750 compares as 0750.
            EXPECT_EQ(st.st_mode & 07777, c.expected) << level.toStdString();
        }
        EXPECT_EQ(QFileInfo(base).permissions() & (QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
    }
}

TEST_F(FileCopyTest, DirectoryTreeCopiesAllButTheExcludedFiles)
{
    writeBytes(p("src/a.txt"), "a");
    writeBytes(p("src/b.key"), "b");
    writeBytes(p("src/sub/c.key"), "c"); // the mask applies to files in the top folder only
    writeBytes(p("src/sub/deeper/d.txt"), "d");
    QString source = p("src"), dest = p("dst/");
    {
        // This umask alone would leave new folders at 0755, so the narrow rights checked below
        // must come from the copy itself.
        UmaskGuard guard(022);
        EXPECT_TRUE(CopyDirectoryTree(source, dest, "*.key", true));
    }
    // The copy holds a person's data: every folder it makes is the owner's alone.
    for (const char *level : {"dst", "dst/sub", "dst/sub/deeper"})
        EXPECT_EQ(QFileInfo(p(level)).permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup),
                  QFile::Permissions())
            << level;
    EXPECT_EQ(read(p("dst/a.txt")), QByteArray("a"));
    EXPECT_FALSE(QFileInfo::exists(p("dst/b.key")));
    EXPECT_EQ(read(p("dst/sub/c.key")), QByteArray("c"));
    EXPECT_EQ(read(p("dst/sub/deeper/d.txt")), QByteArray("d"));
}

TEST_F(FileCopyTest, DirectoryTreeRefusesNestedFolders)
{
    Messages m;
    writeBytes(p("data/a.txt"), "a");
    // First the target lies inside the source, then the source inside the target. Both are refused
    // with one message each, the first before the target folder is made.
    QString source = p("data"), dest = p("data/backup");
    EXPECT_FALSE(CopyDirectoryTree(source, dest, {}, true));
    EXPECT_FALSE(QFileInfo::exists(p("data/backup")));
    QString source2 = p("data/inner"), dest2 = p("data");
    QDir().mkpath(source2);
    EXPECT_FALSE(CopyDirectoryTree(source2, dest2, {}, true));
    EXPECT_EQ(m.shown.size(), 2);
}

TEST_F(FileCopyTest, AbortThroughProgressStopsTheCopy)
{
    for (int i = 0; i < 5; ++i)
        writeBytes(p(QString("src/f%1.txt").arg(i)), "x");
    QString source = p("src"), dest = p("dst");
    int seen = 0;
    // The callback answers true, true, false. Two files arrive, so it is asked before a file is
    // copied, and a stopped copy still returns true. Only the number is checked, not which files
    // they are.
    EXPECT_TRUE(CopyDirectoryTree(source, dest, {}, false, [&](const QString &) { return ++seen < 3; }));
    EXPECT_EQ(QDir(p("dst")).entryList(QDir::Files).size(), 2);
}

TEST_F(FileCopyTest, NewerFilesByTimeOrSize)
{
    const QDateTime t = QDateTime::currentDateTime().addDays(-1);
    writeBytes(p("s/same.txt"), "same");
    writeBytes(p("d/same.txt"), "same");
    writeBytes(p("s/sized.txt"), "longer");
    writeBytes(p("d/sized.txt"), "short");
    writeBytes(p("s/newer.txt"), "new");
    writeBytes(p("d/newer.txt"), "old");
    writeBytes(p("s/missing.txt"), "m");
    writeBytes(p("s/other.dat"), "o");
    // Equal times leave size as the only difference: "same" is skipped, "sized" is copied.
    for (const char *n : {"same.txt", "sized.txt"}) {
        setTime(p(QString("s/") + n), t);
        setTime(p(QString("d/") + n), t);
    }
    // Both versions of newer.txt have three bytes, so only the time can decide here.
    setTime(p("d/newer.txt"), t.addDays(-1));
    int count = -1;
    EXPECT_TRUE(CopyNewerFiles(count, p("s/"), p("d"), "*.txt"));
    // sized, newer and missing make three; same.txt is unchanged and other.dat fails the mask.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(read(p("d/sized.txt")), QByteArray("longer"));
    EXPECT_EQ(read(p("d/newer.txt")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(p("d/other.dat")));
    EXPECT_FALSE(CopyNewerFiles(count, p("nope"), p("d"), "*"));
    // A source folder that does not exist resets the count instead of leaving the earlier 3.
    EXPECT_EQ(count, 0);
}

TEST_F(FileCopyTest, PruningTouchesOnlyDatedFoldersAndNeverToday)
{
    const QDate today(2025, 1, 10);
    for (int d = 1; d <= 6; ++d)
        QDir().mkpath(p(QString("b/2025_01_0%1").arg(d)));
    // None of these is a valid date in the form yyyy_mm_dd: no digits, a suffix, month 13, a
    // one-digit month. They must survive every pruning below.
    for (const char *other : {"Alt", "2025_01_07_old", "2025_13_01", "2025_1_08"})
        QDir().mkpath(p(QString("b/") + other));
    const QString todays = CreateDatedBackupDir(p("b"), today);
    EXPECT_EQ(todays, p("b/2025_01_10"));

    // Six dated folders besides today's, three to keep: the three oldest go, and their names are
    // returned in order.
    EXPECT_EQ(PruneDatedBackups(p("b"), 3, today), (QStringList{"2025_01_01", "2025_01_02", "2025_01_03"}));
    QStringList left = QDir(p("b")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{"2025_01_04", "2025_01_05", "2025_01_06", "2025_01_07_old", "2025_01_10",
                                 "2025_13_01", "2025_1_08", "Alt"}));
    // Twice on the same day: today's folder does not count.
    EXPECT_TRUE(PruneDatedBackups(p("b"), 3, today).isEmpty());
    // Keeping none removes the remaining three, yet today's folder stays.
    EXPECT_EQ(PruneDatedBackups(p("b"), 0, today).size(), 3);
    EXPECT_TRUE(QFileInfo(todays).isDir());
}

TEST_F(FileCopyTest, ThreadsReportOnTheMainThread)
{
    writeBytes(p("src/a.txt"), "a");
    auto *t = new TCopyWholeDir(p("src"), p("dst"), {}, "Backup", false);
    bool done = false, result = false;
    QString extra;
    // Set before startWork, so the report cannot come before there is someone to take it. It runs
    // on the main thread, which is why plain variables are enough for the results.
    t->OnDone = [&](TFileThread *th) {
        auto *c = static_cast<TCopyWholeDir *>(th);
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        done = true;
        result = c->Result;
        extra = c->Extra;
    };
    t->startWork();
    // The report arrives through the event loop, so sleeping alone would never see it. The 500
    // rounds of 5 ms limit the wait to a few seconds.
    for (int i = 0; i < 500 && !done; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(result);
    EXPECT_EQ(extra, QString("Backup"));
    EXPECT_EQ(read(p("dst/a.txt")), QByteArray("a"));
}

} // namespace

// A copy on a worker thread that cannot make its target reports text 100 through the
// default message path: the box is built and shown by the main thread, never the worker
// (which would crash under X11 and hang offscreen).
TEST(FileCopyOnAWorker, Text100IsShownByTheMainThread)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("src/a.txt")), "a");
    // A plain file where a parent folder is needed makes the target impossible to create.
    writeBytes(dir.filePath(QStringLiteral("blocker")), "a file where the target folder should go");
    QString source = dir.filePath(QStringLiteral("src"));
    QString dest = dir.filePath(QStringLiteral("blocker/copy"));

    // Atomic because the main thread polls it while the worker runs; result is read only after
    // wait().
    std::atomic<bool> copied{false};
    bool result = true;
    QThread *worker = QThread::create([&] {
        result = CopyDirectoryTree(source, dest, QString(), false, {});
        copied = true;
    });
    QString shownText;
    QThread *shownOn = nullptr;
    QTimer closer;
    // Polls for the modal box from the main thread, notes its text and thread while it still
    // exists, then closes it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shownText = box->text();
            shownOn = box->thread();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(20);
    worker->start();
    QDeadlineTimer limit(60000); // only keeps a broken build from hanging
    // Waits for both the end of the copy and the text, as either may come first.
    while ((!copied || shownText.isEmpty()) && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A QThread must have finished before it is deleted.
    worker->wait();
    delete worker;
    EXPECT_FALSE(result);
    EXPECT_EQ(shownOn, qApp->thread());
    EXPECT_TRUE(shownText.contains(QStringLiteral("blocker/copy"))) << shownText.toStdString();
    // Compares only the part of the text before its first "%", since the placeholder is filled in
    // by then: "abc %1 def" would give "abc ".
    EXPECT_TRUE(shownText.startsWith(text(100).section(u'%', 0, 0)));
}
