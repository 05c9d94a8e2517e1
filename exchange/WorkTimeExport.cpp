#include "exchange/WorkTimeExport.h"

#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Var_und_Const.h"
#include "protocol/DayRows.h"

namespace
{

// An end of work that is set and not midnight: the day was worked.
bool hasWorkEnd(const QString &end)
{
    if (end.trimmed().isEmpty())
        return false;
    qint64 seconds = 0;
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
    const int kindIndex = kind == u'-' ? 8 : int(QStringLiteral("HUFRTSKO").indexOf(kind));
    QStringList r;
    for (int c : columns) {
        switch (c) {
        case 1:
            r << nameColumn;
            break;
        case 2:
            r << FormatDateTime(DateFormat, FromQDate(day.date));
            break;
        case 3:
            r << QString::number(day.date.year());
            break;
        case 4:
            r << QString::number(day.date.month());
            break;
        case 5:
            r << QString::number(day.date.day());
            break;
        case 6:
            r << ShortDayNames[day.date.dayOfWeek()];
            break;
        case 7:
            r << day.begin;
            break;
        case 8:
            r << day.pause;
            break;
        case 9:
            r << day.absent;
            break;
        case 10:
            r << day.end;
            break;
        case 11:
            r << day.worked;
            break;
        case 12:
            r << day.planned;
            break;
        case 13:
            r << day.overtime;
            break;
        case 14:
            r << day.note;
            break;
        case 15:
            r << QString(kind);
            break;
        case 16:
            r << (kindIndex < 0 ? QString() : names[kindIndex]);
            break;
        default:
            break;
        }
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
        if (first.isValid() && first >= QDate(from.year(), from.month(), 1) && first <= to)
            out.append(r);
    }
    return out;
}

QStringList OvertimeRecord(const OvertimeMonthRow &row, const QList<int> &columns, const QString &nameColumn)
{
    QStringList r;
    for (int c : columns) {
        switch (c) {
        case 1:
            r << nameColumn;
            break;
        case 2:
            r << row.label;
            break;
        case 3:
            r << QString::number(row.year);
            break;
        case 4:
            r << QString::number(row.month);
            break;
        case 5:
            r << withoutBlanks(row.overtime);
            break;
        case 6:
            r << withoutBlanks(row.plus);
            break;
        case 7:
            r << withoutBlanks(row.minus);
            break;
        case 8:
            r << withoutLineBreaks(row.note);
            break;
        case 9:
            r << withoutBlanks(row.balance);
            break;
        default:
            break;
        }
    }
    return r;
}

double PeriodInMonths(QDate from, QDate to)
{
    return double(from.daysTo(to)) / 30.436875;
}
