/*
 * Turns typed or pasted text into what a month grid cell takes. PasteIntoCell cuts the clipboard
 * to one line and passes it to ReadEditedCell, which picks a reading by column and writes the
 * value back in one uniform form. Notes skip both and only go through OneLineNote.
 */
#include "protocol/MonthEditing.h"

#include "foundation/CellTimes.h"
#include "foundation/DateTimeFormat.h"

#include "protocol/DayRows.h"
#include "protocol/MonthGrid.h"
#include <QRegularExpression>

QString OneLineNote(const QString &text)
{
    QString out = text;
    // Replaced as a pair first, so that a CR LF becomes one blank and not two.
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : out)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return out;
}

CellEdit ReadEditedCell(const QString &text, int col, bool decimalHours)
{
    if (col == MonthGrid::colNote)
        return {false, OneLineNote(text), QString()};
    const bool timeOfDay = col == MonthGrid::colBegin || col == MonthGrid::colEnd;
    const bool pause = col == MonthGrid::colPause;
    CellTimeKind kind = CellTimeKind::Duration;
    if (timeOfDay)
        kind = CellTimeKind::TimeOfDay;
    else if (decimalHours)
        kind = CellTimeKind::DecimalHours;
    else if (pause)
        kind = CellTimeKind::MinutesFirst;
    // The break's field had one hour place: it never held ten hours.
    const qint64 max = pause ? 9 * 3600 + 59 * 60 : 23 * 3600 + 59 * 60;
    const CellTimeReading r = ReadCellTime(text, kind, max);
    if (r.refused)
        return {true, QString(), r.reason};
    // Not refused and without text: the cell is emptied.
    if (r.empty)
        return {};
    if (kind == CellTimeKind::DecimalHours)
        return {false, DecimalHoursText(r.seconds), QString()};
    // The formatter takes a fraction of a day: 27000 seconds are 0.3125, shown as "7:30".
    return {false, FormatDateTime(QStringLiteral("h:nn"), double(r.seconds) / 86400.0), QString()};
}

CellEdit PasteIntoCell(const QString &clipboard, int col, bool decimalHours)
{
    if (col == MonthGrid::colNote)
        return {false, OneLineNote(clipboard), QString()};
    QString first = clipboard;
    const qsizetype br = first.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (br >= 0)
        first.truncate(br);
    return ReadEditedCell(first, col, decimalHours);
}
