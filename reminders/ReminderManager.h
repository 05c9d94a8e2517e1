#pragma once
// The reminder lists and what happens to them without a window: adding a reminder (which
// supersedes older ones, signals and starts its program), raising a snoozed reminder
// again, the next dates of recurring tasks, the count-down stages, and the once-a-minute
// check that ties them together.
//
// Four lists, each kept in a list file of the user data folder:
//   Erinnern.lst     open reminders         Wiederholen.lst  snoozed reminders
//   ToDo.lst         recurring tasks        CountDown.lst    count-downs
// Rows are ListViewItems; "column n" below is sub-item n.
//
// The manager never reads the clock: every entry point takes "now". What it needs of the
// desktop (sounds, speech, program starts, bringing a window up) goes through Host, so it
// runs in tests without a window.

#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/Calendar.h"
#include "foundation/DateTime.h"
#include "foundation/ListViewTools.h"
#include "reminders/IntervalCalc.h"

class SettingsStore;

// Reminder kinds (the Kind of AddReminder).
enum ReminderKind : int {
    KindPlannedActivity = 0,
    KindTaskActivity1 = 1, // .. 3 by priority
    KindAlertFirst = 4,    // .. 9 alerts of the clock window
    KindWeekOverview = 10,
    KindWeekOverviewClosing = 11,
    KindMiniTimer = 12,
    KindActivityEnd = 13,
    KindGeneralAlert = 14,
    KindCountDownStage = 15,
    KindCountDownExpired = 16,
    KindTask1 = 17, // .. 19 by priority
    KindEightTimers = 20,
    KindBatteryLow = 21,
    KindBatteryFull = 22,
};

// The picture of a reminder of kind, -1 for none.
int PictureOfReminderKind(int kind);
// The kind that gives a raised snoozed row its picture again.
int ReminderKindOfPicture(int picture);
// True when a new reminder of kind and text removes an older row with picture and rowText.
bool ReminderSupersedes(int kind, const QString &text, int picture, const QString &rowText);

// Task status pictures.
enum TaskPicture : int { TaskPending = 0, TaskComingUp, TaskDue, TaskDone, TaskError, TaskEnded };

// How many decimals a value needs (of at most 5): 2.5 -> 1, 2.125 -> 2, 2.001 -> 3, 2.0 -> 0.
int SignificantDecimals(double value);
// The "Kurz" and "Lang" columns of a count-down.
QString CountDownShortText(TDateTime target, TDateTime now);
QString CountDownLongText(TDateTime target, TDateTime now);

// One step of a task row's series (the row's columns are read and written in place).
// mode 0: next date from the last execution; 1: only the status picture from the stored
// next date; 2: the task was done now, advance the series.
void UpdateTaskRow(ListViewItem &row, int mode, TDateTime now, const AbsenceTable &table);

// The reminder window's automatic show-or-hide decision after start-up: armed once at
// start-up and after the clock window restored its placement, run every 200 ms, deciding
// at most once per arming.
class AutoShowDecision
{
public:
    enum Action { Wait, Show, Hide, Close };
    void Request()
    {
        m_armed = true;
        m_ticks = 0;
    }
    bool armed() const { return m_armed; }
    // One tick. While the window's creation has not finished the ticks are counted and
    // after 50 of them (10 s) the window closes; afterwards open reminders show it, snoozed
    // ones alone hide it, and an empty window closes.
    Action Decide(bool created, bool hasReminders, bool hasSnoozed);

private:
    bool m_armed = false;
    int m_ticks = 0;
};

class ReminderManager
{
public:
    struct Host {
        // The new-reminder signal (sound or speech as the settings say) with the text.
        std::function<void(const QString &text)> playNewReminderSound;
        // Speech of a reminder text that asks only to be spoken.
        std::function<void(const QString &text)> speakText;
        // The signal of a reminder raised again after snoozing.
        std::function<void(const QString &text)> playRepeatSound;
        std::function<void(const QString &file, int priority)> playSoundFile;
        // Starts a program or opens a document (argument list, no shell).
        std::function<void(const QString &file, const QStringList &params, const QString &dir)> startProgram;
        // Brings the reminder window up.
        std::function<void()> showInFront;
        // Shows the reminder tab with the list focused (not in presentation mode).
        std::function<void()> selectReminderTab;
        // The current activity's name.
        std::function<QString()> currentActivity;
        // Shows the notice window with the end of an activity's planned time.
        std::function<void(const QString &activity)> showActivityEndNotice;
        // The start-up splash window still shows.
        std::function<bool()> splashShowing;
        // A list file could not be written or read.
        std::function<void(const QString &message)> reportError;
        // Drops the queued speech of a text.
        std::function<void(const QString &text)> removeSpeech;
        // A list changed by the manager itself (a reminder added or raised, a task done,
        // the minute check): a window showing the lists shows them anew.
        std::function<void()> listsChanged;
    };

    enum List { Reminders, Snoozed, Tasks, CountDowns };
    static QString fileName(List list);

    ReminderManager(const QString &userDir, const SettingsStore *settings, Host host);

    ListViewData &list(List which) { return m_lists[which]; }
    const ListViewData &list(List which) const { return m_lists[which]; }
    AbsenceTable &absenceTable() { return m_absences; }

    // Reads the four lists and the year files, as the reminder window does at its creation,
    // and marks the creation finished. iniFile keeps the remembered year file dates.
    void Create(TDateTime now, const QString &iniFile);
    // The settings file moved while the program runs: the dates of the year files are kept
    // in the new one from now on, and read from it.
    void UseIniFile(const QString &iniFile);
    bool created() const { return m_created; }

    // Reads a list file; for the reminder and snoozed lists, day-bound alerts of other days
    // are dropped. Nothing happens when the file does not exist.
    void LoadList(List which, TDateTime now);
    // Writes a list file (only after the creation); false when it could not be written.
    bool SaveList(List which);

    // Reloads the task / count-down list from its file, dropping unsaved changes.
    void ReloadTasks(bool byUser);
    void ReloadCountDowns(bool byUser, TDateTime now);
    // Unsaved changes of the task and count-down lists.
    void setTasksChanged(bool changed) { m_tasksChanged = changed; }
    void setCountDownsChanged(bool changed) { m_countDownsChanged = changed; }
    bool tasksChanged() const { return m_tasksChanged; }
    bool countDownsChanged() const { return m_countDownsChanged; }
    // At program end both lists are written, with or without unsaved changes: the minute
    // check's marks and the user's edits would otherwise be lost. (An empty list without
    // a file is not written.)
    void SaveAtProgramEnd();

    void AddReminder(const QString &text, const QString &date, const QString &start, const QString &end,
                     const QString &comment, const QString &selection, const QString &program,
                     const QString &parameter, int kind, bool signal, bool speakOnly);
    bool RaiseSnoozed(int index, TDateTime now);

    void UpdateTask(int index, int mode, TDateTime now);
    // Writes ToDo.lst; a failure shows text 107 and the unsaved mark stays. Clears the
    // mark when written.
    bool SaveTasks();
    // Completes every task with the text name at now (one-time tasks are marked done,
    // recurring ones advance), removes that name's task reminders and snoozed rows and its
    // queued speech. The completion always reaches ToDo.lst: without unsaved edits the list
    // is written; with them, the file's own rows of that name are completed and written,
    // and the edits stay marked for their save.
    void TaskDone(const QString &name, TDateTime now);
    // Drops the queued speech of a reminder text ("¯" read as a blank).
    void DropSpeech(const QString &text);
    void CheckDueItems(TDateTime now);
    void CheckCountDowns(TDateTime now);
    // True when a reminder was added.
    bool ProcessCountDown(int index, TDateTime now);

    // The busy flags of user actions that rebuild a list (reload, sort, move, delete, done).
    bool tasksBusy = false;
    bool countDownsBusy = false;

private:
    // Reads a list file again, keeping the selected index; false when there is no file.
    bool reloadList(List which, bool byUser);
    void addReminderRow(const QString &text, const QString &date, const QString &start, const QString &end,
                        const QString &comment, const QString &selection, const QString &program,
                        const QString &parameter, int kind, bool signal, bool speakOnly, bool startProgram);
    bool option(const char *name) const;
    void loadYearFileDates();
    void saveYearFileDates();

    QString m_userDir;
    QString m_iniFile;
    const SettingsStore *m_settings;
    Host m_host;
    ListViewData m_lists[4];
    AbsenceTable m_absences;
    bool m_created = false;
    bool m_tasksChanged = false, m_countDownsChanged = false;
    bool m_taskCheckRunning = false, m_countDownCheckRunning = false;
};
