#pragma once
// The mouse pointer: a dialog that should be answered with care puts it on its safe button.

class QWidget;

namespace platform
{

// Puts the pointer on the middle of w. False where the session cannot move the pointer (no
// X11 display, as offscreen) or w is not shown; nothing moves then.
bool warpPointerTo(const QWidget *w);

} // namespace platform
