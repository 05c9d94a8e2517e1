#pragma once
// An analysis run away from the window thread. A run over years takes long enough to stop a
// window that waits for it, so the window only reads what the run needs into plain data (the
// protocol's months, a copy of the records, the definitions and the options); a worker
// cleans the records, reads the archives and builds the table; the window takes the result
// when it arrives and only then writes the recorded break and absence into the protocol, so
// everything that touches the protocol, the month store or a widget stays on its thread.

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

#include "activities/ActivityDefinitions.h"
#include "activities/ActivityLog.h"
#include "activities/Analysis.h"
#include "activities/CleanupActions.h"

namespace analysis
{

// The protocol's months as they stood when a run began, and the writes of the run, kept
// until the window's thread does them in the order the run made them.
class ProtocolSnapshot : public Protocol
{
public:
    // Reads from Source, on the calling thread, each month a Compute over From .. To on
    // Today asks for, each once.
    void ReadFrom(Protocol &Source, TDateTime From, TDateTime To, TDateTime Today);
    // A month that was not read: not read.
    Month ReadMonth(int Year, int Month) override;
    // Kept; true here, the real outcome comes from WriteTo.
    bool WriteMonth(int Year, int Month, const QList<Change> &Changes) override;
    void SetTodayBreak(qint64 Seconds) override;
    void SetTodayAway(qint64 Seconds) override;
    // Does the kept writes on Target; the months whose write failed (as MonthText).
    QStringList WriteTo(Protocol &Target) const;
    int monthsRead() const { return int(m_months.size()); }

private:
    struct Write {
        enum Kind { Month, TodayBreak, TodayAway } kind = Month;
        int year = 0, month = 0;
        QList<Change> changes;
        qint64 seconds = 0;
    };
    QHash<int, Protocol::Month> m_months;
    QList<Write> m_writes;
};

// The days the clean-up reads of the protocol, read before a run: today's row brought up to
// date, then every month from the earliest to the latest dated record (today's month and the
// three before it at least).
class ProtocolDaysSnapshot : public TProtocolDays
{
public:
    void ReadFrom(TProtocolDays &Source, const TActivityLog &Log, TDateTime Today);
    QList<Day> Month(int Year, int Month) override;
    // The same days were read.
    bool operator==(const ProtocolDaysSnapshot &Other) const { return m_months == Other.m_months; }

private:
    QHash<int, QList<Day>> m_months;
};

// What a run works on: nothing in it points into a window.
struct RunInput {
    TActivityLog log; // the records as the window holds them, unsaved edits included
    TActivityDefinitions definitions;
    QString userDir;   // where the archives are
    TDateTime now = 0; // the clean-up's "now"
    Input analysis;    // the period, today and the options; definitions and protocol are set by Run
    bool logCleaned = false; // log holds the records cleaned already (by an earlier run)
};

struct RunResult {
    Table table;
    QStringList unreadable; // archives that could not be read
    // A run that cleaned the records: the log as it was given, and as it was cleaned.
    bool cleanedHere = false;
    TActivityLog given, cleaned;
};

// Thrown out of a run's step callback to end a run that is no longer wanted.
struct RunCancelled {
};

// The run: the records cleaned on In's copy, the archives of the period and the cleaned
// records, the table. Days and Protocol may be the live ones (on their own thread) or
// snapshots (anywhere). OnStep is called at each step 1 .. 16 on the calling thread.
RunResult RunAnalysis(RunInput &In, TProtocolDays *Days, Protocol *Protocol, const std::function<void(int)> &OnStep);

// A run prepared on the window thread for a worker: the input with the snapshots it reads.
struct PreparedRun {
    RunInput input;
    std::shared_ptr<ProtocolDaysSnapshot> days;
    std::shared_ptr<ProtocolSnapshot> protocol;
};
// Reads the snapshots from the live Days and Protocol (either may be null: nothing to read).
std::shared_ptr<PreparedRun> Prepare(RunInput Input, TProtocolDays *Days, Protocol *Protocol);

// The records as a run cleaned them, with what that clean-up read. The clean-up does not
// depend on the period: a user who tries one period after another with the same records, on
// the same day, with the same protocol days and formats, gets the cleaned records again
// instead of a clean-up of years of them for each press.
class CleanedRecords
{
public:
    // Keeps what Result cleaned from the input of Prepared (nothing when it did not clean).
    void Keep(const RunResult &Result, const PreparedRun &Prepared);
    // Prepared takes the kept cleaned records when its clean-up would read the same.
    bool Use(PreparedRun &Prepared) const;
    void Clear() { m_kept = false; m_given = m_cleaned = TActivityLog(); m_days.reset(); }

private:
    static QString formats();
    bool m_kept = false;
    TActivityLog m_given, m_cleaned;
    TDateTime m_day = 0;
    QString m_formats;
    std::shared_ptr<ProtocolDaysSnapshot> m_days;
};
// Runs Prepared (on any thread); the protocol's writes wait in Prepared->protocol.
RunResult RunPrepared(PreparedRun &Prepared, const std::function<void(int)> &OnStep);

} // namespace analysis

// Runs one analysis at a time on a worker thread of its own. A run started while another
// goes on supersedes it: the older one stops at its next step and its result is dropped.
// The callbacks come on the thread the runner lives on, and only for the latest run; after
// the runner is gone nothing comes at all (its destruction stops the run and waits for it).
class TAnalysisRunner : public QObject
{
public:
    using Result = std::shared_ptr<analysis::RunResult>;
    using Work = std::function<Result(const std::function<void(int)> &Step)>;

    explicit TAnalysisRunner(QObject *parent = nullptr);
    ~TAnalysisRunner() override;

    // Work runs on the worker; Done(its result, or null when it failed) follows on the
    // runner's thread unless a later Start or Supersede came first.
    void Start(Work work, std::function<void(Result)> Done);
    // The unfinished run, if any, is no longer wanted.
    void Supersede();
    // Blocks until the worker is idle; the latest run's result still follows as a queued call.
    void WaitForWorker() { m_pool.waitForDone(); }
    bool Running() const { return m_running; }

    // Step n of the latest run began.
    std::function<void(int step)> OnStep;
    // Called on the worker at each step before the run goes on (tests hold a run there).
    std::function<void(int step)> OnWorkerStep;

private:
    QThreadPool m_pool;
    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
    bool m_running = false;
};
