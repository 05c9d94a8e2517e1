#pragma once
// Rectangle arithmetic of monitors and windows, free of any window system: callers pass the
// monitor rectangles (in virtual-screen coordinates, right and bottom edges exclusive as
// x + width and y + height).

#include <QList>
#include <QRect>
#include <QString>

namespace platform
{

// What a monitor query answers when the window touches no monitor.
enum MonitorDefault {
    MonitorDefaultToNull = 0,    // no monitor
    MonitorDefaultToPrimary = 1, // the primary monitor
    MonitorDefaultToNearest = 2, // the monitor closest to the window
};

// The monitor arrangement that names the position file of the current layout.
struct ScreenLayout {
    QSize primary;       // size of the primary screen
    QRect virtualScreen; // bounding rectangle of all monitors
    int monitors = 0;    // number of monitors the system reports
};

// Index in monitors of the monitor holding the largest part of r (the first on a tie); when
// r touches none, -1, primary, or the one at the smallest distance, as `how` says.
int MonitorIndexForRect(const QRect &r, const QList<QRect> &monitors, int primary, MonitorDefault how);

// Cuts r to area's size where it is not smaller, then pushes it inside area; the top and
// left edges win when both edges cannot hold.
QRect KeepRectInside(const QRect &r, const QRect &area);

// Where a window (frame rectangle) goes when moved from monitor current to monitor target:
// centred (keeping its size), filling the target, or at the same distance from the target's
// top-left corner as from its own monitor's; then kept inside the target unless it fills it.
QRect PlaceOnMonitor(const QRect &window, const QRect &current, const QRect &target, bool center, bool fill,
                     bool keepInside);

// A window whose visible part on every screen is smaller than this (in both directions, or
// the window's own size when it is smaller) cannot be reached with the mouse.
inline constexpr int MinReachablePart = 50;

// r unchanged when a reachable part of it lies on one of the screens (or there are none);
// otherwise r moved onto the screen nearest to it and kept inside that screen.
QRect BringRectOntoScreens(const QRect &r, const QList<QRect> &screens);

// A monitor's whole rectangle and the part of it windows may cover (without the panels).
struct ScreenRects {
    QRect geometry;
    QRect available;
    bool operator==(const ScreenRects &) const = default;
};

// The screens windows are placed on, from what the window system reports: a screen of no
// size (an X server left without an active output reports one, and Qt keeps a stand-in of
// none) cannot be measured and is no reason to put a window off the screen. Where no
// reported screen can be measured, the last screens that could (last, kept up to date by
// this call), else the root window's size, stand in; empty only where none of them is
// known. The first of the list is the primary screen.
QList<ScreenRects> MeasurableScreens(const QList<ScreenRects> &reported, QList<ScreenRects> &last,
                                     const QSize &root);

// Transparency above this would make a window (the clock above all) all but invisible.
inline constexpr int MaxTransparencyPercent = 90;

// How a transparency's opacity is cut to a whole number: windows in general truncate, the
// clock window rounds (half to even), as the two always did.
enum class OpacityRounding { Truncate, Round };

// The opacity (0..255) a window gets for a transparency in percent: below 1 fully opaque,
// else (100 - percent) * 2.55 truncated or rounded, the percent capped at
// MaxTransparencyPercent.
int OpacityForTransparency(int percent, OpacityRounding rounding = OpacityRounding::Truncate);

} // namespace platform
