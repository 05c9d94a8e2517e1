#include "protocol/MonthEditing.h"

#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"

#include "protocol/DayRows.h"
#include "protocol/MonthGrid.h"
#include <QRegularExpression>

namespace
{
constexpr qint64 LastMinute = 23 * 3600 + 59 * 60;
}

QString MonthEditMask(int col, bool decimalHours, QChar decimalSeparator)
{
    switch (col) {
    case MonthGrid::colBegin:
    case MonthGrid::colEnd:
        return QStringLiteral("!90:00;1;_");
    case MonthGrid::colPause:
        return decimalHours ? QStringLiteral("!0") + decimalSeparator + QStringLiteral("00;1;_")
                            : QStringLiteral("!0:00;1;_");
    case MonthGrid::colAbsent:
    case MonthGrid::colPlanned:
        return decimalHours ? QStringLiteral("!90") + decimalSeparator + QStringLiteral("00;1;_")
                            : QStringLiteral("!90:00;1;_");
    default:
        return QString();
    }
}

QString OneLineNote(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : out)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return out;
}

QString NormalizeEditedCell(const QString &text, int col, bool decimalHours)
{
    if (col == MonthGrid::colNote)
        return OneLineNote(text);
    const bool duration =
        col == MonthGrid::colPause || col == MonthGrid::colAbsent || col == MonthGrid::colPlanned;
    if (decimalHours && duration) {
        qint64 seconds = 0;
        if (!ReadDecimalHours(text.trimmed(), seconds) || seconds < 0)
            seconds = 0;
        return DecimalHoursText(qMin(seconds, LastMinute));
    }
    if (!IsValidDurationText(text) || text.trimmed().startsWith(u'-'))
        return FormatDateTime(QStringLiteral("h:nn"), 0);
    const TDateTime value = RoundToMinute(StrToDuration(text));
    if (value > 86399.0 / 86400.0)
        return FormatDateTime(QStringLiteral("h:nn"), double(LastMinute) / 86400.0);
    return NormalizeTimeText(text, QStringLiteral("h:nn"));
}

PasteResult PasteIntoCell(const QString &clipboard, const QString &cell, bool validate, bool decimal)
{
    if (!validate)
        return {false, OneLineNote(clipboard)};
    QString first = clipboard;
    const qsizetype br = first.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (br >= 0)
        first.truncate(br);
    first = first.trimmed();
    bool valid = false;
    if (decimal) {
        double hours = 0;
        TFormatSettings settings = FormatSettings;
        valid = TryStrToFloat(first, hours, settings) && hours >= 0 && hours < 24;
    } else {
        valid = IsValidDurationText(first);
    }
    if (valid)
        return {false, first};
    if (!cell.trimmed().isEmpty())
        return {true, cell};
    return {false, decimal ? DecimalHoursText(0)
                           : QStringLiteral("0") + FormatSettings.TimeSeparator + QStringLiteral("00")};
}
