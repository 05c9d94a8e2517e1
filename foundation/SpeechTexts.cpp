/*
 * Spells a time or a date by choosing a pattern for the language: German has its own branch, any
 * other LanguageOffset gets English. English times pass through FormatDateTime, where quoted words
 * are copied as they stand, while dates pass through Format, which leaves the quotes in the text.
 * Seconds are dropped, not rounded. Only the date function checks its value.
 */
#include "foundation/SpeechTexts.h"

#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"

namespace
{

// Gives the ordinal without its ending; DateToSpeechText adds "te". Day 21 joins "einund" and
// "zwanzigs" to "einundzwanzigste", day 13 is "dreizehn" and so "dreizehnte". From 20 on the stem
// carries the extra "s" of "zwanzigste".
QString germanOrdinal(int day)
{
    static const char16_t *const ones[] = {u"",     u"ein",   u"zwei",   u"drei", u"vier",
                                           u"fünf", u"sechs", u"sieben", u"acht", u"neun"};
    static const char16_t *const teens[] = {u"zehn",     u"elf",      u"zwölf",    u"dreizehn", u"vierzehn",
                                            u"fünfzehn", u"sechzehn", u"siebzehn", u"achtzehn", u"neunzehn"};
    QString onesPart, tensPart;
    if (day >= 10 && day <= 19) {
        onesPart = QString::fromUtf16(teens[day - 10]);
    } else {
        if (day >= 30)
            tensPart = QStringLiteral("dreißigs");
        else if (day >= 20)
            tensPart = QStringLiteral("zwanzigs");
        const int last = day % 10;
        if (last > 0) {
            if (!tensPart.isEmpty()) {
                onesPart = QString::fromUtf16(ones[last]) + QStringLiteral("und");
            } else {
                // The irregular ordinals erste, dritte, siebte and achte: "acht" with "te" added
                // would have a double t. They apply to single digits only; 23 keeps "dreiund".
                switch (last) {
                case 1:
                    onesPart = QStringLiteral("ers");
                    break;
                case 3:
                    onesPart = QStringLiteral("drit");
                    break;
                case 7:
                    onesPart = QStringLiteral("sieb");
                    break;
                case 8:
                    onesPart = QStringLiteral("ach");
                    break;
                default:
                    onesPart = QString::fromUtf16(ones[last]);
                    break;
                }
            }
        }
    }
    return onesPart + tensPart;
}

} // namespace

QString TimeToSpeechText(TDateTime time)
{
    int h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
    if (LanguageOffset == LanguageGerman)
        return m == 0 ? Format(QStringLiteral("%d Uhr"), {h}) : Format(QStringLiteral("%d Uhr %d"), {h, m});

    // The hour is written by the date-time formatter's twelve-hour clock ("3 pm").
    if (m == 0)
        return FormatDateTime(QStringLiteral("h am/pm"), time);
    // The words are quoted so that the formatter does not read their letters, such as the m of
    // "minutes", as parts of the time.
    if (m <= 30) {
        QString pattern;
        if (m == 1)
            pattern = QStringLiteral("\"1 minute past\" h am/pm");
        else if (m == 15)
            pattern = QStringLiteral("\"a quarter past\" h am/pm");
        else if (m == 30)
            pattern = QStringLiteral("\"half past\" h am/pm");
        else
            pattern = Format(QStringLiteral("\"%d minutes past\" h am/pm"), {m});
        return FormatDateTime(pattern, time);
    }
    const int to = 60 - m;
    // Minutes 31 to 59 count toward the next hour: 14:45 gives 15 minutes to hour 15, "a quarter
    // to 3 pm". Formatting the next hour itself also turns am into pm at 11:45. At 23:50 the
    // remainder gives hour 0, as 24 is no hour of the day.
    const TDateTime nextHour = EncodeTime((h + 1) % 24, 0, 0, 0);
    QString pattern;
    if (to == 1)
        pattern = QStringLiteral("\"1 minute to\" h am/pm");
    else if (to == 15)
        pattern = QStringLiteral("\"a quarter to\" h am/pm");
    else
        pattern = Format(QStringLiteral("\"%d minutes to\" h am/pm"), {to});
    return FormatDateTime(pattern, nextHour);
}

QString DateToSpeechText(TDateTime date)
{
    int y, m, d;
    if (!DecodeDate(date, y, m, d))
        return {};
    if (LanguageOffset == LanguageGerman)
        return Format(QStringLiteral("%s%s %s %d"),
                      {germanOrdinal(d), QStringLiteral("te"), text(170 + m), y});

    // Asks for the English month by its own offset, so that a language without a branch here does
    // not mix its month names with English ordinals. March is entry 173 plus LanguageEnglish.
    const QString month = Texts().at(170 + m + LanguageEnglish);
    switch (d) {
    case 1:
        return Format(QStringLiteral("%s \"1st\" %d"), {month, y});
    case 2:
        return Format(QStringLiteral("%s \"2nd\" %d"), {month, y});
    case 3:
        return Format(QStringLiteral("%s \"3rd\" %d"), {month, y});
    case 21:
    case 31:
        // The ten is split off so that "1st" is read as an ordinal: 21 becomes 20 "1st", 31
        // becomes 30 "1st".
        return Format(QStringLiteral("%s %d \"1st\" %d"), {month, d - 1, y});
    case 22:
        return Format(QStringLiteral("%s 20 \"2nd\" %d"), {month, y});
    case 23:
        return Format(QStringLiteral("%s 20 \"3rd\" %d"), {month, y});
    default:
        // 27 becomes 20 7"th"; 4 to 20 and 30 stay whole and take the line below.
        if (d >= 24 && d <= 29)
            return Format(QStringLiteral("%s 20 %d\"th\" %d"), {month, d - 20, y});
        return Format(QStringLiteral("%s %d\"th\" %d"), {month, d, y});
    }
}
