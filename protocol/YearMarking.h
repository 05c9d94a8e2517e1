#pragma once
// Marking days of a year grid, as the protocol window's menu, counters and mouse do it.
// Each routine works on the grid's model and its DayKindYear and tells whether a day
// changed; the window recolours by its filters and marks the month as changed.

#include <QChar>
#include <array>

#include "protocol/YearGrid.h"

// What a dragged kind counter carries (one byte, the kind letter), and what a dragged year
// overview carries (its year as decimal text).
inline constexpr const char *DayKindMime = "application/x-tymclock-daykind";
inline constexpr const char *YearGridMime = "application/x-tymclock-yeargrid";

// Whether (col, row) is a day of the year grid: a month column, a slot row and a kind.
bool IsYearDay(const YearGrid &grid, const DayKindYear &kinds, int col, int row);

// Gives the day a kind: a stored kind (H, U, F, R, T, S, K, O) is set with its colour, a
// plain kind ('-', '+', '*') gives the day back its weekday kind (ResetDayKind); so a
// dropped working-day counter clears a day. False, and nothing changed, when the cell is
// no day (also one in the no-day colour or silver) or the kind is unknown.
bool MarkYearDay(YearGrid &grid, DayKindYear &kinds, int col, int row, QChar kind);

// The kind popup for a cell: each item (in the order of KindLetters) checked when the day
// has its kind and enabled only while its kind is shown. isDay false: no popup.
struct KindMenuState {
    bool isDay = false;
    std::array<bool, 8> checked{};
    std::array<bool, 8> enabled{};
};
KindMenuState KindMenuFor(const DayKindYear &kinds, int col, int row, const YearGridOptions &options);
