/*
 * Works out display modes, window places and activation states from plain values and keeps nothing
 * between calls. SelectDisplayMode and NextDisplayMode call each other, one testing a mode and the
 * other stepping on, until DisplayModeAvailable accepts one. A drag is shifted first and then
 * fitted by the same function that places a given rectangle. ActivationStatus yields a number from
 * 1 to 5, which HideTaskbarButton takes among its conditions.
 */
#include "clock/ClockBehaviour.h"

#include "platform/MonitorGeometry.h"

bool DisplayModeAvailable(int mode, const DisplayAvailability &a)
{
    if (mode == dmTime)
        return true;
    // The range test has to come before the array access: modes 1 to 8 read indexes 0 to 7, while
    // -1 or 9 is refused unread.
    if (mode < 1 || mode >= DisplayModeCount || a.switchedOff[size_t(mode - 1)])
        return false;
    if (mode == dmMiniTimer)
        return a.miniTimerRunning;
    if (mode == dmBattery)
        return a.hasBattery;
    return true;
}

int SelectDisplayMode(int mode, const DisplayAvailability &a)
{
    if (DisplayModeAvailable(mode, a))
        return mode;
    if ((mode == dmMiniTimer || mode == dmBattery) && !a.running)
        return NextDisplayMode(dmMoon, a);
    return NextDisplayMode(mode, a);
}

int NextDisplayMode(int current, const DisplayAvailability &a)
{
    // Mode 0 can always be shown, so the walk ends within one round.
    const int next = current >= 0 && current < dmMoon ? current + 1 : dmTime;
    return SelectDisplayMode(next, a);
}

QRect ClockRectOnScreens(const QRect &r, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return r;
    const int i = platform::MonitorIndexForRect(r, screens, 0, platform::MonitorDefaultToNearest);
    return platform::KeepRectInside(r, screens.value(i, screens.first()));
}

QRect DraggedWindowRect(const QRect &start, const QPoint &delta, const QList<QRect> &screens)
{
    return ClockRectOnScreens(start.translated(delta), screens);
}

PanelToggle DoubleClickToggle(bool timesShown, bool presenceShown)
{
    if (timesShown == presenceShown)
        return {true, true};
    // Only the hidden panel is toggled, so a mixed state ends with both shown.
    return timesShown ? PanelToggle{false, true} : PanelToggle{true, false};
}

int ActivationStatus(const ActivationInputs &in)
{
    const int activeOwn = in.otherWindows ? 2 : 1;
    const int inactive = in.selectorExists && in.otherWindows ? 4 : 5;
    switch (in.kind) {
    case 1:
        if (!in.selectorExists || !in.otherWindows)
            return 1;
        return in.clockActive ? 2 : 3;
    case 2:
        return inactive;
    case 3:
        return activeOwn;
    default:
        if (in.clockInFront)
            return activeOwn;
        if (in.ownWindowInFront) {
            if (!in.selectorInFront)
                return 3;
            // With the selector in front and other windows open, an old 3 is kept and any other
            // old status becomes 2.
            return !in.otherWindows ? 1 : in.old == 3 ? 3 : 2;
        }
        return inactive;
    }
}

bool HideTaskbarButton(int stage, bool hideOption, bool otherWindows, int status, bool trayExists,
                       bool minimized)
{
    return stage >= 7 && hideOption && !otherWindows && (status == 1 || status == 5) && trayExists &&
           !minimized;
}
