#include "foundation/WindowFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "foundation/AppFont.h"
#include "foundation/DateEnter.h"
#include "foundation/FormStorage.h"
#include "foundation/ScreenFit.h"
#include "foundation/TestHooks.h"
#include "foundation/TestRecord.h"
#include "foundation/Translate.h"
#include "foundation/WholeScrollArea.h"
#include "platform/Desktop.h"
#include "platform/X11Session.h"
#include "platform/X11WindowChanges.h"
#include <QWindow>

namespace
{
const char *const FrameProperty = "tymWindowFrame";

// A window that stays in view looks where the others in view are so long after a change of
// them: the changes that come meanwhile (each step of a dragged window) go with that look.
constexpr int InViewSettleMs = 50;
// How often a window whose frame the window manager has not reported yet looks again (every
// 100 ms) before it takes the usual frame: a busy window manager may take seconds.
constexpr int FrameWaitTries = 30;
// How long after its first show a move by the window manager of its own accord is looked at.
constexpr int LateMoveMs = 5000;
const char *const InViewWatchName = "inViewWatch";
// How often in a row a window that gives way moves clear again when the window manager put
// it back under the others.
constexpr int UnheldMovesLimit = 8;

// The client bar has no title bar and must be read whole: it never lies under the clock. It
// has a place of its own (stored, or where the user put it); where the clock covers that
// place, it stands at the nearest place beside the clock, found anew from its own place at
// every change (GivingWayPlace), so that the way the clock grew or shrank, and where other
// windows pushed it meanwhile, never decides where it stands. The clock and the windows
// with a title bar stay where they were put.
bool GivesWay(const QWidget *w)
{
    return w->windowRole() == QLatin1String(ClientBarRole);
}

// The check of a window that stays in view, started by a change of the windows in view (in
// this program or another: the clock grows or moves without telling the bar), of the screen,
// or of the window's own size or place, with where the others lay at its last check.
// Nothing runs while nothing changes.
struct InViewWatch : QTimer {
    using QTimer::QTimer;
    QList<QRect> seen;
    QRect seenArea;
    // Looks in a row after which the window still did not stand where it was moved: a
    // window manager that keeps it elsewhere must not be asked again without end. A change
    // of the others or of its own place starts the count anew.
    int unheldMoves = 0;
    void changed()
    {
        if (!isActive())
            start();
    }
};

// For the whole-program tests: what a window that gives way saw at a look, and what it did.
QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
void recordLook(const QWidget *w, const QString &what, const QList<QRect> &others)
{
    if (!GivesWay(w) || TestHookVariable("TYM_TEST_EVENT_LOG").isEmpty())
        return;
    QStringList seen;
    for (const QRect &r : others)
        seen << describe(r);
    AppendTestRecord(
        "TYM_TEST_EVENT_LOG", QStringLiteral("in view"),
        QStringLiteral("%1 at %2 beside %3").arg(what, describe(w->geometry()), seen.join(u';')));
}

// The watch of a window that keeps its own size (KeepOwnSize). A look follows a short while
// after the window shows, is resized or moved by the window system, or the windows of the
// session change.
class OwnSizeWatch : public QObject
{
public:
    explicit OwnSizeWatch(QWidget *w) : QObject(w), m_window(w)
    {
        m_look.setSingleShot(true);
        connect(&m_look, &QTimer::timeout, this, &OwnSizeWatch::look);
        w->installEventFilter(this);
        if (auto *x11 = platform::x11::WindowChanges::instance())
            connect(x11, &platform::x11::WindowChanges::changed, this, [this] {
                if (m_window->isVisible())
                    soon();
            });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched != m_window)
            return false;
        switch (e->type()) {
        case QEvent::Resize:
            // The program's own resize (its content changed) sets the size; one the window
            // system made is looked at.
            if (!e->spontaneous())
                m_own = static_cast<QResizeEvent *>(e)->size();
            else if (m_own && static_cast<QResizeEvent *>(e)->size() != *m_own)
                soon();
            break;
        case QEvent::Show:
            if (!m_own)
                m_own = m_window->size();
            m_place = m_window->pos();
            m_fixes = 0;
            soon();
            break;
        case QEvent::Move:
            if (e->spontaneous())
                soon();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void soon() { m_look.start(InViewSettleMs); }
    void look()
    {
        QWidget *w = m_window;
        if (!m_own || !w->isVisible() || w->isMinimized() || w->isMaximized() || w->isFullScreen())
            return;
        const auto where = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        const std::optional<QRect> real = w->testAttribute(Qt::WA_WState_Created)
                                              ? platform::x11::windowPlace(w->internalWinId())
                                              : std::nullopt;
        // Where Qt and the X server agree, the window stands where it should (the user may have
        // moved it). Where they differ, the place it was shown at or last agreed on holds: a
        // busy window manager put the re-created clock at 0,0 while Qt kept 200,0, and at
        // other times Qt believed 0,0 while the X server had the window at 200,0.
        if (real && real->topLeft() == w->pos())
            m_place = w->pos();
        const QPoint target = m_place.value_or(real ? real->topLeft() : w->pos());
        const QRect wanted(target, *m_own);
        const bool qtRight = w->size() == *m_own;
        const bool serverRight = !real || *real == wanted;
        const bool placeKnown = w->pos() == target;
        if (qtRight && serverRight && placeKnown) {
            m_fixes = 0;
            return;
        }
        // A window manager that keeps it so is not asked without end.
        if (m_fixes >= OwnSizeFixLimit)
            return;
        ++m_fixes;
        AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("own size"),
                         QStringLiteral("%1 at %2, the X server has %3; back to %4")
                             .arg(w->objectName(), where(w->geometry()),
                                  real ? where(*real) : QStringLiteral("none"), where(wanted)));
        if (!qtRight)
            w->resize(*m_own);
        if (!placeKnown)
            w->move(target);
        if (!serverRight)
            platform::x11::placeWindow(w->internalWinId(), wanted);
        // Looked at again: a window manager that was busy may answer late, or not at all.
        m_look.start(OwnSizeRetryMs);
    }

    static constexpr int OwnSizeFixLimit = 8;
    static constexpr int OwnSizeRetryMs = 250;
    QWidget *m_window;
    QTimer m_look;
    std::optional<QSize> m_own;
    std::optional<QPoint> m_place;
    int m_fixes = 0;
};

InViewWatch *inViewWatch(const QObject *frame)
{
    return static_cast<InViewWatch *>(
        frame->findChild<QTimer *>(QLatin1String(InViewWatchName), Qt::FindDirectChildrenOnly));
}

bool frameless(const QWidget *w)
{
    return w->windowFlags().testFlag(Qt::FramelessWindowHint);
}
} // namespace

bool TWindowFrame::keepsTitleBarClear() const
{
    // Also a window that places itself (a notice at the screen's centre, the about box) opens
    // with its title bar clear: it is moved only as far as that needs, and what it stores
    // stays its own. Later it stays where it puts itself (the wizard keeps its "Next" under
    // the pointer).
    return m_mode == Placement::Stored || !frameless(m_window);
}

QRect FitIntoArea(const QRect &client, const QMargins &frame, const QRect &area)
{
    if (area.isEmpty())
        return client;
    const int maxWidth = area.width() - frame.left() - frame.right();
    const int maxHeight = area.height() - frame.top() - frame.bottom();
    QRect r = client;
    r.setWidth(std::max(1, std::min(r.width(), maxWidth)));
    r.setHeight(std::max(1, std::min(r.height(), maxHeight)));
    const int minLeft = area.left() + frame.left(), minTop = area.top() + frame.top();
    const int maxLeft = area.right() + 1 - frame.right() - r.width();
    const int maxTop = area.bottom() + 1 - frame.bottom() - r.height();
    r.moveLeft(std::max(minLeft, std::min(r.left(), maxLeft)));
    r.moveTop(std::max(minTop, std::min(r.top(), maxTop)));
    return r;
}

bool FrameReported(const QRect &client, const QRect &frame)
{
    return frame != client && frame.contains(client);
}

QMargins FrameMargins(const QWidget *window)
{
    const QRect client = window->geometry(), frame = window->frameGeometry();
    if (!FrameReported(client, frame))
        return AssumedFrame;
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void SetGeometryBelowLeast(QWidget *window, const QRect &place)
{
    WholeScrollArea::GiveWay(window, place.height());
    if (place.height() < window->minimumHeight() || place.width() < window->minimumWidth())
        window->setMinimumSize(std::min(window->minimumWidth(), place.width()),
                               std::min(window->minimumHeight(), place.height()));
    window->setGeometry(place);
}

namespace
{
// The largest rectangles of area that overlap none of the obstacles (they may overlap each
// other): each obstacle cuts every free rectangle it touches into the parts beside it.
QList<QRect> freeRects(const QRect &area, const QList<QRect> &obstacles)
{
    QList<QRect> free{area};
    for (const QRect &o : obstacles) {
        QList<QRect> next;
        for (const QRect &r : std::as_const(free)) {
            if (!r.intersects(o)) {
                next << r;
                continue;
            }
            const QRect parts[] = {QRect(QPoint(r.left(), r.top()), QPoint(o.left() - 1, r.bottom())),
                                   QRect(QPoint(o.right() + 1, r.top()), QPoint(r.right(), r.bottom())),
                                   QRect(QPoint(r.left(), r.top()), QPoint(r.right(), o.top() - 1)),
                                   QRect(QPoint(r.left(), o.bottom() + 1), QPoint(r.right(), r.bottom()))};
            for (const QRect &part : parts)
                if (part.isValid())
                    next << part;
        }
        free.clear();
        for (const QRect &r : std::as_const(next)) {
            const bool inside = std::any_of(next.cbegin(), next.cend(), [&r](const QRect &other) {
                return other != r && other.contains(r);
            });
            if (!inside && !free.contains(r))
                free << r;
        }
    }
    return free;
}
} // namespace

QRect FirstPlacement(const QRect &client, const QMargins &frame, const QRect &area,
                     const QList<QRect> &obstacles, const QSize &smallest, Squeeze squeeze)
{
    const QRect start = FitIntoArea(client, frame, area);
    const auto overlap = [&](const QRect &place) {
        const QRect outer = place.marginsAdded(frame);
        qint64 sum = 0;
        for (const QRect &o : obstacles) {
            const QRect common = outer.intersected(o);
            sum += qint64(common.width()) * common.height();
        }
        return sum;
    };
    const auto distance = [&start](const QRect &place) {
        return qint64(std::abs(place.left() - start.left())) + std::abs(place.top() - start.top());
    };
    qint64 bestOverlap = overlap(start);
    if (bestOverlap == 0)
        return start;
    // The places beside each obstacle, in both directions, crossed with the start.
    QList<int> lefts{start.left()}, tops{start.top()};
    for (const QRect &o : obstacles) {
        lefts << o.right() + 1 + frame.left() << o.left() - frame.right() - start.width();
        tops << o.bottom() + 1 + frame.top() << o.top() - frame.bottom() - start.height();
    }
    QRect best = start;
    qint64 bestDistance = 0;
    for (const int left : lefts)
        for (const int top : tops) {
            const QRect place = FitIntoArea(QRect(QPoint(left, top), start.size()), frame, area);
            const qint64 over = overlap(place);
            if (over < bestOverlap || (over == bestOverlap && distance(place) < bestDistance)) {
                best = place;
                bestOverlap = over;
                bestDistance = distance(place);
            }
        }
    if (bestOverlap == 0 || area.isEmpty())
        return best;
    // No place is free at this size: the window shrinks (its pages scroll) into the free
    // part of the area that keeps the most of it, as long as it keeps the smallest size.
    // What the area cannot hold anyway does not count against a free part of it.
    // Where the obstacles stay on top (the clock, the bar), a window that can shrink at all
    // never opens with its title bar under one: where no free part holds its smallest size,
    // it takes the free part that keeps the most of it, its layout squeezed, rather than lie
    // where it cannot be taken hold of.
    const QSize least = smallest.isValid() ? smallest.boundedTo(start.size()) : start.size();
    const QList<QRect> free = freeRects(area, obstacles);
    const bool squeezes = squeeze == Squeeze::BelowSmallest && smallest.isValid();
    for (const QSize &needed : {least, squeezes ? QSize(1, 1) : least}) {
        qint64 bestKept = 0;
        for (const QRect &part : free) {
            const QSize size(std::min(start.width(), part.width() - frame.left() - frame.right()),
                             std::min(start.height(), part.height() - frame.top() - frame.bottom()));
            if (size.width() < std::max(1, needed.width()) || size.height() < std::max(1, needed.height()))
                continue;
            const QRect place = FitIntoArea(QRect(start.topLeft(), size), frame, part);
            const qint64 kept = qint64(size.width()) * size.height();
            if (kept > bestKept || (kept == bestKept && distance(place) < bestDistance)) {
                best = place;
                bestKept = kept;
                bestDistance = distance(place);
            }
        }
        if (bestKept > 0)
            break;
    }
    return best;
}

namespace
{
QList<QPointer<QWidget>> &keptInView()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// Tells the other windows in view of this program when one of them appears, goes, moves or
// changes its size (the other programs' windows are told by the X server).
class InViewChanges : public QObject
{
public:
    explicit InViewChanges(QWidget *window) : QObject(window), m_window(window)
    {
        // Left unnamed: the window's named objects are what its stored settings are bound to.
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (watched == m_window &&
            (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide))
            for (const QPointer<QWidget> &w : std::as_const(keptInView()))
                if (TWindowFrame *frame = w && w != m_window ? TWindowFrame::of(w) : nullptr)
                    if (InViewWatch *watch = inViewWatch(frame)) {
                        watch->unheldMoves = 0;
                        watch->changed();
                    }
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget *m_window;
};
} // namespace

void TWindowFrame::KeepInView(QWidget *w, const QString &role)
{
    w->setWindowRole(role);
    keptInView().removeAll(nullptr);
    if (!keptInView().contains(w)) {
        keptInView() << w;
        new InViewChanges(w);
    }
    TWindowFrame *frame = of(w);
    if (!frame || frame->m_mode != Placement::Stored || inViewWatch(frame))
        return;
    auto *watch = new InViewWatch(frame);
    watch->setObjectName(QLatin1String(InViewWatchName));
    watch->setSingleShot(true);
    watch->setInterval(InViewSettleMs);
    connect(watch, &QTimer::timeout, frame, [frame, watch] {
        if (!frame->m_shown || !frame->m_window->isVisible())
            return;
        // A window that gives way is placed from its own place at every look: it stands where
        // that place, the others and the screen put it, whatever changed. It is not placed
        // while a mouse button is held: the user may be dragging it, or the clock.
        if (GivesWay(frame->m_window)) {
            if (QGuiApplication::mouseButtons() != Qt::NoButton) {
                watch->start(InViewSettleMs * 4);
                return;
            }
            frame->placeGivingWay(std::nullopt);
            // Both stay above the other windows, and each raises itself at times (its own
            // stay-on-top, a click, a switch); the bar, which gives way, also stays below the
            // clock, so that the two never swap places from one look to the next and the bar
            // never comes over the clock's time while it moves clear.
            platform::x11::keepBelowRoles(frame->m_window->internalWinId(), {QLatin1String(ClockWindowRole)});
            return;
        }
        // Only a change of the others moves the window: where the user put it beside them stays.
        if (InViewRects(frame->m_window) != watch->seen)
            frame->keepClear(0);
    });
    if (auto *x11 = platform::x11::WindowChanges::instance())
        connect(x11, &platform::x11::WindowChanges::changed, watch, &InViewWatch::changed);
    // A screen that changes its size, comes or goes.
    const auto followScreen = [watch](QScreen *screen) {
        connect(screen, &QScreen::availableGeometryChanged, watch, &InViewWatch::changed);
        connect(screen, &QScreen::geometryChanged, watch, &InViewWatch::changed);
    };
    for (QScreen *screen : QGuiApplication::screens())
        followScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, watch, [watch, followScreen](QScreen *screen) {
        followScreen(screen);
        watch->changed();
    });
    connect(qApp, &QGuiApplication::screenRemoved, watch, &InViewWatch::changed);
    connect(qApp, &QGuiApplication::primaryScreenChanged, watch, &InViewWatch::changed);
}

void TWindowFrame::KeepOwnSize(QWidget *w)
{
    // Unnamed: the stored record of every window's named objects stays as it is.
    if (w->property("tymOwnSize").toBool())
        return;
    w->setProperty("tymOwnSize", true);
    new OwnSizeWatch(w);
}

QList<QRect> TWindowFrame::InViewRects(const QWidget *except)
{
    QList<QRect> rects;
    for (const QPointer<QWidget> &w : std::as_const(keptInView()))
        if (w && w != except && w->isVisible() && !w->isMinimized())
            rects << w->frameGeometry();
    // The other programs' windows (and this one's once more, which does no harm), but for
    // except itself.
    if (const auto others = platform::x11::windowFramesWithRole(
            {QLatin1String(ClockWindowRole), QLatin1String(ClientBarRole)},
            except ? except->internalWinId() : 0))
        rects << *others;
    return rects;
}

TWindowFrame::TWindowFrame(QWidget *window, const QString &section, const QSize &designClientSize,
                           Placement placement)
    : QObject(window), m_window(window), m_design(designClientSize), m_mode(placement),
      m_placement(new TFormPlacement(window, section))
{
    setObjectName(QStringLiteral("WindowFrame"));
    // A window whose position the frame keeps names its section: a section taken from the
    // class name would move, and lose, the stored position whenever the class is renamed.
    Q_ASSERT(placement == Placement::ByWindow || !section.isEmpty());
    window->setProperty(FrameProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    ApplyAppFont(window);
    InstallStandardButtonTexts();
    window->installEventFilter(this);
    if (m_mode == Placement::Stored)
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_window->isVisible())
                savePosition();
        });
    followOtherProgramsInView();
}

void TWindowFrame::followOtherProgramsInView()
{
    // The program's own clock tells its windows when it grows or moves (eventFilter); the
    // other programs' windows in view (the client bar, which moves beside the grown clock a
    // moment later) only through the X server. One look for the whole program a short while
    // after the session's windows changed, and only where those in view did.
    static QPointer<QTimer> look;
    auto *x11 = platform::x11::WindowChanges::instance();
    if (look || !x11)
        return;
    look = new QTimer(x11);
    look->setSingleShot(true);
    look->setInterval(InViewSettleMs);
    connect(x11, &platform::x11::WindowChanges::changed, look, [] {
        if (!look->isActive())
            look->start();
    });
    connect(look, &QTimer::timeout, look, [] {
        static QList<QRect> seen;
        const QList<QRect> now = InViewRects();
        if (now == seen)
            return;
        seen = now;
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            TWindowFrame *frame = w->isVisible() && !keptInView().contains(w) ? of(w) : nullptr;
            if (frame && frame->m_mode == Placement::Stored && frame->m_shown)
                frame->keepClear(0);
        }
    });
}

TWindowFrame *TWindowFrame::of(const QWidget *window)
{
    return window ? qobject_cast<TWindowFrame *>(window->property(FrameProperty).value<QObject *>())
                  : nullptr;
}

bool TWindowFrame::savePosition()
{
    // A window that gives way keeps its own place, not where the others pushed it.
    m_placement->OwnPlace = m_own;
    return m_shown && SaveFormPlacementToPosFile(m_placement);
}

QRect GivingWayPlace(const QRect &own, const QRect &area, const QList<QRect> &inView)
{
    // The least move from its own place, fitted into the area, that leaves all of it clear.
    return FirstPlacement(own, QMargins(), area, inView);
}

namespace
{
// The frames of the program's other windows that show (tool windows, the mini-timer), each
// around its client area, where the program put the window. Until the window manager has
// reported a window's frame, Qt gives the client area or a rectangle elsewhere: a window
// opened in that moment was put over the other.
QList<QRect> otherShownWindows(const QWidget *window)
{
    QList<QRect> others;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && !w->isMinimized() && TWindowFrame::of(w) &&
            !keptInView().contains(w))
            others << w->geometry().marginsAdded(FrameMargins(w));
    return others;
}

// The client areas' corners of the program's other windows that show.
QList<QPoint> otherShownCorners(const QWidget *window)
{
    QList<QPoint> corners;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && !w->isMinimized() && TWindowFrame::of(w) &&
            !keptInView().contains(w))
            corners << w->geometry().topLeft();
    return corners;
}

// place (a client area), or a step down and right of it for each of the other windows that
// stands where it would open (the corner of its client area within a step of the same
// corner), fitted into area. The client areas are compared: two windows kept at the same
// place have the same corner whatever frames the window manager gives them.
QRect cascadedFrom(const QRect &place, const QMargins &frame, const QRect &area, const QList<QPoint> &others)
{
    constexpr int Step = 28;
    QRect cascaded = place;
    for (int tries = 0; tries < 20; ++tries) {
        const QPoint corner = cascaded.topLeft();
        const bool taken = std::any_of(others.cbegin(), others.cend(), [&](const QPoint &o) {
            return qAbs(o.x() - corner.x()) < Step && qAbs(o.y() - corner.y()) < Step;
        });
        if (!taken)
            break;
        cascaded.translate(Step, Step);
    }
    return cascaded == place ? place : FitIntoArea(cascaded, frame, area);
}

QRect besideTheOthers(const QWidget *window, const QRect &place, const QMargins &frame, const QRect &area)
{
    // A window without a place of its own opens beside the program's other windows that
    // show where there is room, else a step down and right of the one that stands where it
    // would open, so that none hides another.
    const QList<QRect> others = otherShownWindows(window);
    if (others.isEmpty())
        return place;
    const QList<QRect> inView = TWindowFrame::InViewRects(window);
    const auto clear = [&](const QRect &client) {
        const QRect outer = client.marginsAdded(frame);
        return std::none_of(others.cbegin(), others.cend(),
                            [&](const QRect &o) { return o.intersects(outer); }) &&
               std::none_of(inView.cbegin(), inView.cend(),
                            [&](const QRect &o) { return o.intersects(outer); });
    };
    if (clear(place))
        return place;
    const QRect beside = FirstPlacement(place, frame, area, inView + others, place.size());
    if (clear(beside) && area.contains(beside.marginsAdded(frame)))
        return beside;
    constexpr int Step = 28;
    QRect cascaded = place;
    for (int tries = 0; tries < 20; ++tries) {
        const QPoint corner = cascaded.marginsAdded(frame).topLeft();
        const bool taken = std::any_of(others.cbegin(), others.cend(), [&](const QRect &o) {
            return qAbs(o.left() - corner.x()) < Step && qAbs(o.top() - corner.y()) < Step;
        });
        if (!taken)
            break;
        cascaded.translate(Step, Step);
    }
    return FitIntoArea(cascaded, frame, area);
}
} // namespace

void TWindowFrame::firstShow()
{
    m_shown = true;
    ScaleForm(m_window, m_design);
    if (m_mode == Placement::ByWindow)
        return;
    RestoreFormPlacementFromPosFile(m_placement);
    if (GivesWay(m_window)) {
        // Its own place is the stored one (or where it was made); it stands beside the
        // others in view from the start.
        m_own = m_window->pos();
        const QRect place =
            GivingWayPlace(m_window->geometry(), platform::screenArea(m_window), InViewRects(m_window));
        m_placing = true;
        if (place != m_window->geometry())
            m_window->setGeometry(place);
        m_placing = false;
        return;
    }
    // The smallest size the layout allows may still exceed a small screen; the pages of
    // the larger windows scroll, so the window can take the work area.
    const QRect area = platform::screenArea(m_window);
    // A first placement may shrink the window down to what its layout needs, so that it lies
    // beside the clock even on a small screen.
    const QMargins frame = frameless(m_window) ? QMargins() : AssumedFrame;
    // A window back at its own place keeps it, but for a step down and right where another
    // window of the program stands there already: two windows first opened one after the
    // other, each alone, kept the same place, and would open one over the other.
    const QRect fitted =
        m_placement->PositionRestored
            ? FitIntoArea(cascadedFrom(m_window->geometry(), frame, area, otherShownCorners(m_window)), frame,
                          area)
            : besideTheOthers(m_window,
                              FirstPlacement(m_window->geometry(), frame, area, InViewRects(m_window),
                                             WholeScrollArea::SqueezableSize(m_window), Squeeze::BelowSmallest),
                              frame, area);
    noteSqueeze(m_window->size(), fitted.size());
    if (fitted != m_window->geometry())
        SetGeometryBelowLeast(m_window, fitted);
}

void TWindowFrame::keepClear(int triesLeft)
{
    if (!m_window->isVisible() || m_window->isMinimized() || m_window->isMaximized() ||
        m_window->isFullScreen()) {
        recordLook(m_window, QStringLiteral("not shown (state %1)").arg(int(m_window->windowState())), {});
        return;
    }
    QRect client = m_window->geometry();
    QRect frame = m_window->frameGeometry();
    // The window manager reports the frame a moment after the window is mapped; a window
    // shown again in a new native window may never hear of it: after a while its frame is
    // taken to be the usual one. A window manager also takes a window into its frame before
    // it moves the frame to where the window asked to be (openbox), and the window is
    // reported at the frame's first place meanwhile: a window is judged once it stands where
    // it was shown, or after that while.
    const bool reported = frameless(m_window) || FrameReported(client, frame);
    const bool placed = !m_shownAt || client.topLeft() == *m_shownAt;
    if (!reported || !placed) {
        if (triesLeft > 0) {
            QTimer::singleShot(100, this, [this, triesLeft] { keepClear(triesLeft - 1); });
            return;
        }
        if (!reported)
            frame = client.marginsAdded(AssumedFrame);
    }
    const bool justShown = m_shownAt.has_value();
    m_shownAt.reset();
    // A window without a frame (the client bar) is judged where the X server has it. Its own
    // idea of its place can be behind: a busy window manager that moved it while it was
    // taken on may never say so, and a bar that thinks itself clear stays under the clock.
    std::optional<QRect> real;
    if (frameless(m_window) && m_window->testAttribute(Qt::WA_WState_Created))
        real = platform::x11::windowPlace(m_window->internalWinId());
    if (GivesWay(m_window)) {
        placeGivingWay(real);
        return;
    }
    if (real && real->topLeft() != client.topLeft()) {
        client.moveTopLeft(real->topLeft());
        frame.moveTopLeft(real->topLeft());
    }
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect area = platform::screenArea(m_window);
    const QList<QRect> obstacles = InViewRects(m_window);
    if (InViewWatch *watch = inViewWatch(this))
        watch->seen = obstacles;
    // Whether the window, at client, lies in the area with no window in view over its title
    // bar (without a frame, whatever the clock covers is text the user cannot read).
    const auto clearAt = [&](const QRect &at) {
        const QRect outer = at.marginsAdded(margins);
        const QRect titleBar =
            frameless(m_window) ? outer
                                : QRect(outer.left(), outer.top(), outer.width(), std::max(1, margins.top()));
        return (area.isEmpty() || area.contains(outer)) &&
               std::none_of(obstacles.cbegin(), obstacles.cend(),
                            [&titleBar](const QRect &o) { return o.intersects(titleBar); });
    };
    // Where the program put it (firstShow), it is clear of the program's other windows; one
    // that the window manager put elsewhere is looked at again.
    const bool placedByManager = !placed && platform::x11::available();
    // A window that shrank to make room grows back towards its own size as far as the room is
    // there again, at the nearest place clear of the windows in view; never under another of
    // the program's windows that stays on top (the wizard, which made room for itself).
    if (m_ownSize && !placedByManager && client.size() == m_squeezedTo) {
        QList<QRect> keptClearOf = obstacles;
        for (const QWidget *w : QApplication::topLevelWidgets())
            if (w != m_window && w->isVisible() && !w->isMinimized() &&
                w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && !keptInView().contains(w))
                keptClearOf << w->geometry().marginsAdded(FrameMargins(w));
        const QRect grown = FirstPlacement(QRect(client.topLeft(), *m_ownSize), margins, area, keptClearOf,
                                           client.size());
        const QRect outer = grown.marginsAdded(margins);
        const bool clear = (area.isEmpty() || area.contains(outer)) &&
                           std::none_of(keptClearOf.cbegin(), keptClearOf.cend(),
                                        [&outer](const QRect &o) { return o.intersects(outer); });
        if (clear && grown.width() >= client.width() && grown.height() >= client.height() &&
            grown.size() != client.size()) {
            if (grown.size() == *m_ownSize)
                m_ownSize.reset();
            else
                m_squeezedTo = grown.size();
            m_window->setGeometry(grown);
            return;
        }
    }
    if (clearAt(client) && !placedByManager)
        return;
    // A window just shown where another window of the program stands already would hide
    // it, title bar and all: it opens a step down and right of it. The window manager may
    // have put it there (its first free place, the same for both, where the program left the
    // place to it), and so may the move clear of the windows in view (two windows kept under
    // the clock, one a little lower, both move to the first place below it).
    const QList<QPoint> others = justShown ? otherShownCorners(m_window) : QList<QPoint>();
    const QSize smallest = WholeScrollArea::SqueezableSize(m_window);
    QRect place = client;
    for (int round = 0; round < 4; ++round) {
        place = cascadedFrom(place, margins, area, others);
        if (!clearAt(place))
            place = FirstPlacement(place, margins, area, obstacles, smallest, Squeeze::BelowSmallest);
        if (cascadedFrom(place, margins, area, others) == place)
            break;
    }
    if (place == client)
        return;
    noteSqueeze(client.size(), place.size());
    if (place != m_window->geometry())
        SetGeometryBelowLeast(m_window, place);
    else if (real && real->topLeft() != place.topLeft())
        platform::x11::moveWindow(m_window->internalWinId(), place.topLeft());
}

void TWindowFrame::noteSqueeze(const QSize &was, const QSize &now)
{
    if (now.width() >= was.width() && now.height() >= was.height())
        return;
    if (!m_ownSize)
        m_ownSize = was;
    m_squeezedTo = now;
}

void TWindowFrame::placeGivingWay(std::optional<QRect> real)
{
    if (!m_window->isVisible() || m_window->isMinimized()) {
        recordLook(m_window, QStringLiteral("not shown (state %1)").arg(int(m_window->windowState())), {});
        return;
    }
    if (!real && m_window->testAttribute(Qt::WA_WState_Created))
        real = platform::x11::windowPlace(m_window->internalWinId());
    if (!m_own)
        m_own = m_window->pos();
    const QRect area = platform::screenArea(m_window);
    const QList<QRect> obstacles = InViewRects(m_window);
    InViewWatch *watch = inViewWatch(this);
    if (watch) {
        if (obstacles != watch->seen || area != watch->seenArea)
            watch->unheldMoves = 0;
        watch->seen = obstacles;
        watch->seenArea = area;
    }
    const QRect place = GivingWayPlace(QRect(*m_own, m_window->size()), area, obstacles);
    const bool qtThere = m_window->geometry() == place;
    const bool serverThere = !real || real->topLeft() == place.topLeft();
    if (qtThere && serverThere) {
        recordLook(m_window, QStringLiteral("in place"), obstacles);
        if (watch)
            watch->unheldMoves = 0;
        return;
    }
    if (watch && watch->unheldMoves >= UnheldMovesLimit)
        return;
    if (watch)
        ++watch->unheldMoves;
    recordLook(m_window,
               QStringLiteral("moves to %1 (its own place %2%3)")
                   .arg(describe(place), describe(QRect(*m_own, m_window->size())),
                        real ? QStringLiteral(", stands at ") + describe(*real) : QString()),
               obstacles);
    m_placing = true;
    if (!qtThere)
        m_window->setGeometry(place);
    else
        platform::x11::moveWindow(m_window->internalWinId(), place.topLeft());
    m_placing = false;
    // Looked at again a while later where a window manager places it: a busy one may put it
    // elsewhere after all.
    if (watch && real)
        watch->start(InViewSettleMs * 4);
}

bool TWindowFrame::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window) {
        if (e->type() == QEvent::Show && !m_shown)
            firstShow();
        // A window that gives way: moved by the program (the user dragged it, its list opened
        // above it) it has a new place of its own; moved by the window system or resized (a
        // new font, a longer text) it looks where it stands now.
        if (GivesWay(m_window) && m_shown && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
            if (InViewWatch *watch = inViewWatch(this)) {
                if (e->type() == QEvent::Move && !e->spontaneous() && !m_placing) {
                    m_own = m_window->pos();
                    watch->unheldMoves = 0;
                }
                if (!m_placing)
                    watch->changed();
            }
        // Every date picker of the window reads typed dates as people type them.
        if (e->type() == QEvent::Show)
            DateEnterAll(m_window);
        // The other programs find the clock and the bar by their role on the X window. Qt
        // writes it only when the widget's window is made, but makes the X window anew
        // within the same window handle (a translucent clock gets another visual after its
        // show): the handle carries the role for every X window it makes, and the one shown
        // now gets it at once.
        if (e->type() == QEvent::Show && m_window->windowHandle() && !m_window->windowRole().isEmpty()) {
            QWindow *handle = m_window->windowHandle();
            handle->setProperty("_q_xcb_wm_window_role", m_window->windowRole().toUtf8());
            platform::x11::setWindowRole(handle->winId(), m_window->windowRole());
        }
        // The clock grown (another display mode) or moved: a window open beside it whose title
        // bar it now covers moves clear, as one shown again would.
        if ((e->type() == QEvent::Resize || e->type() == QEvent::Move) && m_window->isVisible() &&
            keptInView().contains(m_window)) {
            const auto windows = QApplication::topLevelWidgets();
            for (QWidget *w : windows) {
                TWindowFrame *other = w != m_window && w->isVisible() ? of(w) : nullptr;
                if (other && other->m_mode == Placement::Stored && other->m_shown)
                    QTimer::singleShot(0, other, [other] { other->keepClear(FrameWaitTries); });
            }
        }
        // Once the real frame is known: a window that runs off the screen after all, or whose
        // title bar the clock (grown since, or moved) covers, moves the least distance clear.
        // A size given otherwise than by the frame's own shrinking (the user dragging an edge,
        // the wizard making room) is the window's own from then on.
        if (e->type() == QEvent::Resize && e->spontaneous() && m_ownSize && m_window->size() != m_squeezedTo)
            m_ownSize.reset();
        if (e->type() == QEvent::Show && keepsTitleBarClear() && !keptInView().contains(m_window)) {
            m_shownAt = m_window->geometry().topLeft();
            m_showedAt = m_shownAt;
            m_sinceShown.start();
            QTimer::singleShot(0, this, [this] { keepClear(FrameWaitTries); });
        } else if (e->type() == QEvent::Move && e->spontaneous() && m_showedAt && !m_shownAt &&
                   m_sinceShown.isValid() && m_sinceShown.elapsed() < LateMoveMs) {
            // Moved by the window manager after the look at the window's first place, to where
            // another of the program's windows stands: it is looked at once more, as one the
            // window manager put there at once. Once: the look's own move comes back this way.
            const QRect client = m_window->geometry();
            if (client.topLeft() != *m_showedAt &&
                cascadedFrom(client, FrameMargins(m_window), platform::screenArea(m_window),
                             otherShownCorners(m_window)) != client) {
                m_shownAt = *m_showedAt;
                m_showedAt.reset();
                QTimer::singleShot(0, this, [this] { keepClear(0); });
            }
        } else if (e->type() == QEvent::Hide && !e->spontaneous() && m_mode == Placement::Stored)
            savePosition();
    }
    return QObject::eventFilter(watched, e);
}

void FitWidthToCaption(QWidget *window)
{
    QFont bold = window->font();
    bold.setBold(true);
    const int room = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) * 6 / 5 + 110;
    window->setMinimumWidth(std::max(window->minimumWidth(), room));
}

namespace
{
class LargerFont : public QObject
{
public:
    LargerFont(QWidget *control, qreal pointsLarger)
        : QObject(control), m_control(control), m_larger(pointsLarger)
    {
        control->window()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_control->window() && e->type() == QEvent::FontChange) {
            fit();
            QWidget *window = m_control->window();
            if (window->isVisible())
                window->resize(window->size().expandedTo(window->sizeHint()));
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void fit()
    {
        QFont f = m_control->window()->font();
        f.setPointSizeF(f.pointSizeF() + m_larger);
        f.setBold(true);
        m_control->setFont(f);
    }

    QWidget *m_control;
    qreal m_larger;
};
} // namespace

void FollowWindowFont(QWidget *control, qreal pointsLarger)
{
    new LargerFont(control, pointsLarger);
}

namespace
{
class WrappedLinesHeight : public QObject
{
public:
    explicit WrappedLinesHeight(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched != m_window)
            return false;
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::Move:
            fit();
            break;
        // A text, a font or a part shown anew: the layout takes it first, then the height.
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::LanguageChange:
        case QEvent::StyleChange:
            if (!m_pending) {
                m_pending = true;
                QTimer::singleShot(0, this, [this] {
                    m_pending = false;
                    fit();
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void fit()
    {
        QLayout *l = m_window->layout();
        if (m_fitting || !l || !l->hasHeightForWidth())
            return;
        // The lines whole, the lists and other growing parts at their least.
        int needed =
            std::max(l->totalMinimumHeightForWidth(m_window->width()), l->totalMinimumSize().height());
        // Never past the screen's lower edge. A window whose lines need more room than there is
        // below it moves up to where they have it, its title bar clear of the clock and the bar;
        // where the screen has no such room, the window keeps its title bar free rather than
        // its last lines.
        if (const QRect area = platform::screenArea(m_window); area.isValid()) {
            const QMargins frame = FrameMargins(m_window);
            const auto below = [&] {
                return area.bottom() + 1 - frame.bottom() -
                       std::max(m_window->geometry().y(), area.top() + frame.top());
            };
            if (needed > below() && m_window->isVisible() && !m_window->isMaximized() &&
                !m_window->isFullScreen()) {
                const QRect higher = FirstPlacement(QRect(m_window->pos(), QSize(m_window->width(), needed)),
                                                    frame, area, TWindowFrame::InViewRects(m_window));
                if (higher.y() < m_window->y()) {
                    m_fitting = true;
                    m_window->move(m_window->x(), higher.y());
                    m_fitting = false;
                }
            }
            needed = std::min(needed, below());
        }
        if (needed == m_window->minimumHeight() && m_window->height() >= needed)
            return;
        m_fitting = true;
        // Qt gives a window lower than its new least height that height at once.
        m_window->setMinimumHeight(needed);
        m_fitting = false;
    }

    QWidget *m_window;
    bool m_pending = false;
    bool m_fitting = false;
};
} // namespace

void FitHeightToWrappedLines(QWidget *window)
{
    new WrappedLinesHeight(window);
}
