/*
 * The tests check which break a rule demands, when that break replaces the one in the edit, and
 * the figures of a working day computed from it. The break rules take whole seconds, while the day
 * figures take and return fractions of a day, so results are turned into seconds with WholeSeconds
 * before they are compared.
 */
#include <gtest/gtest.h>

#include "clock/BreakRule.h"
#include "clock/DayFigures.h"
#include "foundation/Durations.h"

namespace
{

constexpr qint64 hms(int h, int m, int s = 0)
{
    return h * 3600 + m * 60 + s;
}

TEST(BreakRule, ThresholdsToTheSecond)
{
    const FlexibleBreaks flex;
    // A limit is passed only with the next full minute: at full-time 4:00:59 still gives 0:15 and
    // 4:01:00 gives 0:45. Either the planned time or the presence is enough to reach it, as the
    // rows with a presence of 0 show. The fixed rule gives an empty text, which is different from
    // the part-time rule's 0:00.
    struct Case {
        BreakRuleKind rule;
        qint64 planned, presence;
        const char *pause;
    } cases[] = {
        {BreakRuleKind::Fixed, hms(7, 30), hms(9, 0), ""},
        // full-time: 4:01:00 on
        {BreakRuleKind::FullTime, hms(7, 30), 0, "0:45"},
        {BreakRuleKind::FullTime, hms(4, 0), hms(4, 0, 59), "0:15"},
        {BreakRuleKind::FullTime, hms(4, 0), hms(4, 1, 0), "0:45"},
        {BreakRuleKind::FullTime, hms(4, 1), 0, "0:45"},
        // part-time: 4:31:00 and 6:01:00
        {BreakRuleKind::PartTime, hms(4, 0), hms(4, 30, 59), "0:00"},
        {BreakRuleKind::PartTime, hms(4, 0), hms(4, 31, 0), "0:20"},
        {BreakRuleKind::PartTime, hms(5, 0), hms(6, 0, 59), "0:20"},
        {BreakRuleKind::PartTime, hms(5, 0), hms(6, 1, 0), "0:30"},
        // flexible with the defaults
        {BreakRuleKind::Flexible, hms(8, 0), hms(9, 0, 59), "0:45"},
        {BreakRuleKind::Flexible, hms(8, 0), hms(9, 1, 0), "1:00"},
        {BreakRuleKind::Flexible, hms(4, 0), hms(4, 30, 59), "0:15"},
        {BreakRuleKind::Flexible, hms(4, 0), hms(4, 31, 0), "0:30"},
        {BreakRuleKind::Flexible, hms(4, 0), hms(6, 1, 0), "0:45"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RuleBreakText(c.rule, c.planned, c.presence, flex), QString::fromLatin1(c.pause))
            << int(c.rule) << " " << c.planned << " " << c.presence;
}

TEST(BreakRule, PresenceFromTimeDifferencesIsNotCutShort)
{
    // 12:31:00 - 8:30:00 as day fractions is a hair below 4:01:00 in floating point.
    const TDateTime presence = (12 + 31 / 60.0) / 24 - 8.5 / 24;
    // Cutting off the fraction would give 14459 instead of 14460 seconds, and the break would drop
    // from 0:45 to 0:15.
    EXPECT_EQ(WholeSeconds(presence), hms(4, 1));
    EXPECT_EQ(WholeSeconds(-1.0 / 86400), -1);
}

TEST(BreakRule, UserOverrideHandsBackWhenItMatchesTheRule)
{
    const FlexibleBreaks flex;
    BreakState st;
    QString pause = "0:15";
    // Without the manual flag the rule's value overwrites whatever was there.
    ApplyBreakRule(BreakRuleKind::FullTime, hms(7, 30), hms(5, 0), flex, false, st, pause);
    EXPECT_EQ(pause, "0:45");

    st.pauseManual = true; // the user typed 0:30
    pause = "0:30";
    ApplyBreakRule(BreakRuleKind::FullTime, hms(7, 30), hms(5, 0), flex, false, st, pause);
    EXPECT_EQ(pause, "0:30");
    EXPECT_TRUE(st.pauseManual);

    pause = "0:45"; // the user types the rule's value again
    // The typed value equals the rule's, so the flag is cleared and the break follows the rule
    // again.
    ApplyBreakRule(BreakRuleKind::FullTime, hms(7, 30), hms(5, 0), flex, false, st, pause);
    EXPECT_FALSE(st.pauseManual);

    // While the user is in the edit nothing changes; the fixed rule never writes.
    BreakState fresh;
    pause = "0:05";
    // The argument true says that the user is in the edit.
    ApplyBreakRule(BreakRuleKind::FullTime, hms(7, 30), hms(5, 0), flex, true, fresh, pause);
    ApplyBreakRule(BreakRuleKind::Fixed, hms(7, 30), hms(5, 0), flex, false, fresh, pause);
    EXPECT_EQ(pause, "0:05");
}

TEST(DayFigures, PerSecondFiguresForSomeDays)
{
    auto t = [](int h, int m, int s = 0) { return (h * 3600 + m * 60 + s) / 86400.0; };
    struct Case {
        // The inputs are now, start, planned time, break, time away and rule. In the first row
        // closing is 8:00 + 7:30 + 0:45 = 16:15, and the allowed end is 8:00 + 10:00 + 0:45 =
        // 18:45. In the second, 1:10 away moves closing to 17:25, and with the extra 15 minutes
        // the allowed end to 20:10.
        DayInputs in;
        qint64 closing, allowed, net, diff, balance; // seconds
    } cases[] = {
        // 7:30 from 8:00 with 0:45 break, now 12:00: 3:15 worked, 4:15 left, closing 16:15
        {{t(12, 0), t(8, 0), t(7, 30), t(0, 45), 0, BreakRuleKind::Fixed},
         hms(16, 15),
         hms(18, 45),
         hms(3, 15),
         -hms(4, 15),
         -hms(4, 15)},
        // the same with 1:10 away and the full-time rule (15 minutes more allowed)
        {{t(12, 0), t(8, 0), t(7, 30), t(0, 45), t(1, 10), BreakRuleKind::FullTime},
         hms(17, 25),
         hms(20, 10),
         hms(2, 5),
         -hms(5, 25),
         -hms(5, 25)},
        // past the closing time, seconds counted exactly
        {{t(17, 0, 30), t(6, 45), t(8, 0), t(0, 30), 0, BreakRuleKind::Flexible},
         hms(15, 15),
         hms(17, 15),
         hms(9, 45, 30),
         hms(1, 45, 30),
         hms(1, 45, 30)},
    };
    for (const Case &c : cases) {
        const DayFigures f = ComputeDayFigures(c.in);
        EXPECT_EQ(WholeSeconds(f.closingTime), c.closing);
        EXPECT_EQ(WholeSeconds(f.allowedUntil), c.allowed);
        EXPECT_EQ(WholeSeconds(f.netWorked), c.net);
        // Net time minus planned time: 3:15 - 7:30 = -4:15 in the first row.
        EXPECT_EQ(WholeSeconds(f.dayDiff), c.diff);
        EXPECT_EQ(WholeSeconds(f.dayBalance), c.balance);
    }
}

TEST(DayFigures, AwayNowGrowsOnlyAfterWorkEnded)
{
    const TDateTime day = 46000;
    const TDateTime ended = day + 16.0 / 24, now = day + 17.5 / 24, total = 0.5 / 24;
    // While work goes on the total comes back unchanged and the end time of 0 is ignored.
    EXPECT_DOUBLE_EQ(ComputeAwayNow(true, total, 0, now), total);
    // From 16:00 to 17:30 is 1:30, and with the 0:30 from before it makes 2:00.
    EXPECT_EQ(WholeSeconds(ComputeAwayNow(false, total, ended, now)), hms(2, 0));
}

} // namespace
