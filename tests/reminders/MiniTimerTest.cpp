/*
 * Checks the mini timer on three levels. The plain functions for the message list, the end time
 * and the one-second tick are called with fixed values. The stored settings make a round trip
 * through an ini file. The window tests then drive the real panel with a fixed clock: its button
 * sends TIMER_RUN to the fixture's handler, which keeps MiniTimerEnd and lastMessage, and the
 * tests pass these to MiniTimerEverySecond with a later time, so no test waits for real seconds.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "TestDates.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "reminders/MiniTimer.h"
#include "reminders/Timer.h"
#include "settings/MaskEdit.h"

namespace
{

// The typed text is trimmed and compared without regard to case, then the matching item is removed
// and the typed form put in front: " pizza " replaces "Pizza" and leads the list as "pizza". A
// text of blanks only changes nothing and comes back untrimmed.
TEST(MiniTimerMessages, TheMessageMovesToTheTopAndTheListKeepsTwenty)
{
    struct Case {
        const char *name;
        QStringList items;
        QString typed;
        QStringList expected;
        QString text;
    } cases[] = {
        {"an item in other letter case moves up, the text as typed now",
         {"Tee", "Pizza"},
         " pizza ",
         {"pizza", "Tee"},
         "pizza"},
        {"a new message goes in front", {"Tee"}, "Kaffee", {"Kaffee", "Tee"}, "Kaffee"},
        {"the others keep their order", {"a", "b", "c", "d"}, "C", {"C", "a", "b", "d"}, "C"},
        {"an empty message leaves the list", {"Tee"}, "   ", {"Tee"}, "   "},
    };
    for (const Case &c : cases) {
        const RecentMessages r = TakeRecentMessage(c.items, c.typed);
        EXPECT_EQ(r.items, c.expected) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
    }
    // m1 to m20 fill the list to its limit, so one more message has to push out m20 and leave m19
    // at the end.
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QStringLiteral("m%1").arg(i);
    const RecentMessages r = TakeRecentMessage(twenty, QStringLiteral("new"));
    ASSERT_EQ(r.items.size(), 20);
    EXPECT_EQ(r.items.first(), "new");
    EXPECT_EQ(r.items.last(), "m19"); // the oldest dropped out
}

// "te" matches both "Tee" and "Telefon" and the earlier item wins. The caret stays behind the two
// typed characters and the one added character is selected, so further typing overwrites it. An
// empty text completes nothing, although every item begins with it.
TEST(MiniTimerMessages, CompletionTakesTheFirstItemThatBeginsWithTheText)
{
    const QStringList items{"Pizza", "Tee", "Telefon"};
    const auto c = CompleteMessage(items, QStringLiteral("te"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text, "Tee");
    EXPECT_EQ(c->caret, 2);
    EXPECT_EQ(c->selection, 1);
    EXPECT_FALSE(CompleteMessage(items, QStringLiteral("x")));
    EXPECT_FALSE(CompleteMessage(items, QString()));
}

// Blanks and underscores are what an input mask leaves in unfilled places, so " 1:_5:00" has to
// read as 01:05:00. Letters and an empty text yield no end time, which is different from a length
// of zero.
TEST(MiniTimerClock, StartEndsAndTheSecondsOfARunningTimer)
{
    const TDateTime now = dt(2026, 5, 4, 9, 0, 0);
    struct Case {
        const char *text;
        bool starts;
        TDateTime length;
    } cases[] = {{"00:10:00", true, EncodeTime(0, 10, 0)},
                 {"01:30:05", true, EncodeTime(1, 30, 5)},
                 {" 1:_5:00", true, EncodeTime(1, 5, 0)},
                 {"ab:cd:ef", false, 0},
                 {"", false, 0}};
    for (const Case &c : cases) {
        const auto end = MiniTimerEndOf(QLatin1String(c.text), now);
        EXPECT_EQ(bool(end), c.starts) << c.text;
        if (end) {
            // TDateTime counts days in floating point, so subtracting two dates leaves tiny
            // errors. Both sides are rounded to whole milliseconds before they are compared.
            EXPECT_EQ(Round((*end - now) * MSecsPerDay), Round(c.length * MSecsPerDay)) << c.text;
        }
    }

    LanguageOffset = 0;
    // From 09:07:30 to 09:10:00 leaves 00:02:30. Setting either flag, or an end of 0, turns the
    // same second into Nothing.
    const TDateTime end = dt(2026, 5, 4, 9, 10, 0);
    const MiniTimerSecond running = MiniTimerTick(end, dt(2026, 5, 4, 9, 7, 30), false, false, "Tee");
    EXPECT_EQ(running.action, MiniTimerSecond::Remaining);
    EXPECT_EQ(running.remaining, "00:02:30");
    EXPECT_EQ(MiniTimerTick(end, dt(2026, 5, 4, 9, 7, 30), true, false, "Tee").action,
              MiniTimerSecond::Nothing);
    EXPECT_EQ(MiniTimerTick(end, dt(2026, 5, 4, 9, 7, 30), false, true, "Tee").action,
              MiniTimerSecond::Nothing);
    EXPECT_EQ(MiniTimerTick(0, dt(2026, 5, 4, 9, 7, 30), false, false, "Tee").action,
              MiniTimerSecond::Nothing);
    // The end itself already counts as expired, not just the time after it. An empty message is
    // replaced by the standard text 5012, here asked for a full day late.
    const MiniTimerSecond over = MiniTimerTick(end, end, false, false, "Tee");
    EXPECT_EQ(over.action, MiniTimerSecond::Expired);
    EXPECT_EQ(over.message, "Tee");
    EXPECT_EQ(MiniTimerTick(end, end + 1, false, false, "").message, text(5012));
}

TEST(MiniTimerClock, StoredSettingsReadBackAndAreBounded)
{
    QTemporaryDir dir;
    TMemIniFile ini(dir.path() + "/t.ini");
    ini.WriteString("Mini-Timer", "lblTimer_Caption", "30.12.1899 00:00:00"); // the clock's key stays
    SaveMiniTimerStored(ini, {"00:05:00", "Tee", {"Tee", "Pizza"}});
    const MiniTimerStored back = LoadMiniTimerStored(ini);
    EXPECT_EQ(back.timer, "00:05:00");
    EXPECT_EQ(back.text, "Tee");
    EXPECT_EQ(back.items, QStringList({"Tee", "Pizza"}));
    EXPECT_EQ(ini.ReadString("Mini-Timer", "lblTimer_Caption", ""), "30.12.1899 00:00:00");
    // The count is raised far above the two items stored, so the loader must not trust it for the
    // size of the list.
    ini.WriteInteger("Mini-Timer.cbbMeldung_Items", "Count", 5000);
    EXPECT_EQ(LoadMiniTimerStored(ini).items.size(), 2); // items that are not there are not made up
}

// The panel and its expiry message on a fake clock.
class MiniTimerWindowTest : public ::testing::Test
{
protected:
    // The settings have to be written to disk before open(), because the tests expect the new
    // panel to start with 00:10:00 and the two messages. The globals are set again for each test
    // since an earlier one may have changed them.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        UserDir = dir.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        LanguageOffset = 0;
        PresentationMode = false;
        Terminating = false;
        MiniTimerEnd = 0;
        TMemIniFile ini(UserIniFile);
        SaveMiniTimerStored(ini, {"00:10:00", "", {"Tee", "Pizza"}});
        ASSERT_TRUE(ini.UpdateFile());
        open();
    }
    // Both pointers become null when their window is destroyed, so deleting them is harmless after
    // a test that closed the window itself. Clearing MiniTimerEnd keeps the next test from
    // starting with a running timer.
    void TearDown() override
    {
        delete miniTimerWindow.data();
        delete repeatTimerDialog.data();
        MiniTimerEnd = 0;
    }
    void open()
    {
        // The clock's handler: it keeps the end and the message, and RETIMER reopens.
        OpenMiniTimer([this](QObject *, const CommandMessage &m) {
            sent << m;
            if (m.value(0) == "TIMER_RUN") {
                TDateTime t = 0;
                // A stop arrives as 30.12.1899 00:00:00, which is the TDateTime value 0. One parse
                // therefore both sets and clears the end, and an unreadable date clears it too.
                MiniTimerEnd = TryStrToDateTimeFmt("dd.mm.yyyy hh:nn:ss", m[1], t) ? t : 0;
                lastMessage = m.value(2);
            } else if (m.value(0) == "RETIMER") {
                open();
                miniTimerWindow->show();
            }
        });
        // Clock and Beep belong to the window object, so they have to be replaced after each
        // opening; a reopened panel would otherwise not use the test's time.
        miniTimerWindow->Clock = [this] { return now; };
        miniTimerWindow->Beep = [this] { ++beeps; };
    }
    // Reads the drop-down list of the open panel, so miniTimerWindow must not be null here.
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < miniTimerWindow->cbbMeldung->count(); ++i)
            out << miniTimerWindow->cbbMeldung->itemText(i);
        return out;
    }

    QTemporaryDir dir;
    TDateTime now = dt(2026, 5, 4, 9, 0, 0);
    QList<CommandMessage> sent;
    QString lastMessage;
    int beeps = 0;
};

// With the clock at 09:00:00 and the stored length of 00:10:00 the start reports 09:10:00. The
// message goes out trimmed and moves to the front of the list. The second click on the same button
// stops the timer and reports the zero date with the same message.
TEST_F(MiniTimerWindowTest, StartAndStopReportToTheClock)
{
    miniTimerWindow->show();
    miniTimerWindow->cbbMeldung->setEditText(" pizza ");
    miniTimerWindow->btnStartStop->click();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], CommandMessage({"TIMER_RUN", "04.05.2026 09:10:00", "pizza", "Started"}));
    EXPECT_EQ(items(), QStringList({"pizza", "Tee"}));
    EXPECT_EQ(miniTimerWindow->cbbMeldung->currentText(), "pizza");
    EXPECT_TRUE(miniTimerWindow->Running());
    EXPECT_EQ(miniTimerWindow->btnStartStop->text(), text(5002));
    EXPECT_FALSE(miniTimerWindow->edtCountDown->isEnabled());
    EXPECT_FALSE(miniTimerWindow->btnReset->isEnabled());
    EXPECT_TRUE(miniTimerWindow->aniRun->isVisible());

    miniTimerWindow->btnStartStop->click();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1], CommandMessage({"TIMER_RUN", "30.12.1899 00:00:00", "pizza", "Stopped"}));
    EXPECT_FALSE(miniTimerWindow->Running());
    EXPECT_TRUE(miniTimerWindow->edtCountDown->isEnabled());
    EXPECT_FALSE(miniTimerWindow->aniRun->isVisible());
}

// A failed start must leave no trace: one beep, no command, MiniTimerEnd still 0 and the input
// still enabled.
TEST_F(MiniTimerWindowTest, ACountDownThatCannotBeReadBeepsAndStaysStopped)
{
    miniTimerWindow->show();
    miniTimerWindow->edtCountDown->setEditMask(QString()); // as a stored text of another shape would come
    miniTimerWindow->edtCountDown->setText("zehn");
    miniTimerWindow->btnStartStop->click();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(miniTimerWindow->Running());
    EXPECT_TRUE(miniTimerWindow->edtCountDown->isEnabled());
    EXPECT_FALSE(miniTimerWindow->aniRun->isVisible());
    EXPECT_EQ(MiniTimerEnd, 0);
}

TEST_F(MiniTimerWindowTest, TypingCompletesAndBackspaceRemovesTheCompletedTail)
{
    miniTimerWindow->show();
    miniTimerWindow->activateWindow();
    QLineEdit *edit = miniTimerWindow->cbbMeldung->lineEdit();
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, "pi");
    EXPECT_EQ(edit->text(), "Pizza");
    EXPECT_EQ(edit->selectedText(), "zza");
    // After "pi" the text is "Pizza" with "zza" selected, in the letter case of the item. The
    // first Backspace deletes just that selection and the second deletes the "i". Completion has
    // to pause on deletion, or the tail would come back at once and the text could not be
    // shortened.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "Pi"); // the tail is gone and not completed again
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "P");
    QTest::keyClicks(edit, "i");
    EXPECT_EQ(edit->text(), "Pizza");
    EXPECT_EQ(edit->selectedText(), "zza");
}

// The timer starts at 09:00:00 with 30 seconds, so it ends at 09:00:30. The ticks at 10, 12 and 30
// seconds cover a closed panel, a reopened one and the expiry.
TEST_F(MiniTimerWindowTest, TheClockCountsDownAndAnnouncesTheEnd)
{
    miniTimerWindow->show();
    miniTimerWindow->edtCountDown->setMaskText("00:00:30");
    miniTimerWindow->cbbMeldung->setEditText("Tee");
    miniTimerWindow->btnStartStop->click();
    ASSERT_GT(MiniTimerEnd, 0);

    // Closed while running: the count-down goes on; reopened it shows the running state.
    miniTimerWindow->close();
    // Running the events lets the closed window be destroyed before its pointer is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(miniTimerWindow.isNull());
    QStringList reminders;
    MiniTimerExpiry asReminder;
    asReminder.addReminder = [&reminders](const QString &m) { reminders << m; };
    EXPECT_FALSE(
        MiniTimerEverySecond(MiniTimerEnd, now + EncodeTime(0, 0, 10), false, lastMessage, asReminder));
    open();
    miniTimerWindow->show();
    EXPECT_TRUE(miniTimerWindow->Running());
    // 12 of the 30 seconds have passed, so the reopened panel shows 18. The result is false as
    // long as the timer has not expired.
    EXPECT_FALSE(
        MiniTimerEverySecond(MiniTimerEnd, now + EncodeTime(0, 0, 12), false, lastMessage, asReminder));
    EXPECT_EQ(miniTimerWindow->edtCountDown->maskText(), "00:00:18");

    // The end as a reminder of kind 12: the panel goes back to the reset value.
    EXPECT_TRUE(
        MiniTimerEverySecond(MiniTimerEnd, now + EncodeTime(0, 0, 30), false, lastMessage, asReminder));
    EXPECT_EQ(reminders, QStringList({"Tee"}));
    EXPECT_FALSE(miniTimerWindow->Running());
    EXPECT_EQ(miniTimerWindow->edtCountDown->maskText(), "00:00:30");
    EXPECT_TRUE(repeatTimerDialog.isNull());
}

// The end is 09:05:00 and the check comes at 09:06:00, so a late check still announces it. The
// message is empty and the window shows text 5012.
TEST_F(MiniTimerWindowTest, TheExpiryWindowOffersTheMiniTimerAgain)
{
    miniTimerWindow->show();
    miniTimerWindow->edtCountDown->setMaskText("00:05:00");
    miniTimerWindow->btnStartStop->click();
    miniTimerWindow->close();
    QCoreApplication::processEvents();
    MiniTimerExpiry asWindow;
    asWindow.asWindow = true;
    asWindow.commands = [this](QObject *, const CommandMessage &m) {
        sent << m;
        if (m.value(0) == "RETIMER") {
            open();
            miniTimerWindow->show();
        }
    };
    ASSERT_TRUE(MiniTimerEverySecond(MiniTimerEnd, now + EncodeTime(0, 6, 0), false, "", asWindow));
    // The test clears the end itself after the expiry was reported. This has to happen before
    // btnTimer reopens the panel, which is expected to be stopped.
    MiniTimerEnd = 0;
    ASSERT_FALSE(repeatTimerDialog.isNull());
    EXPECT_EQ(repeatTimerDialog->lblWarntext->text(), text(5012));
    EXPECT_EQ(repeatTimerDialog->windowTitle(), text(5010));
    repeatTimerDialog->btnTimer->click();
    EXPECT_EQ(sent.last(), CommandMessage({"RETIMER"}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(repeatTimerDialog.isNull());
    ASSERT_FALSE(miniTimerWindow.isNull());
    EXPECT_FALSE(miniTimerWindow->Running());
    EXPECT_EQ(miniTimerWindow->edtCountDown->maskText(), "00:05:00"); // the reset value
}

// The panel shares the section "Mini-Timer" with the clock's own key. The handler here writes no
// file, so that key must still say 09:10:00 although the timer just started ends at 09:03:00.
TEST_F(MiniTimerWindowTest, CloseKeepsTheSettingsBesideTheClocksKeys)
{
    TMemIniFile clock(UserIniFile);
    clock.WriteString("Mini-Timer", "lblTimer_Caption", "04.05.2026 09:10:00");
    ASSERT_TRUE(clock.UpdateFile());
    miniTimerWindow->show();
    miniTimerWindow->edtCountDown->setMaskText("00:03:00");
    miniTimerWindow->cbbMeldung->setEditText("Kaffee");
    miniTimerWindow->btnStartStop->click();
    miniTimerWindow->close();
    QCoreApplication::processEvents();
    // A new object reads the file again; the one named clock still holds the contents from before
    // the panel was closed.
    const TMemIniFile ini(UserIniFile);
    EXPECT_EQ(ini.ReadString("Mini-Timer", "lblTimer_Caption", ""), "04.05.2026 09:10:00");
    const MiniTimerStored s = LoadMiniTimerStored(ini);
    EXPECT_EQ(s.timer, "00:03:00");
    EXPECT_EQ(s.text, "Kaffee");
    EXPECT_EQ(s.items, QStringList({"Kaffee", "Tee", "Pizza"}));
}

} // namespace
