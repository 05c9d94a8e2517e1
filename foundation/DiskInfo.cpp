/*
 * Follows a mount point to its device and reads from there what is known about the volume. SetDisk
 * looks the point up in the mount table, then works out the drive kind, serial number and label
 * from the device and type it found; the sizes come from QStorageInfo. The constructors call it
 * once for "/", so an object starts out describing the root volume.
 */
#include "foundation/DiskInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include "platform/VolumeTool.h"

namespace
{
// udev escapes characters of labels as "\x20".
QString unescapeHex(const QString &s)
{
    static const QRegularExpression hex(QStringLiteral("\\\\x([0-9a-fA-F]{2})"));
    QString out = s;
    QRegularExpressionMatch m;
    qsizetype from = 0;
    while ((m = hex.match(out, from)).hasMatch()) {
        out.replace(m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toInt(nullptr, 16)));
        // The search goes on behind the character just put in, so a decoded backslash starts no
        // new escape: "\x5cx20" becomes "\x20" and stays that.
        from = m.capturedStart() + 1;
    }
    return out;
}

QString withoutSlash(QString p)
{
    // A lone "/" keeps its slash, or the root would become an empty path.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

// The link in folder whose target is the device (by its name); "" when none.
QString linkTo(const QString &folder, const QString &device)
{
    const QString name = QFileInfo(device).fileName();
    const QFileInfoList links = QDir(folder).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &l : links)
        if (l.isSymLink() && QFileInfo(l.symLinkTarget()).fileName() == name)
            return l.fileName();
    return QString();
}

// sdb1 -> sdb, nvme0n1p2 -> nvme0n1, mmcblk0p1 -> mmcblk0.
QString diskOf(const QString &partition)
{
    // The "p" marks a partition only behind a digit; other names just lose the digits at their
    // end.
    static const QRegularExpression numbered(QStringLiteral("^(.*\\d)p\\d+$"));
    if (const auto m = numbered.match(partition); m.hasMatch())
        return m.captured(1);
    QString d = partition;
    while (!d.isEmpty() && d.back().isDigit())
        d.chop(1);
    return d;
}

// The file-system type is asked before the device, since a network or memory mount need not name
// anything under /dev.
TDiskInfo::TDriveType typeOf(const QString &fs, const QString &device, const QString &sysBlock)
{
    static const QStringList network = {"nfs",        "nfs4",  "cifs", "smb3", "smbfs",
                                        "fuse.sshfs", "sshfs", "9p",   "afs"};
    static const QStringList optical = {"iso9660", "udf"};
    static const QStringList ram = {"tmpfs", "ramfs"};
    if (network.contains(fs))
        return TDiskInfo::dtNetwork;
    if (optical.contains(fs))
        return TDiskInfo::dtCDROM;
    if (ram.contains(fs))
        return TDiskInfo::dtRAM;
    if (!device.startsWith(QLatin1String("/dev/")))
        return TDiskInfo::dtUnknown;
    const QString part = QFileInfo(device).fileName();
    // A partition such as sdb1 has no folder directly in /sys/block, so its disk sdb is asked
    // next; a whole disk answers at the first try.
    for (const QString &d : {part, diskOf(part)}) {
        QFile flag(sysBlock + u'/' + d + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1" ? TDiskInfo::dtFloppy : TDiskInfo::dtFixed;
    }
    // A block device without a readable flag counts as fixed.
    return TDiskInfo::dtFixed;
}
} // namespace

TDiskInfo::TDiskInfo() : TDiskInfo(Sources()) {}

TDiskInfo::TDiskInfo(const Sources &sources) : m_sources(sources)
{
    // When this fails the members keep their defaults: an empty Disk() and dtUnknown.
    SetDisk(QStringLiteral("/"));
}

bool TDiskInfo::SetDisk(const QString &mountPoint)
{
    const QString wanted = withoutSlash(mountPoint);
    QFile table(m_sources.mountTable);
    if (wanted.isEmpty() || !table.open(QIODevice::ReadOnly))
        return false;
    QString device, fs;
    bool found = false;
    // The last mount over a point is the one in effect.
    for (const platform::MountEntry &e : platform::ParseMountTable(table.readAll()))
        if (withoutSlash(e.mountPoint) == wanted) {
            device = e.device;
            fs = e.type;
            found = true;
        }
    // No member is changed before this point, so a failed call leaves the facts of the earlier
    // volume.
    if (!found)
        return false;
    m_disk = wanted;
    m_fileSystem = fs;
    m_type = typeOf(fs, device, m_sources.sysBlock);
    const QString uuid = linkTo(m_sources.diskById + QStringLiteral("/by-uuid"), device);
    QString hex = uuid;
    hex.remove(QRegularExpression(QStringLiteral("[^0-9A-Fa-f]")));
    // "1A2B-3C4D" loses its dash and gives 0x1A2B3C4D; fewer than eight digits give 0.
    m_serial = hex.size() >= 8 ? hex.left(8).toUInt(nullptr, 16) : 0;
    m_label = unescapeHex(linkTo(m_sources.diskById + QStringLiteral("/by-label"), device));
    // This asks the running system, even when m_sources points elsewhere.
    const QStorageInfo storage(wanted);
    m_size = storage.isValid() ? storage.bytesTotal() : 0;
    m_free = storage.isValid() ? storage.bytesAvailable() : 0;
    return true;
}

QString TDiskInfo::SerialNumberStr() const
{
    // Padding keeps the two halves at four digits: 0x2B3C4D becomes "002B-3C4D".
    const QString hex = QStringLiteral("%1").arg(m_serial, 8, 16, QLatin1Char('0')).toUpper();
    return hex.left(4) + u'-' + hex.mid(4);
}
