/*
 * Walks a computed analysis day by day and row by row and turns the durations that are neither
 * blank nor zero into records of the selected columns. The options drop whole kinds of rows, and
 * the transformation list then decides which remaining rows go out and under which name.
 */
#include "exchange/ActivityExport.h"

#include "exchange/FlatFile.h"
#include "foundation/DateTime.h"

bool ShowsZero(const QString &text)
{
    // A text without a digit does not count as zero, which is why CollectActivityRecords tests for
    // blank cells itself. "0:05:00" ends the loop at the 5.
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit() && c != u'0')
            return false;
        digit = digit || c.isDigit();
    }
    return digit;
}

ActivityExportRecords CollectActivityRecords(const analysis::Table &table, const TransformList &names,
                                             const ActivityExportOptions &o)
{
    using analysis::RowKind;
    ActivityExportRecords out;
    // Grid columns count from 1, with 0 for the caption, while table.days and row.days count from
    // 0.
    for (int col = 1; col <= table.dayCount(); ++col) {
        const QDate day = ToQDate(table.days[col - 1]);
        if (!day.isValid())
            continue;
        bool counted = false;
        for (int r = analysis::rowBegin; r < table.gridRowCount(); ++r) {
            const analysis::Row &row = *table.gridRow(r);
            if ((row.kind == RowKind::Begin || row.kind == RowKind::End) && !o.beginEndRows)
                continue;
            if (row.kind == RowKind::WorkTime && !o.workTimeRow)
                continue;
            const QString duration = analysis::CellText(table, r, col, o.look);
            if (duration.trimmed().isEmpty() || ShowsZero(duration))
                continue;
            const TransformList::Lookup name = names.Find(analysis::FixedCaption(table, r, 0));
            if (!name.exported)
                continue;
            const QString fields[] = {name.name, duration, row.days[col - 1].hint}; // columns 7..9
            QStringList rec;
            for (int c : o.columns) {
                QString v;
                if (SharedDayColumn(c, day, o.nameColumn, v))
                    rec << v;
                else if (c >= 7 && c <= 9)
                    rec << fields[c - 7];
            }
            out.records << rec;
            // A day is counted at its first record only: three exported rows on one day add three
            // records and one day.
            if (!counted)
                ++out.days;
            counted = true;
        }
    }
    return out;
}
