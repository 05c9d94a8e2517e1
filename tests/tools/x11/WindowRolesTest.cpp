// The suite's windows find each other by their X role, also on a display without a window
// manager (the README's start on a virtual display has none), and a window that stays in
// view follows the other programs' windows by the X server's events.

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "foundation/ProgramState.h"
#include "foundation/WindowFrame.h"
#include "platform/X11Session.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/WaitUntil.h"

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

TEST(WindowRoles, WithoutAWindowManagerTheShownWindowsOfARoleAreFound)
{
    const QString role = QStringLiteral("tymclock-test-role");
    QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    bar.setWindowRole(role);
    bar.setGeometry(100, 50, 200, 20);
    QWidget other(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    other.setGeometry(400, 50, 100, 20);
    bar.show();
    other.show();
    const auto found = [&role](quintptr except = 0) {
        const auto frames = platform::x11::windowFramesWithRole({role}, except);
        return frames ? *frames : QList<QRect>{QRect(-1, -1, 1, 1)};
    };
    ASSERT_TRUE(waitUntil([&] { return found() == QList<QRect>{QRect(100, 50, 200, 20)}; }, 5000))
        << found().size();
    EXPECT_TRUE(found(bar.winId()).isEmpty());
    bar.hide();
    EXPECT_TRUE(waitUntil([&] { return found().isEmpty(); }, 5000));
}

namespace
{
// The clock window of another program: a window of its own X connection with the clock's role.
class ForeignClock
{
public:
    ForeignClock() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        const QByteArray role(ClockWindowRole);
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "WM_WINDOW_ROLE", False), XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(role.constData()),
                        int(role.size()));
    }
    ~ForeignClock()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    ForeignClock(const ForeignClock &) = delete;
    ForeignClock &operator=(const ForeignClock &) = delete;

    bool valid() const { return m_display != nullptr; }
    void place(const QRect &r)
    {
        XMoveResizeWindow(m_display, m_window, r.x(), r.y(), unsigned(r.width()), unsigned(r.height()));
        XSync(m_display, False);
    }
    void map()
    {
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }

private:
    Display *m_display;
    Window m_window = 0;
};

// The client bar as the client makes it: a window in view without a frame, at 300,200.
void showBarInView(QWidget &bar)
{
    new TWindowFrame(&bar, QStringLiteral("Leiste"), QSize(300, 24));
    TWindowFrame::KeepInView(&bar, QLatin1String(ClientBarRole));
    bar.move(300, 200);
    bar.show();
}

bool anyTimerRunning(const QObject *o)
{
    const auto timers = o->findChildren<QTimer *>();
    return std::any_of(timers.cbegin(), timers.cend(), [](const QTimer *t) { return t->isActive(); });
}
} // namespace

TEST(WindowRoles, ABarInViewMovesClearWhenAnotherProgramsClockAppearsMovesOrGrowsOverIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UserDir = dir.path() + QLatin1Char('/');
    QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    showBarInView(bar);
    // The checks of the show have run once the server shows the bar.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto shown = platform::x11::windowFramesWithRole({QLatin1String(ClientBarRole)});
            return shown && shown->contains(bar.frameGeometry());
        },
        5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(bar.pos(), QPoint(300, 200));

    ForeignClock clock;
    ASSERT_TRUE(clock.valid());
    QRect clockPlace;
    const auto clear = [&] { return !bar.frameGeometry().intersects(clockPlace); };
    // Each change lies over where the bar is then.
    const struct {
        const char *change;
        std::function<QRect()> place;
    } changes[] = {
        {"appears", [&] { return QRect(bar.x() - 40, bar.y() - 20, 260, 60); }},
        {"moves", [&] { return QRect(bar.x() + 40, bar.y() + 10, 260, 60); }},
        {"grows", [&] { return clockPlace.united(bar.frameGeometry().adjusted(-10, -10, 10, 10)); }},
    };
    bool mapped = false;
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        clockPlace = c.place();
        ASSERT_FALSE(clear());
        clock.place(clockPlace);
        if (!mapped) {
            clock.map();
            mapped = true;
        }
        EXPECT_TRUE(waitUntil(clear, 5000))
            << testing::PrintToString(bar.frameGeometry()) << " " << testing::PrintToString(clockPlace);
        EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(bar.frameGeometry()));
        // Once the bar lies clear nothing runs in it until the next change.
        EXPECT_TRUE(waitUntil([&] { return !anyTimerRunning(&bar); }, 2000));
    }
    UserDir.clear();
}

namespace
{
// Keeps the configure events of one window from Qt while on: the window then believes itself
// where it was, as under a window manager that moves it without a word.
class MissedMoves : public QAbstractNativeEventFilter
{
public:
    explicit MissedMoves(quint32 window) : m_window(window) { qApp->installNativeEventFilter(this); }
    ~MissedMoves() override { qApp->removeNativeEventFilter(this); }
    bool on = true;
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (!on || type != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const xcb_configure_notify_event_t *>(message);
        return (e->response_type & ~0x80) == XCB_CONFIGURE_NOTIFY && e->event == m_window;
    }

private:
    quint32 m_window;
};
} // namespace

TEST(WindowRoles, ABarThatMissedItsOwnMoveIsJudgedWhereTheServerHasIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UserDir = dir.path() + QLatin1Char('/');
    QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    showBarInView(bar);
    const auto serverPlace = [&bar] {
        return platform::x11::windowPlace(bar.internalWinId()).value_or(QRect());
    };
    ASSERT_TRUE(waitUntil([&] { return serverPlace().topLeft() == QPoint(300, 200); }, 5000));
    QCoreApplication::processEvents();

    // Moved by someone else, and Qt never hears of it.
    MissedMoves missed(quint32(bar.internalWinId()));
    Display *other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XMoveWindow(other, Window(bar.internalWinId()), 600, 400);
    XSync(other, False);
    ASSERT_TRUE(waitUntil([&] { return serverPlace().topLeft() == QPoint(600, 400); }, 5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(bar.pos(), QPoint(300, 200)) << "the bar heard of the move after all";
    missed.on = false;

    // The clock comes to lie over where the bar really is, clear of where it believes it is.
    ForeignClock clock;
    ASSERT_TRUE(clock.valid());
    const QRect clockPlace(560, 380, 260, 60);
    clock.place(clockPlace);
    clock.map();
    EXPECT_TRUE(waitUntil([&] { return !serverPlace().intersects(clockPlace); }, 5000))
        << testing::PrintToString(serverPlace()) << " " << testing::PrintToString(bar.geometry());
    // And the bar knows where it is.
    EXPECT_TRUE(waitUntil([&] { return bar.geometry() == serverPlace(); }, 5000))
        << testing::PrintToString(serverPlace()) << " " << testing::PrintToString(bar.geometry());
    XCloseDisplay(other);
    UserDir.clear();
}
