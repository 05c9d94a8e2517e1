#pragma once
// What the clock window takes from the options when they are applied: the menu items the
// user switched off, the display modes the clock button cycles through, and where the window
// goes when the clock grows upwards. Plain rules; the clock window applies them.

#include <QRect>
#include <QStringList>
#include <array>

namespace displaysettings
{

// The clock-window menu items of a menu number 0..34 of the options' menu tree (where two
// are named, one is in the clock's context menu and one in the tray menu); none for 0 and
// numbers outside the table.
QStringList MenuItemsOf(int menuNumber);

// The help-context number a menu item keeps for its tree state: 0 on, 1 switched off (the
// pop-up handlers keep an item with 1 hidden).
inline int HelpContextFor(bool on)
{
    return on ? 0 : 1;
}

// The tree nodes of the display modes 1..8 (node mode - 1), true when on.
using DisplayModesOn = std::array<bool, 8>;

// The mode the clock button moves on to from current: the next one up to 8 that is on and
// available (the mini-timer only while it runs, the battery only with a battery), else the
// clock (0).
int NextDisplayMode(int current, const DisplayModesOn &on, bool miniTimerRuns, bool battery);

// Whether applying the settings moves the clock on: it runs, shows a mode 1..8, and that
// mode is now off.
bool ShownModeSwitchedOff(int current, const DisplayModesOn &on);

// The window's new top when the info panel (infoHeight high) moves above the clock
// (growUp) or back below it, so the clock stays where it is on the screen. Growing up never
// takes the window above its screen's area; shift is set to the distance actually moved
// (negative upwards), and going back moves down by the distance the growing took
// (lastShift), kept inside the area too.
int GrowTop(const QRect &window, int infoHeight, bool growUp, int lastShift, const QRect &area, int &shift);

} // namespace displaysettings
