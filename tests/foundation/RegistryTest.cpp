#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/Registry.h"

TEST(Registry, UserHiveIsWritableMachineHiveReadOnly)
{
    QTemporaryDir dir;
    const QString machine = dir.filePath(QStringLiteral("machine.ini"));
    {
        QFile f(machine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Software\\Tandrel\\QORB]\r\nMainIni=/srv/qor_main.ini\r\n");
    }
    Registry reg(machine, dir.filePath(QStringLiteral("user/registry.ini")));
    const QString key = QStringLiteral("\\Software\\Tandrel\\QORB");
    EXPECT_EQ(reg.readString(RegistryHive::LocalMachine, key, QStringLiteral("MainIni")),
              QStringLiteral("/srv/qor_main.ini"));
    EXPECT_FALSE(reg.readString(RegistryHive::CurrentUser, key, QStringLiteral("MainIni")));
    EXPECT_FALSE(
        reg.writeString(RegistryHive::LocalMachine, key, QStringLiteral("MainIni"), QStringLiteral("x")));

    const QString screen = key + QStringLiteral("\\Screen_1920_1080_96");
    EXPECT_TRUE(reg.writeInteger(RegistryHive::CurrentUser, screen, QStringLiteral("Scale_Z"), 120));
    EXPECT_TRUE(reg.writeBool(RegistryHive::CurrentUser, screen, QStringLiteral("UsePixelsPerInch"), true));
    EXPECT_EQ(reg.readInteger(RegistryHive::CurrentUser, screen, QStringLiteral("Scale_Z")), 120);
    EXPECT_EQ(reg.readBool(RegistryHive::CurrentUser, screen, QStringLiteral("UsePixelsPerInch")), true);
    EXPECT_TRUE(reg.keyExists(RegistryHive::CurrentUser, screen));
    EXPECT_TRUE(reg.deleteValue(RegistryHive::CurrentUser, screen, QStringLiteral("Scale_Z")));
    EXPECT_FALSE(reg.readInteger(RegistryHive::CurrentUser, screen, QStringLiteral("Scale_Z")));
}
