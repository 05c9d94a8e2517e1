// Disk facts over a fake system: the mount table, the block devices' removable flags and
// the /dev/disk links name the serial, label, file system and drive kind of a mount point.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/DiskInfo.h"

namespace
{

// Only the system tables are faked, through the paths in sources. The stick's mount point is a
// real folder inside the temporary directory, so its size and free space are those of the file
// system beneath it.
class DiskInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = dir.path();
        stick = dir.filePath(QStringLiteral("media/USB STICK"));
        QDir().mkpath(stick);
        // Fields in the mount table are separated by blanks, so the blank in the stick's path has
        // to be written as \040 and decoded by the reader. Each line stands for another kind of
        // volume.
        write(QStringLiteral("mounts"), "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
                                        "tmpfs /run tmpfs rw 0 0\n"
                                        "/dev/sdb1 " +
                                            escaped(stick) +
                                            " vfat rw,nosuid 0 0\n"
                                            "server:/home /net/home nfs4 rw 0 0\n"
                                            "/dev/sr0 /media/cdrom iso9660 ro 0 0\n");
        // The removable flag belongs to the whole disk, while the mount table names the partition.
        // The reader has to get from sdb1 to sdb, and from nvme0n1p2 to nvme0n1, where the "p"
        // goes as well.
        write(QStringLiteral("sys/block/sdb/removable"), "1\n");
        write(QStringLiteral("sys/block/nvme0n1/removable"), "0\n");
        // The link targets are never created under the temporary root, so the name a link points
        // to has to be enough to find the device.
        link(QStringLiteral("dev/disk/by-uuid/1a2b-3c4d"), QStringLiteral("../../sdb1"));
        // The blank in the label is written as \x20 in the link's name, and VolumeLabel has to
        // give it back as a blank.
        link(QStringLiteral("dev/disk/by-label/USB\\x20STICK"), QStringLiteral("../../sdb1"));
        link(QStringLiteral("dev/disk/by-uuid/9f8e7d6c-5b4a-4321-8765-0123456789ab"),
             QStringLiteral("../../nvme0n1p2"));
        sources.mountTable = root + QStringLiteral("/mounts");
        sources.sysBlock = root + QStringLiteral("/sys/block");
        sources.diskById = root + QStringLiteral("/dev/disk");
    }
    static QByteArray escaped(const QString &path) { return path.toUtf8().replace(" ", "\\040"); }
    void write(const QString &name, const QByteArray &bytes)
    {
        // The folders above the file or link must exist first, since neither opening a file nor
        // making a link creates them.
        QDir().mkpath(QFileInfo(root + u'/' + name).path());
        QFile f(root + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void link(const QString &name, const QString &target)
    {
        QDir().mkpath(QFileInfo(root + u'/' + name).path());
        ASSERT_TRUE(QFile::link(target, root + u'/' + name));
    }

    QTemporaryDir dir;
    QString root, stick;
    TDiskInfo::Sources sources;
};

TEST_F(DiskInfoTest, VolumesOfEveryKind)
{
    // Without a call to SetDisk the object describes the root. Its serial is made of the first
    // eight hex digits of the long UUID: 9f8e7d6c becomes 9F8E-7D6C.
    TDiskInfo info(sources);
    EXPECT_EQ(info.Disk(), QStringLiteral("/"));
    EXPECT_EQ(info.FileSystem(), QStringLiteral("ext4"));
    EXPECT_EQ(info.DriveType(), TDiskInfo::dtFixed);
    EXPECT_EQ(info.SerialNumberStr(), QStringLiteral("9F8E-7D6C"));
    EXPECT_GT(info.DiskSize(), 0) << "the sizes of the real root";

    // A slash at the end is accepted, and Disk gives the path without it.
    ASSERT_TRUE(info.SetDisk(stick + u'/'));
    EXPECT_EQ(info.Disk(), stick);
    EXPECT_EQ(info.FileSystem(), QStringLiteral("vfat"));
    EXPECT_EQ(info.DriveType(), TDiskInfo::dtFloppy) << "removable drives report as floppies";
    // The short UUID 1a2b-3c4d without its dash is the hexadecimal number; the text form puts the
    // dash back and uses capitals.
    EXPECT_EQ(info.SerialNumber(), 0x1A2B3C4Du);
    EXPECT_EQ(info.SerialNumberStr(), QStringLiteral("1A2B-3C4D"));
    EXPECT_EQ(info.VolumeLabel(), QStringLiteral("USB STICK"));
    EXPECT_GT(info.DiskSize(), qint64(0));
    EXPECT_GE(info.DiskSize(), info.DiskFree());

    struct Case {
        const char *mount;
        TDiskInfo::TDriveType type;
    } cases[] = {{"/run", TDiskInfo::dtRAM},
                 {"/net/home", TDiskInfo::dtNetwork},
                 {"/media/cdrom", TDiskInfo::dtCDROM}};
    for (const Case &c : cases) {
        ASSERT_TRUE(info.SetDisk(QLatin1String(c.mount))) << c.mount;
        EXPECT_EQ(info.DriveType(), c.type) << c.mount;
        // No UUID link and no label: an empty label and serial 0000-0000.
        EXPECT_EQ(info.SerialNumberStr(), QStringLiteral("0000-0000")) << c.mount;
        EXPECT_TRUE(info.VolumeLabel().isEmpty()) << c.mount;
    }
}

TEST_F(DiskInfoTest, NoMountPointChangesNothing)
{
    TDiskInfo info(sources);
    ASSERT_TRUE(info.SetDisk(stick));
    // A folder above a mount point is not one itself, and neither is a plain name or a null
    // string. A refused call has to leave the path and the facts read for the previous disk as
    // they were.
    for (const QString &p : {QStringLiteral("/media"), QStringLiteral("C"), QString()})
        EXPECT_FALSE(info.SetDisk(p)) << p.toStdString();
    EXPECT_EQ(info.Disk(), stick);
    EXPECT_EQ(info.SerialNumberStr(), QStringLiteral("1A2B-3C4D"));
}

} // namespace
