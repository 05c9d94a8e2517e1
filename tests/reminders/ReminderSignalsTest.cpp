/*
 * Checks which sound or speech a new or repeated reminder gives for a choice in the settings. Each
 * case builds its own settings, a fake sound that records what is played and a speech queue, makes
 * one call and compares both records, so nothing carries over from case to case. The global
 * PresentationMode is set just before the call and reset right after it.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../common/FakeSound.h"
#include "../common/QtPrinters.h"
#include "../common/TestFiles.h"
#include "TestDates.h"
#include "foundation/ProgramState.h"
#include "platform/SoundOutput.h"
#include "reminders/ReminderSignals.h"
#include "reminders/SpeechQueue.h"
#include "settings/SettingsStore.h"

namespace
{

TEST(ReminderSignals, SoundFileResourceSpeechOrNothing)
{
    QTemporaryDir dir;
    const QString wave = dir.path() + "/neu.wav";
    // Only neu.wav is created. The case with fehlt.wav therefore names a file that does not exist
    // and expects the built-in sound instead.
    writeFile(wave, "RIFF");
    LanguageOffset = 0;
    Terminating = false;
    const TDateTime now = dt(2026, 5, 4, 9, 0);
    struct Case {
        const char *choice, *file;
        bool presentation;
        const char *sound;
        int spoken;
    } cases[] = {
        {"rbtnNeueErinnerungOn", "", false, "WAVE_NEW_REMINDER@120", 0},
        {"rbtnNeueErinnerungOn", "neu.wav", false, "neu.wav@120", 0},
        {"rbtnNeueErinnerungOn", "fehlt.wav", false, "WAVE_NEW_REMINDER@120", 0},
        {"rbtnNeueErinnerungOn", "", true, "", 0},
        {"rbtnNeueErinnerungOff", "neu.wav", false, "", 0},
        {"rbtnNeueErinnerungEspeak", "neu.wav", false, "", 1},
    };
    for (const Case &c : cases) {
        SettingsStore settings(now);
        settings.setBool(c.choice, true);
        if (*c.file)
            settings.setText("fnmNeueErinnerung", dir.path() + u'/' + c.file);
        FakeSound sound;
        SpeechQueue speech(nullptr, &settings, dir.path() + u'/');
        speech.setVoices({"de"});
        ReminderSignals out(&settings, &sound, &speech);
        PresentationMode = c.presentation;
        out.PlayNewReminderSound("Termin", now);
        PresentationMode = false;
        // The temporary folder is known only at run time, so its path is put in here:
        // "neu.wav@120" becomes the full path of wave followed by "@120".
        const QString expected = QString::fromLatin1(c.sound)
                                     .replace("neu.wav", wave)
                                     .replace("fehlt.wav", dir.path() + "/fehlt.wav");
        EXPECT_EQ(sound.played.join(u','), expected) << c.choice << " " << c.file;
        ASSERT_EQ(speech.entries().size(), c.spoken) << c.choice;
        if (c.spoken) { // due within the minute
            EXPECT_EQ(speech.entries()[0].due, SpeechDueText(now + EncodeTime(0, 1, 0)));
        }
    }
    SettingsStore settings(now);
    FakeSound sound;
    ReminderSignals out(&settings, &sound, nullptr);
    out.PlayRepeatSound("x", now);
    EXPECT_EQ(sound.played, QStringList({"WAVE_REPEAT@90"}));
    // Changed on the settings object that out already uses: the next call has to see it, so the
    // count stays at 1.
    settings.setBool("rbtnRepeatOff", true);
    out.PlayRepeatSound("x", now);
    EXPECT_EQ(sound.played.size(), 1);
}

} // namespace
