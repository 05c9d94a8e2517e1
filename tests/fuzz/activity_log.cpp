// The activity log from any bytes: the grid that was read writes out, reads back as the
// same grid and writes again as the same bytes; the cell readers take any cell, and rows
// read with shared texts are the rows read alone; a row added
// at the end is appended only where that gives the bytes a whole save writes.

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
    // Rows read with shared texts are the rows read alone, also the second time; a copy and
    // the same bytes read again hold the same rows.
    QHash<QByteArray, QString> known;
    for (int pass = 0; pass < 2; ++pass)
        for (int r = 0; r < log.RowCount(); ++r)
            FUZZ_CHECK(log.Rows.at(r, known) == log.Rows.at(r));
    TActivityLog again;
    again.ReadBytes(fuzz::bytes(data, size));
    FUZZ_CHECK(again.Rows.sameRows(log.Rows));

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

    // A save appends only where the rows before the new ones write the very bytes they were
    // read from: the file then holds what a save writes whole, and so do the rows after it.
    TActivityLog grown = log;
    grown.Rows.append(QStringList(grown.ColCount(), QStringLiteral("neu")));
    const qsizetype kept = grown.Rows.rowsOfText();
    if (kept >= 0) {
        const QByteArray whole = grown.ToBytes();
        const QByteArray tail = grown.Rows.encode(kept);
        FUZZ_CHECK(grown.Rows.text() + tail == whole);
        const QList<QStringList> cells = grown.Rows.toList();
        grown.Rows.adoptAppended(kept, tail);
        FUZZ_CHECK(grown.Rows.text() == whole);
        FUZZ_CHECK(grown.ToBytes() == whole);
        FUZZ_CHECK(grown.Rows.toList() == cells);
    }
    return 0;
}
