/*
 * Chooses a screen by its distance from the centre of the stored frame, then fits the window into
 * that screen's work area. With no measured screen the stored position comes back unchanged.
 */
#include "foundation/ScreenFit.h"

#include <QLineF>
#include <QList>
#include <QRect>
#include <algorithm>
#include <limits>

#include "foundation/WindowFrame.h"
#include "platform/Monitors.h"

namespace
{
// How far point lies from rect (0 inside it).
qreal screenFitDistance(const QRect &rect, const QPoint &point)
{
    // On a screen spanning x 0 to 1919, a point at 2000 gives max(-2000, 0, 81) = 81.
    const int dx = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
    const int dy = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
    return QLineF(0, 0, dx, dy).length();
}
} // namespace

QPoint FramePosOnScreen(const QPoint &framePos, const QSize &clientSize, bool frameless)
{
    const QMargins margins = frameless ? QMargins() : AssumedFrame;
    const QPoint corner(margins.left(), margins.top());
    const QRect client(framePos + corner, clientSize);
    const QPoint centre = client.marginsAdded(margins).center();
    // The screens that can be measured: one of no size is no place for a window.
    const QList<platform::ScreenRects> screens = platform::MeasuredScreens();
    const platform::ScreenRects *screen = nullptr;
    qreal nearest = std::numeric_limits<qreal>::max();
    // The strict comparison keeps the first of several equally near screens.
    for (const platform::ScreenRects &s : screens)
        if (const qreal d = screenFitDistance(s.geometry, centre); d < nearest) {
            nearest = d;
            screen = &s;
        }
    if (!screen)
        return framePos;
    // The fit works on the client area, so the corner added above is taken off again.
    return FitIntoArea(client, margins, screen->available).topLeft() - corner;
}
