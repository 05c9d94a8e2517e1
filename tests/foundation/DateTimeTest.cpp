/*
 * Checks the arithmetic under TDateTime, a double that counts days from 1899-12-30 and keeps the
 * time of day in its fraction. Rounding comes first, then the calendar, splitting and composing,
 * and the conversions to and from Qt's types, with QDate and QDateTime serving as the independent
 * reference. The last test switches the time zone of the whole process and has to restore it
 * before it ends.
 */
#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <ctime>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

#include "foundation/DateTime.h"

namespace
{

TEST(DateTimeRounding, RoundGoesHalfToEvenTruncTowardsZero)
{
    // Halves go to the even neighbour, so 1.5 and 2.5 both give 2, and 0.5 and -0.5 both give 0.
    // Values just beside a half show that only the exact half is treated this way.
    const struct {
        double x;
        qint64 round, trunc;
    } cases[] = {
        {0.5, 0, 0},    {1.5, 2, 1},    {2.5, 2, 2},    {3.5, 4, 3},    {-0.5, 0, 0},
        {-1.5, -2, -1}, {-2.5, -2, -2}, {2.4999, 2, 2}, {2.5001, 3, 2}, {-1.7, -2, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Round(c.x), c.round) << c.x;
        EXPECT_EQ(Trunc(c.x), c.trunc) << c.x;
    }
    EXPECT_EQ(Round(std::nan("")), 0);
    // Both parts keep the sign, so they add up to the value again: -1.0 + -0.25 = -1.25.
    EXPECT_DOUBLE_EQ(Frac(-1.25), -0.25);
    EXPECT_DOUBLE_EQ(Int(-1.25), -1.0);
}

TEST(DateTimeCalendar, EncodesKnownDaysAndRefusesMissingOnes)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2024, 3, 5), 45356.0);
    EXPECT_EQ(EncodeDate(1, 1, 1), MinDateTime);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);

    TDateTime d = -1;
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, d));
    // Both ends of the year range are here, along with the century rule: 1900 has no 29 February,
    // while 2000, divisible by 400, has one.
    for (const auto &ymd : {std::array{2023, 2, 29}, std::array{1900, 2, 29}, std::array{2024, 13, 1},
                            std::array{2024, 4, 31}, std::array{0, 1, 1}, std::array{10000, 1, 1}}) {
        EXPECT_FALSE(TryEncodeDate(ymd[0], ymd[1], ymd[2], d)) << ymd[0] << "-" << ymd[1] << "-" << ymd[2];
        // The refusal value 0.0 is also the valid day 1899-12-30. Code that must tell the two
        // apart needs TryEncodeDate.
        EXPECT_EQ(EncodeDate(ymd[0], ymd[1], ymd[2]), 0.0);
    }
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, d));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, d));
    EXPECT_FALSE(TryEncodeTime(8, 60, 0, 0, d));
}

TEST(DateTimeCalendar, DecodesEveryDayLikeQDate)
{
    const QDate epoch(1899, 12, 30);
    // The bounds are the first and last day that can be decoded, 0001-01-01 and 9999-12-31. The
    // step 997 is no multiple of 7, so the weekday changes from one sample to the next.
    for (qint64 day = -693593; day <= 2958465; day += 997) {
        int y, m, d;
        // The time of 0.75 must not move the date, neither after day 0 nor before it, where
        // composing subtracts the fraction.
        ASSERT_TRUE(DecodeDate(ComposeDateTime(double(day), 0.75), y, m, d)) << day;
        const QDate q = epoch.addDays(day);
        ASSERT_EQ(QDate(y, m, d), q) << day;
        ASSERT_EQ(EncodeDate(y, m, d), double(day));
        ASSERT_EQ(DayOfWeekIso(double(day)), q.dayOfWeek()) << day;
    }
    int y, m, d;
    EXPECT_FALSE(DecodeDate(2958466.0, y, m, d));
    EXPECT_FALSE(DecodeDate(-693594.0, y, m, d));
    // DayOfWeek counts from Sunday = 1 to Saturday = 7, DayOfWeekIso from Monday = 1, so the same
    // Saturday is 7 in one and 6 in the other.
    EXPECT_EQ(DayOfWeek(0), 7); // 1899-12-30 was a Saturday
    EXPECT_EQ(DayOfWeekIso(0), 6);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 10)), 1); // a Sunday
}

TEST(DateTimeFields, NegativeValuesCountDaysTowardsZeroAndTimeAsPositive)
{
    int y, m, d, h, n, s, ms;
    ASSERT_TRUE(DecodeDate(-1.25, y, m, d));
    DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    EXPECT_EQ(n, 0);
    // Before day 0 the time is subtracted: -1 - 0.25. Adding it would give -0.75, which is a time
    // on day 0.
    EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);
    EXPECT_EQ(ComposeDateTime(2, 0.25), 2.25);
}

TEST(DateTimeFields, SplittingRoundsToTheMillisecondWithCarry)
{
    int h, n, s, ms;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ((std::array{h, n, s, ms}), (std::array{23, 59, 59, 999}));

    // 8:30 minus floating-point noise is 8:30:00.000.
    const TDateTime sum = 510 * (1.0 / 1440);
    DecodeTime(sum - 1e-12, h, n, s, ms);
    EXPECT_EQ((std::array{h, n, s, ms}), (std::array{8, 30, 0, 0}));

    // Just below midnight rounds into the next day.
    DecodeTime(0.99999999999, h, n, s, ms);
    EXPECT_EQ((std::array{h, n, s, ms}), (std::array{0, 0, 0, 0}));
    // The day of the month is 31, not 30: the rounding that turns the time into 00:00 also moves
    // the date on to 1899-12-31.
    EXPECT_EQ(DayOf(0.99999999999), 31);
    EXPECT_EQ(DateOf(45356.75), 45356.0);
    EXPECT_EQ(TimeOf(45356.75), 0.75);
}

TEST(DateTimeQtEdges, ConvertBothWaysAndRejectInvalidValues)
{
    const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    const QDateTime q(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    EXPECT_EQ(ToQDateTime(v), q);
    EXPECT_EQ(ToQDate(v), QDate(2024, 3, 5));
    EXPECT_EQ(ToQTime(v), QTime(14, 7, 9, 45));
    EXPECT_EQ(FromQDateTime(q), v);
    EXPECT_EQ(FromQDate(QDate(2024, 3, 5)), 45356.0);
    EXPECT_EQ(FromQTime(QTime(18, 0)), 0.75);

    // Values outside the calendar and NaN become invalid Qt values. In the other direction an
    // invalid Qt value becomes 0.0, so the invalidity does not survive a round trip.
    EXPECT_FALSE(ToQDateTime(1e9).isValid());
    EXPECT_FALSE(ToQDate(std::nan("")).isValid());
    EXPECT_EQ(FromQDate(QDate()), 0.0);
    EXPECT_EQ(FromQDateTime(QDateTime()), 0.0);
}

// The local time with the offset kept for a minute reads as the local time read anew: across
// the changes to and from summer time, in zones whose offset is not whole hours, and before
// 1970, at each step of 7 s through the minutes around a change.
TEST(LocalClock, ReadsAsTheLocalTimeAcrossChangesOfTheOffset)
{
    const QByteArray oldTz = qgetenv("TZ");
    // Asked separately because an unset and an empty TZ both read as an empty byte array, and only
    // the unset one may be removed at the end.
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    const struct {
        const char *zone;
        QDateTime around; // an instant in UTC
    } cases[] = {
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC)},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC)},
        {"America/St_Johns", QDateTime(QDate(2026, 11, 1), QTime(3, 30), Qt::UTC)},
        {"Asia/Kathmandu", QDateTime(QDate(2026, 12, 31), QTime(18, 15), Qt::UTC)},
        {"America/New_York", QDateTime(QDate(1969, 12, 31), QTime(23, 59, 30), Qt::UTC)},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(15, 0), Qt::UTC)},
    };
    for (const auto &c : cases) {
        qputenv("TZ", c.zone);
        // The C library takes up the changed TZ only with this call.
        tzset();
        // Each case gets a new clock, so an offset kept for one zone cannot be used in the next.
        TLocalClock clock;
        const qint64 middle = c.around.toMSecsSinceEpoch();
        // Covers three minutes on either side of the change. The extra millisecond in the step
        // shifts the samples within the second too.
        for (qint64 ms = middle - 180000; ms <= middle + 180000; ms += 7001) {
            const TDateTime expected = FromQDateTime(QDateTime::fromMSecsSinceEpoch(ms));
            EXPECT_DOUBLE_EQ(clock.at(ms), expected) << c.zone << " " << ms;
        }
    }
    if (hadTz)
        qputenv("TZ", oldTz);
    else
        qunsetenv("TZ");
    // The old zone has to be in force again before the local time is read below, and for the tests
    // that follow in this process.
    tzset();
    // Taken before LocalNow, so it is a lower bound; the two seconds leave room for a slow
    // machine.
    const TDateTime before = FromQDateTime(QDateTime::currentDateTime());
    const TDateTime now = LocalNow();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 2.0 / 86400);
}

} // namespace
