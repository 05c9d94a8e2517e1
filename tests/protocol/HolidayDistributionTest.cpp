/*
 * Checks the table that counts holidays by weekday and by month over a range of years, and the
 * copy text and HTML page made from it. The fixture supplies a German selection; a test calls
 * Compute with it and two years, then reads the cells as the text they show. The page test writes
 * real files under UserDir and puts a recorder in place of the desktop opener, so it can tell
 * which file would have been opened.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "HolidayTestSupport.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "platform/DesktopOpen.h"
#include "protocol/HolidayDistribution.h"
#include "tests/common/RecordingOpener.h"

namespace
{

class HolidayDistributionTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        s = PresetHolidays(CountryDE, 6); // Hessen
    }
    // The counted column of one year: rows 1..22 as numbers (0 for empty).
    static std::vector<int> counts(const DistributionTable &t, int column)
    {
        // Row r lands at index r - 1. toInt gives 0 for an empty cell as well as for a shown 0, so
        // only a comparison of the cell's text tells the two apart.
        std::vector<int> out;
        for (int r = 1; r < DistributionTable::RowHolidays; ++r)
            out.push_back(t.cell(r, column).toInt());
        return out;
    }
    // googletest builds a new fixture for each test, so holidays unchecked in one test are checked
    // again in the next.
    HolidaySelection s;
};

TEST_F(HolidayDistributionTest, HessenOneYearAndTwoYears)
{
    DistributionTable t;
    EXPECT_EQ(t.columnCount(), 3);
    EXPECT_EQ(t.rowCount(), 24);
    EXPECT_EQ(t.cell(0, 1), "Summe");
    EXPECT_EQ(t.cell(1, 0), "[Wochentage]");
    EXPECT_EQ(t.cell(8, 0), "Samstag");
    EXPECT_EQ(t.cell(22, 0), "Dezember");

    // One year puts one column between the labels and the sum, and the twelve active holidays add
    // twelve rows from row 24 on.
    t.Compute(s, 2027, 2027);
    EXPECT_EQ(t.columnCount(), 4);
    EXPECT_EQ(t.rowCount(), 24 + 12);
    EXPECT_EQ(t.cell(0, 1), "2027");
    // rows: [weekdays] Mo Tu We Th Fr [weekend] Sa Su [months] Jan..Dec
    const std::vector<int> y2027{6, 2, 0, 0, 2, 2, 6, 2, 4, 12, 1, 0, 3, 0, 5, 0, 0, 0, 0, 1, 0, 2};
    // The heading rows carry subtotals: weekdays 2+0+0+2+2 = 6, weekend 2+4 = 6, and the months
    // add up to all 12.
    EXPECT_EQ(counts(t, 1), y2027);
    EXPECT_EQ(t.cell(1, 2), "6");
    EXPECT_EQ(t.cell(10, 3), "12,00");
    EXPECT_EQ(t.cell(3, 2), "") << "an empty sum is cleared";
    EXPECT_EQ(t.cell(24, 0), "Neujahr");
    EXPECT_EQ(t.cell(24, 1), "Fr. 01.01.2027");
    EXPECT_EQ(t.cell(23, 1), "");

    // 2008: Christi Himmelfahrt falls on Tag der Arbeit; it shows its date, counted once.
    t.Compute(s, 2008, 2009);
    EXPECT_EQ(t.columnCount(), 5) << "recalculating replaces the year columns";
    EXPECT_EQ(t.cell(23, 1), "Schaltjahr");
    EXPECT_EQ(t.cell(23, 2), "");
    // Unchecked holidays leave no gap. Hessen has number 1 unchecked, so number 6 is the sixth
    // active one and stands in row 24 + 5 = 29.
    EXPECT_EQ(t.cell(29, 0), "Christi Himmelfahrt");
    EXPECT_EQ(t.cell(29, 1), "Do. 01.05.2008");
    const std::vector<int> y2008{9, 2, 1, 0, 3, 3, 2, 0, 2, 11, 1, 0, 3, 0, 4, 0, 0, 0, 0, 1, 0, 2};
    // Twelve holidays on eleven days: 9 on weekdays and 2 on the weekend, with May at 4 where 2027
    // has 5.
    EXPECT_EQ(counts(t, 1), y2008);
    // 9 weekday holidays in 2008 and 8 in 2009 make 17, and the last column is the mean per year,
    // 17 / 2 = 8,50.
    EXPECT_EQ(t.cell(1, 3), "17");
    EXPECT_EQ(t.cell(1, 4), "8,50");
    EXPECT_EQ(t.cell(7, 4), "3,00");
}

TEST_F(HolidayDistributionTest, YearsWithoutDatesAndNoActiveHolidays)
{
    DistributionTable t;
    t.Compute(s, 1799, 1800);
    EXPECT_EQ(t.cell(24, 1), "") << "before 1800 the columns stay empty";
    EXPECT_EQ(t.cell(24, 2), "Mi. 01.01.1800");
    // 1799 adds nothing to the sum but still counts as a year in the mean: 12 / 2 = 6,00.
    EXPECT_EQ(t.cell(10, 3), "12");
    EXPECT_EQ(t.cell(10, 4), "6,00");

    for (auto &&c : s.checked[CountryDE])
        c = false;
    t.Compute(s, 2020, 2021);
    EXPECT_EQ(t.rowCount(), 24);
    for (int r = 1; r < 24; ++r)
        EXPECT_EQ(t.cell(r, t.sumColumn()), "") << r;

    t.Compute(s, 2021, 2020);
    EXPECT_EQ(t.columnCount(), 3) << "an empty range counts nothing";
}

TEST_F(HolidayDistributionTest, CopyAndHtmlPage)
{
    DistributionTable t;
    t.Compute(s, 1965, 2008);
    const QString copy = t.CopyText();
    EXPECT_TRUE(copy.startsWith("\t1965\t1966\t")) << copy.left(40).toStdString();
    // As many line breaks as rows, the heading row included, so the last row ends with one too.
    EXPECT_EQ(copy.count("\r\n"), t.rowCount());

    RecordingOpener opener;
    platform::setDesktopOpener(&opener);
    ASSERT_TRUE(WriteDistributionPage(t, s));
    platform::setDesktopOpener(nullptr);
    const QString file = UserDir + "HTML/Feiertage_D-HE_1965-2008.html";
    EXPECT_EQ(DistributionFileName(s, 1965, 2008), file);
    EXPECT_EQ(opener.opened, QStringList{file});
    // In Qt's permission bits the two low hex digits stand for group and others; the mask ignores
    // the owner's bits.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0) << "owner-only";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = cp1252::decode(f.readAll());
    EXPECT_TRUE(html.contains("<title>Feiertage in Deutschland (Hessen) von 1965 bis 2008</title>"));
    EXPECT_TRUE(html.contains("<caption>Feiertagsverteilung</caption>"));
    EXPECT_TRUE(html.contains("Erstellt mit der KVX:QORB 5.2.1"));
    EXPECT_TRUE(html.contains("<td>Do. 01.05.2008</td>"));
    EXPECT_TRUE(QDir(UserDir + "HTML").entryList(QDir::Files | QDir::Hidden).size() == 1)
        << "no temporary left";

    // Hungary has no region code, Austria's keep their letters.
    HolidaySelection h = s;
    h.country = CountryHU;
    EXPECT_TRUE(DistributionFileName(h, 2000, 2001).endsWith("HTML/Feiertage_H-xy_2000-2001.html"));
    h.country = CountryAT;
    h.region[CountryAT] = 2;
    EXPECT_TRUE(
        DistributionFileName(h, 2000, 2001).endsWith(QString::fromUtf8("Feiertage_A-NÖ_2000-2001.html")));

    // A folder that cannot be made: the message names the file; nothing is opened.
    CollectedMessages messages;
    QDir(UserDir + "HTML").removeRecursively();
    // A plain file now holds the folder's name, so the folder cannot be created.
    QFile blocker(UserDir + "HTML");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::setDesktopOpener(&opener);
    EXPECT_FALSE(WriteDistributionPage(t, s));
    platform::setDesktopOpener(nullptr);
    // The recorder still holds the page opened earlier, hence 1 and not 0.
    EXPECT_EQ(opener.opened.size(), 1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains("Feiertage_D-HE_1965-2008.html"))
        << messages.shown[0].toStdString();
}

} // namespace
