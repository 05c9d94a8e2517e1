// The writers of the protocol's data files that replace a single file (the month file has
// its own test, MonthFileTest), killed at each step of a save: the next start reads the
// old or the new content whole and saves again.

#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "protocol/JahresGrid.h"
#include "tests/common/CrashPoints.h"

namespace
{

QList<CrashPointWriter> writers(const QString &dir)
{
    const QString folder = dir + u'/';
    return {
        {"year file", folder + YearFileRelativeName(2024),
         [=](int v) {
             UserDir = folder;
             YearGrid grid;
             DayKindYear kinds{};
             BuildYearGrid(grid, kinds, 2024, AllKindsShown(), false, false);
             for (int day = 4; day <= 8 * v; ++day)
                 kinds[3][DaySlot(2024, 3, day)] = u'U';
             return WriteYearFile(grid, 2024, kinds);
         },
         [=] {
             UserDir = folder;
             DayKindYear kinds{};
             LoadYearKinds(2024, kinds);
             QString march;
             for (int slot = 1; slot <= 38; ++slot)
                 march += kinds[3][slot].isNull() ? QChar(u'#') : kinds[3][slot];
             return march;
         }},
    };
}

class CrashPoints : public ProtocolTest
{
};

TEST_F(CrashPoints, ProtocolWritersLeaveOldOrNewWhole)
{
    TodayYear = 2025; // 2024 is a year of its own files alone
    RunCrashPointTable("ProtocolCrashChild.DISABLED_SavesVersion2", writers, dir.path());
}

class ProtocolCrashChild : public ProtocolTest
{
};

// Run by the test above in a process of its own.
TEST_F(ProtocolCrashChild, DISABLED_SavesVersion2)
{
    TodayYear = 2025;
    SaveVersion2AsCrashChild(writers);
}

} // namespace
