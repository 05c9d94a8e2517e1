#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "protocol/CurrentYearPage.h"
#include "protocol/MonthFile.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearMarking.h"
#include "protocol/YearOverviewPage.h"

namespace
{

// Every colour of the day kinds its own, so that a cell's colour tells its kind.
void distinctKindColours()
{
    for (int i = 0; i < int(DayKindColors.size()); ++i)
        DayKindColors[i] = QColor::fromRgb(0x101010 * (i + 1));
}

class YearMarkingTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        distinctKindColours();
        BuildYearGrid(grid, kinds, 2024, AllKindsShown(), false, false);
    }
    static int slot(int month, int day) { return DaySlot(2024, month, day); }
    YearGrid grid;
};

TEST_F(YearMarkingTest, MarkingAndClearingDays)
{
    kinds[3][slot(3, 11)] = u'U';
    kinds[3][slot(3, 16)] = u'U'; // a Saturday on vacation
    struct Case {
        int month, slot;
        QChar kind;
        bool changed;
        QChar after;
        QColor background;
    } cases[] = {
        {3, slot(3, 12), u'K', true, u'K', DayKindColor(u'K')},       // a plain Tuesday made sick
        {3, slot(3, 11), u'-', true, u'-', QColor()},                 // vacation cleared
        {3, slot(3, 16), u'-', true, u'+', DayKindColor(u'+')},       // a Saturday gets its own kind
        {3, slot(3, 17), u'H', true, u'H', DayKindColor(u'H')},       // a Sunday may be a holiday
        {3, 1, u'U', false, QChar(), DayKindColor(QChar())},          // 1 March 2024 is a Friday
        {3, slot(3, 13), u'X', false, u'-', QColor()},                // no kind of this system
        {0, slot(3, 13), u'U', false, QChar(), QColor()},             // the label column
        {3, YearGrid::SumRow, u'U', false, QChar(), ButtonFaceColor}, // the sum row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1/%2 %3").arg(c.month).arg(c.slot).arg(c.kind).toStdString());
        EXPECT_EQ(MarkYearDay(grid, kinds, c.month, c.slot, c.kind), c.changed);
        if (c.month > 0 && c.slot < YearGrid::SumRow) {
            EXPECT_EQ(kinds[c.month][c.slot], c.after);
        }
        if (c.month > 0) {
            EXPECT_EQ(grid.at(c.month, c.slot).background, c.background);
        }
    }
    // A day painted silver (an absence sheet's foreign day) takes no kind.
    grid.at(4, slot(4, 2)).background = SilverColor;
    EXPECT_FALSE(MarkYearDay(grid, kinds, 4, slot(4, 2), u'U'));
    EXPECT_EQ(kinds[4][slot(4, 2)], u'-');
}

TEST_F(YearMarkingTest, TheKindMenuFollowsTheDayAndTheFilters)
{
    kinds[3][slot(3, 11)] = u'U';
    YearGridOptions options = AllKindsShown();
    options[2] = false; // vacation hidden
    const KindMenuState vacation = KindMenuFor(kinds, 3, slot(3, 11), options);
    EXPECT_TRUE(vacation.isDay);
    EXPECT_EQ(vacation.checked, (std::array<bool, 8>{false, true, false, false, false, false, false, false}));
    EXPECT_EQ(vacation.enabled, (std::array<bool, 8>{true, false, true, true, true, true, true, true}));
    EXPECT_FALSE(KindMenuFor(kinds, 3, 1, options).isDay);
    EXPECT_FALSE(KindMenuFor(kinds, 0, 5, options).isDay);
    EXPECT_FALSE(KindMenuFor(kinds, 3, YearGrid::SumRow, options).isDay);
}

TEST_F(YearMarkingTest, TheYearAsAWebPage)
{
    const auto hex = [](const QColor &c) { return c.name().mid(1).toUpper(); };
    // A year without absences: zeros, the working days in the white cell, every colour.
    DayKindCounts counts = CountDayKinds(&grid, kinds);
    QString path = WriteYearHtml(grid, counts, 3, slot(3, 20));
    EXPECT_EQ(path, UserDir + QString::fromUtf8("HTML/Jahresübersicht_2024.html"));
    QString html = cp1252::decode(readFile(path));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<title>Jahresübersicht 2024</title>")));
    EXPECT_TRUE(html.contains("<th colspan=14>Legende</th>"));
    EXPECT_TRUE(
        html.contains("  <td width=20 bgcolor=#FFFFFF>262</td>\r\n  <td align=left>normaler Tag</td>"));
    for (QChar k : {u'H', u'U', u'F', u'R', u'T', u'S', u'K', u'O'})
        EXPECT_TRUE(html.contains("<td width=20 bgcolor=#" + hex(DayKindColor(k)) + ">0</td>"))
            << k.toLatin1();
    EXPECT_TRUE(html.contains("<td width=20 bgcolor=#" + hex(DayKindColors[3]) +
                              ">&nbsp;</td>\r\n  <td align=left>Heute"));
    EXPECT_TRUE(html.contains("<td bgcolor=#" + hex(DayKindColors[3]) + ">")) << "today's day";
    EXPECT_TRUE(html.endsWith("<br><b>Erstellt mit der KVX:QORB 5.2.1</b>\r\n</center></body></html>"));

    // A second page of the same year replaces the first, in the language of the texts.
    MarkYearDay(grid, kinds, 3, slot(3, 11), u'U');
    counts = CountDayKinds(&grid, kinds);
    LanguageOffset = LanguageEnglish;
    path = WriteYearHtml(grid, counts);
    LanguageOffset = LanguageGerman;
    EXPECT_EQ(path, UserDir + "HTML/YearSummary_2024.html");
    html = cp1252::decode(readFile(path));
    EXPECT_TRUE(html.contains("<title>Year Summary 2024</title>"));
    EXPECT_TRUE(html.contains("<td bgcolor=#" + hex(DayKindColor(u'U')) + ">"));
    EXPECT_TRUE(html.contains("<td width=20 bgcolor=#" + hex(DayKindColor(u'U')) + ">1</td>"));
    EXPECT_FALSE(html.contains("<td bgcolor=#" + hex(DayKindColors[3]) + ">")) << "no today given";
    path = WriteYearHtml(grid, counts);
    EXPECT_EQ(path, UserDir + QString::fromUtf8("HTML/Jahresübersicht_2024.html"));
    EXPECT_TRUE(cp1252::decode(readFile(path)).contains(">1</td>"));

    // A folder in the way: no page, and the user is told.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + "/blocked"));
    CollectedMessages messages;
    EXPECT_EQ(WriteYearHtml(grid, counts), "");
    EXPECT_EQ(messages.shown.size(), 1);
}

// The current-year page as the user meets it: today is 10 April 2024, March has its file.
class CurrentYearPageTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        TodayMonth = 4;
        TodayDay = 10;
        distinctKindColours();
        writeFile(MonthFilePaths(2024, 3).txt, marchFile());
        w = std::make_unique<ProtocolWindow>(store);
        store.Options = options;
        w->resize(1100, 1300);
        w->show();
        w->SelectPage(w->tabAktJahr);
        QApplication::processEvents();
        grid = w->CurrentYear()->grdAktJahr;
    }
    void TearDown() override
    {
        Terminating = true;
        w.reset();
        Terminating = false;
    }
    static QByteArray marchFile()
    {
        return readFile(QStringLiteral(TYM_FIXTURES_DIR "/month/Arbeitszeit_202403.txt"));
    }
    static int slot(int month, int day) { return DaySlot(2024, month, day); }
    QChar kind(int month, int day) const { return w->CurrentYearKinds[month][slot(month, day)]; }
    QColor shown(int month, int day) const
    {
        return grid->item(slot(month, day), month)->background().color();
    }
    void mouse(QEvent::Type type, int month, int day, Qt::MouseButton button)
    {
        mouseAt(type, month, slot(month, day), button);
    }
    void mouseAt(QEvent::Type type, int col, int row, Qt::MouseButton button)
    {
        const QPoint p = grid->visualRect(grid->model()->index(row, col)).center();
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, p, grid->viewport()->mapToGlobal(p),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &e);
    }
    void paint(int month, const QList<int> &days)
    {
        mouse(QEvent::MouseButtonPress, month, days.first(), Qt::LeftButton);
        for (int d : days.mid(1))
            mouse(QEvent::MouseMove, month, d, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, month, days.last(), Qt::LeftButton);
    }
    QLineEdit *counter(const char *name) const { return w->findChild<QLineEdit *>(name); }
    QToolButton *filter(const char *name) const { return w->findChild<QToolButton *>(name); }

    MonthStore store;
    std::unique_ptr<ProtocolWindow> w;
    QTableWidget *grid = nullptr;
};

TEST_F(CurrentYearPageTest, ThePageShowsTheYearWithItsCounts)
{
    EXPECT_TRUE(w->pcntProtokolle->isTabVisible(w->pcntProtokolle->indexOf(w->tabAktJahr)));
    EXPECT_EQ(grid->item(0, 0)->text(), "2024");
    EXPECT_EQ(grid->item(0, 3)->text(), QString::fromUtf8("Mär"));
    EXPECT_EQ(grid->item(slot(3, 11), 0)->text(), "Mo");
    EXPECT_EQ(grid->item(slot(3, 11), 3)->toolTip(), "11.03.");
    EXPECT_EQ(shown(4, 10), DayKindColors[3]) << "today";
    EXPECT_EQ(counter("edtNormalerTag")->text(), "262"); // the weekdays of 2024
    EXPECT_EQ(counter("edtUrlaub")->text(), "0");
}

// The today marker moves to the day it is given; the day it leaves shows its own kind again,
// and a day that is not of the current year moves nothing.
TEST_F(CurrentYearPageTest, TheTodayMarkerMovesAndTheDayItLeavesShowsItsKind)
{
    ASSERT_TRUE(w->SetYearDayKind(4, slot(4, 11), u'U'));
    EXPECT_EQ(w->TodayMark(), QPoint(4, slot(4, 10)));
    w->MarkTodayInYearGrid(2024, 4, 11);
    EXPECT_EQ(shown(4, 11), DayKindColors[3]);
    EXPECT_NE(shown(4, 10), DayKindColors[3]);
    const int notToday[][3] = {{2023, 4, 10}, {2024, 2, 30}, {2024, 13, 1}, {2024, 4, 0}};
    for (const auto &day : notToday) {
        w->MarkTodayInYearGrid(day[0], day[1], day[2]);
        EXPECT_EQ(w->TodayMark(), QPoint(4, slot(4, 11))) << day[0] << '-' << day[1] << '-' << day[2];
    }
    w->MarkTodayInYearGrid(2024, 4, 10);
    EXPECT_EQ(shown(4, 10), DayKindColors[3]);
    EXPECT_EQ(shown(4, 11), DayKindColor(u'U'));
    EXPECT_EQ(counter("edtUrlaub")->text(), "1");
}

TEST_F(CurrentYearPageTest, TheMousePaintsAndTheMenuMarks)
{
    // The menu on a plain day: every kind unchecked; choosing vacation marks it.
    mouse(QEvent::MouseButtonPress, 3, 11, Qt::RightButton);
    auto *menu = w->findChild<QMenu *>("popupProtokoll");
    ASSERT_TRUE(menu->isVisible());
    QAction *vacation = menu->findChild<QAction *>("mnuUrlaub");
    if (!vacation)
        vacation = menu->actions().at(1);
    EXPECT_FALSE(vacation->isChecked());
    vacation->trigger();
    menu->close();
    EXPECT_EQ(kind(3, 11), u'U');
    EXPECT_EQ(shown(3, 11), DayKindColor(u'U'));
    EXPECT_TRUE(w->YearHasUnsavedEdits());
    EXPECT_TRUE(w->findChild<QPushButton *>("btnSaveAktJahr")->isEnabled());
    EXPECT_TRUE(w->pcntProtokolle->tabText(0).startsWith("* "));

    // Pressed on the vacation day and moved down the week: the days passed become
    // vacation, the weekend included.
    paint(3, {11, 12, 13});
    EXPECT_EQ(QString() + kind(3, 11) + kind(3, 12) + kind(3, 13) + kind(3, 14), "UUU-");
    EXPECT_EQ(counter("edtUrlaub")->text(), "3");
    // Started on a plain day, the mouse clears what it passes.
    paint(3, {14, 13, 12});
    EXPECT_EQ(QString() + kind(3, 11) + kind(3, 12) + kind(3, 13), "U--");

    // The menu on a vacation day: its item is checked, choosing it again clears the day;
    // a hidden kind's item is disabled.
    filter("btnKrank")->click();
    EXPECT_FALSE(filter("btnKrankM")->isChecked()) << "the month page's twin";
    mouse(QEvent::MouseButtonPress, 3, 11, Qt::RightButton);
    EXPECT_TRUE(vacation->isChecked());
    EXPECT_FALSE(menu->actions().at(6)->isEnabled()) << "sick is hidden";
    vacation->trigger();
    menu->close();
    EXPECT_EQ(kind(3, 11), u'-');
    // The menu on a cell that is no day does not open.
    mouseAt(QEvent::MouseButtonPress, 3, 1, Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(CurrentYearPageTest, FiltersHideAKindsColour)
{
    w->SetYearDayKind(3, slot(3, 11), u'U');
    filter("btnUrlaub")->click();
    EXPECT_FALSE(filter("btnUrlaubM")->isChecked());
    EXPECT_NE(shown(3, 11), DayKindColor(u'U'));
    EXPECT_EQ(kind(3, 11), u'U') << "hidden, not removed";
    w->findChild<QPushButton *>("btnKeineAktJahr")->click();
    EXPECT_FALSE(filter("btnFeiertag")->isChecked());
    EXPECT_FALSE(filter("btnFeiertagM")->isChecked());
    w->findChild<QPushButton *>("btnAlleAktJahr")->click();
    EXPECT_TRUE(filter("btnUrlaubM")->isChecked());
    EXPECT_EQ(shown(3, 11), DayKindColor(u'U'));
}

// Saving writes the year file and the month files of the past months that changed; a
// later month has no file to change.
TEST_F(CurrentYearPageTest, SavingRewritesTheChangedMonths)
{
    // The day kinds of March's lines ("DD.MM.YYYY", ..., kind in field 10), by day.
    const auto marchKinds = [](const QByteArray &file) {
        QMap<int, QString> out;
        for (const QString &line : cp1252::decode(file).split("\r\n")) {
            const QStringList f = line.split(u'\t');
            if (f.size() > 10 && f[0].endsWith(".03.2024"))
                out[f[0].left(2).toInt()] = f[10];
        }
        return out;
    };
    // The year model takes the month file's kinds, and one sick day more.
    QMap<int, QString> expected = marchKinds(marchFile());
    ASSERT_EQ(expected.size(), 31);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (it.value() != "-")
            w->SetYearDayKind(3, slot(3, it.key()), it.value().at(0));
    ASSERT_EQ(expected[13], "-");
    w->SetYearDayKind(3, slot(3, 13), u'K');
    expected[13] = "K";
    w->SetYearDayKind(5, slot(5, 6), u'U');
    w->findChild<QPushButton *>("btnSaveAktJahr")->click();
    EXPECT_FALSE(w->YearHasUnsavedEdits());
    EXPECT_FALSE(w->findChild<QPushButton *>("btnSaveAktJahr")->isEnabled());

    const QString year = cp1252::decode(readFile(YearFilePath(2024)));
    EXPECT_EQ(year.split("\r\n").value(slot(5, 6)).split(u'\t').value(5), "U");
    const QByteArray march = readFile(MonthFilePaths(2024, 3).txt);
    EXPECT_EQ(marchKinds(march), expected);
    EXPECT_TRUE(march.contains("04.03.2024\tMo\t7:30\t0:45\t0:20\t17:10\t8:35\t")) << "the times stay";
    EXPECT_FALSE(QFileInfo::exists(MonthFilePaths(2024, 5).txt));
    EXPECT_FALSE(QFileInfo::exists(MonthFilePaths(2024, 2).txt));

    // Reset reads the saved state back, dropping a later mark.
    w->SetYearDayKind(3, slot(3, 14), u'S');
    w->findChild<QPushButton *>("btnResetAktJahr")->click();
    EXPECT_EQ(kind(3, 14), u'-');
    EXPECT_EQ(kind(3, 13), u'K');
    EXPECT_FALSE(w->YearHasUnsavedEdits());
}

TEST_F(CurrentYearPageTest, AFailedMonthWriteKeepsTheMarks)
{
    // (Shown on the previous-months page, the file is already in the current layout.)
    const QByteArray before = readFile(MonthFilePaths(2024, 3).txt);
    w->SetYearDayKind(3, slot(3, 13), u'K');
    QDir().mkpath(MonthFilePaths(2024, 3).neu + "/blocked");
    CollectedMessages messages;
    EXPECT_FALSE(w->SaveCurrentYear());
    EXPECT_TRUE(w->YearHasUnsavedEdits());
    EXPECT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(readFile(MonthFilePaths(2024, 3).txt), before);
}

// A double click on a day opens it on its month page, at its worked time.
TEST_F(CurrentYearPageTest, ADoubleClickOpensTheDay)
{
    w->OpenYearDay(4, slot(4, 5));
    EXPECT_EQ(w->pcntProtokolle->currentWidget(), w->tabAktMonat);
    EXPECT_EQ(w->grdAktMonat->currentRow(), 5);
    EXPECT_EQ(w->grdAktMonat->currentColumn(), int(MonthGrid::colWorked));
    w->SelectPage(w->tabAktJahr);
    w->OpenYearDay(5, slot(5, 6)); // a later month: nothing
    EXPECT_EQ(w->pcntProtokolle->currentWidget(), w->tabAktJahr);
    // An earlier month opens on the previous-months page.
    w->OpenYearDay(3, slot(3, 4));
    EXPECT_EQ(w->pcntProtokolle->currentWidget(), w->tabHistorie);
    EXPECT_EQ(w->PreviousMonths()->Month.cell(0, 0), "Mär 2024");
    EXPECT_EQ(w->PreviousMonths()->grdVormonate->currentRow(), 4);
    EXPECT_EQ(w->PreviousMonths()->grdVormonate->currentColumn(), int(MonthGrid::colWorked));
}

// Save and Close leaves by the window's one way out: the year is written, and unsaved edits of
// another page are asked about before the window goes.
TEST_F(CurrentYearPageTest, SaveAndCloseAsksAboutTheOtherPagesEdits)
{
    ProtocolWindow::UnsavedAnswer answer = ProtocolWindow::UnsavedAnswer::Cancel;
    int asked = 0;
    w->AskUnsaved = [&] {
        ++asked;
        return answer;
    };
    ASSERT_TRUE(w->SetYearDayKind(5, slot(5, 6), u'U'));
    ASSERT_EQ(w->Overview()->Year, 2023);
    ASSERT_TRUE(w->Overview()->SetDayKind(3, DaySlot(2023, 3, 6), u'U'));
    auto *saveClose = w->findChild<QPushButton *>("btnSaveCloseAktJahr");
    ASSERT_TRUE(saveClose->isEnabled());

    saveClose->click();
    EXPECT_FALSE(w->YearHasUnsavedEdits());
    EXPECT_EQ(
        cp1252::decode(readFile(YearFilePath(2024))).split("\r\n").value(slot(5, 6)).split(u'\t').value(5),
        "U");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w->isVisible()) << "cancelled";
    EXPECT_TRUE(w->Overview()->HasUnsavedEdits());

    answer = ProtocolWindow::UnsavedAnswer::Discard;
    w->findChild<QPushButton *>("btnCloseAktJahr")->click();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Overview()->HasUnsavedEdits());
}

// The page is made at the window's first show. What was marked, filtered, left unsaved and
// switched to another language before is on it then, as the store holds it.
class CurrentYearBeforeShowTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        TodayMonth = 4;
        TodayDay = 10;
        distinctKindColours();
    }
    void TearDown() override
    {
        LanguageOffset = LanguageGerman;
        LoadNameTables();
    }
    static int slot(int month, int day) { return DaySlot(2024, month, day); }
    MonthStore store;
};

TEST_F(CurrentYearBeforeShowTest, WhatHappenedBeforeTheFirstShowIsOnThePage)
{
    ProtocolWindow w(store);
    EXPECT_EQ(w.findChild<QTableWidget *>("grdAktJahr"), nullptr) << "made at the first show";
    EXPECT_EQ(w.TodayMark(), QPoint());
    ASSERT_TRUE(w.SetYearDayKind(3, slot(3, 11), u'U'));
    ASSERT_TRUE(w.SetYearDayKind(3, slot(3, 12), u'K'));
    // Sick days hidden by the year's filter (the month page and its twin filter are made at
    // the show too).
    EXPECT_EQ(w.findChild<QToolButton *>("btnKrankM"), nullptr);
    w.findChild<QToolButton *>("btnKrank")->click();
    LanguageOffset = LanguageEnglish;
    w.ReloadTexts();

    w.resize(1100, 1300);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.CurrentYear());
    QTableWidget *grid = w.CurrentYear()->grdAktJahr;
    ASSERT_EQ(grid, w.findChild<QTableWidget *>("grdAktJahr"));
    const auto shown = [grid](int month, int day) {
        const QTableWidgetItem *it = grid->item(DaySlot(2024, month, day), month);
        return it ? it->background().color() : QColor();
    };
    ASSERT_TRUE(grid->item(0, 3));
    EXPECT_EQ(grid->item(0, 3)->text(), "Mar");
    EXPECT_EQ(shown(3, 11), DayKindColor(u'U'));
    EXPECT_TRUE(shown(3, 12).isValid());
    EXPECT_NE(shown(3, 12), DayKindColor(u'K')) << "sick days hidden";
    EXPECT_FALSE(w.findChild<QToolButton *>("btnKrank")->isChecked());
    EXPECT_FALSE(w.findChild<QToolButton *>("btnKrankM")->isChecked()) << "the month page's twin follows";
    EXPECT_EQ(w.TodayMark(), QPoint(4, slot(4, 10)));
    EXPECT_EQ(shown(4, 10), DayKindColors[3]);
    EXPECT_EQ(w.findChild<QLineEdit *>("edtUrlaub")->text(), "1");
    EXPECT_EQ(w.findChild<QLineEdit *>("edtKrank")->text(), "1");
    for (const char *name : {"btnSaveAktJahr", "btnSaveCloseAktJahr", "btnResetAktJahr"})
        EXPECT_TRUE(w.findChild<QPushButton *>(name)->isEnabled()) << name;
    EXPECT_TRUE(w.pcntProtokolle->tabText(w.pcntProtokolle->indexOf(w.tabAktJahr)).startsWith("* "));
}

} // namespace
