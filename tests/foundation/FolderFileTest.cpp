// The readers of the foundation on whatever stands under a file's name in a folder others
// may write to: none waits for a FIFO's writer or takes a huge file into memory, and the
// reason given names the file and what is there. And the texts an end could not show reach
// the next start once, also when the data folder cannot be written.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "foundation/DateTime.h"
#include "foundation/EndNotices.h"
#include "foundation/FileCopy.h"
#include "foundation/FolderFile.h"
#include "foundation/IniList.h"
#include "foundation/ListViewTools.h"
#include "foundation/MessageSink.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramStart.h"
#include "foundation/Tools.h"
#include "tests/common/TestFiles.h"

namespace
{

enum class Under { Fifo, LinkToFifo, Folder, Big };

const char *underName(Under u)
{
    static const char *const names[] = {"a FIFO", "a link to a FIFO", "a folder", "a 300 MB file"};
    return names[int(u)];
}

// Runs read on a thread of its own; a read still waiting after a while is set free by a
// writer that opens the FIFO and closes it at once (the read then sees its end), so the
// test never waits past its limit. True when read returned by itself.
bool returnsByItself(const std::function<void()> &read, const QString &fifo)
{
    std::atomic<bool> done{false};
    std::thread t([&] {
        read();
        done = true;
    });
    for (int i = 0; i < 100 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool byItself = done;
    while (!done) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    t.join();
    return byItself;
}

TEST(FolderFile, NoReaderWaitsOnOrSwallowsWhatIsNoFileOfItsKind)
{
    const struct {
        const char *name;
        std::function<bool(const QString &)> read; // true when it took the thing for a file
    } readers[] = {
        {"ReadFolderFile",
         [](const QString &p) {
             QByteArray bytes;
             return ReadFolderFile(p, 1024 * 1024, bytes) == FolderFileRead::Read;
         }},
        {"LoadListView",
         [](const QString &p) {
             ListViewData list;
             return LoadListView(list, p, false).ok();
         }},
        {"TIniList::LoadFromFile",
         [](const QString &p) {
             TIniList list;
             list.FileName = p;
             return list.LoadFromFile();
         }},
        {"MD5OfFile", [](const QString &p) { return !MD5OfFile(p).isEmpty(); }},
        {"CopyFile",
         [](const QString &p) { return CopyFile(p, QFileInfo(p).absolutePath() + QStringLiteral("/copy")); }},
        {"IsProgramFile", [](const QString &p) { return IsProgramFile(p); }},
        {"SetFileDateTime", [](const QString &p) { return SetFileDateTime(p, EncodeDate(2020, 1, 1)); }},
    };
    for (const auto &reader : readers) {
        // The readers of files of any size (a copy, a checksum, a program) take a large file.
        const bool bounded = reader.name == std::string("ReadFolderFile") ||
                             reader.name == std::string("LoadListView") ||
                             reader.name == std::string("TIniList::LoadFromFile");
        for (const Under under : {Under::Fifo, Under::LinkToFifo, Under::Folder, Under::Big}) {
            if (under == Under::Big && !bounded)
                continue;
            SCOPED_TRACE(std::string(reader.name) + " on " + underName(under));
            QTemporaryDir tmp;
            const QString file = tmp.filePath("Liste.lst"), fifo = tmp.filePath("fifo");
            ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            switch (under) {
            case Under::Fifo:
                ASSERT_TRUE(QFile::rename(fifo, file));
                ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
                break;
            case Under::LinkToFifo:
                ASSERT_TRUE(QFile::link(fifo, file));
                break;
            case Under::Folder:
                ASSERT_TRUE(QDir().mkpath(file));
                break;
            case Under::Big: {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_TRUE(f.resize(300LL * 1024 * 1024)); // sparse
                break;
            }
            }
            bool tookIt = false;
            const QString released = under == Under::Fifo ? file : fifo;
            EXPECT_TRUE(returnsByItself([&] { tookIt = reader.read(file); }, released)) << "it waited";
            EXPECT_FALSE(tookIt);
        }
    }
}

TEST(FolderFile, TheReasonNamesTheFileAndWhatIsThere)
{
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath("Menu.akt"), big = tmp.filePath("Times.akt"),
                  missing = tmp.filePath("x");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(2048));
    }
    QByteArray bytes;
    QString why;
    EXPECT_EQ(ReadFolderFile(missing, 1024, bytes, &why), FolderFileRead::Missing);
    ASSERT_TRUE(QFile::link(missing, tmp.filePath("dangling")));
    EXPECT_EQ(ReadFolderFile(tmp.filePath("dangling"), 1024, bytes, &why), FolderFileRead::Missing);

    EXPECT_EQ(ReadFolderFile(fifo, 1024, bytes, &why), FolderFileRead::Refused);
    EXPECT_TRUE(why.contains(fifo) && why.contains("FIFO")) << why.toStdString();
    EXPECT_EQ(ReadFolderFile(big, 1024, bytes, &why), FolderFileRead::Refused);
    EXPECT_TRUE(why.contains(big)) << why.toStdString();
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(ReadFolderFile(big, 4096, bytes, &why), FolderFileRead::Read);
    EXPECT_EQ(bytes.size(), 2048);

    QStringList shown;
    const MessageSinkFn before = SetMessageSink([&](MessageKind, const QString &t) { shown << t; });
    EXPECT_EQ(ReadFolderFileTelling(fifo, 1024, bytes), FolderFileRead::Refused);
    EXPECT_EQ(ReadFolderFileTelling(missing, 1024, bytes), FolderFileRead::Missing);
    SetMessageSink(before);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(fifo));
}

// What is held during an end reaches the next start once: from the data folder, and from the
// user's own folder when the data folder cannot be written.
TEST(FolderFile, TextsHeldAtTheEndAreToldAtTheNextStartOnce)
{
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.filePath("own")));
    for (const bool dataWritable : {true, false}) {
        SCOPED_TRACE(dataWritable ? "data folder writable" : "data folder gone");
        const QString data = tmp.filePath("data/");
        QDir(data).removeRecursively();
        QFile::remove(tmp.filePath("data"));
        if (dataWritable)
            ASSERT_TRUE(QDir().mkpath(data));
        else
            writeFile(tmp.filePath("data"), "a file where the folder was");
        QStringList texts;
        {
            const MessageSinkFn before =
                SetMessageSink([](MessageKind, const QString &) { FAIL() << "shown"; });
            {
                HeldMessages held;
                ShowMessage(MessageKind::Error, QStringLiteral("Aktivitäten.log nicht gespeichert"));
                ShowMessage(MessageKind::Warning, QStringLiteral("Tag nicht geschrieben"));
                texts = held.texts();
            }
            SetMessageSink(before);
        }
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(KeepForNextStart(data, texts));
        if (!dataWritable) {
            QFile::remove(tmp.filePath("data"));
            ASSERT_TRUE(QDir().mkpath(data));
        }
        EXPECT_EQ(TakeKeptFromLastEnd(data), texts);
        EXPECT_TRUE(TakeKeptFromLastEnd(data).isEmpty());
        EXPECT_TRUE(TakeKeptFromLastEnd(tmp.filePath("other/")).isEmpty());
    }
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
