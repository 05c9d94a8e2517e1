#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "protocol/MonthFile.h"
#include "protocol/YearGrid.h"

namespace
{

QByteArray gridFixture(const char *name)
{
    return readFile(QStringLiteral(TYM_FIXTURES_DIR "/year/") + QLatin1String(name));
}

struct GridMark {
    int month, day;
    QChar kind;
    const char *holiday;
};

// 2024: holidays (one without a name), sickness, vacation, a day off, a business trip,
// work at home, training and "other"; the golden file was made from the calendar, not
// from this code.
const QList<GridMark> marks2024 = {
    {1, 1, u'H', "Neujahr"},
    {3, 29, u'H', "Karfreitag"},
    {4, 1, u'H', "Ostermontag"},
    {5, 1, u'H', ""},
    {10, 3, u'H', "Tag der Deutschen Einheit"},
    {2, 14, u'K', nullptr},
    {2, 15, u'K', nullptr},
    {3, 11, u'U', nullptr},
    {3, 12, u'U', nullptr},
    {8, 5, u'U', nullptr},
    {8, 6, u'U', nullptr},
    {8, 7, u'U', nullptr},
    {8, 8, u'U', nullptr},
    {8, 9, u'U', nullptr},
    {3, 15, u'F', nullptr},
    {12, 24, u'F', nullptr},
    {6, 10, u'R', nullptr},
    {6, 11, u'T', nullptr},
    {3, 18, u'S', nullptr},
    {11, 22, u'O', nullptr},
};

class YearGridTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        for (int i = 0; i < 12; ++i)
            DayKindColors[i] = QColor::fromRgb(0x101010 * (i + 1));
        TodayYear = 2026;
        TodayMonth = 6;
    }

    YearGrid grid;
    DayKindYear yearKinds{};
};

TEST_F(YearGridTest, WeekdayAlignedSlotsAndTheCalendarLayout)
{
    BuildYearGrid(grid, yearKinds, 2024, AllKindsShown(), false, false);
    EXPECT_EQ(grid.text(0, 0), "2024");
    EXPECT_EQ(grid.text(3, 0), QString::fromUtf8("Mär"));
    EXPECT_EQ(grid.text(0, 1), "Mo");
    EXPECT_EQ(grid.text(0, 37), "Di");
    EXPECT_EQ(grid.text(0, 38), "Sum");
    // September 2024 begins on Sunday: the 1st is in slot 7, the 30th in slot 36.
    EXPECT_TRUE(yearKinds[9][6].isNull());
    EXPECT_EQ(yearKinds[9][7], u'*');
    EXPECT_EQ(grid.at(9, 7).hint, "01.09.");
    EXPECT_EQ(yearKinds[9][36], u'-');
    EXPECT_TRUE(yearKinds[9][37].isNull());
    // February 2024 (leap year) begins on Thursday: 29 days in slots 4..32.
    EXPECT_EQ(yearKinds[2][32], u'-');
    EXPECT_EQ(grid.at(2, 33).background, DayKindColors[0]);
    EXPECT_FALSE(IsDayCell(grid, 2, 33));
    EXPECT_EQ(grid.at(2, 38).background, ButtonFaceColor);
    EXPECT_EQ(grid.at(2, 13).background, DayKindColors[1]); // Saturday the 10th

    YearGridOptions weeks{};
    weeks[9] = true;
    weeks[10] = true;
    FillYearGrid(grid, yearKinds, 2024, weeks, false, false);
    EXPECT_EQ(grid.text(1, 1), "KW01");
    EXPECT_EQ(grid.text(1, 2), "02.");
    EXPECT_EQ(grid.text(12, 36), "KW01"); // Monday 30 December 2024 is in week 1 of 2025
}

TEST_F(YearGridTest, GoldenYearFilesAreWrittenAndReadBackByteForByte)
{
    struct Case {
        int year;
        const char *fixture;
        QList<GridMark> marks;
    };
    for (const Case &c :
         QList<Case>{{2025, "year_2025_plain.txt", {}}, {2024, "year_2024_absences.txt", marks2024}}) {
        SCOPED_TRACE(c.year);
        BuildYearGrid(grid, yearKinds, c.year, AllKindsShown(), false, false);
        for (const GridMark &m : c.marks) {
            const int slot = DaySlot(c.year, m.month, m.day);
            yearKinds[m.month][slot] = m.kind;
            if (m.holiday)
                grid.at(m.month, slot).hint += CRLF + QString::fromUtf8(m.holiday);
        }
        // Written while the window has a day selected: its row label shows that day's date.
        GridHighlight selected;
        HighlightGridHeaders(grid, 6, DaySlot(c.year, 6, 8), selected);
        ASSERT_EQ(grid.text(0, DaySlot(c.year, 6, 8)), "08.06.");
        ASSERT_TRUE(WriteYearFile(grid, c.year, yearKinds));
        const QString path = YearFilePath(c.year);
        EXPECT_TRUE(path.endsWith(QString::fromUtf8("/%1/Jahresübersicht_%1.txt").arg(c.year)));
        EXPECT_EQ(readFile(path), gridFixture(c.fixture));
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // Read back into a fresh grid: the same kinds and holiday names, and written again
        // the same bytes.
        YearGrid back;
        DayKindYear backKinds{};
        BuildYearGrid(back, backKinds, c.year, AllKindsShown(), true, false);
        EXPECT_EQ(backKinds, yearKinds);
        for (const GridMark &m : c.marks) {
            const int slot = DaySlot(c.year, m.month, m.day);
            EXPECT_EQ(back.at(m.month, slot).background, DayKindColor(m.kind));
            if (m.holiday) {
                EXPECT_EQ(HolidayNameOfCell(back, m.month, slot), QString::fromUtf8(m.holiday));
            }
        }
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(WriteYearFile(back, c.year, backKinds));
        EXPECT_EQ(readFile(path), gridFixture(c.fixture));
    }
}

// The web page of the golden year 2024: the grid in its colours, the legend with every
// kind's count and the footer, against bytes made from the calendar alone
// (tests/fixtures/html/year_2024_absences.py).
TEST_F(YearGridTest, GoldenHtmlYearPageWithAbsences)
{
    BuildYearGrid(grid, yearKinds, 2024, AllKindsShown(), false, false);
    for (const GridMark &m : marks2024)
        yearKinds[m.month][DaySlot(2024, m.month, m.day)] = m.kind;
    ColorYearGrid(grid, yearKinds, AllKindsShown());
    const DayKindCounts counts = CountDayKinds(&grid, yearKinds);
    const QString path = WriteYearHtml(grid, counts);
    EXPECT_TRUE(path.endsWith(QString::fromUtf8("/HTML/Jahresübersicht_2024.html"))) << path.toStdString();
    EXPECT_EQ(readFile(path), readFile(QStringLiteral(TYM_FIXTURES_DIR "/html/year_2024_absences.html")));
}

TEST_F(YearGridTest, ReadingIgnoresFieldsOutsideTheDaysAndHonoursTheFilters)
{
    QByteArray bytes = gridFixture("year_2024_absences.txt");
    // Slot 1 of February 2024 is no day ("#"); a "U" there must not become a day.
    QList<QByteArray> lines = bytes.split('\n');
    QList<QByteArray> f = lines[1].split('\t');
    f[2] = "U";
    lines[1] = f.join('\t');
    writeFile(YearFilePath(2024), lines.join('\n'));

    YearGridOptions onlyVacation{};
    onlyVacation[2] = true;
    BuildYearGrid(grid, yearKinds, 2024, onlyVacation, true, false);
    EXPECT_TRUE(yearKinds[2][1].isNull());
    const int vacation = DaySlot(2024, 8, 5), sick = DaySlot(2024, 2, 14);
    EXPECT_EQ(yearKinds[8][vacation], u'U');
    EXPECT_EQ(grid.at(8, vacation).background, DayKindColor(u'U'));
    // Sickness is known but not shown while its filter is off.
    EXPECT_EQ(yearKinds[2][sick], u'K');
    EXPECT_FALSE(grid.at(2, sick).background.isValid());

    ColorYearGrid(grid, yearKinds, AllKindsShown());
    EXPECT_EQ(grid.at(2, sick).background, DayKindColor(u'K'));
    EXPECT_EQ(ResetDayKind(grid, yearKinds, 2, sick), QColor());
    EXPECT_EQ(yearKinds[2][sick], u'-');

    // holiday, working day, other, sick, training, home, trip, day off, vacation
    const DayKindCounts counts = CountDayKinds(&grid, yearKinds);
    EXPECT_EQ(counts, (DayKindCounts{5, 262 - 5 - 1 - 1 - 1 - 1 - 1 - 2 - 7, 1, 1, 1, 1, 1, 2, 7}));
    EXPECT_EQ(grid.text(8, 38), "5");
    EXPECT_EQ(CountMonthKinds(yearKinds, 8)[8], 5);
}

TEST_F(YearGridTest, WorkedTimesComeFromTheMonthFilesOfPastMonths)
{
    TodayYear = 2024;
    TodayMonth = 3;
    for (const int month : {1, 2, 3}) {
        MonthGrid g(MonthGrid::Role::PreviousMonths);
        BuildMonthGrid(g, 2024, month);
        fill(g, {{2, "8:00", "0:30", "", "16:15", "7:45", ""}, {3, "9:00", "0:00", "", "9:00", "7:45", ""}});
        ComputeMonthRows(g, 2024, month, 0, kinds, options);
        ASSERT_TRUE(WriteMonthFile(g, 2024, month, true, kinds));
    }
    for (const bool decimal : {false, true}) {
        SCOPED_TRACE(decimal);
        BuildYearGrid(grid, yearKinds, 2024, AllKindsShown(), true, decimal);
        const QString day = decimal ? "7,75" : "7:45";
        EXPECT_EQ(grid.text(1, DaySlot(2024, 1, 2)), day);
        EXPECT_EQ(grid.text(2, DaySlot(2024, 2, 2)), day);
        EXPECT_EQ(grid.text(1, DaySlot(2024, 1, 3)), ""); // a day of 0:00 keeps its text
        EXPECT_EQ(grid.text(1, 38), day);
        // The current month is not read.
        EXPECT_EQ(grid.text(3, DaySlot(2024, 3, 2)), "");
    }

    // A month kept in decimal hours, shown in hours and minutes: the day by the day rule,
    // the total with two-digit hours.
    options.decimalHours = true;
    MonthGrid g(MonthGrid::Role::PreviousMonths);
    BuildMonthGrid(g, 2023, 4);
    fill(g, {{3, "8:00", "0:30", "", "13:30", "", ""}});
    ComputeMonthRows(g, 2023, 4, 0, kinds, options);
    ASSERT_TRUE(WriteMonthFile(g, 2023, 4, true, kinds));
    BuildYearGrid(grid, yearKinds, 2023, AllKindsShown(), true, false);
    EXPECT_EQ(grid.text(4, DaySlot(2023, 4, 3)), "5:00");
    EXPECT_EQ(grid.text(4, 38), "05:00");
}

TEST_F(YearGridTest, AFailedWriteIsReportedAndLeavesNoStrayFile)
{
    BuildYearGrid(grid, yearKinds, 2024, AllKindsShown(), false, false);
    QDir().mkpath(YearFilePath(2024) + "/blocked");
    CollectedMessages messages;
    EXPECT_FALSE(WriteYearFile(grid, 2024, yearKinds));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QString::fromUtf8("2024/Jahresübersicht_2024.txt")));
    EXPECT_EQ(QDir(UserDir + "2024").entryList(QDir::Files | QDir::Hidden).size(), 0);

    SkipDataSave = true;
    QDir(YearFilePath(2024)).removeRecursively();
    EXPECT_FALSE(WriteYearFile(grid, 2024, yearKinds));
    EXPECT_FALSE(QFileInfo::exists(YearFilePath(2024)));
}

} // namespace
