#include "protocol/HolidayTakeOver.h"

#include <QSet>

#include "foundation/DateTime.h"

namespace
{

struct Cell {
    int month = 0, slot = 0;
};

Cell cellOf(TDateTime date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return {m, DaySlot(y, m, d)};
}

void setKind(HolidayGridCells *grid, DayKindYear &kinds, Cell c, QChar kind)
{
    kinds[c.month][c.slot] = kind;
    if (grid)
        grid->SetKindColour(c.month, c.slot, kind);
}

QChar plainKind(int slot)
{
    return slot % 7 == 0 ? QChar(u'*') : slot % 7 == 6 ? QChar(u'+') : QChar(u'-');
}

} // namespace

QString HolidayHint(const QString &currentHint, const QString &name)
{
    return currentHint.left(6) + QStringLiteral("\r\n") + name;
}

void TakeHolidaysIntoGrid(const HolidaySelection &s, HolidayGridCells *grid, DayKindYear &kinds, int year)
{
    if (year < 1900)
        return;
    const int country = s.country;
    const bool hungary = country == CountryHU;
    // The day of a holiday in year; none when it has no date, or one a weekend move or the
    // next New Year puts into another year.
    const auto dayOf = [&](int n) -> HolidayDate {
        const HolidayDate date = HolidayDateOf(s, country, year, n);
        if (!date || YearOf(*date) != year || year < 1800 || year > 2199)
            return std::nullopt;
        return date;
    };
    // Two holidays may fall on one date: a switched-off one neither takes the mark nor the
    // name of one that is switched on.
    QSet<int> activeDays;
    for (int n = 0; n <= HolidayCount(country); ++n)
        if (const HolidayDate date = dayOf(n); date && IsHolidayActive(s, country, n))
            activeDays.insert(int(*date));
    for (int n = 0; n <= HolidayCount(country); ++n) {
        const HolidayDate date = dayOf(n);
        if (!date)
            continue;
        const Cell c = cellOf(*date);
        const bool active = IsHolidayActive(s, country, n);
        if (!active && activeDays.contains(int(*date)))
            continue;
        if (grid)
            grid->SetHolidayName(c.month, c.slot, HolidayName(s, country, n));
        if (active) {
            setKind(grid, kinds, c, u'H');
            if (hungary && s.bridgeDays && (c.slot % 7 == 2 || c.slot % 7 == 4)) {
                const TDateTime bridge = *date + (c.slot % 7 == 2 ? -1 : 1);
                const Cell b = cellOf(bridge);
                if (YearOf(bridge) == year && kinds[b.month][b.slot] != u'H')
                    setKind(grid, kinds, b, u'F');
            }
        } else if (kinds[c.month][c.slot] == u'H') {
            setKind(grid, kinds, c, plainKind(c.slot));
        }
    }
    if (!hungary)
        return;
    const TDateTime christmasEve = EncodeDate(year, 12, 24);
    if (s.christmasEveOff && DayOfWeek(christmasEve) != 1 && DayOfWeek(christmasEve) != 7)
        setKind(grid, kinds, cellOf(christmasEve), u'F');
    if (s.bridgeDays) {
        const TDateTime first = EncodeDate(year, 1, 1), last = EncodeDate(year, 12, 31);
        const Cell f = cellOf(first), l = cellOf(last);
        if (DayOfWeek(first) == 6 && kinds[f.month][f.slot] != u'H' && kinds[l.month][l.slot] == u'H')
            setKind(grid, kinds, f, u'F');
        // 31 December on a Monday bridges to New Year's Day on the Tuesday; the New Year
        // of this array stands for whether that holiday is kept.
        if (DayOfWeek(last) == 2 && kinds[l.month][l.slot] != u'H' && kinds[f.month][f.slot] == u'H')
            setKind(grid, kinds, l, u'F');
    }
}

CommandMessage MakeTakeHolidaysCommand(int year)
{
    return {TakeHolidaysCommand, QString::number(year)};
}

TakeHolidaysRequest ReadTakeHolidaysCommand(const CommandMessage &message)
{
    TakeHolidaysRequest r;
    if (message.size() < 2 || message.at(0) != TakeHolidaysCommand)
        return r;
    r.isTakeHolidays = true;
    bool ok = false;
    const int year = message.at(1).trimmed().toInt(&ok);
    if (ok)
        r.year = year;
    return r;
}

bool TakeOverYearAllowed(int year, int firstRecordedYear, int thisYear)
{
    const int from = firstRecordedYear > thisYear - 30 ? firstRecordedYear : thisYear - 30;
    return year >= from && year <= thisYear + 1;
}
