/*
 * Exercises saving and locking files on a real disk: a test puts a state into a fresh temporary
 * folder, writes through WriteFileSafely or SafeFile, then reads back content, rights and the
 * names left over. SafeFile is driven in the order open, write, sync, commit, and what happens
 * when that chain stops early is checked too. The last tests take a FileUpdateLock on a file while
 * saves replace that file under its name. The language test changes the global LanguageOffset and
 * sets it to German at its end.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>

#include "foundation/IniList.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "tests/common/TestFiles.h"
#include "tests/common/Umask.h"

namespace
{

// Uses lstat, so a link reports its own mode and not that of its destination. The result still
// holds the file type bits, which callers mask off with 07777. When lstat fails the test is marked
// failed and the zeroed struct gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode;
}

// The names in a folder besides the given ones: left-over temporary files.
QStringList othersIn(const QString &dir, const QStringList &known)
{
    // Hidden is needed to see names that begin with a dot, and System to see pipes and broken
    // links; without them a left-over could go unnoticed.
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &k : known)
        names.removeAll(k);
    return names;
}

class SafeFileTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }
};

TEST_F(SafeFileTest, ReplacesContentOwnerOnlyWhateverTheUmaskAndTheOldRights)
{
    // With nothing masked out by the umask, the 0600 expected below has to come from the write
    // itself.
    const UmaskGuard open(0);
    // Longer than the new content on purpose: overwriting in place without truncating would leave
    // its tail behind "new".
    writeFile(path("data.txt"), "old content that is longer");
    // The old file gets 0606, so rights copied from it to the new one would show.
    QFile::setPermissions(path("data.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther);
    QString error;
    ASSERT_TRUE(WriteFileSafely(path("data.txt"), "new", &error)) << error.toStdString();
    EXPECT_EQ(readFile(path("data.txt")), "new");
    // The mask 07777 drops the file type but keeps the set-id and sticky bits, so these must be
    // clear as well.
    EXPECT_EQ(modeOf(path("data.txt")) & 07777, 0600u);
    EXPECT_EQ(othersIn(tmp.path(), {"data.txt"}), QStringList());

    // Empty content for a name that does not exist yet still has to create a file, with the same
    // rights.
    ASSERT_TRUE(WriteFileSafely(path("fresh.txt"), QByteArray()));
    EXPECT_TRUE(QFileInfo(path("fresh.txt")).isFile());
    EXPECT_EQ(modeOf(path("fresh.txt")) & 07777, 0600u);
}

TEST_F(SafeFileTest, ATargetThatIsALinkIsReplacedAndItsDestinationLeftAlone)
{
    writeFile(path("victim"), "precious");
    // data.txt becomes a link to victim; a write that followed it would change "precious".
    ASSERT_TRUE(QFile::link(path("victim"), path("data.txt")));
    ASSERT_TRUE(WriteFileSafely(path("data.txt"), "mine"));
    EXPECT_EQ(readFile(path("victim")), "precious");
    EXPECT_FALSE(QFileInfo(path("data.txt")).isSymLink());
    EXPECT_EQ(readFile(path("data.txt")), "mine");
}

TEST_F(SafeFileTest, AFixedTemporaryNameNeverWritesThroughALinkOrALeftOver)
{
    writeFile(path("victim"), "precious");
    ASSERT_TRUE(QFile::link(path("victim"), path("data.neu")));
    {
        // The second argument fixes the temporary file's name, which is already taken by a link to
        // victim here.
        SafeFile f(path("data.txt"), path("data.neu"));
        ASSERT_TRUE(f.open()) << f.errorString().toStdString();
        // Opening has already put a real file in the link's place, before a byte is written.
        EXPECT_FALSE(QFileInfo(path("data.neu")).isSymLink());
        ASSERT_TRUE(f.write(QByteArray("month")));
        ASSERT_TRUE(f.sync());
        // Before the commit the new content lies under the fixed name, ready to be checked.
        EXPECT_EQ(readFile(path("data.neu")), "month");
        ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
    }
    EXPECT_EQ(readFile(path("victim")), "precious");
    EXPECT_EQ(readFile(path("data.txt")), "month");
    EXPECT_FALSE(QFileInfo::exists(path("data.neu")));

    // A torn file left under the fixed name by a crash is replaced, not appended to.
    writeFile(path("data.neu"), "torn half");
    // The SafeFile is a temporary object: it is destroyed at the end of this statement, so its
    // clean-up has run before the next check.
    ASSERT_TRUE((SafeFile(path("data.txt"), path("data.neu")).open()));
    EXPECT_FALSE(QFileInfo::exists(path("data.neu"))) << "a dropped write leaves nothing behind";
}

TEST_F(SafeFileTest, AnUncommittedOrFailedWriteLeavesTheTargetAsItWas)
{
    writeFile(path("data.txt"), "old");
    {
        // The scope ends without a commit, so the destructor has to remove the temporary file.
        SafeFile f(path("data.txt"));
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write(QByteArray("half")));
        EXPECT_TRUE(QFileInfo::exists(f.tempFileName()));
        // The temporary file must lie in the target's folder, because a rename can replace a file
        // in one step only within one file system.
        EXPECT_TRUE(f.tempFileName().startsWith(tmp.path() + u'/'));
    }
    EXPECT_EQ(readFile(path("data.txt")), "old");
    EXPECT_EQ(othersIn(tmp.path(), {"data.txt"}), QStringList());

    SafeFile cancelled(path("data.txt"));
    ASSERT_TRUE(cancelled.open());
    // The object lives on until the test ends, so the last check for left-overs shows that cancel
    // itself removes the file, without waiting for the destructor.
    cancelled.cancel();
    EXPECT_FALSE(cancelled.write(QByteArray("late")));
    EXPECT_FALSE(cancelled.commit());
    EXPECT_EQ(readFile(path("data.txt")), "old");

    struct Case {
        const char *what;
        QString target;
    };
    QDir().mkpath(path("folder"));
    for (const Case &c : {Case{"missing folder", path("nowhere/data.txt")}, Case{"a folder", path("folder")},
                          Case{"no name", QString()}}) {
        // Declared anew for every case, so a message from an earlier failure cannot satisfy the
        // check.
        QString error;
        EXPECT_FALSE(WriteFileSafely(c.target, "x", &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_EQ(othersIn(tmp.path(), {"data.txt", "folder"}), QStringList());
}

} // namespace

// The reasons a write or a read fails are shown inside the windows' messages: they come in
// the interface language, the system's wording included.
TEST_F(SafeFileTest, FailuresAreWordedInTheInterfaceLanguage)
{
    // A plain file is used as if it were a folder in plain.txt/inner.txt, which makes the system
    // answer "Not a directory".
    QFile plain(path("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        int language;
        const char *write, *read;
    } cases[] = {
        {LanguageGerman, "neben %1 kann keine Datei angelegt werden: Das ist kein Ordner",
         "Datei oder Ordner nicht gefunden"},
        {LanguageEnglish, "cannot create a file next to %1: Not a directory", "No such file or directory"},
    };
    for (const Case &c : cases) {
        // Set before the calls, because the message is worded while the failure is being handled.
        LanguageOffset = c.language;
        QString error;
        EXPECT_FALSE(WriteFileSafely(path("plain.txt/inner.txt"), "x", &error));
        EXPECT_EQ(error, QString::fromUtf8(c.write).arg(path("plain.txt/inner.txt")));
        TIniList ini;
        ini.FileName = path("missing.ini");
        EXPECT_FALSE(ini.LoadFromFile());
        EXPECT_TRUE(ini.errorString().contains(QString::fromUtf8(c.read))) << ini.errorString().toStdString();
    }
    // LanguageOffset outlives the test. The loop has only EXPECT checks, which do not leave the
    // function, so a wrong wording cannot skip this line.
    LanguageOffset = LanguageGerman;
}

TEST_F(SafeFileTest, AnUpdateLockWaitsForItsHolderAndHoldsTheFileThatNowHasTheName)
{
    const QString file = path("shared.ini");
    ASSERT_TRUE(WriteFileSafely(file, "one"));
    EXPECT_FALSE(FileUpdateLock(path("missing.ini")).held()); // no file, no other writer

    // Held by pointer so that reset can release it at a chosen moment.
    auto first = std::make_unique<FileUpdateLock>(file);
    ASSERT_TRUE(first->held());
    // A holder that does not let go is waited for only so long.
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(FileUpdateLock(file, 200).held());
    EXPECT_GE(waited.elapsed(), 200);

    // The holder saves (a new file under the name) and lets go; the waiter, which found the
    // old file, ends up holding the new one.
    std::unique_ptr<FileUpdateLock> second;
    // The waiter may wait 10 s, far longer than the holder keeps the lock. The main thread reads
    // second only after join, so the pointer needs no lock of its own.
    std::thread waiter([&] { second = std::make_unique<FileUpdateLock>(file, 10000); });
    // Gives the waiter time to find the old file. Were it slower, the test would still pass but
    // without covering the change of files.
    QThread::msleep(200);
    ASSERT_TRUE(WriteFileSafely(file, "two"));
    first.reset();
    waiter.join();
    ASSERT_TRUE(second->held());
    // Had the waiter ended up with the replaced file, a lock on the file now under the name would
    // succeed here.
    EXPECT_FALSE(FileUpdateLock(file, 0).held());
    second.reset();
    EXPECT_TRUE(FileUpdateLock(file, 0).held());
}

TEST_F(SafeFileTest, AnUpdateLockIsNeverTakenThroughALinkOrOnAPipe)
{
    const QString target = path("target.ini");
    // The link's target exists and can be locked, so a refusal is due to the link and not to a
    // missing file.
    ASSERT_TRUE(WriteFileSafely(target, "x"));
    ASSERT_TRUE(QFile::link(target, path("link.ini")));
    // Plainly opening a pipe for reading blocks until a writer comes, so the attempt must end by
    // itself even though nobody is at the other end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.ini")).constData(), 0600), 0);
    for (const char *name : {"link.ini", "pipe.ini"})
        EXPECT_FALSE(FileUpdateLock(path(name), 0).held()) << name;
}
