#pragma once
// The yearly archives of the activity log and what reads them.
//
// "<year>/Aktivitäten_<year>.log" below the user data folder holds the records that left the
// log, in time order, without a heading line: each record's cells, every one followed by a
// TAB, then CR LF; Windows-1252. Once a month the records older than the first day of the
// month three months back leave the log for the archive of their year (the oldest year
// first, one year per run).
//
// The history shows the archived records of a period followed by those of the log.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "activities/ActivityLog.h"

class TProtocolDays;

namespace archive
{

// "<UserDir><year>/Aktivitäten_<year>.log" and its name relative to the user data folder.
QString ArchiveFileName(const QString &UserDir, int Year);
QString RelativeArchiveName(int Year);

// Archive lines of rows: every cell followed by a TAB, CR LF after each row.
QByteArray ArchiveBytes(const QList<QStringList> &Rows);
// The archive line of one row without its line end.
QByteArray ArchiveLine(const QStringList &Row);
// The records of archive bytes: each line cut at its TABs. A last field without a TAB
// after it is a field too (lines written by older conversions), so no note is lost.
QList<QStringList> ParseArchive(const QByteArray &Bytes);

// Appends rows to the archive of Year, all or nothing: the archive grows by a temporary
// copy that is renamed over it. Leading rows the archive already ends with (a run that
// stopped between its two writes, whose batch has grown since) are not written again. Failures are shown
// (text 100 for the folder, 102 for the file) and return false. Before receives the archive's old bytes and
// Existed whether it existed, so that the caller can put it back.
bool AppendToYearArchive(const QString &UserDir, int Year, const QList<QStringList> &Rows,
                         QByteArray *Before = nullptr, bool *Existed = nullptr);
// The same for rows given as their archive lines (ArchiveLine), so that rows kept as the
// bytes of the log are archived without being cut into cells.
bool AppendLinesToYearArchive(const QString &UserDir, int Year, const QList<QByteArray> &Lines,
                              QByteArray *Before = nullptr, bool *Existed = nullptr);

// The month of an archiving run as "YYYYMM".
QString ArchiveMonthText(TDateTime Today);
// The first day that stays in the log: the first of the month three months before Today.
TDateTime ArchiveCut(TDateTime Today);

struct ArchiveRun {
    bool ran = false;    // this month's run took place (ArchiveMonth was set)
    int year = 0;        // the archived year, 0 when nothing was old enough
    int rows = 0;        // records that left the log
    bool failed = false; // the archive or the log could not be written; nothing moved
};
// The monthly run: nothing when ArchiveMonth is this month's "YYYYMM", nor while the data
// files are replaced (SkipDataSave; the run then waits). Otherwise ArchiveMonth becomes it,
// the records are cleaned (action 9), the oldest year's records before the cut go to its
// archive and the log is saved (MoveOldRecords). When the log cannot be saved the archive is
// put back and the records stay in the log.
ArchiveRun ArchiveOldRecords(TActivityLog &Log, QString &ArchiveMonth, TDateTime Today,
                             const QString &UserDir, TProtocolDays *Protocol);
// The move of that run, after the clean-up: of the rows it reads only the dates up to the
// first one that stays; the moved rows go to the archive as the log's bytes hold them and
// the rest of the log is written from its bytes too. ran stays false.
ArchiveRun MoveOldRecords(TActivityLog &Log, TDateTime Today, const QString &UserDir);

// Reading an archive for a period: the records dated From .. To, in the file's order; the
// absence and break names in the interface language. Lines with unreadable dates are
// skipped; the first line after To ends the reading.
struct PeriodRead {
    enum Status { Missing, Unreadable, Read } status = Missing;
    QList<QStringList> rows; // six cells each
    TDateTime lastDate = 0;  // the date of the last row taken, 0 when none
};
PeriodRead ReadArchivePeriod(const QString &Path, TDateTime From, TDateTime To);

// The history of a period: the archived rows of the years From .. To (read only when From
// lies before the first day of the month three months before Today), then the log's
// records of the period after the last archived date, marked as current. Archives that
// exist but cannot be read are named in Unreadable (relative names).
struct HistoryRow {
    QStringList cells;
    bool current = false; // from the log
};
QList<HistoryRow> LoadHistory(const QString &UserDir, TDateTime From, TDateTime To, TDateTime Today,
                              const TActivityLog &Log, QStringList *Unreadable = nullptr);

// The once-only conversion of the rows older versions wrote when the user went home
// (texts 308 and 309 in either language) into absence rows (text 304 of the interface
// language): the log keeps its file form, an archive its archive form. False when a file
// exists but cannot be read or written.
bool ConvertWentHomeFile(const QString &FileName, bool IsArchive);
// The same on a file's bytes as read: true when it changed any of them.
bool ConvertWentHomeBytes(QByteArray &Bytes);
// The log and the archives of TodayYear and the 30 years before it. False on any error.
bool ConvertWentHomeRows(const QString &UserDir, int TodayYear);
// The archives alone (the start converts the log as it reads it, TActivityLog::LoadAtStart).
bool ConvertWentHomeArchives(const QString &UserDir, int TodayYear);

} // namespace archive
