#pragma once
// Screen and window services of the desktop session.

#include <QRect>

class QWidget;

namespace platform
{

// The available area of the screen that holds w (the primary screen when w is null or
// not yet placed). Empty when the session has no screen.
QRect screenArea(const QWidget *w = nullptr);

// Makes w a caption-less window that stays above the others.
void makeToolWindowOnTop(QWidget *w);

// Rolls w up (bottom edge moving upwards) over ms milliseconds and hides it. Returns
// false, and hides at once, where the session cannot animate windows.
bool rollUpAndHide(QWidget *w, int ms);

} // namespace platform
