// The records tab driven as its user drives it: the mouse on the grid, its menus, the cell
// editors, the heading marks, and the window hiding while one of its dialogs is open.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityLogModel.h"
#include "activities/AdjustTimesDialog.h"
#include "activities/GridHeadings.h"
#include "activities/Query.h"
#include "activities/ReplaceActivityDialog.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "settings/MaskEdit.h"
#include "tests/common/RecordsDay.h"
#include "tests/common/WaitFor.h"

namespace
{

using Rows = QList<QStringList>;

class RecordsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = OpenRecordsDay(dir.path(), EncodeDate(2024, 3, 5) + EncodeTime(12, 0, 0),
                           {
                               {"Verwaltung", "05.03.2024", "08:00", "09:00", "", "Post"},
                               {"PROGRAMMLAUFZEIT", "05.03.2024", "08:00", "12:00", "", ""},
                               {"Projekt", "05.03.2024", "09:00", "10:00", "", ""},
                               {"Pause", "05.03.2024", "10:00", "", "", ""},
                           },
                           "Pause", QSize(900, 500));
        w->FillActivityMenu = [](QMenu *menu) {
            const QList<QAction *> items = menu->actions();
            for (int i = 2; i < items.size(); ++i)
                delete items[i];
            QMenu *group = menu->addMenu("Kunde");
            group->addAction("Besuch")->setProperty("activityName", QString::fromUtf8("Kunde¯Besuch"));
        };
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        grid = w->grdLog;
        model = w->LogModel();
    }
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        delete w;
        LanguageOffset = LanguageGerman;
        ActivityRecording = false;
        UserDir.clear();
    }

    QPoint at(int row, int col) const { return grid->visualRect(model->index(row, col)).center(); }
    // A right press on the cell and the context menu it brings, as the window system sends them.
    QMenu *rightClick(int row, int col)
    {
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at(row, col));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at(row, col),
                                    grid->viewport()->mapToGlobal(at(row, col)));
        QApplication::sendEvent(grid->viewport(), &menuEvent);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at(row, col));
        waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    static void choose(QMenu *menu, QAction *item)
    {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    static void closeMenu()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    QString cell(int row, int col) const { return w->Log.Cell(row, col); }
    bool marked() const
    {
        return ActivitiesWindow::IsMarked(
            w->pcntAktivitaeten->tabText(w->pcntAktivitaeten->indexOf(w->tabAufzeichnungen)));
    }
    // The colour drawn at the top left of a cell as the user sees it: the grid with what lies
    // over its cells (the heading row that stays in view).
    QColor drawn(int row, int col) const
    {
        const QImage image = grid->grab().toImage();
        const QPoint inViewport = grid->visualRect(model->index(row, col)).topLeft() + QPoint(3, 3);
        return image.pixelColor(grid->viewport()->mapTo(grid, inViewport));
    }

    QTemporaryDir dir;
    ActivitiesWindow *w = nullptr;
    QTableView *grid = nullptr;
    TActivityLogModel *model = nullptr;
};

TEST_F(RecordsWindow, TheMenusOfACellOfferWhatTheRowAllows)
{
    const struct {
        int row, col;
        QMenu *menu;         // null: no menu
        QList<bool> enabled; // insert, adjust, delete; or replace for the activity menu
    } cases[] = {
        {3, 2, w->popupEditAkt, {true, true, true}},
        {2, 3, w->popupEditAkt, {true, false, true}},   // a program row's times are not adjusted
        {4, 3, w->popupEditAkt, {false, false, false}}, // the running record
        {1, 0, w->popupAktivitaet, {true}},
        {4, 0, w->popupAktivitaet, {false}},
        {2, 0, nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.col);
        QMenu *menu = rightClick(c.row, c.col);
        EXPECT_EQ(menu, c.menu);
        EXPECT_EQ(w->ClickedCell, QPoint(c.col, c.row));
        EXPECT_EQ(grid->currentIndex(), model->index(c.row, c.col)); // the right press chose the cell
        const QList<QAction *> items =
            c.menu == w->popupEditAkt
                ? QList<QAction *>{w->mnuEinfuegen, w->mnuZeitenanpassen, w->mnuLogLoeschen}
                : QList<QAction *>{w->mnuErsetzen};
        for (int i = 0; i < c.enabled.size(); ++i) {
            EXPECT_EQ(items[i]->isEnabled(), c.enabled[i]) << i;
        }
        closeMenu();
    }
}

TEST_F(RecordsWindow, MenuChoicesEditTheRowUnderTheMouse)
{
    // An activity of a group names the record "Group¯Entry".
    QMenu *menu = rightClick(1, 0);
    ASSERT_EQ(menu, w->popupAktivitaet);
    QMenu *group = menu->actions().last()->menu();
    ASSERT_NE(group, nullptr);
    menu->setActiveAction(menu->actions().last());
    ASSERT_TRUE(waitFor([&] { return group->isVisible(); }, 5000));
    choose(group, group->actions().first());
    EXPECT_EQ(cell(1, 0), QString::fromUtf8("Kunde¯Besuch"));
    EXPECT_TRUE(marked());
    EXPECT_TRUE(w->btnSaveLog->isEnabled());

    // Insert below the first record: it fills the gap up to the next record of that day.
    choose(rightClick(1, 3), w->mnuEinfuegen);
    ASSERT_EQ(w->Log.LastRow(), 5);
    EXPECT_EQ(w->Log.Rows[2], (QStringList{"", "05.03.2024", "09:00", "09:00", "", ""}));
    EXPECT_EQ(model->rowCount(), 6);

    // Delete it again; the selection stays on that row.
    choose(rightClick(2, 2), w->mnuLogLoeschen);
    ASSERT_EQ(w->Log.LastRow(), 4);
    EXPECT_EQ(cell(2, 0), "PROGRAMMLAUFZEIT");
    EXPECT_EQ(w->CurrentLogRow(), 2);

    // Adjust times: the linked cells are coloured while the dialog is open; a duration
    // typed for "Projekt" moves its end and the next record's begin.
    bool coloured = false;
    w->RunTimesDialog = [&](AdjustTimesDialog &d) {
        coloured = model->index(3, 2).data(Qt::BackgroundRole).isValid() &&
                   model->index(1, 3).data(Qt::BackgroundRole).isValid() &&
                   model->index(4, 2).data(Qt::BackgroundRole).isValid();
        QTimer::singleShot(0, &d, [&d] {
            d.edtAktDiff->setFocus();
            d.edtAktDiff->selectAll();
            QTest::keyClicks(d.edtAktDiff, "0130");
            d.btnOK->click();
        });
        QTimer::singleShot(20000, &d, &QDialog::reject); // never hang the run
        return d.exec() == QDialog::Accepted;
    };
    choose(rightClick(3, 4), w->mnuZeitenanpassen);
    EXPECT_TRUE(coloured);
    EXPECT_EQ(cell(3, 3), "10:30");
    EXPECT_EQ(cell(4, 2), "10:30");
    EXPECT_EQ(cell(1, 3), "09:00");
    EXPECT_FALSE(model->index(3, 2).data(Qt::BackgroundRole).isValid()); // colours reset

    // Multi replace: every "Projekt" record becomes "Verwaltung"; the running one stays.
    w->RunReplaceDialog = [](ReplaceActivityDialog &d) {
        QTimer::singleShot(0, &d, [&d] {
            d.lbxAktivitaeten->doItemsLayout();
            const auto found = d.lbxAktivitaeten->findItems("Verwaltung", Qt::MatchExactly);
            if (found.isEmpty())
                return;
            QTest::mouseClick(d.lbxAktivitaeten->viewport(), Qt::LeftButton, {},
                              d.lbxAktivitaeten->visualItemRect(found.first()).center());
            if (d.btnOK->isEnabled())
                QTest::mouseClick(d.btnOK, Qt::LeftButton);
        });
        QTimer::singleShot(20000, &d, &QDialog::reject); // never hang the run
        return d.exec() == QDialog::Accepted;
    };
    ActivityNames = QStringList{"Projekt", "Verwaltung"};
    choose(rightClick(3, 0), w->mnuErsetzen);
    EXPECT_EQ(cell(3, 0), "Verwaltung");
    EXPECT_EQ(cell(4, 0), "Pause");
    ActivityNames.clear();
}

TEST_F(RecordsWindow, TheCellEditorsKeepWhatWasNotChanged)
{
    const auto edit = [&](int row, int col) {
        grid->setFocus();
        grid->setCurrentIndex(model->index(row, col));
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<TMaskEdit *>(QApplication::focusWidget());
        EXPECT_NE(editor, nullptr);
        return editor;
    };
    // Enter and Escape close the editor once the key has been handled (a queued step).
    const auto close = [&](QWidget *editor, Qt::Key key) {
        QPointer<QWidget> open = editor;
        QTest::keyClick(editor, key);
        EXPECT_TRUE(waitFor([&] { return open.isNull() || !open->isVisible(); }, 5000));
    };

    w->Log.SetCell(2, 3, "23:59:59");
    w->RefreshRecords();
    const struct {
        int row, col;
        const char *shown, *typed;
        Qt::Key key;
        const char *stored;
    } cases[] = {
        // The date takes the mask of the date format: typed digits land between the dots.
        {1, 1, "05.03.2024", "04032024", Qt::Key_Return, "04.03.2024"},
        // A time shown without its seconds keeps them when left as it was.
        {2, 3, "23:59", "", Qt::Key_Return, "23:59:59"},
        // A typed time is stored as "hh:nn"; Escape puts the old text back.
        {3, 3, "10:00", "1045", Qt::Key_Return, "10:45"},
        {3, 2, "09:00", "0715", Qt::Key_Escape, "09:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.col);
        TMaskEdit *editor = edit(c.row, c.col);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->maskText(), c.shown);
        editor->selectAll();
        QTest::keyClicks(editor, c.typed);
        close(editor, c.key);
        EXPECT_EQ(cell(c.row, c.col), c.stored);
    }
    EXPECT_TRUE(marked());

    // The note is plain text the log file can hold.
    grid->setCurrentIndex(model->index(3, 5));
    QTest::keyClick(grid, Qt::Key_F2);
    auto *note = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(note, nullptr);
    for (const QChar c : QString::fromUtf8("Cafè € ł")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(note, &press);
    }
    close(note, Qt::Key_Return);
    EXPECT_EQ(cell(3, 5), QString::fromUtf8("Cafè € ")); // "ł" has no place in the file
}

TEST_F(RecordsWindow, TheHeadingsMarkTheCurrentCellAndAreNeverCurrent)
{
    grid->setFocus();
    grid->setCurrentIndex(model->index(3, 2));
    QApplication::processEvents();
    EXPECT_EQ(drawn(0, 2), HeadingMarkColour);
    EXPECT_EQ(drawn(3, 0), HeadingMarkColour);
    EXPECT_NE(drawn(0, 3), HeadingMarkColour);
    EXPECT_NE(drawn(1, 0), HeadingMarkColour);

    // A press on a heading chooses its column and keeps the row; the old marks go.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(0, 3));
    EXPECT_EQ(grid->currentIndex(), model->index(3, 3));
    EXPECT_EQ(w->ClickedCell, QPoint(3, 0));
    QApplication::processEvents();
    EXPECT_EQ(drawn(0, 3), HeadingMarkColour);
    EXPECT_NE(drawn(0, 2), HeadingMarkColour);

    // The keys never step onto the heading row; a left press in column 0 chooses the row.
    grid->setCurrentIndex(model->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(4, 0));
    EXPECT_EQ(grid->currentIndex(), model->index(4, 0));
    QApplication::processEvents();
    EXPECT_EQ(drawn(0, 0), HeadingMarkColour);
    // The heading row still reads as headings, not greyed out.
    EXPECT_EQ(model->index(0, 0).data().toString(), QString::fromUtf8("Aktivität"));
}

// The window hiding (the clock or a remote command hides it) cancels its open dialog; the
// caller goes on as after Cancel and nothing of the dialog reaches the data.
TEST_F(RecordsWindow, HidingCancelsTheOpenDialog)
{
    const auto hideWhenOpen = [&](QDialog &d) {
        QTimer::singleShot(0, w, [&d, this] {
            if (d.isVisible())
                w->hide();
        });
    };
    const Rows before = w->Log.Rows;
    const struct {
        const char *name;
        std::function<void()> open;
        std::function<bool()> unchanged;
    } cases[] = {
        {"adjust times",
         [&] {
             w->RunTimesDialog = [&](AdjustTimesDialog &d) {
                 hideWhenOpen(d);
                 d.edtAktEnde->setText("11:11");
                 return d.exec() == QDialog::Accepted;
             };
             w->ClickedCell = QPoint(2, 3);
             w->mnuZeitenanpassenClick();
         },
         [&] { return w->Log.Rows == before && !model->index(3, 2).data(Qt::BackgroundRole).isValid(); }},
        {"replace",
         [&] {
             w->RunReplaceDialog = [&](ReplaceActivityDialog &d) {
                 hideWhenOpen(d);
                 d.lbxAktivitaeten->setCurrentRow(0);
                 return d.exec() == QDialog::Accepted;
             };
             w->ClickedCell = QPoint(0, 3);
             w->mnuErsetzenClick();
         },
         [&] { return w->Log.Rows == before; }},
        {"title",
         [&] {
             w->SelectPage(w->tabDefinitionen);
             QTimer::singleShot(0, w, [this] {
                 if (activityQueryDialog && activityQueryDialog->isVisible()) {
                     activityQueryDialog->edtItem->setText("Neu");
                     w->hide();
                 }
             });
             w->AddDefinition();
         },
         [&] { return w->tvwAktivitaeten->topLevelItemCount() == 0 && !w->DefinitionsChanged; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        c.open();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(c.unchanged());
        for (QDialog *d : w->findChildren<QDialog *>())
            EXPECT_FALSE(d->isVisible()) << d->objectName().toStdString();
    }
}

TEST(ReplaceDialog, TheWindowIsWideEnoughForItsCaptionInBothLanguages)
{
    for (const int language : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = language;
        ReplaceActivityDialog d;
        d.show();
        QFont bold = d.font();
        bold.setBold(true);
        // The title bar also holds the window icon and three buttons.
        EXPECT_GE(d.width(), QFontMetrics(bold).horizontalAdvance(d.windowTitle()) + 80)
            << d.windowTitle().toStdString();
    }
    LanguageOffset = LanguageGerman;
}

} // namespace
