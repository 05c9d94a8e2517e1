// A returning user with years of month files: the start reads the months the clock and the
// protocol's current pages show, and leaves the older years' files alone until a window
// that lists them asks. Watched with inotify, so any open of a file counts, by any reader.

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "StartedClock.h"
#include "clock/Main_Werkuhr.h"
#include "clock/StartupChain.h"

namespace
{

// The names of the files opened in a folder since the watch began.
class OpenedFiles
{
public:
    explicit OpenedFiles(const QString &folder)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenedFiles()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool watching() const { return m_fd >= 0 && m_watch >= 0; }
    QStringList names()
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                if (e->len > 0)
                    m_names << QFile::decodeName(e->name);
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return m_names;
    }

private:
    int m_fd = -1, m_watch = -1;
    QStringList m_names;
};

// A month file's place in the data folder.
QString monthFile(int year, int month)
{
    return UserDir + QStringLiteral("%1/Arbeitszeit_%1%2.txt").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

TEST_F(ShownClock, AReturningUsersStartLeavesTheOlderYearsMonthFilesUnread)
{
    // The first start is over (the settings and the day state are written); years of month
    // files lie beside it, as a long-time user has them.
    DestroyStartupWindows();
    const int year = QDate::currentDate().year();
    for (int y = year - 6; y <= year; ++y) {
        ASSERT_TRUE(QDir().mkpath(UserDir + QString::number(y)));
        for (int m = 1; m <= 12; ++m) {
            QFile f(monthFile(y, m));
            if (f.exists())
                continue;
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not read at the start\r\n");
        }
    }
    OpenedFiles old(UserDir + QString::number(year - 4));
    OpenedFiles current(UserDir + QString::number(year));
    ASSERT_TRUE(old.watching() && current.watching());

    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    frmUhr->show();
    ASSERT_GE(frmUhr->Stage.value(), 7);

    // The current year's months are read (the watch works); a year long past is not.
    EXPECT_FALSE(current.names().isEmpty());
    EXPECT_EQ(old.names(), QStringList());
}

} // namespace
