// The starter after a resume: its window in-process (parameters, language, a clock that
// cannot be started), and the real program under a stand-in for logind on a private system
// bus, where the wake-up starts a stand-in tymclock from the starter's folder.

#include <QCheckBox>
#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "companions/starter/StarterWindow.h"
#include "foundation/Locations.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "tests/common/FakeLogind.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitUntil.h"

namespace
{

class StarterWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { OverlayTextTable(QStringLiteral(":/tymstart/texts-starter.txt")); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // These are globals that decide the window's language, so each test points them at its own
        // folder before it builds a window.
        MainIniFile = dir.filePath("qor_main.ini");
        MainIniMachineFile.clear();
        UserSection = QStringLiteral("ANNA");
    }
    std::unique_ptr<StarterWindow> make(const QStringList &parameters = {})
    {
        // No connection named "none" was opened, so Qt hands out a disconnected object and the
        // window hears no bus.
        return std::make_unique<StarterWindow>(dir.path(), parameters,
                                               QDBusConnection(QStringLiteral("none")));
    }
    QTemporaryDir dir;
};

TEST_F(StarterWindowTest, AutostartParameterInAnyCaseTicksTheBox)
{
    // The word may stand at any place and in any case, and a longer word that begins with it
    // counts too. A leading slash or a shortened word does not.
    const struct {
        QStringList parameters;
        bool ticked;
    } cases[] = {
        {{}, false},
        {{"AUTOSTART"}, true},
        {{"autostart"}, true},
        {{"x", "AutoStartNow"}, true},
        {{"/AUTOSTART"}, false},
        {{"AUTO"}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(make(c.parameters)->cbxAutostart->isChecked(), c.ticked)
            << c.parameters.join(u' ').toStdString();
}

TEST_F(StarterWindowTest, LanguageOfTheMainParameterFile)
{
    // 0 is German and 10000 English. An unknown number such as 7, an empty file or a value under
    // another user's section all end in English, since only [ANNA] is read.
    const struct {
        QByteArray file;
        const char *caption, *start;
    } cases[] = {
        {"", "KVX HourWorks Starter", "&Autostart is enabled"},
        {"[ANNA]\r\nLanguage=0\r\n", "KVX Stundenwerk-Starter", "Autostart ist a&ktiviert"},
        {"[ANNA]\r\nLanguage=10000\r\n", "KVX HourWorks Starter", "&Autostart is enabled"},
        {"[ANNA]\r\nLanguage=7\r\n", "KVX HourWorks Starter", "&Autostart is enabled"},
        {"[BERT]\r\nLanguage=0\r\n", "KVX HourWorks Starter", "&Autostart is enabled"},
    };
    for (const auto &c : cases) {
        // The file is written before make(), because the title and texts are checked straight
        // after construction.
        writeFile(MainIniFile, c.file);
        auto w = make();
        EXPECT_EQ(w->windowTitle(), c.caption) << c.file.toStdString();
        EXPECT_EQ(w->cbxAutostart->text(), c.start) << c.file.toStdString();
    }
}

TEST_F(StarterWindowTest, AClockThatCannotBeStartedIsReportedAndTheStarterStays)
{
    QStringList messages;
    const MessageSinkFn old = SetMessageSink([&](MessageKind, const QString &text) { messages << text; });
    // The parameter ticks the box, without which a wake-up would not try to start the clock.
    auto w = make({"AUTOSTART"});
    w->show();
    // The order matters: the first case needs the folder without a tymclock, and the second leaves
    // one there.
    const struct {
        const char *name;
        std::function<void()> prepare;
    } cases[] = {
        {"missing", [] {}},
        {"no program", [&] { writeFile(dir.filePath("tymclock"), "not a program"); }},
    };
    for (const auto &c : cases) {
        messages.clear();
        c.prepare();
        // The argument has logind's meaning: true is sent before the system sleeps, false after it
        // has woken up.
        w->PrepareForSleep(false);
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_TRUE(messages.first().contains(dir.filePath("tymclock"))) << c.name;
        EXPECT_TRUE(w->isVisible()) << c.name;
    }
    // Going to sleep never starts anything.
    messages.clear();
    // The file that can't be run is still in place, so any attempt to start it would give a
    // message.
    w->PrepareForSleep(true);
    EXPECT_TRUE(messages.isEmpty());
    SetMessageSink(old);
}

// Opened by hand on a system without a bus (the window hears no wake-up), its Start
// button still starts the clock and closes the starter.
TEST_F(StarterWindowTest, StartStartsTheClockWithoutASystemBus)
{
    // The script finds its folder from its own path, so the mark lands beside it whatever the
    // working directory is.
    writeExecutable(dir.filePath("tymclock"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/clock-started\"\n");
    auto w = make();
    // Without this the test would prove nothing about a system without a bus.
    ASSERT_FALSE(w->Listening());
    w->show();
    w->btnStart->click();
    // The clock is a process of its own, so its mark can appear some time after the click.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath("clock-started")); }, 10000));
    EXPECT_FALSE(w->isVisible());
}

// The real starter, copied (hard-linked) into a folder of its own beside a stand-in
// tymclock that leaves a mark when it runs.
class StarterProgram : public ::testing::Test
{
protected:
    // Prepares folder and environment but starts nothing, so a test can still change env or leave
    // the clock out.
    void SetUp() override
    {
        ASSERT_TRUE(logind.ok());
        // The folder lies in the build tree, where a hard link to the built program is likely to
        // work: a link can't cross file systems. The copy is for when it fails.
        QDir().mkpath(TYM_BINARY_DIR "/test-tmp");
        folder = std::make_unique<QTemporaryDir>(TYM_BINARY_DIR "/test-tmp/starter-XXXXXX");
        ASSERT_TRUE(folder->isValid());
        const QString program = folder->filePath("tymstart");
        if (::link(TYM_PROGRAM_DIR "/tymstart", program.toLocal8Bit().constData()) != 0) {
            ASSERT_TRUE(QFile::copy(TYM_PROGRAM_DIR "/tymstart", program));
        }
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TYM_TEST_EVENT_LOG", path("events.log"));
        env.insert("TYM_TEST_MESSAGE_LOG", path("messages.log"));
        env.insert("XDG_CONFIG_HOME", path("config"));
        // A runtime folder of this case's own: the starter's single-instance lock lives there.
        QDir().mkpath(path("run"));
        // The runtime folder has to belong to its user alone, with no access for others.
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", path("run"));
    }
    // Ends what a test left running, also after a failed assertion. It runs before the members are
    // destroyed, so the bus and the folder are still there while the programs stop.
    void TearDown() override
    {
        for (QProcess *p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(10000);
            }
            delete p;
        }
    }
    QString path(const QString &rel) const { return folder->filePath(rel); }
    void writeStandInClock()
    {
        // Its parameters, one a line.
        writeExecutable(path("tymclock"),
                        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/clock-started\"\n");
    }
    // Starts the program without waiting for it. The process is in the list before it runs, so
    // TearDown stops and deletes it whatever happens next.
    QProcess *start(const QStringList &parameters)
    {
        auto *p = new QProcess;
        processes << p;
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(path("tymstart"), parameters);
        return p;
    }
    // Call it before the first logind.sleep(); the log entry shows that the starter has reached
    // the point where it can hear the signal.
    bool waitListening()
    {
        return waitUntil([&] { return readFile(path("events.log")).contains("starter-listening"); }, 30000);
    }
    // Still running after a while: nothing ended it.
    static bool stillRunningAfter(QProcess *p, int ms)
    {
        // waitForFinished also returns false for a process that is not running at all, so the
        // state is checked as well.
        return !p->waitForFinished(ms) && p->state() == QProcess::Running;
    }

    // The order of these two members counts: logind is built on the bus and has to be destroyed
    // before it.
    PrivateBus bus;
    FakeLogind logind{bus};
    std::unique_ptr<QTemporaryDir> folder;
    QProcessEnvironment env;
    QList<QProcess *> processes;
};

TEST_F(StarterProgram, WakeUpWithAutostartStartsTheClockFromItsFolderAndEnds)
{
    writeStandInClock();
    QProcess *starter = start({"AUTOSTART"});
    ASSERT_TRUE(waitListening());
    logind.sleep(true);
    // Waiting a second gives a wrong reaction time to show before the mark is looked for.
    EXPECT_TRUE(stillRunningAfter(starter, 1000)) << "going to sleep ended the starter";
    EXPECT_FALSE(QFile::exists(path("clock-started")));
    logind.sleep(false);
    ASSERT_TRUE(starter->waitForFinished(30000));
    EXPECT_EQ(starter->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(starter->exitCode(), 0);
    // The clock runs apart from the starter, so its mark may come only after the starter has
    // ended.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(path("clock-started")); }, 10000));
}

TEST_F(StarterProgram, TheClockGetsTheDataFolderAndSettingsFileTheStarterGot)
{
    writeStandInClock();
    // Started from the clock's folder with relative paths: the clock, started elsewhere,
    // gets them whole.
    const QString work = path("work");
    QDir().mkpath(work);
    // Built by hand and not with start(), because the working directory has to be set before the
    // program runs.
    auto *p = new QProcess;
    processes << p;
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->setWorkingDirectory(work);
    // No shell is involved, so the quotes reach the starter as part of the argument. It must drop
    // them, complete "daten/" from its working directory, write the switches in capitals and pass
    // on neither AUTOSTART nor /X=1.
    p->start(path("tymstart"), {"AUTOSTART", "/u=daten/", "/I=\"" + path("my settings.ini") + "\"", "/X=1"});
    ASSERT_TRUE(waitListening());
    logind.sleep(false);
    ASSERT_TRUE(p->waitForFinished(30000));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path("clock-started")); }, 10000));
    EXPECT_EQ(readFile(path("clock-started")),
              ("/U=" + work + "/daten/\n/I=" + path("my settings.ini") + "\n").toLocal8Bit());
}

// Without a system bus no wake-up can come: the starter the clock left for its restart
// says so and ends, while one opened by hand says so and stays for its Start button.
TEST_F(StarterProgram, WithoutASystemBusOnlyTheAutostartEnds)
{
    writeStandInClock();
    // Nothing creates this socket, so connecting to the bus fails.
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + path("no-bus"));
    const struct {
        QStringList parameters;
        bool ends;
    } cases[] = {{{"AUTOSTART"}, true}, {{}, false}};
    for (const auto &c : cases) {
        const std::string name = c.ends ? "AUTOSTART" : "by hand";
        // Both cases log to the same file, so it is removed to let the count below cover one case.
        QFile::remove(path("messages.log"));
        QProcess *starter = start(c.parameters);
        if (c.ends) {
            ASSERT_TRUE(starter->waitForFinished(30000)) << "it waits for a wake-up it cannot hear";
            EXPECT_EQ(starter->exitStatus(), QProcess::NormalExit);
        } else {
            ASSERT_TRUE(waitUntil([&] { return readFile(path("messages.log")).contains("D-Bus"); }, 30000));
            EXPECT_TRUE(stillRunningAfter(starter, 1500)) << "the starter opened by hand ended";
            starter->terminate();
            ASSERT_TRUE(starter->waitForFinished(30000));
        }
        // Read only after the process has ended, so a late second message would be counted too.
        const QByteArray messages = readFile(path("messages.log"));
        EXPECT_EQ(messages.count('\n'), 1) << name << ": one message, once: " << messages.toStdString();
        EXPECT_TRUE(messages.contains("D-Bus")) << name << ": " << messages.toStdString();
        EXPECT_FALSE(QFile::exists(path("clock-started"))) << name;
    }
}

TEST_F(StarterProgram, WakeUpWithoutAutostartKeepsWaiting)
{
    writeStandInClock();
    QProcess *starter = start({});
    ASSERT_TRUE(waitListening());
    // A whole sleep and wake-up, so the test covers both signals with the box unticked.
    logind.sleep(true);
    logind.sleep(false);
    EXPECT_TRUE(stillRunningAfter(starter, 1500));
    EXPECT_FALSE(QFile::exists(path("clock-started")));
    // A second starter ends at once and leaves the first alone.
    QProcess *second = start({"AUTOSTART"});
    // Both starters share the runtime folder and with it the lock. The second has AUTOSTART, and
    // still it must end instead of waiting for a wake-up.
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(starter->state(), QProcess::Running);
    // The end of the session ends it the orderly way.
    starter->terminate();
    ASSERT_TRUE(starter->waitForFinished(30000));
    // A process killed by the signal would give CrashExit, so this shows that the starter handles
    // the request to end.
    EXPECT_EQ(starter->exitStatus(), QProcess::NormalExit);
}

TEST_F(StarterProgram, AMissingClockIsReportedAndTheStarterStays)
{
    // writeStandInClock() is not called here, so the folder holds no tymclock.
    QProcess *starter = start({"autostart"});
    ASSERT_TRUE(waitListening());
    logind.sleep(false);
    EXPECT_TRUE(waitUntil([&] { return readFile(path("messages.log")).contains("tymclock"); }, 30000));
    EXPECT_TRUE(stillRunningAfter(starter, 500));
}

} // namespace
