#pragma once
// The clock window's side of backups, standby and session end: it starts backups (on
// demand and when the plan says so), answers logind's sleep and shutdown announcements and
// the session manager, and runs the end's backup wait. The decisions live in backup::,
// power:: and programend::; this class wires them to the window.

#include <QObject>
#include <QTimer>
#include <memory>

#include "clock/Backup.h"
#include "clock/PowerEvents.h"

class ClockWindow;
namespace platform
{
class PowerWatcher;
}

class TClockLifecycle : public QObject, public power::Host
{
public:
    explicit TClockLifecycle(ClockWindow &uhr);
    ~TClockLifecycle() override;

    // Kind 0 automatic, 1 manual. Nothing while one runs or the program ends.
    void StartBackup(quint8 kind);
    // The per-minute look at the automatic backup: started once its time has come.
    void BackupWhenDue(TDateTime at);
    bool BackupRunning() const { return m_chain.running(); }
    // Renames old backup folders once (day state flag).
    void ConvertOldBackupFolders();
    // Part of the end: waits for a running backup (with the exit notice) and lets the
    // volumes go as the options say.
    void EndWait();
    backup::Chain &chain() { return m_chain; }
    // A standby or resume announced by other means than logind (the remote command
    // HIBERNATE=): 5 standby, 8 resume; any other event is ignored.
    void HandPowerEvent(int event);
    // The absence in force came from a standby.
    bool HibernateAbsence() const { return m_events.hibernateAbsence; }
    void ClearHibernateAbsence() { m_events.hibernateAbsence = false; }

    // power::Host
    power::Options powerOptions() const override;
    bool workDayRunning() const override;
    void setWorkEnded(bool ended) override;
    bool presenceShown() const override;
    void togglePresence() override;
    void setClockTimer(bool on) override;
    void clockTick() override;
    void startStarter(const QStringList &arguments) override;
    void closeProgram() override;
    void writeDay() override;
    void showResumeDialog() override;
    void releaseSystem() override;

private:
    void resumeTimerTick();
    void backupFinished(const backup::Result &r);

    ClockWindow &m_uhr;
    backup::Chain m_chain;
    power::Events m_events{*this};
    std::unique_ptr<platform::PowerWatcher> m_watcher;
    QTimer m_resume;
};
