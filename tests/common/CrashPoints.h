#pragma once
// Crash points: a save of a data file is run in a child process that is killed at each
// step of the write (open, write, sync, rename, folder sync, for every file the save
// touches), and after every kill the test checks what a reader finds.
//
// The parent test:
//     const QString table = RunCrashPoints("LogCrashChild.DISABLED_Saves", {
//         .prepare = [&] { ...the files as they are before the save... },
//         .check = [&](const CrashPoint &p) { ...old or new, whole; returns what was found... }});
// The child (a disabled test of the same program, run only by the parent):
//     TEST(LogCrashChild, DISABLED_Saves) { StopAtCrashPoint stop; ...the save... }
// The child is first run to its end to learn the steps (and checked like the others),
// then once per step, killed by SIGKILL right after that step. The table of steps and
// findings is printed and kept in <build>/crash-points/<test>.txt.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/SafeFile.h"

inline const char *CrashStepName(SafeFileStep s)
{
    switch (s) {
    case SafeFileStep::Opened:
        return "open";
    case SafeFileStep::Written:
        return "write";
    case SafeFileStep::Synced:
        return "sync";
    case SafeFileStep::Renamed:
        return "rename";
    case SafeFileStep::FolderSynced:
        return "folder sync";
    }
    return "?";
}

// One point a child was killed at; index 0 is the run that was not killed.
struct CrashPoint {
    int index = 0;
    QString step; // "open", "write", ...; "(not killed)" for index 0
    QString file; // the name of the file that step wrote, without its folder
    bool killed() const { return index > 0; }
};

// In the child: kills the process after the step named by the parent and reports every
// step it passes. Inert when the test runs on its own.
class StopAtCrashPoint
{
public:
    StopAtCrashPoint()
    {
        s_report = qEnvironmentVariable("TYM_CRASH_REPORT");
        s_killAt = qEnvironmentVariableIntValue("TYM_CRASH_AT");
        s_count = 0;
        if (!s_report.isEmpty())
            SafeFileStepHook = &StopAtCrashPoint::onStep;
    }
    ~StopAtCrashPoint() { SafeFileStepHook = nullptr; }

private:
    static void onStep(SafeFileStep step, const QString &target)
    {
        ++s_count;
        QFile report(s_report);
        if (report.open(QIODevice::Append)) {
            report.write(QStringLiteral("%1\t%2\n")
                             .arg(QString::fromLatin1(CrashStepName(step)), QFileInfo(target).fileName())
                             .toUtf8());
            report.close(); // on the disk before the kill
        }
        if (s_count == s_killAt)
            ::kill(::getpid(), SIGKILL); // as a power cut: no buffers flushed, nothing cleaned up
    }

    static inline QString s_report;
    static inline int s_killAt = 0;
    static inline int s_count = 0;
};

struct CrashPointRun {
    // Puts the files as they are before the save; called before every run of the child.
    std::function<void()> prepare;
    // Checks what the reader finds after the child ended at p, with gtest expectations;
    // returns what was found ("old", "new", ...) for the table.
    std::function<QString(const CrashPoint &p)> check;
    // What is saved, for the table ("list file", ...); may be empty.
    QString title;
    // Extra environment for the child (where its files are, ...).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// Runs the child test at every crash point; returns the table.
inline QString RunCrashPoints(const QString &childTest, const CrashPointRun &run)
{
    const QString reportFile =
        QDir::temp().filePath(QStringLiteral("tym-crash-%1.txt").arg(QCoreApplication::applicationPid()));
    const auto runChild = [&](int killAt, QStringList &steps) {
        QFile::remove(reportFile);
        QProcessEnvironment env = run.environment;
        env.insert(QStringLiteral("TYM_CRASH_REPORT"), reportFile);
        env.insert(QStringLiteral("TYM_CRASH_AT"), QString::number(killAt));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + childTest,
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        EXPECT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        if (killAt == 0)
            EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
                << output.toStdString();
        else
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "not killed at step " << killAt << "\n"
                                                               << output.toStdString();
        QFile report(reportFile);
        steps = report.open(QIODevice::ReadOnly)
                    ? QString::fromUtf8(report.readAll()).split(u'\n', Qt::SkipEmptyParts)
                    : QStringList();
        QFile::remove(reportFile);
    };

    QStringList all;
    run.prepare();
    runChild(0, all);
    EXPECT_FALSE(all.isEmpty()) << "the child passed no step of a save";
    QString table =
        QStringLiteral("crash points of %1\n  %2  %3  %4  %5\n")
            .arg(run.title.isEmpty() ? childTest : run.title + QStringLiteral(" (") + childTest + u')')
            .arg(QStringLiteral("#"), 3)
            .arg(QStringLiteral("killed after"), -12)
            .arg(QStringLiteral("file"), -28)
            .arg(QStringLiteral("reader finds"));
    const auto addRow = [&table](const CrashPoint &p, const QString &found) {
        table +=
            QStringLiteral("  %1  %2  %3  %4\n").arg(p.index, 3).arg(p.step, -12).arg(p.file, -28).arg(found);
    };
    for (int i = 1; i <= all.size(); ++i) {
        SCOPED_TRACE("killed after step " + std::to_string(i) + ": " + all[i - 1].toStdString());
        run.prepare();
        QStringList steps;
        runChild(i, steps);
        EXPECT_EQ(steps.size(), i) << "the child took other steps than in the first run";
        const QStringList fields = all[i - 1].split(u'\t');
        const CrashPoint p{i, fields.value(0), fields.value(1)};
        addRow(p, run.check(p));
    }
    // The run to the end, checked last so that its files are the ones left behind.
    run.prepare();
    QStringList again;
    runChild(0, again);
    addRow(CrashPoint{0, QStringLiteral("(not killed)"), QString()}, run.check(CrashPoint{}));

    std::printf("%s", qPrintable(table));
    const QString dir = QStringLiteral(TYM_BINARY_DIR "/crash-points");
    QDir().mkpath(dir);
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QFile out(dir + u'/' + QString::fromLatin1(test->test_suite_name()) + u'.' +
              QString::fromLatin1(test->name()) +
              (run.title.isEmpty() ? QString() : u'-' + QString(run.title).replace(u' ', u'_')) +
              QStringLiteral(".txt"));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(table.toUtf8());
    return table;
}

// A writer of a data file as the program uses it: save(version) writes version 1 or 2 of
// its file through the writer's public API; read() gives what the program's reader (the
// next start) makes of the file, empty when it cannot read it.
struct CrashPointWriter {
    const char *name;
    QString file;
    std::function<bool(int version)> save;
    std::function<QString()> read;
};

// Whether a save of a single file had replaced it when it was stopped at p.
inline bool SaveReplacedFile(const CrashPoint &p)
{
    return !p.killed() || p.step == QLatin1String("rename") || p.step == QLatin1String("folder sync");
}

// The parent of a table of writers of single files (made by writers(dir)): each is killed
// at every step of saving version 2 over version 1. The reader must find version 1 until
// the rename and version 2 after it, the file must stay owner-only, and the next save
// must work. childTest runs SaveVersion2AsCrashChild with the same table.
inline void RunCrashPointTable(const QString &childTest,
                               const std::function<QList<CrashPointWriter>(const QString &dir)> &writers,
                               const QString &dir)
{
    const QList<CrashPointWriter> all = writers(dir);
    for (int i = 0; i < all.size(); ++i) {
        const CrashPointWriter &w = all[i];
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(w.save(2));
        const QString newContent = w.read();
        ASSERT_TRUE(w.save(1));
        const QString oldContent = w.read();
        ASSERT_NE(oldContent, newContent);
        ASSERT_FALSE(oldContent.isEmpty());

        CrashPointRun run;
        run.title = QString::fromUtf8(w.name);
        run.environment.insert(QStringLiteral("TYM_CRASH_DIR"), dir);
        run.environment.insert(QStringLiteral("TYM_CRASH_WRITER"), QString::number(i));
        run.prepare = [&] { ASSERT_TRUE(w.save(1)); };
        run.check = [&](const CrashPoint &p) {
            const QString found = w.read();
            EXPECT_EQ(found, SaveReplacedFile(p) ? newContent : oldContent);
            EXPECT_EQ(QFileInfo(w.file).permissions() & 0x0077, 0) << "not owner-only";
            EXPECT_TRUE(w.save(1)) << "the next start cannot save";
            EXPECT_EQ(w.read(), oldContent);
            return QString::fromLatin1(found == newContent ? "new" : found == oldContent ? "old" : "TORN");
        };
        RunCrashPoints(childTest, run);
    }
}

// The child of RunCrashPointTable: saves version 2 with the writer the parent names,
// stopped where the parent says.
inline void
SaveVersion2AsCrashChild(const std::function<QList<CrashPointWriter>(const QString &dir)> &writers)
{
    const QList<CrashPointWriter> all = writers(qEnvironmentVariable("TYM_CRASH_DIR"));
    const int i = qEnvironmentVariableIntValue("TYM_CRASH_WRITER");
    ASSERT_LT(i, all.size());
    StopAtCrashPoint stop;
    EXPECT_TRUE(all[i].save(2));
}
