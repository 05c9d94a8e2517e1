// The key files and VeraCrypt mount settings of the two volumes: the scrambled list files
// beside the settings file, the two dialogs, and what the options make of their OK.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "settings/KeyFiles.h"
#include "settings/OptionsWindow.h"
#include "settings/Volumes.h"

namespace
{

// Gives each test its own folder and a fixed scramble key. The key has to stay the same throughout
// a test, because a later window must be able to read what an earlier one has written.
class KeyFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDir = dir.path() + QStringLiteral("/");
        // The settings file lies one folder below UserDir, so a list written beside it can be told
        // from one written into UserDir.
        UserIniFile = dir.filePath(QStringLiteral("conf/tymclock.ini"));
        QDir().mkpath(dir.filePath(QStringLiteral("conf")));
        ScrambleKey = 4711;
        OptionsWindow::ShowErrorHook = [this](const QString &, const QString &t) { errors << t; };
    }
    void TearDown() override
    {
        OptionsWindow::ShowErrorHook = nullptr;
        UserIniFile.clear();
        UserDir.clear();
        ScrambleKey = 0;
    }
    // Hands the window to the caller, so a test can hold several at once or end one early. The
    // start-up calls keep the order in which the settings are loaded before the window is shown.
    std::unique_ptr<OptionsWindow> open()
    {
        auto f = std::make_unique<OptionsWindow>();
        f->LoadAtStart();
        f->FormShow();
        f->FormActivate();
        return f;
    }
    // Gives an empty array when the file cannot be opened. A check that something is absent would
    // then pass as well, so it needs a check for content beside it.
    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QStringList errors;
};

TEST_F(KeyFilesTest, TheListsAreKeptScrambledBesideTheSettingsFileAndReadAtTheStart)
{
    const QStringList data = {"/media/anna/KEYS/schlüssel.key", "/home/anna/keys"};
    const QStringList backup = {"/home/anna/backup.key"};
    {
        auto f = open();
        // Volumes are numbered from 1 here, while the KeyFiles array starts at 0: volume 1 is
        // KeyFiles[0].
        EXPECT_TRUE(f->KeyFilesAccepted(1, data));
        EXPECT_TRUE(f->KeyFilesAccepted(2, backup));
        // An accepted list counts as a change that can be applied.
        EXPECT_TRUE(f->ApplyEnabled());
        EXPECT_EQ(f->Volumes()->KeyFiles[0], data);
    }
    const QString dataFile = dir.filePath("conf/DataKeyFiles.lst");
    const QString backupFile = dir.filePath("conf/BackupKeyFiles.lst");
    EXPECT_EQ(keyfiles::ListFileName(UserIniFile, 1), dataFile);
    EXPECT_EQ(keyfiles::ListFileName(UserIniFile, 2), backupFile);
    ASSERT_TRUE(QFile::exists(dataFile));
    EXPECT_TRUE(bytesOf(dataFile).startsWith("KVX:QORB"));
    // Both rows of the data volume contain "keys" in plain text, so finding it would mean that
    // they were written unscrambled. The header before them stays readable.
    EXPECT_FALSE(bytesOf(dataFile).contains("keys")) << "the rows are scrambled";
    // Masks out the read rights of group and others; the result has to be empty, so nobody but the
    // owner is let in.
    EXPECT_EQ(QFile::permissions(dataFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    auto again = open();
    EXPECT_EQ(again->Volumes()->KeyFiles[0], data);
    EXPECT_EQ(again->Volumes()->KeyFiles[1], backup);
    EXPECT_TRUE(errors.isEmpty());

    // A damaged list is named only when the volume is mounted at the start with key files.
    QFile damaged(dataFile);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The header is intact but a single byte follows it, so the file is recognised and then fails
    // as a list.
    damaged.write("KVX:QORB\x05");
    damaged.close();
    auto quiet = open();
    EXPECT_TRUE(quiet->Volumes()->KeyFiles[0].isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    quiet->Settings().setBool("cbxTCDataMount", true);
    quiet->Settings().setBool("cbxTCDataUseKeyFiles", true);
    // Applying stores both boxes, so the next window finds them set when it loads and reports the
    // damaged list.
    quiet->btnAnwendenClick();
    auto loud = open();
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(KeyFilesTest, TheKeyFileDialogAddsAndRemovesRows)
{
    KeyFilesDialog dlg;
    dlg.show();
    auto *remove = dlg.findChild<QPushButton *>("btnRemove");
    auto *removeAll = dlg.findChild<QPushButton *>("btnRemoveAll");
    auto *list = dlg.findChild<QTreeWidget *>("lstKeyFiles");
    ASSERT_TRUE(remove && removeAll && list);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(removeAll->isEnabled());
    dlg.addFiles({"/k/a", "/k/b"});
    // Empty input adds no row; otherwise a cancelled dialog would leave a blank entry in the list.
    dlg.addFiles({}); // a cancelled file dialog
    dlg.addPath("/k/folder");
    dlg.addPath({}); // a cancelled folder dialog
    EXPECT_EQ(dlg.rows(), QStringList({"/k/a", "/k/b", "/k/folder"}));
    EXPECT_TRUE(removeAll->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    // Remove depends on the selection and Remove all on there being rows. A second selected row
    // switches Remove off again, so the selection goes back to one row before removeSelected() is
    // called.
    list->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(remove->isEnabled());
    list->topLevelItem(2)->setSelected(true);
    EXPECT_FALSE(remove->isEnabled()) << "exactly one row";
    list->topLevelItem(2)->setSelected(false);
    dlg.removeSelected();
    EXPECT_EQ(dlg.rows(), QStringList({"/k/a", "/k/folder"}));
    dlg.removeAll();
    EXPECT_TRUE(dlg.rows().isEmpty());
    EXPECT_FALSE(removeAll->isEnabled());
}

TEST_F(KeyFilesTest, OneDialogAtATimeWithTheOtherVolumesButtonDisabled)
{
    auto f = open();
    auto *dataKeys = f->findChild<QPushButton *>("btnCCDataKeyFiles");
    auto *backupKeys = f->findChild<QPushButton *>("btnCCBackupKeyFiles");
    auto *dataVc = f->findChild<QPushButton *>("btnVCDataSettings");
    auto *backupVc = f->findChild<QPushButton *>("btnVCBackupSettings");
    ASSERT_TRUE(dataKeys && backupKeys && dataVc && backupVc);

    // Stored beforehand, so that the dialog opened next has to begin with the rows of its own
    // volume.
    f->KeyFilesAccepted(2, {"/k/backup"});
    f->btnCCKeyFilesClick(2);
    ASSERT_TRUE(keyFilesDialog);
    EXPECT_EQ(keyFilesDialog->rows(), QStringList{"/k/backup"});
    EXPECT_FALSE(dataKeys->isEnabled());
    EXPECT_TRUE(backupKeys->isEnabled());
    keyFilesDialog->addFiles({"/k/second"});
    // Accepting hands the rows to the options window, which replaces the list of volume 2 as a
    // whole: the old row comes back along with the new one.
    keyFilesDialog->accept();
    EXPECT_EQ(f->Volumes()->KeyFiles[1], QStringList({"/k/backup", "/k/second"}));
    keyFilesDialog->close();
    // The closed dialog is deleted through a deferred event. Sending these events by hand deletes
    // it at once, and that is what clears keyFilesDialog and frees the other volume's button.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(keyFilesDialog);
    EXPECT_TRUE(dataKeys->isEnabled());

    // VeraCrypt: the mount settings come from the hidden controls and go back into them.
    f->Settings().setBool("rbnVeraCrypt", true);
    EXPECT_FALSE(dataVc->isHidden());
    EXPECT_TRUE(f->findChild<QWidget *>("cbxWechselmedium")->isHidden());
    f->Settings().setInt("cbbVCDataHashPRF", 3);
    f->Settings().setBool("cbxVCDataPIM", true);
    // The control holds the number scrambled, and the dialog has to show it plain: "485" goes in
    // scrambled and is expected back as typed.
    f->Settings().setText("edtVCDataPIM", ScrambleToBase64("485", ScrambleKey));
    f->btnVCSettingsClick(1);
    ASSERT_TRUE(veraCryptDialog);
    EXPECT_FALSE(backupVc->isEnabled());
    VCMountSettings shown = veraCryptDialog->values();
    EXPECT_EQ(shown.hash, 3);
    EXPECT_TRUE(shown.usePim);
    EXPECT_EQ(shown.pim, "485");
    EXPECT_EQ(veraCryptDialog->findChild<QComboBox *>("cbbVCHashPRF")->currentText(), "HMAC-SHA-256");
    auto *pim = veraCryptDialog->findChild<QLineEdit *>("edtVCPIM");
    pim->clear();
    // Typed key by key, so that the field's input rules apply as they do for a user. The x is
    // refused, and of the thirteen digits the first ten stay: 1234567890.
    QTest::keyClicks(pim, "12x34567890123"); // ten digits at most
    EXPECT_EQ(veraCryptDialog->values().pim, "1234567890");
    VCMountSettings changed = shown;
    changed.hash = 0;
    changed.pim = "900";
    changed.headerBackup = true;
    changed.trueCryptMode = true;
    veraCryptDialog->setValues(changed);
    veraCryptDialog->accept();
    EXPECT_EQ(f->Settings().intValue("cbbVCDataHashPRF"), 0);
    EXPECT_TRUE(f->Settings().boolValue("cbxVCDataHeaderSicherung"));
    EXPECT_TRUE(f->Settings().boolValue("cbxVCDataTrueCryptModus"));
    // The new number must not stand in the settings in plain text; unscrambling with the same key
    // gives it back.
    EXPECT_NE(f->Settings().textValue("edtVCDataPIM"), "900");
    EXPECT_EQ(UnscrambleFromBase64(f->Settings().textValue("edtVCDataPIM"), ScrambleKey), "900");
    veraCryptDialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(backupVc->isEnabled());

    // The options window may go (the program ends) while either dialog is open.
    f->btnCCKeyFilesClick(1);
    f->btnVCSettingsClick(2);
    ASSERT_TRUE(keyFilesDialog && veraCryptDialog);
    // Destroying the options window has to take both dialogs along. The two pointers are shared by
    // the whole program, so they must end up null and not keep pointing at deleted dialogs.
    f.reset();
    EXPECT_FALSE(keyFilesDialog);
    EXPECT_FALSE(veraCryptDialog);
}

} // namespace

namespace
{
// Pictures of both dialogs in both languages, for looking at by hand:
// test_settings --gtest_also_run_disabled_tests --gtest_filter='*Pictures*'
TEST(KeyFilesPictures, DISABLED_BothDialogsInBothLanguages)
{
    // The language is a global that the tests after this one read too, so it is restored at the
    // end. It is set before the dialogs are built, because they take their texts from it.
    const int saved = LanguageOffset;
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        const QString lang = offset == LanguageGerman ? "de" : "en";
        KeyFilesDialog keys;
        keys.setRows({"/media/anna/KEYS/schlüssel.key", "/home/anna/Schlüssel"});
        keys.show();
        // Lets pending layout and paint events run, so that the picture shows the finished window.
        QCoreApplication::processEvents();
        keys.grab().save(QDir::tempPath() + "/i13-keyfiles-" + lang + ".png");
        VeraCryptDialog vc;
        vc.show();
        QCoreApplication::processEvents();
        vc.grab().save(QDir::tempPath() + "/i13-vcsettings-" + lang + ".png");
        QTemporaryDir dir;
        // Names a file that does not exist in a fresh folder, so the window shows its default
        // settings and not those of the person running it.
        UserIniFile = dir.filePath("tymclock.ini");
        OptionsWindow options;
        options.LoadAtStart();
        options.Settings().setBool("rbnVeraCrypt", true);
        options.show();
        options.SelectCategory(0);
        options.SelectSubPage(1);
        QCoreApplication::processEvents();
        options.grab().save(QDir::tempPath() + "/i13-cryptpage-" + lang + ".png");
        options.SelectCategory(21);
        options.SelectSubPage(0);
        QCoreApplication::processEvents();
        options.grab().save(QDir::tempPath() + "/i13-publishpage-" + lang + ".png");
        UserIniFile.clear();
    }
    LanguageOffset = saved;
}
} // namespace
