/*
 * Computes where windows belong among monitor rectangles and how opaque they are, from plain
 * values without asking a window system. MonitorIndexForRect chooses a monitor by overlap and, if
 * asked, by distance; PlaceOnMonitor and BringRectOntoScreens produce new positions and share
 * KeepRectInside for the final push. The only state that outlives a call is the caller's list that
 * MeasurableScreens updates.
 */
#include "platform/MonitorGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform
{

namespace
{

qint64 area(const QRect &r)
{
    // Widened before the multiplication, so that large rectangles do not overflow int.
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// Squared gap between two rectangles; 0 when they touch or overlap.
qint64 gap(const QRect &a, const QRect &b)
{
    // At most one of the two differences is positive for non-empty rectangles: spans 0..100 and
    // 150..250 give 50 and -250, so dx is 50. Overlapping spans give two negatives and thus 0.
    const qint64 dx =
        std::max<qint64>({0, qint64(b.x()) - (a.x() + a.width()), qint64(a.x()) - (b.x() + b.width())});
    const qint64 dy =
        std::max<qint64>({0, qint64(b.y()) - (a.y() + a.height()), qint64(a.y()) - (b.y() + b.height())});
    return dx * dx + dy * dy;
}

int nearestIndex(const QRect &r, const QList<QRect> &rects)
{
    int best = -1;
    qint64 bestGap = std::numeric_limits<qint64>::max();
    for (int i = 0; i < rects.size(); ++i) {
        const qint64 g = gap(r, rects[i]);
        // The strict comparison keeps the first of equally near rectangles; -1 remains only for an
        // empty list.
        if (g < bestGap) {
            bestGap = g;
            best = i;
        }
    }
    return best;
}

} // namespace

int MonitorIndexForRect(const QRect &r, const QList<QRect> &monitors, int primary, MonitorDefault how)
{
    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < monitors.size(); ++i) {
        const qint64 a = area(r.intersected(monitors[i]));
        // Starting from 0 with a strict comparison, a monitor that shares no area is not chosen
        // here and the case is left to how.
        if (a > bestArea) {
            bestArea = a;
            best = i;
        }
    }
    if (best >= 0 || monitors.isEmpty())
        return best;
    switch (how) {
    case MonitorDefaultToNull:
        return -1;
    case MonitorDefaultToPrimary:
        // An index outside the list falls back to the first monitor, which exists because an empty
        // list has returned above.
        return primary >= 0 && primary < monitors.size() ? primary : 0;
    case MonitorDefaultToNearest:
        break;
    }
    return nearestIndex(r, monitors);
}

QRect KeepRectInside(const QRect &r, const QRect &area)
{
    QRect k = r;
    if (k.width() >= area.width())
        k.setWidth(area.width());
    if (k.height() >= area.height())
        k.setHeight(area.height());
    // With area from y 0 to 1080, a rectangle at y 1000 and 200 high moves up to 880. The top is
    // checked after the bottom, and the left after the right, so that those edges have the last
    // word.
    if (k.y() + k.height() > area.y() + area.height())
        k.moveTop(area.y() + area.height() - k.height());
    if (k.y() < area.y())
        k.moveTop(area.y());
    if (k.x() + k.width() > area.x() + area.width())
        k.moveLeft(area.x() + area.width() - k.width());
    if (k.x() < area.x())
        k.moveLeft(area.x());
    return k;
}

QRect PlaceOnMonitor(const QRect &window, const QRect &current, const QRect &target, bool center, bool fill,
                     bool keepInside)
{
    QRect r = window;
    if (center) {
        // Integer halves truncate toward zero, also for a window wider than the monitor.
        r.moveTo(target.x() + (target.width() - window.width()) / 2,
                 target.y() + (target.height() - window.height()) / 2);
    } else if (fill) {
        r = target;
    } else if (current != target) {
        // The distance is taken without its sign: a window at x 1900 on a monitor starting at 1920
        // lands 20 inside the target, not 20 before it.
        r.moveTo(target.x() + std::abs(window.x() - current.x()),
                 target.y() + std::abs(window.y() - current.y()));
    }
    if (keepInside && !fill)
        r = KeepRectInside(r, target);
    return r;
}

QRect BringRectOntoScreens(const QRect &r, const QList<QRect> &screens)
{
    if (screens.isEmpty() || r.isEmpty())
        return r;
    // A window smaller than the limit must show its full size: one 30 wide needs all 30 visible.
    // Each screen is judged alone; parts on different screens are not added up.
    const int needW = std::min(MinReachablePart, r.width());
    const int needH = std::min(MinReachablePart, r.height());
    for (const QRect &s : screens) {
        const QRect seen = r.intersected(s);
        if (seen.width() >= needW && seen.height() >= needH)
            return r;
    }
    return KeepRectInside(r, screens[nearestIndex(r, screens)]);
}

QList<ScreenRects> MeasurableScreens(const QList<ScreenRects> &reported, QList<ScreenRects> &last,
                                     const QSize &root)
{
    QList<ScreenRects> measured;
    for (const ScreenRects &s : reported)
        if (!s.geometry.isEmpty())
            measured << ScreenRects{s.geometry, s.available.isEmpty() ? s.geometry : s.available};
    // Only a successful measurement replaces last, so it survives any number of calls in which no
    // screen has a size.
    if (!measured.isEmpty()) {
        last = measured;
        return measured;
    }
    if (!last.isEmpty())
        return last;
    if (!root.isEmpty())
        return {ScreenRects{QRect(QPoint(0, 0), root), QRect(QPoint(0, 0), root)}};
    return {};
}

int OpacityForTransparency(int percent, OpacityRounding rounding)
{
    if (percent < 1)
        return 255;
    // 95 percent is capped at 90 and truncates to 10 * 255 / 100 = 25. The two roundings can
    // differ by one: 15 percent is 216.75, hence 216 or 217.
    const int p = std::min(percent, MaxTransparencyPercent);
    if (rounding == OpacityRounding::Round)
        return int(std::nearbyint((100 - p) * 2.55)); // the default mode halves to even
    return (100 - p) * 255 / 100;
}

} // namespace platform
