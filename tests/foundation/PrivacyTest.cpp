// What another local user can reach of a running clock: neither its single-instance
// socket nor its data files.

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/IniFile.h"
#include "foundation/SafeFile.h"
#include "platform/SingleInstance.h"
#include "platform/UserSession.h"
#include "tests/common/TestUser.h"

namespace
{

TEST(Privacy, AnotherUserCannotReachTheSingleInstanceSocket)
{
    if (!TestUserAvailable())
        GTEST_SKIP() << "needs root to act as another user";
    const platform::InstanceEndpoint endpoint = platform::instanceEndpoint(QStringLiteral("TfrmUhr"));
    ASSERT_FALSE(endpoint.socketFile.isEmpty());
    platform::InstanceServer server;
    ASSERT_TRUE(server.listen(endpoint.socketFile)) << server.errorString().toStdString();
    const QString socketFile = endpoint.socketFile;
    const auto connects = [&] {
        QLocalSocket s;
        s.connectToServer(socketFile);
        return s.waitForConnected(2000) ? 1 : 0;
    };
    EXPECT_EQ(RunAsTestUser(connects), 0);
    // Not even where the folders above let him pass: the socket itself is the owner's.
    MakeTraversable(platform::runtimeDirectory());
    EXPECT_EQ(RunAsTestUser(connects), 0);
    EXPECT_EQ(connects(), 1) << "the owner still reaches it";
}

TEST(Privacy, AnotherUserCannotReadTheDataFiles)
{
    if (!TestUserAvailable())
        GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir dir;
    MakeTraversable(dir.path()); // only the files' own rights stand in the way
    const QString month = dir.filePath(QStringLiteral("Arbeitszeit_202403.txt"));
    const QString ini = dir.filePath(QStringLiteral("tymclock.ini"));
    ASSERT_TRUE(WriteFileSafely(month, "Mär 2024\r\n"));
    TMemIniFile settings(ini);
    settings.WriteString(QStringLiteral("Passwort"), QStringLiteral("Key"), QStringLiteral("secret"));
    ASSERT_TRUE(settings.UpdateFile());
    for (const QString &file : {month, ini}) {
        EXPECT_EQ(
            RunAsTestUser([&] { return ::open(QFile::encodeName(file).constData(), O_RDONLY) >= 0 ? 1 : 0; }),
            0)
            << file.toStdString();
    }
}

} // namespace
