// The pause notice, the end-of-work prompt and the unchanged-activity notice: their rules
// over an injected "now", with the options, the sound output and the macro runner faked.

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "../common/FakeSound.h"
#include "../common/HeldKeys.h"
#include "../common/QtPrinters.h"
#include "../common/WaitFor.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/PercentBar.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "reminders/NoticeDialog.h"
#include "reminders/PauseNoticeDialog.h"
#include "reminders/Timer.h"
#include "reminders/WorkEndCountDown.h"
#include "reminders/WorkEndPrompt.h"
#include "settings/MaskEdit.h"
#include "settings/SettingsStore.h"

namespace
{

TDateTime at(int h, int m, int s = 0)
{
    return EncodeDate(2026, 3, 10) + EncodeTime(h, m, s);
}

struct NoView : BreakReminderView {
    void setNextBar(bool, int, const QString &) override {}
    void setDurationBar(bool, int, const QString &) override {}
    void setIdleIndicators(int) override {}
    void playSignal(SignalPlayers::Break) override {}
    void showBalloon(const QString &) override {}
    void normalizeStayOnTop() override {}
};

// The options as the pause notice sees them: real break counters and settings; Apply is
// enabled by a change once the user has opened the options (as the window does).
struct FakeOptions : PauseOptions {
    SettingsStore store{at(8, 0)};
    NoView view;
    BreakReminders breaks{store, view};
    bool applyEnabled = false;
    bool enableOnChange = true;
    int applied = 0;
    FakeOptions()
    {
        QObject::connect(&store, &SettingsStore::valueChanged, [this] {
            if (enableOnChange)
                applyEnabled = true;
        });
        store.setBool("cbxMikropause", true);
        store.setBool("cbxRuhepause", true);
        breaks.ResetMicroPause();
        breaks.ResetRestPause();
        applyEnabled = false;
    }
    BreakReminders &Breaks() override { return breaks; }
    SettingsStore &Settings() override { return store; }
    bool ApplyEnabled() const override { return applyEnabled; }
    void PressApply() override
    {
        ++applied;
        applyEnabled = false;
    }
};

class PauseNoticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        Terminating = false;
        UserIniFile.clear();
    }
    PauseNoticeDialog *open(int captionId)
    {
        auto *w = new PauseNoticeDialog;
        w->Options = &options;
        w->Clock = [] { return at(10, 5, 7); };
        w->OnSendCommand = [this](QObject *, const CommandMessage &m) { commands << m.join(u'|'); };
        const bool micro = captionId == 1490;
        w->SetNotice(captionId, text(micro ? 1491 : 1493), micro ? 30000 : 5 * 60000, "0:00");
        return w;
    }
    FakeOptions options;
    QStringList commands;
};

TEST_F(PauseNoticeTest, ButtonsPostponeOrSkipAndTheBarsShowThePauseLeft)
{
    struct Case {
        int caption;
        bool postpone;
        qint64 micro, rest; // remaining after the click, ms
    } cases[] = {
        {1490, true, 60000, 60 * 60000},           // a micro pause comes back in a minute
        {1492, true, 5 * 60000 + 1000, 5 * 60000}, // a rest pause in five, the micro not before 5:01
        {1490, false, 10 * 60000, 60 * 60000},     // skipped: the full interval
        {1492, false, 10 * 60000, 60 * 60000},     // a skipped rest pause restarts the micro interval too
    };
    for (const Case &c : cases) {
        options.breaks.TickPauseReminder(true, false, false, false, 9 * 60000); // micro almost due
        PauseNoticeDialog *w = open(c.caption);
        EXPECT_EQ(w->windowTitle(), text(c.caption));
        EXPECT_EQ(w->pctRestpause->Caption(), c.caption == 1490 ? "0:30" : "5:00");
        EXPECT_EQ(w->pctRestpause->PercentShaded(), 100);
        EXPECT_EQ(w->pctPausendauer->Caption(), "0:00");
        (c.postpone ? w->btnRetry : w->btnAbort)->click();
        EXPECT_EQ(options.breaks.remaining(true), c.micro) << c.caption << c.postpone;
        EXPECT_EQ(options.breaks.remaining(false), c.rest) << c.caption << c.postpone;
        options.breaks.ResetMicroPause();
        options.breaks.ResetRestPause();
    }
    // Progress: 20 % of the pause passed, the pause left as "n:ss".
    PauseNoticeDialog *w = open(1492);
    w->SetProgress(20, "1:00", 4 * 60000);
    EXPECT_EQ(w->pctPausendauer->PercentShaded(), 20);
    EXPECT_EQ(w->pctRestpause->PercentShaded(), 80);
    EXPECT_EQ(w->pctRestpause->Caption(), "4:00");
    w->close();
}

TEST_F(PauseNoticeTest, SwitchingTheNoticeOffChoosesTheBalloonAndAppliesOnlyWhatIsItsOwn)
{
    // Apply was not enabled: the balloon choice is saved at once.
    PauseNoticeDialog *w = open(1490);
    w->cbxAbschalten->setChecked(true);
    w->close();
    EXPECT_TRUE(options.store.boolValue("rbtnMikropauseAlsBalloon"));
    EXPECT_EQ(options.applied, 1);
    // The user has unsaved changes (Apply enabled): the choice waits for their Apply.
    options.applyEnabled = true;
    w = open(1492);
    w->cbxAbschalten->setChecked(true);
    w->close();
    EXPECT_TRUE(options.store.boolValue("rbtnRuhepauseAlsBalloon"));
    EXPECT_EQ(options.applied, 1);
    // Without the box nothing changes; the close is reported with exactly two lines.
    options.store.setBool("rbtnMikropauseAlsFenster", true);
    options.applyEnabled = false;
    w = open(1490);
    w->close();
    EXPECT_TRUE(options.store.boolValue("rbtnMikropauseAlsFenster"));
    EXPECT_EQ(options.applied, 1);
    EXPECT_EQ(commands, QStringList(3, "MELDER_CLOSED|10.03.2026 10:05:07"));
    // Not while the program ends.
    Terminating = true;
    open(1490)->close();
    Terminating = false;
    EXPECT_EQ(commands.size(), 3);
}

TEST_F(PauseNoticeTest, ItOpensCentredUnlessItsPositionIsToBeKept)
{
    QTemporaryDir dir;
    UserDir = dir.path() + u'/';
    UserIniFile = dir.filePath("tymclock.ini");
    QPointer<PauseNoticeDialog> w = open(1490);
    w->show();
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 2);
    // Kept: the next notice comes where this one was left.
    w->cbxFensterPosition->setChecked(true);
    w->move(screen.topLeft() + QPoint(40, 50));
    const QPoint left = w->pos();
    w->close();
    ASSERT_TRUE(waitFor([&] { return w.isNull(); }));
    w = open(1492);
    EXPECT_TRUE(w->cbxFensterPosition->isChecked());
    w->show();
    EXPECT_EQ(w->pos(), left);
    // Not kept any more: centred again.
    w->cbxFensterPosition->setChecked(false);
    w->close();
    ASSERT_TRUE(waitFor([&] { return w.isNull(); }));
    w = open(1490);
    w->show();
    EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 2);
    w->close();
    UserDir.clear();
    UserIniFile.clear();
}

// Every way out of a notice runs its closing: Esc (which Qt routes through reject(), not the
// close event), the close button, the window manager's close and the notice's own button.
TEST_F(PauseNoticeTest, EveryWayOutOfANoticeRunsItsClosing)
{
    enum Way { Button, Esc, CloseButton, WindowManager };
    auto leave = [](QDialog *w, QPushButton *button, Way way) {
        switch (way) {
        case Button:
            button->click();
            break;
        case Esc:
            QTest::keyClick(w, Qt::Key_Escape);
            break;
        case CloseButton:
            w->close();
            break;
        case WindowManager:
            w->windowHandle()->close();
            break;
        }
    };
    struct Notice {
        const char *name;
        // Opens the notice; returns it with the button that answers it.
        std::function<QPair<QDialog *, QPushButton *>()> open;
        // What the closing did.
        std::function<QString()> effect;
        QMap<Way, QString> expected;
    };
    QStringList sent;
    const Notice notices[] = {
        {"notice",
         [&] {
             auto *w = new NoticeDialog;
             w->Clock = [] { return QDateTime(QDate(2026, 3, 10), QTime(10, 5, 7)); };
             w->OnSendCommand = [&](QObject *, const CommandMessage &m) { sent << m.join(u'|'); };
             w->SetNotice(1416, "t", 2, 3);
             w->show();
             w->cbxAbschalten->setChecked(true); // "don't show again"
             return QPair<QDialog *, QPushButton *>(w, w->btnOK);
         },
         [&] { return sent.join(u' '); },
         {{Button, "MELDER_CLOSED|10.03.2026 10:05:07|3"},
          {Esc, "MELDER_CLOSED|10.03.2026 10:05:07|3"},
          {CloseButton, "MELDER_CLOSED|10.03.2026 10:05:07|3"},
          {WindowManager, "MELDER_CLOSED|10.03.2026 10:05:07|3"}}},
        {"pause notice",
         [&] {
             options.breaks.ResetMicroPause();
             options.breaks.TickPauseReminder(true, false, false, false, 9 * 60000); // micro almost due
             PauseNoticeDialog *w = open(1490);
             w->show();
             return QPair<QDialog *, QPushButton *>(w, w->btnAbort);
         },
         [&] {
             const bool skipped = options.breaks.remaining(true) == 10 * 60000;
             return commands.join(u' ') + (skipped ? " skipped" : "");
         },
         // Esc is Skip, as the cancel button; the close button only reports.
         {{Button, "MELDER_CLOSED|10.03.2026 10:05:07 skipped"},
          {Esc, "MELDER_CLOSED|10.03.2026 10:05:07 skipped"},
          {CloseButton, "MELDER_CLOSED|10.03.2026 10:05:07"},
          {WindowManager, "MELDER_CLOSED|10.03.2026 10:05:07"}}},
        {"unchanged-activity notice",
         [&] {
             ActivityReminderShown = true;
             ShowUnchangedActivity("Projekt A", false);
             return QPair<QDialog *, QPushButton *>(unchangedDayNotice.data(), unchangedDayNotice->btnOK);
         },
         [&] { return QString(ActivityReminderShown ? "still shown" : "answered"); },
         {{Button, "answered"}, {Esc, "answered"}, {CloseButton, "answered"}, {WindowManager, "answered"}}},
    };
    for (const Notice &n : notices) {
        for (auto it = n.expected.begin(); it != n.expected.end(); ++it) {
            sent.clear();
            commands.clear();
            auto [w, button] = n.open();
            QPointer<QDialog> window = w;
            ASSERT_TRUE(w->isVisible());
            leave(w, button, it.key());
            EXPECT_TRUE(waitFor([&] { return window.isNull(); })) << n.name << " " << it.key();
            EXPECT_EQ(n.effect(), it.value()) << n.name << " way " << it.key();
        }
    }
}

// The count-down as the clock's ticks drive it: (time, event) rows.
QStringList runCountDown(TWorkEndCountDown &c, bool &visible, TDateTime from, int seconds, int stepMs = 1000)
{
    QStringList events;
    for (qint64 ms = 0; ms <= qint64(seconds) * 1000; ms += stepMs) {
        const TDateTime now = from + double(ms) / MSecsPerDay;
        const TWorkEndCountDown::Step s = c.Update(now, visible);
        const QString t = FormatDateTime("hh:nn:ss", now);
        if (s.show) {
            visible = true;
            events << t + " shown";
        }
        if (s.hide) {
            visible = false;
            events << t + " hidden";
        }
        if (s.tick)
            events << t + " tick " + s.display;
        if (s.runMacro)
            events << t + " " + s.display + " macro";
    }
    return events;
}

TEST(WorkEndCountDown, CountsDownOnceASecondThenRunsTheMacroOnce)
{
    TWorkEndCountDown c;
    c.Start(at(19, 0), "00:10");
    c.Shown();
    bool visible = true;
    // The clock ticks every 100 ms; the prompt acts once per second.
    const QStringList events = runCountDown(c, visible, at(19, 0), 15, 100);
    QStringList expected;
    for (int s = 0; s < 10; ++s)
        expected << FormatDateTime("hh:nn:ss", at(19, 0, s)) + Format(" tick 00:%2.2d", {10 - s});
    expected << "19:00:10 00:00 macro";
    EXPECT_EQ(events, expected);
    // An unreadable length counts 2:30; "02:30" itself too.
    for (const char *t : {"", "ab:cd", "99:99", "02:30"})
        EXPECT_EQ(Round(TWorkEndCountDown::ReadLength(t) * 86400), 150) << t;
    EXPECT_EQ(Round(TWorkEndCountDown::ReadLength("00:10") * 86400), 10);
}

TEST(WorkEndCountDown, AskingAgainHidesThePromptThenCountsDownInFull)
{
    TWorkEndCountDown c;
    c.Start(at(19, 0), "00:05");
    c.Shown();
    bool visible = true;
    EXPECT_EQ(runCountDown(c, visible, at(19, 0), 1),
              QStringList({"19:00:00 tick 00:05", "19:00:01 tick 00:04"}));
    c.AskAgain(at(19, 0, 2), EncodeTime(0, 15, 0)); // "0:15"
    visible = false;
    const QStringList events = runCountDown(c, visible, at(19, 0, 2), 15 * 60 + 6);
    ASSERT_GE(events.size(), 7) << events.join(" | ").toStdString();
    EXPECT_EQ(events[0], "19:15:02 shown");
    EXPECT_EQ(events.mid(1, 5),
              QStringList({"19:15:02 tick 00:05", "19:15:03 tick 00:04", "19:15:04 tick 00:03",
                           "19:15:05 tick 00:02", "19:15:06 tick 00:01"}));
    EXPECT_EQ(events.mid(6), QStringList{"19:15:07 00:00 macro"});
}

class WorkEndPromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        PresentationMode = false;
        w = new WorkEndPrompt;
        w->Clock = [this] { return now; };
        w->Sound = &sound;
        w->OnRunMacro = [this](QObject *, const QString &name, const QString &text, bool front) {
            macros << name + "|" + text + (front ? "|front" : "");
        };
    }
    void TearDown() override
    {
        if (w)
            w->close();
    }
    void startShown(const QString &length)
    {
        w->StartCountDown("Arbeitszeiten - Nie Arbeiten - Makro definieren", "<Ctrl+S>", length);
        ASSERT_TRUE(waitFor([&] { return w->CountDown().Stage == 3; }));
    }
    TDateTime now = at(19, 0);
    FakeSound sound;
    QStringList macros;
    QPointer<WorkEndPrompt> w;
};

TEST_F(WorkEndPromptTest, TheWindowTicksWithItsSoundsAndRunsTheMacroThroughTheRunner)
{
    startShown("00:03");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lblCountDown->text(), "00:03");
    for (int s = 0; s <= 3; ++s) {
        now = at(19, 0, s);
        w->UpdateCountDown();
    }
    EXPECT_EQ(sound.played, QStringList({"WAVE_REMIND@250", "WAVE_MIKRO_ENDE@245", "WAVE_MIKRO_ENDE@245",
                                         "WAVE_MIKRO_ENDE@245"}));
    EXPECT_EQ(macros, QStringList{"Arbeitszeiten - Nie Arbeiten - Makro definieren|<Ctrl+S>"});
    EXPECT_TRUE(waitFor([&] { return w.isNull(); }));
}

TEST_F(WorkEndPromptTest, CancelRunsNothingAndAHeldEnterDoesNotPostpone)
{
    startShown("00:10");
    // Enter still held from typing elsewhere: its repeats reach the prompt without a release.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
    QApplication::sendEvent(w->edtFragen, &held);
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w->edtFragen, &first);
    EXPECT_EQ(w->CountDown().AskAgainAt, 0);
    EXPECT_TRUE(w->isVisible());
    // Released, then pressed again in the edit: that asks again in 0:15.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w->edtFragen, &release);
    QApplication::sendEvent(w->edtFragen, &first);
    EXPECT_NEAR(w->CountDown().AskAgainAt, at(19, 15), 1e-9);
    EXPECT_FALSE(w->isVisible());
    // It returns, then the user cancels: no macro.
    now = at(19, 15);
    w->UpdateCountDown();
    EXPECT_TRUE(w->isVisible());
    w->btnWeiterArbeiten->click();
    EXPECT_TRUE(waitFor([&] { return w.isNull(); }));
    EXPECT_TRUE(macros.isEmpty());
}

// The user holds Enter (or another answering key) in the clock as the prompt comes up: its
// repeats and its release reach whichever of the prompt's controls has the focus. Nothing
// is pressed, the macro does not run and the prompt goes on counting down; a fresh Enter
// afterwards answers it.
TEST_F(WorkEndPromptTest, AKeyHeldFromBeforeThePromptPressesNothingInIt)
{
    startShown("00:10");
    quint64 moment = 5000;
    const QList<QWidget *> focused{w->btnWeiterArbeiten, w->btnMakroAusfuehren, w->btnFragen, w->edtFragen};
    for (QWidget *target : focused)
        for (const HeldKey &key : answeringKeys())
            for (const HeldKeyWay &way : heldKeyWays()) {
                const std::string what = target->objectName().toStdString() + ", " +
                                         QKeySequence(key.key).toString().toStdString() + ", " + way.name;
                target->setFocus();
                deliverHeldKey(target, key, way, moment);
                ASSERT_FALSE(w.isNull()) << what;
                EXPECT_TRUE(w->isVisible()) << what;
                EXPECT_EQ(w->CountDown().Stage, 3) << what;
                EXPECT_EQ(w->CountDown().AskAgainAt, 0) << what;
                EXPECT_TRUE(macros.isEmpty()) << what;
            }
    now = at(19, 0, 2);
    w->UpdateCountDown();
    EXPECT_EQ(w->lblCountDown->text(), "00:08");

    // Pressed afresh on the focused cancel button: the macro is cancelled.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"));
    press.setTimestamp(moment += 900);
    QApplication::sendEvent(w->btnWeiterArbeiten, &press);
    EXPECT_TRUE(waitFor([&] { return w.isNull(); }));
    EXPECT_TRUE(macros.isEmpty());
}

// The other windows that come up by themselves with a focused button: a key held for
// another window as one comes presses none of its buttons.
TEST_F(PauseNoticeTest, AKeyHeldFromBeforeAWindowThatComesUpByItselfPressesNothingInIt)
{
    const struct {
        const char *name;
        std::function<QWidget *()> open;
    } windows[] = {
        {"notice",
         [] {
             auto *w = new NoticeDialog;
             w->SetNotice(1416, "t", 2, 3);
             w->show();
             return w;
         }},
        {"pause notice",
         [this] {
             options.breaks.ResetMicroPause();
             options.breaks.TickPauseReminder(true, false, false, false, 9 * 60000);
             PauseNoticeDialog *w = open(1490);
             w->show();
             return w;
         }},
        {"unchanged-activity notice",
         [] {
             ShowUnchangedActivity("Projekt A", false);
             return unchangedDayNotice.data();
         }},
        {"timer run out",
         [] {
             auto *w = new RepeatTimerDialog;
             w->SetMessage("Tee");
             w->show();
             return w;
         }},
    };
    quint64 moment = 5000;
    for (const auto &c : windows) {
        QPointer<QWidget> w = c.open();
        ASSERT_TRUE(w && w->isVisible()) << c.name;
        EXPECT_EQ(pressedByHeldKeys(w, moment), QStringList()) << c.name;
        if (w)
            w->close();
        EXPECT_TRUE(waitFor([&] { return w.isNull(); })) << c.name;
    }
}

TEST(UnchangedActivity, TheNoticeShowsTheTextAndOkAnswersIt)
{
    LanguageOffset = LanguageEnglish;
    ActivityReminderShown = true;
    const QString t = Format(text(1405), {"2:00", "Projekt A"});
    ShowUnchangedActivity(t, false);
    ASSERT_TRUE(unchangedDayNotice);
    EXPECT_EQ(unchangedDayNotice->windowTitle(), text(1404));
    EXPECT_EQ(unchangedDayNotice->lblWarntext->text(),
              "Activity remained unchanged since 2:00 hours:\nProjekt A");
    EXPECT_TRUE(unchangedDayNotice->isVisible());
    ConfirmUnchangedActivity();
    EXPECT_FALSE(ActivityReminderShown);
    EXPECT_TRUE(waitFor([&] { return unchangedDayNotice.isNull(); }));
    LanguageOffset = LanguageGerman;
}

} // namespace
