/*
 * Checks count-downs from the editor through the row order to the page with its buttons. The
 * editor turns a target and its ticked stages into a rule text, the page stores both in a row of
 * the manager's list, and the manager's processing adds the remaining time and the announcements.
 * Time comes from a fixed clock and the page's editor is run by a test function instead of a user,
 * so results do not depend on the day or on input. The page tests share the manager's list with
 * the page and check both.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "../common/ShownBoxes.h"
#include "ManagerFixture.h"
#include "foundation/Calendar.h"
#include "foundation/Format.h"
#include "foundation/Texts.h"
#include "reminders/CountDownList.h"
#include "reminders/CountDownPage.h"
#include "reminders/CountDownPlanDialog.h"
#include "reminders/TaskList.h"
#include "settings/MaskEdit.h"

namespace
{

const TDateTime Now = dt(2026, 12, 14, 12, 0);

// The editor on a temporary settings file, at a fixed "now".
class CountDownEditor : public ReminderWindowTestBase
{
protected:
    std::unique_ptr<CountDownPlanDialog> editor()
    {
        auto e = std::make_unique<CountDownPlanDialog>([this] { return clock; });
        // The unique_ptr owns the editor. With the attribute set, closing the window would delete
        // it too, and the tests still read it after OK.
        e->setAttribute(Qt::WA_DeleteOnClose, false);
        return e;
    }
    static void setTarget(CountDownPlanDialog &e, TDateTime target)
    {
        // The date comes from the day part and the time field from the rest, so both must be set
        // before the change is reported once.
        e.dtpDatum->setDate(ToQDate(DateOf(target)));
        e.edtZeit->setMaskText(RowTime(target));
        e.dtpDatumChange(); // as typing into the time field does
    }
    static QString enabledStages(const CountDownPlanDialog &e)
    {
        // Minutes to years, then the expiry box: "+" enabled, "-" disabled.
        QString s;
        for (QCheckBox *b : e.cbxStage)
            s += b->isEnabled() ? u'+' : u'-';
        return s + (e.cbxAblauf->isEnabled() ? u'+' : u'-');
    }

    TDateTime clock = Now;
};

TEST_F(CountDownEditor, StagesAreOfferedWhileTheirFirstUnitLiesAhead)
{
    // The rule text is the expiry box as T or F, then the values for minutes, hours, days, weeks,
    // months and years, with 0 for a stage not offered. Ten days ahead, a week still fits but a
    // month does not, so the last two are 0. At exactly one hour the hours stage is already off:
    // its first unit must lie strictly ahead.
    struct Case {
        const char *name;
        TDateTime target;
        const char *stages, *okString;
    } cases[] = {
        {"ten days ahead: no years or months", Now + 10, "++++--+", "T 10 12 6 4 0 0 "},
        {"exactly one hour ahead: minutes only", Now + 1.0 / 24, "+-----+", "T 10 0 0 0 0 0 "},
        {"two years ahead: everything", AddYears(2, Now), "+++++++", "T 10 12 6 4 11 99 "},
        {"in the past: nothing", Now - 1, "-------", "F 0 0 0 0 0 0 "},
        {"now itself: nothing", Now, "-------", "F 0 0 0 0 0 0 "},
    };
    for (const Case &c : cases) {
        auto e = editor();
        e->PrepareNew();
        e->edtBezeichnung->setText("Ziel");
        setTarget(*e, c.target);
        EXPECT_EQ(enabledStages(*e), QLatin1String(c.stages)) << c.name;
        // OK is clicked before the rule and the target are read, as the page's tests do too.
        e->btnOKClick();
        EXPECT_EQ(e->GetIntervalString(), QLatin1String(c.okString)) << c.name;
        EXPECT_EQ(e->Target(), c.target) << c.name;
    }

    // An unticked stage writes 0, whatever its spin box holds.
    auto e = editor();
    e->PrepareNew();
    setTarget(*e, AddYears(2, Now));
    // Stage 1 is hours. Its 12 becomes 0 in the rule but stays in the spin box, so ticking it
    // again would bring it back.
    e->cbxStage[1]->setChecked(false);
    e->btnOKClick();
    EXPECT_EQ(e->GetIntervalString(), "T 10 0 6 4 11 99 ");
    EXPECT_EQ(e->edtStage[1]->value(), 12);
}

TEST_F(CountDownEditor, LoadsARowAndKeepsTheLastTargetForTheNextOne)
{
    {
        // The block ends the first editor's life before the next one is made, so the target found
        // below cannot come from a window still open.
        auto e = editor();
        EXPECT_FALSE(e->btnOK->isEnabled());
        // The rule reads as expiry ticked, 10 minutes and 6 days; a stage with 0 is loaded
        // unticked. OK without a change must give the same text back.
        e->PrepareEdit("Weihnachten", "24.12.2026 18:30", "T 10 0 6 0 0 0 ");
        EXPECT_EQ(e->panArt->text(), text(5154));
        EXPECT_TRUE(e->btnOK->isEnabled());
        EXPECT_EQ(e->dtpDatum->date(), QDate(2026, 12, 24));
        EXPECT_EQ(e->edtZeit->maskText(), "18:30");
        const bool ticked[] = {true, false, true, false, false, false};
        for (int s = 0; s < CountDownStages; ++s)
            EXPECT_EQ(e->cbxStage[s]->isChecked(), ticked[s]) << s;
        EXPECT_EQ(e->edtStage[0]->value(), 10);
        EXPECT_EQ(e->edtStage[2]->value(), 6);
        EXPECT_TRUE(e->cbxAblauf->isChecked());
        e->btnOKClick();
        EXPECT_EQ(e->GetIntervalString(), "T 10 0 6 0 0 0 ");
    }
    // A new count-down starts at the target used last.
    auto next = editor();
    next->PrepareNew();
    EXPECT_EQ(next->dtpDatum->date(), QDate(2026, 12, 24));
    EXPECT_EQ(next->edtZeit->maskText(), "18:30");
    EXPECT_EQ(next->panArt->text(), text(5152));
}

// Makes a row as the page keeps it. The default rule has no stage and announces only the expiry.
ListViewItem countDown(const char *text, TDateTime target, const QString &rule = "T 0 0 0 0 0 0 ")
{
    ListViewItem row;
    WriteCountDownRow(row, QLatin1String(text), target, rule);
    return row;
}

TEST(CountDownOrder, ColumnsCompareAsTheirKindsSay)
{
    // This test runs without a fixture, so it loads the name tables itself before any row is
    // written.
    LoadNameTables();
    const ListViewItem may2027 = countDown("b", dt(2027, 5, 5, 9, 0));   // a Wednesday
    const ListViewItem march2030 = countDown("A", dt(2030, 3, 3, 9, 0)); // a Sunday
    ListViewItem broken = countDown("c", dt(2027, 1, 1));
    // Replaces the target's text with one that is no date, to see that comparing does not fail on
    // it.
    broken.subItems[1] = "nie";
    struct Case {
        const char *name;
        // References, so the rows above must outlive the table.
        const ListViewItem &a, &b;
        int column, expected;
    } cases[] = {
        {"description without regard to case", march2030, may2027, 0, -1},
        {"weekday: Wednesday before Sunday", may2027, march2030, 1, -1},
        {"date: month and day before the year", march2030, may2027, 2, -1},
        {"remaining time: the target itself", may2027, march2030, 3, -1},
        {"an unreadable target counts as 0", broken, may2027, 4, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CompareCountDownRows(c.a, c.b, c.column), c.expected) << c.name;
        // Swapping the rows must turn the sign round, or sorting would depend on the order the
        // rows started in.
        EXPECT_EQ(CompareCountDownRows(c.b, c.a, c.column), -c.expected) << c.name;
    }
    ListViewData list;
    list.items = {may2027, march2030};
    // By date, 3 March 2030 comes before 5 May 2027 because the year counts last; true as the last
    // argument reverses that.
    SortCountDownRows(list, 2, false);
    EXPECT_EQ(list.items.first().caption, "A");
    SortCountDownRows(list, 2, true);
    EXPECT_EQ(list.items.first().caption, "b");
}

class CountDownList : public CountDownEditor
{
protected:
    TCountDownPage &page()
    {
        // The page is made on first use, after the manager it refers to. A test may call manager
        // first and fill the rows; the call here keeps them.
        if (!m_page) {
            manager(Now);
            m_page = std::make_unique<TCountDownPage>(*m_manager);
            m_page->Clock = [this] { return clock; };
            // Stands in for showing the editor. The return value says whether it was confirmed,
            // and without a fillEditor it counts as cancelled.
            m_page->RunEditor = [this](CountDownPlanDialog &e) {
                ++editorsShown;
                return fillEditor ? fillEditor(e) : false;
            };
        }
        return *m_page;
    }
    // Needs the manager, so page or manager must have been called before.
    ListViewData &rows() { return m_manager->list(ReminderManager::CountDowns); }

    std::function<bool(CountDownPlanDialog &)> fillEditor;
    int editorsShown = 0;
    std::unique_ptr<TCountDownPage> m_page;
};

TEST_F(CountDownList, NewAndChangedRowsAreProcessedAtOnce)
{
    fillEditor = [](CountDownPlanDialog &e) {
        e.edtBezeichnung->setText("  Abgabe ");
        // Two days and one hour after Monday 14 December, 12:00, is Wednesday the 16th at 13:00,
        // as the row shows below.
        setTarget(e, Now + 2 + 1.0 / 24);
        e.btnOKClick();
        return true;
    };
    page().btnCDNeuClick();
    ASSERT_EQ(rows().items.size(), 1);
    const ListViewItem &row = rows().items[0];
    EXPECT_EQ(row.caption, "Abgabe");
    EXPECT_EQ(row.subItems[0], "Mi");
    EXPECT_EQ(row.subItems[1], "16.12.2026 13:00");
    // The target is less than a week away, so weeks, months and years are 0 while the first three
    // stages keep their preset values.
    EXPECT_EQ(row.subItems[4], "T 10 12 6 0 0 0 ");
    // Processed once: the remaining time shows and the days stage (6) was announced.
    EXPECT_EQ(row.subItems[3], "2 Tage 1 Std. ");
    // The mark begins with the announced stage and a three-digit count: 2 days and 1 hour give
    // 003, so the begun day counts.
    EXPECT_EQ(row.subItems[5], "D003WMY");
    EXPECT_EQ(captions(ReminderManager::Reminders), QStringList{"Abgabe"});
    EXPECT_TRUE(m_manager->countDownsChanged());
    EXPECT_TRUE(page().TabCaption().startsWith("* "));
    EXPECT_EQ(page().SelectedIndex(), 0);

    // A count-down whose expiry was handled ("X") announces afresh when it is changed.
    rows().items[0].subItems[5] = "X";
    rows().items[0].subItems[6] = RowDateTime(Now);
    // Emptied so that the single reminder expected below can only be the new announcement.
    m_manager->list(ReminderManager::Reminders).items.clear();
    fillEditor = [](CountDownPlanDialog &e) {
        EXPECT_EQ(e.panArt->text(), text(5154));
        setTarget(e, Now + 30.0 / MinsPerDay);
        // With 30 minutes left the preset 10 would not be due yet; 60 makes the minutes stage
        // announce at once.
        e.edtStage[0]->setValue(60);
        e.btnOKClick();
        return true;
    };
    page().btnCDAendernClick();
    EXPECT_EQ(rows().items[0].subItems[5], "N030HDWMY");
    ASSERT_EQ(m_manager->list(ReminderManager::Reminders).items.size(), 1);
    EXPECT_EQ(m_manager->list(ReminderManager::Reminders).items[0].subItems[3], Format(text(3421), {30}));

    // A cancelled editor changes nothing.
    const ListViewItem before = rows().items[0];
    // The field is changed but the editor reports a cancel, so the new text must not reach the
    // row.
    fillEditor = [](CountDownPlanDialog &e) {
        e.edtBezeichnung->setText("anders");
        return false;
    };
    page().btnCDAendernClick();
    EXPECT_EQ(rows().items[0].caption, before.caption);
}

// A full list takes no new count-down and says so in a box under its caption.
TEST_F(CountDownList, AFullListSaysSoAndOpensNoEditor)
{
    TCountDownPage &p = page();
    // The rows go straight into the list up to its limit, past the page, so that the next new one
    // is the first too many.
    for (int i = 0; i < ReminderListMaxRows; ++i)
        rows().items << countDown("z", Now + 2);
    ShownBoxes boxes;
    p.btnCDNeuClick();
    EXPECT_EQ(boxes.shown, QStringList{text(3889) + u'|' + text(3888)});
    // The limit is checked before the editor opens, so nobody fills it in for nothing.
    EXPECT_EQ(editorsShown, 0);
    EXPECT_EQ(rows().items.size(), ReminderListMaxRows);
}

TEST_F(CountDownList, MovingDeletingAndSortingMarkTheListOnlyWhenItChanged)
{
    manager(Now);
    rows().items = {countDown("eins", dt(2027, 5, 5, 9, 0)), countDown("zwei", dt(2030, 3, 3, 9, 0)),
                    countDown("drei", dt(2028, 1, 1, 9, 0))};
    // The rows were set behind the page's back, so it has to read them again before one can be
    // selected.
    page().RefreshList();
    const auto order = [this] {
        QStringList out;
        for (const ListViewItem &r : rows().items)
            out << r.caption;
        return out;
    };

    page().SelectIndex(0);
    // The first row cannot move up: the order stays, nothing is marked as changed and there is
    // nothing to save.
    page().btnCDAufClick();
    EXPECT_EQ(order(), QStringList({"eins", "zwei", "drei"}));
    EXPECT_FALSE(m_manager->countDownsChanged());
    EXPECT_FALSE(page().btnCDSave->isEnabled());

    page().btnCDAbClick();
    EXPECT_EQ(order(), QStringList({"zwei", "eins", "drei"}));
    // The selection follows the moved row, so a further click moves the same count-down again.
    EXPECT_EQ(page().SelectedIndex(), 1);
    EXPECT_TRUE(m_manager->countDownsChanged());

    // Saving clears the mark, so the sort below has to set it by itself. It also fixes the order
    // that Reset returns to at the end.
    page().btnCDSaveClick();
    EXPECT_FALSE(m_manager->countDownsChanged());
    page().lstTimersColumnClick(2); // by date: March 2030 before May 2027
    EXPECT_EQ(order(), QStringList({"drei", "zwei", "eins"}));
    EXPECT_TRUE(m_manager->countDownsChanged());

    page().SelectIndex(2);
    page().btnCDLoeschenClick();
    EXPECT_EQ(order(), QStringList({"drei", "zwei"}));
    // The last row is gone, so the selection falls back to the new last one instead of pointing
    // past the end.
    EXPECT_EQ(page().SelectedIndex(), 1);

    // Reset brings the saved rows back and clears the mark.
    page().btnCDResetClick();
    // The saved order is the one after the move down; both the sort and the deletion are undone.
    EXPECT_EQ(order(), QStringList({"zwei", "eins", "drei"}));
    EXPECT_FALSE(m_manager->countDownsChanged());
    EXPECT_FALSE(page().TabCaption().startsWith("* "));
}

TEST_F(CountDownList, RowButtonsNeedARowAndResetOffersTheReloadedCountDown)
{
    manager(Now);
    TCountDownPage &p = page();
    // One digit per button, in the order copy, change, delete, up, down; 1 means enabled.
    const auto rowButtons = [&p] {
        QString on;
        for (QPushButton *b : {p.btnCDKopiere, p.btnCDAendern, p.btnCDLoeschen, p.btnCDAuf, p.btnCDAb})
            on += b->isEnabled() ? u'1' : u'0';
        return on;
    };
    // An empty list offers only "new".
    EXPECT_TRUE(p.btnCDNeu->isEnabled());
    EXPECT_EQ(rowButtons(), "00000");
    fillEditor = [](CountDownPlanDialog &e) {
        e.edtBezeichnung->setText("Abgabe");
        setTarget(e, Now + 2);
        e.btnOKClick();
        return true;
    };
    p.btnCDNeuClick();
    EXPECT_EQ(rowButtons(), "11111");
    // Saved before the row is deleted, as Reset can only bring back what was saved.
    p.btnCDSaveClick();
    p.SelectIndex(0);
    p.btnCDLoeschenClick();
    EXPECT_EQ(rowButtons(), "00000");

    // Reset on the shown window brings the saved row back and opens it in the editor.
    p.show();
    QString edited;
    // Writes into a local variable by reference, so it may run only while this test does. It
    // cancels, so the restored row stays as it is.
    fillEditor = [&edited](CountDownPlanDialog &e) {
        edited = e.edtBezeichnung->text();
        return false;
    };
    // The new count-down already opened the editor once, so only the difference is checked.
    const int shown = editorsShown;
    p.btnCDResetClick();
    EXPECT_EQ(editorsShown, shown + 1);
    EXPECT_EQ(edited, "Abgabe");
    EXPECT_EQ(rowButtons(), "11111");
    p.hide();
}

} // namespace
