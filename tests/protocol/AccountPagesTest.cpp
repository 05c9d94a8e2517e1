#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "foundation/FieldHint.h"
#include "protocol/AccountsPage.h"
#include "protocol/MonthFile.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearGrid.h"

namespace
{

class AccountPagesTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        // January 2:15 overtime, February -3:30, each from one weekday.
        writeWorkedMonth(2024, 1, {{10, "8:00", "0:30", "", "18:45", "8:00", {}}});
        writeWorkedMonth(2024, 2, {{12, "8:00", "0:30", "", "13:00", "8:00", {}}});
        w = std::make_unique<ProtocolWindow>(store);
        w->CurrentYearKinds = kinds;
        store.Options = options;
        store.LoadCurrentMonth();
        w->show();
    }
    void TearDown() override
    {
        Terminating = true;
        w.reset();
        Terminating = false;
    }
    void key(int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &press);
    }
    // A key pressed in the widget that has the focus, as the user presses it.
    static void press(QWidget *target, int k, const QString &text = QString())
    {
        QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
    }
    QString cell(QTableWidget *g, int row, int col) const
    {
        return g->item(row, col) ? g->item(row, col)->text() : QString();
    }
    QString listCaption(QWidget *page) const
    {
        return w->Accounts()->pcntListen->tabText(w->Accounts()->pcntListen->indexOf(page));
    }
    MonthStore store;
    std::unique_ptr<ProtocolWindow> w;
};

TEST_F(AccountPagesTest, OvertimePageShowsTheAccountAndSavesCorrections)
{
    key(Qt::Key_F9);
    ASSERT_EQ(w->pcntProtokolle->currentWidget(), w->tabListen);
    ASSERT_EQ(w->Accounts()->pcntListen->currentWidget(), w->Accounts()->tabUeberzeit);
    // 2023 is the year before the first recording year: the account begins in January.
    EXPECT_EQ(w->Accounts()->cbbJahrUeberzeit->currentText(), "2023");
    QTableWidget *g = w->Accounts()->grdUeberzeit;
    ASSERT_EQ(g->rowCount(), 5);
    EXPECT_EQ(cell(g, 0, 1), "Überzeit");
    EXPECT_EQ(cell(g, 1, 0), "Jan 2024");
    EXPECT_EQ(cell(g, 2, 5), "-1:15");
    EXPECT_EQ(g->item(2, 5)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(cell(g, 4, 0), "Summe");

    w->Accounts()->edtStartwertUeberzeit->setText("  10:00");
    w->Accounts()->RefreshOvertimeAccount();
    w->Accounts()->OvertimeCellEdited(2, 2, " 1:00");
    w->Accounts()->OvertimeCellEdited(2, 3, " 0:15");
    EXPECT_EQ(cell(g, 2, 5), "9:30");
    EXPECT_EQ(cell(g, 4, 4), "Gesamtkorrektur = 0:45");
    EXPECT_EQ(listCaption(w->Accounts()->tabUeberzeit), "* Überzeit [F9]");
    ASSERT_TRUE(w->findChild<QPushButton *>("btnSaveUeberzeit")->isEnabled());

    w->findChild<QPushButton *>("btnSaveUeberzeit")->click();
    EXPECT_EQ(listCaption(w->Accounts()->tabUeberzeit), "Überzeit [F9]");
    EXPECT_TRUE(readFile(UserDir + "Zeitausgleich.txt").contains("\r\n2 2024\t 1:00\t 0:15\t\t\r\n"));

    // The calendar weeks of February and March.
    key(Qt::Key_F10);
    EXPECT_EQ(w->Accounts()->pcntListen->currentWidget(), w->Accounts()->tabWeekly);
    EXPECT_EQ(cell(w->Accounts()->grdWeekly, 1, 0), "Jan 2024");
    EXPECT_EQ(cell(w->Accounts()->grdWeekly, 2, 0), "Teilwoche");
    EXPECT_EQ(cell(w->Accounts()->grdWeekly, 3, 0), "KW06");
}

// The balance carried into the account is read whole when its edit ends, typed or pasted:
// the span it means, with a sign where it is negative, or refused with the reason and the
// value from before the edit kept.
TEST_F(AccountPagesTest, TheCarriedBalanceHoldsWhatItsTextMeansOrRefusesIt)
{
    key(Qt::Key_F9);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit *field = w->Accounts()->edtStartwertUeberzeit;
    QTableWidget *g = w->Accounts()->grdUeberzeit;
    const struct {
        const char *input;
        const char *shown;   // nullptr: refused
        const char *balance; // February's balance: the start, 2:15 and -3:30
    } cases[] = {
        {"10:00", "  10:00", "8:45"}, {"800", "   8:00", "6:45"},      {"7,5", "   7:30", "6:15"},
        {"7.5", "   7:30", "6:15"},   {"0,75", "   0:45", "-0:30"},    {"-5:30", "  -5:30", "-6:45"},
        {"45", "  45:00", "43:45"},   {"120:30", " 120:30", "119:15"}, {"12:60", nullptr, nullptr},
        {"abc", nullptr, nullptr},    {"10000:00", nullptr, nullptr},  {"5:30-", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const bool pasted : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.input) + (pasted ? " pasted" : " typed"));
            field->setText(QStringLiteral("  10:00"));
            w->Accounts()->RefreshOvertimeAccount();
            HideFieldHint();
            field->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            if (pasted) {
                QApplication::clipboard()->setText(QString::fromUtf8(c.input));
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            } else if (*c.input) {
                QTest::keyClicks(field, QString::fromUtf8(c.input));
            } else {
                QTest::keyClick(field, Qt::Key_Backspace);
            }
            g->setFocus(Qt::TabFocusReason); // the edit ends as the user moves on
            QApplication::processEvents();
            if (c.shown) {
                EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
                EXPECT_EQ(cell(g, 2, 5), QString::fromUtf8(c.balance));
                EXPECT_EQ(FieldHintText(), QString());
            } else {
                EXPECT_EQ(field->text(), QStringLiteral("  10:00"));
                EXPECT_EQ(cell(g, 2, 5), QStringLiteral("8:45"));
                EXPECT_FALSE(FieldHintText().isEmpty()) << "no reason shown";
            }
        }
    }
    HideFieldHint();
}

TEST_F(AccountPagesTest, UnsavedCorrectionsAreAskedAboutOnClosing)
{
    key(Qt::Key_F9);
    w->Accounts()->OvertimeCellEdited(1, 4, "Messe");
    int asked = 0;
    w->AskUnsaved = [&] {
        ++asked;
        return ProtocolWindow::UnsavedAnswer::Discard;
    };
    EXPECT_TRUE(w->CloseWindow());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(cell(w->Accounts()->grdUeberzeit, 1, 4), "");
    EXPECT_FALSE(QFile::exists(UserDir + "Zeitausgleich.txt"));
}

TEST_F(AccountPagesTest, VacationMarksCountAtOnceOnTheFilterButtons)
{
    key(Qt::Key_F11);
    ASSERT_EQ(w->Accounts()->pcntListen->currentWidget(), w->Accounts()->tabUrlaub);
    QTableWidget *g = w->Accounts()->grdUrlaub;
    ASSERT_EQ(g->rowCount(), 3); // 2024 and 2025 after the start year 2023
    EXPECT_EQ(cell(g, 1, 0), "2024");
    EXPECT_EQ(cell(g, 1, 6), "30");
    ASSERT_TRUE(w->SetYearDayKind(3, DaySlot(2024, 3, 11), u'U'));
    EXPECT_EQ(cell(g, 1, 5), "1");
    EXPECT_EQ(cell(g, 1, 6), "29");
    EXPECT_EQ(w->findChild<QToolButton *>("btnUrlaub")->text(), "Urlaub * 29");
    EXPECT_EQ(w->findChild<QToolButton *>("btnUrlaubM")->text(), "Urlaub * 29");

    w->Accounts()->VacationCellEdited(2, 2, "-40");
    EXPECT_EQ(cell(g, 2, 4), "19");
    w->Accounts()->VacationCellEdited(1, 7, "Rest");
    EXPECT_EQ(g->item(2, 2)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(listCaption(w->Accounts()->tabUrlaub), "* Urlaub [F11]");
    ASSERT_TRUE(w->Accounts()->SaveVacationAccount());
    EXPECT_EQ(
        readFile(UserDir + "Urlaubausgleich.txt"),
        "Jahr\tKorrektur\tNotiz\t\r\n2024\t\tRest\t\r\n2025\t-40\t\t\r\nErstellt mit der KVX:QORB 5.2.1");
}

// The keys of the vacation grid: Del empties a correction or a note, as an edit that is saved
// later; Enter opens a cell of the user's input as a double click does. The computed cells stay.
TEST_F(AccountPagesTest, DelAndEnterInTheVacationGrid)
{
    key(Qt::Key_F11);
    QTableWidget *g = w->Accounts()->grdUrlaub;
    ASSERT_EQ(g->rowCount(), 3);
    w->Accounts()->VacationCellEdited(2, 2, "-4");
    w->Accounts()->VacationCellEdited(2, 7, "Rest");
    ASSERT_TRUE(w->Accounts()->SaveVacationAccount());
    ASSERT_EQ(cell(g, 2, 4), "56"); // 30 carried, -4, 30 new
    g->setFocus();

    const struct {
        int row, col;
        const char *after;
        bool changed;
    } dels[] = {{2, 4, "56", false}, {2, 0, "2025", false}, {2, 2, "", true}, {2, 7, "", true}};
    for (const auto &d : dels) {
        g->setCurrentCell(d.row, d.col);
        press(g, Qt::Key_Delete);
        EXPECT_EQ(cell(g, d.row, d.col), d.after) << d.col;
        EXPECT_EQ(listCaption(w->Accounts()->tabUrlaub) == "* Urlaub [F11]", d.changed) << d.col;
    }
    EXPECT_EQ(cell(g, 2, 4), "60"); // the credit without the correction
    ASSERT_TRUE(w->findChild<QPushButton *>("btnSaveUrlaub")->isEnabled());
    w->findChild<QPushButton *>("btnSaveUrlaub")->click();
    EXPECT_FALSE(readFile(UserDir + "Urlaubausgleich.txt").contains("2025"));

    const auto openEditor = [g]() -> QLineEdit * {
        for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    for (const int col : {4, 6, 0}) {
        g->setCurrentCell(1, col);
        press(g, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_FALSE(openEditor()) << col;
    }
    g->setCurrentCell(1, 7);
    press(g, Qt::Key_Return, QStringLiteral("\r"));
    QLineEdit *editor = openEditor();
    ASSERT_TRUE(editor) << "Enter opened no editor";
    editor->selectAll();
    for (const QChar c : QStringLiteral("Messe"))
        press(editor, 0, c);
    EXPECT_EQ(editor->text(), "Messe");
    press(editor, Qt::Key_Return, QStringLiteral("\r"));
    QCoreApplication::processEvents(); // the grid takes the text after the key
    EXPECT_EQ(cell(g, 1, 7), "Messe");
    EXPECT_EQ(listCaption(w->Accounts()->tabUrlaub), "* Urlaub [F11]");
}

// The keys of the overtime account: Del empties a correction or a note, as an edit that is
// saved later; Enter opens a cell of the user's input, and on a month's figures opens the
// month, as a double click does. The computed cells and the sum row stay.
TEST_F(AccountPagesTest, DelAndEnterInTheOvertimeGrid)
{
    key(Qt::Key_F9);
    QTableWidget *g = w->Accounts()->grdUeberzeit;
    ASSERT_EQ(g->rowCount(), 5);
    w->Accounts()->OvertimeCellEdited(1, 2, "  1:00");
    w->Accounts()->OvertimeCellEdited(1, 3, "  0:30");
    w->Accounts()->OvertimeCellEdited(1, 4, "Messe");
    ASSERT_TRUE(w->Accounts()->SaveOvertimeAccount());
    ASSERT_EQ(cell(g, 1, 5), "2:45");
    g->setFocus();

    const struct {
        int row, col;
        const char *after;
        bool changed;
    } dels[] = {{1, 1, "2:15", false},  {1, 5, "2:45", false}, {1, 0, "Jan 2024", false},
                {4, 1, "-1:15", false}, {1, 2, "", true},      {1, 4, "", true}};
    for (const auto &d : dels) {
        g->setCurrentCell(d.row, d.col);
        press(g, Qt::Key_Delete);
        EXPECT_EQ(cell(g, d.row, d.col).trimmed(), d.after) << d.row << "," << d.col;
        EXPECT_EQ(listCaption(w->Accounts()->tabUeberzeit) == "* Überzeit [F9]", d.changed)
            << d.row << "," << d.col;
    }
    EXPECT_EQ(cell(g, 1, 5), "1:45"); // the month's overtime less the half hour left
    w->findChild<QPushButton *>("btnSaveUeberzeit")->click();
    EXPECT_TRUE(readFile(UserDir + "Zeitausgleich.txt").contains("\r\n1 2024\t\t  0:30\t\t\r\n"));

    const auto openEditor = [g]() -> QLineEdit * {
        for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    for (const auto &[row, col] : {std::pair{1, 0}, std::pair{4, 1}, std::pair{4, 5}}) {
        g->setCurrentCell(row, col);
        press(g, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_FALSE(openEditor()) << row << "," << col;
        EXPECT_EQ(w->pcntProtokolle->currentWidget(), w->tabListen) << row << "," << col;
    }
    g->setCurrentCell(2, 2);
    press(g, Qt::Key_Return, QStringLiteral("\r"));
    QLineEdit *editor = openEditor();
    ASSERT_TRUE(editor) << "Enter opened no editor";
    editor->selectAll();
    for (const QChar c : QStringLiteral("130"))
        press(editor, 0, c);
    press(editor, Qt::Key_Return, QStringLiteral("\r"));
    QCoreApplication::processEvents(); // the grid takes the text after the key
    EXPECT_EQ(cell(g, 2, 2), "  1:30");

    // Enter on a month's overtime opens that month at its sum row, as a double click does.
    g->setFocus();
    g->setCurrentCell(3, 1);
    press(g, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w->pcntProtokolle->currentWidget(), w->tabAktMonat);
    EXPECT_EQ(w->grdAktMonat->currentRow(), w->CurrentMonth.sumRow());
}

// Opening the vacation page reads the year files again: marks saved elsewhere since the
// window was made count, the user's corrections stay.
TEST_F(AccountPagesTest, F11BuildsTheVacationAccountAgain)
{
    key(Qt::Key_F11);
    w->Accounts()->VacationCellEdited(2, 7, "Reise");
    key(Qt::Key_F9);
    YearGrid grid;
    DayKindYear next{};
    BuildYearGrid(grid, next, 2025, AllKindsShown(), false, false);
    for (int day : {6, 7})
        next[1][DaySlot(2025, 1, day)] = u'U';
    ASSERT_TRUE(WriteYearFile(grid, 2025, next));
    EXPECT_EQ(cell(w->Accounts()->grdUrlaub, 2, 5), "0");

    key(Qt::Key_F11);
    EXPECT_EQ(cell(w->Accounts()->grdUrlaub, 2, 0), "2025");
    EXPECT_EQ(cell(w->Accounts()->grdUrlaub, 2, 5), "2");
    EXPECT_EQ(cell(w->Accounts()->grdUrlaub, 2, 7), "Reise");
}

} // namespace
