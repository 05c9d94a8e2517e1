// The records grid of the activities window keeps its heading row in view, and a record typed
// over is the one shown chosen, through runs of user actions drawn from fixed seeds, at the
// usual font and at 14 pt (tests/common/FixedCellsRun.h).

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityLog.h"
#include "foundation/AppFont.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "tests/common/FixedCellsRun.h"
#include "tests/common/RecordsDay.h"

namespace
{

// Holds the saved font and the window for one test. The window is a plain pointer that open()
// fills and the test deletes on its own, so that several windows can follow one another within a
// single test.
class FixedCellsRecords : public ::testing::Test
{
protected:
    void SetUp() override { savedFont = AppFont; }
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        delete w;
        AppFont = savedFont;
        ActivityRecording = false;
        UserDir.clear();
    }
    // pointSize() is -1 for a font sized in pixels; 9 then stands in, so that setPointSize() gets
    // a positive number.
    int usualPoints() const { return savedFont.pointSize() > 0 ? savedFont.pointSize() : 9; }
    // The window over a day of many records, on its records page.
    void open()
    {
        QList<QStringList> rows;
        // Sixty ten-minute records without a gap: i = 0 runs from 08:00 to 08:10 and i = 59 from
        // 17:50 to 18:00, all before the 23:00 handed to OpenRecordsDay().
        for (int i = 0; i < 60; ++i) {
            const QString from = QStringLiteral("%1:%2")
                                     .arg(8 + i / 6, 2, 10, QLatin1Char('0'))
                                     .arg(i % 6 * 10, 2, 10, QLatin1Char('0'));
            const QString to = QStringLiteral("%1:%2")
                                   .arg(8 + (i + 1) / 6, 2, 10, QLatin1Char('0'))
                                   .arg((i + 1) % 6 * 10, 2, 10, QLatin1Char('0'));
            rows << QStringList{QStringLiteral("Projekt %1").arg(i), "05.03.2024", from, to, "",
                                QStringLiteral("Notiz %1").arg(i)};
        }
        w = OpenRecordsDay(dir.path(), EncodeDate(2024, 3, 5) + EncodeTime(23, 0, 0), rows, "Projekt 59",
                           QSize(640, 420));
        w->FillActivityMenu = [](QMenu *) {};
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    QTemporaryDir dir;
    QFont savedFont;
    ActivitiesWindow *w = nullptr;
};

TEST_F(FixedCellsRecords, TheHeadingRowStaysAndAnEditLandsInTheChosenRecord)
{
    for (const int points : {usualPoints(), 14})
        for (const unsigned seed : {1u, 7u, 42u, 2024u}) {
            // Starts from the saved font, since the pass before may have left another size in
            // AppFont, and does so before open(), so that the window is built with it.
            AppFont = savedFont;
            AppFont.setPointSize(points);
            open();
            FixedCellsGrid g;
            g.name = "grdLog";
            g.grid = w->grdLog;
            g.fixedRows = 1;
            g.computed = [](int, int col) { return col == TActivityLog::colDuration; };
            g.save = [this] {
                if (w->btnSaveLog->isEnabled())
                    QTest::mouseClick(w->btnSaveLog, Qt::LeftButton);
            };
            g.setFont = [this](int size) {
                AppFont.setPointSize(size);
                ApplyAppFont(w);
            };
            g.typed = QStringLiteral("XX");
            // The run also gets the size it did not start with: where the usual size is 9, one
            // round of seeds starts at 9 with 14 as the other, the next at 14 with 9.
            fixed_cells::run(g, seed, 45, points, points == 14 ? usualPoints() : 14);
            delete w;
            w = nullptr;
            if (HasFailure())
                return;
        }
}

} // namespace
