/*
 * Decides whether a grid cell is a day, changes a day's kind, and derives the kind popup's state
 * from it. A stored kind and its background are set together, so the letter and the colour agree.
 * The range check comes before kinds is indexed, so a cell outside the months and slots is refused
 * rather than read.
 */
#include "protocol/YearMarking.h"

#include "protocol/DayKindYear.h"

namespace
{

bool isPlainKind(QChar kind)
{
    return kind == u'-' || kind == u'+' || kind == u'*';
}

bool inDayRange(int col, int row)
{
    return col >= 1 && col <= 12 && row >= 1 && row <= 37;
}

} // namespace

bool IsYearDay(const YearGrid &grid, const DayKindYear &kinds, int col, int row)
{
    if (!inDayRange(col, row))
        return false;
    const QChar kind = kinds[col][row];
    return !kind.isNull() && kind != QChar(13) && IsDayCell(grid, col, row);
}

bool MarkYearDay(YearGrid &grid, DayKindYear &kinds, int col, int row, QChar kind)
{
    if (!IsYearDay(grid, kinds, col, row))
        return false;
    if (isPlainKind(kind)) {
        ResetDayKind(grid, kinds, col, row);
        return true;
    }
    if (!IsStoredDayKind(kind))
        return false;
    kinds[col][row] = kind;
    grid.at(col, row).background = DayKindColor(kind);
    return true;
}

KindMenuState KindMenuFor(const DayKindYear &kinds, int col, int row, const YearGridOptions &options)
{
    KindMenuState s;
    if (!inDayRange(col, row))
        return s;
    const QChar kind = kinds[col][row];
    s.isDay = !kind.isNull() && kind != QChar(13);
    if (!s.isDay)
        return s;
    // options runs one ahead of KindLetters: item 0 follows options[1], item 7 options[8].
    for (int i = 0; i < 8; ++i) {
        s.checked[i] = kind == QChar(KindLetters[i]);
        s.enabled[i] = options[i + 1];
    }
    return s;
}
