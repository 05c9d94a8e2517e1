#pragma once
// Asks of the desktop session that a user can also make by hand: start the screen saver, put
// the monitors into power saving, lock the session. Each call returns at once; none waits on
// the desktop. Where the session does not offer the service (no session bus, no screen-saver
// service, no X11 display with DPMS, no logind session), the desktop's beep says so.

#include <QDBusConnection>

namespace platform
{

// org.freedesktop.ScreenSaver.SetActive(true) on the session bus.
void activateScreenSaver(const QDBusConnection &bus = QDBusConnection::sessionBus());
// DPMS "off" on the X11 display.
void switchMonitorsOff();
// logind's Session.Lock for the session the program runs in.
void lockSession(const QDBusConnection &bus = QDBusConnection::systemBus());

} // namespace platform
