#include "platform/ScreenSaverState.h"

#include "platform/DesktopSaverWatch.h"
#include "platform/SingleInstance.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLockFile>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>
#include <cerrno>
#include <csignal>

// Xlib last: its macros (None, Bool, Status ...) clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <xcb/xcb.h>

namespace platform
{

namespace
{
// Follows the X server's own saver by its ScreenSaverNotify events on the application's
// connection, so that a look asks the server nothing: a question each second would wake the
// program and its X event thread for an answer that changes a few times a day. One query at
// the start gives the state until the first event.
class ServerSaverWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    // The application's one watch, made at the first call; null without an X11 display (the
    // offscreen and Wayland platforms) or where the server lacks the saver extension.
    static ServerSaverWatch *instance()
    {
        static QPointer<ServerSaverWatch> watch;
        static QPointer<QCoreApplication> askedFor; // not asked again for the same application
        if (watch || askedFor == QCoreApplication::instance())
            return watch;
        askedFor = QCoreApplication::instance();
        if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        Display *d = native ? native->display() : nullptr;
        int event = 0, error = 0;
        if (!d || !XScreenSaverQueryExtension(d, &event, &error))
            return nullptr;
        // Selected before the query: a change between the two comes as an event after it.
        XScreenSaverSelectInput(d, DefaultRootWindow(d), ScreenSaverNotifyMask);
        bool on = false;
        if (XScreenSaverInfo *info = XScreenSaverAllocInfo()) {
            on = XScreenSaverQueryInfo(d, DefaultRootWindow(d), info) && info->state == ScreenSaverOn;
            XFree(info);
        }
        watch = new ServerSaverWatch(event + ScreenSaverNotify, on);
        return watch;
    }
    ~ServerSaverWatch() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    bool on() const { return m_on; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != m_notifyType)
            return false;
        // The notify event's second byte is the saver's new state (Off, On, Cycle or Disabled).
        m_on = event->pad0 == ScreenSaverOn;
        return false;
    }

private:
    ServerSaverWatch(int notifyType, bool on) : QObject(qApp), m_notifyType(notifyType), m_on(on)
    {
        qApp->installNativeEventFilter(this);
    }

    int m_notifyType;
    bool m_on;
};

bool serverSaverOn()
{
    const ServerSaverWatch *watch = ServerSaverWatch::instance();
    return watch && watch->on();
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
QString suiteSaverMarkFile()
{
    return instanceEndpoint(QStringLiteral("TfrmScrn-shown")).lockFile;
}
} // namespace

SuiteSaverMark::SuiteSaverMark() = default;
SuiteSaverMark::~SuiteSaverMark() = default;

void SuiteSaverMark::set(bool shown)
{
    if (!shown) {
        m_lock.reset();
        return;
    }
    if (m_lock)
        return;
    const QString file = suiteSaverMarkFile();
    if (file.isEmpty())
        return;
    m_lock = std::make_unique<InstanceLock>(file);
    // A second saver that shows at the same time finds the mark taken: it is set already.
    if (m_lock->tryAcquire() != InstanceLock::Result::Acquired)
        m_lock.reset();
}

bool suiteSaverShown()
{
    const QString file = suiteSaverMarkFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    QLockFile mark(file);
    qint64 pid = 0;
    QString host, application;
    if (!mark.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool screenSaverActive(const QDBusConnection &bus)
{
    return serverSaverOn() || desktopSaverActive(bus) || suiteSaverShown();
}

bool screenSaverActive()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return serverSaverOn() || suiteSaverShown();
    return screenSaverActive(QDBusConnection::sessionBus());
}

bool saverWindowShown(const QDBusConnection &bus)
{
    return suiteSaverShown() || desktopSaverActive(bus);
}

bool saverWindowShown()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return suiteSaverShown();
    return saverWindowShown(QDBusConnection::sessionBus());
}

} // namespace platform
