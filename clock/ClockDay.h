#pragma once
// The running working day behind the clock window: the day state, the start of a day,
// "Arbeit beendet", the break rule, the per-second figures and the change of day at
// midnight. It never reads the clock itself: every call takes "now" (a date-time), so a
// test can run a whole day, a restart and a midnight in milliseconds.
//
// What it needs of the settings and the activities it asks through ClockDayHost, which the
// clock window implements; today's row and the month file it writes through DayProtocol,
// which the month store supplies, so the day is written with or without a protocol window.

#include <QString>

#include "clock/BreakRule.h"
#include "clock/DayFigures.h"
#include "clock/DayState.h"
#include "protocol/DayProtocol.h"

class ClockDayHost
{
public:
    virtual ~ClockDayHost() = default;

    // Settings.
    virtual bool optionsReady() const { return true; }
    virtual QString plannedTimeText(int isoWeekday) const = 0; // " 7:30"
    virtual QString fixedPauseText(int isoWeekday) const = 0;  // "0:45"
    virtual BreakRuleKind breakRule() const = 0;
    virtual FlexibleBreaks flexibleBreaks() const { return {}; }
    virtual int programStartOffsetMinutes() const = 0;      // subtracted from a start
    virtual bool industrialFormat() const { return false; } // durations as decimal hours

    // Activities. Every host must carry these out: a default that does nothing would let a
    // host that forgot one compile and lose the day's activity records.
    virtual void endActivitiesAt(TDateTime dateTime) = 0;
    virtual void switchActivity(const QString &name, const QString &note) = 0;
    virtual void switchActivityAt(TDateTime time, const QString &name) = 0;
    // The begin of the current activity, as the log is to keep it.
    virtual void setActivityStart(TDateTime begin) = 0;

    // Persistence of the day state.
    virtual void saveDayState() = 0;
};

// What one 100 ms run of the clock did.
struct TickResult {
    bool housekeeping = false;
    bool second = false;
    bool minute = false;
    QString minuteText; // "nn" of the new minute
};

class ClockDay
{
public:
    ClockDay(ClockDayHost &host, DayProtocol &protocol) : m_host(host), m_protocol(protocol) {}

    DayStateValues v; // the stored values (the edits' texts and labels)

    // The begin of work proposed at start (system or program start, or the start dialog).
    void setWorkStart(TDateTime time) { m_workStart = time; }

    // dateFormat below is the form the day state keeps its dates in: the program passes
    // StoredDateFormat (StoredDates.h), never the format it shows.

    // Program start: v holds what was read from "Hauptfenster". Decides whether a new
    // working day begins (the result) and sets the day up.
    bool restore(TDateTime now, const QString &dateFormat);

    // Starts a working day: with mode the begin is time (less the program-start offset
    // when useOffset), else the begin stays; planned time and fixed break from the plan.
    void dayStart(bool mode, bool useOffset, TDateTime time);

    // One run of the 100 ms clock.
    TickResult tick(TDateTime now, const QString &dateFormat);
    // One run of a clock that wakes only when something is due: the housekeeping runs at
    // every wake-up.
    TickResult wake(TDateTime now, const QString &dateFormat)
    {
        m_housekeepingToggle = true;
        return tick(now, dateFormat);
    }
    void perSecondUpdate(TDateTime now, const QString &dateFormat);

    // "Arbeit beendet" ticked (true) or unticked (false). A new day that the clock has not
    // yet seen is begun first.
    void setWorkEnded(bool ended, TDateTime now, const QString &dateFormat);

    // The program-running record of the start. When the log lengthened today's absence up
    // to it (the program stood still during an absence), that time is absence too.
    void startupSwitch(const QString &dateFormat);

    // The time edits. The user's text is repaired to the edit's form.
    void setBeginText(const QString &text);
    void setPlannedText(const QString &text);
    void setPauseText(const QString &text);
    void beginEditing(bool on) { m_beginEditing = on; }
    void planEditing(bool on) { m_planEditing = on; }
    void pauseEnter();
    void pauseKey();
    void pauseExit(const QString &text);
    // Today's row of the protocol takes the day's begin, break and planned work as they stand
    // while the work day runs: at each tick, and before the day is written, so that a time the
    // user left since the last tick is not written as it was before.
    void publishTodayTexts();

    // Activity labels: the current one moves on to last and second-last.
    void setCurrentActivity(const QString &name);

    // Figures of the last per-second update.
    const DayFigures &figures() const { return m_figures; }
    bool workDayRunning() const { return m_workDayRunning; }
    TDateTime workStart() const { return m_workStart; }
    TDateTime planned() const { return m_planned; }
    TDateTime breakToday() const { return m_breakToday; }
    TDateTime awayTotal() const { return m_awayTotal; }
    // The day's absence as the user corrected it in the protocol.
    void setAwayTotal(TDateTime away) { m_awayTotal = away; }
    // The day's absence up to now becomes away: the protocol's today text follows at once,
    // written as the clock writes it every second.
    void setAwayNow(TDateTime away, TDateTime now);
    TDateTime awayNow() const { return m_awayNow; }
    TDateTime workEndedAt() const { return m_workEndedAt; }
    TDateTime tickNow() const { return m_tickNow; }
    bool pauseManual() const { return m_break.pauseManual; }
    TDateTime today() const { return m_today; }

private:
    void dayChange(TDateTime now, const QString &dateFormat);
    void readEdits();
    void publishGlobals() const;
    QString durationText(TDateTime d) const;

    ClockDayHost &m_host;
    DayProtocol &m_protocol;
    bool m_workDayRunning = true;
    TDateTime m_today = 0; // the date of the running day
    TDateTime m_tickNow = 0, m_workStart = 0, m_planned = 0, m_breakToday = 0;
    TDateTime m_awayTotal = 0, m_awayNow = 0, m_workEndedAt = 0, m_workEndedDate = 0;
    BreakState m_break;
    QString m_lastPauseText;
    bool m_beginEditing = false, m_planEditing = false, m_pauseEditing = false;
    DayFigures m_figures;
    bool m_housekeepingToggle = false;
    qint64 m_lastSecond = -1, m_lastMinute = -1;
};

// Texts of the special activities.
QString ActivityTextPause();      // 305 "Pause"
QString ActivityTextAway();       // 304 "Abwesend ..."
QString ActivityTextProgramRun(); // 301 "PROGRAMMLAUFZEIT"
