#pragma once
// The activity log: one record per period of an activity, kept as the rows of the records
// grid and in the file "Aktivitäten.log" in the user data folder.
//
// Row 0 holds the headings, rows 1 .. RowCount() - 1 the records in time order; the last
// record is the current activity. Every cell is text:
//   0 activity name (or a name the system writes itself, see ActivityNames.h)
//   1 date in the stored form "DD.MM.YYYY" (StoredDates.h), whatever format is shown; a
//     date an older build wrote in the format it showed (DateFormat) is read as well
//   2 begin "hh:nn"
//   3 end "hh:nn", "23:59:59" for a period that ran to midnight, empty while open
//   4 duration "h:nn" (filled by a clean-up action; emptied whenever the times change)
//   5 note; several notes are joined by "|"
//
// File: the whole grid, headings first, each row its cells joined by TAB, CR LF at the end
// of each row, Windows-1252. Saves go through a temporary file, or append the rows added at
// the end (SaveRecords).
//
// The operations never read the clock: the caller passes "now". They read the program's
// flags ActivityRecording, FirstStartToday, ActivityBegin, WorkDayRunning, WorkEndedAt,
// SkipDataSave and DateFormat (older dates), and write AbsenceExtension and
// AbsenceExtensionDate (stored form).

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

#include "foundation/FolderFile.h"

using TDateTime = double;

// The text of an activity's begin as the day state keeps it and the link hands it to the
// client: the date in format (StoredDateFormat), a blank, the time "hh:nn:00" (always with
// ":"). The one writer of that text.
QString ActivityBeginText(TDateTime Begin, const QString &format);
// Reads that text back (files of older versions hold a TAB before the time, or the time
// without seconds, or the date in the format then shown); false when it cannot be read.
bool ReadActivityBeginText(const QString &Text, const QString &format, TDateTime &Begin);

// The rows of the log, their text kept once: the bytes of the file as read, each row a span
// of them until it changes; a changed row holds its cells. A cell of an unchanged row is cut
// out of the bytes when asked for, so a long log costs about the size of its file and a start
// decodes only the rows it looks at. Every reader sees every row; the list-like members stand
// for a list of rows of cells.
class TLogRows
{
public:
    TLogRows() = default;
    TLogRows(const QList<QStringList> &rows);
    TLogRows &operator=(const QList<QStringList> &rows);
    QList<QStringList> toList() const { return mid(0); }
    operator QList<QStringList>() const { return toList(); }

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The number of cells of row r.
    qsizetype rowSize(qsizetype r) const;
    // One cell; empty outside the row.
    QString cell(qsizetype r, qsizetype c) const;
    // Cell c of row r holds ch (an unchanged row is searched in its bytes).
    bool cellContains(qsizetype r, qsizetype c, QChar ch) const;
    // Cell c of row r reads Text (an unchanged row is compared in its bytes).
    bool cellIs(qsizetype r, qsizetype c, QStringView Text) const;
    // The bytes of cell c of an unchanged row r; false for a changed row, whose cells are text.
    bool bytesOf(qsizetype r, qsizetype c, QByteArrayView &Out) const;
    QStringList at(qsizetype r) const;
    // at(r), each cell's text taken from Known when its bytes were decoded before (and kept
    // there when not): the rows of a long log share their few distinct texts.
    QStringList at(qsizetype r, QHash<QByteArray, QString> &Known) const;
    QStringList value(qsizetype r) const { return r >= 0 && r < size() ? at(r) : QStringList(); }
    QStringList first() const { return at(0); }
    // Row r to change; it holds its cells from then on.
    QStringList &operator[](qsizetype r);
    QList<QStringList> mid(qsizetype pos, qsizetype len = -1) const;
    void append(const QStringList &row) { insert(size(), row); }
    void insert(qsizetype i, const QStringList &row);
    void removeAt(qsizetype i) { remove(i, 1); }
    void remove(qsizetype i, qsizetype n);
    bool operator==(const QList<QStringList> &other) const;
    bool operator==(const TLogRows &other) const { return *this == other.toList(); }
    // The same rows as Other without reading a cell of either: spans of the same text at the
    // same places, changed rows with equal cells. False may still mean equal cells (a row
    // changed to what its span held): it answers "nothing changed", not "equal".
    bool sameRows(const TLogRows &Other) const;

    // Every row gets at least Count cells.
    void ensureWidth(int Count);
    // The file's bytes: each row's cells joined by TAB (line breaks in a cell become blanks),
    // CR LF after each row; From: only the rows from there on.
    QByteArray encode(qsizetype From = 0) const;
    // Appends row r as the file holds it, without its line end, to Out: an unchanged row is
    // copied from the bytes it was read from, so nothing of it is decoded.
    void appendLine(qsizetype r, QByteArray &Out) const;
    // A line of a file's bytes: where it begins, its length without its line end (LF or
    // CR LF), the TABs in it and whether a CR stands inside it.
    struct Line {
        qsizetype begin = 0;
        int length = 0;
        int tabs = 0;
        bool cr = false;
    };
    // The lines of Bytes that are not empty, in one pass (the last line needs no line end).
    static std::vector<Line> linesOf(QByteArrayView Bytes);
    // Appends Lines (of Bytes, as linesOf gives them) as rows of Width cells, each a span of
    // Bytes, which are kept. A line its span cannot stand for (a CR inside it, another number
    // of cells than Width) is cut into cells by Cut instead.
    void appendLines(const QByteArray &Bytes, std::span<const Line> Lines, int Width,
                     const std::function<QStringList(QByteArrayView)> &Cut);
    // After Bytes = encode() was written: the rows become spans of it again where their cells
    // read back the same, so changed rows give their cells back. False when Bytes are not the
    // lines of these rows (nothing changes then).
    bool adopt(const QByteArray &Bytes);

    // The bytes the rows were last read from or written as (empty when they were set as
    // cells), and a number that names that text: it changes whenever the text does, and a
    // copy of the rows keeps it, so the file a text was written to can be told by it.
    const QByteArray &text() const { return m_text; }
    quint64 textId() const { return m_textId; }
    // When the text is exactly what rows 0 .. n - 1 write (line by line, CR LF after each)
    // and the rows after them are new: n. -1 when a row of the text was changed, removed or
    // moved, or the text's lines are not the ones a save writes (other line ends, skipped
    // empty lines), so that the text must be written whole.
    qsizetype rowsOfText() const;
    // After Tail = encode(From) was added to the file behind the text (From = rowsOfText()):
    // the text grows by it and the rows from From on become spans of it, as adopt does.
    void adoptAppended(qsizetype From, const QByteArray &Tail);
    // Cells cut out of the bytes since the rows were made (how much of the log was read).
    qint64 decodedCells() const { return m_decoded; }

private:
    struct Row {
        QStringList cells;     // a changed row's cells
        qsizetype offset = -1; // a span: where its line begins in m_text; -1 for a changed row
        int length = 0;
    };
    QByteArrayView fieldOf(const Row &row, qsizetype c) const;
    // The cells of a span's line, each made by Decode from its bytes, padded to the row width.
    template <class Decode> QStringList spanCells(const Row &row, Decode decode) const
    {
        QStringList cells;
        cells.reserve(m_spanWidth);
        const QByteArrayView line(m_text.constData() + row.offset, row.length);
        for (qsizetype start = 0; start <= line.size();) {
            qsizetype tab = line.indexOf('\t', start);
            if (tab < 0)
                tab = line.size();
            cells << decode(line.sliced(start, tab - start));
            start = tab + 1;
        }
        while (cells.size() < m_spanWidth)
            cells.append(QString());
        return cells;
    }

    void newText(const QByteArray &Bytes);

    QByteArray m_text;
    quint64 m_textId = 0;
    QList<Row> m_rows;
    int m_spanFields = 0; // the cells a span's line holds
    int m_spanWidth = 0;  // the cells a span stands for (empty ones added at the end)
    mutable qint64 m_decoded = 0;
};

class TActivityLog
{
public:
    enum Column { colActivity = 0, colDate, colBegin, colEnd, colDuration, colNote, MinColumnCount };

    TActivityLog();

    // The grid. Every row has ColCount() cells.
    TLogRows Rows;
    int RowCount() const { return int(Rows.size()); }
    int ColCount() const { return Rows.isEmpty() ? int(MinColumnCount) : int(Rows.rowSize(0)); }
    // The last row: the current record, 0 when there is none.
    int LastRow() const { return RowCount() - 1; }
    bool HasRecords() const { return RowCount() > 1; }
    // Cells read out of the stored text since the log was read (a start reads only its tail).
    qint64 DecodedCells() const { return Rows.decodedCells(); }
    QString Cell(int Row, int Col) const;
    void SetCell(int Row, int Col, const QString &Text);

    // The file the log is kept in (UserDir + "Aktivitäten.log").
    QString FileName;

    QString CurrentActivity;     // the current activity's name; empty when none
    TDateTime ActivityStart = 0; // the begin of the current activity run, 0 when unknown
    QString ActivityStartText;   // that begin as ActivityBeginText writes it

    // Records changed and not yet saved.
    bool Changed = false;

    // Called whenever Changed changes (the records page marks itself).
    std::function<void(bool changed)> OnChangedMarker;
    // Called where a switch to a real activity closes the activity chooser.
    std::function<void()> OnCloseChooser;

    // A row number kept outside the log (the clock's current record, which a choice made
    // later names) stays on its record while rows are inserted or deleted before it: by the
    // monthly archiving, the clean-up actions, edits by hand. It becomes 0 when its record is
    // deleted, and goes back with the rows at a "Reset"; a copy of the log leaves it alone.
    // nullptr: none.
    void FollowRow(int *Row)
    {
        m_followed.row = Row;
        m_followed.unsaved = 0;
    }

    // ---- the file ----

    // The grid as the file holds it.
    QByteArray ToBytes() const;
    // Reads file bytes into the grid: line 1 into row 0, line 2 into row 1 and so on. A line
    // is cut at its TABs from the left; the grid grows when a line needs more rows or cells
    // and never shrinks; cells a line does not reach keep their content. Empty lines are
    // skipped. When the first line is a record rather than the headings (a file that was
    // begun by a standstill line alone), a heading row is put in front of it.
    void ReadBytes(const QByteArray &Bytes);

    // The window's creation: reads the file when it exists, converts the names of older
    // versions once (MigrateOldNames), finds the current activity and its begin and puts
    // the headings into row 0. DefinitionNames are the names of all definitions.
    // A log that exists but cannot be read is never overwritten: the user is told once, and
    // the records of the run are kept in its side file (SideFileName), which FileName then
    // names; a side file left by an earlier such run is read first. When that cannot be
    // read either, nothing is saved (text 107 at each save).
    // Convert, when given, may change the file's bytes as read (true when it did): the changed
    // bytes are written back and read into the rows. False when it was given and the log
    // exists but could not be read or its changed bytes not be written (they are then not read).
    bool LoadAtStart(const QStringList &DefinitionNames, const std::function<bool(QByteArray &)> &Convert = {});
    // "Aktivitäten.log" -> "Aktivitäten-Sitzung.log" in the same folder.
    static QString SideFileName(const QString &LogFileName);

    // Appends one line (CR LF added) to a log file; false when it exists but cannot be
    // read, or cannot be written.
    static bool AppendLineToFile(const QString &Path, const QString &Line);
    // The cells of a log file's last record; empty when there is none or it cannot be read.
    static QStringList LastRecordInFile(const QString &Path);

    // Files of older versions joined group and child with "." instead of "¯". When no
    // record holds a "¯", each record's name that is no name the system writes itself
    // (in either language) is converted: a name that matches a definition with "." for
    // "¯" becomes that definition's name; otherwise the first "." that stands between two
    // characters that are neither blanks nor dots becomes "¯". So "1. Projekt" and
    // "Abwesend ..." stay as they are.
    void MigrateOldNames(const QStringList &DefinitionNames);
    static QString MigratedName(const QString &Name, const QStringList &DefinitionNames);

    // Row 0 := texts 2860 to 2865 in the interface language.
    void SetHeadings();

    // Writes the grid to FileName (creating its folder) unless SkipDataSave is set. A
    // failure shows text 107 with the full file name and leaves the records marked as
    // changed; otherwise the marker is cleared. True when nothing is left unsaved.
    // When only rows at the end were added since the file was read or written, and the file
    // is still that one (the same file, size and time of change), those rows are appended to
    // it and synced; anything else replaces the file whole (SafeFile). An append cut off at
    // any byte leaves the old rows and a last line without its line end, which the reading
    // at start drops.
    bool SaveRecords();
    // While held, a save is only noted: the records stay in memory and the file as it is. A
    // start's first records wait so until the clock window shows (with years of records the
    // whole log took long to write). SaveHeldRecords then writes the noted save; any save
    // after the hold writes it as well.
    void HoldSaves(bool Hold) { m_holdSaves = Hold; }
    bool SaveHeld() const { return m_saveHeld; }
    // Writes a save noted while held (false when that failed); nothing when none was noted.
    bool SaveHeldRecords() { return !m_saveHeld || SaveRecords(); }

    // The records page's "Speichern": saves, takes the last record's name as the current
    // activity when it is no program row, and finds the current run's begin again.
    void SaveLogClick();
    // The records page's "Reset": when the file exists, the records are replaced by the
    // file's and the current run's begin is found again; the changed marker is cleared.
    void ResetLogClick();

    // ---- the switch operations ----

    // A switch at Now (rounded to the minute). Returns the row that holds the activity
    // now, or 0 when no row was added or changed.
    int SwitchActivity(const QString &Name, const QString &Note, TDateTime Now);
    // A switch at the time of day TimeText ("hh:nn") of Now's day, never before the begin
    // of the last record when that is of today, at 00:00 when it is of an earlier day.
    // 0 and no change when TimeText or the last record's begin cannot be read.
    int SwitchActivityAt(const QString &TimeText, const QString &Name, const QString &Note, TDateTime Now);
    // The core of the switches: a new record for Name at When (or a note on the running
    // one). Returns its row, or 0 when nothing was recorded.
    int AppendRecord(const QString &Name, const QString &Note, TDateTime When, TDateTime Now);

    // Renames record Row (never to the program-running name); saves at once when SaveNow,
    // else marks the records as changed.
    void SetRecordActivity(int Row, const QString &Name, bool SaveNow);
    // Sets the note of record Row and saves.
    void SetRecordNote(int Row, const QString &Note);

    // Closes the day (When = the day at 23:59:59) or the program run (When = now rounded
    // to the minute): the last record, when it is of When's day, and that day's latest
    // program row end at When; saves.
    void UpdateEndTimes(TDateTime When);

    void SetActivityStart(TDateTime When);
    // Finds where the current activity run began (the current record and the records of
    // the same activity that lead up to it without a gap) and sets that as its begin.
    void RecomputeCurrentActivity();

    // ---- editing rows (the records tab and the clean-up actions) ----

    // Marks the records as changed (the tab's marker follows).
    void MarkChanged() { setChanged(true); }
    // Inserts an empty row before Row (1 .. RowCount()); false outside.
    bool InsertRow(int Row);
    // Removes record Row (1 .. LastRow()); false outside. IntoPrevious: the record was
    // merged into the one before it, which then stands for it (FollowRow).
    bool DeleteRow(int Row, bool IntoPrevious = false);
    // Removes the records First .. First + Count - 1 in one go and saves; when the save
    // fails, the rows stay as they were. The monthly archiving moves them out so.
    bool RemoveRowsAndSave(int First, int Count);

    // ---- reading cells ----

    // The date of Row's record (stored form, or an older DateFormat); false when it cannot
    // be read.
    bool RowDate(int Row, TDateTime &Date) const;
    // A begin or end cell as a time of day; false when it cannot be read.
    static bool CellTime(const QString &Text, TDateTime &Time);
    // Row's record is of the day of Date.
    bool RowIsOfDay(int Row, TDateTime Date) const;

private:
    bool sameDate(int RowA, int RowB) const;
    bool sameTime(const QString &A, const QString &B) const;
    void setChanged(bool changed);
    void setEnd(int Row, const QString &Text);
    void setBegin(int Row, const QString &Text);
    int appendRow();
    void ensureColumns(int Count);
    bool firstRowIsRecord() const;
    TDateTime placeholderBegin(TDateTime Now) const;

    // Not copied: a copy's edits (the analysis cleans one) must not move the original's row.
    struct FollowedRow {
        int *row = nullptr;
        int unsaved = 0; // what the row's number moved by since the last save
        FollowedRow() = default;
        FollowedRow(const FollowedRow &) {}
        FollowedRow &operator=(const FollowedRow &) { return *this; }
    } m_followed;
    void moveFollowed(int by);
    void rowsRemoved(int First, int Count);

    // The file as this log last read or wrote it, and the text of the rows that it holds:
    // a save may append to it only while both are unchanged.
    struct FileIdentity {
        bool known = false;
        QString path;
        quint64 device = 0, inode = 0;
        qint64 size = 0, modifiedNs = 0;
        bool ownerOnly = false;
        quint64 textId = 0;
    } m_onDisk;
    // The identity of the regular file open as Fd; false when it cannot be had.
    static bool statFile(int Fd, FileIdentity &Out);
    // After the file Path (open as Fd) was read into the rows (Bytes as read) or written
    // from them: appends may follow while it stays so.
    void noteFile(const QString &Path, int Fd, const QByteArray &Bytes);
    // The same for a file whose identity was taken while it was read (a missing identity,
    // known false, notes nothing).
    void noteFile(const QString &Path, const FileIdentity &File, const QByteArray &Bytes);
    // Reads a log file through the reader of ordinary files, with the identity of what was
    // read; Refused gives *Why.
    static FolderFileRead readLogFile(const QString &Path, QByteArray &Bytes, FileIdentity &Identity,
                                      QString *Why = nullptr);
    // Appends the rows added since, when the file and the rows before them are as noted;
    // true when the file then holds every row (also when there was nothing to add). False
    // leaves the file as it was, for replaceFile.
    bool appendNewRows(const QString &Path);
    // Replaces the file with every row through SafeFile.
    bool replaceFile(const QString &Path);
    // The bytes of a log file as its readers take them: a last line without its line end is
    // what an append cut off by a crash leaves, and is dropped.
    static QByteArray wholeLines(const QByteArray &Bytes);
    // A last line wholeLines left out (an append cut off, or a file edited by hand) is kept
    // in a file beside the log, and the user is told where.
    static void keepCutLine(const QString &Path, const QByteArray &Bytes);

    bool m_readFailed = false; // the file exists but could not be read at start
    bool m_holdSaves = false;  // saves are only noted (HoldSaves)
    bool m_saveHeld = false;   // a save was noted while held and has not been done since
};
