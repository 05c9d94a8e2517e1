/*
 * Mounts and dismounts the two container volumes in the background and keeps their state for the
 * whole program. A call reads the settings into a VolumeSpec through specOf, checks in start that
 * the operation makes sense, hands it to the volume's own tool and returns; the finished handler
 * then clears the busy mark, looks at the real mount state and reports. Busy marks and the
 * containers' former times are shared by all TVolumes objects, so one can dismount what another
 * mounted. The waiting variants poll the busy mark.
 */
#include "settings/Volumes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QStandardPaths>
#include <unistd.h>

#include "foundation/CommonTools.h"
#include "foundation/Delay.h"
#include "foundation/Format.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "platform/RegularFile.h"
#include "settings/SettingsStore.h"

namespace
{
QString unquoted(QString s)
{
    return WithoutEnclosingQuotes(s).trimmed();
}

// A container's times before its mount.
struct ContainerTimes {
    QDateTime modified, read;
};

// The times of the mounted containers, by container file, for the program's whole run: the
// start mounts through one TVolumes and the end dismounts through the options' own.
QHash<QString, ContainerTimes> &TimesBeforeMount()
{
    static QHash<QString, ContainerTimes> times;
    return times;
}

// The absolute path lets a mount and a later dismount find the same entry even when one spells the
// file relative to the current directory.
QString containerKey(const QString &container)
{
    return QFileInfo(container).absoluteFilePath();
}

// The volume operations of the whole program: the start mounts through a TVolumes of its own
// while the options window may already show its buttons, and neither may start a second
// operation of a volume while one runs.
struct ProcessVolumes {
    // Indexed by volume - 1, as in m_running and m_tool, so the Volume values must be 1 and 2.
    bool busy[2] = {false, false};
    QList<TVolumes *> live;
};

ProcessVolumes &Process()
{
    static ProcessVolumes p;
    return p;
}
} // namespace

// Marks the operation twice: m_running for what this object started, the shared mark for everyone.
// Both are set before onChanged is called, so a holder that asks BusyInProgram there gets the new
// state.
void TVolumes::setBusy(Volume v, bool on)
{
    m_running[v - 1] = on;
    Process().busy[v - 1] = on;
    // Every holder of volume controls follows.
    for (TVolumes *holder : Process().live)
        if (holder->onChanged)
            holder->onChanged();
}

QString TVolumes::FindProgram(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    // A user's search path may lack the folders the installers use.
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin"),
                                                 QStringLiteral("/opt/") + name,
                                                 QStringLiteral("/opt/") + name + QStringLiteral("/bin")});
}

TVolumes::TVolumes(const SettingsStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    Process().live << this;
    for (auto &t : m_tool)
        t = std::make_unique<platform::VolumeTool>();
    // cryptsetup where the user's search path has it (a user's PATH often lacks /usr/sbin).
    if (const QString onPath = QStandardPaths::findExecutable(QStringLiteral("cryptsetup"));
        !onPath.isEmpty())
        tools.cryptsetup = onPath;
    confirm = [](const QString &question, const QString &caption) {
        return QMessageBox::warning(nullptr, caption, question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
}

TVolumes::~TVolumes()
{
    // An operation that goes with this holder (its program is stopped) no longer runs; the
    // others follow.
    Process().live.removeAll(this);
    // Only marks that this object set are cleared; an operation another holder started stays
    // marked. The object has left the live list by now, so its own onChanged is no longer called.
    for (const Volume v : {Data, Backup})
        if (m_running[v - 1])
            setBusy(v, false);
}

// "t:" becomes TymVolumes/T in the home folder, while "/mnt/x/" is taken as the path /mnt/x. An
// empty field ends in TymVolumes/ itself, so ready tests the field and not this result.
QString TVolumes::VolumeFolder(const QString &driveField)
{
    const QString f = unquoted(driveField);
    if (f.startsWith(u'/'))
        return QDir::cleanPath(f);
    return QDir::homePath() + QStringLiteral("/TymVolumes/") + f.left(1).toUpper();
}

QString TVolumes::programName() const
{
    return m_store.boolValue(QStringLiteral("rbnVeraCrypt")) ? QStringLiteral("VeraCrypt")
                                                             : QStringLiteral("TrueCrypt");
}

platform::VolumeSpec TVolumes::specOf(Volume v) const
{
    const QString w = v == Data ? QStringLiteral("Data") : QStringLiteral("Backup");
    // The pattern's %1 takes the volume's name: fnmTC%1Volume reads fnmTCDataVolume for Data.
    // Settings for both volumes must keep to these names.
    auto text = [&](const QString &pattern) { return m_store.textValue(pattern.arg(w)); };
    auto flag = [&](const QString &pattern) { return m_store.boolValue(pattern.arg(w)); };
    platform::VolumeSpec s;
    const QString program = unquoted(m_store.textValue(QStringLiteral("fnmCryptProgram")));
    // Chosen but without a path, VeraCrypt is not used as the program; programOf then falls back
    // to cryptsetup.
    s.veraCryptProgram = m_store.boolValue(QStringLiteral("rbnVeraCrypt")) && !program.isEmpty();
    s.program = program;
    s.container = unquoted(text(QStringLiteral("fnmTC%1Volume")));
    s.mountPoint = VolumeFolder(text(QStringLiteral("cbeTC%1Drive")));
    s.password = UnscrambleFromBase64(text(QStringLiteral("edtCC%1Pw")), ScrambleKey);
    s.usePim = flag(QStringLiteral("cbxVC%1PIM"));
    s.pim = UnscrambleFromBase64(text(QStringLiteral("edtVC%1PIM")), ScrambleKey);
    if (flag(QStringLiteral("cbxTC%1UseKeyFiles"))) {
        s.keyFiles = KeyFiles[v - 1];
        // From a stick, the key files may travel with the program's drive.
        if (m_store.boolValue(QStringLiteral("cbxUSBstick")) && flag(QStringLiteral("cbxUsb%1Keyfiles")))
            for (QString &f : s.keyFiles)
                f = SetDriveLetter(f, DriveLetter);
    }
    s.hash = m_store.intValue(QStringLiteral("cbbVC%1HashPRF").arg(w));
    // Without a VeraCrypt program the TrueCrypt choice means TrueCrypt containers.
    s.trueCryptMode =
        flag(QStringLiteral("cbxVC%1TrueCryptModus")) || !m_store.boolValue(QStringLiteral("rbnVeraCrypt"));
    s.headerBackup = flag(QStringLiteral("cbxVC%1HeaderSicherung"));
    return s;
}

bool TVolumes::busy(Volume v) const
{
    return m_tool[v - 1]->busy() || Process().busy[v - 1];
}

bool TVolumes::BusyInProgram(Volume v)
{
    return Process().busy[v - 1];
}

QString TVolumes::programOf(const platform::VolumeSpec &s) const
{
    return s.veraCryptProgram ? s.program : tools.cryptsetup;
}

bool TVolumes::ready(Volume v) const
{
    const QString drive = v == Data ? QStringLiteral("cbeTCDataDrive") : QStringLiteral("cbeTCBackupDrive");
    const platform::VolumeSpec s = specOf(v);
    return !unquoted(m_store.textValue(drive)).isEmpty() && QFileInfo(programOf(s)).isExecutable() &&
           QFileInfo(s.container).isFile();
}

bool TVolumes::mounted(Volume v) const
{
    return isMounted(specOf(v).mountPoint);
}

bool TVolumes::Holds(const QString &mountPoint, const QString &folder)
{
    // The slash in the comparison keeps /home/a/Tx from counting as inside /home/a/T. The mount
    // point is compared as given and must already be in clean form.
    const QString f = QDir::cleanPath(folder);
    return !folder.isEmpty() && (f == mountPoint || f.startsWith(mountPoint + u'/'));
}

bool TVolumes::Mount(Volume v, bool interactive, bool showMessages, std::function<void()> whenDone)
{
    return start(v, true, interactive, showMessages, std::move(whenDone));
}

bool TVolumes::Dismount(Volume v, bool interactive, bool showMessages)
{
    return start(v, false, interactive, showMessages);
}

// True means only that the operation has begun; its outcome comes later through the messages,
// onChanged and whenDone. On false nothing runs and whenDone is never called.
bool TVolumes::start(Volume v, bool mount, bool interactive, bool showMessages,
                     std::function<void()> whenDone)
{
    const QString name = programName();
    const QString caption = Format(text(mount ? 1226 : 1241), {name});
    auto say = [&](const QString &message) { QueuedMessages::Create(message, caption, MB_OK); };
    platform::VolumeTool &tool = *m_tool[v - 1];
    if (busy(v)) {
        if (showMessages)
            say(Format(text(129), {name}));
        return false;
    }
    const platform::VolumeSpec s = specOf(v);
    const QString program = programOf(s);
    if (!QFileInfo(program).isExecutable()) {
        if (mount || !Terminating)
            say(Format(text(7802), {program}));
        return false;
    }
    QList<platform::VolumeCommand> commands;
    if (mount) {
        if (!QFileInfo(s.container).isFile()) {
            say(Format(text(119), {name}));
            return false;
        }
        if (isMounted(s.mountPoint)) {
            if (showMessages && !GoOnStart)
                say(Format(text(114), {s.mountPoint}));
            return false;
        }
        if (const QStringList unusable = platform::UnusableKeyFiles(s); !unusable.isEmpty()) {
            say(Format(text(7805), {unusable.first()}));
            return false;
        }
        // The folder must exist before the mount, and the container's times must be read before
        // the tool opens it.
        QDir().mkpath(s.mountPoint);
        commands = platform::MountCommands(s, tools);
        // Writing through the volume moves the container's modification time; it is set
        // back after the dismount, so backups and synchronisers see an unchanged file.
        const QFileInfo container(s.container);
        TimesBeforeMount().insert(containerKey(s.container),
                                  {container.lastModified(), container.lastRead()});
    } else {
        if (!isMounted(s.mountPoint)) {
            if (!Terminating)
                say(Format(text(115), {s.mountPoint}));
            return false;
        }
        // Pulling the data folder away from under the running program is asked first.
        if (interactive && Holds(s.mountPoint, UserDir) &&
            !(confirm && confirm(text(v == Data ? 1805 : 1840), caption)))
            return false;
        commands = platform::DismountCommands(s, tools);
    }
    const int minutes =
        m_store.intValue(mount ? QStringLiteral("edtMountTime") : QStringLiteral("edtDismountTime"));
    // The handler keeps its own copy of the spec, so a change of the settings during the run does
    // not lead it to another container or folder. Being single shot, it does not answer the
    // volume's next operation.
    const QMetaObject::Connection conn = connect(
        &tool, &platform::VolumeTool::finished, this,
        [this, v, s, mount, interactive, showMessages, caption, name, whenDone](bool ok, int) {
            auto say = [&](const QString &message) { QueuedMessages::Create(message, caption, MB_OK); };
            setBusy(v, false);
            // Tool result and real state both count: a mount that reports ok but leaves nothing at
            // the mount point is treated as failed.
            const bool mounted = isMounted(s.mountPoint);
            // The times are set back only once the volume is really gone, since later writes would
            // move them again. A failed dismount keeps the entry for the next try; a failed mount
            // drops it.
            if (!mount && ok && !mounted)
                keepTimestamp(v, s.container);
            else if (mount && (!ok || !mounted))
                TimesBeforeMount().remove(containerKey(s.container));
            if (!Terminating) {
                if (mount && (!ok || !mounted))
                    say(Format(text(112), {name, s.mountPoint}));
                else if (mount && interactive)
                    say(Format(text(116), {s.mountPoint}));
                else if (!mount && (!ok || mounted) && showMessages)
                    say(Format(text(113), {name, s.mountPoint}));
                else if (!mount && ok && interactive)
                    say(Format(text(117), {s.mountPoint}));
            }
            if (onChanged)
                onChanged();
            if (whenDone)
                whenDone();
        },
        Qt::SingleShotConnection);
    // At least one minute: a setting of 0 gives 60000 ms, 3 gives 180000.
    const int timeoutMs = qMax(1, minutes) * 60 * 1000;
    if (!(s.veraCryptProgram ? tool.run(commands, timeoutMs) : tool.runVolume(mount, s, tools, timeoutMs))) {
        // No run, so no finished for it: a handler left connected would answer the next operation
        // with this one's data.
        disconnect(conn);
        return false;
    }
    setBusy(v, true);
    return true;
}

bool TVolumes::keepsTimestamp(Volume v) const
{
    // VeraCrypt keeps it always; for TrueCrypt containers it is the user's choice.
    return m_store.boolValue(QStringLiteral("rbnVeraCrypt")) ||
           m_store.boolValue(v == Data ? QStringLiteral("cbxDataTimestamp")
                                       : QStringLiteral("cbxBackupTimestamp"));
}

void TVolumes::keepTimestamp(Volume v, const QString &container)
{
    // take removes the entry even when the times are not wanted. A volume that this program did
    // not mount has no entry, and its empty times end the method here.
    const ContainerTimes stamp = TimesBeforeMount().take(containerKey(container));
    if (!stamp.modified.isValid() || !keepsTimestamp(v))
        return;
    const int fd = platform::openRegularFile(container);
    QFile f;
    // Once QFile has opened it, the descriptor closes with f; if the open fails it is still ours
    // and has to be closed by hand.
    if (fd >= 0 && !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        ::close(fd);
    if (f.isOpen()) {
        if (stamp.read.isValid())
            f.setFileTime(stamp.read, QFileDevice::FileAccessTime);
        f.setFileTime(stamp.modified, QFileDevice::FileModificationTime);
    }
}

void TVolumes::MountAndWait(Volume v, bool showMessages)
{
    // A refused start returns at once. Otherwise this holds its caller until the busy mark falls,
    // looking about ten times a second.
    if (Mount(v, false, showMessages))
        while (busy(v))
            Delay(100);
}

void TVolumes::DismountAndWait(Volume v, bool showMessages)
{
    // Not interactive, so the question about the data folder and the message of success do not
    // appear.
    if (Dismount(v, false, showMessages))
        while (busy(v))
            Delay(100);
}
