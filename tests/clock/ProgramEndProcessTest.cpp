// A real tymclock ended by the session (SIGTERM) while windows are open and a text is being
// spoken: the windows close in their order, the speech stops and no temporary speech file
// stays behind. The synthesizer is a stand-in on the search path that "speaks" by sleeping.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/clock/TymclockProcess.h"

namespace
{

class TymclockEnd : public TymclockProcesses
{
protected:
    void SetUp() override
    {
        TymclockProcesses::SetUp();
        QDir().mkpath(path("data"));
        QDir().mkpath(path("bin"));
        // The stand-in answers the voice question and otherwise speaks for a minute,
        // leaving its process id behind.
        QFile synth(path("bin/espeak-ng"));
        ASSERT_TRUE(synth.open(QIODevice::WriteOnly));
        synth.write(
            "#!/bin/sh\n"
            "case \"$*\" in *--voices*)\n"
            "  echo 'Pty Language       Age/Gender VoiceName          File          Other Languages'\n"
            "  echo ' 5  de              --/M      German             gmw/de'\n"
            "  echo ' 5  en              --/M      English            gmw/en'\n"
            "  exit 0;;\n"
            "esac\n"
            "echo $$ > \"" +
            path("speaking.pid").toUtf8() + ".tmp\" && mv \"" + path("speaking.pid").toUtf8() + ".tmp\" \"" +
            path("speaking.pid").toUtf8() +
            "\"\n"
            "exec sleep 60\n");
        synth.close();
        synth.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("PATH", path("bin") + u':' + env.value("PATH"));
        // Settings of an earlier run: no first-run questions.
        QFile ini(path("data/tymclock.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Hauptfenster]\r\n[Optionen]\r\n");
        ini.close();
        // Files an earlier speech run left.
        for (const char *name : {"data/eSpeak.tmp", "data/Wave.tmp"}) {
            QFile f(path(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("left over");
        }
    }

    qint64 speakingPid() const
    {
        QFile f(path("speaking.pid"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
};

TEST_F(TymclockEnd, TheSessionEndClosesTheWindowsInOrderStopsTheSpeechAndLeavesNoSpeechFile)
{
    QProcess *clock = start({});
    ASSERT_TRUE(waitClockShown());
    // A later start hands its commands over; they run in order: once the text is spoken
    // the windows are open.
    QProcess *later = start({"SHOW=ESPEAK", "SHOW=TIMEKEEPING", "SHOW=OPTIONS", "SPEAK=TEXT:Guten Abend"});
    ASSERT_TRUE(later->waitForFinished(20000));
    ASSERT_TRUE(waitUntil([&] { return speakingPid() > 0; }, 20000)) << "nothing was spoken";
    const qint64 speaking = speakingPid();
    ASSERT_EQ(::kill(pid_t(speaking), 0), 0);

    signal(clock, "TERM");
    ASSERT_TRUE(clock->waitForFinished(20000));
    EXPECT_EQ(clock->exitStatus(), QProcess::NormalExit);

    // The options first (by Cancel), then the protocol, the speech window among the last,
    // whatever order they were opened in.
    QStringList closed;
    for (const QString &w : texts(path("events.log"), "closed at end", pid(clock)))
        if (w == u"frmOptionen" || w == u"frmProtokoll" || w == u"frmEspeak")
            closed << w;
    EXPECT_EQ(closed, QStringList({"frmOptionen", "frmProtokoll", "frmEspeak"}));

    EXPECT_TRUE(waitUntil([&] { return ::kill(pid_t(speaking), 0) != 0; }, 3000)) << "still speaking";
    const QStringList left = QDir(path("data")).entryList({"eSpeak*.tmp", "Wave*.tmp"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

// Ended by the session while it is still starting: the program ends, with no message on
// the start window that would wait for a click nobody gives at the end of a session.
TEST_F(TymclockEnd, TheSessionEndDuringTheStartEndsTheProgramWithoutWaitingForAClick)
{
    const QString pause = path("start-pause");
    QFile marker(pause);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    env.insert("TYM_TEST_START_PAUSE", pause);
    QProcess *clock = start({});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(pause + ".reached"); }, 30000))
        << "the start never paused";

    signal(clock, "TERM");
    EXPECT_TRUE(clock->waitForFinished(30000)) << "the program waits on its start window";
    EXPECT_EQ(clock->exitStatus(), QProcess::NormalExit);
}

} // namespace
