#pragma once
// Whether a window shows all of its controls: a label, button, check box or date field
// narrower or lower than its text needs, a group box squeezed below the room of its
// controls (drawn as an empty strip), a control pushed past its parent's edge, a grid
// heading narrower than its caption, or a grid cell narrower than its text. The window
// tests call it directly; in builds with the tests, the session tests find what it reports
// in the event log ("cut control", see RecordFaultsOfShownWindows).

#include <QStringList>

class QWidget;

namespace windowfit
{

// "window/control: what is cut" for each control of the shown window that does not get the
// room it needs. Controls inside a scroll area's page are judged against that page (it
// scrolls); hidden controls and the pages a stack does not show are left out.
QStringList CutControls(const QWidget *window);

// Lets every layout asked to take new texts or a new font do so, and then the layouts that
// those asked in turn (a page grown in a scroll area asks the area for room): one round of
// posted requests leaves the requests it made for later, and a control measured in between
// looks cut though a moment later it is not.
void SettleLayouts();

} // namespace windowfit
