#pragma once
// The rules of the eight timers without their window: each timer is a count-down or a
// stopwatch, set by a value (years .. seconds) or by a date and a time of day. The window
// keeps one TTimerSlot per timer, copies its controls into it, runs the steps below with
// "now" and shows the slot again; the clock window ticks every timer each 200 ms.
//
// Per timer: idle (unlocked, grey) -> Start -> running (lime, or yellow while a stopwatch's
// zero point still lies ahead) -> Stop -> stopped (a count-down idle again but locked and
// grey, a stopwatch ended, locked and red), or a count-down runs out (ended, red). A
// restart continues from the values shown. The first Reset of a used timer unlocks it and
// keeps its values; a Reset of an unlocked idle timer restores the values of its last start.

#include <QString>
#include <optional>

#include "foundation/Calendar.h"
#include "foundation/DateTime.h"
#include "reminders/ReminderManager.h"

inline constexpr int EightTimerCount = 8;

// The calendar difference and the move by years, months and days are CalendarDifference
// and AddDateParts (foundation/Calendar.h).
// t moved by hours, minutes, seconds and milliseconds (whole days of the hours first).
TDateTime AddTimeParts(TDateTime t, int hours, int minutes, int seconds, int msecs);

// The six value fields of a timer.
struct TimerValues {
    int years = 0, months = 0, days = 0, hours = 1, minutes = 30, seconds = 0;
    bool operator==(const TimerValues &) const = default;
    bool allZero() const { return !years && !months && !days && !hours && !minutes && !seconds; }
};
// The magnitude of a calendar difference as the six fields.
TimerValues TimerValuesOf(const RemainingParts &parts);

enum TimerMode : int { TimerCountDown = 0, TimerStopwatch = 1 };
enum TimerState : int { TimerIdle = 0, TimerStarted = 1, TimerEnded = 2 };

// Colours of a timer's LED as Windows colour numbers.
inline constexpr int TimerLedGray = 0x808080;
inline constexpr int TimerLedLime = 0x00FF00;
inline constexpr int TimerLedYellow = 0x00FFFF;
inline constexpr int TimerLedRed = 0x0000FF;

struct TTimerSlot {
    // The set-up as the controls hold it.
    int Mode = TimerCountDown;
    bool ByDate = false;
    TimerValues Values;
    TDateTime DatePart = 0;       // whole days
    TDateTime TimePart = 0;       // time of day
    bool FollowNow = false;       // an idle stopwatch by date follows the clock
    bool FollowNowBackup = false; // FollowNow as it was at the start
    QString Snapshot;             // the set-up of the last start

    bool Running = false;
    bool Locked = false;
    bool BeforeStart = false; // a running stopwatch whose zero point still lies ahead
    TDateTime Target = 0;     // count-down: the end; stopwatch: the zero point
    int State = TimerIdle;

    int LedColor() const;
    bool InUse() const { return Running || State != TimerIdle || Locked; }
};

// The snapshot of a start by value: "%d %d %d %d %d %d " (each part followed by a blank).
QString ValueSnapshot(const TimerValues &values);
// The six parts back; a part that cannot be read (or is missing) is 0.
TimerValues ReadValueSnapshot(const QString &snapshot);
// The snapshot of a start by date, "dd.mm.yyyy hh:nn:ss" whatever the regional formats.
QString DateSnapshot(TDateTime moment);
// That form, or the regional short date and long time older snapshots were written in.
std::optional<TDateTime> ReadDateSnapshot(const QString &snapshot);

// Starts an idle or stopped timer at now (nothing when it runs): locks the set-up, keeps
// the snapshot and sets the target.
void StartTimerSlot(TTimerSlot &slot, TDateTime now);
// Stops a running timer (nothing otherwise); it stays locked.
void StopTimerSlot(TTimerSlot &slot);
// A Reset (nothing while the timer runs). Unlocked: the first Reset of a used timer.
// Restored: the set-up went back to the snapshot. Unreadable: a date snapshot that could
// not be read; nothing changed.
enum class TimerReset { Nothing, Unlocked, Restored, Unreadable };
TimerReset ResetTimerSlot(TTimerSlot &slot, TDateTime now);
// One update at now (rounded to the second): a running timer's fields follow the clock,
// an idle one previews its end or zero point. True when the timer reached its zero now:
// a count-down ran out or a stopwatch's zero point arrived (sound and reminder are due).
bool UpdateTimerSlot(TTimerSlot &slot, TDateTime now);

// The sound of an ending timer: a built-in sound or a wave file, with its priority.
struct TimerSound {
    QString resource; // "WAVE_START_SCHUSS" for a stopwatch, "WAVE_REMIND" for a count-down
    QString file;     // the user's wave file, without quotes
    int priority = 0;
};
// Nothing in presentation mode, or when the sound is unticked (a test plays anyway).
std::optional<TimerSound> TimerSoundFor(int mode, const QString &fileName, bool soundTicked, bool test,
                                        bool presentation);

// The kind-20 reminder of timer n (1..8) at now: the message, today in DateFormat, the
// time "hh:nn:ss", no end, text 4901 with the name (the number when the name is empty).
struct TimerReminder {
    QString text, date, start, comment;
};
TimerReminder TimerReminderFor(int n, const QString &name, const QString &message, TDateTime now);
