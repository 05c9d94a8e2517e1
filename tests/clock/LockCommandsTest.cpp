/*
 * Runs cell texts through ReadLockValue with a lock target and checks whether each is readable and
 * what text it becomes, then maps command names to targets with LockTargetOf.
 */
#include <gtest/gtest.h>

#include "clock/LockCommands.h"
#include "foundation/FormatSettings.h"

namespace
{

TEST(LockCommands, ValuesAreReadAsTheClockKeepsThem)
{
    // The settings are global, so defaults are put back first; the comma cases depend on them.
    FormatSettings = TFormatSettings{};
    struct Case {
        const char *cell;
        LockTarget target;
        // Decides how a comma is read: with it on, "1,50" is one and a half hours, "1:30"; with it
        // off, "1,30" is one hour thirty.
        bool industrial;
        bool readable;
        const char *value;
    };
    const Case cases[] = {
        {" 7:15", LockTarget::Begin, false, true, " 7:15"}, // the begin goes over as it stands
        {"0:30", LockTarget::Pause, false, true, "0:30"},
        {"0,75", LockTarget::Pause, true, true, "0:45"}, // decimal hours
        {"0:45", LockTarget::Pause, true, true, "0:45"}, // a time is still understood
        {"Mittag", LockTarget::Planned, true, false, ""},
        {"Mittag", LockTarget::Pause, false, false, ""},
        {"1,50", LockTarget::Away, true, true, "1:30"},
        {"1,30", LockTarget::Away, false, true, "1:30"}, // the separator taken for ":"
        {"x", LockTarget::Away, false, false, ""},
    };
    for (const Case &c : cases) {
        QString value;
        EXPECT_EQ(ReadLockValue(c.cell, c.target, c.industrial, value), c.readable) << c.cell;
        if (c.readable) {
            EXPECT_EQ(value, c.value) << c.cell;
        }
    }
    EXPECT_EQ(LockTargetOf("PLANARBEITSZEIT_LOCK"), LockTarget::Planned);
    // A name that matches no target gives None.
    EXPECT_EQ(LockTargetOf("ARBEITSBEGINN"), LockTarget::None);
}

} // namespace
