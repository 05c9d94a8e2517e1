/*
 * Adds up monthly overtime and its corrections from a starting value to a running balance, and
 * splits the latest days into weeks with their own balance. BuildOvertimeAccount reads the month
 * files and puts in the saved corrections, then hands over to RefreshOvertimeAccount, which takes
 * today's month from the live grid, sums the rows and ends with the weeks. A refresh can be
 * repeated without reading files until the month changes; then it builds anew. Month rows hold
 * hours and minutes whatever the settings, while week rows follow in.decimalHours.
 */
#include "protocol/OvertimeAccount.h"

#include "foundation/Calendar.h"
#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/DayRows.h"
#include "protocol/MonthFile.h"

namespace
{

QString monthLabel(int year, int month)
{
    return ShortMonthNames[qBound(1, month, 12)] + u' ' + QString::number(year);
}

bool red(const QString &s)
{
    return s.startsWith(u'-');
}

QString hoursText(qint64 seconds)
{
    return DurationCellText(seconds, false);
}

// A cell of a duration as the file or the grid holds it; empty or unreadable is 0.
qint64 cellSeconds(const QString &text, bool decimal)
{
    qint64 s = 0;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // The sign is taken off before reading and put back afterwards: "-1:30" is read as "1:30" and
    // gives -5400.
    if (t.startsWith(u'-')) {
        return ReadDurationCell(t.mid(1), decimal, s) ? -s : 0;
    }
    return ReadDurationCell(t, decimal, s) ? s : 0;
}

// The month file's overtime in "h:nn": a decimal file's hours are converted.
QString storedOvertime(const MonthFileFigures &f)
{
    const QString t = f.overtimeSum.trimmed();
    // Month rows are later read with decimal false, so a decimal file's text has to be converted
    // here; one that can't be read is passed on as it stands.
    if (!f.decimalFile)
        return t;
    qint64 s = 0;
    if (t.startsWith(u'-'))
        return ReadDecimalHours(t.mid(1), s) ? hoursText(-s) : t;
    return ReadDecimalHours(t, s) ? hoursText(s) : t;
}

// The first month of the account.
void firstMonth(const OvertimeAccountInput &in, int &year, int &month)
{
    // The account starts with the month after the start month: 5/2023 gives June 2023. December
    // moves on to January of the next year, as does a recording that began only in the following
    // year.
    if (in.recordingStartYear == in.startYear + 1 || in.startMonth >= 12) {
        year = in.startYear + 1;
        month = 1;
    } else {
        year = in.startYear;
        month = in.startMonth + 1;
    }
}

QList<OvertimeWeekDay> currentMonthDays(const OvertimeAccountInput &in)
{
    QList<OvertimeWeekDay> days;
    if (!in.currentMonth)
        return days;
    // Grid row d is day d. Days after today are left out, so their planned hours stay out of the
    // running week.
    for (int d = 1; d <= in.todayDay && d <= in.currentMonth->dayCount(); ++d)
        days.append({in.todayYear, in.todayMonth, d, in.currentMonth->cell(d, MonthGrid::colWorked),
                     in.currentMonth->cell(d, MonthGrid::colPlanned),
                     in.currentMonth->cell(d, MonthGrid::colOvertime), in.decimalHours});
    return days;
}

QString weekText(qint64 seconds, bool decimal)
{
    return DurationCellText(seconds, decimal);
}

// Walks the days in date order and closes a row after each Sunday. Last month's days come before
// the current ones, so a week across the change of month stays one row: 29 January to 4 February
// 2024 is a single week.
void computeWeeks(OvertimeAccount &a, const OvertimeAccountInput &in)
{
    a.weeks.clear();
    QList<OvertimeWeekDay> days = a.weeksFromPreviousMonth ? a.previousMonthDays : QList<OvertimeWeekDay>();
    days += currentMonthDays(in);
    qint64 balance = cellSeconds(a.carryBalance, in.decimalHours);
    OvertimeWeekRow row;
    qint64 worked = 0, planned = 0, overtime = 0;
    bool open = false;
    const auto close = [&] {
        row.worked = weekText(worked, in.decimalHours);
        row.planned = weekText(planned, in.decimalHours);
        row.overtime = weekText(overtime, in.decimalHours);
        // Every week moves the balance by its overtime, the running one as well.
        balance += overtime;
        row.balance = weekText(balance, in.decimalHours);
        row.overtimeRed = red(row.overtime);
        row.balanceRed = red(row.balance);
        a.weeks.append(row);
        open = false;
    };
    for (const OvertimeWeekDay &d : days) {
        const TDateTime date = EncodeDate(d.year, d.month, d.day);
        if (!open) {
            row = OvertimeWeekRow{};
            // Only a row that starts on a Monday gets its week number; a list whose first day is a
            // Wednesday opens with text(2670).
            row.label = DayOfWeekIso(date) == 1 ? Format(text(2656), {WeekOfYear(date)}) : text(2670);
            worked = planned = overtime = 0;
            open = true;
        }
        // Each day carries its own form, since last month's file may be decimal while the grid is
        // not, or the other way round.
        worked += cellSeconds(d.worked, d.decimal);
        planned += cellSeconds(d.planned, d.decimal);
        overtime += cellSeconds(d.overtime, d.decimal);
        if (DayOfWeekIso(date) == 7)
            close();
    }
    if (open)
        close();
}

} // namespace

OvertimeAccount BuildOvertimeAccount(const OvertimeAccountInput &in)
{
    OvertimeAccount a;
    if (in.startYear <= 0 || in.startMonth <= 0 || in.todayYear <= 0 || in.todayMonth <= 0)
        return a;
    int y = 0, m = 0;
    firstMonth(in, y, m);
    const int previousYear = in.todayMonth == 1 ? in.todayYear - 1 : in.todayYear;
    const int previousMonth = in.todayMonth == 1 ? 12 : in.todayMonth - 1;
    for (; y < in.todayYear || (y == in.todayYear && m < in.todayMonth); m == 12 ? (m = 1, ++y) : ++m) {
        OvertimeMonthRow row;
        row.year = y;
        row.month = m;
        row.label = monthLabel(y, m);
        const MonthFileFigures f = ReadMonthFileFigures(y, m);
        // Any other status leaves the text empty, which the refresh counts as 0.
        if (f.status == MonthReadStatus::Missing)
            row.overtime = hoursText(0);
        else if (f.status == MonthReadStatus::Read)
            row.overtime = storedOvertime(f);
        if (y == previousYear && m == previousMonth) {
            a.weeksFromPreviousMonth = true;
            // days[0] is day 1. Entries past the end of the month are dropped, since computeWeeks
            // makes a date of each one.
            for (int d = 0; d < f.days.size() && d < DaysInAMonth(y, m); ++d)
                a.previousMonthDays.append(
                    {y, m, d + 1, f.days[d].worked, f.days[d].planned, f.days[d].overtime, f.decimalFile});
        }
        a.months.append(row);
    }
    OvertimeMonthRow current;
    current.year = in.todayYear;
    current.month = in.todayMonth;
    current.label = monthLabel(in.todayYear, in.todayMonth);
    // Today's row is always the last one, even when the loop added none; RefreshOvertimeAccount
    // relies on that.
    a.months.append(current);
    for (OvertimeMonthRow &row : a.months)
        if (const OvertimeCorrection *c = in.corrections.find(row.year, row.month)) {
            row.plus = c->plus;
            row.minus = c->minus;
            row.note = c->note;
        }
    RefreshOvertimeAccount(a, in);
    return a;
}

void RefreshOvertimeAccount(OvertimeAccount &a, const OvertimeAccountInput &in)
{
    if (a.months.isEmpty())
        return;
    // A change of month since the account was built: the month that ended now has its file,
    // and today's month gets its row. Corrections typed and not yet saved stay.
    const OvertimeMonthRow &last = a.months.last();
    // Counting months as year * 12 + month puts December 2023 (24288) directly before January 2024
    // (24289). The rebuilt account ends with today's month, so the refresh inside
    // BuildOvertimeAccount does not come in here again.
    if (last.year * 12 + last.month < in.todayYear * 12 + in.todayMonth && in.todayYear > 0) {
        OvertimeAccount rolled = BuildOvertimeAccount(in);
        for (OvertimeMonthRow &row : rolled.months)
            for (const OvertimeMonthRow &old : std::as_const(a.months))
                if (old.year == row.year && old.month == row.month) {
                    row.plus = old.plus;
                    row.minus = old.minus;
                    row.note = old.note;
                }
        // last refers into the list replaced here and must not be used below.
        a = rolled;
        if (a.months.isEmpty())
            return;
    }
    // The current month from the live grid.
    OvertimeMonthRow &current = a.months.last();
    if (in.currentMonth) {
        const QString sum =
            in.currentMonth->cell(in.currentMonth->sumRow(), MonthGrid::colOvertime).trimmed();
        current.overtime = in.decimalHours ? hoursText(cellSeconds(sum, true)) : sum;
    }

    QString start = in.startValue;
    start.remove(u' ');
    start.replace(u':', FormatSettings.TimeSeparator);
    qint64 balance = cellSeconds(start, false);
    qint64 sumOvertime = 0, sumPlus = 0, sumMinus = 0;
    // With last month among the rows, the weeks start at its first day and need the balance of the
    // month before it, third from the end: of 5 rows that is index 2.
    const int carryIndex = a.weeksFromPreviousMonth ? int(a.months.size()) - 3 : -1;
    a.carryLabel = QString(text(2626)).remove(u'&');
    a.carryBalance = QStringLiteral("0");
    for (int i = 0; i < a.months.size(); ++i) {
        OvertimeMonthRow &row = a.months[i];
        row.label = monthLabel(row.year, row.month); // also after a change of language
        const qint64 overtime = cellSeconds(row.overtime, false);
        if (overtime == 0)
            row.overtime = hoursText(0);
        const qint64 plus = cellSeconds(row.plus, false), minus = cellSeconds(row.minus, false);
        if (plus == 0)
            row.plus.clear();
        if (minus == 0)
            row.minus.clear();
        balance += overtime + plus - minus;
        sumOvertime += overtime;
        sumPlus += plus;
        sumMinus += minus;
        row.balance = hoursText(balance);
        row.overtimeRed = red(row.overtime);
        row.balanceRed = balance < 0;
        if (i == carryIndex) {
            a.carryLabel = row.label;
            a.carryBalance = DurationCellText(balance, in.decimalHours);
        }
    }
    a.sumOvertime = hoursText(sumOvertime);
    a.sumPlus = hoursText(sumPlus);
    a.sumMinus = hoursText(sumMinus);
    a.totalCorrection = sumPlus != 0 && sumMinus != 0
                            ? text(2630) + QStringLiteral(" = ") + hoursText(sumPlus - sumMinus)
                            : QString();
    a.balance = hoursText(balance);
    a.balanceRed = balance < 0;
    computeWeeks(a, in);
}

// November 2023 to February 2024 gives text(2632) followed by _202311-202402.html, the months
// padded to two digits. An account without rows gets an empty name.
QString OvertimeHtmlFileName(const OvertimeAccount &a)
{
    if (a.months.isEmpty())
        return QString();
    const OvertimeMonthRow &first = a.months.first(), &last = a.months.last();
    return Format(QStringLiteral("%s_%d%2.2d-%d%2.2d.html"),
                  {text(2632), first.year, first.month, last.year, last.month});
}
