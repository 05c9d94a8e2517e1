#pragma once
// The team absence grid: one column per day of two years, five heading rows, the user's
// own row and one row per colleague, each cell a day-kind letter or nothing. The window
// shows it through a table model; here live the layout, the rows, the navigation and the
// text and spreadsheet forms.

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include "protocol/DayKindYear.h"

class TeamCalendar
{
public:
    static constexpr int HeadingRows = 5; // year, month, day, weekday, week
    static constexpr int OwnRow = 5;
    static constexpr int FirstPersonRow = 6;

    // Lays the grid out for firstYear and the year after; person rows are dropped.
    void Build(int firstYear);

    int FirstYear() const { return m_firstYear; }
    int DaysOfFirstYear() const { return m_d1; }
    int DaysOfSecondYear() const { return m_d2; }
    int ColumnCount() const { return m_d1 + m_d2 + 1; }
    int RowCount() const { return FirstPersonRow + m_persons.size(); }

    // The column of date (0 when outside the two years) and the date of a column.
    int ColumnOf(const QDate &date) const;
    QDate DateOf(int col) const;
    // The first column of year (0 when it is neither of the two).
    int FirstColumnOfYear(int year) const;

    // The text of a cell: headings, labels and letters.
    QString Text(int col, int row) const;
    // The letter of a day cell of rows 5.. ("" for none).
    QString Letter(int col, int row) const;
    void SetLetter(int col, int row, const QString &letter);
    QString Label(int row) const;

    // Person rows.
    int PersonCount() const { return m_persons.size(); }
    // The first person row whose label is label; -1 when none.
    int FindPersonRow(const QString &label) const;
    int AppendPerson(const QString &label);
    void RemovePersonRow(int row);
    // The cells of year in row become letters (one per day of the year, "" for none) or, with
    // an empty list, are cleared.
    void SetYearLetters(int row, int year, const QStringList &letters);

    // The own row from kinds of year (the protocol's year model): the absence kinds give
    // their letters, every other day an empty cell.
    void SetOwnYear(int year, const DayKindYear &kinds);

    // Navigation: the column a button leads to from col.
    int DayStep(int col, int delta) const; // by delta days, kept within the grid
    int MonthBack(int col) const;
    int MonthForward(int col) const;

    // The rows as text (GridToText): for each row from firstRow to lastRow the label (person
    // labels without their two-character prefix) and the separator, then the cells from
    // firstCol to lastCol joined by the separator, then CR LF. A last index below the
    // first or negative means the last; a negative first means 0; with firstCol 0 the
    // label part is empty.
    QString GridToText(const QString &separator, int firstCol, int firstRow, int lastCol, int lastRow) const;

private:
    int m_firstYear = 0, m_d1 = 0, m_d2 = 0;
    QVector<QString> m_heading[HeadingRows]; // per column
    QStringList m_labels;                    // per row
    QVector<QString> m_own;                  // per column
    struct Person {
        QString label;
        QVector<QString> letters;
    };
    QVector<Person> m_persons;
};

// The period of the copy: the first day of today's month moved by monthsBefore (<= 0)
// months, and the last day of the month monthsAfter months on.
struct TeamPeriod {
    QDate start, end;
};
TeamPeriod CopyPeriod(const QDate &today, int monthsBefore, int monthsAfter);

// "A1"-style name of a spreadsheet cell; columns 1.. (A = 1), up to 702 (ZZ).
QString ExcelCellName(int col, int row);

// The colour of a team cell's letter (invalid for none).
QColor TeamLetterColour(const QString &letter);
