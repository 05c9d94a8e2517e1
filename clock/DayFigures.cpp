/*
 * Works out the figures of the running day by turning each day fraction into whole milliseconds,
 * calculating there and converting back at the end. With start 8:00, planned 7:30, break 0:45 and
 * no absence, closing time is 16:15.
 */
#include "clock/DayFigures.h"

#include <cmath>

qint64 ToMs(TDateTime t)
{
    return std::llround(t * 86400000.0);
}

TDateTime FromMs(qint64 ms)
{
    return double(ms) / 86400000.0;
}

DayFigures ComputeDayFigures(const DayInputs &in)
{
    const qint64 now = ToMs(in.tickNow), start = ToMs(in.workStart), planned = ToMs(in.planned),
                 brk = ToMs(in.breakToday), away = ToMs(in.awayNow);
    constexpr qint64 tenHours = 10LL * 3600 * 1000, fifteenMinutes = 15LL * 60 * 1000;
    const bool legalRule = in.rule == BreakRuleKind::FullTime || in.rule == BreakRuleKind::PartTime;

    const qint64 closing = start + planned + brk + away;
    const qint64 presence = now - start - away;
    DayFigures f;
    f.closingTime = FromMs(closing);
    // Break and absence push the ten-hour limit back: start 8:00 with break 0:45 gives 18:45, or
    // 19:00 under a legal break rule.
    f.allowedUntil = FromMs(start + tenHours + brk + away + (legalRule ? fifteenMinutes : 0));
    f.presence = FromMs(presence);
    f.netWorked = FromMs(presence - brk);
    f.dayDiff = FromMs(presence - brk - planned);
    // Equals dayDiff, because closing already contains start, planned time, break and absence.
    f.dayBalance = FromMs(now - closing);
    return f;
}

TDateTime ComputeAwayNow(bool workDayRunning, TDateTime awayTotal, TDateTime workEndedAt, TDateTime now)
{
    // A workEndedAt of 0 or less means no end is recorded, so nothing is added.
    if (workDayRunning || workEndedAt <= 0)
        return awayTotal;
    return FromMs(ToMs(now) - ToMs(workEndedAt) + ToMs(awayTotal));
}
