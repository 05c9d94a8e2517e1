#pragma once
// Whether a screen saver shows now, for the windows that stay on top (the client bar) and
// must not come over it.

#include <QDBusConnection>

namespace platform
{

// True while the X server's own screen saver is on (its screen-saver extension says so) or
// the desktop's saver runs (org.freedesktop.ScreenSaver.GetActive on bus, the session bus of
// the desktop). False when neither can be asked. The desktop's saver is followed by its
// ActiveChanged signal from the first look on, so a look sends nothing on the bus.
bool screenSaverActive(const QDBusConnection &bus);
// The same with the session bus, asked only where the session names its address: Qt would
// otherwise try to start a bus of its own, once a second.
bool screenSaverActive();

} // namespace platform
