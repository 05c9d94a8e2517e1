#pragma once
// What the clock does when the computer goes to sleep, wakes up or shuts down, decided by
// the standby options. The clock window is the host; the announcements come from
// platform::PowerWatcher, which holds the system back until release() is called, so the day
// is on disk before the machine sleeps.

#include <QStringList>

namespace power
{

enum class Standby { Nothing = 0, Absence = 1, EndProgram = 2 };

struct Options {
    Standby standby = Standby::EndProgram;
    bool absenceOffAfterWake = true; // switch the absence off after waking (asks first)
    bool startAfterWake = true;      // the starter brings the program back after waking
    bool autostart = true;           // ... without asking
    bool recordingOn = false;        // activity recording (the absence needs it)
};

class Host
{
public:
    virtual ~Host() = default;
    virtual Options powerOptions() const = 0;
    virtual bool workDayRunning() const = 0;
    virtual void setWorkEnded(bool ended) = 0; // "Arbeit beendet"
    virtual bool presenceShown() const = 0;
    virtual void togglePresence() = 0;
    virtual void setClockTimer(bool on) = 0;
    virtual void clockTick() = 0;
    virtual void startStarter(const QStringList &arguments) = 0;
    virtual void closeProgram() = 0; // the end sequence, which writes the day
    virtual void writeDay() = 0;     // month file and day state
    virtual void showResumeDialog() = 0;
    virtual void releaseSystem() = 0; // the sleep or the shutdown may go on
};

// The answer of the resume dialog.
enum class ResumeChoice { EndAbsence, KeepAbsence, EndProgram };

class Events
{
public:
    explicit Events(Host &host) : m_host(host) {}
    void suspend();
    void resume();
    void shutdown();
    void resumeAnswered(ResumeChoice choice);
    // The absence in force came from a suspend (memory only; unticking "Arbeit beendet"
    // clears it).
    bool hibernateAbsence = false;

private:
    Host &m_host;
};

} // namespace power
