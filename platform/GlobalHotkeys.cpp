/*
 * Turns key presses from anywhere in the X11 session into activated signals. registerHotkey
 * translates a virtual key into a keycode, grabs it on the root window once per lock state and
 * records it in m_grabs; nativeEventFilter then compares incoming key presses with those records.
 * Grabbing and ungrabbing both go through lockVariants, so that what is released matches what was
 * taken. The connection is looked up anew for each operation.
 */
#include "platform/GlobalHotkeys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "platform/X11KeySym.h"

// X headers last: their macros clash with Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace platform::x11
{

namespace
{

struct Connection {
    Display *dpy = nullptr;
    xcb_connection_t *xcb = nullptr;
    xcb_window_t root = 0;
};

// The xcb member stays null unless the application runs on Qt's xcb platform and both handles
// exist, so callers test that one member before they use the others.
Connection connection()
{
    Connection c;
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return c;
    auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!native || !native->display() || !native->connection())
        return c;
    c.dpy = native->display();
    c.xcb = native->connection();
    c.root = xcb_setup_roots_iterator(xcb_get_setup(c.xcb)).data->root;
    return c;
}

// The lock modifiers a grab must also cover: none, Caps Lock, Num Lock and both.
QList<unsigned> lockVariants(Display *dpy)
{
    // The modifier bit of Num Lock depends on the keymap; Mod2, its customary place, stands in
    // when the keymap names none.
    unsigned numLock = XkbKeysymToModifiers(dpy, XK_Num_Lock);
    if (!numLock)
        numLock = Mod2Mask;
    return {0u, unsigned(LockMask), numLock, unsigned(LockMask) | numLock};
}

} // namespace

GlobalHotkeys::GlobalHotkeys(QObject *parent) : QObject(parent)
{
    // The application object must exist by now: the filter is installed only here, and without it
    // no key press reaches nativeEventFilter.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotkeys::~GlobalHotkeys()
{
    unregisterAll();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void GlobalHotkeys::ungrab(const Grab &g)
{
    const Connection c = connection();
    if (!c.xcb)
        return;
    for (unsigned lock : lockVariants(c.dpy))
        xcb_ungrab_key(c.xcb, xcb_keycode_t(g.keycode), c.root, uint16_t(g.modifiers | lock));
    xcb_flush(c.xcb);
}

GlobalHotkeys::Result GlobalHotkeys::registerHotkey(int id, int vk, bool shift, bool ctrl, bool alt)
{
    // Comes before the checks, so a registration that fails leaves the id with no grab at all, not
    // with its former one.
    unregisterHotkey(id);
    const Connection c = connection();
    if (!c.xcb)
        return NoSession;
    const unsigned long sym = keysymOfVirtualKey(vk);
    const KeyCode keycode = sym ? XKeysymToKeycode(c.dpy, KeySym(sym)) : 0;
    if (!keycode)
        return NoSuchKey;
    Grab g;
    g.keycode = keycode;
    g.modifiers = (shift ? ShiftMask : 0) | (ctrl ? ControlMask : 0) | (alt ? Mod1Mask : 0);
    bool ok = true;
    QList<xcb_void_cookie_t> cookies;
    // X compares a grab's modifiers exactly, hence one grab per variant. Ctrl (4) with Num Lock on
    // Mod2 (16) is grabbed as 4, 6, 20 and 22.
    for (unsigned lock : lockVariants(c.dpy))
        cookies << xcb_grab_key_checked(c.xcb, 1, c.root, uint16_t(g.modifiers | lock),
                                        xcb_keycode_t(keycode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Goes through every cookie even after a failure, since each error returned has to be freed
    // here.
    for (const xcb_void_cookie_t &cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(c.xcb, cookie)) {
            ok = false; // BadAccess: another client holds the combination
            free(error);
        }
    }
    if (!ok) {
        // Some variants may have been granted although another failed; they are given back so that
        // the hotkey is held in all lock states or in none.
        ungrab(g);
        return Taken;
    }
    m_grabs.insert(id, g);
    return Registered;
}

void GlobalHotkeys::unregisterHotkey(int id)
{
    const auto it = m_grabs.find(id);
    if (it == m_grabs.end())
        return;
    ungrab(*it);
    m_grabs.erase(it);
}

void GlobalHotkeys::unregisterAll()
{
    for (const Grab &g : std::as_const(m_grabs))
        ungrab(g);
    m_grabs.clear();
}

bool GlobalHotkeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || m_grabs.isEmpty())
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client, so it is masked out before the type is
    // compared.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    // Drops the lock and mouse button bits, which the recorded modifiers do not contain: Ctrl with
    // Num Lock arrives as 20 and is compared as 4.
    const unsigned mods = key->state & (ShiftMask | ControlMask | Mod1Mask);
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        if (it->keycode == key->detail && it->modifiers == mods) {
            emit activated(it.key());
            // Ends the handling of this event, so Qt does not deliver the key press as well.
            return true;
        }
    }
    return false;
}

} // namespace platform::x11
