#include <QDate>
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

// The last day of a month (and of a year) is closed at midnight, when the clock already
// shows the new day: it is a past day like the others, in the month's sum and average
// rows, with its shortfall shown, and nothing would ever write that month again.
TEST_F(ProtokollTest, TheLastDayOfAMonthIsClosedAsAPastDay)
{
    const struct {
        int year, month;
        bool running;
        QString end, worked, overtime, sumWorked, sumOvertime, avgWorked;
    } cases[] = {
        {2024, 3, false, "15:30", "7:00", "-1:00", "15:00", "-1:00", "7:30:00"},
        {2024, 12, false, "15:30", "7:00", "-1:00", "15:00", "-1:00", "7:30:00"},
        {2024, 12, true, "", "15:30", "7:30", "23:30", "7:30", "11:45:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2 %3").arg(c.year).arg(c.month).arg(c.running).toStdString());
        TodayYear = quint16(c.year);
        TodayMonth = quint16(c.month);
        TodayDay = 31;
        TfrmProtokoll p;
        p.CurrentYearKinds = kinds;
        p.Options = options;
        p.LoadCurrentMonth();
        fill(p.CurrentMonth, {{28, "8:00", "0:30", "", "16:30", "8:00", {}}});

        // Midnight: the clock is on the first of the next month and closes the 31st.
        const QDate next = QDate(c.year, c.month, 31).addDays(1);
        TodayYear = quint16(next.year());
        TodayMonth = quint16(next.month());
        TodayDay = 1;
        WorkDayRunning = c.running;
        p.TodayBeginText = "8:00";
        p.TodayPauseText = "0:30";
        p.TodayPlannedText = "8:00";
        p.TodayEndText = c.end;
        p.RefreshTodayRow(false, c.year, c.month, 31);
        ASSERT_TRUE(p.SaveCurrentMonth(false, c.year, c.month, 31));

        const MonthGrid &g = p.CurrentMonth;
        EXPECT_EQ(g.cell(31, MonthGrid::colWorked), c.worked);
        EXPECT_EQ(g.cell(31, MonthGrid::colOvertime), c.overtime);
        EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colWorked), c.sumWorked);
        EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colOvertime), c.sumOvertime);
        EXPECT_EQ(g.cell(g.averageRow(), MonthGrid::colWorked), c.avgWorked);
        EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colPause), "1:00");
    }
}

} // namespace
