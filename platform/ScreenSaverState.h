#pragma once
// Whether a screen saver shows now, for the windows that stay on top (the client bar) and
// must not come over it.

#include <QDBusConnection>

namespace platform
{

// True while the X server's own screen saver is on (its screen-saver extension says so) or
// the desktop's saver runs (org.freedesktop.ScreenSaver.GetActive on bus, the session bus of
// the desktop). False when neither can be asked. From the first look on, the server's saver is
// followed by its notify events and the desktop's by its ActiveChanged signal, so a look asks
// neither the X server nor the bus.
bool screenSaverActive(const QDBusConnection &bus);
// The same with the session bus, asked only where the session names its address: Qt would
// otherwise try to start a bus of its own, once a second.
bool screenSaverActive();

} // namespace platform
