#include "foundation/IniFile.h"

#include <QFile>

#include "foundation/Codec1252.h"
#include "foundation/SafeFile.h"

namespace
{

bool isHead(QStringView trimmed)
{
    return trimmed.startsWith(u'[');
}

QString headName(const QString &trimmed)
{
    const qsizetype close = trimmed.indexOf(u']');
    return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

// The key of a key line, or a null view for comments, blanks and heads. Views, because
// every key lookup scans the section: a settings file of a few hundred keys is written
// key by key.
QStringView keyOf(const QString &line)
{
    const QStringView t = QStringView(line).trimmed();
    if (t.isEmpty() || t.startsWith(u';') || isHead(t))
        return {};
    const qsizetype p = t.indexOf(u'=');
    return p > 0 ? t.left(p).trimmed() : QStringView();
}

} // namespace

TMemIniFile::TMemIniFile(const QString &fileName) : m_fileName(fileName)
{
    Reload();
}

void TMemIniFile::Rename(const QString &fileName, bool reload)
{
    m_fileName = fileName;
    if (reload)
        Reload();
}

bool TMemIniFile::Reload()
{
    m_error.clear();
    if (m_fileName.isEmpty())
        return true;
    QFile f(m_fileName);
    if (!f.exists()) {
        m_lines.clear();
        m_modified = false;
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    setText(cp1252::decode(f.readAll()));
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
    if (!WriteFileSafely(m_fileName, cp1252::encode(text()), &m_error))
        return false;
    m_modified = false;
    return true;
}

void TMemIniFile::setText(const QString &text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (s.endsWith(u'\n'))
        s.chop(1);
    m_lines = s.isEmpty() ? QStringList() : s.split(u'\n');
    m_modified = true;
}

QString TMemIniFile::text() const
{
    QString out;
    for (const QString &l : m_lines)
        out += l + QLatin1String("\r\n");
    return out;
}

int TMemIniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).trimmed();
        if (isHead(t) && sameName(headName(t), section))
            return int(i);
    }
    return -1;
}

int TMemIniFile::sectionEnd(int head) const
{
    qsizetype i = head + 1;
    while (i < m_lines.size() && !isHead(QStringView(m_lines.at(i)).trimmed()))
        ++i;
    // Trailing blank lines separate this section from the next; new keys go before them.
    while (i > head + 1 && QStringView(m_lines.at(i - 1)).trimmed().isEmpty())
        --i;
    return int(i);
}

int TMemIniFile::findKey(int head, const QString &key) const
{
    const int end = sectionEnd(head);
    for (int i = head + 1; i < end; ++i) {
        const QStringView k = keyOf(m_lines.at(i));
        if (!k.isNull() && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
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
        const QString t = l.trimmed();
        if (isHead(t))
            out << headName(t);
    }
    return out;
}

QStringList TMemIniFile::ReadSection(const QString &section) const
{
    QStringList out;
    const int h = findSection(section);
    if (h < 0)
        return out;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const QStringView k = keyOf(m_lines.at(i));
        if (!k.isNull())
            out << k.toString();
    }
    return out;
}

QStringList TMemIniFile::ReadSectionValues(const QString &section) const
{
    QStringList out;
    for (const QString &k : ReadSection(section))
        out << k + QLatin1Char('=') + value(section, k).value_or(QString());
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
    const QString t = m_lines.at(i).trimmed();
    return t.mid(t.indexOf(u'=') + 1).trimmed();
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
    const QString line = key.trimmed() + QLatin1Char('=') + value;
    int h = findSection(section);
    if (h < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << line;
        m_modified = true;
        return true;
    }
    const int i = findKey(h, key.trimmed());
    if (i >= 0) {
        if (m_lines.at(i) != line) {
            m_lines[i] = line;
            m_modified = true;
        }
        return true;
    }
    m_lines.insert(sectionEnd(h), line);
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
        m_modified = true;
    }
}
