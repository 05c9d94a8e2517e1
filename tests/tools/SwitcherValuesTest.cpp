// The list-editor panel: its buttons follow the list, New stops at the most rows, Reset and
// Save go through the list file and a damaged file is reported.

#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/ShownBoxes.h"
#include "tests/common/TestFiles.h"
#include "tools/SwitcherValues.h"

TEST(SwitcherValues, ButtonsFollowTheFileTheRowsAndTheOwnersEvents)
{
    QTemporaryDir dir;
    TSwitcherValues v;
    v.Configure(UserListConfig(TUserListKind::Launcher));
    EXPECT_FALSE(v.btnNeu->isEnabled()); // no file yet: everything off
    EXPECT_FALSE(v.btnLoeschen->isEnabled());

    int newClicks = 0;
    v.OnNeuClick = [&](QObject *) { ++newClicks; };
    v.SetFileName(dir.path() + "/Launcher.lst");
    EXPECT_TRUE(v.btnNeu->isEnabled());
    EXPECT_FALSE(v.btnSpeichern->isEnabled());
    v.AddEntryWithParameter("Editor", "/usr/bin/editor", "--neu", false);
    v.AddEntryWithParameter("Rechner", "/usr/bin/rechner", "", false);
    EXPECT_EQ(v.SelectedIndex(), 1); // the new row is selected
    EXPECT_TRUE(v.btnSpeichern->isEnabled() && v.btnReset->isEnabled());
    EXPECT_EQ(v.lstListe->topLevelItem(0)->checkState(0), Qt::Checked);

    QStringList edited;
    v.OnAendernClick = [&](QObject *, const QString &name, const QString &c1, const QString &c2,
                           const QString &c3, int) { edited << name << c1 << c2 << c3; };
    v.SelectRow(0);
    v.btnAendern->click();
    EXPECT_EQ(edited, (QStringList{"Editor", "/usr/bin/editor", "--neu", ""}));
    v.btnAb->click();
    EXPECT_EQ(v.GetName(1), "Editor");
    EXPECT_EQ(v.SelectedIndex(), 1);

    ASSERT_TRUE(v.Save());
    EXPECT_FALSE(v.btnSpeichern->isEnabled());
    v.lstListe->topLevelItem(0)->setCheckState(0, Qt::Unchecked); // a check mark is a change
    EXPECT_TRUE(v.IsModified());
    EXPECT_FALSE(v.IsChecked(0));
    ASSERT_TRUE(v.Reload());
    EXPECT_TRUE(v.IsChecked(0));
    EXPECT_EQ(v.LastIndex(), 1);

    // At the most rows, New tells so and asks the owner for nothing.
    CollectedMessages m;
    TUserListConfig small = UserListConfig(TUserListKind::Launcher);
    small.MaxRows = 2;
    v.Configure(small);
    v.btnNeu->setEnabled(true);
    v.btnNeu->click();
    EXPECT_EQ(newClicks, 0);
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_EQ(m.shown[0], text(3888));
    // The box the user reads carries its caption.
    ShownBoxes boxes;
    v.btnNeu->click();
    EXPECT_EQ(boxes.shown, QStringList{text(3889) + u'|' + text(3888)});
    EXPECT_EQ(newClicks, 0);
}

TEST(SwitcherValues, ADamagedFileIsReportedAndKept)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/Macro.lst";
    writeFile(file, "kein Inhalt einer Liste\r\n");
    CollectedMessages m;
    TSwitcherValues v;
    v.Configure(UserListConfig(TUserListKind::Macros));
    v.SetFileName(file);
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_TRUE(m.shown[0].contains("Macro.lst"));
    v.AddEntry("neu", "text", true);
    EXPECT_FALSE(v.Save());
    EXPECT_EQ(m.shown.size(), 2);
    EXPECT_EQ(readFile(file), QByteArray("kein Inhalt einer Liste\r\n"));
}

// The panel's own buttons follow a language switch of the window it sits in when the panel
// carries a text Tag, and keep what its owner gave them when it carries none (the window's
// translation knows the panel by its mark, not by its class).
TEST(SwitcherValues, ItsButtonsFollowTheLanguageOfItsWindowOnlyWhenThePanelIsTagged)
{
    ASSERT_NE(Texts().at(1113 + LanguageEnglish), Texts().at(1113));
    QWidget window;
    auto *tagged = new TSwitcherValues(&window);
    setTag(tagged, 1300);
    auto *untagged = new TSwitcherValues(&window);
    const QString given = untagged->btnNeu->text();
    for (const int offset : {LanguageEnglish, LanguageGerman}) {
        LanguageOffset = offset;
        TranslateForm(&window);
        EXPECT_EQ(tagged->btnNeu->text(), text(1113)) << offset;
        EXPECT_EQ(tagged->btnSpeichern->text(), text(1106)) << offset;
        EXPECT_EQ(untagged->btnNeu->text(), given) << offset;
    }
    LanguageOffset = LanguageGerman;
}
