/*
 * Holds the rules for applying display options: which menu items a number stands for, which mode
 * follows the shown one, and where the window's top goes when the info panel moves. The functions
 * keep no state, so the caller of GrowTop has to store the shift from growing and hand it back as
 * lastShift.
 */
#include "clock/DisplaySettings.h"
#include "clock/ClockBehaviour.h"

#include <QtGlobal>

namespace displaysettings
{

QStringList MenuItemsOf(int menuNumber)
{
    // The row index is the menu number, so a row inserted or removed in the middle shifts the
    // numbers of those after it. Row 0 is an empty placeholder.
    static const char *const pairs[][2] = {
        {nullptr, nullptr},
        {"mnuAbwesenheit", nullptr},
        {"mnuZeiten", nullptr},
        {"mnuAktivitaeten", nullptr},
        {"mnuAktivitaet1", "mnuAktivitaet2"},
        {"mnuAktivitaetenErfassen1", "mnuAktivitaetenErfassen2"},
        {"mnuAktivitaetenDefinieren1", "mnuAktivitaetenDefinieren2"},
        {"mnuAktivitaetenPlanen1", "mnuAktivitaetenPlanen2"},
        {"mnuAktivitaetenliste1", "mnuAktivitaetenliste2"},
        {"mnuAktivitaetenAuswerten1", "mnuAktivitaetenAuswerten2"},
        {"mnuAktivitaetenhistorie1", "mnuAktivitaetenhistorie2"},
        {"mnuModule", nullptr},
        {"mnuAktivitaetenerinnerung", nullptr},
        {"mnuAbwesenheiten", nullptr},
        {"mnuFeiertage", nullptr},
        {"mnuFtpClient", nullptr},
        {"mnuExport", nullptr},
        {"mnuUpdate", nullptr},
        {"mnuTools", nullptr},
        {"mnuTimer", nullptr},
        {"mnuErledigungen", nullptr},
        {"mnuCountdown", nullptr},
        {"mnuStoppuhr", nullptr},
        {"mnuZeitRechner", nullptr},
        {"mnuEspeak", nullptr},
        {"mnuVariablenAnzeigen", nullptr},
        {"mnuClientStarten", nullptr},
        {"mnuStrich4", nullptr},
        {"mnuDownloadSeite", nullptr},
        {"mnuProblemMelden", nullptr},
        {"mnuLanguage", nullptr},
        {"mnuPresentation", nullptr},
        {"mnuWochenuebersicht", nullptr},
        {"mnuTimers", nullptr},
        {"mnuHandbuch", nullptr},
    };
    QStringList out;
    if (menuNumber < 0 || menuNumber >= int(std::size(pairs)))
        return out;
    for (const char *name : pairs[menuNumber])
        if (name)
            out << QLatin1String(name);
    return out;
}

int NextDisplayMode(int current, const DisplayModesOn &on, bool miniTimerRuns, bool battery)
{
    // The shared rule works with modes switched off, so the flags are inverted; index 0 stands for
    // mode 1 on both sides.
    DisplayAvailability a;
    for (size_t i = 0; i < on.size(); ++i)
        a.switchedOff[i] = !on[i];
    a.miniTimerRunning = miniTimerRuns;
    a.hasBattery = battery;
    // The leading colons name the global function that does the stepping, as this wrapper has the
    // same name.
    return ::NextDisplayMode(current, a);
}

bool ShownModeSwitchedOff(int current, const DisplayModesOn &on)
{
    // The range check comes first, because mode 0, the clock, would otherwise index on[-1].
    return current >= 1 && current <= 8 && !on[current - 1];
}

int GrowTop(const QRect &window, int infoHeight, bool growUp, int lastShift, const QRect &area, int &shift)
{
    if (growUp) {
        // Example: top 100 and a panel of 150 give -50, which an area starting at 0 raises to 0.
        // The shift is then -100, not -150, and going back yields 0 + 100 = 100.
        int top = window.top() - infoHeight;
        if (area.isValid())
            top = qMax(top, area.top());
        shift = top - window.top();
        return top;
    }
    // Back down by what growing moved it; a window moved since then stays on its screen.
    int top = window.top() - lastShift;
    // QRect::bottom() is the last row inside, hence the + 1: an area from 0 to 1079 lets a window
    // 200 high start at 880 at most. The outer qMax wins for a window taller than the area,
    // keeping its top edge visible.
    if (area.isValid())
        top = qMax(qMin(top, area.bottom() + 1 - window.height()), area.top());
    shift = top - window.top();
    return top;
}

} // namespace displaysettings
