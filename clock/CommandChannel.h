#pragma once
// The command messages that the program's windows send up to the clock window (a command
// word, then its parameters): the edit locks of today's row, closed notices, the mini-timer,
// the test alerts of the options, activity reports and two menu commands. The channel reads
// the message and says what to do through CommandHost, which the clock window implements.
// An unknown or malformed command is ignored with a beep; no error leaves ExecuteCommand.

#include <QString>

#include "clock/LockCommands.h"
#include "foundation/CommandMessage.h"

class CommandHost
{
public:
    virtual ~CommandHost() = default;
    virtual void beep() {}

    // ARBEITSBEGINN_LOCK, PAUSE_LOCK, ABWESEND_LOCK, PLANARBEITSZEIT_LOCK with the cell text.
    virtual void applyLock(LockTarget /*target*/, const QString & /*value*/) {}

    // TIMER_RUN
    virtual void setTimerEnd(const QString & /*end*/) {}
    virtual void setTimerMessage(const QString & /*message*/) {}
    virtual int displayMode() const { return 0; }
    virtual void showMiniTimerMode() {} // remembers the mode to return to, shows the mini-timer
    virtual void saveMiniTimer() {}

    // MELDER_CLOSED: the option that the notice said to switch off, then the raise.
    virtual void switchOptionOff(const QString & /*name*/) {}
    virtual void applyOptionsWhenPending() {}
    virtual bool saverRunning() const { return false; }
    virtual void bringToTopmostAfterWait() {}

    // SHOW_*: a test of one alert kind with the parts to show.
    virtual void showAlert(int /*kind*/, const QString & /*text*/, int /*parts*/) {}
    virtual QString allowedUntilText() const { return {}; } // "h:nn"

    // ACTIVITY
    virtual void ensureRecordingOn() {}
    virtual void closeChooserWhenNotAvailable() {}
    virtual void updateCurrentActivity(const QString & /*name*/, const QString & /*note*/) {}
    virtual void newActivity(const QString & /*name*/, const QString & /*note*/) {}
    virtual void newActivityAt(const QString & /*name*/, const QString & /*note*/, const QString & /*begin*/)
    {
    }
    virtual void setPauseText(const QString &text) = 0;
    // The day's absence so far, "h:nn:ss", as the activity analysis recorded it.
    virtual void setAwayText(const QString &text) = 0;

    // RETIMER, AKT_DEF
    virtual void openMiniTimer() {}
    virtual void openActivityDefinitions() = 0;
};

// The option a notice closed with "do not show again" switches off, by notice kind; empty
// for kinds that switch nothing.
QString OptionOfNoticeKind(int kind);

class CommandChannel
{
public:
    explicit CommandChannel(CommandHost &host) : m_host(host) {}
    // Carries the command out; true when it was understood.
    bool ExecuteCommand(const CommandMessage &message);

private:
    bool run(const CommandMessage &message);
    bool activity(const CommandMessage &message);
    CommandHost &m_host;
};
