/*
 * Collects absence days from yearly grids of cells and writes them as vCalendar or iCalendar bytes
 * or as flat-file records. CollectAbsences asks a loader for the cells of each year in the period
 * and keeps the matching days in date order; the writers need nothing but those days and the
 * names. A cell holds the kind in its first character and, for a holiday, the name after "H-";
 * AbsenceShortName and AbsenceLongName take it apart. As the loader is a parameter, days can also
 * come from cells that were never in a file.
 */
#include "exchange/AbsenceExport.h"

#include <QCryptographicHash>
#include <QUuid>

#include "exchange/FlatFile.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/DayKindYear.h"
#include "protocol/YearGrid.h"

YearCells LoadYearCells(int year)
{
    YearCells cells;
    YearGrid grid;
    DayKindYear kinds{};
    BuildYearGrid(grid, kinds, year, AllKindsShown(), false, false);
    ReadYearIntoGrid(grid, kinds, year, AllKindsShown(), false);
    // A month of 31 days that begins on the last weekday fills slots 7 to 37, hence 37 slots.
    // Index 0 stays unused so that months and slots count from 1.
    for (int m = 1; m <= 12; ++m)
        for (int s = 1; s <= 37; ++s) {
            const QChar k = kinds[m][s];
            // The prefix must stay two characters long, because AbsenceLongName takes the name
            // from the third on. If the name is empty, just "H-" remains and the kind's name from
            // the table is used.
            if (k == u'H')
                cells[m][s] = QStringLiteral("H-") + HolidayNameOfCell(grid, m, s);
            else if (IsStoredDayKind(k))
                cells[m][s] = QString(k);
        }
    return cells;
}

QList<AbsenceDay> CollectAbsences(QDate from, QDate to, const AbsenceKindFilter &kinds,
                                  const YearCellsLoader &load)
{
    QList<AbsenceDay> days;
    if (!from.isValid() || !to.isValid() || from > to)
        return days;
    // Years are loaded whole and the days outside the period skipped: 30 December 2023 to 2
    // January 2024 loads two years and gives at most four days.
    for (int y = from.year(); y <= to.year(); ++y) {
        const YearCells cells = load(y);
        for (int m = 1; m <= 12; ++m) {
            const int length = QDate(y, m, 1).daysInMonth();
            for (int d = 1; d <= length; ++d) {
                const QDate date(y, m, d);
                if (date < from || date > to)
                    continue;
                const QString &cell = cells[m][DaySlot(y, m, d)];
                // The test for an empty cell has to come first, as at(0) needs a character.
                if (!cell.isEmpty() && kinds.contains(cell.at(0)))
                    days.append({date, cell});
            }
        }
    }
    return days;
}

AbsenceKindNameTable DefaultAbsenceKindNames()
{
    // The order is that of the letters HUFRTSKO in AbsenceLongName, with the name for an empty
    // cell last; the two have to change together.
    return {QStringLiteral("Feiertag"),    QStringLiteral("Urlaub"),     QStringLiteral("freier Tag"),
            QStringLiteral("Dienstreise"), QStringLiteral("Heimarbeit"), QStringLiteral("Schulung"),
            QStringLiteral("Krank"),       QStringLiteral("Sonstiges"),  QStringLiteral("-")};
}

AbsenceKindNameTable LoadAbsenceKindNames()
{
    AbsenceKindNameTable names = DefaultAbsenceKindNames();
    // The kind K at index 6, for example, takes text 1714.
    for (int i = 0; i < 8; ++i)
        names[i] = text(1708 + i);
    return names;
}

QString AbsenceShortName(const QString &cell)
{
    return cell.isEmpty() ? QStringLiteral("-") : cell.left(1);
}

QString AbsenceLongName(const QString &cell, const AbsenceKindNameTable &names)
{
    // "H-Neujahr" gives "Neujahr" here. "U" is too short and takes entry 1 of the table, while "-"
    // matches no letter and takes entry 8.
    if (cell.size() >= 3)
        return cell.mid(2);
    if (cell.isEmpty())
        return names[8];
    const int i = QStringLiteral("HUFRTSKO").indexOf(cell.at(0));
    return i < 0 ? names[8] : names[i];
}

QDateTime VCalendarAlarm(QDate day)
{
    // The day before a Monday is a Sunday, and two more days back give Friday; the day before a
    // Sunday is a Saturday, where one more is enough. For Monday 8 January 2024 the alarm is on
    // Friday 5 January.
    QDate d = day.addDays(-1);
    if (d.dayOfWeek() == Qt::Sunday)
        d = d.addDays(-2);
    else if (d.dayOfWeek() == Qt::Saturday)
        d = d.addDays(-1);
    return QDateTime(d, QTime(10, 0));
}

namespace
{

QString oneLine(QString s)
{
    // The pair goes first, otherwise CR LF would become two blanks. A line break left in the
    // summary would end its content line early.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s;
}

// RFC 5545 TEXT: backslash, semicolon, comma and line breaks escaped.
QString icsText(const QString &s)
{
    // Since CR is dropped and only LF is escaped, a CR LF pair comes out as one escaped break.
    QString out;
    for (const QChar c : s) {
        if (c == u'\\' || c == u';' || c == u',')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c != u'\r')
            out += c;
    }
    return out;
}

// Content lines longer than 75 octets are folded: CR LF and a blank before the rest,
// never inside a UTF-8 sequence.
QByteArray folded(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    // The blank that opens a continuation line counts towards its 75 octets, so later pieces hold
    // 74: a line of 160 ASCII octets is split into 75, 74 and 11.
    int taken = 0, room = 75;
    while (utf8.size() - taken > room) {
        int cut = taken + room;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to that
        // character's first byte.
        while (cut > taken && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        out += utf8.mid(taken, cut - taken) + "\r\n ";
        taken = cut;
        room = 74;
    }
    // The closing CR LF is added here, so callers pass their lines without one.
    return out + utf8.mid(taken) + "\r\n";
}

} // namespace

QByteArray VCalendarBytes(const QList<AbsenceDay> &days, const AbsenceKindNameTable &names)
{
    QString s = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nPRODID: Generated\r\n");
    for (const AbsenceDay &d : days) {
        const QString day = d.date.toString(QStringLiteral("yyyyMMdd"));
        s += QStringLiteral("BEGIN:VEVENT\r\n");
        s += QStringLiteral("SUMMARY:") + oneLine(AbsenceLongName(d.cell, names)) + QStringLiteral("\r\n");
        s += QStringLiteral("PRIORITY:3\r\n");
        s += QStringLiteral("DTSTART:") + day + QStringLiteral("T000000\r\n");
        s += QStringLiteral("DTEND:") + day + QStringLiteral("T240000\r\n");
        s += QStringLiteral("DALARM:") +
             VCalendarAlarm(d.date).toString(QStringLiteral("yyyyMMdd'T'HHmmss")) + QStringLiteral("\r\n");
        s += QStringLiteral("END:VEVENT\r\n");
    }
    s += QStringLiteral("END:VCALENDAR\r\n");
    return cp1252::encode(s);
}

QByteArray ICalendarBytes(const QList<AbsenceDay> &days, const AbsenceKindNameTable &names,
                          const CalendarIdentity &who, const QDateTime &now)
{
    QByteArray out;
    auto line = [&out](const QString &l) { out += folded(l); };
    line(QStringLiteral("BEGIN:VCALENDAR"));
    line(QStringLiteral("VERSION:2.0"));
    line(QStringLiteral("PRODID:-//Tandrel//") + icsText(who.product) + QStringLiteral("//") +
         who.language.toUpper());
    line(QStringLiteral("METHOD:PUBLISH"));
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // The same person's absence of the same kind on the same day keeps its UID, so that a
    // second import updates the event instead of doubling it.
    const QUuid space = QUuid::createUuidV5(QUuid(), QStringLiteral("tymclock absences"));
    for (const AbsenceDay &d : days) {
        const QString day = d.date.toString(QStringLiteral("yyyyMMdd"));
        line(QStringLiteral("BEGIN:VEVENT"));
        // The UID is derived from the namespace text, the owner, the day and the kind, so changing
        // any of these or the separator gives new UIDs and doubles events imported earlier. The
        // kind enters as its letter alone, so a holiday keeps its UID when its name changes.
        line(QStringLiteral("UID:") +
             QUuid::createUuidV5(space, who.owner + u'|' + day + u'|' + AbsenceShortName(d.cell))
                 .toString(QUuid::WithoutBraces));
        line(QStringLiteral("DTSTAMP:") + stamp);
        line(QStringLiteral("SUMMARY:") + icsText(AbsenceLongName(d.cell, names)));
        line(QStringLiteral("PRIORITY:3"));
        line(QStringLiteral("CLASS:PUBLIC"));
        line(QStringLiteral("DTSTART;VALUE=DATE:") + day);
        // The end date of an all-day event is exclusive, so an absence on 20240131 ends on
        // 20240201.
        line(QStringLiteral("DTEND;VALUE=DATE:") + d.date.addDays(1).toString(QStringLiteral("yyyyMMdd")));
        line(QStringLiteral("SEQUENCE:0"));
        line(QStringLiteral("BEGIN:VALARM"));
        // 840 minutes before midnight is 10:00 on the previous day. Unlike VCalendarAlarm, this
        // does not move back over a weekend.
        line(QStringLiteral("TRIGGER:-PT840M"));
        line(QStringLiteral("ACTION:DISPLAY"));
        line(QStringLiteral("DESCRIPTION:Reminder"));
        line(QStringLiteral("END:VALARM"));
        line(QStringLiteral("END:VEVENT"));
    }
    line(QStringLiteral("END:VCALENDAR"));
    return out;
}

QStringList AbsenceRecord(const AbsenceDay &day, const QList<int> &columns, const QString &nameColumn,
                          const AbsenceKindNameTable &names)
{
    QStringList r;
    for (int c : columns) {
        QString v;
        // SharedDayColumn is asked first, and only the columns it declines are compared with 7 and
        // 8. A number that matches nowhere adds no field, so a record can be shorter than the
        // column list.
        if (SharedDayColumn(c, day.date, nameColumn, v))
            r << v;
        else if (c == 7)
            r << AbsenceShortName(day.cell);
        else if (c == 8)
            r << AbsenceLongName(day.cell, names);
    }
    return r;
}
