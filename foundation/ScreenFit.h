#pragma once
// Bringing a window onto a screen when its stored place lies off every screen (a monitor
// unplugged since, a smaller screen now): the rule of the windows with a frame
// (TWindowFrame), for windows that keep their position in files of their own.

#include <QMargins>
#include <QPoint>
#include <QSize>

// The title bar and borders a window is given before the window manager has reported them.
inline const QMargins AssumedFrame(8, 32, 8, 8);

// The top-left corner of the frame of a window whose client area has clientSize and whose
// frame was stored at framePos: on the screen that holds the frame's centre, or else the
// screen nearest to it, fitted into that screen's work area (FitIntoArea). A place that lies
// wholly in a work area is kept.
QPoint FramePosOnScreen(const QPoint &framePos, const QSize &clientSize, bool frameless = false);
