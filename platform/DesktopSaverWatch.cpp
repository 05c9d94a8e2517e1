/*
 * Keeps a local copy of the saver's state, fed by a signal and one initial query; both arrive
 * through the event loop, and active() reads false until one of them says otherwise.
 */
#include "platform/DesktopSaverWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace platform
{

namespace
{
const QString SaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString SaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr int SaverAnswerMs = 200;
} // namespace

DesktopSaverWatch::DesktopSaverWatch(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    // Subscribing comes before asking, so that a change between the two is not missed.
    m_bus.connect(SaverService, SaverPath, SaverService, QStringLiteral("ActiveChanged"), this,
                  SLOT(activeChanged(bool)));
    const QDBusMessage call =
        QDBusMessage::createMethodCall(SaverService, SaverPath, SaverService, QStringLiteral("GetActive"));
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, SaverAnswerMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        // An error or a timeout after 200 ms leaves m_active as it was.
        const QDBusMessage reply = w->reply();
        // A change signalled meanwhile is newer than this answer.
        if (!m_changed && reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            m_active = reply.arguments().first().toBool();
        w->deleteLater();
    });
}

void DesktopSaverWatch::activeChanged(bool on)
{
    // Set on any signal, even one repeating the current state, so a late GetActive answer is
    // dropped.
    m_changed = true;
    m_active = on;
}

} // namespace platform
