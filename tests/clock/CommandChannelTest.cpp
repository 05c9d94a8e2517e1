/*
 * Sends command messages, given as string lists, through a CommandChannel and compares the calls
 * it makes on its host with the expected lines, in order. RecordingCommandHost takes the place of
 * the clock: it logs what the channel asks for and answers its questions from two settable fields
 * and a fixed text. One table runs through the command words and malformed messages, and the later
 * tests change a host answer or make a handler throw. Each message gets a fresh host, because the
 * log only grows.
 */
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"

#include <QStringList>

#include "clock/CommandChannel.h"

namespace
{

// Writes down every call of the channel as one line.
class RecordingCommandHost : public CommandHost
{
public:
    QStringList calls;
    // The answer of displayMode(). With 1, TIMER_RUN is expected to switch to the mini-timer mode;
    // the test with 9 expects no such call.
    int mode = 1;
    bool saver = false;
    void beep() override { calls << "beep"; }
    void applyLock(LockTarget t, const QString &v) override
    {
        // The number of the enum value is logged, so the table also pins LockTarget to 1 to 4. The
        // text is filled in last, so a percent sign in it stays as it is.
        calls << QStringLiteral("lock %1 %2").arg(int(t)).arg(v);
    }
    void setTimerEnd(const QString &e) override { calls << "timer end " + e; }
    void setTimerMessage(const QString &m) override { calls << "timer message " + m; }
    // The three const questions leave no line in the log, so the expected lists show only what the
    // channel does with the answers.
    int displayMode() const override { return mode; }
    void showMiniTimerMode() override { calls << "mini-timer mode"; }
    void saveMiniTimer() override { calls << "save mini-timer"; }
    void switchOptionOff(const QString &n) override { calls << "off " + n; }
    void applyOptionsWhenPending() override { calls << "apply"; }
    bool saverRunning() const override { return saver; }
    void bringToTopmostAfterWait() override { calls << "topmost"; }
    void showAlert(int kind, const QString &text, int parts) override
    {
        calls << QStringLiteral("alert %1 '%2' %3").arg(kind).arg(text).arg(parts);
    }
    // A fixed text, so that the SHOW_VORWARNUNG row can prove that the alert text comes from the
    // host; the other alerts expect an empty one.
    QString allowedUntilText() const override { return "18:45"; }
    void ensureRecordingOn() override { calls << "recording on"; }
    void closeChooserWhenNotAvailable() override { calls << "close chooser"; }
    void updateCurrentActivity(const QString &n, const QString &note) override
    {
        calls << "update " + n + "/" + note;
    }
    // The slash keeps an empty note visible: "Projekt" without a note gives "new Projekt/".
    void newActivity(const QString &n, const QString &note) override { calls << "new " + n + "/" + note; }
    void newActivityAt(const QString &n, const QString &note, const QString &b) override
    {
        calls << "new at " + b + " " + n + "/" + note;
    }
    void setPauseText(const QString &t) override { calls << "pause " + t; }
    void setAwayText(const QString &t) override { calls << "away " + t; }
    void openMiniTimer() override { calls << "open mini-timer"; }
    void openActivityDefinitions() override { calls << "open definitions"; }
};

TEST(CommandChannel, EveryCommandWordDoesWhatItSays)
{
    struct Case {
        QStringList message;
        QStringList calls;
    };
    // Values must arrive unchanged: the blank in " 7:15" gives two blanks in "lock 1  7:15". An
    // unreadable number is treated differently by command: MELDER_CLOSED still brings the clock
    // up, SHOW_WARNUNG only beeps. The number of fields counts too, as AKT_DEF with an extra field
    // shows.
    const Case cases[] = {
        {{"ARBEITSBEGINN_LOCK", " 7:15"}, {"lock 1  7:15"}},
        {{"PAUSE_LOCK", "0:30"}, {"lock 2 0:30"}},
        {{"ABWESEND_LOCK", "1:00"}, {"lock 3 1:00"}},
        {{"PLANARBEITSZEIT_LOCK", "8:00"}, {"lock 4 8:00"}},
        {{"TIMER_RUN", "14.05.2026 10:00:00", "Tee", "Started"},
         {"timer end 14.05.2026 10:00:00", "timer message Tee", "mini-timer mode", "save mini-timer"}},
        // Three lines: only the end, and still the mini-timer's display.
        {{"TIMER_RUN", "14.05.2026 10:00:00", "Tee"},
         {"timer end 14.05.2026 10:00:00", "mini-timer mode", "save mini-timer"}},
        {{"MELDER_CLOSED", "14.05.2026 10:00:00", "11"}, {"off cbxMaxArbeitText", "apply", "topmost"}},
        {{"MELDER_CLOSED", "14.05.2026 10:00:00", "12"}, {"off cbxMaxArbeitText", "apply", "topmost"}},
        {{"MELDER_CLOSED", "14.05.2026 10:00:00", "14"}, {"off cbxWochenStunden", "apply", "topmost"}},
        {{"MELDER_CLOSED", "14.05.2026 10:00:00", "x"}, {"topmost"}}, // unreadable kind: 0
        {{"MELDER_CLOSED", "14.05.2026 10:00:00"}, {"topmost"}},
        {{"SHOW_NORMAL", "4"}, {"alert 0 '' 4"}},
        {{"SHOW_ANKUENDIGUNG", "1"}, {"alert 1 '' 1"}},
        {{"SHOW_VORWARNUNG", "1"}, {"alert 3 '18:45' 1"}},
        {{"SHOW_MAXARBEIT", "2"}, {"alert 12 '' 2"}},
        {{"SHOW_WEEKWARN", "0"}, {"alert 14 '' 0"}},
        {{"SHOW_WARNUNG", "zwei"}, {"beep"}},
        {{"SHOW_WARNUNG", "70000"}, {"beep"}},
        {{"ACTIVITY", "NEU", "Projekt", ""}, {"recording on", "close chooser", "new Projekt/"}},
        {{"ACTIVITY", "UPDATE", "Projekt", "Notiz"},
         {"recording on", "close chooser", "update Projekt/Notiz"}},
        {{"ACTIVITY", "NEU_MIT_BEGINN", "Projekt", "", "09:30"},
         {"recording on", "close chooser", "new at 09:30 Projekt/"}},
        // Four lines: recording on, nothing switched.
        {{"ACTIVITY", "NEU_MIT_BEGINN", "Projekt", ""}, {"recording on", "close chooser"}},
        {{"ACTIVITY", "Pause.Text", "0:45"}, {"pause 0:45"}},
        {{"ACTIVITY", "Pause.Text"}, {"beep"}},
        {{"ACTIVITY"}, {"beep"}},
        {{"RETIMER"}, {"open mini-timer"}},
        {{"AKT_DEF"}, {"open definitions"}},
        {{"AKT_DEF", "x"}, {"beep"}},
        {{"activity", "NEU", "x", ""}, {"beep"}}, // words are compared exactly
        {{}, {"beep"}},
    };
    for (const Case &c : cases) {
        RecordingCommandHost host;
        CommandChannel channel(host);
        channel.ExecuteCommand(c.message);
        // The joined message names the failing row, and the loop goes on with the rows after it.
        EXPECT_EQ(host.calls, c.calls) << c.message.join('|').toStdString();
    }
}

TEST(CommandChannel, AClosedNoticeDoesNotRaiseTheClockOverTheScreenSaver)
{
    RecordingCommandHost host;
    host.saver = true;
    // Kind 1 selects cbxAnkuendigungText. The "x" in place of a time makes no difference to the
    // expected calls.
    CommandChannel(host).ExecuteCommand({"MELDER_CLOSED", "x", "1"});
    EXPECT_EQ(host.calls, QStringList({"off cbxAnkuendigungText", "apply"}));
}

TEST(CommandChannel, TheTimerRememberesNoModeOutsideTheCycle)
{
    RecordingCommandHost host;
    host.mode = 9;
    CommandChannel(host).ExecuteCommand({"TIMER_RUN", "e", "m", "Started"});
    EXPECT_EQ(host.calls, QStringList({"timer end e", "timer message m", "save mini-timer"}));
}

TEST(CommandChannel, AnErrorInAHandlerNeverLeavesTheChannel)
{
    class Throwing : public RecordingCommandHost
    {
    public:
        // Throws without logging, so no "new" line can appear.
        void newActivity(const QString &, const QString &) override { throw std::runtime_error("log gone"); }
    } host;
    EXPECT_FALSE(CommandChannel(host).ExecuteCommand({"ACTIVITY", "NEU", "x", ""}));
    // Only the last line is checked, since calls made before the throw stay in the log.
    EXPECT_EQ(host.calls.last(), "beep");
}

} // namespace
