#pragma once
// Facts about one mounted volume, named by its mount point: the file system's identity as
// a serial number, its label and type, what kind of drive holds it, and its size.
//
// Linux has no drive letters and no 32-bit volume serials: the serial is taken from the
// file system's UUID (its first eight hexadecimal digits; a FAT volume's UUID is exactly
// its serial), the drive kind from the file-system type and the block device's
// "removable" flag in sysfs, and sizes are 64-bit.

#include <QString>

class TDiskInfo
{
public:
    enum TDriveType { dtUnknown, dtNoDrive, dtFloppy, dtFixed, dtNetwork, dtCDROM, dtRAM };

    // Where the facts come from: the mount table, sysfs and the /dev/disk links. Tests
    // point these at a fake system.
    struct Sources {
        QString mountTable = QStringLiteral("/proc/self/mounts");
        QString sysBlock = QStringLiteral("/sys/block");
        QString diskById = QStringLiteral("/dev/disk");
    };

    // The root file system, of this system or of the given one.
    TDiskInfo();
    explicit TDiskInfo(const Sources &sources);

    QString Disk() const { return m_disk; }
    // Reads the volume mounted at mountPoint (a trailing "/" is ignored). A path that is
    // no mount point changes nothing; false then.
    bool SetDisk(const QString &mountPoint);

    quint32 SerialNumber() const { return m_serial; }
    // "1A2B-3C4D"; "0000-0000" when the volume has no UUID.
    QString SerialNumberStr() const;
    QString VolumeLabel() const { return m_label; }
    QString FileSystem() const { return m_fileSystem; }
    TDriveType DriveType() const { return m_type; }
    qint64 DiskSize() const { return m_size; }
    qint64 DiskFree() const { return m_free; }

private:
    Sources m_sources;
    QString m_disk;
    quint32 m_serial = 0;
    QString m_label, m_fileSystem;
    TDriveType m_type = dtUnknown;
    qint64 m_size = 0, m_free = 0;
};
