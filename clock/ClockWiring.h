#pragma once
// The clock window's side of the command channel and of the clock engine: what a command or
// a minute asks of the window, the settings, the protocol, the activities and the reminders.

#include <memory>

#include "clock/ClockEngine.h"
#include "clock/CommandChannel.h"
#include "foundation/Battery.h"

class QTimer;
class ClockWindow;
class SoundOutput;

class TClockWiring : public CommandHost, public ClockEngineHost
{
public:
    explicit TClockWiring(ClockWindow &clock);
    ~TClockWiring() override;

    CommandChannel Commands{*this};
    ClockEngine Engine{*this};

    // The per-second display of the clock panel: state colours, gauge, text, hint, picture.
    void showSecond();
    // The last second's state: the warning before the maximum working time is on (it goes
    // into the times record), and the clock is in its alarm state (the client's colour).
    bool alarm() const { return m_alarm; }
    bool alarmActive() const { return m_alarmActive; }
    // The battery log, every edtAkku minutes while cbxAkku is ticked.
    void batteryLogWhenDue(TDateTime now);
    // The running mini-timer's second: the time left in its panel, its end announced.
    void miniTimerSecond(TDateTime now);

    // CommandHost
    void beep() override;
    void applyLock(LockTarget target, const QString &value) override;
    void setTimerEnd(const QString &end) override;
    void setTimerMessage(const QString &message) override;
    int displayMode() const override;
    void showMiniTimerMode() override;
    void saveMiniTimer() override;
    void switchOptionOff(const QString &name) override;
    void applyOptionsWhenPending() override;
    // The screen saver said it runs (over the link).
    bool saverRunning() const override;
    void bringToTopmostAfterWait() override;
    void showAlert(int kind, const QString &text, int parts) override;
    QString allowedUntilText() const override;
    void ensureRecordingOn() override;
    void updateCurrentActivity(const QString &name, const QString &note) override;
    void newActivity(const QString &name, const QString &note) override;
    void newActivityAt(const QString &name, const QString &note, const QString &begin) override;
    void setPauseText(const QString &text) override;
    void setAwayText(const QString &text) override;
    void openMiniTimer() override;
    void openActivityDefinitions() override;

    // ClockEngineHost
    bool option(const QString &name) const override;
    QString textOption(const QString &name) const override;
    int intOption(const QString &name) const override;
    void setTextOption(const QString &name, const QString &value) override;
    bool fileExists(const QString &path) const override;
    bool presentationMode() const override;
    bool terminating() const override;
    void playSound(Sound sound, const QString &spokenText) override;
    void showNotice(int titleId, const QString &text, bool keepOpen, int kind, int style,
                    int reminderKind) override;
    void startProgram(const QString &path) override;
    void setWallpaper(const QString &path, bool updateProfile) override;
    void balloon(const QString &text) override;
    void speak(const QString &text) override;
    void showUnchangedWindow(const QString &text) override;
    void confirmUnchangedWindow() override;
    bool clockRunning() const override;
    bool splashGone() const override;
    void playQuarterHourGong(const QString &minute, TDateTime now) override;
    bool workDayRunning() const override;
    TDateTime tickNow() const override;
    TDateTime lastRaised() const override;
    void renewStayOnTop(TDateTime now) override;
    void runMacro(const QString &name, const QString &macro, bool mayType) override;
    void fullHour(TDateTime now) override;
    void minuteWeekFigure(TDateTime now) override;
    bool activityReminderShown() const override;
    TDateTime activityBegin() const override;
    QString currentActivity() const override;
    bool weekOverPlan() const override;
    TDateTime weekEnd() const override;
    QChar dayKind(TDateTime date) const override;
    QString holidayName(TDateTime date) const override;
    QString previewDoneDate() const override;
    void setPreviewDoneDate(const QString &date) override;
    QString dateText(TDateTime date) const override;
    void backupWhenDue(TDateTime now) override;
    void archiveActivities(TDateTime now) override;
    void refreshAbsenceFiles() override;
    void absenceExchangeWhenDue(TDateTime now) override;
    bool batteryPresent(TDateTime now) override;
    int batteryPercent(TDateTime now) override;
    bool onMains(TDateTime now) override;
    void addBatteryNotice(const BatteryNotice &notice, TDateTime now) override;

private:
    ClockWindow &m_clock;
    // The figures of the last second, for the panel's hint.
    DisplayDay m_hintDay;
    bool m_hintPastClosing = false, m_hintSourceSet = false;
    WeekValues m_hintWeek;
    bool m_alarm = false, m_alarmActive = false;
    TDateTime m_nextBatteryLog = 0;
    BatteryLog m_batteryLog;
    // The reminder balloon's time on screen: when it has gone unclicked, reminders go on.
    std::unique_ptr<QTimer> m_balloonGone;
};
