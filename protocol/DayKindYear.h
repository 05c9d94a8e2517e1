#pragma once
// The day kinds of one year, by month and weekday-aligned slot.
//
// Slot s of a month is the s-th cell of a Monday-first calendar column: the 1st of a
// month that begins on Monday lies in slot 1, one that begins on Sunday in slot 7, and 31
// days end at slot 37 at the latest. Slot 38 belongs to the sum row and never holds a day.

#include <QChar>
#include <array>

// Kinds: '-' working day, '+' Saturday, '*' Sunday, 'H' holiday, 'U' vacation, 'F' day
// off, 'R' business trip, 'T' work at home, 'S' training, 'K' sick, 'O' other; QChar()
// (character 0) is no day. Index [month 1..12][slot 1..38]; index 0 is unused.
using DayKindYear = std::array<std::array<QChar, 39>, 13>;

// Monday-first offset of the 1st, by DayOfWeek of the 1st (1 = Sunday .. 7 = Saturday).
inline constexpr std::array<int, 8> SlotOffsetTable{0, 6, 0, 1, 2, 3, 4, 5};

// The slot of day of month of year; 0 for a month outside 1..12.
int DaySlot(int year, int month, int day);

// Fills kinds with the plain calendar of year: '-' on weekdays, '+' on Saturdays, '*' on
// Sundays, no day in the slots outside each month.
void FillPlainDayKinds(DayKindYear &kinds, int year);

// The eight kinds a month or year file stores; every other kind is stored as '-'.
bool IsStoredDayKind(QChar kind);
