#include "protocol/FrozenCellsTable.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace
{
// Paints each fixed cell as the table's own delegate does (the records' heading row drawn as
// enabled text, the marks of the current cell); it opens no editor: the table does. The
// table's delegate itself is not shared: every view it belongs to would take its editor's
// end and move the shared current cell once more.
class PaintAsTable : public QAbstractItemDelegate
{
public:
    PaintAsTable(const QAbstractItemView *table, QObject *parent)
        : QAbstractItemDelegate(parent), m_table(table)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (QAbstractItemDelegate *d = m_table->itemDelegateForIndex(index))
            d->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QAbstractItemDelegate *d = m_table->itemDelegateForIndex(index);
        return d ? d->sizeHint(option, index) : QSize();
    }
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return nullptr;
    }

private:
    const QAbstractItemView *m_table;
};

// One of the views that show the fixed cells over the table: it takes neither the mouse nor
// the keyboard, and is scrolled by the table along the direction it follows, never by itself.
class FrozenView : public QTableView
{
public:
    FrozenView(QTableView *table, std::function<void()> relayOut)
        : QTableView(table), m_relayOut(std::move(relayOut))
    {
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
        setItemDelegate(new PaintAsTable(table, this));
        setAutoScroll(false);
        setFocusPolicy(Qt::NoFocus);
        // Clicks, the wheel and dropped day kinds reach the table under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The shared selection makes every new current cell reach this view too, and a view of
    // Qt's own then scrolls to it (also when it is shown again, or a row goes): the heading
    // row would show the chosen row, the date columns the chosen column. The table alone
    // places this view (follow).
    void scrollTo(const QModelIndex &, ScrollHint) override {}
    // The table's column widths and row heights, and its place across (the heading row) or
    // down (the fixed columns); the corner stays where it is.
    void follow(const QTableView *table, bool across, bool down)
    {
        const QAbstractItemModel *m = table->model();
        horizontalHeader()->setDefaultSectionSize(table->horizontalHeader()->defaultSectionSize());
        verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
        if (m) {
            for (int c = 0; c < m->columnCount(table->rootIndex()); ++c)
                if (columnWidth(c) != table->columnWidth(c))
                    setColumnWidth(c, table->columnWidth(c));
            for (int r = 0; r < m->rowCount(table->rootIndex()); ++r)
                if (rowHeight(r) != table->rowHeight(r))
                    setRowHeight(r, table->rowHeight(r));
        }
        setShowGrid(table->showGrid());
        setGridStyle(table->gridStyle());
        updateGeometries();
        horizontalScrollBar()->setValue(across ? table->horizontalScrollBar()->value() : 0);
        verticalScrollBar()->setValue(down ? table->verticalScrollBar()->value() : 0);
    }

protected:
    // The marks of the current cell lie in other cells than the current one (its column's
    // heading, its row's date).
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QTableView::currentChanged(current, previous);
        viewport()->update();
    }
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

template <class Base>
TFrozenCells<Base>::TFrozenCells(int frozenRows, int frozenColumns, QWidget *parent)
    : Base(parent), m_frozenRows(frozenRows), m_frozenColumns(frozenColumns)
{
    // Scrolled by pixels, so that the views over the table follow it exactly.
    this->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    this->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One cell is chosen at a time: the one the keys and the mouse move to.
    this->setSelectionMode(QAbstractItemView::SingleSelection);
    for (QTableView *&v : m_views)
        v = new FrozenView(this, [this] { layOutFrozenViews(); });
    this->viewport()->stackUnder(m_views[TopView]);
    m_views[LeftView]->raise();
    m_views[CornerView]->raise();
    // The heading row goes along with the table to the right, the fixed columns down.
    QObject::connect(this->horizontalScrollBar(), &QScrollBar::valueChanged,
                     m_views[TopView]->horizontalScrollBar(), &QScrollBar::setValue);
    QObject::connect(this->verticalScrollBar(), &QScrollBar::valueChanged,
                     m_views[LeftView]->verticalScrollBar(), &QScrollBar::setValue);
    // A new default size resizes every row or column, one signal each: the views follow once
    // all of them are done (following each would go over every row for every row).
    QObject::connect(this->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { queueLayOut(); });
    QObject::connect(this->verticalHeader(), &QHeaderView::sectionResized, this, [this] { queueLayOut(); });
    followModel();
}

template <class Base> void TFrozenCells<Base>::followModel()
{
    QAbstractItemModel *m = this->model();
    for (QTableView *v : m_views) {
        if (v->model() != m)
            v->setModel(m);
        if (this->selectionModel() && v->selectionModel() != this->selectionModel()) {
            QItemSelectionModel *own = v->selectionModel();
            v->setSelectionModel(this->selectionModel());
            if (own && own->parent() == v)
                own->deleteLater();
        }
        if (v->rootIndex() != this->rootIndex())
            v->setRootIndex(this->rootIndex());
    }
    if (m == m_followedModel)
        return;
    if (m_followedModel)
        QObject::disconnect(m_followedModel, nullptr, this, nullptr);
    m_followedModel = m;
    if (!m)
        return;
    // New rows and columns take the table's sizes in the views at once.
    QObject::connect(m, &QAbstractItemModel::rowsInserted, this, [this] { layOutFrozenViews(); });
    QObject::connect(m, &QAbstractItemModel::columnsInserted, this, [this] { layOutFrozenViews(); });
}

template <class Base> bool TFrozenCells<Base>::event(QEvent *e)
{
    const bool done = Base::event(e);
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

template <class Base> int TFrozenCells<Base>::rows() const
{
    return this->model() ? this->model()->rowCount(this->rootIndex()) : 0;
}

template <class Base> int TFrozenCells<Base>::columns() const
{
    return this->model() ? this->model()->columnCount(this->rootIndex()) : 0;
}

template <class Base> int TFrozenCells<Base>::FrozenHeight() const
{
    int height = 0;
    for (int r = 0; r < std::min(m_frozenRows, rows()); ++r)
        height += this->rowHeight(r);
    return height;
}

template <class Base> int TFrozenCells<Base>::FrozenWidth() const
{
    int width = 0;
    for (int c = 0; c < std::min(m_frozenColumns, columns()); ++c)
        width += this->columnWidth(c);
    return width;
}

template <class Base> int TFrozenCells<Base>::frozenRowAt(int y) const
{
    for (int r = 0; r < std::min(m_frozenRows, rows()); ++r) {
        const int top = this->verticalHeader()->sectionPosition(r);
        if (y >= top && y < top + this->rowHeight(r))
            return r;
    }
    return -1;
}

template <class Base> int TFrozenCells<Base>::frozenColumnAt(int x) const
{
    for (int c = 0; c < std::min(m_frozenColumns, columns()); ++c) {
        const int left = this->horizontalHeader()->sectionPosition(c);
        if (x >= left && x < left + this->columnWidth(c))
            return c;
    }
    return -1;
}

template <class Base> QModelIndex TFrozenCells<Base>::indexAt(const QPoint &point) const
{
    if (!this->model())
        return QModelIndex();
    int row = frozenRowAt(point.y());
    if (row < 0)
        row = this->rowAt(point.y());
    int col = frozenColumnAt(point.x());
    if (col < 0)
        col = this->columnAt(point.x());
    return row < 0 || col < 0 ? QModelIndex() : this->model()->index(row, col, this->rootIndex());
}

template <class Base> QRect TFrozenCells<Base>::visualRect(const QModelIndex &index) const
{
    QRect r = Base::visualRect(index);
    if (r.isNull())
        return r;
    if (index.row() < m_frozenRows)
        r.moveTop(this->verticalHeader()->sectionPosition(index.row()));
    if (index.column() < m_frozenColumns)
        r.moveLeft(this->horizontalHeader()->sectionPosition(index.column()));
    return r;
}

template <class Base>
void TFrozenCells<Base>::scrollTo(const QModelIndex &index, QAbstractItemView::ScrollHint hint)
{
    if (!index.isValid() || index.model() != this->model())
        return;
    // The scroll bars' ranges follow rows resized a moment ago (a new font) only at the next
    // layout: a move within the old range would stop short.
    updateGeometries();
    // How far the scroll bar moves so that the cell's stretch [start, start + size) lies in
    // the part of the viewport [fixed, length) the fixed cells leave free.
    const auto delta = [hint](int start, int size, int fixed, int length, bool alongHint) {
        const int room = length - fixed;
        switch (alongHint ? hint : QAbstractItemView::EnsureVisible) {
        case QAbstractItemView::PositionAtTop:
            return start - fixed;
        case QAbstractItemView::PositionAtBottom:
            return start + size - length;
        case QAbstractItemView::PositionAtCenter:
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
        QScrollBar *bar = this->verticalScrollBar();
        bar->setValue(bar->value() + delta(this->rowViewportPosition(index.row()),
                                           this->rowHeight(index.row()), FrozenHeight(),
                                           this->viewport()->height(), true));
    }
    if (index.column() >= m_frozenColumns) {
        QScrollBar *bar = this->horizontalScrollBar();
        bar->setValue(bar->value() + delta(this->columnViewportPosition(index.column()),
                                           this->columnWidth(index.column()), FrozenWidth(),
                                           this->viewport()->width(),
                                           hint == QAbstractItemView::PositionAtCenter));
    }
    this->viewport()->update(visualRect(index));
}

template <class Base>
bool TFrozenCells<Base>::edit(const QModelIndex &index, QAbstractItemView::EditTrigger trigger, QEvent *event)
{
    const bool done = Base::edit(index, trigger, event);
    // An editor opens where its cell lies, also under the fixed cells (a row scrolled half
    // under the heading row by the wheel): the cell comes out beside them, with its editor.
    if (done && index.isValid() && this->state() == QAbstractItemView::EditingState)
        scrollTo(index);
    return done;
}

template <class Base> void TFrozenCells<Base>::keyboardSearch(const QString &)
{
    // A key that opens no editor (a day that cannot be edited yet, a sum) would choose the
    // next cell whose text starts with it, and the keys after it would go into that cell:
    // "0300" typed on a future day wrote "300" into the first day with "0:00". Such a key
    // does nothing; the chosen cell stays.
}

template <class Base> void TFrozenCells<Base>::updateGeometries()
{
    Base::updateGeometries();
    layOutFrozenViews();
}

template <class Base> void TFrozenCells<Base>::resizeEvent(QResizeEvent *event)
{
    Base::resizeEvent(event);
    layOutFrozenViews();
}

template <class Base> void TFrozenCells<Base>::queueLayOut()
{
    if (m_layOutQueued)
        return;
    m_layOutQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_layOutQueued = false;
        layOutFrozenViews();
    });
}

template <class Base> void TFrozenCells<Base>::layOutFrozenViews()
{
    // The table lays itself out while it is made, before the views are there.
    if (!m_views[CornerView])
        return;
    followModel();
    const QRect area = this->viewport()->geometry();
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

template class TFrozenCells<QTableWidget>;
template class TFrozenCells<QTableView>;
