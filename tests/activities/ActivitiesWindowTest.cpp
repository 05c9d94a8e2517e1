/*
 * Drives the activities window, the activity chooser and the way into the options as a user would,
 * by clicks, keys and switches, and checks captions, models, files and reported commands. The
 * windows hang on program-wide pointers and read program-wide state such as UserDir,
 * LanguageOffset and AppFont, so each test sets what it needs and the fixture, or the test itself,
 * puts it back. A fixed Clock makes the logged times predictable. Where a window deletes itself
 * later, the test delivers the deferred delete by hand before it looks at the pointer.
 */
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <string>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityChooser.h"
#include "activities/ActivityLogModel.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "settings/OptionsWindow.h"
#include "tests/common/WaitUntil.h"

namespace
{

// Gives every test its own temporary user folder and German texts. Both windows are optional for a
// test: deleting the null pointer of one that was not opened does nothing.
class ActivitiesWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        // The slash at the end matters: file names are appended to UserDir directly, as in UserDir
        // + "Aktivitäten.log".
        UserDir = dir.path() + u'/';
        ActivityMenusDirty = false;
    }
    void TearDown() override
    {
        // The windows go first, while the folder and the language they work with are still set.
        delete activitiesWindow.data();
        delete activityChooser.data();
        LanguageOffset = LanguageGerman;
        UserDir.clear();
        ActivityRecording = false;
    }
    QTemporaryDir dir;
};

TEST_F(ActivitiesWindowTest, SampleDefinitionsAreWrittenOnceShownSortedAndRebuildTheMenus)
{
    activitiesWindow = new ActivitiesWindow();
    // The first call finds an empty folder and writes the samples; the second one below returns
    // false because the definitions exist by then.
    ASSERT_TRUE(activitiesWindow->CreateDefaultDefinitions());
    EXPECT_TRUE(ActivityMenusDirty);
    QTreeWidget *tree = activitiesWindow->tvwAktivitaeten;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "1. Projekt");
    // Children are sorted by title, so "Präsentation erstellen" comes third, after "Externe
    // Besprechung" and "Interne Besprechung".
    EXPECT_EQ(tree->topLevelItem(0)->child(2)->text(0), "Präsentation erstellen");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Verwaltung");
    EXPECT_FALSE(activitiesWindow->CreateDefaultDefinitions());
}

TEST_F(ActivitiesWindowTest, SwitchesLandInTheLogOfTheUserDataFolder)
{
    ActivityRecording = true;
    activitiesWindow = new ActivitiesWindow();
    activitiesWindow->Clock = [] { return EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 20); };
    EXPECT_EQ(activitiesWindow->SwitchActivity("Verwaltung", "Post"), 1);
    EXPECT_EQ(activitiesWindow->GetCurrentActivity(), "Verwaltung");
    EXPECT_EQ(activitiesWindow->GetActivityStartText(), "05.03.2024 09:00:00");
    QFile f(UserDir + "Aktivitäten.log");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds single-byte text, "ä" being the byte E4. The record is still running, so its
    // end and duration are empty and two tabs stand between the start and the note.
    EXPECT_EQ(f.readAll(), QByteArray("Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n"
                                      "Verwaltung\t05.03.2024\t09:00\t\t\tPost\r\n"));
}

TEST_F(ActivitiesWindowTest, FunctionKeysSwitchThePagesAndTheCloseButtonsHideTheWindow)
{
    activitiesWindow = new ActivitiesWindow();
    ActivitiesWindow *w = activitiesWindow;
    w->show();
    // The rows build on each other: each key is pressed on a widget of the page that the row
    // before has opened, apart from the first row.
    const struct {
        int key;
        QWidget *focus; // where the key is pressed
        QWidget *page;  // the page shown afterwards
    } keys[] = {
        {Qt::Key_F5, w->grdLog, w->tabDefinitionen}, {Qt::Key_F7, w->tvwAktivitaeten, w->tabAufzeichnungen},
        {Qt::Key_F5, w->grdLog, w->tabDefinitionen}, {Qt::Key_F6, w->tvwAktivitaeten, w->tabPlanung},
        {Qt::Key_F9, w->grdPlan, w->tabHistorie},    {Qt::Key_F8, w->grdHist, w->tabAuswertung},
        {Qt::Key_F8, w->grdAusw, w->tabAuswertung}, // already there: nothing changes
    };
    for (const auto &k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
        // sendEvent hands the press straight to the widget, so no real keyboard focus is needed,
        // and a grid or tree that kept the key for itself would fail the check.
        QApplication::sendEvent(k.focus, &press);
        EXPECT_EQ(w->pcntAktivitaeten->currentWidget(), k.page) << k.key;
    }

    // Close buttons: both tabs have them; save-and-close only while there is something to save.
    EXPECT_FALSE(w->btnSaveCloseDef->isEnabled());
    EXPECT_FALSE(w->btnSaveCloseLog->isEnabled());
    // The window is only hidden, not destroyed, which is why w can be shown again and used
    // further.
    w->btnCloseDef->click();
    EXPECT_FALSE(w->isVisible());
    w->show();
    w->btnCloseLog->click();
    EXPECT_FALSE(w->isVisible());

    ASSERT_TRUE(w->CreateDefaultDefinitions());
    // The node is changed directly in the data, so DefinitionChanged has to tell the window which
    // one it was; only then do the save buttons wake up.
    w->Definitions.Nodes[0].Flag = 1;
    w->DefinitionChanged(0);
    ASSERT_TRUE(w->btnSaveCloseDef->isEnabled());
    w->show();
    w->btnSaveCloseDef->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->DefinitionsChanged);
    QFile f(ActivitiesWindow::DefinitionsFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the group was given flag 1, yet its first child is written with 1 as well: the change
    // was handed down to the children before saving.
    EXPECT_TRUE(f.readAll().startsWith("1\t1. Projekt\r\n\t1\t"));
}

TEST_F(ActivitiesWindowTest, MarkersFollowTheUnsavedChangesOfEachTab)
{
    activitiesWindow = new ActivitiesWindow();
    ActivitiesWindow *w = activitiesWindow;
    QTabWidget *tabs = w->pcntAktivitaeten;
    // Finds the tab by its page, so the checks do not depend on the order of the tabs.
    auto caption = [&](QWidget *tab) { return tabs->tabText(tabs->indexOf(tab)); };
    EXPECT_EQ(caption(w->tabAufzeichnungen), "Aufzeichnungen [F7]");
    EXPECT_EQ(caption(w->tabAuswertung), "* Auswertung [F8]"); // nothing computed yet
    EXPECT_FALSE(w->btnHTMLAusw->isEnabled());

    w->MarkRecordsModified();
    w->MarkRecordsModified(); // a second mark adds no second prefix
    EXPECT_EQ(caption(w->tabAufzeichnungen), "* Aufzeichnungen [F7]");
    EXPECT_TRUE(w->btnSaveLog->isEnabled() && w->btnSaveCloseLog->isEnabled() && w->btnResetLog->isEnabled());
    w->ClearRecordsModified();
    EXPECT_EQ(caption(w->tabAufzeichnungen), "Aufzeichnungen [F7]");
    EXPECT_FALSE(w->btnSaveLog->isEnabled() || w->btnSaveCloseLog->isEnabled() ||
                 w->btnResetLog->isEnabled());

    // On this tab the star means that the result is out of date, not that something is unsaved;
    // the HTML button is usable only while the result is current.
    w->ClearAnalysisStale();
    EXPECT_EQ(caption(w->tabAuswertung), "Auswertung [F8]");
    EXPECT_TRUE(w->btnHTMLAusw->isEnabled());

    w->MarkPlanModified();
    w->MarkDefinitionsModified();
    LanguageOffset = LanguageEnglish;
    // The captions are set anew in the other language and each tab keeps its own state: the two
    // marked tabs have their star again, the two cleared ones get none.
    w->ReloadTexts(); // the markers stay through a language switch
    EXPECT_EQ(caption(w->tabPlanung), "* Planning [F6]");
    EXPECT_EQ(caption(w->tabDefinitionen), "* Definitions [F5]");
    EXPECT_EQ(caption(w->tabAuswertung), "Analysis [F8]");
    EXPECT_EQ(caption(w->tabAufzeichnungen), "Records [F7]");

    // Hiding discards the unsaved edits of the definitions and planning tabs.
    w->show();
    w->hide();
    EXPECT_EQ(caption(w->tabPlanung), "Planning [F6]");
    EXPECT_FALSE(w->DefinitionsChanged);
}

TEST_F(ActivitiesWindowTest, TheRecordsAreShownThroughAModelMadeAtTheFirstShow)
{
    ActivityRecording = true;
    activitiesWindow = new ActivitiesWindow();
    ActivitiesWindow *w = activitiesWindow;
    // The clock function refers to this variable, so moving it moves the window's time. The loop
    // switches at 9:00, 9:30 and 10:00 and leaves it at 10:30.
    TDateTime now = EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 0);
    w->Clock = [&] { return now; };
    for (int i = 0; i < 3; ++i, now += EncodeTime(0, 30, 0))
        w->SwitchActivity(QString("Aufgabe %1").arg(i), QString());
    EXPECT_EQ(w->LogModel(), nullptr); // nothing is built for a window nobody opened

    w->show();
    ASSERT_NE(w->LogModel(), nullptr);
    QAbstractItemModel *model = w->grdLog->model();
    // Row 0 holds the column titles, so three records make four rows and "Aufgabe 2" is in row 3.
    // All were made before the model existed, so it has to pick up what is already recorded.
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->index(0, 0).data().toString(), QString::fromUtf8("Aktivität"));
    EXPECT_EQ(model->index(3, 0).data().toString(), "Aufgabe 2");

    // Counts how the model announces a switch. One inserted row and no reset means that the view
    // is not rebuilt for each new record.
    int resets = 0, inserted = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
    // The clock stands at 10:30, so this switch ends "Aufgabe 2" at that time and opens row 4; two
    // rows change although only one is added.
    w->SwitchActivity("Pause", QString());
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model->index(3, 3).data().toString(), "10:30"); // the closed record is refreshed
    EXPECT_EQ(model->index(4, 0).data().toString(), "Pause");

    // The language switch turns the names the system writes into the other language.
    LanguageOffset = LanguageEnglish;
    w->ReloadTexts();
    EXPECT_EQ(model->index(4, 0).data().toString(), "Break");
    EXPECT_EQ(model->index(0, 0).data().toString(), "Activity");
    EXPECT_EQ(w->GetCurrentActivity(), "Break");
    w->SelectLogRow(2);
    EXPECT_EQ(w->CurrentLogRow(), 2);
}

TEST_F(ActivitiesWindowTest, TheAnalysisAndHistorySettingsAreKeptInTheSettingsFile)
{
    // The fixture does not reset this path, so the test clears it again at its end.
    UserIniFile = dir.path() + "/tymclock.ini";
    {
        // A window of its own in an inner block: it is gone before the second one is built, so the
        // values found there can only have come through the file.
        ActivitiesWindow w;
        w.dtpVon->setDate(QDate(2024, 1, 1));
        w.dtpBis->setDate(QDate(2024, 1, 31));
        w.rbtnIndustrie->setChecked(true);
        w.edtNachkomma->setValue(3);
        w.dtpVonHist->setDate(QDate(2023, 6, 1));
        ASSERT_TRUE(w.SaveSettings());
    }
    ActivitiesWindow again;
    EXPECT_EQ(again.dtpVon->date(), QDate(2024, 1, 1));
    EXPECT_EQ(again.dtpBis->date(), QDate(2024, 1, 31));
    EXPECT_TRUE(again.rbtnIndustrie->isChecked());
    EXPECT_EQ(again.edtNachkomma->value(), 3);
    EXPECT_EQ(again.dtpVonHist->date(), QDate(2023, 6, 1));
    // A file that cannot be opened gives empty bytes, and the two checks below then fail instead
    // of the test stopping here.
    const QByteArray ini = [&] {
        QFile f(UserIniFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_TRUE(ini.contains("[Aktivitaeten]"));
    EXPECT_TRUE(ini.contains("edtNachkomma_Value=3"));
    UserIniFile.clear();
}

TEST_F(ActivitiesWindowTest, TheChooserReportsTheChoiceAndClosesWhenASwitchIsMadeElsewhere)
{
    ActivityRecording = true;
    activitiesWindow = new ActivitiesWindow();
    activitiesWindow->Clock = [] { return EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 0); };
    // Collects each command the chooser reports, in order, so that both the content and the number
    // of messages can be checked.
    QList<CommandMessage> sent;
    const TCommandEvent collect = [&](QObject *, const CommandMessage &m) { sent << m; };

    ActivityChooser *c = OpenActivityChooser({"Verwaltung", "Projekt"}, "UPDATE", collect);
    // The long caption is not cut: the window is wider than its title needs in bold.
    QFont bold = c->font();
    bold.setBold(true);
    EXPECT_GT(c->width(), QFontMetrics(bold).horizontalAdvance(c->windowTitle()) + 60);
    EXPECT_FALSE(c->btnOK->isEnabled());
    EXPECT_EQ(c->edtRemark->maxLength(), 120);
    c->btnNewAkt->click();
    EXPECT_EQ(sent, QList<CommandMessage>{{"AKT_DEF"}});
    EXPECT_TRUE(c->isVisible()); // "new activity" leaves the chooser open
    // The list keeps the order it was given, so row 1 is "Projekt" although "Verwaltung" does not
    // come first by the alphabet.
    c->lbxAktivitaeten->setCurrentRow(1);
    EXPECT_TRUE(c->btnOK->isEnabled());
    c->edtRemark->setText("mit Kunde");
    c->btnOK->click();
    // The word given at opening, "UPDATE", comes back as the second part, followed by the activity
    // and the remark.
    EXPECT_EQ(sent.last(), (CommandMessage{"ACTIVITY", "UPDATE", "Projekt", "mit Kunde"}));
    // The chooser is deleted through a deferred delete, which waits for an event loop. None runs
    // here, so the event is delivered by hand; without this the pointer would not be null yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(activityChooser.isNull());

    // OK with nothing chosen reports the bare command word.
    c = OpenActivityChooser({"Verwaltung"}, "UPDATE", collect);
    // A new chooser starts without the remark "mit Kunde" of the one before.
    EXPECT_TRUE(c->edtRemark->text().isEmpty());
    // The handler is called directly because click() does nothing on a disabled button, and OK is
    // disabled while nothing is chosen.
    c->btnOKClick();
    EXPECT_EQ(sent.last(), CommandMessage{"ACTIVITY"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The placeholder keeps it open; a real activity closes it.
    OpenActivityChooser({"Verwaltung"}, "UPDATE", collect);
    activitiesWindow->SwitchActivity(QString::fromUtf8("NICHT VERFÜGBAR"), QString());
    // Delivered here too, although the chooser should stay: a deletion that was wrongly requested
    // would otherwise go unnoticed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(activityChooser.isNull());
    activitiesWindow->SwitchActivity("Verwaltung", QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(activityChooser.isNull());
}

// The analysis follows the activities' options: its Options button opens them there.
TEST_F(ActivitiesWindowTest, TheOptionsButtonOpensTheActivitiesPageOfTheOptions)
{
    // The button reaches the options through this program-wide pointer, so the window has to exist
    // first. The fixture does not know it, and the test deletes it itself.
    optionsWindow = new OptionsWindow;
    activitiesWindow = new ActivitiesWindow();
    activitiesWindow->SelectPage(activitiesWindow->tabAuswertung);
    activitiesWindow->show();
    ASSERT_TRUE(activitiesWindow->btnOptionen->isVisible());
    activitiesWindow->btnOptionen->click();
    EXPECT_TRUE(optionsWindow->isVisible());
    // A widget counts as visible only if all its parents are, so a box on a page in the background
    // would fail: this shows that the right page is in front.
    EXPECT_TRUE(optionsWindow->findChild<QWidget *>("cbxAutoPausenausgleich")->isVisible());
    delete optionsWindow.data();
}

// The clock's chooser shows each activity whole on the small screen, the long sub-activities
// too, not behind a scroll bar sideways: opened at the usual font and at 14 pt, or given the
// font while open, in either language; and it stays on the screen.
class SmallScreenActivityChooser : public ActivitiesWindowTest
{
};

TEST_F(SmallScreenActivityChooser, EachEntryShowsWhole)
{
    // AppFont is shared by the whole program; it is kept here and put back after every round.
    const QFont usual = AppFont;
    // A sub-activity under a client's project: its whole path is the entry.
    const QStringList names = {QStringLiteral("Pause"),
                               QStringLiteral("Administration\u00afReport working hours"),
                               QStringLiteral("Projekt\u00afKunde M\u00fcller\u00afBesprechung der "
                                              "Anforderungen an die Schnittstelle")};
    // Two languages, two sizes and two ways of setting the font make eight rounds, each with a
    // newly opened chooser.
    for (const int offset : {LanguageGerman, LanguageEnglish})
        for (const int points : {9, 14})
            for (const bool whileOpen : {false, true}) {
                LanguageOffset = offset;
                QFont f = usual;
                // QFontInfo names the family really used for drawing, which can differ from the
                // one asked for.
                f.setFamily(QFontInfo(usual).family());
                f.setPointSize(points);
                if (!whileOpen)
                    AppFont = f;
                ActivityChooser *c = OpenActivityChooser(names, QStringLiteral("UPDATE"),
                                                         [](QObject *, const CommandMessage &) {});
                // In these rounds the chooser was opened with the usual font, so it has to grow
                // while it is already on the screen.
                if (whileOpen)
                    c->ApplyFont(f);
                QCoreApplication::processEvents();
                const std::string where = std::string(offset ? "English, " : "German, ") +
                                          std::to_string(points) + " pt" +
                                          (whileOpen ? ", given while open" : "");
                QListWidget *list = c->lbxAktivitaeten;
                // The layout may settle a little after the font change, so the scroll bar gets a
                // short time to disappear.
                EXPECT_TRUE(waitUntil([list] { return !list->horizontalScrollBar()->isVisible(); }, 300))
                    << where;
                // A hidden scroll bar does not prove enough, since an entry could also be cut off:
                // the visible width has to hold the full text of each name.
                for (const QString &name : names)
                    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(name))
                        << where << ": " << name.toStdString();
                // The available area leaves out task bars and the like, so the chooser must not
                // reach under them either.
                EXPECT_TRUE(c->screen()->availableGeometry().contains(c->geometry())) << where;
                // Closed and really deleted before the next round, so that no round meets the
                // window of the one before.
                CloseActivityChooser();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                AppFont = usual;
            }
}

} // namespace
