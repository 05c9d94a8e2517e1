// The screen saver's settings dialog and its window, in-process: the settings file, the
// panels as records come and stop, the clock across midnight, and the input that ends it.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "companions/saver/SaverSettingsDialog.h"
#include "companions/saver/SaverWindow.h"
#include "foundation/IniFile.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitUntil.h"

namespace
{

// Runs the saver's settings dialog and its window in-process on an ini file whose path comes from
// a temporary folder. The settings tests build a dialog on that path, click its buttons and read
// the file back with a reader of their own. The window tests put a window on top of a dialog,
// replace its clock and its state callback, and call the timer step by hand, so seconds pass
// without waiting. The language is a global and the expected texts are German, so it is set before
// each test.
class SaverFixture : public ::testing::Test
{
protected:
    // Runs once per suite, before any dialog is built; SaverWindowTest inherits it, so its suite
    // loads the saver's texts as well.
    static void SetUpTestSuite() { OverlayTextTable(QStringLiteral(":/tymsaver/texts-saver.txt")); }
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        ASSERT_TRUE(dir.isValid());
        file = SaverSettingsFile(dir.path());
    }
    QTemporaryDir dir;
    QString file;
};

using SaverSettingsTest = SaverFixture;

// The first half looks at a dialog that found no file, the second changes three settings and
// checks that each one lands in its own key.
TEST_F(SaverSettingsTest, AFreshSystemGetsTheDefaultsAndOKWritesThemIntoANewFolder)
{
    EXPECT_TRUE(file.endsWith("/KVX/Matrix_Uhr.ini"));
    SaverSettingsDialog cfg(file);
    // The folder comes with the first load, before anything is saved.
    EXPECT_TRUE(QFileInfo(QFileInfo(file).absolutePath()).isDir());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(cfg.rbtnWerte->isChecked());
    EXPECT_EQ(cfg.ccbxLed->currentText(), "Rot");
    for (QCheckBox *row : cfg.cbxRows)
        EXPECT_TRUE(row->isChecked()) << row->objectName().toStdString();
    cfg.rbtnMatrixUhr->setChecked(true);
    cfg.ccbxLed->setCurrentIndex(cfg.ccbxLed->findText("Gelb"));
    cfg.cbxRows[RowWorked]->setChecked(false);
    cfg.btnOK->click();
    const TMemIniFile ini(file);
    // The fallback of -1 can't be mistaken for a stored value, and the ReadBool calls below fall
    // back to the opposite of what they expect, so a key that was not written fails the test.
    EXPECT_EQ(ini.ReadInteger("Config", "Uhr", -1), 0);
    // Colours are stored with red in the lowest byte: yellow is full red (0x0000FF) plus full
    // green (0x00FF00), which gives 0x00FFFF.
    EXPECT_EQ(ini.ReadInteger("Config", "Color", -1), 0x00FFFF);
    EXPECT_TRUE(ini.ReadBool("Anzeigen", "Uhrzeit", false));
    EXPECT_FALSE(ini.ReadBool("Anzeigen", "Arbeitszeit", true));
    // In Qt's permission bits 0x0070 is the group and 0x0007 is everyone else, so the new folder
    // must be open to its owner alone.
    EXPECT_EQ(QFileInfo(QFileInfo(file).absolutePath()).permissions() & 0x0077, 0);
}

// A settings dialog killed while saving leaves its temporary file; the next start clears
// it, and only it: another program's temporary file of the same name stays.
TEST_F(SaverSettingsTest, AStartClearsTheLeftoversOfKilledSaves)
{
    writeFile(file, "[Config]\r\nColor=3\r\n");
    const QString killed = QFileInfo(file).path() + "/.Matrix_Uhr.ini.Zz09aQ.tymsave";
    const QString rsyncs = QFileInfo(file).path() + "/.Matrix_Uhr.ini.Zz09aQ";
    for (const QString &f : {killed, rsyncs}) {
        writeFile(f, "half a save");
        // Both files get the same content and mode, so the ending .tymsave is all that tells them
        // apart.
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    }
    SaverSettingsDialog cfg(file);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(rsyncs));
}

TEST_F(SaverSettingsTest, StoredValuesAndAMissingSectionOfRows)
{
    // 65280 is 0x00FF00, green alone, which the list calls Limonengrün. There is no [Anzeigen]
    // section, so the rows must fall back to ticked.
    writeFile(file, "[Config]\r\nColor=65280\r\nUhr=0\r\n");
    SaverSettingsDialog cfg(file);
    EXPECT_TRUE(cfg.rbtnMatrixUhr->isChecked());
    EXPECT_EQ(cfg.ccbxLed->currentText(), "Limonengrün");
    for (QCheckBox *row : cfg.cbxRows)
        EXPECT_TRUE(row->isChecked());
    // Cancel after changes leaves the file as it was.
    const QByteArray before = readFile(file);
    // Uhr=0 had chosen the other button, so a Cancel that saved would change the bytes of the
    // file.
    cfg.rbtnWerte->setChecked(true);
    cfg.btnCancel->click();
    EXPECT_EQ(readFile(file), before);
    // A colour of its own is kept through OK.
    writeFile(file, "[Config]\r\nColor=1193046\r\n");
    SaverSettingsDialog own(file);
    // 1193046 is 0x123456, which is none of the listed colours; OK must write the number back and
    // not the nearest or first entry of the list.
    own.btnOK->click();
    EXPECT_EQ(TMemIniFile(file).ReadInteger("Config", "Color", -1), 1193046);
}

TEST_F(SaverSettingsTest, FifteenGermanColoursWithoutBlackAlsoAfterShowingTwice)
{
    SaverSettingsDialog cfg(file);
    // The second round catches a list that is filled again on each show: it would then hold 30
    // entries instead of 15.
    for (int round = 0; round < 2; ++round) {
        cfg.show();
        QApplication::processEvents();
        ASSERT_EQ(cfg.ccbxLed->count(), 15);
        QStringList names;
        for (int i = 0; i < cfg.ccbxLed->count(); ++i)
            names << cfg.ccbxLed->itemText(i);
        EXPECT_EQ(names, QStringList({"Rotbraun", "Grün", "Olivgrün", "Marineblau", "Violett", "Blaugrün",
                                      "Grau", "Silbergrau", "Rot", "Limonengrün", "Gelb", "Blau", "Pink",
                                      "Türkis", "Weiß"}));
        EXPECT_EQ(cfg.windowTitle(), "Konfiguration");
        EXPECT_EQ(cfg.grpZeigeUhr->title(), "Zeige ");
        cfg.hide();
    }
}

// OK on a file that cannot be saved says why, once, wholly in German as the dialog (no
// system text in English mixed in): a file that cannot be read is not replaced, which is
// another cause than a folder that takes no file.
TEST_F(SaverSettingsTest, AFileThatCannotBeSavedIsReportedOnceWithItsCause)
{
    const struct {
        const char *what;
        std::function<QString()> prepare; // gives the settings file
        QString message;                  // with %1 for the file
        bool keepsAFolder;                // the file's place still holds a folder afterwards
    } cases[] = {
        {"a folder in the file's place: it cannot be read",
         [&] {
             // A folder at the file's own path exists but can't be read as a file, which leads to
             // the message about reading.
             QDir().mkpath(file);
             return file;
         },
         "Die Einstellungen des Bildschirmschoners konnten nicht aus %1 gelesen werden; die Datei wird "
         "darum nicht überschrieben.\nStellen Sie sicher, dass dort eine lesbare Datei liegt.",
         true},
        {"a file in the folder's place: nothing can be written",
         [&] {
             // With a plain file named "blocked", no folder can be made there, so the save fails
             // on writing and not on reading.
             writeFile(dir.filePath("blocked"), "");
             return dir.filePath("blocked/Matrix_Uhr.ini");
         },
         "Die Einstellungen des Bildschirmschoners konnten nicht in %1 gespeichert werden.\nStellen Sie "
         "sicher, dass der Ordner weder schreibgeschützt noch voll ist.",
         false},
    };
    for (const auto &c : cases) {
        const QString target = c.prepare();
        QStringList messages;
        const MessageSinkFn old = SetMessageSink([&](MessageKind, const QString &text) { messages << text; });
        SaverSettingsDialog cfg(target);
        // Two failing saves on one dialog must give one message. Each case builds a new dialog, so
        // the report of one case doesn't silence the next.
        for (int i = 0; i < 2; ++i) {
            cfg.show();
            cfg.btnOK->click();
        }
        // The sink refers to the local messages list, so the old one goes back before the
        // assertion below can leave the function.
        SetMessageSink(old);
        ASSERT_EQ(messages.size(), 1) << c.what;
        EXPECT_EQ(messages.first(), c.message.arg(target)) << c.what;
        // In the first case this shows that the failed save did not remove or replace the folder.
        EXPECT_EQ(QFileInfo(target).isDir(), c.keepsAFolder) << c.what;
    }
}

// Gives each test a window with a fixed clock and a record of the states it sends. The hooks are
// set before show(), so the states sent while showing are caught too.
class SaverWindowTest : public SaverFixture
{
protected:
    void SetUp() override
    {
        SaverFixture::SetUp();
        cfg = std::make_unique<SaverSettingsDialog>(file);
        scrn = std::make_unique<SaverWindow>(cfg.get());
        scrn->SendSaverState = [this](SaverState s) { sent.push_back(s); };
        scrn->Now = [this] { return now; };
    }
    void TearDown() override
    {
        // The window was built on a plain pointer to the dialog, so it goes first.
        scrn.reset();
        cfg.reset();
    }
    // Builds an encoded times record as the window would receive it. The balance is a fraction of
    // a day: 2.0 / 24 is two hours, shown as 02:00:00.
    static QByteArray record(const QString &dayCaption = "t. Restzeit")
    {
        tymlink::TTimesRecord r;
        r.DayCaption = dayCaption;
        r.DayBalance = 2.0 / 24;
        return r.encode();
    }
    // Moves the window on by n timer steps of a tenth of a second. The tests that count steps
    // don't run the event loop meanwhile, so the real timer adds none.
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            scrn->TimerStep();
    }
    std::unique_ptr<SaverSettingsDialog> cfg;
    std::unique_ptr<SaverWindow> scrn;
    std::vector<SaverState> sent;
    QDateTime now{QDate(2026, 3, 4), QTime(10, 20, 30)};
};

TEST_F(SaverWindowTest, ValuesWhileRecordsComeMatrixClockThreeSecondsAfterTheyStop)
{
    scrn->show();
    EXPECT_EQ(sent, std::vector<SaverState>({SaverState::Active}));
    EXPECT_TRUE(scrn->ValuesShown());
    EXPECT_EQ(scrn->ValueText(RowTime), "10:20:30"); // the saver's own clock before any record
    // The caption arrives in English in the record and is shown in the saver's language, here
    // German.
    scrn->HandleValuesMessage(record("d. Overtime"));
    EXPECT_EQ(scrn->CaptionText(RowRest), "t. Überzeit");
    EXPECT_EQ(scrn->ValueText(RowRest), "02:00:00");
    EXPECT_EQ(scrn->ValueText(RowTime), "10:20:30");
    // 30 steps are the full three seconds and still count as fresh; step 31 below is the first
    // that switches to the matrix clock.
    steps(30);
    EXPECT_TRUE(scrn->ValuesShown());
    // A record of the wrong size is ignored: it does not keep the values fresh.
    scrn->HandleValuesMessage(record().left(300));
    steps(1);
    EXPECT_TRUE(scrn->MatrixShown());
    EXPECT_EQ(sent.back(), SaverState::WithoutTime);
    // Records again: the values come back.
    scrn->HandleValuesMessage(record());
    // The window gets one step to act on the record before the panel is checked.
    steps(1);
    EXPECT_TRUE(scrn->ValuesShown());
    scrn->close();
    EXPECT_EQ(sent.back(), SaverState::Off);
}

TEST_F(SaverWindowTest, MatrixClockWithdrawsAtOnceAsksAgainAfterThirteenSeconds)
{
    cfg->rbtnMatrixUhr->setChecked(true);
    scrn->show();
    // With the matrix clock chosen, the window reports itself active and then at once says that it
    // needs no times.
    EXPECT_EQ(sent, std::vector<SaverState>({SaverState::Active, SaverState::WithoutTime}));
    EXPECT_TRUE(scrn->MatrixShown());
    EXPECT_EQ(scrn->MatrixText(), "10:20:30 04.03.2026");
    sent.clear();
    // 240 steps are 24 seconds, long enough for one request after 13 seconds and its withdrawal,
    // too short for a second request at 26. The check covers order and number, not the exact
    // steps.
    steps(240);
    EXPECT_EQ(sent, std::vector<SaverState>({SaverState::WithTime, SaverState::WithoutTime}));
    // Records keep the matrix clock: the setting says so.
    scrn->HandleValuesMessage(record());
    steps(1);
    EXPECT_TRUE(scrn->MatrixShown());
}

TEST_F(SaverWindowTest, DateCellsChangeWithTheTimeAtMidnightAndTheYearsEnd)
{
    cfg->rbtnMatrixUhr->setChecked(true);
    now = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    scrn->show();
    EXPECT_EQ(scrn->MatrixText(), "23:59:59 31.12.2026");
    // One second later the hour, day, month and year all change, and a single step must bring
    // every cell up to date.
    now = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0));
    steps(1);
    EXPECT_EQ(scrn->MatrixText(), "00:00:00 01.01.2027");
}

TEST_F(SaverWindowTest, RowsSwitchedOffLeaveTheirHeight)
{
    const struct {
        std::array<bool, SaverRowCount> rows;
        int height;
    } cases[] = {
        {{true, true, true, true, true}, 5 * 44},
        {{false, true, false, true, true}, 3 * 44},
        {{false, false, false, false, false}, 0},
    };
    // A shown row takes 44 pixels. In the second case rows 1, 3 and 4 are on, so they sit at 0, 44
    // and 88 and the panel is 132 high.
    for (const auto &c : cases) {
        for (int i = 0; i < SaverRowCount; ++i)
            cfg->cbxRows[i]->setChecked(c.rows[i]);
        scrn->show();
        EXPECT_EQ(scrn->ValuesPanelHeight(), c.height);
        int top = 0;
        for (int i = 0; i < SaverRowCount; ++i)
            if (c.rows[i]) {
                EXPECT_EQ(scrn->rowPanels[i]->y(), top) << i;
                top += 44;
            }
        scrn->close();
    }
}

TEST_F(SaverWindowTest, ThePointerMayMoveFivePixelsAKeyEndsTheShow)
{
    scrn->show();
    const QPoint start = QCursor::pos();
    auto move = [&](QPoint by) {
        // The real pointer and the event's global position move together, so both tell the window
        // the same place.
        QCursor::setPos(start + by);
        QMouseEvent e(QEvent::MouseMove, QPointF(10, 10), QPointF(start + by), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(scrn.get(), &e);
    };
    // Five pixels on both axes are about seven along the diagonal, yet the saver stays: the limit
    // holds for each axis. The six below are the first step beyond it.
    move({5, -5});
    EXPECT_TRUE(scrn->isVisible());
    EXPECT_EQ(scrn->cursor().shape(), Qt::BlankCursor);
    move({6, 0});
    EXPECT_FALSE(scrn->isVisible());
    EXPECT_EQ(sent.back(), SaverState::Off);
    EXPECT_NE(scrn->cursor().shape(), Qt::BlankCursor);

    // The pointer returns to its first place, so the second show ends by the key and not by a
    // leftover distance.
    QCursor::setPos(start);
    scrn->show();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(scrn.get(), &key);
    EXPECT_FALSE(scrn->isVisible());
}

TEST_F(SaverWindowTest, TheRealTimerRunsTheSteps)
{
    // Replaces the fixture's fixed time with the system's.
    scrn->Now = [] { return QDateTime::currentDateTime(); };
    scrn->show();
    // Five steps take about half a second; the limit of 5000 ms leaves room for a slow machine.
    EXPECT_TRUE(waitUntil([&] { return scrn->Ticks().Ticks() >= 5; }, 5000));
}

} // namespace
