/*
 * Checks the plan list without its window: the bytes of its file, the order, cell checks, due
 * reminders and deletion filters of its rows, and the dates and times that a repetition or an edit
 * leads to. A row is a plain list of texts, so expectations are given as whole rows or as row
 * positions. The file tests that touch the disk do so in a temporary folder. The others hand the
 * functions fixed rows and dates, the current moment included, so no result hangs on the clock of
 * the machine.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "activities/PlanList.h"
#include "activities/PlanRepeat.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"

namespace
{
const QString Fmt = QStringLiteral("DD.MM.YYYY");

TDateTime date(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

// Dates as text, so that a failed comparison prints days and not day numbers.
QStringList texts(const QList<TDateTime> &dates)
{
    QStringList out;
    for (TDateTime d : dates)
        out << FormatDateTime(QStringLiteral("dd.mm.yyyy"), d);
    return out;
}

QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed, and with it flushed, when f goes out of scope, so a caller can read it back
// at once.
void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const PlanRow GermanHeader{"Aktivität", "Datum", "Start", "Ende", "Dauer", "Notiz", "Erinnerung"};

// A list without entries is still written with one data line: six tabs separate seven empty
// fields. That is why reading gives two rows, the second of them empty.
TEST(PlanFile, AnEmptyListIsTheHeaderAndSixTabs)
{
    EXPECT_EQ(PlanFileBytes({GermanHeader}),
              cp1252::encode("Aktivität\tDatum\tStart\tEnde\tDauer\tNotiz\tErinnerung\r\n") +
                  "\t\t\t\t\t\t\r\n");
    // Read back it is one empty data row.
    const auto rows = ParsePlanFile(PlanFileBytes({GermanHeader}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(IsEmptyPlanRow(rows.at(1)));
    EXPECT_EQ(rows.at(1).size(), 7);
}

// The note holds a tab and a line break, the very characters that separate fields and lines in the
// file, so they must be replaced before writing.
TEST(PlanFile, RoundTripKeepsUmlautsAndTheNameSeparatorAndNoCellCanShift)
{
    QTemporaryDir dir;
    const QString name = PlanFileName(dir.path() + u'/');
    const PlanRow row{QStringLiteral("Büro¯Ablage"), "05.03.2024", "09:00", "10:30", "01:30",
                      "Ärger\tmit\r\nLöwe",          "15"};
    ASSERT_TRUE(WritePlanFile(name, {GermanHeader, row}));
    const QByteArray bytes = readAll(name);
    // ü and ¯ are the single bytes FC and AF in code page 1252. The literal is split because a hex
    // escape takes every hex digit after it, and the A of Ablage is one.
    EXPECT_TRUE(bytes.contains("B\xfc"
                               "ro\xaf"
                               "Ablage\t05.03.2024"));
    EXPECT_TRUE(bytes.endsWith("\t15\r\n"));
    EXPECT_EQ(QFile(name).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    const auto back = ReadPlanFile(name);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2);
    PlanRow expected = row;
    // Each of the three characters becomes one space: one for the tab, two for CR and LF.
    expected[plan::colNote] = QStringLiteral("Ärger mit  Löwe");
    EXPECT_EQ(back->at(1), expected);
}

TEST(PlanFile, AnEnglishHeaderIsReadAndLongerLinesWidenTheList)
{
    const QByteArray bytes = "Activity\tDate\tStart\tEnd\tDuration\tNote\tReminding\r\n"
                             "Work\t01.02.2024\t08:00\r\n"
                             "A\tB\tC\tD\tE\tF\tG\tH\tI\r\n";
    const auto rows = ParsePlanFile(bytes);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).at(6), "Reminding");
    // The three fields read are filled up to seven, while the nine of the next line stay; the long
    // line does not widen its neighbour.
    EXPECT_EQ(rows.at(1), (PlanRow{"Work", "01.02.2024", "08:00", "", "", "", ""}));
    EXPECT_EQ(rows.at(2).size(), 9);
    EXPECT_EQ(rows.at(2).at(8), "I");
    // Written back the nine fields stay nine.
    EXPECT_TRUE(PlanFileBytes(rows).endsWith("G\tH\tI\r\n"));
}

TEST(PlanFile, OnlyAnOldFileAloneIsRenamed)
{
    QTemporaryDir dir;
    const QString user = dir.path() + u'/';
    writeBytes(OldPlanFileName(user), "old\r\n");
    EXPECT_TRUE(RenameOldPlanFile(user));
    EXPECT_FALSE(QFile::exists(OldPlanFileName(user)));
    EXPECT_EQ(readAll(PlanFileName(user)), "old\r\n");

    // The second old file meets a new one already in place: the rename is refused and both keep
    // their content, so the list in use is not overwritten.
    writeBytes(OldPlanFileName(user), "older\r\n");
    EXPECT_FALSE(RenameOldPlanFile(user));
    EXPECT_EQ(readAll(PlanFileName(user)), "old\r\n");
    EXPECT_EQ(readAll(OldPlanFileName(user)), "older\r\n");
}

TEST(PlanList, SortsByDateThenStartThenEndWithUnreadableDatesFirst)
{
    const QList<PlanRow> rows{
        {"a", "02.03.2024", "10:00", "11:00"}, {"b", "01.03.2024", "09:00", "12:00"},
        {"c", "kaputt", "08:00", "09:00"},     {"d", "02.03.2024", "09:00", "09:30"},
        {"e", "02.03.2024", "09:00", "09:15"}, {"f", "01.03.2024", "09:00", "12:00"},
    };
    // c has no readable date and leads. b and f agree in date, start and end and keep their order,
    // 1 before 5. On 02.03. the 09:00 rows come by their end, e at 09:15 before d at 09:30, then a
    // at 10:00.
    EXPECT_EQ(PlanSortOrder(rows, Fmt), (QList<int>{2, 1, 5, 4, 3, 0}));
}

TEST(PlanList, CellChecks)
{
    struct Case {
        int col;
        const char *text;
        bool ok;
    } cases[] = {
        {plan::colDate, "29.02.2024", true}, {plan::colDate, "30.02.2024", false},
        {plan::colDate, "", false},          {plan::colStart, "07:05", true},
        {plan::colStart, "7:05", false},     {plan::colEnd, "24:00", false},
        {plan::colDuration, "12:60", false}, {plan::colReminder, "", true},
        {plan::colReminder, "-", true},      {plan::colReminder, "120", true},
        {plan::colReminder, "121", false},   {plan::colReminder, "-5", false},
        {plan::colReminder, "1x", false},    {plan::colNote, "anything", true},
    };
    // Zero from the check means the text is accepted. A reminder may be empty, a dash or a number,
    // with 120 taken and 121 refused; 7:05 fails for want of its leading zero.
    for (const Case &c : cases)
        EXPECT_EQ(CheckPlanCell(c.col, QString::fromUtf8(c.text), Fmt) == 0, c.ok) << c.col << " " << c.text;
}

// A row is due from its start less its lead: 14:00 with 120 minutes from 12:00 on, so 11:59 finds
// nothing. It stays due until it is marked as handed over, which is why the lists grow. A dash, an
// empty lead, 1440 minutes and an unreadable start give no reminder.
TEST(PlanList, DueRowsAtTheirLeadAndTheSearchStopsAfterTomorrow)
{
    const TDateTime today = date(2024, 3, 5);
    const QList<PlanRow> rows{
        {"lead 15", "05.03.2024", "14:00", "", "", "", "15"},
        {"lead 0", "05.03.2024", "14:00", "", "", "", "0"},
        {"lead 90", "05.03.2024", "14:00", "", "", "", "90"},
        {"lead 120", "05.03.2024", "14:00", "", "", "", "120"},
        {"handed", "05.03.2024", "08:00", "", "", "", "-"},
        {"none", "05.03.2024", "08:00", "", "", "", ""},
        {"day long", "05.03.2024", "23:00", "", "", "", "1440"},
        {"bad start", "05.03.2024", "x", "", "", "", "5"},
        {"later", "09.03.2024", "10:00", "", "", "", "5"},
        {"past but below", "01.03.2024", "10:00", "", "", "", "5"},
    };
    auto at = [&](int h, int m) { return DuePlanRows(rows, today + EncodeTime(h, m, 0), Fmt); };
    EXPECT_EQ(at(11, 59), QList<int>{});
    EXPECT_EQ(at(12, 0), QList<int>{3});
    EXPECT_EQ(at(12, 30), (QList<int>{2, 3}));
    EXPECT_EQ(at(13, 44), (QList<int>{2, 3}));
    EXPECT_EQ(at(13, 45), (QList<int>{0, 2, 3}));
    EXPECT_EQ(at(14, 0), (QList<int>{0, 1, 2, 3}));
    // A row out of order below one after tomorrow is not looked at.
    EXPECT_EQ(DuePlanRows(rows, date(2024, 3, 10), Fmt), (QList<int>{0, 1, 2, 3, 8, 9}));
}

TEST(PlanList, MultipleDeletionFilters)
{
    const TDateTime today = date(2024, 3, 5);
    // Rows 4 and 5 have no readable date and stay out of each result below, even of the filter for
    // activity A, which is theirs.
    const QList<PlanRow> rows{
        {"A", "04.03.2024", "", "", "", "", "-"}, {"B", "05.03.2024", "", "", "", "", "10"},
        {"A", "05.03.2024", "", "", "", "", ""},  {"B", "06.03.2024", "", "", "", "", "-"},
        {"A", "kaputt", "", "", "", "", "-"},     {"A", "", "", "", "", "", "-"},
    };
    auto taken = [&](const PlanDeleteFilter &f) {
        QList<int> out;
        for (int i = 0; i < rows.size(); ++i)
            if (PlanRowMatches(f, rows.at(i), today, Fmt))
                out << i;
        return out;
    };
    PlanDeleteFilter all;
    EXPECT_EQ(taken(all), (QList<int>{0, 1, 2, 3}));
    PlanDeleteFilter onlyToday;
    onlyToday.range = PlanDeleteFilter::FixedPeriod;
    onlyToday.past = false;
    onlyToday.today = true;
    EXPECT_EQ(taken(onlyToday), (QList<int>{1, 2}));
    PlanDeleteFilter noBox = onlyToday;
    noBox.today = false;
    EXPECT_EQ(taken(noBox), QList<int>{});
    PlanDeleteFilter pastAndFuture = noBox;
    pastAndFuture.past = pastAndFuture.future = true;
    EXPECT_EQ(taken(pastAndFuture), (QList<int>{0, 3}));
    PlanDeleteFilter flexible;
    flexible.range = PlanDeleteFilter::FlexiblePeriod;
    flexible.from = date(2024, 3, 5);
    flexible.to = date(2024, 3, 6);
    flexible.data = PlanDeleteFilter::Reminded;
    EXPECT_EQ(taken(flexible), QList<int>{3});
    PlanDeleteFilter activity;
    activity.data = PlanDeleteFilter::WithActivity;
    activity.activity = "A";
    EXPECT_EQ(taken(activity), (QList<int>{0, 2}));
}

// ---- repetitions ----

PlanRepeat rule(PlanRepeat::Kind kind, int count = 5)
{
    // Fields not set here keep their defaults; a test adds what its rule needs.
    PlanRepeat r;
    r.kind = kind;
    r.count = count;
    return r;
}

TEST(PlanRepeatTest, ExpansionTable)
{
    struct Case {
        const char *name;
        PlanRepeat rule;
        TDateTime first;
        QStringList expected;
    };
    // Months without a 31st are skipped and use up none of the five: after January comes March.
    // The same goes for 29 February in the years between 2024 and 2028.
    PlanRepeat day31 = rule(PlanRepeat::MonthlyDay);
    day31.monthDay = 31;
    PlanRepeat feb29 = rule(PlanRepeat::YearlyDay, 3);
    feb29.yearDay = 29;
    feb29.month = 2;
    // Weekday 1 is Monday, 4 Thursday. The weeks count from the one holding the first date:
    // Thursday 7 March is taken, its Monday lies before the start, and the next week with entries
    // begins on 18 March.
    PlanRepeat twoWeeks = rule(PlanRepeat::Weekly);
    twoWeeks.everyWeeks = 2;
    twoWeeks.weekdays[1] = twoWeeks.weekdays[4] = true;
    PlanRepeat every3 = rule(PlanRepeat::EveryNDays);
    every3.everyDays = 3;
    every3.end = PlanRepeat::OnDate;
    every3.endDate = date(2024, 3, 10);
    PlanRepeat lastFriday = rule(PlanRepeat::MonthlyNth, 3);
    // Ordinals count from 0, and 4 means the last: the Friday expected in May is the 31st, the
    // fifth one. Friday 29 March lies before the start, so the list begins in April.
    lastFriday.ordinal = 4;
    lastFriday.dayKind = 8;
    PlanRepeat secondWorkday = rule(PlanRepeat::YearlyNth, 2);
    // Ordinal 1 is the second. 1 June 2025 is a Sunday, so Tuesday the 3rd is the second working
    // day; in 2026 the month begins on a Monday and it is the 2nd.
    secondWorkday.ordinal = 1;
    secondWorkday.dayKind = 1;
    secondWorkday.month = 6;
    PlanRepeat lastWeekend = rule(PlanRepeat::MonthlyNth, 2);
    lastWeekend.ordinal = 4;
    lastWeekend.dayKind = 2;
    lastWeekend.everyMonthsNth = 2;
    PlanRepeat never = rule(PlanRepeat::Never);
    never.end = PlanRepeat::OnDate;
    never.endDate = date(2020, 1, 1);

    const Case cases[] = {
        {"day 31 monthly",
         day31,
         date(2024, 1, 31),
         {"31.01.2024", "31.03.2024", "31.05.2024", "31.07.2024", "31.08.2024"}},
        {"29 Feb from a non-leap year", feb29, date(2023, 3, 15), {"29.02.2024", "29.02.2028", "29.02.2032"}},
        {"29 Feb from a leap year after it",
         feb29,
         date(2024, 3, 15),
         {"29.02.2024", "29.02.2028", "29.02.2032"}},
        {"every 2 weeks Mon+Thu from a Thursday",
         twoWeeks,
         date(2024, 3, 7),
         {"07.03.2024", "18.03.2024", "21.03.2024", "01.04.2024", "04.04.2024"}},
        {"working days from a Saturday",
         rule(PlanRepeat::WorkingDays, 3),
         date(2024, 3, 9),
         {"11.03.2024", "12.03.2024", "13.03.2024"}},
        {"every 3 days until a date",
         every3,
         date(2024, 3, 1),
         {"01.03.2024", "04.03.2024", "07.03.2024", "10.03.2024"}},
        {"last Friday from after the month's last",
         lastFriday,
         date(2024, 3, 30),
         {"26.04.2024", "31.05.2024", "28.06.2024"}},
        {"second working day of June", secondWorkday, date(2024, 7, 1), {"03.06.2025", "02.06.2026"}},
        {"last weekend day every other month", lastWeekend, date(2024, 3, 1), {"31.03.2024", "26.05.2024"}},
        {"never ignores the end", never, date(2024, 3, 1), {"01.03.2024"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(texts(ExpandPlanDates(c.rule, c.first, 10000).dates), c.expected) << c.name;
}

// The rules for a fixed day start in the month or year of the first date, even where that day lies
// before it: from 20 March, day 10 gives 10 March, still within an end on the 15th. The other
// rules tried here start at the first date at the earliest, past that end.
TEST(PlanRepeatTest, AnEndBeforeTheStartAddsOnlyTheDayXRulesFirstOccurrence)
{
    const TDateTime first = date(2024, 3, 20);
    auto ending = [](PlanRepeat r, TDateTime end) {
        r.end = PlanRepeat::OnDate;
        r.endDate = end;
        return r;
    };
    PlanRepeat monthly = rule(PlanRepeat::MonthlyDay);
    monthly.monthDay = 10;
    PlanRepeat yearly = rule(PlanRepeat::YearlyDay);
    yearly.yearDay = 1;
    yearly.month = 1;
    PlanRepeat weekly = rule(PlanRepeat::Weekly);
    weekly.weekdays[3] = true;
    const TDateTime end = date(2024, 3, 15);
    EXPECT_EQ(texts(ExpandPlanDates(ending(monthly, end), first, 100).dates), QStringList{"10.03.2024"});
    EXPECT_EQ(texts(ExpandPlanDates(ending(yearly, end), first, 100).dates), QStringList{"01.01.2024"});
    // The first occurrence after the end date is not added either.
    EXPECT_TRUE(ExpandPlanDates(ending(monthly, date(2024, 3, 5)), first, 100).dates.isEmpty());
    for (PlanRepeat r : {rule(PlanRepeat::EveryNDays), rule(PlanRepeat::WorkingDays), weekly})
        EXPECT_TRUE(ExpandPlanDates(ending(r, end), first, 100).dates.isEmpty()) << r.kind;
    // Weekly without a ticked day gives nothing.
    EXPECT_TRUE(ExpandPlanDates(rule(PlanRepeat::Weekly), first, 100).dates.isEmpty());
}

TEST(PlanRepeatTest, TheListFillsUpToItsMaximum)
{
    // 9,998 entries leave room for two of five.
    const PlanExpansion e =
        ExpandPlanDates(rule(PlanRepeat::EveryNDays), date(2024, 3, 1), plan::MaxEntries - 9998);
    EXPECT_EQ(texts(e.dates), (QStringList{"01.03.2024", "02.03.2024"}));
    EXPECT_TRUE(e.full);
    EXPECT_FALSE(ExpandPlanDates(rule(PlanRepeat::EveryNDays), date(2024, 3, 1), 6).full);
    EXPECT_TRUE(ExpandPlanDates(rule(PlanRepeat::Never), date(2024, 3, 1), 0).dates.isEmpty());
}

TEST(PlanRepeatTest, TimeRuleTable)
{
    using T = PlanTime;
    // The field neither edited nor fixed is worked out from the other two, whatever it held: 09:00
    // and 10:30 give 01:30. Results stay within the day, so 22:00 plus 03:00 ends at 23:59 and
    // 01:00 less 03:00 starts at 00:00, with the duration left as typed. An end before the start
    // gives 00:00, and a half-typed time gives an empty duration.
    struct Case {
        PlanTimes in;
        T edited, fixed;
        PlanTimes out;
    } cases[] = {
        {{"09:00", "10:30", "x"}, T::Start, T::End, {"09:00", "10:30", "01:30"}},
        {{"09:00", "x", "02:00"}, T::Start, T::Duration, {"09:00", "11:00", "02:00"}},
        {{"09:00", "11:15", "x"}, T::End, T::Start, {"09:00", "11:15", "02:15"}},
        {{"x", "11:00", "00:45"}, T::End, T::Duration, {"10:15", "11:00", "00:45"}},
        {{"22:00", "x", "03:00"}, T::Duration, T::Start, {"22:00", "23:59", "03:00"}},
        {{"x", "01:00", "03:00"}, T::Duration, T::End, {"00:00", "01:00", "03:00"}},
        {{"10:00", "09:00", "x"}, T::End, T::Start, {"10:00", "09:00", "00:00"}},
        {{"10:00", "10:00", "x"}, T::Start, T::End, {"10:00", "10:00", "00:00"}},
        {{"1_:00", "10:00", "05:00"}, T::Start, T::End, {"1_:00", "10:00", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecomputePlanTimes(c.in, c.edited, c.fixed), c.out)
            << c.in.start.toStdString() << " " << c.in.end.toStdString() << " "
            << c.in.duration.toStdString();
}

} // namespace
