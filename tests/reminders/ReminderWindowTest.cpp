/*
 * Tests the reminder window from its plain rules up to its pages. The first tests call free
 * functions with tables of cases and need no window. The others use a fixture that makes the
 * window on first use over the manager's lists: a test fills those lists directly, drives the page
 * handlers as a user would, and reads back the widgets, the recorded commands or the files on
 * disk. The lists belong to the manager, so they outlive a closed window, and a later call of
 * window() builds a new one over the same rows.
 */
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "ManagerFixture.h"
#include "TaskRows.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "reminders/CountDownList.h"
#include "reminders/CountDownPage.h"
#include "reminders/CountDownPlanDialog.h"
#include "reminders/ReminderPage.h"
#include "reminders/ReminderTab.h"
#include "reminders/ReminderWindow.h"
#include "reminders/TaskListPage.h"

namespace
{

const TDateTime Today = dt(2026, 12, 14);

TEST(ReminderTabRules, SnoozePeriodsCountFromTheRoundedMinute)
{
    // 10:15:40 counts as 10:16, and the period is added to that: index 0 gives 10:21, five minutes
    // later, and index 10 gives 22:16, twelve hours later. Indexes 17 and -1 both give one hour,
    // the same as index 6.
    const TDateTime at = dt(2026, 12, 14, 10, 15, 40);
    const std::pair<int, TDateTime> cases[] = {
        {0, dt(2026, 12, 14, 10, 21)},  {6, dt(2026, 12, 14, 11, 16)},  {10, dt(2026, 12, 14, 22, 16)},
        {14, dt(2026, 12, 18, 10, 16)}, {16, dt(2026, 12, 28, 10, 16)}, {17, dt(2026, 12, 14, 11, 16)},
        {-1, dt(2026, 12, 14, 11, 16)},
    };
    // Date values are floating-point day counts, so sums reached in different ways can differ in
    // their last bits. Comparing the text to the second avoids that.
    for (const auto &[index, due] : cases)
        EXPECT_EQ(RowDateTimeSeconds(SnoozeDue(index, at)), RowDateTimeSeconds(due)) << index;
}

TEST(ReminderTabRules, ContextButtonsFollowThePicture)
{
    ReminderContext plannable; // today, after the log's last begin, no chooser
    plannable.datedToday = plannable.startNotBeforeLastLog = true;
    ReminderContext otherDay = plannable;
    otherDay.datedToday = false;
    ReminderContext chooser = plannable;
    chooser.chooserExists = true;
    ReminderContext timerShown;
    timerShown.miniTimerExists = timerShown.miniTimerVisible = true;
    // The captions are text numbers as text() takes them, so the rule can be checked without a
    // window or a language.
    struct Case {
        const char *name;
        int picture;
        // The same context acts differently by picture: otherDay disables the plan button for
        // picture 0, but for picture 2 it leaves the button enabled and changes its caption from
        // 3453 to 3495.
        ReminderContext context;
        bool planOn, actualOn;
        int planCaption, actualCaption;
    } cases[] = {
        {"planned activity today", 0, plannable, true, true, 3453, 3454},
        {"planned activity of another day", 0, otherDay, false, true, 3453, 3454},
        {"planned activity while the chooser asks", 0, chooser, false, true, 3453, 3454},
        {"due task activity that cannot take its plan", 2, otherDay, true, true, 3495, 3454},
        {"due task activity by its plan", 2, plannable, true, true, 3453, 3454},
        {"mini-timer, window shown", 10, timerShown, true, false, 3494, 3493},
        {"mini-timer, no window", 10, {}, false, true, 3494, 3493},
        {"task without activity", 16, {}, true, false, 3495, 3454},
        {"alert offering the week overview", 19, {}, false, true, 3453, 3496},
        {"plain alert", 6, plannable, false, false, 3453, 3454},
        {"count-down", 13, plannable, false, false, 3453, 3454},
    };
    for (const Case &c : cases) {
        const ContextButtons b = ContextButtonsFor(c.picture, c.context);
        EXPECT_EQ(b.planEnabled, c.planOn) << c.name;
        EXPECT_EQ(b.actualEnabled, c.actualOn) << c.name;
        EXPECT_EQ(b.planCaption, c.planCaption) << c.name;
        EXPECT_EQ(b.actualCaption, c.actualCaption) << c.name;
    }
}

TEST(ReminderTabRules, TheWhenLineNeverShowsAnEmptyEnd)
{
    // English puts no "o'clock" after a time with minutes.
    struct Case {
        // This value goes into LanguageOffset. Apart from the language, the cases show when an end
        // is dropped: when it is empty, when it equals the start (09:00 and 09:00), and for
        // picture 6 even when a later end is given.
        int language;
        int picture;
        const char *start, *end, *expected;
    } cases[] = {
        {0, 0, "09:00", "10:30", "Geplant am 14.12.2026 von 09:00 Uhr bis 10:30 Uhr"},
        {0, 0, "09:00", "", "Geplant am 14.12.2026 ab 09:00 Uhr"},
        {0, 2, "09:00", "09:00", "Geplant am 14.12.2026 ab 09:00 Uhr"},
        {0, 6, "09:00", "10:30", "Gemeldet am 14.12.2026 um 09:00 Uhr"},
        {LanguageEnglish, 0, "09:00", "10:30", "Scheduled on 14.12.2026 from 09:00 to 10:30"},
        {LanguageEnglish, 0, "09:00", "", "Scheduled on 14.12.2026 from 09:00"},
        {LanguageEnglish, 6, "08:04", "", "Reported on 14.12.2026 at 08:04"},
    };
    for (const Case &c : cases) {
        LanguageOffset = c.language;
        EXPECT_EQ(ReminderWhenText(c.picture, "14.12.2026", QLatin1String(c.start), QLatin1String(c.end)),
                  QLatin1String(c.expected));
    }
    // LanguageOffset is global and this test has no fixture to restore it, so the tests that
    // follow depend on this line.
    LanguageOffset = 0;
}

TEST(ReminderWindowRules, CloseDecisionAndFocusReturn)
{
    // The facts are weighed in a fixed order. The program's end frees the window even with an open
    // editor and rows; otherwise an open editor keeps it open; otherwise a ticked task, a snoozed
    // reminder or a count-down hides it. With none of these it is freed.
    struct Case {
        const char *name;
        CloseFacts facts;
        CloseAction expected;
    } cases[] = {
        {"empty", {}, CloseAction::Free},
        {"a ticked task", {.anyTaskTicked = true}, CloseAction::Hide},
        {"a snoozed reminder", {.hasSnoozed = true}, CloseAction::Hide},
        {"a count-down", {.hasCountDowns = true}, CloseAction::Hide},
        {"an open editor", {.editorOpen = true, .hasReminders = true}, CloseAction::KeepOpen},
        {"program end with an editor and rows",
         {.programEnding = true, .editorOpen = true, .hasReminders = true},
         CloseAction::Free},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecideClose(c.facts), c.expected) << c.name;

    // own lists the program's windows; each selector pairs a window with the one it leads back to.
    // A foreign window such as 5 is returned as it is and 7 is replaced by 9. The result is 0, no
    // window, for an own window, for 8 because it leads to own window 2, and for 0 itself.
    const QList<quintptr> own{1, 2};
    const QList<std::pair<quintptr, quintptr>> selectors{{7, 9}, {8, 2}};
    EXPECT_EQ(ReturnWindowFor(5, own, selectors), 5u);
    EXPECT_EQ(ReturnWindowFor(1, own, selectors), 0u);
    EXPECT_EQ(ReturnWindowFor(7, own, selectors), 9u) << "a selector stands for its way back";
    EXPECT_EQ(ReturnWindowFor(8, own, selectors), 0u);
    EXPECT_EQ(ReturnWindowFor(0, own, selectors), 0u);
}

// Builds a row in the column order the tests rely on: 0 date, 1 start, 2 end, 3 the text sent
// along with an activity, 4 the index of the chosen snooze period as text, 5 program and 6
// parameters. Column 7, the due time, is read only from rows that have been snoozed.
ListViewItem reminder(const QString &text, int picture, const QString &start = "09:00",
                      const QString &end = "", const QString &date = "14.12.2026")
{
    ListViewItem row;
    row.caption = text;
    row.imageIndex = picture;
    row.subItems = {date, start, end, QStringLiteral("Raum 3"), QStringLiteral("0"), QString(), QString()};
    return row;
}

// Creates the window lazily, so that a test can fill the lists first and can get a second window
// once the first is gone. m_window is a QPointer and turns null by itself when the window is
// deleted; windowFreed() and window() both rely on that.
class ReminderWindowTest : public ReminderWindowTestBase
{
protected:
    void TearDown() override
    {
        // The window works on the manager's lists, so it goes before the base class tears down. If
        // a test has already freed it, the pointer is null and delete does nothing. Terminating is
        // global and would otherwise leak into the next test.
        delete m_window.data();
        Terminating = false;
        ReminderWindowTestBase::TearDown();
    }
    ReminderManager &lists() { return manager(clock); }
    ReminderWindow &window()
    {
        if (!m_window) {
            m_window = new ReminderWindow(lists());
            // The lambda reads the fixture's member on each call, so a test can move the time by
            // assigning to clock after the window exists.
            m_window->Clock = [this] { return clock; };
            m_window->OnSendCommand = [this](QObject *, const CommandMessage &m) { commands << m; };
        }
        return *m_window;
    }
    ListViewData &rows(ReminderManager::List which) { return lists().list(which); }
    // Runs the deferred deletion of a closed window.
    bool windowFreed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_window.isNull();
    }
    // Reads a list back from the user folder, so that a test sees what was saved and not what is
    // in memory. The result starts as a copy of the matching list to take over its setup; its rows
    // are cleared, so those found afterwards come from the file.
    ListViewData file(const char *name, ReminderManager::List like)
    {
        ListViewData f = rows(like);
        f.items.clear();
        LoadListView(f, userDir + QLatin1String(name), false);
        return f;
    }

    TDateTime clock = dt(2026, 12, 14, 11, 0);
    QList<CommandMessage> commands;
    QPointer<ReminderWindow> m_window;
};

TEST_F(ReminderWindowTest, SnoozingReplacesTheSameWarningButNotAnotherTask)
{
    clock = dt(2026, 12, 14, 10, 15, 40);
    // The two warnings share picture 6, the two tasks share picture 16, and within each pair only
    // the text differs. Snoozing Warnung B must push out Warnung A, while both tasks stay.
    rows(ReminderManager::Reminders).items = {reminder("Warnung A", 6), reminder("Aufgabe 1", 16),
                                              reminder("Warnung B", 6), reminder("Aufgabe 2", 16)};
    TReminderPage &page = *window().tabErinnerungen;
    page.RefreshList();
    // Each snooze takes its row off the list and the next one moves up to index 0, so four rounds
    // work through all four rows.
    for (int i = 0; i < 4; ++i) {
        page.SelectIndex(0);
        page.ccbZeit->setCurrentIndex(14); // "4 Tage"
        page.btnRememberAgainClick();
    }
    EXPECT_TRUE(rows(ReminderManager::Reminders).items.isEmpty());
    const ListViewData snoozed = file("Wiederholen.lst", ReminderManager::Snoozed);
    QStringList texts;
    for (const ListViewItem &r : snoozed.items)
        texts << r.caption;
    EXPECT_EQ(texts, QStringList({"Aufgabe 1", "Warnung B", "Aufgabe 2"}));
    ASSERT_FALSE(snoozed.items.isEmpty());
    // Column 4 keeps the index of the period and column 7 the due time worked out from it:
    // 10:15:40 counts as 10:16, and four days later is 18.12.2026 10:16:00.
    EXPECT_EQ(snoozed.items[0].subItems.value(4), "14");
    EXPECT_EQ(snoozed.items[0].subItems.value(7), "18.12.2026 10:16:00");
    EXPECT_TRUE(file("Erinnern.lst", ReminderManager::Reminders).items.isEmpty());
}

TEST_F(ReminderWindowTest, APlannedActivityIsTakenOverWithItsEndReminder)
{
    // Two equal rows, so that the same plan can be taken over twice, first with the actual time
    // and then by the plan.
    rows(ReminderManager::Reminders).items = {reminder("Projekt¯Review", 0, "09:00", "10:30"),
                                              reminder("Projekt¯Review", 0, "09:00", "10:30")};
    TReminderPage &page = *window().tabErinnerungen;
    page.RefreshList();
    page.SelectIndex(0);
    EXPECT_EQ(page.lblBeginn->text(), "Geplant am 14.12.2026 von 09:00 Uhr bis 10:30 Uhr");
    EXPECT_EQ(page.btnPlanzeit->text(), text(3453));
    ASSERT_TRUE(page.btnIstzeit->isEnabled());

    // With the actual time at 11:00 the planned 1:30 run from now.
    page.UebernehmenClick(false);
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0], CommandMessage({"ACTIVITY", "NEU", "Projekt¯Review", "Raum 3"}));
    ListViewData snoozed = file("Wiederholen.lst", ReminderManager::Snoozed);
    ASSERT_EQ(snoozed.items.size(), 1);
    EXPECT_EQ(snoozed.items[0].imageIndex, 11);
    EXPECT_EQ(snoozed.items[0].subItems.value(7), "14.12.2026 12:30:00");
    // Just the row taken over may go, although its twin has the same content; the second half of
    // the test needs that twin.
    EXPECT_EQ(rows(ReminderManager::Reminders).items.size(), 1) << "the taken-over reminder goes";

    // By the plan: the begin goes along, the end is the planned one, and the earlier end
    // reminder is replaced.
    page.SelectIndex(0);
    ASSERT_TRUE(page.btnPlanzeit->isEnabled());
    page.UebernehmenClick(true);
    ASSERT_EQ(commands.size(), 2);
    // Taken over by the plan, the command has a fifth field with the begin. The command for the
    // actual time above leaves it out.
    EXPECT_EQ(commands[1],
              CommandMessage({"ACTIVITY", "NEU_MIT_BEGINN", "Projekt¯Review", "Raum 3", "09:00"}));
    snoozed = file("Wiederholen.lst", ReminderManager::Snoozed);
    ASSERT_EQ(snoozed.items.size(), 1);
    // The planned end 10:30 lies before the clock's 11:00 and is still stored as it stands.
    EXPECT_EQ(snoozed.items[0].subItems.value(7), "14.12.2026 10:30:00");

    // While the chooser waits for an answer, the actual time answers it; without an end
    // nothing is scheduled.
    rows(ReminderManager::Reminders).items = {reminder("Telefon", 0, "11:00", "")};
    page.ChooserExists = [] { return true; };
    // The rows were replaced directly in the manager's list, behind the page's back, so the page
    // is filled anew before a row is selected.
    page.RefreshList();
    page.SelectIndex(0);
    EXPECT_EQ(page.lblBeginn->text(), "Geplant am 14.12.2026 ab 11:00 Uhr");
    EXPECT_FALSE(page.btnPlanzeit->isEnabled());
    page.UebernehmenClick(false);
    EXPECT_EQ(commands.last(), CommandMessage({"ACTIVITY", "UPDATE", "Telefon", "Raum 3"}));
    // The 10:30 end reminder of the earlier activity is gone as well, although the new activity
    // brings no end to put in its place.
    EXPECT_TRUE(rows(ReminderManager::Snoozed).items.isEmpty());
}

TEST_F(ReminderWindowTest, DeletingTheLastReminderClosesTheWindowOnlyWhenTheUserDidNotOpenIt)
{
    rows(ReminderManager::Reminders).items = {reminder("Info", 4)};
    window().show();
    window().tabErinnerungen->RefreshList();
    window().tabErinnerungen->SelectIndex(0);
    window().tabErinnerungen->btnDeleteClick();
    // The window's deletion is only posted when it closes. windowFreed() delivers it first and
    // then looks at the pointer.
    EXPECT_TRUE(windowFreed());

    rows(ReminderManager::Reminders).items = {reminder("Info", 4)};
    // The first window is gone, so this call makes a new one. The mark is set before the last row
    // is deleted, since that is when it decides between closing and staying.
    window().SetOpenedByUser();
    window().show();
    window().tabErinnerungen->SelectIndex(0);
    window().tabErinnerungen->btnDeleteAllClick();
    EXPECT_FALSE(windowFreed());
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(window().tabErinnerungen->btnDeleteAll->isEnabled());
}

TEST_F(ReminderWindowTest, ClosingHidesWhileSomethingIsWatchedAndAnOpenEditorKeepsIt)
{
    // taskRow gives a ticked row, and the tick is what counts: once it is removed further down,
    // the same row no longer holds the window.
    rows(ReminderManager::Tasks).items = {taskRow("Bericht", "-", "20.12.2026", everyRule(1, 2))};
    window().show();
    window().close();
    EXPECT_FALSE(windowFreed());
    EXPECT_FALSE(window().isVisible()) << "a ticked task hides the window";

    bool shownWhileEditing = false;
    window().show();
    // Takes the place of the editor dialog. It closes the window from inside the callback, while
    // the page still counts the editor as open, and notes whether the window stayed visible. It
    // returns false and no count-down may come of it, or the last close would hide the window
    // instead of freeing it.
    window().tabCountDown->RunEditor = [&](CountDownPlanDialog &) {
        window().close();
        shownWhileEditing = window().isVisible();
        return false;
    };
    window().tabCountDown->btnCDNeuClick();
    EXPECT_TRUE(shownWhileEditing);
    EXPECT_FALSE(windowFreed());

    rows(ReminderManager::Tasks).items[0].checked = false;
    window().close();
    EXPECT_TRUE(windowFreed()) << "nothing left to watch";
}

TEST_F(ReminderWindowTest, ALanguageSwitchKeepsTheChosenPeriod)
{
    rows(ReminderManager::Reminders).items = {reminder("Lauf", 10), reminder("Woche", 18)};
    TReminderPage &page = *window().tabErinnerungen;
    page.RefreshList();
    page.SelectIndex(0);
    page.ccbZeit->setCurrentIndex(7);
    // Choosing a period writes its index into the row at once, without a snooze.
    EXPECT_EQ(rows(ReminderManager::Reminders).items[0].subItems[4], "7");
    LanguageOffset = 10000;
    window().ReloadTexts();
    // The period is kept as an index and not as text, so 7 still fits after the entry has become
    // "2 hours".
    EXPECT_EQ(page.ccbZeit->currentIndex(), 7);
    EXPECT_EQ(page.ccbZeit->currentText(), "2 hours");
    EXPECT_EQ(window().pcntErinnern->tabText(0), "Reminders [F5]");
    EXPECT_EQ(page.lstErinnerung->headerItem()->text(0), "Activity");
    EXPECT_EQ(page.btnIstzeit->text(), text(3493)) << "the mini-timer's open button, in English";
    // This row has picture 18, for which the same button opens the weekly overview. Going to it
    // and back also shows that the period belongs to the row and not to the box.
    page.SelectIndex(1);
    EXPECT_EQ(page.btnIstzeit->text(), "Open &Weekly Overview");
    page.SelectIndex(0);
    EXPECT_EQ(page.ccbZeit->currentIndex(), 7) << "the row keeps its period";
}

TEST_F(ReminderWindowTest, ALanguageSwitchWritesTheCountDownTimesAnew)
{
    ListViewItem countDown;
    countDown.caption = "Urlaub";
    // Column 1 is the expiry, three days after the clock. Column 3, the time left as text, starts
    // empty, so whatever the test finds there was written by ReloadTexts.
    countDown.subItems = {"", RowDateTime(clock + 3), "", "", "F 0 0 0 0 0 0 ", "", ""};
    rows(ReminderManager::CountDowns).items = {countDown};
    window();
    const auto shown = [this] {
        QTreeWidgetItem *row = window().tabCountDown->lstTimers->topLevelItem(0);
        // The view puts the caption in column 0, so sub-item 3 of the row is column 4 here.
        return row ? row->text(4) : QString();
    };
    // English first and then German: the second round has to replace a text that is already there,
    // not just fill an empty one.
    for (int language : {LanguageEnglish, LanguageGerman}) {
        LanguageOffset = language;
        window().ReloadTexts();
        const QString days = text(5145) + u' ';
        EXPECT_EQ(rows(ReminderManager::CountDowns).items[0].subItems[3], "3 " + days) << language;
        EXPECT_EQ(shown(), "3 " + days) << language;
    }
}

TEST_F(ReminderWindowTest, AtTheProgramEndTheWindowGoesAndUnsavedCountDownsAreStillWritten)
{
    ListViewItem saved, edited;
    WriteCountDownRow(saved, "Alt", dt(2027, 1, 1, 9, 0), "T 0 0 0 0 0 0 ");
    WriteCountDownRow(edited, "Neu", dt(2027, 2, 1, 9, 0), "T 0 0 0 0 0 0 ");
    rows(ReminderManager::CountDowns).items = {saved};
    // From here the file holds one row. The second is added in memory only, and the page is told
    // of the change by hand because the test bypasses its editor.
    ASSERT_TRUE(lists().SaveList(ReminderManager::CountDowns));
    rows(ReminderManager::CountDowns).items << edited;
    window().tabCountDown->MarkCountDownsChanged();
    window().show();

    // Closing during the day leaves the unsaved edit for the user's save ...
    window().close();
    EXPECT_EQ(file("CountDown.lst", ReminderManager::CountDowns).items.size(), 1);
    // ... and at the end the window goes, the edit is not lost.
    Terminating = true;
    window().show();
    window().close();
    EXPECT_TRUE(windowFreed());
    // The window and its page no longer exist at this point, so writing the second row cannot
    // depend on them.
    lists().SaveAtProgramEnd();
    EXPECT_EQ(file("CountDown.lst", ReminderManager::CountDowns).items.size(), 2);
}

TEST_F(ReminderWindowTest, F5ToF7PickTheTabsAndTheListsKeepTheirColumnWidths)
{
    rows(ReminderManager::Reminders).items = {reminder("Lauf", 10)};
    ReminderWindow &w = window();
    w.show();
    QApplication::setActiveWindow(&w);
    // Qt passes shortcut keys only to the active window, so the key clicks below have to wait for
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // F5 comes last, when another tab is in front, so that it too has to change the page to pass.
    const std::pair<Qt::Key, QWidget *> keys[] = {
        {Qt::Key_F6, w.tabErledigungen}, {Qt::Key_F7, w.tabCountDown}, {Qt::Key_F5, w.tabErinnerungen}};
    for (const auto &[key, page] : keys) {
        QTest::keyClick(&w, key);
        EXPECT_EQ(w.pcntErinnern->currentWidget(), page) << QKeySequence(key).toString().toStdString();
    }

    w.tabErledigungen->lstAufgabe->header()->resizeSection(2, 123);
    w.tabCountDown->lstTimers->header()->resizeSection(1, 77);
    // With Terminating set, the close frees the window whatever its lists hold. The window made
    // afterwards is a new object and can know the widths only from the file.
    Terminating = true;
    w.close();
    ASSERT_TRUE(windowFreed());
    Terminating = false;

    const TMemIniFile pos(FormPosFileName(UserDir));
    // Each list has its own section, and the number in the key is the view's column: column 2 was
    // set to 123 and column 1 of the count-downs to 77.
    EXPECT_EQ(pos.ReadInteger("ToDo-List", "Width2", 0), 123);
    EXPECT_EQ(pos.ReadInteger("CountDown-List", "Width1", 0), 77);
    ReminderWindow &again = window();
    EXPECT_EQ(again.tabErledigungen->lstAufgabe->header()->sectionSize(2), 123);
    EXPECT_EQ(again.tabCountDown->lstTimers->header()->sectionSize(1), 77);
}

// Widths stored by an earlier session that saw shorter texts (or a smaller font, or the
// other language) do not cut the texts a new session shows: "Re...", "17...", "08:...".
TEST_F(ReminderWindowTest, StoredWidthsTooNarrowForTheTextsGrowToThem)
{
    {
        // The narrow widths of 18 pixels have to be on disk before window() is called for the
        // first time, so that the window finds them as an earlier session's.
        TMemIniFile pos(FormPosFileName(UserDir));
        for (int c = 0; c < 5; ++c)
            pos.WriteInteger(QStringLiteral("Reminder-List"), QStringLiteral("Width%1").arg(c), 18);
        ASSERT_TRUE(pos.UpdateFile());
    }
    rows(ReminderManager::Reminders).items = {reminder("Rechnungen an die Buchhaltung", 10, "08:30", "17:45")};
    ReminderWindow &w = window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTreeWidget *list = w.tabErinnerungen->lstErinnerung;
    // What each column's text needs: the width its own fit gives it, measured on a twin list.
    const auto needed = [list](int c) {
        QTreeWidget twin;
        twin.setFont(list->font());
        twin.setRootIsDecorated(list->rootIsDecorated());
        twin.setIndentation(list->indentation());
        twin.setIconSize(list->iconSize());
        twin.setColumnCount(list->columnCount());
        // An item can belong to one tree only, so the twin gets a clone, which it deletes along
        // with itself. Font, decoration, indentation and icon size are copied above because they
        // all add to the width a column needs.
        twin.addTopLevelItem(list->topLevelItem(0)->clone());
        twin.resizeColumnToContents(c);
        return twin.columnWidth(c);
    };
    for (int c = 0; c < 4; ++c)
        EXPECT_GE(list->header()->sectionSize(c), needed(c)) << c;
    // A minute check's refill keeps them so.
    w.RefreshLists();
    for (int c = 0; c < 4; ++c)
        EXPECT_GE(list->header()->sectionSize(c), needed(c)) << c;
}

// Drags the border at the right end of a list's last column by dx pixels, as a user does.
void dragLastBorder(QHeaderView *header, int dx)
{
    const int last = header->count() - 1;
    // The point lies on the last pixel of the last section, at half height, where the header takes
    // a press as gripping the border and not as a click on the section.
    const QPoint from(header->sectionViewportPosition(last) + header->sectionSize(last) - 1,
                      header->height() / 2);
    const QPoint to = from + QPoint(dx, 0);
    QWidget *area = header->viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    // A move during a drag names no button as its cause but carries the left one as held down.
    // Without the held button the header would not go on resizing. It goes to the viewport, where
    // the header receives its mouse input.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), area->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
}

// The columns a list keeps hidden (a reminder's program and parameters, a task's interval
// and the rest, a count-down's marker) are no sections of its view, so no border opens them;
// the border after the last visible column widens that column, and the width stays when the
// list is filled anew (as the minute check does) and when the window is made again.
TEST_F(ReminderWindowTest, HiddenColumnsNeverOpenAndTheLastVisibleColumnKeepsTheWidthDraggedOpen)
{
    ListViewItem withProgram = reminder("Lauf", 10);
    // Distinct values for the two hidden columns, so that the search through the shown cells
    // further down would find them if they appeared.
    withProgram.subItems[5] = QStringLiteral("/opt/plan/start.sh");
    withProgram.subItems[6] = QStringLiteral("--verbose");
    rows(ReminderManager::Reminders).items = {withProgram};
    rows(ReminderManager::Tasks).items = {taskRow("Backup", "", "15.12.2026 08:00", everyRule(1, 2))};
    ReminderWindow &w = window();
    w.resize(700, 400);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // visible counts the caption column too, so the last visible section has the index visible -
    // 1.
    const struct {
        QWidget *page;
        QTreeWidget *list;
        int visible;
    } lists[] = {{w.tabErinnerungen, w.tabErinnerungen->lstErinnerung, 5},
                 {w.tabErledigungen, w.tabErledigungen->lstAufgabe, 7},
                 {w.tabCountDown, w.tabCountDown->lstTimers, 5}};
    QList<int> widened;
    for (const auto &l : lists) {
        w.SelectPage(l.page);
        QHeaderView *header = l.list->header();
        // count() includes sections that are merely hidden, so equality shows that the view has no
        // such columns at all.
        ASSERT_EQ(header->count(), l.visible) << l.list->objectName().toStdString();
        const int before = header->sectionSize(l.visible - 1);
        dragLastBorder(header, 90);
        // The width must grow by the full 90 pixels: neither stretching nor fitting to the
        // contents may take back part of the drag.
        EXPECT_EQ(header->sectionSize(l.visible - 1), before + 90) << l.list->objectName().toStdString();
        EXPECT_EQ(header->count(), l.visible);
        widened << header->sectionSize(l.visible - 1);
    }
    QTreeWidgetItem *shown = w.tabErinnerungen->lstErinnerung->topLevelItem(0);
    ASSERT_TRUE(shown);
    for (int c = 0; c < shown->columnCount(); ++c)
        for (const QString &hidden : {withProgram.subItems[5], withProgram.subItems[6]})
            EXPECT_NE(shown->text(c), hidden) << c;

    w.RefreshLists();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lists[i].list->header()->sectionSize(lists[i].visible - 1), widened[i])
            << lists[i].list->objectName().toStdString();

    Terminating = true;
    w.close();
    ASSERT_TRUE(windowFreed());
    Terminating = false;
    ReminderWindow &again = window();
    // The same size as in the first session, so that a different window size cannot be the reason
    // for a different column width.
    again.resize(700, 400);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.tabErinnerungen->lstErinnerung->header()->sectionSize(4), widened[0]);
}

} // namespace
