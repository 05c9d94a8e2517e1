#include "platform/DesktopControl.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace platform
{

namespace
{

// Sends the call and beeps when it fails, without waiting for the answer.
void callOrBeep(const QDBusConnection &bus, const QDBusMessage &call)
{
    if (!bus.isConnected()) {
        QApplication::beep();
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher *w) {
        if (w->isError())
            QApplication::beep();
        w->deleteLater();
    });
}

} // namespace

void activateScreenSaver(const QDBusConnection &bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SetActive"));
    call << true;
    callOrBeep(bus, call);
}

void switchMonitorsOff()
{
    Display *d = nullptr;
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb"))
        if (auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            d = native->display();
    int event = 0, error = 0;
    if (!d || !DPMSQueryExtension(d, &event, &error) || !DPMSCapable(d)) {
        QApplication::beep();
        return;
    }
    // DPMS must be on for the level to be forced; the user's own timeouts stay as they were.
    DPMSEnable(d);
    DPMSForceLevel(d, DPMSModeOff);
    XFlush(d);
}

void lockSession(const QDBusConnection &bus)
{
    // "auto" is the session of the calling process (or the user's display session).
    callOrBeep(bus, QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                   QStringLiteral("/org/freedesktop/login1/session/auto"),
                                                   QStringLiteral("org.freedesktop.login1.Session"),
                                                   QStringLiteral("Lock")));
}

} // namespace platform
