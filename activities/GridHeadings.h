#pragma once
// The heading row and the mouse rules the grids of the activities window share. Row 0 of
// such a grid is its heading row (the grids show no header of Qt's own) and is never the
// current row: it is neither enabled nor selectable, so the keys step over it, and the
// delegate below still draws it as a heading.
//
// - The heading of the current column and the first cell of the current row are marked in
//   HeadingMarkColour.
// - A press on the heading row makes that column the current one and keeps the current
//   row (the first record when there is none yet).
// - A right press on a record makes its cell the current one before any menu opens.
//
//     grid->setItemDelegate(new THeadingMarkDelegate(grid));
//     TGridHeadings::Attach(grid, [](int row, int col, Qt::MouseButton) { ... });
//
// A grid whose model is replaced later is attached again after setModel.

#include <QColor>
#include <QObject>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;
class QItemSelectionModel;
class QTableView;

inline const QColor HeadingMarkColour = QColor::fromRgb(0xFF, 0x88, 0x08); // $0888FF

// Draws the heading row as enabled text and the marks of the current cell.
class THeadingMarkDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

class TGridHeadings : public QObject
{
    Q_OBJECT
public:
    // The cell under every press (row, column; -1 outside the cells) and its button.
    using PressHandler = std::function<void(int row, int col, Qt::MouseButton button)>;

    static TGridHeadings *Attach(QAbstractItemView *grid, PressHandler onPress = {});

    // The cell a mark goes to: a heading row becomes the first record.
    static bool IsMarked(const QModelIndex &index, const QModelIndex &current);

    // Widens every column narrower than its heading (row 0, in the heading's own font) so
    // that no heading is cut, in whichever language it is written; a wider column keeps its
    // width. Called whenever the headings are written.
    static void FitHeadingRow(QTableView *grid);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    TGridHeadings(QAbstractItemView *grid, PressHandler onPress);
    QAbstractItemView *m_grid;
    QWidget *m_viewport;
    PressHandler m_onPress;
    QItemSelectionModel *m_watched = nullptr;
};
