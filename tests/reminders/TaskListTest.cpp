#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../common/CollectedMessages.h"
#include "../common/QtPrinters.h"
#include "../common/ShownBoxes.h"
#include "ManagerFixture.h"
#include "TaskRows.h"
#include "foundation/Format.h"
#include "foundation/Texts.h"
#include "reminders/TaskList.h"
#include "reminders/TaskListPage.h"
#include "reminders/TaskPlanDialog.h"

namespace
{

// Expected dates are counted from here: a weekly task carried out today is next due on 11.05.2026.
const TDateTime ListNow = dt(2026, 5, 4, 10, 0); // a Monday

// The "-" says that it has not been carried out yet. Completing such a row marks it done, whereas
// one with everyRule(1, 2) moves on by a week.
ListViewItem oneTime(const QString &text, const QString &date)
{
    ListViewItem row = taskRow(text, QStringLiteral("-"), date, TaskPlanValues::DefaultEditorRule());
    return row;
}

TEST(TaskListOrder, ColumnsCompareAsTheirKindsSay)
{
    // Takes the priority before the two dates, while taskRow wants it last. Columns count from the
    // text as 0, so column n shows subItems[n - 1]: 1 is the priority, 4 the last execution, 5 the
    // weekday and 6 the date of the next one.
    const auto row = [](const char *text, const char *priority, const char *last, const char *next) {
        ListViewItem r =
            taskRow(QLatin1String(text), QLatin1String(last), QLatin1String(next), everyRule(1, 2),
                    QStringLiteral("00:00"), QStringLiteral("-"), QLatin1String(priority));
        return r;
    };
    // 10.05.2026 is a Sunday, 11.05.2026 a Monday.
    const ListViewItem sunday = row("b", "2", "01.05.2026", "10.05.2026");
    const ListViewItem monday = row("a", "1", "02.05.2026", "11.05.2026");
    // Neither date can be read. The capital "C" would sort before "a" if case counted.
    const ListViewItem broken = row("C", "3", "x", "nie");
    struct Case {
        const char *name;
        const ListViewItem &a, &b;
        int column, expected;
    } cases[] = {
        {"weekday of the next date: Monday before Sunday", monday, sunday, 5, -1},
        {"date of the next date", sunday, monday, 6, -1},
        {"date of the last execution", monday, sunday, 4, 1},
        {"an unreadable date counts as 0", broken, sunday, 6, -1},
        {"text without regard to case", monday, broken, 0, -1},
        {"priority", sunday, monday, 1, 1},
    };
    // -1 puts the first row before the second. Columns 5 and 6 show the same date but order it
    // differently: 11.05. comes first as a Monday, yet after 10.05. as a date.
    for (const Case &c : cases)
        EXPECT_EQ(CompareTaskRows(c.a, c.b, c.column), c.expected) << c.name;
    // Equal in the column: the priority decides, except in the priority column itself.
    ListViewItem tieA = row("x", "3", "01.05.2026", "10.05.2026"),
                 tieB = row("x", "1", "01.05.2026", "10.05.2026");
    // The dates are equal, so priority 3 against 1 decides and gives 1. Column 0 ties in the same
    // way.
    EXPECT_EQ(CompareTaskRows(tieA, tieB, 6), 1);
    EXPECT_EQ(CompareTaskRows(tieA, tieB, 0), 1);

    ListViewData list;
    list.items = {sunday, broken, monday};
    // The row without a readable date has no weekday and comes first, then Monday's "a" and
    // Sunday's "b". Descending turns this round.
    SortTaskRows(list, 5, false);
    QStringList order;
    for (const ListViewItem &r : list.items)
        order << r.caption;
    EXPECT_EQ(order, QStringList({"C", "a", "b"}));
    SortTaskRows(list, 5, true);
    EXPECT_EQ(list.items.first().caption, "b");
}

// Manager and page are made on first use, the page on top of the manager, so tests reach them
// through make(), page() and tasks() and not through the pointers, which may still be empty.
class TaskList : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        LanguageOffset = 0;
    }
    ReminderManager &make()
    {
        if (!m_manager) {
            ReminderManager::Host h = host();
            // Collects the texts whose speech is to be dropped, so the tests need no speech queue.
            h.removeSpeech = [this](const QString &t) { removedSpeech << t; };
            m_manager = std::make_unique<ReminderManager>(userDir, &settings, h);
            m_manager->Create(ListNow, userDir + QStringLiteral("tymclock.ini"));
        }
        return *m_manager;
    }
    TTaskListPage &page()
    {
        if (!m_page) {
            m_page = std::make_unique<TTaskListPage>(make());
            // Reads the member at each call, so a test moves the time by assigning to clock.
            m_page->Clock = [this] { return clock; };
            // Without a fillEditor the dialog counts as cancelled. The counter shows whether an
            // editor was opened at all.
            m_page->RunEditor = [this](TaskPlanDialog &editor) {
                ++editorsShown;
                return fillEditor ? fillEditor(editor) : false;
            };
        }
        return *m_page;
    }
    ListViewData &tasks() { return make().list(ReminderManager::Tasks); }
    ListViewData fileRows()
    {
        ListViewData file = tasks(); // the list's form: columns and ticks
        // The copy brings the rows in memory along; they must go, or they could be taken for rows
        // of the file.
        file.items.clear();
        LoadListView(file, userDir + "ToDo.lst", false);
        return file;
    }

    TDateTime clock = ListNow;
    QStringList removedSpeech;
    std::function<bool(TaskPlanDialog &)> fillEditor;
    int editorsShown = 0;
    // Being a member of the derived class, the page is destroyed before the base class's manager,
    // to which it was given a reference.
    std::unique_ptr<TTaskListPage> m_page;
};

TEST_F(TaskList, NewCopiedAndChangedTasksBecomeRows)
{
    // The blanks around both texts are there to be trimmed before they reach the row.
    fillEditor = [](TaskPlanDialog &e) {
        e.edtAufgabe->setText("  Bericht ");
        e.edtKommentar->setText(" monatlich ");
        return true;
    };
    page().btnNeuClick();
    ASSERT_EQ(tasks().items.size(), 1);
    // A reference into the list, not used after the append below, which may move the rows.
    ListViewItem &added = tasks().items[0];
    EXPECT_EQ(added.caption, "Bericht");
    EXPECT_EQ(added.subItems[1], "monatlich");
    EXPECT_EQ(added.subItems[0], "2");
    EXPECT_EQ(added.subItems[3], "04.05.2026"); // the last execution: today
    EXPECT_EQ(added.subItems[5], "11.05.2026"); // weekly
    EXPECT_EQ(added.subItems[4], "Mo");
    EXPECT_TRUE(added.checked);
    EXPECT_TRUE(make().tasksChanged());
    EXPECT_TRUE(page().btnSave->isEnabled());
    EXPECT_TRUE(page().TabCaption().startsWith("* "));

    // A copy of a done one-time task is not done.
    tasks().items.append(oneTime("Anruf", "05.05.2026 14:30"));
    tasks().items.last().imageIndex = TaskDone;
    tasks().items.last().checked = false;
    // The row was changed behind the page's back, so the tree has to be rebuilt before its second
    // item can be selected.
    page().RefreshList();
    page().lstAufgabe->setCurrentItem(page().lstAufgabe->topLevelItem(1));
    // The source row is unticked and done, yet the editor for the copy opens with the task active.
    fillEditor = [](TaskPlanDialog &e) {
        EXPECT_EQ(e.panArt->text(), text(5172));
        EXPECT_TRUE(e.cbxAktiv->isChecked());
        EXPECT_FALSE(e.cbxMehrfach->isChecked()); // picture 3 gives "-"
        return true;
    };
    page().btnKopiereClick();
    ASSERT_EQ(tasks().items.size(), 3);
    EXPECT_EQ(tasks().items[2].caption, "Anruf");
    EXPECT_EQ(tasks().items[2].subItems[3], "-");
    EXPECT_EQ(tasks().items[2].subItems[5], "05.05.2026 14:30");
    EXPECT_NE(tasks().items[2].imageIndex, TaskDone);

    // Changing an ended task makes it a normal one; a cancelled editor changes nothing.
    tasks().items[0].imageIndex = TaskEnded;
    page().RefreshList();
    page().lstAufgabe->setCurrentItem(page().lstAufgabe->topLevelItem(0));
    // The text is typed in but the dialog is cancelled, so the row must keep its old caption.
    fillEditor = [](TaskPlanDialog &e) {
        e.edtAufgabe->setText("Bericht neu");
        return false;
    };
    page().btnAendernClick();
    EXPECT_EQ(tasks().items[0].caption, "Bericht");
    fillEditor = [](TaskPlanDialog &e) {
        EXPECT_EQ(e.panArt->text(), text(5173));
        e.edtAufgabe->setText("Bericht neu");
        return true;
    };
    page().btnAendernClick();
    // The row is replaced in place: still three, and the ended mark gives way to pending.
    EXPECT_EQ(tasks().items.size(), 3);
    EXPECT_EQ(tasks().items[0].caption, "Bericht neu");
    EXPECT_EQ(tasks().items[0].imageIndex, TaskPending);
}

TEST_F(TaskList, DoneRemovesRemindersSpeechAndReachesTheFile)
{
    tasks().items = {oneTime("Anruf", "04.05.2026 09:00"),
                     taskRow("Bericht", "27.04.2026 08:00", "04.05.2026 08:00", everyRule(1, 2))};
    // Saving first leaves no edit pending, so after the completion the file and the rows agree and
    // no mark remains.
    ASSERT_TRUE(make().SaveTasks());
    // Both reminders have the same text and differ in kind. Only the task's may go when the task
    // is done.
    make().AddReminder("Anruf", "04.05.2026", "09:00", "", "", "0", "", "", KindTask1 + 1, false, false);
    make().AddReminder("Anruf", "04.05.2026", "09:00", "", "", "0", "", "", KindMiniTimer, false, false);
    ListViewItem snoozed;
    snoozed.caption = "Anruf";
    snoozed.imageIndex = 16;
    snoozed.subItems = QStringList(8, QString());
    make().list(ReminderManager::Snoozed).items << snoozed;

    // One call marks the row done and unticked, enters the time, and clears the speech, the
    // snoozed entry and the task's reminder, all found by the text.
    page().TaskDone("Anruf");
    const ListViewItem &done = tasks().items[0];
    EXPECT_EQ(done.imageIndex, TaskDone);
    EXPECT_FALSE(done.checked);
    EXPECT_EQ(done.subItems[3], "04.05.2026 10:00");
    EXPECT_EQ(removedSpeech, QStringList({"Anruf"}));
    EXPECT_EQ(captions(ReminderManager::Snoozed), QStringList());
    ASSERT_EQ(make().list(ReminderManager::Reminders).items.size(), 1); // the mini-timer's stays
    EXPECT_EQ(make().list(ReminderManager::Reminders).items[0].imageIndex, 10);
    EXPECT_EQ(fileRows().items[0].imageIndex, TaskDone); // written at once: nothing else was pending
    EXPECT_FALSE(make().tasksChanged());

    // Twice: still done, the later time. The recurring one advances a week from now.
    clock = ListNow + EncodeTime(1, 30, 0);
    page().TaskDone("Anruf");
    EXPECT_EQ(tasks().items[0].imageIndex, TaskDone);
    EXPECT_EQ(tasks().items[0].subItems[3], "04.05.2026 11:30");
    // It was due at 08:00 and is done at 11:30. The last execution takes the clock's time, while
    // the next keeps the planned hour: 11.05.2026 08:00.
    page().TaskDone("Bericht");
    EXPECT_EQ(tasks().items[1].subItems[3], "04.05.2026 11:30");
    EXPECT_EQ(tasks().items[1].subItems[5], "11.05.2026 08:00");
    EXPECT_EQ(fileRows().items[1].subItems[5], "11.05.2026 08:00");
    // A text no row has still drops its speech.
    page().TaskDone("Unbekannt");
    EXPECT_EQ(removedSpeech.last(), "Unbekannt");
}

TEST_F(TaskList, ACompletionReachesTheFileWhileOtherEditsWait)
{
    // The saved state both rows start from; the file is compared with it after one edit and one
    // completion.
    tasks().items = {oneTime("Anruf", "04.05.2026 09:00"),
                     taskRow("Bericht", "27.04.2026 08:00", "04.05.2026 08:00", everyRule(1, 2))};
    ASSERT_TRUE(make().SaveTasks());
    // An edit that is not saved: the second row unticked, a row deleted... here: unticked.
    page().lstAufgabe->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // Unticking the tree item is enough to change the manager's row and set the mark, with no
    // button involved.
    ASSERT_TRUE(make().tasksChanged());
    EXPECT_FALSE(tasks().items[1].checked);

    // Writing the whole list here would save the unticked row too. Only the completed row may
    // change in the file, and the mark has to stay for the other edit.
    page().TaskDone("Anruf");
    const ListViewData file = fileRows();
    EXPECT_EQ(file.items[0].imageIndex, TaskDone); // the completion is in the file
    EXPECT_EQ(file.items[0].subItems[3], "04.05.2026 10:00");
    EXPECT_TRUE(file.items[1].checked); // the edit is not
    EXPECT_TRUE(make().tasksChanged()); // and stays marked
    EXPECT_TRUE(page().btnSave->isEnabled());
    EXPECT_TRUE(page().TabCaption().startsWith("* "));
    // An explicit save writes the waiting edit as well and clears the mark.
    page().btnSaveClick();
    EXPECT_FALSE(fileRows().items[1].checked);
    EXPECT_FALSE(make().tasksChanged());
}

TEST_F(TaskList, AFailedSaveShowsTheFileAndKeepsTheMark)
{
    tasks().items = {oneTime("Anruf", "04.05.2026 09:00")};
    page().MarkTasksChanged();
    // A folder with the file's name makes the save fail, and the error names the path. The mark
    // and the button must stay, or the unsaved rows would seem to be stored.
    ASSERT_TRUE(QDir(userDir).mkdir("ToDo.lst")); // a folder where the file should go
    page().btnSaveClick();
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.last(), Format(text(107), {userDir + "ToDo.lst"}));
    EXPECT_TRUE(make().tasksChanged());
    EXPECT_TRUE(page().btnSave->isEnabled());
}

TEST_F(TaskList, TheListKeepsAtMostAThousandAndOneRows)
{
    CollectedMessages messages;
    // Fills the list to one row below the limit, so the next new task is the last one that fits.
    for (int i = 0; i < ReminderListMaxRows - 1; ++i)
        tasks().items << oneTime(QStringLiteral("t%1").arg(i), "05.05.2026");
    fillEditor = [](TaskPlanDialog &e) {
        e.edtAufgabe->setText("letzte");
        return true;
    };
    page().btnNeuClick();
    EXPECT_EQ(tasks().items.size(), ReminderListMaxRows); // carried out, then the warning
    EXPECT_EQ(messages.shown, QStringList({text(8255)}));
    EXPECT_TRUE(text(8255).contains("1.001"));
    // The limit is written into the text of each language with its own thousands separator.
    LanguageOffset = LanguageEnglish;
    EXPECT_TRUE(text(8255).contains("1,001"));
    LanguageOffset = 0;
    // In a full list both buttons refuse before opening an editor, so the count stays at 1 and
    // each adds the same message.
    page().btnNeuClick();
    page().btnKopiereClick();
    EXPECT_EQ(editorsShown, 1);
    EXPECT_EQ(tasks().items.size(), ReminderListMaxRows);
    EXPECT_EQ(messages.shown.mid(1), QStringList({text(3888), text(3888)}));
    // The box the user reads says under its caption that no more go in.
    ShownBoxes boxes;
    page().btnNeuClick();
    EXPECT_EQ(boxes.shown, QStringList{text(3889) + u'|' + text(3888)});
    EXPECT_EQ(editorsShown, 1);
}

TEST_F(TaskList, SortingMarksTheListChanged)
{
    tasks().items = {taskRow("b", "01.05.2026", "10.05.2026", everyRule(1, 2)),
                     taskRow("a", "02.05.2026", "11.05.2026", everyRule(1, 2))};
    // Column 5 sorts by weekday: "a" on Monday 11.05. comes before "b" on Sunday 10.05. A second
    // click on the same column reverses the order.
    page().lstAufgabeColumnClick(5);
    EXPECT_EQ(tasks().items[0].caption, "a"); // Monday before Sunday
    // The order of the rows counts as an edit, so sorting alone sets the mark.
    EXPECT_TRUE(make().tasksChanged());
    page().lstAufgabeColumnClick(5);
    EXPECT_EQ(tasks().items[0].caption, "b");
    EXPECT_TRUE(page().SortDescending);
}

} // namespace
