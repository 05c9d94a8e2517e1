#include "activities/ProtocolDays.h"

#include "foundation/DateTime.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"
#include "protocol/Protokoll.h"

void TProtocolWindowDays::RefreshToday(TDateTime Today)
{
    int day = 0;
    DecodeDate(Today, m_year, m_month, day);
    if (frmProtokoll)
        frmProtokoll->RefreshTodayRow(true, m_year, m_month, day);
}

static TProtocolDays::Day dayOfRow(const MonthGrid &grid, int row)
{
    return {grid.cell(row, MonthGrid::colBegin), grid.cell(row, MonthGrid::colEnd)};
}

QList<TProtocolDays::Day> TProtocolWindowDays::Month(int Year, int Month)
{
    QList<Day> days;
    MonthGrid grid(MonthGrid::Role::PreviousMonths);
    const MonthGrid *source = &grid;
    if (Year == m_year && Month == m_month && frmProtokoll) {
        source = &frmProtokoll->CurrentMonth;
    } else {
        BuildMonthGrid(grid, Year, Month);
        if (ReadPreviousMonthFile(grid, Year, Month, false, false).status != MonthReadStatus::Read)
            return days;
    }
    for (int row = 1; row <= source->dayCount(); ++row)
        days << dayOfRow(*source, row);
    return days;
}
