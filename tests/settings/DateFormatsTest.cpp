/*
 * Checks how the date formats are worked out from the options and the system settings, and how
 * they are put into use. The first test is a table over ComputeDateFormats, which returns its
 * result, so its rows don't depend on each other. The second drives ApplyDateFormats, which writes
 * the globals DateFormat, DayMonthFormat and DayFormat. Its calls build on one another, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "settings/DateFormats.h"

namespace
{

TFormatSettings systemWith(const char *shortDate, QChar separator)
{
    TFormatSettings s;
    s.ShortDateFormat = QLatin1String(shortDate);
    s.DateSeparator = separator;
    return s;
}

TEST(DateFormats, OrdersAndSeparatorsGiveTheFormatsAndTheirDates)
{
    const TFormatSettings dotted = systemWith("dd/mm/yyyy", u'.');
    // Day and month differ, so a swapped order shows, and both have one digit, so the leading
    // zeros show.
    const TDateTime day = EncodeDate(2026, 3, 9);
    const struct {
        bool own;
        int separator, order;
        TFormatSettings system;
        const char *date, *dayMonth, *dayFormat, *shown;
    } cases[] = {
        {true, 1, 0, dotted, "DD.MM.YYYY", "DD.MM.", "DD.", "09.03.2026"},
        {true, 3, 1, dotted, "MM_DD_YYYY", "MM_DD_", "DD_", "03_09_2026"},
        {true, 4, 2, dotted, "YYYY,MM,DD", ",MM,DD", ",DD", "2026,03,09"},
        // A literal slash, although the system writes dots.
        {true, 2, 0, dotted, "DD\"/\"MM\"/\"YYYY", "DD\"/\"MM\"/\"", "DD\"/\"", "09/03/2026"},
        // The system's separator: here a dash.
        {true, 0, 0, systemWith("dd/mm/yyyy", u'-'), "DD/MM/YYYY", "DD/MM/", "DD/", "09-03-2026"},
        // Without the own format: the system's order, separator and year.
        {false, 1, 0, systemWith("m/d/yyyy", u'/'), "MM/DD/YYYY", "MM/DD/", "DD/", "03/09/2026"},
        {false, 1, 0, systemWith("yyyy-mm-dd", u'-'), "YYYY-MM-DD", "-MM-DD", "-DD", "2026-03-09"},
        {false, 1, 0, systemWith("dd.mm.yy", u'.'), "DD.MM.YY", "DD.MM.", "DD.", "09.03.26"},
    };
    for (const auto &c : cases) {
        // With own false the separator and order numbers have no say: those rows pass 1 and 0, yet
        // "m/d/yyyy" still gives MM/DD/YYYY.
        const TDateFormats f = ComputeDateFormats(c.own, c.separator, c.order, c.system);
        EXPECT_EQ(f.date, QLatin1String(c.date)) << c.date;
        EXPECT_EQ(f.dayMonth, QLatin1String(c.dayMonth)) << c.date;
        EXPECT_EQ(f.day, QLatin1String(c.dayFormat)) << c.date;
        // An unquoted slash stands for the separator of the settings passed in, so DD/MM/YYYY with
        // a dash shows 09-03-2026.
        EXPECT_EQ(FormatDateTime(f.date, day, c.system), QLatin1String(c.shown)) << c.date;
    }
}

TEST(DateFormats, FormatsOutsideTheirLengthAreRefusedAndNamed)
{
    DateFormat = QStringLiteral("DD.MM.YYYY");
    DayMonthFormat = QStringLiteral("DD.MM.");
    DayFormat = QStringLiteral("DD.");
    // 8 and 15 characters: the date format stays, the others are taken.
    for (const char *date : {"DD.MM.YY", "DD.MM.YYYY.....", "DD-MM-YYYY"}) {
        const QList<TRefusedDateFormat> refused = ApplyDateFormats({QLatin1String(date), "MM-DD-", "-DD"});
        const bool fits = qstrlen(date) >= 10 && qstrlen(date) <= 14;
        EXPECT_EQ(refused.size(), fits ? 0 : 1) << date;
        if (!fits) {
            EXPECT_EQ(refused[0].refused, QLatin1String(date));
            // This holds only while the one fitting date comes last in the list; once taken, it
            // would be the kept format.
            EXPECT_EQ(refused[0].kept, QStringLiteral("DD.MM.YYYY"));
        }
        EXPECT_EQ(DayMonthFormat, QStringLiteral("MM-DD-"));
    }
    EXPECT_EQ(DateFormat, QStringLiteral("DD-MM-YYYY"));
    // Only the date fits here; the five and six characters of the others are refused.
    const QList<TRefusedDateFormat> both = ApplyDateFormats({"DD.MM.YYYY", "DD.MM", "DDDDDD"});
    EXPECT_EQ(both.size(), 2);
    // Still the value taken in the loop.
    EXPECT_EQ(DayFormat, QStringLiteral("-DD"));
}

} // namespace
