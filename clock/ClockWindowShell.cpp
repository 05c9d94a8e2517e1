// The clock window's shell: display modes, the tray icon, minimising, restoring and hiding
// for a while, dragging, and the link with the client and the screen saver. The rules
// live in ClockBehaviour and ClientLink; this file wires them to the window.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityNames.h"
#include "clock/ActivityMenus.h"
#include "clock/ClientLink.h"
#include "clock/ClockOptions.h"
#include "clock/ClockPanel.h"
#include "clock/ClockWindow.h"
#include "clock/ClockWiring.h"
#include "foundation/Battery.h"
#include "foundation/ColorRef.h"
#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "link/LinkTransport.h"
#include "platform/MonitorGeometry.h"
#include "platform/Monitors.h"
#include "platform/X11Session.h"
#include "protocol/ProtocolWindow.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{

TDateTime shellNow()
{
    return LocalNow();
}

TDateTime UtcNow()
{
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    return FromQDateTime(QDateTime(utc.date(), utc.time()));
}

// The menu items of the display modes: object name and text id.
const std::pair<const char *, int> ModeItems[DisplayModeCount] = {
    {"mnuUhrzeit", 7940},          {"mnuTagRestzeit", 7941},
    {"mnuTagArbeitszeit", 7942},   {"mnuWocheRestzeit", 7943},
    {"mnuWocheArbeitszeit", 7944}, {"mnuFeierabend", 7945},
    {"mnuTimerzeit", 7946},        {"mnuAkku", 7947},
    {"mnuMondphase", 7948},
};
// The caption of the clock panel's label for each mode.
const int ModeCaptions[DisplayModeCount] = {1306, 1307, 1309, 1314, 1316, 1310, 1312, 1329, 1313};

// The program's picture in the tray: a clock face, grey with a bar in presentation mode.
QIcon clockIcon(bool presentation)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(presentation ? QColor(0x70, 0x70, 0x70) : QColor(0x20, 0x4A, 0x87));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(16, 7));
    p.drawLine(QPointF(16, 16), QPointF(23, 19));
    if (presentation) {
        p.setPen(QPen(QColor(0xFF, 0xD7, 0x00), 4));
        p.drawLine(QPointF(5, 27), QPointF(27, 5));
    }
    return QIcon(pm);
}

QList<QRect> availableScreens()
{
    return platform::VisibleScreenAreas();
}

} // namespace

// ---- window parts ---------------------------------------------------------------------

void ClockWindow::buildShell()
{
    // The clock button beside the panel; its context menu is the activity menu.
    btnSwitch = new QToolButton(panContainer);
    btnSwitch->setObjectName(QStringLiteral("btnSwitch"));
    setTag(btnSwitch, 1301);
    btnSwitch->setAutoRaise(true);
    btnSwitch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnSwitch, &QToolButton::clicked, this, &ClockWindow::btnSwitchClick);
    connect(btnSwitch, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { ActivityMenus->popupAkt->popup(btnSwitch->mapToGlobal(p)); });
    // It sits at the right end of the clock panel, which keeps its place in the window's
    // column (growing upwards moves the panels of that column).
    auto *row = new QHBoxLayout(panUhr);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addStretch(1);
    // The activation status: a small square in the status colour, left of the button.
    shpStatus = new QFrame(panUhr);
    shpStatus->setObjectName(QStringLiteral("shpStatus"));
    shpStatus->setFixedSize(7, 7);
    shpStatus->setFrameShape(QFrame::Box);
    shpStatus->setAutoFillBackground(true);
    row->addWidget(shpStatus, 0, Qt::AlignVCenter);
    row->addWidget(btnSwitch);
    panUhr->setRightReserve(btnSwitch->sizeHint().width() + shpStatus->width() + row->spacing());
    panUhr->setWideTextIds(QList<int>(std::begin(ModeCaptions), std::end(ModeCaptions)));

    // The display modes head the activity menu.
    QMenu *akt = ActivityMenus->popupAkt;
    QAction *first = akt->actions().value(0);
    auto *group = new QActionGroup(this);
    for (int mode = 0; mode < DisplayModeCount; ++mode) {
        auto *a = new QAction(akt);
        a->setObjectName(QLatin1String(ModeItems[mode].first));
        setTag(a, ModeItems[mode].second);
        a->setCheckable(true);
        a->setProperty("displayMode", mode);
        a->setActionGroup(group);
        connect(a, &QAction::triggered, this, [this, mode] { ChooseDisplayMode(mode); });
        akt->insertAction(first, a);
    }
    akt->insertSeparator(first);
    connect(akt, &QMenu::aboutToShow, this, [this, akt] {
        if (QAction *a = akt->findChild<QAction *>(QLatin1String(ModeItems[qBound(0, DisplayMode, 8)].first)))
            a->setChecked(true);
    });

    // Minimise, restore and presentation mode in the tray menu, before "Beenden".
    QAction *quit = popupTray->findChild<QAction *>(QStringLiteral("mnuBeenden"));
    const auto trayItem = [this, quit](const char *name, int tag, auto handler) {
        auto *a = new QAction(popupTray);
        a->setObjectName(QLatin1String(name));
        setTag(a, tag);
        connect(a, &QAction::triggered, this, handler);
        popupTray->insertAction(quit, a);
    };
    trayItem("mnuPresentation", 1015, [this] { mnuPresentationClick(); });
    trayItem("mnuMinimieren", 7949, [this] { mnuMinimierenClick(); });
    trayItem("mnuWiederherstellen", 7950, [this] { mnuWiederherstellenClick(true); });
    popupTray->insertSeparator(quit);
    buildToolItems();

    timDatenSenden = new QTimer(this);
    timDatenSenden->setObjectName(QStringLiteral("timDatenSenden"));
    timDatenSenden->setSingleShot(true);
    timDatenSenden->setInterval(5);
    connect(timDatenSenden, &QTimer::timeout, this, &ClockWindow::SendNextItem);

    // The chooser's hooks reach the activity side through the clock window.
    connectChooser();
    connectActivation();
    ActivityMenus->ShowChooser = [this](const QStringList &names) {
        if (OpenActivityChooser)
            OpenActivityChooser(names);
    };
    ActivityMenus->CloseChooser = [this] {
        if (CloseActivityChooser)
            CloseActivityChooser();
    };
    ActivityMenus->ChooserShowing = [this] { return ActivityChooserShowing && ActivityChooserShowing(); };
    ActivityMenus->OnRecordingSwitchedOff = [this](const QString &beginText) {
        QueueClientItem(CurrentActivityItem(false, false, QString(), beginText));
    };
    ActivityMenus->OnActivityNamesChanged = [this](const QStringList &names) {
        if (Stage.value() > 6 && m_link) {
            m_link->SendQueue << ActivityListItems(names);
            timDatenSenden->start();
        }
    };
}

// ---- display modes ----------------------------------------------------------------------

DisplayAvailability ClockWindow::displayAvailability() const
{
    DisplayAvailability a;
    const displaysettings::DisplayModesOn on = DisplayModesOn();
    for (size_t i = 0; i < on.size(); ++i)
        a.switchedOff[i] = !on[i];
    a.miniTimerRunning = MiniTimerEnd > 0;
    a.hasBattery = Battery().BatteryPresent(shellNow());
    a.running = Stage.value() > 6;
    return a;
}

void ClockWindow::PowerStatusChanged()
{
    if (Terminating || Stage.value() < 7)
        return;
    Battery().ForcePowerStatusUpdate(shellNow());
    m_wiring->showSecond();
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("power"), panUhr->text());
}

void ClockWindow::SetDisplayMode(int mode, int textId)
{
    if (mode != dmMiniTimer)
        DisplayModeAfterTimer = -1;
    DisplayMode = mode;
    if (textId > 1000)
        panUhr->setText(text(textId));
}

void ClockWindow::ChooseDisplayMode(int mode)
{
    const int chosen = ::SelectDisplayMode(mode, displayAvailability());
    SetDisplayMode(chosen, ModeCaptions[chosen]);
}

void ClockWindow::btnSwitchClick()
{
    if (!m_day.workDayRunning()) {
        // The button resumes an ended working day instead of changing the display.
        cbxNachHause->setChecked(false);
        cbxNachHauseClick(false);
        return;
    }
    timUhrzeit->stop();
    const int next = NextDisplayMode(DisplayMode, displayAvailability());
    SetDisplayMode(next, ModeCaptions[next]);
    // The mode's caption stays for a second; the tick then shows its value.
    timUhrzeit->start(1000);
    if (TrayIcon)
        TrayIcon->setToolTip(panUhr->text());
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("display"), QString::number(DisplayMode));
}

// ---- minimise, restore, hide for a while ------------------------------------------------

void ClockWindow::mnuMinimierenClick()
{
    ReshowCountdown = 0;
    HiddenForAWhile = ForegroundOnReshow = false;
    MinimizedToTray = true;
    if (TrayIcon)
        platform::x11::setSkipTaskbar(winId(), false);
    // With a tray icon the clock goes there when the options say so; else to the taskbar.
    if (TrayIcon && clockoptions::boolValue(QStringLiteral("cbxMinimizeToTry")))
        hide();
    else
        showMinimized();
    if (Stage.value() > 6 && !Terminating)
        QueueClientItem(QStringLiteral("2HIDE:NOW"));
}

void ClockWindow::mnuPresentationClick()
{
    PresentationMode = true;
    if (TrayIcon)
        TrayIcon->setIcon(clockIcon(true));
    mnuMinimierenClick();
}

void ClockWindow::mnuWiederherstellenClick(bool notifyClient)
{
    if (Terminating)
        return;
    PresentationMode = false;
    if (TrayIcon)
        TrayIcon->setIcon(clockIcon(false));
    // A screen that went away since must not keep the clock out of sight.
    move(ClockRectOnScreens(frameGeometry(), availableScreens()).topLeft());
    showNormal();
    raise();
    activateWindow();
    MinimizedToTray = false;
    if (notifyClient) {
        QueueClientItem(QStringLiteral("2SHOW:NOW"));
        ForegroundOnReshow = true;
        QueueStayOnTop();
    }
}

void ClockWindow::BeNice()
{
    if (Terminating)
        return;
    HiddenForAWhile = true;
    ReshowCountdown = 15; // three seconds of housekeeping
    wakeHousekeeping();
    hide();
}

bool ClockWindow::QueueStayOnTop()
{
    if (Terminating || ScreenSaverActive || HiddenForAWhile)
        return false;
    QueueClientItem(QStringLiteral("2STAYONTOP"));
    ReshowCountdown = 2;
    wakeHousekeeping();
    LastRaised = shellNow();
    return true;
}

void ClockWindow::ShowTrayBalloon(const QString &title, const QString &text)
{
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("balloon"), text);
    if (TrayIcon && TrayIcon->isVisible() && QSystemTrayIcon::supportsMessages())
        TrayIcon->showMessage(title, text, QSystemTrayIcon::Information, BalloonMs);
    else
        panUhr->showNote(text, BalloonMs);
}

void ClockWindow::shellHousekeeping()
{
    if (ReshowCountdown <= 0 || --ReshowCountdown > 0)
        return;
    // The status may have changed unseen while the clock was away; the clock takes the
    // front again when the program was active alone.
    UpdateActivationStatus(0);
    const bool foregroundByStatus = m_activation == 1;
    if (HiddenForAWhile && !MinimizedToTray) {
        HiddenForAWhile = false;
        show();
    }
    if (isVisible())
        raise(); // back on top of every other top-most window
    if ((ForegroundOnReshow || foregroundByStatus) && isVisible()) {
        ForegroundOnReshow = false;
        activateWindow();
    }
}

bool ClockWindow::clockPanelMouse(QEvent *e)
{
    const QEvent::Type type = e->type();
    if (Terminating || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
                        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick))
        return false;
    auto *m = static_cast<QMouseEvent *>(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() == Qt::LeftButton && !m_dragging) {
            m_dragging = true;
            m_dragMoved = false;
            m_dragStart = m->globalPosition().toPoint();
            m_dragStartRect = frameGeometry();
        }
        return false;
    case QEvent::MouseMove:
        if (m_dragging) {
            const QPoint to = DraggedWindowRect(m_dragStartRect, m->globalPosition().toPoint() - m_dragStart,
                                                availableScreens())
                                  .topLeft();
            if (to != pos()) {
                move(to);
                m_dragMoved = true;
            }
        }
        return false;
    case QEvent::MouseButtonRelease: {
        const bool click = m_dragging && !m_dragMoved && m->button() == Qt::LeftButton &&
                           m->globalPosition().toPoint().y() == m_dragStart.y();
        m_dragging = m_dragMoved = false;
        if (!click)
            return false;
        if (clockoptions::boolValue(QStringLiteral("cbxHide"))) {
            QueueClientItem(QStringLiteral("2BeNice:Now"));
            BeNice();
            ReshowCountdown = 17;
            wakeHousekeeping();
        } else {
            btnSwitchClick(); // a plain click steps the display mode
        }
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const PanelToggle t = DoubleClickToggle(mnuZeiten->isChecked(), mnuAbwesenheit->isChecked());
        if (t.times)
            toggleInfos(mnuZeiten, panZeiten);
        if (t.presence)
            toggleInfos(mnuAbwesenheit, panSwitch);
        return true;
    }
    default:
        return false;
    }
}

// ---- first show -------------------------------------------------------------------------

int ClockWindow::startDisplayMode() const
{
    const int index = clockoptions::intValue(QStringLiteral("cbbAnzeige"));
    return index >= 1 && index < DisplayModeCount ? index : 0;
}

void ClockWindow::firstShowShell()
{
    if (!TrayIcon && QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon = new QSystemTrayIcon(clockIcon(false), this);
        TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
        TrayIcon->setContextMenu(popupTray);
        TrayIcon->setToolTip(ProgramTitle);
        connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger)
                mnuWiederherstellenClick(true);
            else if (r == QSystemTrayIcon::DoubleClick)
                btnSwitchClick();
        });
        connect(TrayIcon, &QSystemTrayIcon::messageClicked, this, [] { ActivityReminderShown = false; });
        TrayIcon->show();
    }
    QApplication::setWindowIcon(clockIcon(false));
    PresentationMode = false;
    // The display at the start as the options say; the first value is the moon's trend base.
    DisplayMode = ::SelectDisplayMode(startDisplayMode(), displayAvailability());
    Moon.UpdateMoonIllumination(UtcNow());
    // A client that runs already says hello on this; one that is to start with the clock
    // says it when it is up.
    QueueClientItem(QStringLiteral("2Bitte melde Dich"));
    if (clockoptions::boolValue(QStringLiteral("cbxClientStart")))
        mnuClientStartenClick();
}

// ---- the link ---------------------------------------------------------------------------

void ClockWindow::startLink()
{
    auto rest = std::make_shared<TPeerRest>();
    m_link = std::make_unique<TClientLink>(
        [rest](const QString &className, int message, const QByteArray &record) {
            if (!rest->MayTry(className, shellNow()))
                return tymlink::LINK_NO_ANSWER;
            bool hung = false;
            const int result = tymlink::SendLinkMessage(className, message, record, LinkSendTimeoutMs, &hung);
            rest->Report(className, hung, shellNow());
            return result;
        },
        shellNow(), LanguageOffset);
    TimesData.WorkCaption = text(1309);
    TimesData.TimerCaption = QStringLiteral("Timer");
    m_linkServer = new tymlink::LinkServer(this);
    // Without the link the clock runs on alone: nobody can reach it, it reaches nobody.
    if (!m_linkServer->listen(QLatin1String(tymlink::ClockClass)))
        return;
    connect(m_linkServer, &tymlink::LinkServer::received, this,
            [this](int message, const QByteArray &record) {
                if (message == tymlink::WM_REQUEST) {
                    if (const auto request = tymlink::TRequestRecord::decode(record))
                        LinkRequest(*request);
                } else if (message == tymlink::WM_REMOTECONTROL && Stage.value() <= 12) {
                    RestoreFromTray(false); // the client's second start asks for the clock
                }
            });
}

void ClockWindow::stopLink()
{
    if (!m_link)
        return;
    // The client closes on this; it goes at once, past the pacing.
    m_link->SendQueue = QStringList{QStringLiteral("2Server will shut down")};
    m_link->LastItemSent = 0;
    m_link->SendNextItem(shellNow());
    if (m_linkServer)
        m_linkServer->close();
}

void ClockWindow::QueueClientItem(const QString &item)
{
    if (!m_link)
        return;
    m_link->Queue(item);
    timDatenSenden->start();
}

QStringList ClockWindow::ClientItemsWaiting() const
{
    return m_link ? m_link->SendQueue : QStringList();
}

void ClockWindow::SendNextItem()
{
    timDatenSenden->stop();
    // Items wait until the clock runs; the first show starts the timer again.
    if (Terminating || !m_link || Stage.value() < 7)
        return;
    if (m_link->SendNextItem(shellNow()) == TClientLink::Sent::TooEarly)
        timDatenSenden->start();
}

void ClockWindow::SendClientSettings()
{
    if (Terminating || !m_link || Stage.value() <= 6 || !optionsWindow)
        return;
    const clockoptions::TickOptions &o = clockoptions::tickOptions();
    tymlink::TClientSettings s;
    // In the alarm state the panel blinks; the client takes the alarm colours as they are,
    // so the settings are not sent anew every second. Otherwise it takes the colours the
    // panel shows (normal or closing time).
    const auto [panelColour, fontColour] = m_wiring->alarmActive()
                                               ? optionsWindow->AlarmColours()
                                               : std::pair{panUhr->backColour(), panUhr->fontColour()};
    s.ClockColor = quint32(ColorRef::fromQColor(panelColour));
    s.ClockTextColor = quint32(ColorRef::fromQColor(fontColour));
    s.LanguageOffset = LanguageOffset;
    s.Transparency = o.transparency;
    s.InnerBevel = o.innerBevel;
    s.OuterBevel = o.outerBevel;
    s.HideOnClick = o.hideOnClick;
    // Asked of the system once: this runs every second.
    static const quint32 ownPid = quint32(QCoreApplication::applicationPid());
    s.MainAppHandle = ownPid;
    for (int i = 0; i < 5; ++i)
        s.StatusColor[size_t(i)] = quint32(o.statusColours[size_t(i)]);
    m_link->SendClientSettings(s, [this](qint32 transparency) {
        setWindowOpacity(platform::OpacityForTransparency(transparency, platform::OpacityRounding::Round) /
                         255.0);
    });
}

void ClockWindow::buildTimesRecord()
{
    const DayFigures &f = m_day.figures();
    const bool running = m_day.workDayRunning();
    const bool pastClosing = running && ClosingTime <= m_day.tickNow();
    tymlink::TTimesRecord &t = TimesData;
    t.Presence = running ? f.presence : 0;
    t.DayBalance = running ? f.dayBalance : 0;
    t.NetWorked = running ? f.netWorked : 0;
    t.NetWorkedNegative = f.presence <= m_day.breakToday();
    t.EndTime = !running ? 0 : pastClosing ? f.allowedUntil : f.closingTime;
    t.DayCaption = text(pastClosing ? 1308 : 1307);
    t.WeekCaption = text(m_store.Week().overPlan ? 1315 : 1314);
    t.EndCaption = text(pastClosing ? 1311 : 1310);
    t.TimerRemaining = MiniTimerEnd > 0 ? MiniTimerEnd - shellNow() : 0;
    t.WorkEnded = !running;
    t.PastClosing = pastClosing;
    t.Alarm = m_wiring->alarm();
}

void ClockWindow::SendTimesRecord()
{
    // Built only when sent: with no screen saver listening the second does not make it.
    if (Stage.value() < 7 || !m_link)
        return;
    buildTimesRecord();
    m_link->SendTimesRecord(TimesData);
}

void ClockWindow::followScreenSaver()
{
    if (Stage.value() >= 12 || !SystemSaverRuns)
        return;
    const bool was = ScreenSaverActive;
    ScreenSaverActive = SystemSaverRuns();
    if (was != ScreenSaverActive)
        AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("screen-saver"),
                         ScreenSaverActive ? QStringLiteral("on") : QStringLiteral("off"));
    // What the saver covered is drawn afresh once it has gone.
    if (was && !ScreenSaverActive)
        update();
}

void ClockWindow::shellPerSecond()
{
    if (m_link && m_link->SaverRunning && m_link->SaverWithTime)
        SendTimesRecord();
    followScreenSaver();
    SendClientSettings();
    if (TrayIcon) {
        const QString hint = clockHint();
        if (TrayIcon->toolTip() != hint)
            TrayIcon->setToolTip(hint);
    }
}

void ClockWindow::answerHello(quint32 handle)
{
    m_link->ClientHello(handle, LanguageOffset);
    // The client is listed in the window selector while it is there.
    if (selectorWindow) {
        if (handle > 0)
            selectorWindow->RegisterWindow(ClientSelectorEntry);
        else
            selectorWindow->UnregisterWindow(ClientSelectorEntry);
    }
    SendClientSettings();
    m_link->Queue(CurrentActivityItem(ActivityRecording,
                                      IsActivityTextEither(ActivityMenus->CurrentActivity, txtNotAvailable),
                                      ActivityMenus->CurrentActivity, ActivityMenus->ActivityBeginText));
    m_link->SendQueue << ActivityListItems(ActivityNames);
    timDatenSenden->start();
    if (StartedFromMenu) {
        StartedFromMenu = false;
        activateWindow();
    }
}

void ClockWindow::linkRunning()
{
    // What was queued during the start goes now, and a client that said hello meanwhile
    // gets its answer.
    timDatenSenden->start();
    if (m_pendingHello) {
        answerHello(*m_pendingHello);
        m_pendingHello.reset();
    }
}

void ClockWindow::LinkRequest(const tymlink::TRequestRecord &request)
{
    using A = TLinkRequest::Action;
    if (!m_link || Stage.value() > 12)
        return; // closing: answered, and nothing more
    const TLinkRequest r = ReadLinkRequest(request);
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("link-request"),
                     QString::number(request.Kind) + u' ' + request.Text);
    switch (r.action) {
    case A::None:
        break;
    case A::EnableSending:
        timDatenSenden->start();
        break;
    case A::SaverWithTime:
        m_link->SaverRunning = m_link->SaverWithTime = true;
        SendTimesRecord();
        break;
    case A::SaverOff:
        m_link->SaverRunning = false;
        ForegroundOnReshow = true;
        QueueStayOnTop();
        break;
    case A::SaverWithoutTime:
        m_link->SaverWithTime = false;
        break;
    case A::SwitchActivity:
        if (!ActivityRecording) {
            ActivityRecording = true;
            ActivityMenus->Housekeeping();
        }
        if (ActivityChooserShowing && ActivityChooserShowing() &&
            IsActivityTextEither(ActivityMenus->CurrentActivity, txtNotAvailable) && activitiesWindow) {
            // The pending record gets the client's choice; no new record starts.
            if (CloseActivityChooser)
                CloseActivityChooser();
            activitiesWindow->SetRecordActivity(CurrentLogRow, r.Name, true);
            activitiesWindow->SetRecordNote(CurrentLogRow, r.Remark);
        } else {
            SwitchFromClient = true;
            if (!m_day.workDayRunning()) {
                cbxNachHause->setChecked(false);
                cbxNachHauseClick(false);
            }
            ActivityMenus->SwitchActivity(r.Name, r.Remark);
            SwitchFromClient = false;
        }
        ActivityMenus->Housekeeping();
        break;
    case A::ClientHello:
        if (Stage.value() < 7) {
            // Too early for the list: the menus are built at the first show, which answers.
            m_pendingHello = r.Handle;
            break;
        }
        answerHello(r.Handle);
        break;
    case A::BeNice:
        BeNice();
        break;
    case A::GoHome:
        if (m_day.workDayRunning()) {
            cbxNachHause->setChecked(true);
            cbxNachHauseClick(true);
        }
        break;
    case A::NoMenu:
        if (activitiesWindow && !activitiesWindow->Definitions.isEmpty()) {
            ActivityMenusDirty = true;
            ActivityMenus->RebuildActivityMenus();
        } else {
            ActivityMenus->mnuAktivitaetenDefinierenClick();
        }
        break;
    case A::ClientGone:
        if (selectorWindow)
            selectorWindow->UnregisterWindow(ClientSelectorEntry);
        break;
    case A::ClientActivated:
        if (selectorWindow)
            selectorWindow->MoveWindowToTop(ClientSelectorEntry);
        break;
    case A::OpenActivitiesPage: {
        RestoreFromTray(false);
        using P = TLinkRequest::Page;
        const std::pair<P, void (TActivityMenus::*)()> commands[] = {
            {P::Definitions, &TActivityMenus::mnuAktivitaetenDefinierenClick},
            {P::Planning, &TActivityMenus::mnuAktivitaetenPlanenClick},
            {P::Records, &TActivityMenus::mnuAktivitaetenlisteClick},
            {P::Analysis, &TActivityMenus::mnuAktivitaetenAuswertenClick},
            {P::History, &TActivityMenus::mnuAktivitaetenhistorieClick}};
        for (const auto &[page, command] : commands)
            if (r.page == page)
                (ActivityMenus->*command)();
        if (activitiesWindow) {
            activitiesWindow->show();
            activitiesWindow->raise();
        }
        break;
    }
    }
}
