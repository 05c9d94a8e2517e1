#pragma once
// Writes small year overview files for the reminder tests.

#include <QMap>

#include "../common/TestFiles.h"
#include "TestDates.h"
#include "foundation/Codec1252.h"
#include "protocol/YearGrid.h"

// A year overview file of year in userDir: every day a plain working day, Saturday or
// Sunday, except the days given in absences (kind letters such as 'U' or 'H').
inline void writeYearFile(const QString &userDir, int year, const QMap<TDateTime, char> &absences)
{
    QString text = QStringLiteral("Jahr\tJan\tFeb\tMär\tApr\tMai\tJun\tJul\tAug\tSep\tOkt\tNov\tDez\t\r\n");
    QString cells[38][13];
    for (int month = 1; month <= 12; ++month) {
        const int offset = DayOfWeekIso(EncodeDate(year, month, 1)) - 1;
        for (int slot = 1; slot <= 37; ++slot)
            cells[slot][month] = QStringLiteral("#");
        for (int day = 1; day <= DaysInAMonth(year, month); ++day) {
            const TDateTime date = EncodeDate(year, month, day);
            const int dow = DayOfWeekIso(date);
            QString kind = dow == 6   ? QStringLiteral("+")
                           : dow == 7 ? QStringLiteral("*")
                                      : QStringLiteral("-");
            if (absences.contains(date))
                kind = QChar::fromLatin1(absences[date]) == u'H' ? QStringLiteral("H-Feiertag")
                                                                 : QString(QChar::fromLatin1(absences[date]));
            cells[offset + day][month] = kind;
        }
    }
    for (int slot = 1; slot <= 37; ++slot) {
        text += QString::number(slot) + u'\t';
        for (int month = 1; month <= 12; ++month)
            text += cells[slot][month] + u'\t';
        text += QStringLiteral("\r\n");
    }
    writeFile(userDir + YearFileRelativeName(year), cp1252::encode(text));
}
