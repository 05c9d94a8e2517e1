#pragma once
// The year file 2024 below UserDir as the protocol writes it: New Year's Day as a holiday,
// a vacation day on Monday 4 March and a sick day on Tuesday 5 March.

#include <gtest/gtest.h>

#include "protocol/DayKindYear.h"
#include "protocol/YearGrid.h"

inline void WriteYearFile2024()
{
    YearGrid grid;
    DayKindYear kinds{};
    BuildYearGrid(grid, kinds, 2024, AllKindsShown(), false, false);
    YearGridHolidayCells holidays(grid);
    kinds[1][DaySlot(2024, 1, 1)] = u'H';
    holidays.SetHolidayName(1, DaySlot(2024, 1, 1), QStringLiteral("Neujahr"));
    kinds[3][DaySlot(2024, 3, 4)] = u'U';
    kinds[3][DaySlot(2024, 3, 5)] = u'K';
    ASSERT_TRUE(WriteYearFile(grid, 2024, kinds));
}
