// Moving the main parameter file: which names mean the same file, and what the dialog
// records (or refuses) for an existing file, a copy and a registry that cannot be written.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "foundation/Registry.h"
#include "foundation/Texts.h"
#include "settings/MainIniPath.h"

namespace
{

// Writes the bytes unchanged and creates the folders on the way. It returns void because
// ASSERT_TRUE leaves the function with a bare return; a failure therefore ends this helper but not
// the test that called it.
void writeIniFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(MainIniNames, SameFileResolvesPathsButKeepsCase)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("a/qor_main.ini"));
    writeIniFile(real, "x");
    ASSERT_TRUE(QFile::link(real, dir.filePath(QStringLiteral("link.ini"))));
    // Links and ".." are resolved before the names are compared, so link.ini is the same file as
    // its target. Upper and lower case stay distinct. Missing files have no target to follow and
    // are compared by their cleaned-up path: a/../a/missing.ini equals a/missing.ini.
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"a/qor_main.ini", "a/qor_main.ini", true},    {"a/qor_main.ini", "a/../a/./qor_main.ini", true},
        {"a/qor_main.ini", "link.ini", true},          {"a/qor_main.ini", "a/QOR_MAIN.ini", false},
        {"a/missing.ini", "a/../a/missing.ini", true}, {"a/missing.ini", "a/Missing.ini", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mainini::SameFile(dir.filePath(QLatin1String(c.a)), dir.filePath(QLatin1String(c.b))),
                  c.same)
            << c.a << " / " << c.b;
}

TEST(MainIniNames, FieldQuotesNamesWithBlanks)
{
    // FieldText puts quotes around a name with a blank and leaves others alone. FieldFile is the
    // way back and also drops blanks around the quotes, as a user may paste them.
    EXPECT_EQ(mainini::FieldText(QStringLiteral("/x/my file.ini")), QStringLiteral("\"/x/my file.ini\""));
    EXPECT_EQ(mainini::FieldText(QStringLiteral("/x/a.ini")), QStringLiteral("/x/a.ini"));
    EXPECT_EQ(mainini::FieldFile(QStringLiteral(" \"/x/my file.ini\" ")), QStringLiteral("/x/my file.ini"));
}

// Starts each test with a main parameter file that exists and a registry with nothing recorded, so
// a changed path or entry can come just from the dialog. Messages are collected through the hook
// and not shown.
class MainIniDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainIniFile = dir.filePath(QStringLiteral("now/qor_main.ini"));
        writeIniFile(MainIniFile, "[PortableApp]\r\nPC-ID=1\r\n");
        MainIniDialog::ShowMessageHook = [this](const QString &t) { messages << t; };
    }
    void TearDown() override
    {
        MainIniDialog::ShowMessageHook = nullptr;
        MainIniFile.clear();
    }
    // A missing entry reads as empty text, which the tests take as "nothing recorded".
    QString registered() const
    {
        return registry.readString(RegistryHive::CurrentUser, MainIniRegistryKey, QStringLiteral("MainIni"))
            .value_or(QString());
    }
    void enter(MainIniDialog &f, const QString &text)
    {
        f.findChild<QLineEdit *>("fnmIniPlace")->setText(text);
    }
    QPushButton *button(MainIniDialog &f, const char *name) { return f.findChild<QPushButton *>(name); }

    // Has to be declared before registry, whose initialiser builds its two file names from this
    // folder.
    QTemporaryDir dir;
    Registry registry{dir.filePath(QStringLiteral("machine.ini")), dir.filePath(QStringLiteral("user.ini"))};
    QStringList messages;
};

TEST_F(MainIniDialogTest, ExistingFileIsRecordedInTheUserHiveAndTheDialogCloses)
{
    // The blank in the folder name makes the field carry quotes, and the registry must receive the
    // path without them.
    const QString other = dir.filePath(QStringLiteral("other place/qor_main.ini"));
    writeIniFile(other, "y");
    MainIniDialog f(nullptr, &registry);
    f.show();
    EXPECT_FALSE(button(f, "btnIniPlaceVerwenden")->isEnabled()) << "the current file is no new place";
    enter(f, mainini::FieldText(other));
    ASSERT_TRUE(button(f, "btnIniPlaceVerwenden")->isEnabled());
    f.btnIniPlaceVerwendenClick();
    EXPECT_EQ(registered(), other);
    // Success shows in three places: the registry entry, the global path and the closed window.
    EXPECT_EQ(MainIniFile, other);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainIniDialogTest, MissingFileIsRefusedWithTheCopyButtonNamed)
{
    MainIniDialog f(nullptr, &registry);
    enter(f, dir.filePath(QStringLiteral("nowhere/qor_main.ini")));
    f.btnIniPlaceVerwendenClick();
    // Has to stop the test here when there is no message, because messages[0] is read next.
    ASSERT_EQ(messages.size(), 1);
    // The caption of the copy button carries an & as its keyboard mark; the message names the
    // button without it.
    EXPECT_TRUE(messages[0].contains(text(1597).remove(u'&'))) << messages[0].toStdString();
    EXPECT_TRUE(registered().isEmpty());
}

TEST_F(MainIniDialogTest, CopyGoesIntoAFolderOrUnderTheIniExtension)
{
    // An existing folder gets the current file name added, so copyDir/ becomes
    // copyDir/qor_main.ini. A file name keeps its place but gets the ini extension: main.cfg
    // becomes main.ini.
    struct Case {
        const char *field, *target;
    } cases[] = {{"copyDir/", "copyDir/qor_main.ini"}, {"named/main.cfg", "named/main.ini"}};
    for (const Case &c : cases) {
        QDir().mkpath(dir.filePath(QStringLiteral("copyDir")));
        QDir().mkpath(dir.filePath(QStringLiteral("named")));
        // A copy makes the target the current file, so the old path is put back after each case;
        // otherwise the second case would copy the first one's copy.
        const QString before = MainIniFile;
        MainIniDialog f(nullptr, &registry);
        f.show();
        enter(f, dir.filePath(QLatin1String(c.field)));
        f.btnIniPlaceKopierenClick();
        const QString target = dir.filePath(QLatin1String(c.target));
        QFile copy(target);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << c.field;
        // Compared byte for byte, line ends included: the file is copied, not read and written
        // anew as settings.
        EXPECT_EQ(copy.readAll(), QByteArray("[PortableApp]\r\nPC-ID=1\r\n"));
        EXPECT_EQ(registered(), target);
        EXPECT_EQ(MainIniFile, target);
        EXPECT_FALSE(f.isVisible());
        MainIniFile = before;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainIniDialogTest, FailedCopyIsReportedAndNothingIsRecorded)
{
    writeIniFile(dir.filePath(QStringLiteral("blocker")), "a file, not a folder");
    MainIniDialog f(nullptr, &registry);
    f.show();
    // The folder blocker/sub cannot be made because blocker is a plain file, so the copy fails at
    // its target while the source is fine.
    enter(f, dir.filePath(QStringLiteral("blocker/sub/qor_main.ini")));
    f.btnIniPlaceKopierenClick();
    EXPECT_EQ(messages.size(), 1);
    // The new place is recorded after the copy has succeeded, so a failure leaves the registry and
    // the current path as they were.
    EXPECT_TRUE(registered().isEmpty());
    EXPECT_EQ(MainIniFile, dir.filePath(QStringLiteral("now/qor_main.ini")));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(button(f, "btnIniPlaceKopieren")->isEnabled()) << "the user may try again";
}

TEST_F(MainIniDialogTest, UnwritableRegistryKeepsTheDialogOpen)
{
    // The user hive's file lies under a file, so it cannot be written.
    writeIniFile(dir.filePath(QStringLiteral("notadir")), "x");
    Registry locked(dir.filePath(QStringLiteral("machine.ini")),
                    dir.filePath(QStringLiteral("notadir/user.ini")));
    const QString other = dir.filePath(QStringLiteral("b/qor_main.ini"));
    writeIniFile(other, "y");
    MainIniDialog f(nullptr, &locked);
    f.show();
    enter(f, other);
    f.btnIniPlaceVerwendenClick();
    // The file itself is fine and could be used; it is the failed registry entry that makes the
    // dialog stay open and keep the old path. Otherwise the program would use a place that it
    // could not find again at its next start.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], text(3082));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(MainIniFile, dir.filePath(QStringLiteral("now/qor_main.ini")));
}

} // namespace
