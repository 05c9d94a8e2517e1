/*
 * Keeps registry-style settings in two ini files, one for the machine and one for the user, with
 * key paths as section names and values as text. Each access builds its own TMemIniFile, so the
 * object itself holds nothing but the two paths. Typed reads and writes all pass through
 * readString and writeString. Changes are accepted for the current user's hive alone and are saved
 * before the call returns.
 */
#include "foundation/Registry.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/Format.h"
#include "foundation/IniFile.h"
#include "foundation/MessageSink.h"
#include "foundation/TestHooks.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"

namespace
{

// A file that exists but cannot be read is never replaced by one holding only the new key.
bool refusedAsUnreadable(const TMemIniFile &ini)
{
    if (!ini.isUnreadable())
        return false;
    ShowMessage(MessageKind::Error, Format(text(7561), {ini.FileName()}));
    return true;
}

} // namespace

Registry &Registry::instance()
{
    // Both paths are fixed at the first call; changing the test variables later has no effect.
    static Registry r = [] {
        QString machine = TestHookVariable("TYM_MACHINE_REGISTRY");
        if (machine.isEmpty())
            machine = GetSpecialFolder(CSIDL_COMMON_APPDATA) + QStringLiteral("/tymclock/registry.ini");
        QString user = TestHookVariable("TYM_USER_REGISTRY");
        if (user.isEmpty())
            user = GetSpecialFolder(CSIDL_APPDATA) + QStringLiteral("/tymclock/registry.ini");
        return Registry(machine, user);
    }();
    return r;
}

Registry::Registry(const QString &machineFile, const QString &userFile)
    : m_machine(machineFile), m_user(userFile)
{
}

QString Registry::section(const QString &keyPath)
{
    // "\Software\X" and "Software\X" thus name the same section; inner backslashes stay.
    QString s = keyPath;
    while (s.startsWith(u'\\'))
        s.remove(0, 1);
    return s;
}

std::optional<QString> Registry::readString(RegistryHive hive, const QString &keyPath,
                                            const QString &name) const
{
    return TMemIniFile(fileOf(hive)).value(section(keyPath), name);
}

std::optional<int> Registry::readInteger(RegistryHive hive, const QString &keyPath, const QString &name) const
{
    const auto s = readString(hive, keyPath, name);
    // Stays false when the value is missing, so a missing value and a text that is no number both
    // give nullopt, while "0" gives 0.
    bool ok = false;
    const int v = s ? s->toInt(&ok) : 0;
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<bool> Registry::readBool(RegistryHive hive, const QString &keyPath, const QString &name) const
{
    const auto v = readInteger(hive, keyPath, name);
    // Any number but 0 is true; a stored word such as "true" fails the integer conversion and
    // gives nullopt.
    return v ? std::optional<bool>(*v != 0) : std::nullopt;
}

bool Registry::keyExists(RegistryHive hive, const QString &keyPath) const
{
    return TMemIniFile(fileOf(hive)).SectionExists(section(keyPath));
}

bool Registry::writeString(RegistryHive hive, const QString &keyPath, const QString &name,
                           const QString &value)
{
    if (hive != RegistryHive::CurrentUser)
        return false;
    // The folder must exist before the file can be saved in it.
    QDir().mkpath(QFileInfo(m_user).absolutePath());
    TMemIniFile ini(m_user);
    if (refusedAsUnreadable(ini))
        return false;
    return ini.WriteString(section(keyPath), name, value) && ini.UpdateFile();
}

bool Registry::writeInteger(RegistryHive hive, const QString &keyPath, const QString &name, int value)
{
    return writeString(hive, keyPath, name, QString::number(value));
}

bool Registry::writeBool(RegistryHive hive, const QString &keyPath, const QString &name, bool value)
{
    // Written as digits because readBool goes through readInteger.
    return writeString(hive, keyPath, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Registry::deleteValue(RegistryHive hive, const QString &keyPath, const QString &name)
{
    if (hive != RegistryHive::CurrentUser)
        return false;
    TMemIniFile ini(m_user);
    if (refusedAsUnreadable(ini))
        return false;
    ini.DeleteKey(section(keyPath), name);
    // The result is that of the save; it does not tell whether the value existed.
    return ini.UpdateFile();
}
