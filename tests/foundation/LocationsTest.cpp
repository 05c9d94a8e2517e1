/*
 * Builds throwaway installations in a temporary folder and checks which main parameter file, data
 * folder and settings file a Locations object settles on. A table of cases drives one
 * parameterised test through Decide(); the separate tests call single steps, or plant a state and
 * then write values or make folders. Inputs and expected results are both written with "@" and
 * expanded by Installation::at(), so they agree wherever the temporary folder lies. Files have to
 * be in place before the deciding starts, and an Installation has to live as long as an
 * environment made from it is in use, because that environment points to its registry.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "foundation/Registry.h"
#include "foundation/Texts.h"

#include "tests/common/QtPrinters.h"

#include "tests/common/TestUser.h"
#include "tests/common/Umask.h"

namespace
{

// A temporary installation. "@" in every path and file text stands for its root folder.
class Installation
{
public:
    // These are the same two places as MachineRegistry and UserRegistry below. The paths must stay
    // equal, or rows that write a registry file would have no effect.
    Installation() : registry(at("@/etc/registry.ini"), at("@/config/tymclock/registry.ini")) {}

    // Replaces each "@", not just a leading one, so a file text holding several paths is expanded
    // in one call. Text without "@" comes back unchanged, which lets "/" pass as a mount root. The
    // copy is needed because replace() works in place.
    QString at(const QString &s) const { return QString(s).replace(u'@', root.path()); }

    // Returns void because the ASSERT macros can only be used in such functions. A failed open
    // leaves write() alone: the calling test is marked as failed but goes on.
    void write(const QString &file, const QString &content) const
    {
        const QString path = at(file);
        // Makes the parent folders, so a row can name a file at any depth without preparing its
        // folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(at(content).toUtf8());
    }

    // The user name is given in lower case on purpose: the files use the section [ANNA], so the
    // deciding has to find the upper-case form by itself.
    LocationEnvironment environment(const QString &exeDir, const QString &mountRoot,
                                    const QStringList &args) const
    {
        LocationEnvironment env;
        env.exeDir = at(exeDir);
        env.userName = QStringLiteral("anna");
        env.documentsDir = at("@/home/Documents");
        env.commonAppDataDir = at("@/etc");
        env.userConfigDir = at("@/config/tymclock");
        env.mountRoot = at(mountRoot);
        env.currentDir = at("@/cwd");
        for (const QString &a : args)
            env.arguments << at(a);
        // A pointer to the member, not a copy; it is valid only while this Installation exists.
        env.registry = &registry;
        return env;
    }

    // Must stay declared before registry: members are constructed in this order, and the
    // registry's paths are built from this folder. On destruction the folder goes last, together
    // with everything written into it.
    QTemporaryDir root;
    Registry registry;
};

// One row of the table: the installation before the start and the result expected from it. The
// defaults let a row name only what differs from a plain start. Designated initializers must
// follow the order of declaration, so moving a field here means reordering the rows too.
struct LocationCase {
    const char *name;
    // the installation
    QStringList files = {}; // file, its content, file, its content, ...
    // Two levels below "@/base", which is where the portable row expects its Data folder.
    QString exeDir = QStringLiteral("@/base/App/Qorb/");
    QString mountRoot = QStringLiteral("/");
    QStringList args = {};
    // the result
    QString mainIni, userDir, userIniFile;
    bool portable = false;
    int message = 0;             // id of the text expected among the messages, 0: no message
    QStringList notCreated = {}; // folders that must not exist afterwards
};

// These keep their "@" and have to pass through at() before use. They must stand above
// locationCases, because variables in one source file are initialised from top to bottom and the
// table copies their values.
const QString UserMain = QStringLiteral("@/config/tymclock/qor_main.ini");
const QString MachineMain = QStringLiteral("@/etc/qor_main.ini");
const QString MachineRegistry = QStringLiteral("@/etc/registry.ini");
const QString UserRegistry = QStringLiteral("@/config/tymclock/registry.ini");
const QString DefaultDir = QStringLiteral("@/home/Documents/QORB/");

// Gives the content for either registry file, with MainIni naming the main parameter file. The "@"
// in the argument is left for write() to expand.
QString reg(const QString &file)
{
    return QStringLiteral("[Software\\Tandrel\\QORB]\nMainIni=") + file + u'\n';
}

// The rows walk down the order of precedence for the main file: portable.ini, the machine
// registry's file, the user registry's file, then the user's own file. A registry entry counts
// only if its file exists. Stored paths are also tidied: "@/data/anna" is expected as
// "@/data/anna/", and quotes around a path are dropped. Without a stored settings file,
// tymclock.ini in the data folder is expected, so a changed data folder moves it as well; the
// portable row puts it in Data/Settings instead.
const LocationCase locationCases[] = {
    {.name = "a first start without any file uses the documents folder",
     .mainIni = UserMain,
     .userDir = DefaultDir,
     .userIniFile = DefaultDir + "tymclock.ini"},
    {.name = "the user's section names both places",
     .files = {UserMain, "[ANNA]\nUserPath=@/data/anna\nIniPlace=\"@/cfg dir/s.ini\"\n"},
     .mainIni = UserMain,
     .userDir = "@/data/anna/",
     .userIniFile = "@/cfg dir/s.ini"},
    {.name = "the machine-wide file fills what the user's file lacks",
     .files = {MachineMain, "[ANNA]\nUserPath=@/shared/anna/\nIniPlace=@/shared/x.ini\n", UserMain,
               "[ANNA]\nIniPlace=@/own.ini\n"},
     .mainIni = UserMain,
     .userDir = "@/shared/anna/",
     .userIniFile = "@/own.ini"},
    {.name = "a file named in the machine registry is used alone",
     .files = {MachineRegistry, reg("@/srv/qor_main.ini"), "@/srv/qor_main.ini",
               "[ANNA]\nUserPath=@/srv/anna/\n", MachineMain, "[ANNA]\nIniPlace=@/wrong.ini\n"},
     .mainIni = "@/srv/qor_main.ini",
     .userDir = "@/srv/anna/",
     .userIniFile = "@/srv/anna/tymclock.ini"},
    {.name = "a missing machine registry file falls to the user's registry value",
     .files = {MachineRegistry, reg("@/missing.ini"), UserRegistry, reg("@/mine/qor_main.ini"),
               "@/mine/qor_main.ini", "[ANNA]\nUserPath=@/mine/data/\n"},
     .mainIni = "@/mine/qor_main.ini",
     .userDir = "@/mine/data/",
     .userIniFile = "@/mine/data/tymclock.ini"},
    {.name = "missing registry files fall to the user's own file",
     .files = {MachineRegistry, reg("@/missing.ini"), UserRegistry, reg("@/missing too.ini")},
     .mainIni = UserMain,
     .userDir = DefaultDir,
     .userIniFile = DefaultDir + "tymclock.ini"},
    {.name = "portable.ini wins over the registry and the command line",
     .files = {"@/base/App/Qorb/portable.ini", "[USB]\nUSB=0\nUserDirOnUSB=0\nIniOnUSB=0\n", MachineRegistry,
               reg("@/srv/qor_main.ini"), "@/srv/qor_main.ini", ""},
     .args = {"/U=@/elsewhere", "/I=@/else/s.ini"},
     .mainIni = "@/base/App/Qorb/portable.ini",
     .userDir = "@/base/Data/",
     .userIniFile = "@/base/Data/Settings/tymclock.ini",
     .portable = true,
     .notCreated = {"@/elsewhere", "@/else", DefaultDir}},
    {.name = "/U= and /I= replace the stored places and nothing is made at the default",
     .files = {UserMain, "[ANNA]\nUserPath=@/stored/\n"},
     .args = {"GoOn", "/u=\"@/my data\"", "/I=@/conf/"},
     .mainIni = UserMain,
     .userDir = "@/my data/",
     .userIniFile = "@/conf/tymclock.ini",
     .notCreated = {"@/stored", DefaultDir}},
    {.name = "a relative /U= starts in the current folder; /I= naming a folder gets the file name",
     .files = {"@/conf2/keep", ""},
     .args = {"/U=rel/data", "/I=@/conf2"},
     .mainIni = UserMain,
     .userDir = "@/cwd/rel/data/",
     .userIniFile = "@/conf2/tymclock.ini",
     .notCreated = {DefaultDir}},
    {.name = "the first /U= counts",
     .args = {"/U=@/one", "/U=@/two"},
     .mainIni = UserMain,
     .userDir = "@/one/",
     .userIniFile = "@/one/tymclock.ini",
     .notCreated = {"@/two"}},
    {.name = "an empty /U= is reported and ignored",
     .args = {"/U=\"\""},
     .mainIni = UserMain,
     .userDir = DefaultDir,
     .userIniFile = DefaultDir + "tymclock.ini",
     .message = 137},
    {.name = "a /U= folder that cannot be made is reported and nothing is made elsewhere",
     .files = {"@/afile", "x"},
     .args = {"/U=@/afile/sub"},
     .mainIni = UserMain,
     .userDir = "@/afile/sub/",
     .userIniFile = "@/afile/sub/tymclock.ini",
     .message = 100,
     .notCreated = {DefaultDir}},
    {.name = "empty stored places count as missing",
     .files = {UserMain, "[ANNA]\nUserPath=\nIniPlace=\"\"\n"},
     .mainIni = UserMain,
     .userDir = DefaultDir,
     .userIniFile = DefaultDir + "tymclock.ini"},
    {.name = "a relative stored place starts at the main parameter file",
     .files = {UserMain, "[ANNA]\nUserPath=data/\n"},
     .mainIni = UserMain,
     .userDir = "@/config/tymclock/data/",
     .userIniFile = "@/config/tymclock/data/tymclock.ini"},
};

// GoogleTest finds this function through the namespace of LocationCase, so both must stay in the
// same one. Without it, a failing row would be shown as the raw bytes of the struct.
void PrintTo(const LocationCase &c, std::ostream *os)
{
    *os << c.name;
}

// Empty because it only ties the parameter type to the test; the installation is a local of the
// test body, so each row starts with a fresh folder.
class LocationRules : public ::testing::TestWithParam<LocationCase>
{
};

TEST_P(LocationRules, DecideThePlaces)
{
    const LocationCase &c = GetParam();
    Installation inst;
    // The list is read in pairs of file and content. The bound i + 1 keeps the second index inside
    // the list.
    for (qsizetype i = 0; i + 1 < c.files.size(); i += 2)
        inst.write(c.files[i], c.files[i + 1]);
    // Has to be noted before Decide(): rows that supply this file themselves must not trip the
    // check at the end.
    const bool hadUserMain = QFileInfo::exists(inst.at(UserMain));

    Locations loc(inst.environment(c.exeDir, c.mountRoot, c.args));
    loc.Decide();
    const LocationState &s = loc.state();

    EXPECT_EQ(s.MainIniFile, inst.at(c.mainIni));
    EXPECT_EQ(s.UserDir, inst.at(c.userDir));
    EXPECT_EQ(s.UserIniFile, inst.at(c.userIniFile));
    EXPECT_EQ(s.Portable, c.portable);
    // A portable start uses one fixed section for whoever runs it; otherwise the section is the
    // user name in capitals, here "anna" as "ANNA".
    EXPECT_EQ(s.UserSection, c.portable ? QStringLiteral("PortableApp") : QStringLiteral("ANNA"));
    EXPECT_EQ(s.DriveLetter, inst.at(c.mountRoot));
    // Rows that expect a message skip the folder checks, because the folder may be impossible to
    // make: "@/afile/sub" would have to lie inside a regular file.
    if (c.message) {
        // Only the part of the text before its first "%" is compared, since what follows is filled
        // in when the message is built. A text without "%" is compared as a whole.
        const QString expected = text(c.message).section(u'%', 0, 0);
        EXPECT_TRUE(!loc.messages().isEmpty() && loc.messages().first().startsWith(expected))
            << loc.messages().join(u'|').toStdString();
    } else {
        EXPECT_TRUE(loc.messages().isEmpty()) << loc.messages().join(u'|').toStdString();
        EXPECT_TRUE(QFileInfo(s.UserDir).isDir());
        // Checked apart from the data folder because the two can differ: one row has its data in
        // "@/my data/" but its settings file in "@/conf/".
        EXPECT_TRUE(QFileInfo(QFileInfo(s.UserIniFile).path()).isDir());
        EXPECT_FALSE(QFileInfo::exists(s.UserIniFile)); // the settings file itself is not made here
    }
    // Runs for rows with a message too. It catches folders made for a place that was later
    // overruled, such as "@/two" when "/U=@/one" came first.
    for (const QString &dir : c.notCreated)
        EXPECT_FALSE(QFileInfo::exists(inst.at(dir))) << dir.toStdString();
    // Deciding only reads: the main parameter file is not made by it.
    if (!hadUserMain) {
        EXPECT_FALSE(QFileInfo::exists(inst.at(UserMain)));
    }
}

// Turns each row's sentence into a test name, as GoogleTest accepts only letters, digits and
// underscores there. Other characters are dropped and the next letter becomes a capital: "the
// user's section names both places" gives "TheUsersSectionNamesBothPlaces". Names must be unique,
// so two rows may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, LocationRules, ::testing::ValuesIn(locationCases),
                         [](const ::testing::TestParamInfo<LocationCase> &info) {
                             std::string name;
                             bool upper = true;
                             for (const char *p = info.param.name; *p; ++p) {
                                 // Skipped without touching upper, so "user's" becomes "Users";
                                 // treated like other punctuation it would give "UserS".
                                 if (*p == '\'')
                                     continue;
                                 // The cast matters because isalnum() is undefined for negative
                                 // values, which a plain char can hold.
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += upper ? static_cast<char>(std::toupper(*p)) : *p;
                                 upper = !std::isalnum(static_cast<unsigned char>(*p));
                             }
                             return name;
                         });

// The file sets some flags, leaves others out and gives one a value that is no number, so that
// read, default and forced values can be told apart in one run.
TEST(Locations, UsbFlagsAreReadWithTheirDefaultsAndForcedWhenPortable)
{
    Installation inst;
    inst.write("@/base/App/Qorb/portable.ini", "[USB]\nUSB=1\nIniOnUSB=0\nUserDirOnUSB=0\nSoundOnUSB=0\n"
                                               "eSpeakOnUSB=1\nTrueCryptOnUSB=yes\n");
    Locations loc(inst.environment("@/base/App/Qorb/", "@/", {}));
    // Comes before ReadUsbSettings() so that portable.ini is already settled as the main file when
    // the flags are looked up.
    loc.GetMainIniFileName();
    loc.ReadUsbSettings();
    const UsbFlags &u = loc.state().Usb;
    EXPECT_TRUE(u.UsbMode);
    EXPECT_TRUE(u.IniOnUsb);     // portable: always on the drive
    EXPECT_TRUE(u.UserDirOnUsb); // portable: always on the drive
    EXPECT_FALSE(u.SoundOnUsb);
    EXPECT_TRUE(u.ESpeakOnUsb);
    EXPECT_FALSE(u.TrueCryptOnUsb); // not a number: the default
    // None of these flags is in the file, so the defaults show: on for updates, backups and event
    // files, and off for the volumes and key files on the next line.
    EXPECT_TRUE(u.UpdateDirOnUsb && u.BackupDirOnUsb && u.EventFilesOnUsb);
    EXPECT_FALSE(u.DataVolumeOnUsb || u.DataKeyfilesOnUsb || u.BackupVolumeOnUsb || u.BackupKeyfilesOnUsb);

    // After publish() the same decisions are found in global variables, which the lines below read
    // by their bare names. The last check goes the other way and builds a state from those
    // globals.
    loc.publish();
    EXPECT_TRUE(Portable && UsbMode && ESpeakOnUsb && !SoundOnUsb);
    EXPECT_EQ(PortableBase, inst.at("@/base/"));
    EXPECT_EQ(DataSettingsDir, inst.at("@/base/Data/Settings/"));
    EXPECT_EQ(Locations::stateFromGlobals().MainIniFile, MainIniFile);
}

// On a removable drive the stored places follow the drive the program runs from, by the
// same routine as the options' paths: the stored path's own mount root is replaced, however
// deep it lies. The paths are those of a real machine, so the folders are decided but not
// made.
TEST(Locations, OnARemovableDriveStoredPlacesFollowTheProgramsDrive)
{
    // Ends with a slash, as DriveLetter is expected to, while the mount point list below names the
    // same folder without one.
    const QString stick = QStringLiteral("/media/anna/STICK/");
    // In each row, main is the content of the user's main parameter file. The old mount roots lie
    // at different depths: "/run/media/anna/OLD/" is cut from "/run/media/anna/OLD/QORB/ANNA/" and
    // "QORB/ANNA/" is put behind the stick's root, while for "/mnt/usb/Meine Daten/" two levels
    // are cut. With UserDirOnUSB=0 the data folder comes from [ANNA] and stays as stored, yet the
    // settings file still moves.
    const struct {
        const char *name, *main;
        QStringList args;
        const char *userDir, *userIniFile;
    } rows[] = {
        {"stored on a stick the desktop mounted elsewhere",
         "[USB]\nUSB=1\nUserPath=/run/media/anna/OLD/QORB/ANNA/\nIniPlace=/run/media/anna/OLD/QORB/t.ini\n",
         {},
         "/media/anna/STICK/QORB/ANNA/",
         "/media/anna/STICK/QORB/t.ini"},
        {"stored under another label",
         "[USB]\nUSB=1\nUserPath=/media/anna/OLD/QORB/ANNA/\n",
         {},
         "/media/anna/STICK/QORB/ANNA/",
         "/media/anna/STICK/QORB/ANNA/tymclock.ini"},
        {"stored on a stick mounted by hand",
         "[USB]\nUSB=1\nUserPath=\"/mnt/usb/Meine Daten/\"\n",
         {},
         "/media/anna/STICK/Meine Daten/",
         "/media/anna/STICK/Meine Daten/tymclock.ini"},
        {"nothing stored: beside the program",
         "[USB]\nUSB=1\n",
         {},
         "/media/anna/STICK/Qorb/ANNA/",
         "/media/anna/STICK/Qorb/ANNA/tymclock.ini"},
        {"the data folder kept off the drive",
         "[USB]\nUSB=1\nUserDirOnUSB=0\nIniPlace=/media/anna/OLD/t.ini\n[ANNA]\nUserPath=/home/anna/data/\n",
         {},
         "/home/anna/data/",
         "/media/anna/STICK/t.ini"},
        {"/U= follows the drive too",
         "[USB]\nUSB=1\n",
         {"/U=/run/media/anna/OLD/X"},
         "/media/anna/STICK/X/",
         "/media/anna/STICK/X/tymclock.ini"},
    };
    for (const auto &r : rows) {
        Installation inst;
        inst.write(UserMain, QString::fromUtf8(r.main));
        // The program folder and mount root passed here are placeholders, replaced just below by
        // the stick's paths. The user name, folders, arguments and registry stay those of the
        // installation.
        LocationEnvironment env = inst.environment("@/unused/", "/", r.args);
        env.exeDir = stick + QStringLiteral("Qorb/");
        env.mountRoot = stick;
        // The old sticks are missing from this list. Going by the list alone,
        // "/run/media/anna/OLD/QORB/ANNA/" would belong to "/" and would keep its whole length
        // behind the stick's root.
        env.mountPoints = {QStringLiteral("/"), QStringLiteral("/home"), QStringLiteral("/media/anna/STICK")};
        Locations loc(env);
        // The order of these calls matters. The flags must be read before they choose the
        // sections, each parameter is applied after the stored value it replaces, and the settings
        // file comes after the data folder because it falls back to tymclock.ini in there.
        // CreateFolders() is left out, so nothing is made under /media.
        loc.GetMainIniFileName();
        loc.DetermineUserSection();
        loc.ReadUsbSettings();
        const UsbFlags &u = loc.state().Usb;
        // True takes UserPath from [USB] and moves it to the program's drive; false takes it from
        // the user's section unchanged.
        loc.DetermineUserDir(u.UsbMode && u.UserDirOnUsb);
        loc.ApplyUserDirParam();
        loc.DetermineUserIniFile(u.UsbMode && u.IniOnUsb);
        loc.ApplyIniParam();
        // All rows run in one test, so the row's name is added to tell which one failed.
        EXPECT_EQ(loc.state().DriveLetter, stick) << r.name;
        EXPECT_EQ(loc.state().UserDir, QString::fromUtf8(r.userDir)) << r.name;
        EXPECT_EQ(loc.state().UserIniFile, QString::fromUtf8(r.userIniFile)) << r.name;
    }
}

// The data folder is first read from the machine-wide file, which makes it the tempting place to
// write back to. The test shows that the new values land in the user's file and the shared one
// keeps its bytes.
TEST(Locations, WritesGoToTheUsersFileAndReadBack)
{
    Installation inst;
    inst.write(MachineMain, "[ANNA]\nUserPath=@/shared/\n");
    // If the file cannot be opened this gives an empty array, which cannot equal the non-empty
    // content read back later, so the failure would still show.
    const QByteArray machineBefore = [&] {
        QFile f(inst.at(MachineMain));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Locations loc(inst.environment("@/base/App/Qorb/", "/", {}));
    loc.Decide();
    ASSERT_EQ(loc.state().UserDir, inst.at("@/shared/"));

    // The write methods take their values from the state, not from arguments, so the new places
    // are planted there first.
    loc.state().UserDir = inst.at("@/moved/");
    loc.state().UserIniFile = inst.at("@/moved/s.ini");
    // The argument picks the section: false writes to the user's own, here [ANNA], and true writes
    // to [USB], as the two reads below confirm.
    EXPECT_TRUE(loc.WriteUserPath(false));
    EXPECT_TRUE(loc.WriteIniPlace(true));

    // Read through a separate object, so the check sees what reached the disk and not what loc
    // still holds in memory.
    const TMemIniFile own(inst.at(UserMain));
    EXPECT_EQ(own.ReadString("ANNA", "UserPath", ""), inst.at("@/moved/"));
    EXPECT_EQ(own.ReadString("USB", "IniPlace", ""), inst.at("@/moved/s.ini"));
    QFile machine(inst.at(MachineMain));
    ASSERT_TRUE(machine.open(QIODevice::ReadOnly));
    EXPECT_EQ(machine.readAll(), machineBefore);

    // The next start finds the written places.
    Locations again(inst.environment("@/base/App/Qorb/", "/", {}));
    again.Decide();
    // The user's file now has a UserPath of its own, which goes before "@/shared/" in the
    // machine-wide file.
    EXPECT_EQ(again.state().UserDir, inst.at("@/moved/"));

    // A value the file's code page cannot hold does not read back: reported as failure.
    loc.state().UserDir = inst.at("@/日本/");
    EXPECT_FALSE(loc.WriteUserPath(false));
}

// The state is handed to the constructor and Decide() is not run, so the unusable path reaches the
// write methods as it is. A regular file in place of the folder stops root as well, which
// permission bits would not.
TEST(Locations, AWriteToAnUnwritableMainParameterFileFails)
{
    Installation inst;
    inst.write("@/blocker", "x");
    LocationState st;
    st.MainIniFile = inst.at("@/blocker/qor_main.ini"); // its folder is a file
    st.UserSection = QStringLiteral("ANNA");
    st.UserDir = inst.at("@/data/");
    Locations loc(inst.environment("@/base/App/Qorb/", "/", {}), st);
    EXPECT_FALSE(loc.WriteUserPath(false));
    EXPECT_FALSE(loc.WriteIniPlace(true));
}

TEST(Locations, AFolderThatCannotBeWrittenIsReported)
{
    Installation inst;
    QDir().mkpath(inst.at("@/locked/data"));
    // Read and execute only (0500): the folder exists and can be entered, but no file can be made
    // in it.
    QFile::setPermissions(inst.at("@/locked/data"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Gives a number instead of using EXPECT inside, so that the same check can run directly or
    // through RunAsTestUser(). A wrong result tells what was missing: 1 no message at all, 2 the
    // folder not named, 3 a different text.
    const auto decide = [&] {
        Locations loc(inst.environment("@/base/App/Qorb/", "/", {"/U=@/locked/data"}));
        loc.Decide();
        if (loc.messages().isEmpty())
            return 1;
        if (!loc.messages().first().contains(inst.at("@/locked/data")))
            return 2;
        return loc.messages().first().startsWith(text(136).section(u'%', 0, 0)) ? 0 : 3;
    };
    // The effective user decides about file access, so it is asked for here and not the real one.
    if (::geteuid() != 0) {
        EXPECT_EQ(decide(), 0);
    } else {
        // Root writes everywhere: the installation is handed to an unprivileged user.
        if (!TestUserAvailable())
            GTEST_SKIP() << "no unprivileged user to act as";
        MakeTraversable(inst.root.path());
        // The new owner falls under the owner bits set above, so 0500 now refuses writing to the
        // test user just as it does to an ordinary user in the first branch.
        QProcess::execute(QStringLiteral("chown"),
                          {QStringLiteral("-R"), QString::fromLatin1(TestUserName), inst.root.path()});
        EXPECT_EQ(RunAsTestUser(decide), 0);
    }
    // Deleting entries in a folder needs write permission on it, so this is given back before the
    // temporary folder is removed.
    QFile::setPermissions(inst.at("@/locked/data"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The folders the program makes are the owner's alone; a folder the user chose keeps the
// rights it has (a team folder colleagues may read).
TEST(Locations, FoldersMadeAreOwnerOnlyAndChosenOnesKeepTheirRights)
{
    // One installation serves all cases, which works because each uses its own top folder: fresh,
    // team or share. A new case needs another one, or it would find folders made by an earlier
    // case.
    Installation inst;
    const struct {
        const char *what;
        const char *userDir;
        const char *iniFile;
        const char *existing; // made before the start with mode 0755, "" for none
        QStringList ownerOnly, teamFolder;
    } cases[] = {
        {"all made now",
         "@/fresh/data/",
         "@/fresh/settings/tymclock.ini",
         "",
         {"@/fresh", "@/fresh/data", "@/fresh/settings"},
         {}},
        {"a chosen team folder",
         "@/team/data/",
         "@/team/data/tymclock.ini",
         "@/team/data",
         {},
         {"@/team/data"}},
        {"below a chosen team folder",
         "@/share/anna/data/",
         "@/share/ini/tymclock.ini",
         "@/share",
         {"@/share/anna", "@/share/anna/data", "@/share/ini"},
         {"@/share"}},
    };
    for (const auto &c : cases) {
        if (*c.existing) {
            QDir().mkpath(inst.at(c.existing));
            // Set explicitly because the mode that mkpath() leaves depends on the umask of whoever
            // runs the tests.
            ASSERT_EQ(::chmod(QFile::encodeName(inst.at(c.existing)).constData(), 0755), 0);
        }
        Locations loc(inst.environment("@/base/App/Qorb/", "/", {}));
        // The places are planted directly, without Decide(), so that CreateFolders() is tested on
        // its own.
        loc.state().UserDir = inst.at(c.userDir);
        loc.state().UserIniFile = inst.at(c.iniFile);
        {
            // With umask 022 an ordinary mkdir gives 0777 less 022, that is 0755. A result of 0700
            // therefore has to come from CreateFolders() and not from a strict umask in the test
            // run. The block ends the guard before the checks.
            UmaskGuard guard(022);
            loc.CreateFolders();
        }
        EXPECT_TRUE(loc.messages().isEmpty()) << c.what;
        // The mask 07777 cuts off the file type and keeps the permission and special bits. A
        // missing folder gives 0, which matches neither expected mode.
        auto mode = [&](const QString &dir) {
            struct stat st {
            };
            return ::stat(QFile::encodeName(inst.at(dir)).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
        };
        // Includes the folders made on the way: "@/share/anna" has to be 0700 just like
        // "@/share/anna/data" below it.
        for (const QString &dir : c.ownerOnly)
            EXPECT_EQ(mode(dir), 0700u) << c.what << ": " << dir.toStdString();
        for (const QString &dir : c.teamFolder)
            EXPECT_EQ(mode(dir), 0755u) << c.what << ": " << dir.toStdString();
    }
}

} // namespace
