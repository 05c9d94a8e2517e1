#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "protocol/Protokoll.h"

namespace
{

class ProtokollTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        w = std::make_unique<TfrmProtokoll>();
        w->CurrentYearKinds = kinds;
        w->Options = options;
        w->LoadCurrentMonth();
        w->TodayBeginText = "8:00";
        w->TodayPauseText = "0:30";
        w->TodayPlannedText = "8:00";
    }
    std::unique_ptr<TfrmProtokoll> w;
};

TEST_F(ProtokollTest, SavingTodayWritesTheRunningDay)
{
    WorkDayRunning = true;
    TickNow = 16.5 / 24;
    w->TodayCellEdited.begin = true; // the user typed another begin
    w->CurrentMonth.setCell(20, MonthGrid::colBegin, "7:30");
    w->CurrentMonth.Unsaved = true;
    ASSERT_TRUE(w->SaveCurrentMonth(true, 2024, 3, 20));
    EXPECT_FALSE(w->CurrentMonth.Unsaved);
    EXPECT_FALSE(w->TodayCellEdited.begin);
    EXPECT_EQ(w->CurrentMonth.cell(20, MonthGrid::colEnd), "16:30");

    // Read back in a new window: the day is there.
    TfrmProtokoll again;
    again.CurrentYearKinds = kinds;
    again.Options = options;
    again.LoadCurrentMonth();
    EXPECT_EQ(again.CurrentMonth.cell(20, MonthGrid::colBegin), "7:30");
    EXPECT_EQ(again.CurrentMonth.cell(20, MonthGrid::colWorked), "8:30");
}

// The clock saves the stored day after midnight: a running day is closed at midnight.
TEST_F(ProtokollTest, APastDayStillRunningEndsAtMidnight)
{
    WorkDayRunning = true;
    TodayDay = 21;
    ASSERT_TRUE(w->SaveCurrentMonth(false, 2024, 3, 20));
    EXPECT_EQ(w->CurrentMonth.cell(20, MonthGrid::colEnd), "23:59:59");
    EXPECT_EQ(w->CurrentMonth.cell(20, MonthGrid::colWorked), "15:30");
}

TEST_F(ProtokollTest, AFailedSaveKeepsTheUnsavedMark)
{
    QDir().mkpath(MonthFilePaths(2024, 3).neu + "/blocked");
    CollectedMessages messages;
    w->CurrentMonth.Unsaved = true;
    EXPECT_FALSE(w->SaveCurrentMonth(true, 2024, 3, 20));
    EXPECT_TRUE(w->CurrentMonth.Unsaved);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(MonthFilePaths(2024, 3).txt));
}

} // namespace
