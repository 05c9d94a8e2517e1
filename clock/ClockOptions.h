#pragma once
// What the clock reads of the settings store, by name, with the catalogue's design value
// while the options window does not exist yet.

#include <QString>

#include "clock/BreakRule.h"

namespace clockoptions
{

bool boolValue(const QString &name);
int intValue(const QString &name);
QString textValue(const QString &name);

// The planned time and the fixed break of an ISO weekday (1 = Monday).
QString plannedTime(int isoWeekday);
QString fixedPause(int isoWeekday);
// Kept from the last change of a setting on (read every second).
BreakRuleKind breakRule();
FlexibleBreaks flexibleBreaks();
bool industrialFormat();

} // namespace clockoptions
