// The day's absence as the running clock keeps it, shows it in the protocol and writes it.

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "StartedClock.h"
#include "activities/ActivitiesWindow.h"
#include "activities/Analysis.h"
#include "foundation/ProgramState.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"
#include "protocol/MonthStore.h"
#include "tests/common/WaitUntil.h"

namespace
{

using DayAbsence = ShownClock;

// The analysis takes the recorded absence of today (39 minutes 40 seconds) into the day:
// while the clock runs on, today's row of the protocol shows one figure, and the month file
// written at the end of the day holds the same one.
TEST_F(DayAbsence, TheProtocolShowsWhatTheMonthFileKeeps)
{
    ASSERT_TRUE(activitiesWindow && activitiesWindow->AnalysisProtocol && monthStore);
    ASSERT_TRUE(WorkDayRunning);
    activitiesWindow->AnalysisProtocol->SetTodayAway(39 * 60 + 40);
    // The clock's per-second update runs on its real timer in between.
    QElapsedTimer running;
    running.start();
    waitUntil([&] { return running.elapsed() > 1500; }, 3000);
    monthStore->RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    const QString shown = monthStore->CurrentMonth.cell(TodayDay, MonthGrid::colAbsent);
    EXPECT_EQ(shown, "0:39");

    ASSERT_TRUE(monthStore->SaveCurrentMonth(false, TodayYear, TodayMonth, TodayDay));
    MonthGrid written;
    BuildMonthGrid(written, TodayYear, TodayMonth);
    ReadPreviousMonthFile(written, TodayYear, TodayMonth, false, false);
    EXPECT_EQ(written.cell(TodayDay, MonthGrid::colAbsent), shown);
}

} // namespace
