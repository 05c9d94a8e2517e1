#pragma once
// The work-time and overtime exports: the day lines of the month files and the month rows
// of the overtime account collected for a period, and the flat-file records made of them.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "exchange/AbsenceExport.h"
#include "protocol/MonthFile.h"
#include "protocol/OvertimeAccount.h"

// The day lines of from..to (both included) from the month files of the period's months,
// months in calendar order, lines in file order; with onlyWorked only the days whose end of work is set and
// not zero. The months whose file exists but could not be read are named in unreadable
// ("2024/Arbeitszeit_202403.txt"), so that the caller can tell the user.
struct WorkTimeCollection {
    QList<MonthDayLine> days;
    QStringList unreadable;
};
using MonthDayLinesLoader = std::function<MonthDayLines(int year, int month)>;
WorkTimeCollection CollectWorkTimes(QDate from, QDate to, bool onlyWorked,
                                    const MonthDayLinesLoader &load = ReadMonthDayLines);

// A flat file's record of a day for the selected columns (their numbers 1..16 in the
// work-time column table; 0 for a name in no table, which gives no field): the date in
// DateFormat, year, month, day, weekday, the times and durations as the file holds them,
// the note, the kind letter and its long name.
QStringList WorkTimeRecord(const MonthDayLine &day, const QList<int> &columns, const QString &nameColumn,
                           const AbsenceKindNameTable &names);

// The account's month rows whose month lies within from..to.
QList<OvertimeMonthRow> CollectOvertimeMonths(const QList<OvertimeMonthRow> &rows, QDate from, QDate to);

// A flat file's record of a month row for the selected columns (1..9 in the overtime
// column table): the label, its year and month, the figures without blanks, the note on
// one line.
QStringList OvertimeRecord(const OvertimeMonthRow &row, const QList<int> &columns, const QString &nameColumn);

// The period in average months ((to - from) / 30.436875), as the overtime result line
// shows it.
double PeriodInMonths(QDate from, QDate to);
