/*
 * Exercises the saving and restoring of window positions and control values in ini files. The
 * fixture points the global UserDir and UserIniFile into a temporary folder, and the functions
 * under test take their file names from them, so both must be set before a placement or storage is
 * saved or restored. Positions go to a file named after the screen layout, control values to the
 * settings file. The tests write raw ini text or fill the controls, run a save or restore, then
 * compare the file or the widgets with what is expected. The last test calls the single-value
 * functions directly.
 */
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/SafeFile.h"
#include "platform/Monitors.h"
#include "tests/common/QtPrinters.h"

namespace
{

// A user data folder and settings file of their own for each test.
class FormStorageTest : public ::testing::Test
{
protected:
    // Runs before each test. UserDir ends in a slash because file names are appended to it
    // directly: FormPosFileName("/d/") gives "/d/Pos_...".
    void SetUp() override
    {
        // The assertion leaves SetUp before a path is built from a folder that could not be made.
        ASSERT_TRUE(dir.isValid());
        UserDir = dir.path() + QLatin1Char('/');
        UserIniFile = UserDir + QStringLiteral("qorb.ini");
    }
    // Both globals outlive the fixture object, so they are emptied here; a later test would
    // otherwise start with paths into a folder that has been removed.
    void TearDown() override
    {
        UserDir.clear();
        UserIniFile.clear();
    }
    // Opened without the Text flag, so the CR LF pairs in the test data reach the disk unchanged.
    // A failing assertion returns from this helper only, not from the test that called it.
    static void writeFile(const QString &name, const QByteArray &text)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // googletest builds a new fixture object for each test, so each gets an empty folder, which is
    // deleted with the object after TearDown has run.
    QTemporaryDir dir;
};

// A window with one control of each stored kind.
struct SettingsWindow {
    // Declared first and therefore destroyed last: the storage goes before the form it points to,
    // and the form then deletes its child controls.
    QWidget form;
    QCheckBox *check = new QCheckBox(&form);
    QLineEdit *edit = new QLineEdit(&form);
    QSpinBox *spin = new QSpinBox(&form);
    QDoubleSpinBox *floatSpin = new QDoubleSpinBox(&form);
    QComboBox *combo = new QComboBox(&form);
    QLabel *label = new QLabel(&form);
    QDateEdit *date = new QDateEdit(&form);
    QWidget *panel = new QWidget(&form);
    // Each entry is an object name and a property joined by a dot. The order matters to the save
    // test, which expects the keys in the file in this order. The window holds no control called
    // cbxGone, so that entry covers a stored property whose component is missing.
    TFormStorage storage{&form,
                         QStringLiteral("FormStorageOptionen"),
                         QStringLiteral("Optionen"),
                         {QStringLiteral("cbxUhrNachOben.Checked"), QStringLiteral("edtMontag.Text"),
                          QStringLiteral("edtTransparenz.Value"), QStringLiteral("edtFaktor.Value"),
                          QStringLiteral("cbbAnzeige.Tag"), QStringLiteral("cbbAnzeige.ItemIndex"),
                          QStringLiteral("lblNormalBackFarbe.Caption"), QStringLiteral("dtpBackup.Date"),
                          QStringLiteral("panFeiertag.Color"), QStringLiteral("cbxGone.Checked")}};

    // The storage member is built before this body runs, when the controls have no names yet. The
    // entries can therefore be matched to controls only later, at a save or restore.
    SettingsWindow()
    {
        form.setObjectName(QStringLiteral("frmOptionen"));
        check->setObjectName(QStringLiteral("cbxUhrNachOben"));
        edit->setObjectName(QStringLiteral("edtMontag"));
        spin->setObjectName(QStringLiteral("edtTransparenz"));
        // QSpinBox clamps to its range, so the tests use values between 0 and 90; 120 would
        // silently become 90.
        spin->setRange(0, 90);
        floatSpin->setObjectName(QStringLiteral("edtFaktor"));
        combo->setObjectName(QStringLiteral("cbbAnzeige"));
        combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        label->setObjectName(QStringLiteral("lblNormalBackFarbe"));
        date->setObjectName(QStringLiteral("dtpBackup"));
        panel->setObjectName(QStringLiteral("panFeiertag"));
        // QWidget declares no Color property, so this creates a dynamic one. It gives the storage
        // a value to find and shows it that the type is QColor.
        panel->setProperty("Color", QColor(Qt::white));
    }
    // Puts a value into each control at once, so that a test can give all of them a known state
    // that differs from what its file holds.
    void set(bool c, const QString &e, int s, double f, int tag, int index, const QString &l, QDate d,
             QColor col)
    {
        check->setChecked(c);
        edit->setText(e);
        spin->setValue(s);
        floatSpin->setValue(f);
        // The tag is a dynamic property in lower case, while the stored entry spells it Tag; the
        // storage has to bring the two together.
        combo->setProperty("tag", tag);
        combo->setCurrentIndex(index);
        label->setText(l);
        date->setDate(d);
        panel->setProperty("Color", col);
    }
};

} // namespace

// When the desktop rectangle starts at 0,0 and has the size of the first screen, the name is width
// x height. Otherwise it is left, top, width and height with their minus signs: QRect(-1920, 0,
// 3840, 1080) with 2 gives Pos_-1920_0_3840_1080-2.ini. The last number of the layout follows the
// dash, 0 included.
TEST(FormPosFileName, OneNamePerScreenLayout)
{
    struct Case {
        platform::ScreenLayout layout;
        const char *expected;
    } cases[] = {
        {{QSize(1920, 1080), QRect(0, 0, 1920, 1080), 1}, "/d/Pos_1920x1080-1.ini"},
        {{QSize(1920, 1080), QRect(-1920, 0, 3840, 1080), 2}, "/d/Pos_-1920_0_3840_1080-2.ini"},
        {{QSize(2560, 1440), QRect(0, -300, 4480, 1740), 3}, "/d/Pos_0_-300_4480_1740-3.ini"},
        {{QSize(1280, 1024), QRect(0, 0, 1280, 1024), 0}, "/d/Pos_1280x1024-0.ini"},
        // A screen nobody could measure names no file: its positions would be read on none.
        {{QSize(0, 0), QRect(), 1}, ""},
        {{QSize(), QRect(), 0}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormPosFileName(QStringLiteral("/d/"), c.layout), QString::fromLatin1(c.expected));
    // Without a layout argument the function measures the running session. The expected text ends
    // in -1, so this check needs a session with a single screen.
    const QSize s = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(FormPosFileName(QStringLiteral("/d/")),
              QStringLiteral("/d/Pos_%1x%2-1.ini").arg(s.width()).arg(s.height()));
}

// Follows one position from a window into the file and back into other windows that share its
// section name.
TEST_F(FormStorageTest, PositionIsSavedAndRestoredThroughThePositionFile)
{
    const QString posFile = FormPosFileName(UserDir);
    // The file already holds a foreign section, so the check on Col0Width below shows that a save
    // merges into the file instead of replacing it.
    writeFile(posFile, "[Bildschirm]\r\nCol0Width=170\r\n");

    QWidget form;
    form.setGeometry(100, 120, 300, 200);
    TFormPlacement position(&form, QStringLiteral("Woche"));
    EXPECT_EQ(position.objectName(), QStringLiteral("FormStoragePosition"));
    ASSERT_TRUE(SaveFormPlacementToPosFile(&position));
    // The save records in the placement which file it used.
    EXPECT_EQ(position.IniFileName, posFile);
    // Read through a new object, so the numbers come from the disk and not from anything the
    // placement remembers.
    TMemIniFile ini(posFile);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Woche"), QStringLiteral("Left"), -1), 100);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Woche"), QStringLiteral("Height"), -1), 200);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Bildschirm"), QStringLiteral("Col0Width"), -1), 170);

    QWidget again;
    // A clearly different start geometry: the later match with 100, 120, 300, 200 can only come
    // from the file.
    again.setGeometry(5, 5, 50, 50);
    TFormPlacement restore(&again, QStringLiteral("Woche"));
    ASSERT_TRUE(RestoreFormPlacementFromPosFile(&restore));
    EXPECT_EQ(again.geometry(), QRect(100, 120, 300, 200));

    // A maximised window keeps its normal place and comes back maximised.
    form.show();
    form.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(SaveFormPlacementToPosFile(&position));
    QWidget third;
    TFormPlacement restoreThird(&third, QStringLiteral("Woche"));
    ASSERT_TRUE(RestoreFormPlacementFromPosFile(&restoreThird));
    // The state is restored on a window that has not been shown yet.
    EXPECT_TRUE(third.windowState().testFlag(Qt::WindowMaximized));
}

// A placement that names no section keeps nothing: no section is made up from the window's
// class, whose name may change (a stored position would be lost, or another window's taken).
TEST_F(FormStorageTest, APlacementWithoutASectionNeitherWritesNorReadsOne)
{
    // The section carries the dialog's class name and a complete position. A fallback to the class
    // name would find it and move the dialog from 60,70 to 30,40.
    const QByteArray stored = "[QDialog]\r\nLeft=30\r\nTop=40\r\nWidth=200\r\nHeight=100\r\nState=0\r\n";
    writeFile(FormPosFileName(UserDir), stored);
    QDialog dialog;
    dialog.setGeometry(60, 70, 250, 150);
    TFormPlacement position(&dialog, QString());

    // With no section the restore reports false, leaves PositionRestored unset and does not touch
    // the geometry.
    EXPECT_FALSE(RestoreFormPlacementFromPosFile(&position));
    EXPECT_FALSE(position.PositionRestored);
    EXPECT_EQ(dialog.geometry(), QRect(60, 70, 250, 150));
    EXPECT_FALSE(SaveFormPlacementToPosFile(&position));
    QFile file(FormPosFileName(UserDir));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: the refused save must neither add a section nor rewrite the one that
    // is there.
    EXPECT_EQ(file.readAll(), stored);
}

// Covers positions beyond the right, left and bottom edges and one off to the upper left, as they
// remain when a screen has been removed.
TEST_F(FormStorageTest, PositionOffEveryScreenComesBackOnScreen)
{
    // The available geometry leaves out panels and task bars, so the restored window has to clear
    // those as well.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int left, top;
    } cases[] = {{5000, 100}, {-4000, 100}, {100, 9000}, {-3000, -3000}};
    for (const Case &c : cases) {
        writeFile(FormPosFileName(UserDir), QStringLiteral("[Zeiten]\r\nLeft=%1\r\nTop=%2\r\nWidth=300\r\n"
                                                           "Height=200\r\nState=0\r\n")
                                                .arg(c.left)
                                                .arg(c.top)
                                                .toLatin1());
        QWidget form;
        TFormPlacement position(&form, QStringLiteral("Zeiten"));
        ASSERT_TRUE(RestoreFormPlacementFromPosFile(&position));
        // The whole window must lie on the screen, not just a corner. With Left=5000 and Width=300
        // it would span 5000 to 5299, so it has to be moved left. The size check that follows
        // shows it is moved, not shrunk.
        EXPECT_TRUE(screen.contains(form.geometry())) << c.left << "," << c.top;
        EXPECT_EQ(form.size(), QSize(300, 200));
    }
}

// State=1 is the stored form of a minimised window. It must not come back that way, since the user
// would see no window appear.
TEST_F(FormStorageTest, MinimisedWindowComesBackNormalAndFixedSizeIsKept)
{
    writeFile(FormPosFileName(UserDir),
              "[Zeiten]\r\nLeft=40\r\nTop=50\r\nWidth=900\r\nHeight=700\r\nState=1\r\n");
    QWidget form;
    // A fixed size makes minimum and maximum equal, so of the stored 40, 50, 900, 700 only the
    // position is taken and the result is 40, 50, 250, 150.
    form.setFixedSize(250, 150);
    TFormPlacement position(&form, QStringLiteral("Zeiten"));
    ASSERT_TRUE(RestoreFormPlacementFromPosFile(&position));
    EXPECT_EQ(form.geometry(), QRect(40, 50, 250, 150));
    EXPECT_FALSE(form.windowState().testFlag(Qt::WindowMinimized));
}

// Walks through the failing places in turn: no file yet, a folder that does not exist, and no
// folder at all. Each must end in a false result.
TEST_F(FormStorageTest, MissingOrUnwritablePlaces)
{
    QWidget form;
    form.setGeometry(10, 20, 200, 100);
    TFormPlacement position(&form, QStringLiteral("Zeiten"));
    int restored = 0;
    // The handler gets the placement itself as sender, and the counter shows that it runs exactly
    // once for one restore.
    position.OnRestorePlacement = [&](QObject *sender) {
        EXPECT_EQ(sender, &position);
        ++restored;
    };
    // No position file yet: the design position stays, the restore event still runs.
    EXPECT_FALSE(RestoreFormPlacementFromPosFile(&position));
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(form.geometry(), QRect(10, 20, 200, 100));
    // A restore only reads; it must not leave an empty position file behind.
    EXPECT_FALSE(QFile::exists(FormPosFileName(UserDir)));

    // A user data folder that cannot be created in: nothing saved, no file, no message.
    UserDir = QStringLiteral("/nonexistent-tymclock/user/");
    EXPECT_FALSE(SaveFormPlacementToPosFile(&position));
    EXPECT_FALSE(RestoreFormPlacementFromPosFile(&position));
    // SetUp built this path from the old UserDir as a string of its own, so changing UserDir does
    // not move it and it has to be set again.
    UserIniFile = UserDir + QStringLiteral("qorb.ini");
    EXPECT_FALSE(SaveFormStorageToIni(&position, QString()));
    // No user data folder at all: never a file in the working folder.
    UserDir.clear();
    EXPECT_FALSE(SaveFormPlacementToPosFile(&position));

    // These paths come from the temporary folder and do not depend on the UserDir cleared above. A
    // missing file is created, but missing parent folders are not, so the last call fails.
    EXPECT_TRUE(FileExistsOrCreate(dir.filePath(QStringLiteral("new.ini"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("new.ini"))));
    EXPECT_FALSE(FileExistsOrCreate(dir.filePath(QStringLiteral("no/such/folder.ini"))));
}

// Pins down the text form of each kind of value, since files already on disk have to stay
// readable.
TEST_F(FormStorageTest, StoredValuesAreWrittenInTheSettingsFileForms)
{
    SettingsWindow w;
    w.set(true, QStringLiteral("7:30 Uhr"), 25, 2.5, 2, 1, QStringLiteral("12345"), QDate(2025, 1, 1),
          QColor(0, 0, 255));
    int saving = 0;
    // The handler changes the spin box from 25 to 30 and the file must show 30. A window can thus
    // use the event to bring its controls up to date just before they are stored.
    w.storage.OnSavePlacement = [&](QObject *) {
        ++saving;
        w.spin->setValue(30); // the save event runs before anything is written
    };
    // Without a file name the storage uses UserIniFile and records it in IniFileName.
    ASSERT_TRUE(SaveFormStorageToIni(&w.storage, QString()));
    EXPECT_EQ(saving, 1);
    EXPECT_EQ(w.storage.IniFileName, UserIniFile);

    const TMemIniFile ini(UserIniFile);
    const QString s = QStringLiteral("Optionen");
    // Keys join component and property with an underscore. The date is a day count from 30
    // December 1899, so 1 January 2025 is 45658. The colour keeps blue in its highest byte: pure
    // blue is 255 * 65536 = 16711680. The fraction is written with a dot.
    const QStringList expected{
        QStringLiteral("cbxUhrNachOben_Checked=True"),
        QStringLiteral("edtMontag_Text=7:30 Uhr"),
        QStringLiteral("edtTransparenz_Value=30"),
        QStringLiteral("edtFaktor_Value=2.5"),
        QStringLiteral("cbbAnzeige_Tag=2"),
        QStringLiteral("cbbAnzeige_ItemIndex=1"),
        QStringLiteral("lblNormalBackFarbe_Caption=12345"),
        QStringLiteral("dtpBackup_Date=45658"),
        QStringLiteral("panFeiertag_Color=16711680"),
    };
    EXPECT_EQ(ini.ReadSectionValues(s), expected);              // the missing component writes nothing
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("QWidget"))); // a storage keeps no position
}

// The counterpart of the save test, with values spelled as a hand-edited file might have them.
TEST_F(FormStorageTest, StoredValuesAreRestoredAndMissingKeysKeepTheDesignValues)
{
    // The forms differ on purpose from what a save writes: lower-case true, blanks around a text,
    // a decimal comma and a date with a time of day. The label has no key here, and cbxGone has a
    // key but no control; neither makes the restore fail.
    writeFile(UserIniFile, "[Optionen]\r\n"
                           "cbxUhrNachOben_Checked=true\r\n"
                           "edtMontag_Text=  7:30  \r\n"
                           "edtTransparenz_Value=40\r\n"
                           "edtFaktor_Value=1,25\r\n"
                           "cbbAnzeige_Tag=2\r\n"
                           "cbbAnzeige_ItemIndex=2\r\n"
                           "dtpBackup_Date=45658.75\r\n"
                           "panFeiertag_Color=65280\r\n"
                           "cbxGone_Checked=True\r\n");
    SettingsWindow w;
    // The start values differ from the stored ones, so a match afterwards proves that the value
    // came from the file.
    w.set(false, QStringLiteral("design"), 5, 1.0, 0, 0, QStringLiteral("design label"), QDate(2000, 1, 1),
          Qt::white);
    bool valuesSeenInEvent = false;
    // The flag turns true only if the event runs and the spin box already holds 40, so it checks
    // that the handler runs after the values are set.
    w.storage.OnRestorePlacement = [&](QObject *) { valuesSeenInEvent = w.spin->value() == 40; };
    ASSERT_TRUE(RestoreFormStorageFromIni(&w.storage, QString()));
    EXPECT_TRUE(valuesSeenInEvent);
    EXPECT_TRUE(w.check->isChecked());
    // The blanks around the stored text are dropped.
    EXPECT_EQ(w.edit->text(), QStringLiteral("7:30"));
    EXPECT_DOUBLE_EQ(w.floatSpin->value(), 1.25);
    EXPECT_EQ(w.combo->property("tag").toInt(), 2);
    EXPECT_EQ(w.combo->currentIndex(), 2);
    EXPECT_EQ(w.label->text(), QStringLiteral("design label"));
    // 45658.75 is 18:00 on 1 January 2025; the date edit takes the whole days.
    EXPECT_EQ(w.date->date(), QDate(2025, 1, 1));
    // 65280 is 255 * 256, which is green, the middle byte.
    EXPECT_EQ(w.panel->property("Color").value<QColor>(), QColor(0, 255, 0));
}

// Each value is judged by itself: a bad one costs only its own control, and the result reports
// that something was not taken.
TEST_F(FormStorageTest, UnreadableValueLeavesItsControlAndTheOthersAreStillTaken)
{
    // Three lines cannot be used: letters for a number, a word that is neither true nor false, and
    // a negative colour. The two good lines stand after them, so a restore that stopped at the
    // first failure would miss them.
    writeFile(UserIniFile, "[Optionen]\r\n"
                           "edtTransparenz_Value=abc\r\n"
                           "cbxUhrNachOben_Checked=maybe\r\n"
                           "panFeiertag_Color=-2147483646\r\n"
                           "edtMontag_Text=taken\r\n"
                           "cbbAnzeige_ItemIndex=1\r\n");
    SettingsWindow w;
    w.set(true, QStringLiteral("design"), 5, 1.0, 0, 0, QString(), QDate(2000, 1, 1), Qt::white);
    int restored = 0;
    w.storage.OnRestorePlacement = [&](QObject *) { ++restored; };
    // False means that at least one value was refused, not that nothing was restored; the event
    // still runs once.
    EXPECT_FALSE(RestoreFormStorageFromIni(&w.storage, QString()));
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(w.spin->value(), 5);
    // The box starts checked, so reading "maybe" as false would show here.
    EXPECT_TRUE(w.check->isChecked());
    EXPECT_EQ(w.panel->property("Color").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(w.edit->text(), QStringLiteral("taken"));
    EXPECT_EQ(w.combo->currentIndex(), 1);
}

TEST_F(FormStorageTest, SaveKeepsTheRestOfTheFileAndRefusesValuesThatWouldBreakIt)
{
    // Holds a comment, a section of another owner and, in the storage's own section, a key it does
    // not know. A save must leave the keys of others in place.
    writeFile(UserIniFile, "; settings\r\n[Hauptfenster]\r\nDO_NOT_DELETE=1\r\n[Optionen]\r\nOther=x\r\n");
    SettingsWindow w;
    w.edit->setText(QStringLiteral("ok"));
    ASSERT_TRUE(SaveFormStorageToIni(&w.storage, UserIniFile));
    TMemIniFile ini(UserIniFile);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("DO_NOT_DELETE"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Optionen"), QStringLiteral("Other"), QString()),
              QStringLiteral("x"));

    // A multi-line value cannot be kept in an ini line: the save says so, the rest is saved.
    w.form.setProperty("Lines", QStringLiteral("one\ntwo"));
    // The form is found by its own object name like any control, and entries can be added after
    // the storage was built.
    w.storage.StoredProps << QStringLiteral("frmOptionen.Lines");
    w.edit->setText(QStringLiteral("still saved"));
    EXPECT_FALSE(SaveFormStorageToIni(&w.storage, UserIniFile));
    // The false result above covers the refused entry only; this reads the file again to show that
    // the other values were written by the same save.
    EXPECT_EQ(TMemIniFile(UserIniFile)
                  .ReadString(QStringLiteral("Optionen"), QStringLiteral("edtMontag_Text"), QString()),
              QStringLiteral("still saved"));
}

// Another program of the suite saves the same settings file in the same moment (the clock
// its day, as the session ends): the window's save waits for it, and each keeps the other's keys.
TEST_F(FormStorageTest, ASaveWaitsForAnotherProgramsSaveOfTheFileAndBothAreKept)
{
    writeFile(UserIniFile, "[Hauptfenster]\r\nlblProgEnde_Caption=\r\n");
    // Signals that the other thread holds the lock and has read the file. Without it the window's
    // save might start first and the test would not exercise the waiting.
    std::promise<void> reading;
    std::thread other([&] {
        // Taken before the file is read and held until after UpdateFile. A save rewrites the whole
        // file from its copy in memory, so locking only the write would let a stale copy wipe out
        // the other side's keys.
        const FileUpdateLock lock(UserIniFile);
        TMemIniFile ini(UserIniFile);
        reading.set_value();
        // Keeps the lock long enough for the window's save to start while it is held.
        QThread::msleep(300);
        ini.WriteString(QStringLiteral("Hauptfenster"), QStringLiteral("lblProgEnde_Caption"),
                        QStringLiteral("16.12.2026 17:30"));
        ini.UpdateFile();
    });
    reading.get_future().wait();
    SettingsWindow w;
    w.edit->setText(QStringLiteral("mine"));
    // Has to wait for the lock and read the file only then; otherwise it would put back the empty
    // lblProgEnde_Caption. EXPECT is used so that a failure still reaches the join, as destroying
    // a running std::thread ends the program.
    EXPECT_TRUE(SaveFormStorageToIni(&w.storage, QString()));
    other.join();

    const TMemIniFile ini(UserIniFile);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("lblProgEnde_Caption"), {}),
              QStringLiteral("16.12.2026 17:30"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Optionen"), QStringLiteral("edtMontag_Text"), {}),
              QStringLiteral("mine"));
}

// Tests the lookup and the conversion of single values without a file or a storage.
TEST(FormStorageWalker, ValueTextsByComponentKind)
{
    QWidget form;
    form.setObjectName(QStringLiteral("frmX"));
    auto *spin = new QSpinBox(&form);
    spin->setObjectName(QStringLiteral("edtSpin"));
    // The default maximum of a QSpinBox is 99, which would clamp the 2005 written below.
    spin->setRange(0, 3000);
    auto *combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("cbbStadt"));
    // The box has no items; being editable lets it hold a text that is not in its list.
    combo->setEditable(true);
    auto *label = new QLabel(&form);
    label->setObjectName(QStringLiteral("lblX"));

    EXPECT_EQ(StoredValueKey(QStringLiteral("cbxA"), QStringLiteral("Checked")),
              QStringLiteral("cbxA_Checked"));
    // The search includes the root form itself, not just its children, and gives a null pointer
    // for an unknown name.
    EXPECT_EQ(FindComponent(&form, QStringLiteral("frmX")), &form);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("cbbStadt")), combo);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("nothing")), nullptr);

    // A spin edit stores its value, also read back from a float text.
    EXPECT_TRUE(WriteStoredValue(spin, QStringLiteral("Value"), QStringLiteral("2005.0")));
    // "2005.0" is accepted because it is a whole number and comes back without the fraction;
    // "20.5" is refused instead of rounded.
    EXPECT_EQ(ReadStoredValue(spin, QStringLiteral("Value")), QStringLiteral("2005"));
    EXPECT_FALSE(WriteStoredValue(spin, QStringLiteral("Value"), QStringLiteral("20.5")));
    // The city box keeps its text; every component has a Tag, 0 until set.
    EXPECT_TRUE(WriteStoredValue(combo, QStringLiteral("Text"), QStringLiteral("Wien")));
    EXPECT_EQ(ReadStoredValue(combo, QStringLiteral("Text")), QStringLiteral("Wien"));
    // Nothing has set a tag on this label, yet the answer is "0" and not a missing value.
    EXPECT_EQ(ReadStoredValue(label, QStringLiteral("Tag")), QStringLiteral("0"));
    EXPECT_TRUE(WriteStoredValue(label, QStringLiteral("Enabled"), QStringLiteral("False")));
    EXPECT_FALSE(label->isEnabled());
    // No such property.
    EXPECT_EQ(ReadStoredValue(label, QStringLiteral("HotKey")), std::nullopt);
    // An unknown property gives nullopt on reading, which differs from an empty text, and false on
    // writing.
    EXPECT_FALSE(WriteStoredValue(label, QStringLiteral("HotKey"), QStringLiteral("1")));
}
