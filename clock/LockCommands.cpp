/*
 * Turns the protocol window's correction of today's row into a value for the clock: LockTargetOf
 * maps the command word to a target, and ReadLockValue checks and converts the cell by that target
 * and the number format.
 */
#include "clock/LockCommands.h"

#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"

LockTarget LockTargetOf(const QString &word)
{
    if (word == u"ARBEITSBEGINN_LOCK")
        return LockTarget::Begin;
    if (word == u"PAUSE_LOCK")
        return LockTarget::Pause;
    if (word == u"ABWESEND_LOCK")
        return LockTarget::Away;
    if (word == u"PLANARBEITSZEIT_LOCK")
        return LockTarget::Planned;
    return LockTarget::None;
}

bool ReadLockValue(const QString &cell, LockTarget target, bool industrial, QString &value)
{
    const QString text = cell.trimmed();
    if (target == LockTarget::Begin) {
        value = cell;
        return true;
    }
    // A text the edit cannot hold would empty the clock's value: it is refused instead.
    if (!industrial && target != LockTarget::Away) {
        value = cell;
        return IsValidDurationText(text);
    }
    double hours = 0;
    // Hours become a fraction of a day: 7.5 / 24 = 0.3125, written as 7:30. A negative number goes
    // on to the time reading.
    if (industrial && TryStrToFloat(text, hours) && hours >= 0) {
        value = FormatDuration(QStringLiteral("h:nn"), RoundToMinute(hours / 24.0));
        return true;
    }
    // With "." as decimal separator, an absence of "1.30" without the industrial format reads as
    // 1:30.
    QString asTime = text;
    asTime.replace(FormatSettings.DecimalSeparator, FormatSettings.TimeSeparator);
    TDateTime t = 0;
    if (!asTime.isEmpty() && TryStrToTime(asTime, t)) {
        value = FormatDateTime(QStringLiteral("h:nn"), t);
        return true;
    }
    return false;
}
