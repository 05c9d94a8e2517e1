#pragma once
// The distribution of the active holidays over a range of years: on which weekdays and in
// which months they fall, year by year, with the sum and the average per year. A table
// of texts that the window shows, copies and writes as an HTML page.

#include <QList>
#include <QString>
#include <QStringList>

#include "protocol/HolidayTables.h"

class DistributionTable
{
public:
    // Fixed rows: 0 heading, 1 [weekdays], 2..6 Monday..Friday, 7 [weekend], 8 Saturday,
    // 9 Sunday, 10 [months], 11..22 January..December, 23 [holidays]; from 24 one row per
    // active holiday.
    static constexpr int RowWeekdays = 1, RowWeekend = 7, RowMonths = 10, RowHolidays = 23, FixedRows = 24;
    static bool IsGroupRow(int row)
    {
        return row == RowWeekdays || row == RowWeekend || row == RowMonths || row == RowHolidays;
    }

    // The labels and the three columns 0, "Summe", "Durchschnitt" of a table not yet
    // calculated.
    DistributionTable();

    int rowCount() const { return int(m_cells.size()); }
    int columnCount() const { return m_cells.isEmpty() ? 0 : int(m_cells.first().size()); }
    QString cell(int row, int column) const { return m_cells.value(row).value(column); }
    int sumColumn() const { return columnCount() - 2; }
    int startYear = 0, endYear = -1;

    // Recounts for the years startYear..endYear (none when end < start).
    void Compute(const HolidaySelection &s, int startYear, int endYear);

    // The whole table as text: cells separated by TAB, rows ended by CR LF.
    QString CopyText() const;
    // The HTML page with its title, caption and footer.
    QString Html(const QString &title) const;

private:
    void setCell(int row, int column, const QString &value) { m_cells[row][column] = value; }
    void increment(int row, int column);
    QList<QStringList> m_cells;
};

// The page's title, and its file below UserDir: "HTML/Feiertage_D-HE_1965-2008.html".
QString DistributionTitle(const HolidaySelection &s, int startYear, int endYear);
QString DistributionFileName(const HolidaySelection &s, int startYear, int endYear);

// Writes the page (through a temporary file, owner-only) and opens it with the desktop's
// handler. A failure shows text 107 with the file's name and returns false.
bool WriteDistributionPage(const DistributionTable &table, const HolidaySelection &s);
