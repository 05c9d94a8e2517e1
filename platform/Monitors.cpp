/*
 * Applies the monitor arithmetic to Qt's screens and widgets. Layout queries build on
 * MeasuredScreens, which copes with screens of no size, whereas finding a window's monitor and
 * moving it there use the QScreen objects directly. Placement, stacking, opacity and animation act
 * on the top-level window of the widget they are given. Several operations report failure through
 * SetLastError, while others return quietly when given no widget.
 */
#include "platform/Monitors.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTreeView>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>

#include "platform/X11Session.h"

namespace platform
{

namespace
{

// Testing qGuiApp lets the queries run without an application object; they then see no screen.
QScreen *primary()
{
    return qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
}

QList<QScreen *> screens()
{
    return qGuiApp ? QGuiApplication::screens() : QList<QScreen *>();
}

// The corner can be negative: screens of 1920 at x -1920 and 0 give x -1920 and width 3840. With
// nothing measured the result is a null rectangle of width 0.
QRect virtualScreen()
{
    QRect all;
    for (const ScreenRects &s : MeasuredScreens())
        all |= s.geometry;
    return all;
}

int roundedDpi(qreal dpi)
{
    const int v = qRound(dpi);
    // Covers a screen that reports no usable resolution, so callers can divide by the result.
    return v > 0 ? v : 96;
}

// Eats the tool-tip requests of a view's items while it is installed.
class ToolTipBlocker : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::ToolTip; }
};

// This name is how SetTreeViewToolTips finds a blocker it installed earlier, so both uses must
// agree on it.
const char *const ToolTipBlockerName = "tymToolTipBlocker";

} // namespace

int VirtualScreenLeft()
{
    return virtualScreen().x();
}

int VirtualScreenTop()
{
    return virtualScreen().y();
}

int VirtualScreenWidth()
{
    return virtualScreen().width();
}

int VirtualScreenHeight()
{
    return virtualScreen().height();
}

int MonitorCount()
{
    return int(MeasuredScreens().size());
}

// Puts the primary screen first because CurrentScreenLayout reads the primary size from the first
// entry.
QList<ScreenRects> MeasuredScreens()
{
    QList<ScreenRects> reported;
    // The primary screen first.
    if (QScreen *p = primary())
        reported << ScreenRects{p->geometry(), p->availableGeometry()};
    for (QScreen *s : screens())
        if (s != primary())
            reported << ScreenRects{s->geometry(), s->availableGeometry()};
    // Shared by all calls: it carries the last measured screens over to times when none has a
    // size.
    static QList<ScreenRects> last;
    bool measurable = false;
    for (const ScreenRects &r : std::as_const(reported))
        measurable = measurable || !r.geometry.isEmpty();
    // The root window is asked only where no screen can be measured.
    return MeasurableScreens(reported, last, measurable ? QSize() : x11::rootWindowSize().value_or(QSize()));
}

ScreenLayout CurrentScreenLayout()
{
    ScreenLayout l;
    const QList<ScreenRects> measured = MeasuredScreens();
    if (!measured.isEmpty())
        l.primary = measured.first().geometry.size();
    for (const ScreenRects &s : measured)
        l.virtualScreen |= s.geometry;
    l.monitors = int(measured.size());
    return l;
}

QList<QRect> VisibleScreenAreas()
{
    QList<QRect> areas;
    for (const ScreenRects &s : MeasuredScreens())
        areas.append(s.available);
    return areas;
}

QSize PrimaryScreenPixels()
{
    QScreen *s = primary();
    if (!s)
        return QSize();
    // Qt's sizes are device-independent; the ratio turns them into pixels, so 1280 at 1.5 becomes
    // 1920.
    const qreal dpr = s->devicePixelRatio();
    return QSize(qRound(s->size().width() * dpr), qRound(s->size().height() * dpr));
}

int ScreenPixelsPerInch()
{
    QScreen *s = primary();
    // Includes the device pixel ratio, so 96 at ratio 2 gives 192. WindowPixelsPerInch leaves the
    // ratio out and would give 96 for the same screen.
    return s ? roundedDpi(s->logicalDotsPerInch() * s->devicePixelRatio()) : 96;
}

int WindowPixelsPerInch(const QWidget *w)
{
    QScreen *s = w ? w->screen() : nullptr;
    if (!s)
        s = primary();
    return s ? roundedDpi(s->logicalDotsPerInch()) : 96;
}

QScreen *GetMonitorFromWindow(const QWidget *wnd, MonitorDefault flags)
{
    const QList<QScreen *> all = screens();
    if (all.isEmpty()) {
        SetLastError(ErrorCallNotImplemented);
        return nullptr;
    }
    QList<QRect> rects;
    for (QScreen *s : all)
        rects.append(s->geometry());
    // indexOf gives -1 when the primary screen is not in the list; the first screen then takes its
    // role.
    const int primaryIndex = std::max(0, int(all.indexOf(primary())));
    // A missing window touches no monitor.
    const QRect r = wnd ? wnd->window()->frameGeometry() : QRect();
    const int i = MonitorIndexForRect(r, rects, primaryIndex, flags);
    return i >= 0 ? all[i] : nullptr;
}

bool GetMonitorInfo(const QScreen *monitor, MonitorInfo &info)
{
    // Only compares pointers, so a pointer to a screen that has since gone is refused before
    // anything is read through it.
    if (!monitor || !screens().contains(const_cast<QScreen *>(monitor))) {
        SetLastError(ErrorInvalidMonitorHandle);
        return false;
    }
    info.Monitor = monitor->geometry();
    info.Work = monitor->availableGeometry();
    info.Primary = monitor == primary();
    return true;
}

bool MoveWindowToMonitor(QWidget *wnd, QScreen *monitor, bool center, bool fill, bool keepInside)
{
    if (!wnd) {
        SetLastError(ErrorInvalidWindowHandle);
        return false;
    }
    MonitorInfo target;
    if (!GetMonitorInfo(monitor, target))
        return false;
    QWidget *w = wnd->window();
    QScreen *own = GetMonitorFromWindow(w, MonitorDefaultToNearest);
    // Without a monitor of its own the window is treated as already on the target, so
    // PlaceOnMonitor applies no offset between monitors.
    const QRect current = own ? own->geometry() : target.Monitor;
    const QRect frame = w->frameGeometry();
    // PlaceOnMonitor works with frame rectangles, but resize takes the size without the frame. A
    // frame of 816x639 around 800x600 gives 16x39; filling 1920x1080 then asks for 1904x1041.
    // move, in contrast, takes the frame's corner.
    const QSize frameExtra = frame.size() - w->size();
    const QRect r = PlaceOnMonitor(frame, current, target.Monitor, center, fill, keepInside);
    if (r.size() != frame.size())
        w->resize(r.size() - frameExtra);
    w->move(r.topLeft());
    w->update();
    return true;
}

bool IsWindowTopMost(const QWidget *wnd)
{
    if (!wnd)
        return false;
    const QWidget *w = wnd->window();
    if (w->isVisible()) {
        // For a visible window the window system's answer counts, as the state can change without
        // Qt's flag following. The flag decides when the window is hidden or no answer comes.
        if (const auto above = x11::windowAbove(w->internalWinId()))
            return *above;
    }
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void SetWindowTopMost(QWidget *wnd, bool onTop)
{
    if (!wnd)
        return;
    QWidget *w = wnd->window();
    const Qt::WindowFlags flags = w->windowFlags();
    const Qt::WindowFlags wanted =
        onTop ? flags | Qt::WindowStaysOnTopHint : flags & ~Qt::WindowStaysOnTopHint;
    if (QWindow *handle = w->windowHandle()) {
        // Changing the flags of the native window keeps it mapped and in place (a widget's
        // own flag change would hide and re-create it). A window that lost its place above
        // the others while keeping the flag is sent the request again.
        if (onTop && flags == wanted)
            handle->setFlags(flags & ~Qt::WindowStaysOnTopHint);
        // Only records the flags in the widget; the native window gets them from the handle.
        // Without this, windowFlags would report the old state.
        w->overrideWindowFlags(wanted);
        handle->setFlags(wanted);
    } else if (flags != wanted) {
        w->setWindowFlags(wanted);
    }
    // Also needed after setWindowFlags, which hides the widget. A window that was hidden before
    // the call is shown too.
    if (!w->isVisible())
        w->show();
    w->raise();
}

bool TransparencyAvailable()
{
    return x11::compositorRunning();
}

bool SetTransparency(QWidget *wnd, int percent, OpacityRounding rounding)
{
    if (!wnd) {
        SetLastError(ErrorInvalidWindowHandle);
        return false;
    }
    if (!TransparencyAvailable()) {
        SetLastError(ErrorCallNotImplemented);
        return false;
    }
    // Qt takes opacity from 0.0 to 1.0: 50 percent truncated is 127, or about 0.498.
    wnd->window()->setWindowOpacity(OpacityForTransparency(percent, rounding) / 255.0);
    return true;
}

namespace
{

// The window's rectangle shrunk to the line or point it unfolds from or folds into.
QRect collapsed(const QRect &full, unsigned flags)
{
    const bool hide = flags & AW_HIDE;
    // The centre wins over any direction flags given with it.
    if (flags & AW_CENTER)
        return QRect(full.center(), QSize(1, 1));
    QRect r = full;
    // For a window at 100,100 of 400x300, hiding left to right ends in the strip at x 499, 1 wide
    // and 300 high.
    if (flags & (AW_HOR_POSITIVE | AW_HOR_NEGATIVE)) {
        // Showing left to right starts at the left edge; hiding left to right ends at the right.
        const bool atLeft = (flags & AW_HOR_POSITIVE) ? !hide : hide;
        r = atLeft ? QRect(full.x(), full.y(), 1, full.height())
                   : QRect(full.x() + full.width() - 1, full.y(), 1, full.height());
    }
    // Starts from r and not from full, so a horizontal and a vertical flag together collapse the
    // window to a single corner point.
    if (flags & (AW_VER_POSITIVE | AW_VER_NEGATIVE)) {
        const bool atTop = (flags & AW_VER_POSITIVE) ? !hide : hide;
        r = atTop ? QRect(r.x(), full.y(), r.width(), 1)
                  : QRect(r.x(), full.y() + full.height() - 1, r.width(), 1);
    }
    return r;
}

} // namespace

// Checks the request, sets up start and end values for a fade or a change of geometry, and returns
// while the animation is still running. The finished handlers hide the window where asked and
// restore what was altered for the effect. AW_BLEND takes precedence over the movement flags.
void AnimateWindowIfAvailable(QWidget *wnd, int time, unsigned flags)
{
    if (!wnd) {
        SetLastError(ErrorInvalidWindowHandle);
        return;
    }
    const bool blend = flags & AW_BLEND;
    const bool moves =
        flags & (AW_CENTER | AW_HOR_POSITIVE | AW_HOR_NEGATIVE | AW_VER_POSITIVE | AW_VER_NEGATIVE);
    // Flags that name no effect are reported in the same way as a missing facility; the window's
    // visibility is then left unchanged.
    if (!x11::available() || (blend && !TransparencyAvailable()) || (!blend && !moves)) {
        SetLastError(ErrorCallNotImplemented);
        return;
    }
    QWidget *w = wnd->window();
    const bool hide = flags & AW_HIDE;
    // Showing needs a hidden window and hiding a visible one, so hide and isVisible are equal
    // exactly when there is something to do.
    if (hide != w->isVisible())
        return; // already in the wanted state

    // The window owns the animation, so it also goes away when the window is destroyed halfway.
    auto *anim = new QVariantAnimation(w);
    // A duration of zero or less is raised to 1 ms.
    anim->setDuration(std::max(time, 1));
    if (blend) {
        const qreal opacity = w->windowOpacity();
        anim->setStartValue(hide ? opacity : 0.0);
        anim->setEndValue(hide ? 0.0 : opacity);
        QObject::connect(anim, &QVariantAnimation::valueChanged, w,
                         [w](const QVariant &v) { w->setWindowOpacity(v.toDouble()); });
        QObject::connect(anim, &QVariantAnimation::finished, w, [w, hide, opacity] {
            // Hidden first, so the restored opacity does not flash up; restoring it lets the next
            // show start from the usual value.
            if (hide)
                w->hide();
            w->setWindowOpacity(opacity);
        });
        if (!hide)
            w->setWindowOpacity(0.0);
    } else {
        const QRect full = w->geometry();
        const QSize minimum = w->minimumSize();
        // The minimum size would otherwise stop the window from shrinking to one pixel; the
        // finished handler puts it back.
        w->setMinimumSize(1, 1);
        anim->setStartValue(hide ? full : collapsed(full, flags));
        anim->setEndValue(hide ? collapsed(full, flags) : full);
        QObject::connect(anim, &QVariantAnimation::valueChanged, w,
                         [w](const QVariant &v) { w->setGeometry(v.toRect()); });
        QObject::connect(anim, &QVariantAnimation::finished, w, [w, hide, full, minimum] {
            // The old geometry goes out before the window is unmapped: set on an unmapped
            // window it would be overtaken by the window system's late reports of the
            // animation's last sizes.
            w->setMinimumSize(minimum);
            w->setGeometry(full);
            if (hide)
                w->hide();
        });
        // Set before show below, so the window does not appear at full size for a moment.
        if (!hide)
            w->setGeometry(collapsed(full, flags));
    }
    if (!hide) {
        w->show();
        if (flags & AW_ACTIVATE)
            w->activateWindow();
    }
    // The animation deletes itself when it stops, so no pointer to it is kept.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void RemoveFormCaption(QWidget *form)
{
    if (!form || !form->isWindow())
        return;
    const Qt::WindowFlags flags = form->windowFlags();
    const Qt::WindowType type = form->windowType();
    // The remaining window types, such as popups and splash screens, are left alone.
    const bool framed = type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Drawer ||
                        type == Qt::Tool;
    // Without CustomizeWindowHint Qt chooses the decorations itself, which include a title; with
    // it, only an explicit title hint gives one.
    const bool captioned = !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowTitleHint);
    if (!framed || flags.testFlag(Qt::FramelessWindowHint) || !captioned)
        return;
    const Qt::WindowFlags decorations = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                        Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
                                        Qt::WindowShadeButtonHint;
    // Read beforehand because setWindowFlags hides the form; a form that was hidden stays so.
    const bool visible = form->isVisible();
    // Qt keeps the client area's size when the frame changes, so the window shrinks by the
    // caption's height by itself.
    form->setWindowFlags((flags | Qt::CustomizeWindowHint) & ~decorations);
    if (visible)
        form->show();
    form->update();
}

void SetTreeViewRedraw(QTreeView *view, bool suspend)
{
    if (!view)
        return;
    if (suspend) {
        view->setUpdatesEnabled(false);
        return;
    }
    // Has to come first, since Qt ignores update requests while updates are off. Suspensions are
    // not counted: one call with false ends any number of earlier ones.
    view->setUpdatesEnabled(true);
    view->viewport()->update();
    view->repaint();
}

void SetTreeViewToolTips(QTreeView *view, bool show)
{
    if (!view)
        return;
    // Looking for an existing blocker makes repeated calls harmless: a second one is not stacked
    // on the first.
    auto *blocker = view->findChild<QObject *>(QLatin1String(ToolTipBlockerName), Qt::FindDirectChildrenOnly);
    if (show) {
        // Destroying the blocker also removes it as an event filter; deleting null does nothing.
        delete blocker;
    } else if (!blocker) {
        blocker = new ToolTipBlocker(view);
        blocker->setObjectName(QLatin1String(ToolTipBlockerName));
        // Item tool-tip requests arrive at the viewport, so the filter sits there although the
        // view owns the blocker.
        view->viewport()->installEventFilter(blocker);
    }
}

} // namespace platform
