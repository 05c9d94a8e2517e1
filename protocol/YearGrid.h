#pragma once
// The year grid and the year overview file "<year>/Jahresübersicht_<year>.txt".
//
// A year grid has 13 columns (the weekday labels, then one column per month) and 39 rows
// (the headings, 37 weekday-aligned day slots, the "Sum" row). Each day cell shows the
// worked time (or a calendar-week label, or the day number) and carries the date as its
// hint; a holiday's hint adds its name on a second line. The routines here lay a grid
// out, colour it by the day kinds, count the kinds and read and write the year file;
// they keep no state of their own, the protocol window and the team calendar own the
// grids and their DayKindYear.

#include <QColor>
#include <QString>
#include <array>

#include "protocol/DayKindYear.h"
#include "protocol/HolidayTakeOver.h"

class YearGrid
{
public:
    static constexpr int ColCount = 13;
    static constexpr int RowCount = 39;
    static constexpr int SumRow = 38;

    struct Cell {
        QString text;
        QString hint;      // the date ("DD.MM."), for a holiday followed by CR LF and its name
        QColor background; // invalid: the grid's default
        QColor fontColor;  // invalid: the default text colour
        QString fontName;  // empty: the grid's font
        bool bold = false;
    };

    Cell &at(int col, int row) { return m_cells[clampCol(col)][clampRow(row)]; }
    const Cell &at(int col, int row) const { return m_cells[clampCol(col)][clampRow(row)]; }
    QString text(int col, int row) const { return at(col, row).text; }
    void setText(int col, int row, const QString &s) { at(col, row).text = s; }

private:
    static int clampCol(int c) { return c < 0 ? 0 : c >= ColCount ? ColCount - 1 : c; }
    static int clampRow(int r) { return r < 0 ? 0 : r >= RowCount ? RowCount - 1 : r; }
    std::array<std::array<Cell, RowCount>, ColCount> m_cells{};
};

// Flags of one grid, index 1..10: 1..8 show the kinds H, U, F, R, T, S, K, O in their
// colours; 9 the calendar week in the Monday cells; 10 the day number in the day cells.
using YearGridOptions = std::array<bool, 11>;
inline YearGridOptions AllKindsShown()
{
    YearGridOptions o{};
    for (int i = 1; i <= 8; ++i)
        o[i] = true;
    return o;
}

// The stored kinds in the order of the filter flags and of the kind colours.
inline constexpr char16_t KindLetters[8] = {u'H', u'U', u'F', u'R', u'T', u'S', u'K', u'O'};
// Index 1..8 of a stored kind letter among KindLetters; 0 for any other kind.
int KindFlagIndex(QChar kind);
// The colour a kind is shown in (DayKindColors): a stored kind's own colour, the Saturday
// or Sunday colour, the no-day colour; invalid for a working day.
QColor DayKindColor(QChar kind);
// The grey the year grids give the sum row and that stands for "no day" besides the
// no-day colour.
inline const QColor ButtonFaceColor{0xF0, 0xF0, 0xF0};
inline const QColor SilverColor{0xC0, 0xC0, 0xC0};

// The holiday take-over's view of a year grid: names go into the day cells' hints, kinds
// paint the cells in their colours (a working day back in the grid's own).
class YearGridHolidayCells final : public HolidayGridCells
{
public:
    explicit YearGridHolidayCells(YearGrid &grid) : m_grid(grid) {}
    void SetHolidayName(int month, int slot, const QString &name) override;
    void SetKindColour(int month, int slot, QChar kind) override;

private:
    YearGrid &m_grid;
};

// Whether the cell of a year grid is a day (not in the no-day colour, not silver).
bool IsDayCell(const YearGrid &grid, int col, int row);
// The holiday name of a day cell: its hint after the first line break, at most 64
// characters.
QString HolidayNameOfCell(const YearGrid &grid, int col, int row);

// The weekday labels of the top row, the "Sum" heading and the month labels in the
// current language.
void LabelYearGrid(YearGrid &grid);
// Lays out the labels and the "Sum" row, then FillYearGrid.
void BuildYearGrid(YearGrid &grid, DayKindYear &kinds, int year, const YearGridOptions &options,
                   bool readFiles, bool decimalHours);
// The plain calendar of year into kinds and the day cells; with readFiles then
// ReadYearIntoGrid.
void FillYearGrid(YearGrid &grid, DayKindYear &kinds, int year, const YearGridOptions &options,
                  bool readFiles, bool decimalHours);
// The year file into kinds, the colours and the holiday names; the month files' worked
// times (months before today's for the current year) into the day cells and the sum row,
// in the display form of decimalHours.
void ReadYearIntoGrid(YearGrid &grid, DayKindYear &kinds, int year, const YearGridOptions &options,
                      bool decimalHours);

// The day kinds of year from its year file alone (no month files, nothing shown).
void LoadYearKinds(int year, DayKindYear &kinds);

// "2024/Jahresübersicht_2024.txt" below UserDir, and the name for messages.
QString YearFileRelativeName(int year);
QString YearFilePath(int year);
// The year file's text for grid and kinds: Windows-1252 is applied by the writer.
QString YearFileText(const YearGrid &grid, const DayKindYear &kinds);
// Writes the year file through a temporary file in the year folder that replaces the old
// one only when complete. False (with the message shown) when not written.
bool WriteYearFile(const YearGrid &grid, int year, const DayKindYear &kinds);
// WriteYearFile, then the user's absence file of a current or later year when absences
// are published (stamped with now).
bool SaveYearGrid(const YearGrid &grid, int year, const DayKindYear &kinds, double now);

// Counts of the kinds of a year: holiday, working day, other, sick, training, work at
// home, business trip, day off, vacation (the order of the counters).
using DayKindCounts = std::array<int, 9>;
// Counts the kinds of slots 1..37 of every month; with a grid, each month's number of
// absence days goes into its sum row.
DayKindCounts CountDayKinds(YearGrid *grid, const DayKindYear &kinds);
// The counts of one month in the same order.
DayKindCounts CountMonthKinds(const DayKindYear &kinds, int month);
// Gives one day back its weekday kind and colour; returns the cell's new background.
QColor ResetDayKind(YearGrid &grid, DayKindYear &kinds, int col, int row);
// Colours every day cell by its kind and the filter flags.
void ColorYearGrid(YearGrid &grid, const DayKindYear &kinds, const YearGridOptions &options);

// The highlighted label cells of a year grid: the heading of the column and the label of
// the row of the cell last selected; the row label shows that day's hint meanwhile.
struct GridHighlight {
    int col = 0, row = 0;
    QString savedRowLabel;
};
// Puts the previous label cells back and highlights those of (col, row) in
// HighlightColour; a fixed index (0) keeps the previous one in its direction.
void HighlightGridHeaders(YearGrid &grid, int col, int row, GridHighlight &highlight);
// Puts the label cells back (before saving, copying, writing the web page).
void ClearGridHighlight(YearGrid &grid, GridHighlight &highlight);
inline const QColor HighlightColour = QColor::fromRgb(0xFF, 0x88, 0x08); // $0888FF

// The year as a web page below UserDir + "HTML/" ("Jahresübersicht_2024.html"): the grid
// with its colours, today's day (todayMonth, todaySlot; 0: none) in the today colour, a
// legend of every kind colour with its count and the footer. The path, or "" when it
// could not be written (the message was shown).
QString WriteYearHtml(const YearGrid &grid, const DayKindCounts &counts, int todayMonth = 0,
                      int todaySlot = 0);
