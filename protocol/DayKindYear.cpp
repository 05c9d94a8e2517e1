/*
 * Works out the weekday-aligned slot of a date and uses it to fill a year with plain weekday and
 * weekend kinds.
 */
#include "protocol/DayKindYear.h"

#include "foundation/DateTime.h"

int DaySlot(int year, int month, int day)
{
    if (month < 1 || month > 12)
        return 0;
    return SlotOffsetTable[DayOfWeek(EncodeDate(year, month, 1))] + day;
}

void FillPlainDayKinds(DayKindYear &kinds, int year)
{
    for (int m = 1; m <= 12; ++m) {
        kinds[m].fill(QChar());
        // Day 0 gives the month's offset: with the 1st on a Saturday it is 5, so day 1 lies in
        // slot 6 and gets '+'.
        const int offset = DaySlot(year, m, 0);
        for (int d = 1; d <= DaysInAMonth(year, m); ++d) {
            const int slot = offset + d;
            kinds[m][slot] = slot % 7 == 6 ? QChar(u'+') : slot % 7 == 0 ? QChar(u'*') : QChar(u'-');
        }
    }
}

bool IsStoredDayKind(QChar kind)
{
    switch (kind.unicode()) {
    case u'U':
    case u'H':
    case u'F':
    case u'R':
    case u'T':
    case u'S':
    case u'K':
    case u'O':
        return true;
    default:
        return false;
    }
}
