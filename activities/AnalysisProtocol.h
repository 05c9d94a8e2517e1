#pragma once
// The protocol's side of the activity analysis in plain code: a month grid's days as the
// analysis reads them, a past month read from its file, and the recorded break and absence
// written back into a month file that no window holds.

#include <QList>

#include "activities/Analysis.h"
#include "protocol/DayKindYear.h"
#include "protocol/DayRows.h"
#include "protocol/MonthGrid.h"

class SettingsStore;

namespace analysis
{

// The analysis options of the settings store (cbxDeAkt, cbxLeereAkt, cbxDelDaysWithoutAkt,
// cbxAutoPausenausgleich, cbxAuchFuerHeute, edtName).
Options AnalysisOptionsOf(const SettingsStore &Store);

// The days of a month grid whose durations are decimal hours when DecimalCells. Break and
// absence are read to the minute; a cell that cannot be read counts as empty.
Protocol::Month MonthOfGrid(const MonthGrid &Grid, bool DecimalCells);

// A past month from its file, line n as day n: a file written under another date format
// (or in decimal hours, or without the absence column) still gives its days. Not read
// when the file is missing or cannot be opened (text 103 is shown then).
Protocol::Month ReadMonthFileDays(int Year, int Month);

// Puts the changes into the day rows of Grid, written in the grid's form.
void ApplyChanges(MonthGrid &Grid, const QList<Protocol::Change> &Changes, bool DecimalCells);

// Writes the changes into the month file of Year/Month: read, changed, recomputed and
// written in the protocol's format (Options.decimalHours), as the protocol saves a month.
// True when written; false (the file stays as it was) when it is missing, cannot be read,
// holds cells that cannot be read, or the write failed.
bool WriteMonthFileChanges(int Year, int Month, const QList<Protocol::Change> &Changes,
                           const DayKindYear &CurrentYearKinds, const MonthOptions &Options);

} // namespace analysis
