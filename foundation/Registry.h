#pragma once
// The few registry values the program keeps (where the main parameter file lies, the font
// and scaling per screen resolution), stored in ini files under the same key paths:
// a key path such as "\Software\Tandrel\QORB" is a section, a value name is a key.
//
// The machine hive is read-only to the program: it is kept by the administrator in
// /etc/xdg/tymclock/registry.ini (or, in builds with the tests, the file TYM_MACHINE_REGISTRY
// names). The user hive lives in the user's configuration,
// $XDG_CONFIG_HOME/tymclock/registry.ini (or, in builds with the tests, the file
// TYM_USER_REGISTRY names). An unreadable value counts as missing.

#include <QString>
#include <optional>

enum class RegistryHive { LocalMachine, CurrentUser };

class Registry
{
public:
    // The registry of this session (files as above).
    static Registry &instance();
    // A registry over two given files (tests).
    Registry(const QString &machineFile, const QString &userFile);

    std::optional<QString> readString(RegistryHive hive, const QString &keyPath, const QString &name) const;
    std::optional<int> readInteger(RegistryHive hive, const QString &keyPath, const QString &name) const;
    std::optional<bool> readBool(RegistryHive hive, const QString &keyPath, const QString &name) const;
    bool keyExists(RegistryHive hive, const QString &keyPath) const;

    // Writes a value into the user hive and saves it at once; false when it could not be
    // stored. The machine hive cannot be written.
    bool writeString(RegistryHive hive, const QString &keyPath, const QString &name, const QString &value);
    bool writeInteger(RegistryHive hive, const QString &keyPath, const QString &name, int value);
    bool writeBool(RegistryHive hive, const QString &keyPath, const QString &name, bool value);
    bool deleteValue(RegistryHive hive, const QString &keyPath, const QString &name);

    QString fileOf(RegistryHive hive) const
    {
        return hive == RegistryHive::LocalMachine ? m_machine : m_user;
    }

private:
    static QString section(const QString &keyPath);

    QString m_machine;
    QString m_user;
};
