#pragma once
// The stopwatch's rules without its window: the command line, where its settings live, and
// the clock that keeps a split time.

#include <QString>
#include <QStringList>
#include <functional>

// What the command line asks for. Switches start with any switch character ("/", "-")
// and compare without regard to case: "/PortableApp", "/Start", "/System", "/Titel=word",
// "#id".
struct StopwatchOptions {
    bool Portable = false;
    bool Start = false;  // run at once
    bool System = false; // show the time since the system started
    QString Id = QStringLiteral("1");
    QString TitleSuffix; // " [title]" or empty
};

// The parameters in turn, the first matching rule wins; others are ignored. An id or a
// title that the settings file could not hold in a section name or a line is ignored too.
StopwatchOptions ParseStopwatchCommandLine(const QStringList &parameters);

// The settings file of the program file programFile: "<name>.ini" in configDir, or in
// portable mode in "Data/Settings/" below the folder two levels above the program's
// (a program in <base>/App/tymwatch/ keeps its settings in <base>/Data/Settings/).
QString StopwatchSettingsFile(const QString &programFile, bool portable, const QString &configDir);

// The display for an elapsed time: "hh:nn:ss,t" with the tenths; hours wrap at 24.
QString StopwatchDisplayText(qint64 elapsedMs);

// The clock of the stopwatch on a monotonic time source in milliseconds, so that a change
// of daylight-saving time or a corrected system clock never makes it jump. Stop shows a
// split time: the start point is kept, and a later start continues from it; only reset
// arms a fresh start.
class StopwatchClock
{
public:
    using Source = std::function<qint64()>;
    explicit StopwatchClock(Source now);

    bool Running() const { return m_running; }
    bool Fresh() const { return m_fresh; }
    void Start();
    void Stop();
    // Only while stopped; false otherwise.
    bool Reset();
    // The start point lies the given time in the past (the system's up-time).
    void StartedAgo(qint64 ms);
    qint64 ElapsedMs() const;

private:
    Source m_now;
    qint64 m_start = 0;
    bool m_running = false;
    bool m_fresh = true;
};

// The monotonic clock of the system in milliseconds.
qint64 MonotonicMs();
