/*
 * Runs the backup, passes on sleep, wake and shutdown, and does the waiting and tidying at the
 * program's end for the clock window. A backup goes from StartBackup through the chain, which
 * works beside the clock, to backupFinished, where the next date is stored. Power signals go to
 * m_events, and the question after a wake-up returns its answer there. EndWait comes last: it
 * waits for a running backup, then dismounts volumes, then restarts the program if the options ask
 * for it.
 */
#include "clock/ClockLifecycle.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <cmath>

#include "clock/ClockOptions.h"
#include "clock/ClockWindow.h"
#include "clock/ClosingNotice.h"
#include "clock/ProgramEnd.h"
#include "clock/Resume.h"
#include "foundation/DateTime.h"
#include "foundation/Delay.h"
#include "foundation/FormatSettings.h"
#include "foundation/Locations.h"
#include "foundation/PlaceParameters.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "platform/PowerWatcher.h"
#include "settings/OptionsWindow.h"
#include "settings/Volumes.h"

namespace
{
TDateTime now()
{
    return LocalNow();
}

// The options window may be missing, at the program's end for instance, and the call then does
// nothing.
void backupRunning(bool running)
{
    if (optionsWindow)
        optionsWindow->SetBackupRunning(running);
}
} // namespace

TClockLifecycle::TClockLifecycle(ClockWindow &uhr) : QObject(&uhr), m_uhr(uhr)
{
    m_chain.now = now;
    // The mount runs beside the clock (an asking pkexec may take its time); the user is told
    // that the backup waits for it.
    m_chain.mountVolume = [this](bool show, std::function<void()> done) {
        // When Mount returns true it has taken over done, and the chain waits until it is called.
        // In the other cases, with no volumes, the option off or a mount that did not begin,
        // done() is called below at once, so the chain is not left hanging.
        if (optionsWindow && optionsWindow->Volumes() &&
            clockoptions::boolValue(QStringLiteral("cbxTCAutoBackupMount")) &&
            optionsWindow->Volumes()->Mount(TVolumes::Backup, false, show, done)) {
            m_uhr.ShowTrayBalloon(ProgramTitle, text(7803));
            return;
        }
        done();
    };
    // Unlike the mount, this one has no callback: the chain goes on when the call returns.
    m_chain.dismountVolume = [](bool show) {
        if (optionsWindow && optionsWindow->Volumes() &&
            clockoptions::boolValue(QStringLiteral("cbxTCAutoBackupDismount")))
            optionsWindow->Volumes()->DismountAndWait(TVolumes::Backup, show);
    };
    connect(&m_chain, &backup::Chain::finished, this, [this](const backup::Result &r) { backupFinished(r); });

    m_resume.setInterval(1000);
    connect(&m_resume, &QTimer::timeout, this, [this] { resumeTimerTick(); });

    m_watcher = std::make_unique<platform::PowerWatcher>();
    connect(m_watcher.get(), &platform::PowerWatcher::aboutToSleep, this, [this] { m_events.suspend(); });
    connect(m_watcher.get(), &platform::PowerWatcher::resumed, this, [this] { m_events.resume(); });
    connect(m_watcher.get(), &platform::PowerWatcher::aboutToShutDown, this, [this] { m_events.shutdown(); });
    connect(m_watcher.get(), &platform::PowerWatcher::powerChanged, this,
            [this] { m_uhr.PowerStatusChanged(); });
    // Started after the connections, so that no signal is sent before someone listens.
    m_watcher->start(QStringLiteral("tymclock"), QStringLiteral("Saving the working day"));

    // The X session manager asks before the session ends.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The flag is set before EndProgram so that the code run from there already sees the
        // shutdown; EndWait, for one, does not restart the program then.
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
            WindowsShuttingDown = true;
            m_uhr.EndProgram();
        });
    }
}

// Defined here, where PowerWatcher is a complete type, as the unique_ptr needs to delete it.
TClockLifecycle::~TClockLifecycle() = default;

void TClockLifecycle::StartBackup(quint8 kind)
{
    // A request made while a backup runs is dropped, not queued.
    if (Terminating || m_chain.running() || !optionsWindow)
        return;
    const SettingsStore &s = optionsWindow->Settings();
    backup::Job job;
    job.kind = kind;
    job.dataDir = UserDir;
    job.backupDir = s.textValue(QStringLiteral("dirBackup"));
    // The setting is a floating-point number and is rounded, not cut off: 2.9999 gives 3 copies.
    job.keep = int(std::lround(s.floatValue(QStringLiteral("edtKopien"))));
    job.warnMb = s.floatValue(QStringLiteral("edtBackupWarnung"));
    job.schedule = {NextBackupTime, s.boolValue(QStringLiteral("cbxBackup")),
                    s.intValue(QStringLiteral("cbbRepeat"))};
    const QString iniDir = QFileInfo(UserIniFile).absolutePath() + u'/';
    // The user's settings file is stored under this fixed name whatever it is called on disk; the
    // other side files keep their names.
    job.sideFiles = {{UserIniFile, QStringLiteral("tymclock.ini")}};
    if (!MainIniFile.isEmpty())
        job.sideFiles << backup::SideFile{MainIniFile, QFileInfo(MainIniFile).fileName()};
    for (const char *name : {"Menu.akt", "Times.akt", "DataKeyFiles.lst", "BackupKeyFiles.lst"})
        job.sideFiles << backup::SideFile{iniDir + QLatin1String(name), QLatin1String(name)};
    // Set before the start, so that a chain that finishes at once still has its "false" from
    // backupFinished come last.
    backupRunning(true);
    m_chain.start(job);
}

void TClockLifecycle::backupFinished(const backup::Result &r)
{
    // Taken over for every outcome, even when the settings below are left alone.
    NextBackupTime = r.schedule.next;
    // A refused automatic backup is planned on like one that ran (a manual one keeps the plan).
    if (optionsWindow && (r.outcome == backup::Outcome::Done || r.outcome == backup::Outcome::Refused) &&
        !Terminating) {
        SettingsStore &s = optionsWindow->Settings();
        // A one-time backup switches the automatic backup off, in the file as well.
        const bool switchedOff = r.schedule.on != s.boolValue(QStringLiteral("cbxBackup")) && !r.schedule.on;
        // switchedOff has to be worked out before this write: afterwards the stored value equals
        // the schedule's and the change could no longer be seen.
        if (s.boolValue(QStringLiteral("cbxBackup")) != r.schedule.on)
            s.setBool(QStringLiteral("cbxBackup"), r.schedule.on);
        // Keeps the date and drops the time of day: 45000.75, which is 18:00, is stored as 45000.
        s.setFloat(QStringLiteral("dtpBackup"), std::floor(r.schedule.next));
        optionsWindow->SaveBackupDate(switchedOff);
    }
    // Outside the condition, so the running mark is cleared whatever the outcome.
    backupRunning(false);
}

// May be called as often as wanted: while a backup runs, StartBackup returns without doing
// anything.
void TClockLifecycle::BackupWhenDue(TDateTime at)
{
    if (optionsWindow && optionsWindow->Settings().boolValue(QStringLiteral("cbxBackup")) &&
        at >= NextBackupTime)
        StartBackup(0);
}

// The mark lives in the day state, so the conversion is done once; it outlasts the program only
// when the day state is saved afterwards.
void TClockLifecycle::ConvertOldBackupFolders()
{
    if (m_uhr.m_day.v.cbxConvBackup_Checked)
        return;
    backup::ConvertBackupFolderNames(clockoptions::textValue(QStringLiteral("dirBackup")),
                                     FormatSettings.ShortDateFormat);
    m_uhr.m_day.v.cbxConvBackup_Checked = true;
}

void TClockLifecycle::EndWait()
{
    // Keeps the resume dialog from opening during the wait.
    m_resume.stop();
    if (m_chain.running() && !closingNotice) {
        closingNotice = new ClosingNotice();
        closingNotice->show();
        // Paints the notice now instead of at the next turn of the event loop.
        closingNotice->repaint();
    }
    // The wait is a fraction of a day: 0.25 would allow six hours.
    const TDateTime deadline = now() + programend::BackupWaitDays;
    if (closingNotice)
        closingNotice->SetDeadline(deadline);
    programend::WaitForBackup([this] { return m_chain.running(); }, deadline, now, [] { Delay(10); });
    if (m_chain.running())
        m_chain.stop(); // not waited for any longer: the copy stops before its next file
    if (closingNotice)
        closingNotice->close();

    const bool restart = optionsWindow && optionsWindow->RestartNeeded;
    // The chain is asked again after stop(), so a copy still busy with its current file counts as
    // running when the dismounts are decided.
    const programend::Dismounts d =
        programend::DismountsAtEnd(clockoptions::boolValue(QStringLiteral("cbxCCDataDismount")),
                                   clockoptions::boolValue(QStringLiteral("cbxCCBackupDismount")),
                                   m_chain.running(), WindowsShuttingDown, restart);
    if (optionsWindow && optionsWindow->Volumes()) {
        if (d.data)
            optionsWindow->Volumes()->DismountAndWait(TVolumes::Data, false);
        if (d.backup)
            optionsWindow->Volumes()->DismountAndWait(TVolumes::Backup, false);
    }
    // Comes after the dismounts, so the new program does not start while this one is still
    // releasing the volumes. The program's own path is cut from the arguments.
    if (restart && !WindowsShuttingDown)
        TStartShellExecute::Create(
            QCoreApplication::applicationFilePath(),
            programend::RestartArguments(QCoreApplication::arguments().mid(1), UserDir, UserIniFile), ExeDir);
}

// Read afresh at each call, so a changed option counts at the next event. The first button wins,
// and with neither set the standby choice keeps its default.
power::Options TClockLifecycle::powerOptions() const
{
    power::Options o;
    if (clockoptions::boolValue(QStringLiteral("rbtnKeinHibernate")))
        o.standby = power::Standby::Nothing;
    else if (clockoptions::boolValue(QStringLiteral("rbtnAbwesenheit")))
        o.standby = power::Standby::Absence;
    o.absenceOffAfterWake = clockoptions::boolValue(QStringLiteral("cbxAbwesenheitAus"));
    o.startAfterWake = clockoptions::boolValue(QStringLiteral("cbxQorbStarten"));
    o.autostart = clockoptions::boolValue(QStringLiteral("cbxAutostart"));
    o.recordingOn = ActivityRecording;
    return o;
}

bool TClockLifecycle::workDayRunning() const
{
    return m_uhr.m_day.workDayRunning();
}

// Takes power events that arrive as numbers: 5 goes the way of aboutToSleep and 8 that of resumed,
// others are ignored.
void TClockLifecycle::HandPowerEvent(int event)
{
    if (event == 5)
        m_events.suspend();
    else if (event == 8)
        m_events.resume();
}

void TClockLifecycle::setWorkEnded(bool ended)
{
    m_uhr.cbxNachHause->setChecked(ended);
    // setChecked does not emit clicked, so the click handler is called by hand.
    m_uhr.cbxNachHauseClick(ended);
}

bool TClockLifecycle::presenceShown() const
{
    return m_uhr.mnuAbwesenheit->isChecked();
}

// Switches to the opposite state, so a caller that wants a certain state asks presenceShown first.
void TClockLifecycle::togglePresence()
{
    m_uhr.toggleInfos(m_uhr.mnuAbwesenheit, m_uhr.panSwitch);
}

void TClockLifecycle::setClockTimer(bool on)
{
    // A timer already running is left alone, since starting it again would begin its interval
    // anew.
    if (!on)
        m_uhr.timUhrzeit->stop();
    else if (!m_uhr.timUhrzeit->isActive())
        m_uhr.timUhrzeit->start();
}

void TClockLifecycle::clockTick()
{
    // Runs a tick by hand only while the timer stands still; otherwise the timer brings the next
    // one itself.
    if (!m_uhr.timUhrzeit->isActive())
        m_uhr.timUhrzeitTimer();
}

void TClockLifecycle::startStarter(const QStringList &arguments)
{
    // Without an executable starter in the program's folder nothing is started.
    const QString starter = ExeDir + QStringLiteral("tymstart");
    // The starter hands the data folder and settings file on to the clock it starts, so
    // that the clock comes back on the files it ran with.
    if (QFileInfo(starter).isExecutable())
        TStartShellExecute::Create(
            starter, arguments + PlaceParameters(QCoreApplication::arguments().mid(1), QDir::currentPath()),
            ExeDir);
}

void TClockLifecycle::closeProgram()
{
    m_uhr.EndProgram();
    m_uhr.close();
}

void TClockLifecycle::writeDay()
{
    // Writes the running day, not the calendar's: just after midnight, before the day has changed
    // over, that is still yesterday.
    m_uhr.writeDay(m_uhr.m_day.today());
    m_uhr.SaveDayState();
}

void TClockLifecycle::showResumeDialog()
{
    // Only starts the timer; the dialog is first looked at a second later and again each second
    // until it is ready.
    m_resume.start();
}

void TClockLifecycle::resumeTimerTick()
{
    if (!resumeDialog)
        resumeDialog = new ResumeDialog();
    if (!resumeDialog->IsReady())
        return;
    // exec() runs its own event loop, in which a timer still running would tick and open the
    // dialog a second time.
    m_resume.stop();
    // The dialog can be deleted while exec() runs; the guarded pointer is then null and the answer
    // below counts as ending the program.
    QPointer<ResumeDialog> dlg = resumeDialog;
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("resume dialog"));
    dlg->exec();
    m_events.resumeAnswered(dlg ? dlg->choice() : power::ResumeChoice::EndProgram);
}

void TClockLifecycle::releaseSystem()
{
    m_watcher->release();
}
