// The activity analysis engine on small fixtures: records summed per day and activity, the
// protocol's days beside them, the balancing of breaks, subtotals, sums and shares, and the
// texts of the table in clock and decimal hours.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "activities/Analysis.h"
#include "activities/AnalysisProtocol.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "protocol/MonthFile.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/TestFiles.h"

using namespace analysis;
// analysis::Display is named in full: the test files compiled in one unit with this one bring
// in X11's Display (through QApplication).

namespace
{

const QString Sep = QString(QChar(0xAF));

QStringList analysisRow(const QString &name, const QString &date, const QString &duration, const QString &note = {})
{
    return {name, date, QStringLiteral("8:00"), QStringLiteral("9:00"), duration, note};
}

// A protocol of fixed months that records what is written back.
class FakeProtocol : public Protocol
{
public:
    QHash<int, Month> months;
    struct Write {
        int year, month;
        QList<Change> changes;
    };
    QList<Write> writes;
    QList<qint64> todayBreaks, todayAways;
    bool failWrites = false;

    QList<int> asked;
    Month ReadMonth(int Year, int M) override
    {
        asked << Year * 100 + M;
        return months.value(Year * 100 + M);
    }
    bool WriteMonth(int Year, int M, const QList<Change> &Changes) override
    {
        writes.append({Year, M, Changes});
        return !failWrites;
    }
    void SetTodayBreak(qint64 s) override { todayBreaks << s; }
    void SetTodayAway(qint64 s) override { todayAways << s; }

    // Day d of a month: begin, end, break and absence ("" = empty).
    void setDay(int y, int m, int d, const QString &pause, const QString &absent = {})
    {
        Month &mo = months[y * 100 + m];
        mo.read = true;
        while (mo.days.size() < DaysInAMonth(y, m))
            mo.days.append(Day{});
        Day &day = mo.days[d - 1];
        day.begin = QStringLiteral("8:00");
        day.end = QStringLiteral("17:00");
        qint64 s = 0;
        day.hasPause = !pause.isEmpty() && ReadDurationText(pause, s);
        day.pause = day.hasPause ? s : 0;
        day.hasAbsent = !absent.isEmpty() && ReadDurationText(absent, s);
        day.absent = day.hasAbsent ? s : 0;
    }
};

class Analysis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        LoadNameTables();
        DateFormat = QStringLiteral("dd.mm.yyyy");
        FormatSettings.DecimalSeparator = u',';
        FormatSettings.TimeSeparator = u':';
        UserDir = dir.path() + u'/';
        defs.SetLines({"0\tAllgemein", "0\tProjekt", "\t0\tCode", "\t0\tTest", "1\tRuhend", "\t1\tAlt"});
        in.definitions = &defs;
        in.today = EncodeDate(2024, 3, 20);
        in.from = EncodeDate(2024, 3, 4);
        in.to = EncodeDate(2024, 3, 6);
        in.protocol = &protocol;
    }
    void TearDown() override
    {
        FormatSettings.DecimalSeparator = u',';
        UserDir.clear();
    }
    // The texts of a row found by its caption, day columns then sum, percent, count, average.
    QStringList row(const Table &t, const QString &caption, Look look = {analysis::Display::Clock, 2}) const
    {
        for (int r = 2; r < t.gridRowCount(); ++r)
            if (CellText(t, r, 0, look) == caption) {
                QStringList cells;
                for (int c = 1; c < t.gridColumnCount(); ++c)
                    cells << CellText(t, r, c, look);
                return cells;
            }
        return {QStringLiteral("<no row %1>").arg(caption)};
    }
    const Row *find(const Table &t, const QString &name) const
    {
        for (const Row &r : t.rows)
            if (r.name == name)
                return &r;
        return nullptr;
    }

    QTemporaryDir dir;
    TActivityDefinitions defs;
    FakeProtocol protocol;
    Input in;
};

TEST_F(Analysis, RecordsOfADaySumInOneCellAndUndefinedNamesGetARowOfTheirOwn)
{
    in.options.deactivated = false;
    in.records = {analysisRow("Projekt" + Sep + "Code", "04.03.2024", "2:00", "Review"),
                  analysisRow("Projekt" + Sep + "Code", "04.03.2024", "1:30", "Review"),
                  analysisRow("Projekt" + Sep + "Code", "04.03.2024", "0:30", "Bugfix"),
                  analysisRow("Projekt" + Sep + "Test", "05.03.2024", "1:00", "Suite"),
                  analysisRow("Projekt", "05.03.2024", "0:15"), // the bare group name
                  analysisRow("Weggefallen", "06.03.2024", "4:00"),
                  analysisRow("Allgemein", "07.03.2024", "9:00")}; // after the period
    const Table t = Compute(in);

    // The cell of two records on one day holds their sum and each note once.
    const Row *code = find(t, "Projekt" + Sep + "Code");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->kind, RowKind::Child);
    EXPECT_EQ(code->days[0].seconds, 4 * 3600);
    EXPECT_EQ(code->days[0].hint, "Review|Bugfix");
    EXPECT_TRUE(code->days[0].bold());

    // The group row adds up its children per day, their notes joined.
    EXPECT_EQ(row(t, "Projekt").mid(0, 4), QStringList({"4:00:00", "1:00:00", "", "5:00:00"}));
    EXPECT_EQ(find(t, "Projekt")->kind, RowKind::Group);
    EXPECT_EQ(find(t, "Projekt")->days[1].hint, "Suite");

    // Records without a definition (also the bare group name) get rows at the bottom, in
    // the order met, just above the work time.
    const int n = int(t.rows.size());
    EXPECT_EQ(t.rows[n - 3].name, "Projekt");
    EXPECT_EQ(t.rows[n - 3].kind, RowKind::HistoryOnly);
    EXPECT_EQ(t.rows[n - 2].name, "Weggefallen");
    EXPECT_EQ(t.rows[n - 2].kind, RowKind::HistoryOnly);
    EXPECT_EQ(row(t, "Arbeitszeit (ohne Pause)"),
              QStringList({"4:00:00", "1:15:00", "4:00:00", "9:15:00", "100%", "3", "3:05:00"}));

    // Inactive definitions have no row; an activity without time left is removed.
    EXPECT_EQ(find(t, "Ruhend"), nullptr);
    EXPECT_EQ(find(t, "Allgemein"), nullptr);
}

TEST_F(Analysis, EmptyActivitiesAndDaysStayOrGoByTheOptions)
{
    in.records = {analysisRow("Allgemein", "05.03.2024", "2:00")};
    struct Case {
        bool keepEmpty, dropDays;
        int days;
        bool allgemeinOnly;
    } cases[] = {{false, false, 3, true}, {true, false, 3, false}, {false, true, 1, true}};
    for (const Case &c : cases) {
        in.options.keepEmptyActivities = c.keepEmpty;
        in.options.dropDaysWithoutWork = c.dropDays;
        const Table t = Compute(in);
        EXPECT_EQ(t.dayCount(), c.days);
        int activityRows = 0;
        for (const Row &r : t.rows)
            activityRows += IsActivityRow(r.kind);
        EXPECT_EQ(activityRows == 1, c.allgemeinOnly) << c.keepEmpty << c.dropDays;
        // The fixed rows always stay, with "0:00:00" sums when empty.
        EXPECT_EQ(row(t, "Pause").value(t.dayCount()), "0:00:00");
        EXPECT_EQ(row(t, "Pause in Arbeitszeiterfassung").value(t.dayCount()), "0:00:00");
    }
    // Inactive definitions are kept with cbxDeAkt (the default) and the kept empty rows.
    in.options.keepEmptyActivities = true;
    in.options.dropDaysWithoutWork = false;
    EXPECT_NE(find(Compute(in), "Ruhend" + Sep + "Alt"), nullptr);
    in.options.deactivated = false;
    EXPECT_EQ(find(Compute(in), "Ruhend" + Sep + "Alt"), nullptr);
    // A period without any work leaves no day column when days without work go.
    in.records.clear();
    in.options.dropDaysWithoutWork = true;
    EXPECT_EQ(Compute(in).dayCount(), 0);
}

TEST_F(Analysis, TheProtocolsDaysComeFromTheModelForTheCurrentMonthAndFromFilesBefore)
{
    // Model of the current month: empty break and absence read as 0.
    in.from = EncodeDate(2024, 2, 28);
    in.to = EncodeDate(2024, 3, 5);
    protocol.setDay(2024, 3, 4, "0:45", "1:00");
    protocol.setDay(2024, 3, 5, "");
    protocol.setDay(2024, 2, 28, "0:30");
    in.records = {analysisRow("Allgemein", "28.02.2024", "8:00"), analysisRow("Allgemein", "04.03.2024", "7:00"),
                  analysisRow("Allgemein", "05.03.2024", "7:00"), analysisRow("Pause", "05.03.2024", "0:30")};
    const Table t = Compute(in);
    const int feb28 = t.columnOfDate(EncodeDate(2024, 2, 28));
    const int mar4 = t.columnOfDate(EncodeDate(2024, 3, 4));
    const int mar5 = t.columnOfDate(EncodeDate(2024, 3, 5));
    EXPECT_EQ(CellText(t, rowBegin, mar4, {}), "8:00");
    EXPECT_EQ(CellText(t, rowEnd, mar4, {}), "17:00");
    EXPECT_EQ(CellText(t, rowProtocolBreak, mar4, {}), "0:45");
    EXPECT_EQ(CellText(t, rowProtocolAway, mar4, {}), "1:00");
    // The protocol differs from the records: both cells marked.
    EXPECT_TRUE(t.gridRow(rowProtocolBreak)->days[mar4 - 1].red);
    EXPECT_TRUE(t.gridRow(rowRecordedBreak)->days[mar4 - 1].red);
    // An empty protocol break read as 0:00 while a break was recorded: marked too.
    EXPECT_EQ(CellText(t, rowRecordedBreak, mar5, {}), "0:30");
    EXPECT_EQ(CellText(t, rowProtocolBreak, mar5, {}), "");
    EXPECT_EQ(CellText(t, rowProtocolBreak, feb28, {}), "0:30");

    // Days of the period after the last archived month, and future days, ask nothing.
    EXPECT_EQ(protocol.asked, QList<int>({202402, 202403}));
    in.today = EncodeDate(2024, 1, 10);
    protocol.asked.clear();
    Compute(in);
    EXPECT_TRUE(protocol.asked.isEmpty());
}

TEST_F(Analysis, PastMonthFilesGiveTheirDaysInEveryLayout)
{
    struct Case {
        const char *fixture;
        int year, month, day;
        QString pause, absent;
    } cases[] = {
        // decimal hours ("I"): 0,75 and 0,33 to the minute
        {"Arbeitszeit_202403_decimal.txt", 2024, 3, 4, "0:45", "0:20"},
        // without the absence column (English headings)
        {"Arbeitszeit_201905_old.txt", 2019, 5, 3, "0:45", ""},
        // the current layout
        {"Arbeitszeit_202403.txt", 2024, 3, 4, "0:45", "0:20"},
    };
    for (const Case &c : cases) {
        const MonthFileNames names = MonthFilePaths(c.year, c.month);
        QDir(UserDir).removeRecursively();
        writeFile(names.txt, readFile(QStringLiteral(TYM_FIXTURES_DIR "/month/") + c.fixture));
        const Protocol::Month m = ReadMonthFileDays(c.year, c.month);
        ASSERT_TRUE(m.read) << c.fixture;
        const Protocol::Day &d = m.days.value(c.day - 1);
        EXPECT_EQ(d.hasPause ? ClockText(d.pause, false) : QString(), c.pause) << c.fixture;
        EXPECT_EQ(d.hasAbsent ? ClockText(d.absent, false) : QString(), c.absent) << c.fixture;
    }

    // A file written under another date format still gives its days by their line.
    const MonthFileNames names = MonthFilePaths(2024, 3);
    QByteArray bytes = readFile(QStringLiteral(TYM_FIXTURES_DIR "/month/Arbeitszeit_202403.txt"));
    for (int d = 1; d <= 31; ++d)
        bytes.replace(QStringLiteral("%1.03.2024").arg(d, 2, 10, QChar(u'0')).toLatin1(),
                      QStringLiteral("2024-03-%1").arg(d, 2, 10, QChar(u'0')).toLatin1());
    writeFile(names.txt, bytes);
    const Protocol::Month m = ReadMonthFileDays(2024, 3);
    ASSERT_TRUE(m.read);
    EXPECT_EQ(m.days.value(3).begin, "7:30");
    EXPECT_EQ(ClockText(m.days.value(3).pause, false), "0:45");
}

TEST_F(Analysis, WithoutWriteBackTheActivitiesStretchToTheProtocolsBreak)
{
    // Work 8:00 with 1:00 recorded break, 0:30 in the protocol: 0:30 more work, spread by
    // share: 6:00 becomes 6:22:30.
    protocol.setDay(2024, 3, 4, "0:30");
    in.records = {analysisRow("Allgemein", "04.03.2024", "6:00"), analysisRow("Projekt" + Sep + "Code", "04.03.2024", "2:00"),
                  analysisRow("Pause", "04.03.2024", "1:00")};
    Table t = Compute(in);
    EXPECT_EQ(row(t, "Allgemein").value(0), "6:22:30");
    EXPECT_EQ(row(t, "Projekt" + Sep + "Code").value(0), "2:07:30");
    EXPECT_EQ(row(t, "Arbeitszeit (ohne Pause)").value(0), "8:30:00");
    EXPECT_TRUE(protocol.writes.isEmpty());

    // Shares that do not divide evenly are rounded once, and the day still adds up.
    protocol.setDay(2024, 3, 4, "0:01");
    in.records = {analysisRow("Allgemein", "04.03.2024", "1:00"), analysisRow("Projekt" + Sep + "Code", "04.03.2024", "1:00"),
                  analysisRow("Projekt" + Sep + "Test", "04.03.2024", "0:20"), analysisRow("Pause", "04.03.2024", "0:00")};
    t = Compute(in);
    qint64 sum = 0;
    for (const Row &r : t.rows)
        if (r.kind == RowKind::Activity || r.kind == RowKind::Child)
            sum += r.days[0].seconds;
    EXPECT_EQ(sum, t.rows.last().days[0].seconds);
    EXPECT_EQ(t.rows.last().days[0].seconds, 2 * 3600 + 20 * 60 - 60);
    EXPECT_EQ(row(t, "Projekt" + Sep + "Test").value(0), "0:19:52");

    // A protocol break longer than the whole day leaves no negative times.
    protocol.setDay(2024, 3, 4, "5:00");
    in.options.keepEmptyActivities = true;
    in.records = {analysisRow("Allgemein", "04.03.2024", "1:00"), analysisRow("Pause", "04.03.2024", "0:00")};
    t = Compute(in);
    EXPECT_EQ(row(t, "Allgemein").value(0), "0:00:00");
}

TEST_F(Analysis, WriteBackPutsTheRecordedBreakIntoTheProtocolOncePerMonth)
{
    in.options.writeBackToProtocol = true;
    in.from = EncodeDate(2024, 2, 27);
    in.to = EncodeDate(2024, 3, 22);
    // February: two changed days, one unchanged; one day with a protocol break but none
    // recorded loses it.
    protocol.setDay(2024, 2, 27, "0:30");
    protocol.setDay(2024, 2, 28, "0:30");
    protocol.setDay(2024, 2, 29, "0:45");
    protocol.setDay(2024, 3, 1, "0:30");
    protocol.setDay(2024, 3, 4, "0:30", "1:00"); // nothing recorded: left as it is
    protocol.setDay(2024, 3, 20, "0:30");        // today
    protocol.setDay(2024, 3, 21, "0:30");        // tomorrow
    in.records = {analysisRow("Allgemein", "27.02.2024", "8:00"), analysisRow("Pause", "27.02.2024", "0:45"),
                  analysisRow("Allgemein", "28.02.2024", "8:00"), analysisRow("Pause", "28.02.2024", "1:00"),
                  analysisRow("Allgemein", "29.02.2024", "8:00"), analysisRow("Pause", "29.02.2024", "0:45"),
                  analysisRow("Allgemein", "01.03.2024", "8:00"), analysisRow("Allgemein", "20.03.2024", "4:00"),
                  analysisRow("Pause", "20.03.2024", "0:15"),     analysisRow("Allgemein", "21.03.2024", "4:00"),
                  analysisRow("Pause", "21.03.2024", "0:15")};
    Table t = Compute(in);
    ASSERT_EQ(protocol.writes.size(), 2);
    EXPECT_EQ(protocol.writes[0].year * 100 + protocol.writes[0].month, 202402);
    ASSERT_EQ(protocol.writes[0].changes.size(), 2);
    EXPECT_EQ(protocol.writes[0].changes[0].day, 27);
    EXPECT_EQ(protocol.writes[0].changes[0].pause, 45 * 60);
    EXPECT_EQ(protocol.writes[0].changes[1].pause, 60 * 60);
    // March: a worked day without a recorded break loses the protocol's; today is left alone.
    ASSERT_EQ(protocol.writes[1].changes.size(), 1);
    EXPECT_EQ(protocol.writes[1].changes[0].day, 1);
    EXPECT_TRUE(protocol.writes[1].changes[0].pauseChanged);
    EXPECT_EQ(protocol.writes[1].changes[0].pause, 0);
    EXPECT_TRUE(protocol.todayBreaks.isEmpty());
    // The analysis shows the protocol's new values, no longer marked.
    const int feb27 = t.columnOfDate(EncodeDate(2024, 2, 27));
    EXPECT_EQ(CellText(t, rowProtocolBreak, feb27, {}), "0:45");
    EXPECT_FALSE(t.gridRow(rowProtocolBreak)->days[feb27 - 1].red);

    // Today too with cbxAuchFuerHeute: the running break changes; the future never.
    protocol.writes.clear();
    in.options.alsoToday = true;
    protocol.failWrites = true;
    t = Compute(in);
    ASSERT_EQ(protocol.writes.size(), 2);
    ASSERT_EQ(protocol.writes[1].changes.size(), 2);
    EXPECT_EQ(protocol.writes[1].changes[1].day, 20);
    EXPECT_EQ(protocol.todayBreaks, QList<qint64>({15 * 60}));
    // Failed writes are told, month by month.
    EXPECT_EQ(t.failedMonths, QStringList({"2024/02", "2024/03"}));
}

TEST_F(Analysis, SumsSharesAndTheirTexts)
{
    in.from = EncodeDate(2024, 3, 4);
    in.to = EncodeDate(2024, 3, 7);
    // 27 hours of work: 24 of them "Allgemein", 3:22:30 (12,50 %) "Code" ... 1:21 (5 %).
    in.records = {analysisRow("Allgemein", "04.03.2024", "7:30"),
                  analysisRow("Allgemein", "05.03.2024", "7:30"),
                  analysisRow("Allgemein", "06.03.2024", "6:09"),
                  analysisRow("Projekt" + Sep + "Code", "06.03.2024", "3:22"),
                  analysisRow("Projekt" + Sep + "Test", "07.03.2024", "1:21"),
                  analysisRow("Allgemein", "07.03.2024", "1:18")};
    const Table t = Compute(in);
    EXPECT_EQ(row(t, "Arbeitszeit (ohne Pause)"),
              QStringList({"7:30:00", "7:30:00", "9:31:00", "2:39:00", "27:10:00", "100%", "4", "6:47:30"}));
    EXPECT_EQ(row(t, "Projekt" + Sep + "Test").mid(4, 2), QStringList({"1:21:00", " 4,97%"}));

    // The share texts: two decimals, regional separator, padded below 10 %.
    in.records = {analysisRow("Allgemein", "04.03.2024", "7:00"), analysisRow("Projekt" + Sep + "Code", "04.03.2024", "1:00"),
                  analysisRow("Projekt" + Sep + "Test", "05.03.2024", "19:00")};
    Table s = Compute(in);
    EXPECT_EQ(row(s, "Arbeitszeit (ohne Pause)").mid(4, 2), QStringList({"27:00:00", "100%"}));
    EXPECT_EQ(row(s, "Allgemein").value(5), "25,93%");
    EXPECT_EQ(row(s, "Projekt" + Sep + "Code").value(5), " 3,70%");
    in.records = {analysisRow("Allgemein", "04.03.2024", "7:00"),
                  analysisRow("Projekt" + Sep + "Code", "04.03.2024", "1:00")};
    s = Compute(in);
    EXPECT_EQ(row(s, "Projekt" + Sep + "Code").value(5), "12,50%");
    in.records = {analysisRow("Allgemein", "04.03.2024", "19:00"),
                  analysisRow("Projekt" + Sep + "Code", "04.03.2024", "1:00")};
    FormatSettings.DecimalSeparator = u'.';
    EXPECT_EQ(row(Compute(in), "Projekt" + Sep + "Code").value(5), " 5.00%");
}

TEST_F(Analysis, ClockAndDecimalHoursRenderTheSameSeconds)
{
    in.records = {analysisRow("Allgemein", "04.03.2024", "7:30"), analysisRow("Allgemein", "05.03.2024", "19:30")};
    const Table t = Compute(in);
    FormatSettings.DecimalSeparator = u'.';
    struct Case {
        analysis::Display display;
        int decimals;
        QStringList cells; // day 1, day 2, day 3, sum, percent, count, average
    } cases[] = {
        {analysis::Display::Clock, 2, {"7:30:00", "19:30:00", "", "27:00:00", "100%", "2", "13:30:00"}},
        {analysis::Display::Decimal, 2, {"7.50", "19.50", "", "27.00", "100%", "2", "13.50"}},
        {analysis::Display::ClockToggled,
         2,
         {"07:30:00", "19:30:00", "", "27:00:00", "100%", "2", "13:30:00"}},
        {analysis::Display::Decimal, 0, {"8", "20", "", "27", "100%", "2", "14"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(row(t, "Arbeitszeit (ohne Pause)", {c.display, c.decimals}), c.cells) << int(c.display);
    // Going back and forth many times never drifts: the texts come from the seconds.
    for (int i = 0; i < 50; ++i)
        (void)CellText(t, t.gridRowCount() - 1, 1, {analysis::Display::Decimal, 1});
    EXPECT_EQ(CellText(t, t.gridRowCount() - 1, 1, {analysis::Display::ClockToggled, 1}), "07:30:00");
    // Dates, weekdays, begin and end never change with the display.
    EXPECT_EQ(CellText(t, rowDate, 1, {analysis::Display::Decimal, 2}), "04.03.2024");
    EXPECT_EQ(CellText(t, rowWeekday, 1, {analysis::Display::Decimal, 2}), "Mo");
    LanguageOffset = LanguageEnglish;
    LoadNameTables();
    EXPECT_EQ(CellText(t, rowWeekday, 2, {}), "Tu");
    EXPECT_EQ(CellText(t, 1, t.sumColumn(), {}), "Sum");
    LanguageOffset = LanguageGerman;
    LoadNameTables();
}

TEST_F(Analysis, ClockTextsAtTheirEdges)
{
    struct Case {
        qint64 seconds;
        bool withSeconds, twoDigitHours;
        const char *text;
    } cases[] = {
        {0, true, false, "0:00:00"},
        {0, false, true, "00:00"},
        {59, true, false, "0:00:59"},
        {29, false, false, "0:00"}, // to the nearest minute
        {30, false, false, "0:01"},
        {3599, false, false, "1:00"},
        {9 * 3600 + 5 * 60 + 7, true, true, "09:05:07"},
        {10 * 3600, true, true, "10:00:00"},
        {38838 * 3600 + 11 * 60, true, false, "38838:11:00"}, // ten years of hours
        {-(2 * 3600 + 30), true, false, "-2:00:30"},
        {-(45 * 60), false, true, "-00:45"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClockText(c.seconds, c.withSeconds, c.twoDigitHours), QString::fromLatin1(c.text)) << c.text;
    FormatSettings.TimeSeparator = u'.';
    EXPECT_EQ(ClockText(3 * 3600 + 4 * 60 + 5, true), "3.04.05");
    FormatSettings.TimeSeparator = u':';
}

TEST_F(Analysis, WritingBackIntoAMonthFileKeepsItsFormat)
{
    // A decimal past month takes the recorded break in decimal hours.
    const MonthFileNames names = MonthFilePaths(2024, 3);
    writeFile(names.txt, readFile(QStringLiteral(TYM_FIXTURES_DIR "/month/Arbeitszeit_202403_decimal.txt")));
    MonthOptions options;
    options.decimalHours = true;
    Protocol::Change change;
    change.day = 4;
    change.pauseChanged = true;
    change.pause = 60 * 60;
    change.absentChanged = change.absentEmpty = true;
    TodayYear = 2024;
    TodayMonth = 4;
    ASSERT_TRUE(WriteMonthFileChanges(2024, 3, {change}, DayKindYear{}, options));
    const QString text = cp1252::decode(readFile(names.txt));
    EXPECT_TRUE(text.contains("04.03.2024\tMo\t7:30\t1,00\t\t17:10\t")) << text.toStdString();
    EXPECT_EQ(ReadMonthFileDays(2024, 3).days.value(3).pause, 60 * 60);

    // A missing month is not made up.
    EXPECT_FALSE(WriteMonthFileChanges(2023, 3, {change}, DayKindYear{}, options));
    EXPECT_FALSE(QFileInfo::exists(MonthFilePaths(2023, 3).txt));
}

TEST_F(Analysis, TheTableAsTabLinesAndTheHtmlFileName)
{
    in.options.userName = "Erika";
    in.from = in.to = EncodeDate(2024, 3, 4);
    in.records = {analysisRow("Allgemein", "04.03.2024", "7:30")};
    const Table t = Compute(in);
    const QStringList lines = TabText(t, {}).split("\r\n");
    EXPECT_EQ(lines.value(0), "Erika\t04.03.2024\t\t% von der \tAnzahl\tSumme / ");
    EXPECT_EQ(lines.value(1), QString::fromUtf8("Aktivität\tMo\tSumme\tArbeitszeit\t Tage\tAnzahl Tage"));
    EXPECT_EQ(lines.last(), "Arbeitszeit (ohne Pause)\t7:30:00\t7:30:00\t100%\t1\t7:30:00");

    struct Case {
        int language;
        bool decimal;
        const char *name;
    } cases[] = {{LanguageGerman, false, "Auswertung_20240101-20240131_U.html"},
                 {LanguageGerman, true, "Auswertung_20240101-20240131_I.html"},
                 {LanguageEnglish, false, "Analysis_20240101-20240131_U.html"}};
    for (const Case &c : cases) {
        LanguageOffset = c.language;
        EXPECT_EQ(HtmlFileName(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 31), c.decimal), c.name);
    }
    LanguageOffset = LanguageGerman;
}

} // namespace
