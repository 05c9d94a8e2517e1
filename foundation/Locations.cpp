/*
 * Works out where the program keeps its data, step by step: the main parameter file, the user's
 * section, the USB flags, the data folder and the settings file. Each step reads what earlier ones
 * left in the LocationState, so their order matters. Decide runs the whole chain on one object,
 * while the free functions at the end load the state from the globals, run one step and, where it
 * changes the state, publish it back. Reads and writes of the main parameter file go through
 * MainParameterFile, which refuses to write over a damaged file.
 */
#include "foundation/Locations.h"

#include "foundation/CommonTools.h"
#include "foundation/Tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Registry.h"
#include "foundation/TestHooks.h"
#include "foundation/Texts.h"
#include "platform/UserSession.h"

namespace
{

// An empty path stays empty, because a slash added to it would turn "no path" into the root
// folder.
QString withSlash(const QString &s)
{
    return s.isEmpty() || s.endsWith(u'/') ? s : s + u'/';
}

// The folder levels above a folder: "/base/App/Qorb/" with 2 levels is "/base/".
QString parentDir(const QString &dir, int levels)
{
    // Trailing slashes go first, or the first level would remove nothing but the slash.
    // "/base/App/Qorb" is then cut to "/base/App" and to "/base".
    QString p = dir;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    for (int i = 0; i < levels; ++i) {
        const qsizetype cut = p.lastIndexOf(u'/');
        // A cut at 0 means the path is directly below the root, and -1 that no slash is left; both
        // end at "/", however many levels remain.
        if (cut <= 0)
            return QStringLiteral("/");
        p.truncate(cut);
    }
    return withSlash(p);
}

QString unquoted(const QString &s)
{
    const QString t = s.trimmed();
    // The length check keeps a lone quote mark from counting as both the opening and the closing
    // one. Only one pair is removed.
    return t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"') ? t.mid(1, t.size() - 2) : t;
}

QString format(int id, const QString &arg)
{
    return QString(text(id)).replace(QLatin1String("%s"), arg);
}

} // namespace

// Each row ties a key of the [USB] section to its member in UsbFlags and to its global, and the
// loops that read, load and publish the flags run over this table. A new flag needs a row here and
// a larger array size; a missing row would be filled with null pointers, which those loops
// dereference.
const std::array<UsbKey, 13> UsbKeys = {{
    {"USB", &UsbFlags::UsbMode, &UsbMode},
    {"IniOnUSB", &UsbFlags::IniOnUsb, &IniOnUsb},
    {"UserDirOnUSB", &UsbFlags::UserDirOnUsb, &UserDirOnUsb},
    {"UpdateDirOnUSB", &UsbFlags::UpdateDirOnUsb, &UpdateDirOnUsb},
    {"BackupDirOnUSB", &UsbFlags::BackupDirOnUsb, &BackupDirOnUsb},
    {"EventFilesOnUSB", &UsbFlags::EventFilesOnUsb, &EventFilesOnUsb},
    {"SoundOnUSB", &UsbFlags::SoundOnUsb, &SoundOnUsb},
    {"TrueCryptOnUSB", &UsbFlags::TrueCryptOnUsb, &TrueCryptOnUsb},
    {"DataVolumeOnUSB", &UsbFlags::DataVolumeOnUsb, &DataVolumeOnUsb},
    {"DataKeyfilesOnUSB", &UsbFlags::DataKeyfilesOnUsb, &DataKeyfilesOnUsb},
    {"BackupVolumeOnUSB", &UsbFlags::BackupVolumeOnUsb, &BackupVolumeOnUsb},
    {"BackupKeyfilesOnUSB", &UsbFlags::BackupKeyfilesOnUsb, &BackupKeyfilesOnUsb},
    {"eSpeakOnUSB", &UsbFlags::ESpeakOnUsb, &ESpeakOnUsb},
}};

// ---- environment -----------------------------------------------------------------------

LocationEnvironment SessionLocationEnvironment(const QStringList &arguments)
{
    LocationEnvironment env;
    env.exeDir = withSlash(QCoreApplication::applicationDirPath());
    env.userName = platform::loginName();
    env.documentsDir = GetSpecialFolder(CSIDL_PERSONAL);
    if (env.documentsDir.isEmpty())
        env.documentsDir = QDir::homePath();
    // The folder named by the hook is taken as it is; "tymclock" is appended only to the system's
    // folder.
    env.commonAppDataDir = TestHookVariable("TYM_COMMON_APPDATA");
    if (env.commonAppDataDir.isEmpty())
        env.commonAppDataDir = withSlash(GetSpecialFolder(CSIDL_COMMON_APPDATA)) + QStringLiteral("tymclock");
    env.userConfigDir = GetSpecialFolder(CSIDL_APPDATA) + QStringLiteral("/tymclock");
    const QStorageInfo volume(env.exeDir);
    // An invalid volume leaves the mount root empty, and ReadUsbSettings then leaves DriveLetter
    // empty as well.
    env.mountRoot = volume.isValid() ? withSlash(volume.rootPath()) : QString();
    env.mountPoints = MountedVolumeRoots();
    env.currentDir = QDir::currentPath();
    env.arguments = arguments;
    env.registry = &Registry::instance();
    return env;
}

// ---- main parameter file ---------------------------------------------------------------

MainParameterFile::MainParameterFile(const QString &file, const QString &machineDefaults)
    : m_file(file), m_defaults(machineDefaults)
{
}

const TMemIniFile &MainParameterFile::holder(const QString &section, const QString &key) const
{
    // The choice is made per key: USB=0 in the user's file wins over USB=1 in the machine-wide
    // one. A key that neither file has is looked up in the defaults and yields the caller's def.
    return m_file.ValueExists(section, key) || m_defaults.FileName().isEmpty() ? m_file : m_defaults;
}

QString MainParameterFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return holder(section, key).ReadString(section, key, def);
}

bool MainParameterFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return holder(section, key).ReadBool(section, key, def);
}

bool MainParameterFile::isDamaged() const
{
    if (m_file.isUnreadable())
        return true;
    const QString all = m_file.text();
    // Ini text has no zero characters, so a single one is enough to call the file damaged, even if
    // sections can still be found.
    if (all.contains(QChar(0)))
        return true;
    // Text, but not one section: nothing in it is a setting (comments and blank lines aside).
    if (!m_file.ReadSections().isEmpty())
        return false;
    for (const QStringView line : QStringView(all).split(u'\n')) {
        const QStringView t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(u';'))
            return true;
    }
    // Empty text, or text of nothing but blank and ";" lines, is not damaged, so WriteString may
    // still fill such a file. A file holding just the line "hello" is.
    return false;
}

void MainParameterFile::ReportIfDamaged() const
{
    // The list is shared by every MainParameterFile object, because mainIni() makes new ones all
    // the time and the user would otherwise see the same message again and again.
    static QStringList reported;
    const QString name = m_file.FileName();
    if (reported.contains(name) || !isDamaged())
        return;
    reported << name;
    ShowMessage(MessageKind::Error, Format(text(7561), {QDir::toNativeSeparators(name)}));
}

bool MainParameterFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // The error text of an earlier call must not outlive a later success.
    m_error.clear();
    if (isDamaged()) {
        // Writing now would leave a file holding only this key.
        m_error = m_file.isUnreadable() ? m_file.errorString() : QStringLiteral("the file holds no settings");
        ReportIfDamaged();
        return false;
    }
    if (!m_file.WriteString(section, key, value)) {
        m_error = QStringLiteral("value cannot be stored");
        return false;
    }
    // The file may never have been written, so its folder is created before UpdateFile saves into
    // it. mkpath also succeeds when the folder already exists.
    const QString dir = QFileInfo(m_file.FileName()).absolutePath();
    if (!QDir().mkpath(dir)) {
        m_error = QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    if (!m_file.UpdateFile()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

bool MainParameterFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

MainParameterFile OpenMainIni()
{
    // Uses the globals, so the free GetMainIniFileName has to run first to name the files.
    return MainParameterFile(MainIniFile, MainIniMachineFile);
}

// ---- the rules -------------------------------------------------------------------------

Locations::Locations(LocationEnvironment env, LocationState state)
    : m_env(std::move(env)), m_state(std::move(state))
{
    // The steps append names directly to exeDir, so the trailing slash is settled once here.
    m_env.exeDir = withSlash(m_env.exeDir);
}

MainParameterFile Locations::mainIni() const
{
    // Made anew on each call, so it follows the file names now in the state and what is on disk by
    // then.
    return MainParameterFile(m_state.MainIniFile, m_state.MainIniMachineFile);
}

QString Locations::GetMainIniFileName()
{
    // Cleared first, so that a repeated call does not keep the result of a portable or
    // machine-wide setup that no longer applies.
    m_state.Portable = false;
    m_state.PortableBase.clear();
    m_state.MainIniMachineFile.clear();

    const QString marker = m_env.exeDir + PortableMarkerName;
    if (QFileInfo::exists(marker)) {
        m_state.Portable = true;
        // A program in "/base/App/Qorb/" gets the base "/base/" and so the settings folder
        // "/base/Data/Settings/".
        m_state.PortableBase = parentDir(m_env.exeDir, 2);
        m_state.DataSettingsDir = m_state.PortableBase + QStringLiteral("Data/Settings/");
        return m_state.MainIniFile = marker;
    }
    // The machine hive is asked before the user's. A value naming something that is not an
    // existing file is passed over, and the search goes on.
    if (m_env.registry) {
        for (const RegistryHive hive : {RegistryHive::LocalMachine, RegistryHive::CurrentUser}) {
            const QString named =
                m_env.registry->readString(hive, MainIniRegistryKey, QStringLiteral("MainIni"))
                    .value_or(QString());
            if (!named.isEmpty() && QFileInfo(named).isFile())
                return m_state.MainIniFile = named;
        }
    }
    // Only this last case sets a machine-wide file, so a file named by the marker or the registry
    // is read without defaults under it. The user's own file need not exist yet.
    const QString common = m_env.commonAppDataDir;
    if (!common.isEmpty())
        m_state.MainIniMachineFile = withSlash(common) + MainIniName;
    return m_state.MainIniFile = withSlash(m_env.userConfigDir) + MainIniName;
}

void Locations::DetermineUserSection()
{
    // Login name "anna" gives section "ANNA"; a portable installation shares one section between
    // all users.
    m_state.UserSection = m_state.Portable ? QStringLiteral("PortableApp") : m_env.userName.toUpper();
}

void Locations::ReadUsbSettings()
{
    if (Terminating)
        return;
    const MainParameterFile ini = mainIni();
    // A missing key falls back to the default in UsbFlags, not to the value the state held before.
    const UsbFlags defaults;
    for (const UsbKey &k : UsbKeys)
        m_state.Usb.*k.flag = ini.ReadBool(QStringLiteral("USB"), QLatin1String(k.key), defaults.*k.flag);
    // A portable installation keeps both places with the program, so IniOnUSB=0 or UserDirOnUSB=0
    // in its file has no effect.
    if (m_state.Portable) {
        m_state.Usb.IniOnUsb = true;
        m_state.Usb.UserDirOnUsb = true;
    }
    m_state.DriveLetter = m_env.mountRoot.isEmpty() ? QString() : withSlash(m_env.mountRoot);
}

// A path read from the main parameter file: quotes removed; a relative one is taken from
// the folder of that file, never from wherever the program happened to start.
QString Locations::storedPath(const QString &value) const
{
    // An empty value stays empty so that callers can apply their own fallback. With the main file
    // in "/conf/", a stored "data" becomes "/conf/data".
    const QString v = unquoted(value);
    if (v.isEmpty() || QDir::isAbsolutePath(v))
        return v;
    return QFileInfo(m_state.MainIniFile).absoluteDir().filePath(v);
}

void Locations::DetermineUserDir(bool expandDrive)
{
    // The USB keys are read from the file here, not from m_state.Usb, but Portable, PortableBase
    // and UserSection must already be decided.
    const MainParameterFile ini = mainIni();
    const QString usb = QStringLiteral("USB");
    QString dir;
    if (m_state.Portable) {
        dir = m_state.PortableBase + QStringLiteral("Data/");
    } else if (ini.ReadBool(usb, usb, false) && ini.ReadBool(usb, QStringLiteral("UserDirOnUSB"), true)) {
        dir = storedPath(ini.ReadString(usb, QStringLiteral("UserPath"), QString()));
        // With no path stored for the removable drive, the data goes beside the program in a
        // folder per user, such as "ANNA/" below exeDir.
        if (dir.isEmpty())
            dir = m_env.exeDir + m_state.UserSection + u'/';
    } else {
        dir = storedPath(ini.ReadString(m_state.UserSection, QStringLiteral("UserPath"), QString()));
        if (dir.isEmpty()) {
            // Without a documents folder the result stays empty, which CreateUserDir later reports
            // instead of creating something.
            const QString docs = m_env.documentsDir;
            dir = docs.isEmpty() ? QString() : withSlash(docs) + QStringLiteral("QORB/");
        }
    }
    if (!dir.isEmpty())
        dir = withSlash(dir);
    if (expandDrive && !dir.isEmpty())
        dir = onProgramDrive(dir);
    m_state.UserDir = dir;
}

void Locations::DetermineUserIniFile(bool expandDrive)
{
    const MainParameterFile ini = mainIni();
    const QString usb = QStringLiteral("USB");
    const QString place = QStringLiteral("IniPlace");
    QString file;
    if (m_state.Portable)
        file = m_state.DataSettingsDir + SettingsFileName;
    else if (ini.ReadBool(usb, usb, false) && ini.ReadBool(usb, QStringLiteral("IniOnUSB"), true))
        file = storedPath(ini.ReadString(usb, place, QString()));
    else
        file = storedPath(ini.ReadString(m_state.UserSection, place, QString()));
    // This fallback is why UserDir must be settled first: with UserDir "/data/x/" and no IniPlace,
    // the file is "/data/x/tymclock.ini".
    if (file.isEmpty() && !m_state.UserDir.isEmpty())
        file = m_state.UserDir + SettingsFileName;
    if (expandDrive && !file.isEmpty())
        file = onProgramDrive(file);
    m_state.UserIniFile = file;
}

// The rest of the first parameter that begins with prefix (any case), without the double
// quotes around it and taken from the current folder when relative; a null string when no parameter
// has the prefix, an empty one (reported) when the rest names nothing.
QString Locations::commandLinePath(const QString &prefix) const
{
    for (const QString &p : m_env.arguments) {
        // The parameter is upper-cased but the prefix is not, so callers must pass the prefix in
        // capitals. The first match decides, even when it is unusable and a later one would do.
        if (!p.toUpper().startsWith(prefix))
            continue;
        const QString rest = WithoutEnclosingQuotes(p.mid(prefix.size()));
        if (rest.trimmed().isEmpty())
            return QLatin1String("");
        return QDir::isAbsolutePath(rest) ? rest : QDir(m_env.currentDir).filePath(rest);
    }
    return {};
}

bool Locations::ApplyUserDirParam()
{
    const QString path = commandLinePath(QStringLiteral("/U="));
    if (path.isNull())
        return false;
    // An unusable parameter adds a message and leaves UserDir as DetermineUserDir set it.
    if (path.isEmpty()) {
        m_messages << format(137, QStringLiteral("/U="));
        return false;
    }
    // cleanPath resolves ".." and drops the trailing slash, which UserDir needs because file names
    // are appended to it: "/data/x/../y" becomes "/data/y/".
    QString dir = withSlash(QDir::cleanPath(path));
    if (m_state.Usb.UsbMode && m_state.Usb.UserDirOnUsb)
        dir = onProgramDrive(dir);
    m_state.UserDir = dir;
    return true;
}

bool Locations::ApplyIniParam()
{
    const QString path = commandLinePath(QStringLiteral("/I="));
    if (path.isNull())
        return false;
    if (path.isEmpty()) {
        m_messages << format(137, QStringLiteral("/I="));
        return false;
    }
    QString file = QDir::cleanPath(path);
    // The test looks at path, since cleanPath has already removed the slash from file.
    // "/data/conf/" thus names a folder even if it does not exist yet, and gives
    // "/data/conf/tymclock.ini".
    if (path.endsWith(u'/') || QFileInfo(file).isDir())
        file = withSlash(file) + SettingsFileName;
    if (m_state.Usb.UsbMode && m_state.Usb.IniOnUsb)
        file = onProgramDrive(file);
    m_state.UserIniFile = file;
    return true;
}

bool Locations::makeFolder(const QString &dir)
{
    // A relative path would be created wherever the program happened to start, so it is refused
    // before anything touches the disk.
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir)) {
        m_messages << format(100, dir);
        return false;
    }
    if (!MakeOwnerOnlyPath(dir)) {
        m_messages << format(100, QDir::toNativeSeparators(dir));
        return false;
    }
    // An existing folder can pass the step above and still not be writable for this user, which
    // has its own message.
    if (!QFileInfo(dir).isWritable()) {
        m_messages << format(136, QDir::toNativeSeparators(dir));
        return false;
    }
    return true;
}

bool Locations::CreateUserDir()
{
    // A folder the program makes for the data is the user's alone, like the data files in
    // it: 0700, and so is every missing parent (makeFolder). A folder that exists is the
    // user's choice, a team folder colleagues may look into among them: its rights stay as
    // they are, and the files written into it are owner-only whatever it allows.
    return makeFolder(m_state.UserDir);
}

bool Locations::CreateIniFolder()
{
    const QString &file = m_state.UserIniFile;
    // An empty file name is passed on as an empty folder, which makeFolder refuses and reports.
    return makeFolder(file.isEmpty() ? QString() : withSlash(QFileInfo(file).path()));
}

void Locations::CreateFolders()
{
    const bool dirOk = CreateUserDir();
    // A settings file in the data folder needs no second attempt (nor a second message).
    if (!dirOk && !m_state.UserIniFile.isEmpty() &&
        withSlash(QFileInfo(m_state.UserIniFile).path()) == m_state.UserDir)
        return;
    CreateIniFolder();
}

bool Locations::Decide()
{
    // Every step below reads the main parameter file or the state taken from it, so this one comes
    // first. DriveLetter, too, has to be set by ReadUsbSettings before paths can move to the
    // program's drive.
    GetMainIniFileName();
    DetermineUserSection();
    ReadUsbSettings();
    DetermineUserDir(m_state.Usb.UsbMode && m_state.Usb.UserDirOnUsb);
    // Parameters are ignored in a portable installation. "/U=" is applied before the settings file
    // is determined, so that a file without a place of its own follows the overridden folder.
    if (!m_state.Portable)
        ApplyUserDirParam();
    DetermineUserIniFile(m_state.Usb.UsbMode && m_state.Usb.IniOnUsb);
    if (!m_state.Portable)
        ApplyIniParam();
    if (prepareFolders && !prepareFolders(m_state))
        return false;
    // Folders that cannot be made only add messages; Decide still returns true, so the caller has
    // to look at messages().
    CreateFolders();
    return true;
}

bool Locations::WriteUserPath(bool toUsb)
{
    const QString section = toUsb ? QStringLiteral("USB") : m_state.UserSection;
    const QString key = QStringLiteral("UserPath");
    MainParameterFile ini = mainIni();
    if (!ini.WriteString(section, key, m_state.UserDir))
        return false;
    // A new object reads the file again, so the comparison tests what was really saved and not the
    // copy in memory.
    return mainIni().ReadString(section, key, QString()) == m_state.UserDir;
}

bool Locations::WriteIniPlace(bool toUsb)
{
    const QString section = toUsb ? QStringLiteral("USB") : m_state.UserSection;
    const QString key = QStringLiteral("IniPlace");
    MainParameterFile ini = mainIni();
    if (!ini.WriteString(section, key, m_state.UserIniFile))
        return false;
    return mainIni().ReadString(section, key, QString()) == m_state.UserIniFile;
}

LocationState Locations::stateFromGlobals()
{
    // Must match publish() field by field: a field missing from either would be lost between two
    // calls of the free functions.
    LocationState s;
    s.Portable = Portable;
    s.PortableBase = PortableBase;
    s.DataSettingsDir = DataSettingsDir;
    s.MainIniFile = MainIniFile;
    s.MainIniMachineFile = MainIniMachineFile;
    s.UserSection = UserSection;
    s.DriveLetter = DriveLetter;
    s.UserDir = UserDir;
    s.UserIniFile = UserIniFile;
    for (const UsbKey &k : UsbKeys)
        s.Usb.*k.flag = *k.global;
    return s;
}

void Locations::publish() const
{
    // ExeDir comes from the environment, not the state, so stateFromGlobals has no counterpart for
    // it.
    ExeDir = m_env.exeDir;
    Portable = m_state.Portable;
    PortableBase = m_state.PortableBase;
    DataSettingsDir = m_state.DataSettingsDir;
    MainIniFile = m_state.MainIniFile;
    MainIniMachineFile = m_state.MainIniMachineFile;
    UserSection = m_state.UserSection;
    DriveLetter = m_state.DriveLetter;
    UserDir = m_state.UserDir;
    UserIniFile = m_state.UserIniFile;
    for (const UsbKey &k : UsbKeys)
        *k.global = m_state.Usb.*k.flag;
}

// ---- drives ----------------------------------------------------------------------------

// The same path on the drive the program runs from.
QString Locations::onProgramDrive(const QString &path) const
{
    return SetDriveLetter(path, m_state.DriveLetter, m_env.mountPoints);
}

// ---- on the globals --------------------------------------------------------------------

namespace
{
Locations sessionLocations()
{
    // The first argument is the program name, which LocationEnvironment leaves out. Starting from
    // the globals lets one free function build on the results of the one before.
    return Locations(SessionLocationEnvironment(QCoreApplication::arguments().mid(1)),
                     Locations::stateFromGlobals());
}
} // namespace

QString GetMainIniFileName()
{
    Locations l = sessionLocations();
    const QString r = l.GetMainIniFileName();
    l.publish();
    return r;
}

void ReadUsbSettings()
{
    Locations l = sessionLocations();
    l.ReadUsbSettings();
    l.publish();
}

void DetermineUserDir(bool ExpandDrive)
{
    Locations l = sessionLocations();
    // "/U=" is not applied here, so the folder comes from the main parameter file or its fallback.
    l.DetermineUserDir(ExpandDrive);
    l.CreateUserDir();
    l.publish();
}

void DetermineUserIniFile(bool ExpandDrive)
{
    Locations l = sessionLocations();
    // Relies on the UserDir global when no place is stored, so the free DetermineUserDir belongs
    // before it.
    l.DetermineUserIniFile(ExpandDrive);
    l.CreateIniFolder();
    l.publish();
}

bool WriteUserPath(bool ToUsb)
{
    // Only the file changes and not the state, so there is nothing to publish.
    return sessionLocations().WriteUserPath(ToUsb);
}

bool WriteIniPlace(bool ToUsb)
{
    return sessionLocations().WriteIniPlace(ToUsb);
}
