/*
 * Moves a timer slot through start, tick, stop and reset; it keeps no state of its own and gets
 * the slot and the current time from the caller. Starting takes a snapshot of the set-up and fixes
 * Target, and each later update works the shown values out from Target instead of counting ticks,
 * so a late or lost tick causes no drift. While a timer is idle, an update fills the side that was
 * not entered: values from the date, or the date from the values. The last two functions prepare
 * the sound and the reminder of a timer.
 */
#include "reminders/EightTimers.h"

#include <QStringList>

#include "foundation/Calendar.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"

namespace
{
const QString snapshotPattern = QStringLiteral("dd.mm.yyyy hh:nn:ss");

int signOf(const TTimerSlot &slot)
{
    return slot.Mode == TimerCountDown ? 1 : -1;
}

// Now moved by the six values, forward for a count-down and back for a stopwatch.
TDateTime movedByValues(TDateTime now, const TTimerSlot &slot)
{
    const int s = signOf(slot);
    const TimerValues &v = slot.Values;
    return AddTimeParts(AddDateParts(now, s * v.days, s * v.months, s * v.years), s * v.hours, s * v.minutes,
                        s * v.seconds, 0);
}
} // namespace

TDateTime AddTimeParts(TDateTime t, int hours, int minutes, int seconds, int msecs)
{
    // Whole days go through the integer division below and only the rest becomes milliseconds: 50
    // hours give 2 days and 7200000 ms, -30 hours give -1 day and -6 hours. The 64-bit products
    // keep large minute counts from overflowing.
    const qint64 ms = qint64(hours % 24) * 3600000 + qint64(minutes) * 60000 + qint64(seconds) * 1000 + msecs;
    return t + hours / 24 + double(ms) / double(MSecsPerDay);
}

TimerValues TimerValuesOf(const RemainingParts &p)
{
    return {p.years, p.months, p.days, p.hours, p.minutes, p.seconds};
}

int TTimerSlot::LedColor() const
{
    switch (State) {
    case TimerStarted:
        return BeforeStart ? TimerLedYellow : TimerLedLime;
    case TimerEnded:
        return TimerLedRed;
    default:
        return TimerLedGray;
    }
}

QString ValueSnapshot(const TimerValues &v)
{
    return Format(QStringLiteral("%d %d %d %d %d %d "),
                  {v.years, v.months, v.days, v.hours, v.minutes, v.seconds});
}

TimerValues ReadValueSnapshot(const QString &snapshot)
{
    // The trailing blank yields a seventh, empty part, which the loop limit ignores. "0 0 0 1 30 0
    // " reads as 1 hour 30 minutes.
    const QStringList parts = snapshot.split(u' ');
    int n[6] = {};
    for (int i = 0; i < 6 && i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        n[i] = ok ? v : 0;
    }
    return {n[0], n[1], n[2], n[3], n[4], n[5]};
}

QString DateSnapshot(TDateTime moment)
{
    // Fixed separators, so a snapshot reads back after the regional formats changed.
    return FormatDateTime(snapshotPattern, moment, TFormatSettings{});
}

std::optional<TDateTime> ReadDateSnapshot(const QString &snapshot)
{
    TDateTime v = 0;
    if (TryStrToDateTimeFmt(snapshotPattern, snapshot.trimmed(), v))
        return v;
    if (TryStrToDateTime(snapshot.trimmed(), v))
        return v;
    return std::nullopt;
}

void StartTimerSlot(TTimerSlot &slot, TDateTime now)
{
    if (slot.Running)
        return;
    slot.Locked = true;
    slot.Running = true;
    if (slot.ByDate) {
        // Must run before State is set below. When a stopped stopwatch is started again, FollowNow
        // is already false and State is ended, so the backup from the first start survives for the
        // later Reset.
        if (slot.State == TimerIdle || slot.FollowNow) {
            // The start moment is frozen.
            slot.FollowNowBackup = slot.FollowNow;
            slot.FollowNow = false;
        }
        slot.Snapshot = DateSnapshot(slot.DatePart + slot.TimePart);
    } else {
        slot.Snapshot = ValueSnapshot(slot.Values);
    }
    slot.State = TimerStarted;
    if (slot.ByDate) {
        slot.Target = slot.DatePart + slot.TimePart;
    } else {
        // A count-down of 1:30 started at 23:00 ends at 00:30 the next day. A stopwatch showing
        // 1:30 at 12:00 gets its zero point at 10:30 and so runs on from 1:30.
        const int s = signOf(slot);
        const TimerValues &v = slot.Values;
        slot.Target = AddDateParts(DateOf(now), s * v.days, s * v.months, s * v.years) +
                      AddTimeParts(RoundToSecond(TimeOf(now)), s * v.hours, s * v.minutes, s * v.seconds, 0);
    }
    slot.BeforeStart = slot.Mode == TimerStopwatch && RoundToSecond(now) < slot.Target;
}

void StopTimerSlot(TTimerSlot &slot)
{
    if (!slot.Running)
        return;
    slot.Running = false;
    slot.BeforeStart = false;
    // UpdateTimerSlot sets the ended state before it calls this, so a count-down that ran out
    // stays ended, while one stopped by hand becomes idle.
    if (slot.State != TimerEnded)
        slot.State = slot.Mode == TimerCountDown ? TimerIdle : TimerEnded;
}

TimerReset ResetTimerSlot(TTimerSlot &slot, TDateTime now)
{
    if (slot.Running)
        return TimerReset::Nothing;
    // A count-down stopped by hand is idle but still locked, so it too needs this first step
    // before its set-up is restored.
    if (slot.State != TimerIdle || slot.Locked) {
        slot.State = TimerIdle;
        slot.BeforeStart = false;
        slot.Locked = false;
        return TimerReset::Unlocked;
    }
    if (slot.Mode == TimerCountDown && !slot.ByDate) {
        slot.Values = ReadValueSnapshot(slot.Snapshot);
    } else if (slot.Mode == TimerCountDown) {
        const auto at = ReadDateSnapshot(slot.Snapshot);
        // Leaves before any field is written.
        if (!at)
            return TimerReset::Unreadable;
        slot.DatePart = DateOf(*at);
        slot.TimePart = TimeOf(RoundToSecond(*at));
    } else if (!slot.ByDate) {
        // A stopwatch does not go back to its snapshot: by value it returns to zeros, by date to
        // now, with FollowNow as it was before the start.
        slot.Values = {0, 0, 0, 0, 0, 0};
    } else {
        slot.FollowNow = slot.FollowNowBackup;
        slot.DatePart = DateOf(now);
        slot.TimePart = TimeOf(RoundToSecond(now));
    }
    // The slot is idle here, so this only refreshes the side derived from the restored one.
    UpdateTimerSlot(slot, now);
    return TimerReset::Restored;
}

bool UpdateTimerSlot(TTimerSlot &slot, TDateTime now)
{
    now = RoundToSecond(now);
    if (slot.Running && slot.State == TimerStarted) {
        if (slot.Mode == TimerCountDown) {
            // The difference carries no sign, so without this comparison a tick one second late
            // would show 1 second and the count-down would never end.
            slot.Values = now > slot.Target ? TimerValues{0, 0, 0, 0, 0, 0}
                                            : TimerValuesOf(CalendarDifference(now, slot.Target));
            if (!slot.Values.allZero())
                return false;
            slot.State = TimerEnded;
            StopTimerSlot(slot);
            return true;
        }
        bool zero = false;
        // Clearing BeforeStart makes the arrival report true only once. The values shrink until
        // the zero point and grow after it.
        if (slot.BeforeStart && slot.Target <= now) {
            slot.BeforeStart = false;
            zero = true;
        }
        slot.Values = TimerValuesOf(CalendarDifference(now, slot.Target));
        return zero;
    }
    if (slot.Running || slot.State == TimerEnded)
        return false; // an ended count-down shows zeros, a stopped stopwatch its last value
    if (slot.ByDate) {
        if (slot.Mode == TimerStopwatch && slot.FollowNow) {
            slot.DatePart = DateOf(now);
            slot.TimePart = TimeOf(now);
        }
        const TDateTime t = slot.DatePart + slot.TimePart;
        // A count-down whose date has passed, or a stopwatch whose date is still ahead, previews
        // zeros.
        const bool ahead = slot.Mode == TimerCountDown ? t > now : t < now;
        slot.Values = ahead ? TimerValuesOf(CalendarDifference(t, now)) : TimerValues{0, 0, 0, 0, 0, 0};
    } else {
        // At 12:00 with 1:30 entered, a count-down previews 13:30 and a stopwatch 10:30. The
        // preview moves on with the clock until the start.
        const TDateTime t = movedByValues(now, slot);
        slot.DatePart = DateOf(t);
        slot.TimePart = TimeOf(t);
    }
    return false;
}

std::optional<TimerSound> TimerSoundFor(int mode, const QString &fileName, bool soundTicked, bool test,
                                        bool presentation)
{
    // A test overrides the missing tick but not the presentation mode.
    if (presentation || (!test && !soundTicked))
        return std::nullopt;
    TimerSound s;
    s.priority = test ? 0 : 130;
    // The player takes the name as one argument: quotes typed around it are no part of it.
    const QString file = WithoutEnclosingQuotes(fileName).trimmed();
    // Trimmed after the quotes are gone, so a name of blanks alone also gets the built-in sound.
    if (file.isEmpty())
        s.resource =
            mode == TimerStopwatch ? QStringLiteral("WAVE_START_SCHUSS") : QStringLiteral("WAVE_REMIND");
    else
        s.file = file;
    return s;
}

TimerReminder TimerReminderFor(int n, const QString &name, const QString &message, TDateTime now)
{
    TimerReminder r;
    r.text = message;
    r.date = FormatDateTime(DateFormat, now);
    r.start = FormatDateTime(QStringLiteral("hh:nn:ss"), RoundToSecond(now));
    // The number n is used only for a timer without a name.
    r.comment = Format(text(4901), {name.isEmpty() ? QString::number(n) : name});
    return r;
}
