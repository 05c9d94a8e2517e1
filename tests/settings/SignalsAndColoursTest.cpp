// The signal players (files, built-in sounds, speech, priorities, the gong's words, the
// ship's bell) and the clock and day-kind colours as Windows colour numbers.

#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../common/FakeSound.h"
#include "../common/QtPrinters.h"
#include "../common/TestFiles.h"
#include "../common/WaitFor.h"
#include "foundation/ColorRef.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "settings/ClockColours.h"
#include "settings/SettingsStore.h"
#include "settings/Signals.h"

namespace
{

// Checks which sound or spoken text a signal leads to, which strokes the ship's bell gives at
// which time, and which colour numbers the clock and the day kinds use. The players and the bell
// write to a fake sound output whose list holds entries of the form name@priority; spoken texts go
// to a list of their own. Settings are changed in the store first and take effect at the next
// call. Language and presentation mode are global, so tests that change them have to put them
// back. The bell's times and the gong's words are also tested directly, without any output.
TDateTime colourTimeAt(int h, int m)
{
    return EncodeDate(2026, 3, 10) + EncodeTime(h, m, 0);
}

struct SignalsTest : ::testing::Test {
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        PresentationMode = false;
        // Replaces the question whether speech can be used with a switch that is read at each
        // call, so a test can turn speech off between two signals and needs no speech program.
        players.speechAvailable = [this] { return speechUsable; };
    }
    void TearDown() override
    {
        LanguageOffset = LanguageGerman;
        PresentationMode = false;
    }
    QTemporaryDir dir;
    SettingsStore store{colourTimeAt(8, 0)};
    FakeSound sound;
    QStringList spoken;
    bool speechUsable = true;
    // Declared last because it takes the addresses of store and sound and its callback writes to
    // spoken; members are built in the order of their declaration. The callback marks expiring
    // texts with "|expires".
    SignalPlayers players{&store, &sound, [this](const QString &t, bool expiring) {
                              spoken << t + (expiring ? "|expires" : "");
                          }};
};

TEST_F(SignalsTest, FileResourceOrSpeechWithTheRightPriority)
{
    const QString wave = dir.filePath("gehen.wav");
    writeFile(wave, "RIFF");
    // In file, "@" stands for the path of the wave file, which is known only at run time. An empty
    // or missing file leads to the built-in WAVE_ALARM, and a test run plays with priority 0
    // instead of 200.
    struct Case {
        const char *file;
        bool speech, usable, test;
        QString played, said;
    } cases[] = {
        {"", false, true, false, "WAVE_ALARM@200", ""},
        {"/nowhere/gehen.wav", false, true, false, "WAVE_ALARM@200", ""},
        {"@", false, true, false, "@@200", ""},
        {"@", false, true, true, "@@0", ""},
        {"@", true, true, false, "", "Es ist Zeit die Arbeit zu beenden!"},
        // Speech chosen but the speech program unusable: the wave signal plays.
        {"@", true, false, false, "@@200", ""},
    };
    for (const Case &c : cases) {
        sound.played.clear();
        spoken.clear();
        store.setText("fnmGehNachHause", QString::fromLatin1(c.file).replace("@", wave));
        // Switching one button on puts out the other of the same box, so each case sets its mode
        // with one call and does not depend on the case before.
        store.setBool(c.speech ? "rbtnSoundEspeak" : "rbtnSoundOn", true);
        speechUsable = c.usable;
        players.PlayEvent(SignalPlayers::Event::GoHome,
                          text(SignalPlayers::EventTextId(SignalPlayers::Event::GoHome)), c.test);
        // "@@200" becomes the wave path followed by "@200". An entry such as "WAVE_ALARM@200" has
        // a single @ and stays as it is.
        EXPECT_EQ(sound.played.join(","), QString(c.played).replace("@@", wave + "@")) << c.file;
        EXPECT_EQ(spoken.join(","), c.said);
    }
    // Break signals: spoken texts expire after a minute, except the end of a rest pause.
    store.setBool("rbtnMikropauseEspeak", true);
    // Micro breaks and rest breaks have radio boxes of their own, so both must be set to speech
    // here; the choice made for the events above does not count for them.
    store.setBool("rbtnRuhepauseEspeak", true);
    speechUsable = true;
    spoken.clear();
    players.PlayBreak(SignalPlayers::Break::MicroBegin, false);
    players.PlayBreak(SignalPlayers::Break::RestEnd, false);
    EXPECT_EQ(spoken,
              QStringList({"Es ist Zeit für eine Mikropause.|expires", "Die Ruhepause ist zu Ende."}));
    store.setBool("rbtnRuhepauseOn", true);
    sound.played.clear();
    players.PlayBreak(SignalPlayers::Break::RestBegin, false);
    players.PlayBreak(SignalPlayers::Break::RestBegin, true);
    EXPECT_EQ(sound.played, QStringList({"WAVE_RUHE_START@70", "WAVE_RUHE_START@0"}));
}

TEST_F(SignalsTest, NothingSoundsInPresentationModeNotEvenATest)
{
    PresentationMode = true;
    // The test flag is set on purpose: it lowers the priority to 0 but does not get past
    // presentation mode.
    players.PlayEvent(SignalPlayers::Event::ProgramStart, "x", true);
    players.PlayBreak(SignalPlayers::Break::MicroEnd, true);
    players.PlayGong(SignalPlayers::Gong::FullHour, colourTimeAt(9, 0));
    ShipsBell bell(&sound);
    EXPECT_FALSE(bell.Strike(colourTimeAt(9, 0)));
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_TRUE(spoken.isEmpty());
}

TEST_F(SignalsTest, TheGongSaysTheHourAsEachLanguageCountsIt)
{
    using G = SignalPlayers::Gong;
    // German names the coming hour at the half, English the past one: 12:30 is "halb 1" but "half
    // past 12". Quarters and halves use the twelve-hour count, so 14:30 gives 15 and thus 3, and
    // 23:45 gives 24 and thus 12. The full hour keeps 14.
    struct Case {
        int language;
        G gong;
        int h, m;
        const char *said;
    } cases[] = {
        {LanguageGerman, G::QuarterPast, 0, 15, "Es ist viertel nach 0"},
        {LanguageGerman, G::HalfHour, 12, 30, "Es ist halb 1"},
        {LanguageEnglish, G::HalfHour, 12, 30, "It is half past 12"},
        {LanguageGerman, G::HalfHour, 14, 30, "Es ist halb 3"},
        {LanguageEnglish, G::QuarterTo, 12, 45, "It is a quarter to 1"},
        {LanguageGerman, G::QuarterTo, 23, 45, "Es ist viertel vor 12"},
        {LanguageGerman, G::FullHour, 14, 0, "Es ist 14 Uhr"},
    };
    for (const Case &c : cases) {
        LanguageOffset = c.language;
        EXPECT_EQ(SignalPlayers::GongText(c.gong, colourTimeAt(c.h, c.m)), QString::fromUtf8(c.said));
    }
    // The gong presses the test buttons: priority 0, and its words expire.
    LanguageOffset = LanguageGerman;
    store.setBool("rbtnStundengongEspeak", true);
    players.PlayGong(G::QuarterPast, colourTimeAt(0, 15));
    EXPECT_EQ(spoken, QStringList{"Es ist viertel nach 0|expires"});
    store.setBool("rbtnStundengongOn", true);
    players.PlayGong(G::QuarterPast, colourTimeAt(0, 15));
    EXPECT_EQ(sound.played, QStringList{"WAVE_VIERTEL_NACH@0"});
}

// The bells count the half hours completed in a watch of four hours, struck in pairs with a single
// stroke for an odd one. 3:30 is seven half hours: three pairs and one single. 13:30 is three half
// hours after 12:00: one pair and one single. At a multiple of four hours the count is eight, not
// zero.
TEST(ShipsBell, StrikesTheBellsOfTheWatch)
{
    const QString d = "WAVE_GLASEN_DOPPELSCHLAG", s = "WAVE_GLASEN_SCHLAG";
    struct Case {
        int h, m, sec;
        QStringList strikes;
    } cases[] = {
        {0, 0, 0, {d, d, d, d}},
        {0, 30, 0, {s}},
        {1, 0, 0, {d}},
        {1, 30, 0, {d, s}},
        {3, 30, 0, {d, d, d, s}},
        {4, 0, 0, {d, d, d, d}},
        {4, 30, 0, {s}},
        {12, 0, 0, {d, d, d, d}},
        {13, 30, 0, {d, s}},
        {23, 30, 0, {d, d, d, s}},
        {23, 59, 0, {d, d, d, s}},
        // Rounded to the minute first: 23:59:40 strikes midnight, 0:29:30 half past.
        {23, 59, 40, {d, d, d, d}},
        {0, 29, 30, {s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShipsBell::Strikes(EncodeTime(c.h, c.m, c.sec)), c.strikes)
            << c.h << ":" << c.m << ":" << c.sec;
    // The eight test buttons: 1 to 7 bells, and "8 Glasen" at midnight.
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(ShipsBell::Strikes(ShipsBell::TestTime(n)).join("").count("SCHLAG"), n / 2 + n % 2) << n;
}

TEST(ShipsBell, OneSequenceOnTheSoundOutputAndOneBellAtATime)
{
    const QString d = "WAVE_GLASEN_DOPPELSCHLAG@0", s = "WAVE_GLASEN_SCHLAG@0";
    // There is no fixture here to reset the global, so the test sets it itself before the first
    // strike.
    PresentationMode = false;
    FakeSound sound;
    ShipsBell bell(&sound);
    // 3:30: three pairs, then the single stroke, handed over as one sequence.
    EXPECT_TRUE(bell.Strike(EncodeTime(3, 30, 0)));
    EXPECT_EQ(sound.played, QStringList({d, d, d, s}));
    // A second bell (a test button) while it rings does nothing.
    EXPECT_FALSE(bell.Strike(ShipsBell::TestTime(2)));
    EXPECT_EQ(sound.played.size(), 4);
    // Stands for the end of playback. Until then the bell counts as striking and refuses any
    // further strike.
    sound.endSequence();
    EXPECT_FALSE(bell.IsStriking());
    EXPECT_TRUE(bell.Strike(ShipsBell::TestTime(2)));
    EXPECT_EQ(sound.played.mid(4), QStringList({d}));
    // Ends the second bell first, so that the refusal below can come only from presentation mode
    // and not from a bell that is still ringing.
    sound.endSequence();
    // Nothing in presentation mode.
    PresentationMode = true;
    EXPECT_FALSE(bell.Strike(EncodeTime(1, 0, 0)));
    PresentationMode = false;
}

// Without one of its two sounds the bell stays silent, also at the times that need only
// the other one.
TEST(ShipsBell, ABellMissingOneOfItsSoundsStrikesNothing)
{
    PresentationMode = false;
    // The three times need just the pair (1:00), just the single stroke (4:30) and both (3:30).
    // Each is tried with either sound missing, six runs in all.
    for (const char *missing : {"WAVE_GLASEN_SCHLAG", "WAVE_GLASEN_DOPPELSCHLAG"})
        for (const TDateTime time : {EncodeTime(1, 0, 0), EncodeTime(4, 30, 0), EncodeTime(3, 30, 0)}) {
            FakeSound sound;
            sound.missing << missing;
            ShipsBell bell(&sound);
            EXPECT_FALSE(bell.Strike(time)) << missing << " " << time;
            EXPECT_TRUE(sound.played.isEmpty()) << missing << " " << time;
            // A refused strike must not leave the bell marked as striking, or it would refuse
            // later ones as well.
            EXPECT_FALSE(bell.IsStriking());
        }
}

TEST(ClockColours, SchemesKeepSystemColoursAndTheirOwnNumbers)
{
    using namespace clockcolours;
    SettingsStore store(colourTimeAt(8, 0));
    // Nothing stored yet: the fallbacks.
    EXPECT_EQ(Colours(store, State::AfterClosing).text, ColorRef::clInactiveCaptionText);
    // Schemes are counted from zero here, one less than the number on the button.
    ApplyScheme(store, 2); // scheme 3
    EXPECT_EQ(store.textValue("lblNormalBackFarbe"), "0");
    EXPECT_EQ(store.textValue("lblFeierabendBackFarbe"), "0");
    EXPECT_EQ(store.textValue("lblAlarmBackFarbe"), "0");
    // 49152 is 0x00C000. Windows colour numbers hold blue, green and red from the high byte to the
    // low one, so this is a green of 192.
    EXPECT_EQ(store.textValue("lblNormalTextFarbe"), "49152");
    ApplyScheme(store, 0); // scheme 1: system colours stay system colours
    EXPECT_EQ(store.textValue("lblNormalBackFarbe"), QString::number(ColorRef::clActiveCaption));
    EXPECT_TRUE(ColorRef::isSystemColor(Colours(store, State::Normal).back));
    // With red in the lowest byte, 0x0000FF is pure red and not blue.
    EXPECT_EQ(Colours(store, State::Alarm).back, 0x0000FF);
    // An unreadable holder falls back and is written back in a readable form.
    store.setText("lblAlarmTextFarbe", "gelb");
    EXPECT_EQ(Colours(store, State::Alarm).text, ColorRef::clYellow);
    // The unreadable "gelb" is replaced by the fallback as a number: 65535 is 0x00FFFF, green and
    // red at full strength, which is yellow.
    FillUnreadable(store);
    EXPECT_EQ(store.textValue("lblAlarmTextFarbe"), "65535");

    EXPECT_EQ(InnerBevel(0), Bevel::Lowered);
    EXPECT_EQ(InnerBevel(1), Bevel::None);
    EXPECT_EQ(InnerBevel(2), Bevel::Raised);
    EXPECT_EQ(OuterBevel(0), Bevel::Lowered);
    EXPECT_EQ(OuterBevel(1), Bevel::None);
    EXPECT_EQ(OuterBevel(2), Bevel::Raised);

    // The alarm preview: three ticks swapped, three ticks as they are.
    PreviewBlink blink;
    QString looks;
    // Twelve ticks cover two full rounds of six, which also shows that the count starts again
    // after the first round.
    for (int i = 0; i < 12; ++i)
        looks += blink.Tick() ? 'S' : '-';
    EXPECT_EQ(looks, "SSS---SSS---");
}

TEST(ClockColours, DayKindLettersAndRefusedDuplicates)
{
    using namespace clockcolours;
    SettingsStore store(colourTimeAt(8, 0));
    const std::array<int, 12> colours = DayKindNumbers(store);
    // The empty letter has a colour of its own, while '-', '#' and 'X' all give white.
    struct Case {
        QChar letter;
        int colour;
    } cases[] = {
        {u'*', 0xC0C0FF}, {u'+', 0xE0E0E0}, {QChar(), 0xD8E9EC}, {u'-', 0xFFFFFF}, {u'#', 0xFFFFFF},
        {u'H', 0x24A0EE}, {u'U', 0xB9F840}, {u'F', 0xF9BE3F},    {u'R', 0xFFFFC0}, {u'T', 0x80FFD0},
        {u'S', 0xC0FFFF}, {u'K', 0x25B0C1}, {u'O', 0x00C088},    {u'X', 0xFFFFFF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DayKindColor(c.letter, colours), c.colour) << int(c.letter.unicode());

    const QPalette palette;
    const QColor sick = ColorRef::toQColor(0x25B0C1, palette);
    // The search names the other panel that already has the colour. A panel is not compared with
    // itself, so asking for panKrank with its own colour gives an empty name.
    EXPECT_EQ(PanelUsingColour(store, "panUrlaub", sick, palette), "panKrank");
    EXPECT_EQ(PanelUsingColour(store, "panKrank", sick, palette), "");
    // Moves the colour away from its default first, so that the reset below has something to
    // restore.
    store.setInt("panUrlaub", 0x123456);
    DefaultDayKindColours(store);
    EXPECT_EQ(store.intValue("panUrlaub"), 0xB9F840);
}

} // namespace
