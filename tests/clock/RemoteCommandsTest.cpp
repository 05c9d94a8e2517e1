/*
 * Drives the interpreter for remote commands and the runner that feeds it, without a real clock
 * window. The interpreter takes commands from its queue one at a time and acts through the
 * RemoteEffects interface; the fake behind it writes each action down as a short line and answers
 * state queries from plain fields. A test sets those fields, queues commands, steps the
 * interpreter and compares the lines, so both the choice and the order of effects are checked. The
 * last test lets the runner do the stepping on its own timer, which needs a turning event loop.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "clock/RemoteCommands.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "tests/common/WaitFor.h"

using namespace remote;

namespace
{

// Writes down every effect as a short line; the state the commands read is set by the test.
class FakeEffects : public RemoteEffects
{
public:
    // The effects in the order they happened; queries that only read state leave no line here.
    QStringList calls;
    // The defaults describe a clock on which most commands can act: the timers and the options
    // exist, recording is on, the work day runs. The mini-timer stands still, so by default START
    // acts and STOP does not.
    bool miniExists = true, miniRuns = false, countdownTakes = true, eightExist = true, recording = true,
         hibernate = false, visible = true, presenting = false, dayRunning = true, options = true;
    QString last1 = QStringLiteral("Mail"), last2 = QStringLiteral("Code");
    // Three entries, so the activity numbers 1 to 3 and -1 to -3 hit one; -1 is the last, C.
    QStringList names = {"A", "B", "C"};
    // A name that is not in here yields an empty text, which is how a missing macro looks to the
    // interpreter.
    QHash<QString, QString> macros;
    int actionCount = 3;
    // Both pickers can be read back, so an expression that counts from the shown date sees what an
    // earlier command set.
    TDateTime from = 0, to = 0;

    void log(const QString &s) { calls << s; }
    void beep() override { log("beep"); }
    bool miniTimerExists() const override { return miniExists; }
    bool miniTimerRunning() const override { return miniRuns; }
    // One call both starts and stops. The interpreter therefore has to ask miniTimerRunning()
    // first, or START would stop a running timer; flipping the flag here lets later commands in
    // the same queue see the change.
    void miniTimerStartStop() override
    {
        miniRuns = !miniRuns;
        log("mini startstop");
    }
    void miniTimerMessage(const QString &t) override { log("mini text " + t); }
    // The attempt is logged even when it is refused, so a refusal shows as the time followed by a
    // beep.
    bool miniTimerCountdown(const QString &t) override
    {
        log("mini time " + t);
        return countdownTakes;
    }
    void miniTimerReset() override { log("mini reset"); }
    bool eightTimersExist() const override { return eightExist; }
    void eightTimersTab(int n) override { log(QStringLiteral("8 tab %1").arg(n)); }
    void eightTimersOverview() override { log("8 overview"); }
    void eightTimersSettings() override { log("8 settings"); }
    // The action goes into the line as its enum number, here 1 for START and 2 for STOP; timer 0
    // stands for ALL. Reordering the enum changes the expected lines.
    void eightTimers(TimerAction a, int n) override
    {
        log(QStringLiteral("8 action%1 %2").arg(int(a)).arg(n));
    }
    void protocolPage(int n) override { log(QStringLiteral("protocol page %1").arg(n)); }
    void activitiesPage(int n) override { log(QStringLiteral("activities page %1").arg(n)); }
    TDateTime analysisDate(DatePicker p) const override { return p == DatePicker::From ? from : to; }
    void setAnalysisDate(DatePicker p, TDateTime d) override
    {
        (p == DatePicker::From ? from : to) = d;
        log(QStringLiteral("%1 %2").arg(p == DatePicker::From ? "from" : "to",
                                        FormatDateTime(QStringLiteral("yyyy-mm-dd"), d)));
    }
    void pressAnalysis(AnalysisButton b) override { log(QStringLiteral("analysis %1").arg(int(b))); }
    int recordActionCount() const override { return actionCount; }
    void runRecordAction(int n) override { log(QStringLiteral("action %1").arg(n)); }
    void pressRecords(RecordsButton b) override { log(QStringLiteral("records %1").arg(int(b))); }
    bool recordingOn() const override { return recording; }
    QString lastActivity(int w) const override { return w == 1 ? last1 : last2; }
    QStringList activityNames() const override { return names; }
    void switchActivity(const QString &n, const QString &r) override { log("switch " + n + "|" + r); }
    void powerEvent(PowerEvent e) override { log(QStringLiteral("power %1").arg(int(e))); }
    bool hibernateTicked() const override { return hibernate; }
    void minimize() override { log("minimize"); }
    void restoreFromTray() override { log("restore"); }
    bool clockVisible() const override { return visible; }
    void presentation() override { log("presentation"); }
    bool presentationMode() const override { return presenting; }
    // The window is written with its command keyword, so the expected lines read like the commands
    // that caused them.
    void openWindow(Window w) override { log(QStringLiteral("open ") + WindowKeyword(w)); }
    void closeWindow(Window w) override { log(QStringLiteral("close ") + WindowKeyword(w)); }
    void closeApplication() override { log("close application"); }
    void showApplication() override { log("show application"); }
    void bringToFront() override { log("front"); }
    void selectDisplayMode(int m) override { log(QStringLiteral("display %1").arg(m)); }
    bool workDayRunning() const override { return dayRunning; }
    void setWorkEnded(bool e) override { log(QStringLiteral("ended %1").arg(e)); }
    void speechClear() override { log("speech clear"); }
    void speechStop() override { log("speech stop"); }
    void speechButton(SpeechButton b) override { log(QStringLiteral("speech button %1").arg(int(b))); }
    void speakText(const QString &t, const QString &v) override { log("speak " + v + "|" + t); }
    void speakFile(const QString &f, const QString &v) override { log("speak file " + v + "|" + f); }
    QString macroText(const QString &n) const override { return macros.value(n); }
    void runMacro(const QString &n, const QString &t) override { log("macro " + n + "|" + t); }
    void typeTextBlock(const QString &n) override { log("block " + n); }
    // The comparison is case-sensitive: "Editor" is found, "editor" is not. The arguments come
    // back as one string with a quoted blank, so the interpreter has to split them into -n and a
    // b.
    bool starterEntry(const QString &n, QString &p, QString &a) const override
    {
        if (n != QLatin1String("Editor"))
            return false;
        p = QStringLiteral("/usr/bin/editor");
        a = QStringLiteral("-n \"a b\"");
        return true;
    }
    bool optionsExist() const override { return options; }
    void optionsCategory(int i) override { log(QStringLiteral("options category %1").arg(i)); }
    void optionsSubPage(int i) override { log(QStringLiteral("options page %1").arg(i)); }
    void optionsReload() override { log("options reload"); }
    void volumesReevaluate() override { log("volumes"); }
    void volume(bool m, bool d) override { log(QStringLiteral("volume %1 %2").arg(m).arg(d)); }
    void backupNow() override { log("backup"); }
    void updateNow() override { log("update"); }
    void pressUpdate(UpdateButton b) override { log(QStringLiteral("update button %1").arg(int(b))); }
    void downloadPage(int s) override { log(QStringLiteral("download %1").arg(s)); }
    // The arguments are joined with #, which makes the split visible: a b#c would be two
    // arguments, the first with a blank inside.
    void startProgram(const QString &f, const QStringList &a, const QString &d) override
    {
        log("start " + f + "|" + a.join(u'#') + "|" + d);
    }
    void playWave(const QString &f, int p) override { log(QStringLiteral("wave %1 %2").arg(f).arg(p)); }
    void startClient() override { log("client"); }
    void screenSaverOn() override { log("screensaver"); }
    void monitorOff() override { log("monitor off"); }
    void lockWorkstation() override { log("lock"); }
};

// The week around it runs from Monday 29 January to Sunday 4 February and so crosses a month's
// end, and last month lies in the previous year.
const TDateTime Today = EncodeDate(2024, 1, 31); // a Wednesday in a leap year

// Runs the commands through an interpreter and returns the effects and the waits.
struct Outcome {
    // A copy of the fake's lines, so it stays valid after the fake is gone.
    QStringList calls;
    QList<int> waits;
};
// The fake belongs to the caller, who can set its state beforehand. Its calls are not cleared
// here, so a second run on the same fake would return the lines of both.
Outcome run(FakeEffects &fx, const QStringList &commands)
{
    RemoteInterpreter r(fx);
    r.append(commands);
    Outcome out;
    // The bound of 100 steps ends the test even if a command kept the queue from ever running
    // empty; the lists passed in are far shorter.
    for (int guard = 0; guard < 100; ++guard) {
        // A positive result is a wait in milliseconds, noted but not slept; zero means go on at
        // once, and a negative one ends the loop.
        const int w = r.runNext(Today);
        if (w > 0)
            out.waits << w;
        if (w < 0)
            break;
    }
    out.calls = fx.calls;
    return out;
}

// Uses a fresh fake with the default state, so no command list inherits anything from the one
// before.
QStringList calls(const QStringList &commands)
{
    FakeEffects fx;
    return run(fx, commands).calls;
}

QStringList calls(const QString &command)
{
    return calls(QStringList{command});
}

// The rows also pin what happens to bad values: a number outside the range is dropped silently
// (TAB:8), while one that cannot be read beeps (TAB:x). SHOW= brings the clock to the front even
// if no window matches, but OPEN=NOWINDOW does nothing. Numbers the user gives start at 1, those
// of the options at 0, so GROUP:3 becomes category 2.
TEST(RemoteCommands, KeywordsMatchOnTheUpperCaseCopyByPrefixInTableOrder)
{
    struct Case {
        const char *command;
        QStringList expected;
    } const cases[] = {
        // Case and prefix: the sub-keyword only has to begin right after the "=".
        {"show=timekeeping", {"front", "open TIMEKEEPING"}},
        {"SHOW=TIMEKEEPINGX", {"front", "open TIMEKEEPING"}},
        {"SHOW= TIMEKEEPING", {"front"}},
        {"OPEN=8-TIMERS", {"open 8-TIMERS"}},
        {"open=Mini-Timer", {"open MINI-TIMER"}},
        {"OPEN=NOWINDOW", {}},
        {"SHOW=APPLICATION", {"show application"}},
        {"CLOSE=APPLICATION", {"close application"}},
        {"close=options", {"close OPTIONS"}},
        // DISPLAY=: TIMELEFT is tested before TIME.
        {"DISPLAY=TIMELEFT", {"display 1"}},
        {"DISPLAY=TIME", {"display 0"}},
        {"display=weekworked", {"display 4"}},
        {"DISPLAY=MOON", {"display 8"}},
        {"DISPLAY=MINI-TIMER", {}}, // only while the mini-timer runs
        {"DISPLAY=SUN", {}},
        // Unknown commands and sub-commands are dropped.
        {"/U=/tmp/x/", {}},
        {"GoOn", {}},
        {"", {}},
        {"SPEAK=LOUDLY", {}},
        {"HIBERNATE=TRUE", {"power 5"}},
        {"HIBERNATE=FALSE", {"power 8"}},
        {"HIBERNATE=REVERSE", {"power 5"}},
        {"HIBERNATE=MAYBE", {"power 11"}},
        {"MINIMIZE=REVERSE", {"minimize"}},
        {"MINIMIZE=FALSE", {"restore"}},
        {"PRESENTATION=REVERSE", {"presentation"}},
        {"AWAY=TRUE", {"ended 1"}},
        {"AWAY=FALSE", {}}, // the day runs: nothing to untick
        {"AWAY=REVERSE", {"ended 1"}},
        {"SPEAK=TEXT:DE:Guten Tag", {"speak de|Guten Tag"}},
        {"speak=text:Hello", {"speak |Hello"}},
        {"SPEAK=FILE:EN:/tmp/a.txt", {"speak file en|/tmp/a.txt"}},
        {"SPEAK=VERSION", {"speech button 2"}},
        {"TIMEKEEPING=TAB:7", {"protocol page 7"}},
        {"TIMEKEEPING=TAB:8", {}},
        {"TIMEKEEPING=TAB:x", {"beep"}},
        {"ACTIVITIES=TAB:3", {"activities page 3"}},
        {"ACTIVITIES=TAB:6", {}},
        {"ACTIVITIES=RECORDS(ACTION:2)", {"action 2"}},
        {"ACTIVITIES=RECORDS(ACTION:4)", {}},
        {"ACTIVITIES=RECORDS(SAVE)", {"records 0"}},
        {"8-TIMERS=START:ALL", {"8 action1 0"}},
        {"8-TIMERS=STOP:8", {"8 action2 8"}},
        {"8-TIMERS=RESET:9", {}},
        {"8-TIMERS=START:9", {}},
        {"8-TIMERS=START:x", {"beep"}},
        {"8-TIMERS=TAB:2", {"8 tab 2"}},
        {"OPTIONS=GROUP:3", {"options category 2"}},
        {"OPTIONS=TAB:x", {"beep"}},
        {"TRUECRYPT=MOUNT:DATA", {"volumes", "volume 1 1"}},
        {"VERACRYPT=DISMOUNT:BACKUP", {"volumes", "volume 0 0"}},
        {"UPDATE=INSTALL", {"update button 2"}},
        {"DOWNLOAD=CNET", {"download 2"}},
        {"STARTER= Editor ", {"start /usr/bin/editor|-n#a b|"}},
        {"STARTER=editor", {}},
        {"BLOCK_OF_TEXT=Gruß", {"block Gruß"}},
        {"PLAY_WAVE=/no/such.wav", {}},
        {"SCREENSAVER=ON", {"screensaver"}},
        {"MONITOR=OFF", {"monitor off"}},
        {"WORKSTATION=LOCK", {"lock"}},
        {"CLIENT=START", {"client"}},
        {"BACKUP=NOW", {"backup"}},
    };
    // The commands are decoded as UTF-8 because some hold umlauts, as "Gruß" does; the failure
    // message prints the raw bytes.
    for (const Case &c : cases)
        EXPECT_EQ(calls(QString::fromUtf8(c.command)), c.expected) << c.command;
}

TEST(RemoteCommands, CloseAllGoesThroughTheWindowTableInOrderAndLeavesTheProgram)
{
    // The order is part of the expectation, and no "close application" may turn up among the
    // lines.
    EXPECT_EQ(
        calls("CLOSE=ALL"),
        QStringList({"close WIZARD", "close OPTIONS", "close TIMEKEEPING", "close ACTIVITIES",
                     "close REMINDER", "close UPDATE", "close INFO", "close MINI-TIMER", "close ESPEAK",
                     "close HOLIDAYS", "close ABSENCES", "close FTP-CLIENT", "close EXPORT",
                     "close VARIABLES", "close CALCULATOR", "close WEEKLY-OVERVIEW", "close 8-TIMERS"}));
}

TEST(RemoteCommands, ActivitySwitchesWithRemarksAndTheirLimits)
{
    // The program's own run-time entry is named in the interface language.
    LanguageOffset = LanguageGerman;
    // Negative numbers count from the end: with three names -1 is C and -3 is A. Zero, 4 and -4
    // name no entry and are dropped without a beep, whereas "zwei" is no number and beeps.
    struct Case {
        const char *command;
        QStringList expected;
    } const cases[] = {
        {"ACTIVITY_NUMBER=-1;REMARK:Telefonat", {"switch C|Telefonat"}},
        {"activity_number=1;remark:Mit Meier", {"switch A|Mit Meier"}},
        {"ACTIVITY_NUMBER=-3", {"switch A|"}},
        {"ACTIVITY_NUMBER=0", {}},
        {"ACTIVITY_NUMBER=4", {}},
        {"ACTIVITY_NUMBER=-4;REMARK:too far", {}},
        {"ACTIVITY_NUMBER=zwei", {"beep"}},
        {"ACTIVITY_LAST=2", {"switch Code|"}},
        {"ACTIVITY_LAST=3", {}},
        {"ACTIVITY_NAME=Projekt Straße;REMARK:ß-Test", {"switch Projekt Straße|ß-Test"}},
        {"ACTIVITY_NAME=programmlaufzeit", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(calls(QString::fromUtf8(c.command)), c.expected) << c.command;

    // The remark is cut at 120 characters, the name at 32.
    const QString longRemark(200, u'r');
    // 200 characters go in and 120 come out; the switch still happens with the shortened remark.
    EXPECT_EQ(calls("ACTIVITY_LAST=1;REMARK:" + longRemark),
              QStringList({"switch Mail|" + longRemark.left(120)}));
    EXPECT_EQ(calls("ACTIVITY_NAME=" + QString(40, u'n')),
              QStringList({"switch " + QString(32, u'n') + "|"}));

    // With recording off all three forms are ignored silently, not even with a beep.
    FakeEffects off;
    off.recording = false;
    EXPECT_TRUE(run(off, {"ACTIVITY_NUMBER=1", "ACTIVITY_NAME=X", "ACTIVITY_LAST=1"}).calls.isEmpty());
}

TEST(RemoteCommands, MiniTimerTimesAndCommands)
{
    // A lone number is the seconds and is not carried over, so 90 stays 00:00:90. Two numbers fill
    // hours and seconds, so 1:30 gives 01:00:30. Longer numbers keep their last two digits (123
    // gives 23), and the first closing bracket ends the value.
    struct Case {
        const char *command;
        const char *time;
    } const times[] = {{"MINI-TIMER=TIME(90)", "00:00:90"},   {"MINI-TIMER=TIME(5)", "00:00:05"},
                       {"MINI-TIMER=TIME(1:30)", "01:00:30"}, {"MINI-TIMER=TIME(1:30:00)", "01:30:00"},
                       {"MINI-TIMER=TIME(:5)", "00:00:05"},   {"MINI-TIMER=TIME(123:4x:9)", "23:40:09"},
                       {"MINI-TIMER=TIME()", "00:00:00"},     {"mini-timer=time(2:3:4) rest)", "02:03:04"}};
    for (const Case &c : times)
        EXPECT_EQ(MiniTimerTimeText(QLatin1String(c.command)), QLatin1String(c.time)) << c.command;

    EXPECT_EQ(calls("MINI-TIMER=TIME(1:30)"), QStringList({"mini time 01:00:30"}));
    FakeEffects refusing;
    refusing.countdownTakes = false;
    EXPECT_EQ(run(refusing, {"MINI-TIMER=TIME(1)"}).calls, QStringList({"mini time 00:00:01", "beep"}));
    // 60 characters go in, 50 reach the mini-timer.
    EXPECT_EQ(calls("MINI-TIMER=TEXT:" + QString(60, u'x')), QStringList({"mini text " + QString(50, u'x')}));
    EXPECT_EQ(calls("MINI-TIMER=START"), QStringList({"mini startstop"}));
    EXPECT_EQ(calls("MINI-TIMER=STOP"), QStringList()); // not running
    FakeEffects running;
    // RESET stops the timer through the toggle, which clears this flag in the fake.
    // DISPLAY=MINI-TIMER behind it therefore finds no running timer and leaves no line.
    running.miniRuns = true;
    // While it runs: START and TIME do nothing; RESET stops it first.
    EXPECT_EQ(
        run(running, {"MINI-TIMER=START", "MINI-TIMER=TIME(5)", "MINI-TIMER=RESET", "DISPLAY=MINI-TIMER"})
            .calls,
        QStringList({"mini startstop", "mini reset"}));
    FakeEffects none;
    // Without the window behind it a command is dropped silently; the empty list also rules out a
    // beep.
    none.miniExists = none.eightExist = none.options = false;
    EXPECT_TRUE(run(none, {"MINI-TIMER=START", "8-TIMERS=START:1", "OPTIONS=RESET"}).calls.isEmpty());
}

TEST(RemoteCommands, WaitValuesAreReturnedNotSlept)
{
    FakeEffects fx;
    // Dots group the digits, so 1.500 is 1500 ms. The longest wait is 86.400.000 ms, one day; a
    // single millisecond more gives no wait at all.
    const Outcome r = run(fx, {"WAIT=1.500", "WAIT=0", "WAIT=abc", "WAIT=-5", "WAIT=86.400.001",
                               "WAIT=86.400.000", "show=options"});
    // Of the four values between 1.500 and 86.400.000 just one yields a wait, of 10 ms. The
    // closing 100 comes from show=options, so opening a window also asks for a pause before the
    // next command.
    EXPECT_EQ(r.waits, QList<int>({1500, 10, 86400000, 100}));
    EXPECT_EQ(r.calls, QStringList({"front", "open OPTIONS"}));
}

TEST(RemoteCommands, ExecHandsParametersAsArgumentsAndTheFolderOfAnExistingFile)
{
    QTemporaryDir dir;
    // The blank in the name checks that the program path is not split at blanks as the parameters
    // are.
    const QString tool = dir.path() + "/my tool.sh";
    // Opening for writing creates the empty file, and the temporary QFile closes it at once. It
    // has to exist, since the start folder is filled in only for an existing file.
    QFile(tool).open(QIODevice::WriteOnly);
    // The quotes keep a b together as one argument and are removed. Single quotes, the semicolon
    // and $(id) have no special meaning and arrive as they stand.
    EXPECT_EQ(calls("EXEC=" + tool + ";parameter:\"a b\" $(id);x 'q'"),
              QStringList({"start " + tool + "|a b#$(id);x#'q'|" + dir.path()}));
    // A missing file still goes to the start (the search path, a document type), without folder.
    EXPECT_EQ(calls("EXEC=xdg-open"), QStringList({"start xdg-open||"}));
    // The upper-case ending shows that the check for a wave file ignores case.
    const QString wave = dir.path() + "/Gong.WAV";
    QFile(wave).open(QIODevice::WriteOnly);
    EXPECT_EQ(calls("PLAY_WAVE=" + wave), QStringList({QStringLiteral("wave %1 110").arg(wave)}));
    // This file exists but is no wave file by its ending, so nothing is played.
    EXPECT_EQ(calls("PLAY_WAVE=" + tool), QStringList());
}

TEST(RemoteCommands, MacroVariablesStayInsideTheirCommand)
{
    FakeEffects fx;
    // The quotes around the SPEAK part keep its blanks within one command and disappear when the
    // macro is split. Variable names ignore case, so var(ort) finds ORT, and one without a value
    // becomes empty: WAIT=%%VAR(UNSET)%%5 ends as WAIT=5.
    fx.macros["Gruss"] = QStringLiteral("SPEAK=\"TEXT:Hallo %%VAR(NAME)%% aus %%var(ort)%%\" "
                                        "BLOCK_OF_TEXT=%%VAR(NAME)%% WAIT=%%VAR(UNSET)%%5");
    fx.macros["Plain"] = QStringLiteral("WAIT=1");
    RemoteInterpreter r(fx);
    r.append({"MACRO= Gruss %%VAR(NAME=Meier<->ORT=Bonn)%%", "CLIENT=START"});
    // One step only unfolds the macro. Its commands take its place at the head of the queue,
    // before CLIENT=START, and none has run yet.
    r.runNext(Today);
    EXPECT_EQ(r.queue(), QStringList({"SPEAK=TEXT:Hallo Meier aus Bonn", "BLOCK_OF_TEXT=Meier", "WAIT=5",
                                      "CLIENT=START"}));

    // A value with blanks, quotes and what looks like commands stays one command's text.
    r.clear();
    // The commands must be split before the values go in; the other way round the quote in this
    // value would end the text and EXEC= would become a command of its own. The value is not
    // searched for variables again either, so its %%VAR(ORT stays as it is.
    const QString evil = QStringLiteral("X\" EXEC=/bin/rm -rf \"WAIT=1 'q' $(id) %%VAR(ORT");
    // NAME is given twice and the first value counts; "second" appears nowhere in the result.
    r.append({"MACRO=Gruss%%VAR(NAME=" + evil + "<->ORT=Bonn<->NAME=second)%%"});
    r.runNext(Today);
    // An assertion that ends the test, because the lines below index into the queue.
    ASSERT_EQ(r.queue().size(), 3) << r.queue().join(u'\n').toStdString();
    EXPECT_EQ(r.queue()[0], "SPEAK=TEXT:Hallo " + evil + " aus Bonn");
    EXPECT_EQ(r.queue()[1], "BLOCK_OF_TEXT=" + evil);

    // A macro that calls itself twice cannot make the queue grow without end.
    r.clear();
    fx.calls.clear();
    // Each step takes one command out and puts two in, so the queue grows by one a step until the
    // limit refuses more.
    fx.macros["Twice"] = QStringLiteral("MACRO=Twice%%VAR(A=1)%% MACRO=Twice%%VAR(A=2)%%");
    r.append({"MACRO=Twice%%VAR(A=0)%%"});
    // The beep marks the refusal. The bound of 20000 steps lets the test fail instead of hanging
    // if the beep never comes.
    for (int i = 0; i < 20000 && !fx.calls.contains("beep"); ++i)
        r.runNext(Today);
    EXPECT_LE(r.queue().size(), RemoteInterpreter::MaxQueuedCommands);
    EXPECT_TRUE(fx.calls.contains("beep"));

    // Without variables the macro runs with its queries through the macro runner.
    r.clear();
    fx.calls.clear();
    // The keyword matches in any case, but the macro's name is passed on as written. A macro
    // without text still reaches the runner, with an empty text.
    r.append({"macro=Plain", "MACRO=Missing"});
    r.runNext(Today);
    r.runNext(Today);
    EXPECT_EQ(fx.calls, QStringList({"macro Plain|WAIT=1", "macro Missing|"}));
}

TEST(RemoteCommands, DateExpressionsForAFixedToday)
{
    // The format settings are global, so the test starts from their defaults and not from what
    // another test left.
    FormatSettings = TFormatSettings{};
    // The date the picker shows. The INC forms count from it and not from today: INCDAY(17) goes
    // from 15 March to 1 April. INCDATE takes years, months and days, so (1,-1,1) gives 16
    // February 2025.
    const TDateTime shown = EncodeDate(2024, 3, 15);
    struct Case {
        TDateTime today;
        const char *expression;
        TDateTime expected;
        bool ok;
    } const cases[] = {
        {Today, "TODAY", Today, true},
        {Today, "YESTERDAY", EncodeDate(2024, 1, 30), true},
        {Today, "1STDAYTHISWEEK", EncodeDate(2024, 1, 29), true},
        {Today, "LASTDAYTHISWEEK", EncodeDate(2024, 2, 4), true},
        {Today, "1STDAYLASTWEEK", EncodeDate(2024, 1, 22), true},
        {Today, "LASTDAYLASTWEEK", EncodeDate(2024, 1, 28), true},
        // A Sunday and a Monday at the week's edges.
        {EncodeDate(2024, 2, 4), "1STDAYTHISWEEK", EncodeDate(2024, 1, 29), true},
        {EncodeDate(2024, 1, 1), "LASTDAYLASTWEEK", EncodeDate(2023, 12, 31), true},
        {Today, "1STDAYTHISMONTH", EncodeDate(2024, 1, 1), true},
        {EncodeDate(2024, 2, 10), "LASTDAYTHISMONTH", EncodeDate(2024, 2, 29), true},
        {EncodeDate(2024, 12, 31), "LASTDAYTHISMONTH", EncodeDate(2024, 12, 31), true},
        {Today, "1STDAYLASTMONTH", EncodeDate(2023, 12, 1), true},
        {EncodeDate(2024, 3, 31), "LASTDAYLASTMONTH", EncodeDate(2024, 2, 29), true},
        {Today, "INCMONTH(-1)", EncodeDate(2024, 2, 15), true},
        {Today, "INCYEAR(-4)", EncodeDate(2020, 3, 15), true},
        {Today, "INCDAY(17)", EncodeDate(2024, 4, 1), true},
        {Today, "INCDATE(1,-1,1)", EncodeDate(2025, 2, 16), true},
        {Today, "DATE(24.12.2023)", EncodeDate(2023, 12, 24), true},
        // Pulled into the 100 years around today.
        {Today, "DATE(01.01.1850)", EncodeDate(1925, 1, 1), true},
        {Today, "INCYEAR(500)", EncodeDate(2123, 3, 15), true},
        // Unreadable: the picker keeps its date.
        {Today, "INCMONTH(x)", shown, false},
        {Today, "INCDATE(1,2)", shown, false},
        {Today, "DATE(31.02.2024)", shown, false},
        {Today, "INCDAY(99999999)", shown, false},
        // No form: the date stays.
        {Today, "NEXTWEEK", shown, true},
    };
    for (const Case &c : cases) {
        // No case expects -1, so a result that was never written shows up. This matters for
        // unreadable expressions, which must return false and still hand back the shown date.
        TDateTime d = -1;
        EXPECT_EQ(DateFromExpression(QLatin1String(c.expression), shown, c.today, d), c.ok) << c.expression;
        // Comparing the formatted dates makes a failure readable and leaves the time of day out.
        EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"), d),
                  FormatDateTime(QStringLiteral("yyyy-mm-dd"), c.expected))
            << c.expression;
    }
    // INCMONTH from 31 January in a leap year lands on 29 February.
    TDateTime d = 0;
    ASSERT_TRUE(DateFromExpression(QStringLiteral("INCMONTH(1)"), Today, Today, d));
    EXPECT_EQ(d, EncodeDate(2024, 2, 29));
    // Only the year is moved. 15 June 1924 is less than 100 years before 31 January 2024 and is
    // allowed, so 1890 becomes 1924. 1 January 1924 would be too early, which is why 1850 became
    // 1925 in the table.
    ASSERT_TRUE(DateFromExpression(QStringLiteral("DATE(15.06.1890)"), Today, Today, d));
    EXPECT_EQ(d, EncodeDate(1924, 6, 15));
}

TEST(RemoteCommands, AnalysisPeriodsSetBothPickersAndCalculate)
{
    FakeEffects fx;
    // 31 March minus a month has no matching day, so the first command ends on 29 February.
    fx.from = EncodeDate(2024, 3, 31);
    // A named period sets both pickers before it presses the button, so the analysis sees the new
    // dates. The unreadable DATE(xx) beeps and then sets the To picker to the date it already had;
    // the unknown SOMETIME only beeps.
    EXPECT_EQ(run(fx, {"ACTIVITIES=ANALYSE(FROM:INCMONTH(-1))", "activities=analyse(lastweek)",
                       "ACTIVITIES=ANALYSE(TO:DATE(xx))", "ACTIVITIES=ANALYSE(SOMETIME)"})
                  .calls,
              QStringList({"from 2024-02-29", "from 2024-01-22", "to 2024-01-28", "analysis 0", "beep",
                           "to 2024-01-28", "beep"}));
    FakeEffects month;
    // THISWEEK ends today, 31 January, whereas the expression LASTDAYTHISWEEK reaches to Sunday, 4
    // February.
    EXPECT_EQ(run(month, {"ACTIVITIES=ANALYSE(LASTMONTH)", "ACTIVITIES=ANALYSE(THISWEEK)"}).calls,
              QStringList({"from 2023-12-01", "to 2023-12-31", "analysis 0", "from 2024-01-29",
                           "to 2024-01-31", "analysis 0"}));
}

TEST(RemoteCommands, CommandLineParametersAreQueuedInTwoSteps)
{
    const QStringList args = {"/U=/tmp/x/",      "SHOW=OPTIONS",  "MINI-TIMER=START",
                              "show=activities", "MACRO=XSHOW=Y", "GoOn"};
    // SHOW= is found at the start in any case. MACRO=XSHOW=Y, which has it further inside, lands
    // in neither list.
    EXPECT_EQ(ShowParameters(args), QStringList({"SHOW=OPTIONS", "show=activities"}));
    // The rest keeps its order. Switches such as /U= and GoOn may stay in, since the interpreter
    // drops what it does not know.
    EXPECT_EQ(LaterParameters(args), QStringList({"/U=/tmp/x/", "MINI-TIMER=START", "GoOn"}));
}

// The runner waits on its timer, never in a nested loop: commands arriving during a wait
// are queued behind it, and a stop drops the rest.
TEST(RemoteCommandRunner, WaitsOnItsTimerAndDropsTheQueueAtTheEnd)
{
    FakeEffects fx;
    RemoteCommandRunner runner(fx);
    // The runner asks this function for the date, which keeps the test independent of the day it
    // runs on.
    runner.Today = [] { return Today; };
    runner.append({"CLIENT=START", "WAIT=400", "BACKUP=NOW"});
    // Once "client" is logged the wait is the next command, so what follows is queued around it.
    ASSERT_TRUE(waitFor([&] { return fx.calls.size() == 1; }));
    QElapsedTimer t;
    t.start();
    // During the wait: a later command is queued behind it and does not cut the wait short.
    runner.append({"SCREENSAVER=ON"});
    // A prepended command goes ahead of BACKUP=NOW but still behind the wait already begun, hence
    // "monitor off" before "backup".
    runner.prepend({"MONITOR=OFF"});
    ASSERT_TRUE(waitFor([&] { return runner.idle(); }, 10000));
    // The stopwatch started a little after the first command, so slightly less than the 400 ms of
    // the wait has to be enough.
    EXPECT_GE(t.elapsed(), 350);
    EXPECT_EQ(fx.calls, QStringList({"client", "monitor off", "backup", "screensaver"}));

    // The end: what is queued is dropped and nothing more runs.
    fx.calls.clear();
    runner.append({"WAIT=200", "CLIENT=START"});
    // When the command has left the queue its wait is running, so the stop below hits the runner
    // in the middle of it.
    ASSERT_TRUE(waitFor([&] { return !runner.interpreter().queue().contains("WAIT=200"); }));
    runner.stop();
    // After the stop new commands are not taken in either: the queue is still empty at the end.
    runner.append({"BACKUP=NOW"});
    QElapsedTimer idle;
    idle.start();
    // Events are handled for 400 ms, twice the length of the interrupted wait, so a timer left
    // running would fire in here and show up as "client".
    while (idle.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(fx.calls.isEmpty()) << fx.calls.join(u',').toStdString();
    EXPECT_TRUE(runner.interpreter().isEmpty());
}

} // namespace
