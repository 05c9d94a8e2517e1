/*
 * Moves the log's oldest records into one text file per year, reads archive and log back as one
 * history, and replaces old went-home names in both kinds of file. ArchiveOldRecords is the
 * monthly entry: it cleans the log, then MoveOldRecords appends the rows to the year's archive and
 * only afterwards removes them from the log, so an interruption can duplicate records but not lose
 * them. Moving and reading both stop at the first date past their limit and so rely on rows in
 * date order. Archive bytes are Windows-1252 with a TAB after every cell.
 */
#include "activities/ActivityArchive.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "activities/ActivityNames.h"
#include "activities/CleanupActions.h"
#include "foundation/Calendar.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FileCopy.h"
#include "foundation/FolderFile.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/StoredDates.h"
#include "foundation/Texts.h"

namespace archive
{

namespace
{
using L = TActivityLog;

// Accepts CRLF and bare LF endings and drops empty lines, so the piece after the final line break
// never becomes a record.
QList<QByteArray> lines(const QByteArray &bytes)
{
    QList<QByteArray> out;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

bool readDate(const QString &text, TDateTime &date)
{
    return ReadStoredDate(text, StoredDateFormat, date);
}

// How many of the first lines the archive already ends with: a run that stopped after the
// archive was written but before the log was saved left them in both, and the next run's
// batch starts with them (longer by the records that have grown old since).
qsizetype linesAlreadyArchived(const QByteArray &archived, const QList<QByteArray> &batch)
{
    // Longest overlap first. With an archive ending in A B C and a batch B C D, n = 3 fails
    // because A differs from B, n = 2 matches, and only D is left to append. The comparison is by
    // bytes, so a change to how lines are built would defeat it.
    const QList<QByteArray> tail = lines(archived);
    for (qsizetype n = std::min(tail.size(), batch.size()); n > 0; --n) {
        if (tail.at(tail.size() - n) == batch.first() &&
            std::equal(batch.cbegin(), batch.cbegin() + n, tail.cend() - n))
            return n;
    }
    return 0;
}

bool readAll(const QString &path, QByteArray &bytes)
{
    // A year's archive of the activity log: as large as the log may grow, never larger.
    return ReadFolderFile(path, 128 * 1024 * 1024, bytes) == FolderFileRead::Read;
}
} // namespace

// For 2023 this gives "2023/Aktivitäten_2023.log"; the error messages show this short form instead
// of the full path.
QString RelativeArchiveName(int Year)
{
    return Format(QStringLiteral("%d/Aktivitäten_%d.log"), {Year, Year});
}

// The parts are simply joined, so UserDir must end with a path separator.
QString ArchiveFileName(const QString &UserDir, int Year)
{
    return UserDir + RelativeArchiveName(Year);
}

// Line breaks are taken out of the cells because a record has to stay on one line to be read back
// as one.
QByteArray ArchiveLine(const QStringList &Row)
{
    QString text;
    for (const QString &cell : Row)
        text += WithoutLineBreaks(cell) + u'\t';
    return cp1252::encode(text);
}

QByteArray ArchiveBytes(const QList<QStringList> &Rows)
{
    QByteArray bytes;
    for (const QStringList &row : Rows)
        bytes += ArchiveLine(row) + "\r\n";
    return bytes;
}

QList<QStringList> ParseArchive(const QByteArray &Bytes)
{
    QList<QStringList> rows;
    for (const QByteArray &line : lines(Bytes)) {
        QStringList cells = cp1252::decode(line).split(u'\t');
        // The TAB after the last field leaves an empty piece; a last field without one is kept.
        if (line.endsWith('\t'))
            cells.removeLast();
        rows << cells;
    }
    return rows;
}

bool AppendToYearArchive(const QString &UserDir, int Year, const QList<QStringList> &Rows, QByteArray *Before,
                         bool *Existed)
{
    QList<QByteArray> lines;
    lines.reserve(Rows.size());
    for (const QStringList &row : Rows)
        lines << ArchiveLine(row);
    return AppendLinesToYearArchive(UserDir, Year, lines, Before, Existed);
}

// Before and Existed are filled ahead of the first write, so a caller can undo the append if its
// own next step fails. True means that the archive now holds all lines, including when it already
// did and nothing was written.
bool AppendLinesToYearArchive(const QString &UserDir, int Year, const QList<QByteArray> &Lines,
                              QByteArray *Before, bool *Existed)
{
    QString folder = UserDir + QString::number(Year);
    if (!EnsureDirectory(folder, true))
        return false;
    const QString path = ArchiveFileName(UserDir, Year);
    QByteArray old;
    const bool existed = QFileInfo::exists(path);
    // An existing archive that can't be read ends the append: the whole file is rewritten below,
    // and going on with empty old content would wipe the year.
    if (existed && !readAll(path, old)) {
        ShowMessage(MessageKind::Error, Format(text(102), {RelativeArchiveName(Year)}));
        return false;
    }
    if (Before)
        *Before = old;
    if (Existed)
        *Existed = existed;
    QByteArray bytes = old;
    const qsizetype from = linesAlreadyArchived(old, Lines);
    if (from >= Lines.size())
        return true;
    // Without this, a last line lacking its line break would merge with the first appended record.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    for (qsizetype i = from; i < Lines.size(); ++i)
        bytes += Lines.at(i) + "\r\n";
    if (!WriteFileSafely(path, bytes)) {
        ShowMessage(MessageKind::Error, Format(text(102), {RelativeArchiveName(Year)}));
        return false;
    }
    return true;
}

QString ArchiveMonthText(TDateTime Today)
{
    return FormatDateTime(QStringLiteral("yyyymm"), Today);
}

// On 15 May 2024 this is 1 February 2024: the current month and the three full months before it
// stay in the log.
TDateTime ArchiveCut(TDateTime Today)
{
    return FirstDayOfMonth(AddMonths(-3, DateOf(Today)));
}

// ArchiveMonth is the caller's stamp of the last run, such as "202405", and limits the work to
// once a month. It is set before the work starts, so a failed run counts as that month's run too
// and is reported only through run.failed.
ArchiveRun ArchiveOldRecords(TActivityLog &Log, QString &ArchiveMonth, TDateTime Today,
                             const QString &UserDir, TProtocolDays *Protocol)
{
    ArchiveRun run;
    const QString month = ArchiveMonthText(Today);
    // While the data files are replaced nothing may be written; the run waits for them.
    if (ArchiveMonth == month || SkipDataSave)
        return run;
    ArchiveMonth = month;
    run.ran = true;
    // Runs the last clean-up action while the old rows are still in the log, so they reach the
    // archive already cleaned.
    cleanup::RunCleanupAction(Log, cleanup::ActionCount - 1, Today, Protocol);
    const ArchiveRun moved = MoveOldRecords(Log, Today, UserDir);
    // Copied one by one because MoveOldRecords doesn't set ran; assigning the whole result would
    // lose it.
    run.year = moved.year;
    run.rows = moved.rows;
    run.failed = moved.failed;
    return run;
}

// Moves rows 1 to k, all into a single year's archive. Old rows of a later year stay in the log
// for another call.
ArchiveRun MoveOldRecords(TActivityLog &Log, TDateTime Today, const QString &UserDir)
{
    ArchiveRun run;
    const TDateTime cut = ArchiveCut(Today);
    int k = 0, year = 0;
    // Finds the last row to move. With the cut at 1 February 2024 and rows dated 30 December 2023,
    // undated, 31 December 2023 and 2 January 2024, k ends at 3 and year at 2023. The undated row
    // goes along because a dated one follows it; undated rows after row k stay.
    for (int r = 1; r <= Log.LastRow(); ++r) {
        TDateTime d = 0;
        if (!Log.RowDate(r, d)) // an empty date reads as none, too
            continue;
        int y, m, day;
        DecodeDate(d, y, m, day);
        if (d >= cut || (year > 0 && y > year))
            break;
        k = r;
        year = y;
    }
    // The log is saved even when nothing moves, since the clean-up that runs before this may have
    // changed it.
    if (k == 0) {
        Log.SaveRecords();
        return run;
    }
    QList<QByteArray> lines;
    lines.reserve(k);
    for (int r = 1; r <= k; ++r) {
        QByteArray line;
        Log.Rows.appendLine(r, line);
        lines << line + '\t'; // the archive closes every cell with a TAB
    }
    QByteArray before;
    bool existed = false;
    if (!AppendLinesToYearArchive(UserDir, year, lines, &before, &existed)) {
        run.failed = true;
        Log.SaveRecords();
        return run;
    }
    if (!Log.RemoveRowsAndSave(1, k)) {
        // Both or neither: the archive gets its old content back, the log keeps its rows.
        const QString path = ArchiveFileName(UserDir, year);
        if (existed)
            WriteFileSafely(path, before);
        else
            QFile::remove(path);
        // The rows are still only in the log, so it stays marked as having something to save.
        Log.MarkChanged();
        run.failed = true;
        return run;
    }
    run.year = year;
    run.rows = k;
    return run;
}

// A missing file is no error: it gives no rows and leaves the status at its default, apart from
// Unreadable. Rows with fewer than two cells or an unreadable date are skipped.
PeriodRead ReadArchivePeriod(const QString &Path, TDateTime From, TDateTime To)
{
    PeriodRead read;
    if (!QFileInfo::exists(Path))
        return read;
    QByteArray bytes;
    if (!readAll(Path, bytes)) {
        read.status = PeriodRead::Unreadable;
        return read;
    }
    read.status = PeriodRead::Read;
    const bool german = LanguageOffset == LanguageGerman;
    // Both ends are cut to whole days, so the records of the last day are included whatever time
    // To carries.
    From = DateOf(From);
    To = DateOf(To);
    // A day's records follow each other: its date is read once for each run of them.
    QString lastText;
    TDateTime lastDate = 0;
    bool lastRead = false, known = false;
    for (QStringList cells : ParseArchive(bytes)) {
        TDateTime d = 0;
        if (cells.size() < 2)
            continue;
        if (!known || cells.at(1) != lastText) {
            lastText = cells.at(1);
            lastRead = readDate(lastText, lastDate);
            known = true;
        }
        if (!lastRead)
            continue;
        d = lastDate;
        if (d < From)
            continue;
        if (d > To)
            break;
        read.lastDate = d;
        // Brings every row to exactly MinColumnCount cells: short ones are padded with empty
        // cells, further cells are dropped.
        while (cells.size() < L::MinColumnCount)
            cells << QString();
        cells = cells.mid(0, L::MinColumnCount);
        cells[0] = TranslatedSpecialName(cells.at(0), german);
        read.rows << cells;
    }
    return read;
}

// Archived rows come first, flagged false, then the log's own, flagged true. Archives are opened
// only when From lies before the cut, as later records are still in the log. Unreadable archives
// are named in the list, if given, and the rest is still loaded.
QList<HistoryRow> LoadHistory(const QString &UserDir, TDateTime From, TDateTime To, TDateTime Today,
                              const TActivityLog &Log, QStringList *Unreadable)
{
    QList<HistoryRow> rows;
    From = DateOf(From);
    To = DateOf(To);
    TDateTime lastArchived = 0;
    if (From < ArchiveCut(Today)) {
        int fromYear, toYear, m, d;
        DecodeDate(From, fromYear, m, d);
        DecodeDate(To, toYear, m, d);
        for (int year = fromYear; year <= toYear; ++year) {
            const PeriodRead read = ReadArchivePeriod(ArchiveFileName(UserDir, year), From, To);
            if (read.status == PeriodRead::Unreadable && Unreadable)
                *Unreadable << RelativeArchiveName(year);
            for (const QStringList &cells : read.rows)
                rows << HistoryRow{cells, false};
            if (read.lastDate > 0)
                lastArchived = read.lastDate;
        }
    }
    // Once the archives reach the last day asked for, the log isn't searched at all.
    if (To > lastArchived) {
        // Years of rows hold few distinct texts (a day's date, some names, durations and
        // notes): each is decoded once and shared, and a date is read once for each run of
        // equal date cells.
        QHash<QByteArray, QString> texts;
        QByteArray dateBytes;
        TDateTime date = 0;
        bool dateKnown = false, dateRead = false;
        for (int r = 1; r <= Log.LastRow(); ++r) {
            TDateTime d = 0;
            QByteArrayView b;
            // The raw date bytes are compared first, so RowDate runs only when the cell changes; a
            // row that yields no bytes is read on its own.
            if (Log.Rows.bytesOf(r, L::colDate, b)) {
                if (!dateKnown || b != dateBytes) {
                    dateBytes = b.toByteArray();
                    dateKnown = true;
                    dateRead = Log.RowDate(r, date);
                }
                if (!dateRead)
                    continue;
                d = date;
            } else if (!Log.RowDate(r, d)) {
                continue;
            }
            if (d < From)
                continue;
            if (d > To)
                break;
            rows << HistoryRow{Log.Rows.at(r, texts).mid(0, L::MinColumnCount), true};
        }
    }
    return rows;
}

bool ConvertWentHomeBytes(QByteArray &Bytes)
{
    const QString away = text(txtAway);
    QStringList out;
    bool changed = false;
    // Splitting at LF alone keeps each CR on its line, so joining restores the endings as they
    // were. The CR is left out of the name when a line has no TAB, as it would prevent the match.
    const QStringList textLines = cp1252::decode(Bytes).split(u'\n');
    for (QString line : textLines) {
        const qsizetype tab = line.indexOf(u'\t');
        const QString first = tab < 0 ? line : line.left(tab);
        const QString name = first.endsWith(u'\r') ? first.chopped(1) : first;
        if (IsActivityTextEither(name, txtWentHomeOld) || IsActivityTextEither(name, txtWentHomeOlder)) {
            line.replace(0, name.size(), away);
            changed = true;
        }
        out << line;
    }
    if (changed)
        Bytes = cp1252::encode(out.join(u'\n'));
    return changed;
}

bool ConvertWentHomeFile(const QString &FileName, bool IsArchive)
{
    Q_UNUSED(IsArchive); // both forms are kept by changing the first field of a line only
    if (!QFileInfo::exists(FileName))
        return true;
    QByteArray bytes;
    if (!readAll(FileName, bytes))
        return false;
    // Writes only when a name was replaced; a file with nothing to convert succeeds untouched.
    return !ConvertWentHomeBytes(bytes) || WriteFileSafely(FileName, bytes);
}

bool ConvertWentHomeArchives(const QString &UserDir, int TodayYear)
{
    bool ok = true;
    // Covers 31 years, for 2024 down to 1994. The call stands before "&& ok" so that one failing
    // file doesn't keep the older ones from being converted.
    for (int year = TodayYear; year >= TodayYear - 30; --year)
        ok = ConvertWentHomeFile(ArchiveFileName(UserDir, year), true) && ok;
    return ok;
}

bool ConvertWentHomeRows(const QString &UserDir, int TodayYear)
{
    // The log's result is kept aside so that the archives are converted even if the log failed.
    const bool log = ConvertWentHomeFile(UserDir + QStringLiteral("Aktivitäten.log"), false);
    return ConvertWentHomeArchives(UserDir, TodayYear) && log;
}

} // namespace archive
