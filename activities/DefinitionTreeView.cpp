/*
 * Shows a list of definitions as a tree and reports drags inside it by list position. Show writes
 * each definition's position onto its item, and selecting, dragging and dropping read that number
 * back, so the numbers hold only until the definitions change and Show runs again. A drag starts
 * in startDrag, is checked by accepts and, while it moves, by DropPlaceAt, and ends in dropEvent,
 * which passes source, target and place to OnDrop.
 */
#include "activities/DefinitionTreeView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>

#include "activities/ActivitiesWindow.h"

namespace
{
// Qt::UserRole itself holds the node's Flag, so the position takes the next role.
constexpr int NodeRole = Qt::UserRole + 1;
}

TDefinitionTreeView::TDefinitionTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvwAktivitaeten"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void TDefinitionTreeView::Show(const TActivityDefinitions &defs, int Select)
{
    clear();
    // The latest level 0 item. Deeper nodes hang directly under it whatever their level: levels 0,
    // 1, 2 give one parent with two children. A deeper node that comes before any level 0 node
    // becomes a top-level item.
    QTreeWidgetItem *group = nullptr;
    QTreeWidgetItem *selected = nullptr;
    for (int i = 0; i < defs.count(); ++i) {
        const TActivityDefinition &node = defs.Nodes.at(i);
        QTreeWidgetItem *item =
            node.Level > 0 && group ? new QTreeWidgetItem(group) : new QTreeWidgetItem(this);
        item->setText(0, node.Title);
        item->setIcon(0, DefinitionStateIcon(node.Flag));
        item->setData(0, Qt::UserRole, node.Flag);
        item->setData(0, NodeRole, i);
        if (node.Flag != 0)
            item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
        if (node.Level == 0)
            group = item;
        if (i == Select)
            selected = item;
    }
    expandAll();
    if (selected) {
        setCurrentItem(selected);
        scrollToItem(selected);
    }
}

int TDefinitionTreeView::SelectedNode() const
{
    const QTreeWidgetItem *item = currentItem();
    // An item can be current without being selected; that counts as no node.
    return item && item->isSelected() ? item->data(0, NodeRole).toInt() : -1;
}

void TDefinitionTreeView::SelectNode(int Index)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->data(0, NodeRole).toInt() == Index) {
            setCurrentItem(*it);
            scrollToItem(*it);
            return;
        }
}

void TDefinitionTreeView::mousePressEvent(QMouseEvent *e)
{
    // The right button selects the node under the pointer (for the context menu).
    if (e->button() == Qt::RightButton)
        if (QTreeWidgetItem *item = itemAt(e->position().toPoint()))
            setCurrentItem(item);
    QTreeWidget::mousePressEvent(e);
}

void TDefinitionTreeView::startDrag(Qt::DropActions supported)
{
    // An unset MayDrag lets every drag begin.
    if (MayDrag && !MayDrag(SelectedNode()))
        return;
    QTreeWidget::startDrag(supported);
}

bool TDefinitionTreeView::DropPlaceAt(const QPoint &pos, int &Target,
                                      TActivityDefinitions::DropPlace &Place) const
{
    if (QTreeWidgetItem *item = itemAt(pos)) {
        Target = item->data(0, NodeRole).toInt();
        const QRect r = visualItemRect(item);
        // The item is its icon and text; the rest of the row is right of it.
        const int right = r.left() + iconSize().width() + 8 + fontMetrics().horizontalAdvance(item->text(0));
        // With a left edge of 20, icons 16 wide and a title 50 wide, the limit is 20 + 16 + 8 + 50
        // = 94: x = 94 is still OnItem, x = 95 is RightOfItem.
        Place = pos.x() > right ? TActivityDefinitions::DropPlace::RightOfItem
                                : TActivityDefinitions::DropPlace::OnItem;
        return true;
    }
    // Below the last item that is shown.
    QTreeWidgetItem *last = topLevelItemCount() > 0 ? topLevelItem(topLevelItemCount() - 1) : nullptr;
    // Follows the last expanded branch down to the lowest visible row; a collapsed group is that
    // row itself.
    while (last && last->isExpanded() && last->childCount() > 0)
        last = last->child(last->childCount() - 1);
    if (!last || pos.y() > visualItemRect(last).bottom()) {
        Target = -1;
        Place = TActivityDefinitions::DropPlace::BelowLast;
        return true;
    }
    // No item here, yet not under the last row either: Target and Place stay as the caller had
    // them.
    return false;
}

bool TDefinitionTreeView::accepts(const QDropEvent *e) const
{
    // The dropped data is not read. The selected node stands for the dragged one, which holds only
    // for a drag begun in this view.
    return e->source() == this && (!MayDrag || MayDrag(SelectedNode()));
}

void TDefinitionTreeView::dragEnterEvent(QDragEnterEvent *e)
{
    if (accepts(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TDefinitionTreeView::dragMoveEvent(QDragMoveEvent *e)
{
    int target = -1;
    TActivityDefinitions::DropPlace place;
    // The place is worked out only to learn whether there is one; dropEvent computes it again.
    if (accepts(e) && DropPlaceAt(e->position().toPoint(), target, place))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TDefinitionTreeView::dropEvent(QDropEvent *e)
{
    int target = -1;
    TActivityDefinitions::DropPlace place;
    // The tree is rebuilt from the definitions, so the view itself moves nothing.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    if (accepts(e) && DropPlaceAt(e->position().toPoint(), target, place) && OnDrop) {
        // Once the drag has ended: the rebuild deletes the items the drag began with.
        const int source = SelectedNode();
        // The values are captured by copy because the locals are gone when the timer fires. With
        // this as context, the call is dropped if the view is destroyed first.
        QTimer::singleShot(0, this, [this, source, target, place] { OnDrop(source, target, place); });
    }
}
