#pragma once
// What the clock reads of the settings store, by name, with the catalogue's design value
// while the options window does not exist yet.

#include <QString>
#include <array>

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

// The other settings the clock's second looks at, read once after each change of a setting.
struct TickOptions {
    bool showStatus = true;  // the small status picture on the clock panel
    bool batteryLog = false; // the battery is written to its log file
    bool idleStop = false;   // a break reminder stops while the user is idle
    int transparency = 0, innerBevel = 0, outerBevel = 0;
    bool hideOnClick = false;
    std::array<int, 5> statusColours{}; // the activation status colours 1..5
    // The colour of an activation status; 0 outside 1..5, as an unknown setting reads.
    int statusColour(int status) const
    {
        return status >= 1 && status <= 5 ? statusColours[size_t(status - 1)] : 0;
    }
};
const TickOptions &tickOptions();

} // namespace clockoptions
