/*
 * Turns key events and global hotkeys into picker operations. The application event filter passes
 * window-level key events to KeyEvent, which keeps the held keys in m_down and one pending flag
 * per chord, and then shows, advances or finishes pickers. Hotkeys take the other way in, through
 * OnHotkey or HotkeyPressed; the latter opens pickers in full mode, which the release of Ctrl
 * leaves open. Chords and HotkeyPressed meet in ShowStarter.
 */
#include "tools/PickerHub.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include "foundation/Texts.h"
#include "platform/GlobalHotkeys.h"

TPickerHub::TPickerHub(QObject *parent) : QObject(parent)
{
    // Keys released while another program has the focus never arrive here.
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                ForgetHeldKeys();
        });
}

TPickerHub::~TPickerHub() = default;

void TPickerHub::ShowStarter(Kind kind, bool fullMode, bool advance)
{
    // The mode is set before ShouldShow and IsFullMode are asked. When ShouldShow refuses, the
    // selection moves on by one if advance is set or the picker is in full mode, so pressing its
    // global hotkey again also selects the next entry.
    if (TPicker *p = Picker ? Picker(kind, true) : nullptr) {
        p->SetFullMode(fullMode);
        if (p->ShouldShow())
            p->Show();
        else if (advance || p->IsFullMode())
            p->SelectNext();
    }
    if (AfterShow)
        AfterShow();
}

void TPickerHub::show(Kind kind, bool fullMode, bool &pending)
{
    ShowStarter(kind, fullMode, pending);
}

void TPickerHub::FinishStarters(bool cancel, bool all)
{
    // Create is false here, so finishing never asks for a new picker. With all false, full-mode
    // pickers stay open; the chord flags are cleared in either case, which arms the next chord
    // afresh.
    for (int k = 0; k < KindCount; ++k) {
        TPicker *p = Picker ? Picker(Kind(k), false) : nullptr;
        if (p && p->IsVisible() && (all || !p->IsFullMode())) {
            if (cancel)
                p->ClickCancel();
            else
                p->ClickOK();
        }
    }
    CtrlTabPending = CtrlSPending = CtrlMPending = false;
    if (AfterShow)
        AfterShow();
}

void TPickerHub::ForgetHeldKeys()
{
    m_down.clear();
}

bool TPickerHub::KeyEvent(int key, bool down, Qt::KeyboardModifiers modifiers)
{
    // The event of a modifier key itself may or may not carry its own modifier (it differs
    // between platforms): the key's own press or release decides.
    auto held = [&](Qt::Key modifierKey, Qt::KeyboardModifier modifier) {
        // When Ctrl is released and the event still carries ControlModifier, key matches and down
        // is false, so Ctrl counts as up.
        return key == modifierKey ? down : modifiers.testFlag(modifier);
    };
    const bool ctrl = held(Qt::Key_Control, Qt::ControlModifier);
    const bool shift = held(Qt::Key_Shift, Qt::ShiftModifier);
    const bool alt = held(Qt::Key_Alt, Qt::AltModifier);
    if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt) {
        if (down)
            m_down.insert(key);
        else
            m_down.remove(key);
    }
    // Tested before Ctrl, so Ctrl+Shift+Tab cancels compact pickers instead of advancing them.
    // False lets the key go on to the widgets.
    if (shift || alt) {
        FinishStarters(true, false);
        return false;
    }
    if (!ctrl) {
        // Releasing Ctrl takes the selected entry of every compact picker.
        FinishStarters(false, false);
        return false;
    }
    auto visible = [this](Kind k) {
        TPicker *p = Picker ? Picker(k, false) : nullptr;
        return p && p->IsVisible();
    };
    const bool tab = m_down.contains(Qt::Key_Tab) || m_down.contains(Qt::Key_Backtab);
    if (tab && !CtrlTabPending) {
        CtrlTabPending = true;
        show(Selector, false, CtrlTabPending);
        return true;
    }
    if (m_down.contains(Qt::Key_S) && !CtrlSPending) {
        CtrlSPending = true;
        show(ProgramStarter, false, CtrlSPending);
        return true;
    }
    if (m_down.contains(Qt::Key_M) && !CtrlMPending) {
        CtrlMPending = true;
        show(MacroStarter, false, CtrlMPending);
        return true;
    }
    // The key-up of a chord key re-arms the next press.
    const struct {
        bool *pending;
        Kind kind;
    } chords[] = {
        {&CtrlTabPending, Selector}, {&CtrlSPending, ProgramStarter}, {&CtrlMPending, MacroStarter}};
    // Reached by any event with Ctrl held that was not handled above, an auto-repeated press
    // included: while Tab is held, one repeat clears the flag and the next one advances. The
    // cleared flag is passed on as advance, so this call itself does not move a compact picker's
    // selection.
    for (const auto &c : chords) {
        if (*c.pending && visible(c.kind)) {
            *c.pending = false;
            show(c.kind, false, *c.pending);
            return true;
        }
    }
    if (m_down.contains(Qt::Key_Space)) {
        for (Kind k : {ProgramStarter, MacroStarter, Selector}) {
            if (visible(k)) {
                Picker(k, false)->ToggleFullMode();
                break;
            }
        }
        // Swallowed even when no picker is visible.
        return true;
    }
    return false;
}

bool TPickerHub::HotkeyPressed(int id)
{
    // A known id returns true even if busy keeps its picker shut, so true means recognised, not
    // shown.
    const bool busy = ClipboardPasteBusy && ClipboardPasteBusy();
    auto stop = [this] {
        if (StopPlayback)
            StopPlayback();
    };
    switch (id) {
    case 10003:
        ShowStarter(ProgramStarter, true, false);
        return true;
    case 10004:
        ShowStarter(MacroStarter, true, false);
        return true;
    case 10005:
        stop();
        ShowStarter(TextBlocks, true, false);
        return true;
    case 10006:
        if (!busy)
            ShowStarter(Clipboard, true, false);
        return true;
    case 10007:
        stop();
        if (!busy)
            ShowStarter(Passwords, true, false);
        return true;
    case 10008:
        stop();
        if (!busy)
            ShowStarter(Recent, true, false);
        return true;
    default:
        return false;
    }
}

void TPickerHub::InstallOnApplication()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool TPickerHub::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    // A key event reaches the filter once per receiver: first the window, then the focus
    // widget and its parents. Only the window's delivery counts; swallowing it there keeps
    // the key from every widget.
    if (!watched->isWindowType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // On X11 a held key sends releases between its repeats; letting them through would drop the
    // key from m_down while it is still down.
    if (key->isAutoRepeat() && event->type() == QEvent::KeyRelease)
        return false;
    return KeyEvent(key->key(), event->type() == QEvent::KeyPress, key->modifiers());
}

bool TPickerHub::RegisterHotkey(int id, int vk, bool shift, bool ctrl, bool alt, const QString &keyText)
{
    // Created at the first registration and connected once. OnHotkey is looked up at each press,
    // so it may be set later.
    if (!m_hotkeys) {
        m_hotkeys = new platform::x11::GlobalHotkeys(this);
        connect(m_hotkeys, &platform::x11::GlobalHotkeys::activated, this,
                [this](int hk) { OnHotkey ? OnHotkey(hk) : void(HotkeyPressed(hk)); });
    }
    using platform::x11::GlobalHotkeys;
    const GlobalHotkeys::Result r = m_hotkeys->registerHotkey(id, vk, shift, ctrl, alt);
    if ((r == GlobalHotkeys::Taken || r == GlobalHotkeys::NoSuchKey) && ShowError)
        ShowError(text(r == GlobalHotkeys::Taken ? 7701 : 7702).arg(keyText));
    return r == GlobalHotkeys::Registered;
}

void TPickerHub::UnregisterHotkey(int id)
{
    if (m_hotkeys)
        m_hotkeys->unregisterHotkey(id);
}
