// The month grids' time and duration cells edited as people edit them: every column kind
// (a time of day, a duration in hours and minutes, the break, decimal hours), every way a
// text gets in (typed over the whole cell, typed at the caret, pasted into the editor,
// pasted onto the cell) and a table of texts, under German, American and no region. A cell
// ends at the value its text means, or keeps its old value and says why.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "ProtocolTestSupport.h"
#include "foundation/FieldHint.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "protocol/AccountsPage.h"
#include "protocol/CurrentMonthPage.h"
#include "protocol/MonthEditing.h"
#include "protocol/MonthGrid.h"
#include "protocol/MonthStore.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolWindow.h"
#include "tests/common/CellEditing.h"
#include "tests/common/SystemRegion.h"

namespace
{

// What a column takes.
enum class Cell {
    Clock,    // a time of day, h:nn
    Span,     // a duration, h:nn, up to 23:59
    Break,    // a duration, h:nn, up to 9:59, one or two digits alone are minutes
    Decimal,  // decimal hours up to 23:59
    DecBreak, // decimal hours up to 9:59
};

enum class Way {
    KeysOverAll, // F2, Ctrl+A, the keys, Return
    KeysAtCaret, // F2, Home, the keys, then the old text after the caret deleted, Return
    PasteInto,   // F2, Ctrl+A, Ctrl+V, Return
    PasteOnCell, // Ctrl+V on the chosen cell, no editor
};

const char *wayName(Way w)
{
    switch (w) {
    case Way::KeysOverAll:
        return "keys over F2+Ctrl+A";
    case Way::KeysAtCaret:
        return "keys at the caret";
    case Way::PasteInto:
        return "paste into the editor";
    case Way::PasteOnCell:
        return "paste onto the cell";
    }
    return "";
}

// The minutes a text means in each kind; -1: refused; -2: the cell is emptied.
struct Meaning {
    const char *text;
    int clock, span, brk, decimal, decBreak;
};
constexpr int No = -1, Empty = -2;
const Meaning Meanings[] = {
    {"8:00", 480, 480, 480, 480, 480}, {"800", 480, 480, 480, 480, 480},
    {"45", No, No, 45, No, No},        {"9:15", 555, 555, 555, 555, 555},
    {"0:45", 45, 45, 45, 45, 45},      {"7,5", 450, 450, 450, 450, 450},
    {"7.5", 450, 450, 450, 450, 450},  {"0,75", 45, 45, 45, 45, 45},
    {"1", 60, 60, 1, 60, 60},          {"0750", 470, 470, 470, 450, 450}, // the decimal cell's places: 07,50
    {"24:00", No, No, No, No, No},     {"25:00", No, No, No, No, No},
    {"12:60", No, No, No, No, No},     {"12:00", 720, 720, No, 720, No},
    {"abc", No, No, No, No, No},       {"", Empty, Empty, Empty, Empty, Empty},
};

int meaningIn(const Meaning &m, Cell kind)
{
    switch (kind) {
    case Cell::Clock:
        return m.clock;
    case Cell::Span:
        return m.span;
    case Cell::Break:
        return m.brk;
    case Cell::Decimal:
        return m.decimal;
    case Cell::DecBreak:
        return m.decBreak;
    }
    return No;
}

// The cell text of a value, written here by hand: hours and minutes, or hours with two
// decimals and the region's mark.
QString expectedText(int minutes, Cell kind)
{
    if (minutes == Empty)
        return QString();
    if (kind == Cell::Decimal || kind == Cell::DecBreak) {
        const int hundredths = (minutes * 100 + 30) / 60;
        return QStringLiteral("%1%2%3")
            .arg(hundredths / 100)
            .arg(FormatSettings.DecimalSeparator)
            .arg(hundredths % 100, 2, 10, QChar(u'0'));
    }
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar(u'0'));
}

struct Setting {
    const char *region;
    bool decimal;
};

void PrintTo(const Setting &s, std::ostream *os)
{
    *os << s.region << (s.decimal ? " decimal hours" : " hours:minutes");
}

class GridCellEditors : public ProtocolTest, public ::testing::WithParamInterface<Setting>
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        region = std::make_unique<SystemRegion>(GetParam().region);
        writeWorkedMonth(2024, 2, {{7, "8:00", "0:30", "", "17:00", "8:00", ""}});
        options.decimalHours = GetParam().decimal;
        w = std::make_unique<ProtocolWindow>(store);
        w->FirstRecordedYear = [] { return 2022; };
        w->CurrentYearKinds = kinds;
        store.Options = options;
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override
    {
        HideFieldHint();
        Terminating = true;
        w.reset();
        Terminating = false;
        region.reset();
    }

    // The kinds of the columns that take times, as the duration option shows them.
    QList<std::pair<int, Cell>> columns() const
    {
        const bool d = GetParam().decimal;
        return {{MonthGrid::colBegin, Cell::Clock},
                {MonthGrid::colEnd, Cell::Clock},
                {MonthGrid::colPause, d ? Cell::DecBreak : Cell::Break},
                {MonthGrid::colAbsent, d ? Cell::Decimal : Cell::Span},
                {MonthGrid::colPlanned, d ? Cell::Decimal : Cell::Span}};
    }

    // One edit of grid's cell row/col the way given; the editor (if any) has closed after.
    static void edit(QTableWidget *grid, int row, int col, Way way, const QString &input)
    {
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentCell(row, col);
        if (way == Way::PasteOnCell) {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
            return;
        }
        QPointer<QLineEdit> editor;
        TypeIntoCellEditor(grid,
                           way == Way::KeysAtCaret ? CellWay::KeysAtCaret
                           : way == Way::PasteInto ? CellWay::PasteInto
                                                   : CellWay::KeysOverAll,
                           input, &editor);
        EXPECT_TRUE(editor.isNull() || !editor->isVisible()) << "Return left the editor open";
    }

    // Runs the whole table on one grid: old puts a start value into a cell, cell reads it.
    void runTable(QTableWidget *grid, int row, const std::function<void(int col, const QString &)> &put,
                  const std::function<QString(int col)> &cell, const QList<Way> &ways)
    {
        for (const auto &[col, kind] : columns()) {
            const QString old =
                kind == Cell::Clock ? expectedText(6 * 60 + 10, kind) : expectedText(70, kind);
            for (const Way way : ways) {
                for (const Meaning &m : Meanings) {
                    const QString input = QString::fromUtf8(m.text);
                    if (way == Way::PasteOnCell && input.isEmpty())
                        continue; // an empty clipboard pastes nothing
                    SCOPED_TRACE(QStringLiteral("column %1, \"%2\" by %3")
                                     .arg(col)
                                     .arg(input, QLatin1String(wayName(way)))
                                     .toStdString());
                    put(col, old);
                    HideFieldHint();
                    edit(grid, row, col, way, input);
                    const int meant = meaningIn(m, kind);
                    if (meant == No) {
                        EXPECT_EQ(cell(col), old) << "a text that means no value changed the cell";
                        EXPECT_TRUE(FieldHintText().contains(input))
                            << "reason: " << FieldHintText().toStdString();
                    } else {
                        EXPECT_EQ(cell(col), expectedText(meant, kind));
                        EXPECT_TRUE(FieldHintText().isEmpty()) << FieldHintText().toStdString();
                    }
                    EXPECT_EQ(grid->item(row, col)->text(), cell(col))
                        << "the grid shows what the month holds";
                }
            }
        }
    }

    std::unique_ptr<SystemRegion> region;
    MonthStore store;
    std::unique_ptr<ProtocolWindow> w;
};

TEST_P(GridCellEditors, CurrentMonthCellsEndAtTheMeantValueOrKeepTheirOwn)
{
    w->pcntProtokolle->setCurrentWidget(w->MonthPage());
    CurrentMonthPage *page = w->MonthPage();
    QTableWidget *grid = w->grdAktMonat;
    const int row = 4; // a past day of the month
    runTable(
        grid, row,
        [&](int col, const QString &old) {
            store.CurrentMonth.setCell(row, col, old);
            page->Show();
        },
        [&](int col) { return store.CurrentMonth.cell(row, col); },
        {Way::KeysOverAll, Way::KeysAtCaret, Way::PasteInto, Way::PasteOnCell});
}

TEST_P(GridCellEditors, PreviousMonthCellsEndAtTheMeantValueOrKeepTheirOwn)
{
    w->pcntProtokolle->setCurrentWidget(w->PreviousMonths());
    PreviousMonthsPage *page = w->PreviousMonths();
    QTableWidget *grid = page->grdVormonate;
    const int row = 7;
    runTable(
        grid, row,
        [&](int col, const QString &old) {
            page->Month.setCell(row, col, old);
            page->Recompute();
        },
        [&](int col) { return page->Month.cell(row, col); },
        {Way::KeysOverAll, Way::KeysAtCaret, Way::PasteInto, Way::PasteOnCell});
}

// The overtime account's corrections: spans of hours and minutes up to 999:59, no sign, in
// either duration form of the options. The minutes a text means; -1: refused; -2: emptied.
const std::pair<const char *, int> CorrectionMeanings[] = {
    {"8:00", 480},     {"800", 480},    {"45", 2700},  {"9:15", 555},  {"0:45", 45},     {"7,5", 450},
    {"7.5", 450},      {"0,75", 45},    {"1", 60},     {"0750", 470},  {"24:00", 1440},  {"25:00", 1500},
    {"12:60", No},     {"12:00", 720},  {"abc", No},   {"", Empty},    {"120:30", 7230}, {"12000", 7200},
    {"999:59", 59999}, {"1000:00", No}, {"-1:00", No}, {"8:00 h", No},
};

TEST_P(GridCellEditors, OvertimeCorrectionsEndAtTheMeantSpanOrKeepTheirOwn)
{
    w->SelectListPage(w->Accounts()->tabUeberzeit);
    AccountsPage *page = w->Accounts();
    QTableWidget *grid = page->grdUeberzeit;
    ASSERT_FALSE(page->Overtime.months.isEmpty());
    const int row = 1;
    const auto held = [&](int col) {
        const OvertimeMonthRow &m = page->Overtime.months.at(row - 1);
        return col == 2 ? m.plus : m.minus;
    };
    // The form the corrections file has always held: the hours in three places.
    const auto shown = [](int minutes) {
        if (minutes == Empty)
            return QString();
        return QStringLiteral("%1%2%3")
            .arg(minutes / 60, 3)
            .arg(FormatSettings.TimeSeparator)
            .arg(minutes % 60, 2, 10, QChar(u'0'));
    };
    const QString old = shown(70);
    for (const int col : {2, 3}) {
        for (const CellWay way :
             {CellWay::KeysOverAll, CellWay::KeysAtCaret, CellWay::PasteInto, CellWay::ShiftInsert}) {
            for (const auto &[text, meant] : CorrectionMeanings) {
                const QString input = QString::fromUtf8(text);
                SCOPED_TRACE(QStringLiteral("column %1, \"%2\" by way %3")
                                 .arg(col)
                                 .arg(input)
                                 .arg(int(way))
                                 .toStdString());
                page->OvertimeCellEdited(row, col, old);
                HideFieldHint();
                grid->setFocus(Qt::OtherFocusReason);
                grid->setCurrentCell(row, col);
                TypeIntoCellEditor(grid, way, input);
                if (meant == No) {
                    EXPECT_EQ(held(col), old) << "a text that means no span changed the correction";
                    EXPECT_TRUE(FieldHintText().contains(input))
                        << "reason: " << FieldHintText().toStdString();
                } else {
                    EXPECT_EQ(held(col), shown(meant));
                    EXPECT_TRUE(FieldHintText().isEmpty()) << FieldHintText().toStdString();
                }
                EXPECT_EQ(grid->item(row, col)->text(), held(col)) << "the grid shows what the account holds";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, GridCellEditors,
                         ::testing::Values(Setting{"de_DE.UTF-8", false}, Setting{"de_DE.UTF-8", true},
                                           Setting{"en_US.UTF-8", false}, Setting{"en_US.UTF-8", true},
                                           Setting{"C", false}, Setting{"C", true}));

} // namespace
