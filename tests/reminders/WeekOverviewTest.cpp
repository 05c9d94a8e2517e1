/*
 * Checks the window that shows one working week as a grid, together with its HTML page, its stored
 * column widths and its change of language. A hand-made week and a fixed clock feed the window, so
 * texts, sums, colours and marks can be compared with literals. Settings and pages go to a
 * temporary folder, and a recorder stands in for the desktop's opener. Each window test calls
 * open() before it reads cells, because the helpers go through the global window pointer which
 * open() sets.
 */
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "../common/RecordingOpener.h"
#include "TestDates.h"
#include "foundation/Codec1252.h"
#include "foundation/Durations.h"
#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "reminders/WeekOverviewWindow.h"
#include "reminders/WeekTable.h"

namespace
{

TDateTime hm(int h, int m)
{
    return EncodeTime(h, m, 0);
}

// Week 5 of 2026 (26 January to 1 February): four working days of 10 hours planned and
// 42:30 worked, a vacation day on Friday, a Saturday and a Sunday without work.
WeekFigures fixtureWeek()
{
    WeekFigures f;
    f.week = 5;
    const TDateTime monday = dt(2026, 1, 26);
    // Index 0 is a filler, as days count from 1 for Monday to 7 for Sunday; the kinds string below
    // starts with a blank for the same reason.
    const TDateTime worked[] = {0, hm(10, 30), hm(10, 30), hm(11, 0), hm(10, 30), 0, 0, 0};
    const char kinds[] = " ----U+*";
    for (int d = 1; d <= 7; ++d) {
        WeekDayRecord &r = f.days[d];
        r.date = monday + d - 1;
        r.kind = QLatin1Char(kinds[d]);
        r.planned = d <= 4 ? hm(10, 0) : 0;
        r.worked = worked[d];
        // On Wednesday 11:00 less 10:00 leaves 01:00; days without plan and work give 0.
        r.overtime = r.worked - r.planned;
        f.planned += r.planned;
        f.worked += r.worked;
    }
    // Comes out negative here, 40:00 less 42:30; overPlan tells that the plan was exceeded, and
    // the grid shows the amount as 02:30.
    f.remaining = f.planned - f.worked;
    f.overPlan = true;
    return f;
}

void setColours()
{
    // The table is global, so it is emptied first; kinds that get no colour below keep an invalid
    // one.
    DayKindColors.fill(QColor());
    DayKindColors[1] = QColor(0xC0, 0xDC, 0xC0); // Saturday
    DayKindColors[2] = QColor(0xA6, 0xCA, 0xF0); // Sunday
    DayKindColors[5] = QColor(0xFF, 0xFF, 0x80); // vacation
}

class WeekOverview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        UserDir = dir.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        LanguageOffset = 0;
        DateFormat = QStringLiteral("DD.MM.YYYY");
        ProgramTitle = QStringLiteral("tymclock");
        ProgramVersion = QStringLiteral("1.0.0.0");
        setColours();
        // Makes the opener record paths, so that no browser starts during the test.
        platform::setDesktopOpener(&opener);
    }
    void TearDown() override
    {
        // The opener is a member of the fixture, so the global pointer to it is cleared before the
        // fixture goes away.
        platform::setDesktopOpener(nullptr);
        delete weekOverviewWindow.data();
    }
    WeekOverviewWindow *open()
    {
        // The window gets a pointer to the fixture's week and a clock fixed at Wednesday, 28
        // January 2026, 14:05. The day decides which row is marked at the start.
        weekOverviewWindow =
            new WeekOverviewWindow([this] { return &week; }, [] { return dt(2026, 1, 28, 14, 5); });
        weekOverviewWindow->FillWeekGrid();
        return weekOverviewWindow;
    }
    // Takes column before row, the reverse of Qt's item().
    QString cell(int col, int row) const { return weekOverviewWindow->grdWoche->item(row, col)->text(); }
    QColor back(int col, int row) const
    {
        return weekOverviewWindow->grdWoche->item(row, col)->background().color();
    }

    QTemporaryDir dir;
    WeekFigures week = fixtureWeek();
    RecordingOpener opener;
};

TEST_F(WeekOverview, CellsColoursAndMarksOfTheWeek)
{
    open();
    const QStringList heading{"KW05", "Tag", "Arbeitszeit", "Plan-AZ", "Überzeit"};
    // Row 0 holds the headings, rows 1 to 7 the days and row 8 the sums.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(cell(c, 0), heading[c]);
    const QStringList wednesday{"28.01.2026", "Mi", "11:00", "10:00", "01:00"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(cell(c, 3), wednesday[c]);
    EXPECT_EQ(cell(1, 7), "So");
    EXPECT_EQ(cell(0, 8), "Summe");
    EXPECT_EQ(cell(2, 8), "42:30");
    EXPECT_EQ(cell(3, 8), "40:00");
    EXPECT_EQ(cell(4, 8), "02:30"); // the week's overtime

    // Opened on a Wednesday: its row and the column "Arbeitszeit" carry the marks.
    EXPECT_EQ(weekOverviewWindow->SelRow, 3);
    EXPECT_EQ(back(0, 3), WeekMarkColour);
    EXPECT_EQ(back(1, 3), WeekMarkColour);
    EXPECT_EQ(back(2, 0), WeekMarkColour);
    EXPECT_NE(back(3, 0), WeekMarkColour);
    EXPECT_NE(back(0, 2), WeekMarkColour);
    // The vacation day and the Saturday in their colours, a working day in the grid's.
    EXPECT_EQ(back(2, 5), DayKindColors[5]);
    EXPECT_EQ(back(4, 6), DayKindColors[1]);
    EXPECT_EQ(back(3, 7), DayKindColors[2]);
    // The style is checked and not the colour, since a brush that paints nothing still reports
    // one.
    EXPECT_FALSE(weekOverviewWindow->grdWoche->item(2, 2)->background().style() != Qt::NoBrush);

    // A click on another column's heading moves the column mark; a fixed cell keeps the row.
    weekOverviewWindow->grdWocheSelectCell(4, 0);
    EXPECT_EQ(weekOverviewWindow->SelCol, 4);
    EXPECT_EQ(weekOverviewWindow->SelRow, 3);
    EXPECT_EQ(back(4, 0), WeekMarkColour);
    EXPECT_NE(back(2, 0), WeekMarkColour);

    LanguageOffset = LanguageEnglish;
    weekOverviewWindow->ReloadTexts();
    EXPECT_EQ(cell(0, 0), "cw05");
    EXPECT_EQ(cell(2, 0), "Worked");
    EXPECT_EQ(cell(0, 8), "Sum");
    LanguageOffset = 0;
}

TEST_F(WeekOverview, TheHtmlPageIsNamedByTheWeeksYearAndMatchesItsGolden)
{
    EXPECT_EQ(WeekPageFileName(week), "Wochenübersicht_2026_KW05.html");
    // Monday lies in 2025, but the week's Thursday is 1 January 2026, so it is week 1 of 2026 and
    // the file name must carry that year.
    WeekFigures turn;
    turn.week = 1;
    const TDateTime monday = dt(2025, 12, 29);
    for (int d = 1; d <= 7; ++d)
        turn.days[d].date = monday + d - 1;
    EXPECT_EQ(WeekPageFileName(turn), "Wochenübersicht_2026_KW01.html"); // not January 2025's page

    open();
    const QString path = weekOverviewWindow->btnHtmlClick();
    EXPECT_EQ(path, UserDir + "HTML/Wochenübersicht_2026_KW05.html");
    EXPECT_EQ(opener.opened, QStringList({path}));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The page holds personal working times: neither group nor others may read it.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QFile golden(QStringLiteral(TYM_FIXTURES_DIR "/week-overview-2026-KW05.html"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const QByteArray expected = golden.readAll();
    // Both sides are decoded from code page 1252, so a difference is reported as readable text
    // with its umlauts.
    EXPECT_EQ(cp1252::decode(bytes), cp1252::decode(expected));
    if (bytes != expected) // kept for a look beside the golden page
        QFile::copy(path, QStringLiteral(TYM_BINARY_DIR "/week-overview-actual.html"));
    // The selection marks stay out of the page.
    EXPECT_FALSE(bytes.contains("FF8808"));
}

TEST_F(WeekOverview, StoredColumnWidthsAndTheUnreadableOne)
{
    TMemIniFile pos(FormPosFileName(UserDir));
    // One width is valid, one is no number and the third is missing; the last two must give the
    // defaults 61 and 68.
    pos.WriteString("Woche", "Col0Width_Value", "80");
    pos.WriteString("Woche", "Col1Width_Value", "breit");
    ASSERT_TRUE(pos.UpdateFile());
    open();
    EXPECT_EQ(weekOverviewWindow->Col0Width->value(), 80);
    EXPECT_EQ(weekOverviewWindow->Col1Width->value(), 61);
    EXPECT_EQ(weekOverviewWindow->Col2Width->value(), 68);
    // Widths are stored in units of 96 dpi, so 90 is scaled up to the screen first: at 120 dpi the
    // column becomes 112 pixels wide. Grid column 4 is the one stored under Col2Width.
    weekOverviewWindow->grdWoche->setColumnWidth(4, 90 * qMax(96, weekOverviewWindow->logicalDpiX()) / 96);
    // Closing writes the widths; the file is then read afresh to see what was really stored.
    weekOverviewWindow->close();
    const TMemIniFile back(FormPosFileName(UserDir));
    EXPECT_EQ(back.ReadInteger("Woche", "Col2Width_Value", 0), 90);
}

TEST_F(WeekOverview, AfterASwitchEveryColumnHoldsItsTextsAndKeepsTheWidthItHad)
{
    open();
    QTableWidget *grid = weekOverviewWindow->grdWoche;
    // A column the user widened stays so; the day column made for "Tag" must take "Day".
    grid->setColumnWidth(4, grid->columnWidth(4) + 40);
    // Taken after the widening and before the language changes, as the lower bound for each
    // column.
    QList<int> had;
    for (int c = 0; c < WeekColumns; ++c)
        had << grid->columnWidth(c);
    LanguageOffset = LanguageEnglish;
    weekOverviewWindow->ReloadTexts();
    // Reset at once, as the grid already has its English texts and the checks below do not need
    // the global.
    LanguageOffset = LanguageGerman;
    EXPECT_EQ(cell(1, 0), QStringLiteral("Day"));
    for (int c = 0; c < WeekColumns; ++c) {
        EXPECT_GE(grid->columnWidth(c), had[c]) << c;
        // The cast is needed because QTableView makes sizeHintForColumn protected, while the base
        // class has it public.
        EXPECT_GE(grid->columnWidth(c), static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c)) << c;
    }
    int width = 0;
    for (int c = 0; c < WeekColumns; ++c)
        width += grid->columnWidth(c);
    // The grid's minimum width must grow with its columns, or the last ones would no longer fit.
    EXPECT_GE(grid->minimumWidth(), width);
}

} // namespace
