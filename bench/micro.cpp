// Micro-benchmarks of the work the clock does while it runs: the per-second update, a month
// file read and write, and an activity switch on a long log. Run by bench/run.sh; they
// measure, they never pass or fail.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "activities/ActivityLog.h"
#include "bench/BenchSupport.h"
#include "clock/ClockDay.h"
#include "clock/ClockDisplay.h"
#include "foundation/DateTime.h"
#include "foundation/FormatSettings.h"
#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"
#include "protocol/DayKindYear.h"
#include "protocol/DayRows.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGrid.h"

namespace
{

class PlainHost : public ClockDayHost
{
public:
    QString plannedTimeText(int weekday) const override { return weekday <= 5 ? " 7:30" : " 0:00"; }
    QString fixedPauseText(int weekday) const override { return weekday <= 5 ? "0:45" : "0:00"; }
    BreakRuleKind breakRule() const override { return BreakRuleKind::FullTime; }
    int programStartOffsetMinutes() const override { return 0; }
};

// A working day begun at 8:00; next() is its next second from 9:00 on.
struct RunningDay {
    PlainHost host;
    ClockDay day{host};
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
