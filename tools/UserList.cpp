/*
 * Keeps lists of named rows in memory and stores each list as an ini file, with Config deciding
 * which columns, check boxes and icons a kind has and whether its cells are sealed. Load builds
 * the rows aside and takes them over only when the whole file could be read; a damaged file is
 * remembered, and Save then refuses to write over it. A sealed list needs SetSecretPassword before
 * Load or Save. The methods that change rows set Modified, which a successful Load or Save clears.
 */
#include "tools/UserList.h"

#include <QFileInfo>
#include <algorithm>

#include "foundation/Codec1252.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/IniList.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"

namespace
{
const QString ContentSection = QStringLiteral("Content");
constexpr int CurrentVersion = 3;
// A larger count in a file is taken as damage before any memory is reserved for its rows.
constexpr int MaxCount = 65536;

QString rowKey(int i, const char *suffix)
{
    return QString::number(i) + QLatin1String(suffix);
}
} // namespace

TUserListConfig UserListConfig(TUserListKind kind)
{
    // The values are positional and must stay in the order in which TUserListConfig takes them.
    TUserListConfig c;
    switch (kind) {
    case TUserListKind::Passwords:
        c = {QStringLiteral("PasswordSave"), 4, false, 400, true, 2, true};
        break;
    case TUserListKind::Launcher:
        c = {QStringLiteral("Launcherlist"), 3, false, 400, true, 0, false};
        break;
    case TUserListKind::Macros:
        c = {QStringLiteral("Macrolist"), 2, false, 400, true, 0, false};
        break;
    case TUserListKind::Queries:
        c = {QStringLiteral("Queries"), 2, false, 256, false, 0, false};
        break;
    case TUserListKind::TextBlocks:
        c = {QStringLiteral("BlocksOfText"), 3, true, 400, true, 0, false};
        break;
    case TUserListKind::Clipboard:
        c = {QStringLiteral("ClipText"), 2, true, 10, false, 0, false};
        break;
    }
    return c;
}

QString UserListFileName(TUserListKind kind)
{
    // Indexed by the number of the kind without a range check, so the names must stand in the
    // order of TUserListKind and a new kind needs its entry here.
    static const char *const names[] = {"Passwords.lst", "Launcher.lst",  "Macro.lst",
                                        "Query.lst",     "TextBlock.lst", "Clipboard.lst"};
    return QLatin1String(names[int(kind)]);
}

// ---- escapes ----

QString TUserList::Escape(const QString &text)
{
    // Keeps a cell on one line of the file. Backslashes are doubled so that a typed backslash
    // followed by n is not read back as a line break.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\r' || c == u'\n') {
            // A CR LF pair is one break, so its LF is skipped; a lone CR or LF gives the same
            // escape.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QLatin1String("\\n");
        } else
            out += c;
    }
    return out;
}

QString TUserList::Unescape(const QString &text, int fileVersion)
{
    // Every escaped break comes back as CR LF, whichever form it had before Escape. Doubled
    // backslashes are joined only from version 3 on; in files below that, both characters stay and
    // the second may still begin an escape.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The null character after the last position lets a trailing backslash fall through and be
        // kept.
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == u'\\' && next == u'n')
            out += QLatin1String("\r\n"), ++i;
        else if (c == u'\\' && next == u't')
            out += u'\t', ++i;
        else if (c == u'\\' && next == u'\\' && fileVersion >= 3)
            out += u'\\', ++i;
        else
            out += c;
    }
    return out;
}

QString TUserList::ClipboardCaption(const QString &text)
{
    QString s = text.trimmed();
    // The pair goes first; otherwise one CR LF would show as two signs.
    s.replace(QLatin1String("\r\n"), QStringLiteral("¶")).replace(u'\r', u'¶').replace(u'\n', u'¶');
    s.replace(u'\t', u' ');
    return s.left(50);
}

void TUserList::AddClipboardText(const QString &text)
{
    // The new text goes to the top and an older row with the same content is removed, so the
    // trimming that follows drops the rows added or repeated longest ago.
    AddEntryComplete(ClipboardCaption(text), text, QString(), QString(), 0, true);
    TrimToMaxRows();
}

// ---- the file ----

bool TUserList::fail(const QString &error)
{
    m_error = error;
    return false;
}

void TUserList::SetSecretPassword(const QString &password)
{
    m_password = password;
    // The key belongs to the old password. Without it ToBytes derives a new one with a fresh salt,
    // unless Load brings one from the file first.
    m_key.Clear();
}

TUserList::LoadResult TUserList::Load()
{
    m_error.clear();
    // Returns before the rows are cleared, so a list without a file name, section or needed
    // password keeps what it holds.
    if (FileName.isEmpty() || Config.FileSection.isEmpty() || (Config.Sealed && m_password.isEmpty()))
        return LoadResult::NoFile;
    Rows.clear();
    if (!QFileInfo::exists(FileName)) {
        m_protected = false;
        return LoadResult::Missing;
    }
    const QString shown = QFileInfo(FileName).fileName();
    // The path is remembered with the flag, so Save refuses this one file while the list can still
    // be saved under another name.
    auto damaged = [&](const QString &why) {
        Rows.clear();
        m_protected = true;
        m_protectedFile = FileName;
        m_error = Format(text(7900), {shown, why});
        return LoadResult::Damaged;
    };
    TIniList ini;
    ini.FileName = FileName;
    if (!ini.LoadFromFile())
        return damaged(ini.errorString());
    const QString section = Config.FileSection;
    if (ini.FindSection(section) < 0) {
        // An empty file, or one that holds only the head, is an empty list.
        if (ini.FindSection(ContentSection) < 0 && !ini.toBytes().trimmed().isEmpty() &&
            !std::all_of(ini.Lines.cbegin(), ini.Lines.cend(),
                         [](const QString &l) { return l.trimmed().isEmpty() || l.startsWith(u';'); }))
            return damaged(text(7901));
        m_fileVersion = ini.ReadInteger(ContentSection, QStringLiteral("Version"), 1);
        m_loadedId = ini.ReadString(ContentSection, QStringLiteral("ID"), QString());
        Modified = false;
        m_protected = false;
        return LoadResult::Loaded;
    }
    const int version = ini.ReadInteger(ContentSection, QStringLiteral("Version"), 1);
    bool ok = false;
    const QString countText = ini.ReadValue(section, QStringLiteral("Count")).trimmed();
    // A missing count means an empty list, but "12x", "-1" or 65537 means damage.
    const int n = countText.isEmpty() ? 0 : countText.toInt(&ok);
    if (!countText.isEmpty() && (!ok || n < 0 || n > MaxCount))
        return damaged(text(7901));
    TSecretKey key;
    if (Config.Sealed && n > 0) {
        // Strict decoding stops at a character outside Base64 instead of skipping it, so a garbled
        // salt is reported and not turned into a different key. A list with a count of 0 needs no
        // salt.
        const auto salt =
            QByteArray::fromBase64Encoding(ini.ReadValue(ContentSection, QStringLiteral("Salt")).toLatin1(),
                                           QByteArray::AbortOnBase64DecodingErrors);
        if (!salt || !key.Derive(m_password, *salt))
            return damaged(text(7902));
    }
    // Filled aside, so that damage found in a late row never leaves half a list in Rows.
    QList<TUserListRow> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Count promises this row; a missing name line means the file was cut or altered, and
        // going on would lose rows silently at the next save.
        if (ini.FindKey(section, rowKey(i, "_Name")) < 0)
            return damaged(text(7903));
        TUserListRow row;
        row.Name = ini.ReadValue(section, rowKey(i, "_Name"));
        // Only "0" clears the check mark; a missing or other value leaves the row checked.
        if (Config.ShowCheckBoxes)
            row.Checked = ini.ReadValue(section, rowKey(i, "_Active")).trimmed() != QLatin1String("0");
        if (Config.ImageCount > 0) {
            bool iconOk = false;
            const int icon = ini.ReadValue(section, rowKey(i, "_Icon")).trimmed().toInt(&iconOk);
            // With two images a stored 5 becomes 1, while -1 or text that is no number becomes 0.
            row.Icon = !iconOk || icon < 0 ? 0 : qMin(icon, Config.ImageCount - 1);
        }
        row.Content = ini.ReadValue(section, rowKey(i, "_Content"));
        if (Config.ContentWithLinebreak)
            row.Content = Unescape(row.Content, version);
        if (Config.ColumnCount >= 3)
            row.Parameter = ini.ReadValue(section, rowKey(i, "_Parameter"));
        if (Config.ColumnCount >= 4)
            row.Extra = ini.ReadValue(section, rowKey(i, "_Extra"));
        // Empty cells are stored unsealed by sealCell and are skipped here in the same way. One
        // cell that does not open condemns the whole file, which keeps Save from replacing it.
        if (Config.Sealed) {
            for (QString *cell : {&row.Content, &row.Extra})
                if (!cell->isEmpty() && !key.Open(*cell, *cell))
                    return damaged(text(7902));
        }
        rows << row;
    }
    // Nothing can fail from here on, so rows, version, ID and key change together.
    Rows = rows;
    m_fileVersion = version;
    m_loadedId = ini.ReadString(ContentSection, QStringLiteral("ID"), QString());
    if (Config.Sealed)
        m_key = key;
    m_protected = false;
    Modified = false;
    return LoadResult::Loaded;
}

bool TUserList::sealCell(const QString &plain, QString &stored)
{
    // An empty cell stays empty in the file. This also leaves an empty result from Seal free to
    // mean failure.
    if (plain.isEmpty()) {
        stored.clear();
        return true;
    }
    stored = m_key.Seal(plain);
    return !stored.isEmpty();
}

bool TUserList::ToBytes(TDateTime now, QByteArray &bytes)
{
    // Builds the whole file in memory and fills bytes only on success. It is not a pure reader: it
    // may derive the key, and it sets row icons to 0 in a list without images.
    m_error.clear();
    if (Config.Sealed) {
        // A key from Load or an earlier save is used again together with its salt; only without
        // one is a new salt made.
        if (m_password.isEmpty() || (!m_key.IsValid() && !m_key.Derive(m_password, TSecretKey::NewSalt())))
            return fail(text(7909));
    }
    TIniList ini;
    ini.SetTitle(FileName);
    const QString section = Config.FileSection;
    bool ok = ini.WriteInteger(ContentSection, QStringLiteral("Version"), CurrentVersion) &&
              ini.WriteString(ContentSection, QStringLiteral("DateTime"),
                              FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), now)) &&
              ini.WriteString(ContentSection, QStringLiteral("ID"), SaveId);
    if (Config.Sealed)
        ok = ok && ini.WriteString(ContentSection, QStringLiteral("Salt"),
                                   QString::fromLatin1(m_key.Salt().toBase64()));
    ok = ok && ini.WriteInteger(section, QStringLiteral("Count"), Count());
    if (!ok)
        return fail(Format(text(7904), {QString()}));
    for (int i = 0; i < Count(); ++i) {
        TUserListRow &row = Rows[i];
        if (Config.ImageCount <= 0)
            row.Icon = 0;
        QString content = Config.ContentWithLinebreak ? Escape(row.Content) : row.Content;
        QString extra = row.Extra;
        // Sealing writes to the local copies, so the rows in memory keep their plain text.
        if (Config.Sealed && (!sealCell(row.Content, content) || !sealCell(row.Extra, extra)))
            return fail(text(7909));
        bool rowOk = ini.WriteString(section, rowKey(i, "_Name"), row.Name);
        if (Config.ShowCheckBoxes)
            rowOk = rowOk && ini.WriteString(section, rowKey(i, "_Active"), row.Checked ? "1" : "0");
        if (Config.ImageCount > 0)
            rowOk = rowOk && ini.WriteInteger(section, rowKey(i, "_Icon"), row.Icon);
        rowOk = rowOk && ini.WriteString(section, rowKey(i, "_Content"), content);
        if (Config.ColumnCount >= 3)
            rowOk = rowOk && ini.WriteString(section, rowKey(i, "_Parameter"), row.Parameter);
        if (Config.ColumnCount >= 4)
            rowOk = rowOk && ini.WriteString(section, rowKey(i, "_Extra"), extra);
        if (!rowOk)
            return fail(Format(text(7904), {row.Name}));
    }
    // Plain cells must fit the Windows-1252 code page, or the save ends with a message naming the
    // row. Sealed cells are told apart by address and left out, since their plain text is not what
    // gets written; the name and parameter of a sealed list are still checked.
    for (const TUserListRow &row : std::as_const(Rows))
        for (const QString *cell : {&row.Name, &row.Content, &row.Parameter, &row.Extra})
            if (!(Config.Sealed && (cell == &row.Content || cell == &row.Extra)) && !cp1252::canEncode(*cell))
                return fail(Format(text(7905), {row.Name}));
    bytes = ini.toBytes();
    return true;
}

bool TUserList::Save(TDateTime now)
{
    m_error.clear();
    if (FileName.isEmpty() || Config.FileSection.isEmpty())
        return fail(text(7906));
    // Rows are empty after a damaged load, so saving to the same path would replace a file that
    // may still be recoverable.
    if (m_protected && m_protectedFile == FileName)
        return fail(Format(text(7907), {QFileInfo(FileName).fileName()}));
    QByteArray bytes;
    // All bytes exist before the file is touched, so a row that cannot be written leaves the old
    // file as it was.
    if (!ToBytes(now, bytes))
        return false;
    QString error;
    if (!WriteFileSafely(FileName, bytes, &error))
        return fail(Format(text(7908), {QFileInfo(FileName).fileName(), error}));
    Modified = false;
    return true;
}

// ---- reading rows ----

QString TUserList::GetName(int index) const
{
    return index >= 0 && index < Count() ? Rows[index].Name : QString();
}

QString TUserList::GetContent(int index) const
{
    return index >= 0 && index < Count() ? Rows[index].Content : QString();
}

QString TUserList::GetParameter(int index) const
{
    return Config.ColumnCount >= 3 && index >= 0 && index < Count() ? Rows[index].Parameter : QString();
}

QString TUserList::GetExtra(int index) const
{
    return Config.ColumnCount >= 4 && index >= 0 && index < Count() ? Rows[index].Extra : QString();
}

int TUserList::GetIcon(int index) const
{
    return index >= 0 && index < Count() ? Rows[index].Icon : 0;
}

bool TUserList::IsChecked(int index) const
{
    // In a list without check boxes every existing row counts as checked, so GetCheckedNames
    // returns all names there.
    return index >= 0 && index < Count() && (!Config.ShowCheckBoxes || Rows[index].Checked);
}

QString TUserList::LookupContent(const QString &key, const QString &def) const
{
    // Each pass covers all rows before the next, looser one begins, so an exact name further down
    // wins over one above it that differs only in case.
    for (const TUserListRow &row : Rows)
        if (row.Name == key)
            return row.Content;
    for (const TUserListRow &row : Rows)
        if (row.Name.compare(key, Qt::CaseInsensitive) == 0)
            return row.Content;
    // What follows the star is ignored: "Mail*x" finds the first name beginning with "Mail". A
    // lone "*" has an empty prefix and gives the first row.
    const qsizetype star = key.indexOf(u'*');
    if (star >= 0) {
        const QString prefix = key.left(star);
        for (const TUserListRow &row : Rows)
            if (row.Name.startsWith(prefix))
                return row.Content;
        for (const TUserListRow &row : Rows)
            if (row.Name.startsWith(prefix, Qt::CaseInsensitive))
                return row.Content;
    }
    return def;
}

QStringList TUserList::GetCheckedNames() const
{
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        if (IsChecked(i))
            names << Rows[i].Name;
    return names;
}

// ---- changing rows ----

int TUserList::AddEntryComplete(const QString &name, const QString &content, const QString &parameter,
                                const QString &extra, int icon, bool atTop)
{
    TUserListRow row;
    row.Name = name;
    row.Content = content;
    // Values for columns the list lacks are dropped here, as they would not be written to the
    // file.
    row.Parameter = Config.ColumnCount >= 3 ? parameter : QString();
    row.Extra = Config.ColumnCount >= 4 ? extra : QString();
    row.Icon = Config.ImageCount > 0 && icon >= 0 && icon < Config.ImageCount ? icon : 0;
    int index;
    if (atTop) {
        // Compares the content only, so the new name replaces the old one. Rows appended at the
        // end are not checked for duplicates.
        for (int i = 0; i < Count(); ++i)
            if (Rows[i].Content == content) {
                Rows.removeAt(i);
                break;
            }
        Rows.prepend(row);
        index = 0;
    } else {
        Rows.append(row);
        index = LastIndex();
    }
    Modified = true;
    return index;
}

void TUserList::ChangeRow(int index, const QString &name, const QString &content, const QString &parameter,
                          const QString &extra, int icon)
{
    if (index < 0 || index >= Count())
        return;
    TUserListRow &row = Rows[index];
    row.Name = name;
    row.Content = content;
    if (Config.ColumnCount >= 3)
        row.Parameter = parameter;
    if (Config.ColumnCount >= 4)
        row.Extra = extra;
    // An icon out of range leaves the present one, whereas AddEntryComplete falls back to 0.
    if (Config.ImageCount > 0 && icon >= 0 && icon < Config.ImageCount)
        row.Icon = icon;
    Modified = true;
}

void TUserList::SetExtra(int index, const QString &value)
{
    if (Config.ColumnCount >= 4 && index >= 0 && index < Count()) {
        Rows[index].Extra = value;
        Modified = true;
    }
}

void TUserList::SetChecked(int index, bool checked)
{
    // Setting the state a row already has does not mark the list as modified.
    if (Config.ShowCheckBoxes && index >= 0 && index < Count() && Rows[index].Checked != checked) {
        Rows[index].Checked = checked;
        Modified = true;
    }
}

bool TUserList::DeleteRow(int index)
{
    if (index < 0 || index >= Count())
        return false;
    Rows.removeAt(index);
    Modified = true;
    return true;
}

bool TUserList::MoveRow(int index, int step)
{
    // Swaps two rows instead of shifting those between them. At index 0 a step of -1 gives -1 and
    // is refused.
    const int other = index + step;
    if (index < 0 || index >= Count() || other < 0 || other >= Count())
        return false;
    Rows.swapItemsAt(index, other);
    Modified = true;
    return true;
}

void TUserList::TrimToMaxRows()
{
    // A negative limit counts as 0, so the loop ends at an empty list and never removes from one.
    while (Count() > qMax(0, Config.MaxRows)) {
        Rows.removeLast();
        Modified = true;
    }
}

void TUserList::Clear()
{
    if (!Rows.isEmpty())
        Modified = true;
    Rows.clear();
}

QString TUserList::ColumnText(const TUserListRow &row, int column) const
{
    switch (column) {
    case 0:
        return row.Name;
    case 1:
        return row.Content;
    case 2:
        return row.Parameter;
    default:
        return row.Extra;
    }
}

// A direction above 0 sorts descending, any other ascending. Names beginning with "-" are decided
// before the direction is applied, so they stand last either way, but only when sorting by name.
int TUserList::CompareRows(const TUserListRow &a, const TUserListRow &b, int column, int direction)
{
    const auto textOf = [column](const TUserListRow &r) {
        return column == 0 ? r.Name : column == 1 ? r.Content : column == 2 ? r.Parameter : r.Extra;
    };
    if (column == 0) {
        const bool da = a.Name.startsWith(u'-'), db = b.Name.startsWith(u'-');
        if (da != db)
            return da ? 1 : -1;
    }
    const int c = QString::compare(textOf(a), textOf(b), Qt::CaseInsensitive);
    return direction > 0 ? -c : c;
}

void TUserList::Sort(int column, int direction)
{
    // The stable sort keeps equal rows in their present order: sorting by content and then by name
    // leaves rows of the same name ordered by content.
    std::stable_sort(Rows.begin(), Rows.end(),
                     [column, direction](const TUserListRow &a, const TUserListRow &b) {
                         return CompareRows(a, b, column, direction) < 0;
                     });
    Modified = true;
}
