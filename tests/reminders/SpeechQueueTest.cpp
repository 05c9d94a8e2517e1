/*
 * Checks how texts and files become espeak-ng arguments, and when and in what order a queue hands
 * them to a synthesizer. Most tests use a fake that records the starts: a tick with a chosen time
 * starts the next entry, and clearing the fake's running flag stands for the end of an utterance.
 * Two tests run the installed espeak-ng instead and look at the wave file it leaves. Language and
 * presentation mode are globals shared by the tests, so they have to be set before the queue is
 * used.
 */
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "../common/TestFiles.h"
#include "../common/WaitUntil.h"
#include "FakeSynth.h"
#include "TestDates.h"
#include "foundation/ProgramState.h"
#include "reminders/SpeechQueue.h"
#include "settings/SettingsStore.h"

namespace
{

class Speech : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program file has to exist, because the queue drops an entry whose program is
        // missing. Its content does not matter: the fake takes the start.
        ASSERT_TRUE(dir.isValid());
        LanguageOffset = 0;
        PresentationMode = false;
        Terminating = false;
        program = dir.path() + "/espeak-ng";
        writeFile(program, "#!/bin/sh\n");
        queue.setProgramOverride(program);
        queue.setVoices({"de", "en", "fr"});
    }
    QTemporaryDir dir;
    QString program;
    SettingsStore settings{dt(2026, 5, 4)};
    FakeSynth synth;
    // Built with the addresses of synth and settings, so it is declared after them and destroyed
    // before them.
    SpeechQueue queue{&synth, &settings, dir.path() + u'/'};
};

TEST(SpeechTexts, ModifiersAndVoices)
{
    // The first number picks the variant. 7 becomes "+whisper"; 0 adds nothing, but the blank
    // before "-a" stays.
    EXPECT_EQ(EspeakModify(7, 120, 200), "+whisper -a 120 -s 200 ");
    EXPECT_EQ(EspeakModify(0, 100, 170), " -a 100 -s 170 ");
    // Negative values give the "+f" variants with the sign dropped (-4 becomes "+f4"), low
    // positive ones "+m". 9 lies past the last name and gives an empty string.
    const std::pair<int, const char *> variants[] = {{-4, "+f4"}, {-1, "+f1"},   {1, "+m1"},
                                                     {6, "+m6"},  {8, "+croak"}, {9, ""}};
    for (const auto &[value, variant] : variants)
        EXPECT_EQ(EspeakVariant(value), variant) << value;
    LanguageOffset = 0;
    const QStringList offered = {"de", "en"};
    // Case and region are dropped to find an offered voice, so "EN-US" gives "en". An empty or
    // unknown code falls back to "de"; so do "d", which is only the start of a code, and "-w",
    // which would otherwise reach the command line as an option.
    const std::pair<const char *, const char *> voices[] = {{"EN-US", "en"}, {"en", "en"}, {"", "de"},
                                                            {"xx", "de"},    {"d", "de"},  {"-w", "de"}};
    for (const auto &[voice, used] : voices)
        EXPECT_EQ(SpeechVoice(voice, offered), used) << voice;
    // The fallback follows the program's language. No fixture resets the global for this test, so
    // it is set back by hand below.
    LanguageOffset = 10000;
    EXPECT_EQ(SpeechVoice("", offered), "en");
    LanguageOffset = 0;
}

TEST_F(Speech, ArgumentListsKeepTheTextOutOfTheArguments)
{
    settings.setInt("edtVoice", 7);
    settings.setInt("edtEspeakVolume", 120);
    settings.setInt("edtWorteProMinute", 200);
    const QString text = QStringLiteral("Er sagte \"Hallo\" -w x.wav");
    // Ids count up from 1 in the order of the calls, whatever place the entry gets in the queue.
    // Of the two extra arguments only "--punct" is expected in the list below; "-w /tmp/x" would
    // redirect the output.
    ASSERT_EQ(queue.SpeakText({"--punct", "-w /tmp/x"}, text, false, "DE", dt(2026, 5, 4, 10, 0)), 1);
    ASSERT_EQ(queue.SpeakFile("-f.txt", "en"), 2);
    ASSERT_EQ(queue.SpeakToWave("in.txt", "out.wav", ""), 3);
    const QList<SpeechEntry> &e = queue.entries();
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e[0].id, 2) << "a file goes to the front";
    // The file name begins with a dash but directly follows "-f", so it is read as that option's
    // value.
    EXPECT_EQ(e[0].args, QStringList({"-v", "en+whisper", "-a", "120", "-s", "200", "-f", "-f.txt"}));
    // The text itself is not an argument: "--stdin" makes the synthesizer read it from its input,
    // where quotes and dashes mean nothing.
    EXPECT_EQ(e[1].args, QStringList({"-v", "de+whisper", "-a", "120", "-s", "200", "--punct", "--stdin"}));
    EXPECT_EQ(e[1].text, text);
    EXPECT_EQ(e[2].args,
              QStringList({"-w", "out.wav", "-v", "de+whisper", "-a", "120", "-s", "200", "-f", "in.txt"}));
    for (const SpeechEntry &entry : e)
        EXPECT_FALSE(entry.args.contains(text));

    // This tick takes the file at the front. The text follows only once running is cleared, and
    // arrives as UTF-8 input.
    queue.tick(dt(2026, 5, 4, 10, 0));
    ASSERT_EQ(synth.runs.size(), 1);
    EXPECT_EQ(synth.runs[0].program, program);
    queue.tick(dt(2026, 5, 4, 10, 0));
    EXPECT_EQ(synth.runs.size(), 1) << "nothing starts while one runs";
    synth.running = false;
    queue.tick(dt(2026, 5, 4, 10, 0));
    ASSERT_EQ(synth.runs.size(), 2);
    EXPECT_EQ(synth.runs[1].input, text.toUtf8());
}

TEST_F(Speech, StaleSignalsAreDropped)
{
    // Queued at 10:00:30 with the due limit: at 10:01:30 still spoken, one second later not.
    const TDateTime queued = dt(2026, 5, 4, 10, 0, 30);
    struct Case {
        TDateTime taken;
        bool spoken;
    } cases[] = {{dt(2026, 5, 4, 10, 1, 30), true}, {dt(2026, 5, 4, 10, 1, 31), false}};
    for (const Case &c : cases) {
        // The first case leaves the fake running, which would keep the second from starting
        // whatever its age.
        synth.runs.clear();
        synth.running = false;
        queue.SpeakText({}, "Pause", true, "", queued);
        queue.tick(c.taken);
        EXPECT_EQ(synth.runs.size(), c.spoken ? 1 : 0);
        // The entry leaves the queue in both cases, whether spoken or dropped as too old.
        EXPECT_TRUE(queue.entries().isEmpty());
    }
    // Without a limit it waits as long as it must.
    synth.runs.clear();
    queue.SpeakText({}, "Test", false, "", queued);
    // A TDateTime counts days, so this is a full day later. The last case started nothing, so the
    // fake is free.
    queue.tick(queued + 1);
    EXPECT_EQ(synth.runs.size(), 1);
}

TEST_F(Speech, RemoveClearAndRefusals)
{
    const TDateTime now = dt(2026, 5, 4, 10, 0);
    queue.SpeakText({}, "A", true, "", now);
    queue.SpeakText({}, "B", true, "en", now);
    queue.SpeakText({}, "A", false, "de", now);
    // Removal goes by the text alone: both "A" entries go, although their voice and time limit
    // differ.
    queue.RemoveSpeech("A");
    ASSERT_EQ(queue.entries().size(), 1);
    EXPECT_EQ(queue.entries()[0].text, "B");

    PresentationMode = true;
    // 0 means refused, as accepted entries have ids from 1. An empty text and an empty wave name
    // are refused the same way below.
    EXPECT_EQ(queue.SpeakText({}, "C", false, "", now), 0);
    EXPECT_NE(queue.SpeakFile("f.txt", ""), 0) << "files are read in presentation mode too";
    PresentationMode = false;
    EXPECT_EQ(queue.SpeakText({}, "", false, "", now), 0);
    EXPECT_EQ(queue.SpeakToWave("in.txt", "", ""), 0);

    writeFile(dir.path() + "/eSpeak.tmp", "text");
    synth.running = true;
    // Clearing also stops the running utterance and deletes the eSpeak.tmp in the queue's folder.
    queue.ClearSpeechQueue();
    EXPECT_TRUE(queue.entries().isEmpty());
    EXPECT_FALSE(synth.running);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/eSpeak.tmp"));

    // A synthesizer that is not there: the entry is lost.
    queue.setProgramOverride(dir.path() + "/missing");
    queue.SpeakText({}, "D", false, "", now);
    queue.tick(now);
    EXPECT_TRUE(queue.entries().isEmpty());
    EXPECT_TRUE(synth.runs.isEmpty());
}

// The real espeak-ng renders into a wave file; the text, which looks like options, is only
// spoken.
struct RenderingSynth : SpeechSynth {
    EspeakProcess real;
    QString wave, folder;
    bool start(const QString &program, const QStringList &args, const QByteArray &input) override
    {
        // A relative x.wav, written if the text were taken for options, would land in the folder
        // whose files the test lists.
        real.process().setWorkingDirectory(folder);
        // Put before the queue's own arguments, so the sound goes to a file and no audio device is
        // needed.
        return real.start(program, QStringList{"-w", wave} + args, input);
    }
    bool startDetached(const QString &program, const QStringList &args, const QByteArray &input) override
    {
        return real.startDetached(program, QStringList{"-w", wave} + args, input);
    }
    bool isRunning() const override { return real.isRunning(); }
    void stop() override { real.stop(); }
};

TEST(SpeechOutput, EspeakSpeaksOptionLikeTextIntoAWaveFile)
{
    const QString espeak = QStandardPaths::findExecutable("espeak-ng");
    if (espeak.isEmpty())
        GTEST_SKIP() << "espeak-ng is not installed";
    QTemporaryDir dir;
    RenderingSynth synth;
    synth.folder = dir.path();
    synth.wave = dir.path() + "/spoken.wav";
    // Without settings the synthesizer runs as a child, which is why the test can wait for the
    // process below.
    SpeechQueue queue(&synth, nullptr, dir.path() + u'/');
    const QStringList voices = EspeakVoiceCodes(espeak);
    EXPECT_TRUE(voices.contains("de"));
    EXPECT_TRUE(voices.contains("en"));
    queue.setVoices(voices);
    const TDateTime now = dt(2026, 5, 4, 10, 0);
    ASSERT_GT(queue.SpeakText({}, QStringLiteral("-w x.wav \"zitiert\" 'auch' ; rm -rf x"), false, "de", now),
              0);
    queue.tick(now);
    ASSERT_TRUE(synth.real.waitForFinished(30000));
    EXPECT_EQ(synth.real.process().exitCode(), 0);
    // A wave header alone takes 44 bytes, so this size means that sound was written.
    EXPECT_GT(QFileInfo(synth.wave).size(), 1000);
    // The wave file is the only one left: the text made no x.wav, and the queue left no file of
    // its own.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"spoken.wav"}));
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/x.wav"));
}

// The start method of the speech page: waited for as a child by default, started on its
// own with the other choice; either way one utterance at a time.
TEST_F(Speech, TheStartMethodChoosesHowTheSynthesizerRuns)
{
    const TDateTime now = dt(2026, 5, 4, 10, 0);
    queue.SpeakText({}, "eins", false, "", now);
    queue.tick(now);
    settings.setBool("rbtnFensterHandle", true);
    // The two settings exclude each other: setting one clears the other. The first utterance
    // already runs by now and stays a child.
    EXPECT_FALSE(settings.boolValue("rbtnExecuteWait"));
    queue.SpeakText({}, "zwei", false, "", now);
    queue.tick(now); // the first still speaks
    ASSERT_EQ(synth.runs.size(), 1);
    synth.running = false;
    queue.tick(now);
    ASSERT_EQ(synth.runs.size(), 2);
    EXPECT_FALSE(synth.runs[0].detached);
    EXPECT_TRUE(synth.runs[1].detached);
    EXPECT_EQ(synth.runs[1].input, "zwei");
}

// Started on its own, the real espeak-ng is no child of this program, is followed by its
// process id until it ends, and still only speaks a text that looks like options.
TEST(SpeechOutput, EspeakStartedOnItsOwnIsFollowedUntilItEnds)
{
    const QString espeak = QStandardPaths::findExecutable("espeak-ng");
    if (espeak.isEmpty())
        GTEST_SKIP() << "espeak-ng is not installed";
    QTemporaryDir dir;
    RenderingSynth synth;
    synth.wave = dir.path() + "/spoken.wav";
    SettingsStore settings{dt(2026, 5, 4)};
    settings.setBool("rbtnFensterHandle", true);
    SpeechQueue queue(&synth, &settings, dir.path() + u'/');
    queue.setProgramOverride(espeak);
    queue.setVoices(EspeakVoiceCodes(espeak));
    const TDateTime now = dt(2026, 5, 4, 10, 0);
    ASSERT_GT(queue.SpeakText({}, QStringLiteral("-w x.wav \"zitiert\" ; rm -rf x"), false, "de", now), 0);
    queue.tick(now);
    // The child process object stays unused in this mode, so the end has to be seen through
    // isRunning, which follows the process id.
    EXPECT_EQ(synth.real.process().state(), QProcess::NotRunning) << "not a child";
    ASSERT_TRUE(waitUntil([&] { return !synth.real.isRunning(); }, 30000));
    // The id goes back to 0 at the end, so 0 stands for nothing running.
    EXPECT_EQ(synth.real.detachedPid(), 0);
    EXPECT_GT(QFileInfo(synth.wave).size(), 1000);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"spoken.wav"}));
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/x.wav"));

    // A stop ends a long utterance at once.
    queue.SpeakText({}, QString("Dies ist ein langer Satz. ").repeated(200), false, "de", now);
    queue.tick(now);
    // Shows that the utterance did start; otherwise the check after the stop would prove nothing.
    EXPECT_NE(synth.real.detachedPid(), 0);
    queue.StopSpeaking();
    EXPECT_FALSE(synth.real.isRunning());
}

} // namespace
