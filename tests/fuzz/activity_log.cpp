// The activity log from any bytes: the grid that was read writes out, reads back as the
// same grid and writes again as the same bytes; the cell readers take any cell.

#include "FuzzSupport.h"
#include "activities/ActivityLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    TActivityLog log;
    log.ReadBytes(fuzz::bytes(data, size));
    for (int r = 1; r < log.RowCount(); ++r) {
        TDateTime t;
        log.RowDate(r, t);
        TActivityLog::CellTime(log.Cell(r, TActivityLog::colBegin), t);
        TActivityLog::CellTime(log.Cell(r, TActivityLog::colEnd), t);
    }
    log.RecomputeCurrentActivity();

    const QByteArray written = log.ToBytes();
    TActivityLog back;
    back.ReadBytes(written);
    // The same cells; a column that is empty at the end of every row is not written.
    FUZZ_CHECK(back.RowCount() == log.RowCount());
    const int columns = qMax(back.ColCount(), log.ColCount());
    for (int r = 0; r < log.RowCount(); ++r)
        for (int c = 0; c < columns; ++c)
            FUZZ_CHECK(back.Cell(r, c) == log.Cell(r, c));
    FUZZ_CHECK(back.ToBytes() == written);
    return 0;
}
