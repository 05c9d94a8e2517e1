// The month grids as the user scrolls them: the heading row and the date and weekday columns
// stay in view however far the grid scrolls down or to the right, and the current month
// opens with today's row in view, at the month's and the year's end, at twice the scale and
// with a large font (on a screen of 1280 x 800).

#include <QApplication>
#include <QDate>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

#include "../common/FixedCellsRun.h"
#include "../common/WaitUntil.h"
#include "ProtocolTestSupport.h"
#include "foundation/AppFont.h"
#include "foundation/ProgramState.h"
#include "protocol/ProtocolWindow.h"

namespace
{

class WideScreenMonthGrid : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        savedFont = AppFont;
        savedZ = ScaleZ;
        savedN = ScaleN;
        savedPpi = UsePixelsPerInch;
        WorkDayRunning = true;
        TickNow = 16.5 / 24;
    }
    void TearDown() override
    {
        AppFont = savedFont;
        ScaleZ = savedZ;
        ScaleN = savedN;
        UsePixelsPerInch = savedPpi;
    }
    QFont savedFont;
    int savedZ = 96, savedN = 96;
    bool savedPpi = false;
};

// Today's row shows whole below the heading, its date in view.
bool todaySeen(QTableWidget *grid)
{
    const QRect r = grid->visualItemRect(grid->item(TodayDay, 0));
    const QModelIndex seen = fixed_cells::cellSeenAt(grid, r.center());
    return r.top() >= grid->rowHeight(0) && r.bottom() < grid->viewport()->height() &&
           seen.row() == TodayDay && seen.column() == 0;
}

TEST_F(WideScreenMonthGrid, TheHeadingAndTheDatesStayInViewAndTodaysRowShowsOnOpening)
{
    const struct {
        const char *what;
        int points; // the program's font; 0 keeps it
        int scale;  // percent
    } looks[] = {{"the default size", 0, 100}, {"twice the scale", 0, 200}, {"a 14-point font", 14, 100}};
    const struct {
        int year, month, day;
    } days[] = {{2024, 3, 31}, {2024, 12, 31}, {2025, 1, 1}, {2024, 3, 20}};
    for (const auto &look : looks)
        for (const auto &d : days) {
            SCOPED_TRACE(testing::Message()
                         << look.what << ", today " << d.day << "." << d.month << "." << d.year);
            AppFont = savedFont;
            if (look.points)
                AppFont.setPointSize(look.points);
            ScaleZ = savedN * look.scale / 100;
            ScaleN = savedN;
            UsePixelsPerInch = false;
            TodayYear = quint16(d.year);
            TodayMonth = quint16(d.month);
            TodayDay = quint16(d.day);
            FillPlainDayKinds(kinds, d.year);
            MonthStore store;
            auto w = showToday(store);
            QTableWidget *month = w->grdAktMonat;
            ASSERT_TRUE(month);
            ASSERT_EQ(month->rowCount(), QDate(d.year, d.month, 1).daysInMonth() + 3);
            EXPECT_TRUE(waitUntil([&] { return todaySeen(month); }, 3000))
                << "today's row at " << month->visualItemRect(month->item(TodayDay, 0)).y()
                << " in a viewport of " << month->viewport()->height();

            // Scrolled down and to the right as far as it goes, and back halfway.
            auto *historie = w->findChild<QTableWidget *>(QStringLiteral("grdVormonate"));
            ASSERT_TRUE(historie);
            for (QTableWidget *grid : {month, historie}) {
                w->SelectPage(grid == month ? w->tabAktMonat : w->tabHistorie);
                ASSERT_TRUE(
                    waitUntil([&] { return grid->isVisible() && grid->viewport()->height() > 50; }, 3000));
                if (look.scale > 100 || look.points) {
                    EXPECT_GT(grid->verticalScrollBar()->maximum(), 0) << "the grid fits: nothing to scroll";
                }
                for (const int part : {1, 2}) {
                    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum() / part);
                    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / part);
                    QCoreApplication::processEvents();
                    for (const QString &fault : fixed_cells::fixedCellFaults(grid, 1, 2))
                        ADD_FAILURE() << grid->objectName().toStdString() << " scrolled to 1/" << part << ": "
                                      << fault.toStdString();
                }
            }
            Terminating = true; // no question when the window goes
            w.reset();
            Terminating = false;
        }
}

} // namespace
