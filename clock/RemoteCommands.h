#pragma once
// The remote-control language: short commands KEYWORD=ARGUMENT from the program's own command
// line, a later start's command line and the user's macros ("SHOW=TIMEKEEPING",
// "MINI-TIMER=START", "WAIT=500", ...).
//
// The interpreter is plain logic over an interface of effects (RemoteEffects): it reads the
// command, decides, and asks the effects object to open a window, switch an activity, start a
// program and so on. The clock window owns the real effects object; tests hand in a fake.
//
// Keywords and sub-keywords are matched on an upper-case copy, each as a prefix of the
// command in table order; names, texts and file names are taken as given. A command that
// matches nothing is dropped. No error leaves a command: an unreadable number, date or time
// beeps and changes nothing.
//
// Nothing here waits. A command runs to its end in one step; "WAIT=" and the pause between
// bringing the program to the front and opening a window are returned as the time before
// the next step, which the runner (RemoteCommandRunner) waits on a timer.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "foundation/DateTime.h"

class QTimer;

namespace remote
{

// The windows of OPEN=, SHOW= and CLOSE=, in table order (CLOSE=ALL closes them in it).
enum class Window {
    Wizard,
    Options,
    Timekeeping,
    Activities,
    Reminder,
    Update,
    Info,
    MiniTimer,
    Espeak,
    Holidays,
    Absences,
    FtpClient,
    Export,
    Variables,
    Calculator,
    WeeklyOverview,
    EightTimers,
};
inline constexpr int WindowCount = 17;

// The window whose keyword the upper-case text begins with; none for any other.
std::optional<Window> WindowOfKeyword(const QString &upper);
const char *WindowKeyword(Window w);

// Display modes of the clock (DISPLAY=).
enum DisplayMode {
    ModeTime = 0,
    ModeTimeLeft = 1,
    ModeWorked = 2,
    ModeWeekLeft = 3,
    ModeWeekWorked = 4,
    ModeClosingTime = 5,
    ModeMiniTimer = 6,
    ModeBattery = 7,
    ModeMoon = 8,
};

// The power events HIBERNATE= hands to the power handler.
enum PowerEvent { PowerStandby = 5, PowerResume = 8, PowerIgnored = 11 };

enum class TimerAction { Reset, Start, Stop };
enum class DatePicker { From, To };
enum class AnalysisButton { Calculate, Html, Copy, Export };
enum class RecordsButton { Save, Up, Down };
enum class SpeechButton { Time, Date, Version };
enum class UpdateButton { Options, Download, Install };

// What the commands do. Every effect on a window that does not exist does nothing.
class RemoteEffects
{
public:
    virtual ~RemoteEffects() = default;

    // The error beep of a number, date or time that could not be read.
    virtual void beep() = 0;

    // Mini-timer window.
    virtual bool miniTimerExists() const = 0;
    virtual bool miniTimerRunning() const = 0;
    virtual void miniTimerStartStop() = 0;
    virtual void miniTimerMessage(const QString &text) = 0;
    virtual bool miniTimerCountdown(const QString &hhmmss) = 0; // false: the edit refused it
    virtual void miniTimerReset() = 0;

    // Eight-timers window; n 1..8, 0 for all.
    virtual bool eightTimersExist() const = 0;
    virtual void eightTimersTab(int n) = 0;
    virtual void eightTimersOverview() = 0;
    virtual void eightTimersSettings() = 0;
    virtual void eightTimers(TimerAction action, int n) = 0;

    // Pages of the protocol (1..7) and the activities window (1..5).
    virtual void protocolPage(int n) = 0;
    virtual void activitiesPage(int n) = 0;

    // The activity analysis and the activity log of the activities window.
    virtual TDateTime analysisDate(DatePicker picker) const = 0;
    // Sets the picker and runs its change handler.
    virtual void setAnalysisDate(DatePicker picker, TDateTime date) = 0;
    // Presses the button when it is enabled.
    virtual void pressAnalysis(AnalysisButton button) = 0;
    // The number of items of the log's action box; -1 without the window.
    virtual int recordActionCount() const = 0;
    virtual void runRecordAction(int n) = 0;
    virtual void pressRecords(RecordsButton button) = 0;

    // Activity recording.
    virtual bool recordingOn() const = 0;
    virtual QString lastActivity(int which) const = 0; // 1 the last, 2 the second-last
    virtual QStringList activityNames() const = 0;
    virtual void switchActivity(const QString &name, const QString &remark) = 0;

    // The clock window and the program.
    virtual void powerEvent(PowerEvent event) = 0;
    virtual bool hibernateTicked() const = 0;
    virtual void minimize() = 0;
    virtual void restoreFromTray() = 0; // with the client told
    virtual bool clockVisible() const = 0;
    virtual void presentation() = 0;
    virtual bool presentationMode() const = 0;
    virtual void openWindow(Window w) = 0;
    virtual void closeWindow(Window w) = 0;
    virtual void closeApplication() = 0;
    virtual void showApplication() = 0; // SHOW=APPLICATION
    virtual void bringToFront() = 0;    // SHOW=<window>, before the window opens
    virtual void selectDisplayMode(int mode) = 0;
    virtual bool workDayRunning() const = 0;
    virtual void setWorkEnded(bool ended) = 0; // "Arbeit beendet"

    // Speech; voice "de", "en" or empty for the default voice.
    virtual void speechClear() = 0;
    virtual void speechStop() = 0;
    virtual void speechButton(SpeechButton button) = 0;
    virtual void speakText(const QString &text, const QString &voice) = 0;
    virtual void speakFile(const QString &file, const QString &voice) = 0;

    // The user's lists and macros.
    virtual QString macroText(const QString &name) const = 0; // empty when not found
    // Runs the macro text (queries and all) with its commands at the front of the queue.
    virtual void runMacro(const QString &name, const QString &text) = 0;
    virtual void typeTextBlock(const QString &name) = 0;
    // The first program-starter row whose name equals name exactly.
    virtual bool starterEntry(const QString &name, QString &program, QString &parameters) const = 0;

    // The options window (its existence, pages, reload) and what it owns.
    virtual bool optionsExist() const = 0;
    virtual void optionsCategory(int index) = 0;
    virtual void optionsSubPage(int index) = 0;
    virtual void optionsReload() = 0;
    virtual void volumesReevaluate() = 0;
    virtual void volume(bool mount, bool data) = 0;
    virtual void backupNow() = 0;
    virtual void updateNow() = 0;
    virtual void pressUpdate(UpdateButton button) = 0;
    virtual void downloadPage(int site) = 0; // 1..4

    // Programs, sounds and the desktop.
    virtual void startProgram(const QString &file, const QStringList &arguments, const QString &dir) = 0;
    virtual void playWave(const QString &file, int priority) = 0;
    virtual void startClient() = 0;
    virtual void screenSaverOn() = 0;
    virtual void monitorOff() = 0;
    virtual void lockWorkstation() = 0;
};

// The count-down text of MINI-TIMER=TIME(...): "hh:mm:ss" from the part between the first
// "(" and the first ")" after it; parts are cut or padded to two characters and non-digits
// become "0" (the parts are not carried over: TIME(90) gives 00:00:90).
QString MiniTimerTimeText(const QString &command);

// The date a date expression gives (upper case: TODAY, INCMONTH(-1), DATE(1.2.2026), ...)
// for a picker showing current, on the day today. The result is pulled into 100 years
// around today. False, with result = current, when a number or a date cannot be read.
bool DateFromExpression(const QString &expression, TDateTime current, TDateTime today, TDateTime &result);

// The commands of MACRO=name%%VAR(NAME=value<->...)%%: the macro text split into commands
// first, then each %%VAR(NAME)%% of a command replaced by its value, so a value stays inside
// the command it stands in, whatever blanks or quotes it holds.
QStringList MacroCommandsWithVariables(const QString &macroText, const QString &variables);

// The command-line parameters queued at the clock window's first show ("SHOW=" at the start),
// and those queued after the splash has closed (no "SHOW=" anywhere).
QStringList ShowParameters(const QStringList &arguments);
QStringList LaterParameters(const QStringList &arguments);

class RemoteInterpreter
{
public:
    explicit RemoteInterpreter(RemoteEffects &effects) : m_fx(effects) {}

    // A queue never holds more: a macro that calls itself more than once would otherwise
    // double it at every step. Commands that do not fit are dropped with the error beep.
    static constexpr int MaxQueuedCommands = 10000;

    // The queue of commands, oldest first.
    void append(const QStringList &commands);
    void prepend(const QStringList &commands);
    void clear();
    bool isEmpty() const { return m_queue.isEmpty() && !m_pendingOpen; }
    const QStringList &queue() const { return m_queue; }

    // Runs the next command. The result is the time in ms to wait before the next step, or
    // -1 when nothing is left. today: the date the date expressions count from.
    int runNext(TDateTime today);

    // Runs one command now, outside the queue; the same result.
    int execute(const QString &command, TDateTime today);

private:
    int run(const QString &command, const QString &upper, TDateTime today);
    void miniTimer(const QString &c, const QString &u);
    void eightTimers(const QString &u);
    void activities(const QString &u, TDateTime today);
    void analyse(const QString &u, TDateTime today);
    void activity(const QString &c, const QString &u, int keywordLength);
    void speak(const QString &c, const QString &u);
    void macro(const QString &c, const QString &u);
    void exec(const QString &c);
    void display(const QString &u);
    void options(const QString &u);
    void volumes(const QString &u);
    bool readNumber(const QString &text, int &n);
    bool room(const QStringList &commands);

    RemoteEffects &m_fx;
    QStringList m_queue;
    std::optional<QString> m_pendingOpen; // SHOW=: the window to open after the pause
};

// Drives an interpreter from a one-shot timer: each command runs in a timer step of its own,
// so the event loop runs between commands (windows a command opened can paint) and never
// inside one. A producer adding commands while the runner waits (WAIT=, a pause) does not cut
// the wait short; nothing re-enters a running command. After stop() (the program ends) the
// queue is dropped and nothing runs any more.
class RemoteCommandRunner : public QObject
{
    Q_OBJECT
public:
    RemoteCommandRunner(RemoteEffects &effects, QObject *parent = nullptr);

    void append(const QStringList &commands);
    void prepend(const QStringList &commands);
    void stop();

    RemoteInterpreter &interpreter() { return m_interpreter; }
    QTimer *timer() const { return m_timer; }
    bool busy() const { return m_busy; }
    bool stopped() const { return m_stopped; }
    bool idle() const;

    // The date the expressions count from; the wall clock unless a test sets it.
    std::function<TDateTime()> Today;

private:
    void kick();
    void step();

    RemoteInterpreter m_interpreter;
    QTimer *m_timer;
    bool m_busy = false;
    bool m_stopped = false;
};

} // namespace remote
