// The window selector and the pickers: window entries, what each role offers, the choice it
// reports, the password picker's steps, the digit keys and the other programs' windows.

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "foundation/ProgramStateCommon.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "tools/Switcher.h"
#include "tools/SwitcherEntry.h"
#include "tools/UserList.h"

namespace
{

// The last report of a picker. The start values remain until a callback runs, so a result of -1
// shows that nothing was reported.
struct Choice {
    int result = -1; // 0 selected, 1 hidden, 2 mode, 3 password
    int id = -2;
    bool has = false;
    int mode = -1;
};

// Each report overwrites the whole Choice. A hide report after a selection would therefore replace
// result 0 with 1, and tests that expect 0 also prove that none follows.
void wire(SelectorWindow *s, Choice &c)
{
    s->OnSelected = [&c](QObject *, quintptr, int id, bool has) { c = {0, id, has, -1}; };
    s->OnHidden = [&c](QObject *, quintptr) { c = {1, -2, false, -1}; };
}

// Builds a list with the settings of its kind but the rows given here, so that no stored list is
// needed.
TUserList listWith(TUserListKind kind, const QList<TUserListRow> &rows)
{
    TUserList l(UserListConfig(kind));
    l.Rows = rows;
    return l;
}

} // namespace

TEST(Switcher, WindowEntriesKeepTheirPlaceAndLeaveByIdOrCaption)
{
    // The language is a global value and captions depend on it, so it is set before the first
    // window registers.
    LanguageOffset = LanguageGerman;
    SelectorWindow s;
    s.RegisterWindow(1300);
    s.RegisterWindow(2800);
    s.RegisterWindow(2980);
    // A new entry goes to the top, so the list runs from the latest registration to the first.
    EXPECT_EQ(s.windowIds(), (QList<int>{2980, 2800, 1300}));
    s.RegisterWindow(1300); // a second registration changes nothing but the caption
    EXPECT_EQ(s.windowIds(), (QList<int>{2980, 2800, 1300}));
    s.MoveWindowToTop(1300);
    s.MoveWindowToTop(4711); // not listed: nothing
    EXPECT_EQ(s.windowIds(), (QList<int>{1300, 2980, 2800}));
    EXPECT_EQ(s.GetItemCaption(2), text(2800));

    // The entry keeps its place and only its id changes, so 2801 stands where 2980 stood.
    s.ChangeWindowId(2980, 2800 + 1); // an entry whose window changed its kind
    EXPECT_EQ(s.GetItemId(1), 2801);
    s.UnregisterWindow(2980); // no longer under this id: nothing
    EXPECT_EQ(s.ItemCount(), 3);
    s.UnregisterWindow(2801);
    EXPECT_EQ(s.windowIds(), (QList<int>{1300, 2800}));
    EXPECT_TRUE(s.HasOtherWindows());
    // Leaves 1300 and 1000 after the next line. Two entries are listed, yet only one of them
    // counts.
    s.RegisterWindow(1000); // the client's entry does not count as another window
    s.UnregisterWindow(2800);
    EXPECT_FALSE(s.HasOtherWindows());

    // Down to one entry, a shown selector closes.
    s.UnregisterWindow(1000);
    // Two entries again, 2800 and 1300, so that the selector has something to show; removing one
    // then closes it.
    s.RegisterWindow(2800);
    s.Show();
    ASSERT_TRUE(s.isVisible());
    s.UnregisterWindow(2800);
    EXPECT_FALSE(s.isVisible());
}

TEST(Switcher, AMinimisedWindowStaysListedUntilItIsHidden)
{
    LanguageOffset = LanguageGerman;
    SelectorWindow selector;
    // The entry reaches the selector through this global pointer, so it has to be set before the
    // window is shown.
    selectorWindow = &selector;
    QWidget window;
    // The tag is the id under which the window is listed. Nothing here calls RegisterWindow():
    // showing and hiding the window is enough to change the list.
    setTag(&window, 2800);
    new TSwitcherEntry(&window);
    window.show();
    EXPECT_EQ(selector.windowIds(), QList<int>{2800});
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    EXPECT_EQ(selector.windowIds(), QList<int>{2800});
    window.showNormal();
    EXPECT_EQ(selector.windowIds(), QList<int>{2800});
    window.hide();
    EXPECT_EQ(selector.windowIds(), QList<int>());
    // The selector is a local object, so the global pointer must not outlast it.
    selectorWindow = nullptr;
}

TEST(Switcher, WhatEachRoleOffersBeforeItIsShown)
{
    // The selector and the two starters need a second entry to be worth showing. Text blocks, the
    // clipboard and passwords need one, and the recent files open even when empty.
    const struct {
        SelectorWindow::Role role;
        int entries;
        bool shows;
    } cases[] = {
        {SelectorWindow::Selector, 1, false},      {SelectorWindow::Selector, 2, true},
        {SelectorWindow::ProgStarter, 1, false},   {SelectorWindow::ProgStarter, 2, true},
        {SelectorWindow::MakroStarter, 1, false},  {SelectorWindow::Textbausteine, 1, true},
        {SelectorWindow::Textbausteine, 0, false}, {SelectorWindow::Clipboard, 1, true},
        {SelectorWindow::Clipboard, 0, false},     {SelectorWindow::Passwort, 1, true},
        {SelectorWindow::Recent, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.role) << " with " << c.entries);
        SelectorWindow s(c.role);
        // Reports that no list of other windows is available. Otherwise the windows open on the
        // desktop could count as choices and change the result.
        s.OtherWindows = [] { return std::optional<QList<SelectorWindow::OtherWindow>>(); };
        for (int i = 0; i < c.entries; ++i)
            s.AddOrUpdateItem(0, 1300 + i, -1, QString("Eintrag %1").arg(i), false, false, false);
        EXPECT_EQ(s.ShouldShow(), c.shows);
    }
    // A text-block picker whose duty list is empty is not shown, however full the others.
    SelectorWindow blocks(SelectorWindow::Textbausteine);
    // The first argument picks the list: 1 and 2 get an entry here, while the duty list 0 stays
    // empty.
    blocks.AddOrUpdateItem(1, 0, -1, "privat", false, false, false);
    blocks.AddOrUpdateItem(2, 1, -1, "sonst", false, false, false);
    EXPECT_FALSE(blocks.ShouldShow());
}

TEST(Switcher, TheSelectorOffersThePreviousWindowAndReportsTheChoice)
{
    SelectorWindow s;
    s.OtherWindows = [] { return std::optional<QList<SelectorWindow::OtherWindow>>(); };
    Choice c;
    wire(&s, c);
    for (int id : {1300, 2800, 2980})
        s.RegisterWindow(id);
    s.Show();
    // The list is 2980, 2800, 1300 with the current window on top, so the second row is selected
    // and confirming at once switches back.
    EXPECT_EQ(s.GetSelectedId(), 2800); // the window used before the current one
    s.SelectNext();
    EXPECT_EQ(s.GetSelectedId(), 1300);
    s.SelectNext(); // wraps
    EXPECT_EQ(s.GetSelectedId(), 2980);
    s.ClickOK();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.id, 2980);
    EXPECT_TRUE(c.has);

    // The same selector can be shown again after a choice; cancelling it then counts as hidden.
    s.Show();
    s.ClickCancel();
    EXPECT_EQ(c.result, 1);
}

TEST(Switcher, OtherProgramsWindowsFollowTheOwnOnes)
{
    SelectorWindow s;
    bool offered = true;
    // Captures by reference, so changing offered later in the test changes what the next refresh
    // gets.
    s.OtherWindows = [&]() -> std::optional<QList<SelectorWindow::OtherWindow>> {
        if (!offered)
            return std::nullopt;
        return QList<SelectorWindow::OtherWindow>{{0x1200001, "Editor - Brief.txt"}, {0x1400007, "Terminal"}};
    };
    s.RegisterWindow(1300);
    EXPECT_TRUE(s.ShouldShow()); // one own window, but others to switch to
    ASSERT_TRUE(s.RefreshOtherWindows());
    // Registered after the other windows were read, yet placed above them: the order is 2800,
    // 1300, Editor, Terminal.
    s.RegisterWindow(2800);
    EXPECT_EQ(s.ItemCount(), 4);
    EXPECT_EQ(s.GetItemCaption(2), "Editor - Brief.txt");
    EXPECT_EQ(s.GetItemWindow(3), quintptr(0x1400007));
    // An own window has the handle 0, and windowIds() leaves out the entries of other programs.
    EXPECT_EQ(s.GetItemWindow(0), quintptr(0));
    EXPECT_EQ(s.windowIds(), (QList<int>{2800, 1300}));
    ASSERT_TRUE(s.RefreshOtherWindows()); // refreshed, not doubled
    EXPECT_EQ(s.ItemCount(), 4);
    offered = false;
    EXPECT_FALSE(s.RefreshOtherWindows());
    EXPECT_EQ(s.ItemCount(), 2); // without a window manager's list: the own windows only
}

TEST(Switcher, ThePasswordPickerOffersTheStepsARowHas)
{
    SelectorWindow p(SelectorWindow::Passwort);
    // Each row has a name, its check mark, an image number, a user name, a macro and a password.
    // The macro is offered first where there is one, then the user name, then the password, and a
    // step without a value has its button disabled.
    FillPickerFromList(&p, listWith(TUserListKind::Passwords, {{"Bank", true, 1, "kunde", "{TAB}", "pw"},
                                                               {"Mail", true, 0, "ich", "", "pw"},
                                                               {"PIN", true, 0, "", "", "1234"},
                                                               {"aus", false, 0, "x", "", "y"}}));
    ASSERT_EQ(p.ItemCount(), 3); // unchecked rows stay out
    EXPECT_TRUE(p.GetItemFlagA(0) && p.GetItemFlagB(0));
    EXPECT_EQ(p.GetItemImage(0), 1);
    p.SelectItem(p.lstEins, 0);
    EXPECT_TRUE(p.btnMacro->isDefault());
    p.SelectItem(p.lstEins, 1);
    EXPECT_FALSE(p.btnMacro->isEnabled());
    EXPECT_TRUE(p.btnUser->isDefault());
    p.SelectItem(p.lstEins, 2);
    EXPECT_FALSE(p.btnUser->isEnabled());
    EXPECT_TRUE(p.btnPw->isDefault());

    // The user-name step reports mode 1 and offers the password next.
    int mode = -1;
    p.OnSelectedMode = [&](QObject *, quintptr, int, bool, int m) { mode = m; };
    p.Show();
    p.SelectItem(p.lstEins, 1);
    p.btnUser->click();
    EXPECT_EQ(mode, 1);
    // The default moves on to the password, so the next Enter continues where the user name ended.
    EXPECT_TRUE(p.btnPw->isDefault());
    EXPECT_FALSE(p.btnOK->isVisible());
}

TEST(Switcher, TextBlocksAreListedInEachOfTheirKinds)
{
    SelectorWindow t(SelectorWindow::Textbausteine);
    // The fifth value names the kinds by letter, in either case: D for duty, P for private, E for
    // extra. Without a letter a block belongs to duty. "Adresse" has DP and is listed twice, which
    // gives counts of 2, 1 and 1.
    FillPickerFromList(&t, listWith(TUserListKind::TextBlocks, {{"Gruß", true, 0, "x", "", ""},
                                                                {"Adresse", true, 0, "y", "DP", ""},
                                                                {"Witz", true, 0, "z", "e", ""}}));
    EXPECT_EQ(t.ListFor(0)->count(), 2);
    EXPECT_EQ(t.ListFor(1)->count(), 1);
    EXPECT_EQ(t.ListFor(2)->count(), 1);
    EXPECT_EQ(t.ListFor(1)->item(0)->text(), "Adresse");
    t.btnUser->click(); // shows the private list
    EXPECT_EQ(t.ActiveTextList(), 1);
    EXPECT_EQ(t.ActiveList(), t.lstZwei);
    // Restores the active list and the row of a list that is not active; the two are independent.
    t.RestoreState({"frmTextbausteine_Active=2", "frmTextbausteine_lstEins=1"});
    EXPECT_EQ(t.ActiveTextList(), 2);
    EXPECT_EQ(t.lstEins->currentRow(), 1);
}

TEST(Switcher, DigitKeysChooseTheirRowInFullMode)
{
    SelectorWindow s(SelectorWindow::ProgStarter);
    Choice c;
    wire(&s, c);
    // Ids equal row indexes here, so the reported id tells which row was taken. Twelve rows are
    // more than the ten digits can reach.
    for (int i = 0; i < 12; ++i)
        s.AddOrUpdateItem(0, i, -1, QString("Programm %1").arg(i), false, false, false);
    s.Show();
    s.SetFullMode(true);
    s.SetShortcutsVisible(true);
    EXPECT_TRUE(s.cbxShortcut->isChecked());
    QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, "0");
    // sendEvent() handles the key before it returns, so the choice can be checked at once.
    QApplication::sendEvent(&s, &zero);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.id, 9); // 0 is the tenth row

    SelectorWindow few(SelectorWindow::ProgStarter);
    Choice d;
    wire(&few, d);
    for (int i = 0; i < 3; ++i)
        few.AddOrUpdateItem(0, i, -1, QString("P %1").arg(i), false, false, false);
    few.Show();
    few.SetFullMode(true);
    few.SetShortcutsVisible(true);
    // With three rows the key 5 has no target. It must leave the picker open and report nothing.
    QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
    QApplication::sendEvent(&few, &five);
    EXPECT_EQ(d.result, -1); // no fifth row: nothing
    EXPECT_TRUE(few.isVisible());
}

TEST(Switcher, DiscardFreesThePicker)
{
    clipboardPicker = new SelectorWindow(SelectorWindow::Clipboard);
    clipboardPicker->SetClipboardItems({"eins", "zwei"});
    EXPECT_EQ(clipboardPicker->ItemCount(), 2);
    // A new set replaces the old one; added to it, the first caption would still be "eins".
    clipboardPicker->SetClipboardItems({"drei"});
    EXPECT_EQ(clipboardPicker->GetItemCaption(0), "drei");
    clipboardPicker->Show();
    clipboardPicker->Discard();
    // Discard() leaves the deletion to the event loop, which does not run in this test. Delivering
    // the pending deletions by hand makes the pointer null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clipboardPicker.isNull());
}
