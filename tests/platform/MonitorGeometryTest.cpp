/*
 * Checks the arithmetic that picks a monitor for a window, places a window on it, brings stored
 * rectangles back onto a screen and turns a transparency percentage into an opacity. The functions
 * get their rectangles and sizes as arguments, so the tests run on made-up layouts and need no
 * display or widget. Most tests walk a table of cases and print the case when one fails. Only the
 * screen list test carries state: the last measured screens go in and come back changed.
 */
#include <gtest/gtest.h>

#include "tests/common/QtPrinters.h"

#include "platform/MonitorGeometry.h"

using namespace platform;

namespace
{
// The main monitor, and a second one to its left.
const QRect Main(0, 0, 1920, 1080);
// It shares only an edge with the main monitor: its last column is x = -1 and the main one begins
// at x = 0, so no pixel belongs to both.
const QRect Left(-1920, 0, 1920, 1080);
} // namespace

TEST(MonitorGeometry, MonitorForRect)
{
    // The expected numbers are positions in this list: 0 is the main monitor, 1 the left one. The
    // order also settles ties.
    const QList<QRect> monitors{Main, Left};
    struct Case {
        QRect window;
        MonitorDefault how;
        // The widths decide here, as the height on both monitors is the same. At x = -100 a window
        // 300 wide has 100 columns on the left and 200 on the main monitor, giving 0; at -250 it
        // has 250 and 50, giving 1; at -150 it has 150 on each, and the first in the list wins.
        int expected;
    } cases[] = {
        {QRect(100, 100, 300, 200), MonitorDefaultToNull, 0},
        {QRect(-500, 100, 300, 200), MonitorDefaultToNull, 1},
        {QRect(-100, 100, 300, 200), MonitorDefaultToNull, 0},  // largest part on the main one
        {QRect(-250, 100, 300, 200), MonitorDefaultToNull, 1},  // largest part on the left one
        {QRect(-150, 100, 300, 200), MonitorDefaultToNull, 0},  // a tie: the first
        {QRect(5000, 100, 300, 200), MonitorDefaultToNull, -1}, // touches none
        {QRect(5000, 100, 300, 200), MonitorDefaultToPrimary, 0},
        {QRect(-5000, 100, 300, 200), MonitorDefaultToPrimary, 0},
        {QRect(-5000, 100, 300, 200), MonitorDefaultToNearest, 1},
        {QRect(5000, 100, 300, 200), MonitorDefaultToNearest, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonitorIndexForRect(c.window, monitors, 0, c.how), c.expected)
            << c.window.x() << "," << c.window.y() << " how " << c.how;
    // With no monitors even the nearest one does not exist, so callers must be ready for -1
    // whatever default they ask for.
    EXPECT_EQ(MonitorIndexForRect(QRect(0, 0, 10, 10), {}, 0, MonitorDefaultToNearest), -1);
}

TEST(MonitorGeometry, PlaceOnMonitor)
{
    struct Case {
        const char *what;
        QRect window, current, target;
        bool center, fill, keepInside;
        // Centring on the left monitor gives x = -1920 + (1920 - 300) / 2 = -1110 and y = (1080 -
        // 200) / 2 = 440. For the window 1925 wide, (1920 - 1925) / 2 is -5 / 2, which integer
        // division makes -2; rounding down would give -3. Moving from x = -1900 on the left
        // monitor keeps the 20 pixels from its corner. When centred and kept inside, the width
        // 2500 is cut to 1920 but the height stays 200.
        QRect expected;
    } cases[] = {
        {"centred on a monitor left of the main one", QRect(10, 10, 300, 200), Main, Left, true, false, false,
         QRect(-1110, 440, 300, 200)},
        {"centring a window wider than the monitor truncates toward zero", QRect(0, 0, 1925, 100), Main, Main,
         true, false, false, QRect(-2, 490, 1925, 100)},
        {"fill takes the whole monitor", QRect(10, 10, 300, 200), Main, Left, false, true, true, Left},
        {"same monitor keeps the place", QRect(10, 20, 300, 200), Main, Main, false, false, false,
         QRect(10, 20, 300, 200)},
        {"other monitor keeps the distance from the corner", QRect(110, 120, 300, 200), Main, Left, false,
         false, false, QRect(-1810, 120, 300, 200)},
        {"the distance is taken as absolute", QRect(-1900, 30, 300, 200), Left, Main, false, false, false,
         QRect(20, 30, 300, 200)},
        {"kept inside: pushed back from the right and bottom", QRect(1800, 1000, 300, 200), Main, Main, false,
         false, true, QRect(1620, 880, 300, 200)},
        {"kept inside: a window larger than the monitor fills it from its corner",
         QRect(-50, -60, 2500, 1400), Main, Main, false, false, true, Main},
        {"centred and kept inside", QRect(0, 0, 2500, 200), Main, Left, true, false, true,
         QRect(-1920, 440, 1920, 200)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaceOnMonitor(c.window, c.current, c.target, c.center, c.fill, c.keepInside), c.expected)
            << c.what;
}

TEST(MonitorGeometry, OffScreenRectComesBackOntoNearestScreen)
{
    // Both screens start at y = 0 and are equally high, so the vertical cases give the same y on
    // either of them.
    const QList<QRect> screens{Main, Left};
    struct Case {
        const char *what;
        QRect stored;
        // At x = 1860 there are 60 columns left on the screen and the window stays; at 1900 there
        // are 20 and it is moved to 1920 - 400 = 1520. Only the direction that is off gets
        // corrected: the window at y = 3000 goes to 1080 - 300 = 780 and keeps x = 200.
        QRect expected;
    } cases[] = {
        {"on screen stays", QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},
        {"mostly off the right edge but reachable stays", QRect(1860, 100, 400, 300),
         QRect(1860, 100, 400, 300)},
        {"a sliver on screen comes back", QRect(1900, 100, 400, 300), QRect(1520, 100, 400, 300)},
        {"far right comes back to the main screen", QRect(5000, 100, 400, 300), QRect(1520, 100, 400, 300)},
        {"far left comes back to the left screen", QRect(-6000, 500, 400, 300), QRect(-1920, 500, 400, 300)},
        {"below everything comes up", QRect(200, 3000, 400, 300), QRect(200, 780, 400, 300)},
        {"above everything comes down", QRect(-800, -2000, 400, 300), QRect(-800, 0, 400, 300)},
        {"too large for the screen is cut to it", QRect(4000, 0, 3000, 2000), Main},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BringRectOntoScreens(c.stored, screens), c.expected) << c.what;
    // The monitor of a former layout is gone: the window lands on the remaining one.
    EXPECT_EQ(BringRectOntoScreens(QRect(-1500, 200, 400, 300), {Main}), QRect(0, 200, 400, 300));
    // Without any screen nothing is known: unchanged.
    EXPECT_EQ(BringRectOntoScreens(QRect(-1500, 200, 400, 300), {}), QRect(-1500, 200, 400, 300));
}

TEST(MonitorGeometry, TransparencyIsCappedSoTheWindowStaysVisible)
{
    struct Case {
        int percent;
        // The value is (100 - percent) * 2.55 with the fraction cut off: 50 % is 127.5 and gives
        // 127. Percentages below 0 count as 0 and those above 90 as 90, so 91 gives 25 and not the
        // 22 of its own product.
        int opacity;
    } cases[] = {
        {-5, 255}, {0, 255}, {1, 252}, {20, 204}, {50, 127},
        {89, 28},  {90, 25}, {91, 25}, {100, 25}, {1000, 25},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpacityForTransparency(c.percent), c.opacity) << c.percent << "%";
}

TEST(MonitorGeometry, RoundedOpacityGoesToTheNearestWholeNumber)
{
    // (100 - percent) * 2.55 rounded, where truncating gives one less: 33 % is 170.85.
    struct Case {
        int percent;
        // On paper 50 % (127.5) and 90 % (25.5) are both halves, yet 127 and 26 are expected. As a
        // double, 2.55 lies slightly below its decimal value: 50 * 2.55 comes out just under
        // 127.5, while 10 * 2.55 lands on 25.5.
        int rounded;
    } cases[] = {
        {0, 255}, {1, 252}, {3, 247}, {33, 171}, {50, 127}, {67, 84}, {90, 26}, {95, 26},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpacityForTransparency(c.percent, OpacityRounding::Round), c.rounded) << c.percent << "%";
    // Over the whole permitted range the two ways of rounding may differ by one step at most, and
    // never downwards.
    for (int percent = 1; percent <= MaxTransparencyPercent; ++percent) {
        const int truncated = OpacityForTransparency(percent);
        const int rounded = OpacityForTransparency(percent, OpacityRounding::Round);
        EXPECT_TRUE(rounded == truncated || rounded == truncated + 1) << percent << "%";
    }
}

// The screens windows are placed on: one the window system reports without a size (no output
// left active) is left out; where none has a size, the last measured stand in, else the root
// window's size; the last measured follow every measurable report.
TEST(MonitorGeometry, AScreenOfNoSizeIsNoPlaceForAWindow)
{
    const ScreenRects wide{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 770)};
    // Has the size of the root window below, so it is also what the fallback to the root window
    // must produce.
    const ScreenRects small{QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)};
    const ScreenRects none{QRect(), QRect()};
    const ScreenRects zero{QRect(0, 0, 0, 0), QRect(0, 0, 0, 0)};
    const ScreenRects noPanel{QRect(0, 0, 1024, 768), QRect()};
    const QSize root(800, 600);
    const struct {
        const char *what;
        QList<ScreenRects> last, reported;
        QSize root;
        // What windows may be placed on, and what is remembered for the next call. The root
        // window's size is a stopgap and is not remembered: that case leaves the list empty.
        QList<ScreenRects> placed, lastAfter;
    } cases[] = {
        {"measured", {}, {wide}, root, {wide}, {wide}},
        {"the one of no size left out", {small}, {none, wide}, root, {wide}, {wide}},
        {"none measurable: the last", {wide}, {zero}, root, {wide}, {wide}},
        {"none reported: the last", {wide}, {}, root, {wide}, {wide}},
        {"none measured ever: the root window", {}, {zero}, root, {small}, {}},
        {"nothing known", {}, {none}, QSize(), {}, {}},
        {"no work area: the whole screen",
         {},
         {noPanel},
         root,
         {{noPanel.geometry, noPanel.geometry}},
         {{noPanel.geometry, noPanel.geometry}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The call both reads and updates this list, so each case works on its own copy.
        QList<ScreenRects> last = c.last;
        const QList<ScreenRects> placed = MeasurableScreens(c.reported, last, c.root);
        EXPECT_TRUE(placed == c.placed);
        EXPECT_TRUE(last == c.lastAfter);
        for (const ScreenRects &s : placed)
            EXPECT_FALSE(s.geometry.isEmpty() || s.available.isEmpty());
    }
}
