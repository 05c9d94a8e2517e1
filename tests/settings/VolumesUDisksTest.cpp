/*
 * Mounts and dismounts a container file through TVolumes and compares what reached a fake udisks2
 * service on a private bus with what reached a pkexec script. Both leave traces: the fake lists
 * its calls, the script writes a log file, and messages collects the texts meant for the user. A
 * mount can still be busy after Mount() returns, so the tests call settle() before they look at
 * the traces. One test follows the whole udisks2 path, one the failures that do or do not lead to
 * the fallback, and the last checks object names.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/common/FakeUDisks.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitFor.h"

#include "foundation/Format.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Texts.h"
#include "platform/UDisksVolume.h"
#include "settings/SettingsStore.h"
#include "settings/Volumes.h"

namespace
{

// The options' volume operations with udisks2 on a private bus: a stand-in answers there,
// and a stand-in for pkexec records whether the fallback ran.
class VolumesThroughUDisks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bus.address().isEmpty());
        // The script finds its own folder from $0, so log and mounted land in tmp. It logs its
        // arguments and then its standard input; a first argument ending in /mount also creates
        // the marker file that isMounted looks for.
        writeExecutable(tmp.filePath("pkexec"), "#!/bin/sh\n"
                                                "d=$(dirname \"$0\")\n"
                                                "{ echo \"$*\"; cat; } >> \"$d/log\"\n"
                                                "case \"$1\" in */mount) touch \"$d/mounted\";; esac\n"
                                                "exit 0\n");
        writeExecutable(tmp.filePath("cryptsetup"), "");
        // The fake reports the content behind the descriptor it is given, so this text turning up
        // as fd=TCRYPT-HEADER shows that the right file was opened.
        writeFile(tmp.filePath("data.hc"), "TCRYPT-HEADER");
        writeFile(tmp.filePath("key.bin"), "k");
        QDir().mkpath(tmp.filePath("media"));
        store.setText("fnmTCDataVolume", tmp.filePath("data.hc"));
        store.setText("cbeTCDataDrive", folder());
        store.setText("edtCCDataPw", ScrambleToBase64("geheim", ScrambleKey));
        store.setInt("edtMountTime", 1);
        store.setInt("edtDismountTime", 1);
        volumes.tools.elevate = tmp.filePath("pkexec");
        volumes.tools.cryptsetup = tmp.filePath("cryptsetup");
        volumes.tools.udisksBus = bus.address();
        // Either route can make the volume count as mounted: the fake's own state or the script's
        // marker file. The null check is needed because udisks stays empty in the case without a
        // service.
        volumes.isMounted = [this](const QString &) {
            return (udisks && udisks->mounted()) || QFile::exists(tmp.filePath("mounted"));
        };
        // The presenter captures this fixture, so TearDown has to take it out before the fixture
        // is destroyed.
        QueuedMessages::SetPresenter([this](const QString &t, const QString &, unsigned) { messages << t; });
    }
    void TearDown() override { QueuedMessages::SetPresenter({}); }
    QString folder() const { return tmp.filePath("X"); }
    QByteArray pkexecLog() const
    {
        QFile f(tmp.filePath("log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void settle()
    {
        // Waiting for busy() alone is not enough for the checks on messages: the extra
        // processEvents() delivers what is still posted when the operation ends.
        waitFor([&] { return !volumes.busy(TVolumes::Data); });
        QCoreApplication::processEvents();
    }

    // The order of these members matters. They are destroyed from the bottom up, so volumes goes
    // before the store it was built on, and the fake service goes before its bus and the folder it
    // mounts in.
    QTemporaryDir tmp;
    PrivateBus bus;
    std::unique_ptr<FakeUDisks> udisks;
    SettingsStore store{46000.0};
    TVolumes volumes{store};
    QStringList messages;
};

TEST_F(VolumesThroughUDisks, MountAndDismountWithoutAdministratorRights)
{
    udisks = std::make_unique<FakeUDisks>(bus, tmp.filePath("media"), "geheim");
    ASSERT_TRUE(udisks->ok());
    store.setBool("cbxTCDataUseKeyFiles", true);
    volumes.KeyFiles[0] = {tmp.filePath("key.bin")};
    store.setBool("cbxVCDataPIM", true);
    store.setText("edtVCDataPIM", ScrambleToBase64("485", ScrambleKey));
    // A fixed time well in the past, so that the later append to the container is sure to move its
    // modification time away from it.
    const QDateTime stamp(QDate(2024, 3, 5), QTime(7, 8, 9));
    {
        QFile f(tmp.filePath("data.hc"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly) && f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    ASSERT_TRUE(volumes.Mount(TVolumes::Data, true, true));
    settle();
    // The password and the PIM were stored scrambled, yet they must arrive here in plain form,
    // with the key file's path beside the PIM in the options of Unlock.
    EXPECT_EQ(udisks->calls,
              (QStringList{"LoopSetup Manager fd=TCRYPT-HEADER {no-part-scan=true}",
                           "Unlock loop7 geheim {keyfiles=" + tmp.filePath("key.bin") + ",pim=485}",
                           "Mount dm_2d3 {}"}));
    EXPECT_EQ(messages, QStringList{Format(text(116), {folder()})});
    EXPECT_TRUE(QFileInfo(folder()).isSymLink());
    // The service picks its own mount path, so the configured folder becomes a link to it. Both
    // sides are resolved to compare the real targets.
    EXPECT_EQ(QFileInfo(folder()).canonicalFilePath(), QFileInfo(udisks->mountPath()).canonicalFilePath());
    EXPECT_TRUE(pkexecLog().isEmpty()) << pkexecLog().constData();

    // Work on the volume moves the container's time; the dismount sets it back.
    {
        QFile f(tmp.filePath("data.hc"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("written through the volume");
    }
    // Emptied so that the lists below hold the dismount alone.
    udisks->calls.clear();
    messages.clear();
    ASSERT_TRUE(volumes.Dismount(TVolumes::Data, true, true));
    settle();
    EXPECT_EQ(udisks->calls, (QStringList{"Unmount dm_2d3 {}", "Lock loop7 {}", "Delete loop7 {}"}));
    EXPECT_EQ(messages, QStringList{Format(text(117), {folder()})});
    // The link has to give way to a real directory again, which is why both properties are
    // checked.
    EXPECT_FALSE(QFileInfo(folder()).isSymLink());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_EQ(QFileInfo(tmp.filePath("data.hc")).lastModified(), stamp);
    EXPECT_TRUE(pkexecLog().isEmpty());
}

// Where udisks2 is missing or may not open the container, pkexec and cryptsetup do; a
// wrong password is a failed mount, not a reason to ask for administrator rights.
TEST_F(VolumesThroughUDisks, FallsBackToCryptsetupOnlyWhereUDisksCannot)
{
    // refuse pairs a method with the D-Bus error the fake answers it with; an empty pair refuses
    // nothing. message is the number of the expected text: 116 after a mount, 112 after a failed
    // one.
    const struct {
        const char *what;
        bool service;
        QPair<QString, QString> refuse;
        const char *password;
        QStringList calls;
        bool fallback;
        int message;
    } cases[] = {
        {"no udisks2 on the bus", false, {}, "geheim", {}, true, 116},
        {"polkit says no",
         true,
         {"LoopSetup", "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain"},
         "geheim",
         {"LoopSetup"},
         true,
         116},
        {"the loop device is no container to udisks2",
         true,
         {"Unlock", "org.freedesktop.DBus.Error.UnknownMethod"},
         "geheim",
         {"LoopSetup", "Unlock", "Delete"},
         true,
         116},
        {"a wrong password", true, {}, "falsch", {"LoopSetup", "Unlock", "Delete"}, false, 112},
    };
    // Marker file and fake are cleared first, since isMounted would otherwise still report the
    // previous case's mount.
    for (const auto &c : cases) {
        QFile::remove(tmp.filePath("log"));
        QFile::remove(tmp.filePath("mounted"));
        messages.clear();
        udisks.reset();
        if (c.service) {
            // The stored password stays "geheim" from SetUp. In the last case the fake expects
            // "falsch" instead, so it is Unlock that fails.
            udisks = std::make_unique<FakeUDisks>(bus, tmp.filePath("media"), c.password);
            udisks->refuse = c.refuse;
        }
        ASSERT_TRUE(volumes.Mount(TVolumes::Data, true, true)) << c.what;
        settle();
        QStringList methods;
        // Keeps the word before the first blank: "LoopSetup Manager fd=..." becomes "LoopSetup".
        for (const QString &call : udisks ? udisks->calls : QStringList())
            methods << call.section(u' ', 0, 0);
        // Where Unlock fails after LoopSetup, the expected Delete shows that the loop device is
        // given back, also when the fallback follows.
        EXPECT_EQ(methods, c.calls) << c.what;
        EXPECT_EQ(pkexecLog().contains("open --type tcrypt"), c.fallback) << c.what;
        EXPECT_EQ(messages, QStringList{c.message == 116 ? Format(text(116), {folder()})
                                                         : Format(text(112), {"TrueCrypt", folder()})})
            << c.what;
        EXPECT_FALSE(QFileInfo(folder()).isSymLink()) << c.what;
    }
}

TEST(UDisksObjects, ABlockDeviceIsFoundUnderItsKernelName)
{
    // D-Bus object paths allow only letters, digits, underscores and slashes, so the hyphen is
    // written as an underscore and its hex code 2d: dm-3 becomes dm_2d3. loop12 needs no change.
    EXPECT_EQ(platform::UDisksVolume::BlockObject("/dev/dm-3"),
              "/org/freedesktop/UDisks2/block_devices/dm_2d3");
    EXPECT_EQ(platform::UDisksVolume::BlockObject("/dev/loop12"),
              "/org/freedesktop/UDisks2/block_devices/loop12");
}

} // namespace
