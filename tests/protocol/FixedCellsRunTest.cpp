// The grids of the protocol and holiday windows that keep rows or columns in view (the month
// grids' heading row and date columns, the year grids' month headings and weekday labels,
// the holiday distribution's year headings and labels) driven by runs of user actions drawn
// from fixed seeds, at the usual font and at 14 pt (tests/common/FixedCellsRun.h).

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "../common/WaitUntil.h"
#include "ProtocolTestSupport.h"
#include "foundation/AppFont.h"
#include "foundation/ProgramState.h"
#include "protocol/HolidayWindow.h"
#include "protocol/MonthStore.h"
#include "protocol/ProtocolWindow.h"
#include "tests/common/FixedCellsRun.h"

namespace
{

// Fixed seeds make a failing run repeatable: the same seed draws the same actions again.
const unsigned Seeds[] = {1, 7, 42, 2024};
const int Steps = 45;

// Sets up a running day and keeps a copy of the global AppFont, which the runs change, so that
// later tests get the usual font back. The helpers build the callbacks a run uses to change the
// font and to press a button.
class FixedCellsRun : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        savedFont = AppFont;
        UserIniFile = UserDir + "tymclock.ini";
        WorkDayRunning = true;
        // Times are fractions of a day, so this is 16:30.
        TickNow = 16.5 / 24;
    }
    void TearDown() override
    {
        AppFont = savedFont;
        // A failed assertion can leave a test before its own delete, so a window still open is
        // removed here.
        if (holidayWindow)
            delete holidayWindow.data();
        HolidayWindow::FirstRecordedYear = nullptr;
    }
    // The font sizes a run starts with: the usual one and 14 pt.
    QList<int> startPoints() const { return {usualPoints(), 14}; }
    // pointSize() is -1 for a font whose size was set in pixels; 9 then stands in.
    int usualPoints() const { return savedFont.pointSize() > 0 ? savedFont.pointSize() : 9; }
    static std::function<void(int)> fontOf(QWidget *window)
    {
        // The window is held as a plain pointer, so the callback must not be used once the window
        // is gone.
        return [window](int points) {
            AppFont.setPointSize(points);
            ApplyAppFont(window);
        };
    }
    static std::function<void()> press(QWidget *window, const char *name)
    {
        return [window, name] {
            // Looked up at every press, since a run may come here while the button is hidden or
            // disabled; the press then does nothing.
            auto *b = window->findChild<QPushButton *>(QLatin1String(name));
            if (b && b->isVisible() && b->isEnabled())
                QTest::mouseClick(b, Qt::LeftButton);
        };
    }
    // The note carries the day number, so each row differs from the others although the times are
    // equal.
    QList<Day> workedDays(int last) const
    {
        QList<Day> days;
        for (int d = 1; d <= last; ++d)
            days << Day{d, "8:00", "0:30", "", "16:45", "8:00", QStringLiteral("note %1").arg(d)};
        return days;
    }
    QFont savedFont;
};

TEST_F(FixedCellsRun, TheProtocolGridsKeepTheirHeadingsAndDatesBesideTheirRows)
{
    writeWorkedMonth(2024, 2, workedDays(29));
    writeWorkedMonth(2024, 3, workedDays(19));
    for (const int points : startPoints()) {
        AppFont = savedFont;
        AppFont.setPointSize(points);
        MonthStore store;
        auto w = showToday(store);
        // Small enough that each grid scrolls.
        w->resize(640, 460);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // Marks the cells that the program fills in itself, where a typed text would not last:
        // worked and overtime, the sum and average rows at the bottom, and today's end in the
        // current month.
        const auto monthComputed = [](const QTableView *grid) {
            return [grid](int row, int col) {
                // Today's end is the clock's running time.
                return col == MonthGrid::colWorked || col == MonthGrid::colOvertime ||
                       row >= grid->model()->rowCount() - 2 ||
                       (grid->objectName() == QLatin1String("grdAktMonat") && row == TodayDay &&
                        col == MonthGrid::colEnd);
            };
        };
        struct Page {
            QWidget *tab;
            const char *grid, *save;
            // A count, not an index, hence colDay + 1 to include the day column itself.
            int fixedColumns;
        };
        const Page pages[] = {{w->tabAktMonat, "grdAktMonat", "btnSaveAktMonat", MonthGrid::colDay + 1},
                              {w->tabHistorie, "grdVormonate", "btnSaveVormonate", MonthGrid::colDay + 1},
                              {w->tabAktJahr, "grdAktJahr", "btnSaveAktJahr", 1},
                              {w->tabJahre, "grdJahresuebersicht", "btnSaveJahre", 1}};
        for (const Page &page : pages)
            for (const unsigned seed : Seeds) {
                w->SelectPage(page.tab);
                auto *grid = w->findChild<QTableView *>(QLatin1String(page.grid));
                ASSERT_TRUE(grid) << page.grid;
                // A page just selected may not be laid out yet, so the run waits for a grid of
                // usable height.
                ASSERT_TRUE(
                    waitUntil([&] { return grid->isVisible() && grid->viewport()->height() > 50; }, 3000));
                FixedCellsGrid g;
                g.name = page.grid;
                g.grid = grid;
                g.fixedRows = 1;
                g.fixedColumns = page.fixedColumns;
                g.computed = monthComputed(grid);
                g.save = press(w.get(), page.save);
                g.setFont = fontOf(w.get());
                g.chooseFromMenu = true;
                // The last argument is the other font size: a run begun at 14 pt gets the usual
                // one, any other gets 14.
                fixed_cells::run(g, seed, Steps, points, points == 14 ? usualPoints() : 14);
                // Leaves the seed loop only. HasFailure() stays true, so each page after a failed
                // one still runs its first seed and then stops.
                if (HasFailure())
                    break;
            }
        // Must be set before the window is destroyed and cleared afterwards, as the next font size
        // opens a new window.
        Terminating = true; // no question when the window goes
        w.reset();
        Terminating = false;
    }
}

TEST_F(FixedCellsRun, TheHolidayDistributionKeepsItsYearsAndLabels)
{
    HolidayWindow::FirstRecordedYear = [] { return 2010; };
    for (const int points : startPoints())
        for (const unsigned seed : Seeds) {
            AppFont = savedFont;
            AppFont.setPointSize(points);
            HolidayWindow *f = ShowHolidayWindow();
            ASSERT_TRUE(f);
            f->resize(640, 460);
            f->SelectPage(f->tabVerteilung);
            // 1965 to 2008 makes 44 years, far more columns than fit into 640 pixels, so the grid
            // has to scroll sideways.
            f->spnStartYear->setValue(1965);
            f->spnEndYear->setValue(2008);
            QTest::mouseClick(f->btnBerechnen, Qt::LeftButton);
            ASSERT_GT(f->grdQuotierung->columnCount(), 40);
            ASSERT_TRUE(waitUntil([&] { return f->grdQuotierung->isVisible(); }, 3000));
            FixedCellsGrid g;
            g.name = "grdQuotierung";
            g.grid = f->grdQuotierung;
            g.fixedRows = 1;
            g.fixedColumns = 1;
            g.setFont = fontOf(f);
            fixed_cells::run(g, seed, Steps, points, points == 14 ? usualPoints() : 14);
            // Deleted before the failure check, so the window goes either way and the next seed
            // starts with a new one.
            delete f;
            if (HasFailure())
                return;
        }
}

} // namespace
