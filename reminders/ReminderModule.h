#pragma once
// The reminder machinery of the running program in one place: the reminder lists, the
// speech queue with espeak-ng, the sound output and the signals, wired to the real desktop.
// The clock window creates it once start-up is complete, calls MinuteCheck on every new
// minute and EndProgram when it ends.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "foundation/CommandMessage.h"
#include "foundation/DateTime.h"

class ReminderManager;
class ReminderSignals;
class SettingsStore;
class SpeechQueue;
class EspeakProcess;
class ProcessSoundOutput;
class SoundOutput;
class QWidget;
class OptionsWindow;
class PauseNoticeWindow;
class OptionsForPause;
class AutoShowDecision;
class QTimer;

class ReminderModule : public QObject
{
    Q_OBJECT
public:
    ReminderModule(const QString &userDir, const QString &iniFile, const SettingsStore *settings,
                   TDateTime now, QObject *parent = nullptr);
    ~ReminderModule() override;

    ReminderManager &Manager() { return *m_manager; }
    SpeechQueue &Speech() { return *m_speech; }
    ReminderSignals &Signals() { return *m_signals; }
    // The program's one sound output, so a sound never cuts into one of higher priority.
    SoundOutput &Sound();

    // Lends the options window the sound output and the speech queue for its signals, the
    // pause notice window for the break reminders and the end-of-work prompt.
    void ServeOptions(OptionsWindow &options);

    // The once-a-minute check; the caller leaves it out in presentation mode.
    void MinuteCheck(TDateTime now);
    // Writes the task and count-down lists and stops speaking.
    void EndProgram();

    // Arms the show-or-hide decision of the reminder window (at start-up, once the clock
    // window stands where it was): the module's own 200 ms timer runs it until it has
    // decided, so it does not depend on the clock's housekeeping, which sleeps when idle.
    // Open reminders show the window, snoozed ones alone hide it, and otherwise it closes.
    void RequestAutoShow();
    bool AutoShowArmed() const;

    // What the clock window lends: its command handler (passed on to the notice window),
    // the current activity, whether the splash still shows, and the window that shows the
    // reminders (brought up when a reminder is raised).
    TCommandEvent OnSendCommand;
    std::function<QString()> CurrentActivity;
    std::function<bool()> SplashShowing;
    // The reminder window, made when missing (OpenReminderWindow unless the clock says
    // otherwise).
    std::function<QWidget *()> EnsureReminderWindow;
    // What the reminder tab asks of the clock: the activity chooser is open, the begin
    // ("hh:mm") of the activity log's last row, and opening the mini-timer.
    std::function<bool()> ChooserOpen;
    std::function<QString()> LastLogBegin;
    std::function<void()> OpenMiniTimer;

private:
    void decideAutoShow();

    std::unique_ptr<EspeakProcess> m_espeak;
    std::unique_ptr<ProcessSoundOutput> m_sound;
    SpeechQueue *m_speech;
    std::unique_ptr<ReminderSignals> m_signals;
    std::unique_ptr<ReminderManager> m_manager;
    std::unique_ptr<OptionsForPause> m_pauseOptions;
    std::unique_ptr<PauseNoticeWindow> m_pauseNotice;
    std::unique_ptr<AutoShowDecision> m_autoShow;
    QTimer *m_autoShowTimer = nullptr;
};

// The program's reminder module; null before the clock window's start-up is complete.
inline QPointer<ReminderModule> Reminders;
