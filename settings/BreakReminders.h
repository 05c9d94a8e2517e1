#pragma once
// The break reminders: a micro pause (short, every few minutes) and a rest pause (longer,
// every hour or so). Each counts down to its next pause, then counts the pause up, shows a
// notice and plays its signals; while the user is idle the count-down can stand still, and
// an idle spell as long as a pause counts as one.
//
// Plain logic: the clock hands in the time passed since its previous per-second update and
// the idle state; what is shown goes to a view and to the pause notice window. All times
// are whole milliseconds; a taken pause is compared with its duration in whole seconds.

#include <QString>
#include <QtGlobal>
#include <functional>

#include "settings/Signals.h"

class SettingsStore;

// The bars and indicators of the two break pages, the tray and the signals.
class BreakReminderView
{
public:
    virtual ~BreakReminderView() = default;
    virtual void setNextBar(bool micro, int percent, const QString &caption) = 0;
    virtual void setDurationBar(bool micro, int percent, const QString &caption) = 0;
    // Colour number of both idle indicators: white (no idle stop), green (active), red (idle).
    virtual void setIdleIndicators(int colour) = 0;
    virtual void playSignal(SignalPlayers::Break signal) = 0;
    virtual void showBalloon(const QString &text) = 0;
    virtual void normalizeStayOnTop() = 0;
};

// The pause notice window as the reminders use it: one window at a time, shown or hidden.
class PauseNotice
{
public:
    virtual ~PauseNotice() = default;
    // Whether the window exists (shown or hidden).
    virtual bool exists() const = 0;
    // The text id of its caption (1490 micro pause, 1492 rest pause).
    virtual int titleId() const = 0;
    virtual void close() = 0;
    // Creates the window when needed and fills it: the caption id, the note, the pause
    // left and the caption of the bar of the pause passed.
    virtual void setNotice(int titleId, const QString &message, qint64 remainingMs,
                           const QString &barCaption) = 0;
    virtual void setProgress(int percent, const QString &barCaption, qint64 remainingMs) = 0;
    // Shown and brought to the front (flashed when flash), or kept hidden.
    virtual void showInFront(bool flash) = 0;
    virtual void hide() = 0;
};

class BreakReminders;

// What the pause notice's buttons and its closing change in the options.
class PauseOptions
{
public:
    virtual ~PauseOptions() = default;
    virtual BreakReminders &Breaks() = 0;
    virtual SettingsStore &Settings() = 0;
    virtual bool ApplyEnabled() const = 0;
    virtual void PressApply() = 0;
};

// "Aufschieben" (postpone) or "Überspringen" of the notice with caption captionId: a rest
// pause moves the micro pause with it.
void PauseNoticeButton(PauseOptions &options, int captionId, bool postpone);
// The notice closed with "Diese Meldung zukünftig nicht mehr anzeigen" ticked: that kind
// becomes a balloon. The change is applied at once, unless the user had changes of their
// own waiting in the options (Apply enabled before): then they apply it with theirs.
void PauseNoticeSwitchedOff(PauseOptions &options, int captionId);

class BreakReminders
{
public:
    BreakReminders(const SettingsStore &settings, BreakReminderView &view);

    void setNotice(PauseNotice *notice) { m_notice = notice; }
    PauseNotice *notice() const { return m_notice; }

    // The per-second update of one kind; elapsedMs is the time since the previous update.
    void TickPauseReminder(bool isMicro, bool inPause, bool away, bool saverRunning, qint64 elapsedMs);
    // Both kinds as the clock runs them: the rest pause first, each only when switched on.
    void Tick(bool inPause, bool away, bool saverRunning, qint64 elapsedMs);
    // The clock's idle report: whether the user gave input within the last second, and
    // the idle time of the chosen detection.
    void UpdateIdleState(bool userActive, qint64 idleMs);

    // The count-down back to the full interval; returns the new remaining time.
    qint64 ResetMicroPause();
    qint64 ResetRestPause();
    void SkipMicroPause() { ResetMicroPause(); }
    void SkipRestPause() { ResetRestPause(); }
    // One more minute (micro) or five minutes (rest); a micro pause never falls due just
    // before a postponed rest pause.
    void PostponeMicroPause();
    void PostponeRestPause();

    // The page handlers: a reminder switched on or off, its interval changed, its idle box.
    void ReminderSwitched(bool micro);
    void IntervalChanged(bool micro);
    void IdleBoxSwitched(bool micro);

    bool IsIdleStopActive() const;
    bool UsesIdleTimeDetection() const;
    bool UsesHookDetection() const;

    qint64 remaining(bool micro) const { return kind(micro).remaining; }
    qint64 taken(bool micro) const { return kind(micro).taken; }
    bool userActive() const { return m_userActive; }

    static constexpr int White = 0xFFFFFF, Green = 0x00FF00, Red = 0x0000FF;

private:
    struct Kind {
        qint64 remaining = 0; // until the next pause is due; 0: due
        qint64 taken = 0;     // the pause taken so far
        int nextPercent = -1, durationPercent = -1;
    };
    Kind &kind(bool micro) { return micro ? m_micro : m_rest; }
    const Kind &kind(bool micro) const { return micro ? m_micro : m_rest; }
    bool on(bool micro) const;
    bool idleBox(bool micro) const;
    qint64 interval(bool micro) const;
    qint64 duration(bool micro) const;
    QString nextCaption(bool micro, qint64 ms) const;
    void showNext(bool micro, int percent);
    void showDuration(bool micro, int percent, const QString &caption);
    qint64 reset(bool micro);
    void postpone(bool micro, qint64 by);
    const char *name(bool micro, const char *microName, const char *restName) const
    {
        return micro ? microName : restName;
    }

    const SettingsStore &m_settings;
    BreakReminderView &m_view;
    PauseNotice *m_notice = nullptr;
    Kind m_micro, m_rest;
    bool m_userActive = false;
};

// A duration of whole seconds as "n:ss" ("h:nn:ss" with withHours).
QString PauseClockText(qint64 ms, bool withHours = false);
