#pragma once
// The clock window's rules that need no window: which display mode the clock button
// moves to, where a drag puts the window, and which info panels a double click toggles.

#include <QList>
#include <QPoint>
#include <QRect>
#include <array>

// Display modes of the clock panel.
enum DisplayModeId : int {
    dmTime = 0,
    dmDayRemaining = 1,
    dmDayWorked = 2,
    dmWeekRemaining = 3,
    dmWeekWorked = 4,
    dmClosingTime = 5,
    dmMiniTimer = 6,
    dmBattery = 7,
    dmMoon = 8,
};
inline constexpr int DisplayModeCount = 9;

// What decides whether a mode can be shown.
struct DisplayAvailability {
    // Modes 1..8 switched off by the user (index mode - 1); the time is always offered.
    std::array<bool, 8> switchedOff{};
    bool miniTimerRunning = false;
    bool hasBattery = false;
    // The clock window is running (past its first show).
    bool running = true;
};

bool DisplayModeAvailable(int mode, const DisplayAvailability &a);

// The mode a menu item for mode chooses: mode itself when it can be shown, else the next
// one that can, as the clock button would go on from it. Before the first show ends, an
// unavailable mini-timer or battery goes on from the moon (so to the time).
int SelectDisplayMode(int mode, const DisplayAvailability &a);

// The mode after current when the clock button is pressed: 0 → 1 → ... → 8 → 0, skipping
// modes that cannot be shown; any other value goes to 0.
int NextDisplayMode(int current, const DisplayAvailability &a);

// The window's rectangle after a drag by delta from start: it stays whole on the screen
// that holds the largest part of it (or the nearest one), so the always-on-top clock can
// never end up where no screen shows it. Without screens the drag is taken as it is.
QRect DraggedWindowRect(const QRect &start, const QPoint &delta, const QList<QRect> &screens);

// Where a stored or restored window goes: kept whole on the screen that shows most of it
// (or the nearest one); a window larger than the screen keeps its top-left corner on it.
QRect ClockRectOnScreens(const QRect &r, const QList<QRect> &screens);

// A double click on the clock shows both info panels or hides both: which of the two
// (times, presence) to toggle from their shown states.
struct PanelToggle {
    bool times;
    bool presence;
};
PanelToggle DoubleClickToggle(bool timesShown, bool presenceShown);
