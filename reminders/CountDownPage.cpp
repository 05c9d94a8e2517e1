/*
 * Shows the manager's count-down list in a tree and lets the user add, copy, edit, delete, move
 * and sort its rows. The manager's list is the model, including which row is selected; the tree is
 * a copy that RefreshList brings up to date. Handlers therefore change the list first, then
 * refresh or select, and then mark the list as changed, which drives the buttons and the star in
 * the tab caption. Saving and reloading clear that mark again. Editors run modally and their
 * values are read back after they return.
 */
#include "reminders/CountDownPage.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/ButtonRow.h"
#include "foundation/Durations.h"
#include "foundation/MessageSink.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "reminders/CountDownList.h"
#include "reminders/CountDownPlanDialog.h"
#include "reminders/PageParts.h"
#include "reminders/ReminderManager.h"
#include "reminders/TaskList.h"

namespace
{
constexpr int VisibleCountDownColumns = 5;
} // namespace

TCountDownPage::TCountDownPage(ReminderManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("tabCountDown"));
    lstTimers = new QTreeWidget(this);
    lstTimers->setObjectName(QStringLiteral("lstTimers"));
    lstTimers->setColumnCount(VisibleCountDownColumns);
    lstTimers->setRootIsDecorated(false);
    lstTimers->setUniformRowHeights(true);
    lstTimers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columnFit = new ColumnFit(lstTimers, VisibleCountDownColumns);
    lstTimers->header()->setSectionsClickable(true);
    btnCDNeu = TaggedButton(this, "btnCDNeu", 1113);
    btnCDKopiere = TaggedButton(this, "btnCDKopiere", 1111);
    btnCDAendern = TaggedButton(this, "btnCDAendern", 1114);
    btnCDLoeschen = TaggedButton(this, "btnCDLoeschen", 1115);
    btnCDAuf = TaggedButton(this, "btnCDAuf", 8155);
    btnCDAb = TaggedButton(this, "btnCDAb", 8156);
    btnCDSave = TaggedButton(this, "btnCDSave", 1106);
    btnCDClose = TaggedButton(this, "btnCDClose", 1108);
    btnCDReset = TaggedButton(this, "btnCDReset", 1109);
    // As on the task tab: the list's buttons at the left, saving and closing at the right;
    // in two rows where the page is narrower than all of them side by side (a large font).
    auto *buttons = new TButtonRow(this);
    for (QPushButton *b : {btnCDNeu, btnCDKopiere, btnCDAendern, btnCDLoeschen, btnCDAuf, btnCDAb})
        buttons->add(b);
    buttons->addGap();
    for (QPushButton *b : {btnCDSave, btnCDClose, btnCDReset})
        buttons->add(b);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lstTimers, 1);
    main->addWidget(buttons);

    // Makes a slot that reports the user's action through OnOpenedByUser before it runs the
    // handler, so the callback has finished by the time an editor opens.
    const auto byUser = [this](void (TCountDownPage::*handler)()) {
        return [this, handler] {
            if (OnOpenedByUser)
                OnOpenedByUser();
            (this->*handler)();
        };
    };
    connect(btnCDNeu, &QPushButton::clicked, this, byUser(&TCountDownPage::btnCDNeuClick));
    connect(btnCDKopiere, &QPushButton::clicked, this, byUser(&TCountDownPage::btnCDKopiereClick));
    connect(btnCDAendern, &QPushButton::clicked, this, byUser(&TCountDownPage::btnCDAendernClick));
    connect(btnCDLoeschen, &QPushButton::clicked, this, byUser(&TCountDownPage::btnCDLoeschenClick));
    connect(btnCDAuf, &QPushButton::clicked, this, byUser(&TCountDownPage::btnCDAufClick));
    connect(btnCDAb, &QPushButton::clicked, this, byUser(&TCountDownPage::btnCDAbClick));
    connect(btnCDSave, &QPushButton::clicked, this, byUser(&TCountDownPage::btnCDSaveClick));
    // The reset handler takes an argument, which byUser's pointer type does not allow, so it has
    // its own slot with the same order.
    connect(btnCDReset, &QPushButton::clicked, this, [this] {
        if (OnOpenedByUser)
            OnOpenedByUser();
        btnCDResetClick(true);
    });
    // A double click and Enter on a row.
    connect(lstTimers, &QTreeWidget::itemActivated, this, [this] { btnCDAendernClick(); });
    // Copies the user's selection into the list, where moving and refreshing look for it. While
    // RefreshList fills the tree, its own selection changes must not be written back, or they
    // would overwrite the flags it is still reading. With nothing selected the index is -1 and
    // each flag becomes false.
    connect(lstTimers, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_filling)
            return;
        const int row = SelectedIndex();
        ListViewData &list = m_manager.list(ReminderManager::CountDowns);
        for (int i = 0; i < list.items.size(); ++i)
            list.items[i].selected = i == row;
    });
    connect(lstTimers->header(), &QHeaderView::sectionClicked, this, &TCountDownPage::lstTimersColumnClick);
    ReloadTexts();
    RefreshList();
    EnableCountDownButtons(true);
}

TDateTime TCountDownPage::now() const
{
    return NowBy(Clock);
}

void TCountDownPage::ReloadTexts()
{
    TranslateForm(this);
    lstTimers->setHeaderLabels(TextRun(5131, 5135));
    // The display columns speak the current language.
    const TDateTime n = now();
    ListViewData &list = m_manager.list(ReminderManager::CountDowns);
    for (ListViewItem &row : list.items) {
        TDateTime target = 0;
        // Rows whose target does not read, or that are too short for sub-items 2 and 3, keep their
        // texts.
        if (CountDownTarget(row, target) && row.subItems.size() > 3) {
            const TDateTime minute = RoundToMinute(n);
            row.subItems[2] = CountDownShortText(target, minute);
            row.subItems[3] = CountDownLongText(target, minute);
        }
    }
    RefreshList();
}

QString TCountDownPage::TabCaption() const
{
    return (m_manager.countDownsChanged() ? QStringLiteral("* ") : QString()) + text(8152);
}

void TCountDownPage::RefreshList()
{
    m_filling = true;
    const ListViewData &list = m_manager.list(ReminderManager::CountDowns);
    // Keep the rows the list has, so a refresh each minute neither scrolls nor flickers;
    // the columns fit their texts when rows come or go.
    const bool rowsChanged = lstTimers->topLevelItemCount() != list.items.size();
    // takeTopLevelItem hands the item over to the caller, so it is deleted here. Going from the
    // end leaves the remaining items at their indexes.
    while (lstTimers->topLevelItemCount() > list.items.size())
        delete lstTimers->takeTopLevelItem(lstTimers->topLevelItemCount() - 1);
    // An item made with the tree as parent appends itself and belongs to the tree.
    while (lstTimers->topLevelItemCount() < list.items.size())
        new QTreeWidgetItem(lstTimers);
    QTreeWidgetItem *current = nullptr;
    for (int i = 0; i < list.items.size(); ++i) {
        const ListViewItem &row = list.items[i];
        QTreeWidgetItem *item = lstTimers->topLevelItem(i);
        item->setText(0, row.caption);
        // Tree column c shows sub-item c - 1, as column 0 holds the caption; value() gives an
        // empty text for a sub-item the row lacks.
        for (int c = 1; c < VisibleCountDownColumns; ++c)
            item->setText(c, row.subItems.value(c - 1));
        item->setSelected(row.selected);
        if (row.selected)
            current = item;
    }
    // The current item is set as well, so that keyboard movement starts from the selected row.
    if (current)
        lstTimers->setCurrentItem(current);
    else
        lstTimers->clearSelection();
    if (rowsChanged)
        m_columnFit->Fit();
    m_filling = false;
}

int TCountDownPage::SelectedIndex() const
{
    const QList<QTreeWidgetItem *> items = lstTimers->selectedItems();
    return items.size() == 1 ? lstTimers->indexOfTopLevelItem(items.first()) : -1;
}

void TCountDownPage::SelectIndex(int row)
{
    // The flags are set before the refresh because RefreshList takes the selection from them. An
    // index outside the list, such as -1, deselects everything and skips the scrolling.
    ListViewData &list = m_manager.list(ReminderManager::CountDowns);
    for (int i = 0; i < list.items.size(); ++i)
        list.items[i].selected = i == row;
    RefreshList();
    if (row >= 0 && row < lstTimers->topLevelItemCount()) {
        lstTimers->scrollToItem(lstTimers->topLevelItem(row));
        if (isVisible())
            lstTimers->setFocus();
    }
}

void TCountDownPage::EnableCountDownButtons(bool value)
{
    btnCDNeu->setEnabled(value);
    // Copying, changing, deleting and moving need a count-down to act on.
    const bool rows = value && !m_manager.list(ReminderManager::CountDowns).items.isEmpty();
    for (QPushButton *b : {btnCDKopiere, btnCDAendern, btnCDLoeschen, btnCDAuf, btnCDAb})
        b->setEnabled(rows);
    btnCDReset->setEnabled(value && m_manager.countDownsChanged());
    // Unlike the other buttons, saving does not depend on value: it follows the change flag alone.
    btnCDSave->setEnabled(m_manager.countDownsChanged());
}

void TCountDownPage::MarkCountDownsChanged()
{
    // The flag is set first because EnableCountDownButtons and TabCaption read it. The state of
    // btnCDNeu stands for the value last given to EnableCountDownButtons, so buttons switched off
    // for the moment stay off, except for saving and resetting, which are enabled below in any
    // case.
    m_manager.setCountDownsChanged(true);
    // A row may have come or gone: the buttons follow, unless they are off meanwhile.
    EnableCountDownButtons(btnCDNeu->isEnabled());
    btnCDSave->setEnabled(true);
    btnCDReset->setEnabled(true);
    if (OnCaptionChanged)
        OnCaptionChanged();
}

void TCountDownPage::MarkCountDownsSaved()
{
    // Cleared before OnCaptionChanged, or TabCaption would still return the star.
    m_manager.setCountDownsChanged(false);
    btnCDSave->setEnabled(false);
    btnCDReset->setEnabled(false);
    if (isVisible())
        lstTimers->setFocus();
    if (OnCaptionChanged)
        OnCaptionChanged();
}

bool TCountDownPage::EditorOpen() const
{
    return m_editorOpen;
}

bool TCountDownPage::runEditor(CountDownPlanDialog &editor)
{
    m_editorOpen = true;
    // RunEditor, when set, takes the place of the modal dialog, and its result counts as the
    // user's answer.
    const bool ok = RunEditor ? RunEditor(editor) : editor.exec() == QDialog::Accepted;
    m_editorOpen = false;
    return ok;
}

void TCountDownPage::EditNewCountDown(bool copy)
{
    ListViewData &list = m_manager.list(ReminderManager::CountDowns);
    // Checked before an editor opens, so the user does not fill one in for a row that has no
    // place. The second check, after the append, tells that the list has just become full.
    if (ReminderListFull(list)) {
        ShowMessage(MessageKind::Information, text(3888), text(3889));
        return;
    }
    const int row = SelectedIndex();
    auto *editor = new CountDownPlanDialog(Clock, this);
    // The values are read after the dialog has closed, so it must not delete itself on closing; it
    // is deleted at the end of this function.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    countDownPlanDialog = editor;
    // A copy needs a selected row with a description; otherwise the editor starts as for a new
    // count-down.
    if (!copy || row < 0 || list.items[row].caption.isEmpty()) {
        editor->PrepareNew();
    } else {
        const ListViewItem &r = list.items[row];
        // Sub-items 1 and 4 are the target and the rule, in the places where WriteCountDownRow
        // puts them.
        editor->PrepareCopy(r.caption, r.subItems.value(1), r.subItems.value(4));
    }
    // The editor is a child of this page, so when the page goes it goes too; the early return must
    // not delete it a second time.
    const QPointer<TCountDownPage> alive(this);
    const bool ok = runEditor(*editor);
    // At the program end the window closes the editor and goes, this page with it.
    if (!alive)
        return;
    if (ok) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ListViewItem added;
        WriteCountDownRow(added, editor->Description(), editor->Target(), editor->GetIntervalString());
        list.items.append(added);
        const int at = int(list.items.size()) - 1;
        // Processed before SelectIndex, so that the refresh there already shows what this writes
        // into the row. The time is rounded to the minute, as in ReloadTexts.
        m_manager.ProcessCountDown(at, RoundToMinute(now()));
        SelectIndex(at);
        MarkCountDownsChanged();
        QApplication::restoreOverrideCursor();
    }
    delete editor;
    if (ReminderListFull(list))
        ShowMessage(MessageKind::Information, text(8255));
}

void TCountDownPage::btnCDNeuClick()
{
    EditNewCountDown(false);
}

void TCountDownPage::btnCDKopiereClick()
{
    EditNewCountDown(true);
}

void TCountDownPage::btnCDAendernClick()
{
    const int row = SelectedIndex();
    if (row < 0) {
        // Without a selected row, changing turns into adding.
        EditNewCountDown(false);
        return;
    }
    ListViewData &list = m_manager.list(ReminderManager::CountDowns);
    auto *editor = new CountDownPlanDialog(Clock, this);
    // As in EditNewCountDown, the dialog has to outlive its closing because its values are read
    // afterwards.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    countDownPlanDialog = editor;
    {
        // The reference ends with this block: the list can change while the editor runs, and a
        // reference into it might then no longer hold.
        const ListViewItem &r = list.items[row];
        editor->PrepareEdit(r.caption, r.subItems.value(1), r.subItems.value(4));
    }
    // The minute check may have removed rows while the editor was open.
    const QPointer<TCountDownPage> alive(this);
    const bool ok = runEditor(*editor);
    if (!alive)
        return;
    if (ok && row < list.items.size()) {
        WriteCountDownRow(list.items[row], editor->Description(), editor->Target(),
                          editor->GetIntervalString());
        m_manager.ProcessCountDown(row, RoundToMinute(now()));
        SelectIndex(row);
        MarkCountDownsChanged();
    }
    delete editor;
}

void TCountDownPage::btnCDLoeschenClick()
{
    const int row = SelectedIndex();
    if (row < 0)
        return;
    // The flag covers the time in which the list is altered. A new return between setting and
    // clearing it would leave it set.
    m_manager.countDownsBusy = true;
    EnableCountDownButtons(false);
    ListViewData &list = m_manager.list(ReminderManager::CountDowns);
    list.items.removeAt(row);
    m_manager.countDownsBusy = false;
    EnableCountDownButtons(true);
    // The row that moved into the gap is selected, or the last one. Deleting index 2 of three rows
    // leaves two, so index 1 is chosen; deleting the only row gives -1, no selection.
    SelectIndex(row < list.items.size() ? row : int(list.items.size()) - 1);
    MarkCountDownsChanged();
}

void TCountDownPage::moveSelected(bool up)
{
    m_manager.countDownsBusy = true;
    EnableCountDownButtons(false);
    ListViewData &list = m_manager.list(ReminderManager::CountDowns);
    // The move goes by the selected flag in the list, not by an index from the tree. The flag is
    // looked up again below to find where the row now stands.
    const bool moved = up ? MoveSelectedItemUp(list) : MoveSelectedItemDown(list);
    m_manager.countDownsBusy = false;
    EnableCountDownButtons(true);
    int selected = -1;
    for (int i = 0; i < list.items.size(); ++i)
        if (list.items[i].selected)
            selected = i;
    SelectIndex(selected);
    // A move that changed nothing leaves the list unmarked, so no needless saving is offered.
    if (moved)
        MarkCountDownsChanged();
}

void TCountDownPage::btnCDAufClick()
{
    moveSelected(true);
}

void TCountDownPage::btnCDAbClick()
{
    moveSelected(false);
}

void TCountDownPage::btnCDSaveClick()
{
    if (!m_manager.created())
        return;
    // When writing fails the list stays marked as changed, so the star remains and the user can
    // try again.
    if (m_manager.SaveList(ReminderManager::CountDowns))
        MarkCountDownsSaved();
}

void TCountDownPage::btnCDResetClick(bool byUser)
{
    EnableCountDownButtons(false);
    // The buttons are off while the list is replaced. MarkCountDownsSaved comes after they are
    // switched on again, so saving and resetting end up disabled whatever the change flag was.
    m_manager.ReloadCountDowns(byUser, now());
    EnableCountDownButtons(true);
    RefreshList();
    MarkCountDownsSaved();
    int selected = -1;
    const ListViewData &list = m_manager.list(ReminderManager::CountDowns);
    // The selection comes from the reloaded rows, because an index from before the reload may mean
    // another row now.
    for (int i = 0; i < list.items.size(); ++i)
        if (list.items[i].selected)
            selected = i;
    SelectIndex(selected);
    // The reloaded count-down is offered for editing where the user sees the window.
    if (window()->isVisible())
        btnCDAendernClick();
}

void TCountDownPage::lstTimersColumnClick(int column)
{
    m_manager.countDownsBusy = true;
    // The same column again reverses the order, while another column starts ascending: coming from
    // elsewhere, clicks on 3, 3 and 1 give ascending, descending, ascending.
    SortDescending = column == SortColumn ? !SortDescending : false;
    SortColumn = column;
    // The selected flag is part of each row and moves with it, so the refresh below selects the
    // same count-down at its new place.
    SortCountDownRows(m_manager.list(ReminderManager::CountDowns), column, SortDescending);
    m_manager.countDownsBusy = false;
    RefreshList();
    // A sorted list counts as changed.
    MarkCountDownsChanged();
}
