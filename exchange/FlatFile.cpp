#include "exchange/FlatFile.h"

#include <QRegularExpression>

#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"

namespace
{

// A spreadsheet program opens a cell that begins with "=", "+", "-" or "@" as a formula,
// also behind blanks, TABs, line breaks and other control characters, and a formula can
// start programs. A name or note from anyone (a colleague's holiday name) must stay text:
// such a cell gets a "'" in front, which makes it text. A number or a time ("-1:30", "-2",
// "+0,5") and a lone sign (the short name of a working day) stay as they are.
QString withoutFormulaStart(const QString &value)
{
    static const QRegularExpression number(QStringLiteral("^[-+][0-9][0-9.,:]*$"));
    qsizetype start = 0;
    while (start < value.size() &&
           (value.at(start).isSpace() || value.at(start).category() == QChar::Other_Control))
        ++start;
    const QString shown = value.mid(start);
    if (shown.size() < 2 || !QStringLiteral("=+-@").contains(shown.at(0)) || number.match(shown).hasMatch())
        return value;
    return u'\'' + value;
}

// A number, time or date whose characters include the separator, written without a
// qualifier, would fall apart into two fields (or, with the separator made a blank, read
// as another text). A decimal number whose mark is the separator takes the other mark;
// anything else of digits and marks ("1.234,50", a time whose ":" is the separator, a date
// "05.03.2024" with "." as separator) goes between double quotes, as a spreadsheet reads it.
QString numberKeptWhole(const QString &value, QChar separator, bool &markChanged)
{
    static const QRegularExpression numeric(QStringLiteral("^\\s*[-+]?[0-9][0-9.,:]*\\s*$"));
    static const QRegularExpression decimal(QStringLiteral("^\\s*[-+]?[0-9]+[.,][0-9]+\\s*$"));
    if (!value.contains(separator) || !numeric.match(value).hasMatch())
        return QString();
    if ((separator == u',' || separator == u'.') && decimal.match(value).hasMatch()) {
        markChanged = true;
        return QString(value).replace(separator, separator == u',' ? u'.' : u',');
    }
    return u'"' + value + u'"';
}

QString field(QString value, const FlatFileOptions &o, bool &markChanged)
{
    if (!o.qualifier.isEmpty()) {
        value = withoutFormulaStart(value);
        value.replace(o.qualifier, o.qualifier + o.qualifier);
        return o.qualifier + value + o.qualifier + o.separator;
    }
    if (!o.separator.isEmpty())
        if (const QString whole = numberKeptWhole(value, o.separator.at(0), markChanged); !whole.isEmpty())
            return whole + o.separator;
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : value)
        if (c == u'\r' || c == u'\n' || (!o.separator.isEmpty() && c == o.separator.at(0)))
            c = u' ';
    // Judged as the spreadsheet sees the field: separators turned blanks lead like blanks.
    return withoutFormulaStart(value) + o.separator;
}

} // namespace

QString FlatFileText(const QStringList &columnNames, const QList<QStringList> &records,
                     const FlatFileOptions &options, bool *decimalMarkChanged)
{
    bool markChanged = false;
    FlatFileOptions o = options;
    o.separator = o.separator.left(1);
    o.qualifier = o.qualifier.left(1);
    QString out;
    auto line = [&](const QStringList &fields) {
        for (const QString &f : fields)
            out += field(f, o, markChanged);
        out += QStringLiteral("\r\n");
    };
    if (o.header)
        line(columnNames);
    for (const QStringList &r : records)
        line(r);
    if (decimalMarkChanged)
        *decimalMarkChanged = markChanged;
    return out;
}

bool SharedDayColumn(int column, QDate day, const QString &nameColumn, QString &value)
{
    switch (column) {
    case 1:
        value = nameColumn;
        return true;
    case 2:
        value = FormatDateTime(DateFormat, FromQDate(day));
        return true;
    case 3:
        value = QString::number(day.year());
        return true;
    case 4:
        value = QString::number(day.month());
        return true;
    case 5:
        value = QString::number(day.day());
        return true;
    case 6:
        value = ShortDayNames[day.dayOfWeek()];
        return true;
    default:
        return false;
    }
}

bool WriteExportFile(const QString &path, const QByteArray &bytes)
{
    if (WriteFileSafely(path, bytes))
        return true;
    ShowMessage(MessageKind::Error, Format(text(102), {path}));
    return false;
}

bool ExportFlatFile(const QString &path, const QStringList &columnNames, const QList<QStringList> &records,
                    const FlatFileOptions &options)
{
    bool markChanged = false;
    const QString text = FlatFileText(columnNames, records, options, &markChanged);
    if (!WriteExportFile(path, cp1252::encode(text)))
        return false;
    if (markChanged) {
        const QChar separator = options.separator.at(0);
        ShowMessage(MessageKind::Information,
                    Format(::text(3766), {QString(separator), QString(separator == u',' ? u'.' : u',')}));
    }
    return true;
}
