// A window that sizes itself to what it shows (the clock) keeps that size whatever the window
// system left its X window at: a busy window manager took the restarted clock's X window at
// the 640 x 480 Qt first makes it with, Qt took that size over, and the clock stood as a grey
// block over the desktop. Run under a window manager (openbox), as the programs are.

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QLabel>
#include <QList>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "foundation/WindowFrame.h"
#include "platform/X11Session.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/WaitUntil.h"

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace
{
// The sizes the X server reported for one window, kept from Qt while swallowing is on: the
// window then believes itself as it was.
class ReportedSizes : public QAbstractNativeEventFilter
{
public:
    explicit ReportedSizes(quint32 window) : m_window(window) { qApp->installNativeEventFilter(this); }
    ~ReportedSizes() override { qApp->removeNativeEventFilter(this); }
    bool swallow = false;
    QList<QSize> sizes;
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const xcb_configure_notify_event_t *>(message);
        if ((e->response_type & ~0x80) != XCB_CONFIGURE_NOTIFY || e->window != m_window)
            return false;
        sizes << QSize(e->width, e->height);
        return swallow;
    }

private:
    quint32 m_window;
};
} // namespace

TEST(OwnSize, TheClockComesBackToItsOwnSizeWhateverTheWindowSystemLeftIt)
{
    // Whether Qt hears of the size the window system gave it.
    for (const bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "Qt hears of it" : "Qt misses it");
        // As the clock is made: frameless, on top, its size from its layout.
        QWidget clock(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        auto *column = new QVBoxLayout(&clock);
        column->addWidget(new QLabel(QStringLiteral("8:15:00")));
        column->addWidget(new QLabel(QStringLiteral("Projekt Alpha")));
        new TWindowFrame(&clock, QString(), QSize(), TWindowFrame::Placement::ByWindow);
        TWindowFrame::KeepInView(&clock, QLatin1String(ClockWindowRole));
        TWindowFrame::KeepOwnSize(&clock);
        clock.move(200, 0);
        clock.show();
        const auto server = [&clock] {
            return platform::x11::windowPlace(clock.internalWinId()).value_or(QRect());
        };
        ASSERT_TRUE(waitUntil([&] { return clock.isVisible() && server() == clock.geometry(); }, 30000))
            << testing::PrintToString(server()) << " " << testing::PrintToString(clock.geometry());
        const QSize own = clock.size();
        ASSERT_NE(own, QSize(640, 480));

        // The window system gives it Qt's first size.
        ReportedSizes reported(quint32(clock.internalWinId()));
        reported.swallow = !heard;
        Display *other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        // Openbox merges the configure requests it finds queued for one window, so a request
        // of the clock's own (its place kept in view) can swallow this one: it is asked again
        // until the window system has given that size once.
        bool given = false;
        for (int ask = 0; ask < 10 && !given; ++ask) {
            XResizeWindow(other, Window(clock.internalWinId()), 640, 480);
            XSync(other, False);
            given = waitUntil([&] { return reported.sizes.contains(QSize(640, 480)); }, 3000);
        }
        EXPECT_TRUE(given) << "the window system never gave it 640 x 480";
        EXPECT_TRUE(waitUntil([&] { return server().size() == own && clock.size() == own; }, 30000))
            << "own " << testing::PrintToString(own) << ", the X server has "
            << testing::PrintToString(server()) << ", Qt believes "
            << testing::PrintToString(clock.geometry());
        // And it stays so.
        QApplication::processEvents();
        EXPECT_EQ(server(), clock.geometry());
        XCloseDisplay(other);
    }
}
