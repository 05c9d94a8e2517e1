#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "platform/PrivateFolder.h"
#include "platform/SoundOutput.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitFor.h"

// The built-in sounds taken out of the program and put back, as a build without them has
// none (the resource functions live outside any namespace).
static void takeOutBuiltInSounds()
{
    Q_CLEANUP_RESOURCE(tymclock_sounds);
}
static void putBackBuiltInSounds()
{
    Q_INIT_RESOURCE(tymclock_sounds);
}

namespace
{

TEST(SoundOutput, EveryBuiltInSoundIsAWaveFileOfItsOwn)
{
    const QStringList names = SoundResourceNames();
    EXPECT_EQ(names.size(), 17);
    QSet<QByteArray> seen;
    for (const QString &name : names) {
        QFile f(SoundResourcePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE") << name.toStdString();
        EXPECT_GT(bytes.size(), 4000) << name.toStdString();
        EXPECT_FALSE(seen.contains(bytes)) << name.toStdString() << " repeats another sound";
        seen.insert(bytes);
    }
    EXPECT_TRUE(SoundResourcePath("WAVE_NOT_THERE").isEmpty());
}

TEST(SoundOutput, ALowerPriorityNeverCutsOffAHigherOne)
{
    struct Case {
        int priority, current;
        bool interrupts;
    };
    const Case cases[] = {
        {1, 5, false}, // a gong during an alarm waits its turn
        {5, 1, true},  // an alarm cuts off a gong
        {5, 5, false}, {0, 5, true}, {5, 0, true}, {0, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SoundMayInterrupt(c.priority, c.current), c.interrupts) << c.priority << "/" << c.current;
}

TEST(SoundOutput, WithoutASoundServerNothingHangs)
{
    // The player runs on its own; whether it finds a server or not, playing returns at once.
    ProcessSoundOutput sound;
    QElapsedTimer timer;
    timer.start();
    for (const QString &name : SoundResourceNames())
        sound.PlaySoundResource(name, 100);
    EXPECT_FALSE(sound.PlaySoundResource("WAVE_NOT_THERE", 1));
    EXPECT_TRUE(sound.PlaySoundFile(QString(), 0)); // stops
    EXPECT_FALSE(sound.PlaySoundFile("/no/such/file.wav", 1));
    SUCCEED() << timer.elapsed() << " ms";
}

// A player first on the search path that writes down what it is given (echo) and then takes
// its time (seconds); the old search path comes back at the end of the scope.
struct FakePlayer {
    QTemporaryDir dir;
    QString log = dir.filePath("log");
    QByteArray oldPath = qgetenv("PATH");
    FakePlayer(const QByteArray &echo, const QByteArray &seconds)
    {
        writeExecutable(dir.filePath("pw-play"), "#!/bin/sh\necho \"" + echo + "\" >> '" + log.toUtf8() +
                                                     "'\nexec sleep " + seconds + "\n");
        qputenv("PATH", dir.path().toUtf8() + ':' + oldPath);
    }
    ~FakePlayer() { qputenv("PATH", oldPath); }
};

TEST(ProcessSoundOutput, ALouderSoundOrATestCutsOffAQuieterOne)
{
    FakePlayer player("$1", "30");
    QTemporaryDir &dir = player.dir;
    const QString log = player.log;
    const QString wave = dir.filePath("a b.wav");
    writeFile(wave, "RIFF");
    {
        ProcessSoundOutput out;
        struct Step {
            int priority;
            bool plays;
        } steps[] = {
            {200, true},  // nothing plays
            {150, false}, // the go-home signal goes on
            {200, false}, // not above it either
            {0, true},    // a test cuts it off
            {60, true},   // and a sound after a test may cut the test off
            {210, true},  // a louder one cuts off a quieter one
        };
        int started = 0;
        for (const Step &s : steps) {
            EXPECT_EQ(out.PlaySoundFile(wave, s.priority), s.plays) << s.priority;
            if (s.plays) {
                ++started;
                ASSERT_TRUE(waitFor([&] { return readFile(log).count('\n') == started; }));
            }
        }
        // The file name reaches the player as one argument.
        EXPECT_EQ(readFile(log).split('\n').first(), wave.toUtf8());
    }
}

TEST(ProcessSoundOutput, ASequencePlaysEachSoundAfterTheLastAndEndsWhenCutOff)
{
    // A player that takes a moment per sound and writes down the sound it was given.
    FakePlayer player("$(basename \"$1\")", "0.2");
    const QString log = player.log;
    {
        ProcessSoundOutput out;
        int ended = 0;
        ASSERT_TRUE(out.PlaySoundSequence(
            {"WAVE_GLASEN_DOPPELSCHLAG", "WAVE_GLASEN_DOPPELSCHLAG", "WAVE_GLASEN_SCHLAG"}, 0,
            [&] { ++ended; }));
        // The call returns at once; the strokes follow one another.
        EXPECT_EQ(ended, 0);
        ASSERT_TRUE(waitFor([&] { return ended == 1; }));
        EXPECT_EQ(readFile(log),
                  "WAVE_GLASEN_DOPPELSCHLAG.wav\nWAVE_GLASEN_DOPPELSCHLAG.wav\nWAVE_GLASEN_SCHLAG.wav\n");
        // A louder sound cuts a sequence off: it ends, and its next stroke never comes.
        QFile::remove(log);
        ASSERT_TRUE(
            out.PlaySoundSequence({"WAVE_GLASEN_DOPPELSCHLAG", "WAVE_GLASEN_SCHLAG"}, 10, [&] { ++ended; }));
        ASSERT_TRUE(waitFor([&] { return readFile(log).count('\n') == 1; }));
        EXPECT_TRUE(out.PlaySoundResource("WAVE_ALARM", 200));
        EXPECT_EQ(ended, 2);
        // A quiet sound plays only once nothing plays: after the alarm, with no stroke between.
        bool quiet = false;
        ASSERT_TRUE(waitFor([&] { return quiet || (quiet = out.PlaySoundResource("WAVE_REPEAT", 1)); }));
        ASSERT_TRUE(waitFor([&] { return readFile(log).count('\n') == 3; }));
        EXPECT_EQ(readFile(log), "WAVE_GLASEN_DOPPELSCHLAG.wav\nWAVE_ALARM.wav\nWAVE_REPEAT.wav\n");
        EXPECT_FALSE(out.PlaySoundSequence({"WAVE_NOT_THERE"}, 0, [&] { ++ended; }));
    }
}

TEST(ProcessSoundOutput, ASequenceWithAMissingSoundPlaysNothing)
{
    FakePlayer player("$(basename \"$1\")", "0");
    // No copy of the bell's sounds from an earlier run either.
    for (const char *name : {"WAVE_GLASEN_SCHLAG", "WAVE_GLASEN_DOPPELSCHLAG"})
        QFile::remove(platform::privateRuntimeDirectory() + "/tymclock-sounds/" + name + ".wav");
    takeOutBuiltInSounds();
    {
        ProcessSoundOutput out;
        int ended = 0;
        EXPECT_FALSE(
            out.PlaySoundSequence({"WAVE_GLASEN_DOPPELSCHLAG", "WAVE_GLASEN_SCHLAG"}, 0, [&] { ++ended; }));
        EXPECT_FALSE(out.PlaySoundResource("WAVE_GLASEN_SCHLAG", 0));
        EXPECT_FALSE(out.HasSoundResource("WAVE_GLASEN_SCHLAG"));
        EXPECT_EQ(ended, 0);
    }
    putBackBuiltInSounds();
    EXPECT_TRUE(ProcessSoundOutput().HasSoundResource("WAVE_GLASEN_SCHLAG"));
    EXPECT_FALSE(ProcessSoundOutput().HasSoundResource("WAVE_NOT_THERE"));
    EXPECT_FALSE(QFile::exists(player.log)) << "the player was never started";
}

} // namespace
