/*
 * Shows the manager's task rows in a tree and turns clicks and ticks into changes of those rows.
 * The rows stay in ReminderManager; the tree is a copy that RefreshList rebuilds, with tree row i
 * standing for list row i, so an index from selectedRow fits both. The buttons that alter rows
 * change the list first, then redraw it, and the Mark methods set the manager's flag, the save and
 * reset buttons and the tab caption together. m_filling is set during a rebuild so that the tree's
 * own signals do not write back into the rows.
 */
#include "reminders/TaskListPage.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/ButtonRow.h"
#include "foundation/MessageSink.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "reminders/PageParts.h"
#include "reminders/ReminderManager.h"
#include "reminders/TaskList.h"
#include "reminders/TaskPlan.h"
#include "reminders/TaskPlanDialog.h"

namespace
{
// The caption and sub-items 0 to 5; the further sub-items of a row stay in the manager's list and
// are not shown.
constexpr int VisibleTaskColumns = 7;

// The list shows the status picture as a small coloured mark.
QIcon statusIcon(int picture)
{
    static const QColor colours[] = {QColor(0x40, 0xA0, 0x40), QColor(0xE0, 0xA0, 0x00),
                                     QColor(0xD0, 0x30, 0x30), QColor(0x80, 0x80, 0x80),
                                     QColor(0x80, 0x00, 0x80), QColor(0x30, 0x30, 0x30)};
    // The bounds are those of the six colours above; a picture outside them gets an empty icon
    // instead of a read past the array.
    if (picture < 0 || picture > 5)
        return QIcon();
    QPixmap p(12, 12);
    p.fill(colours[picture]);
    return QIcon(p);
}
} // namespace

TTaskListPage::TTaskListPage(ReminderManager &manager, QWidget *parent) : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("tabErledigungen"));
    lstAufgabe = new QTreeWidget(this);
    lstAufgabe->setObjectName(QStringLiteral("lstAufgabe"));
    lstAufgabe->setColumnCount(VisibleTaskColumns);
    lstAufgabe->setRootIsDecorated(false);
    lstAufgabe->setUniformRowHeights(true);
    lstAufgabe->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columnFit = new ColumnFit(lstAufgabe, VisibleTaskColumns);
    lstAufgabe->header()->setSectionsClickable(true);
    btnNeu = TaggedButton(this, "btnNeu", 1113);
    btnKopiere = TaggedButton(this, "btnKopiere", 1111);
    btnAendern = TaggedButton(this, "btnAendern", 1114);
    btnLoeschen = TaggedButton(this, "btnLoeschen", 1115);
    btnErledigt = TaggedButton(this, "btnErledigt", 8256);
    btnSave = TaggedButton(this, "btnSave", 1106);
    btnClose = TaggedButton(this, "btnClose", 1108);
    btnReset = TaggedButton(this, "btnReset", 1109);
    // The list's buttons at the left, saving and closing at the right; in two rows where
    // the page is narrower than all of them side by side (a large font).
    auto *buttons = new TButtonRow(this);
    for (QPushButton *b : {btnNeu, btnKopiere, btnAendern, btnLoeschen, btnErledigt})
        buttons->add(b);
    buttons->addGap();
    for (QPushButton *b : {btnSave, btnClose, btnReset})
        buttons->add(b);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lstAufgabe, 1);
    main->addWidget(buttons);

    // Wraps a button's handler so that OnOpenedByUser runs before it. Calling a handler such as
    // btnNeuClick directly from code therefore does not report a user action.
    const auto byUser = [this](void (TTaskListPage::*handler)()) {
        return [this, handler] {
            if (OnOpenedByUser)
                OnOpenedByUser();
            (this->*handler)();
        };
    };
    connect(btnNeu, &QPushButton::clicked, this, byUser(&TTaskListPage::btnNeuClick));
    connect(btnKopiere, &QPushButton::clicked, this, byUser(&TTaskListPage::btnKopiereClick));
    connect(btnAendern, &QPushButton::clicked, this, byUser(&TTaskListPage::btnAendernClick));
    connect(btnLoeschen, &QPushButton::clicked, this, byUser(&TTaskListPage::btnLoeschenClick));
    connect(btnErledigt, &QPushButton::clicked, this, byUser(&TTaskListPage::btnErledigtClick));
    connect(btnSave, &QPushButton::clicked, this, byUser(&TTaskListPage::btnSaveClick));
    connect(btnReset, &QPushButton::clicked, this, byUser(&TTaskListPage::btnResetClick));
    // Activating a row opens the editor without passing through byUser, so OnOpenedByUser is not
    // called for it.
    connect(lstAufgabe, &QTreeWidget::itemActivated, this, [this] { btnAendernClick(); });
    connect(lstAufgabe, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Clearing and refilling the tree changes its selection too; without this check the
        // selected marks would be wiped before RefreshList has read them.
        if (m_filling)
            return;
        const int row = selectedRow();
        ListViewData &list = m_manager.list(ReminderManager::Tasks);
        // The selection is copied into the rows because they outlast the tree items: RefreshList
        // finds the row to select again by this mark, even after sorting has moved it.
        for (int i = 0; i < list.items.size(); ++i)
            list.items[i].selected = i == row;
        updateButtons();
    });
    connect(lstAufgabe, &QTreeWidget::itemChanged, this, &TTaskListPage::itemChanged);
    connect(lstAufgabe->header(), &QHeaderView::sectionClicked, this, &TTaskListPage::lstAufgabeColumnClick);
    ReloadTexts();
    RefreshList();
    // The unsaved flag belongs to the manager, so a page created while changes are pending starts
    // with both buttons enabled.
    btnSave->setEnabled(m_manager.tasksChanged());
    btnReset->setEnabled(m_manager.tasksChanged());
}

TDateTime TTaskListPage::now() const
{
    return NowBy(Clock);
}

void TTaskListPage::ReloadTexts()
{
    TranslateForm(this);
    // The seven texts 3405 to 3411 are the headers of the seven visible columns and have to grow
    // with VisibleTaskColumns.
    lstAufgabe->setHeaderLabels(TextRun(3405, 3411));
}

QString TTaskListPage::TabCaption() const
{
    return (m_manager.tasksChanged() ? QStringLiteral("* ") : QString()) + text(8257);
}

// Rebuilds the tree from the list and restores the selected row from its mark. Call it after rows
// were added, removed, moved or rewritten, since the tree does not follow the list by itself.
void TTaskListPage::RefreshList()
{
    m_filling = true;
    const ListViewData &list = m_manager.list(ReminderManager::Tasks);
    lstAufgabe->clear();
    QTreeWidgetItem *current = nullptr;
    for (const ListViewItem &row : list.items) {
        auto *item = new QTreeWidgetItem(lstAufgabe);
        item->setText(0, row.caption);
        // Tree column c shows sub-item c - 1, because column 0 is the caption; value() gives an
        // empty text for a sub-item that a short row lacks.
        for (int c = 1; c < VisibleTaskColumns; ++c)
            item->setText(c, row.subItems.value(c - 1));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        item->setIcon(0, statusIcon(row.imageIndex));
        if (row.selected)
            current = item;
    }
    if (current) {
        lstAufgabe->setCurrentItem(current);
        lstAufgabe->scrollToItem(current);
    }
    m_columnFit->Fit();
    // Cleared before updateButtons, so that from here on ticks and selections made by the user
    // count again.
    m_filling = false;
    updateButtons();
}

int TTaskListPage::selectedRow() const
{
    const QList<QTreeWidgetItem *> items = lstAufgabe->selectedItems();
    // Returns -1 when nothing is selected; callers test for it before they use the number as an
    // index into the list.
    return items.size() == 1 ? lstAufgabe->indexOfTopLevelItem(items.first()) : -1;
}

// Marks one row as selected, unmarks the others and redraws. With -1 no row stays marked and the
// focus is left where it is.
void TTaskListPage::select(int row)
{
    ListViewData &list = m_manager.list(ReminderManager::Tasks);
    for (int i = 0; i < list.items.size(); ++i)
        list.items[i].selected = i == row;
    RefreshList();
    if (row >= 0)
        lstAufgabe->setFocus();
}

void TTaskListPage::updateButtons()
{
    const bool one = selectedRow() >= 0;
    for (QPushButton *b : {btnKopiere, btnAendern, btnLoeschen, btnErledigt})
        b->setEnabled(one);
}

void TTaskListPage::itemChanged(QTreeWidgetItem *item, int column)
{
    // Only column 0 carries the tick, and ticks set while the tree is being filled come from the
    // list itself.
    if (m_filling || column != 0)
        return;
    ListViewData &list = m_manager.list(ReminderManager::Tasks);
    const int row = lstAufgabe->indexOfTopLevelItem(item);
    if (row < 0 || row >= list.items.size())
        return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    // A new text or icon in column 0 sends the same signal as a tick, so the stored state is
    // compared first; otherwise such a signal would mark the list as unsaved.
    if (list.items[row].checked != ticked) {
        list.items[row].checked = ticked;
        MarkTasksChanged();
    }
}

void TTaskListPage::MarkTasksChanged()
{
    m_manager.setTasksChanged(true);
    btnSave->setEnabled(true);
    btnReset->setEnabled(true);
    if (OnCaptionChanged)
        OnCaptionChanged();
}

void TTaskListPage::MarkTasksSaved()
{
    m_manager.setTasksChanged(false);
    btnSave->setEnabled(false);
    btnReset->setEnabled(false);
    // Disabling the button that was just pressed takes the focus from it, so the list gets it, but
    // not while the page is hidden.
    if (isVisible())
        lstAufgabe->setFocus();
    if (OnCaptionChanged)
        OnCaptionChanged();
}

bool TTaskListPage::AnyTaskTicked() const
{
    for (const ListViewItem &row : m_manager.list(ReminderManager::Tasks).items)
        if (row.checked)
            return true;
    return false;
}

bool TTaskListPage::editTask(TaskPlanDialog &editor)
{
    if (RunEditor)
        return RunEditor(editor);
    return editor.exec() == QDialog::Accepted;
}

// Opens the editor for a new task, or for a copy of the selected row, and appends the result after
// OK. A full list is refused before the editor opens, so no input is lost.
void TTaskListPage::EditNewTask(bool copy)
{
    ListViewData &list = m_manager.list(ReminderManager::Tasks);
    if (ReminderListFull(list)) {
        ShowMessage(MessageKind::Information, text(3888), text(3889));
        return;
    }
    const int row = selectedRow();
    auto *editor = new TaskPlanDialog(now(), ActivityNames ? ActivityNames() : QStringList(), this);
    // The dialog's constructor asks for deletion on close. That is switched off here because
    // Values() is read after the editor has closed; in return the dialog must be deleted by hand
    // below.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    taskPlanDialog = editor;
    editor->Absences = m_manager.absenceTable();
    // A copy without a selected row, or of a row without text, falls back to an empty new task.
    if (!copy || row < 0 || list.items[row].caption.isEmpty())
        editor->PrepareNew();
    else
        editor->PrepareCopy(TaskRowTextsOf(list.items[row]));
    // The editor runs its own event loop, in which this page can be destroyed. After that neither
    // members nor the editor, a child of the page, may be touched, hence the return before the
    // delete.
    const QPointer<TTaskListPage> alive(this);
    const bool ok = editTask(*editor);
    // At the program end the window closes the editor and goes, this page with it.
    if (!alive)
        return;
    if (ok) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ListViewItem added;
        WriteTaskRow(added, editor->Values());
        list.items.append(added);
        const int at = int(list.items.size()) - 1;
        // WriteTaskRow leaves the next date of a recurring task empty, so the manager updates the
        // row before select draws it.
        m_manager.UpdateTask(at, 0, now());
        select(at);
        MarkTasksChanged();
        QApplication::restoreOverrideCursor();
    }
    delete editor;
    // Tells the user when the task just added took the last place: with 1000 rows before, the new
    // one makes 1001 and the list is full.
    if (ReminderListFull(list))
        ShowMessage(MessageKind::Information, text(8255));
}

void TTaskListPage::btnNeuClick()
{
    EditNewTask(false);
}

void TTaskListPage::btnKopiereClick()
{
    EditNewTask(true);
}

void TTaskListPage::btnAendernClick()
{
    const int row = selectedRow();
    // Without a selection the change button acts like the new button.
    if (row < 0) {
        EditNewTask(false);
        return;
    }
    ListViewData &list = m_manager.list(ReminderManager::Tasks);
    auto *editor = new TaskPlanDialog(now(), ActivityNames ? ActivityNames() : QStringList(), this);
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    taskPlanDialog = editor;
    editor->Absences = m_manager.absenceTable();
    editor->PrepareEdit(TaskRowTextsOf(list.items[row]));
    const QPointer<TTaskListPage> alive(this);
    const bool ok = editTask(*editor);
    if (!alive)
        return;
    // The row number was taken before the editor ran, so it is checked again against the present
    // length of the list.
    if (ok && row < list.items.size()) {
        WriteTaskRow(list.items[row], editor->Values());
        m_manager.UpdateTask(row, 0, now());
        select(row);
        MarkTasksChanged();
    }
    delete editor;
}

void TTaskListPage::btnLoeschenClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // tasksBusy is held only while rows are being removed and is cleared before the redraw.
    m_manager.tasksBusy = true;
    ListViewData &list = m_manager.list(ReminderManager::Tasks);
    list.items.removeAt(row);
    m_manager.tasksBusy = false;
    // The row that moved up is selected, or the new last one if the end was deleted: removing
    // index 4 of 5 rows selects 3, and removing the only row gives -1.
    select(row < list.items.size() ? row : int(list.items.size()) - 1);
    MarkTasksChanged();
}

void TTaskListPage::btnErledigtClick()
{
    const int row = selectedRow();
    // The task is passed on by its text, not by its row number, so other rows with the same text
    // are completed along with it.
    if (row >= 0)
        TaskDone(m_manager.list(ReminderManager::Tasks).items[row].caption);
}

void TTaskListPage::TaskDone(const QString &name)
{
    m_manager.TaskDone(name, now());
    RefreshList();
    // The buttons follow the manager's flag here, because the manager decides whether completing
    // the task changed the list.
    btnSave->setEnabled(m_manager.tasksChanged());
    btnReset->setEnabled(m_manager.tasksChanged());
    if (OnCaptionChanged)
        OnCaptionChanged();
}

void TTaskListPage::btnSaveClick()
{
    // After a failed save the mark and the buttons stay as they are, so the changes can still be
    // saved or reset.
    if (m_manager.SaveTasks())
        MarkTasksSaved();
}

void TTaskListPage::btnResetClick()
{
    m_manager.ReloadTasks(true);
    RefreshList();
    MarkTasksSaved();
}

void TTaskListPage::lstAufgabeColumnClick(int column)
{
    m_manager.tasksBusy = true;
    // A first click on a column sorts it ascending and a further click on the same column turns
    // the order round. SortColumn starts at -1, so the very first click is ascending too.
    SortDescending = column == SortColumn ? !SortDescending : false;
    SortColumn = column;
    // Whole rows are moved with their selected mark, so RefreshList selects the same task again at
    // its new place.
    SortTaskRows(m_manager.list(ReminderManager::Tasks), column, SortDescending);
    m_manager.tasksBusy = false;
    RefreshList();
    // A sorted list counts as changed.
    MarkTasksChanged();
}
