#include "clock/Main_Werkuhr.h"
#include "exchange/Aboutdlg.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "activities/ActivityNames.h"
#include "activities/Aktivitaeten.h"
#include "activities/FragAkt.h"
#include "clock/ActivityMenus.h"
#include "clock/Assistent.h"
#include "clock/ClientLink.h"
#include "clock/ClockLifecycle.h"
#include "clock/ClockOptions.h"
#include "clock/ClockPanel.h"
#include "clock/ClockPickers.h"
#include "clock/ClockRemote.h"
#include "clock/ClockWiring.h"
#include "clock/DesktopTools.h"
#include "clock/DisplaySettings.h"
#include "clock/LanguageSwitch.h"
#include "clock/LockCommands.h"
#include "clock/ProblemReport.h"
#include "clock/ProgramEnd.h"
#include "clock/SplashScreen.h"
#include "clock/Starten.h"
#include "clock/StartupChecks.h"
#include "clock/UpdateSearch.h"
#include "exchange/DebugInfo.h"
#include "exchange/Exportieren.h"
#include "exchange/FTP_QOR.h"
#include "exchange/WebUpdate.h"
#include "foundation/AppFont.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FileCopy.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/MessageSink.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/RemoteInbox.h"
#include "foundation/SafeFile.h"
#include "foundation/SpeechTexts.h"
#include "foundation/Tag.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/Tools_ListView.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "foundation/WindowTextCheck.h"
#include "link/LinkTransport.h"
#include "platform/Desktop.h"
#include "platform/Monitors.h"
#include "platform/Session.h"
#include "platform/SystemFacts.h"
#include "protocol/Abwesenheiten.h"
#include "protocol/DayRows.h"
#include "protocol/Protokoll.h"
#include "protocol/Quotierung.h"
#include "reminders/Aktiv_Erinnern.h"
#include "reminders/Arbeitsende.h"
#include "reminders/Espeaker.h"
#include "reminders/Meldung.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/RoterRahmen.h"
#include "reminders/SpeechQueue.h"
#include "reminders/Timer.h"
#include "reminders/Timers.h"
#include "reminders/Wochenuebersicht.h"
#include "settings/ClockColours.h"
#include "settings/KeyFiles.h"
#include "settings/MainIniPath.h"
#include "settings/MaskEdit.h"
#include "settings/Optionen.h"
#include "settings/Pflege.h"
#include "settings/SettingsStore.h"
#include "settings/Volumes.h"
#include "tools/CalculatorWindow.h"
#include "tools/Switcher.h"

#ifndef TYM_VERSION
#define TYM_VERSION "0.0.0"
#endif

namespace
{

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

// Every window of the program, in the order of their object names: a walk over them all
// reaches the windows added later too and goes the same way at every run (Qt lists them in
// no fixed order).
QWidgetList windowsByName()
{
    QWidgetList windows = QApplication::topLevelWidgets();
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QWidget *a, const QWidget *b) { return a->objectName() < b->objectName(); });
    return windows;
}

QString driveSerialFrom(const QString &machineId)
{
    const QString hex = (machineId + QStringLiteral("00000000")).left(8).toUpper();
    return hex.left(4) + QLatin1Char('-') + hex.mid(4);
}

// The program's date format from the system's short date format.
QString systemDateFormat()
{
    QString f = FormatSettings.ShortDateFormat.toUpper();
    f.replace(u'/', FormatSettings.DateSeparator);
    return f.left(16);
}

// A time edit of the day state: digits overwrite the mask's places one by one, so "0800"
// typed from the first place gives 08:00.
TMaskEdit *timeEdit(QWidget *parent, const char *name, const QString &mask)
{
    auto *e = new TMaskEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEditMask(mask, FormatSettings.TimeSeparator);
    e->setAlignment(Qt::AlignCenter);
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 14);
    return e;
}

// Counts keystrokes and mouse presses in any of the program's windows as user input. It is a
// filter of its own: the clock window filters its panel and edits, and an application-wide
// filter on the same object would see each of their events a second time.
class UserInputWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const bool input = e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress;
        if (input)
            LastUserInput = Now();
        // The 200 ms housekeeping sleeps while nothing happens; input and a window coming up
        // wake it (it follows the current activity and blinks what blinks).
        if ((input || (e->type() == QEvent::Show && watched->isWidgetType() &&
                       static_cast<QWidget *>(watched)->isWindow())) &&
            frmUhr && frmUhr->tim200ms() && !frmUhr->tim200ms()->isActive())
            frmUhr->tim200ms()->start();
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

TfrmUhr::TfrmUhr(MonthStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("frmUhr"));
    setTag(this, 1300);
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
        if (frmOptionen)
            TIdleDetection::DisableIdleStop(frmOptionen->Settings());
        ShowMessage(MessageKind::Warning, text(1240));
    };
    connect(&RemoteCommands(), &RemoteInbox::showRequested, this, &TfrmUhr::BringToFront);
    m_remote = new TClockRemote(*this);
    if (formCreate()) {
        Stage.raise(3);
        m_life = new TClockLifecycle(*this);
    }
}

TfrmUhr::~TfrmUhr()
{
    Stage.raise(20);
    // The base class hides the window after this body has run; the activation watch must
    // not see that hide as a clock any more.
    delete findChild<QObject *>(QStringLiteral("activationWatch"), Qt::FindDirectChildrenOnly);
    // The wizard's steps call into the clock.
    delete frmAssistent.data();
}

// The clock sleeps until the next whole second of the wall clock, when the display can
// change; a few milliseconds late, so that the second has surely begun.
void TfrmUhr::armClock()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() % 1000;
    timUhrzeit->start(int(1000 - ms + 3));
}

void TfrmUhr::buildWindow()
{
    platform::makeToolWindowOnTop(this);
    // The position goes with the day state (restored at the first show, saved with it).
    new TWindowFrame(this, QStringLiteral("Hauptfenster"), QSize(), TWindowFrame::Placement::ByWindow);
    TWindowFrame::KeepInView(this, QLatin1String(ClockWindowRole));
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

    connect(cbxNachHause, &QCheckBox::clicked, this, &TfrmUhr::cbxNachHauseClick);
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
    addWindow("mnuOptionen", 1004, [] { return frmOptionen.data(); });
    addWindow("mnuProtokollierung", 8922, [] { return frmProtokoll.data(); });
    addWindow("mnuAktivitaeten", 8923, [] { return frmAktivitaeten.data(); });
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
    const auto reminderWindow = [this](TfrmPlanErinnerung::Tab page) {
        return [this, page]() -> QWidget * {
            ensureReminders();
            TfrmPlanErinnerung *w = OpenReminderWindow();
            if (!w)
                return nullptr;
            w->SetOpenedByUser();
            w->RefreshLists();
            w->SelectTab(page);
            return w;
        };
    };
    addWindowIn(tools, "mnuAktivitaetenerinnerung", 8157, reminderWindow(TfrmPlanErinnerung::TabReminders));
    addWindowIn(tools, "mnuErledigungen", 8253, reminderWindow(TfrmPlanErinnerung::TabTasks));
    addWindowIn(tools, "mnuCountdown", 8158, reminderWindow(TfrmPlanErinnerung::TabCountDowns));
    // The tray menu has no letter left for the team calendar; it sits with the tools.
    addWindowIn(tools, "mnuAbwesenheiten", 8200,
                [] { return ShowAbsenceWindow(TfrmAbwesenheiten::TeamPage); });
    addWindowIn(tools, "mnuZeitRechner", 8258, [] { return OpenCalculator(); });
    addWindowIn(tools, "mnuEspeak", 8300, [this]() -> QWidget * {
        ensureReminders();
        return ShowEspeakWindow();
    });
    // The place of the main parameter file, and the position files of past screen layouts.
    addWindowIn(tools, "mnuHauptparameterdatei", 5422, []() -> QWidget * {
        TfrmMainIni::Open();
        return frmMainIni.data();
    });
    addWindowIn(tools, "mnuScreenFiles", 5423, []() -> QWidget * {
        TfrmPflege::Open();
        return frmPflege.data();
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
    connect(timUhrzeit, &QTimer::timeout, this, &TfrmUhr::timUhrzeitTimer);
    m_tim200ms = new QTimer(this);
    m_tim200ms->setObjectName(QStringLiteral("tim200ms"));
    m_tim200ms->setTimerType(Qt::CoarseTimer);
    connect(m_tim200ms, &QTimer::timeout, this, &TfrmUhr::on200ms);
    m_tim200ms->start(200);
    // The work of every second and minute runs with the clock's own tick (timUhrzeitTimer).
    m_wiring = std::make_unique<TClockWiring>(*this);
}

bool TfrmUhr::formCreate()
{
    move(200, 0);
    ComputerName = QSysInfo::machineHostName();
    WindowsDir.clear();
    DriveSerialNumber = driveSerialFrom(GetWindowsProductId());

    // User identity and language, from the main parameter file.
    {
        MainParameterFile main = OpenMainIni();
        bool ok = false;
        UserIdSource =
            main.ReadString(UserSection, QStringLiteral("UserId-Source"), Portable ? "5" : "3").toInt(&ok);
        if (!ok)
            UserIdSource = Portable ? 5 : 3;
        UserId = UserIdFor(UserIdSource, UserSection, GetWindowsProductId(), GetFirstMacAddress(),
                           DriveSerialNumber, ComputerName,
                           main.ReadString(UserSection, QStringLiteral("PC-ID"), QString()));
        const QString lang = main.ReadBool(QStringLiteral("USB"), QStringLiteral("USB"), false)
                                 ? main.ReadString(QStringLiteral("USB"), QStringLiteral("Language"), "10000")
                                 : main.ReadString(UserSection, QStringLiteral("Language"), "10000");
        LanguageOffset = lang.trimmed() == QLatin1String("0") ? LanguageGerman : LanguageEnglish;
    }
    if (QAction *a = findChild<QAction *>(LanguageOffset ? QStringLiteral("mnuEnglish")
                                                         : QStringLiteral("mnuDeutsch")))
        a->setChecked(true);
    ScrambleKey = DeriveScrambleKey(UserId);
    LoadNameTables();

    TranslateForm(this);
    ProgramTitle = windowTitle();
    QApplication::setApplicationName(ProgramTitle);
    ProgramVersion = ProgramVersionText(QStringLiteral(TYM_VERSION ".0"));
    if (SplashScreen) {
        TranslateForm(SplashScreen);
        SplashScreen->SetCaptions();
        if (!SplashScreen->isVisible())
            SplashScreen->show();
        SplashScreen->repaint();
    }

    const TDateTime now = Now();
    TenHours = EncodeTime(10, 0, 0);
    FifteenMinutes = EncodeTime(0, 15, 0);
    ThirtySeconds = EncodeTime(0, 0, 30);
    OneSecond = EncodeTime(0, 0, 1);
    NextAbsenceSync = RoundToMinute(now + EncodeTime(0, 7, 33));
    LastUserInput = now;
    WorkDayRunning = true;
    ActivityMenusDirty = true;
    FirstStartToday = StandstillWasWork = StandstillWasAbsence = SkipDataSave = PresentationMode = false;
    ActivityReminderShown = false;
    ProgramPasswordKey = 0;
    AwayTotal = AwayNow = WorkEndedAt = 0;
    DateFormat = systemDateFormat();
    DayMonthFormat = DateFormat.left(6);
    DayFormat = DateFormat.left(3);
    int y, m, d;
    DecodeDate(now, y, m, d);
    TodayYear = quint16(y);
    TodayMonth = quint16(m);
    TodayDay = quint16(d);
    for (const QString &p : QApplication::arguments().mid(1)) {
        if (p.toUpper().startsWith(QLatin1String("GOON")))
            GoOnStart = true;
        if (p.toUpper() == QLatin1String("/D"))
            CmdLineD = true;
    }

    if (!mountVolumesAtStart())
        return false;
    if (!ensureSettingsFile())
        return false;
    platform::raiseProcessPriority();

    // A settings file that exists but cannot be read (another user's, say) is never written
    // over: the program runs on the default values and saves nothing into it.
    TMemIniFile ini(UserIniFile);
    m_settingsUnreadable = !ini.errorString().isEmpty();
    if (m_settingsUnreadable)
        ShowMessage(MessageKind::Warning, Format(text(7501), {UserIniFile}));

    // Does the settings file belong to this PC?
    const SettingsFileCheck check =
        CheckSettingsFile(ini, UserId, ScrambleKey, DateOf(now), DateFormat, false);
    FirstStartToday = check.firstStartToday;
    m_passwordSet = check.passwordSet;
    if (check.wiped && !m_settingsUnreadable) {
        ini.UpdateFile();
        const QString dir = QFileInfo(UserIniFile).absolutePath() + u'/';
        for (const char *list : {"DataKeyFiles.lst", "BackupKeyFiles.lst"})
            if (QFileInfo::exists(dir + QLatin1String(list)))
                SaveListView(ListViewData(), dir + QLatin1String(list), false);
        if (check.warnTampered)
            ShowMessage(MessageKind::Warning, text(33));
    }
    if (!check.firstStartDone)
        m_firstRunPending = true;

    // The proposed begin of work and the start questions.
    const StartOptions opts = ReadStartOptions(ini);
    const qint64 up = platform::uptimeMs();
    const TDateTime systemStart = up >= 0 ? now - up / 86400000.0 : now;
    const WorkStartProposal proposal = ProposeWorkStart(now, systemStart, opts);
    m_day.setWorkStart(proposal.proposed);
    if (FirstStartToday) {
        if (opts.askAtFirstStart) {
            if (!runStartDialog(0, QString(), proposal.system, proposal.program))
                return false;
        } else if (m_passwordSet && !runStartDialog(2, QString(), 0, 0)) {
            return false;
        }
    } else {
        QString since;
        const TDateTime fileTime = GetFileDateTime(UserIniFile);
        if (AskAtRestart(
                opts,
                ini.ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("lblProgEnde_Caption"), {}),
                fileTime, now, since)) {
            if (!runStartDialog(1, since, 0, 0))
                return false;
        } else if (m_passwordSet && !runStartDialog(2, QString(), 0, 0)) {
            return false;
        }
    }
    bookStandstill(ini, now);

    // Keystrokes and mouse input of the program's own windows count as user input.
    qApp->installEventFilter(new UserInputWatch(this));

    // The link with the client and the screen saver.
    startLink();

    m_placement = std::make_unique<TFormPlacement>(this, QStringLiteral("Hauptfenster"));
    return true;
}

bool TfrmUhr::mountVolumesAtStart()
{
    if (!QFileInfo(UserIniFile).isFile())
        return true;
    SettingsStore crypt(Now());
    crypt.restore(TMemIniFile(UserIniFile), Catalogue::Group::Crypt);
    const bool data = crypt.boolValue(QStringLiteral("cbxTCDataMount"));
    const bool backup = crypt.boolValue(QStringLiteral("cbxTCBackupMount"));
    if (!data && !backup)
        return true;
    TVolumes volumes(crypt);
    // The key files as a manual mount takes them; a list that cannot be read is reported
    // when the options load it.
    for (const TVolumes::Volume v : {TVolumes::Data, TVolumes::Backup})
        volumes.KeyFiles[v - 1] = keyfiles::Load(keyfiles::ListFileName(UserIniFile, v));
    for (const auto &[on, volume, splashText] :
         {std::tuple{data, TVolumes::Data, 1285}, std::tuple{backup, TVolumes::Backup, 1286}}) {
        if (!on)
            continue;
        if (SplashScreen)
            SplashScreen->SetInfoText(Format(text(splashText), {QStringLiteral("0:00")}));
        volumes.MountAndWait(volume, false);
    }
    const QString mountPoint = volumes.specOf(TVolumes::Data).mountPoint;
    const QString dataDir = QDir::cleanPath(UserDir);
    if (data && TVolumes::Holds(mountPoint, dataDir) && !volumes.isMounted(mountPoint)) {
        // Never an empty data folder in place of the user's: the program does not start.
        StopProgram(Format(text(7804), {dataDir}));
        return false;
    }
    // The data folder waited for the mount (the start gate left it alone).
    if (data) {
        Locations places(SessionLocationEnvironment(QApplication::arguments().mid(1)),
                         Locations::stateFromGlobals());
        places.CreateFolders();
        for (const QString &m : places.messages())
            ShowMessage(MessageKind::Error, m);
    }
    return true;
}

bool TfrmUhr::ensureSettingsFile()
{
    // A first start: an empty settings file is made where the locations put it.
    if (!QFileInfo::exists(UserIniFile)) {
        QDir().mkpath(QFileInfo(UserIniFile).absolutePath());
        WriteFileSafely(UserIniFile, QByteArray());
    }
    for (int attempt = 0; !QFileInfo(UserIniFile).isFile(); ++attempt) {
        if (attempt >= 3) {
            ShowMessage(MessageKind::Error, Format(text(131), {UserIniFile}));
            StopProgram();
            return false;
        }
        ShowMessage(MessageKind::Warning, text(132));
        const QString chosen = QFileDialog::getSaveFileName(DialogOwner(), text(1594), UserIniFile, text(200),
                                                            nullptr, QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            continue;
        if (!QFileInfo::exists(chosen))
            WriteFileSafely(chosen, QByteArray());
        UserIniFile = chosen;
        WriteIniPlace(false);
    }
    QFile::setPermissions(UserIniFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool TfrmUhr::runStartDialog(int mode, const QString &since, TDateTime systemProposal,
                             TDateTime programProposal)
{
    if (!frmStart)
        frmStart = new TfrmStart();
    if (mode < 2) {
        if (m_passwordSet)
            frmStart->ShowPassword();
        else
            frmStart->HidePassword();
    }
    const QString hhnn = QStringLiteral("hh:nn");
    if (mode == 0)
        frmStart->ShowFirstStart(FormatDateTime(hhnn, m_day.workStart()),
                                 FormatDateTime(hhnn, systemProposal), FormatDateTime(hhnn, programProposal));
    else if (mode == 1)
        frmStart->ShowRestart(since);
    else
        frmStart->ShowPasswordOnly();
    const bool ok = frmStart->exec() == QDialog::Accepted;
    const QString password = frmStart->password();
    const QString begin = frmStart->workStartText();
    const bool standstillIsWork = frmStart->standstillIsWork();
    delete frmStart.data();
    if (!ok) {
        StopProgram();
        return false;
    }
    if (m_passwordSet) {
        TMemIniFile ini(UserIniFile);
        const QString stored =
            ini.ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("DO_NOT_DELETE"), {});
        const progpassword::Match match = progpassword::Verify(password, stored, ScrambleKey);
        if (match == progpassword::Match::No) {
            // A wrong password ends the program, and says so.
            StopProgram(text(8915));
            return false;
        }
        if (match == progpassword::Match::YesOldForm) {
            // The unsalted check value of older files is replaced at its first use.
            const QString verifier = progpassword::MakeVerifier(password, ScrambleKey);
            if (!verifier.isEmpty() &&
                ini.WriteString(QStringLiteral("Hauptfenster"), QStringLiteral("DO_NOT_DELETE"), verifier))
                ini.UpdateFile();
        }
    }
    // Only whether a password is set: the password list derives its own key from the text.
    ProgramPasswordKey = password.isEmpty() ? 0 : 1;
    if (m_passwordSet)
        m_listPassword = password;
    if (TDateTime t = 0; mode == 0 && ReadTimeInForm(begin, QStringLiteral("hh:nn"), t))
        m_day.setWorkStart(t);
    if (mode == 1) {
        StandstillWasWork = standstillIsWork;
        StandstillWasAbsence = !standstillIsWork;
    }
    return true;
}

void TfrmUhr::StopProgram(const QString &message)
{
    m_placement.reset();
    Terminating = true;
    if (SplashScreen)
        SplashScreen->close();
    if (!message.isEmpty())
        ShowMessage(MessageKind::Error, message);
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TfrmUhr::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Terminating)
        return;
    Stage.raise(6);
    if (Stage.value() < 7)
        firstShow();
    if (!timUhrzeit->isActive())
        armClock();
    HideTaskbarButtonWhenDue();
    UpdateActivationStatus(3);
}

void TfrmUhr::firstShow()
{
    // The day state, read at the first show, on top of today's month.
    Stage.raise(4);
    updateProtocolOptions();
    m_store.LoadCurrentMonth();
    {
        TMemIniFile ini(UserIniFile);
        daystate::Load(ini, m_day.v);
    }
    if (m_firstRunPending)
        m_day.v.FirstStartDone_Checked = true;
    const bool newDay = m_day.restore(Now(), DateFormat);
    if (m_life)
        m_life->ConvertOldBackupFolders();
    if (m_placement)
        RestoreFormPlacementFromPosFile(m_placement.get());
    Stage.raise(5);
    m_store.OpenDayWrites();

    firstShowShell();
    const bool showTimes = m_day.v.mnuZeiten_Checked, showPresence = m_day.v.mnuAbwesenheit_Checked;
    if (showTimes)
        toggleInfos(mnuZeiten, panZeiten);
    if (showPresence)
        toggleInfos(mnuAbwesenheit, panSwitch);
    ActivityMenus->CurrentActivity = m_day.v.lblAktuelleAktivitaet_Caption;
    ActivityMenus->ActivityBeginText = m_day.v.lblAktBeginn_Caption;
    ActivityMenus->EnsureSampleDefinitions();
    // The start's first records (the program run, the activity going on) are written at the
    // clock's first tick, once it shows: with years of records the whole log took long to
    // write and held the window back.
    if (frmAktivitaeten)
        frmAktivitaeten->Log.HoldSaves(true);
    m_day.startupSwitch(DateFormat);
    // A new day, or work that went on without a chosen activity or from an absence (also
    // the absence just booked for the standstill), asks for the activity; any other one
    // goes on.
    const QString current = m_day.v.lblAktuelleAktivitaet_Caption;
    AskActivityPending = ActivityRecording && (newDay || IsActivityTextEither(current, txtAway) ||
                                               IsActivityTextEither(current, txtNotAvailable));
    if (AskActivityPending)
        ActivityMenus->Housekeeping();
    else
        ActivityMenus->ResumeCurrentActivity();
    syncEditsFromDay();
    timUhrzeitTimer();
    if (frmAktivitaeten)
        frmAktivitaeten->Log.HoldSaves(false);
    if (!m_day.v.lblNichtGeschrieben_Caption.isEmpty()) {
        ShowMessage(MessageKind::Warning, Format(text(7649), {m_day.v.lblNichtGeschrieben_Caption}));
        m_day.v.lblNichtGeschrieben_Caption.clear();
    }
    SaveDayState();
    Stage.raise(7);
    linkRunning();
    ensureReminders();
    playStartSignal();
    writeDay(m_day.today());

    // The very first start leads the user through the settings; the splash makes way.
    if (m_firstRunPending && !Terminating) {
        m_firstRunPending = false;
        OpenWizard(true);
        if (SplashScreen)
            SplashScreen->close();
    }

    // Commands: the "SHOW=" ones of the command line now, the others once the splash has
    // closed (so the windows they address exist by then), but none of them while the
    // wizard of the first start leads the user; a later start's at once.
    if (!Terminating) {
        const QStringList args = QApplication::arguments().mid(1);
        QueueRemoteCommands(remote::ShowParameters(args), false);
        if (!SplashScreen && !frmAssistent)
            queueLaterParams();
        connect(&RemoteCommands(), &RemoteInbox::commandsQueued, this,
                [this] { QueueRemoteCommands(RemoteCommands().takeAll(), false); });
        QueueRemoteCommands(RemoteCommands().takeAll(), false);
    }
    // The start-up's reading of the data files is over; its freed buffers go back.
    QTimer::singleShot(0, this, [] { platform::ReleaseFreeMemory(); });
}

void TfrmUhr::queueLaterParams()
{
    if (m_laterParamsQueued || Terminating)
        return;
    m_laterParamsQueued = true;
    QueueRemoteCommands(remote::LaterParameters(QApplication::arguments().mid(1)), false);
}

void TfrmUhr::QueueRemoteCommands(const QStringList &commands, bool atFront)
{
    if (Terminating || commands.isEmpty())
        return;
    if (atFront)
        m_remote->Runner().prepend(commands);
    else
        m_remote->Runner().append(commands);
}

void TfrmUhr::SelectDisplayMode(int mode)
{
    DisplayMode = mode;
    panUhr->setText(clockText());
}

void TfrmUhr::toggleInfos(QAction *action, QWidget *panel)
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

void TfrmUhr::syncAbsenceFilesWhenDue(TDateTime now)
{
    // The colleagues' absence files are fetched from the FTP servers once an hour, by a
    // window that stays hidden and closes itself after the run.
    if (Stage.value() <= 6 || now < NextAbsenceSync || !frmOptionen ||
        !clockoptions::boolValue(QStringLiteral("cbxPublishAbsence")) ||
        !clockoptions::boolValue(QStringLiteral("cbxPublishFtp")))
        return;
    NextAbsenceSync = RoundToMinute(now + EncodeTime(1, 0, 0));
    const bool made = !frmFtpClient;
    TfrmFtpClient *w = OpenFtpClient(false);
    if (!w)
        return;
    if (made)
        QueueStayOnTop();
    w->StartDownload();
}

void TfrmUhr::timUhrzeitTimer()
{
    if (Terminating) {
        timUhrzeit->stop();
        if (Stage.value() < 12)
            close();
        return;
    }
    timUhrzeit->stop();
    const TDateTime now = TickClock ? TickClock() : Now();
    const TickResult r = m_day.wake(now, DateFormat);
    ActivityMenus->Housekeeping();
    if (frmAktivitaeten && frmAktivitaeten->Log.SaveHeld() && Stage.value() >= 7)
        frmAktivitaeten->Log.SaveHeldRecords();
    if (r.second)
        m_store.ComputeWeekTotals();
    if (r.second) {
        perSecondDisplay();
        m_wiring->miniTimerSecond(now);
        askForActivityWhenPending();
        automaticUpdateSearch(now);
    }
    if (r.second && frmOptionen && Stage.value() > 6) {
        // The session's idle time is asked for only while a break reminder stops for it.
        const auto idle =
            clockoptions::tickOptions().idleStop ? m_tools->Idle.Poll(frmOptionen->Settings()) : std::nullopt;
        if (idle)
            frmOptionen->UpdateIdleState(idle->userActive, double(idle->idleMs) / MSecsPerDay);
        frmOptionen->TickBreaks(ActivityMenus->CurrentActivity, false, now);
    }
    if (frmArbeitsende)
        frmArbeitsende->UpdateCountDown();
    if (r.minute && frmOptionen && Stage.value() > 6 && !(SplashScreen && SplashScreen->isVisible()))
        frmOptionen->MinuteTasks(now, m_day.figures().netWorked);
    if (r.minute) {
        m_wiring->Engine.minutePassed(now, r.minuteText);
        // The splash rolls up and stays hidden until the end: only a visible one counts.
        if (Stage.value() > 6 && !(SplashScreen && SplashScreen->isVisible()) && !PresentationMode) {
            ensureReminders();
            if (Reminders)
                Reminders->MinuteCheck(now);
        }
        if (Stage.value() > 6 && !(SplashScreen && SplashScreen->isVisible()) && frmAktivitaeten)
            frmAktivitaeten->CheckPlanReminders(now);
        // The pickers of the hotkeys switched on are made ahead, one a minute, so that a
        // hotkey opens its picker at once.
        if (Stage.value() > 6 && !(SplashScreen && SplashScreen->isVisible()) && m_pickers)
            m_pickers->PreCreateOne(
                [](int n) { return clockoptions::boolValue(QStringLiteral("cbxHotkey%1").arg(n)); });
    }
    if (r.second)
        m_wiring->batteryLogWhenDue(now);
    // Every second, last: a look at the window in front, for the changes of activation
    // that came without an event the clock saw.
    if (r.second)
        UpdateActivationStatus(0);
    if (!Terminating)
        armClock();
}

void TfrmUhr::on200ms()
{
    if (Terminating) {
        m_tim200ms->stop();
        return;
    }
    const bool splash = SplashScreen && SplashScreen->isVisible();
    if (SplashScreen)
        SplashScreen->CountdownTick();
    ActivityMenus->Housekeeping();
    shellHousekeeping();
    const bool frame = frmRahmen && frmRahmen->isVisible();
    if (frame)
        frmRahmen->Blink();
    if (frmOptionen)
        frmOptionen->TickColorPreview();
    if (frmTimers)
        frmTimers->TickAllTimers();
    // Awake while the splash, the red frame, the options' colour preview, the eight timers
    // or a clock hidden for a while needs it, and for a second after input.
    if (splash || frame || (frmOptionen && frmOptionen->isVisible()) || frmTimers || ReshowCountdown > 0 ||
        LastUserInput > Now() - EncodeTime(0, 0, 1))
        return;
    m_tim200ms->stop();
}

void TfrmUhr::wakeHousekeeping()
{
    if (m_tim200ms && !m_tim200ms->isActive())
        m_tim200ms->start();
}

void TfrmUhr::automaticUpdateSearch(TDateTime now)
{
    if (!frmOptionen)
        return;
    const SettingsStore &s = frmOptionen->Settings();
    updatesearch::View v;
    v.searchOn = Stage.value() > 6 && s.boolValue(QStringLiteral("cbxUpdate")) && !PresentationMode &&
                 !frmAktivitaetenauswahl;
    // Off, the search decides nothing: the rest is not read each second.
    if (!v.searchOn)
        return;
    v.windowExists = frmUpdate;
    if (frmUpdate) {
        v.windowVisible = frmUpdate->isVisible();
        v.downloadEnabled = frmUpdate->btnDownload->isEnabled();
        v.retryShown = !frmUpdate->panWiederholen->isHidden();
        v.noNewerShown = frmUpdate->StatusIs(3009);
        v.offered = frmUpdate->edtNeueVersion->text();
    }
    v.declined = s.textValue(QStringLiteral("lblAbgelehnteVersion"));
    v.now = now;
    v.nextCheck = frmOptionen->GetNextUpdateCheck();
    v.weekly = s.intValue(QStringLiteral("cbbUpdate")) == 1;
    const updatesearch::Decision d = updatesearch::Decide(v);
    if (d.nextCheck != v.nextCheck)
        frmOptionen->SetNextUpdateCheck(d.nextCheck);
    switch (d.action) {
    case updatesearch::Action::Create:
        frmUpdate = new TfrmUpdate; // hidden: the check runs in the background
        break;
    case updatesearch::Action::Show:
        frmUpdate->setWindowFlag(Qt::WindowStaysOnTopHint);
        ShowUpdateWindow();
        break;
    case updatesearch::Action::CloseDeclined:
    case updatesearch::Action::CloseNothingNew:
        frmUpdate->close();
        break;
    case updatesearch::Action::None:
        return;
    }
    // A window made, shown or closed in the background may have pushed the clock back.
    QueueStayOnTop();
}

void TfrmUhr::askForActivityWhenPending()
{
    if (!ActivityRecording || Terminating) {
        AskActivityPending = false;
        return;
    }
    if (!AskActivityPending || Stage.value() < 7)
        return;
    AskActivityPending = false;
    // The chooser names the pending record: the placeholder opened when work went on, or a
    // new one from now (a start that found an absence or no chosen activity).
    const bool placeholderPending =
        frmAktivitaeten && CurrentLogRow > 0 && CurrentLogRow <= frmAktivitaeten->Log.LastRow() &&
        IsActivityTextEither(frmAktivitaeten->Log.Cell(CurrentLogRow, TActivityLog::colActivity),
                             txtNotAvailable);
    if (placeholderPending)
        ActivityMenus->ShowChooser(ActivityNames);
    else
        ActivityMenus->AskForActivity();
}

void TfrmUhr::syncEditsFromDay()
{
    m_syncing = true;
    const std::pair<TMaskEdit *, QString> edits[] = {{edtArbeitsbeginn, m_day.v.edtArbeitsbeginn_Text},
                                                     {edtPause, m_day.v.edtPause_Text},
                                                     {edtPlanArbeitszeit, m_day.v.edtPlanArbeitszeit_Text}};
    for (size_t i = 0; i < std::size(edits); ++i) {
        const auto &[edit, value] = edits[i];
        auto &[syncedValue, shownText] = m_syncedEdits[i];
        if (edit->hasFocus() || edit->text() == value || (value == syncedValue && edit->text() == shownText))
            continue;
        edit->setMaskText(value);
        syncedValue = value;
        shownText = edit->text();
    }
    cbxNachHause->setChecked(!m_day.workDayRunning());
    m_syncing = false;
}

QString TfrmUhr::clockText() const
{
    return panUhr->text();
}

QString TfrmUhr::clockHint() const
{
    return panUhr->toolTip();
}

void TfrmUhr::perSecondDisplay()
{
    syncEditsFromDay();
    if (m_store.InView()) {
        // Today's end: the running time while the day runs, else the time work ended.
        const bool running = m_day.workDayRunning();
        if (!running)
            m_store.TodayEndText = FormatDateTime(QStringLiteral("h:nn"), m_day.workEndedAt());
        m_store.RefreshTodayRow(running, TodayYear, TodayMonth, TodayDay);
    }
    // Colours, gauge, text, hint and picture; only what changed is repainted.
    m_wiring->showSecond();
    shellPerSecond();
}

void TfrmUhr::cbxNachHauseClick(bool checked)
{
    if (m_syncing)
        return;
    m_day.setWorkEnded(checked, Now(), DateFormat);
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

bool TfrmUhr::eventFilter(QObject *watched, QEvent *e)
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

void TfrmUhr::SaveDayState()
{
    if (!m_placement || UserIniFile.isEmpty())
        return; // stopped during the creation: the stored day stays as it was
    SaveFormPlacementToPosFile(m_placement.get());
    TMemIniFile ini(UserIniFile);
    // Writing a document that could not be read would drop every other section.
    if (m_settingsUnreadable || !ini.errorString().isEmpty())
        return;
    m_day.v.lblVersion_Caption = ProgramVersion;
    daystate::Save(ini, m_day.v);
    ini.UpdateFile();
}

void TfrmUhr::EndProgram()
{
    if (m_ended)
        return;
    m_ended = true;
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
    if (Stage.value() >= 12 && m_placement) {
        const TDateTime now = RoundToMinute(Now());
        // The log's running records end now; a restart books the time in between.
        endActivitiesAt(now);
        // The windows' stored settings, among them the month of the last archiving and the
        // once-only conversion: without them every start would repeat both.
        if (frmProtokoll)
            frmProtokoll->SaveSettings();
        if (frmAktivitaeten)
            frmAktivitaeten->SaveSettings();
        m_day.v.lblProgEnde_Caption = FormatDateTime(DateFormat + QStringLiteral(" hh:nn"), now);
        // A day the end could not write is named at the next start.
        m_day.v.lblNichtGeschrieben_Caption =
            saveDay(m_day.today()) ? QString() : FormatDateTime(DateFormat, m_day.today());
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
}

void TfrmUhr::stopSpeechAtEnd()
{
    if (Reminders)
        Reminders->Speech().ClearSpeechQueue();
    // Files a speech run of an earlier version or a broken run may have left.
    for (const char *name : {"eSpeak.tmp", "Wave.tmp"})
        if (!UserDir.isEmpty())
            QFile::remove(UserDir + QLatin1String(name));
}

void TfrmUhr::closeOtherWindowsAtEnd()
{
    const auto visible = [](QWidget *w) { return w && w->isVisible(); };
    std::vector<programend::CloseStep> steps = {
        // A notice that shows goes first.
        {"frmMeldung", [] { return frmMeldung && MessageWindowShown && frmMeldung->close(); }},
        // The options by Cancel: nothing unsaved is applied at the end.
        {"frmOptionen",
         [visible] {
             if (!visible(frmOptionen))
                 return false;
             frmOptionen->btnAbbrechenClick();
             return true;
         }},
        {"frmProtokoll", [visible] { return visible(frmProtokoll) && frmProtokoll->CloseWindow(); }},
        {"frmAktivitaeten", [visible] { return visible(frmAktivitaeten) && frmAktivitaeten->CloseWindow(); }},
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
                                     if (auto *timers = qobject_cast<TfrmTimers *>(w))
                                         timers->CloseWindow(); // keeps the timers' settings
                                     else
                                         w->close();
                                     closed = true;
                                 }
                             return closed;
                         }});
    programend::CloseInOrder(steps, [] { QApplication::beep(); });
}

TfrmTimers *TfrmUhr::OpenEightTimers()
{
    const bool fresh = !frmTimers;
    TfrmTimers *w =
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
            if (!PresentationMode && Reminders->ReminderWindow)
                BringWindowToFront(Reminders->ReminderWindow());
        };
    }
    // The timers tick with the housekeeping, which must not sleep while the window exists.
    wakeHousekeeping();
    return w;
}

void TfrmUhr::ensureReminders()
{
    if (Reminders || !frmOptionen)
        return;
    Reminders = new ReminderModule(UserDir, UserIniFile, &frmOptionen->Settings(), Now(), this);
    Reminders->OnSendCommand = [this](QObject *sender, const CommandMessage &m) {
        ExecuteCommand(sender, m);
    };
    Reminders->CurrentActivity = [this] { return ActivityMenus->CurrentActivity; };
    Reminders->SplashShowing = [] { return SplashScreen && SplashScreen->isVisible(); };
    Reminders->ChooserOpen = [] { return frmAktivitaetenauswahl != nullptr; };
    Reminders->LastLogBegin = []() -> QString {
        if (!frmAktivitaeten || frmAktivitaeten->Log.RowCount() <= 0)
            return QString();
        return frmAktivitaeten->Log.Cell(frmAktivitaeten->Log.LastRow(), TActivityLog::colBegin).left(5);
    };
    Reminders->OpenMiniTimer = [this] {
        if (TfrmTimer *t = OpenMiniTimer(
                [this](QObject *sender, const CommandMessage &m) { ExecuteCommand(sender, m); })) {
            t->show();
            t->raise();
        }
    };
    frmOptionen->OnSpeak = [](const QStringList &options, const QString &text) {
        Reminders->Speech().SpeakText(options, text, false, QString(), Now());
    };
    Reminders->ServeOptions(*frmOptionen);
    frmOptionen->ShowBalloon = [this](const QString &title, const QString &text) {
        ShowTrayBalloon(title, text);
    };
    // Reminders left open by the last session come up once the start-up has settled.
    Reminders->RequestAutoShow();
}

void TfrmUhr::closeEvent(QCloseEvent *e)
{
    EndProgram();
    Stage.raise(16);
    e->accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TfrmUhr::endActivitiesAt(TDateTime dateTime)
{
    ActivityMenus->EndActivitiesAt(dateTime);
}

void TfrmUhr::switchActivity(const QString &name, const QString &note)
{
    ActivityMenus->SwitchActivity(name, note);
}

void TfrmUhr::switchActivityAt(TDateTime time, const QString &name)
{
    ActivityMenus->SwitchActivityAt(time, name);
}

bool TfrmUhr::optionsReady() const
{
    return true;
}

QString TfrmUhr::plannedTimeText(int isoWeekday) const
{
    return clockoptions::plannedTime(isoWeekday);
}

QString TfrmUhr::fixedPauseText(int isoWeekday) const
{
    return clockoptions::fixedPause(isoWeekday);
}

BreakRuleKind TfrmUhr::breakRule() const
{
    return clockoptions::breakRule();
}

FlexibleBreaks TfrmUhr::flexibleBreaks() const
{
    return clockoptions::flexibleBreaks();
}

int TfrmUhr::programStartOffsetMinutes() const
{
    return clockoptions::intValue(QStringLiteral("edtOffset"));
}

bool TfrmUhr::industrialFormat() const
{
    return clockoptions::industrialFormat();
}

void TfrmUhr::updateProtocolOptions()
{
    MonthOptions o;
    o.decimalHours = industrialFormat();
    o.fixedBreakRule = breakRule() == BreakRuleKind::Fixed;
    for (int iso = 1; iso <= 7; ++iso)
        o.weekdayPlan[iso % 7 + 1] = plannedTimeText(iso); // DayOfWeek: 1 = Sunday
    o.runOnMinutes = clockoptions::intValue(QStringLiteral("edtNachlauf"));
    if (!m_store.RunningDay)
        m_store.RunningDay = [this] {
            const DayFigures &f = m_day.figures();
            return RunningDayFigures{m_day.planned(), f.netWorked, f.dayBalance};
        };
    m_store.ApplyOptions(o);
}

void TfrmUhr::setActivityStart(TDateTime begin)
{
    if (frmAktivitaeten)
        frmAktivitaeten->SetActivityStart(begin);
}

void TfrmUhr::bookStandstill(TMemIniFile &ini, TDateTime now)
{
    if (!StandstillWasWork && !StandstillWasAbsence)
        return;
    const StandstillBooking b = BookStandstill(ini, StandstillWasWork, StandstillWasAbsence,
                                               GetFileDateTime(UserIniFile), DateOf(now), DateFormat);
    if (b.activity.isEmpty() || m_settingsUnreadable)
        return;
    ini.UpdateFile();
    // A log that cannot be read is left alone; the activities window says so.
    TActivityLog::AppendLineToFile(TfrmAktivitaeten::LogFileName(), b.logLine);
}

bool TfrmUhr::saveDay(TDateTime date)
{
    if (Stage.value() <= 4 || SkipDataSave)
        return true; // nothing to write yet, or the user chose not to save
    return m_store.SaveCurrentMonth(false, YearOf(date), MonthOf(date), DayOf(date));
}

void TfrmUhr::ExecuteCommand(QObject *, const CommandMessage &message)
{
    m_wiring->Commands.ExecuteCommand(message);
    // A command may have switched the activity: the clock follows at once.
    ActivityMenus->Housekeeping();
}

void TfrmUhr::applyLock(LockTarget target, const QString &cell)
{
    // The user's own edit in the clock window is finished first, then the protocol's
    // value replaces it.
    if (QWidget *f = focusWidget(); f == edtArbeitsbeginn || f == edtPause || f == edtPlanArbeitszeit)
        f->clearFocus();
    const bool industrial = industrialFormat();
    QString value;
    const bool readable = ReadLockValue(cell, target, industrial, value);
    switch (target) {
    case LockTarget::Begin:
        m_day.setBeginText(cell);
        break;
    case LockTarget::Pause:
        if (readable) {
            m_day.pauseEnter();
            m_day.pauseKey();
            m_day.pauseExit(value);
        }
        break;
    case LockTarget::Planned:
        if (readable)
            m_day.setPlannedText(value);
        break;
    case LockTarget::Away:
        if (!m_day.workDayRunning())
            return;
        if (readable)
            m_day.setAwayTotal(StrToDuration(value));
        break;
    case LockTarget::None:
        return;
    }
    if (!readable) {
        // The protocol's cell goes back to what the clock keeps.
        const int col = target == LockTarget::Pause ? 3 : target == LockTarget::Planned ? 7 : 4;
        m_store.CurrentMonth.setCell(TodayDay, col,
                                     target == LockTarget::Away
                                         ? FormatDuration(QStringLiteral("h:nn"), m_day.awayTotal())
                                         : QString());
    }
    m_store.LockPending[int(target) - 1] = false;
    // ZeitenChange: the edits show the values, the protocol gets them back, the day state
    // is kept.
    syncEditsFromDay();
    if (m_store.InView())
        m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    if (Stage.value() > 6)
        SaveDayState();
}

void TfrmUhr::RunMacro(QObject *, const QString &name, const QString &macroText, bool atFront)
{
    m_tools->Actions.RunMacro(name, macroText, atFront);
}

void TfrmUhr::mnuSpracheClick(QAction *item)
{
    if (Stage.value() <= 6 || !item)
        return;
    if (item->objectName() == QLatin1String("mnuDeutsch"))
        LanguageOffset = LanguageGerman;
    else if (item->objectName() == QLatin1String("mnuEnglish"))
        LanguageOffset = LanguageEnglish;
    else
        return;
    item->setChecked(true);
    SwitchLanguage();
    MainParameterFile main = OpenMainIni();
    SaveLanguage(main, UserSection, LanguageOffset,
                 frmOptionen && frmOptionen->Settings().boolValue(QStringLiteral("cbxUSBstick")));
}

void TfrmUhr::SwitchLanguage()
{
    TLanguageSwitch sw;
    sw.TranslateWindows = [] {
        TranslateAllForms();
        if (SplashScreen && SplashScreen->isVisible())
            SplashScreen->SetCaptions();
    };
    sw.ReloadWindowTexts = [] { ReloadOpenWindowTexts(); };
    sw.SetProgramTitle = [this] {
        ProgramTitle = windowTitle();
        QApplication::setApplicationName(ProgramTitle);
    };
    sw.CurrentActivity = [this] { return ActivityMenus->CurrentActivity; };
    sw.SetCurrentActivity = [this](const QString &name) { ActivityMenus->RenameCurrentActivity(name); };
    sw.RebuildActivityMenus = [this] {
        ActivityMenusDirty = true;
        // The menus, and the activity label, which may say "no activity recording".
        ActivityMenus->Housekeeping();
    };
    sw.Switch(Stage.value() > 6);
    windowtexts::RecordFaultsOfShownWindows();
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("language"), QString::number(LanguageOffset));
}

void TfrmUhr::ConnectOptions(TfrmOptionen *options)
{
    m_tools->ConnectOptions(options);
    connectPickers(options);
}

void TfrmUhr::StartBackupNow(QObject *)
{
    if (m_life)
        m_life->StartBackup(1);
}
void TfrmUhr::mnuUpdateClick(QObject *)
{
    ShowUpdateWindow();
}

void TfrmUhr::SetAppFont(QObject *)
{
    if (!frmOptionen)
        return;
    const SettingsStore &s = frmOptionen->Settings();
    const QString name = s.textValue(QStringLiteral("edtSchriftartAktuell")).trimmed();
    const int size = s.textValue(QStringLiteral("edtSchriftartGroesse")).trimmed().toInt();
    if (name.isEmpty() || size < 6 || size > 18)
        return;
    QFont f = AppFont;
    f.setFamily(name);
    f.setPointSize(size);
    AppFont = f;
    FontName = name;
    FontSize = size;
    if (font() != f)
        setFont(f);
    // The options dialog shows the font in use and sizes its own headers from it.
    frmOptionen->ApplyFont(f);
    // The client reads the font itself; it is told at once.
    QueueClientItem(QStringLiteral("2SetFont"));
    SendNextItem();
    // Every other window made with the shared frame; each takes the font only when it
    // differs from its own.
    for (QWidget *w : windowsByName())
        if (w != this && TWindowFrame::of(w) && w->font() != f) {
            w->setFont(f);
            AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("font"), w->objectName());
        }
}

void TfrmUhr::NormalizeStayOnTop(QObject *)
{
    if (Terminating || !isVisible())
        return;
    platform::SetWindowTopMost(this, true);
}

void TfrmUhr::ApplyDisplaySettings(QObject *)
{
    // The protocol takes the new plans, break rule, run-on and duration format at once.
    updateProtocolOptions();
    if (!frmOptionen)
        return;
    const SettingsStore &s = frmOptionen->Settings();

    // Transparency, where the desktop can show it.
    platform::SetTransparency(this, qRound(s.floatValue(QStringLiteral("edtTransparenz"))),
                              platform::OpacityRounding::Round);

    // The protocol in view shows today (and its colours and counters) as now applied.
    if (frmProtokoll && frmProtokoll->isVisible()) {
        frmProtokoll->MarkTodayInYearGrid(TodayYear, TodayMonth, TodayDay);
        frmProtokoll->FormActivate();
    }

    GrowUpwards(s.boolValue(QStringLiteral("cbxUhrNachOben")));

    // The menu items the user switched off in the menu tree, once per change of the tree.
    menutrees::Marks &marks = frmOptionen->TreeMarks();
    if (marks.menuChanged) {
        marks.menuChanged = false;
        for (int i = 0; i < menutrees::MenuNodeCount; ++i) {
            const bool on = marks.menu[size_t(i)];
            for (const QString &name : displaysettings::MenuItemsOf(menutrees::MenuNodes[i].number))
                for (QObject *o : findChildren<QObject *>(name)) {
                    QAction *a = qobject_cast<QAction *>(o);
                    if (auto *m = qobject_cast<QMenu *>(o))
                        a = m->menuAction();
                    if (!a)
                        continue;
                    a->setVisible(on);
                    a->setProperty("helpContext", displaysettings::HelpContextFor(on));
                }
        }
    }

    // The display modes: a mode switched off moves the clock on when it shows that mode.
    if (marks.timesChanged) {
        marks.timesChanged = false;
        if (Stage.value() > 6 && displaysettings::ShownModeSwitchedOff(DisplayMode, DisplayModesOn()))
            btnSwitchClick();
    }
    // (Minimising reads cbxMinimizeToTry each time, so the tray follows it at once.)
    SendClientSettings();
}

displaysettings::DisplayModesOn TfrmUhr::DisplayModesOn() const
{
    static_assert(std::tuple_size_v<displaysettings::DisplayModesOn> == menutrees::TimesNodeCount);
    if (frmOptionen)
        return frmOptionen->TreeMarks().times;
    displaysettings::DisplayModesOn on;
    on.fill(true);
    return on;
}

void TfrmUhr::GrowUpwards(bool up)
{
    auto *col = static_cast<QVBoxLayout *>(panContainer->layout());
    const bool clockOnTop = col->indexOf(panUhr) < col->indexOf(panInfos);
    if (up != clockOnTop)
        return; // already as wanted
    // The info panel goes above the clock (or back below it); the window moves so the clock
    // stays where it is on the screen.
    const int infoHeight = panInfos->isHidden() ? 0 : panInfos->height();
    col->removeWidget(panInfos);
    col->insertWidget(up ? 0 : col->count(), panInfos);
    // Back down by what growing moved the window, unless the info panel changed since.
    const int lastShift = m_growShift && m_growShift->second == infoHeight ? m_growShift->first : -infoHeight;
    int shift = 0;
    const int top =
        displaysettings::GrowTop(geometry(), infoHeight, up, lastShift, platform::screenArea(this), shift);
    m_growShift = up ? std::optional<std::pair<int, int>>({shift, infoHeight}) : std::nullopt;
    move(x(), top);
}

void TfrmUhr::ApplySettingsFileLocation(QObject *)
{
    if (m_settingsFileBusy || !frmOptionen)
        return;
    m_settingsFileBusy = true;
    frmOptionen->GetUserIniFile(UserIniFile);
    const QString positions = FormPosFileName(UserDir);
    // The windows' stored settings come from the new file; the running day stays as it is
    // and goes into the new file at its next save. Storages kept elsewhere (the position
    // file) stay where they are. Every window that keeps settings follows, so that none of
    // them writes what it shows from the old file into the new one.
    for (QWidget *w : windowsByName())
        for (TFormStorage *storage : w->findChildren<TFormStorage *>())
            if (storage->Form() == w && storage->IniFileName != positions)
                RepointFormStorage(w, storage);
    const SettingsStore &s = frmOptionen->Settings();
    WriteIniPlace((s.boolValue(QStringLiteral("cbxUSBstick")) && s.boolValue(QStringLiteral("cbxUsbIni"))) ||
                  (UsbMode && IniOnUsb));
    // The client runs on the new settings file from now on.
    mnuClientStartenClick();
    m_settingsFileBusy = false;
}

void TfrmUhr::RepointFormStorage(QWidget *form, TFormPlacement *storage)
{
    if (!frmOptionen || !form || !storage)
        return;
    if (!form->isVisible()) {
        RestoreFormStorageFromIni(storage, QString());
        return;
    }
    // A visible window keeps being normal, minimised or maximised as it was.
    const Qt::WindowStates state = form->windowState();
    RestoreFormStorageFromIni(storage, QString());
    if (form->windowState() != state)
        form->setWindowState(state);
}

void TfrmUhr::WizardFinished(QObject *)
{
    if (frmOptionen)
        frmOptionen->btnOKClick();
}

void TfrmUhr::ApplyAppearance(QObject *)
{
    if (!frmOptionen)
        return;
    clockcolours::ShowOuterBevel(
        panUhr, clockcolours::OuterBevel(frmOptionen->Settings().intValue(QStringLiteral("grpAussen"))));
}

void TfrmUhr::ApplyIdleDetection(QObject *)
{
    m_tools->Idle.Apply(Stage.value(), frmOptionen ? &frmOptionen->Settings() : nullptr);
}
void TfrmUhr::TestActivityReminder(QObject *)
{
    ActivityReminderShown = true;
    m_wiring->Engine.Alerts.CheckActivityReminder(true, Now(), ActivityBegin, ActivityMenus->CurrentActivity);
}
void TfrmUhr::playStartSignal()
{
    if (!frmOptionen || !frmOptionen->Signals() ||
        !clockoptions::boolValue(QStringLiteral("cbxSoundProgrammstart")))
        return;
    // The start's signal (its wave, or the welcome where speech is chosen), then in speech
    // the begin of work.
    if (!clockoptions::boolValue(QStringLiteral("rbtnSoundOff")))
        frmOptionen->Signals()->PlayEvent(
            SignalPlayers::Event::ProgramStart,
            text(SignalPlayers::EventTextId(SignalPlayers::Event::ProgramStart)), false);
    if (clockoptions::boolValue(QStringLiteral("rbtnSoundEspeak")) && Reminders)
        Reminders->Speech().SpeakText({}, text(1212) + TimeToSpeechText(m_day.workStart()), true, QString(),
                                      Now());
}

void TfrmUhr::SplashClosed(QObject *)
{
    // The idle detection waits for the clock to run free of the splash.
    ApplyIdleDetection(nullptr);
    if (Stage.value() > 6 && !frmAssistent)
        queueLaterParams();
}

void TfrmUhr::BringToFront()
{
    if (Terminating || Stage.value() < 7)
        return; // still starting: it shows itself when ready
    if (isMinimized() || !isVisible() || MinimizedToTray) {
        // The client went with the clock: it comes back with it.
        mnuWiederherstellenClick(true);
    } else {
        show();
        raise();
        activateWindow();
    }
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("front"));
}

void TfrmUhr::ShowAboutBox()
{
    static TAboutBoxDlg about;
    if (about.IsShowing()) {
        about.BringToFront();
        return;
    }
    about.ProductName = QStringLiteral("tymclock");
    about.Version = AboutVersionLine(ProgramVersion, ProgramBuildTime());
    about.Copyright = QStringLiteral("\u00a9 tymclock");
    about.Comments = text(7921);
    about.Language = LanguageOffset == LanguageEnglish ? TAboutBoxDlg::lnEnglish : TAboutBoxDlg::lnGerman;
    hookAboutBox(about);
    about.Execute(false);
}
