// The real saver program: a saver shown at once ("/S") beside the resident one ("/W"), and
// the saver inside a host's window ("-window-id") on an X display of the test's own.

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "link/LinkRecords.h"
#include "link/LinkTransport.h"
#include "platform/ScreenSaverState.h"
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

// The main program's times records, sent as tymclock sends them to the saver that listens
// in the test's runtime folder, until stop() says enough (at most timeoutMs).
bool SendValuesUntil(const QString &runtimeDir, const std::function<bool()> &stop, int timeoutMs)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtimeDir.toLocal8Bit());
    tymlink::TTimesRecord r;
    r.DayCaption = QStringLiteral("t. Restzeit");
    r.DayBalance = 2.0 / 24;
    const bool done = waitUntil(
        [&] {
            tymlink::SendLinkMessage(QLatin1String(tymlink::SaverClass), tymlink::WM_TIMESRECORD, r.encode(),
                                     1000);
            return stop();
        },
        timeoutMs);
    qputenv("XDG_RUNTIME_DIR", saved);
    return done;
}

// A saver shown beside the resident one gets the main program's values: the resident one,
// waiting for its time-out, does not hold them.
TEST_F(SaverProgram, ASaverShownBesideTheResidentOneShowsTheMainProgramsValues)
{
    QProcess *resident = start({"/W"}, "resident.log");
    ASSERT_TRUE(waitUntil([&] { return holdsALock(resident); }, 30000));
    QProcess *shown = start({"/S"}, "shown.log");
    ASSERT_TRUE(waitUntil([&] { return readFile(path("shown.log")).contains("saver-shown"); }, 30000));
    EXPECT_TRUE(SendValuesUntil(
        path("run"), [&] { return readFile(path("shown.log")).contains("saver-values"); }, 30000))
        << "the shown saver got no values; the resident one's records: "
        << readFile(path("resident.log")).toStdString();
    EXPECT_FALSE(readFile(path("resident.log")).contains("saver-values"));
    EXPECT_EQ(shown->state(), QProcess::Running);
}

// The suite's saver, which holds the X server's saver back while it shows, is seen by the
// other programs' look at the screen saver (the client hides its bar behind it); a saver
// that ended, in order or killed, is not.
TEST_F(SaverProgram, AShowingSaverCountsAsARunningScreenSaver)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", path("run").toLocal8Bit());
    for (const bool orderly : {true, false}) {
        QFile::remove(path("shown.log"));
        EXPECT_FALSE(platform::screenSaverActive()) << orderly;
        QProcess *shown = start({"/S"}, "shown.log");
        ASSERT_TRUE(waitUntil([&] { return readFile(path("shown.log")).contains("saver-shown"); }, 30000));
        EXPECT_TRUE(platform::screenSaverActive()) << orderly;
        if (orderly)
            shown->terminate();
        else
            shown->kill();
        ASSERT_TRUE(shown->waitForFinished(30000));
        EXPECT_FALSE(platform::screenSaverActive()) << orderly;
    }
    qputenv("XDG_RUNTIME_DIR", saved);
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

    // The host: an ordinary window of another program. A loaded machine can take long to map
    // it, and a client started the moment the server tells its number was seen, once, to be
    // refused the display; it is started again then. The wait ends early when the display is
    // gone, and a failure tells what the host and the server said.
    QProcess *host = nullptr;
    QString hostErrors;
    QString hostId;
    int hostStarts = 0;
    waitUntil(
        [&] {
            if (xvfb.state() == QProcess::NotRunning)
                return true;
            if (!host || host->state() == QProcess::NotRunning) {
                if (host) {
                    hostErrors += QString::fromLocal8Bit(host->readAllStandardError());
                    if (hostStarts == 5)
                        return true;
                    QThread::msleep(500);
                }
                host = new QProcess;
                processes << host;
                host->setProcessEnvironment(env);
                host->start("xmessage", {"-geometry", "500x300+40+40", "host"});
                ++hostStarts;
                return false;
            }
            hostId = onDisplay(display, "xdotool", {"search", "--name", "^xmessage$"}).split('\n').value(0);
            return !hostId.isEmpty();
        },
        90000);
    ASSERT_FALSE(hostId.isEmpty()) << "no host window within 90 s; the X server "
                                   << (xvfb.state() == QProcess::NotRunning ? "ended" : "runs")
                                   << ", xmessage started " << hostStarts << " times, its errors: "
                                   << hostErrors.toStdString()
                                   << "\nthe server's errors: " << xvfb.readAllStandardError().toStdString()
                                   << "\nthe display's windows:\n"
                                   << onDisplay(display, "xwininfo", {"-root", "-tree"}).toStdString();
    QProcess *hosted = start({"-window-id", hostId}, "hosted.log");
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
        return info.contains("Map State: IsViewable") &&
               info.contains(QStringLiteral("Width: %1\n").arg(width)) &&
               info.contains(QStringLiteral("Height: %1\n").arg(height));
    };
    EXPECT_TRUE(waitUntil([&] { return shownAt(500, 300); }, 60000))
        << onDisplay(display, "xwininfo", {"-id", saverWindow()}).toStdString();
    onDisplay(display, "xdotool", {"windowsize", hostId, "700", "450"});
    EXPECT_TRUE(waitUntil([&] { return shownAt(700, 450); }, 60000))
        << onDisplay(display, "xwininfo", {"-id", saverWindow()}).toStdString();

    // In a host smaller than the shown block the block is drawn smaller, whole.
    const auto lastLayout = [&] {
        const QList<QByteArray> lines = readFile(path("hosted.log")).split('\n');
        for (auto line = lines.crbegin(); line != lines.crend(); ++line)
            if (line->contains("saver-layout")) {
                const QRegularExpressionMatch m =
                    QRegularExpression(R"((\d+)x(\d+) in (\d+)x(\d+))").match(QString::fromUtf8(*line));
                if (m.hasMatch())
                    return QList<int>{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                      m.captured(4).toInt()};
            }
        return QList<int>();
    };
    onDisplay(display, "xdotool", {"windowsize", hostId, "240", "150"});
    EXPECT_TRUE(waitUntil([&] { return shownAt(240, 150); }, 60000));
    EXPECT_TRUE(waitUntil([&] { return lastLayout().mid(2) == QList<int>({240, 150}); }, 30000));
    const QList<int> small = lastLayout();
    ASSERT_EQ(small.size(), 4);
    EXPECT_GT(small[0], 0);
    EXPECT_LE(small[0], 240) << "the block is cut at the host's right edge";
    EXPECT_LE(small[1], 150) << "the block is cut at the host's bottom edge";

    // A window id that names no window is refused with a word on the error output.
    QProcess refused;
    QProcessEnvironment e = env;
    e.insert("TYM_TEST_EVENT_LOG", path("refused.log"));
    refused.setProcessEnvironment(e);
    refused.start(TYM_PROGRAM_DIR "/tymsaver", {"-window-id", "0x7ffffe0"});
    ASSERT_TRUE(refused.waitForFinished(30000));
    EXPECT_NE(refused.exitCode(), 0);
    EXPECT_TRUE(refused.readAllStandardError().contains("0x7ffffe0"));
    EXPECT_FALSE(readFile(path("refused.log")).contains("saver-shown"));

    // The host's program ends: the saver inside it ends too.
    host->kill();
    host->waitForFinished(10000);
    EXPECT_TRUE(hosted->waitForFinished(30000)) << "the saver runs on without its host";

    for (QProcess *p : processes)
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    xvfb.terminate();
    xvfb.waitForFinished(10000);
}

} // namespace
