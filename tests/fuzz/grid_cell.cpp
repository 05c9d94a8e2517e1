// A grid cell's text read whole as an edit ends, from any text, in every column and both
// duration forms: it is refused with a reason, empties the cell, or gives a cell text that
// reads back as itself; a time never lies outside its column's range.
// Input: the text typed or pasted.

#include "FuzzSupport.h"
#include "foundation/CellTimes.h"
#include "protocol/MonthEditing.h"
#include "protocol/MonthGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QString text = fuzz::parts(data, size, 1).value(0);
    for (const CellTimeKind kind : {CellTimeKind::TimeOfDay, CellTimeKind::Duration,
                                    CellTimeKind::MinutesFirst, CellTimeKind::DecimalHours}) {
        const CellTimeReading r = ReadCellTime(text, kind);
        FUZZ_CHECK(!r.refused || !r.reason.isEmpty());
        FUZZ_CHECK(r.refused || r.empty ||
                   (r.seconds >= 0 && r.seconds <= 23 * 3600 + 59 * 60 && r.seconds % 60 == 0));
    }
    for (const bool decimal : {false, true}) {
        for (int col = MonthGrid::colBegin; col <= MonthGrid::colNote; ++col) {
            if (col == MonthGrid::colWorked || col == MonthGrid::colOvertime)
                continue;
            const CellEdit e = ReadEditedCell(text, col, decimal);
            FUZZ_CHECK(!e.refused || !e.reason.isEmpty());
            if (e.refused || col == MonthGrid::colNote)
                continue;
            const CellEdit again = ReadEditedCell(e.text, col, decimal);
            FUZZ_CHECK(!again.refused && again.text == e.text);
        }
    }
    return 0;
}
