/*
 * Builds the three date patterns and puts the usable ones into the program's globals.
 * ComputeDateFormats takes the user's separator and order, or falls back to the pattern derived
 * from the system's short date. ApplyDateFormats then checks each pattern's length on its own
 * before it replaces the global, so one refused pattern does not hold back the others.
 */
#include "settings/DateFormats.h"

#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "settings/SettingsStore.h"

TDateFormats SystemDateFormats(const TFormatSettings &system)
{
    const QString shortDate = system.ShortDateFormat.toUpper();
    const int d = shortDate.indexOf(u'D'), m = shortDate.indexOf(u'M'), y = shortDate.indexOf(u'Y');
    const QString year = shortDate.count(u'Y') >= 4 ? QStringLiteral("YYYY") : QStringLiteral("YY");
    TDateFormats f;
    // Only the order of the letters counts: "M/d/yy" has M at 0 and D at 2 and gives MM/DD/YY.
    // Without a usable order the last branch puts the day first.
    if (y >= 0 && y < m && y < d) {
        f = {year + QStringLiteral("/MM/DD"), QStringLiteral("/MM/DD"), QStringLiteral("/DD")};
    } else if (m >= 0 && m < d) {
        f = {QStringLiteral("MM/DD/") + year, QStringLiteral("MM/DD/"), QStringLiteral("DD/")};
    } else {
        f = {QStringLiteral("DD/MM/") + year, QStringLiteral("DD/MM/"), QStringLiteral("DD/")};
    }
    // The patterns above use "/" as a placeholder, replaced here in one go for every order.
    const QString sep(system.DateSeparator);
    f.date.replace(u'/', sep);
    f.dayMonth.replace(u'/', sep);
    f.day.replace(u'/', sep);
    return f;
}

TDateFormats ComputeDateFormats(bool own, int separator, int order, const TFormatSettings &system)
{
    static const char *const separators[] = {"/", ".", "\"/\"", "_", ","};
    // A stored choice outside the lists must not index the table, so it counts as no own format.
    if (!own || separator < 0 || separator > 4 || order < 0 || order > 2)
        return SystemDateFormats(system);
    const QString s = QLatin1String(separators[separator]);
    TDateFormats f;
    switch (order) {
    case 0:
        f.date = QStringLiteral("DD") + s + QStringLiteral("MM") + s + QStringLiteral("YYYY");
        f.day = QStringLiteral("DD") + s;
        break;
    case 1:
        f.date = QStringLiteral("MM") + s + QStringLiteral("DD") + s + QStringLiteral("YYYY");
        f.day = QStringLiteral("DD") + s;
        break;
    default:
        f.date = QStringLiteral("YYYY") + s + QStringLiteral("MM") + s + QStringLiteral("DD");
        f.day = s + QStringLiteral("DD");
        break;
    }
    // The separator next to the year stays: DD.MM.YYYY leaves "DD.MM." and YYYY.MM.DD leaves
    // ".MM.DD".
    f.dayMonth = QString(f.date).remove(QStringLiteral("YYYY"));
    return f;
}

TDateFormats PageDateFormats(const SettingsStore &store)
{
    return ComputeDateFormats(store.boolValue(QStringLiteral("cbxEigenesDatumsformat")),
                              store.intValue(QStringLiteral("grpDatumTrennung")),
                              store.intValue(QStringLiteral("grpDatumReihenfolge")), FormatSettings);
}

bool DateFormatFits(const QString &date)
{
    // Eight letters plus two separators: 10 with one-character separators, 14 with the
    // three-character quoted slash.
    return date.size() >= 10 && date.size() <= 14;
}

bool DayMonthFormatFits(const QString &dayMonth)
{
    // Four letters and two separators of one to three characters: 6 to 10.
    return dayMonth.size() >= 6 && dayMonth.size() <= 10;
}

bool DayFormatFits(const QString &day)
{
    return day.size() >= 3 && day.size() <= 5;
}

QList<TRefusedDateFormat> ApplyDateFormats(const TDateFormats &f)
{
    QList<TRefusedDateFormat> refused;
    auto put = [&refused](const QString &value, bool fits, QString &global) {
        // An empty pattern is neither applied nor reported as refused.
        if (value.isEmpty())
            return;
        if (fits)
            global = value;
        else
            refused.append({value, global});
    };
    put(f.date, DateFormatFits(f.date), DateFormat);
    put(f.dayMonth, DayMonthFormatFits(f.dayMonth), DayMonthFormat);
    put(f.day, DayFormatFits(f.day), DayFormat);
    return refused;
}
