#pragma once
// A table whose first rows and columns stay where they are while the others scroll, as the
// headings of a sheet do: the month grids keep their heading row and their date and weekday
// columns in view however far the user scrolls down or to the right, the year grids their
// month headings and weekday labels, the records their heading row.
//
// The fixed cells are the table's own items: three views of the same model over the table's
// viewport (the heading row, the fixed columns and their corner) show them. The views share
// the table's selection, so the chosen cell shows highlighted in them too, but they never
// move by themselves: only the table places them, along the one direction each follows (a
// view of Qt's own scrolls to a new current cell, which would put the clicked row into the
// heading row). The mouse goes through those views to the table, which finds the fixed cell
// under it (indexAt) and scrolls a cell into view beside them, not under them (scrollTo).
// Code that maps a point of the viewport to a cell asks indexAt(), not rowAt() or columnAt().
//
// The keys and the mouse choose one cell, shown highlighted, and only that cell takes what is
// typed: an editor opens on it beside the fixed cells, or nothing happens.
//
// FrozenCellsTable is the QTableWidget of items, FrozenCellsView the QTableView of a model
// set later (setModel).

#include <QPointer>
#include <QTableView>
#include <QTableWidget>
#include <array>

template <class Base> class TFrozenCells : public Base
{
public:
    TFrozenCells(int frozenRows, int frozenColumns, QWidget *parent = nullptr);

    QModelIndex indexAt(const QPoint &point) const override;
    void keyboardSearch(const QString &search) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index,
                  QAbstractItemView::ScrollHint hint = QAbstractItemView::EnsureVisible) override;

    // The height of the fixed rows and the width of the fixed columns in the viewport.
    int FrozenHeight() const;
    int FrozenWidth() const;

protected:
    bool event(QEvent *e) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    bool edit(const QModelIndex &index, QAbstractItemView::EditTrigger trigger, QEvent *event) override;

private:
    int rows() const;
    int columns() const;
    // The fixed row or column under a point of the viewport (its coordinate along that
    // direction); -1 where the point lies beyond them.
    int frozenRowAt(int y) const;
    int frozenColumnAt(int x) const;
    void layOutFrozenViews();
    // Lays the views out once the event loop runs again, however often it is asked meanwhile.
    void queueLayOut();
    // The views show the table's model and selection, also after a new model.
    void followModel();

    int m_frozenRows;
    int m_frozenColumns;
    // The heading row (all columns), the fixed columns (all rows), and their corner.
    std::array<QTableView *, 3> m_views{};
    QPointer<QAbstractItemModel> m_followedModel;
    bool m_layOutQueued = false;
};

extern template class TFrozenCells<QTableWidget>;
extern template class TFrozenCells<QTableView>;

using FrozenCellsTable = TFrozenCells<QTableWidget>;
using FrozenCellsView = TFrozenCells<QTableView>;
