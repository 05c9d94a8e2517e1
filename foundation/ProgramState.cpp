/*
 * Copies month and day names from the text table into the global arrays, leaving slot 0 alone.
 */
#include "foundation/ProgramState.h"

#include "foundation/Texts.h"

void LoadNameTables()
{
    for (int m = 1; m <= 12; ++m) {
        MonthNames[m] = text(170 + m);
        ShortMonthNames[m] = text(182 + m).left(3);
    }
    for (int d = 1; d <= 7; ++d) {
        DayNames[d] = text(156 + d).left(10);
        ShortDayNames[d] = text(163 + d).left(2);
    }
}
