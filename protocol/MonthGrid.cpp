/*
 * Holds the protocol's month table and lays it out for one month. BuildMonthGrid sizes the rows,
 * then writes headings, dates and labels through the bounds-checked setters, leaving the value
 * cells empty.
 */
#include "protocol/MonthGrid.h"

#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"

void MonthGrid::setRowCount(int rows)
{
    // Remaining rows keep their contents; a negative count empties the grid.
    m_rows.resize(qMax(0, rows));
}

QString MonthGrid::cell(int row, int col) const
{
    return valid(row, col) ? m_rows[row].cells[col] : QString();
}

void MonthGrid::setCell(int row, int col, const QString &text)
{
    if (valid(row, col))
        m_rows[row].cells[col] = text;
}

QChar MonthGrid::rowKind(int row) const
{
    // Column 0 is within bounds, so only the row decides.
    return valid(row, 0) ? m_rows[row].kind : QChar(u'-');
}

void MonthGrid::setRowKind(int row, QChar kind)
{
    if (valid(row, 0))
        m_rows[row].kind = kind;
}

QColor MonthGrid::cellColor(int row, int col) const
{
    return valid(row, col) ? m_rows[row].colors[col] : QColor();
}

void MonthGrid::setCellColor(int row, int col, const QColor &color)
{
    if (valid(row, col))
        m_rows[row].colors[col] = color;
}

QString MonthHeading(int year, int month)
{
    if (month < 1 || month > 12)
        return QString();
    return Format(QStringLiteral("%s %d"), {ShortMonthNames[month], year});
}

void BuildMonthGrid(MonthGrid &grid, int year, int month)
{
    const int days = DaysInAMonth(year, month);
    // Dropping to zero rows first discards the old texts, colours and kinds, which resizing alone
    // would keep; FormatFlag and Unsaved stay as they were.
    grid.setRowCount(0);
    // With 31 days this gives 34 rows: sum in row 32, average in row 33.
    grid.setRowCount(days + 3);
    grid.setCell(0, MonthGrid::colDate, MonthHeading(year, month));
    // Heading texts are numbered in column order, 2641 for colDay to 2649 for colNote.
    for (int c = MonthGrid::colDay; c < MonthGrid::ColCount; ++c)
        grid.setCell(0, c, text(2641 + c - MonthGrid::colDay));
    for (int d = 1; d <= days; ++d) {
        const TDateTime date = EncodeDate(year, month, d);
        grid.setCell(d, MonthGrid::colDate, FormatDateTime(DateFormat, date));
        grid.setCell(d, MonthGrid::colDay, ShortDayNames[DayOfWeekIso(date)]);
    }
    grid.setCell(grid.sumRow(), MonthGrid::colDate, text(2628));
    grid.setCell(grid.averageRow(), MonthGrid::colDate, text(2629));
}
