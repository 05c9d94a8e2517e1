#pragma once
// The reminder window ReminderWindow: the tabs "Erinnerungen [F5]" (TReminderPage),
// "Aufgaben [F6]" (TTaskListPage) and "CountDown [F7]" (TCountDownPage) over the
// reminder manager's lists. The lists and their minute check live in the reminder module,
// so the window is only their view: closing it hides it while something is left to watch
// and frees it otherwise (DecideClose); at the program end it is freed and the module
// writes the task and count-down lists, unsaved edits included.

#include <QPointer>
#include <QWidget>
#include <array>

#include "foundation/CommandMessage.h"
#include "foundation/DateTime.h"

class QHeaderView;
class QLineEdit;
class QTabWidget;
class TCountDownPage;
class TFormStorage;
class TReminderPage;
class TTaskListPage;
class ReminderManager;

class ReminderWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ReminderWindow(ReminderManager &manager, QWidget *parent = nullptr);
    ~ReminderWindow() override;

    void ReloadTexts();
    // Shows page unless it shows already, as if not chosen by the user.
    void SelectPage(QWidget *page);
    enum Tab { TabReminders, TabTasks, TabCountDowns };
    void SelectTab(Tab tab);
    // The user opened the window (menu, a list button, another tab): it then stays open
    // when its lists become empty.
    void SetOpenedByUser() { m_openedByUser = true; }
    bool OpenedByUser() const { return m_openedByUser; }
    // The three lists shown anew from the manager.
    void RefreshLists();
    // The window closes when the user did not open it (after its last reminder went).
    void CloseUnlessOpenedByUser();
    // A task or count-down editor of this window is open.
    bool EditorOpen() const;

    // "now" for the pages; the wall clock when empty.
    std::function<TDateTime()> Clock;
    TCommandEvent OnSendCommand;

    int Stage = 0;
    QTabWidget *pcntErinnern = nullptr;
    TReminderPage *tabErinnerungen = nullptr;
    TTaskListPage *tabErledigungen = nullptr;
    TCountDownPage *tabCountDown = nullptr;
    // The selected count-down, kept in the settings file.
    QLineEdit *edtSelectedIndex = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void updateCaptions();
    void tabChanged(int index);
    void restoreSelectedCountDown();
    // Each list's header with its section in the position file and its column count.
    struct ColumnStore {
        QHeaderView *header;
        QString section;
        int count;
    };
    std::array<ColumnStore, 3> columnStores() const;
    TDateTime now() const;

    ReminderManager &m_manager;
    TFormStorage *m_storage = nullptr;
    bool m_openedByUser = false;
    bool m_programSelects = false;
    QWidget *m_currentPage = nullptr;
    QHash<QWidget *, QPointer<QWidget>> m_pageFocus;
    quintptr m_returnWindow = 0;
};

inline QPointer<ReminderWindow> reminderWindow;

// The reminder window, made when it does not exist; null while the reminder module is not
// there yet.
ReminderWindow *OpenReminderWindow();
