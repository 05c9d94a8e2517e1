// Removing folder trees where links may have been planted.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

#include "platform/NoFollowTree.h"
#include "tests/common/TestFiles.h"

namespace
{

// Gives each test a fresh temporary folder with a small home folder in it. Links are pointed at
// that home, so any removal that follows a link shows up as a missing or changed file there.
class NoFollowTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        writeFile(at("home/thesis.txt"), "years of work");
        writeFile(at("home/sub/notes.txt"), "notes");
    }
    QString at(const QString &rel) const { return tmp.path() + u'/' + rel; }
    void expectHomeWhole(const char *what) const
    {
        EXPECT_EQ(readFile(at("home/thesis.txt")), "years of work") << what;
        EXPECT_EQ(readFile(at("home/sub/notes.txt")), "notes") << what;
    }
    QTemporaryDir tmp;
};

// A link is removed itself at any depth, whatever it points to; real folders and files go.
TEST_F(NoFollowTreeTest, RemovesTreesWithoutFollowingLinks)
{
    using Link = std::pair<QString, QString>; // the link's name, what it points to
    const struct {
        const char *what;
        const char *remove;
        QList<Link> links;
        // The names are relative to the temporary folder. In each case the path to remove is
        // either a link itself or a folder holding the links and files listed.
        QStringList files;
    } cases[] = {
        {"a link in place of the folder", "backup/Undo", {{"backup/Undo", "home"}}, {}},
        {"a link one level down",
         "backup/2000_01_01",
         {{"backup/2000_01_01/home", "home"}},
         {"backup/2000_01_01/a.txt"}},
        {"links deep down, beside files",
         "backup/2000_01_02",
         {{"backup/2000_01_02/x/y/z/home", "home"}, {"backup/2000_01_02/x/home2", "home"}},
         {"backup/2000_01_02/x/y/b.txt", "backup/2000_01_02/.hidden"}},
        {"a link to a file",
         "backup/2000_01_03",
         {{"backup/2000_01_03/t.txt", "home/thesis.txt"}},
         {"backup/2000_01_03/f.txt"}},
    };
    for (const auto &c : cases) {
        for (const QString &f : c.files)
            writeFile(at(f), "backup");
        for (const Link &l : c.links) {
            // Makes the folders the link lies in. The first case lists no files, so nothing else
            // would have created the backup folder.
            QDir().mkpath(QFileInfo(at(l.first)).path());
            ASSERT_TRUE(QFile::link(at(l.second), at(l.first))) << c.what;
        }
        EXPECT_TRUE(platform::removeTreeNoFollow(at(c.remove))) << c.what;
        // exists() follows a link and is false for one whose target is gone, so isSymLink() is
        // needed to notice a link left behind.
        EXPECT_FALSE(QFileInfo(at(c.remove)).exists() || QFileInfo(at(c.remove)).isSymLink()) << c.what;
        expectHomeWhole(c.what);
    }
    // A path that is not there counts as a failure, not as already removed.
    EXPECT_FALSE(platform::removeTreeNoFollow(at("backup/missing")));
    // What is left of the backup folder itself.
    EXPECT_EQ(QDir(at("backup")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

TEST_F(NoFollowTreeTest, MakesOnlyFoldersOfItsOwnAndListsNoLinks)
{
    QDir().mkpath(at("backup/2025_03_01"));
    ASSERT_TRUE(QFile::link(at("home"), at("backup/2000_01_01")));
    ASSERT_TRUE(QFile::link(at("nowhere"), at("backup/Undo")));
    writeFile(at("backup/afile"), "x");

    // Taken names are refused, a link (even one pointing nowhere) included.
    for (const char *name : {"backup/2025_03_01", "backup/2000_01_01", "backup/Undo", "backup/afile"})
        EXPECT_FALSE(platform::makeOwnFolder(at(name))) << name;
    // Refusing the dangling link must not have created the folder it points to.
    EXPECT_FALSE(QFileInfo::exists(at("nowhere")));

    // This mask takes every right away from what is created, so a plain mkdir would leave mode
    // 0000. The folder must get its rights set explicitly. The old mask is put back at once, since
    // it holds for the whole process.
    const mode_t old = ::umask(0777);
    EXPECT_TRUE(platform::makeOwnFolder(at("backup/new")));
    ::umask(old);
    // Qt reports the rights of the owner and those of the current user apart; both are full, and
    // group and others have none.
    EXPECT_EQ(QFile::permissions(at("backup/new")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

    QStringList sub = platform::realSubFolders(at("backup"));
    sub.sort();
    // The links and the plain file are left out, even the link that leads to a real folder.
    EXPECT_EQ(sub, (QStringList{"2025_03_01", "new"}));
    EXPECT_TRUE(platform::isOwnRealFolder(at("backup/new")));
    EXPECT_FALSE(platform::isOwnRealFolder(at("backup/2000_01_01")));
    EXPECT_FALSE(platform::isOwnRealFolder(at("backup/afile")));
}

} // namespace
