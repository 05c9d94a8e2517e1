#include "activities/ProtocolDays.h"

#include "activities/AnalysisProtocol.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Var_und_Const.h"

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

namespace
{
bool showsCurrentMonth(int Year, int Month)
{
    return frmProtokoll && frmProtokoll->CurrentMonth.cell(0, 0) == MonthHeading(Year, Month);
}
} // namespace

analysis::Protocol::Month TAnalysisProtocolWindow::ReadMonth(int Year, int Month)
{
    if (!showsCurrentMonth(Year, Month))
        return analysis::ReadMonthFileDays(Year, Month);
    if (Year == TodayYear && Month == TodayMonth)
        frmProtokoll->RefreshTodayRow(true, Year, Month, TodayDay);
    return analysis::MonthOfGrid(frmProtokoll->CurrentMonth, frmProtokoll->Options.decimalHours);
}

bool TAnalysisProtocolWindow::WriteMonth(int Year, int Month, const QList<Change> &Changes)
{
    if (showsCurrentMonth(Year, Month)) {
        if (frmProtokoll->MonthHasUnsavedEdits())
            return false;
        // Today's values come from the running day, which SetTodayBreak and SetTodayAway
        // have corrected.
        QList<Change> past;
        for (const Change &c : Changes)
            if (!(Year == TodayYear && Month == TodayMonth && c.day == TodayDay))
                past << c;
        analysis::ApplyChanges(frmProtokoll->CurrentMonth, past, frmProtokoll->Options.decimalHours);
        frmProtokoll->MarkMonthChanged();
        return frmProtokoll->SaveCurrentMonth(true, TodayYear, TodayMonth, TodayDay);
    }
    if (frmProtokoll && ProtocolViewYear == Year && ProtocolViewMonth == Month &&
        frmProtokoll->PreviousMonth.cell(0, 0) == MonthHeading(Year, Month)) {
        if (frmProtokoll->PreviousMonthHasUnsavedEdits())
            return false;
        MonthGrid changed = frmProtokoll->PreviousMonth;
        analysis::ApplyChanges(changed, Changes, frmProtokoll->Options.decimalHours);
        for (const Change &c : Changes)
            for (int col : {int(MonthGrid::colPause), int(MonthGrid::colAbsent)})
                frmProtokoll->PreviousCellEdited(c.day, col, changed.cell(c.day, col));
        return frmProtokoll->SavePreviousMonth();
    }
    const MonthOptions options = frmProtokoll ? frmProtokoll->Options : MonthOptions{};
    const DayKindYear kinds = frmProtokoll ? frmProtokoll->CurrentYearKinds : DayKindYear{};
    return analysis::WriteMonthFileChanges(Year, Month, Changes, kinds, options);
}

void TAnalysisProtocolWindow::SetTodayBreak(qint64 Seconds)
{
    if (m_send)
        m_send(QStringLiteral("Pause.Text"), analysis::ClockText(Seconds, false));
}

void TAnalysisProtocolWindow::SetTodayAway(qint64 Seconds)
{
    AwayNow = double(Seconds) / 86400.0;
    AwayTotal = AwayNow;
    if (frmProtokoll)
        frmProtokoll->TodayAbsentText = analysis::ClockText(Seconds, false);
}
