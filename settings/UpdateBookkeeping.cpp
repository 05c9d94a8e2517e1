/*
 * Turns the time of the last update search into ISO text and back, trying older forms when the ISO
 * reading fails.
 */
#include "settings/UpdateBookkeeping.h"

#include <QDateTime>
#include <QLocale>

#include "foundation/DateTime.h"

namespace updatebook
{

QString StoredSearchTime(TDateTime when)
{
    return ToQDateTime(when).toString(Qt::ISODate);
}

bool ReadSearchTime(const QString &text, TDateTime &when)
{
    const QString t = text.trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    static const char *const older[] = {
        "dd.MM.yyyy hh:mm:ss", "d.M.yyyy h:mm:ss",    "dd.MM.yyyy hh:mm",    "dd.MM.yy hh:mm:ss",
        "MM/dd/yyyy hh:mm:ss", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm:ss ap", "yyyy/MM/dd hh:mm:ss",
        "dd/MM/yyyy hh:mm:ss", "yyyy-MM-dd hh:mm:ss",
    };
    // The first fitting form wins: "03/04/2025 10:00:00" is read as 4 March by MM/dd, while
    // "28/03/2025 10:00:00" falls through to dd/MM.
    for (const char *form : older) {
        if (d.isValid())
            break;
        d = QLocale::c().toDateTime(t, QLatin1String(form));
    }
    if (!d.isValid())
        return false;
    when = FromQDateTime(d);
    return true;
}

} // namespace updatebook
