#pragma once
// The time since the last keyboard or mouse input of the whole session: the X11
// screen-saver extension where the program runs on X11, else the desktop's idle interface
// on the session bus (org.freedesktop.ScreenSaver, GNOME's idle monitor). Nothing is
// recorded: the session keeps the time itself.

#include <QtGlobal>
#include <optional>

namespace platform
{

// Milliseconds since the last input; nullopt when the session tells no idle time.
std::optional<qint64> sessionIdleMs();

// Puts a source in place of the session's (tests); nullptr restores it.
void setIdleSource(std::optional<qint64> (*source)());

} // namespace platform
