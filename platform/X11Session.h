#pragma once
// The few X11 queries the window routines need. Each answers "not known" (false or
// nullopt) where the session has no X11 display: the offscreen and Wayland platforms, or
// the xcb platform before its connection is up.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace platform::x11
{

// True when the application runs on X11 with an open display.
bool available();

// True when a compositing manager runs on the default screen, so window opacity shows.
bool compositorRunning();

// Whether the window manager keeps the (mapped) window above the others
// (_NET_WM_STATE_ABOVE); nullopt when no EWMH window manager keeps window states or there is
// no display.
std::optional<bool> windowAbove(quintptr window);

// A top-level window the window manager lists (_NET_CLIENT_LIST_STACKING, topmost first).
struct TopLevelWindow {
    quintptr id = 0;
    QString title;  // _NET_WM_NAME, else WM_NAME
    qint64 pid = 0; // _NET_WM_PID, 0 when not given
};
// The windows of the session, most recently raised first; nullopt when no EWMH window
// manager offers the list (or there is no display).
std::optional<QList<TopLevelWindow>> clientWindows();
// Where the shown windows whose WM_WINDOW_ROLE is one of roles lie, of any program: root
// coordinates, the manager's frame included; but for the window except (a window's own id,
// so that it does not count itself). The windows the EWMH window manager lists, or without
// one the root's own children. nullopt without a display.
std::optional<QList<QRect>> windowFramesWithRole(const QStringList &roles, quintptr except = 0);
// Keeps window directly below the lowest shown window whose WM_WINDOW_ROLE is one of
// roles, where the window manager's stacking (_NET_CLIENT_LIST_STACKING) has it above that
// window: it asks the manager to restack it there. True when it asked; false where the
// window stands below them already, none shows, or there is no EWMH window manager.
bool keepBelowRoles(quintptr window, const QStringList &roles);
// Writes WM_WINDOW_ROLE on window: Qt writes a role only when the window is made, so a
// window made before its role was set would carry none. False when there is no display.
bool setWindowRole(quintptr window, const QString &role);
// The window that has the focus (_NET_ACTIVE_WINDOW); 0 when not known.
quintptr activeWindow();
// Asks the window manager to activate window (raising it, switching its desktop); false
// when there is no display or no such window.
bool activateWindow(quintptr window);
// Asks the window manager to leave window out of the taskbar (or to list it again); false
// when there is no display or no EWMH window manager.
bool setSkipTaskbar(quintptr window, bool skip);
// Milliseconds since the user's last input (the screen-saver extension); nullopt without a
// display or the extension.
std::optional<qint64> idleMs();

// The X server's screen-saver time-out in seconds ("xset s"), 0 when switched off; nullopt
// without a display.
std::optional<int> screenSaverTimeoutSeconds();
// Ends the server's own blanking and restarts its idle count, as input would; false
// without a display.
bool resetServerScreenSaver();
// Holds the server's own screen saver back while suspend is set (and ends it when it
// shows); the server lets go by itself when the program ends. False without a display.
bool suspendServerScreenSaver(bool suspend);
// Where the X server has window now, in root coordinates (its frame, if any, left out);
// nullopt without a display or when there is no such window. A window's own idea of its
// place can be behind: a window manager may move it and never say so.
std::optional<QRect> windowPlace(quintptr window);
// The size of the X server's root window (its screen), which it keeps where no output is
// active; nullopt without a display.
std::optional<QSize> rootWindowSize();
// Asks for window to be moved to topLeft (through the window manager, which may refuse);
// false without a display.
bool moveWindow(quintptr window, const QPoint &topLeft);
// Asks for window to be given geometry (through the window manager, which may refuse);
// false without a display.
bool placeWindow(quintptr window, const QRect &geometry);
// The geometry of a window of another program (the window a screen-saver host hands over);
// nullopt without a display or when there is no such window.
std::optional<QRect> foreignWindowGeometry(quintptr window);

} // namespace platform::x11
