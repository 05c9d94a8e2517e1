#include "platform/ScreenSaverState.h"

#include "platform/DesktopSaverWatch.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib last: its macros (None, Bool, Status ...) clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform
{

namespace
{
bool serverSaverOn()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *d = native ? native->display() : nullptr;
    int event = 0, error = 0;
    if (!d || !XScreenSaverQueryExtension(d, &event, &error))
        return false;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return false;
    const bool on = XScreenSaverQueryInfo(d, DefaultRootWindow(d), info) && info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

bool desktopSaverActive(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !qApp)
        return false;
    // One watch per connection for the program's run, made in the thread that asks.
    static QHash<QString, QPointer<DesktopSaverWatch>> watches;
    QPointer<DesktopSaverWatch> &watch = watches[bus.name()];
    if (!watch)
        watch = new DesktopSaverWatch(bus, qApp);
    return watch->active();
}
} // namespace

bool screenSaverActive(const QDBusConnection &bus)
{
    return serverSaverOn() || desktopSaverActive(bus);
}

bool screenSaverActive()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return serverSaverOn();
    return screenSaverActive(QDBusConnection::sessionBus());
}

} // namespace platform

