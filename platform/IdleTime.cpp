/*
 * Asks several sources in turn how long the session has been without input and returns the first
 * answer. X11 comes first, then two session-bus services queried through busIdle. A function set
 * by setIdleSource replaces the whole chain, so its nullopt is final and no other source is tried.
 */
#include "platform/IdleTime.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include "platform/X11Session.h"

namespace platform
{

namespace
{

std::optional<qint64> (*override_)() = nullptr;

// T has to match the integer type the service returns, because QDBusReply counts a reply of
// another type as invalid: quint64 for Mutter, uint for the screen saver.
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
    // Bounds the wait for a service that does not answer; the D-Bus default is many seconds.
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
    if (auto idle = x11::idleMs())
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
