// The analysis run on the worker: what the window reads beforehand and what the worker makes
// of it give the table, the messages and the protocol's writes the run on the window thread
// gives, and the worker never calls the protocol; the runner hands over only the latest run.

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "activities/ActivityArchive.h"
#include "activities/AnalysisRun.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitFor.h"

using namespace analysis;

namespace worker_run
{

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A working day of the protocol by its date. It begins before and ends after the records, so
// the clean-up moves their times to the protocol's and their durations show whether it read
// the day.
struct DayRule {
    static bool worked(TDateTime d) { return DayOfWeekIso(d) <= 5; }
    static QString begin(TDateTime d) { return worked(d) ? QStringLiteral("7:50") : QString(); }
    static QString end(TDateTime d) { return worked(d) ? QStringLiteral("16:40") : QString(); }
};

// The protocol as the window holds it: months from the rule with a break every second day
// and an absence every fifth, one month whose write fails,
// and every call written down in order; a call from another thread is noted.
class LiveProtocol : public Protocol
{
public:
    QStringList calls;
    bool offThread = false;
    int failYear = 0, failMonth = 0;

    Month ReadMonth(int Year, int M) override
    {
        note(QStringLiteral("read %1").arg(MonthText(Year, M)));
        Month m;
        m.read = true;
        for (int d = 1; d <= DaysInAMonth(Year, M); ++d) {
            const TDateTime date = EncodeDate(Year, M, d);
            Day day;
            day.begin = DayRule::begin(date);
            day.end = DayRule::end(date);
            day.hasPause = DayRule::worked(date) && d % 2 == 1;
            day.pause = day.hasPause ? 30 * 60 : 0;
            day.hasAbsent = DayRule::worked(date) && d % 5 == 0;
            day.absent = day.hasAbsent ? 15 * 60 : 0;
            m.days << day;
        }
        return m;
    }
    bool WriteMonth(int Year, int M, const QList<Change> &Changes) override
    {
        QString line = QStringLiteral("write %1:").arg(MonthText(Year, M));
        for (const Change &c : Changes)
            line += QStringLiteral(" %1/%2%3%4/%5%6%7")
                        .arg(c.day)
                        .arg(c.pauseChanged)
                        .arg(c.pauseEmpty)
                        .arg(c.pause)
                        .arg(c.absentChanged)
                        .arg(c.absentEmpty)
                        .arg(c.absent);
        note(line);
        return !(Year == failYear && M == failMonth);
    }
    void SetTodayBreak(qint64 s) override { note(QStringLiteral("today break %1").arg(s)); }
    void SetTodayAway(qint64 s) override { note(QStringLiteral("today away %1").arg(s)); }

private:
    void note(const QString &call)
    {
        offThread = offThread || !onMainThread();
        calls << call;
    }
};

class LiveDays : public TProtocolDays
{
public:
    int refreshes = 0;
    bool offThread = false;
    TDateTime lateDay = 0; // a day whose work ends later than the rule says
    void RefreshToday(TDateTime) override
    {
        offThread = offThread || !onMainThread();
        ++refreshes;
    }
    QList<Day> Month(int Year, int M) override
    {
        offThread = offThread || !onMainThread();
        QList<Day> days;
        for (int d = 1; d <= DaysInAMonth(Year, M); ++d) {
            const TDateTime date = EncodeDate(Year, M, d);
            days << Day{DayRule::begin(date), date == lateDay ? QStringLiteral("18:10") : DayRule::end(date)};
        }
        return days;
    }
};

const QString Code = QString::fromUtf8("1. Projekt¯Code");

// Four records a working day: two activities, a break, a note on every third day; an
// activity no definition has on Fridays.
QList<QStringList> recordsOf(TDateTime day, bool withDurations)
{
    if (!DayRule::worked(day))
        return {};
    const QString date = FormatDateTime(DateFormat, day);
    auto row = [&](const QString &name, const char *b, const char *e, const char *dur, const QString &note) {
        return QStringList{name, date, b, e, withDurations ? QString::fromLatin1(dur) : QString(), note};
    };
    const QString first = DayOfWeekIso(day) == 5 ? QStringLiteral("Altlast") : QStringLiteral("Verwaltung");
    return {row(first, "08:00", "10:00", "2:00", int(day) % 3 ? QString() : QStringLiteral("Post")),
            row(Code, "10:00", "12:30", "2:30", {}),
            row(QStringLiteral("Pause"), "12:30", "13:00", "0:30", {}),
            row(QStringLiteral("Verwaltung"), "13:00", "16:30", "3:30", {})};
}

class AnalysisWorker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        LoadNameTables();
        DateFormat = QStringLiteral("DD.MM.YYYY");
        FormatSettings.DecimalSeparator = u',';
        UserDir = dir.path() + u'/';
        definitions.SetLines({QStringLiteral("0\tVerwaltung"), QStringLiteral("0\t1. Projekt"),
                              QStringLiteral("\t0\tCode")});
    }
    void TearDown() override { UserDir.clear(); }

    // Records from First to the day before Today: those before the archive limit in the
    // year archives, the rest in the log, which ends with the running activity.
    TActivityLog logFrom(TDateTime First)
    {
        const TDateTime cut = archive::ArchiveCut(today);
        QHash<int, QByteArray> archives;
        TActivityLog log;
        QList<QStringList> rows{{"Aktivität", "Datum", "Start", "Ende", "Dauer", "Notiz"}};
        for (TDateTime d = First; d < today; d += 1) {
            if (d < cut) {
                int y = 0, m = 0, day = 0;
                DecodeDate(d, y, m, day);
                for (const QStringList &r : recordsOf(d, true))
                    archives[y] += cp1252::encode(r.join(u'\t') + QStringLiteral("\t\r\n"));
            } else {
                rows << recordsOf(d, false);
            }
        }
        rows << QStringList{QStringLiteral("Verwaltung"), FormatDateTime(DateFormat, today), "08:00", "", "", ""};
        for (auto it = archives.cbegin(); it != archives.cend(); ++it)
            writeFile(archive::ArchiveFileName(UserDir, it.key()), it.value());
        log.Rows = rows;
        return log;
    }
    RunInput inputOf(TDateTime From, TDateTime To, const Options &options)
    {
        RunInput in;
        in.log = logFrom(qMin(From, archive::ArchiveCut(today)));
        in.definitions = definitions;
        in.userDir = UserDir;
        in.now = today + EncodeTime(12, 0, 0);
        in.analysis.from = From;
        in.analysis.to = To;
        in.analysis.today = today;
        in.analysis.options = options;
        return in;
    }

    QTemporaryDir dir;
    TActivityDefinitions definitions;
    const TDateTime today = EncodeDate(2026, 1, 14);
};

TEST_F(AnalysisWorker, GivesWhatTheRunOnTheWindowThreadGives)
{
    Options writeBack;
    writeBack.writeBackToProtocol = true;
    writeBack.alsoToday = true;
    Options dropping;
    dropping.dropDaysWithoutWork = true;
    dropping.deactivated = false;
    struct Case {
        const char *what;
        TDateTime from, to;
        Options options;
    } cases[] = {
        {"one month", EncodeDate(2025, 11, 1), EncodeDate(2025, 11, 30), {}},
        {"one month written back", EncodeDate(2025, 11, 1), EncodeDate(2025, 11, 30), writeBack},
        {"over the new year to today", EncodeDate(2025, 12, 15), today, writeBack},
        {"over the new year, days without work dropped", EncodeDate(2025, 12, 15), today, dropping},
        {"ten years written back", EncodeDate(2016, 1, 14), today, writeBack},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // As the window ran it before: everything on its thread, on the live protocol.
        LiveProtocol liveBefore;
        liveBefore.failYear = 2025;
        liveBefore.failMonth = 12;
        LiveDays daysBefore;
        RunInput before = inputOf(c.from, c.to, c.options);
        const RunResult expected = RunAnalysis(before, &daysBefore, &liveBefore, nullptr);

        // Read here, computed on the worker, written back here.
        LiveProtocol live;
        live.failYear = 2025;
        live.failMonth = 12;
        LiveDays days;
        const std::shared_ptr<PreparedRun> prepared = Prepare(inputOf(c.from, c.to, c.options), &days, &live);
        const int callsRead = int(live.calls.size());
        TAnalysisRunner runner;
        QList<int> steps;
        runner.OnStep = [&](int step) { steps << step; };
        TAnalysisRunner::Result result;
        bool done = false;
        runner.Start(
            [prepared](const std::function<void(int)> &step) {
                EXPECT_FALSE(onMainThread());
                return std::make_shared<RunResult>(RunPrepared(*prepared, step));
            },
            [&](const TAnalysisRunner::Result &r) {
                EXPECT_TRUE(onMainThread());
                result = r;
                done = true;
            });
        ASSERT_TRUE(waitFor([&] { return done; }, 120000));
        ASSERT_TRUE(result);
        EXPECT_EQ(live.calls.size(), callsRead); // nothing reached the protocol in between
        result->table.failedMonths = prepared->protocol->WriteTo(live);

        EXPECT_TRUE(result->table == expected.table);
        EXPECT_EQ(TabText(result->table, {}), TabText(expected.table, {}));
        EXPECT_EQ(result->table.failedMonths, expected.table.failedMonths);
        EXPECT_EQ(result->unreadable, expected.unreadable);
        // The protocol was read and written alike, each month read once.
        EXPECT_EQ(live.calls, liveBefore.calls);
        EXPECT_EQ(live.calls.removeDuplicates(), 0);
        EXPECT_FALSE(live.offThread);
        EXPECT_FALSE(days.offThread);
        EXPECT_EQ(days.refreshes, daysBefore.refreshes);
        // The progress came in order.
        EXPECT_FALSE(steps.isEmpty());
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    }
}

TEST_F(AnalysisWorker, AFaultInTheRunEndsItWithoutAResult)
{
    TAnalysisRunner runner;
    bool done = false;
    TAnalysisRunner::Result result = std::make_shared<RunResult>();
    runner.Start([](const std::function<void(int)> &) -> TAnalysisRunner::Result { throw std::bad_alloc(); },
                 [&](const TAnalysisRunner::Result &r) {
                     result = r;
                     done = true;
                 });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(result);
    EXPECT_FALSE(runner.Running());
}

TEST_F(AnalysisWorker, OnlyTheLatestRunIsHandedOverAndAGoneRunnerHandsOverNothing)
{
    QSemaphore held, go;
    QStringList handed;
    auto work = [&](const QString &name, bool hold) {
        return [&, name, hold](const std::function<void(int)> &step) {
            if (hold) {
                held.release();
                go.acquire();
            }
            step(2); // a superseded run ends here
            auto r = std::make_shared<RunResult>();
            r->table.userName = name;
            return r;
        };
    };
    auto done = [&](const TAnalysisRunner::Result &r) { handed << (r ? r->table.userName : QStringLiteral("-")); };
    {
        TAnalysisRunner runner;
        runner.Start(work("first", true), done);
        held.acquire(); // the first run is under way
        runner.Start(work("second", false), done);
        EXPECT_TRUE(runner.Running());
        go.release();
        ASSERT_TRUE(waitFor([&] { return !runner.Running(); }));
        EXPECT_EQ(handed, QStringList{"second"});

        // A run taken back by a run the caller waits for.
        runner.Start(work("third", true), done);
        held.acquire();
        runner.Supersede();
        EXPECT_FALSE(runner.Running());
        go.release();
    } // the runner waits for its worker
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, QStringList{"second"});

    // Gone while its run goes on: the run stops at its next step and nothing comes.
    auto *runner = new TAnalysisRunner;
    runner->Start(work("fourth", true), done);
    held.acquire();
    QThread *releaser = QThread::create([&go] { go.release(); });
    releaser->start();
    delete runner;
    releaser->wait();
    delete releaser;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, QStringList{"second"});
}

// A run may take the records the run before it cleaned, but only when its clean-up would
// read the same: the same records, day, protocol days and formats. Whether it took them or
// not, it gives the table a run that cleans them itself gives.
TEST_F(AnalysisWorker, TakesTheRecordsCleanedBeforeOnlyWhereTheCleanUpWouldReadTheSame)
{
    const TDateTime from = EncodeDate(2025, 11, 1);
    struct Case {
        const char *what;
        TDateTime firstNow;                         // the first run's day
        std::function<void(RunInput &)> change;     // the second run's input, after a copy of the first's
        TDateTime lateDay;                          // the second run's protocol: a day ending late
        bool taken;
    } cases[] = {
        {"another period, the same records", today, [](RunInput &in) { in.analysis.from = EncodeDate(2025, 12, 20); },
         0, true},
        {"a record edited", today,
         [](RunInput &in) { in.log.SetCell(3, TActivityLog::colEnd, QStringLiteral("11:15")); }, 0, false},
        {"a record added before the running one", today, [](RunInput &in) { in.log.InsertRow(in.log.LastRow()); },
         0, false},
        {"a day ending later in the protocol", today, [](RunInput &) {}, EncodeDate(2026, 1, 12), false},
        {"the next day, over a change of month and year", EncodeDate(2025, 12, 31), [](RunInput &) {}, 0, false},
        {"another language", today, [](RunInput &) { LanguageOffset = LanguageEnglish; }, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LanguageOffset = LanguageGerman;
        CleanedRecords kept;
        RunInput firstInput = inputOf(from, today, {});
        // The log as the window holds it: read from its file.
        TActivityLog read;
        read.ReadBytes(firstInput.log.ToBytes());
        firstInput.log = read;
        RunInput secondInput = firstInput;
        firstInput.now = c.firstNow + EncodeTime(12, 0, 0);
        firstInput.analysis.today = c.firstNow;
        firstInput.analysis.to = c.firstNow;
        {
            LiveProtocol protocol;
            LiveDays days;
            const std::shared_ptr<PreparedRun> first = Prepare(firstInput, &days, &protocol);
            EXPECT_FALSE(kept.Use(*first));
            kept.Keep(RunPrepared(*first, nullptr), *first);
        }
        c.change(secondInput);
        LiveProtocol protocol, freshProtocol;
        LiveDays days, freshDays;
        days.lateDay = freshDays.lateDay = c.lateDay;
        const std::shared_ptr<PreparedRun> second = Prepare(secondInput, &days, &protocol);
        EXPECT_EQ(kept.Use(*second), c.taken);
        const RunResult result = RunPrepared(*second, nullptr);
        const std::shared_ptr<PreparedRun> fresh = Prepare(secondInput, &freshDays, &freshProtocol);
        const RunResult expected = RunPrepared(*fresh, nullptr);
        EXPECT_TRUE(result.table == expected.table);
        EXPECT_EQ(TabText(result.table, {}), TabText(expected.table, {}));
        EXPECT_EQ(protocol.calls, freshProtocol.calls);
    }
    LanguageOffset = LanguageGerman;
}

} // namespace worker_run
