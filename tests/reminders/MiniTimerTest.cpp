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
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QStringLiteral("m%1").arg(i);
    const RecentMessages r = TakeRecentMessage(twenty, QStringLiteral("new"));
    ASSERT_EQ(r.items.size(), 20);
    EXPECT_EQ(r.items.first(), "new");
    EXPECT_EQ(r.items.last(), "m19"); // the oldest dropped out
}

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
            EXPECT_EQ(Round((*end - now) * MSecsPerDay), Round(c.length * MSecsPerDay)) << c.text;
        }
    }

    LanguageOffset = 0;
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
    ini.WriteInteger("Mini-Timer.cbbMeldung_Items", "Count", 5000);
    EXPECT_EQ(LoadMiniTimerStored(ini).items.size(), 2); // items that are not there are not made up
}

// The panel and its expiry message on a fake clock.
class MiniTimerWindow : public ::testing::Test
{
protected:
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
    void TearDown() override
    {
        delete frmTimer.data();
        delete frmNochmal.data();
        MiniTimerEnd = 0;
    }
    void open()
    {
        // The clock's handler: it keeps the end and the message, and RETIMER reopens.
        OpenMiniTimer([this](QObject *, const CommandMessage &m) {
            sent << m;
            if (m.value(0) == "TIMER_RUN") {
                TDateTime t = 0;
                MiniTimerEnd = TryStrToDateTimeFmt("dd.mm.yyyy hh:nn:ss", m[1], t) ? t : 0;
                lastMessage = m.value(2);
            } else if (m.value(0) == "RETIMER") {
                open();
                frmTimer->show();
            }
        });
        frmTimer->Clock = [this] { return now; };
        frmTimer->Beep = [this] { ++beeps; };
    }
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < frmTimer->cbbMeldung->count(); ++i)
            out << frmTimer->cbbMeldung->itemText(i);
        return out;
    }

    QTemporaryDir dir;
    TDateTime now = dt(2026, 5, 4, 9, 0, 0);
    QList<CommandMessage> sent;
    QString lastMessage;
    int beeps = 0;
};

TEST_F(MiniTimerWindow, StartAndStopReportToTheClock)
{
    frmTimer->show();
    frmTimer->cbbMeldung->setEditText(" pizza ");
    frmTimer->btnStartStop->click();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], CommandMessage({"TIMER_RUN", "04.05.2026 09:10:00", "pizza", "Started"}));
    EXPECT_EQ(items(), QStringList({"pizza", "Tee"}));
    EXPECT_EQ(frmTimer->cbbMeldung->currentText(), "pizza");
    EXPECT_TRUE(frmTimer->Running());
    EXPECT_EQ(frmTimer->btnStartStop->text(), text(5002));
    EXPECT_FALSE(frmTimer->edtCountDown->isEnabled());
    EXPECT_FALSE(frmTimer->btnReset->isEnabled());
    EXPECT_TRUE(frmTimer->aniRun->isVisible());

    frmTimer->btnStartStop->click();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1], CommandMessage({"TIMER_RUN", "30.12.1899 00:00:00", "pizza", "Stopped"}));
    EXPECT_FALSE(frmTimer->Running());
    EXPECT_TRUE(frmTimer->edtCountDown->isEnabled());
    EXPECT_FALSE(frmTimer->aniRun->isVisible());
}

TEST_F(MiniTimerWindow, ACountDownThatCannotBeReadBeepsAndStaysStopped)
{
    frmTimer->show();
    frmTimer->edtCountDown->setEditMask(QString()); // as a stored text of another shape would come
    frmTimer->edtCountDown->setText("zehn");
    frmTimer->btnStartStop->click();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(frmTimer->Running());
    EXPECT_TRUE(frmTimer->edtCountDown->isEnabled());
    EXPECT_FALSE(frmTimer->aniRun->isVisible());
    EXPECT_EQ(MiniTimerEnd, 0);
}

TEST_F(MiniTimerWindow, TypingCompletesAndBackspaceRemovesTheCompletedTail)
{
    frmTimer->show();
    frmTimer->activateWindow();
    QLineEdit *edit = frmTimer->cbbMeldung->lineEdit();
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, "pi");
    EXPECT_EQ(edit->text(), "Pizza");
    EXPECT_EQ(edit->selectedText(), "zza");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "Pi"); // the tail is gone and not completed again
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "P");
    QTest::keyClicks(edit, "i");
    EXPECT_EQ(edit->text(), "Pizza");
    EXPECT_EQ(edit->selectedText(), "zza");
}

TEST_F(MiniTimerWindow, TheClockCountsDownAndAnnouncesTheEnd)
{
    frmTimer->show();
    frmTimer->edtCountDown->setMaskText("00:00:30");
    frmTimer->cbbMeldung->setEditText("Tee");
    frmTimer->btnStartStop->click();
    ASSERT_GT(MiniTimerEnd, 0);

    // Closed while running: the count-down goes on; reopened it shows the running state.
    frmTimer->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frmTimer.isNull());
    QStringList reminders;
    MiniTimerExpiry asReminder;
    asReminder.addReminder = [&reminders](const QString &m) { reminders << m; };
    EXPECT_FALSE(
        MiniTimerEverySecond(MiniTimerEnd, now + EncodeTime(0, 0, 10), false, lastMessage, asReminder));
    open();
    frmTimer->show();
    EXPECT_TRUE(frmTimer->Running());
    EXPECT_FALSE(
        MiniTimerEverySecond(MiniTimerEnd, now + EncodeTime(0, 0, 12), false, lastMessage, asReminder));
    EXPECT_EQ(frmTimer->edtCountDown->maskText(), "00:00:18");

    // The end as a reminder of kind 12: the panel goes back to the reset value.
    EXPECT_TRUE(
        MiniTimerEverySecond(MiniTimerEnd, now + EncodeTime(0, 0, 30), false, lastMessage, asReminder));
    EXPECT_EQ(reminders, QStringList({"Tee"}));
    EXPECT_FALSE(frmTimer->Running());
    EXPECT_EQ(frmTimer->edtCountDown->maskText(), "00:00:30");
    EXPECT_TRUE(frmNochmal.isNull());
}

TEST_F(MiniTimerWindow, TheExpiryWindowOffersTheMiniTimerAgain)
{
    frmTimer->show();
    frmTimer->edtCountDown->setMaskText("00:05:00");
    frmTimer->btnStartStop->click();
    frmTimer->close();
    QCoreApplication::processEvents();
    MiniTimerExpiry asWindow;
    asWindow.asWindow = true;
    asWindow.commands = [this](QObject *, const CommandMessage &m) {
        sent << m;
        if (m.value(0) == "RETIMER") {
            open();
            frmTimer->show();
        }
    };
    ASSERT_TRUE(MiniTimerEverySecond(MiniTimerEnd, now + EncodeTime(0, 6, 0), false, "", asWindow));
    MiniTimerEnd = 0;
    ASSERT_FALSE(frmNochmal.isNull());
    EXPECT_EQ(frmNochmal->lblWarntext->text(), text(5012));
    EXPECT_EQ(frmNochmal->windowTitle(), text(5010));
    frmNochmal->btnTimer->click();
    EXPECT_EQ(sent.last(), CommandMessage({"RETIMER"}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(frmNochmal.isNull());
    ASSERT_FALSE(frmTimer.isNull());
    EXPECT_FALSE(frmTimer->Running());
    EXPECT_EQ(frmTimer->edtCountDown->maskText(), "00:05:00"); // the reset value
}

TEST_F(MiniTimerWindow, CloseKeepsTheSettingsBesideTheClocksKeys)
{
    TMemIniFile clock(UserIniFile);
    clock.WriteString("Mini-Timer", "lblTimer_Caption", "04.05.2026 09:10:00");
    ASSERT_TRUE(clock.UpdateFile());
    frmTimer->show();
    frmTimer->edtCountDown->setMaskText("00:03:00");
    frmTimer->cbbMeldung->setEditText("Kaffee");
    frmTimer->btnStartStop->click();
    frmTimer->close();
    QCoreApplication::processEvents();
    const TMemIniFile ini(UserIniFile);
    EXPECT_EQ(ini.ReadString("Mini-Timer", "lblTimer_Caption", ""), "04.05.2026 09:10:00");
    const MiniTimerStored s = LoadMiniTimerStored(ini);
    EXPECT_EQ(s.timer, "00:03:00");
    EXPECT_EQ(s.text, "Kaffee");
    EXPECT_EQ(s.items, QStringList({"Kaffee", "Tee", "Pizza"}));
}

} // namespace
