#pragma once
// Starting other programs and opening documents and web pages.
//
// Programs always receive their arguments as a list, one entry per argument, and are never
// run through a shell, so no quote, blank, ";", "$(...)" or backtick in an argument can change
// what runs. "Shell start" means what a desktop user expects from a double click: a program
// file is started with the arguments, a document, folder or web address goes to the desktop's
// handler for it (platform::desktopOpener).
//
// The worker threads below do one job each and free themselves. They are created on (or moved
// to) the main thread's side: their end-of-thread handler (OnTerminate) and progress reports
// run on the main thread, where the caller reads the results. A pointer to a worker stays
// valid until its end handler has returned.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>

#include "foundation/ProgramState.h"

// What a shell start would do with a name.
enum class ShellTargetKind {
    Missing,  // no such file, and no program of that name on the search path
    Program,  // an executable program file (ELF or "#!" script with the execute bit)
    Document, // any other existing file or folder
    Url,      // a web or mail address: anything with a scheme of two or more letters
};

struct ShellTarget {
    ShellTargetKind Kind = ShellTargetKind::Missing;
    QString Path; // the absolute path, the program found on the search path, or the URL
};

// Decides how FileName would be started. Enclosing double quotes are removed. A relative name
// with a folder part is looked up in Dir (the current folder when Dir is empty); a bare name
// is looked up in Dir when one is given, then on the search path, never in the current folder.
ShellTarget ClassifyShellTarget(const QString &FileName, const QString &Dir);

// The executable file of a bare name in the absolute folders of PATH (empty and relative
// entries, which would mean the current folder, are skipped); empty when there is none.
QString FindOnPath(const QString &name);

// True for a regular file with the execute bit that the kernel would run itself: an ELF
// binary or a script starting with "#!". (A document on a FAT stick has the execute bit too.)
bool IsProgramFile(const QString &Path);

// Splits a stored parameter text (as typed in a settings field) into arguments the way a
// Windows program splits its command line: blanks separate, double quotes group ("" inside
// quotes is one quote, \" is a quote), "" alone is an empty argument; nothing else, no "$",
// ";" or backtick, means anything.
QStringList SplitParameters(const QString &Params);

// Starts FileName as described at the top without waiting: programs detached with Params in
// Dir, everything else through the desktop's handler (Params then play no part). ProcessId,
// when given, receives the started program's id (0 when none). False when nothing started.
bool ShellStart(const QString &FileName, const QStringList &Params, const QString &Dir,
                qint64 *ProcessId = nullptr);

// Base of the self-freeing workers: after run() the end handler runs on the main thread,
// then the object is deleted.
class TSelfFreeingThread : public QThread
{
    Q_OBJECT
protected:
    TSelfFreeingThread();
    virtual void callEndHandler() = 0;
};

// Starts a program and, when asked, waits for it with a time-out, reporting progress.
// Created suspended: set OnProgress and OnTerminate, then start() it.
class TStartAndWait final : public TSelfFreeingThread
{
    Q_OBJECT
public:
    using TProgressEvent = std::function<void(TStartAndWait &Sender, int TextId, TDateTime Elapsed)>;
    using TEndEvent = std::function<void(TStartAndWait &Sender)>;

    // TimeOut is a day fraction, measured from creation; it applies only with Wait.
    static TStartAndWait *Create(const QString &FileName, const QStringList &Params, const QString &Dir,
                                 bool Flag1, bool Flag2, bool Wait, TDateTime TimeOut);
    void SetProgressTextId(int Id) { ProgressTextId = Id; }

    const QString FileName;
    const QStringList Params;
    const QString Dir;
    const bool Wait;
    const TDateTime TimeOut;
    bool Flag1, Flag2; // kept for the end handler only

    // Results, to be read in the end handler.
    bool Started = false;  // the program was started or the document handed on
    bool Success = false;  // started, and when waited for: ended by itself with its exit code read
    bool TimedOut = false; // outlived TimeOut and was killed
    int ExitCode = 1;      // 1 until known (also after a time-out or a crash); -1 when started but not
                           // waited for (documents and addresses are never waited for)
    std::atomic<bool> Done{false};

    int ProgressTextId = 0;
    TProgressEvent OnProgress; // on the main thread, every 100 ms while waiting; not while Terminating
    TEndEvent OnTerminate;

protected:
    void run() override;
    void callEndHandler() override;

private:
    TStartAndWait(const QString &FileName, const QStringList &Params, const QString &Dir, bool Flag1,
                  bool Flag2, bool Wait, TDateTime TimeOut);
    void reportProgress(qint64 elapsedMs);
    QElapsedTimer m_sinceCreation;
};

// Shell start (see ShellStart) on a worker, so that the main thread never waits for the
// desktop. Starts at once.
class TStartShellExecute final : public TSelfFreeingThread
{
    Q_OBJECT
public:
    using TEndEvent = std::function<void(TStartShellExecute &Sender)>;

    static TStartShellExecute *Create(const QString &FileName, const QStringList &Params, const QString &Dir);

    const QString FileName;
    const QStringList Params;
    const QString Dir;
    bool Success = false; // read in OnTerminate; a failure is also logged
    TEndEvent OnTerminate;

protected:
    void run() override;
    void callEndHandler() override;

private:
    TStartShellExecute(const QString &FileName, const QStringList &Params, const QString &Dir);
};

// Starts a program file (nothing else) detached, keeping its process id. Created suspended:
// set OnTerminate, then start() it; the handler runs right after the program was started.
class TStartExe final : public TSelfFreeingThread
{
    Q_OBJECT
public:
    using TEndEvent = std::function<void(TStartExe &Sender)>;

    static TStartExe *Create(const QString &FileName, const QStringList &Params);

    const QString FileName;
    const QStringList Params;
    qint64 ProcessId = 0; // 0 when not started or FileName is no program
    TEndEvent OnTerminate;

protected:
    void run() override;
    void callEndHandler() override;

private:
    TStartExe(const QString &FileName, const QStringList &Params);
};

// Called while RunProgram waits; setting Abort kills the program.
using TWaitEvent = std::function<void(qint64 ProcessId, bool &Abort)>;

// Starts FileName in the calling thread. A program is started in Dir (the current folder when
// empty); with Wait the call returns only when it has ended, calling OnWait and handling the
// thread's events every 50 ms, except user input, which is held back until the end (as Delay
// holds it). Anything else is opened through the desktop's handler with Dir
// as working folder. True when the program started or the handler accepted the file.
bool RunProgram(const QString &FileName, const QStringList &Params, const QString &Dir, bool Wait,
                const TWaitEvent &OnWait = {});

// Runs Program with Arguments in the current folder, without input, and waits for its end,
// at most TimeoutMs (then it is killed). StdOut and StdErr receive its two outputs
// separately. ExitCode is the program's exit code, or -1 when it did not end by itself
// (killed by a signal or at the time limit) or did not start. False when it could not be
// started; the outputs are then empty.
bool RunConsoleCommand(const QString &Program, const QStringList &Arguments, QString &StdOut, QString &StdErr,
                       int &ExitCode, int TimeoutMs = 60000);
