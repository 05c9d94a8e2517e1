#pragma once
// The month grid of the protocol: a heading row, one row per day, a sum row and an
// average row, ten text cells each. The current-month page and the previous-months page
// each hold one; the month file, the day arithmetic and the windows work on it.

#include <QChar>
#include <QColor>
#include <QList>
#include <QString>
#include <array>

class MonthGrid
{
public:
    enum Column {
        colDate,     // date in DateFormat; in the heading row the month ("Mär 2024")
        colDay,      // short weekday name
        colBegin,    // time of day "h:nn"
        colPause,    // duration
        colAbsent,   // duration
        colEnd,      // time of day "h:nn", or "23:59:59" for a day that ran past midnight
        colWorked,   // duration, computed
        colPlanned,  // duration
        colOvertime, // signed duration, computed
        colNote,     // free text
        ColCount
    };
    enum class Role { CurrentMonth, PreviousMonths };

    explicit MonthGrid(Role role = Role::CurrentMonth) : m_role(role) {}

    Role role() const { return m_role; }
    bool isCurrentMonth() const { return m_role == Role::CurrentMonth; }

    // Rows: 0 headings, 1..dayCount() the days, sumRow(), averageRow().
    int rowCount() const { return int(m_rows.size()); }
    void setRowCount(int rows);
    int dayCount() const { return rowCount() > 3 ? rowCount() - 3 : 0; }
    int sumRow() const { return rowCount() - 2; }
    int averageRow() const { return rowCount() - 1; }

    // Cells by row and column; outside the grid reads give "" and writes are ignored.
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString &text);

    // The kind a row stands for when no year model is at hand (months of other years):
    // '-' for a plain day, else one of the stored kind letters.
    QChar rowKind(int row) const;
    void setRowKind(int row, QChar kind);

    // A cell's own background; invalid for the grid's default.
    QColor cellColor(int row, int col) const;
    void setCellColor(int row, int col, const QColor &color);

    // MonthFormatFlag: "I" when the grid's durations are decimal hours, "U" for "h:nn".
    QString FormatFlag = QStringLiteral("U");
    // The grid holds edits that are not in the month file yet.
    bool Unsaved = false;

private:
    struct Row {
        std::array<QString, ColCount> cells;
        std::array<QColor, ColCount> colors;
        QChar kind = u'-';
    };
    bool valid(int row, int col) const { return row >= 0 && row < rowCount() && col >= 0 && col < ColCount; }

    Role m_role;
    QList<Row> m_rows;
};

// "Mär 2024": the heading of a month, which also tells which month a grid shows.
QString MonthHeading(int year, int month);

// Lays out the grid for a month with every value cell empty: the headings in the current
// language, the date and weekday of each day, and the "Summe" and "Durchschnitt" labels.
void BuildMonthGrid(MonthGrid &grid, int year, int month);
