#pragma once
// Running test code as an unprivileged user made for the tests.
//
// Tests of files and folders that cannot be read or written, and of what another local
// user can reach, need a user without root's rights. When the tests run as root (as in
// CI), TestUserAvailable() creates the system user "tymtest" once (no home, no login
// shell) and RunAsTestUser forks a child that drops to that user (supplementary groups,
// group and user id), runs the function there and ends with its result. Run as any other
// user there is nobody to switch to: TestUserAvailable() is false and the test skips.
//
//     if (!TestUserAvailable())
//         GTEST_SKIP() << "needs root to act as another user";
//     EXPECT_EQ(RunAsTestUser([&] { return ::access(file, R_OK) == 0 ? 1 : 0; }), 0);
//
// The function runs in a forked copy of the test: it may use the test's data and Qt's
// file classes, but its changes stay in the child; report through the exit value (0..255)
// or through files. Paths it must reach need folders the test user may pass through
// (a QTemporaryDir is 0700 and root's: open it with MakeTraversable). For a started
// program use DropToTestUser on the QProcess before start().

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr const char *TestUserName = "tymtest";

struct TestUserIds {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The ids of the test user, created when missing; nullopt-like {0, 0} when there is none.
inline TestUserIds TestUser()
{
    static const TestUserIds ids = [] {
        if (::geteuid() != 0)
            return TestUserIds{};
        if (!::getpwnam(TestUserName))
            QProcess::execute(QStringLiteral("useradd"),
                              {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                               QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                               QString::fromLatin1(TestUserName)});
        const passwd *pw = ::getpwnam(TestUserName);
        return pw && pw->pw_uid != 0 ? TestUserIds{pw->pw_uid, pw->pw_gid} : TestUserIds{};
    }();
    return ids;
}

inline bool TestUserAvailable()
{
    return TestUser().uid != 0;
}

// Drops the calling process to the test user; false when that fails (the caller must
// then not go on, it would still be root).
inline bool BecomeTestUser()
{
    const TestUserIds ids = TestUser();
    return ids.uid != 0 && ::setgroups(0, nullptr) == 0 && ::setgid(ids.gid) == 0 && ::setuid(ids.uid) == 0 &&
           ::geteuid() == ids.uid;
}

// Runs fn as the test user in a child process; its result, or -1 when the child could
// not be made, could not drop its rights or did not end normally.
inline int RunAsTestUser(const std::function<int()> &fn)
{
    if (!TestUserAvailable())
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        ::_exit(BecomeTestUser() ? fn() & 0xff : 254);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 254)
        return -1;
    return WEXITSTATUS(status);
}

// Makes a started program run as the test user.
inline void DropToTestUser(QProcess &process)
{
    process.setChildProcessModifier([] {
        if (!BecomeTestUser())
            ::_exit(254);
    });
}

// Lets every user pass through (not list) path and the folders above it up to "/".
inline void MakeTraversable(const QString &path)
{
    for (QDir d(path);;) {
        struct stat st {
        };
        const QByteArray native = QFile::encodeName(d.absolutePath());
        if (::stat(native.constData(), &st) == 0)
            ::chmod(native.constData(), (st.st_mode & 07777) | 0111);
        if (d.isRoot() || !d.cdUp())
            break;
    }
}
