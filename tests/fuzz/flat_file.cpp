// The flat-file writer from any fields: a CSV reader gets every field back (a "'" in front at
// most), and no field opens as a formula in a spreadsheet. Spreadsheets skip leading blanks
// and control characters, so behind them a field starts with "=", "+", "-" or "@" only when
// it is a number, a time or a lone sign, or a "'" stands before it all.

#include <QRegularExpression>

#include "FuzzSupport.h"
#include "exchange/FlatFile.h"

namespace
{

bool OpensAsFormula(const QString &cell)
{
    static const QRegularExpression number(QStringLiteral("^[-+][0-9][0-9.,:]*$"));
    if (cell.startsWith(u'\''))
        return false;
    qsizetype start = 0;
    while (start < cell.size() &&
           (cell.at(start).isSpace() || cell.at(start).category() == QChar::Other_Control))
        ++start;
    const QString shown = cell.mid(start);
    return shown.size() >= 2 && QStringLiteral("=+-@").contains(shown.at(0)) &&
           !number.match(shown).hasMatch();
}

// One line of ';'-separated fields between '"', a '"' inside doubled.
QStringList ReadQuoted(const QString &line)
{
    QStringList out;
    qsizetype i = 0;
    while (i < line.size()) {
        FUZZ_CHECK(line.at(i) == u'"');
        QString field;
        for (++i;; ++i) {
            FUZZ_CHECK(i < line.size());
            if (line.at(i) != u'"') {
                field += line.at(i);
                continue;
            }
            if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += u'"';
                ++i;
                continue;
            }
            break;
        }
        FUZZ_CHECK(i + 1 < line.size() && line.at(i + 1) == u';');
        i += 2;
        out << field;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QStringList fields = fuzz::parts(data, size, 4);

    const QString quoted = FlatFileText({}, {fields}, {QStringLiteral(";"), QStringLiteral("\""), false});
    FUZZ_CHECK(quoted.endsWith(QLatin1String("\r\n")));
    const QStringList read = ReadQuoted(quoted.chopped(2));
    FUZZ_CHECK(read.size() == fields.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        FUZZ_CHECK(read[i] == fields[i] || read[i] == u'\'' + fields[i]);
        FUZZ_CHECK(!OpensAsFormula(read[i]));
    }

    const QString plain = FlatFileText({}, {fields}, {QStringLiteral(";"), QString(), false});
    FUZZ_CHECK(plain.endsWith(QLatin1String("\r\n")));
    const QString line = plain.chopped(2);
    FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
    const QStringList cells = line.split(u';');
    FUZZ_CHECK(cells.size() == fields.size() + 1 && cells.last().isEmpty());
    for (const QString &cell : cells)
        FUZZ_CHECK(!OpensAsFormula(cell));
    return 0;
}
