#pragma once
// What the clock panel shows each second: the state of the day against the closing time
// (normal, closing time, pre-warning, warning) with the panel colours, the gauge and the
// alerts each state raises once; the panel text in the chosen display mode; the tray hint;
// and the number of the small status picture. Plain logic: the window only paints it.

#include <QColor>
#include <QString>
#include <vector>

#include "clock/BreakRule.h"
#include "foundation/DateTime.h"

// The day as the per-second update computed it.
struct DisplayDay {
    bool running = true; // the work day runs ("Arbeit beendet" not ticked)
    TDateTime tickNow = 0, workStart = 0, planned = 0, breakToday = 0, awayNow = 0;
    TDateTime closingTime = 0, allowedUntil = 0, dayBalance = 0, netWorked = 0, presence = 0;
    TDateTime workEndedAt = 0;
    BreakRuleKind rule = BreakRuleKind::Fixed;
};

class ClockDay;
// The day of the clock's last per-second update, under the break rule.
DisplayDay DisplayDayOf(const ClockDay &day, BreakRuleKind rule);

// Which of the options' colour panels the clock panel takes.
enum class PanelColour { Normal, Closing, Alarm };

struct ClosingStateResult {
    PanelColour colour = PanelColour::Normal;
    bool swapped = false; // the warning's blink: panel and font colour exchanged
    bool gaugeVisible = true;
    int gaugeMin = 0, gaugeMax = 1, gaugePos = 0;
    bool pastClosing = false, alarm = false;
    bool closeNotice = false; // an open notice that is not kept open is closed
    std::vector<int> alerts;  // alert kinds raised now (each once per state)
};

// The once-per-state flags of the closing-time states and the warning's blink.
class ClosingStates
{
public:
    ClosingStateResult update(const DisplayDay &day);

    bool NormalAlertShown = false, AnnouncementShown = false, ClosingAlertShown = false,
         PreWarningShown = false, AlarmActive = false;
    int AlarmBlink = 0;
    TDateTime LastNetWorked = 0, LastDayDiff = 0;

private:
    int m_gaugeMin = 0, m_gaugeMax = 1;
    // The moment of the last update and whether the net time grew then: a second update at
    // the same moment tells nothing about growth.
    qint64 m_lastNow = -1;
    bool m_lastGrew = false;
    void setGauge(ClosingStateResult &r, int min, int max, int pos);
};

// The gauge's background: white unless the gauge colour is close to white in any component.
QColor GaugeBackground(const QColor &gauge, const QColor &panel);

struct WeekValues {
    bool known = false;    // the protocol's week figures exist
    bool overPlan = false; // the week is in overtime
    TDateTime balance = 0; // remaining (or overtime) of the week
    TDateTime worked = 0;
};

struct PanelInputs {
    int mode = 0;            // DisplayMode, 0..8 (9 and more show the time)
    int modeAfterTimer = -1; // DisplayModeAfterTimer
    bool pastClosing = false;
    WeekValues week;
    TDateTime miniTimerLeft = 0; // MiniTimerEnd - now, 0 when no mini-timer runs
    bool hasBattery = false;
    int batteryPercent = 0;
    double moonPercent = 0;
    int moonTrend = 0; // 1 waxing, -1 waning, 0 unknown
};

struct PanelText {
    QString text;
    int mode = 0; // the mode after this pass (mode 6 and 7 move on by themselves)
    int modeAfterTimer = -1;
};

PanelText ClockPanelText(const DisplayDay &day, const PanelInputs &in);

// The tray hint (also the panel's): five lines, or text 1327 when the day has ended.
QString ClockHint(const DisplayDay &day, bool pastClosing, const WeekValues &week);

struct StatusInputs {
    bool show = true; // cbxShowStatus
    bool recording = false;
    bool pauseWindow = false, microPause = false; // the pause window exists, and shows a micro pause
    bool miniTimerRuns = false;
    bool running = true;
    QString currentActivity;
    bool remindersListed = false;
    bool hasBattery = false, onMains = false, charging = false, critical = false;
    int percent = 0;
};

// 1..25 as the status pictures are numbered ("STATUS_ARBEITET" = 1 ... "STATUS_FULL" = 25);
// 999 for none.
int StatusPictureNumber(const StatusInputs &in);
QString StatusPictureName(int number);
