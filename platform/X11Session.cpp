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
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d));
    const Atom selection = XInternAtom(d, name.constData(), False);
    return selection != 0 && XGetSelectionOwner(d, selection) != 0;
}

std::optional<bool> windowAbove(quintptr window)
{
    Display *d = display();
    if (!d || !window)
        return std::nullopt;
    const Atom state = XInternAtom(d, "_NET_WM_STATE", True);
    const Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", True);
    if (state == 0)
        return ewmhManager(d) ? std::optional<bool>(false) : std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char *data = nullptr;
    const int rc = XGetWindowProperty(d, Window(window), state, 0, 64, False, XA_ATOM, &type, &format, &count,
                                      &rest, &data);
    if (rc != Success || type != XA_ATOM || format != 32 || !data) {
        if (data)
            XFree(data);
        if (rc == Success && type == 0 && ewmhManager(d))
            return false; // the manager keeps no state for the window
        return std::nullopt;
    }
    bool found = false;
    const auto *atoms = reinterpret_cast<const Atom *>(data);
    for (unsigned long i = 0; i < count && above != 0; ++i)
        found = found || atoms[i] == above;
    XFree(data);
    return found;
}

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

} // namespace platform::x11
