// The clock window's connections to the desktop tools: the pickers over the options' user
// lists (opened by the chords and hotkeys, their choices carried out by the picker
// actions), the activity chooser, and the window selector's choice.

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QScreen>

#include "activities/ActivityChooser.h"
#include "clock/ClientLink.h"
#include "clock/ClockOptions.h"
#include "clock/ClockPickers.h"
#include "clock/ClockWindow.h"
#include "clock/DesktopTools.h"
#include "exchange/FtpClientWindow.h"
#include "foundation/ColorRef.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "platform/X11Session.h"
#include "protocol/AbsencePublish.h"
#include "protocol/AbsenceWindow.h"
#include "settings/ListPages.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{

// The options page of a picker's list.
const char *optionsPageOf(int role)
{
    // A role outside these six has no page; the null result makes ShowOptionsPage return without
    // showing the options.
    switch (role) {
    case SelectorWindow::ProgStarter:
        return "tabProgrammStarter";
    case SelectorWindow::MakroStarter:
        return "tabMakroStarter";
    case SelectorWindow::Textbausteine:
        return "tabTextbausteine";
    case SelectorWindow::Clipboard:
        return "tabClipboard";
    case SelectorWindow::Passwort:
        return "tabPasswortspeicher";
    case SelectorWindow::Recent:
        return "tabRecent";
    default:
        return nullptr;
    }
}

} // namespace

void ClockWindow::connectChooser()
{
    // The leading :: below reaches the free function; the plain name would mean the function
    // object being assigned here. The chooser's commands come back through ExecuteCommand.
    OpenActivityChooser = [this](const QStringList &names) {
        ActivityChooser *w =
            ::OpenActivityChooser(names, QStringLiteral("UPDATE"),
                                  [this](QObject *s, const CommandMessage &m) { ExecuteCommand(s, m); });
        // The chooser never covers the clock that asks: it goes below it (above it at the
        // bottom of the screen).
        if (w && isVisible() && w->frameGeometry().intersects(frameGeometry())) {
            // Without a screen the rectangle is invalid, so both corrections below are skipped and
            // the chooser simply goes 4 pixels under the clock.
            const QRect area = screen() ? screen()->availableGeometry() : QRect();
            QPoint to(frameGeometry().left(), frameGeometry().bottom() + 4);
            // For example, a clock from y 1000 to 1039 on a screen ending at 1079 puts a chooser
            // 200 high at 1043; it would reach 1243, so it goes to 1000 - 200 - 4 = 796.
            if (area.isValid() && to.y() + w->frameGeometry().height() > area.bottom())
                to.setY(frameGeometry().top() - w->frameGeometry().height() - 4);
            // The inner maximum keeps the upper limit from falling below the lower one, which
            // qBound requires. A chooser wider than the screen therefore starts at its left edge.
            if (area.isValid())
                to.setX(qBound(area.left(), to.x(),
                               qMax(area.left(), area.right() - w->frameGeometry().width())));
            w->move(to);
        }
    };
    CloseActivityChooser = [] { ::CloseActivityChooser(); };
    ActivityChooserShowing = [] { return activityChooser && activityChooser->isVisible(); };
}

void ClockWindow::connectPickers(OptionsWindow *options)
{
    // The wiring is done once: a later call finds m_pickers set and returns. The object is made
    // before any function below is handed out, because those use it without testing it; m_tools
    // must exist already.
    if (!options || m_pickers)
        return;
    m_pickers = new TClockPickers(m_tools->Actions, m_day.v.StrSwitcher_Strings, this);
    m_pickers->ItemsChanged = [this] { NormalizeStayOnTop(nullptr); };
    m_pickers->RecentRecord = m_tools->Actions.RecentRecord;
    // The settings are read at each call, so a changed option counts from the next one. Without an
    // options window the defaults of TRecentOptions apply.
    m_pickers->RecentOptions = [] {
        TRecentOptions o;
        if (!optionsWindow)
            return o;
        const SettingsStore &s = optionsWindow->Settings();
        // The count is held between 10 and 40: a stored 5 gives 10 and a stored 100 gives 40.
        o.MaxCount = qBound(10, s.intValue(QStringLiteral("edtRecentCount")), 40);
        o.WithDirectories = s.boolValue(QStringLiteral("cbxRecentDirectories"));
        o.DeleteDead = s.boolValue(QStringLiteral("cbxRecentDelete"));
        o.DeleteDeadWithoutDrive = s.boolValue(QStringLiteral("cbxRecentDeleteWithoutDrive"));
        o.DeleteDeadWithMedia = s.boolValue(QStringLiteral("cbxRecentDeleteWithMedia"));
        o.SortBy = s.intValue(QStringLiteral("grpRecent"));
        return o;
    };
    m_pickers->ShowOptionsPage = [](int role) {
        const char *sheet = optionsPageOf(role);
        if (!optionsWindow || !sheet)
            return;
        optionsWindow->SelectCategoryOf(sheet);
        optionsWindow->show();
        optionsWindow->raise();
        optionsWindow->activateWindow();
    };
    // Without an options window the result is an invalid QColor, which a caller can tell from a
    // real colour.
    m_pickers->ListColour = [](int list) {
        return optionsWindow ? TOptionsUserLists::Colour(TUserLists::List(list)) : QColor();
    };
    m_tools->RescanRecent = [this] { m_pickers->RescanRecent(); };
    m_tools->SetPickers(
        [this](int kind, bool create) -> TPicker * { return m_pickers->Picker(kind, create); });
    options->OnUserListReloaded = [this](TUserLists::List list) { m_pickers->Discard(list); };
    // The protocol rewrites its durations in the other form from the rows it holds.
    options->OnDurationFormatChanged = [this](QObject *) { updateProtocolOptions(); };
    SetUserLists(options->Lists());
    // The publish page's "Import" opens the team calendar on its import list.
    options->OpenAbsenceImport = [] { ShowAbsenceWindow(AbsenceWindow::ImportPage); };
    options->OpenFtpClient = [] { OpenFtpClient(true); };
    // Each of these three functions opens the FTP window on the page for its job; a transfer or
    // deletion starts only when a window came back.
    AbsenceFtp.upload = [](const QString &fileName) {
        if (FtpClientWindow *w = OpenFtpClient(true, FtpClientWindow::TabUpload))
            w->StartUpload(fileName);
    };
    AbsenceFtp.withdraw = [](const QString &fileName) {
        if (FtpClientWindow *w = OpenFtpClient(true, FtpClientWindow::TabDelete))
            w->StartDelete(fileName);
    };
    AbsenceFtp.show = [] { OpenFtpClient(true, FtpClientWindow::TabDownload); };
    // This hook belongs to the class and not to one window, so it also serves an FTP window opened
    // later.
    FtpClientWindow::OnFilesDownloaded = [] { RefreshAbsenceWindowIfShown(); };
}

void ClockWindow::WindowSelectorSelected(QObject *sender, quintptr, int selectedId, bool hasSelection)
{
    auto *selector = qobject_cast<SelectorWindow *>(sender);
    // Only a selection confirmed with OK in the current selector counts. A cancelled one, or a
    // negative id, leaves the windows as they are.
    if (!selector || selector != selectorWindow || selector->ModalResult() != SelectorWindow::mrOk ||
        !hasSelection || selectedId < 0)
        return;
    QWidget *active = QApplication::activeWindow();
    if (active && tagOf(active) == selectedId)
        return; // the window is in front already
    if (selectedId == ClientSelectorEntry) {
        // The client is another program: its window comes forward through the window
        // manager, found by the process id the client said hello with.
        const quint32 client = m_link ? m_link->ClientAppHandle : 0;
        // Handle 0 means that no client has given its id, so no window is searched for. The first
        // window with a matching process id is taken.
        if (const auto windows = platform::x11::clientWindows(); windows && client > 0)
            for (const platform::x11::TopLevelWindow &w : *windows)
                if (w.pid == qint64(client)) {
                    platform::x11::activateWindow(w.id);
                    return;
                }
        // Leaving here keeps the client's entry in the list even when no window of it was found;
        // the removal at the end is for the program's own windows.
        return;
    }
    // The program's windows carry their entry's id as their Tag; an entry whose window is
    // gone is taken off the list.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // A hidden window is passed over like a missing one, so its entry is removed too if no
        // other visible window has the same Tag.
        if (tagOf(w) != selectedId || !w->isVisible())
            continue;
        // Qt counts a minimised window as visible, so it gets this far, but raising alone would
        // not restore it.
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        w->activateWindow();
        return;
    }
    selector->UnregisterWindow(selectedId);
}

void ClockWindow::StarterShortcutToggled(QObject *sender, bool checked)
{
    // The state is stored as the text True or False, and only for a sender that is a
    // SelectorWindow once the pickers exist.
    if (auto *picker = qobject_cast<SelectorWindow *>(sender); picker && m_pickers)
        m_pickers->StoreState(picker, QStringLiteral("Shortcut"),
                              checked ? QStringLiteral("True") : QStringLiteral("False"));
}

namespace
{

// The clock window's activation and deactivation as the status sees them.
class ActivationWatch : public QObject
{
public:
    // The clock is the parent, so the filter is deleted with it and needs no owner of its own.
    explicit ActivationWatch(ClockWindow *clock) : QObject(clock), m_clock(clock)
    {
        setObjectName(QStringLiteral("activationWatch"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // Events before stage 7 or while the program ends are ignored, so the status is not worked
        // out during start or shutdown.
        if (watched == m_clock && !Terminating && m_clock->Stage.value() >= 7) {
            if (e->type() == QEvent::WindowActivate) {
                if (selectorWindow)
                    selectorWindow->MoveWindowToTop(tagOf(m_clock));
                // Kind 3 gives status 2 when other windows are open and 1 when none is, without
                // looking at the window in front.
                m_clock->UpdateActivationStatus(3);
            } else if (e->type() == QEvent::WindowDeactivate || e->type() == QEvent::Hide) {
                // Hiding is handled like losing activation: kind 4 decides by the window now in
                // front, giving 3 for another own window or 4 or 5 for none.
                m_clock->UpdateActivationStatus(4);
            }
        }
        // The filter only watches; returning true would keep these events from the clock window
        // itself.
        return false;
    }

private:
    ClockWindow *m_clock;
};

} // namespace

void ClockWindow::connectActivation()
{
    // Both sources are needed: moving between the program's own windows leaves the application
    // state unchanged, so only the event filter notices it.
    installEventFilter(new ActivationWatch(this));
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (Terminating || Stage.value() < 7)
            return;
        if (state == Qt::ApplicationActive) {
            if (selectorWindow)
                selectorWindow->MoveWindowToTop(tagOf(this));
            UpdateActivationStatus(1);
            QueueClientItem(QStringLiteral("2QorbActivated"));
        } else {
            // Another program came to the front: open pickers close without a choice.
            UpdateActivationStatus(2);
            m_tools->Hub()->FinishStarters(true, true);
            NormalizeStayOnTop(nullptr);
        }
    });
}

void ClockWindow::UpdateActivationStatus(int kind)
{
    if (Terminating || !optionsWindow)
        return;
    // This is null while another program is in front, which makes all the front-window inputs
    // below false.
    QWidget *front = QApplication::activeWindow();
    ActivationInputs in;
    in.kind = kind;
    in.selectorExists = selectorWindow;
    in.otherWindows = selectorWindow && selectorWindow->HasOtherWindows();
    in.clockActive = in.clockInFront = front == this;
    // This is true for the clock as well; ActivationStatus tests clockInFront first, so the clock
    // is not taken for another window.
    in.ownWindowInFront = front;
    in.selectorInFront = front && front == selectorWindow.data();
    in.old = m_activation;
    const int status = ActivationStatus(in);
    const bool changed = status != m_activation;
    if (changed) {
        // The client is told only on the way from inactive to active: 5 to 3 queues the item,
        // while 3 to 2 merely stores the new status.
        const bool wasInactive = m_activation == 4 || m_activation == 5;
        if (wasInactive && ActivationIsActive(status)) {
            if (selectorWindow) {
                // Among the active statuses only 3 is above 2, so another own window is in front
                // and is moved up by its caption, cut to 128 characters. For 1 and 2 the clock's
                // own entry moves up.
                if (status > 2 && front)
                    selectorWindow->MoveWindowToTopByCaption(front->windowTitle().left(128));
                else
                    selectorWindow->MoveWindowToTop(tagOf(this));
            }
            QueueClientItem(QStringLiteral("2QorbActivated"));
        }
        // The new status has to be stored before HideTaskbarButtonWhenDue runs, since that reads
        // m_activation and not the local value.
        m_activation = status;
    }
    if (shpStatus) {
        // The look runs every second: an unchanged colour is left alone (no repaint).
        QPalette p = shpStatus->palette();
        const QColor colour = ColorRef::toQColor(clockoptions::tickOptions().statusColour(status), p);
        if (p.color(QPalette::Window) != colour) {
            p.setColor(QPalette::Window, colour);
            shpStatus->setPalette(p);
        }
        if (const QString tip = QString::number(status); shpStatus->toolTip() != tip)
            shpStatus->setToolTip(tip);
    }
    // The look of every second asks the window manager only when the status moved.
    if (kind != 0 || changed)
        HideTaskbarButtonWhenDue();
}

void ClockWindow::HideTaskbarButtonWhenDue()
{
    // A missing options window counts as the hide option being on.
    const bool hideOption = !optionsWindow || clockoptions::boolValue(QStringLiteral("cbxHideWithinTaskbar"));
    // With the option on, no other windows and a tray icon, status 5 at stage 7 hides the button,
    // but not while the clock is minimised in either way. A false result changes nothing here; the
    // button is not brought back.
    if (HideTaskbarButton(Stage.value(), hideOption, selectorWindow && selectorWindow->HasOtherWindows(),
                          m_activation, TrayIcon, MinimizedToTray || isMinimized()))
        platform::x11::setSkipTaskbar(winId(), true);
}
