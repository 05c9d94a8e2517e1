/*
 * Starts real programs by each route of the start code, blocking calls and self-freeing workers,
 * and checks what the program received and how its end was reported. A worker reports through
 * handlers on the main thread, so a test has to keep handling events until the end handler has
 * run. Documents and addresses end in a fake desktop opener that is installed for each test, so no
 * real application opens. That opener and Terminating are shared by the whole process and are
 * reset after each test.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>

#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "platform/DesktopOpen.h"

namespace
{

// A TDateTime counts days. As a time limit, one day is far longer than any script here runs.
constexpr TDateTime OneDay = 1.0;
// 2 * Second is 2/86400 of a day, the form in which the workers take their time limits.
constexpr TDateTime Second = 1.0 / 86400;

// Handles events until done() holds. The limit only keeps a broken build from hanging.
template <class F> bool runEventsUntil(F done)
{
    QDeadlineTimer limit(60000);
    while (!done() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    // Asked once more after the loop, so a condition that came true just as the limit ran out
    // still counts.
    return done();
}

// Records what would have gone to the desktop and gives back a preset answer. The list is locked
// because a start may reach it from a thread other than the one that reads it.
class FakeOpener : public platform::DesktopOpener
{
public:
    bool open(const QString &target, const QString &dir) override
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({target, dir});
        return answer;
    }
    bool hasHandlerFor(const QString &) override { return true; }
    // Returns a copy made under the lock, so the caller can compare it while further calls may
    // still come in.
    std::vector<std::pair<QString, QString>> calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // What open() reports from now on; false plays a desktop that could not open the target.
    std::atomic<bool> answer{true};

private:
    std::mutex m_mutex;
    std::vector<std::pair<QString, QString>> m_calls;
};

class ProgramStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The opener is a member of the fixture, so this pointer must be taken back in TearDown,
        // before the fixture is destroyed.
        platform::setDesktopOpener(&opener);
    }
    void TearDown() override
    {
        platform::setDesktopOpener(nullptr);
        Terminating = false;
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Replaces an existing file of that name. A failed assertion leaves only this helper; the
    // calling test goes on.
    void writeFile(const QString &name, const QByteArray &content, bool executable = false)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    // Runs a worker to its end and returns what its end handler saw; also checks that the
    // handler ran on the main thread and that the worker freed itself.
    template <class T> void runToEnd(T *worker, std::function<void(T &)> read = {})
    {
        // Becomes null when the worker is deleted, which is how the self-freeing is seen without
        // touching a dead object.
        QPointer<T> alive(worker);
        bool ended = false;
        // This is in time even for a worker that is already running: the handler is run on this
        // thread, which handles no events before the wait below. The handler refers to locals of
        // this function, so it must have run before the function returns.
        worker->OnTerminate = [&](T &w) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            if (read)
                read(w);
            ended = true;
        };
        // Some workers may already be under way when they get here, and starting a finished one
        // would run it a second time.
        if (!worker->isRunning() && !worker->isFinished())
            worker->start();
        ASSERT_TRUE(runEventsUntil([&] { return ended; }));
        // processEvents() outside a running event loop does not carry out deleteLater(), so the
        // pending deletions are sent by hand before looking at the pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()) << "the worker did not free itself";
    }

    QTemporaryDir dir;
    FakeOpener opener;
};

// What an outside program gets must be exactly what the caller handed over, whichever
// way it is started: no shell may see it.
TEST_F(ProgramStartTest, EveryStarterPassesAnArgumentUnchanged)
{
    // Holds what a shell, a splitter or a trimmer would alter: both kinds of quotes, double
    // blanks, separators, substitutions, redirection, wildcards, variables of two systems, a
    // letter outside ASCII, a line break and a blank at the end.
    const QString nasty = QStringLiteral("it's \"quoted\" a  b; touch pwned1 $(touch pwned2) `touch pwned3` "
                                         "| & > x \\ * ~ $HOME %PATH% \u00FC\nsecond line ");
    // Writes to a temporary name and renames it afterwards, so once the final name exists its
    // content is complete. The starters that do not wait depend on this.
    const QString script = QStringLiteral("printf %s \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"");
    const QString sh = QStringLiteral("/bin/sh");

    // start returns whether the route reported the success that is expected of it, not whether the
    // output is right; the loop below checks that.
    struct Starter {
        const char *name;
        std::function<bool(const QStringList &args)> start;
    };
    const std::vector<Starter> starters = {
        {"TStartAndWait, waiting",
         [&](const QStringList &args) {
             bool ok = false;
             runToEnd<TStartAndWait>(TStartAndWait::Create(sh, args, dir.path(), false, false, true, OneDay),
                                     [&](TStartAndWait &w) { ok = w.Success && w.ExitCode == 0; });
             return ok;
         }},
        {"TStartAndWait, not waiting",
         [&](const QStringList &args) {
             bool ok = false;
             // Without waiting there is no exit code to report, so success comes with -1 instead
             // of 0.
             runToEnd<TStartAndWait>(TStartAndWait::Create(sh, args, dir.path(), false, false, false, OneDay),
                                     [&](TStartAndWait &w) { ok = w.Success && w.ExitCode == -1; });
             return ok;
         }},
        {"TStartShellExecute",
         [&](const QStringList &args) {
             bool ok = false;
             runToEnd<TStartShellExecute>(TStartShellExecute::Create(sh, args, dir.path()),
                                          [&](TStartShellExecute &w) { ok = w.Success; });
             return ok;
         }},
        {"TStartExe",
         [&](const QStringList &args) {
             bool ok = false;
             // This worker reports no success flag that is used here; a process id above 0 is the
             // sign that the program started.
             runToEnd<TStartExe>(TStartExe::Create(sh, args), [&](TStartExe &w) { ok = w.ProcessId > 0; });
             return ok;
         }},
        {"RunProgram", [&](const QStringList &args) { return RunProgram(sh, args, dir.path(), true); }},
        {"RunConsoleCommand",
         [&](const QStringList &args) {
             QString out, err;
             // Begins as a failure, so the 0 checked below must have been stored by the call.
             int code = 1;
             return RunConsoleCommand(sh, args, out, err, code) && code == 0;
         }},
    };

    for (const Starter &s : starters) {
        SCOPED_TRACE(s.name);
        // Each starter gets a file of its own, such as "TStartAndWait,_not_waiting", so the output
        // of an earlier one cannot pass for that of a later one.
        const QString out = path(QString::fromLatin1(s.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        // After -c and the script, the shell takes the next argument as $0, so "sh" fills that
        // place, the difficult text becomes $1 and the output file $2.
        ASSERT_TRUE(s.start({QStringLiteral("-c"), script, QStringLiteral("sh"), nasty, out}));
        // Starters that do not wait return while the script may still be running.
        ASSERT_TRUE(runEventsUntil([&] { return QFile::exists(out); }));
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), nasty);
    }
    // A shell that had interpreted the text would have run touch in the working folder, or in the
    // test's own current folder for starters that were given none.
    for (const QString &d : {dir.path(), QDir::currentPath()})
        for (const char *p : {"pwned1", "pwned2", "pwned3"})
            EXPECT_FALSE(QFile::exists(QDir(d).filePath(QLatin1String(p)))) << p << " in " << d.toStdString();
}

TEST_F(ProgramStartTest, ReportsHowTheProgramEnded)
{
    const QString sh = QStringLiteral("/bin/sh");
    // The two routes agree on codes a program returns itself but differ for one killed by a
    // signal: the worker gives 1 and the console command -1.
    struct Case {
        const char *script;
        bool success;
        int waitedCode;  // TStartAndWait.ExitCode
        int consoleCode; // RunConsoleCommand's ExitCode
    };
    // Success means that the program ended by itself, whatever its code: "exit 3" is a success
    // with code 3.
    const Case cases[] = {
        {"exit 0", true, 0, 0},
        {"exit 3", true, 3, 3},
        {"exit 255", true, 255, 255},
        // killed by a signal: no exit code of its own, and never a 0
        {"kill -9 $$", false, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const QStringList args{QStringLiteral("-c"), QLatin1String(c.script)};
        // The true and false after the folder must come back as Flag1 and Flag2; the true after
        // them asks the worker to wait for the end.
        runToEnd<TStartAndWait>(TStartAndWait::Create(sh, args, QString(), true, false, true, OneDay),
                                [&](TStartAndWait &w) {
                                    EXPECT_TRUE(w.Started);
                                    EXPECT_EQ(w.Success, c.success);
                                    EXPECT_EQ(w.ExitCode, c.waitedCode);
                                    EXPECT_FALSE(w.TimedOut);
                                    EXPECT_TRUE(w.Done);
                                    EXPECT_TRUE(w.Flag1);
                                    EXPECT_FALSE(w.Flag2);
                                });
        QString out, err;
        // A value that no case expects, so a code left unset shows up.
        int code = 12345;
        // The return value only tells that the program was started and followed to its end; it is
        // true even for the killed one.
        EXPECT_TRUE(RunConsoleCommand(sh, args, out, err, code));
        EXPECT_EQ(code, c.consoleCode);
    }
}

TEST_F(ProgramStartTest, ConsoleCommandKeepsBothOutputsApart)
{
    QString out, err;
    int code = 0;
    // The script's read must meet the end of its input at once and fail, which prints "no-input".
    // With an open input the command would wait there instead.
    ASSERT_TRUE(RunConsoleCommand(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("echo one; echo warn >&2; echo two; read x || echo no-input")},
        out, err, code));
    EXPECT_EQ(out, QStringLiteral("one\ntwo\nno-input\n"));
    EXPECT_EQ(err, QStringLiteral("warn\n"));
    EXPECT_EQ(code, 0);
}

TEST_F(ProgramStartTest, AHangingConsoleCommandIsKilledAtItsTimeLimit)
{
    const QString pidFile = path(QStringLiteral("pid"));
    QString out, err;
    int code = 0;
    // The limit of 300 is far below the 600 seconds of sleep. exec puts sleep in the place of the
    // shell under the same process id, so the id in the file is that of the program to be killed.
    // The result is still true, as the program did start.
    EXPECT_TRUE(RunConsoleCommand(QStringLiteral("/bin/sh"),
                                  {QStringLiteral("-c"),
                                   QStringLiteral("echo $$ > \"$1\"; echo started; exec sleep 600"),
                                   QStringLiteral("sh"), pidFile},
                                  out, err, code, 300));
    EXPECT_EQ(code, -1);
    // What was printed before the kill is kept.
    EXPECT_EQ(out, QStringLiteral("started\n"));
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An ended process that nobody has waited for still has its entry in /proc, so a missing entry
    // proves that it was both killed and collected.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(f.readAll().trimmed())));
}

// A click while the window waits for a program must not start the clicked action inside
// that wait; it is delivered once the program has ended.
TEST_F(ProgramStartTest, RunProgramHoldsUserInputUntilTheProgramEnded)
{
    QPushButton button(QStringLiteral("Go"));
    button.resize(80, 30);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    int waits = 0;
    // Stays -1 if the third call of the wait handler is never reached, which then fails the check
    // for 0.
    int clicksDuringWait = -1;
    EXPECT_TRUE(RunProgram(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 600")}, QString(), true,
        [&](qint64, bool &abort) {
            // The first call posts a click at the middle of the 80 by 30 button. The next rounds
            // give the wait a chance to deliver it, and the third notes the count and aborts,
            // which ends the sleep.
            if (++waits == 1) {
                const QPointF at(40, 15);
                const QPointF global = button.mapToGlobal(at);
                // Posted, not sent, so the click lies in the event queue as real input would; the
                // queue takes ownership of the event.
                QCoreApplication::postEvent(&button,
                                            new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(&button,
                                            new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            }
            if (waits == 3) {
                clicksDuringWait = clicks;
                abort = true;
            }
        }));
    EXPECT_EQ(clicksDuringWait, 0);
    // Nothing has handled events since the wait ended, so the click is still pending here. The run
    // below delivers it, and the count goes from 0 to 1.
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(runEventsUntil([&] { return clicks == 1; }));
}

TEST_F(ProgramStartTest, ProgramOutlivingItsTimeOutIsKilledAndReportedAsTimedOut)
{
    const QString pidFile = path(QStringLiteral("pid"));
    int progressReports = 0;
    auto *w = TStartAndWait::Create(QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$1\"; exec sleep 600"),
                                     QStringLiteral("sh"), pidFile},
                                    QString(), false, false, true, 2 * Second);
    // Set before the worker is handed over for its run, so no report can be missed.
    w->OnProgress = [&](TStartAndWait &, int, TDateTime) { ++progressReports; };
    runToEnd<TStartAndWait>(w, [](TStartAndWait &w) {
        EXPECT_TRUE(w.Started);
        EXPECT_TRUE(w.TimedOut);
        EXPECT_FALSE(w.Success);
        // Which code a killed program gets is left open here; it must only not look like a normal
        // end.
        EXPECT_NE(w.ExitCode, 0);
        EXPECT_TRUE(w.Done);
    });
    EXPECT_GT(progressReports, 0);
    // The worker only ends once the program is gone; its process must not linger either.
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pid = f.readAll().trimmed();
    // An empty id would turn the path below into /proc/ itself, which exists, and the check would
    // fail for a misleading reason.
    ASSERT_FALSE(pid.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)));
}

// Progress goes to the main thread with the caller's text id, before the end handler; while
// the program ends it stops, but the wait itself goes on (the end waits for its dismounts).
TEST_F(ProgramStartTest, ProgressReachesTheMainThreadUnlessTerminating)
{
    for (const bool terminating : {false, true}) {
        SCOPED_TRACE(terminating ? "terminating" : "running");
        // Set before the worker exists, so its whole run falls into the ending phase.
        Terminating = terminating;
        std::vector<TDateTime> elapsed;
        bool ended = false;
        // Half a second leaves time for at least one report, and the exit code 4 shows in both
        // rounds that the worker waited for the real end.
        auto *w = TStartAndWait::Create(QStringLiteral("/bin/sh"),
                                        {QStringLiteral("-c"), QStringLiteral("sleep 0.5; exit 4")},
                                        QString(), false, false, true, OneDay);
        w->SetProgressTextId(1285);
        w->OnProgress = [&](TStartAndWait &, int id, TDateTime e) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            EXPECT_EQ(id, 1285);
            // ended is set by the end handler, so this fails if a report arrives after it.
            EXPECT_FALSE(ended);
            elapsed.push_back(e);
        };
        runToEnd<TStartAndWait>(w, [&](TStartAndWait &w) {
            EXPECT_EQ(w.ExitCode, 4);
            ended = true;
        });
        if (terminating) {
            EXPECT_TRUE(elapsed.empty());
        } else {
            ASSERT_FALSE(elapsed.empty());
            EXPECT_GT(elapsed.front(), 0.0);
            // Equal neighbours are allowed; the elapsed time must only never go back.
            EXPECT_TRUE(std::is_sorted(elapsed.begin(), elapsed.end()));
        }
    }
}

TEST_F(ProgramStartTest, MissingProgramIsReportedAsNotStarted)
{
    const QString missing = path(QStringLiteral("no-such-program"));
    runToEnd<TStartAndWait>(TStartAndWait::Create(missing, {}, QString(), false, false, true, OneDay),
                            [](TStartAndWait &w) {
                                EXPECT_FALSE(w.Started);
                                EXPECT_FALSE(w.Success);
                                // A program that never ran gives 1 here, the same code as a killed
                                // one; Started tells the two apart.
                                EXPECT_EQ(w.ExitCode, 1);
                                EXPECT_TRUE(w.Done);
                            });
    runToEnd<TStartShellExecute>(TStartShellExecute::Create(missing, {}, QString()),
                                 [](TStartShellExecute &w) { EXPECT_FALSE(w.Success); });
    runToEnd<TStartExe>(TStartExe::Create(missing, {}), [](TStartExe &w) { EXPECT_EQ(w.ProcessId, 0); });
    EXPECT_FALSE(RunProgram(missing, {}, QString(), true));
    // Even without waiting, a program that cannot be started is reported at once.
    EXPECT_FALSE(RunProgram(missing, {}, QString(), false));
    // Filled beforehand to show that a failed start empties both texts and does not leave old
    // output behind.
    QString out = QStringLiteral("x"), err = QStringLiteral("x");
    int code = 0;
    EXPECT_FALSE(RunConsoleCommand(missing, {}, out, err, code));
    EXPECT_TRUE(out.isEmpty() && err.isEmpty());
    EXPECT_EQ(code, -1);

    // A program whose working folder does not exist cannot start either.
    EXPECT_FALSE(RunProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("true")},
                            path(QStringLiteral("no-such-folder")), true));
    // A missing target is an error in itself and is not passed to the desktop as a last resort.
    EXPECT_TRUE(opener.calls().empty());
}

// Documents, folders and addresses go to the desktop's handler, with the working folder and
// as absolute paths; arguments are a program's business only.
TEST_F(ProgramStartTest, DocumentsAndAddressesGoToTheDesktop)
{
    // A name that starts with a dash would look like an option to the program that opens it if it
    // were passed on as it stands.
    writeFile(QStringLiteral("-rf notes.txt"), "text\r\n");
    const QString doc = path(QStringLiteral("-rf notes.txt"));
    const QString url = QStringLiteral("https://example.org/a?b=1&c=$(x)");

    for (const bool answer : {true, false}) {
        opener.answer = answer;
        runToEnd<TStartAndWait>(TStartAndWait::Create(QStringLiteral("-rf notes.txt"), {QStringLiteral("-x")},
                                                      dir.path(), false, false, true, OneDay),
                                [&](TStartAndWait &w) {
                                    EXPECT_EQ(w.Success, answer);
                                    // The desktop gives no exit code, so an accepted document
                                    // yields -1 although waiting was asked for, and a refused one
                                    // yields 1.
                                    EXPECT_EQ(w.ExitCode, answer ? -1 : 1);
                                });
    }
    opener.answer = true;
    runToEnd<TStartShellExecute>(TStartShellExecute::Create(url, {QStringLiteral("-x")}, QString()));
    // The quotes around the name are taken off: the recorded call holds the bare path.
    EXPECT_TRUE(RunProgram(QLatin1Char('"') + doc + QLatin1Char('"'), {}, dir.path(), true));
    runToEnd<TStartExe>(TStartExe::Create(doc, {}), [](TStartExe &w) { EXPECT_EQ(w.ProcessId, 0); });

    using Call = std::pair<QString, QString>;
    // Five starts leave four calls: two from the loop, one for the address and one from
    // RunProgram. TStartExe does not turn to the desktop, so its document is simply not started.
    EXPECT_EQ(opener.calls(),
              (std::vector<Call>{{doc, dir.path()}, {doc, dir.path()}, {url, QString()}, {doc, dir.path()}}));
}

TEST_F(ProgramStartTest, ClassifiesShellTargets)
{
    writeFile(QStringLiteral("script"), "#!/bin/sh\nexit 0\n", true);
    writeFile(QStringLiteral("script-not-executable"), "#!/bin/sh\nexit 0\n");
    // Executable but still a document: on some file systems, such as those on many memory sticks,
    // every file carries that right, so it cannot decide alone.
    writeFile(QStringLiteral("page on stick.html"), "<html></html>", true);
    QDir(dir.path()).mkdir(QStringLiteral("folder"));

    using K = ShellTargetKind;
    struct Case {
        QString name;
        QString dir;
        K kind;
        QString path; // empty: not checked
    };
    const QString d = dir.path();
    // The same script text is a program with the execute right and a document without it. Names
    // without a path are looked up in the given folder, or on the search path when they are
    // programs.
    const Case cases[] = {
        {QStringLiteral("/bin/sh"), {}, K::Program, {}},
        {QStringLiteral("sh"), {}, K::Program, {}}, // found on the search path
        {QStringLiteral("script"), d, K::Program, path(QStringLiteral("script"))},
        {path(QStringLiteral("script-not-executable")), {}, K::Document, {}},
        {QStringLiteral("\"page on stick.html\""), d, K::Document,
         path(QStringLiteral("page on stick.html"))},
        {QStringLiteral("folder"), d, K::Document, path(QStringLiteral("folder"))},
        {QStringLiteral("https://example.org/x"), {}, K::Url, QStringLiteral("https://example.org/x")},
        {QStringLiteral("mailto:someone@example.org"), {}, K::Url, {}},
        {QStringLiteral("no-such-file"), d, K::Missing, {}},
        {QString(), d, K::Missing, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const ShellTarget t = ClassifyShellTarget(c.name, c.dir);
        EXPECT_EQ(t.Kind, c.kind);
        if (!c.path.isEmpty()) {
            EXPECT_EQ(t.Path, c.path);
        }
    }
}

// A program of a common name planted in the folder the clock was started from (or in an
// empty or relative PATH entry) is never the one that runs.
TEST_F(ProgramStartTest, ABareNameIsNeverTakenFromTheCurrentFolder)
{
    writeFile(QStringLiteral("sh"), "#!/bin/sh\nexit 0\n", true);
    writeFile(QStringLiteral("planted"), "#!/bin/sh\nexit 0\n", true);
    // The current folder and PATH belong to the whole process and later tests need them, so both
    // are put back below. The checks in between do not leave the test early, so the restoring is
    // reached.
    const QString oldCwd = QDir::currentPath();
    const QByteArray oldPath = qgetenv("PATH");
    QDir::setCurrent(dir.path());
    // An empty entry in PATH, at the start or between two colons, traditionally means the current
    // folder, just as "." does.
    for (const char *path : {"/usr/bin:/bin", ":/usr/bin:/bin", ".:/usr/bin:/bin", "/usr/bin::/bin"}) {
        SCOPED_TRACE(path);
        qputenv("PATH", path);
        const ShellTarget sh = ClassifyShellTarget(QStringLiteral("sh"), QString());
        EXPECT_EQ(sh.Kind, ShellTargetKind::Program);
        // The loop variable hides the fixture's path(), hence the this->.
        EXPECT_NE(sh.Path, this->path(QStringLiteral("sh")));
        EXPECT_TRUE(sh.Path.startsWith(u'/'));
        // This name exists only in the current folder, so finding it at all would mean that folder
        // was searched.
        EXPECT_EQ(ClassifyShellTarget(QStringLiteral("planted"), QString()).Kind, ShellTargetKind::Missing);
        EXPECT_EQ(FindOnPath(QStringLiteral("planted")), QString());
    }
    qputenv("PATH", oldPath);
    QDir::setCurrent(oldCwd);
    // A folder given on purpose is still looked in.
    EXPECT_EQ(ClassifyShellTarget(QStringLiteral("planted"), dir.path()).Path,
              path(QStringLiteral("planted")));
}

TEST_F(ProgramStartTest, SplitsStoredParameterTextWithoutInterpretingIt)
{
    // Quotes hold blanks together, and an empty pair gives an empty argument. Inside quotes a
    // doubled quote stands for one; a backslash makes the next quote literal, and two before a
    // closing quote give one. Any other backslash stays, so a\b is unchanged.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("/q /v \"/media/a b/v.hc\" /p \"\""),
         {QStringLiteral("/q"), QStringLiteral("/v"), QStringLiteral("/media/a b/v.hc"), QStringLiteral("/p"),
          QString()}},
        {QStringLiteral("$(x) ;ls `y` a|b $HOME *"),
         {QStringLiteral("$(x)"), QStringLiteral(";ls"), QStringLiteral("`y`"), QStringLiteral("a|b"),
          QStringLiteral("$HOME"), QStringLiteral("*")}},
        {QStringLiteral("say \"he said \"\"hi\"\"\""),
         {QStringLiteral("say"), QStringLiteral("he said \"hi\"")}},
        {QStringLiteral("a\\b \\\"x\\\" \"c\\\\\" d"),
         {QStringLiteral("a\\b"), QStringLiteral("\"x\""), QStringLiteral("c\\"), QStringLiteral("d")}},
        {QStringLiteral("  lots   of\tblanks "),
         {QStringLiteral("lots"), QStringLiteral("of"), QStringLiteral("blanks")}},
        {QString(), {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(SplitParameters(text), expected) << text.toStdString();
}

TEST_F(ProgramStartTest, RunProgramKillsWhenTheWaitIsAborted)
{
    int calls = 0;
    qint64 seenPid = 0;
    // True although the program was killed: the abort ends the wait, but the start had succeeded.
    EXPECT_TRUE(RunProgram(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("exec sleep 600")}, QString(), true,
                           [&](qint64 pid, bool &abort) {
                               ++calls;
                               seenPid = pid;
                               abort = true;
                           }));
    EXPECT_EQ(calls, 1); // once aborted, the wait only waits for the end
    ASSERT_GT(seenPid, 0);
    // The process is already gone when RunProgram returns, so an abort does not leave it running
    // in the background.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(seenPid)));
}

} // namespace
