/*
 * Turns the description of a volume into a list of commands and runs them one at a time, with the
 * secrets sent through standard input. runVolume() tries udisks2 first where a bus is set and
 * falls back to the commands when the outcome is NotOffered. next() starts one command, whose
 * signals either lead to the following one or to done(). A non-null m_process means that a command
 * is under way, and one deadline covers the whole list. The mount table functions work apart from
 * this and tell whether a folder is mounted.
 */
#include "platform/VolumeTool.h"

#include "platform/UDisksVolume.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace platform
{

namespace
{
// Indexed by the hash number of the spec: 2 gives "whirlpool". Entry 0 is a placeholder, as
// MountCommands() leaves the option out for 0.
const char *const Hashes[] = {"", "sha512", "whirlpool", "sha256", "ripemd160"};

// The order has to match the order in which the program asks. With PIM 485 and password "abc",
// pimFirst gives "485", "abc", otherwise "abc", "485", each ended by a newline. Sent as input, the
// secrets stay out of the argument list, which other users can read.
QByteArray secretLines(const VolumeSpec &spec, bool pimFirst)
{
    // The PIM is asked for when one is used; without one nothing is sent for it.
    QByteArray in;
    if (pimFirst && spec.usePim)
        in += spec.pim.toUtf8() + '\n';
    in += spec.password.toUtf8() + '\n';
    if (!pimFirst && spec.usePim)
        in += spec.pim.toUtf8() + '\n';
    return in;
}

// The mount table writes blanks, tabs, newlines and backslashes as octal escapes.
QByteArray unescapeMountPath(const QByteArray &s)
{
    QByteArray out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            // "/my\040disk" becomes "/my disk": octal 40 is 32, a blank. The loop's own step
            // passes the backslash and i += 3 the digits. Where the three characters are not
            // octal, the backslash is kept.
            bool ok = false;
            const int v = s.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}
} // namespace

QString MappingName(const QString &mountPoint)
{
    // Derived from the folder alone, so dismounting finds the mapping again without a record of
    // it. Cleaning makes "/a/b/" and "/a/b" give the same name. Changing this rule would strand
    // mappings that are open at that time.
    const QByteArray h =
        QCryptographicHash::hash(QDir::cleanPath(mountPoint).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("tymclock_") + QString::fromLatin1(h.toHex().left(12));
}

QStringList ExpandKeyFiles(const QStringList &entries)
{
    QStringList files;
    for (const QString &e : entries) {
        const QFileInfo fi(e);
        // A folder stands for the files directly inside it, sorted by name, without subfolders or
        // hidden files. Other entries pass through as written, even if no such file exists.
        if (fi.isDir()) {
            QStringList inDir;
            for (const QFileInfo &f : QDir(e).entryInfoList(QDir::Files, QDir::Name))
                inDir << f.absoluteFilePath();
            files += inDir;
        } else {
            files << e;
        }
    }
    return files;
}

QList<VolumeCommand> MountCommands(const VolumeSpec &spec, const VolumeTools &tools)
{
    const QStringList keyFiles = ExpandKeyFiles(spec.keyFiles);
    if (spec.veraCryptProgram) {
        QStringList args{QStringLiteral("--text"), QStringLiteral("--stdin")};
        if (spec.trueCryptMode)
            args << QStringLiteral("--truecrypt");
        if (spec.hash > 0 && spec.hash < 5)
            args << QStringLiteral("--hash=") + QLatin1String(Hashes[spec.hash]);
        if (!spec.usePim)
            args << QStringLiteral("--pim=0"); // the default iterations: nothing to ask
        // VeraCrypt cuts this list at its commas: a name holding one would become two files.
        if (!UnusableKeyFiles(spec).isEmpty())
            return {};
        // In text mode VeraCrypt asks for what it is not told, and an unexpected question would
        // swallow a line of the input. Both options are therefore given even when there is no key
        // file.
        args << QStringLiteral("--keyfiles=") + keyFiles.join(u',');
        args << QStringLiteral("--protect-hidden=no");
        if (spec.headerBackup)
            args << QStringLiteral("--mount-options=headerbak");
        // "--" ends the options: a container or folder named "-..." stays a name.
        args << QStringLiteral("--") << spec.container << spec.mountPoint;
        return {{spec.program, args, secretLines(spec, false)}};
    }
    const QString name = MappingName(spec.mountPoint);
    QStringList open{tools.cryptsetup, QStringLiteral("open"), QStringLiteral("--type"),
                     QStringLiteral("tcrypt")};
    if (!spec.trueCryptMode)
        open << QStringLiteral("--veracrypt");
    if (spec.usePim)
        open << QStringLiteral("--veracrypt-query-pim");
    if (spec.headerBackup)
        open << QStringLiteral("--tcrypt-backup");
    for (const QString &k : keyFiles)
        open << QStringLiteral("--key-file=") + k;
    // "--" ends the options of every command: a container or folder named "-..." (say
    // "-oremount,exec") stays a name.
    open << QStringLiteral("--") << spec.container << name;
    // The mapping has to be open before it can be mounted, and the list stops at the first
    // failure. Only the first command reads secrets.
    return {{tools.elevate, open, secretLines(spec, true)},
            {tools.elevate,
             {tools.mount, QStringLiteral("--"), QStringLiteral("/dev/mapper/") + name, spec.mountPoint},
             {}}};
}

QStringList UnusableKeyFiles(const VolumeSpec &spec)
{
    QStringList out;
    // Checked after expansion, so a comma in a folder's name rules out the files inside it too.
    if (spec.veraCryptProgram)
        for (const QString &k : ExpandKeyFiles(spec.keyFiles))
            if (k.contains(u','))
                out << k;
    return out;
}

QList<VolumeCommand> DismountCommands(const VolumeSpec &spec, const VolumeTools &tools)
{
    if (spec.veraCryptProgram)
        return {
            {spec.program,
             {QStringLiteral("--text"), QStringLiteral("--dismount"), QStringLiteral("--"), spec.mountPoint},
             {}}};
    // The reverse of mounting: cryptsetup does not close a mapping that is still mounted.
    return {{tools.elevate, {tools.umount, QStringLiteral("--"), spec.mountPoint}, {}},
            {tools.elevate,
             {tools.cryptsetup, QStringLiteral("close"), QStringLiteral("--"), MappingName(spec.mountPoint)},
             {}}};
}

QList<MountEntry> ParseMountTable(const QByteArray &mountTable)
{
    QList<MountEntry> entries;
    for (const QByteArray &line : mountTable.split('\n')) {
        // Splitting at blanks comes before unescaping, since a blank inside a path is still
        // written as \040 here. The empty piece after the last newline has one field and is
        // skipped.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2)
            continue;
        entries.append({QString::fromUtf8(unescapeMountPath(fields[0])),
                        QString::fromUtf8(unescapeMountPath(fields[1])),
                        fields.size() > 2 ? QString::fromUtf8(fields[2]) : QString()});
    }
    return entries;
}

bool IsMountedIn(const QString &folder, const QByteArray &mountTable)
{
    // The table holds absolute paths without a trailing slash, so the folder is brought to that
    // form. Links are not followed here; IsMounted() does that beforehand.
    const QByteArray want = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toUtf8();
    for (const QByteArray &line : mountTable.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() >= 2 && unescapeMountPath(fields[1]) == want)
            return true;
    }
    return false;
}

bool IsMounted(const QString &folder)
{
    // A folder that is a link (where udisks2 mounted the volume) counts by where it leads.
    const QFileInfo fi(folder);
    // A link that leads nowhere gives an empty path and counts as not mounted.
    const QString where = fi.isSymLink() ? fi.canonicalFilePath() : folder;
    QFile f(QStringLiteral("/proc/self/mounts"));
    return !where.isEmpty() && f.open(QIODevice::ReadOnly) && IsMountedIn(where, f.readAll());
}

VolumeTool::VolumeTool(QObject *parent) : QObject(parent) {}

VolumeTool::~VolumeTool()
{
    if (m_process) {
        // Disconnected first, so that the end of the killed process does not call into an object
        // being destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

bool VolumeTool::run(const QList<VolumeCommand> &commands, int timeoutMs)
{
    if (m_process || commands.isEmpty())
        return false;
    m_commands = commands;
    // One deadline for the whole list: time used by the first command is missing for the second.
    m_deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    next();
    return true;
}

bool VolumeTool::runVolume(bool mount, const VolumeSpec &spec, const VolumeTools &tools, int timeoutMs)
{
    if (busy())
        return false;
    const QList<VolumeCommand> commands = mount ? MountCommands(spec, tools) : DismountCommands(spec, tools);
    // udisks2 knows no header backup: such a volume is opened by cryptsetup alone.
    if (tools.udisksBus.isEmpty() || spec.veraCryptProgram || (mount && spec.headerBackup))
        return run(commands, timeoutMs);
    if (commands.isEmpty())
        return false;
    // Other values than "system" are taken as a bus address. The address is part of the
    // connection's name, so two addresses do not share a connection.
    const QDBusConnection bus =
        tools.udisksBus == QLatin1String("system")
            ? QDBusConnection::systemBus()
            : QDBusConnection::connectToBus(tools.udisksBus, QStringLiteral("tym-udisks ") + tools.udisksBus);
    m_udisks = new UDisksVolume(bus, timeoutMs, this);
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    connect(m_udisks, &UDisksVolume::finished, this, [this, commands, deadline](int outcome) {
        m_udisks->deleteLater();
        m_udisks = nullptr;
        // Only NotOffered goes on to the commands. A real failure, such as a wrong password, is
        // reported at once with exit code 1.
        if (outcome != UDisksVolume::NotOffered) {
            emit finished(outcome == UDisksVolume::Done, outcome == UDisksVolume::Done ? 0 : 1);
            return;
        }
        m_commands = commands;
        // The fallback gets what is left of the time, but at least one second: if udisks2 used up
        // the whole timeout, 1000 ms remain.
        m_deadline = qMax(deadline, QDateTime::currentMSecsSinceEpoch() + 1000);
        next();
    });
    mount ? m_udisks->mount(spec) : m_udisks->dismount(spec);
    return true;
}

void VolumeTool::next()
{
    // Needs a non-empty list; run() and the finished handler below check that before they call.
    const VolumeCommand c = m_commands.takeFirst();
    m_process = new QProcess(this);
    m_process->setProgram(c.program);
    m_process->setArguments(c.arguments);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // The handlers compare this pointer with m_process, so a late signal from an earlier command
    // is ignored.
    QProcess *p = m_process;
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        // Reported from the event loop, so the caller always sees the operation start.
        if (e == QProcess::FailedToStart && p == m_process)
            QTimer::singleShot(0, this, [this, p] {
                if (p == m_process)
                    done(false, -1);
            });
    });
    connect(p, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus status) {
        if (p != m_process)
            return;
        const bool ok = status == QProcess::NormalExit && code == 0;
        if (!ok || m_commands.isEmpty()) {
            done(ok, status == QProcess::NormalExit ? code : -1);
            return;
        }
        // Deleted later, because this runs inside the process's own signal.
        m_process->deleteLater();
        m_process = nullptr;
        next();
    });
    const qint64 left = m_deadline - QDateTime::currentMSecsSinceEpoch();
    // Bound to p, so the timer goes with its command and cannot hit the next one. A deadline
    // already past gives 0 and fires on the next turn of the event loop.
    QTimer::singleShot(qMax<qint64>(0, left), p, [this, p] {
        if (p == m_process && p->state() != QProcess::NotRunning) {
            p->kill();
            done(false, -1);
        }
    });
    p->start();
    if (p->waitForStarted(5000)) {
        p->write(c.input);
        // The closed channel gives the program an end of input, so it does not wait for more than
        // was sent.
        p->closeWriteChannel();
    }
}

void VolumeTool::done(bool ok, int exitCode)
{
    if (!m_process)
        return;
    QProcess *p = m_process;
    // Cleared before the signal, so a slot connected to finished may start the next run() at once.
    // It also makes a second done() for the same command return above.
    m_process = nullptr;
    m_commands.clear();
    // After a timeout the killed process still ends; without this its finished signal would come
    // back here.
    p->disconnect(this);
    p->deleteLater();
    emit finished(ok, exitCode);
}

} // namespace platform
