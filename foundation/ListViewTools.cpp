/*
 * Turns the rows of a list view into the bytes of a list file and back, gives them out as tabbed
 * text, and moves rows and escapes texts. Saving builds the whole file in memory before
 * WriteFileSafely is called; loading runs the other way, from ReadFolderFile through the header
 * check to a bounds-checked reader. Both conversions work on local variables and hand them over
 * only at the end, so a failure halfway leaves the caller's data untouched. Errors rise from the
 * inner functions as a bare reason, which the save and load functions wrap once in a sentence
 * naming the file.
 */
#include "foundation/ListViewTools.h"

#include <QFileInfo>
#include <optional>

#include "foundation/Codec1252.h"
#include "foundation/DamagedFile.h"
#include "foundation/Delay.h"
#include "foundation/FolderFile.h"
#include "foundation/MessageSink.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"

namespace
{

// Header lengths without the terminating zero. readRows also takes the format from them: only rows
// after a header of HeaderSize bytes have a tick byte.
constexpr qsizetype HeaderSize = 8;
constexpr qsizetype OldHeaderSize = 7;
// Far above the lists people keep (a few hundred rows of short texts), far below memory.
constexpr qint64 MaxListFileBytes = 64 * 1024 * 1024;

// The message is only the reason, without the file's name; replaced keeps its default, false.
ListFileResult failure(ListFileError error, const QString &message)
{
    ListFileResult r;
    r.error = error;
    r.message = message;
    return r;
}

// Low byte first: 258 is stored as 02 01. Higher bits are dropped silently, so callers check the
// value against ListFileMaxCount beforehand.
void putU16(QByteArray &out, quint32 v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void putI32(QByteArray &out, qint32 v)
{
    // Shifted as unsigned, so that the sign plays no part: -1 becomes four FF bytes.
    const auto u = static_cast<quint32>(v);
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((u >> shift) & 0xFF);
}

// The stored bytes of one text, or a failure.
std::optional<QByteArray> storedText(const QString &text, bool scrambled, int row, ListFileResult &result)
{
    bool encodable = true;
    QByteArray bytes = cp1252::encode(text, &encodable);
    if (!encodable) {
        result = failure(ListFileError::NotStorable,
                         QStringLiteral("row %1 holds characters that the file cannot store").arg(row));
        return std::nullopt;
    }
    if (scrambled)
        bytes = ScrambleString(bytes, ScrambleKey).toBase64();
    // Measured after scrambling, because the 2-byte length counts the stored bytes. Base64 makes 4
    // characters of every 3 bytes: 49149 scrambled bytes become 65532 and fit, one more gives
    // 65536 and is refused.
    if (bytes.size() > ListFileMaxCount) {
        result = failure(
            ListFileError::DoesNotFit,
            QStringLiteral("a text of row %1 is longer than %2 bytes").arg(row).arg(ListFileMaxCount));
        return std::nullopt;
    }
    return bytes;
}

// A cursor over the file's bytes that checks what is left before each read, so a short file gives
// false and not a read past the end. It keeps a reference: the byte array must outlive it, and the
// starting position must not lie beyond its end.
class Reader
{
public:
    Reader(const QByteArray &bytes, qsizetype pos) : m_bytes(bytes), m_pos(pos) {}

    bool u8(quint8 &v)
    {
        if (remaining() < 1)
            return false;
        v = byte(m_pos++);
        return true;
    }
    bool u16(quint16 &v)
    {
        if (remaining() < 2)
            return false;
        v = static_cast<quint16>(byte(m_pos) | (byte(m_pos + 1) << 8));
        m_pos += 2;
        return true;
    }
    bool i32(qint32 &v)
    {
        if (remaining() < 4)
            return false;
        quint32 u = 0;
        // From the highest byte down, each step moving the earlier ones up by 8 bits, so the last
        // byte in the file ends as the top one.
        for (int i = 3; i >= 0; --i)
            u = (u << 8) | byte(m_pos + i);
        v = static_cast<qint32>(u);
        m_pos += 4;
        return true;
    }
    // When the length can be read but its bytes are missing, the position has already moved past
    // the length. A reader is therefore not used further after a failure.
    bool bytes(QByteArray &v)
    {
        quint16 length = 0;
        if (!u16(length) || remaining() < length)
            return false;
        v = m_bytes.mid(m_pos, length);
        m_pos += length;
        return true;
    }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    // The cast to quint8 comes first because char may be signed: a byte FF would otherwise widen
    // to FFFFFFFF and overwrite the neighbouring bytes when they are combined.
    quint32 byte(qsizetype i) const { return static_cast<quint8>(m_bytes[i]); }

    const QByteArray &m_bytes;
    qsizetype m_pos;
};

// The row number, counted from 1, serves only the message. On failure the reason is in result and
// nothing is returned; an empty text is a valid value.
std::optional<QString> readText(Reader &reader, bool scrambled, int row, ListFileResult &result)
{
    QByteArray bytes;
    if (!reader.bytes(bytes)) {
        result = failure(ListFileError::Damaged, QStringLiteral("row %1 ends early").arg(row));
        return std::nullopt;
    }
    if (scrambled) {
        // Without the abort option Qt skips characters that are not Base64, and a damaged text
        // would come back as a wrong one instead of an error.
        auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
            result = failure(ListFileError::Damaged,
                             QStringLiteral("a text of row %1 is not a scrambled text").arg(row));
            return std::nullopt;
        }
        bytes = UnscrambleString(decoded.decoded, ScrambleKey);
    }
    return cp1252::decode(bytes);
}

// Reads the rows that follow a header of headerSize bytes. With exactEnd the rows must
// end with the last byte.
ListFileResult readRows(const QByteArray &bytes, qsizetype headerSize, bool scrambled, bool checkBoxes,
                        bool exactEnd, QList<ListViewItem> &items)
{
    const bool hasTick = headerSize == HeaderSize;
    Reader reader(bytes, headerSize);
    quint16 count = 0;
    if (!reader.u16(count))
        return failure(ListFileError::Damaged, QStringLiteral("the row count is missing"));
    ListFileResult result;
    QList<ListViewItem> read;
    // row is an int on purpose: a 16-bit counter would wrap at a count of 65535 and the loop would
    // not end.
    for (int row = 1; row <= count; ++row) {
        ListViewItem item;
        quint16 subCount = 0;
        quint8 tick = 0;
        // The reads stand in file order and stop at the first that fails. The tick byte is read
        // even for a view without tick boxes, since skipping it would shift everything after it by
        // one byte.
        if (!reader.u16(subCount) || !reader.i32(item.imageIndex) || (hasTick && !reader.u8(tick)))
            return failure(ListFileError::Damaged, QStringLiteral("row %1 ends early").arg(row));
        item.checked = checkBoxes && tick != 0;
        const auto caption = readText(reader, scrambled, row, result);
        if (!caption)
            return result;
        item.caption = *caption;
        for (int i = 0; i < subCount; ++i) {
            const auto sub = readText(reader, scrambled, row, result);
            if (!sub)
                return result;
            item.subItems.append(*sub);
        }
        read.append(item);
    }
    if (exactEnd && !reader.atEnd())
        return failure(ListFileError::Damaged, QStringLiteral("bytes follow the last row"));
    // Reached only when every row was read, so a caller may try another format with the same list
    // after a failure.
    items = read;
    return {};
}

QString shortName(const QString &fileName)
{
    return QFileInfo(fileName).fileName();
}

// To be applied once to a result: most cases build the earlier message into the new one, and a
// second call would nest the sentences.
ListFileResult withFileName(ListFileResult r, const QString &fileName)
{
    const QString name = shortName(fileName);
    switch (r.error) {
    case ListFileError::None:
        break;
    case ListFileError::Missing:
        r.message = QStringLiteral("File \"%1\" does not exist!").arg(name);
        break;
    case ListFileError::NotAListFile:
        r.message = QStringLiteral("\"%1\" is not a ListView file!").arg(name);
        break;
    case ListFileError::Damaged:
        // Both texts go into one arg call, so a "%2" in a file name stays as it is and is not
        // taken for the next placeholder.
        r.message = QStringLiteral("\"%1\" is damaged (%2); the list was not loaded.").arg(name, r.message);
        break;
    case ListFileError::Unreadable:
        r.message = QStringLiteral("\"%1\" cannot be read: %2").arg(name, r.message);
        break;
    case ListFileError::DoesNotFit:
    case ListFileError::NotStorable:
        r.message = QStringLiteral("The list cannot be stored in \"%1\": %2.").arg(name, r.message);
        break;
    case ListFileError::Unwritable:
        r.message = QStringLiteral("\"%1\" cannot be written: %2").arg(name, r.message);
        break;
    }
    return r;
}

} // namespace

ListFileResult ListViewToBytes(const ListViewData &list, bool scrambled, QByteArray &bytes)
{
    if (list.items.size() > ListFileMaxCount)
        return failure(ListFileError::DoesNotFit,
                       QStringLiteral("it has more than %1 rows").arg(ListFileMaxCount));
    QByteArray out(ListFileHeader, HeaderSize);
    putU16(out, static_cast<quint32>(list.items.size()));
    ListFileResult result;
    int row = 0;
    for (const ListViewItem &item : list.items) {
        ++row;
        if (item.subItems.size() > ListFileMaxCount)
            return failure(ListFileError::DoesNotFit,
                           QStringLiteral("row %1 has more than %2 columns").arg(row).arg(ListFileMaxCount));
        putU16(out, static_cast<quint32>(item.subItems.size()));
        putI32(out, item.imageIndex);
        // Written whether or not the view shows tick boxes. The selection is not stored, so loaded
        // rows come back unselected.
        out += item.checked ? '\1' : '\0';
        const auto caption = storedText(item.caption, scrambled, row, result);
        if (!caption)
            return result;
        putU16(out, static_cast<quint32>(caption->size()));
        out += *caption;
        for (const QString &sub : item.subItems) {
            const auto text = storedText(sub, scrambled, row, result);
            if (!text)
                return result;
            putU16(out, static_cast<quint32>(text->size()));
            out += *text;
        }
    }
    bytes = out;
    return {};
}

ListFileResult ListViewFromBytes(const QByteArray &bytes, bool scrambled, ListViewData &list)
{
    if (bytes.isEmpty())
        return {};
    QList<ListViewItem> items;
    ListFileResult result;
    // The longer header is tested first, because a file that begins with it also begins with the
    // old one. The doubtful old files are those whose count has 66, the code of "B", as its low
    // byte: 66 rows, 322 rows and so on.
    if (bytes.startsWith(QByteArrayView(ListFileHeader, HeaderSize))) {
        // An old file whose row count begins with the byte "B" looks like a new one, so
        // the format that reads to the last byte wins; failing both, the new format's
        // reading (which, as always, ignores bytes after the last row) decides.
        result = readRows(bytes, HeaderSize, scrambled, list.checkBoxes, true, items);
        if (!result.ok()) {
            if (readRows(bytes, OldHeaderSize, scrambled, list.checkBoxes, true, items).ok())
                result = {};
            else
                result = readRows(bytes, HeaderSize, scrambled, list.checkBoxes, false, items);
        }
    } else if (bytes.startsWith(QByteArrayView(OldListFileHeader, OldHeaderSize))) {
        result = readRows(bytes, OldHeaderSize, scrambled, list.checkBoxes, false, items);
    } else {
        return failure(ListFileError::NotAListFile, QString());
    }
    if (result.ok()) {
        list.items = items;
        // Set for a file with a row count of 0 too, which empties the list; a file of no bytes
        // returned earlier with it false.
        result.replaced = true;
    }
    return result;
}

ListFileResult SaveListView(const ListViewData &list, const QString &fileName, bool scrambled)
{
    QByteArray bytes;
    const ListFileResult encoded = ListViewToBytes(list, scrambled, bytes);
    if (!encoded.ok())
        return withFileName(encoded, fileName);
    QString error;
    if (!WriteFileSafely(fileName, bytes, &error))
        return withFileName(failure(ListFileError::Unwritable, error), fileName);
    return {};
}

ListFileResult LoadListView(ListViewData &list, const QString &fileName, bool scrambled)
{
    QByteArray bytes;
    QString why;
    // Looks 0 to 3 with a pause after each of the first three, so a missing file costs about 60
    // ms. A refused file is not tried again.
    for (int look = 0;; ++look) {
        const FolderFileRead r = ReadFolderFile(fileName, MaxListFileBytes, bytes, &why);
        if (r == FolderFileRead::Read)
            break;
        if (r == FolderFileRead::Refused) {
            // Told here, whoever reads the list: nothing under its name is a list.
            ShowMessage(MessageKind::Warning, why);
            return withFileName(failure(ListFileError::Unreadable, why), fileName);
        }
        if (look == 3)
            return withFileName(failure(ListFileError::Missing, QString()), fileName);
        Delay(20); // it may be being written
    }
    // A foreign file is refused by its first bytes.
    if (!bytes.isEmpty() && !bytes.startsWith(QByteArrayView(OldListFileHeader, OldHeaderSize)))
        return withFileName(failure(ListFileError::NotAListFile, QString()), fileName);
    // An empty file gets this far and succeeds with the rows unchanged. The name is added before
    // the note on the kept copy, which would otherwise land inside the brackets of the message.
    ListFileResult read = withFileName(ListViewFromBytes(bytes, scrambled, list), fileName);
    if (read.error == ListFileError::Damaged) {
        // The list stays empty, and a later save of it would go over what the damage left:
        // those bytes are kept beside it first (the caller decides whether to tell).
        const KeptCopy kept = KeepDamagedCopy(fileName, bytes);
        if (!kept.path.isEmpty())
            read.message += QStringLiteral(" Its content is kept in \"%1\".").arg(QFileInfo(kept.path).fileName());
    }
    return read;
}

QString ListViewAsText(const ListViewData &list)
{
    QString text;
    for (const ListViewItem &item : list.items) {
        text += item.caption + QLatin1Char('\t');
        // Column 0 is the caption, so column n shows sub-item n - 1. With 3 columns, a row with
        // the single sub-item "x" gives its caption, "x" and an empty text, each followed by a
        // TAB; sub-items beyond the column count are left out.
        for (int column = 1; column < list.columnCount; ++column)
            text += item.subItems.value(column - 1) + QLatin1Char('\t');
        text += QLatin1String("\r\n");
    }
    return text;
}

namespace
{

// The one selected row, or -1.
int singleSelection(const ListViewData &list)
{
    int found = -1;
    for (int i = 0; i < list.items.size(); ++i) {
        if (!list.items[i].selected)
            continue;
        // A second selected row gives the same answer as none, so neither move function acts on a
        // multiple selection.
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

} // namespace

bool MoveSelectedItemUp(ListViewData &list)
{
    const int selected = singleSelection(list);
    // Below 1 covers both -1, no single selection, and 0, the top row.
    if (list.items.size() < 2 || selected < 1)
        return false;
    SwapListItems(list, selected, selected - 1);
    return true;
}

bool MoveSelectedItemDown(ListViewData &list)
{
    const int selected = singleSelection(list);
    // Of three rows, index 1 may still move down and index 2 may not.
    if (list.items.size() < 2 || selected < 0 || selected >= list.items.size() - 1)
        return false;
    SwapListItems(list, selected + 1, selected);
    return true;
}

void SwapListItems(ListViewData &list, int a, int b)
{
    // swapItemsAt needs valid indexes, so a wrong one is ignored here without notice.
    if (a == b || a < 0 || b < 0 || a >= list.items.size() || b >= list.items.size())
        return;
    list.items.swapItemsAt(a, b);
}

QString EscapeLineBreaks(const QString &s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\t')) {
            out += QLatin1String("\\t");
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1String("\\n");
            // The LF of a CR LF pair is skipped, so the pair gives one "\n" and not two. LF
            // followed by CR counts as two breaks.
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString UnescapeLineBreaks(const QString &s)
{
    QString out = s;
    // The order of the two passes does not matter: the TAB put in here cannot complete a "\n" for
    // the next one. A lone LF that was escaped returns as CR LF.
    out.replace(QLatin1String("\\t"), QLatin1String("\t"));
    out.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    return out;
}
