/*
 * Turns lines of activity definitions into menu items and drives the clock's activity menus
 * against a real activities window. The fixture writes a small definitions file into a temporary
 * user folder, and one time value feeds both the window and the menus, so a test moves time by
 * adding to it. The menu tests build the menus first, by Housekeeping or FirstShow, then switch
 * recording on and click entries. The results show in the window's log, the clock's label and
 * globals such as ActivityRecording and ActivityNames, which outlive a test and so are put back
 * around it.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityNames.h"
#include "clock/ActivityMenus.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/ProgramState.h"
#include "tests/common/TestFiles.h"

namespace
{

// Joins group and child in the full names that the log, ActivityNames and CurrentActivity hold;
// the clock's label shows " - " in its place.
const QString M = QString(ActivityNameSeparator);

struct MenuCase {
    const char *what;
    QStringList lines;
    QList<TActivityMenuItem> items;
};

TEST(ActivityMenuLines, BuildTheMenuItemsAsTheClockOffersThem)
{
    // A line without a leading tab is a group, one with it a child; an optional flag and tab stand
    // before the name, and 1 hides the entry. A line without a flag takes the one before it: after
    // "\t1\tTeam" the child "Noch versteckt" is hidden too, until "\t0\tMelden" shows again.
    const QList<MenuCase> cases{
        {"a hidden group hides its children without a flag",
         {"0\tProjekt A", "\tAnalyse", "1\tAlt", "\tRest"},
         {{"Pause", {}}, {"Projekt A", {"Analyse"}}}},
        {"a child before any group goes under Pause",
         {"\t0\tFrei", "0\tVerwaltung"},
         {{"Pause", {"Frei"}}, {"Verwaltung", {}}}},
        {"a hidden child and a child that takes its flag",
         {"0\tVerwaltung", "\t1\tTeam", "\tNoch versteckt", "\t0\tMelden"},
         {{"Pause", {}}, {"Verwaltung", {"Melden"}}}},
        {"an active child of a hidden group is not put under another group",
         {"0\tProjekt A", "1\tAlt", "\t0\tDoch aktiv"},
         {{"Pause", {}}, {"Projekt A", {}}}},
        {"old lines without flags, names cut to 32 characters, bad flags read as 0",
         {"Verwaltung\r", "\tArbeitszeiten melden", "x\tKunde", "\t" + QString(40, u'c')},
         {{"Pause", {}}, {"Verwaltung", {"Arbeitszeiten melden"}}, {"Kunde", {QString(32, u'c')}}}},
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseActivityMenuLines(c.lines, "Pause"), c.items);
    }
    // A group without children counts as an activity itself, as Pause does; a group with children
    // gives just its children's full names, so "Projekt A" alone is not in the list.
    EXPECT_EQ(ActivityNamesOfMenu(cases.first().items), (QStringList{"Pause", "Projekt A" + M + "Analyse"}));
}

// The clock side against a real activities window in a temporary user data folder.
class ActivityMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set anew for each test, since the test of the sample definitions leaves it at English.
        LanguageOffset = LanguageGerman;
        DateFormat = QStringLiteral("DD.MM.YYYY");
        ActivityRecording = false;
        FirstStartToday = false;
        ActivityMenusDirty = true;
        UserDir = dir.path() + u'/';
        QFile f(UserDir + QStringLiteral("Aktivitäten.lst"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One shown group with two children and one hidden group. The "&" in "R&D" tests the menu
        // text, and the file must be closed before the window below loads it.
        f.write("0\tProjekt A\r\n\t0\tAnalyse\r\n\t0\tR&D\r\n1\tAlt\r\n");
        f.close();
        activitiesWindow = new ActivitiesWindow();
        activitiesWindow->Clock = [this] { return now; };
        menus = new TActivityMenus(&clock);
        menus->Clock = [this] { return now; };
        menus->IsRunning = [] { return true; };
        // Notes the recording state at the moment of the call, so a test sees both how often the
        // day state was saved and with what value.
        menus->SaveDayState = [this] { savedRecording << ActivityRecording; };
    }
    void TearDown() override
    {
        delete activitiesWindow.data();
        // The temporary folder goes with the fixture, so the global path must not go on naming it.
        UserDir.clear();
        ActivityRecording = false;
        ActivityNames.clear();
    }

    // Searches depth first for the exact menu text and returns the first match, or null. A group
    // is compared before its submenu is entered, so "Projekt A" gives the group's own action; an
    // "&" in a name has to be passed doubled.
    QAction *item(QMenu *menu, const QString &name)
    {
        for (QAction *a : menu->actions()) {
            if (a->text() == name)
                return a;
            if (a->menu())
                if (QAction *found = item(a->menu(), name))
                    return found;
        }
        return nullptr;
    }
    QStringList logActivities() const
    {
        QStringList names;
        // The first record stands in row 1, the same count that CurrentLogRow uses.
        for (int r = 1; r < activitiesWindow->Log.RowCount(); ++r)
            names << activitiesWindow->Log.Cell(r, 0);
        return names;
    }

    // Declared first and so destroyed last: the folder is still there while the other members go.
    QTemporaryDir dir;
    QWidget clock;
    TActivityMenus *menus = nullptr;
    QList<bool> savedRecording;
    TDateTime now = EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 0);
};

TEST_F(ActivityMenusTest, MenuIsBuiltFromTheDefinitionsFile)
{
    menus->Housekeeping();
    EXPECT_FALSE(ActivityMenusDirty);
    EXPECT_EQ(ActivityNames, (QStringList{"Pause", "Projekt A" + M + "Analyse", "Projekt A" + M + "R&D"}));
    // Pause and "Projekt A"; "Alt" has the flag 1 and gets no entry.
    ASSERT_EQ(menus->mnuAktivitaet1->actions().size(), 2);
    EXPECT_EQ(menus->mnuAktivitaet1->actions().at(1)->text(), "Projekt A");
    EXPECT_NE(item(menus->mnuAktivitaet2, "R&&D"), nullptr); // shown with its "&"
    EXPECT_FALSE(menus->mnuAktivitaet1->isEnabled());        // recording is off
    EXPECT_EQ(menus->lblAktivitaet->text(), "keine Aktivitätenaufzeichnung");
}

TEST_F(ActivityMenusTest, RecordingOnAsksAndTheMenuNamesThePendingRow)
{
    menus->Housekeeping();
    menus->mnuAktivitaetenErfassenClick();
    EXPECT_TRUE(ActivityRecording);
    EXPECT_TRUE(menus->mnuAktivitaetenErfassen1->isChecked());
    EXPECT_TRUE(menus->mnuAktivitaetenErfassen2->isChecked());
    EXPECT_TRUE(menus->mnuAktivitaet1->isEnabled());
    // Nothing was chosen yet, so recording starts with a placeholder row.
    EXPECT_EQ(logActivities(), QStringList{"NICHT VERFÜGBAR"});
    EXPECT_EQ(CurrentLogRow, 1);
    EXPECT_EQ(savedRecording, QList<bool>{true}); // the day state keeps it

    now += EncodeTime(0, 10, 0);
    // The first choice renames the placeholder row instead of adding one. The row keeps its begin
    // at 9:00, so at 9:10 the label already shows 0:10.
    menus->AktivitaetClick(item(menus->mnuAktivitaet1, "Analyse"));
    EXPECT_EQ(logActivities(), QStringList{"Projekt A" + M + "Analyse"});
    EXPECT_EQ(menus->CurrentActivity, "Projekt A" + M + "Analyse");
    EXPECT_EQ(menus->lblAktivitaet->text(), "Projekt A - Analyse  0:10");

    now += EncodeTime(1, 5, 0);
    menus->AktivitaetClick(item(menus->mnuAktivitaet1, "Pause"));
    EXPECT_EQ(logActivities(), (QStringList{"Projekt A" + M + "Analyse", "Pause"}));
    EXPECT_EQ(CurrentLogRow, 2);
    EXPECT_EQ(menus->lblAktivitaet->text(), "Pause  0:00");
    menus->AktivitaetClick(item(menus->mnuAktivitaet1, "Projekt A")); // a group: nothing
    EXPECT_EQ(logActivities().size(), 2);

    menus->mnuAktivitaetenErfassenClick();
    EXPECT_FALSE(ActivityRecording);
    EXPECT_EQ(menus->lblAktivitaet->text(), "keine Aktivitätenaufzeichnung");
    // The begin of the unrecorded run is written as every activity begin: date, blank, time.
    EXPECT_EQ(menus->ActivityBeginText, FormatDateTime(DateFormat, now) +
                                            FormatDateTime(QStringLiteral(" hh:nn:00"), RoundToMinute(now)));
    menus->AktivitaetClick(item(menus->mnuAktivitaet1, "Analyse")); // recording off: nothing
    EXPECT_EQ(logActivities().size(), 2);
}

TEST_F(ActivityMenusTest, WithoutDefinitionsRecordingSwitchesItselfOff)
{
    menus->Housekeeping();
    menus->mnuAktivitaetenErfassenClick();
    ASSERT_TRUE(ActivityRecording);
    // The definitions file is gone when the menus are rebuilt next.
    QFile::remove(UserDir + QStringLiteral("Aktivitäten.lst"));
    // Makes Housekeeping build from the files as they are now. Pause is left as the sole name, and
    // it does not count as a definition, so recording goes off.
    ActivityMenusDirty = true;
    menus->Housekeeping();
    EXPECT_FALSE(ActivityRecording);
    EXPECT_FALSE(menus->mnuAktivitaetenErfassen1->isChecked());
    EXPECT_EQ(ActivityNames, QStringList{"Pause"});

    // A tree without definitions: the next pop-up switches recording off again.
    menus->mnuAktivitaetenErfassenClick();
    ASSERT_TRUE(ActivityRecording);
    // The window's own tree still held the entries loaded at set-up, which is why recording could
    // be switched on again without the file.
    activitiesWindow->Definitions.Nodes.clear();
    menus->UpdateActivityMenus();
    EXPECT_FALSE(ActivityRecording);
    EXPECT_FALSE(menus->mnuAktivitaet1->isEnabled());
    EXPECT_TRUE(menus->mnuAktivitaetenErfassen1->isEnabled());
}

TEST_F(ActivityMenusTest, ARestartGoesOnWithTheCurrentActivity)
{
    menus->Housekeeping();
    menus->mnuAktivitaetenErfassenClick();
    menus->AktivitaetClick(item(menus->mnuAktivitaet1, "Analyse"));
    now += EncodeTime(2, 0, 0);
    // The end has to be noted before the window goes: the new window takes up the log from there.
    activitiesWindow->UpdateEndTimes(now); // program end at 11:00
    delete activitiesWindow.data();
    delete menus;
    ActivityRecording = false;

    now += EncodeTime(1, 0, 0); // started again at 12:00
    activitiesWindow = new ActivitiesWindow();
    activitiesWindow->Clock = [this] { return now; };
    ActivityRecording = true; // as the day state restores it
    menus = new TActivityMenus(&clock);
    menus->Clock = [this] { return now; };
    menus->FirstShow();
    EXPECT_EQ(logActivities(),
              (QStringList{"Projekt A" + M + "Analyse", "PROGRAMMLAUFZEIT", "Projekt A" + M + "Analyse"}));
    EXPECT_EQ(activitiesWindow->Log.Cell(3, 2), "11:00"); // it goes on where it stopped
    // From 9:00 to 12:00: the two hours before the program's end and the hour since, not just the
    // time after the restart.
    EXPECT_EQ(menus->lblAktivitaet->text(), "Projekt A - Analyse  3:00");
}

TEST_F(ActivityMenusTest, ListCommandOpensTheRecordsAtTheLastRow)
{
    menus->Housekeeping();
    menus->mnuAktivitaetenErfassenClick();
    menus->AktivitaetClick(item(menus->mnuAktivitaet1, "Analyse"));
    menus->mnuAktivitaetenlisteClick();
    EXPECT_TRUE(activitiesWindow->isVisible());
    EXPECT_EQ(activitiesWindow->pcntAktivitaeten->currentWidget(), activitiesWindow->tabAufzeichnungen);
    EXPECT_EQ(activitiesWindow->CurrentLogRow(), 1);
    // Read through the grid's model, so this checks what the user sees and not just the log data
    // behind it.
    EXPECT_EQ(activitiesWindow->grdLog->model()->index(1, 0).data().toString(), "Projekt A" + M + "Analyse");
    menus->mnuAktivitaetenDefinierenClick();
    EXPECT_EQ(activitiesWindow->pcntAktivitaeten->currentWidget(), activitiesWindow->tabDefinitionen);
}

TEST_F(ActivityMenusTest, ALongActivityNameIsCutAndTheClockKeepsItsWidth)
{
    QFile f(UserDir + QStringLiteral("Aktivitäten.lst"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The umlauts are single bytes, FC and E4, as in Latin-1, and must come back as ü and ä. The
    // names have 28 and 30 characters, below the parser's cut at 32, so any shortening comes from
    // the label.
    f.write("0\tLanger Gruppenname der K\xfcrze\r\n\t0\tNoch eine lange T\xe4tigkeit hier\r\n");
    f.close();
    // In a layout, a label that asked for its whole text's width would push the 180 pixel wide
    // clock wider.
    auto *layout = new QVBoxLayout(&clock);
    layout->addWidget(menus->lblAktivitaet);
    clock.resize(180, 40);
    clock.show();
    const int width = clock.width();
    ActivityMenusDirty = true;
    menus->Housekeeping();
    menus->mnuAktivitaetenErfassenClick();
    menus->AktivitaetClick(item(menus->mnuAktivitaet1, QString::fromUtf8("Noch eine lange Tätigkeit hier")));
    menus->Housekeeping();
    // Lets pending layout work run, so that the widths measured below are the final ones.
    QApplication::processEvents();

    const QString whole =
        QString::fromUtf8("Langer Gruppenname der Kürze - Noch eine lange Tätigkeit hier  0:00");
    EXPECT_EQ(menus->lblAktivitaet->toolTip(), whole);
    // The name gives way; its running time stays whole behind it.
    EXPECT_TRUE(menus->lblAktivitaet->text().endsWith(QString(QChar(0x2026)) + QStringLiteral("  0:00")))
        << menus->lblAktivitaet->text().toStdString();
    // Measured in the label's own font: the cut text must fit the room the layout gave it.
    EXPECT_LE(menus->lblAktivitaet->fontMetrics().horizontalAdvance(menus->lblAktivitaet->text()),
              menus->lblAktivitaet->width());
    EXPECT_EQ(clock.width(), width);
    EXPECT_LE(clock.minimumSizeHint().width(), width);

    // A short name is shown whole.
    menus->AktivitaetClick(item(menus->mnuAktivitaet1, "Pause"));
    EXPECT_EQ(menus->lblAktivitaet->text(), "Pause  0:00");
}

} // namespace

TEST_F(ActivityMenusTest, ANewUserGetsTheSampleDefinitionsAndRecordingStaysOn)
{
    const QString file = UserDir + QStringLiteral("Aktivitäten.lst");
    const struct {
        int language;
        const char *group, *child;
    } languages[] = {{LanguageGerman, "1. Projekt", "Interne Besprechung"},
                     {LanguageEnglish, "1. Project", "Internal meeting"}};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.language);
        LanguageOffset = l.language;
        // Each round starts as a new user: the first removes the set-up's file, the second the
        // German samples the first round left, so that English ones can be written.
        ASSERT_TRUE(QFile::remove(file));
        delete activitiesWindow.data();
        activitiesWindow = new ActivitiesWindow();
        activitiesWindow->Clock = [this] { return now; };
        // The click below toggles, and the round before left recording on; without this it would
        // switch it off.
        ActivityRecording = false;
        menus->FirstShow();
        ASSERT_TRUE(QFileInfo::exists(file));
        // Two of the seven are top-level groups, so five lie below them.
        EXPECT_EQ(activitiesWindow->Definitions.count(), 7);
        EXPECT_EQ(activitiesWindow->tvwAktivitaeten->topLevelItemCount(), 2);
        const QString name = QString::fromUtf8(l.group) + M + QString::fromUtf8(l.child);
        EXPECT_TRUE(ActivityNames.contains(name)) << ActivityNames.join(", ").toStdString();

        menus->mnuAktivitaetenErfassenClick();
        // This call switches recording off when the window has no definitions, so staying on shows
        // that the samples reached the window and not just the file.
        menus->UpdateActivityMenus(); // the menu opened again
        EXPECT_TRUE(ActivityRecording);
        EXPECT_TRUE(menus->mnuAktivitaetenErfassen1->isChecked());
        EXPECT_TRUE(menus->mnuAktivitaet1->isEnabled());
        menus->AktivitaetClick(item(menus->mnuAktivitaet1, QString::fromUtf8(l.child)));
        EXPECT_EQ(menus->CurrentActivity, name);
    }
    // An existing file, even an empty one, is the user's own.
    writeFile(file, QByteArray());
    // Asks for a rebuild, so that FirstShow has reason to look at the empty file and still must
    // not fill it with samples.
    ActivityMenusDirty = true;
    menus->FirstShow();
    EXPECT_TRUE(readFile(file).isEmpty());
}

TEST_F(ActivityMenusTest, TheDefinitionsTreeShowsActiveAndInactivePictures)
{
    QTreeWidget *tree = activitiesWindow->tvwAktivitaeten;
    // The tree lists the hidden group "Alt" as well, unlike the menu, and marks it by its picture.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const QImage active = DefinitionStateIcon(0).pixmap(16).toImage();
    const QImage inactive = DefinitionStateIcon(1).pixmap(16).toImage();
    // With equal pictures the loop below would pass whatever the tree showed.
    ASSERT_NE(active, inactive);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        SCOPED_TRACE(item->text(0).toStdString());
        const bool isActive = item->text(0) == "Projekt A";
        EXPECT_EQ(item->icon(0).pixmap(16).toImage(), isActive ? active : inactive);
    }
}
