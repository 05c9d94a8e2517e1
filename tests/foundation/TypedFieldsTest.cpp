// Reading typed keys into the sections of a time or date field.

#include <utility>

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include "foundation/TypedFields.h"

namespace
{

// The sections' values as "h,m" ("-" for a section not typed), or "refused".
QString readingOf(const TypedReading &r)
{
    if (r.refused)
        return QStringLiteral("refused");
    QStringList parts;
    // A negative value marks a section not typed yet, which keeps it apart from a typed 0: "8"
    // reads "8,-" but "800" reads "8,0".
    for (const int v : r.values)
        parts << (v < 0 ? QStringLiteral("-") : QString::number(v));
    return parts.join(u',');
}

// The arguments are the places for the hour, its highest value, and whether seconds follow.
// ShortHours, with one place, therefore refuses "10:" where Clock would take it.
const QList<TypedSection> Clock = TimeSections(2, 23, false);
const QList<TypedSection> UpTo24 = TimeSections(2, 24, false);
const QList<TypedSection> ShortHours = TimeSections(1, 9, false);
const QList<TypedSection> Duration = TimeSections(4, 9999, true);
// Each entry begins with the number of places, the lowest and the highest value. The lowest day of
// 1 is why "00" is refused, while a lone "0" stays open because a second digit can still make it
// valid.
const QList<TypedSection> Date = {{2, 1, 31, false}, {2, 1, 12, false}, {4, 0, 9999, false}};

struct Case {
    const char *what;
    // Points at one of the lists above, which live as long as the program, so copying a row into
    // the test parameter leaves the pointer good.
    const QList<TypedSection> *sections;
    TypedDigits order;
    const char *typed; // ":" stands for any separator key
    const char *reading;
    // Index, from 0, of the section that typing has reached: "8" is still in the hour, "8:" has
    // moved on to 1. In refused rows this and the next member are fillers that are not compared.
    int current;
    // True once the last section is full and no further digit is awaited. "0800" is finished but
    // "800" is not, though both read 8:00; "81500" in a duration is not either, as its hour has
    // room for four places.
    bool finished;
};

// Makes each row a test of its own, so one failing row neither stops nor hides the others.
class ReadTypedCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(ReadTypedCases, GiveWhatWasMeant)
{
    const Case &c = GetParam();
    const TypedReading r = ReadTyped(QLatin1String(c.typed), *c.sections, c.order);
    EXPECT_EQ(readingOf(r), QLatin1String(c.reading)) << c.what << " typed " << c.typed;
    if (!r.refused) {
        EXPECT_EQ(r.current, c.current) << c.what << " typed " << c.typed;
        EXPECT_EQ(r.finished, c.finished) << c.what << " typed " << c.typed;
    }
}

// From the right, the last two digits are the minutes and what precedes them is the hour: "800" is
// 8 and 00. From the left, each section takes its full places in turn: "10012024" is 10, 01 and
// 2024.
constexpr TypedDigits R = TypedDigits::FromRight;
constexpr TypedDigits L = TypedDigits::FromLeft;

// Some readings depend on the limits of the field. "80" can be no hour on this clock, so it is
// split into hour 8 and a minute begun with 0. The hour 24 is taken only where the section allows
// it, and then only with minutes of 0. In a duration four digits are hours and minutes, "1530"
// being 15 and 30, and from a fifth digit on the seconds are included, "81500" being 8, 15 and 00.
INSTANTIATE_TEST_SUITE_P(
    Times, ReadTypedCases,
    ::testing::Values(Case{"one-digit hour, separator", &Clock, R, "8:00", "8,0", 1, true},
                      Case{"hour alone", &Clock, R, "8", "8,-", 0, false},
                      Case{"hour and separator", &Clock, R, "8:", "8,-", 1, false},
                      Case{"three digits: h:mm", &Clock, R, "800", "8,0", 1, false},
                      Case{"four digits: hh:mm", &Clock, R, "0800", "8,0", 1, true},
                      Case{"four digits past noon", &Clock, R, "1530", "15,30", 1, true},
                      Case{"two digits that are no hour", &Clock, R, "80", "8,0", 1, false},
                      Case{"minutes begun", &Clock, R, "9:1", "9,1", 1, false},
                      Case{"hour 25 closed", &Clock, R, "25:", "refused", 0, false},
                      Case{"25:00 without separator", &Clock, R, "2500", "refused", 0, false},
                      Case{"minute 60", &Clock, R, "8:60", "refused", 0, false},
                      Case{"minutes too long", &Clock, R, "8:000", "refused", 0, false},
                      Case{"separator past the last section", &Clock, R, "8:00:1", "refused", 0, false},
                      Case{"24:00 where the day may end", &UpTo24, R, "24:00", "24,0", 1, true},
                      Case{"2400 where the day may end", &UpTo24, R, "2400", "24,0", 1, true},
                      Case{"24:30 is past the day", &UpTo24, R, "24:30", "refused", 0, false},
                      Case{"24 on an ordinary clock", &Clock, R, "24:", "refused", 0, false},
                      Case{"one hour place", &ShortHours, R, "0:45", "0,45", 1, true},
                      Case{"one hour place, digits", &ShortHours, R, "045", "0,45", 1, true},
                      Case{"one hour place, two-digit hour", &ShortHours, R, "10:", "refused", 0, false},
                      Case{"duration with seconds", &Duration, R, "8:15:00", "8,15,0", 2, true},
                      Case{"duration, digits", &Duration, R, "81500", "8,15,0", 2, false},
                      Case{"duration, long hours", &Duration, R, "120:00:00", "120,0,0", 2, true},
                      Case{"duration, hours and minutes", &Duration, R, "1530", "15,30,-", 2, false}));

// A full day moves on by itself, and a separator typed after it is not counted twice: "21" and
// "21:" both stand at section 1. An empty section between two separators is refused. A separator
// after the complete year is tolerated, but a further digit is not.
INSTANTIATE_TEST_SUITE_P(
    Dates, ReadTypedCases,
    ::testing::Values(Case{"with dots", &Date, L, "10:01:2024", "10,1,2024", 2, true},
                      Case{"digits alone", &Date, L, "10012024", "10,1,2024", 2, true},
                      Case{"one-digit day and month", &Date, L, "5:3:2027", "5,3,2027", 2, true},
                      Case{"day filled, then its dot", &Date, L, "21:", "21,-,-", 1, false},
                      Case{"day filled, no dot yet", &Date, L, "21", "21,-,-", 1, false},
                      Case{"two-digit year begun", &Date, L, "5:3:27", "5,3,27", 2, false},
                      Case{"day 0 may still become 05", &Date, L, "0", "0,-,-", 0, false},
                      Case{"day 00", &Date, L, "00", "refused", 0, false},
                      Case{"day 32", &Date, L, "32", "refused", 0, false},
                      Case{"month 13", &Date, L, "1:13", "refused", 0, false},
                      Case{"two dots in a row", &Date, L, "1::2024", "refused", 0, false},
                      Case{"fourth section", &Date, L, "1:1:2024:", "1,1,2024", 2, true},
                      Case{"digits past the year", &Date, L, "1:1:20245", "refused", 0, false},
                      Case{"a part longer than its section", &Date, L, "101:", "refused", 0, false}));

// A field's whole text read as people write times: the value it means, or refused.
struct WholeCase {
    const char *kind;
    const char *text;
    const char *value; // "h:m:s", or nullptr: refused
};

// A comma or dot can mark a fraction of an hour: "7,5" is 7:30. After a dot two digits are minutes
// instead, so "8.15" is 8:15 while "7.5" is 7:30. The fraction must come out even in the smallest
// unit of the field: "0,33" is 19.8 minutes and refused, while "0,01" with seconds is 36 s. In a
// break a lone one- or two-digit number means minutes, so "45" is 0:45 there but an impossible
// hour elsewhere.
const WholeCase WholeTimes[] = {
    {"h:mm", "8:00", "8:0:0"},
    {"h:mm", "800", "8:0:0"},
    {"h:mm", " 8:00 ", "8:0:0"},
    {"h:mm", "0800", "8:0:0"},
    {"h:mm", "8", "8:0:0"},
    {"h:mm", "8:", "8:0:0"},
    {"h:mm", ":45", "0:45:0"},
    {"h:mm", "9:15", "9:15:0"},
    {"h:mm", "9:5", "9:5:0"},
    {"h:mm", "8.15", "8:15:0"},
    {"h:mm", "7,5", "7:30:0"},
    {"h:mm", "7.5", "7:30:0"},
    {"h:mm", "0,75", "0:45:0"},
    {"h:mm", ",5", "0:30:0"},
    {"h:mm", "7,25", "7:15:0"},
    {"h:mm", "1", "1:0:0"},
    {"h:mm", "23:59", "23:59:0"},
    {"h:mm", "45", nullptr},
    {"h:mm", "24:00", nullptr},
    {"h:mm", "25:00", nullptr},
    {"h:mm", "12:60", nullptr},
    {"h:mm", "2500", nullptr},
    {"h:mm", "abc", nullptr},
    {"h:mm", "", nullptr},
    {"h:mm", "8:00:00", nullptr},
    {"h:mm", "8:000", nullptr},
    {"h:mm", "0,33", nullptr},
    {"h:mm", "7,5,0", nullptr},
    {"h:mm", "8:3,5", nullptr},
    {"h:mm", ":", nullptr},
    {"24", "24:00", "24:0:0"},
    {"24", "2400", "24:0:0"},
    {"24", "24:30", nullptr},
    {"break", "45", "0:45:0"},
    {"break", "30", "0:30:0"},
    {"break", "5", "0:5:0"},
    {"break", "0:45", "0:45:0"},
    {"break", "045", "0:45:0"},
    {"break", "0045", "0:45:0"},
    {"break", "1:30", "1:30:0"},
    {"break", "130", "1:30:0"},
    {"break", "0,75", "0:45:0"},
    {"break", "75", nullptr},
    {"break", "10:00", nullptr},
    {"break", "12:60", nullptr},
    {"h:mm:ss", "8:15:00", "8:15:0"},
    {"h:mm:ss", "81500", "8:15:0"},
    {"h:mm:ss", "17:45:30", "17:45:30"},
    {"h:mm:ss", "8:15", "8:15:0"},
    {"h:mm:ss", "800", "8:0:0"},
    {"h:mm:ss", "120:30:00", "120:30:0"},
    {"h:mm:ss", "0,01", "0:0:36"},
    {"h:mm:ss", "8:60:00", nullptr},
    {"h:mm:ss", "0:00:81", nullptr},
    {"h:mm:ss", "8.15.30", "8:15:30"},
    {"h:mm:ss", "8:15:00:00", nullptr},
    {"mm:ss", "5:30", "5:30:0"},
    {"mm:ss", "75:00", nullptr},
    {"mm:ss", "59:59", "59:59:0"},
};

TimeFieldKind kindNamed(const QString &name)
{
    if (name == QLatin1String("24"))
        return TimeKindOf(2, 24, false);
    if (name == QLatin1String("break"))
        return TimeKindOf(1, 9, false);
    if (name == QLatin1String("h:mm:ss"))
        return TimeKindOf(4, 9999, true);
    // The rows of this kind expect "5:30" as 5:30:0: the minutes come back in the hours member and
    // the seconds in the minutes member.
    if (name == QLatin1String("mm:ss"))
        return TimeKindOf(2, 59, false);
    // Any other name ends up here, "h:mm" among them, so a misspelt kind in the table is not
    // reported but tested as a plain clock.
    return TimeKindOf(2, 23, false);
}

TEST(ReadWholeTime, GivesTheMeantTimeOrARefusalWithItsReason)
{
    for (const WholeCase &c : WholeTimes) {
        const TimeFieldKind kind = kindNamed(QLatin1String(c.kind));
        const WholeTime t = ReadWholeTime(QString::fromLatin1(c.text), kind);
        const QString got = t.valid ? QStringLiteral("%1:%2:%3").arg(t.hours).arg(t.minutes).arg(t.seconds)
                                    : QStringLiteral("refused");
        EXPECT_EQ(got, c.value ? QLatin1String(c.value) : QLatin1String("refused"))
            << c.kind << " \"" << c.text << "\"";
        // A reason is present exactly when the text is refused, so callers may show it without a
        // further test.
        EXPECT_EQ(t.reason.isEmpty(), t.valid) << c.kind << " \"" << c.text << "\"";
        if (!t.valid) {
            // The reason has to quote what was typed, without the blanks around it, so the user
            // can see which input is meant.
            EXPECT_TRUE(t.reason.contains(QString::fromLatin1(c.text).trimmed())) << t.reason.toStdString();
            // A field of hours and minutes has no seconds to speak of.
            if (!kind.seconds && !kind.minutesAndSeconds) {
                // The first letter is left off so that both "Second" and "second", and likewise
                // the German word, are found.
                EXPECT_FALSE(t.reason.contains(QLatin1String("econd")) ||
                             t.reason.contains(QLatin1String("ekund")))
                    << t.reason.toStdString();
            }
        }
    }
}

TEST(ReadWholeTime, TakesTheFieldsOwnSeparator)
{
    // The last argument names the field's own separator. With a dot there, the text must be read
    // as three parts and not as a decimal fraction.
    const WholeTime t = ReadWholeTime(QStringLiteral("8.15.30"), TimeKindOf(2, 23, true, u'.'));
    ASSERT_TRUE(t.valid);
    // Packs the three parts into one number, 8 * 10000 + 15 * 100 + 30 = 81530, so one comparison
    // covers them all.
    EXPECT_EQ(t.hours * 10000 + t.minutes * 100 + t.seconds, 81530);
}

TEST(ReadWholeDate, GivesTheMeantDateOrARefusal)
{
    // The bounds are part of the check: 10.01.1999 is a real date but lies below the lowest one
    // and is refused.
    const QDate lowest(2000, 1, 1), highest(2030, 12, 31);
    const struct {
        // Digits alone are taken with six or eight places: "100124" is 10, 01 and 24, the year
        // becoming 2024. Seven are refused, since "1012024" could be 1.01.2024 or 10.1.2024. The
        // calendar counts too, so 29.02. passes in 2024 and fails in 2025.
        const char *order, *text, *date; // date as yyyy-MM-dd, nullptr: refused
    } cases[] = {
        {"dmy", "10.01.2024", "2024-01-10"},
        {"dmy", "10012024", "2024-01-10"},
        {"dmy", "1.1.26", "2026-01-01"},
        {"dmy", "5.3.2027", "2027-03-05"},
        {"dmy", "100124", "2024-01-10"},
        {"dmy", " 29.02.2024 ", "2024-02-29"},
        {"dmy", "5/3/2027", "2027-03-05"},
        {"dmy", "29.02.2025", nullptr},
        {"dmy", "32.01.2025", nullptr},
        {"dmy", "10.13.2024", nullptr},
        {"dmy", "1.1", nullptr},
        {"dmy", "abc", nullptr},
        {"dmy", "", nullptr},
        {"dmy", "1012024", nullptr},
        {"dmy", "10.01.1999", nullptr},
        {"dmy", "10..2024", nullptr},
        {"mdy", "01/10/2024", "2024-01-10"},
        {"ymd", "2024-01-10", "2024-01-10"},
        {"ymd", "20240110", "2024-01-10"},
    };
    for (const auto &c : cases) {
        const WholeDate d =
            ReadWholeDate(QString::fromLatin1(c.text), QLatin1String(c.order), lowest, highest);
        // Comparing ISO text keeps the check free of the locale and lets a failure show the date
        // that was read.
        EXPECT_EQ(d.valid ? d.date.toString(Qt::ISODate) : QStringLiteral("refused"),
                  c.date ? QLatin1String(c.date) : QLatin1String("refused"))
            << c.order << " \"" << c.text << "\"";
        EXPECT_EQ(d.reason.isEmpty(), d.valid) << c.text;
    }
}

// The order a date cell is read in comes from its format; a format that names days or
// months, or lacks a part, gives none (the text is then not read as digits).
TEST(DateOrderOf, FollowsTheFormatOfDigits)
{
    // The length of each run of letters decides, not its case: "m" and "mm" are digits but "mmmm"
    // is a name, "dd" is a day number but "ddd" a weekday, and a year needs two or four letters,
    // so "yyy" gives no order.
    const std::pair<const char *, const char *> cases[] = {
        {"dd.mm.yyyy", "dmy"}, {"DD.MM.YYYY", "dmy"},  {"YYYY-MM-DD", "ymd"}, {"m/d/yy", "mdy"},
        {"dd. mmmm yyyy", ""}, {"ddd dd.mm.yyyy", ""}, {"dd.mm", ""},         {"dd.mm.yyy", ""},
    };
    for (const auto &[format, order] : cases)
        EXPECT_EQ(DateOrderOf(QLatin1String(format)), QLatin1String(order)) << format;
}

} // namespace
