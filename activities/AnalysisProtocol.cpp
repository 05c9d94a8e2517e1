/*
 * Connects the analysis to the protocol's month grids in both directions. For reading, a month
 * file is loaded into a grid and its rows become Protocol::Day values; for writing, changes are
 * put into a freshly loaded grid, which is recomputed and saved. The flag for decimal cells must
 * match the form of the grid's durations in either direction.
 */
#include "activities/AnalysisProtocol.h"

#include "protocol/MonthFile.h"
#include "settings/SettingsStore.h"

namespace analysis
{

Options AnalysisOptionsOf(const SettingsStore &Store)
{
    Options o;
    o.deactivated = Store.boolValue(QStringLiteral("cbxDeAkt"));
    o.keepEmptyActivities = Store.boolValue(QStringLiteral("cbxLeereAkt"));
    o.dropDaysWithoutWork = Store.boolValue(QStringLiteral("cbxDelDaysWithoutAkt"));
    o.writeBackToProtocol = Store.boolValue(QStringLiteral("cbxAutoPausenausgleich"));
    o.alsoToday = Store.boolValue(QStringLiteral("cbxAuchFuerHeute"));
    o.userName = Store.textValue(QStringLiteral("edtName")).trimmed();
    return o;
}

Protocol::Month MonthOfGrid(const MonthGrid &Grid, bool DecimalCells)
{
    Protocol::Month month;
    month.read = true;
    // Rounds to the nearest minute, halves up: 89 seconds become 60, 90 become 120. Blank,
    // unreadable or negative cells give has = false and zero seconds.
    auto minutes = [DecimalCells](const QString &text, bool &has, qint64 &seconds) {
        has = !text.trimmed().isEmpty() && ReadDurationCell(text, DecimalCells, seconds) && seconds >= 0;
        if (has)
            seconds = (seconds + 30) / 60 * 60;
        else
            seconds = 0;
    };
    // Grid row n is day n, as row 0 is not a day; days[0] is therefore the first of the month.
    for (int row = 1; row <= Grid.dayCount(); ++row) {
        Protocol::Day d;
        d.begin = Grid.cell(row, MonthGrid::colBegin);
        d.end = Grid.cell(row, MonthGrid::colEnd);
        minutes(Grid.cell(row, MonthGrid::colPause), d.hasPause, d.pause);
        minutes(Grid.cell(row, MonthGrid::colAbsent), d.hasAbsent, d.absent);
        month.days << d;
    }
    return month;
}

Protocol::Month ReadMonthFileDays(int Year, int Month)
{
    MonthGrid grid(MonthGrid::Role::PreviousMonths);
    BuildMonthGrid(grid, Year, Month);
    // The empty Month has read = false, which sets it apart from a month that was read but has
    // blank days.
    if (ReadPreviousMonthFile(grid, Year, Month, false, false).status != MonthReadStatus::Read)
        return {};
    return MonthOfGrid(grid, false);
}

// The day number serves directly as the grid row. Cells without a changed flag stay untouched, and
// an empty flag wins over the seconds given.
void ApplyChanges(MonthGrid &Grid, const QList<Protocol::Change> &Changes, bool DecimalCells)
{
    for (const Protocol::Change &c : Changes) {
        if (c.pauseChanged)
            Grid.setCell(c.day, MonthGrid::colPause,
                         c.pauseEmpty ? QString() : DurationCellText(c.pause, DecimalCells));
        if (c.absentChanged)
            Grid.setCell(c.day, MonthGrid::colAbsent,
                         c.absentEmpty ? QString() : DurationCellText(c.absent, DecimalCells));
    }
}

bool WriteMonthFileChanges(int Year, int Month, const QList<Protocol::Change> &Changes,
                           const DayKindYear &CurrentYearKinds, const MonthOptions &Options)
{
    MonthGrid grid(MonthGrid::Role::PreviousMonths);
    const MonthReadOutcome read = LoadPreviousMonth(grid, Year, Month, nullptr, CurrentYearKinds, Options);
    // A single unreadable cell stops the write, since the month is saved from this grid as a
    // whole.
    if (read.status != MonthReadStatus::Read || !read.unreadable.isEmpty())
        return false;
    ApplyChanges(grid, Changes, Options.decimalHours);
    // Must follow ApplyChanges, so that the rows are computed from the new break and absence
    // before they are saved.
    ComputeMonthRows(grid, Year, Month, 0, CurrentYearKinds, Options);
    return WriteMonthFile(grid, Year, Month, true, CurrentYearKinds);
}

} // namespace analysis
