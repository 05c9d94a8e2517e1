// The options window as the live settings store: edits are visible at once, Apply
// writes the settings file, Cancel, OK and Reset follow the dialog's rules, and every
// setting of the catalogue has its control, page and caption.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <memory>

#include "../common/DateTyping.h"
#include "../common/RecordingOpener.h"
#include "foundation/IniFile.h"
#include "foundation/MessageSink.h"
#include "foundation/MyMd5.h"
#include "foundation/Notebook.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "settings/Catalogue.h"
#include "settings/KeyFiles.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsWindow.h"
#include "settings/SpeechPage.h"
#include "tests/common/RecordingOpener.h"
#include "tests/common/WaitUntil.h"

namespace
{

// Gives each test its own folder, with the program's global user folder and settings file inside
// it, and collects the error texts instead of showing them. The helpers write and read the
// settings file directly, so a test can compare what is on disk with what the window holds.
class OptionsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDir = dir.path() + QStringLiteral("/");
        UserIniFile = dir.filePath(QStringLiteral("tymclock.ini"));
        // The function keeps a pointer to the fixture, so TearDown must clear the hook before the
        // fixture is gone.
        OptionsWindow::ShowErrorHook = [this](const QString &, const QString &text) { errors << text; };
    }
    void TearDown() override
    {
        OptionsWindow::ShowErrorHook = nullptr;
        UserIniFile.clear();
        UserDir.clear();
    }

    void writeFile(const QString &text)
    {
        TMemIniFile ini;
        ini.setText(text);
        ini.Rename(UserIniFile, false);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // A missing file also gives an empty array, so a before and after comparison works there too.
    QByteArray fileBytes() const
    {
        QFile f(UserIniFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString fileValue(const QString &key) const
    {
        return TMemIniFile(UserIniFile).ReadString(QStringLiteral("Optionen"), key, QStringLiteral("<none>"));
    }
    // A dialog loaded from the settings file and, unless told otherwise, shown and activated.
    std::unique_ptr<OptionsWindow> open(bool activated = true)
    {
        // The order is the dialog's own: load, pages, show, activate. Only after the activation do
        // changes count as the user's and enable Apply, which is why a test can ask for a window
        // that was not activated.
        auto f = std::make_unique<OptionsWindow>();
        f->LoadAtStart();
        f->BuildPages();
        if (activated) {
            f->FormShow();
            f->FormActivate();
        }
        return f;
    }

    QTemporaryDir dir;
    // Only the message texts are kept, in order; the first argument of the hook is dropped.
    QStringList errors;
};

TEST_F(OptionsWindowTest, TheDataStoragePageShowsTheFolderAndFileTheProgramRunsWith)
{
    const QString plain = dir.path();
    const struct {
        // The folder is shown without its closing slash. A file path with a space is shown in
        // quotes, while the folder with a space is not.
        QString userDir, iniFile, shownDir, shownFile;
    } cases[] = {
        {plain + "/", plain + "/tymclock.ini", plain, plain + "/tymclock.ini"},
        {plain + "/mit Leer/", plain + "/mit Leer/t y.ini", plain + "/mit Leer",
         '"' + plain + "/mit Leer/t y.ini\""},
        {plain + "/ohne", plain + "/x.ini", plain + "/ohne", plain + "/x.ini"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userDir.toStdString());
        // The globals have to be set before the window is opened, since its load takes the shown
        // values from them.
        UserDir = c.userDir;
        UserIniFile = c.iniFile;
        auto f = open();
        EXPECT_EQ(f->Settings().textValue("dirUserPath"), c.shownDir);
        EXPECT_EQ(f->Settings().textValue("fnmIniPlace"), c.shownFile);
        // The third case starts without the slash, so the load must have added it.
        EXPECT_TRUE(UserDir.endsWith('/'));
        // Reset brings a changed field back.
        f->Settings().setText("dirUserPath", "/anderswo");
        f->findChild<QAbstractButton *>("btnUserPathReset")->click();
        EXPECT_EQ(f->Settings().textValue("dirUserPath"), c.shownDir);
    }
}

TEST_F(OptionsWindowTest, TheTreesAreKeptBesideTheSettingsFileAndResetBringsTheirMarksBack)
{
    auto f = open();
    auto *menu = f->findChild<QTreeWidget *>(QStringLiteral("tvwMenu"));
    auto *times = f->findChild<QTreeWidget *>(QStringLiteral("tvwZeiten"));
    const auto press = [&f](const char *name) {
        f->findChild<QAbstractButton *>(QLatin1String(name))->click();
    };
    // Counts fully checked items only, nested ones included; a half-checked parent would not
    // count.
    const auto checked = [](QTreeWidget *tree) {
        int n = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            n += (*it)->checkState(0) == Qt::Checked;
        return n;
    };
    press("btnHideMenu");
    EXPECT_FALSE(menu->topLevelItem(2)->isExpanded());
    press("btnShowMenu");
    EXPECT_TRUE(menu->topLevelItem(2)->isExpanded());

    press("btnMarkMenuNone");
    EXPECT_EQ(checked(menu), 0);
    EXPECT_TRUE(f->ApplyEnabled());
    // One of the eight time displays goes off, which gives the count of 7 below.
    times->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    f->btnAnwendenClick();
    const QString menuFile = dir.filePath(QStringLiteral("Menu.akt"));
    ASSERT_TRUE(QFile::exists(menuFile));
    // The same 287 bytes the format gives for 34 nodes, so the file holds an entry for each of
    // them, marked or not.
    EXPECT_EQ(QFileInfo(menuFile).size(), 13 + 2 + 8 * 34);
    // In Qt's permission bits the two lowest hex digits are the group's and everybody else's
    // rights, so 0x0077 picks out just these.
    EXPECT_EQ(QFile::permissions(menuFile) & 0x0077, 0) << "owner-only";

    // A change the user drops goes back to what the files hold.
    press("btnMarkMenuAll");
    press("btnMarkZeitenAll");
    // The files still hold what Apply wrote, so no menu mark and seven time marks come back; the
    // two "all" buttons leave no trace.
    f->btnResetClick();
    EXPECT_EQ(checked(menu), 0);
    EXPECT_EQ(checked(times), 7);
    EXPECT_EQ(times->topLevelItem(1)->checkState(0), Qt::Unchecked);

    // The next start reads them; a file with another magic leaves every mark on.
    f.reset();
    auto again = open();
    EXPECT_EQ(checked(again->findChild<QTreeWidget *>(QStringLiteral("tvwMenu"))), 0);
    EXPECT_EQ(checked(again->findChild<QTreeWidget *>(QStringLiteral("tvwZeiten"))), 7);
    again.reset();
    // QFile::copy does not overwrite, so the old file has to go first.
    QFile::remove(menuFile);
    // The times file begins with the other magic, so as a menu file it is refused whole and the 34
    // nodes stay on.
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("Times.akt")), menuFile));
    auto third = open();
    EXPECT_EQ(checked(third->findChild<QTreeWidget *>(QStringLiteral("tvwMenu"))), 34);
    EXPECT_FALSE(third->ApplyEnabled()) << "loading is no change";
}

} // namespace

TEST_F(OptionsWindowTest, AnEditIsLiveAtOnceAndApplyWritesIt)
{
    // A value in another section, put there to see that the save leaves it in place.
    writeFile(QStringLiteral("[Hauptfenster]\r\nFirstStartDone_Checked=True\r\n"));
    auto f = open();
    ASSERT_TRUE(f->IsReady());
    f->findChild<QCheckBox *>(QStringLiteral("cbxUhrNachOben"))->setChecked(true);
    f->findChild<QSpinBox *>(QStringLiteral("edtTransparenz"))->setValue(35);

    // Readers see the edit before Apply; the file does not.
    EXPECT_TRUE(f->Settings().boolValue(QStringLiteral("cbxUhrNachOben")));
    EXPECT_EQ(f->Settings().floatValue(QStringLiteral("edtTransparenz")), 35.0);
    // The default of fileValue comes back, so the key is not in the file yet.
    EXPECT_EQ(fileValue(QStringLiteral("cbxUhrNachOben_Checked")), QStringLiteral("<none>"));
    EXPECT_TRUE(f->ApplyEnabled());

    f->btnAnwendenClick();
    EXPECT_FALSE(f->ApplyEnabled());
    // The key is the control's name with an ending for the kind of value: _Checked for a box,
    // _Value for a number, _Text for a text.
    EXPECT_EQ(fileValue(QStringLiteral("cbxUhrNachOben_Checked")), QStringLiteral("True"));
    EXPECT_EQ(fileValue(QStringLiteral("edtTransparenz_Value")), QStringLiteral("35"));
    // The Crypt group is saved with the rest, and other sections stay.
    EXPECT_EQ(fileValue(QStringLiteral("cbeTCDataDrive_Text")), QStringLiteral("X"));
    EXPECT_EQ(
        TMemIniFile(UserIniFile)
            .ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("FirstStartDone_Checked"), QString()),
        QStringLiteral("True"));
    // It holds secrets: only its owner may read it.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Read and write rights of the group and of others must be gone; the next check makes sure
    // that the owner still has his.
    EXPECT_EQ(QFile::permissions(UserIniFile) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(UserIniFile) & QFileDevice::ReadOwner);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(OptionsWindowTest, ChangesBeforeTheFirstActivationDoNotEnableApply)
{
    // Opened without FormShow and FormActivate, the state in which a load fills the controls.
    auto f = open(false);
    f->findChild<QCheckBox *>(QStringLiteral("cbxHide"))->setChecked(true);
    EXPECT_TRUE(f->Settings().boolValue(QStringLiteral("cbxHide")));
    EXPECT_FALSE(f->ApplyEnabled());
    // The same box is changed again after the activation, and now the change counts.
    f->FormShow();
    f->FormActivate();
    f->findChild<QCheckBox *>(QStringLiteral("cbxHide"))->setChecked(false);
    EXPECT_TRUE(f->ApplyEnabled());
}

TEST_F(OptionsWindowTest, CancelDropsEveryUnappliedChangeAndLeavesTheFileAlone)
{
    writeFile(QStringLiteral("[Optionen]\r\nedtName_Text=Erika Muster\r\nrbtnSoundOff_Checked=True\r\n"));
    // The whole file is kept, so that even a rewrite with the same settings in another form would
    // be noticed.
    const QByteArray before = fileBytes();
    auto f = open();
    EXPECT_TRUE(f->Settings().boolValue(QStringLiteral("rbtnSoundOff")));
    EXPECT_FALSE(f->Settings().boolValue(QStringLiteral("rbtnSoundOn")));

    f->findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(QStringLiteral("Max"));
    // Choosing a third button of the group turns the loaded one off, so Cancel has to bring back
    // two values that belong together.
    f->findChild<QRadioButton *>(QStringLiteral("rbtnSoundEspeak"))->setChecked(true);
    // A setting the file does not hold yet.
    f->findChild<QLineEdit *>(QStringLiteral("edtMontag"))->setText(QStringLiteral(" 8:00"));
    EXPECT_EQ(f->Settings().textValue(QStringLiteral("edtName")), QStringLiteral("Max"));

    f->btnAbbrechenClick();
    EXPECT_EQ(f->Settings().textValue(QStringLiteral("edtName")), QStringLiteral("Erika Muster"));
    EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("edtName"))->text(), QStringLiteral("Erika Muster"));
    EXPECT_TRUE(f->Settings().boolValue(QStringLiteral("rbtnSoundOff")));
    EXPECT_FALSE(f->Settings().boolValue(QStringLiteral("rbtnSoundEspeak")));
    // The file has no value for Monday, so Cancel must go back to the design value; reading the
    // file alone would leave the edit in place.
    EXPECT_EQ(f->Settings().textValue(QStringLiteral("edtMontag")), QStringLiteral(" 7:30"));
    EXPECT_FALSE(f->ApplyEnabled());
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(OptionsWindowTest, OkSavesOnlyWhenApplyIsEnabled)
{
    writeFile(QStringLiteral("[Optionen]\r\nedtNachlauf_Value=4\r\n"));
    const QByteArray before = fileBytes();
    auto f = open();
    // Nothing was changed, so Apply is off. A save would have added the settings the file does not
    // name, so equal bytes show that none took place.
    f->btnOKClick();
    EXPECT_EQ(fileBytes(), before);

    // The same window is opened a second time, as after a closed dialog.
    f->FormShow();
    f->FormActivate();
    f->findChild<QSpinBox *>(QStringLiteral("edtNachlauf"))->setValue(9);
    f->btnOKClick();
    EXPECT_EQ(fileValue(QStringLiteral("edtNachlauf_Value")), QStringLiteral("9"));
    EXPECT_EQ(f->Settings().floatValue(QStringLiteral("edtNachlauf")), 9.0);
    EXPECT_FALSE(f->ApplyEnabled());
}

TEST_F(OptionsWindowTest, ResetReadsTheFileBack)
{
    writeFile(QStringLiteral("[Optionen]\r\ncbxBackup_Checked=True\r\ndtpBackup_Date=45400\r\n"));
    auto f = open();
    // The date is kept as a day number, 45400 here, so the next day is 45401.
    EXPECT_EQ(f->Settings().floatValue(QStringLiteral("dtpBackup")), 45400.0);
    f->findChild<QCheckBox *>(QStringLiteral("cbxBackup"))->setChecked(false);
    EXPECT_FALSE(f->Settings().boolValue(QStringLiteral("cbxBackup")));

    // The file changed meanwhile (an automatic backup wrote its date).
    TMemIniFile ini(UserIniFile);
    // Written through a separate ini object, so the window knows nothing of the new date until it
    // reads the file again.
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("dtpBackup_Date"), QStringLiteral("45401"));
    ASSERT_TRUE(ini.UpdateFile());

    f->btnResetClick();
    // Two things at once: the user's own change is dropped and the date that came from outside is
    // taken over.
    EXPECT_TRUE(f->Settings().boolValue(QStringLiteral("cbxBackup")));
    EXPECT_TRUE(f->findChild<QCheckBox *>(QStringLiteral("cbxBackup"))->isChecked());
    EXPECT_EQ(f->Settings().floatValue(QStringLiteral("dtpBackup")), 45401.0);
    EXPECT_FALSE(f->ApplyEnabled());

    // ReloadSettings re-reads even without an edit.
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("cbxBackup_Checked"), QStringLiteral("False"));
    ASSERT_TRUE(ini.UpdateFile());
    // After the reset no edit is waiting, so a reload that depended on a change would miss the new
    // value.
    f->ReloadSettings();
    EXPECT_FALSE(f->Settings().boolValue(QStringLiteral("cbxBackup")));
}

TEST_F(OptionsWindowTest, AStartWithAnEmptyFileShowsTheDesignValues)
{
    // There is no settings file in this test; what is shown comes from the program's own defaults.
    auto f = open(false);
    EXPECT_EQ(f->findChild<TMaskEdit *>(QStringLiteral("edtFreitag"))->maskText(), QStringLiteral(" 7:30"));
    EXPECT_TRUE(f->findChild<QRadioButton *>(QStringLiteral("rbtnFesteRegelung"))->isChecked());
    EXPECT_EQ(f->Settings().intValue(QStringLiteral("cbbLonDir")), 1);
    // Built from the user folder, so UserDir must be set before the load.
    EXPECT_EQ(f->Settings().textValue(QStringLiteral("dirAkku")), UserDir + QStringLiteral("Akku"));
    // No backup planned: its date is tomorrow.
    EXPECT_GT(f->Settings().floatValue(QStringLiteral("dtpBackup")), 40000.0);
    EXPECT_EQ(f->Settings().textValue(QStringLiteral("edtEspeakModify")), QStringLiteral(" -a 100 -s 170 "));
    EXPECT_EQ(f->CurrentCategory(), 3);
    EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("panSection"))->text(),
              QStringLiteral("Start und Ende - Allgemein"));
}

TEST_F(OptionsWindowTest, AnUnwritableSettingsFileIsReportedAndTheEditsStay)
{
    UserIniFile = dir.path(); // a folder: no file can be written there
    auto f = open();
    f->findChild<QCheckBox *>(QStringLiteral("cbxHide"))->setChecked(true);
    f->btnAnwendenClick();
    // Stops here when there is no message, because the next check reads the first one.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(dir.path()));
    // Apply stays enabled after the failed save, so the user can try again without losing an edit.
    EXPECT_TRUE(f->ApplyEnabled());
    EXPECT_TRUE(f->Settings().boolValue(QStringLiteral("cbxHide")));
}

TEST_F(OptionsWindowTest, StoredPasswordsKeepTheirScrambledForm)
{
    // The key is global, and text scrambled with one key can only be read with the same one. It is
    // therefore set before the password is prepared and put back to 0 at the end.
    ScrambleKey = 4711;
    const QString proxy = ScrambleToBase64(QStringLiteral("gehéim 1"), ScrambleKey);
    writeFile(QStringLiteral("[Optionen]\r\nedtProxyPw_Text=%1\r\n").arg(proxy));
    auto f = open();
    EXPECT_EQ(f->GetProxyPassword(), QStringLiteral("gehéim 1"));
    // No password stored gives an empty text.
    EXPECT_EQ(f->GetPublishPassword(), QString());
    // The store holds the scrambled form; only the getter turns it back.
    f->Settings().setText(QStringLiteral("edtPubPw"), ScrambleToBase64(QStringLiteral("pub"), ScrambleKey));
    EXPECT_EQ(f->GetPublishPassword(), QStringLiteral("pub"));
    f->btnAnwendenClick();
    // The save writes the stored form unchanged, so the file never gets the plain password and an
    // unchanged one keeps its exact bytes.
    EXPECT_EQ(fileValue(QStringLiteral("edtProxyPw_Text")), proxy);
    EXPECT_NE(fileValue(QStringLiteral("edtPubPw_Text")), QStringLiteral("pub"));
    ScrambleKey = 0;
}

// What the user changes on the publish page after the dialog was activated is published
// again at Apply, once; unticking before Apply cancels it; the button publishes at once.
TEST_F(OptionsWindowTest, PublishingFollowsThePublishPageOnce)
{
    // Fixes the year that is published, so the expected number does not depend on the day of the
    // run.
    TodayYear = 2026;
    QList<int> published;
    auto f = open(false);
    // Stands for the real publishing and only notes the year of each call.
    f->PublishAbsenceYears = [&](int year) { published << year; };
    auto *box = f->findChild<QCheckBox *>(QStringLiteral("cbxPublishAbsence"));
    auto *now = f->findChild<QAbstractButton *>(QStringLiteral("btnPublish"));
    ASSERT_TRUE(box && now);
    EXPECT_FALSE(now->isEnabled());
    box->click(); // before the dialog was activated: a load, not the user
    EXPECT_EQ(f->PublishPending(), 0);
    // The button follows the box at once, even though nothing is pending before the activation.
    EXPECT_TRUE(now->isEnabled());
    // Unticks the box again, so the activated dialog starts with publishing off.
    box->click();
    f->FormShow();
    f->FormActivate();

    box->click();
    EXPECT_EQ(f->PublishPending(), 1);
    EXPECT_TRUE(f->ApplyEnabled());
    f->btnAnwendenClick();
    EXPECT_EQ(published, QList<int>{2026});
    // The first Apply used up the pending publication, so the second finds nothing to publish.
    f->btnAnwendenClick();
    EXPECT_EQ(published.size(), 1) << "once";

    // A new folder ticks its switch and publishes again; unticking before Apply cancels.
    f->Settings().setText(QStringLiteral("dirPublish2"), dir.filePath(QStringLiteral("team")));
    EXPECT_TRUE(f->Settings().boolValue(QStringLiteral("cbxPublish2Aktiv")));
    EXPECT_EQ(f->PublishPending(), 1);
    // The box has been ticked since the activation, so this click turns it off. The folder change
    // above had made a publication pending, and it goes too.
    box->click();
    EXPECT_EQ(f->PublishPending(), 0);
    EXPECT_FALSE(now->isEnabled());
    f->btnAnwendenClick();
    EXPECT_EQ(published.size(), 1);

    box->click();
    // The tick had made one pending and the button publishes at once. It must clear the pending
    // one as well, or the next Apply would publish a third time.
    now->click();
    EXPECT_EQ(published, QList<int>({2026, 2026}));
    EXPECT_EQ(f->PublishPending(), 0);
    EXPECT_TRUE(now->isEnabled());
}

// The folder buttons of the backup, update and publish pages show the folder in the file
// manager: backup and update folders are made first, publish folders never.
TEST_F(OptionsWindowTest, TheOpenButtonsShowTheirFoldersAndMakeOnlyTheirOwn)
{
    // Takes the place of the real file manager and notes what it was asked to open. The program
    // keeps a bare pointer to it, so it has to be taken out again before it goes out of scope at
    // the end of the test.
    RecordingOpener opener;
    platform::setDesktopOpener(&opener);
    auto f = open();
    SettingsStore &s = f->Settings();
    // Two levels that do not exist, one with a space: the button has to make the whole path.
    const QString backup = dir.filePath(QStringLiteral("Sich erung/neu"));
    // The setting holds the path in quotes; the opened address must come without them and with a
    // closing slash.
    s.setText(QStringLiteral("dirBackup"), u'"' + backup + u'"');
    const QString team = dir.filePath(QStringLiteral("team"));
    s.setText(QStringLiteral("dirPublish2"), team);

    // What a click opened; nothing (no thread started) when the folder is refused.
    const auto opened = [&](const char *button, bool expected = true) {
        const qsizetype before = opener.opened.size();
        auto *b = f->findChild<QToolButton *>(QLatin1String(button));
        if (!b)
            return QStringLiteral("<no button>");
        EXPECT_FALSE(b->toolTip().isEmpty());
        b->click();
        // For a refused folder there is nothing to wait for, so the answer is read at once.
        if (!expected)
            return opener.opened.size() > before ? opener.opened.last() : QString();
        // The folder is opened from another thread, so the call may come a moment after the click;
        // after five seconds an empty text is returned and the check fails.
        return waitUntil([&] { return opener.opened.size() > before; }, 5000) ? opener.opened.last()
                                                                              : QString();
    };
    EXPECT_EQ(opened("btnBackupOpen"), backup + u'/');
    EXPECT_TRUE(QFileInfo(backup).isDir());

    errors.clear();
    EXPECT_EQ(opened("btnPublish2Open", false), QString());
    EXPECT_FALSE(QFileInfo::exists(team)) << "a publish folder was made";
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(team));
    // Once the folder has been made by hand, the same button opens it, so the refusal came only
    // from the missing folder.
    ASSERT_TRUE(QDir().mkpath(team));
    EXPECT_EQ(opened("btnPublish2Open"), team + u'/');

    // An update folder that cannot be made is named, not opened.
    const QString blocked = dir.filePath(QStringLiteral("datei"));
    // A plain file stands where a folder is needed, so no folder can be made below it and the
    // button has to report that.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    s.setText(QStringLiteral("dirUpdate"), blocked + QStringLiteral("/unter"));
    errors.clear();
    EXPECT_EQ(opened("btnUpdateOpen", false), QString());
    EXPECT_EQ(errors.size(), 1);
    platform::setDesktopOpener(nullptr);
}

// "Import", "FTP-Client öffnen" and "Jetzt suchen" lead to windows of their own: while
// those are not there, the buttons are disabled; once they are, a click opens them.
TEST_F(OptionsWindowTest, ButtonsOfWindowsThatAreNotThereAreDisabled)
{
    auto f = open();
    const char *names[] = {"btnOpenPublishImport", "btnFtpClient", "btnUpdate"};
    for (const char *name : names)
        EXPECT_FALSE(f->findChild<QPushButton *>(QLatin1String(name))->isEnabled()) << name;
    QStringList calls;
    f->OpenAbsenceImport = [&] { calls << "import"; };
    f->OpenFtpClient = [&] { calls << "ftp"; };
    f->OnSearchUpdate = [&](QObject *) { calls << "update"; };
    // Setting the functions does not enable the buttons by itself; FormShow looks at them again.
    f->FormShow();
    EXPECT_FALSE(f->findChild<QPushButton *>(QStringLiteral("btnUpdate"))->isEnabled())
        << "no update search exists yet";
    // The update button needs both its function and this flag, while the other two need only their
    // function.
    f->WebUpdateAvailable = true;
    f->FormShow();
    for (const char *name : names) {
        auto *b = f->findChild<QPushButton *>(QLatin1String(name));
        EXPECT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // The order follows the names above, which shows that each button reaches its own window.
    EXPECT_EQ(calls, QStringList({"import", "ftp", "update"}));
    // Ticking "per FTP veröffentlichen" in the shown dialog opens the client too.
    f->show();
    // The fourth call after the three clicks in the loop; the check box calls the same function as
    // the FTP button.
    f->findChild<QAbstractButton *>(QStringLiteral("cbxPublishFtp"))->click();
    EXPECT_EQ(calls.last(), QStringLiteral("ftp"));
    EXPECT_EQ(calls.size(), 4);
}

// A language switch reaches what the form's tags cannot: the file pickers' titles, filters
// and hints, and the volume dialogs that are open.
TEST_F(OptionsWindowTest, ALanguageSwitchReachesThePickersAndTheOpenVolumeDialogs)
{
    // The language is global, so it is put back at the end.
    const int saved = LanguageOffset;
    auto f = open();
    // Both dialogs are open before the language changes, because texts set while a dialog is made
    // would be right anyway.
    f->btnCCKeyFilesClick(1);
    f->btnVCSettingsClick(2);
    ASSERT_TRUE(keyFilesDialog && veraCryptDialog);
    // English comes first and German second, so the texts are checked after a switch in both
    // directions.
    for (const int language : {LanguageEnglish, LanguageGerman}) {
        LanguageOffset = language;
        f->ReloadTexts();
        auto *volume = f->findChild<QLineEdit *>(QStringLiteral("fnmTCDataVolume"));
        ASSERT_TRUE(volume);
        // The text has a "%s" for the name of the encryption program, and the reload must fill it
        // again by the current choice; the raw text would show the placeholder.
        EXPECT_EQ(volume->property("pickTitle").toString(),
                  QString(text(1804))
                      .replace(QLatin1String("%s"), f->Settings().boolValue(QStringLiteral("rbnVeraCrypt"))
                                                        ? QLatin1String("VeraCrypt")
                                                        : QLatin1String("TrueCrypt")));
        EXPECT_EQ(volume->property("pickFilter").toString(), text(206));
        EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("fnmNormalDesk"))->toolTip(), text(1606));
        EXPECT_EQ(keyFilesDialog->findChild<QTreeWidget *>()->headerItem()->text(0), text(5101));
        EXPECT_EQ(veraCryptDialog->findChild<QComboBox *>()->itemText(1), text(5332));
        EXPECT_EQ(veraCryptDialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->text(), text(1101));
    }
    LanguageOffset = saved;
    // They are held outside the window, so the test removes them itself and no later test finds
    // them open.
    delete keyFilesDialog.data();
    delete veraCryptDialog.data();
}

// The eSpeak page: the modifier text follows voice, volume and speed; without a
// synthesizer the spoken signal choices are off and a chosen one falls back to its
// sibling; the test buttons hand their texts to the speech queue.
TEST_F(OptionsWindowTest, TheSpeechPageFollowsItsControls)
{
    auto f = open();
    SettingsStore &s = f->Settings();
    s.setInt(QStringLiteral("edtVoice"), 7);
    s.setInt(QStringLiteral("edtEspeakVolume"), 120);
    // Voice 7 gives "+whisper" and voice -4 below gives "+f4"; with the design voice the text
    // begins with a space and no voice at all. Volume and speed follow as -a and -s, here 120 and
    // the unchanged 170.
    EXPECT_EQ(s.textValue(QStringLiteral("edtEspeakModify")), QStringLiteral("+whisper -a 120 -s 170 "));
    s.setInt(QStringLiteral("edtVoice"), -4);
    s.setInt(QStringLiteral("edtWorteProMinute"), 200);
    EXPECT_EQ(s.textValue(QStringLiteral("edtEspeakModify")), QStringLiteral("+f4 -a 120 -s 200 "));
    EXPECT_TRUE(f->ApplyEnabled());
    // The modifier text is the program's own: the page shows neither it nor its caption.
    for (const char *name : {"edtEspeakModify", "edtEspeakModifyCaption"}) {
        QWidget *w = f->findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(w) << name;
        EXPECT_TRUE(w->isHidden()) << name;
    }

    const QString synth = dir.filePath(QStringLiteral("my espeak"));
    // An empty file without the right to run is enough here: naming a file that exists makes the
    // synthesizer count as available.
    QFile exe(synth);
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    s.setText(QStringLiteral("fnmEspeak"), synth);
    EXPECT_TRUE(f->EspeakAvailable);
    // Both spoken choices are made while they are allowed, so that there is something to fall back
    // from.
    s.setBool(QStringLiteral("rbtnStundengongEspeak"), true);
    s.setBool(QStringLiteral("rbtnRemAktEspeak"), true);
    auto *gong = f->findChild<QAbstractButton *>(QStringLiteral("rbtnStundengongEspeak"));
    ASSERT_TRUE(gong);
    EXPECT_TRUE(gong->isEnabled());
    // No such file, so the synthesizer is gone the moment the path changes, without Apply.
    s.setText(QStringLiteral("fnmEspeak"), dir.filePath(QStringLiteral("gone")));
    EXPECT_FALSE(f->EspeakAvailable);
    EXPECT_FALSE(gong->isEnabled());
    EXPECT_FALSE(s.boolValue(QStringLiteral("rbtnStundengongEspeak")));
    // Each spoken choice has its own sibling: the hourly gong goes back to its sound and the
    // reminder to the balloon. Without this no button of the group would be chosen.
    EXPECT_TRUE(s.boolValue(QStringLiteral("rbtnStundengongOn")));
    EXPECT_TRUE(s.boolValue(QStringLiteral("rbtnBalloon")));
    for (const auto &[speech, sibling] : SpeechChoices)
        EXPECT_FALSE(f->findChild<QAbstractButton *>(QLatin1String(speech))->isEnabled()) << speech;

    QStringList spoken;
    // Joins the options and the text with a bar, so a text spoken without options begins with the
    // bar.
    f->OnSpeak = [&](const QStringList &options, const QString &t) {
        spoken << options.join(u' ') + u'|' + t;
    };
    ProgramVersion = QStringLiteral("4.2");
    for (const char *b : {"btnEspeakUhrzeit", "btnEspeakDatum", "btnEspeakVersion"})
        f->findChild<QAbstractButton *>(QLatin1String(b))->click();
    ASSERT_EQ(spoken.size(), 3);
    // Only the beginnings are compared, since the time and the date change with each run.
    EXPECT_TRUE(spoken[0].startsWith(QStringLiteral("|Es ist "))) << spoken[0].toStdString();
    EXPECT_TRUE(spoken[1].startsWith(QStringLiteral("|Heute ist der "))) << spoken[1].toStdString();
    EXPECT_EQ(spoken[2], QStringLiteral("--punct|Sie benutzen die K V X Stundenwerk 4.2"));
    f->SpeakTest(OptionsWindow::SpeechTest::Version); // a remote command's way, without the page
    EXPECT_EQ(spoken.last(), spoken[2]);
}

// "Suchen" takes the espeak-ng found on the search path, and tells when there is none; the
// download link opens its web page and nothing that is no web address.
TEST_F(OptionsWindowTest, TheSpeechPageFindsTheSynthesizerAndOpensItsPage)
{
    auto f = open();
    SettingsStore &s = f->Settings();
    // The search path belongs to the whole process. It is replaced by an empty folder, so that an
    // installed synthesizer cannot be found, and put back right after the second search.
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    qputenv("PATH", bin.path().toLocal8Bit());
    QStringList shown;
    // Catches the message that would otherwise be shown to the user; the old receiver is kept and
    // put back.
    const MessageSinkFn oldSink = SetMessageSink([&](MessageKind, const QString &t) { shown << t; });
    auto *search = f->findChild<QAbstractButton *>(QStringLiteral("btnSarchEspeak"));
    ASSERT_TRUE(search);
    s.setText(QStringLiteral("fnmEspeak"), QString());
    search->click();
    EXPECT_EQ(shown, QStringList{text(8150)});
    // A search without a result leaves the setting as it was.
    EXPECT_EQ(s.textValue(QStringLiteral("fnmEspeak")), QString());

    const QString synth = bin.filePath(QStringLiteral("espeak-ng"));
    QFile exe(synth);
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("#!/bin/sh\n");
    exe.close();
    // Needs the right to run, as a program on the search path has; the empty file of the test
    // before would not look like one.
    exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    search->click();
    qputenv("PATH", oldPath);
    SetMessageSink(oldSink);
    // Still the one message of the failed search: a successful one fills in the path without a
    // word.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(s.pathValue(QStringLiteral("fnmEspeak")), synth);
    EXPECT_TRUE(f->EspeakAvailable);

    RecordingOpener opener;
    platform::setDesktopOpener(&opener);
    auto *link = f->findChild<QLabel *>(QStringLiteral("lblEspeakDownload"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), text(1784));
    const auto click = [link] {
        // The release of the left button is enough to open the link, so no press is sent.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(link, &release);
    };
    // This click uses the address the setting has by design.
    click();
    // Local files, a bare path and a script are no web addresses, so these clicks must open
    // nothing.
    for (const char *address : {"file:///usr/bin/xterm", "/usr/bin/xterm", "javascript:alert(1)"}) {
        s.setText(QStringLiteral("edtEspeakDownload"), QLatin1String(address));
        click();
    }
    platform::setDesktopOpener(nullptr);
    // Four clicks and one entry: only the first one reached the opener.
    EXPECT_EQ(opener.opened, QStringList{"https://github.com/espeak-ng/espeak-ng"});
}

TEST_F(OptionsWindowTest, EverySettingHasItsControlOnItsPageWithCaptionsInBothLanguages)
{
    auto f = open(false);
    auto *pages = f->findChild<QTabWidget *>(QStringLiteral("pcntOptionen"));
    ASSERT_EQ(pages->count(), 39);
    // Goes by the program's own table of settings, so a new setting is checked as soon as it is
    // listed there.
    for (const Catalogue::Setting &s : Catalogue::settings()) {
        QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(s.name));
        ASSERT_NE(w, nullptr) << s.name;
        // The page number of a setting is the index of its tab, so a control on the wrong page
        // fails even though it exists.
        EXPECT_TRUE(pages->widget(s.page)->isAncestorOf(w)) << s.name;
        // A caption of 0 means that the setting has none.
        if (s.caption) {
            EXPECT_FALSE(Texts().at(s.caption).isEmpty()) << s.name;
            // The English text stands at the German number plus LanguageEnglish, so both must be
            // filled.
            EXPECT_FALSE(Texts().at(s.caption + LanguageEnglish).isEmpty()) << s.name;
        }
        // The texts of a list have numbers in a row: the third entry is itemsId + 2. An itemsId of
        // 0 means there is no list.
        for (int i = 0; s.itemsId && i < s.itemCount; ++i) {
            EXPECT_FALSE(Texts().at(s.itemsId + i).isEmpty()) << s.name;
            EXPECT_FALSE(Texts().at(s.itemsId + i + LanguageEnglish).isEmpty()) << s.name;
        }
    }
    for (const Catalogue::Page &p : Catalogue::pages()) {
        EXPECT_FALSE(Texts().at(p.caption + LanguageEnglish).isEmpty()) << p.sheet;
        for (int j = 0; j < p.subPageCount(); ++j)
            EXPECT_FALSE(Texts().at(p.subPages[j] + LanguageEnglish).isEmpty()) << p.sheet;
    }
    EXPECT_EQ(f->findChild<QCheckBox *>(QStringLiteral("cbxMinimizeToTry"))->text(),
              QStringLiteral("Minimiere das Fenster in den &Systemtray"));

    LanguageOffset = LanguageEnglish;
    // Changing the language alone does not touch controls that are already there; ReloadTexts
    // writes their texts again.
    f->ReloadTexts();
    EXPECT_EQ(f->findChild<QCheckBox *>(QStringLiteral("cbxMinimizeToTry"))->text(), text(1587));
    EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("edtMontagCaption"))->text(), QStringLiteral("Monday"));
    // The title joins the names of the page and the sub-page; the "&" marks a shortcut key and
    // must not be shown.
    EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("panSection"))->text(),
              QString(text(1502) + QStringLiteral(" - ") + text(7100)).remove(QLatin1Char('&')));
    // This caption has a place for a program's name, which the language switch has to fill again.
    EXPECT_FALSE(f->findChild<QCheckBox *>(QStringLiteral("cbxUsbTrueCryptData"))
                     ->text()
                     .contains(QLatin1String("%s")));
    // Other tests compare German texts, so the language must not stay changed.
    LanguageOffset = LanguageGerman;
}

TEST_F(OptionsWindowTest, PagesAndSubPagesAreSelectedByIndex)
{
    auto f = open(false);
    f->SelectCategory(28);
    f->SelectSubPage(1);
    EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("panSection"))->text(), QStringLiteral("Update - Proxy"));
    // The update page has two sub-pages, so 7 ends at index 1.
    f->SelectSubPage(7); // fewer pages: the last one
    EXPECT_EQ(f->findChild<TNotebook *>(QStringLiteral("OvcUpdate"))->currentIndex(), 1);
    // With 39 pages, 500 ends at 38, and -3 below ends at 0, so an index out of range never leaves
    // the dialog without a page.
    f->SelectCategory(500);
    EXPECT_EQ(f->CurrentCategory(), 38);
    f->SelectCategory(-3);
    EXPECT_EQ(f->CurrentCategory(), 0);
}

// The backup date is usable from the keyboard after a click into it.
TEST_F(OptionsWindowTest, TheBackupDateTakesTypedDigitsAfterAClick)
{
    auto f = open();
    // The page is brought to the front first, because a control on a hidden page cannot be clicked
    // or get the focus.
    f->SelectCategoryOf("tabBackup");
    auto *picker = f->findChild<QDateEdit *>(QStringLiteral("dtpBackup"));
    ASSERT_TRUE(picker);
    // Keyboard focus needs an active window; if it cannot be had, the test stops here and the
    // typing is not tried.
    ASSERT_TRUE(showActive(picker));
    picker->setDate(QDate(2024, 5, 17));
    clickAt(picker, 1);
    EXPECT_TRUE(picker->hasFocus());
    // Replaces the day 17 by 3 and leaves month and year alone, so the click must have put the
    // typing into the day.
    typeDigits("03");
    EXPECT_EQ(picker->date(), QDate(2024, 5, 3));
}
