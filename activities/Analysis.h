#pragma once
// The activity analysis: time per activity and day over a period, beside the protocol's
// begin, end, break and absence of each day, with sums, shares, day counts and averages.
//
// The engine is plain code. It takes the definitions, the records of the period (already
// cleaned, from the archives and the log), the protocol's days and the options, and builds
// a Table in nineteen steps. Every duration is kept in whole seconds; texts are made only
// when the table is shown (CellText), so switching between clock and decimal hours never
// converts a text back and forth.
//
// Using the table (for example for an export):
//   - Table::days      the dates of the day columns (whole days), in order;
//   - Table::rows      the rows below the two heading rows (date, weekday) in grid order:
//                      begin, end, protocol absence, recorded absence, protocol break,
//                      recorded break, the activity rows, the work-time row last;
//   - Row::kind        what the row is (activity rows: Group, Child, Activity, HistoryOnly);
//   - Row::name        the caption of column 0 (an activity row: the activity's name);
//   - Row::days[i]     the cell of day i: filled or not, seconds (begin and end rows: the
//                      protocol's text instead), the notes of its records ("|"-joined hint);
//   - Row::sum, count, average (seconds) and percent (text) for the summary columns,
//                      valid when Row::hasSum.
// CellText renders any grid cell as the analysis tab shows it.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "activities/ActivityDefinitions.h"
#include "foundation/DateTime.h"

namespace analysis
{

// Grid rows of the fixed skeleton (the two heading rows are 0 and 1).
enum GridRow {
    rowDate = 0,
    rowWeekday,
    rowBegin,
    rowEnd,
    rowProtocolAway,
    rowRecordedAway,
    rowProtocolBreak,
    rowRecordedBreak,
    rowFirstActivity
};

enum class RowKind {
    Begin,
    End,
    ProtocolAway,
    RecordedAway,
    ProtocolBreak,
    RecordedBreak,
    Group,       // a definition with children: the subtotal of its children
    Child,       // a definition below a group ("Group¯Child")
    Activity,    // a top-level definition without children
    HistoryOnly, // records of a name that no definition has (any more)
    WorkTime,    // the day's work time: the sum of the activity cells
};
inline bool IsActivityRow(RowKind k)
{
    return k == RowKind::Group || k == RowKind::Child || k == RowKind::Activity || k == RowKind::HistoryOnly;
}

struct Cell {
    bool filled = false;
    qint64 seconds = 0; // a duration; begin and end rows keep text instead
    QString text;       // begin and end rows: the protocol's text as it stands
    QString hint;       // the notes of the records summed in the cell, "|"-joined
    bool red = false;   // protocol and records disagree (rows of absence and break)
    bool bold() const { return red || !hint.isEmpty(); }
    bool operator==(const Cell &) const = default;
};

struct Row {
    RowKind kind = RowKind::Activity;
    QString name;
    QList<Cell> days;
    bool hasSum = false;
    qint64 sum = 0;
    int count = 0;
    qint64 average = 0;
    QString percent; // "12,50%", " 5,00%", "100%"; empty when none
    bool operator==(const Row &) const = default;
};

struct Table {
    QString userName; // cell (0,0)
    TDateTime from = 0, to = 0;
    QList<TDateTime> days;
    QList<Row> rows; // grid row r is rows[r - 2]
    // Months whose write-back failed (step 12 A), as "yyyy/mm".
    QStringList failedMonths;

    int gridRowCount() const { return int(rows.size()) + 2; }
    int dayCount() const { return int(days.size()); }
    // Day columns are 1 .. dayCount(); then sum, percent, count, average.
    int gridColumnCount() const { return dayCount() + 5; }
    int sumColumn() const { return dayCount() + 1; }
    int percentColumn() const { return dayCount() + 2; }
    int countColumn() const { return dayCount() + 3; }
    int averageColumn() const { return dayCount() + 4; }
    bool isDayColumn(int col) const { return col >= 1 && col <= dayCount(); }
    const Row *gridRow(int r) const { return r >= 2 && r - 2 < rows.size() ? &rows[r - 2] : nullptr; }
    // The first day column of Date, 0 when the table has none.
    int columnOfDate(TDateTime Date) const;
    bool operator==(const Table &) const = default;
};

// The options of the settings store the analysis reads.
struct Options {
    bool deactivated = true;          // cbxDeAkt: inactive definitions get rows too
    bool keepEmptyActivities = false; // cbxLeereAkt
    bool dropDaysWithoutWork = false; // cbxDelDaysWithoutAkt
    bool writeBackToProtocol = false; // cbxAutoPausenausgleich: step 12 A instead of 12 B
    bool alsoToday = false;           // cbxAuchFuerHeute
    QString userName;                 // edtName
};

// What the analysis reads of the time protocol and writes back into it.
class Protocol
{
public:
    struct Day {
        QString begin, end; // as the protocol shows them
        bool hasPause = false, hasAbsent = false;
        qint64 pause = 0, absent = 0; // whole minutes, in seconds
    };
    struct Month {
        bool read = false;
        QList<Day> days; // day 1 first
    };
    virtual ~Protocol() = default;
    // The days of a month: the current month from what the protocol shows (today's running
    // values included), earlier months from their files. Not read: empty.
    virtual Month ReadMonth(int Year, int Month) = 0;

    // A day's new break or absence (step 12 A): set to seconds, or emptied.
    struct Change {
        int day = 0;
        bool pauseChanged = false, absentChanged = false;
        bool pauseEmpty = false, absentEmpty = false;
        qint64 pause = 0, absent = 0;
    };
    // Writes the changes of one month in the protocol's own format; false when it could not
    // (the protocol holds unsaved edits of that month, or the write failed).
    virtual bool WriteMonth(int Year, int Month, const QList<Change> &Changes) = 0;
    // Today's running break and absence (step 12 A with "also for today").
    virtual void SetTodayBreak(qint64 Seconds) { (void)Seconds; }
    virtual void SetTodayAway(qint64 Seconds) { (void)Seconds; }
};

struct Input {
    TDateTime from = 0, to = 0; // whole days, from <= to
    TDateTime today = 0;        // whole day
    const TActivityDefinitions *definitions = nullptr;
    // The records of the period in date order, six cells each (activity, date, begin, end,
    // duration "h:nn", note); the dates in DateFormat.
    QList<QStringList> records;
    Protocol *protocol = nullptr; // null: no protocol values
    Options options;
    // Called at the start of each step 1 .. 19 (a progress display; it must not re-enter).
    std::function<void(int step)> onStep;
};

// Runs steps 2 to 16 (step 1, the clean-up, and the display steps are the caller's).
Table Compute(const Input &In);
// A month as Table::failedMonths names it: "yyyy/mm".
QString MonthText(int Year, int Month);

// ---- showing the table ----

enum class Display {
    Clock,        // as a run leaves it: "h:nn" and "h:nn:ss"
    Decimal,      // decimal hours with Decimals places
    ClockToggled, // switched back from decimal hours: day cells "hh:nn:ss"
};
struct Look {
    Display display = Display::Clock;
    int decimals = 5;
};

// The text of grid cell (Row, Col) as the analysis tab shows it, headings included: row 0
// the dates in DateFormat (cell (0,0) the user name), row 1 the weekdays (ShortDayNames),
// column 0 the captions in the interface language.
QString CellText(const Table &T, int Row, int Col, const Look &L);
// The captions of the summary columns (rows 0 and 1) and of the fixed rows.
QString FixedCaption(const Table &T, int Row, int Col);

// Texts of durations: "h:nn:ss" (hours past 24 kept), "h:nn", decimal hours.
QString ClockText(qint64 Seconds, bool WithSeconds, bool TwoDigitHours = false);
QString DecimalText(qint64 Seconds, int Decimals);

// The whole grid as TAB-separated lines (CR LF between them) as shown.
QString TabText(const Table &T, const Look &L);

// What a double click on grid cell (Row, Col) showing CellText leads to: nothing for an
// empty cell, a group row, a heading, the work-time row or a summary column; the protocol's
// day for begin, end, protocol absence and protocol break; else the records of that day.
struct JumpTarget {
    enum Kind { Nothing, Protocol, Records } kind = Nothing;
    int protocolColumn = 0; // the protocol's column: 2 begin, 3 break, 4 absence, 5 end
    QString activity;       // Records: the activity to select
};
JumpTarget JumpFor(const Table &T, int Row, int Col, const QString &CellText);

// The row of a record of Date in a grid of records in date order (rows 1 .. RowCount - 1;
// column 0 the activity, column 1 the date in DateFormat): the first record of that date
// whose activity is Activity, else the first record of that date; -1 when no record has
// that date. A binary search; a row whose date cannot be read counts with the date of the
// nearest readable row above it.
int FindRecordRow(const std::function<QString(int Row, int Col)> &Cell, int RowCount, TDateTime Date,
                  const QString &Activity);

// The file name of the HTML page, below UserDir + "HTML/": "Auswertung_<from>-<to>_U.html"
// (text 1717 without blanks; "_I" for decimal hours).
QString HtmlFileName(TDateTime From, TDateTime To, bool Decimal);

} // namespace analysis
