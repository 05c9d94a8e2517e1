/*
 * Keeps an ini file as a plain list of lines and edits that list in place, so comments and order
 * survive a save. There is no index: a lookup scans for the section head, then through its body,
 * which ends at the first empty line or the next "[". Writing and deleting change the lines in
 * memory only; SaveToFile puts them on disk, and both it and LoadFromFile need FileName set first.
 */
#include "foundation/IniList.h"

#include "foundation/SystemErrorText.h"

#include <cerrno>

#include "foundation/Codec1252.h"
#include "foundation/FolderFile.h"
#include "foundation/SafeFile.h"

namespace
{
bool listTextHasLineBreak(const QString &s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}
} // namespace

TIniList::TIniList() : Lines{QStringLiteral("; NoTitle")} {}

bool TIniList::sameName(const QString &a, const QString &b) const
{
    // Upper case can change the length: "Straße" and "STRASSE" count as the same name here.
    return CaseSensitive ? a == b : a.toUpper() == b.toUpper();
}

bool TIniList::endsBody(const QString &line)
{
    return line.isEmpty() || line.startsWith(u'[');
}

QString TIniList::keyOf(const QString &line) const
{
    // A line that starts with the separator has no key. The result is then a null string, which
    // callers test with isNull().
    const qsizetype p = line.indexOf(Separator);
    return p > 0 ? line.left(p) : QString();
}

QByteArray TIniList::toBytes() const
{
    QByteArray out;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        out += cp1252::encode(Lines.at(i));
        // The last line gets a break only if the loaded file ended with one, so loading and saving
        // does not add or drop it.
        if (i + 1 < Lines.size() || m_finalLineBreak)
            out += "\r\n";
    }
    return out;
}

void TIniList::setBytes(const QByteArray &bytes)
{
    QString s = cp1252::decode(bytes);
    m_finalLineBreak = s.isEmpty() || s.endsWith(u'\n') || s.endsWith(u'\r');
    // CR LF must go first: with the lone CRs replaced before it, each CR LF would count as two
    // breaks. Only one final break is then cut off, so "a", break, break gives the lines "a" and
    // "".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (s.endsWith(u'\n'))
        s.chop(1);
    // Splitting an empty text gives one empty line. That is right for a file holding a single
    // break, but an empty file must give no lines.
    Lines = s.isEmpty() && bytes.isEmpty() ? QStringList() : s.split(u'\n');
    if (Lines.isEmpty())
        m_finalLineBreak = true;
}

bool TIniList::LoadFromFile()
{
    m_error.clear();
    if (FileName.isEmpty())
        return false;
    QByteArray bytes;
    // An ini list the programs keep: a few hundred lines.
    switch (ReadFolderFile(FileName, 16 * 1024 * 1024, bytes, &m_error)) {
    // A missing file is a failure here, not an empty document. On this and on a refused read,
    // Lines stays as it was.
    case FolderFileRead::Missing:
        m_error = SystemErrorText(ENOENT);
        return false;
    case FolderFileRead::Refused:
        return false;
    case FolderFileRead::Read:
        break;
    }
    setBytes(bytes);
    return true;
}

bool TIniList::SaveToFile()
{
    m_error.clear();
    if (FileName.isEmpty())
        return false;
    return WriteFileSafely(FileName, toBytes(), &m_error);
}

void TIniList::SetTitle(const QString &title)
{
    Title = title;
    const QString head = QStringLiteral("; ") + (title.isEmpty() ? QStringLiteral("NoTitle") : title);
    if (Lines.isEmpty())
        Lines << head << QString();
    else if (Lines.first().startsWith(u';'))
        Lines[0] = head;
    else
        Lines.insert(0, QString()), Lines.insert(0, head);
}

int TIniList::FindSection(const QString &section) const
{
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString &l = Lines.at(i);
        if (l.startsWith(u'[') && sameName(l.mid(1, l.size() - 2), section))
            return int(i);
    }
    return -1;
}

int TIniList::AddSection(const QString &section)
{
    const int h = FindSection(section);
    if (h >= 0)
        return h;
    Lines << QString() << (QLatin1Char('[') + section + QLatin1Char(']'));
    return int(Lines.size() - 1);
}

void TIniList::EraseSection(const QString &section)
{
    int h = FindSection(section);
    if (h < 0)
        return;
    // The blank line above goes with the section, and h steps down because the head moved up. The
    // blank line after the body stays, so the neighbours remain separated.
    if (h > 0 && Lines.at(h - 1).trimmed().isEmpty()) {
        Lines.removeAt(h - 1);
        --h;
    }
    Lines.removeAt(h);
    while (h < Lines.size() && !endsBody(Lines.at(h)))
        Lines.removeAt(h);
}

int TIniList::FindKey(const QString &section, const QString &key) const
{
    const int h = FindSection(section);
    if (h < 0)
        return -1;
    for (qsizetype i = h + 1; i < Lines.size() && !endsBody(Lines.at(i)); ++i) {
        const QString k = keyOf(Lines.at(i));
        if (!k.isNull() && sameName(k, key))
            return int(i);
    }
    return -1;
}

int TIniList::KeyCount(const QString &section) const
{
    QStringList keys;
    // ReadSection leaves the list alone when the section is unknown, so the fresh list gives 0.
    ReadSection(section, keys);
    return int(keys.size());
}

void TIniList::ReadSection(const QString &section, QStringList &list) const
{
    const int h = FindSection(section);
    if (h < 0)
        return;
    list.clear();
    for (qsizetype i = h + 1; i < Lines.size() && !endsBody(Lines.at(i)); ++i) {
        const QString l = Lines.at(i).trimmed();
        if (l.isEmpty() || l.startsWith(u'[') || l.startsWith(u';'))
            continue;
        const QString k = keyOf(l);
        if (!k.isNull())
            list << k;
    }
}

QString TIniList::ReadValue(const QString &section, const QString &key) const
{
    const int i = FindKey(section, key);
    if (i < 0)
        return QString();
    const QString &l = Lines.at(i);
    // Only the first separator counts: with "=" as Separator, "a=b=c" gives "b=c". Blanks are
    // kept.
    return l.mid(l.indexOf(Separator) + 1);
}

QString TIniList::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const QString v = ReadValue(section, key);
    // An empty value counts as missing and gives the default too.
    return v.isEmpty() ? def : v;
}

int TIniList::ReadInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int v = ReadValue(section, key).toInt(&ok);
    return ok ? v : def;
}

bool TIniList::ReadBool(const QString &section, const QString &key, bool def) const
{
    const QString v = ReadValue(section, key);
    if (v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("0"))
        return false;
    // Other numbers and words such as "true" give the default as well.
    return def;
}

bool TIniList::isSafeSection(const QString &section)
{
    return !listTextHasLineBreak(section) && !section.contains(u']');
}

bool TIniList::isSafeKey(const QString &key) const
{
    // A key with the separator in it would be cut short when read back, and one starting with "["
    // would end the section's body.
    return !key.isEmpty() && !listTextHasLineBreak(key) && !key.contains(Separator) && !key.startsWith(u'[') &&
           !key.trimmed().startsWith(u';') && !key.trimmed().startsWith(u'[');
}

bool TIniList::isSafeValue(const QString &value)
{
    return !listTextHasLineBreak(value);
}

bool TIniList::WriteString(const QString &section, const QString &key, const QString &value)
{
    // Checked before AddSection, so a refused write leaves no empty section behind.
    if (!isSafeSection(section) || !isSafeKey(key) || !isSafeValue(value))
        return false;
    const int h = AddSection(section);
    const QString line = key + Separator + value;
    qsizetype i = h + 1;
    for (; i < Lines.size() && !endsBody(Lines.at(i)); ++i) {
        const QString k = keyOf(Lines.at(i));
        if (!k.isNull() && sameName(k, key)) {
            // The line keeps its place but takes the key's spelling from the caller.
            Lines[i] = line;
            return true;
        }
    }
    // Here i stands at the line that ended the body, or at the end of the list, so a new key goes
    // in before the separating empty line. In a section just added this is right below its head.
    Lines.insert(i, line);
    return true;
}

bool TIniList::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniList::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniList::DeleteKey(const QString &section, const QString &key)
{
    const int i = FindKey(section, key);
    if (i < 0)
        return;
    Lines.removeAt(i);
    // Comments are not counted as long as they start with ";": a section left with nothing else is
    // removed together with them.
    if (KeyCount(section) == 0)
        EraseSection(section);
}
