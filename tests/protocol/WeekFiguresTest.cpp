/*
 * Checks the figures of the current week: per weekday and in total the hours planned, worked and
 * over, the time remaining and the expected end. The fixture writes an April file and builds a May
 * grid, so the first week draws on a month file, the day kinds and the running day. compute
 * gathers the records of the week, while computeTotals puts the running day into today's record
 * and sums again. Several tests call both on one builder, so each call starts from the records the
 * last one left.
 */
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "ProtocolTestSupport.h"
#include "foundation/Durations.h"
#include "protocol/MonthFile.h"
#include "protocol/WeekFigures.h"
#include "protocol/YearGrid.h"

namespace
{

// Times are fractions of a day, so 12 hours are 0.5 and can be added to a date directly.
TDateTime hours(double h)
{
    return h / 24.0;
}

// Equal to the second: the figures are sums of day fractions.
void expectDuration(TDateTime actual, double expectedHours, const char *what)
{
    EXPECT_NEAR(actual * 86400.0, expectedHours * 3600.0, 0.5) << what;
}

class WeekFiguresTest : public ProtocolTest
{
protected:
    // Wednesday 1 May 2024: the week began on Monday 29 April.
    void SetUp() override
    {
        ProtocolTest::SetUp();
        TodayYear = 2024;
        TodayMonth = 5;
        TodayDay = 1;
        // The kinds are indexed by month from 1 and then by weekday slot, which DaySlot works out.
        // This makes Tuesday 30 April a day off and Friday 3 May vacation.
        kinds[4][DaySlot(2024, 4, 30)] = u'F';
        kinds[5][DaySlot(2024, 5, 3)] = u'U';
        MonthGrid april(MonthGrid::Role::PreviousMonths);
        BuildMonthGrid(april, 2024, 4);
        // 8:00 to 17:00 less a break of 0:30 gives 8.5 hours, half an hour over the 8 planned.
        fill(april, {{29, "8:00", "0:30", "", "17:00", "8:00", ""}});
        ComputeMonthRows(april, 2024, 4, 0, kinds, options);
        EXPECT_TRUE(WriteMonthFile(april, 2024, 4, true, kinds));
        // Kept as written, so that a test can prove that computing the week leaves the file alone.
        aprilBytes = readFile(MonthFilePaths(2024, 4).txt);
        BuildMonthGrid(may, 2024, 5);
    }

    MonthGrid may{MonthGrid::Role::CurrentMonth};
    QByteArray aprilBytes;
    const TDateTime now = EncodeDate(2024, 5, 1) + hours(12);
    // In order: planned, worked and overtime of the running day, here 4 - 8 = -4.
    const RunningDayFigures running{hours(8), hours(4), hours(-4)};
};

TEST_F(WeekFiguresTest, AWeekOverTwoMonthsComesFromTheFilesWithoutTouchingThem)
{
    WeekFiguresBuilder b;
    b.compute(false, false, now, may, kinds, running, options, LoadYearKinds);
    const WeekFigures &f = b.Figures;
    EXPECT_EQ(f.week, 18);
    // The records are indexed by weekday, from 1 for Monday to 7 for Sunday.
    EXPECT_EQ(f.days[1].date, EncodeDate(2024, 4, 29));
    expectDuration(f.days[1].worked, 8.5, "Monday worked");
    expectDuration(f.days[1].overtime, 0.5, "Monday overtime");
    // A day off without work counts nothing, not minus a day.
    EXPECT_EQ(f.days[2].kind, u'F');
    expectDuration(f.days[2].planned, 0, "day off planned");
    expectDuration(f.days[2].overtime, 0, "day off overtime");
    expectDuration(f.days[3].worked, 4, "today from the running day");
    expectDuration(f.days[4].planned, 8, "a coming working day");
    expectDuration(f.days[5].planned, 0, "coming vacation");
    expectDuration(f.days[6].planned, 0, "Saturday");
    // Monday, Wednesday and Thursday count 8 hours each; Tuesday off and Friday's vacation count
    // none. Worked is 8.5 + 4 = 12.5, overtime 0.5 - 4 = -3.5 and remaining 24 - 12.5 = 11.5. From
    // 12:00 that puts the expected end at 23:30.
    expectDuration(f.planned, 24, "planned");
    expectDuration(f.worked, 12.5, "worked");
    expectDuration(f.overtime, -3.5, "overtime");
    expectDuration(f.remaining, 11.5, "remaining");
    EXPECT_FALSE(f.overPlan);
    EXPECT_EQ(f.expectedEnd, RoundToMinute(now + hours(11.5)));

    // Nothing was written, renamed or created on the way.
    EXPECT_EQ(readFile(MonthFilePaths(2024, 4).txt), aprilBytes);
    EXPECT_EQ(QDir(UserDir + "2024").entryList(QDir::Files).size(), 1);
}

TEST_F(WeekFiguresTest, BetweenRebuildsOnlyTodayAndTheTotalsMove)
{
    WeekFiguresBuilder b;
    b.compute(false, false, now, may, kinds, running, options, LoadYearKinds);
    // The file changes behind the builder's back: the records stay until the week changes,
    // a rebuild is forced or the protocol is in view.
    QFile::remove(MonthFilePaths(2024, 4).txt);
    // Same week and no forced rebuild, so Monday's 8.5 hours must come from the kept record, the
    // file being gone.
    b.compute(false, false, now + hours(1), may, kinds, running, options, LoadYearKinds);
    expectDuration(b.Figures.days[1].worked, 8.5, "kept");

    // Today's 4 hours are replaced, not added to: 8.5 + 9 = 17.5, still below the 24 planned.
    b.computeTotals(now + hours(1), kinds, {hours(8), hours(9), hours(1)});
    expectDuration(b.Figures.worked, 17.5, "worked with today's 9 hours");
    EXPECT_TRUE(b.Figures.overPlan == false);

    // The first argument forces the rebuild. It reads the month files again, and without April's
    // file Monday has no work.
    b.compute(true, false, now, may, kinds, running, options, LoadYearKinds);
    expectDuration(b.Figures.days[1].worked, 0, "rebuilt without the file");
}

TEST_F(WeekFiguresTest, TheTotalsOfEachSecondFollowTodayAcrossMidnightAKindMarkedAndTheNextWeek)
{
    WeekFiguresBuilder b;
    b.compute(false, false, now, may, kinds, running, options, LoadYearKinds);
    // Worked before today: Monday 8.5 hours (Tuesday a day off); planned 8 a working day.
    struct Step {
        const char *what;
        TDateTime at;
        RunningDayFigures day;
        // Runs just before the totals are computed, to change the kinds between two seconds; may
        // be empty.
        std::function<void()> before;
        // The expected return value of computeTotals: whether any figure moved.
        bool changed;
        double worked, planned;
        int weekday; // the record today's figures went to; 0 for none
    };
    // The steps build on each other, as they share one builder. Work is Monday's 8.5 plus today:
    // 8.5 + 4.5 = 13. The day off takes 8 from the 24 planned, leaving 16. After midnight
    // Wednesday keeps 0 hours worked and Thursday brings 0.5, so the sum is 9. In the new week the
    // sums stay at 9 and 24.
    const std::vector<Step> steps = {
        {"a second of work", now + hours(0.001), {hours(8), hours(4.5), hours(-3.5)}, {}, true, 13, 24, 3},
        {"the same second again",
         now + hours(0.001),
         {hours(8), hours(4.5), hours(-3.5)},
         {},
         false,
         13,
         24,
         3},
        // Today marked a day off on the year page while nobody works: it counts nothing.
        {"today marked a day off",
         now + hours(0.002),
         {hours(8), 0, hours(-8)},
         [&] { kinds[5][DaySlot(2024, 5, 1)] = u'F'; },
         true,
         8.5,
         16,
         3},
        {"and marked back",
         now + hours(0.002),
         {hours(8), 0, hours(-8)},
         [&] { kinds[5][DaySlot(2024, 5, 1)] = QChar(); },
         true,
         8.5,
         24,
         3},
        // Past midnight before any rebuild: Wednesday keeps its last figures, Thursday takes
        // the running day.
        {"past midnight",
         EncodeDate(2024, 5, 2) + hours(0.5),
         {hours(8), hours(0.5), hours(-7.5)},
         {},
         true,
         9,
         24,
         4},
        // A new week before its rebuild: no record of the old week takes today's figures.
        {"a new week",
         EncodeDate(2024, 5, 6) + hours(9),
         {hours(8), hours(1), hours(-7)},
         {},
         true,
         9,
         24,
         0},
    };
    for (const Step &st : steps) {
        if (st.before)
            st.before();
        // A copy, because computeTotals changes the builder's figures in place and the untouched
        // days are compared with it below.
        const WeekFigures was = b.Figures;
        EXPECT_EQ(b.computeTotals(st.at, kinds, st.day), st.changed) << st.what;
        const WeekFigures &f = b.Figures;
        expectDuration(f.worked, st.worked, st.what);
        expectDuration(f.planned, st.planned, st.what);
        expectDuration(f.remaining, st.planned - st.worked, st.what);
        EXPECT_EQ(f.expectedEnd, RoundToMinute(st.at + f.remaining)) << st.what;
        // Only today's record may change. With weekday 0 all seven are compared.
        for (int d = 1; d <= 7; ++d) {
            if (d == st.weekday)
                continue;
            EXPECT_EQ(f.days[d], was.days[d]) << st.what << ", weekday " << d;
        }
        if (st.weekday) {
            const WeekDayRecord &r = f.days[st.weekday];
            // The kind is read afresh from the year's kinds, which is how a mark made between two
            // seconds arrives. Month 5 is fixed, as each step with a record lies in May.
            EXPECT_EQ(r.kind, kinds[5][DaySlot(2024, 5, DayOf(st.at))]) << st.what;
            // A day off on which nobody worked has neither plan nor work, so the -8 hours of the
            // running day do not reach the totals.
            const bool off = r.kind == u'F' && st.day.netWorked == 0;
            expectDuration(r.worked, off ? 0 : st.day.netWorked * 24, st.what);
            expectDuration(r.planned, off ? 0 : st.day.planned * 24, st.what);
        }
    }
    // The new week's rebuild then takes its own days.
    b.compute(false, false, EncodeDate(2024, 5, 6) + hours(9), may, kinds, {hours(8), hours(1), hours(-7)},
              options, LoadYearKinds);
    // No rebuild was forced: the change from week 18 to 19 is enough, and the old 9 hours are
    // gone.
    EXPECT_EQ(b.Figures.week, 19);
    expectDuration(b.Figures.days[1].worked, 1, "Monday of the new week");
    expectDuration(b.Figures.worked, 1, "the new week");
}

TEST_F(WeekFiguresTest, AWeekIntoTheNextYearTakesThatYearsKinds)
{
    TodayMonth = 12;
    TodayDay = 30;
    YearGrid grid;
    DayKindYear next{};
    // The grid is built first because building fills the kinds; the holiday is then set on top of
    // them.
    BuildYearGrid(grid, next, 2025, AllKindsShown(), false, false);
    next[1][DaySlot(2025, 1, 1)] = u'H';
    // The kinds passed to compute belong to 2024, so the holiday can reach the week only through
    // this file and LoadYearKinds.
    ASSERT_TRUE(WriteYearFile(grid, 2025, next));
    MonthGrid december(MonthGrid::Role::CurrentMonth);
    BuildMonthGrid(december, 2024, 12);

    WeekFiguresBuilder b;
    b.compute(false, false, EncodeDate(2024, 12, 30) + hours(9), december, kinds, running, options,
              LoadYearKinds);
    // Monday 30 December 2024 lies in ISO week 1 of 2025, so days 1 and 2 belong to the old year
    // and day 3 is 1 January.
    EXPECT_EQ(b.Figures.week, 1);
    EXPECT_EQ(b.Figures.days[3].kind, u'H');
    expectDuration(b.Figures.days[3].planned, 0, "New Year's Day");
    expectDuration(b.Figures.days[4].planned, 8, "2 January");
    // Monday, Tuesday, Thursday and Friday; the holiday on Wednesday and the weekend add nothing.
    expectDuration(b.Figures.planned, 8 + 8 + 8 + 8, "the week");
}

} // namespace
