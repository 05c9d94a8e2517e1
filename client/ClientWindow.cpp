/*
 * Draws and runs the small bar that shows the current activity, its running time and a coloured
 * status strip, with a list below, above or in a window of its own for choosing another activity.
 * What the main program sends arrives through Link's signals, and what goes back is queued as text
 * lines in Side, whose hook brings the refresh timer forward so that refreshTick can pump the
 * queue. That single-shot timer also drives hiding, raising and, once a second, the caption, the
 * status and the screen saver check, and it has to be armed again at the end of a tick. The
 * constructor builds controls and menu first, because language, font and stored settings are
 * applied to them, and starts the timer last.
 */
#include "client/ClientWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "activities/ActivityChoice.h"
#include "client/BarText.h"
#include "client/ClientActivityChooser.h"
#include "client/ClientWindowParts.h"
#include "exchange/AboutBoxDlg.h"
#include "foundation/AppFont.h"
#include "foundation/ColorRef.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/Locations.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/ScreenFit.h"
#include "foundation/ScreenScaling.h"
#include "foundation/SingleInstanceGuard.h"
#include "foundation/Tag.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "link/LinkTransport.h"
#include "platform/Desktop.h"
#include "platform/Monitors.h"
#include "platform/ScreenSaverState.h"
#include "platform/X11WindowChanges.h"
#include "tools/PickerHub.h"
#include "tools/Switcher.h"

using namespace clientwindow;
using namespace tymlink;

namespace
{
constexpr int DesignWidth = 288;
constexpr int DesignHeight = 23;
// TDateTime counts in days, hence the division by the 86400 seconds of a day. The span holds off
// delayed stay-on-top requests and the start of a re-show countdown after the bar was last shown.
constexpr TDateTime TenSeconds = 10.0 / 86400.0;
// The refresh's step while something is under way (milliseconds).
constexpr int RefreshStep = 100;

// The client's picture: a bar with the green status strip at its left.
QIcon clientIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(0x20, 0x4A, 0x87));
    p.drawRoundedRect(QRectF(2, 8, 28, 16), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0xFF, 0x00));
    p.drawRect(QRectF(5, 11, 4, 10));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(12, 14, 14, 4));
    return QIcon(pm);
}

// The action belongs to owner, not to the menu it is added to. A textId of 0 leaves it without a
// tag, and the callers that pass 0 set the text themselves.
QAction *menuItem(QWidget *owner, QMenu *menu, const char *name, int textId, bool checkable = false,
                  bool checked = false)
{
    auto *a = new QAction(owner);
    a->setObjectName(QLatin1String(name));
    if (textId > 0)
        setTag(a, textId);
    a->setCheckable(checkable);
    a->setChecked(checked);
    menu->addAction(a);
    return a;
}
} // namespace

ClientWindow::ClientWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Side(Now())
{
    setObjectName(QStringLiteral("frmQorClient"));
    setTag(this, ClientEntry);
    // The bar shows at the session's start and again after each stay-on-top re-show: neither
    // may take the keyboard from the window the user is typing into. Asking for the bar (its
    // tray menu, the window selector) still brings it forward with the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The position goes to the position file under the bar's section; the bar restores its
    // settings itself (restoreStorage) before that.
    new TWindowFrame(this, QStringLiteral("Client-Fenster"), QSize(DesignWidth, DesignHeight));
    TWindowFrame::KeepInView(this, QLatin1String(ClientBarRole));
    m_versionText = QStringLiteral(TYM_VERSION ".0").left(16);
    if (m_versionText.endsWith(QLatin1String(".0")))
        m_versionText.chop(2);
    // Counts as a first showing, so that delayed stay-on-top requests are dropped and a requested
    // re-show waits during the first ten seconds.
    m_lastShown = Now();
    ScreenSaverActive = [] { return platform::screenSaverActive(); };
    SaverWindowShown = [] { return platform::saverWindowShown(); };
    Side.HelloHandle = quint32(QCoreApplication::applicationPid());
    setWindowIcon(clientIcon());
    QApplication::setWindowIcon(clientIcon());

    // Controls and menu have to exist before the language is read: ReadLanguage ticks mnuDeutsch
    // and mnuEnglish and goes on to ApplyLanguage, which sets the tray tip and writes the label. A
    // label change in turn runs AdjustWidth, which asks mnuAutomatischeBreite.
    buildControls();
    buildMenu();
    LanguageOffset = LanguageEnglish;
    ReadLanguage();
    ApplyFont(AppFont);
    // The bar's size before its first show: the window system makes the window at the size it
    // has then, and a busy window manager may keep that size (Qt's default of 480 pixels high,
    // a grey block over other windows) when the bar shrinks at its show.
    resize(scaled(DesignWidth), barHeight());
    move(350, 0);

    // Height, Width, Visible and IconVisible in these names are dynamic properties that
    // buildControls and buildMenu set, apart from Qt's own geometry and visibility. Resizing or
    // showing a widget does not change them, so code that alters the list has to write them as
    // well, as OpenList and CloseList do.
    m_storage = std::make_unique<TFormStorage>(
        this, QStringLiteral("FormStorage"), QStringLiteral("Client-Fenster"),
        QStringList{QStringLiteral("TrayIcon.IconVisible"), QStringLiteral("lblMeldung.Width"),
                    QStringLiteral("mnuAutomatischeBreite.Checked"),
                    QStringLiteral("mnuLaufzeitAnzeigen.Checked"), QStringLiteral("mnuListeOben.Checked"),
                    QStringLiteral("mnuListeAlsFenster.Checked"),
                    QStringLiteral("mnuMitQORBminimieren.Checked"), QStringLiteral("panListe.Height"),
                    QStringLiteral("panBottom.Visible"), QStringLiteral("cbxShortcutSwitcher.Checked")});
    m_storage->StorePosition = false;

    Link = new TMainLink(this);
    connect(Link, &TMainLink::infoItem, this, &ClientWindow::HandleInfoItem);
    connect(Link, &TMainLink::settingsRecord, this, &ClientWindow::HandleSettings);
    connect(Link, &TMainLink::remoteControl, this, [this] { HandleRestart({}); });
    connect(Link, &TMainLink::sent, this, &ClientWindow::sent);
    connect(Link, &TMainLink::presence, this, &ClientWindow::presence);
    // Without its socket the client cannot hear the main program; it still sends.
    if (!Link->listen())
        qWarning("tymclient: the link cannot listen: %s", qPrintable(Link->errorString()));

    // The main program's windows come and go with it (killed, its X windows go too; started,
    // its splash and clock appear): the bar looks for it after a change of the session's
    // windows, not every second, so that neither program wakes for nothing. Without the X
    // server's reports it looks every second.
    if (auto *windows = platform::x11::WindowChanges::instance()) {
        // With this set, secondTick probes the link only while m_looksLeft is above 0. Without it,
        // the probe is due each second in which no line waits to be sent.
        m_windowsReported = true;
        // A program killed closes its sockets and its X connection one after the other: the
        // second look finds the link gone should the first come between them.
        connect(windows, &platform::x11::WindowChanges::changed, this, [this] { m_looksLeft = 2; });
    }

    // The refresh sleeps to the next whole second unless something is under way; precise,
    // so that a second's step comes just after the second and not a twentieth before it.
    timRefresh = new QTimer(this);
    timRefresh->setObjectName(QStringLiteral("timRefresh"));
    timRefresh->setSingleShot(true);
    timRefresh->setTimerType(Qt::PreciseTimer);
    timRefresh->setInterval(RefreshStep);
    connect(timRefresh, &QTimer::timeout, this, &ClientWindow::refreshTick);
    // A queued line goes out within about a tenth of a second instead of waiting for the next
    // whole second.
    Side.Queued = [this] { refreshSoon(); };
    timDatenSenden = new QTimer(this);
    timDatenSenden->setObjectName(QStringLiteral("timDatenSenden"));
    timDatenSenden->setInterval(4);
    timDatenSenden->setSingleShot(true);
    connect(timDatenSenden, &QTimer::timeout, this, &ClientWindow::PumpAnswerQueue);

    // Ctrl+Tab inside the client: the window selector.
    m_hub = new TPickerHub(this);
    // The hub asks by kind. Only the window selector is answered here, any other kind gets null.
    m_hub->Picker = [this](TPickerHub::Kind kind, bool create) -> TPicker * {
        return kind == TPickerHub::Selector ? Switcher(create) : nullptr;
    };
    // As an application filter, eventFilter sees events before the filters set on single widgets.
    // The bar, its label and the grips have this window as their own filter too, so an event for
    // them that the first call lets through comes to eventFilter a second time.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (m_closing)
            return;
        if (s == Qt::ApplicationActive) {
            if (selectorWindow)
                selectorWindow->MoveWindowToTop(ClientEntry);
            UpdateStatus(StatusEvent::AppActivated);
            Side.Queue(QStringLiteral("2ClientActivated"));
            EnsureStayOnTop(false);
        } else {
            UpdateStatus(StatusEvent::AppDeactivated);
            FinishSwitcher(true, true);
            EnsureStayOnTop(true);
        }
    });

    // The stage climbs during the start: 3 here, then 4 and 5 in restoreStorage. EnsureStayOnTop
    // shows a hidden bar only from 7 on, so a request during construction cannot make it appear
    // early.
    Stage.raise(3);
    restoreStorage();
    timRefresh->start();
}

// Arms the single-shot timer for the next tick: 100 ms while a hide countdown, a pending raise or
// an unsent line needs quick steps, otherwise just past the next whole second. At 250 ms into a
// second the wait is 1000 - 250 + 2 = 752 ms. The 2 ms put the tick behind the boundary, where the
// time text has changed.
void ClientWindow::armRefresh()
{
    if (m_closing)
        return;
    const bool underWay =
        m_hideCountdown > 0 || m_hiddenForAWhile || m_topMostPending || !Side.SendQueue.isEmpty();
    // The millisecond within the second is the same in UTC and in local time (offsets are whole
    // seconds): taken from UTC, it costs no look at the time-zone file, which reading the local
    // time makes the C library take each time. The bar's time follows a new zone through
    // Now(), which looks the offset up once a minute.
    timRefresh->start(underWay ? RefreshStep : int(1000 - QDateTime::currentMSecsSinceEpoch() % 1000 + 2));
}

// Shortens a long wait and leaves a short one alone: with 700 ms left the timer restarts at 100,
// with 60 ms left it runs on. Restarting it on each call would let a steady stream of queued lines
// push the tick away again and again. The null test covers a call before the constructor has made
// the timer.
void ClientWindow::refreshSoon()
{
    if (!m_closing && timRefresh && (!timRefresh->isActive() || timRefresh->remainingTime() > RefreshStep))
        timRefresh->start(RefreshStep);
}

// The filter goes first, so that events raised by the deletions no longer reach eventFilter while
// this window is being torn down. The chooser is made without a parent, so Qt does not delete it
// along with the bar.
ClientWindow::~ClientWindow()
{
    qApp->removeEventFilter(this);
    if (Chooser)
        delete Chooser.data();
    if (selectorWindow)
        delete selectorWindow.data();
}

int ClientWindow::scaled(int v) const
{
    return ScaleLength(v, ScaleZ, ScaleN);
}

int ClientWindow::barHeight() const
{
    return scaled(DesignHeight);
}

// The height that list and bottom grip take together, 0 while the window is just the bar. The menu
// item for the list's position moves the window by this much.
int ClientWindow::listBlockHeight() const
{
    return height() - barHeight();
}

// ---- controls ---------------------------------------------------------------------------

void ClientWindow::buildControls()
{
    panAktivitaet = new QFrame(this);
    panAktivitaet->setObjectName(QStringLiteral("panAktivitaet"));
    panAktivitaet->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panAktivitaet->setAutoFillBackground(true);
    panAktivitaet->setFixedHeight(barHeight());
    shpStatus = new QFrame(panAktivitaet);
    shpStatus->setObjectName(QStringLiteral("shpStatus"));
    shpStatus->setAutoFillBackground(true);
    shpStatus->setFixedWidth(4);
    btnSwitch = new QPushButton(panAktivitaet);
    btnSwitch->setObjectName(QStringLiteral("btnSwitch"));
    setTag(btnSwitch, 1301);
    btnSwitch->setFixedSize(scaled(21), scaled(19));
    btnSwitch->setFocusPolicy(Qt::NoFocus);
    lblMeldung = new TBarText(panAktivitaet);
    lblMeldung->setObjectName(QStringLiteral("lblMeldung"));
    QFont bold = lblMeldung->font();
    bold.setBold(true);
    lblMeldung->setFont(bold);
    // The margin taken off here is the one AdjustWidth adds to the label's width to get the
    // window's width, so the two have to stay in step.
    lblMeldung->setFixedWidth(scaled(DesignWidth - LabelMargin));
    auto *bar = new QHBoxLayout(panAktivitaet);
    bar->setContentsMargins(1, 0, 2, 0);
    bar->setSpacing(4);
    bar->addWidget(shpStatus);
    bar->addWidget(btnSwitch);
    bar->addWidget(lblMeldung);
    bar->addStretch();
    panAktivitaet->installEventFilter(this);
    lblMeldung->installEventFilter(this);
    connect(btnSwitch, &QPushButton::clicked, this, [this] { btnSwitchClick(); });

    auto *choice = new TActivityChoice(this, {1303, 1104, 1103, RemarkLength, false});
    // fillLists and restoreSelection cast panListe back to TActivityChoice without a check, so it
    // must go on pointing to an object of that type.
    panListe = choice;
    panListe->setObjectName(QStringLiteral("panListe"));
    lbxAktivitaeten = choice->lbxAktivitaeten;
    lblRemark = choice->lblRemark;
    edtRemark = choice->edtRemark;
    btnOK = choice->btnOK;
    btnNewAkt = choice->btnNewAkt;
    btnCancel = choice->btnCancel;
    panListe->hide();
    // What the settings file keeps of the bar and its list, as the storage names it.
    panListe->setProperty("Height", scaled(MinListHeight + 60));
    lblMeldung->setProperty("Width", lblMeldung->width());
    choice->OnOK = [this] { btnOKClick(); };
    choice->OnNewActivity = [this] { btnNewAktClick(); };
    choice->OnCancel = [this] { btnCancelClick(); };
    choice->OnListClick = [this] { UpdateStatus(StatusEvent::Refresh); };

    const auto grip = [this](const char *name, Qt::CursorShape cursor) {
        auto *g = new QFrame(this);
        g->setObjectName(QLatin1String(name));
        g->setCursor(cursor);
        g->installEventFilter(this);
        return g;
    };
    panLeft = grip("panLeft", Qt::SizeHorCursor);
    panLeft->setFixedWidth(GripSize);
    panRight = grip("panRight", Qt::SizeHorCursor);
    panRight->setFixedWidth(GripSize);
    panBottom = grip("panBottom", Qt::SizeVerCursor);
    panBottom->setFixedHeight(GripSize);
    panBottom->hide();
    panBottom->setProperty("Visible", false);

    // In no layout and hidden: the box holds a setting that the form storage reads and writes
    // under this name.
    cbxShortcutSwitcher = new QCheckBox(this);
    cbxShortcutSwitcher->setObjectName(QStringLiteral("cbxShortcutSwitcher"));
    cbxShortcutSwitcher->hide();

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(panAktivitaet);
    column->addWidget(panListe, 1);
    column->addWidget(panBottom);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The column has to stay at place 1 of this row, because ApplyListPosition fetches it by that
    // index. With a widget there instead, its cast would give null and the list would no longer
    // change sides.
    outer->addWidget(panLeft);
    outer->addLayout(column, 1);
    outer->addWidget(panRight);
    setMinimumHeight(barHeight());
}

void ClientWindow::buildMenu()
{
    PopupClient = new QMenu(this);
    PopupClient->setObjectName(QStringLiteral("PopupClient"));
    QMenu *m = PopupClient;
    mnuAutomatischeBreite = menuItem(this, m, "mnuAutomatischeBreite", 1001, true, true);
    mnuLaufzeitAnzeigen = menuItem(this, m, "mnuLaufzeitAnzeigen", 1002, true, true);
    mnuListeOben = menuItem(this, m, "mnuListeOben", 1003, true, false);
    mnuListeAlsFenster = menuItem(this, m, "mnuListeAlsFenster", 1004, true, true);
    mnuMitQORBminimieren = menuItem(this, m, "mnuMitQORBminimieren", 1014, true, true);
    m->addSeparator();
    mnuAktivitaetenDefinieren = menuItem(this, m, "mnuAktivitaetenDefinieren", 1005);
    mnuAktivitaetenPlanen = menuItem(this, m, "mnuAktivitaetenPlanen", 1006);
    mnuAktivitaetenliste = menuItem(this, m, "mnuAktivitaetenliste", 1007);
    mnuAktivitaetenAuswerten = menuItem(this, m, "mnuAktivitaetenAuswerten", 1008);
    mnuAktivitaetenhistorie = menuItem(this, m, "mnuAktivitaetenhistorie", 1009);
    m->addSeparator();
    mnuLanguageSprache = menuItem(this, m, "mnuLanguageSprache", 0);
    mnuLanguageSprache->setText(QStringLiteral("Language/&Sprache"));
    auto *languages = new QMenu(this);
    mnuDeutsch = menuItem(this, languages, "mnuDeutsch", 0, true);
    mnuDeutsch->setText(QStringLiteral("&Deutsch"));
    mnuEnglish = menuItem(this, languages, "mnuEnglish", 0, true);
    mnuEnglish->setText(QStringLiteral("&English"));
    mnuLanguageSprache->setMenu(languages);
    // The language follows the main program; the item only shows which one it is.
    mnuLanguageSprache->setVisible(false);
    mnuInfo = menuItem(this, m, "mnuInfo", 1010);
    mnuWiederherstellen = menuItem(this, m, "mnuWiederherstellen", 1011);
    mnuWiederherstellen->setVisible(false);
    mnuMinimieren = menuItem(this, m, "mnuMinimieren", 1012);
    // Matches the initial tick of mnuMitQORBminimieren. That tick was set before its toggled
    // signal was connected, so the handler does not run for it.
    mnuMinimieren->setVisible(false);
    m->addSeparator();
    mnuBeenden = menuItem(this, m, "mnuBeenden", 1013);

    connect(mnuAutomatischeBreite, &QAction::triggered, this, [this] { AdjustWidth(); });
    connect(mnuLaufzeitAnzeigen, &QAction::triggered, this, [this] {
        Side.CaptionDirty = true;
        UpdateCaption();
    });
    // Moves the window so that the bar keeps its place on the screen while the open list changes
    // sides. With a 23 pixel bar in a window 223 high at y 500, ticking the item moves the window
    // to 300, and the bar, now below the 200 pixels of list and grip, is at 500 again.
    connect(mnuListeOben, &QAction::triggered, this, [this](bool above) {
        const bool open = ListOpen();
        ApplyListPosition();
        if (open)
            move(x(), y() + (above ? -listBlockHeight() : listBlockHeight()));
    });
    connect(mnuListeAlsFenster, &QAction::triggered, this, [this] { mnuListeAlsFensterClick(); });
    // Connected to toggled, which also fires when code changes the tick. The other items use
    // triggered, which Qt sends for a user's choice but not for setChecked, so restoring the
    // settings does not open or close lists.
    connect(mnuMitQORBminimieren, &QAction::toggled, this,
            [this](bool on) { mnuMinimieren->setVisible(!on); });
    const std::pair<QAction *, const char *> pages[] = {{mnuAktivitaetenDefinieren, "3AKT_DEF"},
                                                        {mnuAktivitaetenPlanen, "3AKT_PLAN"},
                                                        {mnuAktivitaetenliste, "3AKT_LIST"},
                                                        {mnuAktivitaetenAuswerten, "3AKT_AUSWERT"},
                                                        {mnuAktivitaetenhistorie, "3AKT_HIST"}};
    // The leading digit of a line is the request kind: TakeNextRequest turns "3AKT_DEF" into kind
    // 3 with the text "AKT_DEF". Capturing a QLatin1String, which does not copy the characters, is
    // enough since string literals last as long as the program.
    for (const auto &[action, line] : pages)
        connect(action, &QAction::triggered, this, [this, l = QLatin1String(line)] { Side.Queue(l); });
    connect(mnuInfo, &QAction::triggered, this, [this] { ShowAbout(); });
    connect(mnuWiederherstellen, &QAction::triggered, this, [this] { mnuWiederherstellenClick(true); });
    connect(mnuMinimieren, &QAction::triggered, this, [this] { mnuMinimierenClick(); });
    connect(mnuBeenden, &QAction::triggered, this, [this] { close(); });
    // Opening the menu counts as activating the bar, so the strip goes to status 2 when the
    // selector offers other windows and to 1 otherwise.
    connect(PopupClient, &QMenu::aboutToShow, this, [this] { UpdateStatus(StatusEvent::FormActivated); });

    TrayIcon = new QSystemTrayIcon(clientIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setContextMenu(PopupClient);
    // Shown only when the settings file says so; nothing in the client changes it.
    TrayIcon->setProperty("IconVisible", false);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            mnuWiederherstellenClick(true);
    });
}

void ClientWindow::restoreStorage()
{
    Stage.raise(4);
    RestoreFormStorageFromIni(m_storage.get(), QString());
    mnuMinimieren->setVisible(!mnuMitQORBminimieren->isChecked());
    // The stored width matters when the automatic width is off. With it on, AdjustWidth at the end
    // of this method measures the text and replaces it.
    lblMeldung->setFixedWidth(qMax(scaled(20), lblMeldung->property("Width").toInt()));
    ApplyListPosition();
    // Says whether the list was open in the bar when the settings were stored. It is opened again
    // only in that form, not as a window of its own.
    const bool wasOpen = panBottom->property("Visible").toBool();
    MinWidth = 76;
    if (wasOpen && !mnuListeAlsFenster->isChecked())
        OpenList();
    if (TrayIcon->property("IconVisible").toBool())
        TrayIcon->show();
    AdjustWidth();
    Stage.raise(5);
}

// ---- language and font -----------------------------------------------------------------

void ClientWindow::ReadLanguage()
{
    const QString value =
        OpenMainIni().ReadString(UserSection, QStringLiteral("Language"), QStringLiteral("10000"));
    bool ok = false;
    const int language = value.trimmed().toInt(&ok);
    // Anything but the German number gives English, including a value that is not a number at all.
    LanguageOffset = ok && language == LanguageGerman ? LanguageGerman : LanguageEnglish;
    mnuDeutsch->setChecked(LanguageOffset == LanguageGerman);
    mnuEnglish->setChecked(LanguageOffset == LanguageEnglish);
    ApplyLanguage();
}

// Brings the texts already on show into the current language. The activity name is replaced only
// if it is one of the special names, and that has to happen before UpdateCaption draws it. With no
// activity UpdateCaption returns at once, so the notice in its place is written here directly.
void ClientWindow::ApplyLanguage()
{
    TranslateAllForms();
    setWindowTitle(text(1300));
    TrayIcon->setToolTip(text(1305));
    if (const auto special = TClientSide::TranslatedSpecialName(Side.ActivityName)) {
        Side.ActivityName = *special;
        Side.CaptionDirty = true;
    }
    if (Side.ActivityName.isEmpty())
        setLabel(MainRunning == false ? text(txtMainNotRunning) : text(1302));
    // The first entry of the lists is the end of work in the current language.
    if (!Side.ActivityList.isEmpty()) {
        // ChoiceRequest recognises the end of work by comparing the chosen entry with this text in
        // the current language. An entry left in the former language would go out as an ordinary
        // activity of that name instead of "2GEHE_NACH_HAUSE".
        Side.ActivityList[0] = text(txtEndOfWork);
        fillLists();
    }
    if (selectorWindow)
        selectorWindow->TranslateTexts();
    UpdateCaption();
}

void ClientWindow::ApplyFont(const QFont &font)
{
    if (font.family().isEmpty())
        return;
    setFont(font);
    QFont bold = font;
    bold.setBold(true);
    lblMeldung->setFont(bold);
    if (Chooser)
        Chooser->ApplyFont(font);
    // A new font changes the width of an unchanged text, which setLabel would pass over. The flag
    // makes the next UpdateCaption measure again.
    Side.CaptionDirty = true;
}

// The box is made at the first call and kept for later ones; if it is already showing, it just
// comes to the front. Its hooks enter it in the window selector, remove it and move it up there,
// and they test selectorWindow at each call because the selector may not exist at that moment.
void ClientWindow::ShowAbout()
{
    if (!m_about) {
        m_about = new TAboutBoxDlg(this);
        m_about->OnShow = [](QObject *) {
            if (selectorWindow)
                selectorWindow->RegisterWindow(AboutEntry);
        };
        m_about->OnHide = [](QObject *) {
            if (selectorWindow)
                selectorWindow->UnregisterWindow(AboutEntry);
        };
        m_about->OnActivate = [](QObject *) {
            if (selectorWindow)
                selectorWindow->MoveWindowToTop(AboutEntry);
        };
    }
    if (m_about->IsShowing()) {
        m_about->BringToFront();
        return;
    }
    m_about->ProductName = text(1300);
    m_about->Title = text(1380);
    m_about->Comments = text(1382);
    m_about->Copyright = Format(text(1381), {QStringLiteral("2017")});
    // The compiler's __DATE__ pads a day below 10 with a second blank. simplified() reduces that
    // to one, without which the pattern "MMM d yyyy" would not fit such days.
    m_about->Version =
        Format(text(1383),
               {m_versionText,
                FormatDateTime(QStringLiteral("c"), FromQDateTime(QDateTime::fromString(
                                                        QStringLiteral(__DATE__ " " __TIME__).simplified(),
                                                        QStringLiteral("MMM d yyyy hh:mm:ss"))))});
    m_about->Language = LanguageOffset == LanguageEnglish ? TAboutBoxDlg::lnEnglish : TAboutBoxDlg::lnGerman;
    m_about->Execute(false);
}

// ---- caption, width, status ---------------------------------------------------------------

void ClientWindow::setLabel(const QString &text)
{
    // An unchanged text ends here, so the test record and the width work are limited to real
    // changes. During a drag the width is left to the user's hand.
    if (lblMeldung->text() == text)
        return;
    lblMeldung->setText(text);
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("client-caption"), text);
    if (!m_dragging)
        AdjustWidth();
}

// Writes the name, with the running time if that is ticked, and has the width follow. A caption is
// one character longer when "[99:59:59]" becomes "[100:00:00]", which marks it dirty. During a
// drag the width stays as it is and CaptionDirty stays set, so the first call after the drag
// catches up. m_inCaption stops a nested call.
void ClientWindow::UpdateCaption()
{
    if (m_inCaption || Side.ActivityName.isEmpty())
        return;
    m_inCaption = true;
    const QString &name = Side.ActivityName;
    if (name != m_shownName || Side.CaptionDirty) {
        m_shownName = name;
        if (!mnuLaufzeitAnzeigen->isChecked())
            setLabel(name);
        Side.CaptionDirty = true;
    }
    if (mnuLaufzeitAnzeigen->isChecked()) {
        const QString caption = CaptionText(name, Side.ActivityBegin, Now(), true);
        setLabel(caption);
        if (caption.size() != m_captionLength) {
            m_captionLength = int(caption.size());
            Side.CaptionDirty = true;
        }
    }
    if (Side.CaptionDirty && !m_dragging)
        AdjustWidth();
    m_inCaption = false;
}

// With automatic width on, the label gets its text width plus 4 (150 gives 154) and the window
// that plus the scaled margin. An open list raises this to the widest entry and to MinWidth, a
// closed one to at least 76. With automatic width off, the call merely clears CaptionDirty.
// m_inWidth ends a call that comes back in through the resize.
void ClientWindow::AdjustWidth()
{
    if (m_inWidth)
        return;
    m_inWidth = true;
    if (mnuAutomatischeBreite->isChecked()) {
        const int labelWidth = lblMeldung->textWidth() + 4;
        lblMeldung->setFixedWidth(labelWidth);
        int w = scaled(LabelMargin) + labelWidth;
        if (ListOpen())
            w = std::max({w, listEntriesWidth(), MinWidth});
        else
            w = qMax(w, 76);
        if (w != width())
            resize(w, height());
    }
    Side.CaptionDirty = false;
    m_inWidth = false;
}

bool ClientWindow::offersOtherWindows() const
{
    return selectorWindow && selectorWindow->HasOtherWindows();
}

// Qt reports no active window when the focus is outside this program. That case has to be tested
// first: while no selector exists its pointer is null too, and a null active window would pass for
// the selector.
Foreground ClientWindow::foreground() const
{
    const QWidget *active = QApplication::activeWindow();
    if (!active)
        return Foreground::OtherProgram;
    if (active == this)
        return Foreground::ClientWindow;
    if (active == selectorWindow.data())
        return Foreground::SelectorWindow;
    return Foreground::OtherOwnWindow;
}

void ClientWindow::UpdateStatus(StatusEvent event)
{
    if (m_closing)
        return;
    const int next = NextStatus(event, m_status, offersOtherWindows(), foreground());
    if (next != m_status)
        changeStatus(next);
    // The colour is set every time: new settings may bring a new colour for the same status.
    if (m_status < 1)
        return;
    // Status 1 to 5 picks entry 0 to 4 of the colours. Status 0, before the first event, has none
    // and has returned above.
    const QColor colour =
        ColorRef::toQColor(int(Side.Settings.StatusColor[size_t(m_status - 1)]), QApplication::palette());
    if (shpStatus->palette().color(QPalette::Window) == colour)
        return;
    QPalette p = shpStatus->palette();
    p.setColor(QPalette::Window, colour);
    shpStatus->setPalette(p);
}

// Acts on the step between inactive (4 and 5) and active (1 to 3). Going from 5 to 1 moves the bar
// up in the selector and tells the main program, and reaching 3 moves up the window with the
// active caption instead. Going from 2 to 4 asks for stay-on-top with the delay. The first change,
// from 0, stays silent.
void ClientWindow::changeStatus(int next)
{
    const bool wasInactive = m_status == 0 || m_status >= 4;
    if (wasInactive && next <= 3 && m_status != 0) {
        if (selectorWindow) {
            if (next <= 2)
                selectorWindow->MoveWindowToTop(ClientEntry);
            else if (QApplication::activeWindow())
                selectorWindow->MoveWindowToTopByCaption(QApplication::activeWindow()->windowTitle());
        }
        Side.Queue(QStringLiteral("2ClientActivated"));
    } else if (!wasInactive && next >= 4) {
        EnsureStayOnTop(true);
    }
    m_status = next;
}

// ---- the list ----------------------------------------------------------------------------

bool ClientWindow::ListOpen() const
{
    // isVisibleTo leaves out whether the bar itself is on the screen, so an open list still counts
    // as open while the bar is hidden.
    return panListe->isVisibleTo(this) && height() > barHeight();
}

void ClientWindow::fillLists()
{
    static_cast<TActivityChoice *>(panListe)->SetList(Side.ActivityList);
    if (Chooser && Chooser->isVisible())
        Chooser->SetList(Side.ActivityList);
}

void ClientWindow::restoreSelection()
{
    auto *choice = static_cast<TActivityChoice *>(panListe);
    if (lbxAktivitaeten->count() == 0 || choice->SelectedIndex() == ListIndex)
        return;
    // The list may have become shorter since the index was noted: index 7 in a list of 5 entries
    // becomes 4.
    ListIndex = qMin(ListIndex, lbxAktivitaeten->count() - 1);
    choice->RestoreSelection(ListIndex);
}

// Takes the three parts out of the column and adds them in the order the menu item asks for.
// removeWidget neither deletes nor hides them. The list alone has a stretch factor, so extra
// height goes to it and not to the bar.
void ClientWindow::ApplyListPosition()
{
    auto *column = qobject_cast<QVBoxLayout *>(static_cast<QHBoxLayout *>(layout())->itemAt(1)->layout());
    if (!column)
        return;
    column->removeWidget(panAktivitaet);
    column->removeWidget(panBottom);
    column->removeWidget(panListe);
    if (mnuListeOben->isChecked()) {
        column->addWidget(panBottom);
        column->addWidget(panListe, 1);
        column->addWidget(panAktivitaet);
    } else {
        column->addWidget(panAktivitaet);
        column->addWidget(panListe, 1);
        column->addWidget(panBottom);
    }
}

// Works from the buttons' present size hints, which change with font and language; OpenList
// therefore calls it each time. Buttons of 80, 90 and 70 pixels give 240 + 11 + 16 = 267 plus the
// two grips.
void ClientWindow::layOutList()
{
    // The button row is as wide as its buttons; a window no narrower keeps them whole.
    MinWidth = mnuListeAlsFenster->isChecked() ? 76
                                               : btnOK->sizeHint().width() + btnNewAkt->sizeHint().width() +
                                                     btnCancel->sizeHint().width() + 11 + 2 * GripSize + 16;
}

// The width that shows the list's widest entry whole in the font it has, up to the screen's
// right edge: the window grows to the right only, so the bar stays where the user sees it.
int ClientWindow::listEntriesWidth() const
{
    const int entries = lbxAktivitaeten->count() > 0 ? lbxAktivitaeten->sizeHintForColumn(0) : 0;
    const int list =
        entries + 2 * lbxAktivitaeten->frameWidth() + 2 * lbxAktivitaeten->spacing() +
        lbxAktivitaeten->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lbxAktivitaeten) + 2;
    // What lies beside the list: the margins of the layouts around it and the grips.
    int beside = width() - lbxAktivitaeten->width();
    // A list that is hidden or not yet laid out has no usable width to subtract. What lies beside
    // it is then added up from the grips and the left and right margins of the layouts from its
    // parent up to the window.
    if (!lbxAktivitaeten->isVisibleTo(this) || lbxAktivitaeten->width() <= 0) {
        beside = 2 * GripSize;
        for (QWidget *p = lbxAktivitaeten->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
            if (const QLayout *l = p->layout())
                beside += l->contentsMargins().left() + l->contentsMargins().right();
    }
    int needed = list + beside;
    // QRect::right() is the last pixel inside the area, hence the + 1: on an area from 0 to 1919,
    // a bar at x 1700 may be 220 wide, less the frame's right side.
    if (const QRect area = platform::screenArea(this); !area.isEmpty())
        needed = qMin(needed, area.right() + 1 - AssumedFrame.right() - qMax(area.left(), x()));
    return needed;
}

// Opens the list inside the bar's window. layOutList has to run before the resize, which uses the
// MinWidth it sets. With the list on top, the window first moves up by the list and its grip,
// which leaves the bar where it was once the window has grown by the same amount.
void ClientWindow::OpenList()
{
    const int list = qMax(panListe->property("Height").toInt(), scaled(MinListHeight));
    // Before the list and its buttons show: they widen the window at once.
    m_widthBeforeList = width();
    panListe->show();
    panBottom->show();
    panBottom->setProperty("Visible", true);
    layOutList();
    if (mnuListeOben->isChecked())
        move(x(), y() - list - GripSize);
    setMinimumHeight(barHeight() + GripSize + scaled(60));
    resize(std::max({width(), MinWidth, listEntriesWidth()}), barHeight() + GripSize + list);
}

// Undoes OpenList. The selection is kept in ListIndex for the next opening, and the height is
// stored without the grip, because OpenList adds that again: a window of 227 with a bar of 23 and
// a grip of 4 stores 200. The minimum height has to drop before the resize, which could not go
// below it otherwise.
void ClientWindow::CloseList()
{
    const auto selected = lbxAktivitaeten->selectedItems();
    if (!selected.isEmpty())
        ListIndex = lbxAktivitaeten->row(selected.first());
    const int list = height() - barHeight();
    panListe->setProperty("Height", list - GripSize);
    panListe->hide();
    panBottom->hide();
    panBottom->setProperty("Visible", false);
    setMinimumHeight(barHeight());
    // The least width of the hidden list and its buttons goes at once, not after the resize.
    if (layout())
        layout()->activate();
    // The bar goes back to the width it had before the list made it wider.
    resize(m_widthBeforeList > 0 && !mnuAutomatischeBreite->isChecked() ? qMin(width(), m_widthBeforeList)
                                                                        : width(),
           barHeight());
    m_widthBeforeList = -1;
    if (mnuListeOben->isChecked())
        move(x(), y() + list);
}

// Opens or closes the list in whichever form mnuListeAlsFenster asks for. The first entry is the
// end of work, so fewer than three entries means fewer than two activities; then no list opens and
// the main program gets "2kein Menü". An open chooser hands its index to ListIndex before it is
// cancelled, so the next list starts at the same entry.
void ClientWindow::btnSwitchClick()
{
    if (Side.ActivityList.isEmpty())
        QueueHello(); // the main program will send the list
    if (mnuListeAlsFenster->isChecked()) {
        if (Chooser) {
            ListIndex = qMax(0, Chooser->SelectedIndex());
            Chooser->btnCancelClick();
        } else if (Side.ActivityList.size() < 3) {
            queueNow(QStringLiteral("2kein Men\u00fc"));
        } else {
            Chooser = new ClientActivityChooser();
            Chooser->OnChosen = [this](QObject *, const QStringList &result) { ChooserDone(result); };
            Chooser->OnNewActivity = [] {};
            Chooser->SetMode(QStringLiteral("NEU"));
            Chooser->SetList(Side.ActivityList);
            Chooser->show();
            Chooser->raise();
            Chooser->activateWindow();
            Chooser->lbxAktivitaeten->setFocus();
            Chooser->RestoreSelection(ListIndex);
        }
    } else if (!ListOpen()) {
        if (Side.ActivityList.size() < 3) {
            queueNow(QStringLiteral("2kein Men\u00fc"));
        } else {
            OpenList();
            raise();
            activateWindow();
            lbxAktivitaeten->setFocus();
            restoreSelection();
        }
    } else {
        CloseList();
    }
    AdjustWidth();
    UpdateStatus(StatusEvent::Refresh);
}

// Queues the selected entry with its remark, for example "1Post\tcall back", or does nothing
// without a selection. The remark is cleared once it is in the line, so it does not go along with
// the next choice. The list stays open.
void ClientWindow::btnOKClick()
{
    const auto selected = lbxAktivitaeten->selectedItems();
    if (selected.isEmpty())
        return;
    ListIndex = lbxAktivitaeten->row(selected.first());
    Side.Queue(TClientSide::ChoiceRequest(selected.first()->text(), edtRemark->text(), text(txtEndOfWork)));
    edtRemark->clear();
}

void ClientWindow::btnNewAktClick()
{
    Side.Queue(QStringLiteral("3AKT_DEF"));
}

void ClientWindow::btnCancelClick()
{
    CloseList();
    AdjustWidth();
}

// A result of "Aktivität", "NEU", "Post", an empty remark and "2" queues "1Post\t" and sets
// ListIndex to 2. An index that is not a number leaves ListIndex as it was and beeps, but the
// request still goes out.
void ClientWindow::ChooserDone(const QStringList &result)
{
    bool badIndex = false;
    if (const auto request = TClientSide::ChooserRequest(result, text(txtEndOfWork), &ListIndex, &badIndex))
        Side.Queue(*request);
    if (badIndex)
        QApplication::beep();
}

// The tick has already changed when this runs, so btnSwitchClick opens the list in the new form.
// An open chooser is finished first and a list open in the bar is closed first. With neither open,
// only MinWidth changes.
void ClientWindow::mnuListeAlsFensterClick()
{
    layOutList();
    if (Chooser) {
        ListIndex = qMax(0, Chooser->SelectedIndex());
        Chooser->btnOKClick(); // a selected entry goes as a choice
        btnSwitchClick();
    } else if (ListOpen()) {
        CloseList();
        btnSwitchClick();
    }
}

void ClientWindow::mnuMinimierenClick()
{
    // A countdown or hidden phase still running has to end here, or refreshTick would show the bar
    // again shortly after the user put it away.
    m_hideCountdown = 0;
    m_hiddenForAWhile = false;
    hide();
    mnuWiederherstellen->setVisible(true);
}

// Shows the bar again. From the menu or the tray it also starts a re-show cycle, and
// m_restoreRequested makes refreshTick give the bar the focus at the end of it; with false the bar
// is shown without asking for the focus.
void ClientWindow::mnuWiederherstellenClick(bool fromMenu)
{
    show();
    mnuWiederherstellen->setVisible(false);
    AdjustWidth();
    if (fromMenu) {
        raise();
        m_restoreRequested = true;
        RequestReshow();
    }
}

// ---- hiding, re-showing, staying on top ---------------------------------------------------

void ClientWindow::HideForAWhile()
{
    if (m_closing)
        return;
    m_hiddenForAWhile = true;
    // Counted down once per tick, and ticks come 100 ms apart while this runs, so the bar stays
    // away for about three seconds.
    m_hideCountdown = 30;
    refreshSoon();
    hide();
}

// Starts a short cycle that brings the bar to the front without hiding it. It is ignored while the
// screen saver runs or another cycle is under way, so a long hide is not cut short by the smaller
// count.
void ClientWindow::RequestReshow()
{
    if (!m_closing && !m_saverRunning && !m_hiddenForAWhile && m_hideCountdown == 0) {
        m_hideCountdown = 2;
        refreshSoon();
    }
}

// Notes that the bar is to be raised; refreshTick does it. A delayed request within ten seconds of
// the last showing is dropped, not postponed. Qt hides a window whose flags change, so the bar is
// shown again after the flag is set, unless the start has not got that far or the bar is meant to
// be away.
void ClientWindow::EnsureStayOnTop(bool delayed)
{
    if (m_closing || m_saverRunning || (delayed && Now() - m_lastShown < TenSeconds))
        return;
    if (!(windowFlags() & Qt::WindowStaysOnTopHint)) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (isHidden() && Stage.value() >= 7 && !m_hiddenForAWhile)
            show();
    }
    m_topMostPending = true;
    refreshSoon();
}

// A requested re-show takes four ticks: the count goes from 2 to 1, then to 0 with
// m_hiddenForAWhile set, the third tick clears that flag and may activate the bar, and the fourth
// raises it. The count waits until ten seconds have passed since the last showing, except for a
// bar that is really hidden. Such a bar is shown when the count reaches 0.
void ClientWindow::refreshTick()
{
    // One step of the hide-and-re-show cycle.
    if (m_hideCountdown == 0 && m_hiddenForAWhile) {
        m_hiddenForAWhile = false;
        if ((m_restoreRequested || m_wasActiveAtReshow) && isVisible()) {
            m_restoreRequested = m_wasActiveAtReshow = false;
            raise();
            activateWindow();
        }
        EnsureStayOnTop(false);
    } else if (m_topMostPending) {
        m_topMostPending = false;
        if (isVisible())
            raise();
        if (Side.Settings.Transparency > 0)
            platform::SetTransparency(this, Side.Settings.Transparency);
    }
    if (m_hideCountdown > 0 && (m_hiddenForAWhile || Now() - m_lastShown >= TenSeconds)) {
        if (--m_hideCountdown == 0) {
            m_lastShown = Now();
            // Remembers that the program had the focus with no other windows on offer, so that the
            // next tick gives it back to the bar.
            m_wasActiveAtReshow = m_status == 1;
            if (m_hiddenForAWhile && m_saverRunning)
                m_hiddenForSaver = true; // comes back with the saver's end
            else if (m_hiddenForAWhile)
                show();
            else
                m_hiddenForAWhile = true;
        }
    }
    PumpAnswerQueue();
    // Ticks may come ten times a second; comparing the time text lets secondTick run once for each
    // new second.
    const QString now = FormatDateTime(QStringLiteral("h:nn:ss"), Now());
    if (now != m_timeText) {
        m_timeText = now;
        secondTick();
    }
    // Comes last because the length of the wait depends on what this tick has left: a count, a
    // pending raise or unsent lines. The timer is single-shot, so without this call the refresh
    // would stand still until something called refreshSoon.
    armRefresh();
}

void ClientWindow::secondTick()
{
    if (!m_closing && ScreenSaverActive) {
        const bool saver = ScreenSaverActive();
        // A saver that runs without a window of its own leaves the bar on the screen.
        const bool hides = saver && SaverWindowShown && SaverWindowShown();
        const bool ended = m_saverRunning && !saver;
        // Has to be set before EnsureStayOnTop is called below, which returns at once while
        // m_saverRunning is true.
        m_saverRunning = saver;
        if (hides && isVisible()) {
            m_hiddenForSaver = true;
            hide();
        } else if (!hides && m_hiddenForSaver) {
            // Also reached by a bar whose timed hiding ran out during the saver: refreshTick sets
            // m_hiddenForSaver then instead of showing it.
            m_hiddenForSaver = false;
            show();
        }
        // Back on top of the windows that came meanwhile.
        if (ended)
            EnsureStayOnTop(false);
    }
    UpdateCaption();
    UpdateStatus(StatusEvent::Refresh);
    // A main program that went away without a word (it crashed, or was killed) is noticed
    // here, and one that starts again is found.
    if (!m_closing && Side.SendQueue.isEmpty() && (m_looksLeft > 0 || !m_windowsReported)) {
        // A change of windows sets the count to 2, which gives one probe in each of the next two
        // seconds that find the queue empty. The lower bound keeps it at 0 when probing runs
        // without window reports.
        m_looksLeft = std::max(0, m_looksLeft - 1);
        Link->probe();
    }
}
