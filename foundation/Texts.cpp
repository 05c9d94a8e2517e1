/*
 * Turns table text into strings by number and answers lookups from one shared table. A line is
 * split at its tabs, its fields are unescaped, and its two texts are stored LanguageEnglish apart,
 * so a lookup picks the language by adding an offset. Errors gather in the table itself and decide
 * what loading returns. An overlay is parsed into a table of its own first and then copied over
 * the shared one.
 */
#include "foundation/Texts.h"

#include <QFile>

#include "foundation/ProgramStateCommon.h"

QString TextTable::unescape(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        // A lone backslash at the end of a field has nothing to escape and is kept as it is.
        if (c == u'\\' && i + 1 < field.size()) {
            const QChar n = field.at(++i);
            if (n == u'n')
                out += u'\n';
            else if (n == u't')
                out += u'\t';
            else if (n == u'r')
                out += u'\r';
            else
                out += n; // "\\" and any other escaped character stand for themselves
        } else {
            out += c;
        }
    }
    return out;
}

QString TextTable::escape(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

bool TextTable::parse(const QString &source)
{
    const QStringList lines = source.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        bool ok = false;
        const int id = fields.value(0).toInt(&ok);
        // An id must stay below LanguageEnglish, or its German text would land among the English
        // numbers.
        if (!ok || id < 0 || id >= LanguageEnglish || fields.size() != 3) {
            m_errors << QStringLiteral("line %1: expected \"id<TAB>German<TAB>English\"").arg(n + 1);
            continue;
        }
        // A repeated id counts as an error, yet its later texts replace the earlier ones.
        if (m_texts.contains(id))
            m_errors << QStringLiteral("line %1: id %2 given twice").arg(n + 1).arg(id);
        m_texts.insert(id, unescape(fields.at(1)));
        m_texts.insert(id + LanguageEnglish, unescape(fields.at(2)));
    }
    // Errors left by earlier calls on the same table count here too.
    return m_errors.isEmpty();
}

bool TextTable::loadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_errors << QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return parse(QString::fromUtf8(f.readAll()));
}

TextTable &Texts()
{
    static TextTable table = [] {
        TextTable t;
        t.loadFile(QStringLiteral(":/tymclock/texts.txt"));
        return t;
    }();
    return table;
}

bool OverlayTextTable(const QString &resource)
{
    // Parsed apart from the shared table: parse() on that one would report each id it already
    // holds as given twice.
    TextTable own;
    const bool ok = own.loadFile(resource);
    TextTable &table = Texts();
    table.m_errors << own.m_errors;
    for (auto it = own.m_texts.cbegin(); it != own.m_texts.cend(); ++it)
        table.m_texts.insert(it.key(), it.value());
    return ok && own.m_errors.isEmpty();
}

QString text(int id)
{
    return Texts().at(id + LanguageOffset);
}
