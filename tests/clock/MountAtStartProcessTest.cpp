// A real tymclock whose settings ask for the data volume to be mounted at the start, with
// stand-ins for pkexec and cryptsetup on the search path that record how they were called.
// The mount comes before anything of the data folder is made or read, and a mount that
// fails leaves no new, empty data folder: the program says so and does not start on it.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

#include "clock/StartupChecks.h"
#include "foundation/ProgramState.h"
#include "platform/UserSession.h"
#include "settings/KeyFiles.h"
#include "tests/clock/TymclockProcess.h"
#include "tests/common/TestFiles.h"

namespace
{

class TymclockMountAtStart : public TymclockProcesses
{
protected:
    void SetUp() override
    {
        TymclockProcesses::SetUp();
        // The stand-ins record their arguments, what came on their input, and whether the
        // data folder was there when they were called; the mount fails.
        const QByteArray record = "#!/bin/sh\n"
                                  "log=\"" +
                                  path("calls.log").toUtf8() +
                                  "\"\n"
                                  "echo \"$(basename \"$0\") $*\" >> \"$log\"\n"
                                  "if [ -e \"" +
                                  path("volume/data").toUtf8() +
                                  "\" ]; then echo 'data folder: there' >> \"$log\"; "
                                  "else echo 'data folder: missing' >> \"$log\"; fi\n"
                                  "echo \"input: $(cat)\" >> \"$log\"\n"
                                  "exit 1\n";
        writeExecutable(path("bin/pkexec"), record);
        writeExecutable(path("bin/cryptsetup"), record);
        env.insert("PATH", path("bin") + u':' + env.value("PATH"));
        writeFile(path("container.tc"), QByteArray(1024, '\0'));
        QDir().mkpath(path("volume"));
        QDir().mkpath(path("ini"));
        writeFile(path("ini/tymclock.ini"), "[Optionen]\r\ncbxTCDataMount_Checked=True\r\n"
                                            "fnmTCDataVolume_Text=" +
                                                path("container.tc").toUtf8() + "\r\ncbeTCDataDrive_Text=" +
                                                path("volume").toUtf8() + "\r\n");
    }
};

TEST_F(TymclockMountAtStart, AFailedMountOfTheDataVolumeLeavesNoEmptyDataFolder)
{
    QProcess *clock = start({"/U=" + path("volume/data/"), "/I=" + path("ini/tymclock.ini")}, false);
    ASSERT_TRUE(clock->waitForFinished(30000)) << "the program went on without its data";

    const QStringList calls = QString::fromUtf8(readFile(path("calls.log"))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(calls.isEmpty()) << "no mount was tried";
    // pkexec runs cryptsetup on the container, before the data folder exists.
    EXPECT_TRUE(calls[0].startsWith("pkexec " + path("bin/cryptsetup") + " open --type tcrypt"))
        << calls.join(u'|').toStdString();
    EXPECT_TRUE(calls[0].contains(path("container.tc"))) << calls[0].toStdString();
    EXPECT_EQ(calls.value(1), "data folder: missing");
    EXPECT_TRUE(calls.value(2).startsWith("input:"));

    EXPECT_FALSE(QFileInfo::exists(path("volume/data"))) << "an empty data folder was made";
    const QStringList said = texts(path("messages.log"), "message", pid(clock));
    EXPECT_TRUE(said.join(u'|').contains(path("volume/data"))) << said.join(u'|').toStdString();
}

// The key files of the volume's list go to the mount at the start as they do to one from
// the options' button.
TEST_F(TymclockMountAtStart, TheMountAtTheStartTakesTheKeyFiles)
{
    // A fixed computer id gives a known scramble key for the key-file list.
    QDir().mkpath(path("config/tymclock"));
    writeFile(path("config/tymclock/qor_main.ini"),
              "[" + platform::loginName().toUpper().toUtf8() + "]\r\nUserId-Source=5\r\nPC-ID=KEYTEST\r\n");
    writeFile(path("key.bin"), "k");
    const int savedKey = ScrambleKey;
    ScrambleKey = DeriveScrambleKey(QStringLiteral("KEYTEST"));
    ASSERT_TRUE(keyfiles::Save(keyfiles::ListFileName(path("ini/tymclock.ini"), 1), {path("key.bin")}).ok());
    ScrambleKey = savedKey;
    QFile ini(path("ini/tymclock.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("cbxTCDataUseKeyFiles_Checked=True\r\n");
    ini.close();

    QProcess *clock = start({"/U=" + path("volume/data/"), "/I=" + path("ini/tymclock.ini")}, false);
    ASSERT_TRUE(clock->waitForFinished(30000));
    const QString calls = QString::fromUtf8(readFile(path("calls.log")));
    EXPECT_TRUE(calls.contains("--key-file=" + path("key.bin"))) << calls.toStdString();
}

// A data volume mounted at the start and dismounted at the end of one real run: the
// container's time stamp from before the mount comes back after the dismount, although the
// start and the end go through different parts of the program. The stand-in for the user's
// VeraCrypt program writes into the container and binds a folder on the drive's folder for
// real, in a mount namespace of the clock's own (unshare), so that the program sees the
// volume in its mount table as it sees a real one.
class TymclockVolumeAcrossTheRun : public TymclockProcesses
{
protected:
    void SetUp() override
    {
        TymclockProcesses::SetUp();
        writeExecutable(
            path("bin/veracrypt"),
            "#!/bin/sh\n"
            "d=$(dirname \"$0\")\n"
            "for last; do :; done\n"
            "case \" $* \" in\n"
            "*\" --dismount \"*) echo \"dismount $last\" >> \"$d/calls.log\"; exec umount -- \"$last\";;\n"
            "esac\n"
            "eval container=\\${$(($# - 1))}\n"
            "cat > /dev/null\n"
            "echo \"mount $container $last\" >> \"$d/calls.log\"\n"
            "echo written >> \"$container\"\n"
            "exec mount --bind \"$d/../inside\" \"$last\"\n");
        writeFile(path("container.hc"), QByteArray(1024, '\0'));
        QDir().mkpath(path("inside"));
        QDir().mkpath(path("drive"));
        QDir().mkpath(path("data"));
        writeFile(path("data/tymclock.ini"),
                  "[Hauptfenster]\r\nFirstStartDone_Checked=True\r\n[Optionen]\r\n"
                  "rbnVeraCrypt_Checked=True\r\nrbnTrueCrypt_Checked=False\r\n"
                  "fnmCryptProgram_Text=" +
                      path("bin/veracrypt").toUtf8() + "\r\nfnmTCDataVolume_Text=" +
                      path("container.hc").toUtf8() + "\r\ncbeTCDataDrive_Text=" + path("drive").toUtf8() +
                      "\r\ncbxTCDataMount_Checked=True\r\ncbxCCDataDismount_Checked=True\r\n");
    }
    // Starts tymclock in a mount namespace of its own.
    QProcess *startUnshared()
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProgram(QStringLiteral("unshare"));
        p->setArguments(QStringList{"-rm", "--", TYM_PROGRAM_DIR "/tymclock"} + placeParameters());
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start();
        EXPECT_TRUE(p->waitForStarted(10000));
        p->setProperty("pid", p->processId());
        processes.push_back(std::move(p));
        return processes.back().get();
    }
    QDateTime modified() const { return QFileInfo(path("container.hc")).lastModified(); }
};

TEST_F(TymclockVolumeAcrossTheRun, TheContainerGetsItsTimeStampBackAtTheProgramsEnd)
{
    if (QProcess::execute(QStringLiteral("unshare"), {"-rm", "true"}) != 0)
        GTEST_SKIP() << "no mount namespace can be made here";
    const QDateTime before(QDate(2023, 11, 20), QTime(18, 30, 0));
    {
        QFile f(path("container.hc"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly) && f.setFileTime(before, QFileDevice::FileModificationTime));
    }
    QProcess *clock = startUnshared();
    ASSERT_TRUE(waitUntil([&] { return readFile(path("bin/calls.log")).contains("mount "); }, 30000))
        << "no mount at the start";
    ASSERT_TRUE(waitGuarding(clock));
    EXPECT_NE(modified(), before) << "the stand-in wrote nothing";

    // A second start ends the program as the user's command would.
    QProcess *closer = start({"CLOSE=APPLICATION"});
    ASSERT_TRUE(closer->waitForFinished(30000));
    ASSERT_TRUE(clock->waitForFinished(60000))
        << "the program did not end; stand-in calls: " << readFile(path("bin/calls.log")).toStdString();
    const QString calls = QString::fromUtf8(readFile(path("bin/calls.log")));
    EXPECT_TRUE(calls.contains("dismount " + path("drive"))) << calls.toStdString();
    EXPECT_EQ(modified(), before) << calls.toStdString();
}

} // namespace
