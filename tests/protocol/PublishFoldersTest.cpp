// Copying the own absence file into the publish folders: what the copy may change and what
// it must leave alone, also while another user works in a shared folder.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../common/CollectedMessages.h"
#include "../common/TestFiles.h"
#include "../common/TestUser.h"
#include "../common/Umask.h"
#include "../common/WaitUntil.h"
#include "ProtocolTestSupport.h"
#include "foundation/Format.h"
#include "foundation/Texts.h"
#include "protocol/AbsencePublish.h"

namespace
{

mode_t modeOf(const QString &path)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class PublishFoldersTest : public ProtocolTest
{
protected:
    // Runs one publishing thread to its end; its count of failed folders.
    static int publish(const QString &fileName, const PublishFolders &folders)
    {
        auto *thread = new TPublishDirs(fileName, QStringLiteral("Abwesenheiten"), folders);
        int failed = -1;
        thread->OnDone = [&failed](TFileThread *t) { failed = static_cast<TPublishDirs *>(t)->FailCount; };
        thread->startWork();
        QElapsedTimer t;
        t.start();
        while (failed < 0 && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return failed;
    }
    static PublishFolders foldersOf(const QStringList &dirs)
    {
        PublishFolders f;
        f.publishAbsence = true;
        for (int i = 0; i < dirs.size() && i < 3; ++i) {
            f.active[i] = true;
            f.dirs[i] = dirs[i];
        }
        return f;
    }
    static PublishFolders folders(std::array<bool, 3> active, std::array<QString, 3> dirs)
    {
        PublishFolders f;
        f.publishAbsence = true;
        f.active = active;
        f.dirs = dirs;
        return f;
    }
    // Runs a thread to its end and takes what its end handler sees.
    template <class Thread>
    static void runToEnd(Thread *thread, int &failCount, std::array<QString, 3> &failedDirs)
    {
        bool done = false;
        thread->OnDone = [&](TFileThread *t) {
            failCount = static_cast<Thread *>(t)->FailCount;
            failedDirs = static_cast<Thread *>(t)->FailedDirs;
            done = true;
        };
        thread->startWork(QThread::NormalPriority);
        ASSERT_TRUE(waitUntil([&] { return done; }, 60000));
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

// The own folder (the default publish folder), also written with a trailing slash or
// through a link, is left alone; a shared folder gets a copy its colleagues can read.
TEST_F(PublishFoldersTest, TheOwnFolderIsSkippedAndOnlyTheSharedCopyIsReadable)
{
    const QString own = UserDir + QStringLiteral("Abwesenheit");
    const QString file = own + QStringLiteral("/Anna_2024.awh");
    writeFile(file, "own file");
    ::chmod(QFile::encodeName(file).constData(), 0600);
    const QDateTime stamp = QFileInfo(file).lastModified();
    const QString linkToOwn = dir.filePath(QStringLiteral("own-link"));
    ASSERT_TRUE(QFile::link(own, linkToOwn));
    const QString shared = dir.filePath(QStringLiteral("shared"));

    EXPECT_EQ(publish(QStringLiteral("Anna_2024.awh"), foldersOf({own, own + u'/', linkToOwn})), 0);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(readFile(file), "own file");
    EXPECT_EQ(QFileInfo(file).lastModified(), stamp);
    EXPECT_EQ(QDir(own).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Anna_2024.awh")});

    EXPECT_EQ(publish(QStringLiteral("Anna_2024.awh"), foldersOf({own, shared})), 0);
    EXPECT_EQ(readFile(shared + QStringLiteral("/Anna_2024.awh")), "own file");
    EXPECT_EQ(modeOf(shared + QStringLiteral("/Anna_2024.awh")), 0644u);
    EXPECT_EQ(modeOf(file), 0600u);
}

// A colleague who may write the shared folder swaps the published name for a link to a
// private file of the publisher, again and again, while the publisher publishes: no file
// outside the folder changes its rights. The colleague is another local user.
TEST_F(PublishFoldersTest, ALinkSwappedInByAnotherUserNeverOpensAPrivateFile)
{
    if (!TestUserAvailable())
        GTEST_SKIP() << "needs root to act as a second user";
    const QString own = UserDir + QStringLiteral("Abwesenheit");
    writeFile(own + QStringLiteral("/Anna_2024.awh"), "own file");
    ::chmod(QFile::encodeName(own + QStringLiteral("/Anna_2024.awh")).constData(), 0600);
    const QString secret = dir.filePath(QStringLiteral("private/netrc"));
    writeFile(secret, "machine example login anna password x");
    ::chmod(QFile::encodeName(secret).constData(), 0600);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    MakeTraversable(shared);
    ::chmod(QFile::encodeName(shared).constData(), 0777);

    // Everything the colleague's loop needs is made before the fork: the child only calls
    // the system.
    const QByteArray target = QFile::encodeName(shared + QStringLiteral("/Anna_2024.awh"));
    const QByteArray linked = QFile::encodeName(secret);
    const pid_t colleague = ::fork();
    ASSERT_GE(colleague, 0);
    if (colleague == 0) {
        if (!BecomeTestUser())
            ::_exit(254);
        ::alarm(30); // never outlives the test
        for (;;) {
            ::unlink(target.constData());
            ::symlink(linked.constData(), target.constData());
        }
    }

    int rounds = 0, failed = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000 && rounds < 300) {
        failed += publish(QStringLiteral("Anna_2024.awh"), foldersOf({shared})) != 0;
        ++rounds;
        ASSERT_EQ(modeOf(secret), 0600u) << "after " << rounds << " publications";
    }
    ::kill(colleague, SIGKILL);
    int status = 0;
    ::waitpid(colleague, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the colleague's loop did not run";
    EXPECT_EQ(readFile(secret), "machine example login anna password x");
    EXPECT_EQ(modeOf(own + QStringLiteral("/Anna_2024.awh")), 0600u);
    EXPECT_GT(rounds, 10);
    // The colleague may remove the copy again at once, but a copy is made each time.
    EXPECT_EQ(failed, 0);
}

// A quoted path and a missing folder (made on the way, open to colleagues) get the copy,
// written under a temporary name and renamed; inactive folders get nothing.
TEST_F(PublishFoldersTest, QuotedAndMissingFoldersGetTheCopyInactiveOnesNothing)
{
    writeFile(UserDir + QStringLiteral("Abwesenheit/Anna_2026.awh"), "absence rows");
    const QString quoted = path("shared one"), made = path("new/deep"), inactive = path("off");
    int failCount = -1;
    std::array<QString, 3> failedDirs;
    {
        UmaskGuard guard(022);
        runToEnd(new TPublishDirs(QStringLiteral("Anna_2026.awh"), QStringLiteral("Abwesenheiten"),
                                  folders({true, true, false}, {u'"' + quoted + u'"', made, inactive})),
                 failCount, failedDirs);
    }
    EXPECT_EQ(failCount, 0);
    // Colleagues must be able to enter the folders made for them and read the copy.
    for (const QString &d : {path("new"), made})
        EXPECT_EQ(modeOf(d), 0755u) << d.toStdString();
    EXPECT_EQ(modeOf(made + QStringLiteral("/Anna_2026.awh")), 0644u);
    EXPECT_EQ(failedDirs, (std::array<QString, 3>{}));
    for (const QString &d : {quoted, made})
        EXPECT_EQ(readFile(d + QStringLiteral("/Anna_2026.awh")), "absence rows") << d.toStdString();
    EXPECT_EQ(QDir(quoted).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Anna_2026.awh")});
    EXPECT_FALSE(QFileInfo::exists(inactive));
}

// Each folder the file does not reach counts once; a folder that cannot be made is named.
TEST_F(PublishFoldersTest, FailuresAreCountedPerFolder)
{
    writeFile(UserDir + QStringLiteral("Abwesenheit/Anna_2026.awh"), "absence rows");
    writeFile(path("plainfile"), "not a folder");
    const QString good = path("good");
    int failCount = -1;
    std::array<QString, 3> failedDirs;

    // Missing source: every active folder counts.
    runToEnd(new TPublishDirs(QStringLiteral("Bert_2026.awh"), QStringLiteral("Abwesenheiten"),
                              folders({true, true, false}, {good, path("other"), QString()})),
             failCount, failedDirs);
    EXPECT_EQ(failCount, 2);
    EXPECT_FALSE(QFileInfo::exists(good + QStringLiteral("/Bert_2026.awh")));

    // A target that cannot become a folder is named and counted; the good folder still gets it.
    runToEnd(new TPublishDirs(QStringLiteral("Anna_2026.awh"), QStringLiteral("Abwesenheiten"),
                              folders({true, false, true}, {path("plainfile/sub"), QString(), good})),
             failCount, failedDirs);
    EXPECT_EQ(failCount, 1);
    EXPECT_EQ(failedDirs[0], path("plainfile/sub"));
    EXPECT_TRUE(failedDirs[2].isEmpty());
    EXPECT_TRUE(QFileInfo::exists(good + QStringLiteral("/Anna_2026.awh")));
}

TEST_F(PublishFoldersTest, AnUnwritableFolderCountsAndKeepsItsOldCopy)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    writeFile(UserDir + QStringLiteral("Abwesenheit/Anna_2026.awh"), "absence rows");
    const QString locked = path("locked");
    writeFile(locked + QStringLiteral("/Anna_2026.awh"), "old copy");
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    int failCount = -1;
    std::array<QString, 3> failedDirs;
    runToEnd(new TPublishDirs(QStringLiteral("Anna_2026.awh"), QStringLiteral("Abwesenheiten"),
                              folders({true, false, false}, {locked, QString(), QString()})),
             failCount, failedDirs);
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_EQ(failCount, 1);
    EXPECT_EQ(readFile(locked + QStringLiteral("/Anna_2026.awh")), "old copy");
}

// A folder that is there but takes no file is reported like one that cannot be made: once,
// and again after it worked in between. The report goes by the folder's path, so another
// bad path typed into the same slot is reported too. /proc takes no file even from root; a
// folder in the copy's place keeps the file from its name.
TEST_F(PublishFoldersTest, AFolderThatTakesNoFileIsReportedOncePerPath)
{
    PublishDirsReported.clear();
    writeFile(UserDir + QStringLiteral("Abwesenheit/Anna_2026.awh"), "absence rows");
    const QString blocked = path("blocked"), otherBlocked = path("other");
    for (const QString &d : {blocked, otherBlocked})
        ASSERT_TRUE(QDir().mkpath(d + QStringLiteral("/Anna_2026.awh/inside")));
    CollectedMessages messages;
    const auto publishInto = [&](const QString &folder) {
        bool done = false;
        ASSERT_TRUE(StartPublishing(QStringLiteral("Anna_2026.awh"),
                                    folders({false, true, false}, {QString(), folder, QString()}),
                                    [&](bool) { done = true; }));
        ASSERT_TRUE(waitUntil([&] { return done; }, 60000));
    };
    const auto reported = [](const QString &folder) { return Format(text(108), {folder}); };
    const struct {
        QString folder;
        QStringList shown;
    } steps[] = {
        {QStringLiteral("/proc"), {reported(QStringLiteral("/proc"))}},
        {QStringLiteral("/proc"), {}},
        {blocked, {reported(blocked)}},
        {otherBlocked, {reported(otherBlocked)}},
        {blocked, {}},
    };
    for (const auto &step : steps) {
        messages.shown.clear();
        publishInto(step.folder);
        EXPECT_EQ(messages.shown, step.shown) << step.folder.toStdString();
    }
    ASSERT_TRUE(QDir(blocked + QStringLiteral("/Anna_2026.awh")).removeRecursively());
    messages.shown.clear();
    publishInto(blocked);
    EXPECT_EQ(messages.shown, QStringList());
    EXPECT_EQ(readFile(blocked + QStringLiteral("/Anna_2026.awh")), "absence rows");
    ASSERT_TRUE(QFile::remove(blocked + QStringLiteral("/Anna_2026.awh")));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/Anna_2026.awh/inside")));
    publishInto(blocked);
    EXPECT_EQ(messages.shown, QStringList{reported(blocked)}) << "reported again after it worked";
    PublishDirsReported.clear();
}

TEST_F(PublishFoldersTest, WithdrawingRemovesCopiesAndANeverPublishedFileIsNoFailure)
{
    const QString one = path("one"), two = path("two");
    writeFile(one + QStringLiteral("/Anna_2026.awh"), "published");
    ASSERT_TRUE(QDir().mkpath(two));
    int failCount = -1;
    std::array<QString, 3> failedDirs;
    runToEnd(new TDeletePublishedFiles(QStringLiteral("Anna_2026.awh"), QStringLiteral("Abwesenheiten"),
                                       folders({true, true, false}, {u'"' + one + u'"', two, QString()})),
             failCount, failedDirs);
    EXPECT_EQ(failCount, 0);
    EXPECT_FALSE(QFileInfo::exists(one + QStringLiteral("/Anna_2026.awh")));

    // A folder in the copy's place cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(two + QStringLiteral("/Anna_2026.awh/inside")));
    runToEnd(new TDeletePublishedFiles(QStringLiteral("Anna_2026.awh"), QStringLiteral("Abwesenheiten"),
                                       folders({true, true, false}, {one, two, QString()})),
             failCount, failedDirs);
    EXPECT_EQ(failCount, 1);
}

} // namespace
