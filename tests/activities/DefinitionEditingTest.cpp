// Editing the definitions tree: the operations on the model (flags, drops, the node limit)
// and the definitions tab around them (title dialog, save, reset, closing).

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityDefinitions.h"
#include "activities/ActivityNames.h"
#include "activities/DefinitionTreeView.h"
#include "activities/Query.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/TestFiles.h"

namespace
{

using Place = TActivityDefinitions::DropPlace;

// "G" a top-level node, "  c" a child; a trailing "-" marks an inactive node.
TActivityDefinitions tree(const QStringList &lines)
{
    // Nodes are appended straight to the list, so no sorting, title check or node limit applies.
    // The caller must give the lines already sorted, with each child right after its group.
    TActivityDefinitions defs;
    for (const QString &line : lines) {
        // The indentation is read before trimmed() removes it; in the other order no line would
        // count as a child.
        const bool child = line.startsWith(QLatin1String("  "));
        QString title = line.trimmed();
        // The dash is only a marker and is cut off again: "  Rechnung-" becomes title "Rechnung",
        // Flag 1, Level 1. A title that itself ends in a dash cannot be written this way.
        const bool inactive = title.endsWith(u'-');
        if (inactive)
            title.chop(1);
        defs.Nodes.append(TActivityDefinition{title, inactive ? 1 : 0, child ? 1 : 0});
    }
    return defs;
}

// The reverse of tree(): level, title and flag go back into one string per node, so a single list
// comparison checks order, nesting and active state together.
QStringList lines(const TActivityDefinitions &defs)
{
    QStringList out;
    for (const TActivityDefinition &n : defs.Nodes)
        out << QString(n.Level ? "  " : "") + n.Title + (n.Flag ? "-" : "");
    return out;
}

class DefinitionTree : public ::testing::Test
{
protected:
    void SetUp() override { LanguageOffset = LanguageGerman; }
};

// The indexes in the cases refer to the start tree: 0 Kunde, 1 Angebot, 2 Rechnung (inactive), 3
// Verwaltung. Besides the order, the cases fix the coupling: an inactive group has inactive
// children, and a group that has children but no active one left becomes inactive itself.
TEST_F(DefinitionTree, OperationsKeepTheTreeSortedAndTheFlagsCoupled)
{
    const QStringList start{"Kunde", "  Angebot", "  Rechnung-", "Verwaltung"};
    struct Case {
        const char *what;
        // Returns the index of the node to select afterwards, counted in the changed tree, or -1
        // when the operation was refused. A refused operation must also leave the tree as it was,
        // which is why those cases expect start.
        std::function<int(TActivityDefinitions &)> op;
        QStringList expected;
        int selected; // the node the operation hands back
    };
    const Case cases[] = {
        {"new with a group selected adds a top-level node",
         [](auto &d) { return d.AddDefinition(0, "Allgemein", true); },
         {"Allgemein", "Kunde", "  Angebot", "  Rechnung-", "Verwaltung"},
         0},
        {"new with a child selected adds a child of the same group",
         [](auto &d) { return d.AddDefinition(2, "Mahnung", true); },
         {"Kunde", "  Angebot", "  Mahnung", "  Rechnung-", "Verwaltung"},
         2},
        {"new with nothing selected adds a top-level node",
         [](auto &d) { return d.AddDefinition(-1, "Zeit", false); },
         {"Kunde", "  Angebot", "  Rechnung-", "Verwaltung", "Zeit-"},
         4},
        {"copy of a group with Aktiv unticked: the copy and all its children inactive",
         [](auto &d) { return d.CopyDefinition(0, "Kopie von Kunde", false); },
         {"Kopie von Kunde-", "  Angebot-", "  Rechnung-", "Kunde", "  Angebot", "  Rechnung-", "Verwaltung"},
         0},
        {"copy of a group with Aktiv ticked: the children keep their flags",
         [](auto &d) { return d.CopyDefinition(0, "Kopie von Kunde", true); },
         {"Kopie von Kunde", "  Angebot", "  Rechnung-", "Kunde", "  Angebot", "  Rechnung-", "Verwaltung"},
         0},
        {"an inactive sub-entry next to an inactive one leaves the group active",
         [](auto &d) { return d.AddSubDefinition(0, "Skonto", false); },
         {"Kunde", "  Angebot", "  Rechnung-", "  Skonto-", "Verwaltung"},
         3},
        {"an empty sub-entry title is refused (it would name \"Kunde¯\")",
         [](auto &d) { return d.AddSubDefinition(0, "", true); }, start, -1},
        {"a sub-entry below a child is refused", [](auto &d) { return d.AddSubDefinition(1, "X", true); },
         start, -1},
        {"an empty title changes nothing", [](auto &d) { return d.AddDefinition(0, "", true); }, start, -1},
        {"a title with the separator changes nothing",
         [](auto &d) { return d.RenameDefinition(3, QString("A") + ActivityNameSeparator + "B", true); },
         start, -1},
        {"a long title is cut to 32 characters",
         [](auto &d) { return d.RenameDefinition(3, QString(40, u'W'), true); },
         {"Kunde", "  Angebot", "  Rechnung-", QString(32, u'W')},
         3},
        {"renaming a group inactive makes its children inactive",
         [](auto &d) { return d.RenameDefinition(0, "Kunde", false); },
         {"Kunde-", "  Angebot-", "  Rechnung-", "Verwaltung"},
         0},
        {"deleting the last active child makes the group inactive",
         [](auto &d) { return d.DeleteDefinition(1); },
         {"Kunde-", "  Rechnung-", "Verwaltung"},
         1},
        {"deleting a group takes its children",
         [](auto &d) { return d.DeleteDefinition(0); },
         {"Verwaltung"},
         0},
        {"toggling the active child inactive makes the group inactive",
         [](auto &d) { return d.ToggleActive(1); },
         {"Kunde-", "  Angebot-", "  Rechnung-", "Verwaltung"},
         1},
        {"toggling an inactive group active activates its children",
         [](auto &d) {
             // Kunde starts active, so the first call makes it inactive and the second active
             // again. Rechnung was inactive at the start and is active at the end: activating a
             // group does not bring back the earlier flags of its children.
             d.ToggleActive(0);
             return d.ToggleActive(0);
         },
         {"Kunde", "  Angebot", "  Rechnung", "Verwaltung"},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for each case, so no case depends on the result of the one before it.
        TActivityDefinitions defs = tree(start);
        EXPECT_EQ(c.op(defs), c.selected);
        EXPECT_EQ(lines(defs), c.expected);
    }
}

// The drop place decides the level and the group, not the position: siblings stay in alphabetical
// order, so Angebot dropped below the last item stands first. A group that loses its last active
// child turns inactive, as Kunde does when Angebot leaves and only Rechnung remains.
TEST_F(DefinitionTree, DropRules)
{
    const QStringList start{"Kunde", "  Angebot", "  Rechnung-", "Solo", "Verwaltung", "  Team"};
    struct Case {
        const char *what;
        // Both are indexes in the tree before the move; the target is -1 when the drop hits no
        // item.
        int source, target;
        Place place;
        QStringList expected;
    };
    const Case cases[] = {
        {"a child onto a top-level node becomes its last child",
         1,
         4,
         Place::OnItem,
         {"Kunde-", "  Rechnung-", "Solo", "Verwaltung", "  Angebot", "  Team"}},
        {"a child onto a child becomes a sibling of the target",
         5,
         2,
         Place::OnItem,
         {"Kunde", "  Angebot", "  Rechnung-", "  Team", "Solo", "Verwaltung"}},
        {"a single activity onto a group becomes a child",
         3,
         0,
         Place::OnItem,
         {"Kunde", "  Angebot", "  Rechnung-", "  Solo", "Verwaltung", "  Team"}},
        {"right of a top-level item: a top-level node",
         5,
         3,
         Place::RightOfItem,
         {"Kunde", "  Angebot", "  Rechnung-", "Solo", "Team", "Verwaltung"}},
        {"right of a child: a child of that group",
         3,
         5,
         Place::RightOfItem,
         {"Kunde", "  Angebot", "  Rechnung-", "Verwaltung", "  Solo", "  Team"}},
        {"below the last item: the last top-level node",
         1,
         -1,
         Place::BelowLast,
         {"Angebot", "Kunde-", "  Rechnung-", "Solo", "Verwaltung", "  Team"}},
        {"a group with children is not dragged", 0, 4, Place::OnItem, start},
        {"a node dropped on itself stays", 3, 3, Place::OnItem, start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TActivityDefinitions defs = tree(start);
        defs.MoveDefinition(c.source, c.target, c.place);
        EXPECT_EQ(lines(defs), c.expected);
    }
    // Kunde has children and Solo has none. Only a node without children may be dragged, since a
    // group moved below another node would need a third level.
    EXPECT_FALSE(tree(start).MayDrag(0));
    EXPECT_TRUE(tree(start).MayDrag(3));
}

// The limit is tested at its edge: one node below it an add succeeds, at the limit each of the
// three ways to add returns -1 and leaves the count alone.
TEST_F(DefinitionTree, AddingStopsAtTenThousandNodes)
{
    TActivityDefinitions defs;
    // Fills the list directly up to one below the limit. The number is padded to five digits so
    // that text order equals number order (N00009 before N00010) and the list is sorted as the
    // model expects.
    for (int i = 0; i < TActivityDefinitions::MaxNodes - 1; ++i)
        defs.Nodes.append(TActivityDefinition{QString("N%1").arg(i, 5, 10, QChar('0')), 0, 0});
    EXPECT_TRUE(defs.MayAdd());
    EXPECT_GE(defs.AddDefinition(-1, "Letzter", true), 0);
    EXPECT_EQ(defs.count(), TActivityDefinitions::MaxNodes);
    EXPECT_FALSE(defs.MayAdd());
    EXPECT_EQ(defs.AddDefinition(-1, "Zuviel", true), -1);
    EXPECT_EQ(defs.CopyDefinition(0, "Zuviel", true), -1);
    EXPECT_EQ(defs.AddSubDefinition(0, "Zuviel", true), -1);
    EXPECT_EQ(defs.count(), TActivityDefinitions::MaxNodes);
    // Renaming and deleting still work.
    EXPECT_GE(defs.RenameDefinition(0, "A0", true), 0);
    // Node 0 has no children, so exactly one place becomes free and adding is allowed again.
    EXPECT_GE(defs.DeleteDefinition(0), 0);
    EXPECT_TRUE(defs.MayAdd());
}

// Runs a real window on a definitions file in a temporary folder. The title dialog is replaced by
// a callback that takes its replies from answers, so no test waits for a user.
class DefinitionsTab : public ::testing::Test
{
protected:
    // The order matters: language, UserDir and the file must be in place before the window is
    // created, because the tests use the loaded nodes without a load call of their own.
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        UserDir = dir.path() + u'/';
        ActivityMenusDirty = false;
        // One line per node: flag, tab, title, with a leading tab for a child. Flag 0 is active
        // and 1 inactive, so this tree is Kunde with child Angebot, then Verwaltung, all active.
        writeFile(file(), "0\tKunde\r\n\t0\tAngebot\r\n0\tVerwaltung\r\n");
        w = new ActivitiesWindow();
        activitiesWindow = w;
        w->AskTitle = [this](ActivitiesWindow::TitleRequest &r) {
            // The request is noted before the answer is looked up, so a cancelled dialog is
            // recorded too. An empty answers list plays the part of Cancel.
            asked << QString::number(r.CaptionId) + ":" + r.Title;
            if (answers.isEmpty())
                return false;
            r.Title = answers.takeFirst();
            r.Active = activeAnswer;
            return true;
        };
    }
    void TearDown() override
    {
        // w points to the same window, so it must not be deleted a second time.
        delete activitiesWindow.data();
        UserDir.clear();
        LanguageOffset = LanguageGerman;
    }
    QString file() const { return dir.filePath(QString::fromUtf8("Aktivitäten.lst")); }
    void select(int node) { w->tvwAktivitaeten->SelectNode(node); }

    QTemporaryDir dir;
    ActivitiesWindow *w = nullptr;
    // asked holds "caption id:proposed title" for each request and grows over the whole test;
    // answers is used up from the front.
    QStringList asked, answers;
    bool activeAnswer = true;
};

TEST_F(DefinitionsTab, EditsReachTheFileOnlyBySaveAndResetWritesNothing)
{
    select(0);
    answers = {"Projekt", "Entwurf"};
    w->AddDefinition();
    // The tree is now Kunde, Angebot, Projekt, Verwaltung, which puts Projekt at index 2. The
    // sub-entry needs it selected, as it goes below the selected group.
    select(2); // Projekt, after sorting
    w->AddSubDefinition();
    // A new definition starts with an empty title, while the request for a sub-entry arrives with
    // the title of its group.
    EXPECT_EQ(asked, (QStringList{"3201:", "3203:Projekt"}));
    EXPECT_TRUE(w->DefinitionsChanged);
    EXPECT_TRUE(w->btnSaveDef->isEnabled());
    // The edits are in memory only; the file still has its first content until the save.
    EXPECT_EQ(readFile(file()), "0\tKunde\r\n\t0\tAngebot\r\n0\tVerwaltung\r\n");

    ASSERT_TRUE(w->btnSaveDefClick());
    EXPECT_EQ(readFile(file()),
              "0\tKunde\r\n\t0\tAngebot\r\n0\tProjekt\r\n\t0\tEntwurf\r\n0\tVerwaltung\r\n");
    EXPECT_TRUE(ActivityMenusDirty);
    EXPECT_FALSE(w->DefinitionsChanged);

    // Copy proposes "Kopie von " and the title; Reset reads the file back and writes nothing.
    select(0);
    answers = {"Kopie von Kunde"};
    activeAnswer = false;
    w->CopyDefinition();
    EXPECT_EQ(asked.last(), "3204:Kopie von Kunde");
    // Five nodes were saved, and copying Kunde adds two: the copy and its child Angebot.
    EXPECT_EQ(w->Definitions.count(), 7);
    // The time is compared as well as the bytes: a reset that wrote the same content again would
    // pass a check of the content alone.
    const QDateTime before = QFileInfo(file()).lastModified();
    w->btnResetDefClick();
    EXPECT_EQ(w->Definitions.count(), 5);
    EXPECT_FALSE(w->DefinitionsChanged);
    EXPECT_FALSE(ActivityMenusDirty);
    EXPECT_EQ(QFileInfo(file()).lastModified(), before);
    EXPECT_EQ(readFile(file()),
              "0\tKunde\r\n\t0\tAngebot\r\n0\tProjekt\r\n\t0\tEntwurf\r\n0\tVerwaltung\r\n");
}

TEST_F(DefinitionsTab, ButtonStatesFollowTheSelection)
{
    w->tvwAktivitaeten->clearSelection();
    // Called directly, so the buttons are updated even if there was no selection to clear and
    // hence no signal.
    w->tvwAktivitaetenChange();
    EXPECT_TRUE(w->btnNew->isEnabled());
    EXPECT_FALSE(w->btnCopy->isEnabled() || w->btnEdit->isEnabled() || w->btnDel->isEnabled() ||
                 w->btnNewSub->isEnabled());
    select(1); // a child
    EXPECT_TRUE(w->btnCopy->isEnabled() && w->btnEdit->isEnabled() && w->btnDel->isEnabled());
    // The tree has two levels, so a child cannot get a sub-entry.
    EXPECT_FALSE(w->btnNewSub->isEnabled());
    select(0);
    EXPECT_TRUE(w->btnNewSub->isEnabled());
    // A cancelled dialog changes nothing.
    w->RenameDefinition();
    // answers is empty here, so the title request was cancelled.
    EXPECT_FALSE(w->DefinitionsChanged);
}

TEST_F(DefinitionsTab, AFailedSaveKeepsTheUnsavedMark)
{
    CollectedMessages messages;
    select(0);
    w->tvwAktivitaetenDblClick();
    ASSERT_TRUE(w->DefinitionsChanged);
    // The file's place is taken by a folder: the save fails.
    QFile::remove(file());
    // A folder of the same name blocks the write. The file has to be removed first, since mkdir
    // fails while the name is taken.
    QDir().mkdir(file());
    EXPECT_FALSE(w->btnSaveDefClick());
    // The mark and the Save button must survive the failure, or the user could neither retry nor
    // be asked about the edits on closing.
    EXPECT_TRUE(w->DefinitionsChanged);
    EXPECT_TRUE(w->btnSaveDef->isEnabled());
    EXPECT_EQ(messages.shown.size(), 1);
}

// Closes the window in three ways, by CloseWindow(), by the button and by the widget's close(),
// and expects the same question from each while there are unsaved edits.
TEST_F(DefinitionsTab, ClosingWithUnsavedEditsAsksAndLosesNothingSilently)
{
    using A = ActivitiesWindow::UnsavedAnswer;
    QList<A> answersToClose;
    int questions = 0;
    w->AskUnsaved = [&] {
        ++questions;
        // takeFirst() needs a non-empty list, so an answer has to be set before each close that
        // will ask.
        return answersToClose.takeFirst();
    };
    w->show();
    select(0);
    w->tvwAktivitaetenDblClick(); // Kunde inactive
    answersToClose = {A::Cancel};
    // Cancel stops the close and keeps the edit, which the next close then saves.
    EXPECT_FALSE(w->CloseWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->DefinitionsChanged);

    answersToClose = {A::Save};
    w->btnCloseDef->click();
    EXPECT_FALSE(w->isVisible());
    // Making Kunde inactive took its child Angebot along, so both lines carry flag 1.
    EXPECT_EQ(readFile(file()), "1\tKunde\r\n\t1\tAngebot\r\n0\tVerwaltung\r\n");

    w->show();
    select(0);
    w->tvwAktivitaetenDblClick();
    answersToClose = {A::Discard};
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->DefinitionsChanged);
    // The double click had made Kunde active in memory; after Discard it is back at 1, the state
    // saved before.
    EXPECT_EQ(w->Definitions.Nodes.first().Flag, 1);
    EXPECT_EQ(questions, 3);

    // Nothing unsaved: no question.
    w->show();
    w->btnCloseDef->click();
    EXPECT_EQ(questions, 3);
}

TEST_F(DefinitionsTab, DropOnTheTreeAndOnTheDeleteButton)
{
    // Angebot dragged below the last item becomes a top-level node.
    w->DropDefinition(1, -1, Place::BelowLast);
    // Kunde has no children left and stays active: the coupling of flags applies only to a group
    // that still has children.
    EXPECT_EQ(lines(w->Definitions), (QStringList{"Angebot", "Kunde", "Verwaltung"}));
    EXPECT_EQ(w->tvwAktivitaeten->topLevelItemCount(), 3);
    EXPECT_TRUE(w->DefinitionsChanged);
    // Where a point of the tree lands: on the text, right of it, below the last item.
    w->resize(600, 400);
    // The page must be the current one and the window shown, so that the items are laid out before
    // their rectangles are used.
    w->SelectPage(w->tabDefinitionen);
    w->show();
    QTreeWidgetItem *item = w->tvwAktivitaeten->topLevelItem(1);
    const QRect r = w->tvwAktivitaeten->visualItemRect(item);
    // Neither an index nor the -1 for "no item", so the checks below can pass only if DropPlaceAt
    // sets the target.
    int target = -2;
    Place place;
    ASSERT_TRUE(w->tvwAktivitaeten->DropPlaceAt(QPoint(r.left() + 30, r.center().y()), target, place));
    EXPECT_EQ(target, 1);
    EXPECT_EQ(place, Place::OnItem);
    ASSERT_TRUE(w->tvwAktivitaeten->DropPlaceAt(QPoint(r.right() - 5, r.center().y()), target, place));
    EXPECT_EQ(place, Place::RightOfItem);
    // 200 pixels below Kunde is also past Verwaltung, the last item. The result, BelowLast with
    // -1, is the pair that MoveDefinition takes for such a drop.
    ASSERT_TRUE(w->tvwAktivitaeten->DropPlaceAt(QPoint(r.left() + 30, r.bottom() + 200), target, place));
    EXPECT_EQ(place, Place::BelowLast);
    EXPECT_EQ(target, -1);
}

TEST(TitleDialog, TheFieldRefusesLongTitlesTheMacronAndCharactersTheFileCannotHold)
{
    // Set before the dialog is built, since the label text checked below is the German one.
    LanguageOffset = LanguageGerman;
    ActivityQueryDialog dialog;
    dialog.show();
    QTest::keyClicks(dialog.edtItem, QString(40, u'x'));
    EXPECT_EQ(dialog.edtItem->text().size(), 32);
    dialog.edtItem->clear();
    // Sends each character as the text of its own key event, which also works for characters that
    // have no plain key, such as the separator and U+0142.
    auto type = [&](const QString &t) {
        for (QChar c : t)
            QTest::sendKeyEvent(QTest::Click, dialog.edtItem, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    // Only the separator is refused; the c typed after it is still accepted.
    type(QString("Ab") + ActivityNameSeparator + "c");
    EXPECT_EQ(dialog.edtItem->text(), "Abc");
    // Pasted or typed: a character outside Windows-1252 is refused at the field, a pasted
    // macron taken out.
    dialog.edtItem->clear();
    type(QString::fromUtf8("Ab\u0142c"));
    EXPECT_EQ(dialog.edtItem->text(), "Abc");
    ASSERT_NE(dialog.edtItem->validator(), nullptr);
    dialog.edtItem->selectAll();
    // The text arrives in one piece and replaces the selection, as a paste does. The separator is
    // removed and the rest kept, rather than the whole insertion being refused.
    dialog.edtItem->insert(QString("X") + ActivityNameSeparator + "Y");
    EXPECT_EQ(dialog.Title(), "XY");
    EXPECT_TRUE(dialog.cbxActive->isChecked());
    EXPECT_EQ(dialog.lblTitel->text(), "&Titel*");
    EXPECT_EQ(dialog.lblHinweis->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(dialog.btnOK->isDefault());
}

} // namespace
