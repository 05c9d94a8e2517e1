/*
 * Checks that folders for private data end up with mode 0700 and belong to the user, or are
 * refused with a reason. The small structs below change an environment variable for one scope and
 * put it back at its end, so the lookup of the runtime folder can be steered into a temporary
 * folder. The part with a second user needs root and is skipped otherwise.
 */
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PrivateFolder.h"
#include "tests/common/TestUser.h"

namespace
{

// Uses lstat, so a link is judged itself and not by its target. A path that cannot be read gives
// 0, which no expected mode equals.
mode_t modeOf(const QString &path)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Points the temp folder elsewhere for the time of a test.
struct TempFolder {
    // Member initialisers run before the constructor's body, so the old value is saved before the
    // variable is overwritten.
    QByteArray old = qgetenv("TMPDIR");
    explicit TempFolder(const QString &dir) { qputenv("TMPDIR", QFile::encodeName(dir)); }
    ~TempFolder() { old.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", old); }
};

struct HomeVariable {
    QByteArray old = qgetenv("HOME");
    explicit HomeVariable(const QString &dir) { qputenv("HOME", QFile::encodeName(dir)); }
    // A null value means the variable was not set, which differs from set but empty; each is
    // restored as it was.
    ~HomeVariable() { old.isNull() ? qunsetenv("HOME") : qputenv("HOME", old); }
};

struct RuntimeVariable {
    QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    RuntimeVariable() { qunsetenv("XDG_RUNTIME_DIR"); }
    ~RuntimeVariable() { old.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", old); }
};

TEST(PrivateFolder, MadeNarrowedOrRefused)
{
    QTemporaryDir tmp;
    const QString made = tmp.filePath(QStringLiteral("a/b/data"));
    EXPECT_EQ(platform::ensurePrivateFolder(made), platform::PrivateFolder::Ready);
    EXPECT_EQ(modeOf(made), 0700u);

    const QString wide = tmp.filePath(QStringLiteral("wide"));
    ASSERT_TRUE(QDir().mkpath(wide));
    ::chmod(QFile::encodeName(wide).constData(), 0755);
    EXPECT_EQ(platform::ensurePrivateFolder(wide), platform::PrivateFolder::Narrowed);
    EXPECT_EQ(modeOf(wide), 0700u);
    // Narrowed is reported only by the call that changed the mode.
    EXPECT_EQ(platform::ensurePrivateFolder(wide), platform::PrivateFolder::Ready) << "narrowed once";

    ASSERT_TRUE(QFile::link(wide, tmp.filePath(QStringLiteral("link"))));
    ASSERT_TRUE(QFile(tmp.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly));
    for (const char *name : {"link", "file"}) {
        QString reason;
        EXPECT_EQ(platform::ensurePrivateFolder(tmp.filePath(QString::fromLatin1(name)), &reason),
                  platform::PrivateFolder::Refused)
            << name;
        EXPECT_FALSE(reason.isEmpty());
    }
    // Refusing the link must not have touched the folder it points to.
    EXPECT_EQ(modeOf(wide), 0700u);
}

// Without the runtime variable the folder lies in the user's own home. A folder another
// user made first in the shared temp folder (where such folders used to be) changes
// nothing, and a runtime folder that another user owns is refused, never used.
TEST(PrivateFolder, RuntimeFolderWithoutTheVariableIsTheUsersOwn)
{
    QTemporaryDir tmp;
    const TempFolder temp(tmp.filePath(QStringLiteral("temp")));
    QDir().mkpath(tmp.filePath(QStringLiteral("temp")));
    const HomeVariable home(tmp.filePath(QStringLiteral("home")));
    const RuntimeVariable unset;
    const QString expected =
        tmp.filePath(QStringLiteral("home/.cache/tymclock-run-")) + QSysInfo::machineHostName();
    // A folder is planted here by the other user, under the name built from this user's id, to
    // show that it has no influence.
    const QString oldPlace = tmp.filePath(QStringLiteral("temp/tymclock-")) + QString::number(::geteuid());
    if (TestUserAvailable()) {
        MakeTraversable(tmp.filePath(QStringLiteral("temp")));
        ::chmod(QFile::encodeName(tmp.filePath(QStringLiteral("temp"))).constData(), 01777);
        ASSERT_EQ(RunAsTestUser([&] { return QDir().mkdir(oldPlace) ? 0 : 1; }), 0);
    }
    EXPECT_EQ(platform::privateRuntimeDirectory(), expected);
    EXPECT_EQ(modeOf(expected), 0700u);

    if (!TestUserAvailable())
        GTEST_SKIP() << "needs root to act as another user";
    // The call above made this folder for the current user. It has to go, and its parent has to be
    // handed over, before the other user can create one under the same name.
    ASSERT_TRUE(QDir(expected).removeRecursively());
    ASSERT_EQ(::chown(QFile::encodeName(tmp.filePath(QStringLiteral("home/.cache"))).constData(),
                      TestUser().uid, TestUser().gid),
              0);
    MakeTraversable(tmp.filePath(QStringLiteral("home/.cache")));
    ASSERT_EQ(RunAsTestUser([&] { return QDir().mkdir(expected) ? 0 : 1; }), 0);
    QString reason;
    EXPECT_EQ(platform::privateRuntimeDirectory(&reason), QString());
    // The reason names the id of the foreign owner, so the user can find out whose folder is in
    // the way.
    EXPECT_TRUE(reason.contains(QString::number(TestUser().uid))) << reason.toStdString();
}

} // namespace
