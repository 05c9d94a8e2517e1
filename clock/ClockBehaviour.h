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

// The activation status the clock shows (1 the program is active and no other window of it
// is open, 2 the clock is active and other windows are open, 3 another window of the
// program is active, 4 another program is active while own windows are open, 5 another
// program is active and no other own window is open), by the event that asks:
//   1 the program was activated, 2 it was deactivated or minimised, 3 the clock window
//   was activated, 0 or 4 a look at the window in front (the clock was deactivated).
struct ActivationInputs {
    int kind = 0;
    bool selectorExists = true;
    bool otherWindows = false;     // the selector lists other windows of the program
    bool clockActive = false;      // kind 1: the clock window is the active one
    bool clockInFront = false;     // kinds 0, 4: the window in front is the clock
    bool ownWindowInFront = false; // ... or another window of the program
    bool selectorInFront = false;  // ... which is the window selector itself
    int old = 0;
};
int ActivationStatus(const ActivationInputs &in);
inline bool ActivationIsActive(int status)
{
    return status >= 1 && status <= 3;
}
// Whether the clock's taskbar button goes (the tray holds the program then).
bool HideTaskbarButton(int stage, bool hideOption, bool otherWindows, int status, bool trayExists,
                       bool minimized);
