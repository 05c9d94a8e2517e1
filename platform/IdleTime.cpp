#include "platform/IdleTime.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// X headers last: their macros clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform
{

namespace
{

std::optional<qint64> (*override_)() = nullptr;

std::optional<qint64> x11Idle()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *dpy = native ? native->display() : nullptr;
    if (!dpy)
        return std::nullopt;
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(dpy, &event, &error))
        return std::nullopt;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<qint64> idle;
    if (XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info))
        idle = qint64(info->idle);
    XFree(info);
    return idle;
}

template <class T>
std::optional<qint64> busIdle(const char *service, const char *path, const char *interface,
                              const char *method)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusInterface iface(QLatin1String(service), QLatin1String(path), QLatin1String(interface), bus);
    if (!iface.isValid())
        return std::nullopt;
    iface.setTimeout(500);
    const QDBusReply<T> reply = iface.call(QLatin1String(method));
    if (!reply.isValid())
        return std::nullopt;
    return qint64(reply.value());
}

} // namespace

std::optional<qint64> sessionIdleMs()
{
    if (override_)
        return override_();
    if (auto idle = x11Idle())
        return idle;
    if (auto idle = busIdle<quint64>("org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                                     "org.gnome.Mutter.IdleMonitor", "GetIdletime"))
        return idle;
    return busIdle<uint>("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                         "org.freedesktop.ScreenSaver", "GetSessionIdleTime");
}

void setIdleSource(std::optional<qint64> (*source)())
{
    override_ = source;
}

} // namespace platform
