#include "activities/AnalysisRun.h"

#include <QMetaObject>
#include <QRunnable>

#include "activities/ActivityArchive.h"
#include "foundation/Calendar.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"

namespace analysis
{

namespace
{

int monthKey(int Year, int Month)
{
    return Year * 100 + Month;
}

// Months counted from year 0, so that a range of them is a range of integers.
int monthIndex(TDateTime Date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    return y * 12 + m - 1;
}

} // namespace

void ProtocolSnapshot::ReadFrom(Protocol &Source, TDateTime From, TDateTime To, TDateTime Today)
{
    // The months the table's protocol rows read: today's month, and any other month with a
    // day of the period before today.
    Today = DateOf(Today);
    int ty = 0, tm = 0, td = 0;
    DecodeDate(Today, ty, tm, td);
    for (TDateTime d = DateOf(From); d <= DateOf(To); d += 1) {
        int y = 0, m = 0, day = 0;
        DecodeDate(d, y, m, day);
        if (!(y == ty && m == tm) && !(Today > d))
            continue;
        const int key = monthKey(y, m);
        if (!m_months.contains(key))
            m_months.insert(key, Source.ReadMonth(y, m));
    }
}

Protocol::Month ProtocolSnapshot::ReadMonth(int Year, int Month)
{
    return m_months.value(monthKey(Year, Month));
}

bool ProtocolSnapshot::WriteMonth(int Year, int Month, const QList<Change> &Changes)
{
    Write w;
    w.kind = Write::Month;
    w.year = Year;
    w.month = Month;
    w.changes = Changes;
    m_writes << w;
    return true;
}

void ProtocolSnapshot::SetTodayBreak(qint64 Seconds)
{
    Write w;
    w.kind = Write::TodayBreak;
    w.seconds = Seconds;
    m_writes << w;
}

void ProtocolSnapshot::SetTodayAway(qint64 Seconds)
{
    Write w;
    w.kind = Write::TodayAway;
    w.seconds = Seconds;
    m_writes << w;
}

QStringList ProtocolSnapshot::WriteTo(Protocol &Target) const
{
    QStringList failed;
    for (const Write &w : m_writes) {
        switch (w.kind) {
        case Write::Month:
            if (!Target.WriteMonth(w.year, w.month, w.changes))
                failed << MonthText(w.year, w.month);
            break;
        case Write::TodayBreak:
            Target.SetTodayBreak(w.seconds);
            break;
        case Write::TodayAway:
            Target.SetTodayAway(w.seconds);
            break;
        }
    }
    return failed;
}

void ProtocolDaysSnapshot::ReadFrom(TProtocolDays &Source, const TActivityLog &Log, TDateTime Today)
{
    Today = DateOf(Today);
    Source.RefreshToday(Today);
    // The clean-up reads the month of every dated record and the last three months. A
    // record's date is read once for each run of equal date cells (the log is in date order).
    int first = monthIndex(AddMonths(-3, Today)), last = monthIndex(Today);
    // The cells are compared as the log holds them, so the rows of a day decode nothing.
    QString previous;
    for (int r = 1; r < Log.RowCount(); ++r) {
        if (r > 1 && Log.Rows.cellIs(r, TActivityLog::colDate, previous))
            continue;
        previous = Log.Cell(r, TActivityLog::colDate);
        TDateTime date = 0;
        if (!Log.RowDate(r, date))
            continue;
        first = qMin(first, monthIndex(date));
        last = qMax(last, monthIndex(date));
    }
    for (int i = first; i <= last; ++i) {
        const int y = i / 12, m = i % 12 + 1;
        m_months.insert(monthKey(y, m), Source.Month(y, m));
    }
}

QList<TProtocolDays::Day> ProtocolDaysSnapshot::Month(int Year, int Month)
{
    return m_months.value(monthKey(Year, Month));
}

RunResult RunAnalysis(RunInput &In, TProtocolDays *Days, Protocol *Protocol, const std::function<void(int)> &OnStep)
{
    RunResult result;
    if (OnStep)
        OnStep(1);
    // Step 1: the records cleaned on the copy, so the log and its unsaved edits stay.
    TActivityLog &cleaned = In.log;
    cleaned.OnChangedMarker = nullptr;
    cleaned.OnCloseChooser = nullptr;
    cleaned.FileName.clear();
    if (!In.logCleaned) {
        result.given = cleaned;
        cleanup::RunCleanupAction(cleaned, cleanup::ActionCount - 1, In.now, Days);
        result.cleaned = cleaned;
        result.cleanedHere = true;
    }

    Input in = In.analysis;
    in.definitions = &In.definitions;
    in.protocol = Protocol;
    in.onStep = OnStep;
    // The records of the period: the archives and the cleaned log.
    QList<archive::HistoryRow> history =
        archive::LoadHistory(In.userDir, in.from, in.to, in.today, cleaned, &result.unreadable);
    in.records.reserve(history.size());
    for (archive::HistoryRow &row : history)
        in.records << std::move(row.cells);
    history.clear();
    result.table = Compute(in);
    return result;
}

std::shared_ptr<PreparedRun> Prepare(RunInput Input, TProtocolDays *Days, Protocol *Protocol)
{
    auto p = std::make_shared<PreparedRun>();
    if (Days) {
        p->days = std::make_shared<ProtocolDaysSnapshot>();
        p->days->ReadFrom(*Days, Input.log, Input.now);
    }
    if (Protocol) {
        p->protocol = std::make_shared<ProtocolSnapshot>();
        p->protocol->ReadFrom(*Protocol, Input.analysis.from, Input.analysis.to, Input.analysis.today);
    }
    p->input = std::move(Input);
    return p;
}

QString CleanedRecords::formats()
{
    const TFormatSettings &f = FormatSettings;
    return QStringList{QString::number(LanguageOffset), DateFormat, f.DateSeparator, f.TimeSeparator,
                       f.ShortDateFormat, f.ShortTimeFormat, f.LongTimeFormat,
                       QString::number(f.TwoDigitYearCenturyWindow)}
        .join(u'\n');
}

void CleanedRecords::Keep(const RunResult &Result, const PreparedRun &Prepared)
{
    if (!Result.cleanedHere)
        return;
    m_kept = true;
    m_given = Result.given;
    m_cleaned = Result.cleaned;
    m_day = DateOf(Prepared.input.now);
    m_formats = formats();
    m_days = Prepared.days;
}

bool CleanedRecords::Use(PreparedRun &Prepared) const
{
    if (!m_kept || Prepared.input.logCleaned || m_day != DateOf(Prepared.input.now) || m_formats != formats() ||
        bool(m_days) != bool(Prepared.days) || (m_days && !(*m_days == *Prepared.days)) ||
        !m_given.Rows.sameRows(Prepared.input.log.Rows))
        return false;
    Prepared.input.log = m_cleaned;
    Prepared.input.logCleaned = true;
    return true;
}

RunResult RunPrepared(PreparedRun &Prepared, const std::function<void(int)> &OnStep)
{
    return RunAnalysis(Prepared.input, Prepared.days.get(), Prepared.protocol.get(), OnStep);
}

} // namespace analysis

TAnalysisRunner::TAnalysisRunner(QObject *parent) : QObject(parent)
{
    // One run at a time: a superseded run gives way at its next step.
    m_pool.setMaxThreadCount(1);
}

TAnalysisRunner::~TAnalysisRunner()
{
    // Every run is superseded; the worker may still be in one of its steps.
    Supersede();
    m_pool.waitForDone();
}

void TAnalysisRunner::Supersede()
{
    m_latest->fetch_add(1);
    m_running = false;
}

void TAnalysisRunner::Start(Work work, std::function<void(Result)> Done)
{
    const quint64 id = m_latest->fetch_add(1) + 1;
    m_running = true;
    const std::shared_ptr<std::atomic<quint64>> latest = m_latest;
    const std::function<void(int)> onWorker = OnWorkerStep;
    // The worker reaches the runner only through queued calls, which the runner's
    // destruction (it waits for the worker first) takes back with it.
    m_pool.start([this, id, latest, work = std::move(work), done = std::move(Done), onWorker] {
        auto wanted = [&] { return latest->load() == id; };
        std::shared_ptr<analysis::RunResult> result;
        try {
            if (!wanted())
                return;
            result = work([&](int step) {
                if (onWorker)
                    onWorker(step);
                if (!wanted())
                    throw analysis::RunCancelled();
                QMetaObject::invokeMethod(this, [this, id, step] {
                    if (m_latest->load() == id && OnStep)
                        OnStep(step);
                });
            });
        } catch (const analysis::RunCancelled &) {
            return;
        } catch (...) {
            // Ended by a fault: the window still takes the end of the run.
            result.reset();
        }
        QMetaObject::invokeMethod(this, [this, id, result, done] {
            if (m_latest->load() != id)
                return;
            m_running = false;
            if (done)
                done(result);
        });
    });
}
