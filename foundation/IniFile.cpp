#include "foundation/IniFile.h"

#include "foundation/SystemErrorText.h"

#include <QFile>
#include <array>
#include <cerrno>

#include "foundation/Codec1252.h"
#include "foundation/SafeFile.h"
#include "platform/RegularFile.h"

namespace
{

bool isHead(QStringView trimmed)
{
    return trimmed.startsWith(u'[');
}

QStringView headName(QStringView trimmed)
{
    const qsizetype close = trimmed.indexOf(u']');
    return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

// Keeps the first line of a name: later ones are not found, as in a scan from the top.
// Gives that first line.
template <typename Name> int insertFirst(QHash<Name, int> &hash, const Name &name, int line)
{
    const qsizetype before = hash.size();
    int &first = hash[name];
    if (hash.size() != before)
        first = line;
    return first;
}

// The lower case of every ASCII character, as the comparison of names folds them.
constexpr std::array<char16_t, 128> AsciiFolded = [] {
    std::array<char16_t, 128> t{};
    for (char16_t c = 0; c < 128; ++c)
        t[c] = c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
    return t;
}();

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

// The key of a key line, or a null view for comments, blanks and heads.
QStringView keyOf(const QString &line)
{
    const QStringView t = QStringView(line).trimmed();
    if (t.isEmpty() || t.startsWith(u';') || isHead(t))
        return {};
    const qsizetype p = t.indexOf(u'=');
    return p > 0 ? t.left(p).trimmed() : QStringView();
}

// The value of a key line: what follows the first "=", without blanks around it.
QStringView valueOf(const QString &line)
{
    const QStringView t = QStringView(line).trimmed();
    return t.mid(t.indexOf(u'=') + 1).trimmed();
}

} // namespace

TMemIniFile::TMemIniFile(const QString &fileName) : m_fileName(fileName)
{
    Reload();
}

void TMemIniFile::Rename(const QString &fileName, bool reload)
{
    m_fileName = fileName;
    m_unreadable = false;
    if (reload)
        Reload();
}

bool TMemIniFile::Reload()
{
    m_error.clear();
    m_unreadable = false;
    if (m_fileName.isEmpty())
        return true;
    QFile f(m_fileName);
    if (!f.exists()) {
        m_lines.clear();
        changed();
        m_modified = false;
        return true;
    }
    // Only a plain file is read, and never waited on: a FIFO or a device put under the name
    // would hold the program in the open or the read for good.
    QByteArray bytes;
    errno = 0;
    switch (platform::readRegularFile(m_fileName, MaxFileBytes, bytes)) {
    case platform::RegularFileRead::Read:
        break;
    case platform::RegularFileRead::NotRegular:
        m_error = QStringLiteral("%1 is no plain file").arg(m_fileName);
        m_unreadable = true;
        return false;
    case platform::RegularFileRead::TooLarge:
        m_error = QStringLiteral("%1 is larger than any ini file the programs write").arg(m_fileName);
        m_unreadable = true;
        return false;
    case platform::RegularFileRead::Unreadable: {
        const int err = errno; // the reason of the failed open or read
        m_error = err != 0 ? SystemErrorText(err) : QStringLiteral("%1 cannot be read").arg(m_fileName);
        m_unreadable = true;
        return false;
    }
    }
    setText(cp1252::decode(bytes));
    m_modified = false;
    return true;
}

bool TMemIniFile::UpdateFile()
{
    m_error.clear();
    if (m_fileName.isEmpty()) {
        m_error = QStringLiteral("no file name");
        return false;
    }
    if (m_unreadable) {
        m_error = QStringLiteral("%1 cannot be read and is not replaced").arg(m_fileName);
        return false;
    }
    if (!WriteFileSafely(m_fileName, cp1252::encode(text()), &m_error))
        return false;
    m_modified = false;
    return true;
}

void TMemIniFile::setText(const QString &text)
{
    m_unreadable = false; // the whole document is given: nothing of the file is lost
    // Lines end with CR LF, LF or a lone CR; the break after the last line is no line of its
    // own. Cut straight from the text, without a copy of it with its breaks made alike, and
    // found a line at a time by the string searches rather than a character at a time.
    const QStringView all(text);
    const qsizetype size = all.size();
    QStringList lines;
    lines.reserve(all.count(u'\n') + 1);
    for (qsizetype pos = 0; pos < size;) {
        const qsizetype lf = all.indexOf(u'\n', pos);
        qsizetype stop = lf < 0 ? size : lf;
        if (lf >= 0 && stop > pos && all.at(stop - 1) == u'\r')
            --stop; // the CR of a CR LF
        // A lone CR within ends a line too.
        qsizetype from = pos;
        for (qsizetype cr; (cr = all.sliced(from, stop - from).indexOf(u'\r')) >= 0; from += cr + 1)
            lines.append(all.sliced(from, cr).toString());
        if (lf >= 0 || from < size)
            lines.append(all.sliced(from, stop - from).toString());
        pos = lf < 0 ? size : lf + 1;
    }
    // A text of one line break and nothing else holds no line.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    m_lines = std::move(lines);
    changed();
    m_modified = true;
}

QString TMemIniFile::text() const
{
    qsizetype size = 0;
    for (const QString &l : m_lines)
        size += l.size() + 2;
    QString out;
    out.reserve(size);
    for (const QString &l : m_lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

size_t TMemIniFile::Caseless::hash(size_t seed) const noexcept
{
    // Folded character by character as the comparison folds them.
    size_t h = seed;
    const QChar *p = name.constData(), *const end = p + name.size();
    if (QtPrivate::isAscii(QStringView(name))) {
        // Most names are ASCII, found so at once: then each character is only looked up
        // in the table, which is a good part less work than asking what it is.
        for (; p < end; ++p)
            h = h * 31 + AsciiFolded[p->unicode()];
        return h;
    }
    while (p < end) {
        char32_t c = (p++)->unicode();
        if (c < 0x80) {
            h = h * 31 + AsciiFolded[c];
            continue;
        }
        if (QChar::isHighSurrogate(c) && p < end && p->isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), (p++)->unicode());
        h = h * 31 + QChar::toCaseFolded(c);
    }
    return h;
}

const TMemIniFile::Index &TMemIniFile::index() const
{
    if (m_index)
        return *m_index;
    Index ix;
    int head = -1;
    Body *body = nullptr; // that of the section at head, until the next head
    const auto close = [&](int next) {
        if (!body)
            return;
        int end = next;
        // Trailing blank lines separate this section from the next; new keys go before them.
        while (end > head + 1 && QStringView(m_lines.at(end - 1)).trimmed().isEmpty())
            --end;
        body->end = end;
    };
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        const QStringView t = QStringView(line).trimmed();
        if (isHead(t)) {
            close(i);
            head = i;
            insertFirst(ix.sections, Caseless{headName(t).toString()}, i);
            body = &ix.bodies[i];
            continue;
        }
        const QStringView k = keyOf(line);
        if (body && !k.isNull()) {
            // One string for the name, shared by the lookup and the list of keys.
            const QString name = k.toString();
            body->keys.append(name);
            body->keyLines.append(insertFirst(body->lines, Caseless{name}, i));
        }
    }
    close(int(m_lines.size()));
    m_index = std::move(ix);
    return *m_index;
}

void TMemIniFile::appended(int head, const QString &key)
{
    if (!m_index)
        return;
    const int line = int(m_lines.size()) - 1;
    Body &body = m_index->bodies[head];
    body.end = line + 1;
    body.keys.append(key);
    body.keyLines.append(insertFirst(body.lines, Caseless{key}, line));
}

int TMemIniFile::findSection(const QString &section) const
{
    return index().sections.value(Caseless{section.trimmed()}, -1);
}

int TMemIniFile::sectionEnd(int head) const
{
    const auto body = index().bodies.constFind(head);
    return body == index().bodies.cend() ? head + 1 : body->end;
}

int TMemIniFile::findKey(int head, const QString &key) const
{
    const auto body = index().bodies.constFind(head);
    // Blanks around a name are no part of it, as for a section (no copy when there are none).
    return body == index().bodies.cend() ? -1 : body->lines.value(Caseless{key.trimmed()}, -1);
}

bool TMemIniFile::SectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool TMemIniFile::ValueExists(const QString &section, const QString &key) const
{
    return value(section, key).has_value();
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList out;
    for (const QString &l : m_lines) {
        const QStringView t = QStringView(l).trimmed();
        if (isHead(t))
            out << headName(t).toString();
    }
    return out;
}

QStringList TMemIniFile::ReadSection(const QString &section) const
{
    // The index made the list once; every reader shares it.
    const auto body = index().bodies.constFind(findSection(section));
    return body == index().bodies.cend() ? QStringList() : body->keys;
}

QStringList TMemIniFile::ReadSectionValues(const QString &section) const
{
    QStringList out;
    const auto body = index().bodies.constFind(findSection(section));
    if (body == index().bodies.cend())
        return out;
    out.reserve(body->keys.size());
    for (qsizetype i = 0; i < body->keys.size(); ++i) {
        const QString &k = body->keys.at(i);
        // A key that comes twice shows the value its first line holds, as a lookup finds it.
        const QStringView v = valueOf(m_lines.at(body->keyLines.at(i)));
        QString line;
        line.reserve(k.size() + 1 + v.size());
        line += k;
        line += u'=';
        line += v;
        out << std::move(line);
    }
    return out;
}

std::optional<QString> TMemIniFile::value(const QString &section, const QString &key) const
{
    const int h = findSection(section);
    if (h < 0)
        return std::nullopt;
    const int i = findKey(h, key);
    if (i < 0)
        return std::nullopt;
    return valueOf(m_lines.at(i)).toString();
}

QString TMemIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return value(section, key).value_or(def);
}

int TMemIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    bool ok = false;
    int n = v->toInt(&ok);
    if (!ok && (v->startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || v->startsWith(u'$')))
        n = v->mid(v->startsWith(u'$') ? 1 : 2).toInt(&ok, 16);
    return ok ? n : def;
}

bool TMemIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    bool ok = false;
    const int n = v->toInt(&ok);
    return ok ? n != 0 : def;
}

double TMemIniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    QString s = *v;
    s.replace(u',', u'.');
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok ? d : def;
}

bool TMemIniFile::isSafeSection(const QString &section)
{
    return !section.trimmed().isEmpty() && !hasLineBreak(section) && !section.contains(u']');
}

bool TMemIniFile::isSafeKey(const QString &key)
{
    const QString t = key.trimmed();
    return !t.isEmpty() && !hasLineBreak(key) && !key.contains(u'=') && !t.startsWith(u'[') &&
           !t.startsWith(u';');
}

bool TMemIniFile::isSafeValue(const QString &value)
{
    return !hasLineBreak(value);
}

bool TMemIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    if (!isSafeSection(section) || !isSafeKey(key) || !isSafeValue(value))
        return false;
    // The file holds Windows-1252 only: a character it cannot hold would come back as "?",
    // so the write is refused instead of reporting success.
    if (!cp1252::canEncode(section) || !cp1252::canEncode(key) || !cp1252::canEncode(value))
        return false;
    const QString name = key.trimmed();
    QString line;
    line.reserve(name.size() + 1 + value.size());
    line += name;
    line += QLatin1Char('=');
    line += value;
    int h = findSection(section);
    if (h < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']');
        h = int(m_lines.size()) - 1;
        if (m_index) {
            m_index->sections.insert(Caseless{section.trimmed()}, h);
            m_index->bodies[h];
        }
        m_lines << line;
        appended(h, name);
        m_modified = true;
        return true;
    }
    const int i = findKey(h, name);
    if (i >= 0) {
        // The key stays where it is: the index holds, but for the name as the line spells
        // it, which the section's list of keys shows.
        if (m_lines.at(i) != line) {
            if (keyOf(m_lines.at(i)) != QStringView(name))
                changed();
            m_lines[i] = line;
            m_modified = true;
        }
        return true;
    }
    const int end = sectionEnd(h);
    m_lines.insert(end, line);
    if (end == m_lines.size() - 1)
        appended(h, name);
    else
        changed(); // the lines below moved
    m_modified = true;
    return true;
}

bool TMemIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TMemIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    return WriteString(section, key, QString::number(value, 'g', 15));
}

void TMemIniFile::DeleteKey(const QString &section, const QString &key)
{
    const int h = findSection(section);
    if (h < 0)
        return;
    const int i = findKey(h, key);
    if (i >= 0) {
        m_lines.removeAt(i);
        changed();
        m_modified = true;
    }
}

void TMemIniFile::EraseSection(const QString &section)
{
    int h;
    while ((h = findSection(section)) >= 0) {
        qsizetype end = h + 1;
        while (end < m_lines.size() && !isHead(m_lines.at(end).trimmed()))
            ++end;
        m_lines.erase(m_lines.begin() + h, m_lines.begin() + end);
        changed();
        m_modified = true;
    }
}
