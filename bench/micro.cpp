// Micro-benchmarks of the work the clock does while it runs: the per-second update, a month
// file read and write, and an activity switch on a long log. Run by bench/run.sh; they
// measure, they never pass or fail.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "activities/ActivityArchive.h"
#include "activities/ActivityDefinitions.h"
#include "activities/ActivityLog.h"
#include "activities/Analysis.h"
#include "activities/AnalysisProtocol.h"
#include "activities/CleanupActions.h"
#include "bench/BenchSupport.h"
#include "clock/ClockDay.h"
#include "clock/ClockDisplay.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "protocol/DayKindYear.h"
#include "protocol/DayRows.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"
#include "tests/common/NoDayProtocol.h"

namespace
{

class PlainHost : public ClockDayHost
{
public:
    QString plannedTimeText(int weekday) const override { return weekday <= 5 ? " 7:30" : " 0:00"; }
    QString fixedPauseText(int weekday) const override { return weekday <= 5 ? "0:45" : "0:00"; }
    BreakRuleKind breakRule() const override { return BreakRuleKind::FullTime; }
    int programStartOffsetMinutes() const override { return 0; }
    // The activities and the saved day state are not what these runs look at.
    void endActivitiesAt(TDateTime) override {}
    void switchActivity(const QString &, const QString &) override {}
    void switchActivityAt(TDateTime, const QString &) override {}
    void setActivityStart(TDateTime) override {}
    void saveDayState() override {}
};

// A working day begun at 8:00; next() is its next second from 9:00 on.
struct RunningDay {
    PlainHost host;
    NoDayProtocol noProtocol;
    ClockDay day{host, noProtocol};
    TDateTime morning = EncodeDate(2026, 3, 10) + EncodeTime(8, 0, 0);
    int s = 0;
    RunningDay()
    {
        SetUpBenchGlobals();
        day.setWorkStart(morning);
        day.restore(morning, DateFormat);
    }
    void next() { day.perSecondUpdate(morning + EncodeTime(1, 0, 0) + (s++ % 3600) / 86400.0, DateFormat); }
};

void PerSecondUpdate(benchmark::State &state)
{
    RunningDay r;
    for (auto _ : state) {
        r.next();
        benchmark::DoNotOptimize(r.day.figures());
    }
}
BENCHMARK(PerSecondUpdate);

// What the clock panel shows each second after the update: the state against the closing
// time, the panel text, the hint and the status picture's number.
void PerSecondDisplay(benchmark::State &state)
{
    RunningDay day;
    ClosingStates states;
    for (auto _ : state) {
        day.next();
        const DisplayDay d = DisplayDayOf(day.day, BreakRuleKind::FullTime);
        const ClosingStateResult r = states.update(d);
        PanelInputs in;
        in.mode = 1;
        in.pastClosing = r.pastClosing;
        benchmark::DoNotOptimize(ClockPanelText(d, in));
        benchmark::DoNotOptimize(ClockHint(d, r.pastClosing, in.week));
        StatusInputs st;
        benchmark::DoNotOptimize(StatusPictureNumber(st));
    }
}
BENCHMARK(PerSecondDisplay);

struct MonthFixture {
    QTemporaryDir dir;
    DayKindYear kinds{};
    MonthOptions options;
    MonthFixture()
    {
        SetUpBenchGlobals();
        UserDir = dir.path() + u'/';
        TodayYear = 2026;
        TodayMonth = 4;
        TodayDay = 1;
        FillPlainDayKinds(kinds, 2026);
    }
    void fill(MonthGrid &grid)
    {
        BuildMonthGrid(grid, 2026, 3);
        for (int d = 1; d <= 31; ++d) {
            grid.setCell(d, MonthGrid::colBegin, QStringLiteral("7:%1").arg(10 + d));
            grid.setCell(d, MonthGrid::colPause, QStringLiteral("0:45"));
            grid.setCell(d, MonthGrid::colEnd, QStringLiteral("16:%1").arg(10 + d));
            grid.setCell(d, MonthGrid::colPlanned, QStringLiteral("8:00"));
        }
        ComputeMonthRows(grid, 2026, 3, grid.dayCount(), kinds, options);
    }
};

void MonthFileWrite(benchmark::State &state)
{
    MonthFixture f;
    MonthGrid grid(MonthGrid::Role::PreviousMonths);
    f.fill(grid);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteMonthFile(grid, 2026, 3, false, f.kinds));
}
BENCHMARK(MonthFileWrite)->Unit(benchmark::kMicrosecond);

void MonthFileRead(benchmark::State &state)
{
    MonthFixture f;
    MonthGrid grid(MonthGrid::Role::PreviousMonths);
    f.fill(grid);
    WriteMonthFile(grid, 2026, 3, false, f.kinds);
    for (auto _ : state) {
        MonthGrid read(MonthGrid::Role::PreviousMonths);
        benchmark::DoNotOptimize(LoadPreviousMonth(read, 2026, 3, &f.kinds, f.kinds, f.options));
    }
}
BENCHMARK(MonthFileRead)->Unit(benchmark::kMicrosecond);

// A switch of activity on a log of state.range(0) rows, saved to its file as the clock does.
void ActivitySwitch(benchmark::State &state)
{
    SetUpBenchGlobals();
    QTemporaryDir dir;
    ActivityRecording = true;
    WorkDayRunning = true;
    TActivityLog log;
    log.FileName = dir.filePath(QStringLiteral("Aktivitäten.log"));
    const TDateTime start = EncodeDate(2020, 1, 1) + EncodeTime(8, 0, 0);
    const int rows = int(state.range(0));
    SkipDataSave = true;
    for (int i = 0; i < rows; ++i)
        log.AppendRecord(i % 2 ? QStringLiteral("Projekt") : QStringLiteral("Telefon"), QString(),
                         start + i / 12 + (i % 12) * EncodeTime(0, 40, 0), start + i / 12);
    SkipDataSave = false;
    log.SaveRecords();
    TDateTime now = start + rows / 12 + 1;
    int i = 0;
    for (auto _ : state) {
        now += EncodeTime(0, 1, 0);
        benchmark::DoNotOptimize(log.SwitchActivity(
            i++ % 2 ? QStringLiteral("Projekt") : QStringLiteral("Pause"), QString(), now));
    }
}
BENCHMARK(ActivitySwitch)->Arg(50000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A returning user's start on a ten-year log (50,000 rows, read from its file): the program
// row and the activity that goes on, held until the clock's first tick and saved then. The
// log is written back as it was before each round.
void ActivitySaveAtStart(benchmark::State &state)
{
    SetUpBenchGlobals();
    QTemporaryDir dir;
    ActivityRecording = true;
    WorkDayRunning = true;
    TActivityLog made;
    made.FileName = dir.filePath(QStringLiteral("Aktivitäten.log"));
    made.SetHeadings();
    const TDateTime start = EncodeDate(2016, 1, 4) + EncodeTime(8, 0, 0);
    const int rows = int(state.range(0));
    SkipDataSave = true;
    for (int i = 0; i < rows; ++i)
        made.AppendRecord(i % 2 ? QStringLiteral("Projekt") : QStringLiteral("Telefon"), QString(),
                          start + i / 12 + (i % 12) * EncodeTime(0, 40, 0), start + i / 12);
    made.UpdateEndTimes(DateOf(start) + (rows - 1) / 12 + EncodeTime(23, 0, 0)); // the last run ended
    SkipDataSave = false;
    made.SaveRecords();
    const QByteArray bytes = made.ToBytes();
    const TDateTime today = DateOf(start) + rows / 12 + 1 + EncodeTime(8, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        WriteFileSafely(made.FileName, bytes);
        TActivityLog log;
        log.FileName = made.FileName;
        log.LoadAtStart({});
        state.ResumeTiming();
        log.HoldSaves(true);
        log.SwitchActivity(QStringLiteral("PROGRAMMLAUFZEIT"), QString(), today);
        log.SwitchActivity(QStringLiteral("Projekt"), QString(), today);
        log.HoldSaves(false);
        benchmark::DoNotOptimize(log.SaveHeldRecords());
    }
}
BENCHMARK(ActivitySaveAtStart)->Arg(50000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A start's reading of a ten-year log (50,000 rows of the default activities, as
// tym_gen_data writes them) from its file, up to the current activity: what the activities
// window does before the clock can show.
void ActivityLogAtStart(benchmark::State &state)
{
    SetUpBenchGlobals();
    QTemporaryDir dir;
    ActivityRecording = true;
    WorkDayRunning = true;
    const QString defs = dir.filePath(QStringLiteral("Aktivitäten.lst"));
    TActivityDefinitions::WriteDefaultDefinitions(defs, LanguageGerman);
    TActivityDefinitions definitions;
    definitions.ReadDefinitionsFile(defs);
    const QStringList names = definitions.Names(true);
    TActivityLog made;
    made.FileName = dir.filePath(QStringLiteral("Aktivitäten.log"));
    made.SetHeadings();
    const TDateTime start = EncodeDate(2016, 1, 4);
    SkipDataSave = true;
    for (int i = 0; i < 50000; ++i) {
        const TDateTime when = start + i / 12 + EncodeTime(8, 0, 0) + (i % 12) * EncodeTime(0, 40, 0);
        made.AppendRecord(names.value(i % qMax(1, int(names.size())), QStringLiteral("Projekt")),
                          i % 7 == 0 ? QStringLiteral("Notiz") : QString(), when, when);
    }
    SkipDataSave = false;
    made.SaveRecords();
    const QStringList known = definitions.Names(false);
    for (auto _ : state) {
        TActivityLog log;
        log.FileName = made.FileName;
        log.LoadAtStart(known);
        benchmark::DoNotOptimize(log.CurrentActivity);
    }
}
BENCHMARK(ActivityLogAtStart)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The first start of a month with ten years in the log (50,000 rows, read from the file as
// at a start, so its rows are the file's bytes): Arg 0 the whole monthly run on a log never
// cleaned up (every duration is computed and written), Arg 1 the same run on a log cleaned
// before (the usual month), Arg 2 the move of the oldest year alone, without the clean-up.
void MonthlyArchiving(benchmark::State &state)
{
    SetUpBenchGlobals();
    QTemporaryDir dir;
    UserDir = dir.path() + u'/';
    ActivityRecording = true;
    WorkDayRunning = true;
    TActivityLog made;
    made.FileName = dir.filePath(QStringLiteral("Aktivitäten.log"));
    made.SetHeadings();
    const TDateTime start = EncodeDate(2015, 1, 1) + EncodeTime(8, 0, 0);
    const int rows = 50000;
    SkipDataSave = true;
    for (int i = 0; i < rows; ++i)
        made.AppendRecord(i % 2 ? QStringLiteral("Projekt") : QStringLiteral("Telefon"),
                          i % 7 == 0 ? QStringLiteral("Notiz") : QString(),
                          start + i / 12 + (i % 12) * EncodeTime(0, 40, 0), start + i / 12);
    SkipDataSave = false;
    const TDateTime today = DateOf(start) + rows / 12 + 1;
    if (state.range(0) == 1)
        cleanup::RunCleanupAction(made, cleanup::ActionCount - 1, today, nullptr);
    const QByteArray bytes = made.ToBytes();
    for (auto _ : state) {
        state.PauseTiming();
        QDir(UserDir + QStringLiteral("2015")).removeRecursively();
        TActivityLog log;
        log.FileName = made.FileName;
        log.ReadBytes(bytes);
        QString month;
        state.ResumeTiming();
        if (state.range(0) < 2)
            archive::ArchiveOldRecords(log, month, today, UserDir, nullptr);
        else
            archive::MoveOldRecords(log, today, UserDir);
    }
}
BENCHMARK(MonthlyArchiving)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

// Ten years of data for the analysis: 120 month files and about 60,000 records (23 a
// working day), with the sample definitions.
struct TenYears {
    QTemporaryDir dir;
    TActivityDefinitions definitions;
    QList<QStringList> records;
    TDateTime today = EncodeDate(2026, 12, 14), first = 0;
    TenYears()
    {
        SetUpBenchGlobals();
        UserDir = dir.path() + u'/';
        TodayYear = 2026;
        TodayMonth = 12;
        TodayDay = 14;
        MonthOptions options;
        options.weekdayPlan = {QString(), QString(), "8:00", "8:00", "8:00", "8:00", "8:00", QString()};
        definitions.SetLines(TActivityDefinitions::DefaultLines(LanguageGerman));
        const QStringList names = definitions.Names(true);
        first = EncodeDate(2016, 12, 1);
        for (int back = 120; back >= 1; --back) {
            const QDate m = QDate(2026, 12, 1).addMonths(-back);
            DayKindYear kinds{};
            MonthGrid grid(MonthGrid::Role::PreviousMonths);
            BuildMonthGrid(grid, m.year(), m.month());
            for (int d = 1; d <= m.daysInMonth(); ++d) {
                if (QDate(m.year(), m.month(), d).dayOfWeek() >= 6)
                    continue;
                grid.setCell(d, MonthGrid::colBegin, "8:00");
                grid.setCell(d, MonthGrid::colPause, "0:45");
                grid.setCell(d, MonthGrid::colEnd, "16:45");
                grid.setCell(d, MonthGrid::colPlanned, "8:00");
            }
            ComputeMonthRows(grid, m.year(), m.month(), grid.dayCount(), kinds, options);
            WriteMonthFile(grid, m.year(), m.month(), false, kinds);
        }
        for (TDateTime d = first; d < today; d += 1) {
            if (DayOfWeekIso(d) >= 6)
                continue;
            const QString date = FormatDateTime(DateFormat, d);
            for (int i = 0; i < 23; ++i)
                records << QStringList{names[(i * 7 + int(d)) % names.size()],
                                       date,
                                       QString(),
                                       QString(),
                                       QStringLiteral("0:20"),
                                       i % 7 ? QString() : QStringLiteral("Notiz")};
        }
    }
};

class FileProtocol : public analysis::Protocol
{
public:
    Month ReadMonth(int Year, int M) override { return analysis::ReadMonthFileDays(Year, M); }
    bool WriteMonth(int, int, const QList<Change> &) override { return true; }
};

// The analysis input over November 2026 (Arg 0) or all ten years (Arg 1).
analysis::Input analysisInput(const benchmark::State &state, analysis::Protocol *protocol)
{
    static TenYears data;
    analysis::Input in;
    in.today = data.today;
    in.from = state.range(0) ? data.first : EncodeDate(2026, 11, 1);
    in.to = EncodeDate(2026, 11, 30);
    in.definitions = &data.definitions;
    // The records of the period, as the history hands them over.
    for (const QStringList &r : data.records)
        if (state.range(0) || r.value(1).endsWith(QStringLiteral(".11.2026")))
            in.records << r;
    in.protocol = protocol;
    return in;
}

// The analysis of a month or of ten years, months read from their files; then every cell's
// text, as the grid asks for them when it shows the table.
void Analysis(benchmark::State &state)
{
    FileProtocol protocol;
    const analysis::Input in = analysisInput(state, &protocol);
    for (auto _ : state) {
        const analysis::Table t = analysis::Compute(in);
        benchmark::DoNotOptimize(t.rows.size());
    }
    state.counters["records"] = double(in.records.size());
}
BENCHMARK(Analysis)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void AnalysisCellTexts(benchmark::State &state)
{
    FileProtocol protocol;
    const analysis::Table t = analysis::Compute(analysisInput(state, &protocol));
    for (auto _ : state) {
        qsizetype chars = 0;
        for (int r = 0; r < t.gridRowCount(); ++r)
            for (int c = 0; c < t.gridColumnCount(); ++c)
                chars += analysis::CellText(t, r, c, {}).size();
        benchmark::DoNotOptimize(chars);
    }
    state.counters["cells"] = double(t.gridRowCount()) * t.gridColumnCount();
}
BENCHMARK(AnalysisCellTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
