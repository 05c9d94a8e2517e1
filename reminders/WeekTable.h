#pragma once
// The week overview's table without its window: the current ISO week day by day (date,
// weekday, time worked, planned time, overtime) with the week's totals, each day's row
// coloured by its day kind, as it is shown and as it is written into an HTML page.

#include <QColor>
#include <QString>
#include <array>

#include "foundation/DateTime.h"
#include "protocol/WeekFigures.h"

struct WeekCell {
    QString text;
    QColor background; // invalid: the grid's own (white)
    QColor font;       // invalid: the window text colour
    bool fixed = false;
    bool bold = false;
    bool right = false;
};

inline constexpr int WeekColumns = 5, WeekRows = 9;
// The orange of the selected row's first two cells and of the selected column's heading.
inline const QColor WeekMarkColour{0xFF, 0x88, 0x08};

struct WeekTable {
    std::array<std::array<WeekCell, WeekRows>, WeekColumns> cells; // [column][row]
    WeekCell &at(int col, int row) { return cells[col][row]; }
    const WeekCell &at(int col, int row) const { return cells[col][row]; }
};

// The table of the figures in the current language, without selection marks. The dates are
// in dateFormat.
WeekTable WeekOverviewTable(const WeekFigures &figures, const QString &dateFormat);
// The selection marks: cells (0, row), (1, row) and (col, 0) in orange.
void MarkWeekSelection(WeekTable &table, int col, int row);

// "KW05" (text 2656) of the figures' week.
QString WeekNumberText(const WeekFigures &figures);
// The year the week belongs to: the year of its Thursday (29 December 2025 lies in week 1
// of 2026).
int WeekYear(const WeekFigures &figures);
// "Wochenübersicht_2026_KW05.html" (text 300, the week's year, the week).
QString WeekPageFileName(const WeekFigures &figures);
// The whole page: title text 300, the week and the moment of writing in format "c".
QString WeekPageHtml(const WeekTable &table, const WeekFigures &figures, TDateTime now);
