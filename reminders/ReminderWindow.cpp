/*
 * Joins the three pages to the manager's lists and to the reminder module, and governs how the
 * window opens, changes tabs, hides and goes away. The constructor wires page callbacks, restores
 * stored settings and picks the first page; closeEvent stores those settings again and lets
 * DecideClose choose the outcome. Stage runs from 0 while building through 1 when built and 2 once
 * shown to 3 when closing for good. Two flags work together: m_programSelects marks tab changes
 * made by code, so that only the user's own set m_openedByUser, which keeps an emptied window from
 * closing by itself.
 */
#include "reminders/ReminderWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/FormStorage.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/X11Session.h"
#include "reminders/CountDownPage.h"
#include "reminders/CountDownPlanDialog.h"
#include "reminders/PageParts.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/ReminderPage.h"
#include "reminders/ReminderTab.h"
#include "reminders/TaskListPage.h"
#include "reminders/TaskPlanDialog.h"
#include "tools/Switcher.h"
#include "tools/SwitcherEntry.h"

ReminderWindow::ReminderWindow(ReminderManager &manager, QWidget *parent)
    : QWidget(parent, Qt::Window), m_manager(manager)
{
    Stage = 0;
    setObjectName(QStringLiteral("frmPlanErinnerung"));
    // An accepted close deletes the window, so closeEvent has to ignore the event whenever the
    // object is to live on.
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QStringLiteral("Erinnerung"), QSize(600, 326));
    new TSwitcherEntry(this);
    setTag(this, 3400);
    setWindowIcon(QApplication::windowIcon());
    // Holds during the whole construction, so no page change made here counts as the user's
    // choice.
    m_programSelects = true;

    pcntErinnern = new QTabWidget(this);
    pcntErinnern->setObjectName(QStringLiteral("pcntErinnern"));
    // The pages ask through now() at each call, so a Clock assigned after construction still
    // reaches them.
    const auto clock = [this] { return now(); };
    const auto byUser = [this] { m_openedByUser = true; };

    tabErinnerungen = new TReminderPage(manager, pcntErinnern);
    tabErinnerungen->Clock = clock;
    tabErinnerungen->OnOpenedByUser = byUser;
    // OnSendCommand is looked up when a command is sent, since OpenReminderWindow sets it only
    // after the constructor has returned.
    tabErinnerungen->SendCommand = [this](QObject *sender, const CommandMessage &m) {
        if (OnSendCommand)
            OnSendCommand(sender, m);
    };
    // The module and its hook are both tested at each call; without them the chooser counts as
    // closed, and the last log begin below reads as empty.
    tabErinnerungen->ChooserExists = [] {
        return Reminders && Reminders->ChooserOpen && Reminders->ChooserOpen();
    };
    tabErinnerungen->LastLogBegin = [] {
        return Reminders && Reminders->LastLogBegin ? Reminders->LastLogBegin() : QString();
    };
    tabErinnerungen->OpenMiniTimer = [] {
        if (Reminders && Reminders->OpenMiniTimer)
            Reminders->OpenMiniTimer();
    };
    // tabErledigungen is made further down; the callback reads the member only when it runs, so it
    // must not be called before the constructor has got that far.
    tabErinnerungen->TaskDone = [this](const QString &name) {
        tabErledigungen->TaskDone(name);
        RefreshLists();
        if (m_manager.list(ReminderManager::Reminders).items.isEmpty())
            CloseUnlessOpenedByUser();
    };
    tabErinnerungen->EditTask = [this](const QString &name, int priority) {
        const ListViewData &tasks = m_manager.list(ReminderManager::Tasks);
        // The first pass wants caption and priority together, so of two tasks with the same name
        // the one with the reminder's priority is found. The second pass settles for the first
        // task with that name, which still finds a task whose priority differs from the one passed
        // in.
        int found = -1;
        for (int i = 0; i < tasks.items.size() && found < 0; ++i)
            if (tasks.items[i].caption == name && tasks.items[i].subItems.value(0).toInt() == priority)
                found = i;
        for (int i = 0; i < tasks.items.size() && found < 0; ++i)
            if (tasks.items[i].caption == name)
                found = i;
        if (found < 0)
            return;
        SelectPage(tabErledigungen);
        ListViewData &list = m_manager.list(ReminderManager::Tasks);
        // Exactly one row is left selected in the data, and the page is refreshed from it before
        // its edit handler runs.
        for (int i = 0; i < list.items.size(); ++i)
            list.items[i].selected = i == found;
        tabErledigungen->RefreshList();
        tabErledigungen->btnAendernClick();
    };
    tabErinnerungen->OnEmptied = [this] { CloseUnlessOpenedByUser(); };
    connect(tabErinnerungen->btnClose2, &QPushButton::clicked, this, &QWidget::close);

    tabErledigungen = new TTaskListPage(manager, pcntErinnern);
    tabErledigungen->Clock = clock;
    tabErledigungen->ActivityNames = [] { return ActivityNames; };
    tabErledigungen->OnCaptionChanged = [this] { updateCaptions(); };
    tabErledigungen->OnOpenedByUser = byUser;
    // Hiding and freeing both clear the flag in closeEvent, so setting it here lasts only when an
    // open editor keeps the window up.
    connect(tabErledigungen->btnClose, &QPushButton::clicked, this, [this] {
        m_openedByUser = true;
        close();
    });

    tabCountDown = new TCountDownPage(manager, pcntErinnern);
    tabCountDown->Clock = clock;
    tabCountDown->OnCaptionChanged = [this] { updateCaptions(); };
    tabCountDown->OnOpenedByUser = byUser;
    connect(tabCountDown->btnCDClose, &QPushButton::clicked, this, [this] {
        m_openedByUser = true;
        close();
    });

    // The order of these calls fixes the indexes 0, 1 and 2 that the Tab enum and updateCaptions
    // count on.
    pcntErinnern->addTab(tabErinnerungen, QString());
    pcntErinnern->addTab(tabErledigungen, QString());
    pcntErinnern->addTab(tabCountDown, QString());
    // Connected after the pages are added, because the first addTab already makes a page current
    // and would call tabChanged during the setup.
    connect(pcntErinnern, &QTabWidget::currentChanged, this, &ReminderWindow::tabChanged);

    // This field is never shown; it exists so that the form storage can keep the index as a text
    // property under the name listed below.
    edtSelectedIndex = new QLineEdit(this);
    edtSelectedIndex->setObjectName(QStringLiteral("edtSelectedIndex"));
    edtSelectedIndex->setText(QStringLiteral("0"));
    edtSelectedIndex->hide();

    auto *main = new QVBoxLayout(this);
    main->addWidget(pcntErinnern);

    const std::pair<int, QWidget *> keys[] = {
        {Qt::Key_F5, tabErinnerungen}, {Qt::Key_F6, tabErledigungen}, {Qt::Key_F7, tabCountDown}};
    for (const auto &[key, page] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // The init capture gives each shortcut its own copy of the page pointer, which outlives
        // the loop variable.
        connect(shortcut, &QShortcut::activated, this, [this, page = page] { SelectPage(page); });
    }

    // The selected count-down is kept in the settings file beside the year files' dates;
    // each writes only its own keys.
    m_storage = new TFormStorage(this, QStringLiteral("FormStorageErinnerung"), QStringLiteral("Erinnerung"),
                                 {QStringLiteral("edtSelectedIndex.Text")});
    // Has to come before restoreSelectedCountDown, which reads the index from the field filled
    // here.
    RestoreFormStorageFromIni(m_storage, QString());
    ReloadTexts();
    // The stored widths first: the lists' fill then widens a column its texts need wider.
    for (const auto &[header, section, count] : columnStores())
        RestoreColumnWidths(header, section, count);
    RefreshLists();
    restoreSelectedCountDown();

    const auto has = [&manager](ReminderManager::List l) { return !manager.list(l).items.isEmpty(); };
    // The first list with rows wins in the order reminders, tasks, count-downs; with all three
    // empty the task page is shown.
    QWidget *first = has(ReminderManager::Reminders)    ? static_cast<QWidget *>(tabErinnerungen)
                     : has(ReminderManager::Tasks)      ? static_cast<QWidget *>(tabErledigungen)
                     : has(ReminderManager::CountDowns) ? static_cast<QWidget *>(tabCountDown)
                                                        : static_cast<QWidget *>(tabErledigungen);
    pcntErinnern->setCurrentWidget(first);
    // Set by hand because the reminder page became current before tabChanged was connected:
    // choosing it again sends no signal, and the focus of the page being left could not be noted
    // later.
    m_currentPage = first;
    m_programSelects = false;
    Stage = 1;
}

ReminderWindow::~ReminderWindow() = default;

// The constructor restores and closeEvent saves through this same table, so section names and
// column counts cannot drift apart.
std::array<ReminderWindow::ColumnStore, 3> ReminderWindow::columnStores() const
{
    // The lists show only their visible columns: 5, 7 and 5.
    return {{{tabErinnerungen->lstErinnerung->header(), QStringLiteral("Reminder-List"), 5},
             {tabErledigungen->lstAufgabe->header(), QStringLiteral("ToDo-List"), 7},
             {tabCountDown->lstTimers->header(), QStringLiteral("CountDown-List"), 5}}};
}

TDateTime ReminderWindow::now() const
{
    return NowBy(Clock);
}

void ReminderWindow::ReloadTexts()
{
    TranslateForm(this);
    tabErinnerungen->ReloadTexts();
    tabErledigungen->ReloadTexts();
    tabCountDown->ReloadTexts();
    updateCaptions();
    // The count-down columns are texts of the language: the minute check writes them anew.
    if (Stage >= 1) {
        m_manager.CheckDueItems(now());
        RefreshLists();
    }
}

void ReminderWindow::updateCaptions()
{
    pcntErinnern->setTabText(0, text(8151));
    pcntErinnern->setTabText(1, tabErledigungen->TabCaption());
    pcntErinnern->setTabText(2, tabCountDown->TabCaption());
}

void ReminderWindow::RefreshLists()
{
    tabErinnerungen->RefreshList();
    tabErledigungen->RefreshList();
    tabCountDown->RefreshList();
    updateCaptions();
}

void ReminderWindow::restoreSelectedCountDown()
{
    const int count = int(m_manager.list(ReminderManager::CountDowns).items.size());
    bool ok = false;
    // The stored index may no longer fit the list: 7 with three count-downs becomes 2, unreadable
    // or negative text becomes 0, and an empty list gives -1.
    int index = edtSelectedIndex->text().toInt(&ok);
    if (!ok || index < 0)
        index = 0;
    if (index >= count)
        index = count - 1;
    tabCountDown->SelectIndex(index);
}

void ReminderWindow::SelectPage(QWidget *page)
{
    if (!page || pcntErinnern->currentWidget() == page)
        return;
    // The signal reaches tabChanged inside setCurrentWidget, so the flag needs to be up only
    // around that call.
    m_programSelects = true;
    pcntErinnern->setCurrentWidget(page);
    m_programSelects = false;
}

void ReminderWindow::SelectTab(Tab tab)
{
    SelectPage(pcntErinnern->widget(tab));
}

void ReminderWindow::tabChanged(int index)
{
    QWidget *page = pcntErinnern->widget(index);
    // The control that had the focus on the page being left gets it back on return.
    if (m_currentPage) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && m_currentPage->isAncestorOf(focus))
            m_pageFocus[m_currentPage] = focus;
    }
    m_currentPage = page;
    // Only the task and count-down pages count as opened by the user; going back to the reminder
    // page leaves the flag as it was.
    if (!m_programSelects && Stage >= 1 && (page == tabErledigungen || page == tabCountDown))
        m_openedByUser = true;
    // The stored pointers are guarded, so a control deleted meanwhile reads as null and the page's
    // list takes the focus, as it does on a first visit.
    QWidget *target = m_pageFocus.value(page);
    if (!target)
        target = page == tabErinnerungen   ? static_cast<QWidget *>(tabErinnerungen->lstErinnerung)
                 : page == tabErledigungen ? static_cast<QWidget *>(tabErledigungen->lstAufgabe)
                                           : static_cast<QWidget *>(tabCountDown->lstTimers);
    // Hidden windows are passed over, which also covers the page change in the constructor.
    if (target && target->isEnabled() && isVisible())
        target->setFocus();
}

bool ReminderWindow::EditorOpen() const
{
    return taskPlanDialog != nullptr || tabCountDown->EditorOpen();
}

void ReminderWindow::CloseUnlessOpenedByUser()
{
    // This goes through closeEvent like any other close, so the window may still only hide, or
    // stay when an editor is open.
    if (!m_openedByUser)
        close();
}

void ReminderWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (platform::x11::available()) {
        // internalWinId is read because it gives 0 for a widget that has no native window yet,
        // where winId would create one.
        QList<quintptr> own{quintptr(internalWinId())};
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmUhr") && w->internalWinId())
                own << quintptr(w->internalWinId());
        QList<std::pair<quintptr, quintptr>> selectors;
        for (SelectorWindow *s : {selectorWindow.data(), programPicker.data(), macroPicker.data(),
                                  textBlockPicker.data(), clipboardPicker.data(), passwordPicker.data()})
            if (s && s->internalWinId())
                selectors.append({quintptr(s->internalWinId()), s->GetSwitchBackWindow()});
        // The active window is noted at show time for hideEvent, which can no longer find it out
        // once this window has had the focus.
        m_returnWindow = ReturnWindowFor(platform::x11::activeWindow(), own, selectors);
    }
    // Runs at the first show only; later shows find Stage at 2 and leave the count-down selection
    // alone.
    if (Stage < 2) {
        Stage = 2;
        tabCountDown->SelectIndex(tabCountDown->SelectedIndex());
    }
}

void ReminderWindow::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Taking the value also clears it, so each noted window is used at most once. A hide that
    // comes from the window system, such as minimizing, forgets it too but activates nothing.
    const quintptr back = std::exchange(m_returnWindow, 0);
    if (back == 0 || e->spontaneous())
        return;
    // Only a window that is still there and shown gets the focus back.
    if (const auto windows = platform::x11::clientWindows())
        for (const platform::x11::TopLevelWindow &w : *windows)
            if (w.id == back) {
                platform::x11::activateWindow(back);
                break;
            }
}

void ReminderWindow::closeEvent(QCloseEvent *e)
{
    const bool ending = Terminating;
    // A negative index, as for no selection, is stored as 0. This and the saves below run on every
    // close, also one that is then refused or only hides the window.
    edtSelectedIndex->setText(QString::number(qMax(0, tabCountDown->SelectedIndex())));
    SaveFormStorageToIni(m_storage, QString());
    for (const auto &[header, section, count] : columnStores())
        SaveColumnWidths(header, section, count);
    // At the program end the open editors are dismissed; on an ordinary close they stay and are
    // counted by EditorOpen below.
    if (ending) {
        if (taskPlanDialog)
            taskPlanDialog->reject();
        if (countDownPlanDialog)
            countDownPlanDialog->reject();
    }
    // Lists without unsaved edits are written now (the minute check's marks); edits wait
    // for the user's save or the program end, which writes them.
    const auto worthSaving = [this](ReminderManager::List which) {
        // An empty list is written only over an existing file, so that removed rows do not return
        // from it; with no file there, none is created.
        return !m_manager.list(which).items.isEmpty() ||
               QFileInfo::exists(UserDir + ReminderManager::fileName(which));
    };
    if (!m_manager.tasksChanged() && worthSaving(ReminderManager::Tasks))
        m_manager.SaveList(ReminderManager::Tasks);
    if (!m_manager.countDownsChanged() && worthSaving(ReminderManager::CountDowns))
        m_manager.SaveList(ReminderManager::CountDowns);

    // The facts are gathered after the editors were dismissed and the lists saved, and a snoozed
    // reminder alone is enough to keep the window object alive.
    CloseFacts facts;
    facts.programEnding = ending;
    facts.editorOpen = EditorOpen();
    facts.hasReminders = !m_manager.list(ReminderManager::Reminders).items.isEmpty();
    facts.hasSnoozed = !m_manager.list(ReminderManager::Snoozed).items.isEmpty();
    facts.hasCountDowns = !m_manager.list(ReminderManager::CountDowns).items.isEmpty();
    facts.anyTaskTicked = tabErledigungen->AnyTaskTicked();
    switch (DecideClose(facts)) {
    // The flag is not cleared here: the window stays in front of the user, so it still counts as
    // opened by them if it was before.
    case CloseAction::KeepOpen:
        e->ignore();
        return;
    // Ignoring the event prevents the deletion, so hide has to be called separately. The cleared
    // flag lets the next opening start as one made by the program.
    case CloseAction::Hide:
        m_openedByUser = false;
        e->ignore();
        hide();
        return;
    // The accepted event leads to deletion; the guarded reminderWindow pointer then becomes null
    // and OpenReminderWindow makes a fresh window next time.
    case CloseAction::Free:
        Stage = 3;
        m_openedByUser = false;
        e->accept();
        QWidget::closeEvent(e);
        return;
    }
}

void ReminderWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // This event arrives on losing the activation as well as on gaining it, hence the
    // isActiveWindow test; the click handler then runs as if the user had clicked the reminder
    // list.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !Terminating)
        tabErinnerungen->lstErinnerungClick();
}

// Only makes or finds the window; showing it and calling SetOpenedByUser are left to the caller. A
// hidden window is handed back as it is, with its pages and Stage kept.
ReminderWindow *OpenReminderWindow()
{
    if (!Reminders)
        return nullptr;
    if (!reminderWindow) {
        reminderWindow = new ReminderWindow(Reminders->Manager());
        // The module is tested again on each command because the window can outlast it; a command
        // without a receiver is dropped.
        reminderWindow->OnSendCommand = [](QObject *sender, const CommandMessage &m) {
            if (Reminders && Reminders->OnSendCommand)
                Reminders->OnSendCommand(sender, m);
        };
    }
    return reminderWindow;
}
