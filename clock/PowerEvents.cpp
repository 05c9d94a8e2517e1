/*
 * Carries out the standby options when the machine sleeps, wakes or shuts down, by calls on a
 * Host. suspend() either closes the program, enters an absence or just writes the day;
 * hibernateAbsence carries the absence over to resume(), which may show the dialog whose answer
 * arrives in resumeAnswered(). releaseSystem() comes last in suspend() and shutdown(), since the
 * machine may stop right after it.
 */
#include "clock/PowerEvents.h"

#include "foundation/ProgramState.h"

namespace power
{

void Events::suspend()
{
    const Options o = m_host.powerOptions();
    const bool absence = o.standby == Standby::Absence && o.recordingOn;
    // An absence needs activity recording, so Standby::Absence without it is handled like
    // EndProgram.
    if (o.standby == Standby::EndProgram || (o.standby == Standby::Absence && !o.recordingOn)) {
        hibernateAbsence = false;
        if (o.startAfterWake)
            m_host.startStarter(o.autostart ? QStringList{QStringLiteral("AUTOSTART")} : QStringList{});
        m_host.closeProgram();
    } else if (absence) {
        hibernateAbsence = true;
        if (m_host.workDayRunning())
            m_host.setWorkEnded(true);
        if (!m_host.presenceShown())
            m_host.togglePresence();
        m_host.setClockTimer(false);
        m_host.writeDay();
    } else {
        hibernateAbsence = false;
        // The day so far is kept even when the machine never wakes again.
        m_host.writeDay();
    }
    m_host.releaseSystem();
}

void Events::resume()
{
    const Options o = m_host.powerOptions();
    if (o.standby == Standby::Absence) {
        if (o.absenceOffAfterWake && hibernateAbsence) {
            // Cleared before the dialog, so a second wake announcement doesn't ask again.
            hibernateAbsence = false;
            m_host.clockTick();
            m_host.showResumeDialog();
        } else if (!o.absenceOffAfterWake && m_host.presenceShown()) {
            m_host.togglePresence();
        }
    }
    hibernateAbsence = false;
}

void Events::shutdown()
{
    WindowsShuttingDown = true;
    m_host.closeProgram();
    m_host.releaseSystem();
}

void Events::resumeAnswered(ResumeChoice choice)
{
    if (m_host.presenceShown())
        m_host.togglePresence();
    switch (choice) {
    case ResumeChoice::EndProgram:
        m_host.closeProgram();
        break;
    case ResumeChoice::EndAbsence:
        m_host.setWorkEnded(false);
        break;
    case ResumeChoice::KeepAbsence:
        m_host.setClockTimer(true);
        break;
    }
}

} // namespace power
