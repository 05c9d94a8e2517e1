#pragma once
// The month file "<year>/Arbeitszeit_<year><month>.txt" below the user data folder: one
// line per day of the month grid, a sum line, an average line and a footer; Windows-1252,
// CR LF, every field followed by a TAB.
//
// A write goes to "<name>.neu" first; the file that was valid before is kept as
// "<name>.alt". Other installations sharing the folder know these three names, so they
// stay as they are.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "protocol/DayKindYear.h"
#include "protocol/DayRows.h"
#include "protocol/MonthGrid.h"

struct MonthFileNames {
    QString dir;      // the year folder
    QString txt;      // the valid file
    QString neu;      // the new file while it is written
    QString alt;      // the file that was valid before the last write
    QString relative; // "2024/Arbeitszeit_202403.txt", for messages
};
MonthFileNames MonthFilePaths(int year, int month);

// Writes the month shown in grid. True only when the new file is the valid month file;
// every failure is shown (text 102; the creation of the new file only with showErrors)
// and leaves the valid file as it was. On success the grid's Unsaved mark is cleared.
// The day kinds come from currentYearKinds for the current year, from the grid rows for
// earlier years, and are "-" for later years.
bool WriteMonthFile(MonthGrid &grid, int year, int month, bool showErrors,
                    const DayKindYear &currentYearKinds);

// Finds the month file and, after an interrupted write, makes it the valid file again.
// False with path = the ".txt" name when the month has no file. A valid file that is not
// whole is kept aside first ("<name>.damaged-<time>") and the user is told; a whole ".alt"
// then takes its place, else the readers take what stands before the cut.
bool LocateMonthFile(int year, int month, QString &path);

// The text of a month file's bytes: Windows-1252, or UTF-16 when the file begins with the
// mark an editor puts before it or, without one, with a zero byte beside every letter.
QString MonthFileText(const QByteArray &bytes);

// Whether text is a month file that was written to its end: its sum line, its average
// line and the beginning of its footer are there (line ends after the footer are allowed).
// Lines may end in CR LF, LF or CR.
bool IsCompleteMonthText(const QString &text);

// Asks the user for the date format of a stored date that does not parse. True after OK,
// with dateText and format replaced by the user's answer.
using DateFormatAsker = std::function<bool(QString &dateText, QString &format)>;

enum class MonthReadStatus {
    Missing,    // the month has no file
    Unreadable, // the file exists but cannot be opened (text 103 was shown)
    Read,
};

struct MonthReadOutcome {
    MonthReadStatus status = MonthReadStatus::Missing;
    bool decimalFile = false;        // the file holds decimal hours
    bool hasDateFormatField = false; // the heading names the date format
    // The stored sum line, by column (previous months only; compared after recomputing).
    QStringList storedSums;
    // Cells that could not be converted; they keep the stored text.
    QList<UnreadableCell> unreadable;
    // What the loads computed (LoadCurrentMonth, LoadPreviousMonth).
    MonthComputeResult computed;
};

// Reads the month file into the current-month grid (laid out for year/month): lines are
// matched to rows by their date, durations converted to the display form of
// decimalHours. Dates that do not parse are put to ask once per format.
MonthReadOutcome ReadCurrentMonthFile(MonthGrid &grid, int year, int month, bool decimalHours,
                                      const DateFormatAsker &ask);

// Reads the month file into the previous-months grid, line n into row n. With readKinds
// the stored day kinds become the row kinds (for years without a loaded year model).
MonthReadOutcome ReadPreviousMonthFile(MonthGrid &grid, int year, int month, bool decimalHours,
                                       bool readKinds);

// The full load of a previous month: lays out the grid, reads, recomputes and, when the
// file was written in another layout or its sums no longer match, writes it again at
// once without messages. The row kinds come from viewedYearKinds when the viewed year's
// model is loaded (the current year or the year overview), else from the file. Cells
// that cannot be read are reported and keep such a file from being rewritten. True in
// rewritten when the file was written again.
MonthReadOutcome LoadPreviousMonth(MonthGrid &grid, int year, int month, const DayKindYear *viewedYearKinds,
                                   const DayKindYear &currentYearKinds, const MonthOptions &options,
                                   bool *rewritten = nullptr);

// The full load of the current month: lays out the grid, reads the file and computes the
// rows (today = day). Without a file the notes are pre-filled with holidayName(day), and
// the rows are not computed.
MonthReadOutcome LoadCurrentMonth(MonthGrid &grid, int year, int month, int day, const DayKindYear &kinds,
                                  const MonthOptions &options, const DateFormatAsker &ask,
                                  const std::function<QString(int day)> &holidayName = {});

// Writes a month file of a past month again with the day kinds of viewedYearKinds (a
// changed year model); the rows are read and recomputed first. True when the month has
// no file (nothing to update) or was written; false when it could not be read or written,
// or holds cells that could not be read (the failure was shown; the file stays).
bool RewriteMonthKinds(int year, int month, const DayKindYear &viewedYearKinds,
                       const DayKindYear &currentYearKinds, const MonthOptions &options);

// What the time accounts read of a month file, as stored (decimal hours in a decimal
// file): the day lines' worked, planned and overtime cells, day 1 first, and the sum
// line's overtime. An unreadable file is reported (text 103).
struct MonthFileFigures {
    MonthReadStatus status = MonthReadStatus::Missing;
    bool decimalFile = false;
    struct Day {
        QString worked, planned, overtime;
    };
    QList<Day> days;
    QString overtimeSum;
    bool hasSumLine = false;
};
MonthFileFigures ReadMonthFileFigures(int year, int month);

// The day lines of a month file as stored, for readers outside the protocol (the
// work-time export). Each line is laid out in the newest layout whatever the file's
// (missing day, absence and note columns are empty) and carries the date read once with
// the file's own date format (DateFormat when the heading names none), so that no later
// step reads its text again under another format. Lines whose date does not read, and the
// sum, average and footer lines, are not taken. No message is shown: an unreadable file
// comes back as Unreadable for the caller to name.
struct MonthDayLine {
    QDate date;
    QString dateText, day, begin, pause, absent, end, worked, planned, overtime, note;
    QString kind; // the day-kind field as stored (empty, "-", "U", ...)
};
struct MonthDayLines {
    MonthReadStatus status = MonthReadStatus::Missing;
    QString relative; // "2024/Arbeitszeit_202403.txt", for messages
    bool decimalFile = false;
    QList<MonthDayLine> lines;
};
MonthDayLines ReadMonthDayLines(int year, int month);

// Tells the user which cells of a month file could not be read (text 2690).
void ReportUnreadableCells(const MonthGrid &grid, int year, int month, const QList<UnreadableCell> &cells);

// Steps of a write, for tests that stop a writing process at each of them.
enum class MonthWriteStep {
    NewFileHalfWritten, // part of the new file is on the disk
    NewFileWritten,     // the new file is complete, not yet forced to the disk
    NewFileVerified,    // the new file is on the disk and checked
    OldFileKept,        // the valid file was copied to ".alt"
    Replaced,           // the new file is the valid file
};
// Called at each step when set (tests only).
inline std::function<void(MonthWriteStep)> MonthWriteStepHook;
