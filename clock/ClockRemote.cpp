/*
 * Turns each remote command into a call on the clock window, on a global window pointer or on a
 * platform function, often through the same handler a click or menu item runs. The runner is built
 * on this object and calls the overridden methods; the const ones answer its questions. Windows
 * may be missing, so the methods check their pointer first, and the questions then answer with a
 * neutral value such as 0, -1 or false. Buttons and tray menu actions are partly found by object
 * name at run time. The global PresentationMode links several methods: some set or clear it, and
 * playWave obeys it.
 */
#include "clock/ClockRemote.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include "activities/ActivitiesWindow.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockLifecycle.h"
#include "clock/ClockWindow.h"
#include "clock/DesktopTools.h"
#include "clock/ProblemReport.h"
#include "clock/SetupWizard.h"
#include "exchange/AboutBox.h"
#include "exchange/DebugInfo.h"
#include "exchange/ExportWindow.h"
#include "exchange/FtpClientWindow.h"
#include "exchange/WebUpdate.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "platform/DesktopControl.h"
#include "platform/SoundOutput.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "reminders/Espeaker.h"
#include "reminders/ReminderModule.h"
#include "reminders/ReminderWindow.h"
#include "reminders/SpeechQueue.h"
#include "reminders/Timer.h"
#include "reminders/Timers.h"
#include "reminders/WeekOverviewWindow.h"
#include "settings/OptionsWindow.h"
#include "settings/Volumes.h"
#include "tools/CalculatorWindow.h"
#include "tools/TextOutput.h"
#include "tools/UserLists.h"

using namespace remote;

namespace
{

// A function key for a window, as if typed there (its key handler selects a page).
void postFunctionKey(QWidget *window, int n)
{
    if (!window)
        return;
    // Counts from F5: n = 1 gives F5 and n = 2 gives F6. The number is not checked here.
    const int key = Qt::Key_F4 + n;
    // Posted events belong to the event queue, which deletes them, so they must come from new. The
    // window handles them only after the caller has returned to the event loop.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

} // namespace

bool PressEnabledButton(QWidget *window, const char *name)
{
    if (!window)
        return false;
    // The search goes by object name through all levels of children. A renamed button gives no
    // error, only false.
    auto *b = window->findChild<QPushButton *>(QLatin1String(name));
    if (!b || !b->isEnabled())
        return false;
    b->click();
    return true;
}

// The clock window is the parent, so this object is deleted with it and needs no owner of its own.
TClockRemote::TClockRemote(ClockWindow &uhr) : QObject(&uhr), m_uhr(uhr), m_runner(*this, this) {}

void TClockRemote::beep()
{
    QApplication::beep();
}

void TClockRemote::protocolPage(int n)
{
    postFunctionKey(protocolWindow, n);
}

void TClockRemote::activitiesPage(int n)
{
    postFunctionKey(activitiesWindow, n);
}

TDateTime TClockRemote::analysisDate(DatePicker picker) const
{
    // 0 stands for no window. setAnalysisDate ignores dates of 0 or less, so this answer handed
    // back to it changes nothing.
    if (!activitiesWindow)
        return 0;
    return FromQDate(
        (picker == DatePicker::From ? activitiesWindow->dtpVon : activitiesWindow->dtpBis)->date());
}

void TClockRemote::setAnalysisDate(DatePicker picker, TDateTime date)
{
    if (activitiesWindow && date > 0)
        (picker == DatePicker::From ? activitiesWindow->dtpVon : activitiesWindow->dtpBis)
            ->setDate(ToQDate(date));
}

void TClockRemote::pressAnalysis(AnalysisButton button)
{
    ActivitiesWindow *w = activitiesWindow;
    if (!w)
        return;
    // Each button only while it is enabled, as a click would be.
    switch (button) {
    case AnalysisButton::Calculate:
        // A handler called directly runs even when its button is disabled, so the test has to
        // stand in front of it.
        if (w->btnBerechnen->isEnabled())
            w->btnBerechnenClick();
        break;
    case AnalysisButton::Html:
        if (w->btnHTMLAusw->isEnabled())
            w->btnHTMLAuswClick();
        break;
    case AnalysisButton::Copy:
        if (w->btnCopyToClipboard->isEnabled())
            w->btnCopyToClipboardClick();
        break;
    case AnalysisButton::Export:
        if (w->btnExport->isEnabled())
            w->btnExport->click();
        break;
    }
}

int TClockRemote::recordActionCount() const
{
    // -1 tells a missing window or box from a box that is there but empty, which gives 0.
    return activitiesWindow && activitiesWindow->cbbAktion ? activitiesWindow->cbbAktion->count() : -1;
}

void TClockRemote::runRecordAction(int n)
{
    // Commands count the actions from 1, RunCleanupAction from 0: n = 1 runs index 0. The upper
    // end is not checked here; recordActionCount gives the number to compare with.
    if (activitiesWindow)
        activitiesWindow->RunCleanupAction(n - 1);
}

void TClockRemote::pressRecords(RecordsButton button)
{
    // Only Save has an effect; other values of the enumeration are passed over. A missing window
    // is caught by PressEnabledButton.
    if (button == RecordsButton::Save)
        PressEnabledButton(activitiesWindow, "btnSaveLog");
}

bool TClockRemote::recordingOn() const
{
    return ActivityRecording;
}

QString TClockRemote::lastActivity(int which) const
{
    // 1 means the latest activity; every other number gives the one before it.
    return which == 1 ? m_uhr.m_day.v.lblLetzteAktivitaet_Caption
                      : m_uhr.m_day.v.lblVorletzteAktivitaet_Caption;
}

QStringList TClockRemote::activityNames() const
{
    return ActivityNamesOfMenu(m_uhr.ActivityMenus->Items);
}

void TClockRemote::switchActivity(const QString &name, const QString &remark)
{
    m_uhr.ActivityMenus->SwitchActivity(name, remark);
    // The housekeeping that notices a new activity sleeps while nobody works at the
    // clock: the display, the day state and the client learn of the switch now.
    m_uhr.ActivityMenus->Housekeeping();
}

void TClockRemote::powerEvent(PowerEvent event)
{
    // The bare number of the event is handed on, so the order of PowerEvent must stay in step with
    // what HandPowerEvent expects.
    if (m_uhr.m_life)
        m_uhr.m_life->HandPowerEvent(int(event));
}

bool TClockRemote::hibernateTicked() const
{
    return m_uhr.m_life && m_uhr.m_life->HibernateAbsence();
}

void TClockRemote::minimize()
{
    // As the menu item does: to the tray where the options say so.
    m_uhr.mnuMinimierenClick();
}

void TClockRemote::restoreFromTray()
{
    // Cleared without a condition, so sounds are allowed again even if the clock was already in
    // view.
    PresentationMode = false;
    m_uhr.BringToFront();
}

bool TClockRemote::clockVisible() const
{
    // Qt counts a minimized window as visible, so both tests are needed.
    return m_uhr.isVisible() && !m_uhr.isMinimized();
}

void TClockRemote::presentation()
{
    // Set before the window is minimized, so that code running in response to the minimizing
    // already finds the mode on.
    PresentationMode = true;
    m_uhr.showMinimized();
}

bool TClockRemote::presentationMode() const
{
    return PresentationMode;
}

bool TClockRemote::miniTimerExists() const
{
    return miniTimerWindow;
}

bool TClockRemote::miniTimerRunning() const
{
    // Reads the end time and not the window: 0 means that no countdown is running.
    return MiniTimerEnd != 0;
}

void TClockRemote::miniTimerStartStop()
{
    if (miniTimerWindow)
        miniTimerWindow->btnStartStopClick();
}

void TClockRemote::miniTimerMessage(const QString &text)
{
    if (miniTimerWindow)
        miniTimerWindow->SetMessageText(text);
}

bool TClockRemote::miniTimerCountdown(const QString &hhmmss)
{
    if (!miniTimerWindow)
        return false;
    QString t = hhmmss;
    // The command language separates with colons, the window with the separator of the format
    // settings: with a dot, "00:05:00" becomes "00.05.00". The copy is needed because replace
    // changes the string in place.
    miniTimerWindow->SetCountDown(t.replace(u':', FormatSettings.TimeSeparator));
    // True says only that the window was there, not that the text was a usable time.
    return true;
}

void TClockRemote::miniTimerReset()
{
    if (miniTimerWindow)
        miniTimerWindow->btnResetClick();
}

bool TClockRemote::eightTimersExist() const
{
    return eightTimersWindow;
}

void TClockRemote::eightTimersTab(int n)
{
    if (eightTimersWindow)
        eightTimersWindow->ShowTimerSettings(n);
}

void TClockRemote::eightTimersOverview()
{
    if (eightTimersWindow)
        eightTimersWindow->btnUebersichtClick();
}

void TClockRemote::eightTimersSettings()
{
    if (eightTimersWindow)
        eightTimersWindow->btnEinstellungenClick();
}

void TClockRemote::eightTimers(remote::TimerAction action, int n)
{
    if (!eightTimersWindow)
        return;
    // n = 0: all eight
    switch (action) {
    case remote::TimerAction::Reset:
        n ? eightTimersWindow->ResetTimer(n) : eightTimersWindow->ResetAllTimers();
        break;
    case remote::TimerAction::Start:
        // Start with n = 3 starts timer 3 alone, while n = 0 does what the button for all timers
        // does. Numbers other than 0 are handed on without a range check.
        n ? eightTimersWindow->StartTimer(n) : eightTimersWindow->btnAlleStartenClick();
        break;
    case remote::TimerAction::Stop:
        n ? eightTimersWindow->StopTimer(n) : eightTimersWindow->btnAlleStoppenClick();
        break;
    }
}

void TClockRemote::openWindow(Window w)
{
    // Most windows are opened by triggering their tray menu action, so a remote command takes the
    // same path as the menu. The cases that return early call their opening function directly.
    const char *action = nullptr;
    switch (w) {
    case Window::MiniTimer:
        action = "mnuTimer";
        break;
    case Window::EightTimers:
        action = "mnuTimers";
        break;
    case Window::WeeklyOverview:
        action = "mnuWochenuebersicht";
        break;
    case Window::Reminder:
        action = "mnuAktivitaetenerinnerung";
        break;
    case Window::Options:
        action = "mnuOptionen";
        break;
    case Window::Timekeeping:
        action = "mnuProtokollierung";
        break;
    case Window::Activities:
        action = "mnuAktivitaeten";
        break;
    case Window::Holidays:
        action = "mnuFeiertage";
        break;
    case Window::Wizard:
        m_uhr.OpenWizard(false);
        return;
    case Window::Absences:
        action = "mnuAbwesenheiten";
        break;
    case Window::Info:
        action = "mnuInfo";
        break;
    case Window::Espeak:
        action = "mnuEspeak";
        break;
    case Window::Export:
        action = "mnuExport";
        break;
    case Window::Calculator:
        action = "mnuZeitRechner";
        break;
    case Window::Update:
        ShowUpdateWindow();
        return;
    case Window::Variables:
        ShowDebugInfoWindow(ProgramBuildTime());
        return;
    case Window::FtpClient:
        action = "mnuFtpClient";
        break;
    default:
        return; // a window the program does not have
    }
    // An action that is not found is passed over silently, so a name changed in the menu must be
    // changed above as well.
    if (auto *a = m_uhr.popupTray->findChild<QAction *>(QLatin1String(action)))
        a->trigger();
}

void TClockRemote::closeWindow(Window w)
{
    // Each window is closed by its own route, a button, a handler or close(), so that the steps
    // tied to that route run as they do for the user.
    switch (w) {
    case Window::Wizard:
        if (setupWizard)
            setupWizard->btnSchliessen->click();
        break;
    case Window::Options:
        if (optionsWindow && optionsWindow->isVisible())
            optionsWindow->btnAbbrechenClick();
        break;
    case Window::Timekeeping:
        if (protocolWindow && protocolWindow->isVisible())
            protocolWindow->close();
        break;
    case Window::Activities:
        // The button decides: while it is disabled the window stays open.
        if (activitiesWindow && activitiesWindow->isVisible())
            PressEnabledButton(activitiesWindow, "btnCloseLog");
        break;
    case Window::Holidays:
        if (holidayWindow)
            holidayWindow->close();
        break;
    case Window::Absences:
        // No test for the window is needed, as PressEnabledButton accepts null. A disabled button
        // leaves the window open here too.
        PressEnabledButton(absenceWindow, "btnCloseAbwesenheiten");
        break;
    case Window::Info:
        // Only hidden, so the box stays in existence and can be shown again.
        if (AboutBox && AboutBox->isVisible())
            AboutBox->hide();
        break;
    case Window::Espeak:
        if (speechWindow)
            speechWindow->btnCloseClick();
        break;
    case Window::Export:
        if (exportWindow)
            exportWindow->btnCloseClick();
        break;
    case Window::Calculator:
        if (calculatorWindow)
            calculatorWindow->btnCloseClick();
        break;
    case Window::MiniTimer:
        if (miniTimerWindow)
            miniTimerWindow->btnClose->click();
        break;
    case Window::EightTimers:
        if (eightTimersWindow)
            eightTimersWindow->CloseWindow();
        break;
    case Window::WeeklyOverview:
        if (weekOverviewWindow)
            weekOverviewWindow->close();
        break;
    case Window::Reminder:
        if (reminderWindow)
            reminderWindow->close();
        break;
    case Window::Update:
        if (updateWindow)
            updateWindow->close();
        break;
    case Window::Variables:
        if (debugInfoWindow)
            debugInfoWindow->close();
        break;
    case Window::FtpClient:
        if (ftpClientWindow)
            ftpClientWindow->close();
        break;
    default:
        break;
    }
}

void TClockRemote::closeApplication()
{
    // The runner is stopped first, because commands still being run could otherwise reach a window
    // that is already closing.
    m_runner.stop();
    m_uhr.close();
}

void TClockRemote::showApplication()
{
    // The presentation ends only if the clock was out of sight. bringToFront leaves the mode
    // alone, while restoreFromTray always clears it.
    if (m_uhr.isMinimized() || !m_uhr.isVisible())
        PresentationMode = false;
    m_uhr.BringToFront();
}

void TClockRemote::bringToFront()
{
    m_uhr.BringToFront();
}

void TClockRemote::selectDisplayMode(int mode)
{
    m_uhr.SelectDisplayMode(mode);
}

bool TClockRemote::workDayRunning() const
{
    return m_uhr.m_day.workDayRunning();
}

void TClockRemote::setWorkEnded(bool ended)
{
    // setChecked changes the tick but does not emit clicked, so the click handler is called by
    // hand with the same value. The tick comes first, so the handler finds the box in its new
    // state.
    m_uhr.cbxNachHause->setChecked(ended);
    m_uhr.cbxNachHauseClick(ended);
}

void TClockRemote::speechClear()
{
    // Speech and sound belong to the reminder module; as long as that is missing, the speech
    // commands and playWave do nothing.
    if (Reminders)
        Reminders->Speech().ClearSpeechQueue();
}

void TClockRemote::speechStop()
{
    if (Reminders)
        Reminders->Speech().StopSpeaking();
}

void TClockRemote::speechButton(SpeechButton button)
{
    using Test = OptionsWindow::SpeechTest;
    // Indexed by the number of the button, so the entries must keep the order of SpeechButton. A
    // new button needs an entry here, or the index runs past the end.
    const Test tests[] = {Test::Time, Test::Date, Test::Version};
    if (optionsWindow)
        optionsWindow->SpeakTest(tests[int(button)]);
}

void TClockRemote::speakText(const QString &text, const QString &voice)
{
    if (Reminders)
        Reminders->Speech().SpeakText({}, text, false, voice, FromQDateTime(QDateTime::currentDateTime()));
}

void TClockRemote::speakFile(const QString &file, const QString &voice)
{
    if (Reminders)
        Reminders->Speech().SpeakFile(file, voice);
}

void TClockRemote::runMacro(const QString &name, const QString &text)
{
    m_uhr.RunMacro(nullptr, name, text, true);
}

QString TClockRemote::macroText(const QString &name) const
{
    // The empty default means that a missing macro and one without text look the same to the
    // caller.
    return UserLists().LookupContent(TUserLists::Macros, name, QString());
}

void TClockRemote::typeTextBlock(const QString &name)
{
    // The block's text, or the name itself when there is no such block, typed with the
    // blocks it names into the window the last macro came from.
    TClockDesktopTools *tools = m_uhr.DesktopTools();
    const QString text = UserLists().LookupContent(TUserLists::TextBlocks, name, name);
    // Taken and reset in one step, so the window serves for one block only: a second block typed
    // without a new macro in between gets 0 as its target. The reset happens even when there is no
    // text output.
    const quintptr target = std::exchange(tools->Actions.MacroTargetWindow, 0);
    if (tools->Output())
        tools->Output()->SendText(target, text, TTextOutput::TypeWithBlocks);
}

bool TClockRemote::starterEntry(const QString &name, QString &program, QString &parameters) const
{
    for (int i = 0; i < UserLists().RowCount(TUserLists::Programs); ++i) {
        const TUserListRow row = UserLists().Row(TUserLists::Programs, i);
        // The comparison is exact, including case, and the first match wins when a name occurs
        // twice. Without a match the two output strings keep what the caller had in them.
        if (row.Name == name) {
            // Blanks around the program are cut off, so " calc " becomes "calc"; the parameters
            // are passed on as they are stored.
            program = row.Content.trimmed();
            parameters = row.Parameter;
            return true;
        }
    }
    return false;
}

void TClockRemote::startClient()
{
    m_uhr.mnuClientStartenClick();
}

bool TClockRemote::optionsExist() const
{
    return optionsWindow;
}

void TClockRemote::optionsCategory(int index)
{
    if (optionsWindow)
        optionsWindow->SelectCategory(index);
}

void TClockRemote::optionsSubPage(int index)
{
    if (optionsWindow)
        optionsWindow->SelectSubPage(index);
}

void TClockRemote::optionsReload()
{
    if (optionsWindow)
        optionsWindow->ReloadSettings();
}

void TClockRemote::volume(bool mount, bool data)
{
    // data chooses the volume and mount the direction: volume(false, true) calls MountVolume for
    // the data volume with false.
    if (optionsWindow)
        optionsWindow->MountVolume(data ? TVolumes::Data : TVolumes::Backup, mount);
}

void TClockRemote::backupNow()
{
    if (optionsWindow)
        optionsWindow->BackupNow();
}

void TClockRemote::startProgram(const QString &file, const QStringList &arguments, const QString &dir)
{
    TStartShellExecute::Create(file, arguments, dir);
}

void TClockRemote::playWave(const QString &file, int priority)
{
    // The presentation mode silences sound files only; speakText and speakFile do not test it.
    if (Reminders && !PresentationMode)
        Reminders->Sound().PlaySoundFile(file, priority);
}

void TClockRemote::screenSaverOn()
{
    platform::activateScreenSaver();
}

void TClockRemote::monitorOff()
{
    platform::switchMonitorsOff();
}

void TClockRemote::lockWorkstation()
{
    platform::lockSession();
}

void TClockRemote::updateNow()
{
    // The returned window is used at once, so ShowUpdateWindow must not give null here.
    ShowUpdateWindow()->EnableAutoInstall();
}

void TClockRemote::pressUpdate(remote::UpdateButton button)
{
    // Unlike updateNow this opens nothing: without an update window, or with the button disabled,
    // the command has no effect.
    switch (button) {
    case remote::UpdateButton::Options:
        PressEnabledButton(updateWindow, "btnOptionen");
        break;
    case remote::UpdateButton::Download:
        PressEnabledButton(updateWindow, "btnDownload");
        break;
    case remote::UpdateButton::Install:
        PressEnabledButton(updateWindow, "btnInstallieren");
        break;
    }
}

void TClockRemote::downloadPage(int site)
{
    m_uhr.OpenDownloadPage(site);
}
