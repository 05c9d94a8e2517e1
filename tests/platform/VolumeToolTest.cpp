/*
 * Checks the command lines and the standard input built for mounting and dismounting a volume,
 * then runs such commands against a shell script that takes the place of the real programs. The
 * first tests start from the same spec(), change some switches and compare the lists from
 * MountCommands and DismountCommands with written-out ones. The fixture at the end sets the script
 * as the elevate program, so that each command of a list starts it, and reads back from its log
 * what arrived. One rule runs through both parts: password and PIM go to standard input and stay
 * out of the arguments.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/common/TestFiles.h"

#include "platform/VolumeTool.h"
#include "tests/common/WaitFor.h"

using platform::VolumeCommand;
using platform::VolumeSpec;

namespace
{

VolumeSpec spec()
{
    // The blanks, the quote and the semicolon arrive unchanged only if nothing splits or
    // interprets them on the way. The PIM is filled in here but counts only once a case sets
    // usePim.
    VolumeSpec s;
    s.container = QStringLiteral("/home/u/Daten.hc");
    s.mountPoint = QStringLiteral("/home/u/Laufwerk X");
    s.password = QStringLiteral("Pass wort\"; rm -rf ~");
    s.pim = QStringLiteral("4711");
    return s;
}

TEST(VolumeCommands, CryptsetupForEachSwitch)
{
    // Short names make each tool's place visible: ELEVATE is the program that is started, CS and
    // MOUNT are its first argument.
    platform::VolumeTools tools;
    tools.elevate = "ELEVATE";
    tools.cryptsetup = "CS";
    tools.mount = "MOUNT";
    // The mapping name comes from the mount point, not from the container. Opening, mounting and
    // closing must all use the same one, or mount would look for a device that open did not
    // create.
    const QString name = platform::MappingName(spec().mountPoint);
    const QString pw = spec().password;
    const struct {
        const char *what;
        std::function<void(VolumeSpec &)> set;
        QStringList switches; // between "--type tcrypt" and the container
        QByteArray input;
    } cases[] = {
        {"VeraCrypt volume", [](VolumeSpec &) {}, {"--veracrypt"}, (pw + "\n").toUtf8()},
        {"TrueCrypt mode", [](VolumeSpec &s) { s.trueCryptMode = true; }, {}, (pw + "\n").toUtf8()},
        {"PIM asked on input, before the password",
         [](VolumeSpec &s) { s.usePim = true; },
         {"--veracrypt", "--veracrypt-query-pim"},
         ("4711\n" + pw + "\n").toUtf8()},
        {"embedded backup header",
         [](VolumeSpec &s) { s.headerBackup = true; },
         {"--veracrypt", "--tcrypt-backup"},
         (pw + "\n").toUtf8()},
        {"key files in order",
         [](VolumeSpec &s) {
             // The order given is kept, b before a, and not sorted. TrueCrypt mode drops
             // --veracrypt, so the key file switches stand alone.
             s.keyFiles = {"/k/b.key", "/k/a key"};
             s.trueCryptMode = true;
         },
         {"--key-file=/k/b.key", "--key-file=/k/a key"},
         (pw + "\n").toUtf8()},
        {"the hash is found by cryptsetup itself",
         [](VolumeSpec &s) { s.hash = 2; },
         {"--veracrypt"},
         (pw + "\n").toUtf8()},
    };
    for (const auto &c : cases) {
        VolumeSpec s = spec();
        c.set(s);
        const QList<VolumeCommand> cmds = platform::MountCommands(s, tools);
        // An assertion that ends the test, because the checks below index both commands.
        ASSERT_EQ(cmds.size(), 2) << c.what;
        const QStringList open = QStringList{"CS", "open", "--type", "tcrypt"} + c.switches +
                                 QStringList{"--", "/home/u/Daten.hc", name};
        EXPECT_EQ(cmds[0], (VolumeCommand{"ELEVATE", open, c.input})) << c.what;
        // Only the open step is given the password; mounting the opened device needs no input.
        EXPECT_EQ(cmds[1], (VolumeCommand{
                               "ELEVATE", {"MOUNT", "--", "/dev/mapper/" + name, "/home/u/Laufwerk X"}, {}}))
            << c.what;
        // Other users of the machine can see command lines in the process list, so neither command
        // may carry the password or the PIM in an argument.
        for (const VolumeCommand &cmd : cmds)
            for (const QString &a : cmd.arguments)
                EXPECT_FALSE(a.contains("Pass") || a.contains("4711")) << c.what;
    }
    // Dismounting goes the other way round: the file system is unmounted first, as a mapping still
    // in use cannot be closed.
    tools.umount = "UMOUNT";
    EXPECT_EQ(platform::DismountCommands(spec(), tools),
              (QList<VolumeCommand>{{"ELEVATE", {"UMOUNT", "--", "/home/u/Laufwerk X"}, {}},
                                    {"ELEVATE", {"CS", "close", "--", name}, {}}}));
}

TEST(VolumeCommands, VeraCryptInTextModeForEachSwitch)
{
    const QString pw = spec().password;
    // Follows --keyfiles in each case; only the backup header option comes after it.
    const QStringList tail{"--protect-hidden=no"};
    // Here the PIM follows the password on input, the reverse of the cryptsetup order. Without a
    // PIM the switch --pim=0 is passed, with one it is left out; --keyfiles= is passed even when
    // it is empty. Hash 1 gives sha512 and hash 4 ripemd160, and a hash that is not set gives no
    // switch.
    const struct {
        const char *what;
        std::function<void(VolumeSpec &)> set;
        QStringList args;
        QByteArray input;
    } cases[] = {
        {"plain", [](VolumeSpec &) {}, QStringList{"--pim=0", "--keyfiles="} + tail, (pw + "\n").toUtf8()},
        {"TrueCrypt mode, sha512", [](VolumeSpec &s) { s.trueCryptMode = true, s.hash = 1; },
         QStringList{"--truecrypt", "--hash=sha512", "--pim=0", "--keyfiles="} + tail, (pw + "\n").toUtf8()},
        {"PIM on input after the password", [](VolumeSpec &s) { s.usePim = true, s.hash = 4; },
         QStringList{"--hash=ripemd160", "--keyfiles="} + tail, (pw + "\n4711\n").toUtf8()},
        {"key files and backup header",
         [](VolumeSpec &s) {
             // The key files are joined by commas into one switch, which is why a comma inside a
             // name cannot be passed on.
             s.keyFiles = {"/a", "/b"}, s.headerBackup = true;
         },
         QStringList{"--pim=0", "--keyfiles=/a,/b"} + tail + QStringList{"--mount-options=headerbak"},
         (pw + "\n").toUtf8()},
    };
    for (const auto &c : cases) {
        VolumeSpec s = spec();
        s.veraCryptProgram = true;
        s.program = "/opt/vc/veracrypt";
        c.set(s);
        const QStringList args = QStringList{"--text", "--stdin"} + c.args +
                                 QStringList{"--", "/home/u/Daten.hc", "/home/u/Laufwerk X"};
        // VeraCrypt opens and mounts in one go, so the list holds a single command, and it is
        // started directly rather than through the elevate program.
        EXPECT_EQ(platform::MountCommands(s), (QList<VolumeCommand>{{"/opt/vc/veracrypt", args, c.input}}))
            << c.what;
    }
}

// Names that look like options stay names, and a key file VeraCrypt would read as two is
// refused before anything runs.
TEST(VolumeCommands, NamesNeverBecomeOptions)
{
    // Container and mount point begin with a dash but come after "--", which ends the options. The
    // key file is tied to its switch by "=", so -k.key cannot stand as an option of its own.
    VolumeSpec s = spec();
    s.container = "--help";
    s.mountPoint = "-oremount,exec";
    s.keyFiles = {"-k.key"};
    const QString name = platform::MappingName(s.mountPoint);
    // The braces fill the tools in field order: E elevates, CS is cryptsetup, M mounts and U
    // unmounts.
    EXPECT_EQ(platform::MountCommands(s, {"E", "CS", "M", "U"}),
              (QList<VolumeCommand>{{"E",
                                     {"CS", "open", "--type", "tcrypt", "--veracrypt", "--key-file=-k.key",
                                      "--", "--help", name},
                                     (s.password + "\n").toUtf8()},
                                    {"E", {"M", "--", "/dev/mapper/" + name, "-oremount,exec"}, {}}}));
    EXPECT_EQ(platform::DismountCommands(s, {"E", "CS", "M", "U"}),
              (QList<VolumeCommand>{{"E", {"U", "--", "-oremount,exec"}, {}},
                                    {"E", {"CS", "close", "--", name}, {}}}));
    s.veraCryptProgram = true;
    s.program = "/opt/vc/veracrypt";
    EXPECT_EQ(
        platform::DismountCommands(s),
        (QList<VolumeCommand>{{"/opt/vc/veracrypt", {"--text", "--dismount", "--", "-oremount,exec"}, {}}}));

    QTemporaryDir tmp;
    // Opening for writing creates the empty file, and the temporary closes it at the end of the
    // statement.
    QFile(tmp.filePath("x,y.key")).open(QIODevice::WriteOnly);
    const struct {
        const char *what;
        bool veraCrypt;
        QStringList keyFiles;
        QStringList unusable;
    } cases[] = {
        {"a comma in a name for VeraCrypt", true, {"/k/a,b.key", "/k/c.key"}, {"/k/a,b.key"}},
        {"a comma in a file of a key folder", true, {tmp.path()}, {tmp.filePath("x,y.key")}},
        {"cryptsetup takes each file on its own", false, {"/k/a,b.key"}, {}},
        {"no comma", true, {"/k/a.key"}, {}},
    };
    for (const auto &c : cases) {
        VolumeSpec k = spec();
        k.veraCryptProgram = c.veraCrypt;
        k.program = "/opt/vc/veracrypt";
        k.keyFiles = c.keyFiles;
        EXPECT_EQ(platform::UnusableKeyFiles(k), c.unusable) << c.what;
        // One unusable name empties the whole list, even next to a good one such as /k/c.key, so
        // no volume is tried with only part of its key files.
        EXPECT_EQ(platform::MountCommands(k).isEmpty(), !c.unusable.isEmpty()) << c.what;
    }
}

TEST(VolumeCommands, KeyFileFoldersStandForTheirFiles)
{
    QTemporaryDir tmp;
    for (const char *n : {"b", "a", ".hidden"})
        QFile(tmp.filePath(n)).open(QIODevice::WriteOnly);
    // A folder is replaced by its files in name order, although b was created before a, and hidden
    // files are left out. A path that is no folder keeps its place.
    EXPECT_EQ(platform::ExpandKeyFiles({"/single", tmp.path()}),
              (QStringList{"/single", tmp.filePath("a"), tmp.filePath("b")}));
}

TEST(VolumeCommands, MountedMeansInTheMountTable)
{
    // The mount table writes a blank in a path as \040, so the entry must be decoded before it can
    // match "Laufwerk X".
    const QByteArray table = "/dev/sda1 / ext4 rw 0 0\n"
                             "/dev/mapper/x /home/u/Laufwerk\\040X ext4 rw 0 0\n"
                             "tmpfs /run/user/0 tmpfs rw 0 0\n";
    // The whole path has to match: /home/u/Laufwerk and /run/user are only the beginnings of
    // mounted ones. A slash at the end makes no difference.
    const struct {
        const char *folder;
        bool mounted;
    } cases[] = {{"/home/u/Laufwerk X", true},
                 {"/home/u/Laufwerk X/", true},
                 {"/home/u/Laufwerk", false},
                 {"/run/user/0", true},
                 {"/run/user", false}};
    for (const auto &c : cases)
        EXPECT_EQ(platform::IsMountedIn(c.folder, table), c.mounted) << c.folder;
    // Asks the running system instead of a given text; its root folder is mounted.
    EXPECT_TRUE(platform::IsMounted("/"));
}

// A stand-in volume program: records its arguments, its own command line as the system
// shows it, and its standard input; exits with the code in a file.
class FakeVolumeProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = tmp.filePath("fakevol");
        // The log is appended to, so two commands leave two blocks in order. cat reads until the
        // input is closed, so the script ends only if the tool closes it after writing. A file
        // named sleep makes the script hang, and exec puts sleep in the shell's place so that
        // ending the process ends the wait too. Without a code file the exit code is 0.
        writeExecutable(program, "#!/bin/sh\n"
                                 "d=$(dirname \"$0\")\n"
                                 "{ echo '--- args'; for a in \"$@\"; do echo \"$a\"; done;\n"
                                 "  echo '--- cmdline'; tr '\\0' '\\n' < /proc/$$/cmdline;\n"
                                 "  echo '--- input'; cat; } >> \"$d/log\"\n"
                                 "[ -f \"$d/sleep\" ] && exec sleep 30\n"
                                 "exit $(cat \"$d/code\" 2>/dev/null || echo 0)\n");
        // The other tools keep their default names, which the script only logs as its first
        // argument and does not run.
        tools.elevate = program;
    }
    QByteArray log() const
    {
        QFile f(tmp.filePath("log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The script reads this file at each start, so a code holds until the next call.
    void setCode(int code)
    {
        QFile f(tmp.filePath("code"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(code));
    }
    // Runs the commands to their end and returns what finished reported. The result starts as
    // {false, -99}, which no test expects, so a signal that never came cannot pass for a failure.
    // The wait of 60 seconds is longer than the default limit of 30 given to the tool.
    std::pair<bool, int> run(const QList<VolumeCommand> &cmds, int timeoutMs = 30000)
    {
        platform::VolumeTool tool;
        std::pair<bool, int> result{false, -99};
        bool finished = false;
        QObject::connect(&tool, &platform::VolumeTool::finished, [&](bool ok, int code) {
            result = {ok, code};
            finished = true;
        });
        EXPECT_TRUE(tool.run(cmds, timeoutMs));
        // This holds even for a program that cannot be started: run still returns true, and the
        // failure arrives later through finished.
        EXPECT_TRUE(tool.busy());
        EXPECT_FALSE(tool.run(cmds, timeoutMs)); // one operation at a time
        EXPECT_TRUE(waitFor([&] { return finished; }, 60000));
        EXPECT_FALSE(tool.busy());
        return result;
    }

    QTemporaryDir tmp;
    QString program;
    platform::VolumeTools tools;
};

TEST_F(FakeVolumeProgram, TheSecretsGoToStandardInputOnly)
{
    VolumeSpec s = spec();
    s.usePim = true;
    s.keyFiles = {"/k/a key"};
    EXPECT_EQ(run(platform::MountCommands(s, tools)), std::make_pair(true, 0));
    const QByteArray l = log();
    const QByteArray expected =
        "--- args\n" + tools.cryptsetup.toUtf8() +
        "\nopen\n--type\ntcrypt\n--veracrypt\n--veracrypt-query-pim\n--key-file=/k/a key\n"
        "--\n/home/u/Daten.hc\n" +
        platform::MappingName(s.mountPoint).toUtf8() + "\n--- cmdline\n";
    EXPECT_TRUE(l.startsWith(expected)) << l.toStdString();
    // The password and the PIM reached the program, but never its command line.
    EXPECT_TRUE(l.contains("--- input\n4711\nPass wort\"; rm -rf ~\n--- args\n")) << l.toStdString();
    // Everything before the first input block, which is the arguments and the command line of the
    // open step, the one that gets the secrets.
    const QByteArray lines = l.left(l.indexOf("--- input"));
    EXPECT_FALSE(lines.contains("Pass wort"));
    EXPECT_FALSE(lines.contains("4711"));
    // Only the mount command names a path under /dev/mapper, so finding it shows that the second
    // command ran as well.
    EXPECT_TRUE(l.contains("/dev/mapper/"));
}

TEST_F(FakeVolumeProgram, FailuresStopTheOperation)
{
    setCode(3);
    EXPECT_EQ(run(platform::MountCommands(spec(), tools)), std::make_pair(false, 3));
    EXPECT_EQ(log().count("--- args"), 1); // the file system is not mounted after a failed open

    tools.elevate = tmp.filePath("missing");
    // The code is -1 when the program gives none of its own: here it cannot be started, and below
    // the limit of 1.5 seconds ends it long before its 30 seconds of sleep.
    EXPECT_EQ(run(platform::DismountCommands(spec(), tools)), std::make_pair(false, -1));

    tools.elevate = program;
    setCode(0);
    QFile(tmp.filePath("sleep")).open(QIODevice::WriteOnly);
    EXPECT_EQ(run(platform::DismountCommands(spec(), tools), 1500), std::make_pair(false, -1));
}

} // namespace
