/*
 * Carries rows between a QTreeWidget and plain ListViewData: saving, loading and copying as text
 * work on the data, and ListViewToTree rebuilds the widget's items from it. The tick-box and
 * small-image settings sit on the widget as dynamic properties, which ListViewToTree reads while
 * it builds the items, so they must be set before it runs. Moving a row bypasses the data and
 * swaps the widget's own items.
 */
#include "foundation/ListViewTreeTools.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidget>
#include <algorithm>

#include "foundation/MessageSink.h"

namespace
{

const char CheckBoxesProperty[] = "listViewCheckBoxes";
const char SmallImagesProperty[] = "listViewSmallImages";

QList<QIcon> smallImages(const QTreeWidget &view)
{
    return view.property(SmallImagesProperty).value<QList<QIcon>>();
}

int singleSelectedRow(const QTreeWidget &view)
{
    const QList<QTreeWidgetItem *> selected = view.selectedItems();
    // No selection or several selected rows give -1, and so does a selected child item, which has
    // no top-level index.
    if (selected.size() != 1)
        return -1;
    return view.indexOfTopLevelItem(selected.first());
}

} // namespace

void SetListViewCheckBoxes(QTreeWidget &view, bool on)
{
    // Rows already in the view keep their look; the setting takes effect at the next
    // ListViewToTree.
    view.setProperty(CheckBoxesProperty, on);
}

bool ListViewHasCheckBoxes(const QTreeWidget &view)
{
    return view.property(CheckBoxesProperty).toBool();
}

void SetListViewSmallImages(QTreeWidget &view, const QList<QIcon> &images)
{
    view.setProperty(SmallImagesProperty, QVariant::fromValue(images));
}

ListViewData ListViewFromTree(const QTreeWidget &view)
{
    ListViewData list;
    list.columnCount = view.columnCount();
    list.checkBoxes = ListViewHasCheckBoxes(view);
    for (int row = 0; row < view.topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = view.topLevelItem(row);
        ListViewItem out;
        out.caption = item->text(0);
        for (int column = 1; column < item->columnCount(); ++column)
            out.subItems.append(item->text(column));
        // A row without an index must read as -1: toInt on an invalid variant would give 0, the
        // first image.
        const QVariant image = item->data(0, ListViewImageIndexRole);
        out.imageIndex = image.isValid() ? image.toInt() : -1;
        out.checked = item->checkState(0) == Qt::Checked;
        out.selected = item->isSelected();
        list.items.append(out);
    }
    return list;
}

void ListViewToTree(const ListViewData &list, QTreeWidget &view)
{
    const QList<QIcon> images = smallImages(view);
    const bool checkBoxes = ListViewHasCheckBoxes(view);
    view.clear();
    QList<QTreeWidgetItem *> items;
    for (const ListViewItem &row : list.items) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, row.caption);
        for (int i = 0; i < row.subItems.size(); ++i)
            item->setText(i + 1, row.subItems[i]);
        item->setData(0, ListViewImageIndexRole, row.imageIndex);
        // An index with no matching image, such as 5 with three images, shows no icon but stays in
        // the item data for ListViewFromTree.
        if (row.imageIndex >= 0 && row.imageIndex < images.size())
            item->setIcon(0, images[row.imageIndex]);
        // The box appears only once a check state is set, so rows of a view without tick boxes
        // read back as unticked.
        if (checkBoxes) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        }
        items.append(item);
    }
    // Selection belongs to the view, so setSelected has no effect on an item until it has been
    // added.
    view.addTopLevelItems(items);
    for (int i = 0; i < items.size(); ++i)
        items[i]->setSelected(list.items[i].selected);
}

ListFileResult SaveListView(const QTreeWidget &view, const QString &fileName, bool scrambled)
{
    return SaveListView(ListViewFromTree(view), fileName, scrambled);
}

ListFileResult LoadListView(QTreeWidget &view, const QString &fileName, bool showErrors, bool scrambled)
{
    ListViewData list = ListViewFromTree(view);
    const ListFileResult result = LoadListView(list, fileName, scrambled);
    // Unless the list was replaced, the rows in the view stay untouched.
    if (result.replaced) {
        for (ListViewItem &item : list.items)
            item.selected = false;
        ListViewToTree(list, view);
    } else if (!result.ok() && result.error != ListFileError::Unreadable &&
               (showErrors || result.error == ListFileError::NotAListFile)) {
        // (What could not be read at all was told by the reader.)
        ShowMessage(MessageKind::Error, result.message);
    }
    return result;
}

void CopyListViewAsText(const QTreeWidget &view)
{
    CopyListViewAsText(ListViewFromTree(view));
}

void CopyListViewAsText(const ListViewData &list)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(ListViewAsText(list));
}

bool MoveSelectedItemUp(QTreeWidget &view)
{
    const int selected = singleSelectedRow(view);
    if (view.topLevelItemCount() < 2 || selected < 1)
        return false;
    SwapListItems(view, selected, selected - 1);
    return true;
}

bool MoveSelectedItemDown(QTreeWidget &view)
{
    const int selected = singleSelectedRow(view);
    // With three rows, row 1 can move down but row 2 cannot; -1 for no single selection stops here
    // too.
    if (view.topLevelItemCount() < 2 || selected < 0 || selected >= view.topLevelItemCount() - 1)
        return false;
    SwapListItems(view, selected + 1, selected);
    return true;
}

void SwapListItems(QTreeWidget &view, int a, int b)
{
    const int count = view.topLevelItemCount();
    if (a == b || a < 0 || b < 0 || a >= count || b >= count)
        return;
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    QTreeWidgetItem *lowItem = view.topLevelItem(low);
    QTreeWidgetItem *highItem = view.topLevelItem(high);
    // Taking an item out of the view drops its selection, so both states are noted first.
    const bool lowSelected = lowItem->isSelected();
    const bool highSelected = highItem->isSelected();
    QTreeWidgetItem *current = view.currentItem();
    // Taking the high row first keeps the low index valid, and inserting at low first makes
    // position high exist again. Rows A B C D with 1 and 3: A C remains, then A D C, then A D C B.
    view.takeTopLevelItem(high);
    view.takeTopLevelItem(low);
    view.insertTopLevelItem(low, highItem);
    view.insertTopLevelItem(high, lowItem);
    // NoUpdate moves only the current item and leaves the selection to the two calls below.
    if (current == lowItem || current == highItem)
        view.setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    lowItem->setSelected(lowSelected);
    highItem->setSelected(highSelected);
    if (lowSelected)
        view.scrollToItem(lowItem);
    else if (highSelected)
        view.scrollToItem(highItem);
}
