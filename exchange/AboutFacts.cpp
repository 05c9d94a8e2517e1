/*
 * Turns collected facts and a given time into nine pairs of label and value, without touching a
 * window. An invalid screen size or a negative uptime gives an empty value, and its row stays.
 */
#include "exchange/AboutFacts.h"

#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"

namespace
{
constexpr int FirstLabel = 7910; // texts 7910..7918, English + 10000
}

QString UptimeText(qint64 ms, bool english)
{
    if (ms < 0)
        return QString();
    const qint64 seconds = ms / 1000;
    const QString pattern =
        english ? QStringLiteral("%dhr %dmin %dsec") : QStringLiteral("%dStd %dMin %dSek");
    // 90061000 ms are 90061 seconds and come out as 25 hours, 1 minute and 1 second.
    return Format(pattern, {seconds / 3600, (seconds / 60) % 60, seconds % 60});
}

bool IconDay(TDateTime now)
{
    // Day and month are compared as text, so the year and the time of day play no part.
    return FormatDateTime(QStringLiteral("dd.mm"), now) == QLatin1String("04.03");
}

QList<QPair<QString, QString>> AboutRows(const TAboutFacts &facts, TDateTime now, bool english)
{
    const QString values[] = {
        facts.systemName,
        facts.userName,
        facts.computerName,
        facts.programDir,
        facts.dataDir,
        facts.screen.isValid()
            ? QStringLiteral("%1 x %2").arg(facts.screen.width()).arg(facts.screen.height())
            : QString(),
        FormatDateTime(QStringLiteral("dd. mmmm yyyy"), now),
        FormatDateTime(FormatSettings.LongTimeFormat, now),
        UptimeText(facts.uptimeMs, english),
    };
    QList<QPair<QString, QString>> rows;
    // Value i belongs to label 7910 + i, so both orders must match: the date at index 6 takes text
    // 7916, in English 17916.
    for (int i = 0; i < 9; ++i)
        rows.append({Texts().at(FirstLabel + i + (english ? LanguageEnglish : LanguageGerman)), values[i]});
    return rows;
}
