/*
 * Tests the page that shows one month before today's, from the rules for which months are offered
 * to editing, saving, duplicating and exporting. The navigation functions are checked alone with
 * plain numbers; the other tests open a whole ProtocolWindow over real month files. The shown
 * month is held in the globals ProtocolViewYear and ProtocolViewMonth, and Select changes it,
 * asking first when edits are unsaved. A day kind set on a month of an earlier year also goes to
 * the year overview, so saving that month writes the year file too. Rows of the month grid are
 * days of the month, with the heading in row 0.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "protocol/AccountsPage.h"
#include "protocol/CurrentMonthPage.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthNavigation.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearGrid.h"
#include "protocol/YearOverviewPage.h"

namespace
{

// The functions take the year and month of today as arguments instead of reading the clock, so the
// ends of the range can be tested with fixed numbers.
TEST(MonthNavigationTest, YearsMonthsAndTheEnds)
{
    EXPECT_EQ(PreviousMonthYears(2022, 2024, 3), (QList<int>{2022, 2023, 2024}));
    EXPECT_EQ(PreviousMonthYears(2022, 2024, 1), (QList<int>{2022, 2023}))
        << "January: no month of this year";
    EXPECT_EQ(PreviousMonthYears(1980, 2024, 3).first(), 1994) << "at most 30 years back";
    // Only months before today's count: in March 2024 the current year offers January and
    // February, while a past year offers all 12.
    EXPECT_EQ(PreviousMonthsOfYear(2024, 2024, 3), 2);
    EXPECT_EQ(PreviousMonthsOfYear(2023, 2024, 3), 12);
    const QList<int> years = PreviousMonthYears(2022, 2024, 3);
    // An empty YearMonth as the expected result means that there is no month to go to in that
    // direction.
    struct Case {
        YearMonth from, back, next;
    } cases[] = {
        {{2022, 1}, {}, {2022, 2}},          // the first month of the first year
        {{2023, 1}, {2022, 12}, {2023, 2}},  // back over the year's start
        {{2023, 12}, {2023, 11}, {2024, 1}}, // on over its end
        {{2024, 2}, {2024, 1}, {}},          // the month before today's is the last
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PreviousOfferedMonth(years, c.from, 2024, 3), c.back) << c.from.year << "-" << c.from.month;
        EXPECT_EQ(NextOfferedMonth(years, c.from, 2024, 3), c.next) << c.from.year << "-" << c.from.month;
    }
}

class PreviousMonthsPageTest : public ProtocolTest
{
protected:
    // One file lies in the past year and one in the current year, since kinds of an earlier year
    // take a different path through the overview. Both have the 7th worked from 8:00 to 17:00 with
    // a pause of 0:30, which gives 8:30.
    void SetUp() override
    {
        ProtocolTest::SetUp();
        for (int i = 0; i < int(DayKindColors.size()); ++i)
            DayKindColors[i] = QColor::fromRgb(0x101010 * (i + 1));
        for (const auto &[year, month] : {std::pair{2023, 11}, std::pair{2024, 2}})
            writeWorkedMonth(year, month, {{7, "8:00", "0:30", "", "17:00", "8:00", "Notiz"}});
        create();
    }
    // Kept apart from SetUp so that a test can change today's date and open the window again. The
    // new window is constructed before the assignment destroys the old one, so for a moment both
    // exist on the same store.
    void create()
    {
        w = std::make_unique<ProtocolWindow>(store);
        // Sets the lower end of the offered years. It is in place before the window is shown, so
        // browsing back ends at January 2022.
        w->FirstRecordedYear = [] { return 2022; };
        w->CurrentYearKinds = kinds;
        store.Options = options;
        w->show();
    }
    void TearDown() override
    {
        Terminating = true;
        w.reset();
        Terminating = false;
    }
    // Searches the whole window by object name, so buttons on other pages are found too. The
    // result is null when there is no such button.
    QPushButton *button(const char *name) const { return w->findChild<QPushButton *>(name); }
    // Declared before the window, so it is destroyed after it: the window works on this store as
    // long as it lives.
    MonthStore store;
    std::unique_ptr<ProtocolWindow> w;
};

TEST_F(PreviousMonthsPageTest, OpensWithLastMonthAndBrowses)
{
    EXPECT_EQ(ProtocolViewYear, 2024);
    EXPECT_EQ(ProtocolViewMonth, 2);
    EXPECT_EQ(w->PreviousMonths()->grdVormonate->item(0, 0)->text(), "Feb 2024");
    EXPECT_EQ(w->PreviousMonths()->grdVormonate->item(7, MonthGrid::colWorked)->text(), "8:30");
    // February 2024 is the last month before today's, so there is nothing to go forward to.
    EXPECT_FALSE(button("btnWeiterMonate")->isEnabled());
    button("btnZurueckMonate")->click();
    EXPECT_EQ(w->PreviousMonths()->cbbMonatMonate->currentText(), "Januar");
    // The second step crosses the start of the year, from January 2024 to December 2023, so the
    // year box must follow as well. The fixture wrote no file for either month, yet they are not
    // skipped.
    button("btnZurueckMonate")->click();
    EXPECT_EQ(w->PreviousMonths()->cbbJahrMonate->currentText(), "2023");
    EXPECT_EQ(w->PreviousMonths()->Month.cell(0, 0), "Dez 2023");
    EXPECT_EQ(w->Overview()->Year, 2023) << "the kinds of a past year come from its overview";
    EXPECT_TRUE(w->PreviousMonths()->Select(2022, 1));
    EXPECT_FALSE(button("btnZurueckMonate")->isEnabled());
    EXPECT_FALSE(w->PreviousMonths()->Select(2024, 3)) << "today's month has its own page";
}

TEST_F(PreviousMonthsPageTest, InJanuaryTheLastYearsDecember)
{
    // The window made in SetUp opened for March 2024. The date is changed first and the window
    // then made anew, so that its year list and first month are worked out for January 2025.
    TodayYear = 2025;
    TodayMonth = 1;
    TodayDay = 8;
    create();
    EXPECT_EQ(w->PreviousMonths()->Month.cell(0, 0), "Dez 2024");
    EXPECT_EQ(w->PreviousMonths()->cbbJahrMonate->findText("2025"), -1);
}

TEST_F(PreviousMonthsPageTest, EditsAreMarkedSavedAndAskedAbout)
{
    const QString path = MonthFilePaths(2024, 2).txt;
    // Three single edits, as typed cell by cell. Together they give 10:00 worked from 8:00 to
    // 18:00, and less the planned 8:00 an overtime of 2:00.
    w->PreviousCellEdited(8, MonthGrid::colBegin, "8:00");
    w->PreviousCellEdited(8, MonthGrid::colEnd, "18:00");
    w->PreviousCellEdited(8, MonthGrid::colPlanned, "8:00");
    EXPECT_EQ(w->PreviousMonths()->Month.cell(8, MonthGrid::colOvertime), "2:00");
    EXPECT_EQ(w->pcntProtokolle->tabText(w->pcntProtokolle->indexOf(w->tabHistorie)), "* Vormonate [F7]");
    int asked = 0;
    w->AskUnsaved = [&] {
        ++asked;
        return ProtocolWindow::UnsavedAnswer::Cancel;
    };
    // Cancel must stop the change altogether: Select returns false and February stays the shown
    // month, with its edits.
    EXPECT_FALSE(w->PreviousMonths()->Select(2024, 1));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ProtocolViewMonth, 2);
    ASSERT_TRUE(w->SavePreviousMonth());
    EXPECT_FALSE(w->PreviousMonthHasUnsavedEdits());
    EXPECT_TRUE(
        cp1252::decode(readFile(path)).contains("08.02.2024\tDo\t8:00\t\t\t18:00\t10:00\t8:00\t2:00\t"));
    // Read again, a file in the current layout stays as it is.
    const QDateTime stamp = QFileInfo(path).lastModified();
    // Long enough for a rewrite to get a later file time, which the comparison below would notice.
    QThread::msleep(20);
    // The question still answers Cancel here. If saving had left the month marked as edited, this
    // Select would be refused and the test would fail.
    ASSERT_TRUE(w->PreviousMonths()->Select(2024, 1));
    ASSERT_TRUE(w->PreviousMonths()->Select(2024, 2));
    EXPECT_EQ(QFileInfo(path).lastModified(), stamp);
}

// Switching the duration format re-formats the month shown there as well: its stored days
// and the day typed but not saved yet, which stays unsaved; the file is not touched.
TEST_F(PreviousMonthsPageTest, TheShownMonthFollowsTheDurationFormatAndKeepsItsEdits)
{
    // Compared at the end: changing the format is a matter of display and must not save anything,
    // neither the reformatted day nor the typed one.
    const QByteArray onDisk = readFile(MonthFilePaths(2024, 2).txt);
    w->PreviousCellEdited(8, MonthGrid::colBegin, "8:00");
    w->PreviousCellEdited(8, MonthGrid::colPause, "0:45");
    w->PreviousCellEdited(8, MonthGrid::colEnd, "17:00");
    w->PreviousCellEdited(8, MonthGrid::colPlanned, "8:00");
    ASSERT_TRUE(w->PreviousMonthHasUnsavedEdits());
    // The 7th comes from the file, the 8th is typed. For the 8th, 8:00 to 17:00 less 0:45 is 8:15,
    // or 8,25 in decimal hours, and the overtime beyond 8:00 is 0:15, or 0,25. The second switch
    // goes back to hours and minutes and shows that no minute is lost on the way.
    const struct {
        bool decimal;
        const char *storedPause, *storedWorked, *typedPause, *typedWorked, *typedOvertime;
    } switches[] = {{true, "0,50", "8,50", "0,75", "8,25", "0,25"},
                    {false, "0:30", "8:30", "0:45", "8:15", "0:15"}};
    for (const auto &c : switches) {
        SCOPED_TRACE(c.decimal ? "decimal hours" : "hours and minutes");
        MonthOptions o = options;
        o.decimalHours = c.decimal;
        // The options go to the store, not to the page. The shown month has to follow from there
        // without being selected again.
        store.ApplyOptions(o);
        EXPECT_EQ(w->PreviousMonths()->Month.cell(7, MonthGrid::colPause), c.storedPause);
        EXPECT_EQ(w->PreviousMonths()->Month.cell(7, MonthGrid::colWorked), c.storedWorked);
        EXPECT_EQ(w->PreviousMonths()->Month.cell(7, MonthGrid::colNote), "Notiz");
        // A time of day is not a duration, so the begin keeps its colon in both formats.
        EXPECT_EQ(w->PreviousMonths()->Month.cell(8, MonthGrid::colBegin), "8:00");
        EXPECT_EQ(w->PreviousMonths()->Month.cell(8, MonthGrid::colPause), c.typedPause);
        EXPECT_EQ(w->PreviousMonths()->Month.cell(8, MonthGrid::colWorked), c.typedWorked);
        EXPECT_EQ(w->PreviousMonths()->Month.cell(8, MonthGrid::colOvertime), c.typedOvertime);
        // The model and the grid are checked separately, as the cell's text could lag behind.
        // Trimming leaves out any padding the grid adds.
        EXPECT_EQ(w->PreviousMonths()->grdVormonate->item(8, MonthGrid::colWorked)->text().trimmed(),
                  c.typedWorked);
        EXPECT_EQ(w->PreviousMonths()->Month.FormatFlag, c.decimal ? "I" : "U");
        EXPECT_TRUE(w->PreviousMonthHasUnsavedEdits());
    }
    EXPECT_EQ(readFile(MonthFilePaths(2024, 2).txt), onDisk);
}

TEST_F(PreviousMonthsPageTest, AVacationDayOfAnEarlierYear)
{
    ASSERT_TRUE(w->PreviousMonths()->Select(2023, 11));
    // Takes the day of the month, unlike SetDayKind of the overview, which wants a slot. The slot
    // computed next is needed to find the same day there and in the year file.
    w->PreviousMonths()->SetDayKind(7, u'U'); // Tuesday, 7 November 2023
    const int slot = DaySlot(2023, 11, 7);
    EXPECT_EQ(w->Overview()->Kinds[11][slot], u'U');
    EXPECT_TRUE(w->Overview()->HasUnsavedEdits());
    EXPECT_EQ(w->PreviousMonths()->Month.rowKind(7), u'U');
    EXPECT_EQ(w->PreviousMonths()->grdVormonate->item(7, 0)->background().color(), DayKindColor(u'U'));
    EXPECT_EQ(w->PreviousMonths()->Month.cell(7, MonthGrid::colPlanned), "8:00") << "the stored plan stays";
    // A single save has to write both files. If only the month were saved, the year file would
    // keep the old kind and the overview would stay marked as unsaved.
    ASSERT_TRUE(w->SavePreviousMonth());
    EXPECT_FALSE(w->Overview()->HasUnsavedEdits());
    // The kind stands directly after the note and the line ends with one more tab.
    EXPECT_TRUE(cp1252::decode(readFile(MonthFilePaths(2023, 11).txt)).contains("\tNotiz\tU\t\r\n"));
    const QString year = cp1252::decode(readFile(YearFilePath(2023)));
    EXPECT_EQ(year.split("\r\n").value(slot).split(u'\t').value(11), "U");
    // Cleared again, the row takes its weekday colour.
    w->PreviousMonths()->SetDayKind(7, u'-');
    EXPECT_EQ(w->PreviousMonths()->Month.rowKind(7), u'-');
    // 7 November 2023 is a Tuesday. Its weekday colour is no brush at all, so the style is checked
    // instead of a colour.
    EXPECT_EQ(w->PreviousMonths()->grdVormonate->item(7, 0)->background().style(), Qt::NoBrush);
}

} // namespace

namespace
{

TEST_F(PreviousMonthsPageTest, CtrlDuplicatesOnTheShownMonthAndTheModeButtonsFollowIt)
{
    ASSERT_EQ(ProtocolViewMonth, 2);
    QPushButton *edit = button("btnMonthEditieren"), *duplicate = button("btnMonthDuplizieren");
    ASSERT_TRUE(edit && duplicate);
    EXPECT_TRUE(edit->isChecked());
    EXPECT_FALSE(duplicate->isChecked());
    // A click on "Duplizieren" alone changes nothing: the Ctrl key chooses the mode.
    duplicate->click();
    // The click would normally toggle a checkable button, so the page has to put both buttons back
    // to the real mode.
    EXPECT_TRUE(edit->isChecked());
    EXPECT_FALSE(w->Duplicating());

    // Ctrl held on the grid: the begin of the 7th goes down to the 8th and 9th, not into
    // the worked column, and each target day is recomputed.
    w->PreviousMonths()->grdVormonate->setFocus();
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    // sendEvent delivers the key before it returns, so the mode can be checked on the next line
    // without running the event loop.
    QApplication::sendEvent(w->PreviousMonths()->grdVormonate, &ctrl);
    EXPECT_TRUE(w->Duplicating());
    EXPECT_TRUE(duplicate->isChecked());
    EXPECT_FALSE(edit->isChecked());
    // While Ctrl is held, a click on a cell picks or fills it, so it must not open an editor.
    EXPECT_EQ(w->PreviousMonths()->grdVormonate->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Remembers the cell whose value the following DuplicateInto calls write. The source and its
    // page last only as long as the duplicating mode.
    w->PreviousMonths()->DuplicateFrom(7, MonthGrid::colBegin);
    for (int row : {8, 9})
        w->PreviousMonths()->DuplicateInto(row, MonthGrid::colBegin);
    w->PreviousMonths()->DuplicateInto(10, MonthGrid::colWorked);
    // A value taken on the previous month never lands in the current month.
    w->MonthPage()->DuplicateInto(3, MonthGrid::colBegin);
    EXPECT_EQ(w->CurrentMonth.cell(3, MonthGrid::colBegin), "");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(w->PreviousMonths()->grdVormonate, &release);
    EXPECT_FALSE(w->Duplicating());
    EXPECT_TRUE(edit->isChecked());
    // Checked after the key is released: ending the mode keeps what was filled in.
    for (int row : {8, 9})
        EXPECT_EQ(w->PreviousMonths()->Month.cell(row, MonthGrid::colBegin), "8:00") << row;
    EXPECT_EQ(w->PreviousMonths()->Month.cell(10, MonthGrid::colWorked), "");
    EXPECT_TRUE(w->PreviousMonthHasUnsavedEdits());

    // Delete and the clipboard as on the current month.
    w->PreviousMonths()->grdVormonate->setCurrentCell(9, MonthGrid::colBegin);
    // Cutting and pasting work on the grid's current cell, so it is set before each, while
    // DeleteCell is given its cell.
    w->PreviousMonths()->CutCell();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "8:00");
    EXPECT_EQ(w->PreviousMonths()->Month.cell(9, MonthGrid::colBegin), "");
    w->PreviousMonths()->grdVormonate->setCurrentCell(12, MonthGrid::colEnd);
    // A begin time may be pasted into the end column, since both hold a time of day.
    w->PreviousMonths()->PasteCell();
    EXPECT_EQ(w->PreviousMonths()->Month.cell(12, MonthGrid::colEnd), "8:00");
    QGuiApplication::clipboard()->setText("Mittag");
    w->PreviousMonths()->PasteCell();
    EXPECT_EQ(w->PreviousMonths()->Month.cell(12, MonthGrid::colEnd), "8:00"); // no time: refused
    w->PreviousMonths()->DeleteCell(12, MonthGrid::colEnd);
    EXPECT_EQ(w->PreviousMonths()->Month.cell(12, MonthGrid::colEnd), "");
}

TEST_F(PreviousMonthsPageTest, EachExportButtonHandsItsPagesPeriodToTheExportWindow)
{
    // One recorded request for the export window. The compared order is that of the clicks, so the
    // button names below and the expected list must stay in the same order.
    struct Call {
        int kind;
        QDate from, to;
        bool operator==(const Call &) const = default;
    };
    QList<Call> calls;
    // Takes the place of opening the export window and turns the dates into QDate, which compares
    // and prints whole days.
    w->OnShowExport = [&](int kind, TDateTime from, TDateTime to) {
        calls.append({kind, ToQDate(from), ToQDate(to)});
    };
    w->SelectListPage(w->Accounts()->tabUeberzeit);
    // The year before the first recorded one (2022) offers its December alone: the account
    // and its export begin with January.
    w->Accounts()->cbbJahrUeberzeit->setCurrentText("2021");
    ASSERT_EQ(w->Accounts()->cbbMonatUeberzeit->currentText(), "Dezember");
    const int overview = w->Overview()->cbbJahre->currentText().toInt();
    // toInt gives 0 for a text that is no number, and the expected period for the past years is
    // built from this value.
    ASSERT_GT(overview, 0);
    for (const char *name : {"btnExportVormonate", "btnExportAktMonat", "btnExportAktJahr", "btnExportJahre",
                             "btnExportUeberzeit"}) {
        // Stops the test before a null button is clicked. The click itself works on pages that are
        // not in front, provided the button is enabled.
        ASSERT_TRUE(button(name)) << name;
        button(name)->click();
    }
    // Today is 20 March 2024: the current month and the overtime run to yesterday.
    const QList<Call> expected = {
        {2, QDate(2024, 2, 1), QDate(2024, 2, 29)},  {2, QDate(2024, 3, 1), QDate(2024, 3, 19)},
        {1, QDate(2024, 1, 1), QDate(2024, 12, 31)}, {1, QDate(overview, 1, 1), QDate(overview, 12, 31)},
        {4, QDate(2022, 1, 1), QDate(2024, 3, 19)},
    };
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(calls.size(), expected.size());
    for (int i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
        EXPECT_EQ(calls[i].from, expected[i].from) << i;
        EXPECT_EQ(calls[i].to, expected[i].to) << i;
    }
    EXPECT_EQ(button("btnExportUrlaub"), nullptr); // the vacation account has no export
}

} // namespace
