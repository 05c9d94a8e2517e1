#pragma once
// A grid with fixed rows or columns (headings, dates, labels) driven by a run of user actions
// drawn at random from a seed: the keys that move the chosen cell, clicks, a right-click with
// its menu, the wheel, a cell typed over and saved, Save, a new font. Real events go to the
// grid and its viewport, as the window system would send them.
//
// After every action:
// - each fixed row shows its own cells, each above the column the user sees under it, and
//   each fixed column shows, on every line, the cell of the row whose values stand beside it;
// - the cell shown highlighted is the chosen (current) one, and a chosen cell the keys moved
//   to shows where it is drawn, not covered by the fixed cells;
// - an editor opens on the highlighted cell or not at all, and what is typed changes no other
//   cell than that one (besides the cells the program computes from it).
// A fault names the grid, the seed, the step and the action.

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

struct FixedCellsGrid {
    std::string name;
    QTableView *grid = nullptr;
    int fixedRows = 0, fixedColumns = 0;
    // Cells the program computes from others (sums, durations): an edit may change them too.
    std::function<bool(int row, int col)> computed;
    // Presses the grid's Save button; empty: the grid has none.
    std::function<void()> save;
    // Gives the grid's window a font of the given size.
    std::function<void(int points)> setFont;
    // What an edit types over the chosen cell.
    QString typed = QStringLiteral("0300");
    // The menu of a right-click: its first item is chosen, or it is closed with Escape.
    bool chooseFromMenu = false;
};

namespace fixed_cells
{

enum Action {
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    CtrlHome,
    CtrlEnd,
    Tab,
    Left,
    Right,
    Click,
    RightClick,
    Wheel,
    EditCell,
    Save,
    NewFont,
    ActionCount
};

inline const char *actionName(int a)
{
    static const char *const names[] = {"Up",
                                        "Down",
                                        "PageUp",
                                        "PageDown",
                                        "Home",
                                        "End",
                                        "Ctrl+Home",
                                        "Ctrl+End",
                                        "Tab",
                                        "Left",
                                        "Right",
                                        "click",
                                        "right-click with its menu",
                                        "wheel",
                                        "cell edited and saved",
                                        "Save",
                                        "new font"};
    return names[a];
}

inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

inline QString cellName(const QModelIndex &i)
{
    return i.isValid()
               ? QStringLiteral("(%1,%2 \"%3\")").arg(i.row()).arg(i.column()).arg(i.data().toString())
               : QStringLiteral("(none)");
}

// The cell the user sees at point p of the grid's viewport: the grid paints its cells there
// unless a view laid over the grid (the topmost one) paints its own.
inline QModelIndex cellSeenAt(QTableView *grid, const QPoint &p)
{
    const QPoint inGrid = grid->viewport()->mapTo(grid, p);
    const QObjectList children = grid->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *view = qobject_cast<QTableView *>(*it);
        if (view && view->isVisible() && view->geometry().contains(inGrid))
            return view->indexAt(view->viewport()->mapFrom(grid, inGrid));
    }
    return grid->QTableView::indexAt(p);
}

// What is wrong with the fixed rows at the top of the viewport and the fixed columns at its
// left edge.
inline QStringList fixedCellFaults(QTableView *grid, int fixedRows, int fixedColumns)
{
    QStringList faults;
    const QAbstractItemModel *m = grid->model();
    const QRect area = grid->viewport()->rect();
    fixedRows = qMin(fixedRows, m->rowCount(grid->rootIndex()));
    fixedColumns = qMin(fixedColumns, m->columnCount(grid->rootIndex()));
    int top = 0, left = 0;
    for (int r = 0; r < fixedRows; ++r)
        top += grid->rowHeight(r);
    for (int c = 0; c < fixedColumns; ++c)
        left += grid->columnWidth(c);
    // Each fixed row in its place, over the whole width, each cell above its column.
    for (int r = 0, y0 = 0; r < fixedRows && y0 < area.height(); y0 += grid->rowHeight(r), ++r) {
        const int y = y0 + grid->rowHeight(r) / 2;
        for (int x = 1; x < area.width(); x += 11) {
            const QModelIndex seen = cellSeenAt(grid, {x, y});
            const QModelIndex below =
                top + 2 < area.height() ? cellSeenAt(grid, {x, top + 2}) : QModelIndex();
            if (!seen.isValid() && !below.isValid())
                continue; // right of the last column
            if (seen.row() != r) {
                faults
                    << QStringLiteral("at x %1 the fixed row %2 shows %3").arg(x).arg(r).arg(cellName(seen));
                break;
            }
            if (below.isValid() && below.column() != seen.column()) {
                faults << QStringLiteral("at x %1 the heading %2 stands above column %3")
                              .arg(x)
                              .arg(cellName(seen))
                              .arg(below.column());
                break;
            }
        }
    }
    // Each fixed column in its place, on every line beside the values of its own row.
    for (int c = 0, x0 = 0; c < fixedColumns && x0 < area.width(); x0 += grid->columnWidth(c), ++c) {
        const int x = x0 + grid->columnWidth(c) / 2;
        for (int y = top + 1; y < area.height(); y += 5) {
            const QModelIndex seen = cellSeenAt(grid, {x, y});
            const QModelIndex beside =
                left + 2 < area.width() ? cellSeenAt(grid, {left + 2, y}) : QModelIndex();
            if (!seen.isValid() && !beside.isValid())
                continue; // below the last row
            if (seen.column() != c) {
                faults << QStringLiteral("at y %1 the fixed column %2 shows %3")
                              .arg(y)
                              .arg(c)
                              .arg(cellName(seen));
                break;
            }
            if (beside.isValid() && beside.row() != seen.row()) {
                faults << QStringLiteral("at y %1 the label %2 stands beside the values of row %3")
                              .arg(y)
                              .arg(cellName(seen))
                              .arg(beside.row());
                break;
            }
        }
    }
    return faults;
}

// The one highlighted cell; none when nothing or more than one cell is highlighted.
inline QModelIndex highlighted(QTableView *grid)
{
    if (grid->selectionMode() == QAbstractItemView::NoSelection || !grid->selectionModel())
        return {};
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    return selected.size() == 1 ? selected.first() : QModelIndex();
}

inline QStringList chosenCellFaults(QTableView *grid, bool movedByKey)
{
    QStringList faults;
    const QModelIndex current = grid->currentIndex();
    if (grid->selectionMode() != QAbstractItemView::NoSelection && grid->selectionModel()) {
        const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
        if (!selected.isEmpty() && (selected.size() != 1 || selected.first() != current))
            faults << QStringLiteral("%1 cells highlighted, the first %2, while %3 is chosen")
                          .arg(selected.size())
                          .arg(cellName(selected.first()))
                          .arg(cellName(current));
    }
    if (movedByKey && current.isValid()) {
        const QRect r = grid->visualRect(current);
        if (!grid->viewport()->rect().contains(r.center()))
            faults << QStringLiteral("the chosen cell %1 is out of view").arg(cellName(current));
        else if (const QModelIndex seen = cellSeenAt(grid, r.center()); seen != current)
            faults
                << QStringLiteral("the chosen cell %1 lies under %2").arg(cellName(current), cellName(seen));
    }
    return faults;
}

inline QList<QStringList> snapshot(const QAbstractItemModel *m)
{
    QList<QStringList> cells;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            row << m->index(r, c).data().toString();
        cells << row;
    }
    return cells;
}

inline QWidget *focusOf(QTableView *grid)
{
    QWidget *f = grid->window()->focusWidget();
    return f ? f : grid;
}

// F2, all of the text, the typed text, Return: the faults of the editor's place and of the
// cells it changed.
inline QStringList editFaults(const FixedCellsGrid &g)
{
    QStringList faults;
    QTableView *grid = g.grid;
    const QModelIndex shown = highlighted(grid);
    const QList<QStringList> before = snapshot(grid->model());
    QTest::keyClick(focusOf(grid), Qt::Key_F2);
    settle();
    QWidget *editor = focusOf(grid);
    if (editor != grid && editor->parentWidget() == grid->viewport()) {
        const QModelIndex at = grid->indexAt(editor->geometry().center());
        if (at != shown)
            faults << QStringLiteral("the editor opened on %1 while %2 is highlighted")
                          .arg(cellName(at), cellName(shown));
    }
    QTest::keyClick(focusOf(grid), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focusOf(grid), g.typed);
    QTest::keyClick(focusOf(grid), Qt::Key_Return);
    settle();
    const QList<QStringList> after = snapshot(grid->model());
    if (after.size() != before.size())
        return faults;
    for (int r = 0; r < after.size(); ++r)
        for (int c = 0; c < after[r].size() && c < before[r].size(); ++c)
            if (after[r][c] != before[r][c] && !(g.computed && g.computed(r, c)) &&
                !(shown.isValid() && shown.row() == r && shown.column() == c))
                faults << QStringLiteral(
                              "the edit changed (%1,%2) from \"%3\" to \"%4\" while %5 is highlighted")
                              .arg(r)
                              .arg(c)
                              .arg(before[r][c], after[r][c], cellName(shown));
    return faults;
}

// A right press, the context menu the window system sends with it, the release; then the
// menu's first enabled item or Escape.
inline void rightClick(const FixedCellsGrid &g, const QPoint &p)
{
    QWidget *viewport = g.grid->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, p);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, p, viewport->mapToGlobal(p));
    QApplication::sendEvent(viewport, &menuEvent);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, p);
    settle();
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return;
    QAction *item = nullptr;
    for (QAction *a : menu->actions())
        if (!item && g.chooseFromMenu && a->isEnabled() && a->isVisible() && !a->isSeparator() && !a->menu())
            item = a;
    if (item)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    else
        QTest::keyClick(menu, Qt::Key_Escape);
    settle();
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// One run of steps actions drawn from seed, at a window font of points (0: as it is); the
// first step whose checks fail is reported and ends the run. basePoints is the font the run
// starts with, newPoints the one a new font changes to (and back).
inline void run(const FixedCellsGrid &g, unsigned seed, int steps, int basePoints, int newPoints)
{
    QTableView *grid = g.grid;
    ASSERT_TRUE(grid && grid->isVisible()) << g.name;
    // No action may open a window that waits for an answer: one would stop the run.
    QStringList dialogs;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            dialogs << modal->windowTitle();
            modal->close();
        }
    });
    closer.start(50);
    if (g.setFont)
        g.setFont(basePoints);
    int points = basePoints;
    grid->setFocus();
    settle();
    std::mt19937 rng(seed);
    const auto where = [&](const QString &action, int step, const QStringList &faults) {
        return testing::Message() << g.name << ", seed " << seed << ", font " << points << " pt, step "
                                  << step << " (" << action.toStdString()
                                  << "): " << faults.join(u"; ").toStdString();
    };
    if (QStringList f = fixedCellFaults(grid, g.fixedRows, g.fixedColumns) + chosenCellFaults(grid, false);
        !f.isEmpty()) {
        ADD_FAILURE() << where(QStringLiteral("opened"), 0, f);
        return;
    }
    for (int step = 1; step <= steps; ++step) {
        const int action = int(rng() % ActionCount);
        const QRect area = grid->viewport()->rect();
        const QPoint p(1 + int(rng() % unsigned(qMax(1, area.width() - 2))),
                       1 + int(rng() % unsigned(qMax(1, area.height() - 2))));
        const bool up = rng() % 2;
        const QModelIndex chosenBefore = grid->currentIndex();
        QStringList faults;
        bool byKey = false;
        const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(focusOf(grid), k, m);
            byKey = true;
        };
        switch (action) {
        case Up:
            key(Qt::Key_Up);
            break;
        case Down:
            key(Qt::Key_Down);
            break;
        case PageUp:
            key(Qt::Key_PageUp);
            break;
        case PageDown:
            key(Qt::Key_PageDown);
            break;
        case Home:
            key(Qt::Key_Home);
            break;
        case End:
            key(Qt::Key_End);
            break;
        case CtrlHome:
            key(Qt::Key_Home, Qt::ControlModifier);
            break;
        case CtrlEnd:
            key(Qt::Key_End, Qt::ControlModifier);
            break;
        case Tab:
            key(Qt::Key_Tab);
            break;
        case Left:
            key(Qt::Key_Left);
            break;
        case Right:
            key(Qt::Key_Right);
            break;
        case Click:
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
            break;
        case RightClick:
            rightClick(g, p);
            break;
        case Wheel: {
            QWheelEvent wheel(p, grid->viewport()->mapToGlobal(p), QPoint(), QPoint(0, up ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &wheel);
            break;
        }
        case EditCell:
            faults << editFaults(g);
            if (g.save)
                g.save();
            break;
        case Save:
            if (g.save)
                g.save();
            break;
        case NewFont:
            if (g.setFont) {
                points = points == basePoints ? newPoints : basePoints;
                g.setFont(points);
            }
            break;
        default:
            break;
        }
        settle();
        // Tab may leave the grid for the next control: it comes back as a click would bring it.
        if (!grid->hasFocus() && focusOf(grid) != grid && focusOf(grid)->parentWidget() != grid->viewport())
            grid->setFocus();
        faults << fixedCellFaults(grid, g.fixedRows, g.fixedColumns)
               << chosenCellFaults(grid, byKey && grid->currentIndex() != chosenBefore);
        if (!dialogs.isEmpty())
            faults << QStringLiteral("a dialog opened: ") + dialogs.join(u", ");
        if (!faults.isEmpty()) {
            ADD_FAILURE() << where(QString::fromLatin1(actionName(action)), step, faults);
            return;
        }
    }
}

} // namespace fixed_cells
