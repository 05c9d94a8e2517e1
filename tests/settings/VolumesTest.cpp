#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/common/RecordingOpener.h"
#include "tests/common/TestFiles.h"

#include "foundation/Format.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"
#include "settings/Volumes.h"
#include "tests/common/WaitFor.h"

namespace
{

// The options' volume operations against a stand-in for pkexec that records its
// arguments and input and "mounts" by leaving a marker file.
class VolumesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake = tmp.filePath("fake");
        writeExecutable(
            fake, "#!/bin/sh\n"
                  "d=$(dirname \"$0\")\n"
                  "{ echo \"$*\"; cat; } >> \"$d/log\"\n"
                  "[ -f \"$d/fail\" ] && exit 2\n"
                  "case \"$1\" in */mount) touch \"$d/mounted\";; */umount) rm -f \"$d/mounted\";; esac\n"
                  "[ -f \"$d/writes\" ] && echo written >> \"$d/data.hc\"\n"
                  "[ -f \"$d/slow\" ] && exec sleep 2\n"
                  "exit 0\n");
        writeExecutable(tmp.filePath("cryptsetup"), "");
        writeFile(tmp.filePath("data.hc"), "");
        store.setText("fnmTCDataVolume", "\"" + tmp.filePath("data.hc") + "\"");
        store.setText("cbeTCDataDrive", tmp.filePath("X"));
        store.setText("edtCCDataPw", ScrambleToBase64("geheim", ScrambleKey));
        store.setInt("edtMountTime", 1);
        store.setInt("edtDismountTime", 1);
        wire(volumes);
        QueuedMessages::SetPresenter([this](const QString &t, const QString &, unsigned) { messages << t; });
    }
    void TearDown() override { QueuedMessages::SetPresenter({}); }
    // Volume operations that run the stand-in.
    void wire(TVolumes &v)
    {
        v.tools.elevate = fake;
        v.tools.cryptsetup = tmp.filePath("cryptsetup");
        v.tools.mount = "/bin/mount";
        v.tools.umount = "/bin/umount";
        v.tools.udisksBus.clear();
        v.isMounted = [this](const QString &) { return QFile::exists(tmp.filePath("mounted")); };
    }
    QByteArray log() const
    {
        QFile f(tmp.filePath("log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void settle()
    {
        waitFor([&] { return !volumes.busy(TVolumes::Data); });
        QCoreApplication::processEvents();
    }

    QTemporaryDir tmp;
    QString fake;
    SettingsStore store{46000.0};
    TVolumes volumes{store};
    QStringList messages;
};

TEST_F(VolumesTest, MountAndDismountWithTheirMessages)
{
    const QString folder = tmp.filePath("X");
    EXPECT_TRUE(volumes.Mount(TVolumes::Data, true, true));
    // A second operation while the first runs is refused, with a message when allowed.
    EXPECT_FALSE(volumes.Dismount(TVolumes::Data, false, false));
    EXPECT_FALSE(volumes.Mount(TVolumes::Data, true, true));
    settle();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], Format(text(129), {"TrueCrypt"}));
    EXPECT_EQ(messages[1], Format(text(116), {folder}));
    EXPECT_TRUE(log().contains("--type tcrypt -- " + tmp.filePath("data.hc").toUtf8()));
    EXPECT_TRUE(log().contains("\ngeheim\n"));
    EXPECT_FALSE(log().contains("geheim "));

    messages.clear();
    volumes.MountAndWait(TVolumes::Data, true); // already there: the folder is in use
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, QStringList{Format(text(114), {folder})});

    messages.clear();
    volumes.DismountAndWait(TVolumes::Data, false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(tmp.filePath("mounted")));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(log().contains("/bin/umount -- " + folder.toUtf8()));
}

// Writing through the volume moves the container's modification time; after the dismount
// it is the one from before the mount where the user keeps it (VeraCrypt always does).
TEST_F(VolumesTest, TheContainerKeepsItsTimeStampAcrossAMount)
{
    const QDateTime before(QDate(2023, 11, 20), QTime(18, 30, 0));
    const struct {
        const char *what;
        bool box, veraCrypt, kept;
    } cases[] = {
        {"time stamp box on", true, false, true},
        {"time stamp box off", false, false, false},
        {"VeraCrypt chosen, no program of its own", false, true, true},
    };
    for (const auto &c : cases) {
        store.setBool("cbxDataTimestamp", c.box);
        store.setBool(c.veraCrypt ? "rbnVeraCrypt" : "rbnTrueCrypt", true);
        {
            QFile f(tmp.filePath("data.hc"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly) &&
                        f.setFileTime(before, QFileDevice::FileModificationTime));
        }
        QFile(tmp.filePath("writes")).open(QIODevice::WriteOnly); // the stand-in writes while mounting
        volumes.MountAndWait(TVolumes::Data, false);
        settle();
        ASSERT_TRUE(QFile::exists(tmp.filePath("mounted"))) << c.what;
        ASSERT_NE(QFileInfo(tmp.filePath("data.hc")).lastModified(), before) << c.what;
        volumes.DismountAndWait(TVolumes::Data, false);
        settle();
        ASSERT_FALSE(QFile::exists(tmp.filePath("mounted"))) << c.what;
        EXPECT_EQ(QFileInfo(tmp.filePath("data.hc")).lastModified() == before, c.kept) << c.what;
    }
    QFile::remove(tmp.filePath("writes"));
}

// The program's start mounts through a TVolumes of its own that is gone by the time the
// program ends and dismounts through the options' one: the time stamp outlives the first.
TEST_F(VolumesTest, TheTimeStampOutlivesTheVolumesThatMounted)
{
    const QDateTime before(QDate(2023, 11, 20), QTime(18, 30, 0));
    store.setBool("cbxDataTimestamp", true);
    {
        QFile f(tmp.filePath("data.hc"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly) && f.setFileTime(before, QFileDevice::FileModificationTime));
    }
    QFile(tmp.filePath("writes")).open(QIODevice::WriteOnly);
    {
        TVolumes atStart(store);
        wire(atStart);
        atStart.MountAndWait(TVolumes::Data, false);
    }
    QFile::remove(tmp.filePath("writes"));
    ASSERT_TRUE(QFile::exists(tmp.filePath("mounted")));
    ASSERT_NE(QFileInfo(tmp.filePath("data.hc")).lastModified(), before);
    volumes.DismountAndWait(TVolumes::Data, false);
    settle();
    ASSERT_FALSE(QFile::exists(tmp.filePath("mounted")));
    EXPECT_EQ(QFileInfo(tmp.filePath("data.hc")).lastModified(), before);
}

// The key-file list reaches the mount only while the volume uses key files; from a stick
// it follows the program's drive.
TEST_F(VolumesTest, TheKeyFilesOfTheListGoToTheMount)
{
    const QString key = tmp.filePath("schluessel.key");
    writeFile(key, "k");
    volumes.KeyFiles[0] = {key};
    EXPECT_TRUE(volumes.specOf(TVolumes::Data).keyFiles.isEmpty());
    store.setBool("cbxTCDataUseKeyFiles", true);
    EXPECT_EQ(volumes.specOf(TVolumes::Data).keyFiles, QStringList{key});
    EXPECT_TRUE(volumes.specOf(TVolumes::Backup).keyFiles.isEmpty()) << "each volume its own list";
    volumes.MountAndWait(TVolumes::Data, false);
    settle();
    EXPECT_TRUE(log().contains(("--key-file=" + key).toUtf8())) << log().constData();

    const QString savedDrive = DriveLetter;
    DriveLetter = QStringLiteral("/media/anna/STICK/");
    volumes.KeyFiles[0] = {QStringLiteral("/media/anna/OLD/keys/a.key")};
    store.setBool("cbxUSBstick", true);
    EXPECT_EQ(volumes.specOf(TVolumes::Data).keyFiles, QStringList{"/media/anna/OLD/keys/a.key"});
    store.setBool("cbxUsbDataKeyfiles", true);
    EXPECT_EQ(volumes.specOf(TVolumes::Data).keyFiles, QStringList{"/media/anna/STICK/keys/a.key"});
    DriveLetter = savedDrive;
}

TEST_F(VolumesTest, FailuresAreReported)
{
    const QString folder = tmp.filePath("X");
    const struct {
        const char *what;
        std::function<void()> arrange;
        bool mount, showMessages;
        QString message;
    } cases[] = {
        {"the open fails", [&] { QFile(tmp.filePath("fail")).open(QIODevice::WriteOnly); }, true, false,
         Format(text(112), {"TrueCrypt", folder})},
        {"no container", [&] { QFile::remove(tmp.filePath("data.hc")); }, true, false,
         Format(text(119), {"TrueCrypt"})},
        {"no cryptsetup", [&] { QFile::remove(tmp.filePath("cryptsetup")); }, true, false,
         Format(text(7802), {tmp.filePath("cryptsetup")})},
        {"dismount of what is not mounted", [] {}, false, true, Format(text(115), {folder})},
        {"a dismount that fails",
         [&] {
             QFile(tmp.filePath("mounted")).open(QIODevice::WriteOnly);
             QFile(tmp.filePath("fail")).open(QIODevice::WriteOnly);
         },
         false, true, Format(text(113), {"TrueCrypt", folder})},
        // Last: it switches to a VeraCrypt program.
        {"a key file VeraCrypt would read as two",
         [&] {
             store.setBool("rbnVeraCrypt", true);
             store.setText("fnmCryptProgram", fake);
             store.setBool("cbxTCDataUseKeyFiles", true);
             volumes.KeyFiles[0] = {tmp.filePath("a,b.key")};
         },
         true, false, Format(text(7805), {tmp.filePath("a,b.key")})},
    };
    for (const auto &c : cases) {
        SetUp();
        QFile::remove(tmp.filePath("fail"));
        QFile::remove(tmp.filePath("mounted"));
        messages.clear();
        c.arrange();
        c.mount ? volumes.MountAndWait(TVolumes::Data, c.showMessages)
                : volumes.DismountAndWait(TVolumes::Data, c.showMessages);
        settle();
        EXPECT_EQ(messages, QStringList{c.message}) << c.what;
    }
}

// Dismounting a volume asks first when the data folder lies on it, and only a manual
// dismount does; the program's own dismounts (at its end, after a backup) never ask.
TEST_F(VolumesTest, DismountingTheVolumeOfTheDataFolderAsksFirst)
{
    const QString savedUserDir = UserDir;
    const QString folder = tmp.filePath("X");
    const struct {
        const char *what;
        QString dataFolder;
        bool interactive, answer;
        bool asked, dismounted;
    } cases[] = {
        {"data folder on the volume, No", folder + "/tymclock/", true, false, true, false},
        {"data folder on the volume, Yes", folder + "/tymclock/", true, true, true, true},
        {"the volume is the data folder", folder, true, false, true, false},
        {"data folder elsewhere", tmp.filePath("XY/tymclock/"), true, false, false, true},
        {"not interactive", folder + "/tymclock/", false, false, false, true},
    };
    for (const auto &c : cases) {
        UserDir = c.dataFolder;
        QFile(tmp.filePath("mounted")).open(QIODevice::WriteOnly);
        QStringList questions;
        volumes.confirm = [&](const QString &question, const QString &caption) {
            questions << caption + ": " + question;
            return c.answer;
        };
        volumes.Dismount(TVolumes::Data, c.interactive, false);
        settle();
        const QStringList question{Format(text(1241), {"TrueCrypt"}) + ": " + text(1805)};
        EXPECT_EQ(questions, c.asked ? question : QStringList()) << c.what;
        EXPECT_EQ(!QFile::exists(tmp.filePath("mounted")), c.dismounted) << c.what;
    }
    UserDir = savedUserDir;
}

// The options' mount and dismount buttons, driven as the user drives them: they follow
// whether the volume can be mounted and whether it is, and the dismount of the volume
// holding the data folder waits for the answer of a real question box.
class VolumeButtons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDir = dir.path() + QStringLiteral("/X/data/");
        UserIniFile = dir.filePath(QStringLiteral("tymclock.ini"));
        ScrambleKey = 2718;
        QueuedMessages::SetPresenter([this](const QString &t, const QString &, unsigned) { messages << t; });
        writeExecutable(
            dir.filePath("pkexec"),
            "#!/bin/sh\n"
            "d=$(dirname \"$0\")\n"
            "echo \"$*\" >> \"$d/log\"\n"
            "case \"$1\" in */mount) touch \"$d/mounted\";; */umount) rm -f \"$d/mounted\";; esac\n"
            "exit 0\n");
        writeExecutable(dir.filePath("cryptsetup"), "");
        f = std::make_unique<OptionsWindow>();
        f->LoadAtStart();
        f->FormShow();
        f->FormActivate();
        TVolumes &v = *f->Volumes();
        v.tools.elevate = dir.filePath("pkexec");
        v.tools.cryptsetup = dir.filePath("cryptsetup");
        v.tools.mount = "/bin/mount";
        v.tools.umount = "/bin/umount";
        v.tools.udisksBus.clear();
        v.isMounted = [this](const QString &) { return QFile::exists(dir.filePath("mounted")); };
    }
    void TearDown() override
    {
        f.reset();
        QueuedMessages::SetPresenter({});
        UserIniFile.clear();
        UserDir.clear();
        ScrambleKey = 0;
    }
    QPushButton *button(const char *name) { return f->findChild<QPushButton *>(QLatin1String(name)); }
    // "md": the enabled state of the data volume's mount and dismount buttons, "-" for off.
    QString dataButtons()
    {
        return QString(button("btnCCDataMount")->isEnabled() ? "m" : "-") +
               (button("btnCCDataDismount")->isEnabled() ? "d" : "-");
    }
    void settle()
    {
        waitFor([&] { return !f->Volumes()->busy(TVolumes::Data); });
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<OptionsWindow> f;
    QStringList messages;
};

TEST_F(VolumeButtons, FollowTheVolumeAndAskBeforeTheDataFolderGoes)
{
    ASSERT_TRUE(button("btnCCDataMount") && button("btnCCDataDismount"));
    EXPECT_EQ(dataButtons(), "--") << "no container chosen";
    EXPECT_FALSE(f->MountVolume(TVolumes::Data, true)) << "what the remote command asks, the button off";
    writeFile(dir.filePath("data.hc"), "");
    f->Settings().setText("fnmTCDataVolume", dir.filePath("data.hc"));
    f->Settings().setText("cbeTCDataDrive", dir.filePath("X"));
    EXPECT_EQ(dataButtons(), "m-");
    f->Settings().setText("cbeTCDataDrive", "");
    EXPECT_EQ(dataButtons(), "--") << "no drive";
    f->Settings().setText("cbeTCDataDrive", dir.filePath("X"));

    button("btnCCDataMount")->click();
    EXPECT_EQ(dataButtons(), "--") << "while the mount runs";
    settle();
    EXPECT_EQ(dataButtons(), "-d");
    EXPECT_FALSE(f->MountVolume(TVolumes::Data, true)) << "mounted already";
    EXPECT_EQ(button("btnCCBackupMount")->isEnabled(), false) << "the backup volume is not set up";
    EXPECT_FALSE(f->MountVolume(TVolumes::Backup, true));

    // The data folder lies on the volume: the dismount asks, and No keeps it.
    for (const auto &step : {std::pair{QMessageBox::No, "-d"}, std::pair{QMessageBox::Yes, "m-"}}) {
        const QMessageBox::StandardButton answer = step.first;
        const char *expected = step.second;
        QString asked;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = box->text();
                box->button(answer)->click();
            }
        });
        poll.start(20);
        button("btnCCDataDismount")->click();
        poll.stop();
        settle();
        EXPECT_EQ(asked, text(1805));
        EXPECT_EQ(dataButtons(), expected);
    }
    EXPECT_EQ(QFile::exists(dir.filePath("mounted")), false);

    // Mounted from elsewhere: the buttons follow when the page is shown again.
    QFile(dir.filePath("mounted")).open(QIODevice::WriteOnly);
    f->SelectSubPage(0);
    EXPECT_EQ(dataButtons(), "-d");
}

// While an operation of a volume runs, what it works with stays as it is: the program, and the
// volume's container, drive and key files. The operations are the program's, not the window's:
// the start's own mount and the options' buttons see each other.
TEST_F(VolumeButtons, AVolumeAtWorkKeepsItsFieldsForItsWholeRunAcrossTheProgram)
{
    UserDir = dir.path() + QStringLiteral("/elsewhere/");
    // The stand-in holds the operation until the test lets it go.
    writeExecutable(dir.filePath("pkexec"), "#!/bin/sh\n"
                                            "d=$(dirname \"$0\")\n"
                                            "echo \"$*\" >> \"$d/log\"\n"
                                            "while [ ! -e \"$d/go\" ]; do sleep 0.02; done\n"
                                            "case \"$1\" in */mount) touch \"$d/mounted\";; */umount) rm -f "
                                            "\"$d/mounted\";; esac\n"
                                            "exit 0\n");
    writeFile(dir.filePath("data.hc"), "");
    SettingsStore &s = f->Settings();
    s.setText("fnmTCDataVolume", dir.filePath("data.hc"));
    s.setText("cbeTCDataDrive", dir.filePath("X"));
    const QStringList program = {"fnmCryptProgram", "fnmCryptProgramButton", "btnSearchCrypt"};
    const QStringList data = {"fnmTCDataVolume", "fnmTCDataVolumeButton", "cbeTCDataDrive",
                              "cbxTCDataUseKeyFiles", "btnCCDataKeyFiles"};
    const QStringList backup = {"fnmTCBackupVolume",      "fnmTCBackupVolumeButton", "cbeTCBackupDrive",
                                "cbxTCBackupUseKeyFiles", "btnCCBackupKeyFiles",     "cbxBackupTimestamp"};
    // The controls that are off, in the order of the lists above.
    const auto off = [&] {
        QStringList names;
        for (const QStringList *list : {&program, &data, &backup})
            for (const QString &name : *list) {
                QWidget *w = f->findChild<QWidget *>(name);
                if (!w)
                    names << name + QStringLiteral(" missing");
                else if (!w->isEnabled())
                    names << name;
            }
        return names;
    };
    const QStringList running = program + data;
    ASSERT_EQ(off(), QStringList());
    ASSERT_EQ(dataButtons(), "m-");

    // The start mounts through its own holder of the volumes.
    TVolumes start(s);
    start.tools = f->Volumes()->tools;
    start.isMounted = f->Volumes()->isMounted;
    ASSERT_TRUE(start.Mount(TVolumes::Data, false, false));
    EXPECT_EQ(off(), running) << "while the start mounts";
    EXPECT_EQ(dataButtons(), "--");
    EXPECT_TRUE(f->Volumes()->busy(TVolumes::Data));
    EXPECT_FALSE(f->MountVolume(TVolumes::Data, true));
    writeFile(dir.filePath("go"), "");
    waitFor([&] { return !start.busy(TVolumes::Data); });
    QCoreApplication::processEvents();
    EXPECT_EQ(off(), QStringList());
    EXPECT_EQ(dataButtons(), "-d");

    // The options' button dismounts; the start's holder waits for it.
    QFile::remove(dir.filePath("go"));
    button("btnCCDataDismount")->click();
    EXPECT_EQ(off(), running) << "while the button's dismount runs";
    EXPECT_TRUE(start.busy(TVolumes::Data));
    messages.clear();
    EXPECT_FALSE(start.Dismount(TVolumes::Data, false, true));
    QCoreApplication::processEvents(); // the message box comes queued
    EXPECT_EQ(messages, QStringList{Format(text(129), {"TrueCrypt"})});
    writeFile(dir.filePath("go"), "");
    settle();
    EXPECT_EQ(off(), QStringList());
    EXPECT_EQ(dataButtons(), "m-");
}

// "Suchen" takes the chosen volume program from the search path; choosing the other program
// clears a path that names the first one; the home-page link opens VeraCrypt's site.
TEST_F(VolumeButtons, TheProgramIsFoundClearedAtASwitchAndItsHomePageOpens)
{
    SettingsStore &s = f->Settings();
    auto *vera = f->findChild<QRadioButton *>("rbnVeraCrypt");
    auto *trueCrypt = f->findChild<QRadioButton *>("rbnTrueCrypt");
    auto *search = f->findChild<QAbstractButton *>("btnSearchCrypt");
    ASSERT_TRUE(vera && trueCrypt && search);
    EXPECT_EQ(search->text(), text(1155));
    QTemporaryDir bin;
    writeExecutable(bin.filePath("veracrypt"), "#!/bin/sh\nexit 0\n");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    vera->click();
    s.setText("fnmCryptProgram", QString());
    search->click();
    EXPECT_EQ(s.pathValue("fnmCryptProgram"), bin.filePath("veracrypt"));
    // Where the chosen program is nowhere, the field keeps what it holds.
    if (TVolumes::FindProgram("truecrypt").isEmpty()) {
        trueCrypt->click();
        s.setText("fnmCryptProgram", "/media/stick/truecrypt");
        search->click();
        EXPECT_EQ(s.textValue("fnmCryptProgram"), "/media/stick/truecrypt");
        vera->click();
        s.setText("fnmCryptProgram", bin.filePath("veracrypt"));
    }
    qputenv("PATH", oldPath);

    const struct {
        QRadioButton *choice;
        const char *before, *after;
    } switches[] = {
        {trueCrypt, "/opt/veracrypt/bin/veracrypt", ""},
        {trueCrypt, "\"/opt/True Crypt/truecrypt\"", "\"/opt/True Crypt/truecrypt\""},
        {vera, "/usr/bin/truecrypt", ""},
        {vera, "/usr/bin/VeraCrypt", "/usr/bin/VeraCrypt"},
        {vera, "", ""},
    };
    EXPECT_FALSE(s.textValue("fnmCryptProgram").isEmpty());
    trueCrypt->click();
    EXPECT_EQ(s.textValue("fnmCryptProgram"), "") << "the VeraCrypt found is no TrueCrypt";
    for (const auto &c : switches) {
        // Set while the other program is chosen, then the switch.
        (c.choice == vera ? trueCrypt : vera)->click();
        s.setText("fnmCryptProgram", QLatin1String(c.before));
        c.choice->click();
        EXPECT_EQ(s.textValue("fnmCryptProgram"), QLatin1String(c.after)) << c.before;
    }

    RecordingOpener opener;
    platform::setDesktopOpener(&opener);
    auto *link = f->findChild<QLabel *>("lblVeraCryptHomepage");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), text(1794));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &release);
    platform::setDesktopOpener(nullptr);
    EXPECT_EQ(opener.opened, QStringList{"https://www.veracrypt.fr/"});
}

} // namespace

// The captions and the volume file pickers name the program chosen, at once and back again.
TEST_F(VolumeButtons, TheCaptionsNameTheChosenVolumeProgram)
{
    const auto shown = [this] {
        return QStringList{f->findChild<QAbstractButton *>("cbxUsbTrueCrypt")->text(),
                           f->findChild<QAbstractButton *>("cbxUsbTrueCryptData")->text(),
                           f->findChild<QGroupBox *>("grpBackupVolume")->title(),
                           f->findChild<QLineEdit *>("fnmTCDataVolume")->property("pickTitle").toString()};
    };
    for (const char *program : {"VeraCrypt", "TrueCrypt", "VeraCrypt"}) {
        f->Settings().setBool(qstrcmp(program, "VeraCrypt") == 0 ? "rbnVeraCrypt" : "rbnTrueCrypt", true);
        const QString other = qstrcmp(program, "VeraCrypt") == 0 ? "TrueCrypt" : "VeraCrypt";
        for (const QString &caption : shown()) {
            EXPECT_TRUE(caption.contains(program)) << caption.toStdString();
            EXPECT_FALSE(caption.contains(other) || caption.contains("%s")) << caption.toStdString();
        }
    }
}
