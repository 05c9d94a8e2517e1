#pragma once
// Where the program keeps its data: the user data folder (UserDir), the settings file
// (UserIniFile), and the main parameter file (MainIniFile) that records both.
//
// Three kinds of installation:
// - normal: the main parameter file is named by the registry value "MainIni" (machine
//   hive first, then the user's), else it is the user's own "qor_main.ini" in
//   $XDG_CONFIG_HOME/tymclock/, read over the machine-wide "qor_main.ini" in the common
//   application-data folder (/etc/xdg/tymclock/), which the program only reads: a key the
//   user's file lacks comes from the machine-wide file, every write goes to the user's;
// - portable: a file "portable.ini" beside the program is the main parameter file, and
//   everything lives below the portable base two folders above the program
//   (<base>/Data/ and <base>/Data/Settings/tymclock.ini);
// - removable drive: [USB] USB=1 in the main parameter file; paths then follow the drive
//   the program runs from.
//
// Drives on Linux: a "drive" is the mount root of a file system. `DriveLetter` holds the
// mount root of the program folder's file system, with a trailing "/" ("/" for the root
// file system). A stored path moves onto that drive through SetDriveLetter (foundation/
// Tools), which replaces the path's own mount root, found among the mount points or by the
// desktop's naming (a stick mounted at /run/media/anna/OLD before and at /media/anna/STICK
// now: /run/media/anna/OLD/QORB/ becomes /media/anna/STICK/QORB/). The program on the root
// file system ("/") moves nothing.
//
// The rules are a plain class over given facts (Locations over LocationEnvironment), so
// that they can be run for any installation; the free functions below run them for this
// session on the globals of ProgramState.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "foundation/IniFile.h"
#include "foundation/Tools.h" // CSIDL_PERSONAL, CSIDL_COMMON_APPDATA

class Registry;

inline const QString MainIniName = QStringLiteral("qor_main.ini");
inline const QString PortableMarkerName = QStringLiteral("portable.ini");
inline const QString SettingsFileName = QStringLiteral("tymclock.ini");
inline const QString MainIniRegistryKey = QStringLiteral("\\Software\\Tandrel\\QORB");

// The machine-wide main parameter file read under the user's own (empty when the main
// parameter file was named explicitly: portable marker or registry).
inline QString MainIniMachineFile;

// The facts the rules work on.
struct LocationEnvironment {
    QString exeDir;           // folder of the program file
    QString userName;         // login name
    QString documentsDir;     // "My Documents"
    QString commonAppDataDir; // machine-wide application data (read-only to the program)
    QString userConfigDir;    // the user's own configuration folder of the program
    QString mountRoot;        // mount root of the file system that holds exeDir
    QStringList mountPoints;  // the mount roots of the mounted file systems
    QString currentDir;       // where relative command-line paths start
    QStringList arguments;    // the command line without the program name
    const Registry *registry = nullptr;
};

// The facts of this session: the folder of the running program, the login name, the
// documents folder and the machine-wide settings folder of GetSpecialFolder (the latter
// with "tymclock/", or the folder TYM_COMMON_APPDATA names in builds with the tests), the
// user's configuration folder, the mount roots from QStorageInfo, the registry stand-in.
LocationEnvironment SessionLocationEnvironment(const QStringList &arguments);

// The [USB] section: key, default and global flag.
struct UsbFlags {
    bool UsbMode = false, IniOnUsb = true, UserDirOnUsb = true, UpdateDirOnUsb = true, BackupDirOnUsb = true,
         EventFilesOnUsb = true, SoundOnUsb = true, TrueCryptOnUsb = false, DataVolumeOnUsb = false,
         DataKeyfilesOnUsb = false, BackupVolumeOnUsb = false, BackupKeyfilesOnUsb = false,
         ESpeakOnUsb = false;
};
struct UsbKey {
    const char *key;
    bool UsbFlags::*flag;
    bool *global;
};
extern const std::array<UsbKey, 13> UsbKeys; // in the order of the section

// The main parameter file as the program sees it: the file itself, read over the
// machine-wide defaults when there are any. Writes go to the file only (its folder is
// created when missing) and are saved at once.
class MainParameterFile
{
public:
    MainParameterFile(const QString &file, const QString &machineDefaults);
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    QString errorString() const { return m_error; }
    // The file is there but its settings cannot be read: it cannot be opened, or its bytes
    // are no ini text (a file a crash left as zeros, another program's file). Such a file
    // is never written over, so that whatever it still holds is kept.
    bool isDamaged() const;
    // Tells the user once per run which file that is (nothing when it is not damaged).
    void ReportIfDamaged() const;

private:
    const TMemIniFile &holder(const QString &section, const QString &key) const;

    TMemIniFile m_file;
    TMemIniFile m_defaults;
    QString m_error;
};
// The program's main parameter file (MainIniFile over MainIniMachineFile).
MainParameterFile OpenMainIni();

// The decided locations.
struct LocationState {
    bool Portable = false;
    QString PortableBase, DataSettingsDir, MainIniFile, MainIniMachineFile, UserSection, DriveLetter, UserDir,
        UserIniFile;
    UsbFlags Usb;
};

class Locations
{
public:
    explicit Locations(LocationEnvironment env, LocationState state = {});

    // The start-up order: main parameter file, user section, [USB] flags, user data
    // folder, "/U=", settings file, "/I=", then the folders are created. Overrides are
    // applied before anything is created, so an overridden default is never made.
    // False when prepareFolders refused: then nothing was created.
    bool Decide();
    // Runs once the places are known and before any folder is made (the volume that holds
    // the data folder is mounted there); false stops the start.
    std::function<bool(const LocationState &state)> prepareFolders;

    // The single steps (each as its routine of the same name describes).
    QString GetMainIniFileName();
    void DetermineUserSection();
    void ReadUsbSettings();
    void DetermineUserDir(bool expandDrive);
    bool ApplyUserDirParam(); // the first "/U=" parameter; false when there is none or it is unusable
    void DetermineUserIniFile(bool expandDrive);
    bool ApplyIniParam(); // the first "/I=" parameter
    // Creates UserDir and the folder of UserIniFile; a folder that cannot be created or
    // written is reported in messages(). Never creates a folder at a relative path.
    void CreateFolders();
    bool CreateUserDir();
    bool CreateIniFolder();

    // Store UserDir as "UserPath" / UserIniFile as "IniPlace" in [USB] (toUsb) or in the
    // user's section, then read it back: true when it reads back as written.
    bool WriteUserPath(bool toUsb);
    bool WriteIniPlace(bool toUsb);

    const LocationState &state() const { return m_state; }
    LocationState &state() { return m_state; }
    const LocationEnvironment &environment() const { return m_env; }
    // What went wrong, in the user's language, in the order found.
    const QStringList &messages() const { return m_messages; }

    // The state of the globals, and back.
    static LocationState stateFromGlobals();
    void publish() const;

private:
    MainParameterFile mainIni() const;
    QString storedPath(const QString &value) const;
    QString onProgramDrive(const QString &path) const;
    QString commandLinePath(const QString &prefix) const;
    bool makeFolder(const QString &dir);

    LocationEnvironment m_env;
    LocationState m_state;
    QStringList m_messages;
};

// The routines on the program's globals, for this session.

QString GetMainIniFileName();
void ReadUsbSettings();
void DetermineUserDir(bool ExpandDrive);
void DetermineUserIniFile(bool ExpandDrive);
bool WriteUserPath(bool ToUsb);
bool WriteIniPlace(bool ToUsb);
