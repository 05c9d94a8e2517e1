// The client bar's selector, its window events and the dragging of the bar and its list.
#include "client/ClientWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSystemTrayIcon>
#include <QTimer>

#include "client/ClientActivityChooser.h"
#include "client/ClientWindowParts.h"
#include "exchange/AboutBoxDlg.h"
#include "foundation/FormStorage.h"
#include "foundation/Texts.h"
#include "foundation/WindowFrame.h"
#include "link/LinkTransport.h"
#include "tools/PickerHub.h"
#include "tools/Switcher.h"

using namespace clientwindow;
using namespace tymlink;

// ---- the selector ------------------------------------------------------------------------

SelectorWindow *ClientWindow::Switcher(bool create)
{
    // Returns the one shared selector if it exists. With create false the result may be null, so
    // callers asking that way have to check it.
    if (selectorWindow || !create)
        return selectorWindow;
    auto *s = new SelectorWindow(SelectorWindow::ClientSelector);
    selectorWindow = s;
    // The check box holds the shortcut setting: the new selector starts from it, and
    // OnShortcutToggle writes a change in the selector back to it.
    s->SetShortcutsVisible(cbxShortcutSwitcher->isChecked());
    s->EnableCloseOnDeactivate();
    s->OnItemAdded = [this](QObject *) { EnsureStayOnTop(false); };
    s->OnItemRemoved = [this](QObject *) { EnsureStayOnTop(false); };
    s->OnSelected = [this](QObject *, quintptr, int id, bool hasSelection) {
        SwitcherClosed(id, hasSelection);
    };
    s->OnShortcutToggle = [this](QObject *, bool checked) { cbxShortcutSwitcher->setChecked(checked); };
    s->RegisterWindow(ClientEntry);
    // MainRunning is empty until the first look, and an empty optional is not equal to true, so
    // the main program gets its entry only once it was found and has sent a window handle.
    if (Side.Settings.MainAppHandle > 0 && MainRunning == true)
        s->RegisterWindow(MainProgramEntry);
    if (Chooser && Chooser->isVisible())
        s->RegisterWindow(ChooserTag);
    return s;
}

void ClientWindow::ShowSwitcher(bool fullMode)
{
    m_hub->ShowStarter(TPickerHub::Selector, fullMode, m_hub->CtrlTabPending);
}

// Ends a selection from outside the selector by pressing its Cancel or OK. A selector in full mode
// stays open unless evenInFullMode is set, but the pending Ctrl+Tab is dropped in every case, even
// with no selector on screen.
void ClientWindow::FinishSwitcher(bool cancel, bool evenInFullMode)
{
    if (selectorWindow && selectorWindow->isVisible() && (evenInFullMode || !selectorWindow->IsFullMode())) {
        if (cancel)
            selectorWindow->ClickCancel();
        else
            selectorWindow->ClickOK();
    }
    m_hub->CtrlTabPending = false;
}

void ClientWindow::SwitcherClosed(int selectedId, bool hasSelection)
{
    // Only a selector closed with OK on an entry switches windows. A cancel skips to the end,
    // where the pending flag and the status are still brought up to date.
    if (selectorWindow && selectorWindow->ModalResult() == SelectorWindow::mrOk && hasSelection &&
        selectedId >= 0) {
        switch (selectedId) {
        case MainProgramEntry:
            // The main program brings its own window up on the client's second-start message.
            if (SendLinkMessage(QLatin1String(ClockClass), WM_REMOTECONTROL, {}, 1000) != LINK_HANDLED)
                selectorWindow->UnregisterWindow(MainProgramEntry);
            break;
        case ClientEntry:
            raise();
            activateWindow();
            break;
        case ChooserTag:
            if (Chooser) {
                Chooser->raise();
                Chooser->activateWindow();
            } else {
                // The entry outlived its window, so it is removed here instead of being offered
                // again. The main program and about box entries are handled the same way.
                selectorWindow->UnregisterWindow(ChooserTag);
            }
            break;
        case AboutEntry:
            if (m_about && m_about->IsShowing())
                m_about->BringToFront();
            else
                selectorWindow->UnregisterWindow(AboutEntry);
            break;
        default:
            // An id without a case here has no window that the client could raise, so its entry
            // goes.
            selectorWindow->UnregisterWindow(selectedId);
            break;
        }
    }
    m_hub->CtrlTabPending = false;
    UpdateStatus(StatusEvent::Refresh);
}

// ---- events ------------------------------------------------------------------------------

void ClientWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_closing)
        QueueHello();
    Stage.raise(6);
    UpdateStatus(StatusEvent::FormActivated);
    Stage.raise(7);
    // The text is a placeholder until the first look for the main program. Later shows must not
    // overwrite the caption with it.
    if (!MainRunning.has_value())
        setLabel(text(1302));
}

void ClientWindow::closeEvent(QCloseEvent *e)
{
    Stage.raise(12);
    // m_closing also keeps a second close event from sending the goodbye again.
    if (!m_ending && !m_closing) {
        // The goodbye goes at once and past the queue; the sending thread may still hold
        // an earlier request, so it goes from here.
        Side.SendQueue.clear();
        if (PeerListening(QLatin1String(ClockClass)))
            SendLinkMessage(QLatin1String(ClockClass), WM_REQUEST,
                            TRequestRecord{2, QStringLiteral("SCH\u00dc\u00df")}.encode(), 1000);
    }
    // Set before the chooser and the selector are closed below: the activation changes this may
    // cause then no longer reach UpdateStatus through changeEvent.
    m_closing = true;
    timRefresh->stop();
    timDatenSenden->stop();
    // These properties have to be set before SaveFormStorageToIni runs. The list height is what
    // the window has left without bar and grip: with a window of 200, a bar of 24 and a grip of 4
    // it would be 172.
    if (ListOpen())
        panListe->setProperty("Height", height() - barHeight() - GripSize);
    lblMeldung->setProperty("Width", lblMeldung->width());
    TrayIcon->setProperty("IconVisible", TrayIcon->isVisible());
    SaveFormStorageToIni(m_storage.get(), QString());
    if (TWindowFrame *frame = TWindowFrame::of(this))
        frame->savePosition();
    if (Chooser)
        Chooser->close();
    if (selectorWindow)
        selectorWindow->close();
    e->accept();
    // Closing the bar ends the whole client, even if another of its windows is still open.
    QCoreApplication::quit();
}

void ClientWindow::changeEvent(QEvent *e)
{
    // Qt sends this event both on gaining and on losing activation, so isActiveWindow tells the
    // two apart.
    if (e->type() == QEvent::ActivationChange && !m_closing) {
        if (isActiveWindow()) {
            if (selectorWindow)
                selectorWindow->MoveWindowToTop(ClientEntry);
            UpdateStatus(StatusEvent::FormActivated);
        } else {
            UpdateStatus(StatusEvent::FormDeactivated);
        }
    }
    QWidget::changeEvent(e);
}

void ClientWindow::keyPressEvent(QKeyEvent *e)
{
    // Enter stands for the switch button only while the list is closed; with the list open the key
    // takes its normal way.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !ListOpen()) {
        btnSwitchClick();
        return;
    }
    if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::AltModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ClientWindow::contextMenuEvent(QContextMenuEvent *e)
{
    PopupClient->popup(e->globalPos());
}

bool ClientWindow::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type type = e->type();
    // Qt hands a key to the QWindow first and then to the focused widget. isWindowType is true
    // only for a QWindow, so the hub sees each key once and before any widget does.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType()) {
        // Ctrl+Tab, each further Tab, Ctrl+Space, Shift or Alt, and releasing Ctrl drive the
        // window selector; no other chord is taken from the client's windows.
        auto *key = static_cast<QKeyEvent *>(e);
        static const int chordKeys[] = {Qt::Key_Control, Qt::Key_Tab, Qt::Key_Backtab,
                                        Qt::Key_Shift,   Qt::Key_Alt, Qt::Key_Space};
        // On X11 a held key produces repeated releases. Passed on, they would look as if Ctrl had
        // been let go while it is still down.
        if (std::find(std::begin(chordKeys), std::end(chordKeys), key->key()) == std::end(chordKeys) ||
            (key->isAutoRepeat() && type == QEvent::KeyRelease))
            return false;
        // The hub's answer decides whether the key is swallowed or travels on to the window.
        return m_hub->KeyEvent(key->key(), type == QEvent::KeyPress, key->modifiers());
    }
    // The drag helpers only watch: the mouse events still reach the widget afterwards.
    if (watched == panAktivitaet || watched == lblMeldung)
        dragBar(e);
    else if (watched == panLeft || watched == panRight || watched == panBottom)
        dragGrip(watched, e);
    return QWidget::eventFilter(watched, e);
}

void ClientWindow::dragBar(QEvent *e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return;
    auto *m = static_cast<QMouseEvent *>(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton)
            return;
        m_dragging = true;
        m_moved = false;
        m_dragMouse = m->globalPosition().toPoint();
        m_dragWindow = pos();
        break;
    case QEvent::MouseMove: {
        if (!m_dragging)
            return;
        // The distance is measured from the press, not from the previous move, so a bar held at a
        // screen edge follows the pointer again without an offset.
        const QPoint d = m->globalPosition().toPoint() - m_dragMouse;
        const QScreen *s = screen();
        // QRect::bottom is the last row inside, hence the 1: on a screen with rows 0 to 1079 a bar
        // 30 high can go down to y 1050. The qMax below keeps the range valid for a window taller
        // than the screen.
        const int bottom = (s ? s->geometry().bottom() + 1 : 768) - frameGeometry().height();
        // Kept whole on the screen at the bottom and the top; left and right are free.
        const QPoint next(m_dragWindow.x() + d.x(), qBound(0, m_dragWindow.y() + d.y(), qMax(0, bottom)));
        if (next != pos()) {
            move(next);
            m_moved = true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return;
        m_dragging = false;
        // A click is a press without movement. The y comparison is needed beside m_moved: a bar at
        // y 0 pulled up by 5 is held at 0 and m_moved stays false, yet this was a drag.
        if (m->button() == Qt::LeftButton && !m_moved &&
            m->globalPosition().toPoint().y() == m_dragMouse.y() && Side.Settings.HideOnClick) {
            queueNow(QStringLiteral("2BeNice:Now"));
            HideForAWhile();
            // Set after HideForAWhile, so this value holds whatever that call leaves in the
            // countdown.
            m_hideCountdown = 34;
        }
        UpdateStatus(StatusEvent::Refresh);
        break;
    default:
        break;
    }
}

// Resizes from the geometry at the press and shares m_dragging and m_dragMouse with dragBar, so
// only one of the two drags can run at a time.
void ClientWindow::dragGrip(QObject *grip, QEvent *e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return;
    auto *m = static_cast<QMouseEvent *>(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        m_dragMouse = m->globalPosition().toPoint();
        m_gripStart = geometry();
        m_dragging = true;
        break;
    case QEvent::MouseMove: {
        if (!m_dragging)
            return;
        const QPoint d = m->globalPosition().toPoint() - m_dragMouse;
        QRect g = m_gripStart;
        if (grip == panLeft) {
            // The right edge stays; below the least width the window snaps to it.
            const int w = qMax(MinWidth, g.width() - d.x());
            // QRect::right is left + width - 1. With left 100, width 200 and MinWidth 76, a pull
            // of 150 to the right gives w = 76 and left = 300 - 76 = 224, while the right edge
            // stays at 299.
            g.setLeft(g.right() + 1 - w);
        } else if (grip == panRight) {
            g.setWidth(qMax(MinWidth, g.width() + d.x()));
        } else if (!mnuListeOben->isChecked()) {
            g.setHeight(qMax(scaled(MinListHeight), g.height() + d.y()));
        } else {
            // With the list above the bar the grip moves the top edge, so pulling up enlarges the
            // window: top 300, height 120 and a pull of -40 give height 160 and top 260, if the
            // least height allows it.
            const int h = qMax(scaled(MinListHeight), g.height() - d.y());
            g.setTop(g.bottom() + 1 - h);
        }
        setGeometry(g);
        // The label has a fixed width and would not follow the window by itself. The bottom grip
        // leaves the width alone, so it needs no update there.
        if (grip != panBottom)
            lblMeldung->setFixedWidth(qMax(scaled(20), g.width() - scaled(LabelMargin)));
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        // The width is settled once, at the release, after m_dragging is cleared; during the moves
        // the window just follows the pointer.
        AdjustWidth();
        break;
    default:
        break;
    }
}
