#pragma once
// A table whose first rows and columns stay where they are while the others scroll, as the
// headings of a sheet do: the month grids keep their heading row and their date and weekday
// columns in view however far the user scrolls down or to the right.
//
// The fixed cells are the table's own items: three views of the same model over the table's
// viewport (the heading row, the fixed columns and their corner) show them. The mouse goes
// through those views to the table, which finds the fixed cell under it (indexAt) and scrolls
// a cell into view beside them, not under them (scrollTo). Code that maps a point of the
// viewport to a cell asks indexAt(), not rowAt() or columnAt().

#include <QTableWidget>
#include <array>

class QTableView;

class FrozenCellsTable : public QTableWidget
{
public:
    FrozenCellsTable(int frozenRows, int frozenColumns, QWidget *parent = nullptr);

    QModelIndex indexAt(const QPoint &point) const override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // The height of the fixed rows and the width of the fixed columns in the viewport.
    int FrozenHeight() const;
    int FrozenWidth() const;

protected:
    bool event(QEvent *e) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The fixed row or column under a point of the viewport (its coordinate along that
    // direction); -1 where the point lies beyond them.
    int frozenRowAt(int y) const;
    int frozenColumnAt(int x) const;
    void layOutFrozenViews();

    int m_frozenRows;
    int m_frozenColumns;
    // The heading row (all columns), the fixed columns (all rows), and their corner.
    std::array<QTableView *, 3> m_views{};
};
