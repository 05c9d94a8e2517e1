#include <gtest/gtest.h>

#include "clock/ClockBehaviour.h"

namespace
{
DisplayAvailability offered(std::initializer_list<int> off = {}, bool timer = false, bool battery = false,
                            bool running = true)
{
    DisplayAvailability a;
    for (int m : off)
        a.switchedOff[size_t(m - 1)] = true;
    a.miniTimerRunning = timer;
    a.hasBattery = battery;
    a.running = running;
    return a;
}

std::vector<int> cycle(int from, const DisplayAvailability &a, int steps)
{
    std::vector<int> seen;
    for (int i = 0; i < steps; ++i)
        seen.push_back(from = NextDisplayMode(from, a));
    return seen;
}
} // namespace

TEST(ClockBehaviour, TheClockButtonSkipsWhatCannotBeShown)
{
    // Without mini-timer and battery the closing time is followed by the moon.
    EXPECT_EQ(cycle(0, offered(), 9), (std::vector<int>{1, 2, 3, 4, 5, 8, 0, 1, 2}));
    EXPECT_EQ(cycle(4, offered({}, true, true), 5), (std::vector<int>{5, 6, 7, 8, 0}));
    EXPECT_EQ(cycle(5, offered({}, false, true), 2), (std::vector<int>{7, 8}));
    // Every mode switched off: the time, from anywhere, and it stays there.
    const DisplayAvailability none = offered({1, 2, 3, 4, 5, 6, 7, 8}, true, true);
    for (int from : {0, 3, 8, 42, -1})
        EXPECT_EQ(NextDisplayMode(from, none), 0) << from;
    EXPECT_EQ(cycle(0, offered({2, 3, 8}), 4), (std::vector<int>{1, 4, 5, 0}));
}

TEST(ClockBehaviour, AMenuChoiceGoesOnWhenItsModeIsNotOffered)
{
    EXPECT_EQ(SelectDisplayMode(3, offered()), 3);
    EXPECT_EQ(SelectDisplayMode(3, offered({3})), 4);
    EXPECT_EQ(SelectDisplayMode(6, offered()), 8);
    EXPECT_EQ(SelectDisplayMode(7, offered({8})), 0);
    // Before the first show is over an unavailable timer or battery goes on from the moon.
    EXPECT_EQ(SelectDisplayMode(6, offered({}, false, true, false)), 0);
    EXPECT_EQ(SelectDisplayMode(6, offered({}, false, true, true)), 7);
}

TEST(ClockBehaviour, ADraggedClockStaysWholeOnAScreen)
{
    const QList<QRect> one{QRect(0, 0, 1280, 800)};
    const QRect clock(100, 10, 200, 60);
    const struct {
        const char *what;
        QPoint delta;
        QPoint expected;
    } table[] = {
        {"inside", {50, 40}, {150, 50}},
        {"above the top edge", {0, -200}, {100, 0}},
        {"below the bottom", {0, 2000}, {100, 740}},
        {"off the left edge", {-5000, 0}, {0, 10}},
        {"off the right edge", {5000, 0}, {1080, 10}},
        {"off a corner", {-5000, -5000}, {0, 0}},
    };
    for (const auto &row : table)
        EXPECT_EQ(DraggedWindowRect(clock, row.delta, one).topLeft(), row.expected) << row.what;

    // Two screens side by side, the second lower: the clock crosses over and is kept on the
    // one that shows most of it, never in the gap above the second screen.
    const QList<QRect> two{QRect(0, 0, 1280, 800), QRect(1280, 200, 1024, 768)};
    EXPECT_EQ(DraggedWindowRect(clock, {1600, 0}, two).topLeft(), QPoint(1700, 200));
    EXPECT_EQ(DraggedWindowRect(clock, {1100, 0}, two).topLeft(), QPoint(1080, 10));
    // A stored position where no screen is any more comes back onto the nearest screen.
    EXPECT_EQ(ClockRectOnScreens(QRect(3000, -400, 200, 60), two).topLeft(), QPoint(2104, 200));
    EXPECT_EQ(DraggedWindowRect(clock, {7, 7}, {}).topLeft(), QPoint(107, 17));
}

TEST(ClockBehaviour, ADoubleClickShowsBothPanelsOrHidesBoth)
{
    const struct {
        bool times, presence;
        bool toggleTimes, togglePresence;
    } table[] = {
        {false, false, true, true},
        {true, true, true, true},
        {true, false, false, true},
        {false, true, true, false},
    };
    for (const auto &r : table) {
        const PanelToggle t = DoubleClickToggle(r.times, r.presence);
        EXPECT_EQ(t.times, r.toggleTimes);
        EXPECT_EQ(t.presence, r.togglePresence);
        EXPECT_EQ(r.times != t.times, r.presence != t.presence); // both end up alike
    }
}

// The activation status by the event and what is in front; the taskbar button goes only
// while the tray holds the program, nothing else of it is open and it is active alone or
// wholly in the background.
TEST(ClockBehaviour, ActivationStatusAndTheTaskbarButton)
{
    struct Case {
        const char *what;
        ActivationInputs in;
        int status;
    };
    const auto in = [](int kind, bool selector, bool others, bool clockActive, bool clockFront, bool ownFront,
                       bool selectorFront, int old) {
        return ActivationInputs{kind,       selector, others,        clockActive,
                                clockFront, ownFront, selectorFront, old};
    };
    const Case cases[] = {
        {"activated, nothing else open", in(1, true, false, true, false, false, false, 5), 1},
        {"activated without a selector", in(1, false, true, false, false, false, false, 5), 1},
        {"activated on the clock, others open", in(1, true, true, true, false, false, false, 4), 2},
        {"activated on another own window", in(1, true, true, false, false, false, false, 4), 3},
        {"deactivated, others open", in(2, true, true, false, false, false, false, 2), 4},
        {"deactivated alone", in(2, true, false, false, false, false, false, 1), 5},
        {"deactivated without a selector", in(2, false, true, false, false, false, false, 1), 5},
        {"clock activated, others open", in(3, true, true, false, false, false, false, 3), 2},
        {"clock activated alone", in(3, true, false, false, false, false, false, 5), 1},
        {"look: clock in front", in(4, true, false, false, true, true, false, 4), 1},
        {"look: own window in front", in(4, true, true, false, false, true, false, 2), 3},
        {"look: the selector alone", in(0, true, false, false, false, true, true, 3), 1},
        {"look: the selector stays 3", in(0, true, true, false, false, true, true, 3), 3},
        {"look: the selector after 2", in(0, true, true, false, false, true, true, 2), 2},
        {"look: another program", in(4, true, true, false, false, false, false, 2), 4},
        {"look: another program, alone", in(0, true, false, false, false, false, false, 1), 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ActivationStatus(c.in), c.status) << c.what;
    EXPECT_TRUE(ActivationIsActive(3));
    EXPECT_FALSE(ActivationIsActive(4));
    EXPECT_FALSE(ActivationIsActive(0));

    EXPECT_TRUE(HideTaskbarButton(7, true, false, 1, true, false));
    EXPECT_TRUE(HideTaskbarButton(9, true, false, 5, true, false));
    EXPECT_FALSE(HideTaskbarButton(6, true, false, 1, true, false));  // still starting
    EXPECT_FALSE(HideTaskbarButton(7, false, false, 1, true, false)); // the option is off
    EXPECT_FALSE(HideTaskbarButton(7, true, true, 1, true, false));   // other windows open
    EXPECT_FALSE(HideTaskbarButton(7, true, false, 2, true, false));
    EXPECT_FALSE(HideTaskbarButton(7, true, false, 1, false, false)); // no tray
    EXPECT_FALSE(HideTaskbarButton(7, true, false, 1, true, true));   // minimised
}
