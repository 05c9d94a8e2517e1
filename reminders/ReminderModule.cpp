/*
 * Builds the reminder lists, the speech queue, the sound output and the signals, and connects them
 * to the windows through callbacks. The constructor hands ReminderManager a Host of lambdas,
 * through which the manager can ask for sounds, speech, programs and windows. ServeOptions lends
 * the same sound output and speech queue to the options window, and the destructor takes back
 * pointers that windows hold to the module's own objects. RequestAutoShow starts a timer whose
 * ticks run decideAutoShow until a decision falls or the program is terminating. EndProgram has to
 * be called separately, as the destructor has no save call of its own.
 */
#include "reminders/ReminderModule.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimer>

#include "foundation/Format.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Texts.h"
#include "platform/SoundOutput.h"
#include <QTreeWidget>

#include "reminders/NoticeDialog.h"
#include "reminders/PauseNoticeDialog.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderPage.h"
#include "reminders/ReminderSignals.h"
#include "reminders/ReminderWindow.h"
#include "reminders/SpeechQueue.h"
#include "reminders/WorkEndPrompt.h"
#include "settings/OptionsWindow.h"

namespace
{
TDateTime wallClock()
{
    return FromQDateTime(QDateTime::currentDateTime());
}
} // namespace

// The options window as the pause notice changes it.
class OptionsForPause : public PauseOptions
{
public:
    explicit OptionsForPause(OptionsWindow &options) : m_options(&options) {}
    BreakReminders &Breaks() override { return m_options->Breaks(); }
    SettingsStore &Settings() override { return m_options->Settings(); }
    // The QPointer turns null when the options window is destroyed; from then on this reports
    // false and PressApply does nothing.
    bool ApplyEnabled() const override { return m_options && m_options->ApplyEnabled(); }
    void PressApply() override
    {
        if (m_options)
            m_options->btnAnwendenClick();
    }

private:
    QPointer<OptionsWindow> m_options;
};

// Members are initialised in the order the header declares them: the espeak process and the sound
// output come first because the speech queue and the signals take pointers to them.
ReminderModule::ReminderModule(const QString &userDir, const QString &iniFile, const SettingsStore *settings,
                               TDateTime now, QObject *parent)
    : QObject(parent), m_espeak(std::make_unique<EspeakProcess>()),
      m_sound(std::make_unique<ProcessSoundOutput>()),
      m_speech(new SpeechQueue(m_espeak.get(), settings, userDir, this)),
      m_signals(std::make_unique<ReminderSignals>(settings, m_sound.get(), m_speech))
{
    // The hooks are held by m_manager, which is declared after the sound output and the signals
    // and is therefore destroyed before them. The hooks that need a time read the wall clock when
    // they fire, not the constructor's now.
    ReminderManager::Host host;
    host.playNewReminderSound = [this](const QString &t) { m_signals->PlayNewReminderSound(t, wallClock()); };
    host.speakText = [this](const QString &t) { m_speech->SpeakText({}, t, true, QString(), wallClock()); };
    host.playRepeatSound = [this](const QString &t) { m_signals->PlayRepeatSound(t, wallClock()); };
    host.playSoundFile = [this](const QString &f, int priority) { m_sound->PlaySoundFile(f, priority); };
    host.startProgram = [](const QString &f, const QStringList &params, const QString &dir) {
        TStartShellExecute::Create(f, params, dir);
    };
    // Works on an existing window only; of these hooks, showInFront alone can create the reminder
    // window.
    host.selectReminderTab = [] {
        if (reminderWindow) {
            reminderWindow->RefreshLists();
            reminderWindow->SelectPage(reminderWindow->tabErinnerungen);
            if (reminderWindow->isVisible())
                reminderWindow->tabErinnerungen->lstErinnerung->setFocus();
        }
    };
    host.listsChanged = [] {
        if (reminderWindow)
            reminderWindow->RefreshLists();
    };
    // EnsureReminderWindow is looked up at each call, so a function assigned after construction
    // replaces the default set below. In presentation mode nothing is created or raised.
    host.showInFront = [this] {
        if (!PresentationMode && EnsureReminderWindow)
            BringWindowToFront(EnsureReminderWindow());
    };
    host.currentActivity = [this] { return CurrentActivity ? CurrentActivity() : QString(); };
    host.showActivityEndNotice = [this](const QString &activity) {
        if (!noticeDialog)
            noticeDialog = new NoticeDialog;
        if (OnSendCommand)
            noticeDialog->OnSendCommand = OnSendCommand;
        noticeDialog->SetNotice(1223, Format(text(3487), {activity}), 6, 0);
        noticeDialog->ShowInFront();
    };
    host.splashShowing = [this] { return SplashShowing && SplashShowing(); };
    host.removeSpeech = [this](const QString &t) { m_speech->RemoveSpeech(t); };
    host.reportError = [](const QString &message) {
        QueuedMessages::Create(message, text(1), MB_OK | MB_ICONERROR);
    };
    // Set before the manager's Create, so that a hook fired from there would already find a window
    // function.
    EnsureReminderWindow = []() -> QWidget * { return OpenReminderWindow(); };
    m_manager = std::make_unique<ReminderManager>(userDir, settings, std::move(host));
    m_manager->Create(now, iniFile);
    m_autoShow = std::make_unique<AutoShowDecision>();
    m_autoShowTimer = new QTimer(this);
    m_autoShowTimer->setObjectName(QStringLiteral("timAutoShow"));
    m_autoShowTimer->setInterval(200);
    connect(m_autoShowTimer, &QTimer::timeout, this, &ReminderModule::decideAutoShow);
}

// Windows that can outlive the module lose their pointers to what it owns: the pause notice dialog
// to m_pauseOptions, the end-of-work prompt to m_sound, the options window to m_pauseNotice and
// m_sound. This must happen in the destructor body, because the members are destroyed right after
// it.
ReminderModule::~ReminderModule()
{
    // The reminder window shows this module's lists and goes with them.
    delete reminderWindow.data();
    if (pauseNoticeDialog)
        pauseNoticeDialog->Options = nullptr;
    if (workEndPrompt)
        workEndPrompt->Sound = nullptr;
    if (optionsWindow) {
        optionsWindow->SetPauseNotice(nullptr);
        optionsWindow->SetSignalOutputs(nullptr, {});
    }
}

void ReminderModule::ServeOptions(OptionsWindow &options)
{
    options.SetSignalOutputs(m_sound.get(), [this](const QString &text, bool expiring) {
        m_speech->SpeakText({}, text, expiring, QString(), wallClock());
    });
    const QString program = m_speech->program();
    options.EspeakAvailable = !program.isEmpty() && QFileInfo(program).isExecutable();
    if (!m_pauseOptions)
        m_pauseOptions = std::make_unique<OptionsForPause>(options);
    // The notice window takes a plain pointer to m_pauseOptions, which therefore has to exist
    // first. It is also declared first in the class, so it is destroyed after the notice window.
    if (!m_pauseNotice)
        m_pauseNotice = std::make_unique<PauseNoticeWindow>(
            m_pauseOptions.get(),
            [owner = QPointer<OptionsWindow>(&options)](QObject *sender, const CommandMessage &m) {
                // The handler is looked up when a command is sent, so one assigned later is used;
                // once the options window is gone, commands are dropped.
                if (owner && owner->OnSendCommand)
                    owner->OnSendCommand(sender, m);
            });
    options.SetPauseNotice(m_pauseNotice.get());
    QPointer<OptionsWindow> owner(&options);
    options.ShowWorkEndPrompt = [this, owner](const QString &title, const QString &macro,
                                              const QString &wait) {
        if (!workEndPrompt)
            workEndPrompt = new WorkEndPrompt;
        workEndPrompt->Sound = m_sound.get();
        workEndPrompt->OnRunMacro = [owner](QObject *sender, const QString &name, const QString &text,
                                            bool atFront) {
            if (owner && owner->OnRunMacro)
                owner->OnRunMacro(sender, name, text, atFront);
        };
        workEndPrompt->StartCountDown(title, macro, wait);
    };
}

void ReminderModule::MinuteCheck(TDateTime now)
{
    m_manager->CheckDueItems(now);
}

// A second call while the timer runs starts its 200 ms anew, so the first decision falls one full
// interval after the latest request.
void ReminderModule::RequestAutoShow()
{
    m_autoShow->Request();
    m_autoShowTimer->start();
}

bool ReminderModule::AutoShowArmed() const
{
    return m_autoShow->armed();
}

void ReminderModule::decideAutoShow()
{
    if (Terminating) {
        m_autoShowTimer->stop();
        return;
    }
    // The decision rests on whether the manager is created and whether each of the two lists has
    // rows. On Wait the timer keeps running and the question is put again at the next tick.
    const AutoShowDecision::Action action =
        m_autoShow->Decide(m_manager->created(), !m_manager->list(ReminderManager::Reminders).items.isEmpty(),
                           !m_manager->list(ReminderManager::Snoozed).items.isEmpty());
    if (action == AutoShowDecision::Wait)
        return;
    // Stopped before acting, so a decision is carried out once. A Show that falls in presentation
    // mode is therefore dropped, not postponed.
    m_autoShowTimer->stop();
    switch (action) {
    case AutoShowDecision::Show:
        if (PresentationMode)
            return;
        if (ReminderWindow *w =
                qobject_cast<ReminderWindow *>(EnsureReminderWindow ? EnsureReminderWindow() : nullptr)) {
            w->RefreshLists();
            w->SelectTab(ReminderWindow::TabReminders);
            BringWindowToFront(w);
        }
        return;
    // A window the user opened meanwhile stays, as it does when its lists become empty.
    case AutoShowDecision::Hide:
        if (reminderWindow && !reminderWindow->OpenedByUser())
            reminderWindow->hide();
        return;
    case AutoShowDecision::Close:
        // The window's close handling decides whether it only hides or goes.
        if (reminderWindow && !reminderWindow->OpenedByUser())
            reminderWindow->close();
        return;
    case AutoShowDecision::Wait:
        return;
    }
}

void ReminderModule::EndProgram()
{
    m_manager->SaveAtProgramEnd();
    m_speech->ClearSpeechQueue();
}

// Defined here and not in the header because converting ProcessSoundOutput to its base SoundOutput
// needs the complete class, which the header only declares.
SoundOutput &ReminderModule::Sound()
{
    return *m_sound;
}
