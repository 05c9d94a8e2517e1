#pragma once
// The clock's second and minute: each per-second update shows the day's state against the
// closing time (and raises its alerts once per state); each new minute runs the per-minute
// tasks in their order. Plain logic on a host (the clock window; a recording fake in tests),
// driven with "now" from outside, so a test runs a whole day in milliseconds.

#include <QString>

#include "clock/Alerts.h"
#include "clock/ClockDisplay.h"
#include "clock/MinuteChecks.h"
#include "clock/MinuteTasks.h"

class ClockEngineHost : public AlertHost
{
public:
    // Stages of the clock window: the optional work waits for a running clock.
    virtual bool clockRunning() const { return true; } // stage at least 7 and below 12
    virtual bool splashGone() const { return true; }
    virtual bool workDayRunning() const = 0;
    virtual TDateTime tickNow() const = 0;

    // Step 1 and 2: the signal of this minute (the options decide), the stay-on-top renewal.
    // The one place the quarter-hour gong and the ship's bell sound from.
    virtual void playQuarterHourGong(const QString &minute, TDateTime now) = 0;
    virtual bool saverRunning() const { return false; }
    virtual TDateTime lastRaised() const = 0;
    virtual void renewStayOnTop(TDateTime now) = 0;
    // Step 3: the full hour (archive, save, write the day), or today's week figure.
    virtual void fullHour(TDateTime now) = 0;
    virtual void minuteWeekFigure(TDateTime now) = 0;
    // Step 4.
    virtual bool activityReminderShown() const = 0;
    virtual TDateTime activityBegin() const = 0;
    virtual QString currentActivity() const = 0;
    // Step 6: the protocol's week.
    virtual bool weekOverPlan() const { return false; }
    virtual TDateTime weekEnd() const { return 0; }
    // Step 7: the day kinds of the protocol's year, and the date of the last preview run.
    virtual QChar dayKind(TDateTime /*date*/) const { return {}; }
    virtual QString holidayName(TDateTime /*date*/) const { return {}; }
    virtual QString previewDoneDate() const { return {}; }
    virtual void setPreviewDoneDate(const QString & /*date*/) {}
    virtual QString dateText(TDateTime date) const = 0; // as the day state stores it
    // Steps 8 to 10.
    virtual void backupWhenDue(TDateTime now) = 0;
    // The monthly move of old activity records into their yearly archive.
    virtual void archiveActivities(TDateTime now) = 0;
    virtual void refreshAbsenceFiles() = 0;
    // The hourly exchange of absence files with the FTP servers, when it is due.
    virtual void absenceExchangeWhenDue(TDateTime now) = 0;
    // Step 11: the battery, a notice in the reminder list, and the battery macro. An automatic
    // macro never types into the window that has the focus: mayType is false.
    virtual bool batteryPresent(TDateTime now) = 0;
    virtual int batteryPercent(TDateTime now) = 0;
    virtual bool onMains(TDateTime now) = 0;
    virtual void addBatteryNotice(const BatteryNotice &notice, TDateTime now) = 0;
    virtual void runMacro(const QString &name, const QString &macro, bool mayType) = 0;
    // Alert kinds 0..14 raised by the checks go through the dispatcher; the host sees them.
    virtual void alertRaised(int /*kind*/, TDateTime /*now*/) {}
    virtual void stepFailed(const QString & /*step*/) {}
};

class ClockEngine
{
public:
    explicit ClockEngine(ClockEngineHost &host);

    // The per-second state of the day: colours, gauge and the alerts 0..4.
    ClosingStateResult secondPassed(const DisplayDay &day, const AlertTimes &times);
    // The per-minute tasks.
    void minutePassed(TDateTime now, const QString &minute);
    // Raises an alert through the dispatcher.
    void raise(int kind, const QString &dateText, int parts, const QString &extra, const AlertTimes &times);

    MinuteTasks Tasks;
    ClosingStates States;
    LatestTimeCheck Latest;
    WeekCheck Week;
    BatteryNotices BatteryMarks;
    AlertDispatcher Alerts;

private:
    AlertTimes times(TDateTime now) const;
    void addClockSteps();
    ClockEngineHost &m_host;
    TDateTime m_closingTime = 0, m_allowedUntil = 0;
};
