/*
 * Checks the eight-timer window and the helper functions for its dates, snapshots and sounds. The
 * helpers are tested with plain values. The window tests run on a fixture whose fake clock, sound
 * output and reminder list are plugged into the window. A test sets controls, starts a timer and
 * calls run(), which moves the clock and ticks all the timers; lamp, shown time, sounds and
 * reminders then tell what happened. All timers share that one clock, so time run for one also
 * passes for the others.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../common/FakeSound.h"
#include "../common/QtPrinters.h"
#include "TestDates.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/HolidayWindow.h"
#include "reminders/EightTimers.h"
#include "reminders/Timers.h"
#include "settings/MaskEdit.h"

namespace
{

TEST(EightTimerCalendar, AddTimePartsCarriesDays)
{
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", AddTimeParts(dt(2026, 3, 1, 23), 2, 0, 0, 0)),
              "02.03.2026 01:00:00");
    // 49 hours carry two days and one hour to 4 March 00:00, and 59 minutes plus 60 seconds make
    // the last hour.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", AddTimeParts(dt(2026, 3, 1, 23), 49, 59, 60, 0)),
              "04.03.2026 01:00:00");
    // Negative parts borrow from the day before: 01:00 less an hour and a half is 23:30 on the
    // last day of February.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", AddTimeParts(dt(2026, 3, 1, 1), -1, -30, 0, 0)),
              "28.02.2026 23:30:00");
}

// A date snapshot reads back whatever the regional formats are now, and older snapshots
// in the regional form are still read.
TEST(EightTimerSnapshots, DateSnapshotsHaveOneFormAndOlderRegionalOnesAreRead)
{
    // The formats are global. They are switched to American ones here so that a snapshot depending
    // on them would show, and put back below.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.ShortDateFormat = "m/d/yyyy";
    FormatSettings.DateSeparator = u'/';
    FormatSettings.LongTimeFormat = "h:nn:ss ampm";
    const TDateTime christmas = dt(2026, 12, 24, 18, 30);
    EXPECT_EQ(DateSnapshot(christmas), "24.12.2026 18:30:00");
    const struct {
        QString text;
        std::optional<TDateTime> value;
    } cases[] = {
        {"24.12.2026 18:30:00", christmas},
        {"12/24/2026 6:30:00 PM", christmas}, // "c" of an American desktop
        {"12/24/2026", dt(2026, 12, 24)},     // "c" leaves out midnight
        {"", std::nullopt},
        {"0 1 0 0 5 0 ", std::nullopt}, // a value snapshot
        {"31.02.2026 10:00:00", std::nullopt},
    };
    // Both sides are compared as text to the second, so tiny differences in the fractional day do
    // not count.
    for (const auto &c : cases) {
        const auto v = ReadDateSnapshot(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text.toStdString();
        if (v) {
            EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", *v),
                      FormatDateTime("dd.mm.yyyy hh:nn:ss", *c.value));
        }
    }
    FormatSettings = saved;

    // The order is years, months, days, hours, minutes, seconds, each followed by a blank. An
    // unreadable part keeps its place, so in "7 x 2" the 2 still means days.
    EXPECT_EQ(ValueSnapshot({0, 1, 2, 3, 4, 5}), "0 1 2 3 4 5 ");
    EXPECT_EQ(ReadValueSnapshot("0 1 2 3 4 5 "), (TimerValues{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ReadValueSnapshot("7 x 2"),
              (TimerValues{7, 0, 2, 0, 0, 0})); // unreadable and missing parts are 0
}

TEST(EightTimerSounds, TheSoundByModeFileAndPresentation)
{
    struct Case {
        const char *name;
        int mode;
        QString file;
        bool ticked, test, presentation;
        const char *played; // resource or file @ priority, "" for none
    } cases[] = {
        {"count-down", TimerCountDown, "", true, false, false, "WAVE_REMIND@130"},
        {"stopwatch", TimerStopwatch, "", true, false, false, "WAVE_START_SCHUSS@130"},
        {"unticked", TimerCountDown, "", false, false, false, ""},
        {"a test plays unticked", TimerCountDown, "", false, true, false, "WAVE_REMIND@0"},
        {"a quoted file", TimerCountDown, "\"/home/a b/gong.wav\"", true, false, false,
         "/home/a b/gong.wav@130"},
        {"presentation", TimerCountDown, "", true, false, true, ""},
        {"a test in presentation", TimerCountDown, "", true, true, true, ""},
    };
    for (const Case &c : cases) {
        // No result means silence. A test overrides the missing tick and plays at priority 0
        // instead of 130, but presentation mode silences even a test.
        const auto s = TimerSoundFor(c.mode, c.file, c.ticked, c.test, c.presentation);
        const QString played =
            s ? (s->file.isEmpty() ? s->resource : s->file) + u'@' + QString::number(s->priority) : QString();
        EXPECT_EQ(played, QLatin1String(c.played)) << c.name;
    }
}

// The window on a fake clock, with a recording sound output and reminder entry.
class EightTimersWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test gets its own empty directory, so no settings carry over from another one. The
        // paths and globals must be set before open(), since the window takes its saved settings
        // from there.
        ASSERT_TRUE(dir.isValid());
        UserDir = dir.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        LanguageOffset = 0;
        PresentationMode = false;
        Terminating = false;
        DateFormat = QStringLiteral("DD.MM.YYYY");
        open();
    }
    void TearDown() override
    {
        // The window's callbacks point into this fixture, so it has to go first. Where a test has
        // already seen it freed, the pointer is null and the delete does nothing.
        delete eightTimersWindow.data();
        PresentationMode = false;
    }
    void open()
    {
        // Also called again within a test to imitate a new program start. The clock callback reads
        // the member at each call, so changing now is enough to move the window's time.
        OpenEightTimers(nullptr);
        w = eightTimersWindow;
        w->Clock = [this] { return now; };
        w->Sound = [this] { return &sound; };
        w->AddReminder = [this](const TimerReminder &r) { reminders << r; };
    }
    // Advances the fake clock by seconds in 200 ms ticks, as the clock window does.
    void run(double seconds)
    {
        // Five ticks make a second, so run(0.2) is exactly one tick. The clock moves before the
        // tick, and dates count in days, hence the division.
        for (int i = 0; i < qRound(seconds * 5); ++i) {
            now += 0.2 / SecsPerDay;
            w->TickAllTimers();
        }
    }
    void setValues(int n, TimerValues v)
    {
        // Timers are numbered from 1. The values go through the spin boxes, so the window reacts
        // as it does to input.
        const EightTimersWindow::Controls &c = w->C(n);
        c.edtJahre->setValue(v.years);
        c.edtMonate->setValue(v.months);
        c.edtTage->setValue(v.days);
        c.edtStunden->setValue(v.hours);
        c.edtMinuten->setValue(v.minutes);
        c.edtSekunden->setValue(v.seconds);
    }
    QString shown(int n) const { return w->C(n).panSMSTimer->text(); }
    int led(int n) const { return w->C(n).panLedTimer->property("Color").toInt(); }
    // Button 1 is the stopwatch; a timer that is not switched over counts down. A real click lets
    // the window's own handling run.
    void stopwatch(int n) { w->C(n).grpTimer->button(1)->click(); }

    QTemporaryDir dir;
    TDateTime now = dt(2026, 5, 4, 9, 0, 0);
    FakeSound sound;
    QList<TimerReminder> reminders;
    // Becomes null by itself when the window is deleted, which lets the tests tell a hidden window
    // from a freed one.
    QPointer<EightTimersWindow> w;
};

TEST_F(EightTimersWindowTest, ACountDownOfZeroEndsOnTheFirstTickWithSoundReminderAndRedLed)
{
    // Without a name the reminder's comment falls back on the timer's number, checked below.
    w->C(3).edtName->clear();
    w->C(3).cbxSound->setChecked(true);
    w->C(3).edtMeldung->setText("Tee ist fertig");
    setValues(3, {0, 0, 0, 0, 0, 0});
    w->StartTimer(3);
    EXPECT_EQ(led(3), TimerLedLime);
    EXPECT_EQ(w->C(3).btnStartStopTimer->text(), "Stop &3");
    run(0.2);
    EXPECT_EQ(led(3), TimerLedRed);
    EXPECT_FALSE(w->Slot(3).Running);
    EXPECT_EQ(w->C(3).btnStartStopTimer->text(), "Start &3");
    EXPECT_EQ(sound.played, QStringList{"WAVE_REMIND@130"});
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders[0].text, "Tee ist fertig");
    EXPECT_EQ(reminders[0].date, "04.05.2026");
    EXPECT_EQ(reminders[0].start, "09:00:00");
    EXPECT_EQ(reminders[0].comment, "8-Timer Meldung vom Timer '3'"); // an empty name gives the number
    run(5);
    EXPECT_EQ(reminders.size(), 1); // announced once
    // A timer that has ended still counts as in use; only a reset releases it.
    EXPECT_TRUE(w->AnyTimerInUse());
}

TEST_F(EightTimersWindowTest, StopwatchesByValueAndByDate)
{
    // By value: it goes on from 1:30:00.
    stopwatch(1);
    setValues(1, {0, 0, 0, 1, 30, 0});
    w->StartTimer(1);
    run(1);
    EXPECT_EQ(shown(1), "01:30:01");
    EXPECT_EQ(led(1), TimerLedLime);

    // By date five minutes ahead: yellow while counting down to its zero point, then a
    // shot, a reminder, lime, and counting up from 0.
    const EightTimersWindow::Controls &c = w->C(2);
    stopwatch(2);
    c.rbtnDatum->setChecked(true);
    c.cbxSound->setChecked(true);
    c.dtpDatum->setDate(QDate(2026, 5, 4));
    c.edtUhrzeit->setMaskText("09:05:00");
    w->StartTimer(2); // at 09:00:01
    EXPECT_EQ(led(2), TimerLedYellow);
    run(1);
    EXPECT_EQ(shown(2), "00:04:58");
    // The start was at 09:00:01, because timer 1 had already used a second of the shared clock.
    // After 1 + 297 seconds it is 09:04:59, one second before the zero point.
    run(297);
    EXPECT_EQ(shown(2), "00:00:01");
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_TRUE(reminders.isEmpty());
    run(1);
    EXPECT_EQ(sound.played, QStringList{"WAVE_START_SCHUSS@130"});
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders[0].comment, "8-Timer Meldung vom Timer 'Timer 2'");
    EXPECT_EQ(led(2), TimerLedLime);
    run(3);
    EXPECT_EQ(shown(2), "00:00:03");
    EXPECT_EQ(c.Reset->text(), "04.05.2026 09:05:00");

    // Stopped it is red and keeps its last value.
    w->StopTimer(2);
    // A stopped stopwatch turns red, whereas a count-down stopped before its end turns gray.
    EXPECT_EQ(led(2), TimerLedRed);
    run(2);
    EXPECT_EQ(shown(2), "00:00:03");
}

TEST_F(EightTimersWindowTest, StopAndStartGoOnAndResetUnlocksThenRestores)
{
    const EightTimersWindow::Controls &c = w->C(1);
    setValues(1, {0, 0, 0, 0, 0, 10});
    w->StartTimer(1);
    EXPECT_EQ(c.Reset->text(), "0 0 0 0 0 10 ");
    EXPECT_FALSE(c.edtSekunden->isEnabled());
    EXPECT_FALSE(c.btnResetTimer->isEnabled());
    run(4);
    EXPECT_EQ(shown(1), "00:00:06");
    w->ResetTimer(1); // nothing while it runs
    EXPECT_TRUE(w->Slot(1).Running);

    w->StopTimer(1);
    EXPECT_EQ(led(1), TimerLedGray);
    EXPECT_FALSE(c.edtSekunden->isEnabled()); // still locked
    run(3);
    EXPECT_EQ(shown(1), "00:00:06");

    // The first Reset unlocks and keeps the values, the second restores the start's.
    w->ResetTimer(1);
    EXPECT_TRUE(c.edtSekunden->isEnabled());
    EXPECT_FALSE(w->AnyTimerInUse());
    // The spin boxes took over the remaining 6 seconds; the 10 of the start is still held in the
    // snapshot until the second Reset.
    EXPECT_EQ(c.edtSekunden->value(), 6);
    w->ResetTimer(1);
    EXPECT_EQ(c.edtSekunden->value(), 10);

    // A restart continues with what is shown, and its snapshot holds that.
    setValues(1, {0, 0, 0, 0, 0, 10});
    w->StartTimer(1);
    run(7);
    w->StopTimer(1);
    w->StartTimer(1);
    // 10 less 7 seconds leaves 3. The restart overwrites the earlier snapshot, so a later reset
    // can no longer bring back the 10.
    EXPECT_EQ(c.Reset->text(), "0 0 0 0 0 3 ");
    run(3);
    EXPECT_EQ(led(1), TimerLedRed);
    // The first run was stopped before its end and announced nothing, so only the second one
    // counts.
    EXPECT_EQ(reminders.size(), 1);
}

TEST_F(EightTimersWindowTest, ACountDownByDateRestoresItsSnapshotAndAnUnreadableOneChangesNothing)
{
    const EightTimersWindow::Controls &c = w->C(1);
    c.rbtnDatum->setChecked(true);
    c.dtpDatum->setDate(QDate(2026, 12, 24));
    c.edtUhrzeit->setMaskText("18:30:00");
    w->StartTimer(1);
    EXPECT_EQ(c.Reset->text(), "24.12.2026 18:30:00");
    run(1);
    w->StopTimer(1);
    w->ResetTimer(1);
    // Changed between the two resets, so that the second one has something visible to restore.
    c.dtpDatum->setDate(QDate(2027, 1, 1));
    c.edtUhrzeit->setMaskText("07:00:00");
    w->ResetTimer(1);
    EXPECT_EQ(c.dtpDatum->date(), QDate(2026, 12, 24));
    EXPECT_EQ(c.edtUhrzeit->maskText(), "18:30:00");

    c.dtpDatum->setDate(QDate(2027, 1, 1));
    c.Reset->setText("kaputt");
    w->ResetTimer(1);
    EXPECT_EQ(c.dtpDatum->date(), QDate(2027, 1, 1));
    // Still the time restored above: a snapshot that cannot be read leaves both date and time
    // alone.
    EXPECT_EQ(c.edtUhrzeit->maskText(), "18:30:00");
}

TEST_F(EightTimersWindowTest, AHiddenWindowStillEndsItsTimersAndAnUnusedOneIsFreed)
{
    setValues(5, {0, 0, 0, 0, 0, 2});
    w->C(5).cbxSound->setChecked(true);
    w->show();
    w->StartTimer(5);
    // A timer is running, so closing only hides the window and the ticks go on reaching it.
    w->close();
    ASSERT_TRUE(w); // only hidden
    EXPECT_FALSE(w->isVisible());
    run(2);
    EXPECT_EQ(sound.played, QStringList{"WAVE_REMIND@130"});
    EXPECT_EQ(reminders.size(), 1);

    w->ResetTimer(5);
    w->show();
    w->close();
    // The close of an unused window deletes it later through a posted event. No event loop runs
    // here, so that event is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(eightTimersWindow);
}

TEST_F(EightTimersWindowTest, InPresentationModeTheReminderIsListedWithoutSound)
{
    PresentationMode = true;
    w->C(1).cbxSound->setChecked(true);
    setValues(1, {0, 0, 0, 0, 0, 1});
    w->StartTimer(1);
    run(1);
    EXPECT_EQ(led(1), TimerLedRed);
    EXPECT_TRUE(sound.played.isEmpty());
    // Presentation mode holds back only the sound; the reminder is entered as usual.
    EXPECT_EQ(reminders.size(), 1);
}

TEST_F(EightTimersWindowTest, AnIdleTimerPreviewsItsEndAndAStopwatchFollowsNow)
{
    const EightTimersWindow::Controls &c = w->C(4);
    setValues(4, {0, 1, 0, 2, 0, 0});
    // The preview follows the spin boxes without any tick. The month is a calendar month: 4 May
    // 09:00 plus one month and two hours is 4 June 11:00.
    EXPECT_EQ(c.dtpDatum->date(), QDate(2026, 6, 4));
    EXPECT_EQ(c.edtUhrzeit->maskText(), "11:00:00");

    stopwatch(4);
    // The window is never shown in this test, so isVisible() would be false for every control;
    // isHidden() tells whether this one was hidden itself.
    EXPECT_FALSE(c.cbxJetzt->isHidden()); // only a stopwatch has it
    c.rbtnDatum->setChecked(true);
    c.cbxJetzt->setChecked(true);
    run(2);
    EXPECT_EQ(c.dtpDatum->date(), QDate(2026, 5, 4));
    EXPECT_EQ(c.edtUhrzeit->maskText(), "09:00:02");
    // The start freezes the moment; the second Reset ticks "now" again and takes the clock.
    w->StartTimer(4);
    EXPECT_FALSE(c.cbxJetzt->isChecked());
    run(3);
    EXPECT_EQ(shown(4), "00:00:03");
    w->StopTimer(4);
    w->ResetTimer(4);
    w->ResetTimer(4);
    EXPECT_TRUE(c.cbxJetzt->isChecked());
    // Started at 09:00:02 and run for three seconds, the clock stands at 09:00:05, which the
    // ticked box takes over.
    EXPECT_EQ(c.edtUhrzeit->maskText(), "09:00:05");
}

TEST_F(EightTimersWindowTest, SettingsAreKeptInTheirOrderAndTheTypesFollowTheLanguage)
{
    const EightTimersWindow::Controls &c = w->C(2);
    c.edtName->setText("Pizza");
    stopwatch(2);
    c.rbtnDatum->setChecked(true);
    setValues(7, {1, 2, 3, 4, 5, 6});
    w->C(7).cbxMeldung->setChecked(false);
    // Starting writes the snapshot, and stopping without a reset keeps the timer in use, which the
    // close below depends on.
    w->StartTimer(7);
    w->StopTimer(7);
    w->close(); // in use: saved and hidden
    ASSERT_TRUE(w);

    const TMemIniFile ini(UserIniFile);
    const QStringList keys = ini.ReadSection("8-Timer");
    // 16 settings for 8 timers, grouped by setting: all eight names come first, then the next
    // setting, with the snapshots last.
    ASSERT_EQ(keys.size(), 16 * 8);
    EXPECT_EQ(keys.mid(0, 9), (QStringList{"edtName1_Text", "edtName2_Text", "edtName3_Text", "edtName4_Text",
                                           "edtName5_Text", "edtName6_Text", "edtName7_Text", "edtName8_Text",
                                           "edtMeldung1_Text"}));
    EXPECT_EQ(keys.last(), "Reset8_Text");
    // The trailing blank of the snapshot is lost in the file, so reading a snapshot must not
    // depend on it.
    EXPECT_EQ(ini.ReadString("8-Timer", "Reset7_Text", ""), "1 2 3 4 5 6");

    delete w.data();
    open();
    EXPECT_EQ(w->C(2).edtName->text(), "Pizza");
    EXPECT_EQ(w->C(2).panNameTimer->text(), "Pizza");
    EXPECT_EQ(w->C(2).panTypTimer->text(), "Stoppuhr");
    EXPECT_TRUE(w->C(2).rbtnDatum->isChecked());
    EXPECT_FALSE(w->C(2).edtStunden->isEnabled());
    EXPECT_FALSE(w->C(7).cbxMeldung->isChecked());
    EXPECT_EQ(w->C(7).edtJahre->value(), 1);
    EXPECT_EQ(w->C(7).Reset->text(), "1 2 3 4 5 6");
    EXPECT_FALSE(w->AnyTimerInUse()); // running timers are not kept

    LanguageOffset = LanguageEnglish;
    w->ReloadTexts();
    EXPECT_EQ(w->C(2).panTypTimer->text(), "Stopwatch");
    // The type names are replaced on a language change, but the choice must survive it.
    EXPECT_EQ(w->C(2).grpTimer->itemIndex(), 1);
    LanguageOffset = 0;
}

TEST_F(EightTimersWindowTest, TheOverviewAndTheSettingsPageActOnTheirTimer)
{
    w->btnUebersichtClick();
    EXPECT_FALSE(w->SettingsShowing());
    w->ShowTimerSettings(6);
    EXPECT_TRUE(w->SettingsShowing());
    EXPECT_EQ(w->ActivePage(), 6);
    w->btnStartStopClick();
    EXPECT_TRUE(w->Slot(6).Running);
    EXPECT_EQ(w->btnStartStop->text(), "&Stop");
    EXPECT_FALSE(w->btnReset->isEnabled());
    // Tab indexes start at 0, so this is timer 1. It is idle, and the shared button follows the
    // page shown, although timer 6 is still running.
    w->pcntEinstellung->setCurrentIndex(0);
    EXPECT_EQ(w->btnStartStop->text(), "&Start");
    // Timer 6 is already running here. No tick comes between the two calls, so the timers set to
    // zero cannot have ended by themselves before the stop.
    w->btnAlleStartenClick();
    w->btnAlleStoppenClick();
    for (int n = 1; n <= 8; ++n)
        EXPECT_FALSE(w->Slot(n).Running) << n;
}

} // namespace
