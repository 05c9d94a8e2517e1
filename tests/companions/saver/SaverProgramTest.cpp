// The real saver program: a saver shown at once ("/S") beside the resident one ("/W"), and
// the saver inside a host's window ("-window-id") on an X display of the test's own.

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

#include "tests/common/TestFiles.h"
#include "tests/common/WaitUntil.h"

namespace
{

class SaverProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(path("run"));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", path("run"));
        env.insert("XDG_CONFIG_HOME", path("config"));
        env.insert("HOME", path("home"));
    }
    void TearDown() override
    {
        for (QProcess *p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }
    QString path(const QString &rel) const { return dir.filePath(rel); }
    QProcess *start(const QStringList &arguments, const QString &eventLog)
    {
        auto *p = new QProcess;
        processes << p;
        QProcessEnvironment e = env;
        e.insert("TYM_TEST_EVENT_LOG", path(eventLog));
        p->setProcessEnvironment(e);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(TYM_PROGRAM_DIR "/tymsaver", arguments);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    // A lock file of the runtime folder names the process: it holds its instance lock.
    bool holdsALock(QProcess *p) const
    {
        const QByteArray pid = QByteArray::number(p->processId()) + '\n';
        const QStringList files = QDir(path("run")).entryList(QDir::Files);
        return std::any_of(files.cbegin(), files.cend(),
                           [&](const QString &f) { return readFile(path("run/" + f)).startsWith(pid); });
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
    QList<QProcess *> processes;
};

TEST_F(SaverProgram, ASaverShownAtOnceBesideTheResidentOneShowsAndASecondOfAKindEnds)
{
    QProcess *resident = start({"/W"}, "resident.log");
    ASSERT_TRUE(waitUntil([&] { return holdsALock(resident); }, 30000));
    QProcess *shown = start({"/S"}, "shown.log");
    EXPECT_TRUE(waitUntil([&] { return readFile(path("shown.log")).contains("saver-shown"); }, 30000))
        << "the saver started with /S ended without showing";
    EXPECT_EQ(shown->state(), QProcess::Running);
    EXPECT_EQ(resident->state(), QProcess::Running);
    // A second saver of either kind ends at once and leaves the first alone.
    for (const char *mode : {"/S", "/W"}) {
        QProcess *second = start({mode}, "second.log");
        EXPECT_TRUE(second->waitForFinished(30000)) << mode;
        EXPECT_EQ(second->exitCode(), 0) << mode;
    }
    EXPECT_FALSE(readFile(path("second.log")).contains("saver-shown"));
    EXPECT_EQ(shown->state(), QProcess::Running);
    EXPECT_EQ(resident->state(), QProcess::Running);
}

// Runs an X11 tool on display and gives its output.
QString onDisplay(const QString &display, const QString &program, const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(10000))
        p.kill();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

TEST_F(SaverProgram, InsideAHostWindowItShowsAtTheHostsSizeAndFollowsIt)
{
    for (const char *tool : {"Xvfb", "xmessage", "xwininfo", "xdotool"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    QProcess xvfb;
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.waitForStarted(10000));
    QByteArray number;
    while (!number.contains('\n') && xvfb.waitForReadyRead(20000))
        number += xvfb.readAllStandardOutput();
    ASSERT_FALSE(number.trimmed().isEmpty());
    const QString display = ":" + QString::fromLatin1(number.trimmed());
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");

    // The host: an ordinary window of another program.
    auto *host = new QProcess;
    processes << host;
    host->setProcessEnvironment(env);
    host->start("xmessage", {"-geometry", "500x300+40+40", "host"});
    // A loaded machine can take long to map it; the wait ends early when the host or the
    // display is gone, and a failure tells which of them it was.
    QString hostId;
    waitUntil(
        [&] {
            if (host->state() == QProcess::NotRunning || xvfb.state() == QProcess::NotRunning)
                return true;
            hostId = onDisplay(display, "xdotool", {"search", "--name", "^xmessage$"}).split('\n').value(0);
            return !hostId.isEmpty();
        },
        90000);
    ASSERT_FALSE(hostId.isEmpty()) << "no host window within 90 s; the X server "
                                   << (xvfb.state() == QProcess::NotRunning ? "ended" : "runs")
                                   << ", xmessage "
                                   << (host->state() == QProcess::NotRunning
                                           ? "ended with " + std::to_string(host->exitCode())
                                           : std::string("runs"))
                                   << ", its errors: " << host->readAllStandardError().toStdString()
                                   << "\nthe display's windows:\n"
                                   << onDisplay(display, "xwininfo", {"-root", "-tree"}).toStdString();
    start({"-window-id", hostId}, "hosted.log");
    ASSERT_TRUE(waitUntil([&] { return readFile(path("hosted.log")).contains("saver-shown"); }, 60000));

    // The saver's window inside the host: mapped, at the host's size, and again after the
    // host changed its size.
    const auto saverWindow = [&] {
        for (const QString &line : onDisplay(display, "xwininfo", {"-id", hostId, "-children"}).split('\n'))
            if (line.contains("Bildschirmschoner"))
                return line.trimmed().section(' ', 0, 0);
        return QString();
    };
    const auto shownAt = [&](int width, int height) {
        const QString id = saverWindow();
        if (id.isEmpty())
            return false;
        const QString info = onDisplay(display, "xwininfo", {"-id", id});
        return info.contains("Map State: IsViewable") && info.contains(QStringLiteral("Width: %1\n").arg(width)) &&
               info.contains(QStringLiteral("Height: %1\n").arg(height));
    };
    EXPECT_TRUE(waitUntil([&] { return shownAt(500, 300); }, 60000))
        << onDisplay(display, "xwininfo", {"-id", saverWindow()}).toStdString();
    onDisplay(display, "xdotool", {"windowsize", hostId, "700", "450"});
    EXPECT_TRUE(waitUntil([&] { return shownAt(700, 450); }, 60000))
        << onDisplay(display, "xwininfo", {"-id", saverWindow()}).toStdString();

    for (QProcess *p : processes)
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    xvfb.terminate();
    xvfb.waitForFinished(10000);
}

} // namespace
