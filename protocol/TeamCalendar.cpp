/*
 * Lays two consecutive years out as one table with a column per day, column 0 holding the row
 * labels, and heading rows above the own row and the person rows. Build fixes the year lengths and
 * empties the table, so it has to run before letters are filled in. Dates become columns through
 * ColumnOf and FirstColumnOfYear, and DateOf turns them back. Text is the common read path for
 * labels, headings and letters, which the month walk and the text export both use.
 */
#include "protocol/TeamCalendar.h"

#include <algorithm>

#include "foundation/Calendar.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/YearGrid.h"

void TeamCalendar::Build(int firstYear)
{
    m_firstYear = firstYear;
    m_d1 = QDate(firstYear, 1, 1).daysInYear();
    m_d2 = QDate(firstYear + 1, 1, 1).daysInYear();
    const int n = ColumnCount();
    for (auto &h : m_heading)
        h = QVector<QString>(n);
    m_own = QVector<QString>(n);
    // The letter vectors of the persons are sized for the previous pair of years, so they can't be
    // kept.
    m_persons.clear();
    int week = 0;
    for (int c = 1; c < n; ++c) {
        const QDate d = DateOf(c);
        m_heading[0][c] = QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
        m_heading[1][c] = QString::number(d.month());
        m_heading[2][c] = QString::number(d.day());
        m_heading[3][c] = ShortDayNames[d.dayOfWeek()];
        // The number is computed on Mondays and carried through the week; the zero test gives the
        // first column one when 1 January isn't a Monday.
        if (week == 0 || d.dayOfWeek() == 1)
            week = WeekOfYear(FromQDate(d));
        m_heading[4][c] = QString::number(week);
    }
}

int TeamCalendar::ColumnOf(const QDate &date) const
{
    if (date.year() == m_firstYear)
        return date.dayOfYear();
    if (date.year() == m_firstYear + 1)
        return m_d1 + date.dayOfYear();
    // Column 0 holds labels, so 0 can stand for a date outside both years. With 2023 as first
    // year, 1 January 2024 is 365 + 1 = 366.
    return 0;
}

QDate TeamCalendar::DateOf(int col) const
{
    if (col < 1 || col >= ColumnCount())
        return {};
    return QDate(m_firstYear, 1, 1).addDays(col - 1);
}

int TeamCalendar::FirstColumnOfYear(int year) const
{
    return year == m_firstYear ? 1 : year == m_firstYear + 1 ? m_d1 + 1 : 0;
}

QString TeamCalendar::Label(int row) const
{
    static const int ids[HeadingRows + 1] = {3525, 3526, 3527, 3528, 3529, 3530};
    if (row >= 0 && row <= OwnRow)
        return text(ids[row]);
    if (row >= FirstPersonRow && row < RowCount())
        return m_persons[row - FirstPersonRow].label;
    return QString();
}

QString TeamCalendar::Letter(int col, int row) const
{
    if (col < 1 || col >= ColumnCount())
        return QString();
    if (row == OwnRow)
        return m_own[col];
    if (row >= FirstPersonRow && row < RowCount())
        return m_persons[row - FirstPersonRow].letters[col];
    return QString();
}

// Heading rows and positions outside the table are ignored without a report.
void TeamCalendar::SetLetter(int col, int row, const QString &letter)
{
    if (col < 1 || col >= ColumnCount())
        return;
    if (row == OwnRow)
        m_own[col] = letter;
    else if (row >= FirstPersonRow && row < RowCount())
        m_persons[row - FirstPersonRow].letters[col] = letter;
}

QString TeamCalendar::Text(int col, int row) const
{
    if (col == 0)
        return Label(row);
    if (row >= 0 && row < HeadingRows)
        return col < ColumnCount() ? m_heading[row][col] : QString();
    return Letter(col, row);
}

int TeamCalendar::FindPersonRow(const QString &label) const
{
    for (int i = 0; i < m_persons.size(); ++i)
        if (m_persons[i].label == label)
            return FirstPersonRow + i;
    return -1;
}

// Duplicate labels are not checked, and FindPersonRow finds only the first. The returned row
// shifts up by one when a person above it is removed.
int TeamCalendar::AppendPerson(const QString &label)
{
    m_persons.append({label, QVector<QString>(ColumnCount())});
    return RowCount() - 1;
}

void TeamCalendar::RemovePersonRow(int row)
{
    if (row >= FirstPersonRow && row < RowCount())
        m_persons.remove(row - FirstPersonRow);
}

void TeamCalendar::SetYearLetters(int row, int year, const QStringList &letters)
{
    const int first = FirstColumnOfYear(year);
    if (first == 0)
        return;
    const int days = QDate(year, 1, 1).daysInYear();
    // Covers the whole year, so a short list blanks the remaining days: 365 letters in a leap year
    // leave 31 December empty.
    for (int i = 0; i < days; ++i)
        SetLetter(first + i, row, i < letters.size() ? letters[i] : QString());
}

void TeamCalendar::SetOwnYear(int year, const DayKindYear &kinds)
{
    const int first = FirstColumnOfYear(year);
    if (first == 0)
        return;
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
        const QChar kind = kinds[d.month()][DaySlot(year, d.month(), d.day())];
        // dayOfYear counts from 1, hence the - 1. Kinds without a positive flag index are stored
        // as blanks.
        m_own[first + d.dayOfYear() - 1] = KindFlagIndex(kind) > 0 ? QString(kind) : QString();
    }
}

int TeamCalendar::DayStep(int col, int delta) const
{
    // The lower bound 1 keeps the step out of the label column.
    return std::clamp(col + delta, 1, ColumnCount() - 1);
}

namespace
{

// Walks up to 31 columns from col in direction dir: the first column of the same day of the
// month wins; else the last column visited of the month the walk entered first.
int monthWalk(const TeamCalendar &t, int col, int dir)
{
    const QString day = t.Text(col, 2);
    QString tracked = t.Text(col, 1);
    bool changed = false;
    int result = dir > 0 ? t.ColumnCount() - 1 : col;
    for (int k = 1; k <= 31; ++k) {
        const int c = col + dir * k;
        // At an edge without a matching day the walk stops on the edge column: 15 January of the
        // first year goes back to column 1.
        if (c < 1 || c > t.ColumnCount() - 1)
            break;
        // The month is switched only once. From 31 January forward, February becomes the tracked
        // month and the first days of March no longer count, so the result is the last day of
        // February.
        if (!changed && t.Text(c, 1) != tracked) {
            tracked = t.Text(c, 1);
            changed = true;
        }
        if (t.Text(c, 2) == day)
            return c;
        if (t.Text(c, 1) == tracked)
            result = c;
    }
    return result;
}

} // namespace

int TeamCalendar::MonthBack(int col) const
{
    return monthWalk(*this, col, -1);
}

int TeamCalendar::MonthForward(int col) const
{
    return monthWalk(*this, col, +1);
}

QString TeamCalendar::GridToText(const QString &sep, int firstCol, int firstRow, int lastCol,
                                 int lastRow) const
{
    firstCol = std::max(firstCol, 0);
    firstRow = std::max(firstRow, 0);
    // An end that is negative, before the start or past the table means up to the last column;
    // rows follow the same rule.
    if (lastCol < firstCol || lastCol < 0 || lastCol >= ColumnCount())
        lastCol = ColumnCount() - 1;
    if (lastRow < firstRow || lastRow < 0 || lastRow >= RowCount())
        lastRow = RowCount() - 1;
    QString out;
    for (int r = firstRow; r <= lastRow; ++r) {
        // A range starting after column 0 still gets its labels, with the first two characters cut
        // from those of persons. Starting at column 0, Text delivers the labels uncut.
        if (firstCol > 0) {
            QString label = Label(r);
            if (r > OwnRow)
                label = label.mid(2);
            out += label + sep;
        }
        for (int c = firstCol; c <= lastCol; ++c) {
            out += Text(c, r);
            if (c < lastCol)
                out += sep;
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

// Both offsets are added, so a negative monthsBefore reaches back: 15 March 2024 with -1 and 2
// gives 1 February to 31 May.
TeamPeriod CopyPeriod(const QDate &today, int monthsBefore, int monthsAfter)
{
    const QDate first(today.year(), today.month(), 1);
    const QDate endMonth = first.addMonths(monthsAfter);
    return {first.addMonths(monthsBefore), QDate(endMonth.year(), endMonth.month(), endMonth.daysInMonth())};
}

QString ExcelCellName(int col, int row)
{
    QString name;
    int q = col / 26, r = col % 26;
    // Letters have no zero digit, so a remainder of 0 becomes Z and borrows one from the front: 52
    // gives 2 and 0, then 1 and 26, which is AZ.
    if (r == 0) {
        r = 26;
        --q;
    }
    if (q > 0)
        name += QChar(u'A' + q - 1);
    name += QChar(u'A' + r - 1);
    return name + QString::number(row);
}

QColor TeamLetterColour(const QString &letter)
{
    // The size test comes first because at(0) needs a character. An invalid colour means the
    // letter has none.
    if (letter.size() != 1 || KindFlagIndex(letter.at(0)) == 0)
        return QColor();
    return DayKindColor(letter.at(0));
}
