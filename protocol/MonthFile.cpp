#include "protocol/MonthFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QStringDecoder>

#include "foundation/Codec1252.h"
#include "foundation/DamagedFile.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FileCopy.h"
#include "foundation/FolderFile.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "platform/FileSync.h"
#include "platform/RegularFile.h"
#include "protocol/MonthEditing.h"

namespace
{

void step(MonthWriteStep s)
{
    if (MonthWriteStepHook)
        MonthWriteStepHook(s);
}

// A text id in both languages, whatever the current one is.
bool isText(const QString &s, int id)
{
    return s == Texts().at(id) || s == Texts().at(id + LanguageEnglish);
}

bool startsWithFooter(const QString &s)
{
    for (const int id : {1217, 1217 + LanguageEnglish}) {
        const QString fixed = Texts().at(id).section(u'%', 0, 0);
        if (!fixed.isEmpty() && s.startsWith(fixed))
            return true;
    }
    return false;
}

// Cleaning on the way into the file, so that no cell can add a field or a line: value
// cells lose every blank, the note keeps its words on one line, the heading and
// average cells keep their blanks.
QString valueCell(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}

QString noteCell(const QString &s)
{
    return OneLineNote(s);
}

QString freeCell(QString s)
{
    for (QChar &c : s)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return s;
}

struct MonthText {
    QString text;
    qint64 expectedSize = 0; // counted field by field, independent of the text above
};

class MonthTextBuilder
{
public:
    void field(const QString &s)
    {
        m.text += s;
        m.text += u'\t';
        m.expectedSize += s.size() + 1;
    }
    void lineEnd()
    {
        m.text += CRLF;
        m.expectedSize += 2;
    }
    void footer(const QString &s)
    {
        m.text += s;
        m.expectedSize += s.size();
    }
    MonthText m;
};

QChar storedKind(const MonthGrid &grid, int year, int month, int row, const DayKindYear &currentYearKinds)
{
    if (row > grid.dayCount())
        return u'-'; // the sum line
    QChar kind = u'-';
    if (year == TodayYear) {
        const int slot = DaySlot(year, month, row);
        if (slot > 0 && slot < 39)
            kind = currentYearKinds[month][slot];
    } else if (year < TodayYear) {
        kind = grid.rowKind(row);
    }
    return IsStoredDayKind(kind) ? kind : QChar(u'-');
}

MonthText monthText(const MonthGrid &grid, int year, int month, const DayKindYear &currentYearKinds)
{
    MonthTextBuilder b;
    for (int c = 0; c < MonthGrid::ColCount; ++c)
        b.field(freeCell(grid.cell(0, c)));
    b.field(freeCell(DateFormat));
    b.field(grid.FormatFlag.isEmpty() ? QStringLiteral("U") : freeCell(grid.FormatFlag));
    b.lineEnd();
    for (int r = 1; r <= grid.sumRow(); ++r) {
        for (int c = 0; c < MonthGrid::ColCount; ++c)
            b.field(c == MonthGrid::colNote ? noteCell(grid.cell(r, c)) : valueCell(grid.cell(r, c)));
        b.field(storedKind(grid, year, month, r, currentYearKinds));
        b.lineEnd();
    }
    for (int c = 0; c < MonthGrid::ColCount; ++c)
        b.field(freeCell(grid.cell(grid.averageRow(), c)));
    b.lineEnd();
    b.footer(Format(text(1217), {ProgramTitle, ProgramVersion}));
    return b.m;
}

// A month file holds a few kilobytes; one far larger, or anything but a plain file (a FIFO
// would never end the read), is no month file.
constexpr qint64 MaxMonthFileBytes = 16 * 1024 * 1024;

QByteArray readAll(const QString &path, bool *opened = nullptr)
{
    QByteArray bytes;
    const bool ok =
        platform::readRegularFile(path, MaxMonthFileBytes, bytes) == platform::RegularFileRead::Read;
    if (opened)
        *opened = ok;
    return bytes;
}

void showSaveError(const MonthFileNames &n)
{
    ShowMessage(MessageKind::Error, Format(text(102), {n.relative}));
}

// Whether the write under way tells its failure itself (WriteMonthFile's showErrors).
bool writeShowsErrors = true;

// A failed write leaves no new file behind: neither this program nor another
// installation may later take it for the month.
bool failWrite(const MonthFileNames &n)
{
    QFile::remove(n.neu);
    if (writeShowsErrors)
        showSaveError(n);
    return false;
}

// The lines of a month file's text. A line ends in CR LF as the writer leaves it, in LF as
// a copy may have made it, or in CR alone as an old editor or converter may have; no cell
// holds a CR, a LF or a TAB, so each of them only ever ends a line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

// The lines a reader takes. In a file that was cut off the last line is a piece of one:
// read, it would put the piece of a cell into the day.
QStringList fileLines(const QByteArray &bytes)
{
    const QString text = MonthFileText(bytes);
    QStringList lines = splitLines(text);
    if (!IsCompleteMonthText(text))
        lines.removeLast();
    return lines;
}

bool isCompleteFile(const QString &path)
{
    bool opened = false;
    const QByteArray bytes = readAll(path, &opened);
    return opened && IsCompleteMonthText(MonthFileText(bytes));
}

// Of two versions of a month that were both cut off, the one that holds more whole lines
// holds more whole days: lines are written one day after the other.
bool holdsMoreDays(const QByteArray &a, const QByteArray &b)
{
    return fileLines(a).size() > fileLines(b).size();
}

// Whether the valid file is to be kept as ".alt" before a write replaces it. Never when it is
// cut off while ".alt" is whole: a torn month never takes the place of the last whole one.
// When both are cut off, ".alt" keeps the one with more days, and the other one is kept aside
// (the reader has kept both and told the user; this keeps them too when another installation
// cut the file after the read).
bool keepValidAsOld(const MonthFileNames &n)
{
    if (!QFileInfo::exists(n.txt))
        return false;
    bool opened = false;
    const QByteArray valid = readAll(n.txt, &opened);
    if (opened && IsCompleteMonthText(MonthFileText(valid)))
        return true;
    bool oldOpened = false;
    const QByteArray old = readAll(n.alt, &oldOpened);
    if (!oldOpened || old.isEmpty())
        return !QFileInfo::exists(n.alt) || oldOpened;
    if (IsCompleteMonthText(MonthFileText(old)) || !opened || valid.isEmpty() || valid == old)
        return false;
    if (!holdsMoreDays(valid, old)) {
        KeepDamagedCopy(n.txt, valid);
        return false;
    }
    return !KeepDamagedCopy(n.alt, old).path.isEmpty();
}

// Both the month file and its previous version are cut off (a sync or a copy that stopped in
// the middle of the folder): both are kept aside before anything replaces either, the one with
// more whole days becomes the month, and the user learns where both are.
void mendTwoTornVersions(const MonthFileNames &n, const QByteArray &valid, const QByteArray &old)
{
    // The same bytes under both names are kept once; an empty file holds nothing to keep.
    const KeptCopy keptOld = KeepDamagedCopy(n.alt, old);
    const KeptCopy keptValid = valid.isEmpty() || valid == old ? KeptCopy{} : KeepDamagedCopy(n.txt, valid);
    if (keptOld.path.isEmpty() || (keptValid.path.isEmpty() && !valid.isEmpty() && valid != old)) {
        // Nothing is replaced that could not be kept; the writer, too, leaves the longer one.
        ShowMessage(MessageKind::Warning, Format(text(2693), {n.relative}));
        return;
    }
    const bool oldIsLonger = holdsMoreDays(old, valid);
    if (oldIsLonger && !CopyFile(n.alt, n.txt))
        return;
    if (!keptOld.fresh && !keptValid.fresh)
        return;
    QStringList keptNames;
    for (const KeptCopy &k : {keptValid, keptOld})
        if (!k.path.isEmpty())
            keptNames << QDir::toNativeSeparators(k.path);
    ShowMessage(
        MessageKind::Warning,
        Format(text(2694), {n.relative, QFileInfo(n.alt).fileName(), keptNames.join(u'\n'),
                            oldIsLonger ? QFileInfo(n.alt).fileName() : QFileInfo(n.txt).fileName()}));
}

// A month file that is not whole (cut off by a full disk, a sync tool, a copy by hand):
// its bytes are kept aside first. With a whole ".alt" beside it, that one becomes the
// month again; without one, the readers take what stands before the cut. The user learns
// which file it was, where its bytes are, and what to check.
void mendTornMonth(const MonthFileNames &n)
{
    bool opened = false;
    const QByteArray bytes = readAll(n.txt, &opened);
    if (!opened || IsCompleteMonthText(MonthFileText(bytes)))
        return;
    bool oldOpened = false;
    const QByteArray old = readAll(n.alt, &oldOpened);
    if (oldOpened && !old.isEmpty() && !IsCompleteMonthText(MonthFileText(old))) {
        mendTwoTornVersions(n, bytes, old);
        return;
    }
    const KeptCopy kept = KeepDamagedCopy(n.txt, bytes);
    if (kept.path.isEmpty()) {
        // Nothing is replaced that could not be kept; the whole ".alt" stays as it is.
        ShowMessage(MessageKind::Warning, Format(text(2693), {n.relative}));
        return;
    }
    const QString keptName = QDir::toNativeSeparators(kept.path);
    if (oldOpened && !old.isEmpty() && CopyFile(n.alt, n.txt)) {
        ShowMessage(MessageKind::Warning,
                    Format(text(2691), {n.relative, keptName, QFileInfo(n.alt).fileName()}));
        return;
    }
    if (kept.fresh)
        ShowMessage(MessageKind::Warning, Format(text(2692), {n.relative, keptName}));
}

// What the heading line tells about the layout of the day lines.
struct Layout {
    bool hasDay = false, hasAbsent = false, hasNote = false;
    QString dateFormat;
    bool decimal = false;
};

bool headingHas(const QStringList &fields, int id)
{
    const QString de = Texts().at(id), en = Texts().at(id + LanguageEnglish);
    for (qsizetype i = 1; i < fields.size(); ++i)
        if ((!de.isEmpty() && fields[i].contains(de)) || (!en.isEmpty() && fields[i].contains(en)))
            return true;
    return false;
}

Layout parseHeading(const QString &line)
{
    const QStringList f = line.split(u'\t');
    Layout l;
    l.hasDay = headingHas(f, 2641);
    l.hasAbsent = headingHas(f, 2644);
    l.hasNote = headingHas(f, 2649);
    // The month, begin, pause, end, worked, planned and overtime, and the optional ones.
    const int columns = 7 + int(l.hasDay) + int(l.hasAbsent) + int(l.hasNote);
    if (f.size() > columns + 1)
        l.dateFormat = f[columns];
    if (f.size() > columns + 2)
        l.decimal = f[columns + 1].startsWith(u'I');
    return l;
}

bool looksLikeDateFormat(const QString &s)
{
    const QString u = s.toUpper();
    return u.contains(u'D') && u.contains(u'M') && u.contains(u'Y');
}

// One line split into the grid's columns by the layout; missing fields read as empty,
// so no value ever lands in another column.
struct DayFields {
    QString date;
    std::array<QString, MonthGrid::ColCount> cells;
    QChar kind = u'-';
};

DayFields splitLine(const QString &line, const Layout &l)
{
    const QStringList f = line.split(u'\t');
    qsizetype i = 0;
    const auto next = [&f, &i]() { return i < f.size() ? f[i++] : (++i, QString()); };
    DayFields d;
    d.date = next();
    if (l.hasDay)
        next();
    d.cells[MonthGrid::colBegin] = next();
    d.cells[MonthGrid::colPause] = next();
    if (l.hasAbsent)
        d.cells[MonthGrid::colAbsent] = next();
    for (int c = MonthGrid::colEnd; c <= MonthGrid::colOvertime; ++c)
        d.cells[c] = next();
    if (l.hasNote)
        d.cells[MonthGrid::colNote] = next();
    const QString kind = next();
    if (!kind.isEmpty())
        d.kind = kind.at(0);
    return d;
}

void fillRow(MonthGrid &grid, int row, const DayFields &d)
{
    for (int c = MonthGrid::colBegin; c < MonthGrid::ColCount; ++c)
        grid.setCell(row, c, d.cells[c]);
}

// Durations stored in the other form are converted into the display form; a cell that
// cannot be read keeps its text and is reported.
void convertRow(MonthGrid &grid, int row, bool fileDecimal, bool displayDecimal, QList<UnreadableCell> &bad)
{
    if (fileDecimal == displayDecimal)
        return;
    for (const int c : {int(MonthGrid::colPause), int(MonthGrid::colAbsent), int(MonthGrid::colPlanned)}) {
        const QString cell = grid.cell(row, c);
        if (cell.trimmed().isEmpty())
            continue;
        qint64 seconds = 0;
        if (ReadDurationCell(cell, fileDecimal, seconds))
            grid.setCell(row, c, DurationCellText(seconds, displayDecimal));
        else
            bad.append({row, c, cell});
    }
}

void mergeUnreadable(QList<UnreadableCell> &into, const QList<UnreadableCell> &more)
{
    for (const UnreadableCell &m : more) {
        bool known = false;
        for (const UnreadableCell &k : into)
            known = known || (k.row == m.row && k.col == m.col);
        if (!known)
            into.append(m);
    }
}

// Opens the month's file for reading; the text 103 message (with report) when it exists but
// cannot be read.
bool openMonth(int year, int month, MonthReadOutcome &outcome, QStringList &lines, bool report = true)
{
    QString path;
    if (!LocateMonthFile(year, month, path)) {
        outcome.status = MonthReadStatus::Missing;
        return false;
    }
    QByteArray bytes;
    QString why;
    // The reason names what is under the name: a FIFO, a folder or a file far larger than
    // a month are no month file, which no other program holds open.
    if (ReadFolderFile(path, MaxMonthFileBytes, bytes, &why) != FolderFileRead::Read) {
        outcome.status = MonthReadStatus::Unreadable;
        if (report)
            ShowMessage(MessageKind::Error,
                        why.isEmpty() ? Format(text(103), {MonthFilePaths(year, month).relative}) : why);
        return false;
    }
    outcome.status = MonthReadStatus::Read;
    lines = fileLines(bytes);
    return true;
}

bool isSumOrAverage(const QString &label)
{
    return isText(label, 2628) || isText(label, 2629);
}

} // namespace

MonthFileNames MonthFilePaths(int year, int month)
{
    MonthFileNames n;
    n.dir = UserDir + QString::number(year);
    n.relative = Format(QStringLiteral("%d/Arbeitszeit_%d%2.2d.txt"), {year, year, month});
    n.txt = UserDir + n.relative;
    const QString base = n.txt.left(n.txt.size() - 4);
    n.neu = base + QStringLiteral(".neu");
    n.alt = base + QStringLiteral(".alt");
    return n;
}

// The write keeps a valid month file under the ".txt" name at every moment:
//  1. the whole month goes to ".neu", is forced to the disk and read back for checking;
//  2. the valid ".txt" is copied to ".alt" (itself replaced in one step), so the
//     previous version stays at hand;
//  3. ".neu" is renamed over ".txt" in one step.
// A crash before 3 leaves the old ".txt" in place, and a complete ".neu" next to it,
// which LocateMonthFile then finishes; a crash during 1 leaves a torn ".neu" that no
// reader takes. Every failure removes ".neu" and reports it.
bool WriteMonthFile(MonthGrid &grid, int year, int month, bool showErrors,
                    const DayKindYear &currentYearKinds)
{
    if (SkipDataSave || month < 1 || month > 12)
        return false;
    // A caller that tells the failure itself (the end of the program, which shows no box)
    // gets no box from any step of the write.
    const QScopedValueRollback<bool> tells(writeShowsErrors, showErrors);
    // A grid that shows another month is never written under this month's name.
    if (grid.cell(0, MonthGrid::colDate) != MonthHeading(year, month))
        return false;
    const MonthFileNames n = MonthFilePaths(year, month);
    QString dir = n.dir;
    if (!EnsureDirectory(dir, showErrors))
        return false;

    const MonthText content = monthText(grid, year, month, currentYearKinds);
    // A character the file cannot hold would come back as "?": the month is not written
    // (the old file stays) rather than changed behind the user's back.
    bool encodable = true;
    const QByteArray bytes = cp1252::encode(content.text, &encodable);
    if (!encodable) {
        if (showErrors)
            ShowMessage(MessageKind::Error, Format(text(7640), {n.relative}));
        return false;
    }
    // ".neu" is made afresh and exclusively: a file or a link left under that name is
    // removed, never written through.
    SafeFile out(n.txt, n.neu);
    if (!out.open()) {
        if (showErrors)
            showSaveError(n);
        return false;
    }
    const qint64 half = bytes.size() / 2;
    bool ok = out.write(bytes.constData(), half);
    step(MonthWriteStep::NewFileHalfWritten);
    ok = ok && out.write(bytes.constData() + half, bytes.size() - half);
    step(MonthWriteStep::NewFileWritten);
    ok = ok && out.sync();
    ok = ok && content.expectedSize > 0 && FileSizeByName(n.neu) == content.expectedSize &&
         readAll(n.neu) == bytes;
    if (!ok)
        return failWrite(n);
    step(MonthWriteStep::NewFileVerified);

    if (keepValidAsOld(n) && !CopyFile(n.txt, n.alt))
        return failWrite(n);
    step(MonthWriteStep::OldFileKept);
    if (!out.commit())
        return failWrite(n);
    step(MonthWriteStep::Replaced);
    grid.Unsaved = false;
    return true;
}

bool LocateMonthFile(int year, int month, QString &path)
{
    const MonthFileNames n = MonthFilePaths(year, month);
    path = n.txt;
    const QFileInfo txt(n.txt), neu(n.neu);
    // A write that stopped after its new file was complete: that file is the newest
    // month, so the write is finished here the way the writer would have.
    if (neu.isFile() && !neu.isSymLink() && (!txt.exists() || neu.lastModified() >= txt.lastModified()) &&
        isCompleteFile(n.neu)) {
        if (keepValidAsOld(n))
            CopyFile(n.txt, n.alt);
        if (platform::replaceFile(n.neu, n.txt)) {
            platform::syncDirectory(n.dir);
            return true;
        }
        path = n.neu;
        return true;
    }
    if (txt.exists()) {
        mendTornMonth(n);
        return true;
    }
    if (QFileInfo::exists(n.alt)) {
        MoveFile(n.alt, n.txt);
        if (QFileInfo::exists(n.txt)) {
            mendTornMonth(n);
            return true;
        }
        if (QFileInfo::exists(n.alt)) {
            path = n.alt;
            return true;
        }
    }
    // A ".neu" that is not complete holds a torn month: it is left for the next write
    // to replace and never taken for the month.
    return QFileInfo::exists(n.txt);
}

namespace
{
// Whether bytes begin like UTF-16 text of Latin letters without the mark: a zero byte beside
// every letter (at odd places when littleEndian). A month file holds no zero byte.
bool looksLikeUtf16(const QByteArray &bytes, bool littleEndian)
{
    const qsizetype n = qMin<qsizetype>(bytes.size(), 64);
    if (n < 4 || bytes.size() % 2 != 0)
        return false;
    for (qsizetype i = 0; i + 1 < n; i += 2) {
        const char letter = littleEndian ? bytes[i] : bytes[i + 1],
                   zero = littleEndian ? bytes[i + 1] : bytes[i];
        if (letter == 0 || zero != 0)
            return false;
    }
    return true;
}
} // namespace

QString MonthFileText(const QByteArray &bytes)
{
    // A file an editor saved as UTF-16 mostly says so in its first two bytes.
    bool littleEndian = bytes.startsWith("\xFF\xFE"), bigEndian = bytes.startsWith("\xFE\xFF");
    qsizetype mark = 2;
    if (!littleEndian && !bigEndian) {
        littleEndian = looksLikeUtf16(bytes, true);
        bigEndian = looksLikeUtf16(bytes, false);
        mark = 0;
    }
    if ((littleEndian || bigEndian) && bytes.size() % 2 == 0) {
        QStringDecoder decode(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decode(bytes.sliced(mark));
        if (!decode.hasError())
            return text;
    }
    return cp1252::decode(bytes);
}

bool IsCompleteMonthText(const QString &text)
{
    // Line ends after the footer, which has none, take nothing away (an editor may have
    // added them).
    QStringList lines = splitLines(text);
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    const auto label = [](const QString &line) { return line.left(line.indexOf(u'\t')); };
    const qsizetype n = lines.size();
    return n >= 4 && startsWithFooter(lines[n - 1]) && isText(label(lines[n - 2]), 2629) &&
           isText(label(lines[n - 3]), 2628);
}

MonthReadOutcome ReadCurrentMonthFile(MonthGrid &grid, int year, int month, bool decimalHours,
                                      const DateFormatAsker &ask)
{
    MonthReadOutcome outcome;
    QStringList lines;
    if (!openMonth(year, month, outcome, lines))
        return outcome;
    const Layout layout = parseHeading(lines.value(0));
    outcome.decimalFile = layout.decimal;
    outcome.hasDateFormatField = looksLikeDateFormat(layout.dateFormat);
    grid.FormatFlag = layout.decimal ? QStringLiteral("I") : QStringLiteral("U");

    // A format asked for once stays in effect for the following lines.
    QString format = layout.dateFormat.isEmpty() ? DateFormat : layout.dateFormat;
    const int days = DaysInAMonth(year, month);
    for (qsizetype i = 1; i <= days && i < lines.size(); ++i) {
        const DayFields d = splitLine(lines[i], layout);
        if (d.date.trimmed().isEmpty())
            continue;
        if (isSumOrAverage(d.date))
            break;
        TDateTime date = 0;
        if (!TryStrToDateFmt(format, d.date, date)) {
            QString dateText = d.date, answer = format;
            if (!ask || !ask(dateText, answer))
                continue;
            format = answer;
            if (!TryStrToDateFmt(format, dateText, date))
                continue;
        }
        int y = 0, m = 0, day = 0;
        if (!DecodeDate(date, y, m, day) || y != year || m != month || day < 1 || day > grid.dayCount())
            continue;
        fillRow(grid, day, d);
        convertRow(grid, day, layout.decimal, decimalHours, outcome.unreadable);
    }
    return outcome;
}

MonthReadOutcome ReadPreviousMonthFile(MonthGrid &grid, int year, int month, bool decimalHours,
                                       bool readKinds)
{
    MonthReadOutcome outcome;
    QStringList lines;
    if (!openMonth(year, month, outcome, lines))
        return outcome;
    const Layout layout = parseHeading(lines.value(0));
    outcome.decimalFile = layout.decimal;
    outcome.hasDateFormatField = looksLikeDateFormat(layout.dateFormat);

    int row = 1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const DayFields d = splitLine(lines[i], layout);
        if (isText(d.date, 2628)) {
            for (const int c : {MonthGrid::colPause, MonthGrid::colAbsent, MonthGrid::colWorked,
                                MonthGrid::colPlanned, MonthGrid::colOvertime})
                outcome.storedSums << d.cells[c];
            break;
        }
        if (isText(d.date, 2629) || row > grid.dayCount() || row > 31)
            break;
        fillRow(grid, row, d);
        convertRow(grid, row, layout.decimal, decimalHours, outcome.unreadable);
        if (readKinds)
            grid.setRowKind(row, IsStoredDayKind(d.kind) ? d.kind : QChar(u'-'));
        ++row;
    }
    return outcome;
}

MonthReadOutcome LoadPreviousMonth(MonthGrid &grid, int year, int month, const DayKindYear *viewedYearKinds,
                                   const DayKindYear &currentYearKinds, const MonthOptions &options,
                                   bool *rewritten)
{
    if (rewritten)
        *rewritten = false;
    BuildMonthGrid(grid, year, month);
    MonthReadOutcome outcome =
        ReadPreviousMonthFile(grid, year, month, options.decimalHours, viewedYearKinds == nullptr);
    if (viewedYearKinds) {
        for (int d = 1; d <= grid.dayCount(); ++d) {
            const int slot = DaySlot(year, month, d);
            const QChar kind = slot > 0 && slot < 39 ? (*viewedYearKinds)[month][slot] : QChar();
            grid.setRowKind(d, IsStoredDayKind(kind) ? kind : QChar(u'-'));
        }
    }
    const DayKindYear &kinds = currentYearKinds;
    outcome.computed = ComputeMonthRows(grid, year, month, 0, kinds, options);
    mergeUnreadable(outcome.unreadable, outcome.computed.unreadable);
    if (outcome.status != MonthReadStatus::Read)
        return outcome;
    grid.Unsaved = false;
    if (!outcome.unreadable.isEmpty()) {
        // Written back now, the cells' values would be missing from the sums: the user
        // sees them first.
        ReportUnreadableCells(grid, year, month, outcome.unreadable);
        return outcome;
    }
    bool differs = !outcome.hasDateFormatField || outcome.storedSums.size() != 5;
    const int sum = grid.sumRow();
    int i = 0;
    for (const int c : {MonthGrid::colPause, MonthGrid::colAbsent, MonthGrid::colWorked,
                        MonthGrid::colPlanned, MonthGrid::colOvertime})
        differs = differs || outcome.storedSums.value(i++) != grid.cell(sum, c);
    if (differs) {
        const bool ok = WriteMonthFile(grid, year, month, false, kinds);
        if (rewritten)
            *rewritten = ok;
    }
    return outcome;
}

MonthReadOutcome LoadCurrentMonth(MonthGrid &grid, int year, int month, int day, const DayKindYear &kinds,
                                  const MonthOptions &options, const DateFormatAsker &ask,
                                  const std::function<QString(int day)> &holidayName)
{
    BuildMonthGrid(grid, year, month);
    MonthReadOutcome outcome = ReadCurrentMonthFile(grid, year, month, options.decimalHours, ask);
    if (outcome.status == MonthReadStatus::Missing) {
        if (holidayName)
            for (int d = 1; d <= grid.dayCount(); ++d)
                grid.setCell(d, MonthGrid::colNote, holidayName(d));
        grid.Unsaved = false;
        return outcome;
    }
    if (outcome.status != MonthReadStatus::Read)
        return outcome;
    outcome.computed = ComputeMonthRows(grid, year, month, day, kinds, options);
    mergeUnreadable(outcome.unreadable, outcome.computed.unreadable);
    grid.Unsaved = false;
    if (!outcome.unreadable.isEmpty())
        ReportUnreadableCells(grid, year, month, outcome.unreadable);
    return outcome;
}

MonthFileFigures ReadMonthFileFigures(int year, int month)
{
    MonthFileFigures figures;
    MonthReadOutcome outcome;
    QStringList lines;
    const bool opened = openMonth(year, month, outcome, lines);
    figures.status = outcome.status;
    if (!opened)
        return figures;
    const Layout layout = parseHeading(lines.value(0));
    figures.decimalFile = layout.decimal;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const DayFields d = splitLine(lines[i], layout);
        if (isText(d.date, 2628)) {
            figures.overtimeSum = d.cells[MonthGrid::colOvertime];
            figures.hasSumLine = true;
            break;
        }
        if (isText(d.date, 2629) || figures.days.size() >= 31)
            break;
        figures.days.append(
            {d.cells[MonthGrid::colWorked], d.cells[MonthGrid::colPlanned], d.cells[MonthGrid::colOvertime]});
    }
    return figures;
}

void ReportUnreadableCells(const MonthGrid &grid, int year, int month, const QList<UnreadableCell> &cells)
{
    if (cells.isEmpty())
        return;
    QStringList list;
    for (const UnreadableCell &c : cells)
        list << QStringLiteral("%1 %2: %3")
                    .arg(grid.cell(c.row, MonthGrid::colDate), grid.cell(0, c.col), c.text);
    ShowMessage(MessageKind::Warning,
                Format(text(2690), {MonthFilePaths(year, month).relative, list.join(u'\n')}));
}

bool RewriteMonthKinds(int year, int month, const DayKindYear &viewedYearKinds,
                       const DayKindYear &currentYearKinds, const MonthOptions &options)
{
    MonthGrid grid(MonthGrid::Role::PreviousMonths);
    bool rewritten = false;
    const MonthReadOutcome outcome =
        LoadPreviousMonth(grid, year, month, &viewedYearKinds, currentYearKinds, options, &rewritten);
    if (outcome.status == MonthReadStatus::Missing)
        return true;
    // Cells that could not be read would be lost by a write; the load has reported them.
    if (outcome.status != MonthReadStatus::Read || !outcome.unreadable.isEmpty())
        return false;
    return rewritten || WriteMonthFile(grid, year, month, true, currentYearKinds);
}

MonthDayLines ReadMonthDayLines(int year, int month)
{
    MonthDayLines out;
    out.relative = MonthFilePaths(year, month).relative;
    MonthReadOutcome outcome;
    QStringList lines;
    const bool opened = openMonth(year, month, outcome, lines, false);
    out.status = outcome.status;
    if (!opened)
        return out;
    const Layout layout = parseHeading(lines.value(0));
    out.decimalFile = layout.decimal;
    const QString format = layout.dateFormat.isEmpty() ? DateFormat : layout.dateFormat;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const DayFields d = splitLine(lines[i], layout);
        if (isSumOrAverage(d.date))
            break;
        TDateTime value = 0;
        if (d.date.size() < 4 || !TryStrToDateFmt(format, d.date, value))
            continue;
        const QDate date = ToQDate(value);
        if (!date.isValid())
            continue;
        const QStringList f = lines[i].split(u'\t');
        MonthDayLine l;
        l.date = date;
        l.dateText = d.date;
        l.day = layout.hasDay ? f.value(1) : QString();
        l.begin = d.cells[MonthGrid::colBegin];
        l.pause = d.cells[MonthGrid::colPause];
        l.absent = d.cells[MonthGrid::colAbsent];
        l.end = d.cells[MonthGrid::colEnd];
        l.worked = d.cells[MonthGrid::colWorked];
        l.planned = d.cells[MonthGrid::colPlanned];
        l.overtime = d.cells[MonthGrid::colOvertime];
        l.note = d.cells[MonthGrid::colNote];
        // The field after the overtime and the note, as stored (splitLine reads an empty
        // one as "-").
        const int kindField = 7 + int(layout.hasDay) + int(layout.hasAbsent) + int(layout.hasNote);
        l.kind = f.value(kindField);
        out.lines.append(l);
    }
    return out;
}
