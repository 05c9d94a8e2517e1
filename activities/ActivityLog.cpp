#include "activities/ActivityLog.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "activities/ActivityNames.h"
#include "foundation/Codec1252.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/StoredDates.h"
#include "foundation/Texts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

const QString EndOfDayText = QStringLiteral("23:59:59");
const QString DayBeginText = QStringLiteral("00:00");

QString hhnn(TDateTime t)
{
    return FormatStored(QStringLiteral("hh:nn"), t);
}

// How often Byte occurs in Text. Found with memchr: QByteArrayView::count(char) searches
// for a one-byte pattern the general way, and a save counts the lines of a log of years.
qsizetype countOf(QByteArrayView Text, char Byte)
{
    qsizetype n = 0;
    const char *p = Text.data();
    const char *const end = p + Text.size();
    while (p < end) {
        const void *hit = std::memchr(p, Byte, size_t(end - p));
        if (!hit)
            break;
        ++n;
        p = static_cast<const char *>(hit) + 1;
    }
    return n;
}

// A cell a line holds as it is: no line break, no TAB, no character Windows-1252 lacks.
bool readsBack(const QString &cell)
{
    for (const QChar c : cell)
        if (c == u'\t' || c == u'\r' || c == u'\n' || !cp1252::canEncode(c))
            return false;
    return true;
}

bool readsBack(const QStringList &cells, int width)
{
    return cells.size() == width &&
           std::all_of(cells.begin(), cells.end(), [](const QString &c) { return readsBack(c); });
}

} // namespace

// ---- the rows ----

void TLogRows::newText(const QByteArray &Bytes)
{
    static std::atomic<quint64> texts{0};
    m_text = Bytes;
    m_textId = ++texts;
}

TLogRows::TLogRows(const QList<QStringList> &rows)
{
    *this = rows;
}

TLogRows &TLogRows::operator=(const QList<QStringList> &rows)
{
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const QStringList &cells : rows)
        m_rows.append(Row{cells});
    newText(QByteArray());
    return *this;
}

qsizetype TLogRows::rowSize(qsizetype r) const
{
    const Row &row = m_rows.at(r);
    return row.offset >= 0 ? m_spanWidth : row.cells.size();
}

QByteArrayView TLogRows::fieldOf(const Row &row, qsizetype c) const
{
    // memchr straight away: the clean-up asks for some hundred thousand cells of a long log.
    const char *p = m_text.constData() + row.offset;
    const char *const end = p + row.length;
    for (qsizetype col = 0; col < c; ++col) {
        const void *tab = std::memchr(p, '\t', size_t(end - p));
        if (!tab)
            return {};
        p = static_cast<const char *>(tab) + 1;
    }
    const void *tab = std::memchr(p, '\t', size_t(end - p));
    return QByteArrayView(p, tab ? static_cast<const char *>(tab) - p : end - p);
}

QString TLogRows::cell(qsizetype r, qsizetype c) const
{
    if (r < 0 || r >= size() || c < 0)
        return QString();
    const Row &row = m_rows.at(r);
    if (row.offset < 0)
        return row.cells.value(c);
    const QByteArrayView field = fieldOf(row, c);
    if (field.isEmpty())
        return QString();
    ++m_decoded;
    return cp1252::decode(field.toByteArray());
}

bool TLogRows::cellContains(qsizetype r, qsizetype c, QChar ch) const
{
    if (r < 0 || r >= size() || c < 0)
        return false;
    const Row &row = m_rows.at(r);
    if (row.offset < 0)
        return row.cells.value(c).contains(ch);
    bool ok = true;
    const QByteArray b = cp1252::encode(QString(ch), &ok);
    return ok && fieldOf(row, c).contains(b.at(0));
}

bool TLogRows::cellIs(qsizetype r, qsizetype c, QStringView Text) const
{
    if (r < 0 || r >= size() || c < 0)
        return Text.isEmpty();
    const Row &row = m_rows.at(r);
    if (row.offset < 0)
        return row.cells.value(c) == Text;
    return cp1252::equals(fieldOf(row, c), Text);
}

bool TLogRows::bytesOf(qsizetype r, qsizetype c, QByteArrayView &Out) const
{
    if (r < 0 || r >= size() || c < 0 || m_rows.at(r).offset < 0)
        return false;
    Out = fieldOf(m_rows.at(r), c);
    return true;
}

QStringList TLogRows::at(qsizetype r) const
{
    const Row &row = m_rows.at(r);
    if (row.offset < 0)
        return row.cells;
    return spanCells(row, [this](QByteArrayView field) {
        ++m_decoded;
        return cp1252::decode(field.toByteArray());
    });
}

QStringList &TLogRows::operator[](qsizetype r)
{
    Row &row = m_rows[r];
    if (row.offset >= 0) {
        row.cells = at(r);
        row.offset = -1;
        row.length = 0;
    }
    return row.cells;
}

QList<QStringList> TLogRows::mid(qsizetype pos, qsizetype len) const
{
    QList<QStringList> out;
    const qsizetype end = len < 0 ? size() : qMin(size(), pos + len);
    for (qsizetype r = qMax<qsizetype>(0, pos); r < end; ++r)
        out << at(r);
    return out;
}

void TLogRows::insert(qsizetype i, const QStringList &row)
{
    m_rows.insert(i, Row{row});
}

void TLogRows::remove(qsizetype i, qsizetype n)
{
    m_rows.remove(i, n);
}

bool TLogRows::operator==(const QList<QStringList> &other) const
{
    if (other.size() != size())
        return false;
    for (qsizetype r = 0; r < size(); ++r)
        if (at(r) != other.at(r))
            return false;
    return true;
}

void TLogRows::ensureWidth(int Count)
{
    for (Row &row : m_rows) {
        while (row.offset < 0 && row.cells.size() < Count)
            row.cells.append(QString());
    }
    m_spanWidth = qMax(m_spanWidth, Count);
}

QByteArray TLogRows::encode(qsizetype From) const
{
    QByteArray bytes;
    if (From <= 0)
        bytes.reserve(m_text.size() + size() * (qMax(0, m_spanWidth - m_spanFields) + 2) + 256);
    for (qsizetype r = qMax<qsizetype>(0, From); r < size(); ++r) {
        appendLine(r, bytes);
        bytes += "\r\n";
    }
    return bytes;
}

void TLogRows::appendLine(qsizetype r, QByteArray &Out) const
{
    const Row &row = m_rows.at(r);
    if (row.offset >= 0) {
        Out.append(m_text.constData() + row.offset, row.length);
        // The empty cells the span stands for beyond its line's own.
        for (int c = m_spanFields; c < m_spanWidth; ++c)
            Out += '\t';
        return;
    }
    QStringList cells;
    cells.reserve(row.cells.size());
    for (const QString &cell : row.cells)
        cells << WithoutLineBreaks(cell);
    Out += cp1252::encode(cells.join(u'\t'));
}

std::vector<TLogRows::Line> TLogRows::linesOf(QByteArrayView Bytes)
{
    // A start reads every line of a log of years before the clock shows: the bytes that tell
    // a line (its TABs, its CRs and the LF that ends it) are found sixteen at a time where
    // the processor compares so, and the bytes between them are never looked at one by one.
    std::vector<Line> lines;
    lines.reserve(size_t(Bytes.size() / 48 + 1)); // a record's line is some 50 bytes
    const char *const all = Bytes.data();
    const qsizetype size = Bytes.size();
    qsizetype begin = 0;
    int tabs = 0, crs = 0;
    const auto endLine = [&](qsizetype end) {
        qsizetype last = end;
        if (last > begin && all[last - 1] == '\r') {
            --last; // the CR of a CR LF
            --crs;
        }
        if (last > begin)
            lines.push_back(Line{begin, int(last - begin), tabs, crs > 0});
        begin = end + 1;
        tabs = crs = 0;
    };
    const auto mark = [&](qsizetype at) {
        switch (all[at]) {
        case '\t':
            ++tabs;
            break;
        case '\r':
            ++crs;
            break;
        default:
            endLine(at);
        }
    };
    qsizetype at = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; at + 16 <= size; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(all + at));
        const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, tab), _mm_cmpeq_epi8(block, cr)),
                                           _mm_cmpeq_epi8(block, lf));
        for (unsigned hits = unsigned(_mm_movemask_epi8(marks)); hits; hits &= hits - 1)
            mark(at + std::countr_zero(hits));
    }
#endif
    for (; at < size; ++at)
        if (all[at] == '\t' || all[at] == '\r' || all[at] == '\n')
            mark(at);
    endLine(size); // the last line needs no line end
    return lines;
}

void TLogRows::appendLines(const QByteArray &Bytes, std::span<const Line> Lines, int Width,
                           const std::function<QStringList(QByteArrayView)> &Cut)
{
    // The spans of other bytes would point into the new ones: they keep their cells.
    for (qsizetype r = 0; r < size(); ++r)
        operator[](r);
    newText(Bytes);
    m_spanFields = m_spanWidth = Width;
    // Made in place: a log of years has tens of thousands of rows.
    const qsizetype first = m_rows.size();
    m_rows.resize(first + qsizetype(Lines.size()));
    Row *next = m_rows.data() + first;
    for (const Line &line : Lines) {
        Row &row = *next++;
        if (!line.cr && line.tabs + 1 == Width) {
            row.offset = line.begin;
            row.length = line.length;
        } else {
            row.cells = Cut(QByteArrayView(Bytes.constData() + line.begin, line.length));
        }
    }
}

bool TLogRows::adopt(const QByteArray &Bytes)
{
    if (countOf(Bytes, '\n') != size())
        return false; // not the bytes of these rows
    bool spans = false;
    for (const Row &row : std::as_const(m_rows))
        spans = spans || row.offset >= 0;
    const int width = spans ? m_spanWidth : (isEmpty() ? 0 : int(rowSize(0)));
    // A cell a line cannot hold as it is (a line break, a character Windows-1252 lacks) keeps
    // its row's cells, so nothing changes in memory by a save.
    qsizetype pos = 0;
    for (Row &row : m_rows) {
        const qsizetype end = Bytes.indexOf('\n', pos);
        if (row.offset >= 0 || readsBack(row.cells, width)) {
            row.cells = QStringList();
            row.offset = pos;
            row.length = int(end - 1 - pos); // without the CR LF
        }
        pos = end + 1;
    }
    newText(Bytes);
    m_spanFields = m_spanWidth = width;
    return true;
}

qsizetype TLogRows::rowsOfText() const
{
    const qsizetype total = m_text.size();
    const bool padded = m_spanFields != m_spanWidth; // spans write more TABs than they hold
    QByteArray line;
    qsizetype pos = 0, r = 0;
    for (; r < size() && pos < total; ++r) {
        const Row &row = m_rows.at(r);
        qsizetype length = 0;
        if (row.offset >= 0) {
            if (padded || row.offset != pos)
                return -1; // a row before it was removed, the rows were moved, a column added
            length = row.length;
        } else {
            line.clear();
            appendLine(r, line);
            if (!QByteArrayView(m_text).sliced(pos).startsWith(line))
                return -1;
            length = line.size();
        }
        if (total - pos - length < 2 || m_text.at(pos + length) != '\r' || m_text.at(pos + length + 1) != '\n')
            return -1;
        pos += length + 2;
    }
    if (pos != total)
        return -1; // rows at the end were removed
    // The rows after the text are new ones, not spans of it.
    for (qsizetype n = r; n < size(); ++n)
        if (m_rows.at(n).offset >= 0)
            return -1;
    return r;
}

void TLogRows::adoptAppended(qsizetype From, const QByteArray &Tail)
{
    bool spans = false;
    for (qsizetype r = 0; r < From && !spans; ++r)
        spans = m_rows.at(r).offset >= 0;
    const int width = spans ? m_spanWidth : (isEmpty() ? 0 : int(rowSize(0)));
    qsizetype pos = m_text.size();
    QByteArray text = m_text;
    m_text.clear(); // no second reference: the text grows where it is
    text += Tail;
    for (qsizetype r = From; r < size(); ++r) {
        Row &row = m_rows[r];
        const qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            break;
        if (readsBack(row.cells, width)) {
            row.cells = QStringList();
            row.offset = pos;
            row.length = int(end - 1 - pos);
        }
        pos = end + 1;
    }
    newText(text);
    m_spanFields = m_spanWidth = width;
}

QString TActivityLog::SideFileName(const QString &LogFileName)
{
    const QFileInfo info(LogFileName);
    return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("-Sitzung.") + info.suffix();
}

bool TActivityLog::AppendLineToFile(const QString &Path, const QString &Line)
{
    QByteArray bytes;
    FileIdentity read;
    switch (readLogFile(Path, bytes, read)) {
    case FolderFileRead::Missing:
        break;
    case FolderFileRead::Refused:
        return false; // what is there is neither read nor replaced
    case FolderFileRead::Read:
        bytes = wholeLines(bytes);
        if (bytes.endsWith('\r'))
            bytes += '\n';
        break;
    }
    QString line = Line; // TABs separate its cells; a line break would begin another record
    line.remove(u'\r').remove(u'\n');
    return WriteFileSafely(Path, bytes + cp1252::encode(line + CRLF));
}

QStringList TActivityLog::LastRecordInFile(const QString &Path)
{
    QByteArray read;
    FileIdentity identity;
    // Through the reader of ordinary files: a FIFO under the log's name holds no start.
    if (readLogFile(Path, read, identity) != FolderFileRead::Read)
        return {};
    const QByteArray bytes = wholeLines(read);
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QByteArray line = lines.at(i).trimmed();
        if (!line.isEmpty())
            return cp1252::decode(line).split(u'\t');
    }
    return {};
}

QString ActivityBeginText(TDateTime Begin, const QString &format)
{
    return FormatStored(format + QStringLiteral(" hh:nn:00"), Begin).left(24);
}

bool ReadActivityBeginText(const QString &Text, const QString &format, TDateTime &Begin)
{
    QString t = Text;
    t.replace(u'\t', u' ');
    const QStringList parts = t.simplified().split(u' ');
    TDateTime date = 0, time = 0;
    if (parts.size() != 2 || !ReadStoredDate(parts.at(0), format, date))
        return false;
    if (!ReadTimeInForm(parts.at(1), QStringLiteral("hh:nn:ss"), time) &&
        !ReadTimeInForm(parts.at(1), QStringLiteral("hh:nn"), time))
        return false;
    Begin = date + time;
    return true;
}

TActivityLog::TActivityLog()
{
    Rows.append(QStringList(MinColumnCount, QString()));
}

QString TActivityLog::Cell(int Row, int Col) const
{
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount())
        return QString();
    return Rows.cell(Row, Col);
}

void TActivityLog::SetCell(int Row, int Col, const QString &Text)
{
    if (Row < 0 || Row >= RowCount() || Col < 0)
        return;
    ensureColumns(Col + 1);
    // An unchanged row stays a span of the file's text.
    if (Col < Rows.rowSize(Row) && Rows.cellIs(Row, Col, Text))
        return;
    Rows[Row][Col] = Text;
}

void TActivityLog::ensureColumns(int Count)
{
    if (Count <= ColCount())
        return;
    Rows.ensureWidth(Count);
}

int TActivityLog::appendRow()
{
    Rows.append(QStringList(ColCount(), QString()));
    return LastRow();
}

void TActivityLog::setChanged(bool changed)
{
    Changed = changed;
    if (OnChangedMarker)
        OnChangedMarker(changed);
}

void TActivityLog::setEnd(int Row, const QString &Text)
{
    SetCell(Row, colEnd, Text);
    SetCell(Row, colDuration, QString());
}

void TActivityLog::setBegin(int Row, const QString &Text)
{
    SetCell(Row, colBegin, Text);
    SetCell(Row, colDuration, QString());
}

// ---- editing rows ----

bool TActivityLog::InsertRow(int Row)
{
    if (Row < 1 || Row > RowCount())
        return false;
    Rows.insert(Row, QStringList(ColCount(), QString()));
    if (m_followed.row && *m_followed.row >= Row)
        moveFollowed(1);
    return true;
}

bool TActivityLog::DeleteRow(int Row, bool IntoPrevious)
{
    if (Row < 1 || Row >= RowCount())
        return false;
    Rows.removeAt(Row);
    if (IntoPrevious && m_followed.row && *m_followed.row == Row)
        moveFollowed(-1);
    else
        rowsRemoved(Row, 1);
    return true;
}

bool TActivityLog::RemoveRowsAndSave(int First, int Count)
{
    if (First < 1 || Count < 1 || First + Count > RowCount())
        return false;
    const TLogRows kept = Rows;
    const int followed = m_followed.row ? *m_followed.row : 0;
    const int unsaved = m_followed.unsaved;
    Rows.remove(First, Count);
    rowsRemoved(First, Count);
    if (SaveRecords())
        return true;
    Rows = kept;
    if (m_followed.row) {
        *m_followed.row = followed;
        m_followed.unsaved = unsaved;
    }
    return false;
}

void TActivityLog::moveFollowed(int by)
{
    *m_followed.row += by;
    m_followed.unsaved += by;
}

void TActivityLog::rowsRemoved(int First, int Count)
{
    if (!m_followed.row || *m_followed.row < First)
        return;
    // A followed record among the removed ones is gone: its number becomes 0.
    moveFollowed(*m_followed.row >= First + Count ? -Count : -*m_followed.row);
}

// ---- reading cells ----

bool TActivityLog::RowDate(int Row, TDateTime &Date) const
{
    if (Row < 1 || Row >= RowCount())
        return false;
    return ReadStoredDate(Cell(Row, colDate), StoredDateFormat, Date);
}

bool TActivityLog::CellTime(const QString &Text, TDateTime &Time)
{
    const QString t = Text.trimmed();
    if (t.isEmpty() || !TryStrToTime(t, Time))
        return false;
    return Time >= 0 && Time < 1;
}

bool TActivityLog::RowIsOfDay(int Row, TDateTime Date) const
{
    TDateTime d = 0;
    if (RowDate(Row, d))
        return d == DateOf(Date);
    return Row >= 1 && Row < RowCount() &&
           Cell(Row, colDate).trimmed() == FormatStored(StoredDateFormat, Date);
}

bool TActivityLog::sameDate(int RowA, int RowB) const
{
    TDateTime a = 0, b = 0;
    if (RowDate(RowA, a) && RowDate(RowB, b))
        return a == b;
    return Cell(RowA, colDate).trimmed() == Cell(RowB, colDate).trimmed();
}

bool TActivityLog::sameTime(const QString &A, const QString &B) const
{
    TDateTime a = 0, b = 0;
    if (CellTime(A, a) && CellTime(B, b))
        return RoundToSecond(a) == RoundToSecond(b);
    return A.trimmed() == B.trimmed();
}

// ---- the file ----

QByteArray TActivityLog::ToBytes() const
{
    return Rows.encode();
}

namespace
{

// The cells of one line: cut at its TABs from the left while a character of the line remains,
// so "a<TAB>b" and "a<TAB>b<TAB>" both give the cells a and b. A CR inside a line is held as
// the blank the next save would write.
QStringList cutLine(QByteArrayView line)
{
    QStringList cells;
    for (qsizetype start = 0; start < line.size();) {
        qsizetype tab = line.indexOf('\t', start);
        if (tab < 0)
            tab = line.size();
        cells << WithoutLineBreaks(cp1252::decode(line.sliced(start, tab - start).toByteArray()));
        start = tab + 1;
    }
    return cells;
}

// The cells a line needs: up to its last cell that is not empty.
int cellsNeeded(QByteArrayView line, int tabs)
{
    qsizetype last = line.size();
    while (last > 0 && line.at(last - 1) == '\t') {
        --last;
        --tabs;
    }
    return last == 0 ? 0 : tabs + 1;
}

} // namespace

void TActivityLog::ReadBytes(const QByteArray &Bytes)
{
    const QByteArrayView all(Bytes);
    const QStringList row0 = Rows.value(0);
    const bool fresh = RowCount() == 1 &&
                       std::all_of(row0.begin(), row0.end(), [](const QString &c) { return c.isEmpty(); });
    if (fresh) {
        // A grid with nothing in it yet (every load): the lines are kept as they are and cut
        // into cells only when a cell is asked for, so the start decodes just the rows it
        // looks at. The grid has the cells its widest line needs.
        int width = ColCount();
        const std::vector<TLogRows::Line> lines = TLogRows::linesOf(all);
        for (const TLogRows::Line &line : lines)
            width = qMax(width, cellsNeeded(all.sliced(line.begin, line.length), line.tabs));
        ensureColumns(width);
        if (!lines.empty()) {
            const QStringList cells = cutLine(all.sliced(lines.front().begin, lines.front().length));
            for (int c = 0; c < cells.size(); ++c)
                if (!cells.at(c).isEmpty())
                    SetCell(0, c, cells.at(c));
        }
        // The rows hold the bytes even when there is no record (a save may add to them).
        // The first line is the headings' (or the record a heading row is put in front of).
        const std::span<const TLogRows::Line> records(lines);
        Rows.appendLines(
            Bytes, records.subspan(lines.empty() ? 0 : 1), width, [width](QByteArrayView line) {
                QStringList cells = cutLine(line);
                cells.resize(width); // past the widest line's last cell there are only empty ones
                return cells;
            });
    } else {
        // Into a grid that holds rows: line n overlays row n; the grid grows when a line needs
        // more rows or cells and never shrinks; cells a line does not reach keep their content.
        int row = 0;
        for (const TLogRows::Line &l : TLogRows::linesOf(all)) {
            const QByteArrayView line = all.sliced(l.begin, l.length);
            while (row >= RowCount())
                appendRow();
            const QStringList cells = cutLine(line);
            // An empty cell past the last column adds none (the save would not keep it).
            for (int col = 0; col < cells.size(); ++col)
                if (!cells.at(col).isEmpty() || col < ColCount())
                    SetCell(row, col, cells.at(col));
            ++row;
        }
    }
    if (firstRowIsRecord())
        Rows.insert(0, QStringList(ColCount(), QString()));
}

bool TActivityLog::firstRowIsRecord() const
{
    // A heading row holds no date; a record always does.
    TDateTime d = 0;
    return ReadStoredDate(Cell(0, colDate), StoredDateFormat, d);
}

void TActivityLog::SetHeadings()
{
    for (int c = 0; c < MinColumnCount; ++c)
        SetCell(0, c, text(2860 + c));
}

QString TActivityLog::MigratedName(const QString &Name, const QStringList &DefinitionNames)
{
    if (!Name.contains(u'.') || IsReservedActivityText(Name))
        return Name;
    for (const QString &known : DefinitionNames) {
        if (known == Name)
            return Name;
        if (known.contains(ActivityNameSeparator) &&
            QString(known).replace(ActivityNameSeparator, u'.') == Name)
            return known;
    }
    const auto separates = [](QChar c) { return !c.isSpace() && c != u'.'; };
    for (qsizetype i = 1; i + 1 < Name.size(); ++i) {
        if (Name.at(i) == u'.' && separates(Name.at(i - 1)) && separates(Name.at(i + 1))) {
            QString migrated = Name;
            migrated[i] = ActivityNameSeparator;
            return migrated;
        }
    }
    return Name;
}

void TActivityLog::MigrateOldNames(const QStringList &DefinitionNames)
{
    // Searched in the stored text: a long log is not decoded for this at every start.
    for (int r = 1; r < RowCount(); ++r) {
        if (Rows.cellContains(r, colActivity, ActivityNameSeparator))
            return;
    }
    for (int r = 1; r < RowCount(); ++r) {
        if (Rows.cellContains(r, colActivity, u'.'))
            SetCell(r, colActivity, MigratedName(Cell(r, colActivity), DefinitionNames));
    }
}

bool TActivityLog::LoadAtStart(const QStringList &DefinitionNames, const std::function<bool(QByteArray &)> &Convert)
{
    bool converted = true;
    QByteArray bytes;
    FileIdentity read;
    QString why;
    const FolderFileRead got =
        FileName.isEmpty() ? FolderFileRead::Missing : readLogFile(FileName, bytes, read, &why);
    if (got == FolderFileRead::Read) {
        // Converted as read, so that a long log is read once; a file written anew is not the
        // one just read, and the next save replaces it.
        bool rewritten = false;
        QByteArray changed = bytes;
        if (Convert && Convert(changed)) {
            converted = rewritten = WriteFileSafely(FileName, changed);
            if (rewritten)
                bytes = std::move(changed);
        }
        ReadBytes(wholeLines(bytes));
        if (!rewritten)
            noteFile(FileName, read, bytes);
        keepCutLine(FileName, bytes);
    } else if (got == FolderFileRead::Refused) {
        converted = !Convert;
        // The log is never replaced by the few records of this run: they go to a side
        // file, which an earlier such run may have begun already.
        const QString log = QFileInfo(FileName).absoluteFilePath();
        const QString side = SideFileName(log);
        QByteArray sideBytes;
        FileIdentity sideRead;
        switch (readLogFile(side, sideBytes, sideRead)) {
        case FolderFileRead::Refused:
            m_readFailed = true;
            break;
        case FolderFileRead::Read:
            ReadBytes(wholeLines(sideBytes));
            noteFile(side, sideRead, sideBytes);
            keepCutLine(side, sideBytes);
            [[fallthrough]];
        case FolderFileRead::Missing:
            FileName = side;
            break;
        }
        ShowMessage(MessageKind::Warning,
                    why + QStringLiteral("\n\n") +
                        (m_readFailed ? Format(text(107), {side}) : Format(text(7500), {log, side})));
    }
    MigrateOldNames(DefinitionNames);
    RecomputeCurrentActivity();
    // The log also tells which activity was current when the program last ran: the last
    // record that is no program row.
    for (int r = LastRow(); r >= 1; --r) {
        if (!IsProgramRun(Cell(r, colActivity))) {
            CurrentActivity = Cell(r, colActivity);
            break;
        }
    }
    SetHeadings();
    return converted;
}

void TActivityLog::SaveLogClick()
{
    SaveRecords();
    const QString last = Cell(LastRow(), colActivity);
    if (HasRecords() && last != CurrentActivity && !IsProgramRun(last))
        CurrentActivity = last;
    RecomputeCurrentActivity();
}

void TActivityLog::ResetLogClick()
{
    QByteArray bytes;
    FileIdentity read;
    if (!FileName.isEmpty() && readLogFile(FileName, bytes, read) == FolderFileRead::Read) {
        Rows.remove(1, RowCount() - 1);
        Rows[0].fill(QString());
        ReadBytes(wholeLines(bytes));
        noteFile(FileName, read, bytes);
        m_readFailed = false;
        // The followed record is back where the file keeps it.
        if (m_followed.row)
            moveFollowed(-m_followed.unsaved);
        SetHeadings();
        RecomputeCurrentActivity();
    }
    setChanged(false);
}

// ---- the switch operations ----

int TActivityLog::SwitchActivity(const QString &Name, const QString &Note, TDateTime Now)
{
    int row = 0;
    const QString last = Cell(LastRow(), colActivity);
    if (FirstStartToday && IsActivityText(Name, txtNotAvailable)) {
        // The day's first placeholder begins with the clock's activity begin. Later in the
        // day that begin may be that of a record already there, which the placeholder must
        // not swallow: it then begins now.
        row = AppendRecord(Name, Note, placeholderBegin(Now), Now);
    } else if (HasRecords() && !Name.isEmpty() && IsActivityText(last, txtNotAvailable) &&
               !IsProgramRun(Name) && RowIsOfDay(LastRow(), Now)) {
        // The placeholder of today takes the chosen name and keeps its begin. A program
        // row is a record of its own, and a placeholder of an earlier day is closed by a new
        // record, so no period runs across midnight.
        row = LastRow();
        SetRecordActivity(row, Name, false);
        SetRecordNote(row, AppendWithBarIfMissing(Cell(row, colNote), WithoutLineBreaks(Note)));
        RecomputeCurrentActivity();
    } else {
        row = AppendRecord(Name, Note, RoundToMinute(Now), Now);
    }
    if (!IsActivityText(Name, txtNotAvailable) && OnCloseChooser)
        OnCloseChooser();
    return row;
}

TDateTime TActivityLog::placeholderBegin(TDateTime Now) const
{
    if (ActivityBegin <= 0)
        return RoundToMinute(Now);
    for (int r = LastRow(); r >= 1; --r) {
        if (IsProgramRun(Cell(r, colActivity)))
            continue;
        TDateTime begin = 0;
        if (RowIsOfDay(r, ActivityBegin) && CellTime(Cell(r, colBegin), begin) &&
            DateOf(ActivityBegin) + begin >= RoundToMinute(ActivityBegin))
            return RoundToMinute(Now);
        break;
    }
    return ActivityBegin;
}

int TActivityLog::SwitchActivityAt(const QString &TimeText, const QString &Name, const QString &Note,
                                   TDateTime Now)
{
    TDateTime t = 0, lastBegin = 0;
    if (!HasRecords() || !CellTime(TimeText, t) || !CellTime(Cell(LastRow(), colBegin), lastBegin))
        return 0;
    if (RowIsOfDay(LastRow(), Now)) {
        if (t < lastBegin)
            t = lastBegin;
    } else {
        t = 0;
    }
    return AppendRecord(Name, Note, DateOf(Now) + t, Now);
}

int TActivityLog::AppendRecord(const QString &RawName, const QString &RawNote, TDateTime When, TDateTime Now)
{
    const QString Name = WithoutLineBreaks(RawName);
    const QString Note = WithoutLineBreaks(RawNote);
    if (Name.isEmpty())
        return 0;
    const bool programRow = IsProgramRun(Name);
    if (!ActivityRecording && !programRow && !IsActivityText(Name, txtAway)) {
        CurrentActivity = Name;
        SetActivityStart(0);
        return 0;
    }
    AbsenceExtensionDate.clear();
    AbsenceExtension = 0;

    // The same activity goes on today: only a note is added.
    const int prev = LastRow();
    if (prev >= 1 && Cell(prev, colActivity) == Name && !programRow && RowIsOfDay(prev, Now)) {
        if (Note.isEmpty())
            return 0;
        SetCell(prev, colNote, AppendWithBarIfMissing(Cell(prev, colNote), Note));
        SaveRecords();
        return prev;
    }

    const int n = appendRow();
    SetCell(n, colActivity, Name);
    SetCell(n, colDate, FormatStored(StoredDateFormat, When));
    const QString s = hhnn(RoundToMinute(When));

    if (programRow) {
        setBegin(n, s);
        if (n >= 2 && sameDate(n - 1, n) && IsActivityTextEither(Cell(n - 1, colActivity), txtAway)) {
            // The absence lasted until the program came back.
            TDateTime end = 0;
            const bool converted = CellTime(Cell(n - 1, colEnd), end);
            setEnd(n - 1, s);
            if (converted) {
                AbsenceExtension = RoundToMinute(TimeOf(When)) - end;
                AbsenceExtensionDate = Cell(n - 1, colDate).left(16);
            }
        }
    } else {
        CurrentActivity = Name;
        if (n == 1) {
            setBegin(n, s);
        } else if (!IsProgramRun(Cell(n - 1, colActivity))) {
            setBegin(n, s);
            setEnd(n - 1, sameDate(n - 1, n) ? s : EndOfDayText);
        } else if (n == 2) {
            // The activity is taken to have begun when the program started.
            setBegin(n, Cell(1, colBegin));
        } else {
            const int p = n - 2;
            const QString pName = Cell(p, colActivity);
            if (IsProgramRun(pName) || IsActivityTextEither(pName, txtAway) || !sameDate(p, n)) {
                setBegin(n, s);
            } else if (!Cell(p, colEnd).trimmed().isEmpty()) {
                // The activity that was open when the program stopped goes on without a gap.
                setBegin(n, Cell(p, colEnd));
            } else {
                setBegin(n, s);
                setEnd(p, s);
            }
        }
        RecomputeCurrentActivity();
    }
    SetCell(n, colNote, Note);
    SaveRecords();
    return n;
}

void TActivityLog::SetRecordActivity(int Row, const QString &RawName, bool SaveNow)
{
    const QString Name = WithoutLineBreaks(RawName);
    if (IsProgramRun(Name))
        return;
    if (Row > 0 && Row < RowCount())
        SetCell(Row, colActivity, Name);
    if (Row > 0 && Row == LastRow()) {
        CurrentActivity = Name;
        if (!IsActivityText(Name, txtNotAvailable) && OnCloseChooser)
            OnCloseChooser();
    }
    if (SaveNow)
        SaveRecords();
    else
        setChanged(true);
}

void TActivityLog::SetRecordNote(int Row, const QString &Note)
{
    if (Row > 0 && Row < RowCount())
        SetCell(Row, colNote, WithoutLineBreaks(Note));
    SaveRecords();
}

void TActivityLog::UpdateEndTimes(TDateTime When)
{
    const bool endOfDay = FormatStored(QStringLiteral("hh:nn:ss"), When) == EndOfDayText;
    const QString end = FormatStored(endOfDay ? QStringLiteral("hh:nn:ss") : QStringLiteral("hh:nn"), When);
    const int last = LastRow();
    if (last >= 1 && RowIsOfDay(last, When)) {
        if (endOfDay && !WorkDayRunning && WorkEndedAt > 0)
            setEnd(last, hhnn(WorkEndedAt));
        else
            setEnd(last, end);
    }
    for (int r = last; r >= 1 && RowIsOfDay(r, When); --r) {
        if (IsProgramRun(Cell(r, colActivity))) {
            setEnd(r, end);
            break;
        }
    }
    SaveRecords();
}

void TActivityLog::SetActivityStart(TDateTime When)
{
    ActivityStart = When;
    ActivityStartText = ActivityBeginText(When, StoredDateFormat);
}

void TActivityLog::RecomputeCurrentActivity()
{
    if (!HasRecords()) {
        CurrentActivity.clear();
        SetActivityStart(0);
        return;
    }
    int r0 = 0;
    for (int r = LastRow(); r >= 1; --r) {
        if (!IsProgramRun(Cell(r, colActivity))) {
            r0 = r;
            break;
        }
    }
    const QString a0 = Cell(r0, colActivity);
    int a = LastRow();
    for (int r = LastRow() - 1; r >= 1; --r) {
        if (IsProgramRun(Cell(r, colActivity)))
            continue;
        if (Cell(r, colActivity) != a0)
            break;
        const bool joined =
            (sameTime(Cell(r, colEnd), Cell(a, colBegin)) && sameDate(r, a)) ||
            (Cell(r, colEnd).trimmed() == EndOfDayText && Cell(a, colBegin).trimmed() == DayBeginText);
        if (!joined)
            break;
        a = r;
    }
    if (r0 > 0 && a <= r0) {
        TDateTime date = 0, begin = 0;
        // A record whose date or begin cannot be read leaves the begin as it was.
        if (RowDate(a, date) && CellTime(Cell(a, colBegin), begin)) {
            int h, m, sec, ms;
            DecodeTime(begin, h, m, sec, ms);
            SetActivityStart(date + EncodeTime(h, m, 0));
        }
    }
}
