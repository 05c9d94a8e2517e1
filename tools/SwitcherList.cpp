// The selector's lists: what is read of them, how they are filled, and the entries of the
// program's own windows.
#include "tools/Switcher.h"

#include <QApplication>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <optional>

#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/X11Session.h"
#include "tools/SwitcherItems.h"

// ---- reading ----

QListWidget *SelectorWindow::ActiveList() const
{
    return ListFor(ActiveTextList());
}

int SelectorWindow::ActiveTextList() const
{
    // The text-block picker keeps the number of its shown list in the Tag of panContent; the other
    // roles work on list 0.
    return m_role == Textbausteine ? tagOf(panContent) : 0;
}

QListWidget *SelectorWindow::ListFor(int listNo) const
{
    // The role is tested along with the number because lstZwei and lstDrei start as null; any
    // other combination falls back to lstEins.
    if (m_role == Textbausteine && listNo == 1)
        return lstZwei;
    if (m_role == Textbausteine && listNo == 2)
        return lstDrei;
    return lstEins;
}

QListWidgetItem *SelectorWindow::itemAt(int index) const
{
    // The index counts rows of the active list, so in the text-block picker the same index can
    // mean another entry once the list shown changes. An index out of range gives null, which the
    // getters turn into -1, an empty text, false or 0.
    QListWidget *l = ActiveList();
    return index >= 0 && index < l->count() ? l->item(index) : nullptr;
}

int SelectorWindow::ItemCount() const
{
    return ActiveList()->count();
}

bool SelectorWindow::HasSelection() const
{
    // Exactly one selected row counts as a selection. The GetSelected methods ask this before they
    // call first(), which must not be used on an empty list.
    return ActiveList()->count() > 0 && ActiveList()->selectedItems().size() == 1;
}

int SelectorWindow::GetItemId(int index) const
{
    const QListWidgetItem *i = itemAt(index);
    // -1 means that there is no such row, while 0 is a real id: the first row of the clipboard and
    // recent lists, and also each window of another program.
    return i ? i->data(IdRole).toInt() : -1;
}

QString SelectorWindow::GetItemCaption(int index) const
{
    const QListWidgetItem *i = itemAt(index);
    return i ? i->text() : QString();
}

int SelectorWindow::GetItemImage(int index) const
{
    const QListWidgetItem *i = itemAt(index);
    return i ? i->data(ImageRole).toInt() : -1;
}

bool SelectorWindow::GetItemFlagA(int index) const
{
    const QListWidgetItem *i = itemAt(index);
    return i && i->data(FlagARole).toBool();
}

bool SelectorWindow::GetItemFlagB(int index) const
{
    const QListWidgetItem *i = itemAt(index);
    return i && i->data(FlagBRole).toBool();
}

quintptr SelectorWindow::GetItemWindow(int index) const
{
    const QListWidgetItem *i = itemAt(index);
    // Entries made by AddOrUpdateItem carry no WindowRole, and a missing value reads as 0, the
    // same answer as for a row that does not exist.
    return i ? i->data(WindowRole).value<quintptr>() : 0;
}

QString SelectorWindow::GetSelectedCaption() const
{
    return HasSelection() ? ActiveList()->selectedItems().first()->text() : QString();
}

int SelectorWindow::GetSelectedId() const
{
    return HasSelection() ? ActiveList()->selectedItems().first()->data(IdRole).toInt() : -1;
}

QString SelectorWindow::GetSelectedTarget() const
{
    return HasSelection() ? ActiveList()->selectedItems().first()->data(TextARole).toString() : QString();
}

QString SelectorWindow::GetSelectedProgram() const
{
    return HasSelection() ? ActiveList()->selectedItems().first()->data(TextBRole).toString() : QString();
}

quintptr SelectorWindow::GetSwitchBackWindow() const
{
    return isVisible() ? m_switchBack : 0;
}

bool SelectorWindow::HasOtherWindows() const
{
    // Asked every second: counted up to the answer, with no list made.
    const int own = m_clientEntryPresent ? 2 : 1;
    // With the client's entry listed the third program window decides, without it the second.
    // Entries 5, 7 and 1000 give 3 > 2 and so true; 5 and 1000 alone give false.
    int windows = 0;
    for (int i = 0; i < lstEins->count(); ++i)
        if (isProgramWindow(i) && ++windows > own)
            return true;
    return false;
}

bool SelectorWindow::isProgramWindow(int r) const
{
    // The row must exist, since the item is used without a null check.
    return lstEins->item(r)->data(WindowRole).value<quintptr>() == 0;
}

QList<int> SelectorWindow::windowIds() const
{
    QList<int> ids;
    for (int i = 0; i < lstEins->count(); ++i)
        if (isProgramWindow(i))
            ids << lstEins->item(i)->data(IdRole).toInt();
    return ids;
}

bool SelectorWindow::ShouldShow() const
{
    if (isVisible())
        return false;
    switch (m_role) {
    case Recent:
        // The recent list may open even when it is empty.
        return true;
    case Textbausteine:
    case Clipboard:
    case Passwort:
        return lstEins->count() > 0;
    case ClientSelector:
        return lstEins->count() > 0;
    case Selector: {
        if (lstEins->count() > 1)
            return true;
        // Reached with at most one row listed. One own window and one window of another program
        // make 1 + 1 > 1, so the selector is worth showing; no list at all counts as no.
        const auto others = OtherWindows ? OtherWindows() : std::nullopt;
        return others && lstEins->count() + others->size() > 1;
    }
    default:
        // The remaining roles need at least two entries, as a single one leaves nothing to choose.
        return lstEins->count() > 1;
    }
}

bool SelectorWindow::IsFullMode() const
{
    // isHidden() reads the panel's own state, so the answer also holds while the picker is not on
    // screen, when isVisible() would be false.
    return !panUnten->isHidden();
}

// ---- filling ----

int SelectorWindow::rowOf(QListWidget *list, int id) const
{
    // Windows of other programs share the id 0, so the WindowRole test keeps a search for id 0
    // from finding one of them.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(IdRole).toInt() == id &&
            list->item(i)->data(WindowRole).value<quintptr>() == 0)
            return i;
    return -1;
}

void SelectorWindow::AddOrUpdateItem(int listNo, int id, int image, const QString &caption, bool flagA,
                                     bool flagB, bool atTop)
{
    // The id is the key within one list. A known id gets its values replaced in place: it keeps
    // its row, atTop has no effect and OnItemAdded is not called.
    QListWidget *list = ListFor(listNo);
    const int row = rowOf(list, id);
    QListWidgetItem *item = row >= 0 ? list->item(row) : new QListWidgetItem;
    item->setText(caption);
    item->setData(IdRole, id);
    item->setData(ImageRole, image);
    item->setData(FlagARole, flagA);
    item->setData(FlagBRole, flagB);
    // A negative image leaves the icon as it is; 1 shows the arrow and other values the save
    // symbol.
    if (m_role == Passwort && image >= 0)
        item->setIcon(
            style()->standardIcon(image == 1 ? QStyle::SP_ArrowRight : QStyle::SP_DialogSaveButton));
    if (row >= 0)
        return;
    if (atTop) {
        // Own windows come before the other programs' windows.
        list->insertItem(0, item);
    } else {
        // Steps back over the other programs' windows at the end. With two own rows followed by
        // two others, at goes from 4 to 2 and the new entry becomes the last own one.
        int at = list->count();
        while (at > 0 && list->item(at - 1)->data(WindowRole).value<quintptr>() != 0)
            --at;
        list->insertItem(at, item);
    }
    // HasOtherWindows relies on this flag to leave the client's entry out of its count.
    if (id == ClientEntryId && windowSelector())
        m_clientEntryPresent = true;
    AdjustHeight();
    if (OnItemAdded)
        OnItemAdded(this);
}

bool SelectorWindow::RemoveItemAt(int listNo, int index)
{
    QListWidget *list = ListFor(listNo);
    if (index < 0 || index >= list->count()) {
        QApplication::beep();
        return false;
    }
    // Read before the removal, which can shift the current row; without a current row, -1 becomes
    // 0.
    const int selected = qMax(0, list->currentRow());
    delete list->takeItem(index);
    if (list->count() == 0) {
        // Discard closes and frees the picker, so nothing of it is used after this call, and a
        // caller must not count on it either.
        Discard();
        return true;
    }
    // Removing the last of three rows while it is current gives min(2, 1) = 1, the new last row.
    SelectItem(list, qMin(selected, list->count() - 1));
    AdjustHeight();
    return true;
}

void SelectorWindow::Clear(int listNo)
{
    ListFor(listNo)->clear();
    AdjustHeight();
}

void SelectorWindow::SetClipboardItems(const QStringList &list)
{
    const int before = lstEins->count();
    // Rows are reused instead of cleared, so the current row survives a refresh as long as it
    // still exists. Surplus rows go from the end, and takeItem hands over ownership, hence the
    // delete.
    while (lstEins->count() > list.size())
        delete lstEins->takeItem(lstEins->count() - 1);
    while (lstEins->count() < list.size())
        lstEins->addItem(new QListWidgetItem);
    for (int i = 0; i < list.size(); ++i) {
        QListWidgetItem *item = lstEins->item(i);
        item->setText(list[i]);
        item->setData(IdRole, i);
        item->setData(ImageRole, -1);
        item->setData(FlagARole, false);
        item->setData(FlagBRole, false);
    }
    if (before != lstEins->count())
        AdjustHeight();
}

void SelectorWindow::SetRecentItems(const QList<RecentItem> &items, int maxCount)
{
    // clear() below drops the rows together with the current one, so the row, its caption and the
    // default button are noted first.
    const int oldIndex = lstEins->currentRow();
    const QString oldCaption = oldIndex >= 0 ? lstEins->item(oldIndex)->text() : QString();
    QPushButton *oldDefault = defaultExtraButton();
    lstEins->clear();
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileLinkIcon, QStyle::SP_FileIcon,
                                               QStyle::SP_DirIcon};
    for (int i = 0; i < qMin(int(items.size()), maxCount); ++i) {
        const RecentItem &r = items[i];
        auto *item = new QListWidgetItem(r.caption);
        // The kind is an index into pictures, so values outside 0 to 2 are bounded.
        const int kind = qBound(0, r.kind, 2);
        item->setIcon(style()->standardIcon(pictures[kind]));
        item->setData(IdRole, i);
        item->setData(ImageRole, kind);
        item->setData(TextARole, r.target);
        // FlagA marks a file or folder with a known target, FlagB below a file with a known
        // program. A folder with a target thus has FlagA set and FlagB clear.
        item->setData(FlagARole, kind != 0 && !r.target.isEmpty());
        item->setData(TextBRole, kind == 1 ? r.program : QString());
        item->setData(FlagBRole, kind == 1 && !r.program.isEmpty());
        lstEins->addItem(item);
    }
    AdjustHeight();
    if (oldIndex >= 0)
        SelectItem(lstEins, oldIndex);
    selectionChanged(lstEins);
    // The earlier default button returns only if the same row still bears the same caption, so
    // that a choice made for one entry does not pass to another that took its place.
    if (oldIndex >= 0 && oldIndex < lstEins->count() && lstEins->item(oldIndex)->text() == oldCaption &&
        oldDefault && oldDefault->isEnabled())
        makeCurrent(oldDefault);
}

// ---- the window entries ----

void SelectorWindow::RegisterWindow(int windowId)
{
    // Registering a listed window again refreshes its title without moving it; a new one enters at
    // the top.
    AddOrUpdateItem(0, windowId, -1, text(windowId), false, false, true);
}

void SelectorWindow::MoveWindowToTop(int windowId)
{
    // Row 0 is already at the top and -1 means not listed, so both are left alone.
    const int row = rowOf(lstEins, windowId);
    if (row > 0)
        moveItemToTop(lstEins, row);
}

void SelectorWindow::MoveWindowToTopByCaption(const QString &caption)
{
    // The first row with this caption decides; later rows with the same text stay where they are.
    for (int i = 0; i < lstEins->count(); ++i)
        if (lstEins->item(i)->text() == caption) {
            if (i > 0)
                moveItemToTop(lstEins, i);
            return;
        }
}

void SelectorWindow::moveItemToTop(QListWidget *list, int index)
{
    if (index <= 0 || index >= list->count())
        return;
    // Taking out the current row makes the list choose another one, so the moved entry is made
    // current again afterwards.
    const bool wasCurrent = list->currentRow() == index;
    list->insertItem(0, list->takeItem(index));
    if (wasCurrent)
        list->setCurrentRow(0);
}

void SelectorWindow::ChangeWindowId(int oldId, int newId)
{
    const int row = rowOf(lstEins, oldId);
    if (row < 0)
        return;
    // Changed in place, so the entry keeps its position among the recently used windows.
    lstEins->item(row)->setData(IdRole, newId);
    lstEins->item(row)->setText(text(newId));
}

void SelectorWindow::UnregisterWindow(int windowId)
{
    const int selected = qMax(0, lstEins->currentRow());
    const QString caption = text(windowId);
    int row = -1;
    for (int i = 0; i < lstEins->count() && row < 0; ++i) {
        const QListWidgetItem *item = lstEins->item(i);
        // The title matches as well as the id, so an entry whose id differs is still found by its
        // caption. Rows of other programs are passed over even if their title is the same.
        if (item->data(WindowRole).value<quintptr>() == 0 &&
            (item->data(IdRole).toInt() == windowId || item->text() == caption))
            row = i;
    }
    if (row < 0)
        return;
    delete lstEins->takeItem(row);
    if (windowId == ClientEntryId)
        m_clientEntryPresent = false;
    AdjustHeight();
    if (OnItemRemoved)
        OnItemRemoved(this);
    // Only program windows count here: with one or none left the selector closes, even if other
    // programs' windows are still listed.
    if (windowIds().size() <= 1) {
        if (isVisible())
            close();
    } else if (row == selected) {
        SelectItem(lstEins, row);
    }
}

bool SelectorWindow::RefreshOtherWindows()
{
    // Runs from the end so that a removal does not shift the rows still to be checked.
    for (int i = lstEins->count() - 1; i >= 0; --i)
        if (lstEins->item(i)->data(WindowRole).value<quintptr>() != 0)
            delete lstEins->takeItem(i);
    std::optional<QList<OtherWindow>> others;
    if (OtherWindows) {
        others = OtherWindows();
    } else if (const auto listed = platform::x11::clientWindows()) {
        // The program's own windows are listed by their entries already.
        QSet<quintptr> own;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_WState_Created))
                own << quintptr(w->winId());
        others = QList<OtherWindow>();
        for (const auto &c : *listed)
            if (c.pid != QCoreApplication::applicationPid() && !own.contains(c.id) && !c.title.isEmpty())
                others->append({c.id, c.title});
    }
    // An empty list is not a failure: it lists nothing and still returns true.
    if (!others)
        return false;
    for (const OtherWindow &w : std::as_const(*others)) {
        auto *item = new QListWidgetItem(w.title);
        item->setData(IdRole, 0);
        item->setData(ImageRole, -1);
        item->setData(WindowRole, QVariant::fromValue(w.id));
        QFont f = item->font();
        f.setItalic(true);
        item->setFont(f);
        // Appending keeps these rows behind the program's own, the order on which AddOrUpdateItem
        // relies when it looks for its insertion point.
        lstEins->addItem(item);
    }
    AdjustHeight();
    return true;
}
