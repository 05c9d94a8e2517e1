#pragma once
// The reminder tab's rules without its window: the snooze periods, what the two context
// buttons offer for a reminder's picture, the line under the selected reminder, and the
// actions on the reminder and snoozed lists (snooze, delete, take over a planned activity).
// Also the reminder window's close decision and where the focus goes back.

#include <QString>
#include <functional>
#include <optional>

#include "foundation/CommandMessage.h"
#include "foundation/DateTime.h"
#include "foundation/ListViewTools.h"

class ReminderManager;

// ---- Snooze periods ------------------------------------------------------------------
inline constexpr int SnoozePeriodCount = 17; // texts 3470 .. 3486
// The time a period index adds (one hour for an index outside the table).
TDateTime SnoozePeriod(int index);
// When a reminder snoozed at now for that period comes again: now rounded to the minute
// plus the period.
TDateTime SnoozeDue(int index, TDateTime now);
// The period index a row keeps in column 4; 0 when it does not read or is out of range.
int SnoozeIndexOf(const ListViewItem &row);

// ---- The context buttons ------------------------------------------------------------
// Caption text ids.
enum ContextCaption : int {
    CaptionPlanTime = 3453,
    CaptionActualTime = 3454,
    CaptionOpenMiniTimer = 3493,
    CaptionCloseMiniTimer = 3494,
    CaptionTaskDone = 3495,
    CaptionWeekOverview = 3496,
};

// What the rest of the program says about a reminder when its buttons are decided.
struct ReminderContext {
    bool chooserExists = false;   // the activity chooser window is there
    bool miniTimerExists = false; // the mini-timer window is there
    bool miniTimerVisible = false;
    bool datedToday = false;            // the reminder's date is today
    bool startNotBeforeLastLog = false; // its start is not before the last log row's begin
};

struct ContextButtons {
    bool planEnabled = false, actualEnabled = false;
    int planCaption = CaptionPlanTime, actualCaption = CaptionActualTime;
};
// The first (btnPlanzeit) and second (btnIstzeit) context button of a reminder picture.
ContextButtons ContextButtonsFor(int picture, const ReminderContext &context);

// The line under the selected reminder: planned on a date from start to end (pictures 0
// to 3; "from start" alone when the end is empty or equal to the start), else reported on
// a date at its start.
QString ReminderWhenText(int picture, const QString &date, const QString &start, const QString &end);

// ---- Actions on the lists -----------------------------------------------------------
// The command that takes a planned activity over: with the actual time "UPDATE" while the
// activity chooser is open (it waits for this very choice), else "NEU"; with the planned
// time "NEU_MIT_BEGINN" and the reminder's start.
CommandMessage TakeOverCommand(const ListViewItem &reminder, bool plannedTime, bool chooserExists);
// The snoozed row that announces the end of a taken-over activity (picture 11), due after
// the planned duration from now (actual time) or at the planned end today (planned time);
// none when start or end is empty, unreadable or equal.
std::optional<ListViewItem> ActivityEndRow(const ListViewItem &reminder, int period, bool plannedTime,
                                           TDateTime now);

class ReminderTabActions
{
public:
    explicit ReminderTabActions(ReminderManager &manager) : m_manager(manager) {}

    // Snoozes reminder index for period: older snoozed rows it replaces go (same warning
    // picture 4..9; same task of pictures 15..17), the snoozed row is appended with its due
    // time, Wiederholen.lst is written and the reminder removed (Erinnern.lst written).
    void Snooze(int index, int period, TDateTime now);
    // Removes one reminder (or all of them) and writes Erinnern.lst; the queued speech of
    // each removed text is dropped. Delete returns the index to select afterwards, -1 when
    // the list is empty.
    int Delete(int index);
    void DeleteAll();
    // Takes planned activity index over: returns the command to send; the snoozed end
    // reminders of earlier activities are replaced by this one's. The caller then removes
    // a picture 0 reminder or completes the task of pictures 1 to 3.
    CommandMessage TakeOver(int index, bool plannedTime, bool chooserExists, TDateTime now);

private:
    ReminderManager &m_manager;
};

// ---- The window ---------------------------------------------------------------------
// What closing the reminder window does: it stays open while the program runs and an
// editor is open; at the program end, and when nothing is left to watch (no reminders, no
// snoozed ones, no count-downs, no ticked task) it is freed; otherwise it only hides, so
// its minute check keeps running.
enum class CloseAction { KeepOpen, Hide, Free };
struct CloseFacts {
    bool programEnding = false;
    bool editorOpen = false;
    bool hasReminders = false, hasSnoozed = false, hasCountDowns = false, anyTaskTicked = false;
};
CloseAction DecideClose(const CloseFacts &facts);

// The window that gets the focus back when the reminder window hides: the one that was
// active when it came up, unless that is one of the program's own windows (ownWindows:
// the clock, the reminder window); a window selector stands for the window it would
// switch back to (selectorSwitchBack). 0 for none.
quintptr ReturnWindowFor(quintptr active, const QList<quintptr> &ownWindows,
                         const QList<std::pair<quintptr, quintptr>> &selectorSwitchBack);
