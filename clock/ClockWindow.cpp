#include "clock/ClockWindow.h"
#include "exchange/AboutBoxDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityChooser.h"
#include "activities/ActivityNames.h"
#include "clock/ActivityMenus.h"
#include "clock/ClientLink.h"
#include "clock/ClockLifecycle.h"
#include "clock/ClockOptions.h"
#include "clock/ClockPanel.h"
#include "clock/ClockPlacement.h"
#include "clock/ClockRemote.h"
#include "clock/ClockWindowParts.h"
#include "clock/ClockWiring.h"
#include "clock/DesktopTools.h"
#include "clock/ProblemReport.h"
#include "clock/ProgramEnd.h"
#include "clock/SetupWizard.h"
#include "clock/SplashScreen.h"
#include "exchange/DebugInfo.h"
#include "exchange/ExportWindow.h"
#include "exchange/FtpClientWindow.h"
#include "exchange/WebUpdate.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/EndNotices.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/IniFile.h"
#include "foundation/LeastSize.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/RemoteInbox.h"
#include "foundation/SafeFile.h"
#include "foundation/StoredDates.h"
#include "foundation/Tag.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/WindowFrame.h"
#include "link/LinkTransport.h"
#include "platform/Desktop.h"
#include "platform/ScreenSaverState.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "reminders/Espeaker.h"
#include "reminders/NoticeDialog.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/ReminderWindow.h"
#include "reminders/SpeechQueue.h"
#include "reminders/Timer.h"
#include "reminders/Timers.h"
#include "reminders/WeekOverviewWindow.h"
#include "settings/MainIniPath.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsWindow.h"
#include "settings/PositionFilesWindow.h"
#include "settings/SettingsStore.h"
#include "tools/CalculatorWindow.h"
#include "tools/Switcher.h"

using namespace clockwindow;

namespace
{

// A time edit of the day state: digits overwrite the mask's places one by one, so "0800"
// typed from the first place gives 08:00.
TMaskEdit *timeEdit(QWidget *parent, const char *name, const QString &mask)
{
    auto *e = new TMaskEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEditMask(mask, FormatSettings.TimeSeparator);
    e->setAlignment(Qt::AlignCenter);
    SetWidthForText(e, QStringLiteral("00:000"), 14);
    return e;
}

} // namespace

ClockWindow::ClockWindow(MonthStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("frmUhr"));
    setTag(this, 1300);
    SystemSaverRuns = [] { return platform::screenSaverActive(); };
    buildWindow();
    m_tools = new TClockDesktopTools(this);
    m_tools->Dispatch.NextDisplayMode = [this] { btnSwitchClick(); };
    // The client shows or hides its window.
    m_tools->Dispatch.ToggleClient = [this] { QueueClientItem(QStringLiteral("2CLICK_BUTTON")); };
    // Macros go to the remote-control queue (the inbox until the interpreter runs).
    m_tools->Actions.Queue = [this](const QStringList &commands, bool atFront) {
        if (m_remote)
            QueueRemoteCommands(commands, atFront);
        else
            RemoteCommands().enqueue(commands, atFront);
    };
    m_tools->Actions.CommandsPending = [this] { return m_remote && !m_remote->Runner().idle(); };
    m_tools->Idle.Unavailable = [] {
        if (optionsWindow)
            TIdleDetection::DisableIdleStop(optionsWindow->Settings());
        ShowMessage(MessageKind::Warning, text(1240));
    };
    connect(&RemoteCommands(), &RemoteInbox::showRequested, this, &ClockWindow::BringToFront);
    m_remote = new TClockRemote(*this);
    if (formCreate()) {
        Stage.raise(3);
        m_life = new TClockLifecycle(*this);
    }
}

ClockWindow::~ClockWindow()
{
    Stage.raise(20);
    // The base class hides the window after this body has run; the activation watch must
    // not see that hide as a clock any more.
    delete findChild<QObject *>(QStringLiteral("activationWatch"), Qt::FindDirectChildrenOnly);
    // The wizard's steps call into the clock.
    delete setupWizard.data();
}

void ClockWindow::buildWindow()
{
    platform::makeToolWindowOnTop(this);
    // The position goes with the day state (restored at the first show, saved with it).
    new TWindowFrame(this, QStringLiteral("Hauptfenster"), QSize(), TWindowFrame::Placement::ByWindow);
    TWindowFrame::KeepInView(this, QLatin1String(ClockWindowRole));
    // Its size is what it shows, whatever the window system made of it at its first show.
    TWindowFrame::KeepOwnSize(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panContainer = new QFrame(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    outer->addWidget(panContainer);
    auto *col = new QVBoxLayout(panContainer);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    panUhr = new TClockPanel(panContainer);
    panUhr->setObjectName(QStringLiteral("panUhr"));
    QFont big = font();
    big.setPointSize(font().pointSize() + 5);
    big.setBold(true);
    panUhr->setFont(big);
    panUhr->installEventFilter(this);
    col->addWidget(panUhr);
    ActivityMenus = new TActivityMenus(this);
    col->addWidget(ActivityMenus->lblAktivitaet);

    panInfos = new QWidget(panContainer);
    panInfos->setObjectName(QStringLiteral("panInfos"));
    auto *infos = new QVBoxLayout(panInfos);
    infos->setContentsMargins(4, 2, 4, 2);
    panSwitch = new QWidget(panInfos);
    panSwitch->setObjectName(QStringLiteral("panSwitch"));
    auto *sw = new QHBoxLayout(panSwitch);
    sw->setContentsMargins(0, 0, 0, 0);
    cbxNachHause = new QCheckBox(panSwitch);
    cbxNachHause->setObjectName(QStringLiteral("cbxNachHause"));
    setTag(cbxNachHause, 8916);
    sw->addWidget(cbxNachHause);
    infos->addWidget(panSwitch);
    panZeiten = new QWidget(panInfos);
    panZeiten->setObjectName(QStringLiteral("panZeiten"));
    auto *grid = new QGridLayout(panZeiten);
    grid->setContentsMargins(0, 0, 0, 0);
    edtArbeitsbeginn = timeEdit(panZeiten, "edtArbeitsbeginn", QStringLiteral("!90:00;1;_"));
    edtPause = timeEdit(panZeiten, "edtPause", QStringLiteral("!0:00;1;_"));
    edtPlanArbeitszeit = timeEdit(panZeiten, "edtPlanArbeitszeit", QStringLiteral("!90:00;1;_"));
    const std::pair<int, TMaskEdit *> rows[] = {
        {2642, edtArbeitsbeginn}, {2643, edtPause}, {2647, edtPlanArbeitszeit}};
    int r = 0;
    for (const auto &[tag, edit] : rows) {
        auto *l = new QLabel(panZeiten);
        l->setObjectName(QStringLiteral("lbl") + edit->objectName().mid(3));
        setTag(l, tag);
        l->setBuddy(edit);
        grid->addWidget(l, r, 0);
        grid->addWidget(edit, r++, 1);
        edit->installEventFilter(this);
    }
    infos->addWidget(panZeiten);
    col->addWidget(panInfos);
    panSwitch->hide();
    panZeiten->hide();
    panInfos->hide();

    connect(cbxNachHause, &QCheckBox::clicked, this, &ClockWindow::cbxNachHauseClick);
    // Only a complete time reaches the day; a half-typed one waits for more digits and,
    // when the edit is left, gives way to the last complete time.
    connect(edtArbeitsbeginn, &QLineEdit::textEdited, this, [this] {
        if (Stage.value() > 6 && edtArbeitsbeginn->isComplete())
            m_day.setBeginText(edtArbeitsbeginn->maskText());
    });
    connect(edtPlanArbeitszeit, &QLineEdit::textEdited, this, [this] {
        if (Stage.value() > 6 && edtPlanArbeitszeit->isComplete())
            m_day.setPlannedText(edtPlanArbeitszeit->maskText());
    });

    popupTray = new QMenu(this);
    popupTray->setObjectName(QStringLiteral("popupTray"));
    mnuZeiten = popupTray->addAction(QString());
    mnuZeiten->setObjectName(QStringLiteral("mnuZeiten"));
    setTag(mnuZeiten, 8920);
    mnuZeiten->setCheckable(true);
    mnuAbwesenheit = popupTray->addAction(QString());
    mnuAbwesenheit->setObjectName(QStringLiteral("mnuAbwesenheit"));
    setTag(mnuAbwesenheit, 8921);
    mnuAbwesenheit->setCheckable(true);
    connect(mnuZeiten, &QAction::triggered, this, [this] { toggleInfos(mnuZeiten, panZeiten); });
    connect(mnuAbwesenheit, &QAction::triggered, this, [this] { toggleInfos(mnuAbwesenheit, panSwitch); });
    popupTray->addSeparator();
    auto addWindowIn = [this](QMenu *menu, const char *name, int tag,
                              std::function<QWidget *()> window) -> QAction * {
        QAction *a = menu->addAction(QString());
        a->setObjectName(QLatin1String(name));
        setTag(a, tag);
        connect(a, &QAction::triggered, this, [window] {
            if (QWidget *w = window()) {
                w->show();
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
                w->raise();
                w->activateWindow();
            }
        });
        return a;
    };
    auto addWindow = [this, addWindowIn](const char *name, int tag, std::function<QWidget *()> window) {
        return addWindowIn(popupTray, name, tag, std::move(window));
    };
    addWindow("mnuOptionen", 1004, [] { return optionsWindow.data(); });
    addWindow("mnuProtokollierung", 8922, [] { return protocolWindow.data(); });
    addWindow("mnuAktivitaeten", 8923, [] { return activitiesWindow.data(); });
    // Created on demand; it finds the protocol window by itself.
    addWindow("mnuFeiertage", 7850, [] { return ShowHolidayWindow(); });
    addWindow("mnuExport", 7417, [] { return ShowExportWindow(); });
    addWindow("mnuUpdate", 1876, [] { return ShowUpdateWindow(); });
    addWindow("mnuFtpClient", 1874, [] { return OpenFtpClient(false); });
    // The small tools: the mini-timer, the week overview and the task list.
    QMenu *tools = popupTray->addMenu(QString());
    tools->setObjectName(QStringLiteral("mnuTools"));
    setTag(tools->menuAction(), 8250);
    addWindowIn(tools, "mnuTimer", 8251, [this]() -> QWidget * {
        return OpenMiniTimer([this](QObject *sender, const CommandMessage &m) { ExecuteCommand(sender, m); });
    });
    addWindowIn(tools, "mnuTimers", 8208, [this]() -> QWidget * { return OpenEightTimers(); });
    addWindowIn(tools, "mnuWochenuebersicht", 8252, [] { return OpenWeekOverview(); });
    addWindowIn(tools, "mnuVariablenAnzeigen", 1884, [] { return ShowDebugInfoWindow(ProgramBuildTime()); });
    // The reminder window from the menu stays open with empty lists; each item shows its tab.
    const auto openReminderPage = [this](ReminderWindow::Tab page) {
        return [this, page]() -> QWidget * {
            ensureReminders();
            ReminderWindow *w = OpenReminderWindow();
            if (!w)
                return nullptr;
            w->SetOpenedByUser();
            w->RefreshLists();
            w->SelectTab(page);
            return w;
        };
    };
    addWindowIn(tools, "mnuAktivitaetenerinnerung", 8157, openReminderPage(ReminderWindow::TabReminders));
    addWindowIn(tools, "mnuErledigungen", 8253, openReminderPage(ReminderWindow::TabTasks));
    addWindowIn(tools, "mnuCountdown", 8158, openReminderPage(ReminderWindow::TabCountDowns));
    // The tray menu has no letter left for the team calendar; it sits with the tools.
    addWindowIn(tools, "mnuAbwesenheiten", 8200, [] { return ShowAbsenceWindow(AbsenceWindow::TeamPage); });
    addWindowIn(tools, "mnuZeitRechner", 8258, [] { return OpenCalculator(); });
    addWindowIn(tools, "mnuEspeak", 8300, [this]() -> QWidget * {
        ensureReminders();
        return ShowEspeakWindow();
    });
    // The place of the main parameter file, and the position files of past screen layouts.
    addWindowIn(tools, "mnuHauptparameterdatei", 5422, []() -> QWidget * {
        MainIniDialog::Open();
        return mainIniDialog.data();
    });
    addWindowIn(tools, "mnuScreenFiles", 5423, []() -> QWidget * {
        PositionFilesWindow::Open();
        return positionFilesWindow.data();
    });
    QAction *info = popupTray->addAction(QString());
    info->setObjectName(QStringLiteral("mnuInfo"));
    setTag(info, 1010);
    connect(info, &QAction::triggered, this, [this] { ShowAboutBox(); });
    mnuLanguage = popupTray->addMenu(QString());
    mnuLanguage->setObjectName(QStringLiteral("mnuLanguage"));
    setTag(mnuLanguage->menuAction(), 1009);
    auto *languages = new QActionGroup(mnuLanguage);
    for (auto [name, tag] : {std::pair{"mnuDeutsch", 1058}, std::pair{"mnuEnglish", 1059}}) {
        QAction *a = mnuLanguage->addAction(QString());
        a->setObjectName(QLatin1String(name));
        setTag(a, tag);
        a->setCheckable(true);
        languages->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { mnuSpracheClick(a); });
    }
    popupTray->addSeparator();
    QAction *quit = popupTray->addAction(QString());
    quit->setObjectName(QStringLiteral("mnuBeenden"));
    setTag(quit, 8924);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    ActivityMenus->AddTrayItems(popupTray);
    ActivityMenus->IsRunning = [this] { return Stage.value() > 6; };
    ActivityMenus->SaveDayState = [this] {
        m_day.v.mnuAktivitaetenErfassen1_Checked = ActivityRecording;
        SaveDayState();
    };
    ActivityMenus->OnCurrentActivityChanged = [this](const QString &name, const QString &begin) {
        m_day.setCurrentActivity(name);
        m_day.v.lblAktBeginn_Caption = begin;
        if (Stage.value() > 6) {
            SaveDayState();
            // The client shows the new activity with its begin.
            QueueClientItem(CurrentActivityItem(ActivityRecording,
                                                IsActivityTextEither(name, txtNotAvailable), name, begin));
        }
    };
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popupTray->popup(mapToGlobal(p)); });
    buildShell();

    timUhrzeit = new QTimer(this);
    timUhrzeit->setObjectName(QStringLiteral("timUhrzeit"));
    timUhrzeit->setSingleShot(true);
    timUhrzeit->setTimerType(Qt::PreciseTimer);
    connect(timUhrzeit, &QTimer::timeout, this, &ClockWindow::timUhrzeitTimer);
    m_tim200ms = new QTimer(this);
    m_tim200ms->setObjectName(QStringLiteral("tim200ms"));
    m_tim200ms->setTimerType(Qt::CoarseTimer);
    connect(m_tim200ms, &QTimer::timeout, this, &ClockWindow::on200ms);
    m_tim200ms->start(200);
    // The work of every second and minute runs with the clock's own tick (timUhrzeitTimer).
    m_wiring = std::make_unique<TClockWiring>(*this);
}

void ClockWindow::QueueRemoteCommands(const QStringList &commands, bool atFront)
{
    if (Terminating || commands.isEmpty())
        return;
    if (atFront)
        m_remote->Runner().prepend(commands);
    else
        m_remote->Runner().append(commands);
}

void ClockWindow::toggleInfos(QAction *action, QWidget *panel)
{
    // isHidden, not isVisible: the panels sit in panInfos, which may be hidden itself.
    panel->setHidden(!panel->isHidden());
    action->setChecked(!panel->isHidden());
    panInfos->setHidden(panZeiten->isHidden() && panSwitch->isHidden());
    m_day.v.mnuZeiten_Checked = mnuZeiten->isChecked();
    m_day.v.mnuAbwesenheit_Checked = mnuAbwesenheit->isChecked();
    // The layouts take the change now: the window's least size from a shown panel would
    // otherwise keep the window tall after the panel went.
    for (QLayout *l : {panInfos->layout(), panContainer->layout(), layout()})
        if (l) {
            l->invalidate();
            l->activate();
        }
    adjustSize();
    // Showing the times puts the caret into the begin of work.
    if (panel == panZeiten && !panZeiten->isHidden() && Stage.value() > 6) {
        activateWindow();
        edtArbeitsbeginn->setFocus(Qt::OtherFocusReason);
    }
}

QString ClockWindow::clockText() const
{
    return panUhr->text();
}

QString ClockWindow::clockHint() const
{
    return panUhr->hint();
}

void ClockWindow::cbxNachHauseClick(bool checked)
{
    if (m_syncing)
        return;
    m_day.setWorkEnded(checked, Now(), StoredDateFormat);
    // An absence the user ends is no longer the standby's: a later standby toggle is a standby.
    if (!checked && m_life)
        m_life->ClearHibernateAbsence();
    // Work goes on: its activity is asked for, unless the client's switch names it.
    AskActivityPending = !checked && ActivityRecording && !SwitchFromClient;
    // The clock follows the log's new record at once: a save right after (the program's
    // end) keeps the absence or the placeholder, not the activity before it.
    ActivityMenus->Housekeeping();
    syncEditsFromDay();
    perSecondDisplay();
    if (Stage.value() > 6)
        SaveDayState();
}

bool ClockWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == panUhr) {
        if (clockPanelMouse(e))
            return true;
    } else if (watched == edtPause || watched == edtArbeitsbeginn || watched == edtPlanArbeitszeit) {
        auto *edit = static_cast<TMaskEdit *>(watched);
        if (e->type() == QEvent::FocusIn) {
            if (edit == edtPause)
                m_day.pauseEnter();
            else
                edit == edtArbeitsbeginn ? m_day.beginEditing(true) : m_day.planEditing(true);
            // Typing starts at the first place, after a click has placed the caret.
            QTimer::singleShot(0, edit, [edit] {
                if (edit->hasFocus())
                    edit->setSelection(0, 1);
            });
        } else if (e->type() == QEvent::KeyPress && edit == edtPause && Stage.value() > 6) {
            m_day.pauseKey();
        } else if (e->type() == QEvent::FocusOut) {
            // The keys typed last are read before the field is.
            edit->endTyping();
            if (edit == edtPause)
                m_day.pauseExit(edit->isComplete() ? edit->maskText() : QString());
            else
                edit == edtArbeitsbeginn ? m_day.beginEditing(false) : m_day.planEditing(false);
            syncEditsFromDay();
            if (Stage.value() > 6)
                SaveDayState();
        }
    }
    return QWidget::eventFilter(watched, e);
}

void ClockWindow::SaveDayState()
{
    if (!m_placement || UserIniFile.isEmpty())
        return; // stopped during the creation: the stored day stays as it was
    if (SkipDataSave)
        return; // the settings file was replaced underneath: this day state is older
    // Once the start has read the day, the position file names the version that wrote it.
    if (Stage.value() > 5)
        static_cast<ClockPlacement *>(m_placement.get())->VersionHint = ProgramVersion;
    SaveFormPlacementToPosFile(m_placement.get());
    // The client saves its bar into the same file, and both save as the session ends.
    const FileUpdateLock lock(UserIniFile);
    TMemIniFile ini(UserIniFile);
    // Writing a document that could not be read would drop every other section.
    if (m_settingsUnreadable || !ini.errorString().isEmpty())
        return;
    m_day.v.lblVersion_Caption = ProgramVersion;
    daystate::Save(ini, m_day.v);
    ini.UpdateFile();
}

void ClockWindow::EndProgram()
{
    if (m_ended)
        return;
    // Asked while the first show reads the day (a message of the start waits for its click,
    // the session ends meanwhile): the day is not in memory yet, and saved now an empty one
    // would go over it. The end follows at once when the show is done.
    if (m_showingFirst) {
        m_endPending = true;
        return;
    }
    m_ended = true;
    // Nobody waits for a box at the end, and one would hold the end until the session kills
    // the program: what a save of the end (or of a window that closes after it) has to tell
    // is kept for the next start.
    HoldMessagesUntilExit(UserDir);
    stopLink();
    Stage.raise(12);
    timUhrzeit->stop();
    // From here on no window asks anything and no timer starts a new task.
    Terminating = true;
    stopSpeechAtEnd();
    closeOtherWindowsAtEnd();
    // "Arbeit beendet" at the end: the end of work is recorded now, not by a later tick.
    if (m_placement && clockoptions::boolValue(QStringLiteral("cbxArbeitsende")) && m_day.workDayRunning()) {
        cbxNachHause->setChecked(true);
        cbxNachHauseClick(true);
    }
    // Data files replaced underneath (a restore, a data folder taken over): what this
    // session holds is older than what is on the disk, and nothing of it is written.
    if (Stage.value() >= 12 && m_placement && !SkipDataSave) {
        const TDateTime now = RoundToMinute(Now());
        // The log's running records end now; a restart books the time in between.
        endActivitiesAt(now);
        // The windows' stored settings, among them the month of the last archiving and the
        // once-only conversion: without them every start would repeat both.
        if (protocolWindow)
            protocolWindow->SaveSettings();
        if (activitiesWindow)
            activitiesWindow->SaveSettings();
        m_day.v.lblProgEnde_Caption = FormatStored(StoredDateFormat + QStringLiteral(" hh:nn"), now);
        // A day the end could not write is named at the next start: through the day state,
        // and, for an end that cannot write the settings file either (a full disk), through
        // the texts kept for the next start.
        const bool written = saveDay(m_day.today());
        m_day.v.lblNichtGeschrieben_Caption = written ? QString() : FormatDateTime(DateFormat, m_day.today());
        if (!written)
            ShowMessage(MessageKind::Warning, Format(text(7649), {m_day.v.lblNichtGeschrieben_Caption}));
        SaveDayState();
    }
    if (Reminders)
        Reminders->EndProgram();
    // Hotkeys given up, the clipboard history saved, a playback stopped.
    m_tools->Stop();
    Terminating = true;
    // Commands still queued are dropped; none runs during or after the end.
    m_remote->Runner().stop();
    if (m_life)
        m_life->EndWait();
    KeepHeldForNextStart();
}

void ClockWindow::stopSpeechAtEnd()
{
    if (Reminders)
        Reminders->Speech().ClearSpeechQueue();
    // Files a speech run of an earlier version or a broken run may have left.
    for (const char *name : {"eSpeak.tmp", "Wave.tmp"})
        if (!UserDir.isEmpty())
            QFile::remove(UserDir + QLatin1String(name));
}

void ClockWindow::closeOtherWindowsAtEnd()
{
    const auto visible = [](QWidget *w) { return w && w->isVisible(); };
    std::vector<programend::CloseStep> steps = {
        // A notice that shows goes first.
        {"frmMeldung", [] { return noticeDialog && MessageWindowShown && noticeDialog->close(); }},
        // The options by Cancel: nothing unsaved is applied at the end.
        {"frmOptionen",
         [visible] {
             if (!visible(optionsWindow))
                 return false;
             optionsWindow->btnAbbrechenClick();
             return true;
         }},
        {"frmProtokoll", [visible] { return visible(protocolWindow) && protocolWindow->CloseWindow(); }},
        {"frmAktivitaeten",
         [visible] { return visible(activitiesWindow) && activitiesWindow->CloseWindow(); }},
    };
    // The others close directly, found by their object names (a class name may change, the
    // names stay); those marked close also while hidden.
    static const std::pair<const char *, bool> direct[] = {
        {"frmPlanErinnerung", false}, {"frmAbwesenheiten", false}, {"frmQuotierung", false},
        {"frmFtpClient", false},      {"frmExport", false},        {"frmUpdate", false},
        {"frmPause", true},           {"frmTimer", false},         {"frmTimers", true},
        {"frmZeitenrechner", false},  {"frmEspeak", false},        {"frmDebugInfo", false},
        {"frmPflege", false},         {"frmWoche", false},         {"frmMainIni", false},
        {"frmAssistent", false},      {"frmGetInfoFile", true}};
    for (const auto &entry : direct)
        steps.push_back({entry.first, [name = entry.first, evenHidden = entry.second] {
                             bool closed = false;
                             for (QWidget *w : QApplication::topLevelWidgets())
                                 if (w->objectName() == QLatin1String(name) &&
                                     (evenHidden || w->isVisible())) {
                                     if (auto *timers = qobject_cast<EightTimersWindow *>(w))
                                         timers->CloseWindow(); // keeps the timers' settings
                                     else
                                         w->close();
                                     closed = true;
                                 }
                             return closed;
                         }});
    programend::CloseInOrder(steps, [] { QApplication::beep(); });
}

EightTimersWindow *ClockWindow::OpenEightTimers()
{
    const bool fresh = !eightTimersWindow;
    EightTimersWindow *w =
        ::OpenEightTimers([this](QObject *sender, const CommandMessage &m) { ExecuteCommand(sender, m); });
    if (fresh) {
        w->Sound = [this]() -> SoundOutput * {
            ensureReminders();
            return Reminders ? &Reminders->Sound() : nullptr;
        };
        w->AddReminder = [this, w](const TimerReminder &r) {
            ensureReminders();
            if (!Reminders)
                return;
            if (w->OnSendCommand)
                Reminders->OnSendCommand = w->OnSendCommand;
            Reminders->Manager().AddReminder(r.text, r.date, r.start, QString(), r.comment,
                                             QStringLiteral("0"), QString(), QString(), KindEightTimers,
                                             false, false);
            if (!PresentationMode && Reminders->EnsureReminderWindow)
                BringWindowToFront(Reminders->EnsureReminderWindow());
        };
    }
    // The timers tick with the housekeeping, which must not sleep while the window exists.
    wakeHousekeeping();
    return w;
}

void ClockWindow::ensureReminders()
{
    if (Reminders || !optionsWindow)
        return;
    Reminders = new ReminderModule(UserDir, UserIniFile, &optionsWindow->Settings(), Now(), this);
    Reminders->OnSendCommand = [this](QObject *sender, const CommandMessage &m) {
        ExecuteCommand(sender, m);
    };
    Reminders->CurrentActivity = [this] { return ActivityMenus->CurrentActivity; };
    Reminders->SplashShowing = [] { return SplashScreen && SplashScreen->isVisible(); };
    Reminders->ChooserOpen = [] { return activityChooser != nullptr; };
    Reminders->LastLogBegin = []() -> QString {
        if (!activitiesWindow || activitiesWindow->Log.RowCount() <= 0)
            return QString();
        return activitiesWindow->Log.Cell(activitiesWindow->Log.LastRow(), TActivityLog::colBegin).left(5);
    };
    Reminders->OpenMiniTimer = [this] {
        if (MiniTimerWindow *t = OpenMiniTimer(
                [this](QObject *sender, const CommandMessage &m) { ExecuteCommand(sender, m); })) {
            t->show();
            t->raise();
        }
    };
    optionsWindow->OnSpeak = [](const QStringList &options, const QString &text) {
        Reminders->Speech().SpeakText(options, text, false, QString(), Now());
    };
    Reminders->ServeOptions(*optionsWindow);
    optionsWindow->ShowBalloon = [this](const QString &title, const QString &text) {
        ShowTrayBalloon(title, text);
    };
    // Reminders left open by the last session come up once the start-up has settled.
    Reminders->RequestAutoShow();
}

void ClockWindow::closeEvent(QCloseEvent *e)
{
    EndProgram();
    Stage.raise(16);
    e->accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void ClockWindow::ExecuteCommand(QObject *, const CommandMessage &message)
{
    m_wiring->Commands.ExecuteCommand(message);
    // A command may have switched the activity: the clock follows at once.
    ActivityMenus->Housekeeping();
}

void ClockWindow::RunMacro(QObject *, const QString &name, const QString &macroText, bool atFront)
{
    m_tools->Actions.RunMacro(name, macroText, atFront);
}

void ClockWindow::ConnectOptions(OptionsWindow *options)
{
    m_tools->ConnectOptions(options);
    connectPickers(options);
}

void ClockWindow::StartBackupNow(QObject *)
{
    if (m_life)
        m_life->StartBackup(1);
}
void ClockWindow::mnuUpdateClick(QObject *)
{
    ShowUpdateWindow();
}

void ClockWindow::WizardFinished(QObject *)
{
    if (optionsWindow)
        optionsWindow->btnOKClick();
}

void ClockWindow::ApplyIdleDetection(QObject *)
{
    m_tools->Idle.Apply(Stage.value(), optionsWindow ? &optionsWindow->Settings() : nullptr);
}
void ClockWindow::TestActivityReminder(QObject *)
{
    // The reminder marks itself shown where it really shows (balloon, window): a test that
    // shows nothing (the window in presentation mode) must not hold back the next ones.
    m_wiring->Engine.Alerts.CheckActivityReminder(true, Now(), ActivityBegin, ActivityMenus->CurrentActivity);
}

void ClockWindow::BringToFront()
{
    if (Terminating || Stage.value() < 7)
        return; // still starting: it shows itself when ready
    if (isMinimized() || !isVisible() || MinimizedToTray) {
        // The client went with the clock: it comes back with it.
        mnuWiederherstellenClick(true);
    } else if ((m_link && m_link->SaverRunning) || ScreenSaverActive) {
        return; // never over a screen saver
    } else {
        show();
        raise();
        activateWindow();
    }
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("front"));
}

void ClockWindow::ShowAboutBox()
{
    static TAboutBoxDlg about;
    if (about.IsShowing()) {
        about.BringToFront();
        return;
    }
    // The product is named as the clock's caption names it, in the language in use.
    about.ProductName = windowTitle();
    about.Version = AboutVersionLine(ProgramVersion, ProgramBuildTime());
    about.Copyright = QStringLiteral("\u00a9 tymclock");
    about.Comments = text(1382);
    about.Language = LanguageOffset == LanguageEnglish ? TAboutBoxDlg::lnEnglish : TAboutBoxDlg::lnGerman;
    hookAboutBox(about);
    about.Execute(false);
}
