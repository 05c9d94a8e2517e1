#include "platform/PowerWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <unistd.h>

namespace platform
{

namespace
{
const QString Service = QStringLiteral("org.freedesktop.login1");
const QString Path = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

PowerWatcher::PowerWatcher(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) {}

PowerWatcher::~PowerWatcher()
{
    release();
}

bool PowerWatcher::start(const QString &who, const QString &why)
{
    m_who = who;
    m_why = why;
    m_inhibit = true;
    return listen() && takeLock();
}

bool PowerWatcher::listen()
{
    if (!m_bus.isConnected())
        return false;
    // Any of UPower's objects: the daemon's OnBattery and each device's charge and state.
    m_bus.connect(QStringLiteral("org.freedesktop.UPower"), QString(),
                  QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                  this, SLOT(onPowerPropertiesChanged()));
    const bool sleep = m_bus.connect(Service, Path, Manager, QStringLiteral("PrepareForSleep"), this,
                                     SLOT(onPrepareForSleep(bool)));
    const bool shutdown = m_bus.connect(Service, Path, Manager, QStringLiteral("PrepareForShutdown"), this,
                                        SLOT(onPrepareForShutdown(bool)));
    return sleep && shutdown;
}

bool PowerWatcher::takeLock()
{
    if (!m_inhibit || m_fd >= 0 || m_asking)
        return true;
    if (!(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:shutdown") << m_who << m_why << QStringLiteral("delay");
    // Asked without blocking the window; the answer comes within moments.
    m_asking = true;
    auto *watch = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 10000), this);
    connect(watch, &QDBusPendingCallWatcher::finished, this, [this, watch] {
        watch->deleteLater();
        m_asking = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watch;
        if (reply.isError() || !reply.value().isValid() || m_fd >= 0)
            return;
        // The reply's descriptor closes with it: keep a copy of our own.
        m_fd = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (m_fd >= 0)
            emit lockTaken();
    });
    return true;
}

void PowerWatcher::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void PowerWatcher::onPrepareForSleep(bool starting)
{
    if (starting) {
        emit aboutToSleep();
        return;
    }
    // Awake again: hold the system back at the next sleep as well.
    takeLock();
    emit resumed();
    emit powerChanged(); // the mains may have changed while the system slept
}

void PowerWatcher::onPrepareForShutdown(bool starting)
{
    if (starting)
        emit aboutToShutDown();
    else
        takeLock(); // a shutdown that was called off
}

void PowerWatcher::onPowerPropertiesChanged()
{
    emit powerChanged();
}

} // namespace platform
