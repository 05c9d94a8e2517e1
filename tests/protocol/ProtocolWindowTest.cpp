#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "../common/TestFiles.h"
#include "../common/WaitUntil.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "platform/DesktopOpen.h"
#include "protocol/CurrentMonthPage.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearGrid.h"
#include "settings/MaskEdit.h"

namespace
{

class ProtocolWindowTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        w = std::make_unique<ProtocolWindow>(store);
        w->CurrentYearKinds = kinds;
        store.Options = options;
        store.LoadCurrentMonth();
        store.TodayBeginText = "8:00";
        store.TodayPauseText = "0:30";
        store.TodayPlannedText = "8:00";
    }
    MonthStore store;
    std::unique_ptr<ProtocolWindow> w;
};

TEST_F(ProtocolWindowTest, SavingTodayWritesTheRunningDay)
{
    WorkDayRunning = true;
    TickNow = 16.5 / 24;
    store.TodayCellEdited.begin = true; // the user typed another begin
    w->CurrentMonth.setCell(20, MonthGrid::colBegin, "7:30");
    w->CurrentMonth.Unsaved = true;
    ASSERT_TRUE(store.SaveCurrentMonth(true, 2024, 3, 20));
    EXPECT_FALSE(w->CurrentMonth.Unsaved);
    EXPECT_FALSE(store.TodayCellEdited.begin);
    EXPECT_EQ(w->CurrentMonth.cell(20, MonthGrid::colEnd), "16:30");

    // Read back in a new window: the day is there.
    MonthStore againStore;
    ProtocolWindow again(againStore);
    again.CurrentYearKinds = kinds;
    againStore.Options = options;
    againStore.LoadCurrentMonth();
    EXPECT_EQ(again.CurrentMonth.cell(20, MonthGrid::colBegin), "7:30");
    EXPECT_EQ(again.CurrentMonth.cell(20, MonthGrid::colWorked), "8:30");
}

// The clock saves the stored day after midnight: a running day is closed at midnight.
TEST_F(ProtocolWindowTest, APastDayStillRunningEndsAtMidnight)
{
    WorkDayRunning = true;
    TodayDay = 21;
    ASSERT_TRUE(store.SaveCurrentMonth(false, 2024, 3, 20));
    EXPECT_EQ(w->CurrentMonth.cell(20, MonthGrid::colEnd), "23:59:59");
    EXPECT_EQ(w->CurrentMonth.cell(20, MonthGrid::colWorked), "15:30");
}

TEST_F(ProtocolWindowTest, AFailedSaveKeepsTheUnsavedMark)
{
    QDir().mkpath(MonthFilePaths(2024, 3).neu + "/blocked");
    CollectedMessages messages;
    w->CurrentMonth.Unsaved = true;
    EXPECT_FALSE(store.SaveCurrentMonth(true, 2024, 3, 20));
    EXPECT_TRUE(w->CurrentMonth.Unsaved);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(MonthFilePaths(2024, 3).txt));
}

// The last day of a month (and of a year) is closed at midnight, when the clock already
// shows the new day: it is a past day like the others, in the month's sum and average
// rows, with its shortfall shown, and nothing would ever write that month again.
TEST_F(ProtocolWindowTest, TheLastDayOfAMonthIsClosedAsAPastDay)
{
    const struct {
        int year, month;
        bool running;
        QString end, worked, overtime, sumWorked, sumOvertime, avgWorked;
    } cases[] = {
        {2024, 3, false, "15:30", "7:00", "-1:00", "15:00", "-1:00", "7:30:00"},
        {2024, 12, false, "15:30", "7:00", "-1:00", "15:00", "-1:00", "7:30:00"},
        {2024, 12, true, "", "15:30", "7:30", "23:30", "7:30", "11:45:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2 %3").arg(c.year).arg(c.month).arg(c.running).toStdString());
        TodayYear = quint16(c.year);
        TodayMonth = quint16(c.month);
        TodayDay = 31;
        MonthStore pStore;
        ProtocolWindow p(pStore);
        p.CurrentYearKinds = kinds;
        pStore.Options = options;
        pStore.LoadCurrentMonth();
        fill(p.CurrentMonth, {{28, "8:00", "0:30", "", "16:30", "8:00", {}}});

        // Midnight: the clock is on the first of the next month and closes the 31st.
        const QDate next = QDate(c.year, c.month, 31).addDays(1);
        TodayYear = quint16(next.year());
        TodayMonth = quint16(next.month());
        TodayDay = 1;
        WorkDayRunning = c.running;
        pStore.TodayBeginText = "8:00";
        pStore.TodayPauseText = "0:30";
        pStore.TodayPlannedText = "8:00";
        pStore.TodayEndText = c.end;
        pStore.RefreshTodayRow(false, c.year, c.month, 31);
        ASSERT_TRUE(pStore.SaveCurrentMonth(false, c.year, c.month, 31));

        const MonthGrid &g = p.CurrentMonth;
        EXPECT_EQ(g.cell(31, MonthGrid::colWorked), c.worked);
        EXPECT_EQ(g.cell(31, MonthGrid::colOvertime), c.overtime);
        EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colWorked), c.sumWorked);
        EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colOvertime), c.sumOvertime);
        EXPECT_EQ(g.cell(g.averageRow(), MonthGrid::colWorked), c.avgWorked);
        EXPECT_EQ(g.cell(g.sumRow(), MonthGrid::colPause), "1:00");
    }
}

// The window as the user meets it: shown, today's row fed by a running day.
class ProtocolWindowShownTest : public ProtocolWindowTest
{
protected:
    void SetUp() override
    {
        ProtocolWindowTest::SetUp();
        WorkDayRunning = true;
        TickNow = 16.5 / 24;
        w->OnSendCommand = [this](QObject *, const CommandMessage &m) { sent << m; };
        w->show();
    }
    void TearDown() override
    {
        Terminating = true; // no question when the window goes
        w.reset();
        Terminating = false;
    }

    // Types into a cell through the grid's own editor and ends with key.
    void type(int row, int col, const QString &text, int key = Qt::Key_Return)
    {
        QTableWidget *g = w->grdAktMonat;
        g->setCurrentCell(row, col);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g->edit(g->model()->index(row, col));
        auto *editor = g->findChild<TMaskEdit *>();
        ASSERT_TRUE(editor) << "no editor in row " << row;
        if (editor->isMasked())
            editor->setMaskText(text);
        else
            editor->setText(text);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(editor, &press);
        QApplication::processEvents();
        // The closed editor is deleted later; without a running loop that is now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString tabCaption() const
    {
        return w->pcntProtokolle->tabText(w->pcntProtokolle->indexOf(w->tabAktMonat));
    }
    QPushButton *button(const char *name) const { return w->findChild<QPushButton *>(name); }

    QList<CommandMessage> sent;
};

// Others change today's month through the store (the clock's day, the analysis writing
// back): the window shows their rows and their unsaved mark as its own.
TEST_F(ProtocolWindowShownTest, ChangesMadeThroughTheStoreShowInTheWindow)
{
    store.setDayRow(EncodeDate(2024, 3, 19), QStringLiteral("9:10"), QStringLiteral("0:30"), QString(),
                    QStringLiteral("17:00"));
    const QTableWidgetItem *begin = w->grdAktMonat->item(19, MonthGrid::colBegin);
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->text().trimmed(), "9:10");

    store.MarkMonthChanged();
    EXPECT_EQ(tabCaption(), "* Aktueller Monat [F6]");
    EXPECT_TRUE(button("btnSaveAktMonat")->isEnabled());
    ASSERT_TRUE(store.SaveCurrentMonth(false, 2024, 3, 20));
    EXPECT_EQ(tabCaption(), "Aktueller Monat [F6]");
    EXPECT_FALSE(button("btnSaveAktMonat")->isEnabled());
}

TEST_F(ProtocolWindowShownTest, EditingTodaysBeginSendsTheLockAndEscapeRestoresTheRunningValue)
{
    ASSERT_EQ(w->CurrentMonth.cell(20, MonthGrid::colEnd), "16:30");
    type(20, MonthGrid::colBegin, " 7:15");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], (CommandMessage{"ARBEITSBEGINN_LOCK", "7:15"}));
    EXPECT_TRUE(store.LockPending[0]);
    EXPECT_EQ(tabCaption(), "* Aktueller Monat [F6]");
    EXPECT_TRUE(button("btnSaveAktMonat")->isEnabled());

    // Escape instead: the running day's begin comes back, nothing is sent.
    sent.clear();
    store.TodayPauseText = "0:45";
    type(20, MonthGrid::colPause, "1:30", Qt::Key_Escape);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(w->CurrentMonth.cell(20, MonthGrid::colPause), "0:45");
    EXPECT_FALSE(store.TodayCellEdited.pause);

    // A past day: the month is recomputed, Escape gives back that day's text.
    type(5, MonthGrid::colBegin, " 8:00");
    type(5, MonthGrid::colEnd, "16:30");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(w->CurrentMonth.cell(5, MonthGrid::colWorked), "8:30");
    type(5, MonthGrid::colBegin, " 6:00", Qt::Key_Escape);
    EXPECT_EQ(w->CurrentMonth.cell(5, MonthGrid::colBegin), "8:00");

    // Worked and overtime are never edited; days to come only take notes.
    EXPECT_FALSE(w->MonthPage()->CellEditable(5, MonthGrid::colWorked));
    EXPECT_FALSE(w->MonthPage()->CellEditable(5, MonthGrid::colOvertime));
    EXPECT_FALSE(w->MonthPage()->CellEditable(25, MonthGrid::colBegin));
    EXPECT_TRUE(w->MonthPage()->CellEditable(25, MonthGrid::colNote));
    EXPECT_FALSE(w->MonthPage()->CellEditable(w->CurrentMonth.sumRow(), MonthGrid::colPause));
}

TEST_F(ProtocolWindowShownTest, HidingWithUnsavedEditsAsksAndNeverLosesThemSilently)
{
    const QString neuBlocker = MonthFilePaths(2024, 3).neu + "/blocked";
    struct Case {
        const char *name;
        ProtocolWindow::UnsavedAnswer answer;
        bool blockSave;
        bool hidden;
        const char *beginAfter; // the edited past begin after the close
        const char *beginInFile;
    };
    const Case cases[] = {
        {"cancel", ProtocolWindow::UnsavedAnswer::Cancel, false, false, "9:00", nullptr},
        {"save fails", ProtocolWindow::UnsavedAnswer::Save, true, false, "9:00", nullptr},
        {"discard", ProtocolWindow::UnsavedAnswer::Discard, false, true, "", nullptr},
        {"save", ProtocolWindow::UnsavedAnswer::Save, false, true, "9:00", "9:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w->show();
        int asked = 0;
        w->AskUnsaved = [&] {
            ++asked;
            return c.answer;
        };
        if (c.blockSave)
            QDir().mkpath(neuBlocker);
        CollectedMessages messages;
        w->MonthPage()->AfterEdit(4, MonthGrid::colBegin, " 9:00");
        ASSERT_TRUE(w->MonthHasUnsavedEdits());
        w->close();
        QApplication::processEvents();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(w->isVisible(), !c.hidden);
        EXPECT_EQ(w->CurrentMonth.cell(4, MonthGrid::colBegin), c.beginAfter);
        EXPECT_EQ(w->MonthHasUnsavedEdits(), !c.hidden);
        EXPECT_EQ(messages.shown.size(), c.blockSave ? 1 : 0);
        if (c.beginInFile) {
            EXPECT_TRUE(readFile(MonthFilePaths(2024, 3).txt).contains("9:00"));
        }
        QDir(MonthFilePaths(2024, 3).neu).removeRecursively();
        w->AskUnsaved = [] { return ProtocolWindow::UnsavedAnswer::Discard; };
        w->CloseWindow();
    }
}

TEST_F(ProtocolWindowShownTest, AFailedSaveAndCloseKeepsTheWindowOpen)
{
    w->MonthPage()->AfterEdit(4, MonthGrid::colBegin, " 9:00");
    QDir().mkpath(MonthFilePaths(2024, 3).neu + "/blocked");
    CollectedMessages messages;
    button("btnSaveCloseAktMonat")->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->MonthHasUnsavedEdits());
    EXPECT_EQ(messages.shown.size(), 1);

    QDir(MonthFilePaths(2024, 3).neu).removeRecursively();
    button("btnSaveCloseAktMonat")->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->MonthHasUnsavedEdits());
}

TEST_F(ProtocolWindowShownTest, PastesDeletesAndDuplicatesFollowTheRowsRules)
{
    w->MonthPage()->AfterEdit(2, MonthGrid::colBegin, " 8:00");
    w->MonthPage()->AfterEdit(2, MonthGrid::colEnd, "16:00");
    QClipboard *clip = QGuiApplication::clipboard();

    // A note from the clipboard stays on one line and the file keeps its lines.
    clip->setText("Kunde\tMeier\r\nRückruf");
    w->grdAktMonat->setCurrentCell(3, MonthGrid::colNote);
    w->MonthPage()->PasteCell();
    EXPECT_EQ(w->CurrentMonth.cell(3, MonthGrid::colNote), QString::fromUtf8("Kunde Meier Rückruf"));
    // Today's begin takes no paste, today's note does.
    clip->setText("7:00");
    w->grdAktMonat->setCurrentCell(20, MonthGrid::colBegin);
    w->MonthPage()->PasteCell();
    EXPECT_EQ(w->CurrentMonth.cell(20, MonthGrid::colBegin), "8:00");
    // Something that is no time is refused: an empty pause stays empty, a filled one stays.
    clip->setText("Mittag");
    w->grdAktMonat->setCurrentCell(2, MonthGrid::colPause);
    w->MonthPage()->PasteCell();
    EXPECT_EQ(w->CurrentMonth.cell(2, MonthGrid::colPause), "");
    w->MonthPage()->AfterEdit(2, MonthGrid::colPause, "0:30");
    w->MonthPage()->PasteCell();
    EXPECT_EQ(w->CurrentMonth.cell(2, MonthGrid::colPause), "0:30");
    ASSERT_TRUE(store.SaveCurrentMonth(true, 2024, 3, 20));
    const QList<QByteArray> lines = readFile(MonthFilePaths(2024, 3).txt).split('\n');
    EXPECT_EQ(lines.size(), 1 + 31 + 2 + 1);
    EXPECT_EQ(lines[3].count('\t'), 11);

    // Delete: nothing on today's row; a past begin goes and the day is recomputed.
    w->MonthPage()->DeleteCell(20, MonthGrid::colBegin);
    EXPECT_EQ(w->CurrentMonth.cell(20, MonthGrid::colBegin), "8:00");
    w->MonthPage()->DeleteCell(2, MonthGrid::colBegin);
    EXPECT_EQ(w->CurrentMonth.cell(2, MonthGrid::colBegin), "");
    EXPECT_EQ(w->CurrentMonth.cell(2, MonthGrid::colWorked), "");

    // Duplicating a begin down three rows; never into today.
    w->MonthPage()->AfterEdit(5, MonthGrid::colBegin, " 8:00");
    w->SetDuplicating(true);
    w->MonthPage()->DuplicateFrom(5, MonthGrid::colBegin);
    for (const int row : {6, 7, 8, 20})
        w->MonthPage()->DuplicateInto(row, MonthGrid::colBegin);
    w->EndDuplicate();
    w->SetDuplicating(false);
    for (const int row : {6, 7, 8})
        EXPECT_EQ(w->CurrentMonth.cell(row, MonthGrid::colBegin), "8:00") << row;
    EXPECT_EQ(w->CurrentMonth.cell(20, MonthGrid::colBegin), "8:00"); // the running day's own
}

TEST_F(ProtocolWindowShownTest, TheYearFileGivesTheDayKindsTheClockAsksFor)
{
    YearGrid grid;
    DayKindYear year{};
    BuildYearGrid(grid, year, 2024, AllKindsShown(), false, false);
    const int goodFriday = DaySlot(2024, 3, 29), vacation = DaySlot(2024, 3, 21), sick = DaySlot(2024, 3, 22);
    year[3][goodFriday] = u'H';
    grid.at(3, goodFriday).hint += CRLF + "Karfreitag";
    year[3][vacation] = u'U';
    year[3][sick] = u'K';
    ASSERT_TRUE(WriteYearFile(grid, 2024, year));

    MonthStore pStore;

    ProtocolWindow p(pStore);
    EXPECT_TRUE(pStore.IsFreeDay(EncodeDate(2024, 3, 29)));
    EXPECT_TRUE(pStore.IsFreeDay(EncodeDate(2024, 3, 21)));
    EXPECT_TRUE(pStore.IsFreeDay(EncodeDate(2024, 3, 22)));
    EXPECT_FALSE(pStore.IsFreeDay(EncodeDate(2024, 3, 25)));
    EXPECT_FALSE(pStore.IsFreeDay(EncodeDate(2025, 3, 21))); // another year is not known here
    EXPECT_EQ(pStore.GetHolidayName(3, goodFriday, p.CurrentYearKinds), "Karfreitag");
    EXPECT_EQ(pStore.GetHolidayName(3, vacation, p.CurrentYearKinds), "");

    // Marking a day from the menu marks the month, and saving writes both files.
    p.MonthPage()->SetDayKind(25, u'S');
    EXPECT_TRUE(p.MonthHasUnsavedEdits());
    EXPECT_TRUE(p.YearHasUnsavedEdits());
    p.MonthPage()->ClearDayKind(21);
    p.findChild<QPushButton *>("btnSaveAktMonat")->click();
    EXPECT_FALSE(p.YearHasUnsavedEdits());
    DayKindYear back{};
    LoadYearKinds(2024, back);
    EXPECT_EQ(back[3][DaySlot(2024, 3, 25)], u'S');
    EXPECT_EQ(back[3][vacation], u'-');
    EXPECT_EQ(back[3][goodFriday], u'H');
    EXPECT_TRUE(readFile(MonthFilePaths(2024, 3).txt).contains("\tS\t\r\n"));

    // The clock's save of the day (or of the program's end) keeps a marked kind as well.
    p.MonthPage()->SetDayKind(26, u'R');
    ASSERT_TRUE(pStore.SaveCurrentMonth(false, 2024, 3, 20));
    LoadYearKinds(2024, back);
    EXPECT_EQ(back[3][DaySlot(2024, 3, 26)], u'R');
    EXPECT_FALSE(p.YearHasUnsavedEdits());
}

TEST_F(ProtocolWindowShownTest, OptionsChangedInTheSettingsApplyAtOnce)
{
    w->MonthPage()->AfterEdit(4, MonthGrid::colBegin, " 8:00");
    w->MonthPage()->AfterEdit(4, MonthGrid::colPause, "0:45");
    w->MonthPage()->AfterEdit(4, MonthGrid::colEnd, "17:00");
    EXPECT_EQ(w->CurrentMonth.cell(4, MonthGrid::colWorked), "8:15");
    MonthOptions o = options;
    o.decimalHours = true;
    o.weekdayPlan[6] = "6:00"; // Friday
    store.ApplyOptions(o);
    EXPECT_EQ(w->CurrentMonth.cell(4, MonthGrid::colPause), "0,75");
    EXPECT_EQ(w->CurrentMonth.cell(4, MonthGrid::colWorked), "8,25");
    // Friday 22 March is still to come this week: it plans the new six hours.
    EXPECT_NEAR(store.Week().days[5].planned * 24, 6.0, 1e-9);
}

// Switching the duration format re-formats the rows the window holds: what the user typed
// and has not saved yet stays, in the new form, and still counts as unsaved.
TEST_F(ProtocolWindowShownTest, UnsavedEditsStayThroughTheDurationFormatSwitch)
{
    const QByteArray onDisk = readFile(MonthFilePaths(2024, 3).txt);
    type(4, MonthGrid::colBegin, " 8:00");
    type(4, MonthGrid::colPause, "0:45");
    type(4, MonthGrid::colEnd, "17:00");
    type(4, MonthGrid::colNote, "Messe");
    ASSERT_TRUE(w->MonthHasUnsavedEdits());
    const QString begin = w->CurrentMonth.cell(4, MonthGrid::colBegin);
    const struct {
        bool decimal;
        const char *pause, *worked;
    } switches[] = {{true, "0,75", "8,25"}, {false, "0:45", "8:15"}};
    for (const auto &c : switches) {
        SCOPED_TRACE(c.decimal ? "decimal hours" : "hours and minutes");
        MonthOptions o = options;
        o.decimalHours = c.decimal;
        store.ApplyOptions(o);
        QApplication::processEvents();
        EXPECT_EQ(w->CurrentMonth.cell(4, MonthGrid::colBegin), begin);
        EXPECT_EQ(w->CurrentMonth.cell(4, MonthGrid::colPause), c.pause);
        EXPECT_EQ(w->CurrentMonth.cell(4, MonthGrid::colWorked), c.worked);
        EXPECT_EQ(w->CurrentMonth.cell(4, MonthGrid::colNote), "Messe");
        const QTableWidgetItem *shown = w->grdAktMonat->item(4, MonthGrid::colWorked);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text().trimmed(), c.worked);
        EXPECT_TRUE(w->MonthHasUnsavedEdits());
    }
    EXPECT_EQ(readFile(MonthFilePaths(2024, 3).txt), onDisk);
}

TEST_F(ProtocolWindowShownTest, HolidayMessagesAreTakenOrPassedOn)
{
    QList<int> taken;
    w->TakeHolidaysIntoGrid = [&](int year, YearGrid &grid, DayKindYear &k) {
        taken << year;
        const int slot = DaySlot(year, 3, 29);
        k[3][slot] = u'H';
        grid.at(3, slot).hint += CRLF + "Karfreitag";
        return true;
    };
    // The holiday window is in front when its take-over runs.
    QWidget holidays;
    holidays.show();
    holidays.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &holidays; }, 3000));
    w->OnHolidayMessage(nullptr, {"TAKE_HOLIDAYS", "2024"});
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == w.get(); }, 3000));
    w->OnHolidayMessage(nullptr, {"TAKE_HOLIDAYS", "zwanzig"});
    w->OnHolidayMessage(nullptr, {"MELDER_CLOSED", "x"});
    EXPECT_EQ(taken, QList<int>{2024});
    EXPECT_TRUE(store.IsFreeDay(EncodeDate(2024, 3, 29)));
    EXPECT_TRUE(w->YearHasUnsavedEdits());
    EXPECT_EQ(sent, (QList<CommandMessage>{{"MELDER_CLOSED", "x"}}));
}

TEST_F(ProtocolWindowShownTest, TheKindFiltersAreKeptInTheSettingsFile)
{
    UserIniFile = UserDir + "tymclock.ini";
    w->findChild<QToolButton *>("btnUrlaubM")->setChecked(false);
    EXPECT_FALSE(w->findChild<QToolButton *>("btnUrlaub")->isChecked()); // the year page's twin
    w->hide();
    EXPECT_TRUE(readFile(UserIniFile).contains("btnUrlaub_Down=False"));
    MonthStore againStore;
    ProtocolWindow again(againStore);
    EXPECT_FALSE(again.MonthPage()->findChild<QToolButton *>("btnUrlaubM")->isChecked());
    EXPECT_TRUE(again.MonthPage()->findChild<QToolButton *>("btnKrankM")->isChecked());
    UserIniFile.clear();
}

TEST_F(ProtocolWindowShownTest, TheMonthAsAnHtmlPage)
{
    w->MonthPage()->AfterEdit(4, MonthGrid::colNote, "<Besprechung> & mehr");
    const QString path = w->MonthPage()->WriteMonthHtml();
    EXPECT_EQ(path, UserDir + "HTML/Arbeitszeit_202403.html");
    const QString html = cp1252::decode(readFile(path));
    EXPECT_TRUE(html.contains(QString::fromUtf8("Monatsübersicht März 2024")));
    EXPECT_TRUE(html.contains("&lt;Besprechung&gt; &amp; mehr"));
    EXPECT_TRUE(html.contains("Erstellt mit der KVX:QORB 5.2.1"));

    QFile::remove(path);
    QDir().mkpath(path + "/blocked");
    CollectedMessages messages;
    EXPECT_EQ(w->MonthPage()->WriteMonthHtml(), "");
    EXPECT_EQ(messages.shown.size(), 1);
}

// The kind menu on a day of the month marks it in the store's year and colours the row; a
// second choice of the same kind gives the day back its weekday kind. A kind whose filter
// is off is offered disabled.
TEST_F(ProtocolWindowShownTest, TheKindMenuOnADayMarksIt)
{
    for (int i = 0; i < int(DayKindColors.size()); ++i)
        DayKindColors[i] = QColor::fromRgb(0x101010 * (i + 1));
    QTableWidget *g = w->grdAktMonat;
    const int day = 5, slot = DaySlot(2024, 3, day);
    const auto vacationInMenuOn = [&](int row) -> QAction * {
        const QPoint at = g->visualItemRect(g->item(row, MonthGrid::colNote)).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, g->viewport()->mapToGlobal(at));
        QApplication::sendEvent(g->viewport(), &e);
        auto *menu = w->findChild<QMenu *>("popupProtokoll");
        if (!menu || !menu->isVisible())
            return nullptr;
        menu->close();
        return menu->findChild<QAction *>("mnuUrlaub");
    };
    QAction *vacation = vacationInMenuOn(day);
    ASSERT_TRUE(vacation);
    EXPECT_EQ(g->currentRow(), day);
    EXPECT_FALSE(vacation->isChecked());
    vacation->trigger();
    EXPECT_EQ(w->CurrentYearKinds[3][slot], u'U');
    EXPECT_EQ(g->item(day, MonthGrid::colNote)->background().color(), DayKindColor(u'U'));
    EXPECT_TRUE(w->YearHasUnsavedEdits());

    vacation = vacationInMenuOn(day);
    ASSERT_TRUE(vacation);
    EXPECT_TRUE(vacation->isChecked());
    vacation->trigger();
    EXPECT_NE(w->CurrentYearKinds[3][slot], u'U');

    w->findChild<QToolButton *>("btnUrlaubM")->setChecked(false);
    vacation = vacationInMenuOn(day);
    ASSERT_TRUE(vacation);
    EXPECT_FALSE(vacation->isEnabled());
    // The sum rows take no kind.
    EXPECT_EQ(vacationInMenuOn(w->CurrentMonth.sumRow()), nullptr);
}

// Save and Close leaves as Close does: after the month is written, edits still unsaved on
// another page are asked about rather than left behind in a hidden window.
TEST_F(ProtocolWindowShownTest, SaveAndCloseAsksAboutEditsLeftOnAnotherPage)
{
    writeWorkedMonth(2024, 2, {{7, "8:00", "0:30", "", "17:00", "8:00", {}}});
    ASSERT_TRUE(w->PreviousMonths()->Select(2024, 2));
    w->PreviousMonths()->CellEdited(7, MonthGrid::colNote, "Messe");
    ASSERT_TRUE(w->PreviousMonthHasUnsavedEdits());
    const struct {
        ProtocolWindow::UnsavedAnswer answer;
        const char *note;
        bool hidden;
    } cases[] = {{ProtocolWindow::UnsavedAnswer::Cancel, "Kunde", false},
                 {ProtocolWindow::UnsavedAnswer::Save, "Kunde Meier", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note);
        w->SelectPage(w->tabAktMonat);
        type(4, MonthGrid::colNote, c.note);
        int asked = 0;
        w->AskUnsaved = [&] {
            ++asked;
            return c.answer;
        };
        button("btnSaveCloseAktMonat")->click();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(w->isVisible(), !c.hidden);
        EXPECT_FALSE(w->MonthHasUnsavedEdits());
        EXPECT_TRUE(cp1252::decode(readFile(MonthFilePaths(2024, 3).txt)).contains(c.note));
        EXPECT_EQ(w->PreviousMonthHasUnsavedEdits(), !c.hidden);
    }
    EXPECT_TRUE(readFile(MonthFilePaths(2024, 2).txt).contains("Messe"));
}

} // namespace

namespace
{
// A kind counter dropped on the month grid, as the drag from the counter delivers it to
// the page watching the grid (a drop sent without a running drag never reaches a filter).
bool dropKind(QObject *page, QTableWidget *grid, int row, int col, char kind)
{
    QMimeData data;
    data.setData(QStringLiteral("application/x-tymclock-daykind"), QByteArray(1, kind));
    const QRect cell = grid->visualItemRect(grid->item(row, col));
    QDropEvent drop(QPointF(cell.center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    page->eventFilter(grid->viewport(), &drop);
    return drop.isAccepted();
}
} // namespace

TEST_F(ProtocolWindowShownTest, AKindCounterDroppedOnADayMarksItAndTheWorkingDayCounterClearsIt)
{
    QTableWidget *g = w->grdAktMonat;
    const int day = 5, slot = DaySlot(TodayYear, TodayMonth, day);
    ASSERT_NE(g->item(day, MonthGrid::colNote), nullptr);
    EXPECT_TRUE(dropKind(w->MonthPage(), g, day, MonthGrid::colNote, 'U'));
    EXPECT_EQ(w->CurrentYearKinds[TodayMonth][slot], u'U');
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("* ")) ||
                w->pcntProtokolle->tabText(w->pcntProtokolle->indexOf(w->tabAktMonat)).startsWith(u'*'));
    EXPECT_TRUE(dropKind(w->MonthPage(), g, day, MonthGrid::colBegin, '-'));
    EXPECT_NE(w->CurrentYearKinds[TodayMonth][slot], u'U');
    // The heading row, the sum rows and an unknown kind take nothing.
    EXPECT_FALSE(dropKind(w->MonthPage(), g, 0, MonthGrid::colNote, 'U'));
    EXPECT_FALSE(dropKind(w->MonthPage(), g, g->rowCount() - 1, MonthGrid::colNote, 'U'));
    EXPECT_FALSE(dropKind(w->MonthPage(), g, day, MonthGrid::colNote, 'x'));
    EXPECT_NE(w->CurrentYearKinds[TodayMonth][slot], u'x');
}
