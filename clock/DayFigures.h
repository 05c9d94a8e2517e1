#pragma once
// The time model of the running day: from the begin of work, the planned time, the break
// and the absences, the figures the clock shows each second.
//
// All arithmetic is done in whole milliseconds so that no second is lost or gained to
// floating-point day fractions; the results are handed back as day fractions, the form
// every caller stores.

#include "clock/BreakRule.h"

struct DayInputs {
    TDateTime tickNow = 0;    // time of day now
    TDateTime workStart = 0;  // begin of work, time of day
    TDateTime planned = 0;    // planned working time
    TDateTime breakToday = 0; // the day's break
    TDateTime awayNow = 0;    // absences of the day so far
    BreakRuleKind rule = BreakRuleKind::Fixed;
};

struct DayFigures {
    TDateTime closingTime = 0;  // begin + planned + break + away
    TDateTime allowedUntil = 0; // latest end by the ten-hour limit
    TDateTime presence = 0;     // now - begin - away
    TDateTime netWorked = 0;    // presence - break
    TDateTime dayDiff = 0;      // net worked - planned (negative: time left)
    TDateTime dayBalance = 0;   // now - closing time
};

DayFigures ComputeDayFigures(const DayInputs &in);

// The absence so far: while the day runs the closed absences, after "Arbeit beendet" also
// the time since then (workEndedAt a date-time, now a date-time).
TDateTime ComputeAwayNow(bool workDayRunning, TDateTime awayTotal, TDateTime workEndedAt, TDateTime now);

// Day fraction <-> whole milliseconds.
qint64 ToMs(TDateTime t);
TDateTime FromMs(qint64 ms);
