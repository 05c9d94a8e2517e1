#include "foundation/ProgramStart.h"
#include "foundation/Delay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QtDebug>
#include <unistd.h>

#include "foundation/DateTime.h"
#include "platform/DesktopOpen.h"
#include "platform/RegularFile.h"

namespace
{

QString unquotedFileName(const QString &s)
{
    const QString t = s.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t;
}

// A scheme of two letters or more, so that "C:\x" or a plain path is never taken for a URL.
bool looksLikeUrl(const QString &s)
{
    if (s.startsWith(QLatin1Char('/')))
        return false;
    const QUrl url(s, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() >= 2;
}

// A program started with a wait writes to the program's own outputs, as a detached one does;
// it reads nothing.
void prepare(QProcess &p, const QString &program, const QStringList &args, const QString &dir)
{
    p.setProgram(program);
    p.setArguments(args);
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
}

} // namespace

bool IsProgramFile(const QString &Path)
{
    const QFileInfo fi(Path);
    if (!fi.isFile() || !fi.isExecutable())
        return false;
    const int fd = platform::openRegularFile(Path);
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const QByteArray head = f.read(4);
    return head == QByteArrayLiteral("\x7F"
                                     "ELF") ||
           head.startsWith("#!");
}

QString FindOnPath(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    // Empty and relative entries would stand for the current folder: they are skipped.
    const QStringList dirs = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &d : dirs) {
        if (!QDir::isAbsolutePath(d))
            continue;
        const QFileInfo fi(QDir(d).absoluteFilePath(name));
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    return {};
}

ShellTarget ClassifyShellTarget(const QString &FileName, const QString &Dir)
{
    const QString name = unquotedFileName(FileName);
    if (name.isEmpty())
        return {};
    if (looksLikeUrl(name))
        return {ShellTargetKind::Url, name};

    const bool bare = !name.contains(QLatin1Char('/'));
    // A bare name without a folder of its own is a program on PATH: a file of that name in
    // whatever folder the program was started from is never taken.
    if (!bare || !Dir.isEmpty()) {
        const QDir base(Dir.isEmpty() ? QDir::currentPath() : Dir);
        const QFileInfo fi(base.absoluteFilePath(name));
        if (fi.exists()) {
            const QString path = fi.absoluteFilePath();
            return {IsProgramFile(path) ? ShellTargetKind::Program : ShellTargetKind::Document, path};
        }
    }
    if (bare) {
        const QString found = FindOnPath(name);
        if (!found.isEmpty() && IsProgramFile(found))
            return {ShellTargetKind::Program, found};
    }
    return {};
}

QStringList SplitParameters(const QString &Params)
{
    // The rules Windows programs apply to their command line, which is what stored parameter
    // texts were written for: backslashes are literal unless they precede a double quote.
    QStringList args;
    QString arg;
    bool inQuotes = false;
    bool haveArg = false; // keeps "" as an empty argument
    const qsizetype n = Params.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Params.at(i);
        if (c == QLatin1Char('\\')) {
            qsizetype slashes = 0;
            while (i < n && Params.at(i) == QLatin1Char('\\')) {
                ++slashes;
                ++i;
            }
            if (i < n && Params.at(i) == QLatin1Char('"')) {
                arg += QString(slashes / 2, QLatin1Char('\\'));
                if (slashes % 2) { // an escaped quote; an even run leaves the quote to open or close
                    arg += QLatin1Char('"');
                    ++i;
                }
            } else {
                arg += QString(slashes, QLatin1Char('\\'));
            }
            haveArg = true;
        } else if (c == QLatin1Char('"')) {
            haveArg = true;
            if (inQuotes && i + 1 < n && Params.at(i + 1) == QLatin1Char('"')) {
                arg += QLatin1Char('"');
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
        } else if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (haveArg)
                args << arg;
            arg.clear();
            haveArg = false;
            ++i;
        } else {
            arg += c;
            haveArg = true;
            ++i;
        }
    }
    if (haveArg)
        args << arg;
    return args;
}

bool ShellStart(const QString &FileName, const QStringList &Params, const QString &Dir, qint64 *ProcessId)
{
    if (ProcessId)
        *ProcessId = 0;
    const ShellTarget target = ClassifyShellTarget(FileName, Dir);
    switch (target.Kind) {
    case ShellTargetKind::Missing:
        return false;
    case ShellTargetKind::Program:
        return QProcess::startDetached(target.Path, Params, Dir, ProcessId);
    case ShellTargetKind::Document:
    case ShellTargetKind::Url:
        return platform::desktopOpener().open(target.Path, Dir);
    }
    return false;
}

// --- TSelfFreeingThread ---

TSelfFreeingThread::TSelfFreeingThread()
{
    // The end handler must run where the caller's windows live, even when a worker is created
    // from another worker.
    if (QCoreApplication *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    connect(
        this, &QThread::finished, this,
        [this] {
            callEndHandler();
            deleteLater();
        },
        Qt::QueuedConnection);
}

// --- TStartAndWait ---

TStartAndWait::TStartAndWait(const QString &FileName, const QStringList &Params, const QString &Dir,
                             bool Flag1, bool Flag2, bool Wait, TDateTime TimeOut)
    : FileName(FileName), Params(Params), Dir(Dir), Wait(Wait), TimeOut(TimeOut), Flag1(Flag1), Flag2(Flag2)
{
    m_sinceCreation.start();
}

TStartAndWait *TStartAndWait::Create(const QString &FileName, const QStringList &Params, const QString &Dir,
                                     bool Flag1, bool Flag2, bool Wait, TDateTime TimeOut)
{
    return new TStartAndWait(FileName, Params, Dir, Flag1, Flag2, Wait, TimeOut);
}

void TStartAndWait::reportProgress(qint64 elapsedMs)
{
    if (!OnProgress || Terminating)
        return;
    const int id = ProgressTextId;
    const TDateTime elapsed = double(elapsedMs) / MSecsPerDay;
    QMetaObject::invokeMethod(
        this,
        [this, id, elapsed] {
            if (OnProgress && !Terminating)
                OnProgress(*this, id, elapsed);
        },
        Qt::QueuedConnection);
}

void TStartAndWait::run()
{
    const ShellTarget target = ClassifyShellTarget(FileName, Dir);
    if (target.Kind == ShellTargetKind::Missing) {
        Done = true;
        return;
    }
    if (target.Kind != ShellTargetKind::Program || !Wait) {
        Started = Success = ShellStart(FileName, Params, Dir);
        if (Started)
            ExitCode = -1;
        Done = true;
        return;
    }

    // The volume tools also run while the program ends (a dismount at the end is waited for),
    // so Terminating only silences the progress reports; TimeOut bounds every wait.
    QProcess p;
    prepare(p, target.Path, Params, Dir);
    p.start();
    if (!p.waitForStarted(-1)) {
        Done = true;
        return;
    }
    Started = true;
    const qint64 limitMs = qMax<qint64>(0, qRound64(TimeOut * MSecsPerDay));
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning)
            break;
        const qint64 elapsed = m_sinceCreation.elapsed();
        if (elapsed > limitMs) {
            p.kill();
            p.waitForFinished(-1);
            TimedOut = true;
            break;
        }
        reportProgress(elapsed);
    }
    if (!TimedOut && p.exitStatus() == QProcess::NormalExit) {
        ExitCode = p.exitCode();
        Success = true;
    }
    // Gives what the program changed (a mounted drive, a written file) a moment to show
    // before the end handler looks at it.
    msleep(500);
    Done = true;
}

void TStartAndWait::callEndHandler()
{
    if (OnTerminate)
        OnTerminate(*this);
}

// --- TStartShellExecute ---

TStartShellExecute::TStartShellExecute(const QString &FileName, const QStringList &Params, const QString &Dir)
    : FileName(FileName), Params(Params), Dir(Dir)
{
}

TStartShellExecute *TStartShellExecute::Create(const QString &FileName, const QStringList &Params,
                                               const QString &Dir)
{
    auto *t = new TStartShellExecute(FileName, Params, Dir);
    t->start();
    return t;
}

void TStartShellExecute::run()
{
    Success = ShellStart(FileName, Params, Dir);
    if (!Success)
        qWarning().noquote() << "Could not open" << FileName;
}

void TStartShellExecute::callEndHandler()
{
    if (OnTerminate)
        OnTerminate(*this);
}

// --- TStartExe ---

TStartExe::TStartExe(const QString &FileName, const QStringList &Params) : FileName(FileName), Params(Params)
{
}

TStartExe *TStartExe::Create(const QString &FileName, const QStringList &Params)
{
    return new TStartExe(FileName, Params);
}

void TStartExe::run()
{
    const ShellTarget target = ClassifyShellTarget(FileName, QString());
    if (target.Kind != ShellTargetKind::Program)
        return;
    qint64 pid = 0;
    if (QProcess::startDetached(target.Path, Params, QString(), &pid))
        ProcessId = pid;
}

void TStartExe::callEndHandler()
{
    if (OnTerminate)
        OnTerminate(*this);
}

// --- blocking starts ---

bool RunProgram(const QString &FileName, const QStringList &Params, const QString &Dir, bool Wait,
                const TWaitEvent &OnWait)
{
    const ShellTarget target = ClassifyShellTarget(FileName, Dir);
    if (target.Kind != ShellTargetKind::Program || !Wait)
        return ShellStart(FileName, Params, Dir);

    QProcess p;
    prepare(p, target.Path, Params, Dir);
    p.start();
    if (!p.waitForStarted(-1))
        return false;
    bool killed = false;
    // The window stays painted but takes no input while the program runs: a click could
    // otherwise start the same action again inside this wait.
    const DelayScope holdInput;
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(50)) {
        if (p.state() == QProcess::NotRunning)
            break;
        if (OnWait && !killed) {
            bool abort = false;
            OnWait(p.processId(), abort);
            if (abort) {
                p.kill();
                killed = true;
            }
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

bool RunConsoleCommand(const QString &Program, const QStringList &Arguments, QString &StdOut, QString &StdErr,
                       int &ExitCode, int TimeoutMs)
{
    StdOut.clear();
    StdErr.clear();
    ExitCode = -1;
    QProcess p;
    p.setProgram(Program);
    p.setArguments(Arguments);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(-1))
        return false;
    // QProcess drains both pipes while it waits, so a chatty program never blocks on a full pipe.
    // A program that hangs is killed at the time limit (ExitCode stays -1).
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        p.waitForFinished(-1);
    }
    StdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    StdErr = QString::fromLocal8Bit(p.readAllStandardError());
    if (p.exitStatus() == QProcess::NormalExit)
        ExitCode = p.exitCode();
    return true;
}
