/*
 * Drives the activities window through its public widgets and methods and checks the screen, the
 * program's global state and the files written. The fixture points the global user folder at a
 * temporary directory, and each test then builds its own window in the global frmAktivitaeten.
 * Globals outlive a test, so teardown deletes the window and resets the folder and the recording
 * switch.
 */
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "activities/Aktivitaeten.h"
#include "foundation/DateTime.h"
#include "foundation/Var_und_Const.h"

namespace
{

class AktivitaetenWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        // The trailing slash is needed because file names are appended directly, as in UserDir +
        // "Aktivitäten.log".
        UserDir = dir.path() + u'/';
        ActivityMenusDirty = false;
    }
    void TearDown() override
    {
        // Deleting null does nothing, so this also holds when a test ends before creating its
        // window.
        delete frmAktivitaeten.data();
        UserDir.clear();
        ActivityRecording = false;
    }
    // Destroyed with the fixture after TearDown, so the window is gone before its folder is
    // removed.
    QTemporaryDir dir;
};

TEST_F(AktivitaetenWindow, SampleDefinitionsAreWrittenOnceShownSortedAndRebuildTheMenus)
{
    frmAktivitaeten = new TfrmAktivitaeten();
    ASSERT_TRUE(frmAktivitaeten->CreateDefaultDefinitions());
    EXPECT_TRUE(ActivityMenusDirty);
    QTreeWidget *tree = frmAktivitaeten->tvwAktivitaeten;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "1. Projekt");
    EXPECT_EQ(tree->topLevelItem(0)->child(2)->text(0), "Präsentation erstellen");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Verwaltung");
    // The second call must report false because the samples already exist.
    EXPECT_FALSE(frmAktivitaeten->CreateDefaultDefinitions());
}

TEST_F(AktivitaetenWindow, SwitchesLandInTheLogOfTheUserDataFolder)
{
    ActivityRecording = true;
    frmAktivitaeten = new TfrmAktivitaeten();
    // A fixed clock makes the output exact: 09:00:20 is expected back as 09:00:00, with the
    // seconds dropped.
    frmAktivitaeten->Clock = [] { return EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 20); };
    EXPECT_EQ(frmAktivitaeten->SwitchActivity("Verwaltung", "Post"), 1);
    EXPECT_EQ(frmAktivitaeten->GetCurrentActivity(), "Verwaltung");
    EXPECT_EQ(frmAktivitaeten->GetActivityStartText(), "05.03.2024 09:00:00");
    QFile f(UserDir + "Aktivitäten.log");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared as raw bytes: ä is the single byte E4, lines end in CRLF, and the end and duration
    // stay empty while the activity runs.
    EXPECT_EQ(f.readAll(), QByteArray("Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n"
                                      "Verwaltung\t05.03.2024\t09:00\t\t\tPost\r\n"));
}

TEST_F(AktivitaetenWindow, FunctionKeysSwitchThePagesAndTheCloseButtonsHideTheWindow)
{
    frmAktivitaeten = new TfrmAktivitaeten();
    TfrmAktivitaeten *w = frmAktivitaeten;
    w->show();
    const struct {
        int key;
        QWidget *focus; // where the key is pressed
        QWidget *page;  // the page shown afterwards
    } keys[] = {
        {Qt::Key_F5, w->grdLog, w->tabDefinitionen},
        {Qt::Key_F7, w->tvwAktivitaeten, w->tabAufzeichnungen},
        {Qt::Key_F5, w->grdLog, w->tabDefinitionen},
        {Qt::Key_F6, w->tvwAktivitaeten, w->tabDefinitionen}, // no planning page yet: nothing
    };
    for (const auto &k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
        // The key goes to the child widget, not the window, so the shortcut must work from
        // wherever the focus is.
        QApplication::sendEvent(k.focus, &press);
        EXPECT_EQ(w->pcntAktivitaeten->currentWidget(), k.page) << k.key;
    }

    // Close buttons: both tabs have them; save-and-close only while there is something to save.
    EXPECT_FALSE(w->btnSaveCloseDef->isEnabled());
    EXPECT_FALSE(w->btnSaveCloseLog->isEnabled());
    w->btnCloseDef->click();
    EXPECT_FALSE(w->isVisible());
    w->show();
    w->btnCloseLog->click();
    EXPECT_FALSE(w->isVisible());

    ASSERT_TRUE(w->CreateDefaultDefinitions());
    w->Definitions.Nodes[0].Flag = 1;
    // Flag was set directly in the data, so the window must be told before it enables saving.
    w->DefinitionChanged(0);
    ASSERT_TRUE(w->btnSaveCloseDef->isEnabled());
    w->show();
    w->btnSaveCloseDef->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->DefinitionsChanged);
    QFile f(TfrmAktivitaeten::DefinitionsFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A line holds the flag, then the name; a child line starts with an extra tab.
    EXPECT_TRUE(f.readAll().startsWith("1\t1. Projekt\r\n\t1\t"));
}

} // namespace
