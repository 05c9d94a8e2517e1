#pragma once
// Encrypted TrueCrypt and VeraCrypt containers, opened by outside programs.
//
// Three ways: udisks2 opens the container for the session's user where polkit lets it
// (UDisksVolume.h); where it is missing or refuses, Debian's cryptsetup opens the container
// in TCRYPT mode and mount puts its file system on a folder that stands for the drive (both
// with administrator rights asked through pkexec); or a VeraCrypt program the user
// installed does both in text mode.
// Secrets never appear on a command line: the password and the PIM go to the program's
// standard input. Arguments are passed as a list, never through a shell. A volume counts
// as mounted while its folder is in the kernel's mount table.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QProcess;

namespace platform
{

struct VolumeSpec {
    bool veraCryptProgram = false; // run the user's VeraCrypt instead of cryptsetup
    QString program;               // path of that VeraCrypt program
    QString container;             // the container file
    QString mountPoint;            // the folder that stands for the drive
    QString password;
    bool usePim = false;
    QString pim;
    QStringList keyFiles; // files, or folders standing for every file in them
    int hash = 0;         // 0 automatic, 1 sha512, 2 whirlpool, 3 sha256, 4 ripemd160
    bool trueCryptMode = false;
    bool headerBackup = false; // use the backup header embedded in the volume
};

class UDisksVolume;

struct VolumeCommand {
    QString program;
    QStringList arguments;
    QByteArray input; // written to standard input, which is then closed
    bool operator==(const VolumeCommand &o) const
    {
        return program == o.program && arguments == o.arguments && input == o.input;
    }
};

// The programs the commands use (tests put recording stand-ins here).
struct VolumeTools {
    QString elevate = QStringLiteral("pkexec");
    QString cryptsetup = QStringLiteral("/usr/sbin/cryptsetup");
    QString mount = QStringLiteral("/usr/bin/mount");
    QString umount = QStringLiteral("/usr/bin/umount");
    // Where udisks2 is asked first: "system" for the system bus, a bus address, or empty
    // for never.
    QString udisksBus = QStringLiteral("system");
};

// The device-mapper name of a container's mapping, derived from the mount folder.
QString MappingName(const QString &mountPoint);
// Key files with folders expanded to the (non-hidden) files in them, sorted.
QStringList ExpandKeyFiles(const QStringList &entries);
// The key files (folders expanded) the chosen program cannot be given: VeraCrypt takes its
// key files as one comma-separated list, so a name holding "," would become two files.
QStringList UnusableKeyFiles(const VolumeSpec &spec);
// The commands of a mount; none when UnusableKeyFiles names a file. Every command ends its
// options with "--", so a container or folder whose name begins with "-" stays a name.
QList<VolumeCommand> MountCommands(const VolumeSpec &spec, const VolumeTools &tools = {});
QList<VolumeCommand> DismountCommands(const VolumeSpec &spec, const VolumeTools &tools = {});

// The lines of a mount table (the text of /proc/self/mounts): device, mount point (with the
// kernel's octal escapes undone) and file-system type, in table order.
struct MountEntry {
    QString device, mountPoint, type;
};
QList<MountEntry> ParseMountTable(const QByteArray &mountTable);
// True when folder is a mount point in mountTable (the text of /proc/self/mounts).
bool IsMountedIn(const QString &folder, const QByteArray &mountTable);
// The same against the running system's table; a folder that is a link counts by its target.
bool IsMounted(const QString &folder);

// Runs the commands of one mount or dismount one after another, stopping at the first
// that fails; one operation at a time.
class VolumeTool : public QObject
{
    Q_OBJECT
public:
    explicit VolumeTool(QObject *parent = nullptr);
    ~VolumeTool() override;

    bool busy() const { return m_process != nullptr || m_udisks != nullptr; }
    // False (and nothing starts) while busy. timeoutMs: for the whole operation.
    bool run(const QList<VolumeCommand> &commands, int timeoutMs);
    // A mount or dismount of spec's container (not through a VeraCrypt program): through
    // udisks2 on tools.udisksBus first, through the commands where udisks2 is not offered.
    bool runVolume(bool mount, const VolumeSpec &spec, const VolumeTools &tools, int timeoutMs);

signals:
    // ok: every command exited with 0; exitCode of the last command run (-1: could not
    // start or timed out).
    void finished(bool ok, int exitCode);

private:
    void next();
    void done(bool ok, int exitCode);

    QList<VolumeCommand> m_commands;
    QProcess *m_process = nullptr;
    UDisksVolume *m_udisks = nullptr;
    qint64 m_deadline = 0;
};

} // namespace platform
