#pragma once
// The values the protocol window hands to the clock window when the user corrects today's
// row: the begin of work, the break, the absence and the planned time.

#include <QString>

enum class LockTarget { None, Begin, Pause, Away, Planned };

// "ARBEITSBEGINN_LOCK", "PAUSE_LOCK", "ABWESEND_LOCK", "PLANARBEITSZEIT_LOCK"; None for any
// other word.
LockTarget LockTargetOf(const QString &word);

// The cell text as "h:nn" for the clock's edit. With the industrial format the value is
// read as decimal hours first (rounded to the minute), then, with its decimal separator
// taken for ":", as a time; without it the break and planned time stand as they are when
// they are times, and the absence is read as a time. False when it cannot be read.
bool ReadLockValue(const QString &cell, LockTarget target, bool industrial, QString &value);
