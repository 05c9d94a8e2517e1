// The sound output plays wave files through the desktop's player; a fake player that
// records its start and waits stands in for it here.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "../common/WaitFor.h"
#include "platform/SoundOutput.h"

TEST(ProcessSoundOutput, ALouderSoundOrATestCutsOffAQuieterOne)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("log");
    writeExecutable(dir.filePath("pw-play"),
                    "#!/bin/sh\necho \"$1\" >> '" + log.toUtf8() + "'\nexec sleep 30\n");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8() + ':' + oldPath);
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
    qputenv("PATH", oldPath);
}
