// Reading typed keys into the sections of a time or date field.

#include <gtest/gtest.h>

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
    for (const int v : r.values)
        parts << (v < 0 ? QStringLiteral("-") : QString::number(v));
    return parts.join(u',');
}

const QList<TypedSection> Clock = TimeSections(2, 23, false);
const QList<TypedSection> UpTo24 = TimeSections(2, 24, false);
const QList<TypedSection> ShortHours = TimeSections(1, 9, false);
const QList<TypedSection> Duration = TimeSections(4, 9999, true);
const QList<TypedSection> Date = {{2, 1, 31, false}, {2, 1, 12, false}, {4, 0, 9999, false}};

struct Case {
    const char *what;
    const QList<TypedSection> *sections;
    TypedDigits order;
    const char *typed; // ":" stands for any separator key
    const char *reading;
    int current;
    bool finished;
};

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

constexpr TypedDigits R = TypedDigits::FromRight;
constexpr TypedDigits L = TypedDigits::FromLeft;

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

} // namespace
