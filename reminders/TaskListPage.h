#pragma once
// The task tab "Aufgaben [F6]" of the reminder window: the recurring and one-time tasks of
// ToDo.lst with their ticks, the buttons new, copy, change, delete, done, save and reset,
// sorting by column and the unsaved-changes mark. The rows live in the reminder manager's
// task list; the editor of one task is TaskPlanDialog.

#include <QWidget>
#include <functional>

#include "foundation/DateTime.h"

class QPushButton;
class ColumnFit;
class QTreeWidget;
class QTreeWidgetItem;
class ReminderManager;
class TaskPlanDialog;

class TTaskListPage : public QWidget
{
    Q_OBJECT
public:
    TTaskListPage(ReminderManager &manager, QWidget *parent = nullptr);

    void btnNeuClick();
    void btnKopiereClick();
    void btnAendernClick();
    void btnLoeschenClick();
    void btnErledigtClick();
    void btnSaveClick();
    void btnResetClick();
    void lstAufgabeColumnClick(int column);
    // Completes every task with that text (also for the reminder tab's take-over buttons).
    void TaskDone(const QString &name);
    void MarkTasksChanged();
    void MarkTasksSaved();
    bool AnyTaskTicked() const;
    // The rows of the manager's list shown anew.
    void RefreshList();
    void ReloadTexts();
    // The tab caption: "Aufgaben [F6]", with "* " in front while there are unsaved changes.
    QString TabCaption() const;

    // "now"; the wall clock when empty.
    std::function<TDateTime()> Clock;
    // The activity names the editor offers.
    std::function<QStringList()> ActivityNames;
    // Shows the editor modally; true for OK. The dialog's exec() when empty.
    std::function<bool(TaskPlanDialog &editor)> RunEditor;
    // The caption of the tab changed (the mark was set or cleared).
    std::function<void()> OnCaptionChanged;
    // A button was pressed by the user.
    std::function<void()> OnOpenedByUser;

    QTreeWidget *lstAufgabe = nullptr;
    QPushButton *btnNeu = nullptr, *btnKopiere = nullptr, *btnAendern = nullptr, *btnLoeschen = nullptr,
                *btnErledigt = nullptr, *btnSave = nullptr, *btnClose = nullptr, *btnReset = nullptr;
    int SortColumn = -1;
    bool SortDescending = false;

private:
    void EditNewTask(bool copy);
    bool editTask(TaskPlanDialog &editor);
    int selectedRow() const;
    void select(int row);
    void updateButtons();
    void itemChanged(QTreeWidgetItem *item, int column);
    TDateTime now() const;

    ReminderManager &m_manager;
    bool m_filling = false;
    ColumnFit *m_columnFit = nullptr;
};
