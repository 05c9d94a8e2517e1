#pragma once
// Monitor geometry and the window routines of the clock and the selector windows: stay on
// top, transparency, animation, caption removal, moving between monitors. A facility the
// session does not offer (no screen, no compositor, no window animation on the offscreen
// platform) makes the routine fail with GetLastError() == ErrorCallNotImplemented, and the
// program carries on.

#include <QList>
#include <QRect>

#include "platform/LastError.h"
#include "platform/MonitorGeometry.h"

class QScreen;
class QTreeView;
class QWidget;

namespace platform
{

// The virtual screen: the bounding rectangle of all monitors (0 without a screen).
int VirtualScreenLeft();
int VirtualScreenTop();
int VirtualScreenWidth();
int VirtualScreenHeight();
// The number of monitors the system reports (0 without a screen).
int MonitorCount();

// The screens windows are placed on (MeasurableScreens of those the window system reports):
// a screen the program cannot measure is left out; where none can be, the last that could.
QList<ScreenRects> MeasuredScreens();
// The current arrangement of monitors (names the position file of the layout).
ScreenLayout CurrentScreenLayout();
// The available areas of all monitors (what a window may cover).
QList<QRect> VisibleScreenAreas();
// The primary screen's size in device pixels and its pixels per inch as the system counts
// them (name the font and scaling values of the screen).
QSize PrimaryScreenPixels();
int ScreenPixelsPerInch();
// The pixels per inch that windows on w's screen (the primary one when w is null) scale by
// on top of the window system's own device-pixel scaling; 96 where unknown.
int WindowPixelsPerInch(const QWidget *w = nullptr);

// The monitor that holds the largest part of wnd; when it touches none, as flags says.
// Null and ErrorCallNotImplemented when the session has no screens.
QScreen *GetMonitorFromWindow(const QWidget *wnd, MonitorDefault flags);

struct MonitorInfo {
    QRect Monitor; // the whole monitor
    QRect Work;    // the part not covered by panels
    bool Primary = false;
};
// False (ErrorInvalidMonitorHandle) for a monitor that no longer exists.
bool GetMonitorInfo(const QScreen *monitor, MonitorInfo &info);

// Moves wnd onto monitor: centred, filling it, or at the same offset from its corner as on
// its current monitor; kept inside when asked (not with fill). False when the window or
// the monitor cannot be read.
bool MoveWindowToMonitor(QWidget *wnd, QScreen *monitor, bool center, bool fill, bool keepInside);

// Whether wnd stays above normal windows (as the window manager sees it where it tells).
bool IsWindowTopMost(const QWidget *wnd);
// Puts wnd into the stay-on-top band or just below it without moving or sizing it, and
// shows it.
void SetWindowTopMost(QWidget *wnd, bool onTop);

// Whether window transparency shows in this session (X11 with a compositing manager).
bool TransparencyAvailable();
// Percent below 1: wnd opaque; else see-through by percent (capped at
// MaxTransparencyPercent so the window never vanishes). False (ErrorCallNotImplemented,
// nothing changed) where transparency is not available.
bool SetTransparency(QWidget *wnd, int percent, OpacityRounding rounding = OpacityRounding::Truncate);

// The flags of AnimateWindowIfAvailable.
enum AnimateWindowFlags : unsigned {
    AW_HOR_POSITIVE = 0x00000001, // left to right
    AW_HOR_NEGATIVE = 0x00000002, // right to left
    AW_VER_POSITIVE = 0x00000004, // top to bottom
    AW_VER_NEGATIVE = 0x00000008, // bottom to top
    AW_CENTER = 0x00000010,       // from or to the centre
    AW_HIDE = 0x00010000,         // hide (else show)
    AW_ACTIVATE = 0x00020000,     // activate when shown
    AW_SLIDE = 0x00040000,
    AW_BLEND = 0x00080000, // fade (needs a compositor)
};
// Shows or hides wnd with an animation of time milliseconds. The animation runs on the
// event loop (the call returns at once); at its end the window has its old geometry and
// opacity and is shown or hidden. Where windows cannot be animated only the last error is
// set (ErrorCallNotImplemented) and the window is left as it is.
void AnimateWindowIfAvailable(QWidget *wnd, int time, unsigned flags);

// Removes the caption bar of a window that has one and a border, keeping a plain frame; its
// client area keeps its size.
void RemoveFormCaption(QWidget *form);

// Suspend: the tree view stops painting; else it paints again and repaints at once.
// Nothing for a missing view.
void SetTreeViewRedraw(QTreeView *view, bool suspend);
// Switches the tool tips of a tree view's items on or off.
void SetTreeViewToolTips(QTreeView *view, bool show);

} // namespace platform
