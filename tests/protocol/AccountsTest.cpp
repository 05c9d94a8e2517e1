/*
 * Checks the overtime and vacation accounts from end to end: corrections are set, saved and loaded
 * as text files, and account rows are built from month or year files on disk together with data
 * still in memory. The fixture supplies the running month, March 2024, and an input that points to
 * it, so a test fills that grid and the files first and builds the account afterwards. Balances
 * run on from row to row, so one wrong month or year shifts those after it. The language is a
 * global that two tests switch midway, so the order of saving and loading around the switch
 * matters.
 */
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "ProtocolTestSupport.h"
#include "foundation/Codec1252.h"
#include "protocol/AccountCorrections.h"
#include "protocol/MonthFile.h"
#include "protocol/OvertimeAccount.h"
#include "protocol/VacationAccount.h"
#include "protocol/YearGrid.h"

namespace
{

// GoogleTest makes a new fixture object for each test, so cells set in current by one test do not
// reach the next. The day kinds and options used here come from ProtocolTest.
class AccountsTest : public ProtocolTest
{
protected:
    // A month file whose sum line holds overtime; days: (day, worked, planned, overtime).
    struct DayCells {
        int day;
        QString worked, planned, overtime;
    };
    // Builds the grid in memory and writes it through WriteMonthFile, so the accounts read a real
    // file. The ASSERT inside leaves only this helper when it fails: the test is marked failed but
    // runs on.
    void writeMonth(int year, int month, const QString &overtime, const QList<DayCells> &days = {},
                    bool decimal = false)
    {
        MonthGrid g(MonthGrid::Role::PreviousMonths);
        BuildMonthGrid(g, year, month);
        // The flag goes into the file with the month and must fit the notation of the cells passed
        // in: "I" for decimal hours such as "-1,25", "U" for clock times such as "-3:30".
        g.FormatFlag = decimal ? QStringLiteral("I") : QStringLiteral("U");
        for (const DayCells &d : days) {
            g.setCell(d.day, MonthGrid::colWorked, d.worked);
            g.setCell(d.day, MonthGrid::colPlanned, d.planned);
            g.setCell(d.day, MonthGrid::colOvertime, d.overtime);
        }
        // The sum is stored as given and not added up from the days, so a test can let the two
        // differ and see which one a result is based on.
        g.setCell(g.sumRow(), MonthGrid::colOvertime, overtime);
        ASSERT_TRUE(WriteMonthFile(g, year, month, true, kinds));
    }
    // The start month is the last one before the account: (2023, 12) makes January 2024 the first
    // row. The input only points to current, so it must not outlive the fixture.
    OvertimeAccountInput input(int startYear, int startMonth)
    {
        OvertimeAccountInput in;
        in.startYear = startYear;
        in.startMonth = startMonth;
        in.recordingStartYear = 2020;
        in.todayYear = TodayYear;
        in.todayMonth = TodayMonth;
        in.todayDay = TodayDay;
        // The leading blanks are deliberate input: the value must still count as 10:00.
        in.startValue = QStringLiteral("  10:00");
        in.currentMonth = &current;
        return in;
    }
    void SetUp() override
    {
        ProtocolTest::SetUp();
        BuildMonthGrid(current, 2024, 3);
    }
    // Joins each row into one string so that a whole account compares at once and a failure prints
    // it all. Empty corrections leave neighbouring bars, as in "Jan 2024|2:15|||12:15".
    static QStringList months(const OvertimeAccount &a)
    {
        QStringList out;
        for (const OvertimeMonthRow &r : a.months)
            out << QStringList{r.label, r.overtime, r.plus, r.minus, r.balance}.join(u'|');
        return out;
    }
    // The running month is handed over from memory and has no file in these tests; its sum row and
    // day cells are set directly.
    MonthGrid current;
};

// The exact bytes expected on disk: every row ends with a tab before the line break, and the
// closing line has no break after it. In the note the line break is dropped and the tab becomes a
// blank, since either would split the row into wrong lines or fields.
const QByteArray GermanOvertimeFile = "Monat\tKorrektur +\tKorrektur -\tNotiz\t\r\n"
                                      "2 2024\t1:00\t0:15\tZweiZeilen mit Tab\t\r\n"
                                      "11 2023\t2:00\t\tohne Datei\t\r\n"
                                      "Erstellt mit der KVX:QORB 5.2.1";

// Months are keyed by number, "2 2024", so a file written under one language can be read under
// another; only the heading and the closing line are translated.
TEST_F(AccountsTest, OvertimeCorrectionsFileWrittenInGermanReadsInEnglish)
{
    OvertimeCorrections c;
    c.set(2024, 2, QStringLiteral("1:00"), QStringLiteral("0:15"), QStringLiteral("Zwei\r\nZeilen mit\tTab"));
    // The minus value is an input mask with nothing typed in, which must be saved as an empty
    // field.
    c.set(2023, 11, QStringLiteral("2:00"), QStringLiteral("  :  "), QStringLiteral("ohne Datei"));
    c.set(2024, 1, QStringLiteral(" :  "), QString(), QString()); // an untouched mask: no row
    ASSERT_TRUE(SaveOvertimeCorrections(OvertimeCorrectionsPath(), c));
    EXPECT_EQ(readFile(OvertimeCorrectionsPath()), GermanOvertimeFile);
    EXPECT_EQ(QFileInfo(OvertimeCorrectionsPath()).permissions() & 0x00FF, 0); // nothing for group and others

    LanguageOffset = LanguageEnglish;
    LoadNameTables();
    const OvertimeCorrections read = LoadOvertimeCorrections(OvertimeCorrectionsPath());
    EXPECT_EQ(read.status, CorrectionsStatus::Read);
    // Numeric keys are the current form, so loading them asks for no rewrite, unlike the month
    // names in the next test.
    EXPECT_FALSE(read.needsRewrite);
    ASSERT_EQ(read.rows.size(), 2);
    const OvertimeCorrection *feb = read.find(2024, 2);
    ASSERT_NE(feb, nullptr);
    EXPECT_EQ(feb->plus, "1:00");
    EXPECT_EQ(feb->minus, "0:15");
    EXPECT_EQ(feb->note, "ZweiZeilen mit Tab");
    // Saves what was just read, now in English: the rows must come back byte for byte, with only
    // the heading and closing line changed.
    ASSERT_TRUE(SaveOvertimeCorrections(OvertimeCorrectionsPath(), read));
    EXPECT_EQ(readFile(OvertimeCorrectionsPath()), QByteArray(GermanOvertimeFile)
                                                       .replace("Monat\tKorrektur +\tKorrektur -\tNotiz",
                                                                "Month\tCorrection +\tCorrection -\tNote")
                                                       .replace("Erstellt mit der", "Created with"));
}

// Older files name the month instead of numbering it. German "Mär" and English "Mar" must both
// lead to month 3, whatever language is set.
TEST_F(AccountsTest, OldMonthKeysAreReadAndMarkedForRewriting)
{
    // Encoded as Windows-1252 because that is how the file is read back below; the "ä" is a single
    // byte there.
    writeFile(OvertimeCorrectionsPath(),
              cp1252::encode(QStringLiteral("Monat\tKorrektur +\tKorrektur -\tNotiz\t\r\n"
                                            "Mär 2024\t0:30\t\t\t\r\n"
                                            "Mar 2023\t\t0:10\t\t\r\n"
                                            "Quark\t1:00\t\t\t\r\n"
                                            "\r\nErstellt mit der X 1")));
    OvertimeCorrections c = LoadOvertimeCorrections(OvertimeCorrectionsPath());
    EXPECT_TRUE(c.needsRewrite);
    ASSERT_NE(c.find(2024, 3), nullptr);
    EXPECT_EQ(c.find(2024, 3)->plus, "0:30");
    ASSERT_NE(c.find(2023, 3), nullptr);
    // Three rows: the two months and "Quark". The blank line and the closing line make no row,
    // while a key that is no month is kept as it stands so that saving does not lose it.
    ASSERT_EQ(c.rows.size(), 3);
    EXPECT_EQ(c.rows[2].key, "Quark");
    ASSERT_TRUE(SaveOvertimeCorrections(OvertimeCorrectionsPath(), c));
    const QString written = cp1252::decode(readFile(OvertimeCorrectionsPath()));
    EXPECT_TRUE(
        written.contains(QStringLiteral("\r\n3 2024\t0:30\t\t\t\r\n3 2023\t\t0:10\t\t\r\nQuark\t1:00\t")));
}

TEST_F(AccountsTest, UnreadableCorrectionsFileIsReportedAndNeverOverwritten)
{
    // A folder in place of the file: it exists and cannot be read as one.
    ASSERT_TRUE(QDir().mkpath(OvertimeCorrectionsPath()));
    // The vacation file gets the same obstacle, so both loaders and both writers are tried.
    ASSERT_TRUE(QDir().mkpath(VacationCorrectionsPath()));
    CollectedMessages messages;
    OvertimeCorrections c = LoadOvertimeCorrections(OvertimeCorrectionsPath());
    VacationCorrections v = LoadVacationCorrections(VacationCorrectionsPath());
    EXPECT_EQ(c.status, CorrectionsStatus::Unreadable);
    EXPECT_EQ(v.status, CorrectionsStatus::Unreadable);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown[0].contains("Zeitausgleich.txt"));
    // Gives both tables something to save, so that the refusal below cannot come from their being
    // empty.
    c.set(2024, 1, QStringLiteral("1:00"), QString(), QString());
    v.set(2024, QStringLiteral("2"), QString());
    EXPECT_FALSE(SaveOvertimeCorrections(OvertimeCorrectionsPath(), c));
    EXPECT_FALSE(SaveVacationCorrections(VacationCorrectionsPath(), v));
    // Each load and each save reports once: 2 + 2 = 4 messages.
    EXPECT_EQ(messages.shown.size(), 4);
    EXPECT_TRUE(QFileInfo(OvertimeCorrectionsPath()).isDir());
    EXPECT_TRUE(QFileInfo(VacationCorrectionsPath()).isDir());
}

// Each balance is the one before plus overtime plus the plus correction less the minus correction.
// From 10:00: January + 2:15 = 12:15; February - 3:30 + 1:00 - 0:15 = 9:30; March + 0:30 = 10:00.
TEST_F(AccountsTest, OvertimeBalancesSumsAndTotalCorrection)
{
    writeMonth(2024, 1, QStringLiteral("2:15"));
    writeMonth(2024, 2, QStringLiteral("-3:30"));
    current.setCell(current.sumRow(), MonthGrid::colOvertime, QStringLiteral("0:30"));
    OvertimeAccountInput in = input(2023, 12);
    in.corrections.set(2024, 2, QStringLiteral("1:00"), QStringLiteral("0:15"), QStringLiteral("Note"));
    const OvertimeAccount a = BuildOvertimeAccount(in);
    EXPECT_EQ(months(a), (QStringList{"Jan 2024|2:15|||12:15", "Feb 2024|-3:30|1:00|0:15|9:30",
                                      "Mär 2024|0:30|||10:00"}));
    // Red marks a value below zero: February's overtime is -3:30, but its balance of 9:30 is still
    // positive.
    EXPECT_TRUE(a.months[1].overtimeRed);
    EXPECT_FALSE(a.months[1].balanceRed);
    EXPECT_EQ(a.months[1].note, "Note");
    // 2:15 - 3:30 + 0:30 = -0:45. Corrections are left out of this sum and have their own two
    // below.
    EXPECT_EQ(a.sumOvertime, "-0:45");
    EXPECT_EQ(a.sumPlus, "1:00");
    EXPECT_EQ(a.sumMinus, "0:15");
    // The net of both kinds of correction, 1:00 - 0:15 = 0:45, shown because there are both plus
    // and minus corrections.
    EXPECT_EQ(a.totalCorrection, "Gesamtkorrektur = 0:45");
    EXPECT_EQ(a.balance, "10:00");
    EXPECT_EQ(OvertimeHtmlFileName(a), "Überzeit_202401-202403.html");

    // Only plus corrections: no total correction; the user's edit counts on refresh.
    OvertimeAccount edited = a;
    edited.months[1].minus = QStringLiteral(" :  ");
    // Text that is no time is emptied on refresh and counts nothing, just like the blank mask in
    // the row below it.
    edited.months[0].plus = QStringLiteral("Quark");
    // The input still holds February's minus of 0:15, but the edited rows win: 10:00 - 0:45 + 1:00
    // = 10:15.
    RefreshOvertimeAccount(edited, in);
    EXPECT_EQ(edited.totalCorrection, "");
    EXPECT_EQ(edited.months[1].minus, "");
    EXPECT_EQ(edited.months[0].plus, "");
    EXPECT_EQ(edited.balance, "10:15");
}

TEST_F(AccountsTest, MissingMonthCountsZeroWithItsCorrectionsAndDecimalMonthsConvert)
{
    // The decimal part is a fraction of an hour: -1,25 is -1:15, and the 2,50 of the current month
    // is 2:30. The account shows clock times for both.
    writeMonth(2024, 1, QStringLiteral("-1,25"), {}, true);
    options.decimalHours = true;
    current.setCell(current.sumRow(), MonthGrid::colOvertime, QStringLiteral("2,50"));
    OvertimeAccountInput in = input(2023, 10); // November 2023 on, no files before January
    in.decimalHours = true;
    // An empty start value counts as zero, so the first balance is November's correction alone,
    // 2:00.
    in.startValue = QString();
    in.corrections.set(2023, 11, QStringLiteral("2:00"), QString(), QString());
    const OvertimeAccount a = BuildOvertimeAccount(in);
    // A month without a file keeps its row with 0:00 and passes the balance on; February shows
    // this between two months that have data. January: 2:00 - 1:15 = 0:45; March: 0:45 + 2:30 =
    // 3:15.
    EXPECT_EQ(months(a),
              (QStringList{"Nov 2023|0:00|2:00||2:00", "Dez 2023|0:00|||2:00", "Jan 2024|-1:15|||0:45",
                           "Feb 2024|0:00|||0:45", "Mär 2024|2:30|||3:15"}));
    EXPECT_EQ(OvertimeHtmlFileName(a), "Überzeit_202311-202403.html");
}

// No month files are written here, so the rows follow from the calendar alone: from the month
// after the start up to the current month, March 2024.
TEST_F(AccountsTest, StartRulesOfTheAccount)
{
    struct Case {
        int startYear, startMonth, recordingStart;
        QString first;
        int rows;
    } cases[] = {
        {2023, 12, 2020, "Jan 2024", 3}, // December: January of the next year
        {2023, 1, 2024, "Jan 2024", 3},  // the year before the first recording year
        {2024, 1, 2020, "Feb 2024", 2},
        {2024, 2, 2020, "Mär 2024", 1}, // the account begins with the current month
        {0, 5, 2020, "", 0},
    };
    for (const Case &c : cases) {
        OvertimeAccountInput in = input(c.startYear, c.startMonth);
        in.recordingStartYear = c.recordingStart;
        const OvertimeAccount a = BuildOvertimeAccount(in);
        ASSERT_EQ(a.months.size(), c.rows) << c.startYear << " " << c.startMonth;
        // An account without a start year has no rows, and first() must not be called on an empty
        // list.
        if (c.rows) {
            EXPECT_EQ(a.months.first().label, c.first);
        }
    }
}

TEST_F(AccountsTest, WeekListRunsAcrossTheMonthEndIntoTheCurrentWeek)
{
    writeMonth(2024, 1, QStringLiteral("2:15"));
    // The days add up to 2:30 while the sum line says -3:30. The week list must follow the days,
    // so the -3:30 appears in none of its balances.
    writeMonth(2024, 2, QStringLiteral("-3:30"),
               {{5, "8:30", "8:00", "0:30"},
                {26, "8:30", "8:00", "0:30"},
                {27, "8:30", "8:00", "0:30"},
                {28, "8:30", "8:00", "0:30"},
                {29, "8:30", "8:00", "0:30"}});
    current.setCell(1, MonthGrid::colWorked, QStringLiteral("9:00"));
    current.setCell(1, MonthGrid::colPlanned, QStringLiteral("8:00"));
    current.setCell(1, MonthGrid::colOvertime, QStringLiteral("1:00"));
    // 20 March is the fixture's today and lies in KW12, the last week listed.
    current.setCell(20, MonthGrid::colOvertime, QStringLiteral("-0:45"));
    const OvertimeAccount a = BuildOvertimeAccount(input(2023, 12));
    // The list begins with the month before the current one, so it carries the balance at the end
    // of January: 10:00 + 2:15 = 12:15.
    EXPECT_EQ(a.carryLabel, "Jan 2024");
    EXPECT_EQ(a.carryBalance, "12:15");
    QStringList labels;
    for (const OvertimeWeekRow &w : a.weeks)
        labels << w.label;
    // 1 February 2024 is a Thursday; 26 February begins the week that ends on 3 March.
    EXPECT_EQ(labels, (QStringList{"Teilwoche", "KW06", "KW07", "KW08", "KW09", "KW10", "KW11", "KW12"}));
    EXPECT_EQ(a.weeks[1].overtime, "0:30");
    EXPECT_EQ(a.weeks[1].balance, "12:45");
    // KW09 takes 26 to 29 February from the file and 1 March from memory: worked 4 x 8:30 + 9:00 =
    // 43:00, overtime 4 x 0:30 + 1:00 = 3:00, balance 12:45 + 3:00 = 15:45.
    const OvertimeWeekRow &across = a.weeks[4];
    EXPECT_EQ(across.worked, "43:00");
    EXPECT_EQ(across.planned, "40:00");
    EXPECT_EQ(across.overtime, "3:00");
    EXPECT_EQ(across.balance, "15:45");
    // The running week moves the balance like every other week.
    EXPECT_EQ(a.weeks.last().overtime, "-0:45");
    EXPECT_TRUE(a.weeks.last().overtimeRed);
    EXPECT_EQ(a.weeks.last().balance, "15:00");
}

// With no earlier month in the account, the carry line has a general label instead of a month, and
// the start value of 10:00 does not enter the week list.
TEST_F(AccountsTest, WeekListOfAnAccountThatBeginsThisMonthCarriesZero)
{
    current.setCell(4, MonthGrid::colOvertime, QStringLiteral("1:00"));
    const OvertimeAccount a = BuildOvertimeAccount(input(2024, 2));
    EXPECT_EQ(a.carryLabel, "Übertrag");
    EXPECT_EQ(a.carryBalance, "0");
    ASSERT_EQ(a.weeks.size(), 4); // 1-3, 4-10, 11-17, 18-20 March
    EXPECT_EQ(a.weeks[0].label, "Teilwoche");
    EXPECT_EQ(a.weeks[1].label, "KW10");
    // The hour of 4 March falls in KW10 and passes unchanged through the weeks without overtime: 0
    // + 1:00.
    EXPECT_EQ(a.weeks[3].balance, "1:00");
}

// A row with only a note is kept, with its correction field empty; 2024, set with neither, has no
// row.
const QByteArray GermanVacationFile = "Jahr\tKorrektur\tNotiz\t\r\n"
                                      "2023\t-2\tRest aus alter Abteilung\t\r\n"
                                      "2025\t\tPlan\t\r\n"
                                      "Erstellt mit der KVX:QORB 5.2.1";

TEST_F(AccountsTest, VacationCorrectionsFileWrittenInGermanReadsInEnglish)
{
    VacationCorrections c;
    c.set(2023, QStringLiteral("-2"), QStringLiteral("Rest aus \r\nalter Abteilung"));
    c.set(2025, QString(), QStringLiteral("Plan"));
    c.set(2024, QString(), QString());
    ASSERT_TRUE(SaveVacationCorrections(VacationCorrectionsPath(), c));
    EXPECT_EQ(readFile(VacationCorrectionsPath()), GermanVacationFile);
    // Rows are keyed by the bare year and hold no month name, so only the language of the texts is
    // switched here.
    LanguageOffset = LanguageEnglish;
    const VacationCorrections read = LoadVacationCorrections(VacationCorrectionsPath());
    ASSERT_EQ(read.rows.size(), 2);
    ASSERT_NE(read.find(2023), nullptr);
    EXPECT_EQ(read.find(2023)->correction, "-2");
    EXPECT_EQ(read.find(2025)->note, "Plan");
    VacationCorrections again = read;
    again.set(2025, QString(), QString()); // neither correction nor note: the row goes
    EXPECT_EQ(again.rows.size(), 1);
}

TEST_F(AccountsTest, VacationRowsFromYearFilesAndLoadedKinds)
{
    // 2023 on file with ten vacation days, 2024 loaded with three unsaved ones.
    DayKindYear kinds2023{};
    // BuildYearGrid fills the empty kinds with those of 2023 first; the loop then replaces only
    // plain days. 2 to 13 January are twelve days, less the weekend of the 7th and 8th: ten
    // vacation days.
    YearGrid grid;
    BuildYearGrid(grid, kinds2023, 2023, AllKindsShown(), false, false);
    for (int d = 2; d <= 13; ++d)
        if (kinds2023[1][DaySlot(2023, 1, d)] == u'-')
            kinds2023[1][DaySlot(2023, 1, d)] = u'U';
    ASSERT_TRUE(WriteYearFile(grid, 2023, kinds2023));
    for (int d : {11, 12, 13})
        kinds[3][DaySlot(2024, 3, d)] = u'U';

    VacationAccountInput in;
    // As with overtime, the start lies before the account: 2022 makes 2023 the first row, which
    // takes over the five carried days.
    in.startYear = 2022;
    in.todayYear = 2024;
    in.allowance = QStringLiteral("30");
    in.carried = QStringLiteral("  5");
    in.corrections.set(2023, QStringLiteral("-2"), QStringLiteral("Rest"));
    in.corrections.set(2025, QStringLiteral("-100"), QString());
    // Passes the address of the kinds in memory, so 2024 is counted with its unsaved marks and a
    // later refresh sees further ones.
    in.loaded = {{2024, &kinds}};
    VacationAccount a = BuildVacationAccount(in);
    QStringList rows;
    for (const VacationRow &r : a.rows)
        rows << QStringList{QString::number(r.year),
                            r.carried,
                            r.correction,
                            r.allowance,
                            r.credit,
                            r.planned,
                            r.remainder,
                            r.note}
                    .join(u'|');
    // Credit is carried + correction + allowance, and the remainder, credit less planned, is
    // carried into the next year. 2023: 5 - 2 + 30 = 33, less 10 = 23; 2024: 23 + 30 = 53, less 3
    // = 50; 2025: 50 - 100 + 30 = -20.
    EXPECT_EQ(rows, (QStringList{"2023|5|-2|30|33|10|23|Rest", "2024|23||30|53|3|50|",
                                 "2025|50|-100|30|-20|0|-20|"}));
    EXPECT_TRUE(a.rows[0].correctionRed);
    EXPECT_FALSE(a.rows[0].creditRed);
    EXPECT_TRUE(a.rows[2].creditRed);
    EXPECT_TRUE(a.rows[2].remainderRed);
    EXPECT_EQ(VacationHtmlFileName(a), "Urlaub_2023-2025.html");

    // A further mark counts at once; a field that is no number counts 0.
    kinds[3][DaySlot(2024, 3, 14)] = u'U';
    in.allowance = QStringLiteral("x");
    // A correction of zero has no effect and is shown as an empty field after the refresh.
    a.rows[1].correction = QStringLiteral("0");
    RefreshVacationAccount(a, in);
    EXPECT_EQ(a.allowance, "0");
    EXPECT_EQ(a.rows[1].planned, "4");
    EXPECT_EQ(a.rows[1].correction, "");
    QString remainder;
    ASSERT_TRUE(a.remainderOf(2024, remainder));
    EXPECT_EQ(remainder, "-11"); // 2023: 5 - 2 + 0 - 10 = -7; 2024: -7 + 0 - 4
}

} // namespace
