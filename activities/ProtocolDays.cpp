/*
 * Gives other parts of the program the days of a month and writes corrected breaks and absences
 * back. A month may live in the running month's grid, on the previous months page or only in its
 * file, and each access first finds out which applies, so that an open grid and its file do not
 * drift apart. TProtocolWindowDays recognises the current month by the date last given to
 * RefreshToday, which therefore has to run before Month; TAnalysisProtocolWindow goes by the
 * heading of the grid.
 */
#include "activities/ProtocolDays.h"

#include "activities/AnalysisProtocol.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"

#include "foundation/DateTime.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"
#include "protocol/MonthStore.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolWindow.h"

void TProtocolWindowDays::RefreshToday(TDateTime Today)
{
    int day = 0;
    // Year and month are remembered even without a monthStore, because Month compares against
    // them.
    DecodeDate(Today, m_year, m_month, day);
    if (monthStore)
        monthStore->RefreshTodayRow(true, m_year, m_month, day);
}

static TProtocolDays::Day dayOfRow(const MonthGrid &grid, int row)
{
    return {grid.cell(row, MonthGrid::colBegin), grid.cell(row, MonthGrid::colEnd)};
}

QList<TProtocolDays::Day> TProtocolWindowDays::Month(int Year, int Month)
{
    QList<Day> days;
    // Files, when set, serves every month except the current one held by monthStore, whose grid
    // may be newer than its file.
    if (Files && !(Year == m_year && Month == m_month && monthStore)) {
        const analysis::Protocol::Month read = Files->Read(Year, Month);
        days.reserve(read.days.size());
        for (const analysis::Protocol::Day &d : read.days)
            days << Day{d.begin, d.end};
        return days;
    }
    MonthGrid grid(MonthGrid::Role::PreviousMonths);
    const MonthGrid *source = &grid;
    if (Year == m_year && Month == m_month && monthStore) {
        source = &monthStore->CurrentMonth;
    } else {
        // The grid is laid out for the month before the file is read into it; a failed read
        // returns an empty list, not blank days.
        BuildMonthGrid(grid, Year, Month);
        if (ReadPreviousMonthFile(grid, Year, Month, false, false).status != MonthReadStatus::Read)
            return days;
    }
    // Row 0 is the heading, so day 1 is row 1 and lands at index 0 of the list.
    for (int row = 1; row <= source->dayCount(); ++row)
        days << dayOfRow(*source, row);
    return days;
}

namespace
{
bool showsCurrentMonth(int Year, int Month)
{
    // The heading text decides, not today's date, so the answer stays right while the grid still
    // holds another month.
    return monthStore && monthStore->CurrentMonth.cell(0, 0) == MonthHeading(Year, Month);
}
} // namespace

analysis::Protocol::Month TAnalysisProtocolWindow::ReadMonth(int Year, int Month)
{
    if (!showsCurrentMonth(Year, Month))
        return Files ? Files->Read(Year, Month) : analysis::ReadMonthFileDays(Year, Month);
    if (Year == TodayYear && Month == TodayMonth)
        monthStore->RefreshTodayRow(true, Year, Month, TodayDay);
    return analysis::MonthOfGrid(monthStore->CurrentMonth, monthStore->Options.decimalHours);
}

bool TAnalysisProtocolWindow::WriteMonth(int Year, int Month, const QList<Change> &Changes)
{
    if (showsCurrentMonth(Year, Month)) {
        // Refusing before anything is applied leaves the grid and the user's edits as they were.
        if (monthStore->MonthHasUnsavedEdits())
            return false;
        // Today's values come from the running day, which SetTodayBreak and SetTodayAway
        // have corrected.
        QList<Change> past;
        for (const Change &c : Changes)
            if (!(Year == TodayYear && Month == TodayMonth && c.day == TodayDay))
                past << c;
        analysis::ApplyChanges(monthStore->CurrentMonth, past, monthStore->Options.decimalHours);
        monthStore->MarkMonthChanged();
        return monthStore->SaveCurrentMonth(true, TodayYear, TodayMonth, TodayDay);
    }
    if (protocolWindow && ProtocolViewYear == Year && ProtocolViewMonth == Month &&
        protocolWindow->PreviousMonths()->Month.cell(0, 0) == MonthHeading(Year, Month)) {
        if (protocolWindow->PreviousMonthHasUnsavedEdits())
            return false;
        // The changes are worked out on a copy, and the resulting cells then go through the page's
        // own edit call. Both columns are passed for each changed day, even if only one differs.
        MonthGrid changed = protocolWindow->PreviousMonths()->Month;
        analysis::ApplyChanges(changed, Changes, protocolWindow->Options.decimalHours);
        for (const Change &c : Changes)
            for (int col : {int(MonthGrid::colPause), int(MonthGrid::colAbsent)})
                protocolWindow->PreviousCellEdited(c.day, col, changed.cell(c.day, col));
        return protocolWindow->SavePreviousMonth();
    }
    // The month is open nowhere, so its file is changed directly; without a monthStore, default
    // options and day kinds apply.
    const MonthOptions options = monthStore ? monthStore->Options : MonthOptions{};
    const DayKindYear kinds = monthStore ? monthStore->CurrentYearKinds : DayKindYear{};
    return analysis::WriteMonthFileChanges(Year, Month, Changes, kinds, options);
}

void TAnalysisProtocolWindow::SetTodayBreak(qint64 Seconds)
{
    // Without m_send the value is dropped silently.
    if (m_send)
        m_send(QStringLiteral("Pause.Text"), analysis::ClockText(Seconds, false));
}

void TAnalysisProtocolWindow::SetTodayAway(qint64 Seconds)
{
    // The clock keeps the day's absence and writes it into today's row: the recorded
    // absence becomes its value, so the protocol shows and stores the one figure.
    if (m_send)
        m_send(QStringLiteral("Abwesend.Text"), analysis::ClockText(Seconds, true));
}
