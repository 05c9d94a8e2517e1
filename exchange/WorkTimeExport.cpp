/*
 * Collects the day lines or overtime rows of a period and turns each into the fields of one
 * flat-file record. The collectors filter by date and keep the order they are given; the record
 * functions then pick fields by column number, in the order of the selection. A column number that
 * matches nothing adds no field, and an invalid or reversed period gives the collectors an empty
 * result.
 */
#include "exchange/WorkTimeExport.h"

#include "exchange/FlatFile.h"
#include "protocol/DayRows.h"

namespace
{

// An end of work that is set and not midnight: the day was worked.
bool hasWorkEnd(const QString &end)
{
    if (end.trimmed().isEmpty())
        return false;
    qint64 seconds = 0;
    // Text that ReadDurationCell refuses still counts as worked; only a readable zero is left out
    // like an empty cell.
    return !ReadDurationCell(end, false, seconds) || seconds != 0;
}

QString withoutBlanks(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c != u' ')
            out += c;
    return out;
}

QString withoutLineBreaks(QString s)
{
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

} // namespace

WorkTimeCollection CollectWorkTimes(QDate from, QDate to, bool onlyWorked, const MonthDayLinesLoader &load)
{
    WorkTimeCollection c;
    if (!from.isValid() || !to.isValid() || from > to)
        return c;
    // Only the months of the period: a file outside it could add no day, and one that
    // cannot be read there is none of the user's concern now.
    for (QDate first(from.year(), from.month(), 1); first <= to; first = first.addMonths(1)) {
        const MonthDayLines month = load(first.year(), first.month());
        if (month.status == MonthReadStatus::Unreadable)
            c.unreadable << month.relative;
        // Whole months are loaded, so the dates are checked line by line: 2024-03-15 to 2024-04-10
        // loads March and April, and the days outside the period drop out here.
        for (const MonthDayLine &l : month.lines)
            if (l.date >= from && l.date <= to && (!onlyWorked || hasWorkEnd(l.end)))
                c.days.append(l);
    }
    return c;
}

QStringList WorkTimeRecord(const MonthDayLine &day, const QList<int> &columns, const QString &nameColumn,
                           const AbsenceKindNameTable &names)
{
    const QChar kind = day.kind.isEmpty() ? QChar(u'-') : day.kind.at(0);
    // The letter's place in the string is its index in names, with 8 for no kind, so string and
    // table must keep the same order. An unknown letter gives -1 and an empty long name.
    const int kindIndex = kind == u'-' ? 8 : int(QStringLiteral("HUFRTSKO").indexOf(kind));
    // Columns 7..16 after the shared ones.
    const QString fields[] = {
        day.begin,   day.pause,    day.absent, day.end,       day.worked,
        day.planned, day.overtime, day.note,   QString(kind), kindIndex < 0 ? QString() : names[kindIndex]};
    QStringList r;
    for (int c : columns) {
        QString v;
        if (SharedDayColumn(c, day.date, nameColumn, v))
            r << v;
        else if (c >= 7 && c <= 16)
            r << fields[c - 7];
    }
    return r;
}

QList<OvertimeMonthRow> CollectOvertimeMonths(const QList<OvertimeMonthRow> &rows, QDate from, QDate to)
{
    QList<OvertimeMonthRow> out;
    if (!from.isValid() || !to.isValid() || from > to)
        return out;
    for (const OvertimeMonthRow &r : rows) {
        const QDate first(r.year, r.month, 1);
        // The month of from counts in full: with from at 2024-03-15, the March row is compared
        // with 2024-03-01 and taken.
        if (first.isValid() && first >= QDate(from.year(), from.month(), 1) && first <= to)
            out.append(r);
    }
    return out;
}

QStringList OvertimeRecord(const OvertimeMonthRow &row, const QList<int> &columns, const QString &nameColumn)
{
    const QString fields[] = {nameColumn,
                              row.label,
                              QString::number(row.year),
                              QString::number(row.month),
                              withoutBlanks(row.overtime),
                              withoutBlanks(row.plus),
                              withoutBlanks(row.minus),
                              withoutLineBreaks(row.note),
                              withoutBlanks(row.balance)};
    QStringList r;
    for (int c : columns)
        if (c >= 1 && c <= 9)
            r << fields[c - 1];
    return r;
}

double PeriodInMonths(QDate from, QDate to)
{
    // The first day is not counted: 2024-01-01 to 2024-12-31 is 365 days, about 11.99 months, and
    // a single day gives 0.
    return double(from.daysTo(to)) / 30.436875;
}
