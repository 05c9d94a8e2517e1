#pragma once
// The list of planned activities as plain rows: the file "Aktivitäten.pln", its order,
// the check of a cell typed into the list, which rows are due for their reminder and
// which rows a multiple deletion takes.
//
// A row holds the cells activity, date (in the program's date format), start, end,
// duration ("hh:nn" each), note and reminder. The reminder is a number of minutes ahead
// of the start (armed), "-" once it was handed to the reminders, or empty (none).
//
// The file is Windows-1252, one line per row, the header line first, the cells joined
// by TAB, CR LF after every line. An empty list is the header and one line of six TABs.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/DateTime.h"

namespace plan
{
enum Column { colActivity = 0, colDate, colStart, colEnd, colDuration, colNote, colReminder, Columns };
// The list holds at most this many entries.
inline constexpr int MaxEntries = 10000;
inline const QString Reminded = QStringLiteral("-");
} // namespace plan

using PlanRow = QStringList;

QString PlanFileName(const QString &userDir);    // userDir + "Aktivitäten.pln"
QString OldPlanFileName(const QString &userDir); // userDir + "Aktivitäten.plan"
// Older installations kept the list as "Aktivitäten.plan": it gets the new name, unless
// that name is taken (then both stay as they are). True when it was renamed.
bool RenameOldPlanFile(const QString &userDir);

// The file's bytes of rows (the header row first). Rows with fewer cells than the
// widest one are written as they are; an empty list is written as one empty row of seven
// cells after the header.
QByteArray PlanFileBytes(const QList<PlanRow> &rows);
// The rows of the file's bytes, the header row first; every row has at least seven cells
// (more when its line had more fields).
QList<PlanRow> ParsePlanFile(const QByteArray &bytes);
// nullopt when the file cannot be read; where something is under the name but was not read
// (a folder, a FIFO), *why says what.
std::optional<QList<PlanRow>> ReadPlanFile(const QString &fileName, QString *why = nullptr);
// Replaces the file through a private temporary file. False (error set) on failure.
bool WritePlanFile(const QString &fileName, const QList<PlanRow> &rows, QString *error = nullptr);

// True when every cell is empty.
bool IsEmptyPlanRow(const PlanRow &row);
QString PlanCell(const PlanRow &row, int col);

// The date cell read by the date format; false when it does not read.
bool ReadPlanDate(const QString &text, const QString &dateFormat, TDateTime &date);
// "hh:nn" of 00:00..23:59 as minutes; false for anything else.
bool ReadPlanTime(const QString &text, int &minutes);
QString PlanTimeText(int minutes);

// The order of the rows by date (a date that does not read counts as 0 and comes first),
// then start and end compared as texts; equal rows keep their order. Indices into rows.
QList<int> PlanSortOrder(const QList<PlanRow> &rows, const QString &dateFormat);

// The check of a cell typed into the list: 0 when the text may stand, otherwise the text
// id of the message that says what the cell takes. Date: by the date format; start, end
// and duration: "hh:mm"; reminder: 0..120, "-" or empty; the note takes anything but TAB
// and line breaks (which never reach the file).
int CheckPlanCell(int col, const QString &text, const QString &dateFormat);

// The rows (indices) whose reminder has come at now, in list order: an armed row is due
// when now >= date + start - lead. A reminder that does not read, or of 24 hours or more,
// never reminds. The list is in date order, so a row that is not due and lies after
// tomorrow ends the search.
QList<int> DuePlanRows(const QList<PlanRow> &rows, TDateTime now, const QString &dateFormat);

// Which rows a multiple deletion takes.
struct PlanDeleteFilter {
    enum Range { AllDates, FixedPeriod, FlexiblePeriod } range = AllDates;
    bool past = true, today = false, future = false; // of FixedPeriod
    TDateTime from = 0, to = 0;                      // of FlexiblePeriod, both included
    enum Data { AllRows, Reminded, WithActivity } data = AllRows;
    QString activity; // of WithActivity, compared exactly
};
// A row without a date, or whose date does not read, is never taken.
bool PlanRowMatches(const PlanDeleteFilter &filter, const PlanRow &row, TDateTime today,
                    const QString &dateFormat);
