#include "exchange/ActivityExport.h"

#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Var_und_Const.h"

bool ShowsZero(const QString &text)
{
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
            QStringList rec;
            for (int c : o.columns) {
                switch (c) {
                case 1:
                    rec << o.nameColumn;
                    break;
                case 2:
                    rec << FormatDateTime(DateFormat, FromQDate(day));
                    break;
                case 3:
                    rec << QString::number(day.year());
                    break;
                case 4:
                    rec << QString::number(day.month());
                    break;
                case 5:
                    rec << QString::number(day.day());
                    break;
                case 6:
                    rec << ShortDayNames[day.dayOfWeek()];
                    break;
                case 7:
                    rec << name.name;
                    break;
                case 8:
                    rec << duration;
                    break;
                case 9:
                    rec << row.days[col - 1].hint;
                    break;
                default:
                    break;
                }
            }
            out.records << rec;
            if (!counted)
                ++out.days;
            counted = true;
        }
    }
    return out;
}
