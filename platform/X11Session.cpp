/*
 * Reads window, idle and screen saver state from the X server and sends requests to it and to the
 * window manager, all over the connection Qt already holds. The public functions start with
 * display() and give false, 0 or nullopt when the program does not run on X11. Queries go through
 * the property readers, and ewmhManager() decides whether a missing property can be taken as an
 * answer. Functions that change something return true once the request is sent, which does not
 * mean that the window manager has followed it. No state is kept between calls.
 */
#include "platform/X11Session.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib last: its macros (None, Bool, Status ...) clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform::x11
{

namespace
{

// The connection belongs to Qt, so callers must not close it. Null under other Qt platforms such
// as Wayland, and before the application object exists.
Display *display()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->display() : nullptr;
}

// True when an EWMH window manager runs, so a missing state list means "no state".
bool ewmhManager(Display *d)
{
    // The atom is looked up without being created; 0 means that nobody on this server has ever
    // named the property.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char *data = nullptr;
    const int rc = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                      &count, &rest, &data);
    if (data)
        XFree(data);
    return rc == Success && type == XA_WINDOW && count == 1;
}

// A property of 32-bit items: read when it has the type asked for; missing when the window
// does not have it at all.
struct LongProperty {
    // True for an empty list too, so a window with no states differs from one that could not be
    // read.
    bool read = false;
    // Both flags stay false when the property has another type, when the call failed, or when the
    // server does not know the property's name at all.
    bool missing = false;
    QList<unsigned long> items;
};

LongProperty readLongProperty(Display *d, Window w, const char *name, Atom type)
{
    LongProperty out;
    const Atom prop = XInternAtom(d, name, True);
    if (prop == 0)
        return out;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char *data = nullptr;
    // The length counts 32-bit units, so at most 4096 items are read and a longer list is cut
    // there.
    const int rc =
        XGetWindowProperty(d, w, prop, 0, 4096, False, type, &actual, &format, &count, &rest, &data);
    // The server reports type 0 (None) for a property the window does not have.
    out.missing = rc == Success && actual == 0;
    if (rc == Success && data && actual == type && format == 32) {
        out.read = true;
        // Items of format 32 arrive as longs in memory, 8 bytes each on 64-bit systems, so they
        // must not be read as 32-bit integers.
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            out.items << items[i];
    }
    if (data)
        XFree(data);
    return out;
}

// For callers that need no reason: failed, missing and empty all come back as an empty list.
QList<unsigned long> longProperty(Display *d, Window w, const char *name, Atom type)
{
    return readLongProperty(d, w, name, type).items;
}

} // namespace

bool available()
{
    return display() != nullptr;
}

bool compositorRunning()
{
    Display *d = display();
    if (!d)
        return false;
    // A compositing manager owns one selection per screen, "_NET_WM_CM_S0" for screen 0; an owner
    // means that one is running.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d));
    const Atom selection = XInternAtom(d, name.constData(), False);
    return selection != 0 && XGetSelectionOwner(d, selection) != 0;
}

// nullopt means unknown, false means known not to be above. Absence counts as false only when
// ewmhManager() confirms a manager that would have set the state.
std::optional<bool> windowAbove(quintptr window)
{
    Display *d = display();
    if (!d || !window)
        return std::nullopt;
    const Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", True);
    // Checked before reading because readLongProperty() does not report "missing" when the atom
    // itself does not exist.
    if (XInternAtom(d, "_NET_WM_STATE", True) == 0)
        return ewmhManager(d) ? std::optional<bool>(false) : std::nullopt;
    const LongProperty state = readLongProperty(d, Window(window), "_NET_WM_STATE", XA_ATOM);
    if (!state.read) {
        if (state.missing && ewmhManager(d))
            return false; // the manager keeps no state for the window
        return std::nullopt;
    }
    // Without an atom for "above", no window can carry that state.
    return above != 0 && state.items.contains(above);
}

namespace
{

QString windowTitle(Display *d, Window w)
{
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", True);
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", True);
    // The UTF-8 name comes first; the older WM_NAME is the fallback, also when the first is
    // present but empty.
    for (const auto &[prop, type] :
         {std::pair{netName, utf8}, std::pair{Atom(XA_WM_NAME), Atom(AnyPropertyType)}}) {
        // A type of 0 would mean "any type" to the server, so the UTF-8 name is skipped when its
        // type atom does not exist.
        if (prop == 0 || (prop == netName && utf8 == 0))
            continue;
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long rest = 0;
        unsigned char *data = nullptr;
        // 1024 units of 32 bits, so up to 4096 bytes of the title are read.
        const int rc =
            XGetWindowProperty(d, w, prop, 0, 1024, False, type, &actual, &format, &count, &rest, &data);
        QString title;
        // Decoded by the type actually found, since WM_NAME accepts any type here: UTF-8 when
        // marked so, otherwise Latin-1.
        if (rc == Success && data && format == 8)
            title = actual == utf8 ? QString::fromUtf8(reinterpret_cast<const char *>(data), int(count))
                                   : QString::fromLatin1(reinterpret_cast<const char *>(data), int(count));
        if (data)
            XFree(data);
        if (!title.isEmpty())
            return title;
    }
    return QString();
}

} // namespace

// With the stacking list, the result runs from the topmost window down. A pid of 0 means that the
// window does not state one.
std::optional<QList<TopLevelWindow>> clientWindows()
{
    Display *d = display();
    if (!d || !ewmhManager(d))
        return std::nullopt;
    const Window root = DefaultRootWindow(d);
    QList<unsigned long> ids = longProperty(d, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (ids.isEmpty())
        ids = longProperty(d, root, "_NET_CLIENT_LIST", XA_WINDOW);
    // An empty list is a valid answer as long as the property's name is known; nullopt is for a
    // manager that offers no list.
    if (ids.isEmpty() && XInternAtom(d, "_NET_CLIENT_LIST", True) == 0)
        return std::nullopt;
    QList<TopLevelWindow> out;
    // The stacking list runs from bottom to top, hence the walk from the end.
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        TopLevelWindow c;
        c.id = quintptr(*it);
        c.title = windowTitle(d, Window(*it));
        const QList<unsigned long> pid = longProperty(d, Window(*it), "_NET_WM_PID", XA_CARDINAL);
        c.pid = pid.isEmpty() ? 0 : qint64(pid.first());
        out << c;
    }
    return out;
}

namespace
{

// Empty when the window has no role. Latin-1 here matches what setWindowRole() writes.
QString windowRole(Display *d, Window w)
{
    const Atom role = XInternAtom(d, "WM_WINDOW_ROLE", True);
    if (role == 0)
        return QString();
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char *data = nullptr;
    const int rc = XGetWindowProperty(d, w, role, 0, 256, False, AnyPropertyType, &actual, &format, &count,
                                      &rest, &data);
    QString out;
    if (rc == Success && data && format == 8)
        out = QString::fromLatin1(reinterpret_cast<const char *>(data), int(count));
    if (data)
        XFree(data);
    return out;
}

} // namespace

// Frames are in root coordinates and include the window manager's borders. Windows that vanish or
// fail a query on the way are left out, while nullopt means there is no X connection.
std::optional<QList<QRect>> windowFramesWithRole(const QStringList &roles, quintptr except)
{
    Display *d = display();
    if (!d)
        return std::nullopt;
    const Window root = DefaultRootWindow(d);
    QList<unsigned long> ids;
    if (ewmhManager(d)) {
        ids = longProperty(d, root, "_NET_CLIENT_LIST", XA_WINDOW);
    } else {
        // No window manager: the programs' windows are the root's own children, unframed.
        Window rootBack = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d, root, &rootBack, &parent, &children, &count))
            for (unsigned int i = 0; i < count; ++i)
                ids << children[i];
        if (children)
            XFree(children);
    }
    QList<QRect> out;
    for (const unsigned long id : std::as_const(ids)) {
        const Window w = Window(id);
        if (quintptr(id) == except || !roles.contains(windowRole(d, w)))
            continue;
        XWindowAttributes a{};
        // Unmapped windows, or ones with an unmapped ancestor, are not viewable and are skipped.
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
            continue;
        int x = 0;
        int y = 0;
        Window child = 0;
        // The attributes' x and y are relative to the parent, often the manager's frame, so the
        // window's corner is translated to the root.
        if (!XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child))
            continue;
        // left, right, top, bottom
        const QList<unsigned long> e = longProperty(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        const int l = e.size() == 4 ? int(e[0]) : 0, r = e.size() == 4 ? int(e[1]) : 0;
        const int t = e.size() == 4 ? int(e[2]) : 0, b = e.size() == 4 ? int(e[3]) : 0;
        // A client area of 800x600 at (105, 130) with extents 5, 5, 30, 5 gives a frame of 810x635
        // at (100, 100). Without exactly four extents the client area is used as it is.
        out << QRect(x - l, y - t, a.width + l + r, a.height + t + b);
    }
    return out;
}

// 0 stands for no X connection, no such property, and a manager that reports no active window.
quintptr activeWindow()
{
    Display *d = display();
    if (!d)
        return 0;
    const QList<unsigned long> w = longProperty(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return w.isEmpty() ? 0 : quintptr(w.first());
}

// Creates the atom if needed. Characters outside Latin-1 do not survive the conversion, so a role
// meant to be found again by windowRole() has to stay within it.
bool setWindowRole(quintptr window, const QString &role)
{
    Display *d = display();
    const Atom name = d ? XInternAtom(d, "WM_WINDOW_ROLE", False) : 0;
    if (!d || !window || name == 0)
        return false;
    const QByteArray bytes = role.toLatin1();
    XChangeProperty(d, Window(window), name, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    XFlush(d);
    return true;
}

// Sent as a message to the root window, where the window manager listens; it may decline, and true
// still comes back.
bool activateWindow(quintptr window)
{
    Display *d = display();
    const Atom active = d ? XInternAtom(d, "_NET_ACTIVE_WINDOW", False) : 0;
    if (!d || !window || active == 0)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = active;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // a pager-like request: the user chose it
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
    return true;
}

// False also when no visible window with one of the roles lies below this one, so nothing needs
// moving.
bool keepBelowRoles(quintptr window, const QStringList &roles)
{
    Display *d = display();
    if (!d || !window || !ewmhManager(d))
        return false;
    const Window root = DefaultRootWindow(d);
    // Bottom first.
    const QList<unsigned long> stacking = longProperty(d, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    const qsizetype own = stacking.indexOf(window);
    if (own < 0)
        return false;
    // The lowest of them that shows below the window: it goes below that one.
    for (qsizetype i = 0; i < own; ++i) {
        const Window other = Window(stacking[i]);
        if (!roles.contains(windowRole(d, other)))
            continue;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, other, &a) || a.map_state != IsViewable)
            continue;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = Window(window);
        e.xclient.message_type = XInternAtom(d, "_NET_RESTACK_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2; // a pager-like request
        e.xclient.data.l[1] = long(other);
        e.xclient.data.l[2] = Below;
        // For the window manager alone: the programs that follow the root's changes (this
        // one among them) would take it for a message of their own.
        XSendEvent(d, root, False, SubstructureRedirectMask, &e);
        XFlush(d);
        return true;
    }
    return false;
}

bool setSkipTaskbar(quintptr window, bool skip)
{
    Display *d = display();
    if (!d || !window || !ewmhManager(d))
        return false;
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom skipTaskbar = XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False);
    // Zeroed, so data.l[2], the second state to change, stays empty and the message touches a
    // single state.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    e.xclient.data.l[1] = long(skipTaskbar);
    e.xclient.data.l[3] = 2; // a pager-like request
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
    return true;
}

// Milliseconds since the last user input as the server's screen saver extension counts them;
// nullopt without that extension.
std::optional<qint64> idleMs()
{
    Display *d = display();
    if (!d)
        return std::nullopt;
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(d, &event, &error))
        return std::nullopt;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<qint64> idle;
    if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), info))
        idle = qint64(info->idle);
    XFree(info);
    return idle;
}

// 0 means that the server's own screen saver is switched off, nullopt that there is no server to
// ask.
std::optional<int> screenSaverTimeoutSeconds()
{
    Display *d = display();
    if (!d)
        return std::nullopt;
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
    return timeout > 0 ? timeout : 0;
}

bool resetServerScreenSaver()
{
    Display *d = display();
    if (!d)
        return false;
    XForceScreenSaver(d, ScreenSaverReset);
    XFlush(d);
    return true;
}

// The server counts suspensions per client: two calls with true need two with false before the
// timers run again. They also end when the connection closes.
bool suspendServerScreenSaver(bool suspend)
{
    Display *d = display();
    int event = 0, error = 0;
    if (!d || !XScreenSaverQueryExtension(d, &event, &error))
        return false;
    XScreenSaverSuspend(d, suspend ? True : False);
    // Suspending stops the timers but does not end a saver that is already showing; the reset
    // does.
    if (suspend)
        XForceScreenSaver(d, ScreenSaverReset);
    XFlush(d);
    return true;
}

// The client area in root coordinates, without the frame's borders.
std::optional<QRect> windowPlace(quintptr window)
{
    Display *d = display();
    if (!d || window == 0)
        return std::nullopt;
    // The default handler ends the program on an X error, and a window of another program can
    // vanish at any moment. The handler is shared by the whole process, so it is put back below.
    XErrorHandler old = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    XWindowAttributes a{};
    int x = 0;
    int y = 0;
    Window child = 0;
    const bool ok = XGetWindowAttributes(d, Window(window), &a) &&
                    XTranslateCoordinates(d, Window(window), DefaultRootWindow(d), 0, 0, &x, &y, &child);
    // Brings in outstanding errors while the silent handler is still in place.
    XSync(d, False);
    XSetErrorHandler(old);
    if (!ok)
        return std::nullopt;
    return QRect(x, y, a.width, a.height);
}

std::optional<QSize> rootWindowSize()
{
    Display *d = display();
    if (!d)
        return std::nullopt;
    return QSize(DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
}

bool moveWindow(quintptr window, const QPoint &topLeft)
{
    Display *d = display();
    if (!d || window == 0)
        return false;
    XMoveWindow(d, Window(window), topLeft.x(), topLeft.y());
    XFlush(d);
    return true;
}

// An empty rectangle is refused, since X rejects a zero size and a negative one would turn into a
// huge unsigned number.
bool placeWindow(quintptr window, const QRect &geometry)
{
    Display *d = display();
    if (!d || window == 0 || geometry.isEmpty())
        return false;
    XMoveResizeWindow(d, Window(window), geometry.x(), geometry.y(), unsigned(geometry.width()),
                      unsigned(geometry.height()));
    XFlush(d);
    return true;
}

// Unlike windowPlace(), x and y are left relative to the window's parent, so the two functions can
// differ once a window manager has put the window inside a frame.
std::optional<QRect> foreignWindowGeometry(quintptr window)
{
    Display *d = display();
    if (!d || window == 0)
        return std::nullopt;
    XWindowAttributes a;
    // A window that does not exist raises an X error; the attributes then stay unfilled.
    XErrorHandler old = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const Status ok = XGetWindowAttributes(d, Window(window), &a);
    XSync(d, False);
    XSetErrorHandler(old);
    if (!ok)
        return std::nullopt;
    return QRect(a.x, a.y, a.width, a.height);
}

} // namespace platform::x11
