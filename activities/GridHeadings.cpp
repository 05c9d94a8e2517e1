/*
 * Lets row 0 of an item view serve as its heading row. THeadingMarkDelegate draws that row as
 * enabled and asks IsMarked which cells to colour for the current cell. TGridHeadings::Attach puts
 * one event filter on the grid's viewport; it reports presses to the handler and turns a press on
 * row 0 into a change of column. Attach also repaints the viewport when the current cell moves,
 * and this follows the selection model found at that call, which is why a new model needs another
 * Attach.
 */
#include "activities/GridHeadings.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTableView>

void THeadingMarkDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.row() == 0) {
        // The heading row is disabled only so that it never becomes current.
        option->state |= QStyle::State_Enabled;
        option->palette.setCurrentColorGroup(QPalette::Active);
    }
    // The widget is the view being painted; without one, or with another kind of widget, no mark
    // is drawn.
    const auto *grid = qobject_cast<const QAbstractItemView *>(option->widget);
    if (grid && TGridHeadings::IsMarked(index, grid->currentIndex()))
        option->backgroundBrush = HeadingMarkColour;
}

bool TGridHeadings::IsMarked(const QModelIndex &index, const QModelIndex &current)
{
    if (!index.isValid() || !current.isValid())
        return false;
    // With the current cell at row 3, column 2 the marks are (0, 2) and (3, 0); with it at (0, 2)
    // they are (0, 2) and (1, 0).
    const int row = qMax(1, current.row());
    return (index.row() == 0 && index.column() == current.column()) ||
           (index.column() == 0 && index.row() == row);
}

void TGridHeadings::FitHeadingRow(QTableView *grid)
{
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model || model->rowCount() < 1)
        return;
    // The room of the cell's frame and its text margins on either side.
    const int margin = 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 2 + 8;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QModelIndex heading = model->index(0, c);
        const QString caption = heading.data(Qt::DisplayRole).toString();
        // A hidden column reports a width of 0 and would otherwise look too narrow.
        if (caption.isEmpty() || grid->isColumnHidden(c))
            continue;
        QFont font = grid->font();
        // Without a font from the model the grid's own is measured; a bold heading measured that
        // way could come out too small.
        if (const QVariant f = heading.data(Qt::FontRole); f.canConvert<QFont>())
            font = f.value<QFont>();
        // With a focus margin of 3 the allowance is 2 * 3 + 2 + 8 = 16, so a caption 70 wide needs
        // a column of 86.
        const int needed = QFontMetrics(font).horizontalAdvance(caption) + margin;
        if (grid->columnWidth(c) < needed)
            grid->setColumnWidth(c, needed);
    }
}

TGridHeadings::TGridHeadings(QAbstractItemView *grid, PressHandler onPress)
    : QObject(grid), m_grid(grid), m_onPress(std::move(onPress))
{
    // Attach finds an earlier attachment by this name, and the grid, as parent, deletes the
    // object.
    setObjectName(QStringLiteral("GridHeadings"));
    m_viewport = grid->viewport();
    m_viewport->installEventFilter(this);
}

TGridHeadings *TGridHeadings::Attach(QAbstractItemView *grid, PressHandler onPress)
{
    // Reusing the object keeps a second filter off the viewport, so a press is reported once.
    // Attaching again without a handler keeps the earlier one.
    auto *self = grid->findChild<TGridHeadings *>(QStringLiteral("GridHeadings"), Qt::FindDirectChildrenOnly);
    if (!self)
        self = new TGridHeadings(grid, std::move(onPress));
    else if (onPress)
        self->m_onPress = std::move(onPress);
    // The marks follow the current cell; a new model brings a new selection model.
    if (self->m_watched != grid->selectionModel()) {
        self->m_watched = grid->selectionModel();
        if (self->m_watched)
            connect(self->m_watched, &QItemSelectionModel::currentChanged, self,
                    [viewport = QPointer<QWidget>(self->m_viewport)] {
                        if (viewport)
                            viewport->update();
                    });
    }
    return self;
}

bool TGridHeadings::eventFilter(QObject *watched, QEvent *e)
{
    // The viewport is kept apart: while the grid is destroyed its base classes are gone.
    if (watched != m_viewport || e->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, e);
    auto *m = static_cast<QMouseEvent *>(e);
    // Looked up first, so the handler hears of the press before the current cell moves.
    const QModelIndex cell = m_grid->indexAt(m->position().toPoint());
    if (m_onPress)
        m_onPress(cell.isValid() ? cell.row() : -1, cell.isValid() ? cell.column() : -1, m->button());
    QAbstractItemModel *model = m_grid->model();
    if (!cell.isValid() || !model)
        return QObject::eventFilter(watched, e);
    if (cell.row() == 0) {
        // A heading chooses the column and keeps the row.
        if (model->rowCount() > 1) {
            // Without a current cell the row is -1 and becomes 1. With row 4 current, a press on
            // the heading of column 2 makes (4, 2) current.
            const int row = qMax(1, m_grid->currentIndex().row());
            m_grid->setCurrentIndex(model->index(row, cell.column()));
            m_grid->viewport()->update();
        }
        m_grid->setFocus(Qt::MouseFocusReason);
        // Consumed, so the view's own press handling does not run for a heading.
        return true;
    }
    if (m->button() == Qt::RightButton) {
        m_grid->setCurrentIndex(cell);
        m_grid->setFocus(Qt::MouseFocusReason);
    }
    return QObject::eventFilter(watched, e);
}
