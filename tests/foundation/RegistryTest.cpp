/*
 * Checks a registry kept in two settings files, one for the machine that can only be read and one
 * for the user that can be written. It then checks that neither this registry nor the main
 * parameter file overwrites a file it cannot read.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/Locations.h"
#include "foundation/MessageSink.h"
#include "foundation/Registry.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestUser.h"

TEST(Registry, UserHiveIsWritableMachineHiveReadOnly)
{
    QTemporaryDir dir;
    const QString machine = dir.filePath(QStringLiteral("machine.ini"));
    {
        // The inner block closes the file, and so writes it out, before the registry reads it.
        QFile f(machine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Software\\Tandrel\\QORB]\r\nMainIni=/srv/qor_main.ini\r\n");
    }
    // The folder "user" does not exist yet, so the first successful write has to create it.
    Registry reg(machine, dir.filePath(QStringLiteral("user/registry.ini")));
    const QString key = QStringLiteral("\\Software\\Tandrel\\QORB");
    EXPECT_EQ(reg.readString(RegistryHive::LocalMachine, key, QStringLiteral("MainIni")),
              QStringLiteral("/srv/qor_main.ini"));
    // The user hive does not fall back to the machine's value; a missing value is reported as
    // none.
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

// A settings file its owner may write but not read (or that a failing disk will not give
// back): a write must not replace it with a file holding only the new key.
TEST(Registry, AFileThatCannotBeReadIsNeverReplaced)
{
    // Root can read files whatever their rights say, so as root the test needs another user to act
    // as. Any other account can run it as itself.
    if (::geteuid() == 0 && !TestUserAvailable())
        GTEST_SKIP() << "no unprivileged user to act as";
    QTemporaryDir dir;
    const QString registry = dir.filePath(QStringLiteral("registry.ini"));
    const QString mainIni = dir.filePath(QStringLiteral("qor_main.ini"));
    const QByteArray content = "[Software\\Tandrel\\QORB]\r\nMainIni=/srv/qor_main.ini\r\nOther=1\r\n";
    writeFile(registry, content);
    writeFile(mainIni, "[ANNA]\r\nUserPath=/home/anna/QORB/\r\n");
    // Returns its failures as bits of one number, because it may run as another user and only the
    // result is compared. 1 is a write and 2 a deletion that went through in the registry, 4 a
    // write to the main file and 8 wrong messages; 5 would mean that both writes went through.
    const auto tryWrites = [&] {
        for (const QString &f : {registry, mainIni})
            QFile::setPermissions(f, QFileDevice::WriteOwner);
        QStringList shown;
        // The sink refers to a local list, so the old one is put back before the function returns.
        const MessageSinkFn old = SetMessageSink([&](MessageKind, const QString &t) { shown << t; });
        Registry reg(dir.filePath(QStringLiteral("machine.ini")), registry);
        int faults = 0;
        if (reg.writeString(RegistryHive::CurrentUser, QStringLiteral("\\Software\\Tandrel\\QORB"),
                            QStringLiteral("MainIni"), QStringLiteral("/elsewhere")))
            faults |= 1;
        if (reg.deleteValue(RegistryHive::CurrentUser, QStringLiteral("\\Software\\Tandrel\\QORB"),
                            QStringLiteral("Other")))
            faults |= 2;
        MainParameterFile main(mainIni, QString());
        if (main.WriteString(QStringLiteral("ANNA"), QStringLiteral("IniPlace"), QStringLiteral("/x.ini")))
            faults |= 4;
        SetMessageSink(old);
        // Each of the three refused changes must give one message; the first names the registry
        // file and the last the main file.
        if (shown.size() != 3 || !shown.first().contains(registry) || !shown.last().contains(mainIni))
            faults |= 8;
        return faults;
    };
    if (::geteuid() == 0) {
        MakeTraversable(dir.path());
        // The test user must own the files, since only an owner may change their rights, as the
        // first step of the attempts does.
        QProcess::execute(QStringLiteral("chown"),
                          {QStringLiteral("-R"), QString::fromLatin1(TestUserName), dir.path()});
        EXPECT_EQ(RunAsTestUser(tryWrites), 0);
    } else {
        EXPECT_EQ(tryWrites(), 0);
    }
    EXPECT_EQ(readFile(registry), content);
    EXPECT_EQ(readFile(mainIni), "[ANNA]\r\nUserPath=/home/anna/QORB/\r\n");
}
