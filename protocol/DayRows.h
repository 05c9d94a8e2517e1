#pragma once
// The arithmetic of the month grid: worked, planned and overtime of each day, the red
// marking of long days, the sum and average rows, and today's row fed by the running
// day. Durations are counted in whole seconds, so sums never lose a minute.

#include <QList>
#include <QMap>
#include <QString>
#include <array>

#include "foundation/DateTime.h"
#include "protocol/DayKindYear.h"
#include "protocol/MonthGrid.h"

// The settings the arithmetic depends on (values of the settings store).
struct MonthOptions {
    bool decimalHours = false;   // durations as decimal hours (cbxArbeitszeitImIndustrieformat)
    bool fixedBreakRule = false; // the fixed break rule is selected (rbtnFesteRegelung)
    // Planned time of each weekday by DayOfWeek, 1 = Sunday .. 7 = Saturday (edtSonntag ..
    // edtSamstag); index 0 is unused.
    std::array<QString, 8> weekdayPlan;
    int runOnMinutes = 0; // run-on time added to today's end while the day runs (edtNachlauf)
};

// A cell whose text is no time or duration. It keeps its text and counts as empty, so
// nothing the user wrote is lost; callers show the list to the user.
struct UnreadableCell {
    int row = 0;
    int col = 0;
    QString text;
};

struct MonthComputeResult {
    // Whether the cells below belong into the current-year grid (the month lies in the
    // current year or is the current month).
    bool forCurrentYearGrid = false;
    // Slot -> worked text for the month's column of the current-year grid ("" empties the
    // cell); slot 38 holds the month's total.
    QMap<int, QString> yearCells;
    QList<UnreadableCell> unreadable;
};

// Cell readers. A time of day ("8:00", "23:59:59") by the regional rules; decimal hours
// with either "," or "." as separator, rounded to the minute; a duration cell by the
// display option: decimal first with decimalFirst, else time first.
bool ReadTimeOfDay(const QString &text, qint64 &seconds);
bool ReadDecimalHours(const QString &text, qint64 &seconds);
bool ReadDurationCell(const QString &text, bool decimalFirst, qint64 &seconds);

// Cell texts: decimal hours with two decimals in the regional form ("7,50"), or "h:nn"
// (hours past 24 and a leading "-" where needed).
QString DecimalHoursText(qint64 seconds);
QString DurationCellText(qint64 seconds, bool decimalHours);

// Any duration cell back into a day fraction (the week figures read the grid with it).
// Empty or unreadable gives 0.
TDateTime ParseDuration(const QString &text, bool decimalHours);

// Recomputes every day row, the sum row and the average row of grid, which shows
// month/year. lastRow is today's day for the current-month grid: that row is computed
// but never summed, later rows are emptied. With lastRowIsOver the day of lastRow has
// ended (the last day of a month closed at midnight): it counts as every past day does.
// kinds is the current year's model; for months of other years the row kinds of the grid
// count.
MonthComputeResult ComputeMonthRows(MonthGrid &grid, int year, int month, int lastRow,
                                    const DayKindYear &kinds, const MonthOptions &options,
                                    bool lastRowIsOver = false);

// The running day as the clock window hands it over.
struct RunningDayTexts {
    QString begin, pause, absent, end, planned;
};

// Cells of today's row the user has started to edit; the running day leaves them alone.
struct TodayCellEdits {
    bool begin = false, pause = false, absent = false, planned = false;
};

// Writes the running day into row day of the current-month grid and recomputes it.
// With setEnd the end is tickNow (a time of day) plus, while the work day runs, the
// run-on time; "23:59:59" once that passes midnight. Without setEnd the end is
// texts.end. dayIsOver: the day has ended (see ComputeMonthRows).
MonthComputeResult RefreshTodayRow(MonthGrid &grid, const RunningDayTexts &texts, const TodayCellEdits &edits,
                                   bool setEnd, int year, int month, int day, TDateTime tickNow,
                                   bool workDayRunning, const DayKindYear &kinds, const MonthOptions &options,
                                   bool dayIsOver = false);
