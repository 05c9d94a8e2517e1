#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Session.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestUser.h"

namespace
{

// Gives the test a runtime folder of its own.
class SharedBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override
    {
        old.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", old);
    }
    QString at(const QString &name) const { return runtime.path() + u'/' + name + QStringLiteral(".block"); }

    QTemporaryDir runtime;
    QByteArray old;
};

mode_t blockModeOf(const QString &path)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(SharedBlockTest, APrivateBlockHoldsWhatWasWrittenAndGoesWithItsOwner)
{
    {
        platform::SharedBlock block(QStringLiteral("QorbInfoMapping"), 8);
        ASSERT_TRUE(block.isValid()) << block.errorString().toStdString();
        EXPECT_EQ(block.fileName(), at(QStringLiteral("QorbInfoMapping")));
        EXPECT_EQ(blockModeOf(block.fileName()), 0600u);
        EXPECT_EQ(block.read(), QByteArray(8, '\0'));
        ASSERT_TRUE(block.write("abc"));
        EXPECT_EQ(block.read(), QByteArray("abc\0\0\0\0\0", 8));
        ASSERT_TRUE(block.write("0123456789"));
        EXPECT_EQ(block.read(), QByteArray("01234567"));
        // A reader of the same user sees the bytes through the file.
        EXPECT_EQ(readFile(block.fileName()), QByteArray("01234567"));
    }
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("QorbInfoMapping"))));
}

TEST_F(SharedBlockTest, ALeftOverOfTheSameUserIsTakenOverAndAnythingElseRefused)
{
    // A crashed run left its block, readable by others and full of old bytes.
    writeFile(at(QStringLiteral("left")), "old day old day");
    ::chmod(QFile::encodeName(at(QStringLiteral("left"))).constData(), 0644);
    platform::SharedBlock taken(QStringLiteral("left"), 4);
    ASSERT_TRUE(taken.isValid()) << taken.errorString().toStdString();
    EXPECT_EQ(taken.read(), QByteArray(4, '\0'));
    EXPECT_EQ(blockModeOf(taken.fileName()), 0600u);

    // A link planted under the name: refused, its target untouched.
    writeFile(runtime.path() + QStringLiteral("/victim"), "precious");
    ASSERT_TRUE(QFile::link(runtime.path() + QStringLiteral("/victim"), at(QStringLiteral("linked"))));
    platform::SharedBlock linked(QStringLiteral("linked"), 4);
    EXPECT_FALSE(linked.isValid());
    EXPECT_FALSE(linked.write("x"));
    EXPECT_EQ(readFile(runtime.path() + QStringLiteral("/victim")), "precious");

    if (!TestUserAvailable())
        GTEST_SKIP() << "needs root to act as another user";
    // Another user's file under the name is never used (it could read or feed the day).
    writeFile(at(QStringLiteral("foreign")), "");
    ASSERT_EQ(
        ::chown(QFile::encodeName(at(QStringLiteral("foreign"))).constData(), TestUser().uid, TestUser().gid),
        0);
    platform::SharedBlock foreign(QStringLiteral("foreign"), 4);
    EXPECT_FALSE(foreign.isValid());
    EXPECT_FALSE(foreign.errorString().isEmpty());
}

// Another local user can neither read nor write the blocks, even where the folder above
// them lets him pass.
TEST_F(SharedBlockTest, AnotherUserCannotOpenTheBlocks)
{
    if (!TestUserAvailable())
        GTEST_SKIP() << "needs root to act as another user";
    platform::SharedBlock block(QStringLiteral("QorbZeitenMapping"), 16);
    ASSERT_TRUE(block.isValid());
    block.write("08:00 16:30");
    const QString file = block.fileName();
    const auto tryOpen = [&] {
        const QByteArray native = QFile::encodeName(file);
        const int r = ::open(native.constData(), O_RDONLY);
        const int w = ::open(native.constData(), O_WRONLY);
        return (r >= 0 ? 1 : 0) | (w >= 0 ? 2 : 0);
    };
    EXPECT_EQ(RunAsTestUser(tryOpen), 0) << "through the private folder";
    MakeTraversable(runtime.path());
    EXPECT_EQ(RunAsTestUser(tryOpen), 0) << "with the folder open to pass";
}

} // namespace
