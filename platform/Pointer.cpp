#include "platform/Pointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform
{

bool warpPointerTo(const QWidget *w)
{
    // Only a windowing system with a real pointer moves it; offscreen has none.
    if (!w || !w->isVisible() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const QPoint centre = w->mapToGlobal(w->rect().center());
    QCursor::setPos(w->screen(), centre);
    return true;
}

} // namespace platform
