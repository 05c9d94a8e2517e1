// The records by hand and by the clean-up actions, the monthly archive and the history, on
// small logs.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "activities/ActivityArchive.h"
#include "activities/ActivityLog.h"
#include "activities/ActivityNames.h"
#include "activities/CleanupActions.h"
#include "activities/RecordEditing.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/TestFiles.h"

namespace
{

using Rows = QList<QStringList>;
// Program rows carry either of these two names, depending on the language; the tests use both to
// show that a program row is recognised by either.
const QString ProgRecord = QStringLiteral("PROGRAMMLAUFZEIT");
const QString ProgEn = QStringLiteral("PROGRAM_DURATION");
const QString AwayRecord = QStringLiteral("Abwesend ...");
const QString Pause = QStringLiteral("Pause");
const QString NotAvailableRecord = QString::fromUtf8("NICHT VERFÜGBAR");
// Stands at index 0 of the log's rows, so records are numbered from 1 and a returned row 0 can
// mean "none".
const QStringList HeadingRow{"Aktivität", "Datum", "Start", "Ende", "Dauer", "Notiz"};

// A record of a day "dd.mm.yyyy": activity, date, begin, end, duration, note.
QStringList recordRow(const QString &name, const QString &date, const QString &begin, const QString &end,
                const QString &note = {}, const QString &duration = {})
{
    // The note is an earlier parameter than the duration, although its cell comes after it, so
    // that a call can give a note and leave the duration empty.
    return {name, date, begin, end, duration, note};
}

TDateTime day(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

// Each test fills the log in memory with set(), runs an operation on it and compares what
// records() returns. Files go to a temporary folder of the test's own, and the globals that the
// operations read are set before and put back after.
class Records : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected rows carry German names such as "Pause" and dates as dd.mm.yyyy, so both
        // settings are fixed here and not taken from the program's defaults.
        LanguageOffset = LanguageGerman;
        DateFormat = QStringLiteral("dd.mm.yyyy");
        SkipDataSave = false;
        ActivityRecording = true;
        // Ends with a slash because file and folder names are appended to it directly, as in the
        // next line.
        UserDir = dir.path() + u'/';
        log.FileName = UserDir + QString::fromUtf8("Aktivitäten.log");
    }
    void TearDown() override
    {
        // One test switches saving off and another changes the date format; both are globals and
        // would otherwise reach the tests that follow.
        SkipDataSave = false;
        ActivityRecording = false;
        UserDir.clear();
        DateFormat = QStringLiteral("dd.mm.yyyy");
    }
    // Puts the heading at index 0, which records() leaves out again, so what is given here
    // compares equal to records() as long as nothing changed. Tests that check Changed clear it
    // after this call.
    void set(const Rows &records) { log.Rows = Rows{HeadingRow} + records; }
    Rows records() const { return log.Rows.mid(1); }

    QTemporaryDir dir;
    TActivityLog log;
    CollectedMessages messages;
};

// ---- editing by hand ----

TEST_F(Records, InsertingARowTakesItsTimesFromTheNeighbours)
{
    struct Case {
        const char *what;
        Rows log;
        // A row of the log counted from 1, with the heading as row 0.
        int after;
        QStringList inserted; // empty: nothing inserted
    };
    // The new row fills the gap between its neighbours, and program rows do not count as
    // neighbours. After the program row of 10:30 to 11:00 it begins at 10:00, where A ended;
    // before one it runs to 10:50, where B begins. A program row that is the last one has nothing
    // after it, so its own begin, 10:30, is the limit.
    const Case cases[] = {
        {"after a row that ran to midnight: the next day from 00:00",
         {recordRow("A", "05.03.2024", "22:00", "23:59:59"), recordRow("B", "06.03.2024", "08:00", "")},
         1,
         recordRow("", "06.03.2024", "00:00", "08:00")},
        {"between two rows of a day: from the first's end to the second's begin",
         {recordRow("A", "05.03.2024", "08:00", "09:00"), recordRow("B", "05.03.2024", "10:00", "11:00"),
          recordRow("C", "05.03.2024", "11:00", "")},
         1,
         recordRow("", "05.03.2024", "09:00", "10:00")},
        {"after a program row: from the end of the row before it",
         {recordRow("A", "05.03.2024", "08:00", "10:00"), recordRow(ProgRecord, "05.03.2024", "10:30", "11:00"),
          recordRow("B", "05.03.2024", "11:00", "12:00"), recordRow("C", "05.03.2024", "12:00", "")},
         2,
         recordRow("", "05.03.2024", "10:00", "11:00")},
        {"before a program row that is the last row: up to its begin",
         {recordRow("A", "05.03.2024", "08:00", "10:00"), recordRow(ProgEn, "05.03.2024", "10:30", "")},
         1,
         recordRow("", "05.03.2024", "10:00", "10:30")},
        {"before a program row: up to the begin of the row after it",
         {recordRow("A", "05.03.2024", "08:00", "10:00"), recordRow(ProgRecord, "05.03.2024", "10:30", "10:45"),
          recordRow("B", "05.03.2024", "10:50", "")},
         1,
         recordRow("", "05.03.2024", "10:00", "10:50")},
        {"before a row of another day: up to midnight",
         {recordRow("A", "05.03.2024", "08:00", "10:00"), recordRow("B", "06.03.2024", "08:00", "")},
         1,
         recordRow("", "05.03.2024", "10:00", "23:59:59")},
        {"never after the last row", {recordRow("A", "05.03.2024", "08:00", "")}, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set(c.log);
        // Cleared so that the check below sees a change made by the insertion.
        log.Changed = false;
        const int row = records::InsertRowAfter(log, c.after);
        if (c.inserted.isEmpty()) {
            // Row 0 is the heading and can never be an inserted row, so it serves as the answer
            // for a refusal.
            EXPECT_EQ(row, 0);
            EXPECT_EQ(records(), c.log);
            continue;
        }
        // Asserted, not just expected, because the next line uses the number as an index.
        ASSERT_EQ(row, c.after + 1);
        EXPECT_EQ(log.Rows.at(row), c.inserted);
        // RowCount includes the heading: the given rows, plus the heading, plus the new row.
        EXPECT_EQ(log.RowCount(), c.log.size() + 2);
        EXPECT_TRUE(log.Changed);
    }
}

TEST_F(Records, AnInsertedRowKeepsTheWholeDateOfALongDateFormat)
{
    DateFormat = QStringLiteral("yyyy-mm-dd (ddd)");
    // The weekday makes the text longer than the ten characters of a plain date.
    const QString date = FormatDateTime(DateFormat, day(2024, 3, 5));
    // Secures the point of the test: with a date of ten characters or fewer, a copy cut off at ten
    // would go unnoticed.
    ASSERT_GT(date.size(), 10);
    set({recordRow("A", date, "08:00", "10:00"), recordRow("B", date, "11:00", "")});
    ASSERT_EQ(records::InsertRowAfter(log, 1), 2);
    EXPECT_EQ(log.Rows.at(2), recordRow("", date, "10:00", "11:00"));
}

TEST_F(Records, DeletingAndReplacingSpareTheRunningRecordsPlace)
{
    set({recordRow(AwayRecord, "05.03.2024", "08:00", "09:00"), recordRow("A", "05.03.2024", "09:00", "10:00"),
         recordRow(AwayRecord, "05.03.2024", "10:00", "")});
    // The last row is the running record and cannot be deleted, though the replacement below does
    // rename it.
    EXPECT_FALSE(records::DeleteRecord(log, 3)); // the last row
    // The result is the number of renamed rows, here 1 and 3.
    EXPECT_EQ(records::ReplaceActivity(log, AwayRecord, "Kunde"), 2);
    EXPECT_EQ(log.Cell(1, 0), "Kunde");
    EXPECT_EQ(log.Cell(3, 0), "Kunde");
    // The last row was renamed, so the log's current activity has to follow; otherwise the two
    // would name different activities.
    EXPECT_EQ(log.CurrentActivity, "Kunde");
    // Neither replacing a name by itself nor turning records into program rows does anything; both
    // answer 0.
    EXPECT_EQ(records::ReplaceActivity(log, "Kunde", "Kunde"), 0);
    EXPECT_EQ(records::ReplaceActivity(log, "Kunde", ProgRecord), 0);
    EXPECT_TRUE(records::DeleteRecord(log, 1));
    // The heading and the two records left.
    EXPECT_EQ(log.RowCount(), 3);
}

TEST_F(Records, AdjustingTimesMovesTheLinkedNeighbours)
{
    set({recordRow("A", "05.03.2024", "07:00", "08:00"), recordRow(ProgRecord, "05.03.2024", "07:55", "08:00"),
         recordRow("B", "05.03.2024", "08:00", "09:00"), recordRow("C", "05.03.2024", "09:00", "10:00"),
         recordRow("D", "05.03.2024", "10:00", "23:59:59"), recordRow("E", "06.03.2024", "00:00", "")});
    // The row before the program row is linked, in either language.
    records::LinkedRows linked;
    // Reads row 3 and its neighbours into the adjuster and stores the neighbours' row numbers in
    // linked. The program row in between is skipped, so the previous row is 1, not 2.
    records::TTimesAdjuster a = records::TTimesAdjuster::FromLog(log, 3, linked);
    EXPECT_EQ(linked.previous, 1);
    EXPECT_EQ(linked.next, 4);
    log.SetCell(2, 0, ProgEn);
    EXPECT_EQ(records::LinkedRowsOf(log, 3).previous, 1);
    // Row 6 is on the next day, so row 5 has no linked row after it; 0 stands for none.
    EXPECT_EQ(records::LinkedRowsOf(log, 5).next, 0); // another day

    struct Case {
        const char *what;
        // The one input made to the adjuster; the other fields are the texts it must show
        // afterwards.
        std::function<void(records::TTimesAdjuster &)> type;
        QString prevEnd, begin, end, nextBegin, duration;
    };
    // All start from 07:00 to 08:00, 08:00 to 09:00 and 09:00 to 10:00. A previous duration of
    // 00:30 counts from 07:00 and puts the shared border at 07:30; a next duration of 00:15 counts
    // back from 10:00 and puts it at 09:45. 20 hours from 08:00 would end at 28:00, so nothing
    // moves. An end before the begin is kept as typed, with a duration of 00:00.
    const Case cases[] = {
        {"a duration of 01:30 moves the end and the next begin", [](auto &t) { t.SetDuration("01:30"); },
         "08:00", "08:00", "09:30", "09:30", "01:30"},
        {"the previous duration moves the begin", [](auto &t) { t.SetPreviousDuration("00:30"); }, "07:30",
         "07:30", "09:00", "09:00", "01:30"},
        {"the next duration moves the end back from the next end",
         [](auto &t) { t.SetNextDuration("00:15"); }, "08:00", "08:00", "09:45", "09:45", "01:45"},
        {"a duration past midnight changes nothing", [](auto &t) { t.SetDuration("20:00"); }, "08:00",
         "08:00", "09:00", "09:00", "01:00"},
        {"a typed begin is the previous end", [](auto &t) { t.SetBegin(" 8:15"); }, "08:15", "08:15", "09:00",
         "09:00", "00:45"},
        {"an end before the begin gives 00:00", [](auto &t) { t.SetEnd("07:00"); }, "08:00", "08:00", "07:00",
         "07:00", "00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A copy for each case, so that no input builds on the one before. Nothing reaches the log
        // until WriteTo.
        records::TTimesAdjuster t = a;
        c.type(t);
        EXPECT_EQ(t.previous.end, c.prevEnd);
        EXPECT_EQ(t.current.begin, c.begin);
        EXPECT_EQ(t.current.end, c.end);
        EXPECT_EQ(t.next.begin, c.nextBegin);
        EXPECT_EQ(t.Duration(), c.duration);
    }
    a.SetDuration("01:30");
    // Writes the row and its linked neighbours: B now ends and C begins at 09:30. A is unchanged,
    // because the duration does not touch the begin.
    a.WriteTo(log, 3, linked);
    EXPECT_EQ(log.Rows.at(1), recordRow("A", "05.03.2024", "07:00", "08:00"));
    EXPECT_EQ(log.Rows.at(3), recordRow("B", "05.03.2024", "08:00", "09:30"));
    EXPECT_EQ(log.Rows.at(4), recordRow("C", "05.03.2024", "09:30", "10:00"));
    // An end shown as "23:59" and left alone keeps its seconds.
    records::TTimesAdjuster d = records::TTimesAdjuster::FromLog(log, 5, linked);
    d.SetEnd("23:59");
    d.WriteTo(log, 5, linked);
    EXPECT_EQ(log.Cell(5, TActivityLog::colEnd), "23:59:59");
}

TEST_F(Records, MasksAndTheSearchForTheSameActivity)
{
    // Day and month take two places of which the first may stay empty, even where the format has a
    // single letter, as in "m/d/yy". The year takes one required digit per letter.
    EXPECT_EQ(records::DateEditMask("dd.mm.yyyy"), "!90.90.0000;1;_");
    EXPECT_EQ(records::DateEditMask("yyyy-mm-dd"), "!0000-90-90;1;_");
    EXPECT_EQ(records::DateEditMask("m/d/yy"), "!90/90/00;1;_");
    // A month written as a name cannot be typed into digit places, so there is no mask at all.
    EXPECT_EQ(records::DateEditMask("dd. mmmm yyyy"), "");
    const Rows rows{HeadingRow, {"A"}, {"B"}, {"A"}, {"C"}};
    // false searches towards the top and true towards the end. The starting row does not count as
    // a find, and -1 means no other row has the activity.
    EXPECT_EQ(records::RowWithSameActivity(rows, 3, false), 1);
    EXPECT_EQ(records::RowWithSameActivity(rows, 1, true), 3);
    EXPECT_EQ(records::RowWithSameActivity(rows, 3, true), -1);
    EXPECT_EQ(records::RowWithSameActivity(rows, 2, false), -1);
}

// ---- clean-up ----

// The protocol of a few days of 2024 (March to June): begin and end per day.
class ProtocolStub : public TProtocolDays
{
public:
    // A day that is not in the map comes out as a default Day, so a test enters just the days it
    // needs.
    QMap<QString, Day> days; // "dd.mm.yyyy"
    // A list and not a set, so that a month read twice shows up as a second entry.
    QList<int> monthsRead;
    bool refreshed = false;
    void RefreshToday(TDateTime) override { refreshed = true; }
    // Returns 31 entries for each month, the day d at index d - 1; dates that do not exist, such
    // as 31 February, are default days.
    QList<Day> Month(int year, int month) override
    {
        // March 2024 is recorded as 202403.
        monthsRead << year * 100 + month;
        QList<Day> out;
        for (int d = 1; d <= 31; ++d)
            out << days.value(
                QString("%1.%2.%3").arg(d, 2, 10, QChar('0')).arg(month, 2, 10, QChar('0')).arg(year));
        return out;
    }
};

TEST_F(Records, EachActionOnASmallLog)
{
    // Makes the records of 7 and 8 March lie in the future.
    const TDateTime today = day(2024, 3, 6);
    // One log with something for each action: two records of A that touch, a program row, a record
    // of no length, gaps, the English name of a break, a record after today and two rows without a
    // readable date.
    const Rows start{recordRow("A", "04.03.2024", "08:00", "09:00", "a1"),
                     recordRow("A", "04.03.2024", "09:00", "10:00", "a2"),
                     recordRow(ProgRecord, "04.03.2024", "10:00", "10:05"),
                     recordRow("B", "04.03.2024", "10:30", "10:30"),
                     recordRow("Break", "05.03.2024", "08:00", "09:00"),
                     recordRow("C", "05.03.2024", "09:30", "11:00"),
                     recordRow("D", "07.03.2024", "08:00", "09:00"),
                     recordRow("X", "kein Datum", "08:00", "09:00"),
                     recordRow(ProgRecord, "3.?.2024", "", ""), // no date to read: only actions 2 and 3 delete it
                     recordRow("E", "08.03.2024", "09:00", "09:00")}; // the last row: never touched by 1-6
    struct Case {
        // Counted from 0, while the trace message shows the action's number, counted from 1.
        int index;
        Rows expected;
    };
    // Index 0 removes the record after today, 1 the program rows, 2 the rows without length. Index
    // 3 renames "Break" and also drops the dated rows that the first three would. Index 4 fills
    // gaps within a day, such as 10:05 to 10:30, but not the night between two days. Index 5 joins
    // the two records of A and their notes with "|". The last row stays each time, although 8
    // March is after today and its begin equals its end.
    const Case cases[] = {
        {0, {start[0], start[1], start[2], start[3], start[4], start[5], start[7], start[8], start[9]}},
        {1, {start[0], start[1], start[3], start[4], start[5], start[6], start[7], start[9]}},
        {2, {start[0], start[1], start[2], start[4], start[5], start[6], start[7], start[9]}},
        {3,
         {start[0], start[1], recordRow(Pause, "05.03.2024", "08:00", "09:00"), start[5], start[7], start[8],
          start[9]}},
        {4,
         {start[0], start[1], start[2], recordRow(Pause, "04.03.2024", "10:05", "10:30"), start[3], start[4],
          recordRow(Pause, "05.03.2024", "09:00", "09:30"), start[5], start[6], start[7], start[8], start[9]}},
        {5,
         {recordRow("A", "04.03.2024", "08:00", "10:00", "a1|a2"), start[2], start[3], start[4], start[5], start[6],
          start[7], start[8], start[9]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index + 1);
        set(start);
        log.Changed = false;
        // These six actions run without a protocol, hence the null.
        cleanup::RunCleanupAction(log, c.index, today, nullptr);
        EXPECT_EQ(records(), c.expected);
        EXPECT_TRUE(log.Changed);
    }
}

TEST_F(Records, ActionNineCleansFillsMergesAndComputesTheDurations)
{
    // The single steps build on each other. Without the program row the two records of A touch and
    // become 08:00 to 10:00; B from 10:00 to 10:00 has no length and goes, which opens the gap to
    // 10:30 that the break fills. F of 9 March is after today and goes. C is still running, so it
    // has no duration.
    ProtocolStub protocol;
    set({recordRow("A", "05.03.2024", "08:00", "09:00"), recordRow(ProgRecord, "05.03.2024", "09:00", "09:02"),
         recordRow("A", "05.03.2024", "09:00", "10:00"), recordRow("B", "05.03.2024", "10:00", "10:00"),
         recordRow("B", "05.03.2024", "10:30", "12:00"), recordRow("F", "09.03.2024", "08:00", "09:00"),
         recordRow("C", "06.03.2024", "08:00", "")});
    cleanup::RunCleanupAction(log, 8, day(2024, 3, 6), &protocol);
    // The action has to have the protocol's current day brought up to date as well.
    EXPECT_TRUE(protocol.refreshed);
    EXPECT_EQ(records(), (Rows{recordRow("A", "05.03.2024", "08:00", "10:00", "", "2:00"),
                               recordRow(Pause, "05.03.2024", "10:00", "10:30", "", "0:30"),
                               recordRow("B", "05.03.2024", "10:30", "12:00", "", "1:30"),
                               recordRow("C", "06.03.2024", "08:00", "", "", "")}));
}

TEST_F(Records, ActionEightCountsOverlapsOnce)
{
    set({recordRow("A", "05.03.2024", "09:00", "11:00"), recordRow("B", "05.03.2024", "10:00", "12:00"),
         recordRow(ProgRecord, "05.03.2024", "12:00", "23:59:59"), recordRow("C", "06.03.2024", "xx", "")});
    cleanup::RunCleanupAction(log, 7, day(2024, 3, 6), nullptr);
    // A and B share the hour from 10:00 to 11:00. It counts for A, so B gets 1:00 of its two
    // hours.
    EXPECT_EQ(log.Cell(1, TActivityLog::colDuration), "2:00");
    EXPECT_EQ(log.Cell(2, TActivityLog::colDuration), "1:00");
    // An end of 23:59:59 stands for midnight: the result is 12:00, not 11:59.
    EXPECT_EQ(log.Cell(3, TActivityLog::colDuration), "12:00");
    // A begin that cannot be read gives an empty duration, not a zero.
    EXPECT_EQ(log.Cell(4, TActivityLog::colDuration), "");
}

TEST_F(Records, ActionSevenLinesTheDaysUpWithTheProtocol)
{
    ProtocolStub protocol;
    // The first begin and the last end of a day are moved to the protocol's times, written with
    // two digits: "7:45" becomes "07:45", and the end at midnight becomes 16:30.
    protocol.days["11.03.2024"] = {"7:45", "16:30"};
    // The whole time from 08:10 to 17:00 is entered as one record of not being available, placed
    // between the neighbouring days.
    protocol.days["12.03.2024"] = {"8:10", "17:00"}; // a worked day without records
    // With nothing to compare against, the day's records must stay as they are.
    protocol.days["13.03.2024"] = {"", ""};          // no month file: an empty begin
    // This is the current day with a running record; it gets both times, so the open end is filled
    // with 18:15.
    protocol.days["14.03.2024"] = {"9:00", "18:15"};
    set({recordRow("A", "11.03.2024", "08:00", "12:00"), recordRow("B", "11.03.2024", "12:00", "23:59:59"),
         recordRow("A", "13.03.2024", "08:20", "12:00"), recordRow("B", "13.03.2024", "12:00", "15:00"),
         recordRow("C", "14.03.2024", "09:05", "")});
    cleanup::RunCleanupAction(log, 6, day(2024, 3, 14), &protocol);
    EXPECT_EQ(
        records(),
        (Rows{recordRow("A", "11.03.2024", "07:45", "12:00"), recordRow("B", "11.03.2024", "12:00", "16:30"),
              recordRow(NotAvailableRecord, "12.03.2024", "08:10", "17:00"), recordRow("A", "13.03.2024", "08:20", "12:00"),
              recordRow("B", "13.03.2024", "12:00", "15:00"), recordRow("C", "14.03.2024", "09:00", "18:15")}));
    // Three months back and this one, each read once.
    EXPECT_EQ(protocol.monthsRead, (QList<int>{202312, 202401, 202402, 202403}));
}

// ---- archive and history ----

QByteArray archiveLine(const QStringList &cells)
{
    // Builds the expected bytes independently of the code under test: Windows-1252, a TAB after
    // each cell including the last one, and CR LF at the end.
    QByteArray line;
    for (const QString &c : cells)
        line += cp1252::encode(c) + '\t';
    return line + "\r\n";
}

TEST_F(Records, ArchivingOverHalfAYear)
{
    // The finished records carry their durations already, since the archiving computes them;
    // without them the rows left in the log would not compare equal.
    const QStringList dec1 = recordRow("A", "04.12.2023", "08:00", "12:00", "", "4:00");
    const QStringList dec2 = recordRow("B", "05.12.2023", "08:00", "09:00", QString::fromUtf8("Notiz ä"), "1:00");
    const QStringList jan = recordRow("C", "10.01.2024", "08:00", "09:30", "", "1:30");
    const QStringList feb = recordRow("D", "29.02.2024", "08:00", "10:00", "", "2:00");
    const QStringList apr = recordRow("E", "02.04.2024", "08:00", "09:00", "", "1:00");
    const QStringList now = recordRow("F", "03.06.2024", "08:00", "", "", "");
    set({dec1, dec2, jan, feb, apr, now});
    // The month of the last run. A run compares it with the current month and then stores that one
    // here, so April lets the run in May begin.
    QString month = QStringLiteral("202404");
    ProtocolStub protocol;
    const QString a2023 = archive::ArchiveFileName(UserDir, 2023);
    const QString a2024 = archive::ArchiveFileName(UserDir, 2024);

    // May: the oldest year only; January (before the cut of 1 February) waits.
    archive::ArchiveRun run = archive::ArchiveOldRecords(log, month, day(2024, 5, 2), UserDir, &protocol);
    EXPECT_EQ(month, "202405");
    EXPECT_EQ(run.year, 2023);
    EXPECT_EQ(run.rows, 2);
    EXPECT_EQ(readFile(a2023), archiveLine(dec1) + archiveLine(dec2));
    EXPECT_FALSE(QFile::exists(a2024));
    EXPECT_EQ(records(), (Rows{jan, feb, apr, now}));
    // The run saves the log itself: the file has to match the rows in memory without a further
    // call.
    EXPECT_EQ(readFile(log.FileName), log.ToBytes());
    // The archive holds personal notes, so neither the group nor others may read it.
    EXPECT_EQ(QFileInfo(a2023).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // A second run that month does nothing.
    const QByteArray logBytes = readFile(log.FileName);
    run = archive::ArchiveOldRecords(log, month, day(2024, 5, 20), UserDir, &protocol);
    // The variable already says 202405, so the run ends before it touches a file.
    EXPECT_FALSE(run.ran);
    EXPECT_EQ(readFile(log.FileName), logBytes);

    // June: January and February (before 1 March) go to 2024.
    run = archive::ArchiveOldRecords(log, month, day(2024, 6, 3), UserDir, &protocol);
    EXPECT_EQ(run.year, 2024);
    EXPECT_EQ(readFile(a2024), archiveLine(jan) + archiveLine(feb));
    // The archive of the other year must not be touched by this run.
    EXPECT_EQ(readFile(a2023), archiveLine(dec1) + archiveLine(dec2));
    EXPECT_EQ(records(), (Rows{apr, now}));
    EXPECT_EQ(readFile(log.FileName), log.ToBytes());
}

TEST_F(Records, ArchivingIsAllOrNothing)
{
    const QStringList old1 = recordRow("A", "04.12.2023", "08:00", "12:00", "", "4:00");
    const QStringList old2 = recordRow("B", "05.12.2023", "08:00", "09:00", "", "1:00");
    const QStringList now = recordRow("F", "03.05.2024", "08:00", "", "", "");
    const QString a2023 = archive::ArchiveFileName(UserDir, 2023);
    // The year's folder has to exist before the test can put an archive into it.
    QDir().mkpath(UserDir + "2023");
    // An archive that already has a row shows whether a failed run restores the old content, not
    // merely whether it leaves no new file.
    writeFile(a2023, archiveLine(recordRow("Z", "01.01.2023", "08:00", "09:00", "", "1:00")));
    const QByteArray before = readFile(a2023);

    // The log cannot be saved: the archive stays byte for byte, the rows stay in the log.
    set({old1, old2, now});
    log.FileName = dir.filePath("blocker/Aktivitäten.log");
    // A file stands where the path needs a folder, so the log cannot be written there, whatever
    // rights the test runs with.
    writeFile(dir.filePath("blocker"), "a file where the folder would be");
    QString month;
    archive::ArchiveRun run = archive::ArchiveOldRecords(log, month, day(2024, 5, 2), UserDir, nullptr);
    EXPECT_TRUE(run.failed);
    EXPECT_EQ(readFile(a2023), before);
    EXPECT_EQ(records(), (Rows{old1, old2, now}));

    // A run that stopped after writing the archive, before saving the log, is not repeated
    // into the archive.
    log.FileName = UserDir + QString::fromUtf8("Aktivitäten.log");
    // The state after such a stop: both records are in the archive and still in the log.
    writeFile(a2023, before + archiveLine(old1) + archiveLine(old2));
    month.clear();
    run = archive::ArchiveOldRecords(log, month, day(2024, 5, 2), UserDir, nullptr);
    // The two rows count as moved and leave the log, though not a byte is added to the archive.
    EXPECT_EQ(run.rows, 2);
    EXPECT_EQ(readFile(a2023), before + archiveLine(old1) + archiveLine(old2));
    EXPECT_EQ(records(), (Rows{now}));

    // Nothing while the data files are replaced, and the month waits.
    set({old1, now});
    SkipDataSave = true;
    month.clear();
    run = archive::ArchiveOldRecords(log, month, day(2024, 5, 2), UserDir, nullptr);
    EXPECT_FALSE(run.ran);
    // If the month were stored here, the rest of the month would pass without an archiving.
    EXPECT_TRUE(month.isEmpty());
    EXPECT_EQ(records(), (Rows{old1, now}));
}

// The clock keeps the row of its current record, which a choice made later names: the
// monthly run, the clean-ups and edits by hand move it with its record.
TEST_F(Records, AFollowedRowStaysOnItsRecordWhenRowsBeforeItGoOrCome)
{
    const QStringList old = recordRow("Z", "04.12.2023", "08:00", "12:00");
    struct Case {
        const char *what;
        Rows log;
        // The row to follow before the change, counted from 1.
        int followed;
        // The change made to the log while it follows the row.
        std::function<void(TActivityLog &)> change;
        QStringList expected; // activity and begin of the followed row; empty: none is left
    };
    // Takes the action's index, counted from 0. The inner function keeps a copy of it, as it runs
    // long after this call has returned.
    const auto action = [](int index) {
        return [index](TActivityLog &l) { cleanup::RunCleanupAction(l, index, day(2024, 6, 6), nullptr); };
    };
    // The row number moves with the rows before it: a removed one takes 2 to 1, an added one takes
    // 2 to 3. A merge leaves the followed record inside the row above, so the number becomes 1 and
    // the begin 08:00. In the first case four rows begin at 08:00, so the activity has to be
    // compared as well.
    const Case cases[] = {
        {"the monthly run after a resume in the minute work ended",
         {old, recordRow(ProgRecord, "06.06.2024", "08:00", ""), recordRow("A", "06.06.2024", "08:00", "08:00"),
          recordRow(AwayRecord, "06.06.2024", "08:00", "08:00"), recordRow(NotAvailableRecord, "06.06.2024", "08:00", "")},
         5,
         [](TActivityLog &l) {
             QString month;
             archive::ArchiveOldRecords(l, month, day(2024, 6, 6), UserDir, nullptr);
         },
         {NotAvailableRecord, "08:00"}},
        {"program rows before it go, the one after it stays",
         {recordRow(ProgRecord, "06.06.2024", "07:55", "08:00"), recordRow("A", "06.06.2024", "08:00", ""),
          recordRow(ProgRecord, "06.06.2024", "09:00", "")},
         2,
         action(1),
         {"A", "08:00"}},
        {"merged into the same activity before it",
         {recordRow("A", "06.06.2024", "08:00", "09:00"), recordRow("A", "06.06.2024", "09:00", "")},
         2,
         action(5),
         {"A", "08:00"}},
        {"a break filled in before it",
         {recordRow("A", "06.06.2024", "08:00", "09:00"), recordRow("B", "06.06.2024", "09:30", "")},
         2,
         action(4),
         {"B", "09:30"}},
        {"a row inserted by hand before it",
         {recordRow("A", "06.06.2024", "08:00", "09:00"), recordRow("B", "06.06.2024", "09:00", "10:00"),
          recordRow("C", "06.06.2024", "10:00", "")},
         2,
         [](TActivityLog &l) { records::InsertRowAfter(l, 1); },
         {"B", "09:00"}},
        {"a record before it deleted by hand",
         {recordRow("A", "06.06.2024", "08:00", "09:00"), recordRow("B", "06.06.2024", "09:00", "10:00"),
          recordRow("C", "06.06.2024", "10:00", "")},
         2,
         [](TActivityLog &l) { records::DeleteRecord(l, 1); },
         {"B", "09:00"}},
        {"its own record deleted by hand",
         {recordRow("A", "06.06.2024", "08:00", "09:00"), recordRow("B", "06.06.2024", "09:00", "10:00"),
          recordRow("C", "06.06.2024", "10:00", "")},
         2,
         [](TActivityLog &l) { records::DeleteRecord(l, 2); },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set(c.log);
        int followed = c.followed;
        // From here the log writes to the local variable through its address whenever rows move.
        log.FollowRow(&followed);
        c.change(log);
        // The log is a member and outlives the variable, so it must let go of the address before
        // the round ends.
        log.FollowRow(nullptr);
        // 0 means that the record is gone. Reading row 0 would return the heading's texts and hide
        // that.
        const QStringList record = followed == 0 ? QStringList()
                                                 : QStringList{log.Cell(followed, TActivityLog::colActivity),
                                                               log.Cell(followed, TActivityLog::colBegin)};
        EXPECT_EQ(record.join(u'|').toStdString(), c.expected.join(u'|').toStdString()) << "row " << followed;
    }
}

// What does not stay leaves the followed row alone: an archiving whose log cannot be saved,
// edits taken back by "Reset", and the clean-up of a copy (the analysis cleans one).
TEST_F(Records, AFollowedRowStaysWhereTheRowsStay)
{
    // With their durations: the archiving's clean-up writes them.
    const QStringList old = recordRow("Z", "04.12.2023", "08:00", "12:00", "", "4:00");
    const QStringList a = recordRow("A", "06.06.2024", "08:00", "09:00", "", "1:00"),
                      b = recordRow("B", "06.06.2024", "09:00", "");
    // The row of B, the running record.
    int followed = 3;
    log.FollowRow(&followed);

    set({old, a, b});
    log.FileName = dir.filePath("blocker/Aktivitäten.log");
    writeFile(dir.filePath("blocker"), "a file where the folder would be");
    QString month;
    // The old record would have left the log and moved B to row 2; after the failure the rows are
    // back, and the number has to be as well.
    EXPECT_TRUE(archive::ArchiveOldRecords(log, month, day(2024, 6, 6), UserDir, nullptr).failed);
    EXPECT_EQ(records(), (Rows{old, a, b}));
    EXPECT_EQ(followed, 3);

    log.FileName = UserDir + QString::fromUtf8("Aktivitäten.log");
    // The saved rows are what the reset below returns to.
    ASSERT_TRUE(log.SaveRecords());
    // The number goes from 3 to 4 with the inserted row, back to 3 when Z is deleted and to 2 when
    // A is. The assertion confirms that it really moved, so that the reset has something to undo.
    records::InsertRowAfter(log, 1);
    records::DeleteRecord(log, 1);
    records::DeleteRecord(log, 2); // A
    ASSERT_EQ(followed, 2);
    log.ResetLogClick();
    EXPECT_EQ(records(), (Rows{old, a, b}));
    EXPECT_EQ(followed, 3);

    // A copy must not take over the address: otherwise deleting Z from the copy would turn the 3
    // into a 2 although the log itself is unchanged.
    TActivityLog copy = log;
    cleanup::RunCleanupAction(copy, 1, day(2024, 6, 6), nullptr);
    records::DeleteRecord(copy, 1);
    EXPECT_EQ(followed, 3);
    log.FollowRow(nullptr);
}

TEST_F(Records, TheMonthlyMoveReadsOnlyDatesAndWritesTheBytesTheCellsWould)
{
    // The log as the file holds it; the move of 2 May 2024 (everything before 1 February
    // 2024 is old, the oldest year only). What it writes is compared with the same log cut
    // into cells and written from them.
    const QByteArray head = "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz";
    struct Case {
        const char *what;
        QByteArray log;
        int moved;          // rows that leave the log
        int year;           // the archive they go to
        QByteArray archive; // the archive before, when there is one
        // 0 is the heading and means that no row is changed.
        int changedRow = 0; // a row changed in memory before the move
        int changedColumn = TActivityLog::colDuration;
    };
    // What the bytes look like decides the count. In the third case the empty line is no row,
    // while the broken line and the one without a date are: with A and C that makes 4. A single CR
    // inside a note does not end the line. In the second and third case the record of January 2024
    // is old too but stays, as 2023 goes alone.
    const Case cases[] = {
        {"CR LF, the first day of the cut stays",
         head + "\r\nA\t10.01.2024\t08:00\t12:00\t4:00\t\r\nB\t31.01.2024\t12:00\t23:59:59\t12:00\tn\xe4\r\n"
                "C\t01.02.2024\t00:00\t08:00\t8:00\t\r\nD\t02.05.2024\t08:00\t\t\t\r\n",
         2,
         2024,
         {}},
        {"LF only, no line end at the end, the older year alone",
         head + "\nA\t04.12.2023\t08:00\t12:00\t4:00\t\nB\t10.01.2024\t08:00\t09:00\t1:00\t\n"
                "D\t02.05.2024\t08:00\t\t\t",
         1,
         2023,
         {}},
        {"rows without a readable date between old ones go with them; broken and empty lines",
         head + "\r\nA\t04.12.2023\t08:00\t12:00\t4:00\t\r\n\r\nkaputt\r\nB\tkein Datum\t09:00\r\n"
                "C\t05.12.2023\t08:00\t09:00\t1:00\tx\ry\r\nD\t10.01.2024\t08:00\t\t\t\r\n",
         4,
         2023,
         {}},
        {"a wider line widens every row it moves",
         head + "\r\nA\t04.12.2023\t08:00\t12:00\t4:00\t\tmehr\r\nB\t05.12.2023\t08:00\t09:00\t1:00\t\r\n"
                "\x81\x80\t06.12.2023\t08:00\t09:00\t1:00\t\r\nD\t02.05.2024\t08:00\t\t\t\r\n",
         3,
         2023,
         {}},
        {"changed rows, an archive without a line end at its end",
         head + "\r\nA\t04.12.2023\t08:00\t12:00\t\t\r\nB\t05.12.2023\t08:00\t09:00\t\t\r\n"
                "C\t02.03.2024\t08:00\t09:00\t\t\r\nD\t02.05.2024\t08:00\t\t\t\r\n",
         2, 2023, "Z\t01.01.2023\t08:00\t09:00\t1:00\t\t", 2},
        {"the changed row stays",
         head + "\r\nA\t04.12.2023\t08:00\t12:00\t\t\r\nC\t02.03.2024\t08:00\t09:00\t\t\r\n"
                "D\t02.05.2024\t08:00\t\t\t\r\n",
         1,
         2023,
         {},
         2},
        {"a cell set past the last column widens the rows that are moved unchanged",
         head + "\r\nA\t04.12.2023\t08:00\t12:00\t\t\r\nB\t05.12.2023\t08:00\t09:00\t\t\r\n"
                "D\t02.05.2024\t08:00\t\t\t\r\n",
         2,
         2023,
         {},
         3,
         TActivityLog::MinColumnCount},
        {"nothing old",
         head + "\r\nC\t02.03.2024\t08:00\t09:00\t\t\r\nD\t02.05.2024\t08:00\t\t\t\r\n",
         0,
         2023,
         {}},
    };
    for (const Case &c : cases) {
        // A folder for each case, so that no archive of an earlier case is found and appended to.
        QTemporaryDir folder;
        const QString userDir = folder.path() + u'/';
        const QString archived = archive::ArchiveFileName(userDir, c.year);
        // Null means that there was no archive, which differs from an archive that is empty.
        if (!c.archive.isNull()) {
            QDir().mkpath(userDir + QString::number(c.year));
            writeFile(archived, c.archive);
        }
        // The log under test, holding its rows as the bytes it was given. The same bytes also go
        // into a second log, which supplies the expected result.
        TActivityLog moving;
        moving.FileName = userDir + QString::fromUtf8("Aktivitäten.log");
        moving.ReadBytes(c.log);
        TActivityLog cells;
        cells.ReadBytes(c.log);
        // Replaces the rows by ones cut into cells, so that everything written from this log comes
        // from cells and not from the original bytes.
        cells.Rows = cells.Rows.toList();
        if (c.changedRow > 0) {
            moving.SetCell(c.changedRow, c.changedColumn, "9:99");
            cells.SetCell(c.changedRow, c.changedColumn, "9:99");
        }
        // An archive that does not end with a line end gets one before the moved rows; otherwise
        // the first of them would run on in the archive's last line.
        const QByteArray expectedArchive =
            c.moved == 0 ? c.archive
                         : c.archive + (c.archive.isEmpty() || c.archive.endsWith('\n') ? "" : "\r\n") +
                               archive::ArchiveBytes(cells.Rows.mid(1, c.moved));
        cells.Rows.remove(1, c.moved);

        const qint64 decodedBefore = moving.DecodedCells();
        // Calls the move alone, without the clean-up and the month check of ArchiveOldRecords, so
        // the cells decoded are those the move itself needs.
        const archive::ArchiveRun run = archive::MoveOldRecords(moving, day(2024, 5, 2), userDir);
        // The dates up to the first row that stays, nothing else.
        EXPECT_LE(moving.DecodedCells() - decodedBefore, c.moved + 1) << c.what;
        EXPECT_FALSE(run.failed) << c.what;
        EXPECT_EQ(run.rows, c.moved) << c.what;
        EXPECT_EQ(readFile(archived), expectedArchive) << c.what;
        // The test never wrote the log's file, so it exists because the move saved it, even in the
        // case where nothing was old.
        EXPECT_EQ(readFile(moving.FileName), cells.ToBytes()) << c.what;
        // Comes after the check of the count, because turning the rows into lists decodes their
        // cells.
        EXPECT_EQ(moving.Rows.toList(), cells.Rows.toList()) << c.what;
    }
}

TEST_F(Records, AYearLeavesALongLogWithoutTheStayingRowsBeingRead)
{
    // Three years of records, twelve a working day: the move reads one date per moved row
    // and leaves the rows that stay as the file's bytes.
    QByteArray bytes = "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n";
    // The number of rows dated 2022, counted while the log is built: 363 days from 3 January with
    // 12 rows each, 4356 in all.
    int old = 0;
    for (TDateTime d = day(2022, 1, 3); d < day(2025, 1, 6); d += 1) {
        const QByteArray date = cp1252::encode(FormatDateTime(DateFormat, d));
        for (int h = 7; h < 19; ++h) {
            bytes += "Projekt\xaf"
                     "Teil\t" +
                     date + "\t" + QByteArray::number(h).rightJustified(2, '0') + ":00\t" +
                     QByteArray::number(h + 1).rightJustified(2, '0') + ":00\t1:00\t\r\n";
            old += d < day(2023, 1, 1) ? 1 : 0;
        }
    }
    // Goes through the file, so that the rows are loaded as they are at the program's start and
    // not set as cells.
    writeFile(log.FileName, bytes);
    log.LoadAtStart({});
    const int rows = log.RowCount();
    const qint64 before = log.DecodedCells();
    const archive::ArchiveRun run = archive::MoveOldRecords(log, day(2025, 1, 6), UserDir);
    EXPECT_EQ(run.rows, old);
    // Records of 2023 and of much of 2024 are old on this day too, but one run takes the oldest
    // year alone.
    EXPECT_EQ(run.year, 2022);
    EXPECT_LE(log.DecodedCells() - before, old + 1);
    EXPECT_EQ(log.RowCount(), rows - old);
    // What stayed is still the file's bytes: reading the last row decodes its cells now.
    const qint64 read = log.DecodedCells();
    EXPECT_EQ(log.Cell(log.LastRow(), TActivityLog::colBegin), "18:00");
    // Exactly one more cell: had the move already cut this row into cells, the count would not
    // rise.
    EXPECT_EQ(log.DecodedCells(), read + 1);
    EXPECT_EQ(readFile(log.FileName), log.ToBytes());
    // Read back with the archive's own parser, so the moved rows are shown to be complete lines.
    EXPECT_EQ(archive::ParseArchive(readFile(archive::ArchiveFileName(UserDir, 2022))).size(), old);
}

TEST_F(Records, HistoryReadsArchivesOnlyForOldRangesAndMarksTheLogsRows)
{
    QDir().mkpath(UserDir + "2023");
    QDir().mkpath(UserDir + "2024");
    // The middle line has no readable date. It can belong to no range, so the history leaves it
    // out without giving up the lines after it.
    writeFile(archive::ArchiveFileName(UserDir, 2023),
              archiveLine(recordRow("A", "04.12.2023", "08:00", "12:00", "n1", "4:00")) +
                  "kaputt\tkein Datum\t\r\n" +
                  archiveLine(recordRow("Break", "05.12.2023", "12:00", "12:30", "", "0:30")));
    // A line of an older conversion: no TAB after its note, which is still read.
    writeFile(archive::ArchiveFileName(UserDir, 2024),
              "B\t10.01.2024\t08:00\t09:00\t1:00\tohne Tab\r\n" +
                  archiveLine(recordRow("X", "15.04.2024", "08:00", "09:00")));
    set({recordRow("E", "02.04.2024", "08:00", "09:00", "", "1:00"), recordRow("F", "03.06.2024", "08:00", "")});
    const TDateTime today = day(2024, 6, 3);

    // The range begins on 1 April, after the cut of 1 March, so the log alone can answer it.
    const QList<archive::HistoryRow> recent =
        archive::LoadHistory(UserDir, day(2024, 4, 1), today, today, log);
    ASSERT_EQ(recent.size(), 2); // no archive read: its April line is not shown
    EXPECT_TRUE(recent[0].current && recent[1].current);
    EXPECT_EQ(recent[0].cells, recordRow("E", "02.04.2024", "08:00", "09:00", "", "1:00"));

    // A range from 2023 needs both archives. Their rows come first, in the order of the years,
    // then the log's; they are not sorted by date across the files, so X of 15 April stands before
    // E of 2 April.
    const QList<archive::HistoryRow> all = archive::LoadHistory(UserDir, day(2023, 1, 1), today, today, log);
    QStringList shown;
    for (const archive::HistoryRow &r : all)
        shown << r.cells.join("|") + (r.current ? " (grey)" : "");
    // The archive's "Break" is shown as "Pause", and a missing last TAB does not cost the note.
    EXPECT_EQ(shown, (QStringList{"A|04.12.2023|08:00|12:00|4:00|n1", "Pause|05.12.2023|12:00|12:30|0:30|",
                                  "B|10.01.2024|08:00|09:00|1:00|ohne Tab", "X|15.04.2024|08:00|09:00||",
                                  "E|02.04.2024|08:00|09:00|1:00| (grey)", "F|03.06.2024|08:00||| (grey)"}));
}

TEST_F(Records, WentHomeRowsBecomeAbsencesInTheirFilesFormOnce)
{
    QDir().mkpath(UserDir + "2020");
    // The log's lines have no TAB after the note, the archive's below do. The conversion must
    // change the name and leave this difference, the empty durations and the other rows as they
    // are.
    const QByteArray logBytes = "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n"
                                "Bin nach Hause gegangen ...\t04.03.2024\t17:00\t23:59:59\t\tmit Notiz\r\n"
                                "A\t05.03.2024\t08:00\t\t\t\r\n";
    writeFile(log.FileName, logBytes);
    writeFile(archive::ArchiveFileName(UserDir, 2020),
              "I went home ...\t04.03.2020\t17:00\t18:00\t1:00\tNotiz\t\r\n"
              "A\t05.03.2020\t08:00\t09:00\t1:00\t\t\r\n");
    // Handles the log and the archives of the folder in one call, and recognises the German name
    // as well as the English one.
    ASSERT_TRUE(archive::ConvertWentHomeRows(UserDir, 2024));
    EXPECT_EQ(readFile(log.FileName), "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n"
                                      "Abwesend ...\t04.03.2024\t17:00\t23:59:59\t\tmit Notiz\r\n"
                                      "A\t05.03.2024\t08:00\t\t\t\r\n");
    EXPECT_EQ(readFile(archive::ArchiveFileName(UserDir, 2020)),
              "Abwesend ...\t04.03.2020\t17:00\t18:00\t1:00\tNotiz\t\r\n"
              "A\t05.03.2020\t08:00\t09:00\t1:00\t\t\r\n");
    const archive::PeriodRead read = archive::ReadArchivePeriod(archive::ArchiveFileName(UserDir, 2020),
                                                                day(2020, 1, 1), day(2020, 12, 31));
    ASSERT_EQ(read.rows.size(), 2);
    // The TAB that ends an archive line must not count as the start of one more, empty cell, or
    // the note would not be the last.
    EXPECT_EQ(read.rows[0].last(), "Notiz");
}

} // namespace
