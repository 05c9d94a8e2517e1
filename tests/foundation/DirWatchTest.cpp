/*
 * Runs TDirWatchThread on real temporary folders and counts how often its callback comes. The
 * tests write files, then keep the event loop turning, either until an expected change is counted
 * or for a fixed time in which none may come. Changes that follow each other closely are told
 * once, after a quiet time.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/DirWatch.h"
#include "tests/common/WaitUntil.h"

namespace
{

// Appending leaves earlier bytes in place, so a second write to the same file is a change of
// content and not a new file. The file is closed when f goes out of scope.
void write(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(bytes);
}

// Runs the event loop for ms, for changes that must not come.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The member order matters: members are destroyed in reverse, so the watch ends before the counter
// its callback increments and before the folder is removed.
struct Watch {
    QTemporaryDir dir;
    int changes = 0;
    std::unique_ptr<TDirWatchThread> watch;
    explicit Watch(bool subtree = false, const QString &sub = QString())
    {
        // The subfolder has to exist before the watch starts, or creating it could itself count as
        // a change.
        if (!sub.isEmpty())
            QDir(dir.path()).mkpath(sub);
        watch =
            std::make_unique<TDirWatchThread>(dir.path(), subtree, [this](TDirWatchThread *) { ++changes; });
    }
    QString at(const QString &name) const { return dir.path() + u'/' + name; }
};

TEST(DirWatch, ABurstOfTenFilesIsToldOnce)
{
    Watch w;
    ASSERT_FALSE(w.watch->Finished());
    for (int i = 0; i < 10; ++i)
        write(w.at(QStringLiteral("file%1.txt").arg(i)));
    ASSERT_TRUE(waitUntil([&] { return w.changes > 0; }, 10000));
    // Keeps the loop running after the first call, so that a second one for the same burst would
    // be counted.
    settle(300);
    EXPECT_EQ(w.changes, 1);

    // Writing into a file that is already there is a change as well, told once more.
    write(w.at(QStringLiteral("file3.txt")), "more");
    ASSERT_TRUE(waitUntil([&] { return w.changes > 1; }, 10000));
    settle(200);
    EXPECT_EQ(w.changes, 2);
}

TEST(DirWatch, SubFoldersCountOnlyWithTheSubtree)
{
    for (bool subtree : {false, true}) {
        Watch w(subtree, QStringLiteral("inner"));
        write(w.at(QStringLiteral("inner/a.txt")));
        if (subtree)
            EXPECT_TRUE(waitUntil([&] { return w.changes == 1; }, 10000));
        else
            settle(300);
        // The same write is used both times, so only the subtree flag can make the difference.
        EXPECT_EQ(w.changes, subtree ? 1 : 0) << subtree;
    }
}

TEST(DirWatch, AMissingFolderIsFinishedAtOnceAndNeverTells)
{
    QTemporaryDir base;
    const QString missing = base.path() + QStringLiteral("/later");
    int changes = 0;
    TDirWatchThread watch(missing, false, [&](TDirWatchThread *) { ++changes; });
    // A folder missing at the start ends the watch without marking it as failed. Creating it later
    // does not revive the watch, as the count of 0 shows.
    EXPECT_TRUE(watch.Finished());
    EXPECT_FALSE(watch.Failed());
    QDir().mkpath(missing);
    write(missing + QStringLiteral("/a.txt"));
    settle(300);
    EXPECT_EQ(changes, 0);
}

TEST(DirWatch, StopReturnsAtOnceAndNothingComesAfterIt)
{
    Watch w;
    write(w.at(QStringLiteral("a.txt"))); // told only after the quiet time: Stop comes first
    w.watch->Stop();
    EXPECT_TRUE(w.watch->Finished());
    write(w.at(QStringLiteral("b.txt")));
    settle(300);
    EXPECT_EQ(w.changes, 0);
}

} // namespace
