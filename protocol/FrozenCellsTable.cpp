#include "protocol/FrozenCellsTable.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <functional>

namespace
{
// One of the views that show the fixed cells over the table: it takes neither the mouse nor
// the keyboard, and is scrolled by the table along the direction it follows.
class FrozenView : public QTableView
{
public:
    FrozenView(QTableWidget *table, std::function<void()> relayOut)
        : QTableView(table), m_relayOut(std::move(relayOut))
    {
        setModel(table->model());
        setSelectionModel(table->selectionModel());
        horizontalHeader()->hide();
        verticalHeader()->hide();
        horizontalHeader()->setStretchLastSection(false);
        // The table's sizes, also below the least size a header of the view's font allows.
        horizontalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setMinimumSectionSize(1);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerPixel);
        setEditTriggers(NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        // Clicks, the wheel and dropped day kinds reach the table under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The table's column widths and row heights, and its place across (the heading row) or
    // down (the fixed columns); the corner stays where it is.
    void follow(const QTableView *table, bool across, bool down)
    {
        horizontalHeader()->setDefaultSectionSize(table->horizontalHeader()->defaultSectionSize());
        verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (columnWidth(c) != table->columnWidth(c))
                setColumnWidth(c, table->columnWidth(c));
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (rowHeight(r) != table->rowHeight(r))
                setRowHeight(r, table->rowHeight(r));
        setShowGrid(table->showGrid());
        updateGeometries();
        horizontalScrollBar()->setValue(across ? table->horizontalScrollBar()->value() : 0);
        verticalScrollBar()->setValue(down ? table->verticalScrollBar()->value() : 0);
    }

protected:
    // A new font gives the view rows of its own height: the table's are taken again.
    void changeEvent(QEvent *e) override
    {
        QTableView::changeEvent(e);
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            m_relayOut();
    }

private:
    std::function<void()> m_relayOut;
};

enum { TopView, LeftView, CornerView };
} // namespace

FrozenCellsTable::FrozenCellsTable(int frozenRows, int frozenColumns, QWidget *parent)
    : QTableWidget(parent), m_frozenRows(frozenRows), m_frozenColumns(frozenColumns)
{
    // Scrolled by pixels, so that the views over the table follow it exactly.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    for (QTableView *&v : m_views)
        v = new FrozenView(this, [this] { layOutFrozenViews(); });
    viewport()->stackUnder(m_views[TopView]);
    m_views[LeftView]->raise();
    m_views[CornerView]->raise();
    // The heading row goes along with the table to the right, the fixed columns down.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_views[TopView]->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_views[LeftView]->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { layOutFrozenViews(); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { layOutFrozenViews(); });
    // New rows and columns take the table's sizes in the views at once.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { layOutFrozenViews(); });
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this] { layOutFrozenViews(); });
}

bool FrozenCellsTable::event(QEvent *e)
{
    const bool done = QTableWidget::event(e);
    // Rows and columns resized while the table was hidden (on a page not shown), a new font
    // or style: the views take the table's sizes again.
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutRequest:
        layOutFrozenViews();
        break;
    default:
        break;
    }
    return done;
}

int FrozenCellsTable::FrozenHeight() const
{
    int height = 0;
    for (int r = 0; r < std::min(m_frozenRows, rowCount()); ++r)
        height += rowHeight(r);
    return height;
}

int FrozenCellsTable::FrozenWidth() const
{
    int width = 0;
    for (int c = 0; c < std::min(m_frozenColumns, columnCount()); ++c)
        width += columnWidth(c);
    return width;
}

int FrozenCellsTable::frozenRowAt(int y) const
{
    for (int r = 0; r < std::min(m_frozenRows, rowCount()); ++r) {
        const int top = verticalHeader()->sectionPosition(r);
        if (y >= top && y < top + rowHeight(r))
            return r;
    }
    return -1;
}

int FrozenCellsTable::frozenColumnAt(int x) const
{
    for (int c = 0; c < std::min(m_frozenColumns, columnCount()); ++c) {
        const int left = horizontalHeader()->sectionPosition(c);
        if (x >= left && x < left + columnWidth(c))
            return c;
    }
    return -1;
}

QModelIndex FrozenCellsTable::indexAt(const QPoint &point) const
{
    int row = frozenRowAt(point.y());
    if (row < 0)
        row = rowAt(point.y());
    int col = frozenColumnAt(point.x());
    if (col < 0)
        col = columnAt(point.x());
    return row < 0 || col < 0 ? QModelIndex() : model()->index(row, col, rootIndex());
}

QRect FrozenCellsTable::visualRect(const QModelIndex &index) const
{
    QRect r = QTableWidget::visualRect(index);
    if (r.isNull())
        return r;
    if (index.row() < m_frozenRows)
        r.moveTop(verticalHeader()->sectionPosition(index.row()));
    if (index.column() < m_frozenColumns)
        r.moveLeft(horizontalHeader()->sectionPosition(index.column()));
    return r;
}

void FrozenCellsTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    // The scroll bars' ranges follow rows resized a moment ago (a new font) only at the next
    // layout: a move within the old range would stop short.
    updateGeometries();
    // How far the scroll bar moves so that the cell's stretch [start, start + size) lies in
    // the part of the viewport [fixed, length) the fixed cells leave free.
    const auto delta = [hint](int start, int size, int fixed, int length, bool alongHint) {
        const int room = length - fixed;
        switch (alongHint ? hint : EnsureVisible) {
        case PositionAtTop:
            return start - fixed;
        case PositionAtBottom:
            return start + size - length;
        case PositionAtCenter:
            return start - (fixed + (room - size) / 2);
        default:
            if (start < fixed)
                return start - fixed;
            // A cell larger than the free part shows its start.
            if (start + size > length)
                return std::min(start + size - length, start - fixed);
            return 0;
        }
    };
    if (index.row() >= m_frozenRows) {
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(bar->value() + delta(rowViewportPosition(index.row()), rowHeight(index.row()),
                                           FrozenHeight(), viewport()->height(), true));
    }
    if (index.column() >= m_frozenColumns) {
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(bar->value() + delta(columnViewportPosition(index.column()),
                                           columnWidth(index.column()), FrozenWidth(), viewport()->width(),
                                           hint == PositionAtCenter));
    }
    viewport()->update(visualRect(index));
}

void FrozenCellsTable::updateGeometries()
{
    QTableWidget::updateGeometries();
    layOutFrozenViews();
}

void FrozenCellsTable::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    layOutFrozenViews();
}

void FrozenCellsTable::layOutFrozenViews()
{
    // The table lays itself out while it is made, before the views are there.
    if (!m_views[CornerView])
        return;
    const QRect area = viewport()->geometry();
    const int height = std::min(FrozenHeight(), area.height());
    const int width = std::min(FrozenWidth(), area.width());
    m_views[TopView]->setGeometry(area.x(), area.y(), area.width(), height);
    m_views[LeftView]->setGeometry(area.x(), area.y(), width, area.height());
    m_views[CornerView]->setGeometry(area.x(), area.y(), width, height);
    for (QTableView *v : m_views)
        v->setVisible(v->width() > 0 && v->height() > 0);
    static_cast<FrozenView *>(m_views[TopView])->follow(this, true, false);
    static_cast<FrozenView *>(m_views[LeftView])->follow(this, false, true);
    static_cast<FrozenView *>(m_views[CornerView])->follow(this, false, false);
}
