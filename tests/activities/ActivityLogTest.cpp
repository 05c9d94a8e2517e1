/*
 * Drives an activity log through switches, edits, saves and reads, and checks it in memory and in
 * a real file under a temporary folder. The usual path puts records straight into the grid, calls
 * an operation with a fixed time, then compares the returned row, the rows held and the lines on
 * disk. Settings such as the date format, the recording switch and the save block are program-wide
 * variables, so the fixture sets them before a test and some cases change them in mid-run.
 * Messages to the user are caught in a list, which lets a test demand silence as well as a certain
 * text. The later tests feed raw bytes to the reader and compare its lazily cut lines with
 * expected cells, or count how many cells a start had to decode.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <random>
#include <gtest/gtest.h>

#include "activities/ActivityLog.h"
#include "activities/ActivityNames.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"

namespace
{

using Rows = QList<QStringList>;

TDateTime at(int d, int h, int mi, int s = 0)
{
    // A TDateTime counts days, with the time of day as the fraction, so date and time can simply
    // be added. The fixed March 2024 dates keep the tests independent of the day they run on.
    return EncodeDate(2024, 3, d) + EncodeTime(h, mi, s);
}

// A record: activity, date (day of March 2024), begin, end, duration, note.
QStringList rec(const QString &name, int day, const QString &begin, const QString &end = {},
                const QString &note = {}, const QString &duration = {})
{
    // The duration parameter comes last although its cell stands before the note, because few
    // records need one. The date is spelled out here without DateFormat, so the expected text
    // stays the same when a test changes the shown format: rec("A", 5, "09:00") gives "A",
    // "05.03.2024", "09:00" and three empty cells.
    return {name, QStringLiteral("%1.03.2024").arg(day, 2, 10, QLatin1Char('0')), begin, end, duration, note};
}

const QString Prog = QStringLiteral("PROGRAMMLAUFZEIT");
const QString Away = QStringLiteral("Abwesend ...");
const QString NotAvailable = QStringLiteral("NICHT VERFÜGBAR");
const QString NewDay = QStringLiteral("neuer Tag");
// These are the German headings, so they match only while LanguageOffset is set to German as in
// SetUp. They also fix the column order that rec() follows.
const QString Headings = QStringLiteral("Aktivität\tDatum\tStart\tEnde\tDauer\tNotiz");

class ActivityLogTest : public ::testing::Test
{
protected:
    // The settings below are globals that outlive a test, and several tests change them. Setting
    // them here keeps the result of a test from depending on which one ran before it.
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        DateFormat = QStringLiteral("DD.MM.YYYY");
        ActivityRecording = true;
        FirstStartToday = false;
        WorkDayRunning = true;
        WorkEndedAt = 0;
        SkipDataSave = false;
        ActivityBegin = 0;
        AbsenceExtension = 0;
        AbsenceExtensionDate.clear();
        // The sink holds a pointer to this fixture, so the former sink is kept and has to be put
        // back before the fixture is destroyed.
        m_oldSink = SetMessageSink([this](MessageKind, const QString &t) { messages << t; });
        // The folder "Daten" does not exist yet. Tests that only save rely on the log to create
        // it, while a test that writes the file itself through QFile has to make the folder first.
        log.FileName = dir.filePath(QStringLiteral("Daten/Aktivitäten.log"));
        log.OnCloseChooser = [this] { ++chooserClosed; };
    }
    void TearDown() override
    {
        // Must run before the fixture goes away: a message sent later would otherwise reach a
        // lambda whose object no longer exists.
        SetMessageSink(m_oldSink);
        SkipDataSave = false;
        ActivityRecording = false;
        FirstStartToday = false;
    }

    // Headings take row 0, so the first record is row 1 and row numbers in the tests can be read
    // as record numbers. Only the grid in memory is replaced; the file keeps what it had until
    // something saves.
    void setRecords(const Rows &records) { log.Rows = Rows{Headings.split(u'\t')} + records; }
    Rows records() const { return log.Rows.mid(1); }

    // The file as lines, each checked to end with CR LF.
    QStringList fileLines() const
    {
        // A file that cannot be opened gives one marker line instead of an empty list, so a
        // comparison fails with a text that names the cause. Tests also use this to see that a
        // save did reach the disk.
        QFile f(log.FileName);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no file>")};
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // As the text ends with CR LF, the split leaves an empty item behind the last line, which
        // is dropped. After splitting at the pairs, a CR or LF still found inside a line was a
        // stray one, and the loop reports it.
        QStringList lines = cp1252::decode(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        for (const QString &line : lines)
            EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();
        return lines;
    }
    QStringList expectedFile(const Rows &records) const
    {
        // The expected lines are joined from the cells without any code of the log, so an error in
        // how the log writes rows cannot hide in both sides of the comparison.
        QStringList lines{Headings};
        for (const QStringList &r : records)
            lines << r.join(u'\t');
        return lines;
    }

    // Members are destroyed in reverse order, so the log, declared after the folder, is gone
    // before the folder is removed.
    QTemporaryDir dir;
    TActivityLog log;
    QStringList messages;
    int chooserClosed = 0;

private:
    MessageSinkFn m_oldSink;
};

// One operation on a small log. The result is the row of the record that was begun or changed,
// with the headings as row 0, and 0 when a switch did nothing; operations that return no row give
// 0 from their lambda. The current activity is cleared beforehand, so an empty expected name means
// that the operation did not set one.
struct SwitchCase {
    const char *what;
    Rows before;
    std::function<int(TActivityLog &)> op;
    int result;
    Rows after;
    QString current;
};

TEST_F(ActivityLogTest, SwitchOperationsOnASmallLog)
{
    const QList<SwitchCase> cases{
        {"plain switch: the new record begins at the rounded minute and closes the old one",
         {rec("A", 5, "09:00")},
         [](TActivityLog &l) { return l.SwitchActivity("B", "", at(5, 10, 14, 40)); },
         2,
         {rec("A", 5, "09:00", "10:15"), rec("B", 5, "10:15")},
         "B"},
        {"switch on a new day: the old record ends at 23:59:59",
         {rec("A", 4, "09:00")},
         [](TActivityLog &l) { return l.SwitchActivity("B", "", at(5, 8, 0, 10)); },
         2,
         {rec("A", 4, "09:00", "23:59:59"), rec("B", 5, "08:00")},
         "B"},
        {"same activity again with a note: the note joins the running record",
         {rec("A", 5, "09:00", "", "Anruf")},
         [](TActivityLog &l) { return l.SwitchActivity("A", "Post", at(5, 10, 0)); },
         1,
         {rec("A", 5, "09:00", "", "Anruf|Post")},
         ""},
        {"same activity without a note: nothing happens",
         {rec("A", 5, "09:00")},
         [](TActivityLog &l) { return l.SwitchActivity("A", "", at(5, 10, 0)); },
         0,
         {rec("A", 5, "09:00")},
         ""},
        {"same activity on a later day is a new record",
         {rec("A", 4, "09:00")},
         [](TActivityLog &l) { return l.SwitchActivity("A", "", at(5, 7, 0)); },
         2,
         {rec("A", 4, "09:00", "23:59:59"), rec("A", 5, "07:00")},
         "A"},
        {"switch at a given time after the last begin",
         {rec("A", 5, "09:00")},
         [](TActivityLog &l) { return l.SwitchActivityAt("11:00", "B", "n", at(5, 12, 0)); },
         2,
         {rec("A", 5, "09:00", "11:00"), rec("B", 5, "11:00", "", "n")},
         "B"},
        {"switch at a time before the last begin begins with it",
         {rec("A", 5, "09:00")},
         [](TActivityLog &l) { return l.SwitchActivityAt("08:30", "B", "", at(5, 12, 0)); },
         2,
         {rec("A", 5, "09:00", "09:00"), rec("B", 5, "09:00")},
         "B"},
        {"switch at a time when the last record is of an earlier day begins at 00:00",
         {rec("A", 4, "09:00")},
         [](TActivityLog &l) { return l.SwitchActivityAt("10:00", "B", "", at(5, 12, 0)); },
         2,
         {rec("A", 4, "09:00", "23:59:59"), rec("B", 5, "00:00")},
         "B"},
        {"switch at an unreadable time changes nothing",
         {rec("A", 5, "09:00")},
         [](TActivityLog &l) { return l.SwitchActivityAt("zehn", "B", "", at(5, 12, 0)); },
         0,
         {rec("A", 5, "09:00")},
         ""},
        {"the placeholder takes the chosen name and keeps its begin and note",
         {rec(Prog, 5, "08:00"), rec(NotAvailable, 5, "08:00", "", NewDay)},
         [](TActivityLog &l) { return l.SwitchActivity("B", "gewählt", at(5, 8, 20)); },
         2,
         {rec(Prog, 5, "08:00"), rec("B", 5, "08:00", "", NewDay + "|gewählt")},
         "B"},
        {"first start of the day: the placeholder begins with the clock's activity begin",
         {rec("A", 4, "09:00", "17:00")},
         [](TActivityLog &l) {
             // On the first start of a day the placeholder takes ActivityBegin, here 07:45, rather
             // than the 08:00 that is passed in. Yesterday's record already had the end 17:00 and
             // is still moved to 23:59:59.
             FirstStartToday = true;
             ActivityBegin = at(5, 7, 45);
             return l.SwitchActivity(NotAvailable, "", at(5, 8, 0));
         },
         2,
         {rec("A", 4, "09:00", "23:59:59"), rec(NotAvailable, 5, "07:45")},
         NotAvailable},
        {"later on the same day the placeholder never begins before the running record",
         {rec(Prog, 5, "08:00"), rec("A", 5, "08:00", "12:00"), rec("B", 5, "12:00")},
         [](TActivityLog &l) {
             // ActivityBegin is 12:00, the begin of the running record B. Taking it over would
             // leave B without any length, so the time passed in wins: B ends and the placeholder
             // begins at 14:00.
             FirstStartToday = true;
             ActivityBegin = at(5, 12, 0);
             return l.SwitchActivity(NotAvailable, "", at(5, 14, 0));
         },
         4,
         {rec(Prog, 5, "08:00"), rec("A", 5, "08:00", "12:00"), rec("B", 5, "12:00", "14:00"),
          rec(NotAvailable, 5, "14:00")},
         NotAvailable},
        {"a program row after an absence of the same day lengthens the absence",
         {rec(Away, 5, "12:00", "12:30")},
         [](TActivityLog &l) { return l.SwitchActivity(Prog, "", at(5, 13, 10)); },
         2,
         {rec(Away, 5, "12:00", "13:10"), rec(Prog, 5, "13:10")},
         ""},
        {"an absence of another day is left alone",
         {rec(Away, 4, "17:00", "23:59:59")},
         [](TActivityLog &l) { return l.SwitchActivity(Prog, "", at(5, 8, 0)); },
         2,
         {rec(Away, 4, "17:00", "23:59:59"), rec(Prog, 5, "08:00")},
         ""},
        {"after a program row the open activity goes on from its end",
         {rec(Prog, 5, "08:00", "12:00"), rec("A", 5, "08:00", "12:00"), rec(Prog, 5, "13:00")},
         [](TActivityLog &l) { return l.SwitchActivity("A", "", at(5, 13, 0)); },
         4,
         {rec(Prog, 5, "08:00", "12:00"), rec("A", 5, "08:00", "12:00"), rec(Prog, 5, "13:00"),
          rec("A", 5, "12:00")},
         "A"},
        {"after a program row whose activity was left open, that one ends now",
         {rec("A", 5, "08:00"), rec(Prog, 5, "13:00")},
         [](TActivityLog &l) { return l.SwitchActivity("B", "", at(5, 13, 5)); },
         3,
         {rec("A", 5, "08:00", "13:05"), rec(Prog, 5, "13:00"), rec("B", 5, "13:05")},
         "B"},
        {"a program row as first record: the activity begins with it",
         {rec(Prog, 5, "08:00")},
         [](TActivityLog &l) { return l.SwitchActivity("A", "", at(5, 8, 30)); },
         2,
         {rec(Prog, 5, "08:00"), rec("A", 5, "08:00")},
         "A"},
        {"recording off: an activity is only remembered",
         {rec("A", 5, "09:00")},
         [](TActivityLog &l) {
             // With recording off the switch returns 0 and leaves the rows alone, yet the name
             // still becomes the current activity.
             ActivityRecording = false;
             return l.SwitchActivity("B", "", at(5, 10, 0));
         },
         0,
         {rec("A", 5, "09:00")},
         "B"},
        {"recording off: program and absence rows are still recorded",
         {rec("A", 5, "09:00")},
         [](TActivityLog &l) {
             // The program row at 10:00 does not end the running activity; the absence at 11:00
             // does. That is why A ends at 11:00 and the program row between them stays open.
             ActivityRecording = false;
             l.SwitchActivity(Prog, "", at(5, 10, 0));
             return l.SwitchActivity(Away, "", at(5, 11, 0));
         },
         3,
         {rec("A", 5, "09:00", "11:00"), rec(Prog, 5, "10:00"), rec(Away, 5, "11:00")},
         Away},
        {"day change: the day closes at 23:59:59 and the new one begins with a program row",
         {rec(Prog, 4, "08:00"), rec("A", 4, "08:00")},
         [](TActivityLog &l) {
             // Closing the old day comes first. It ends both the activity and the day's program
             // row at 23:59:59, and only then are the rows of the new day added; the one second
             // past midnight is rounded away, so they begin at 00:00.
             l.UpdateEndTimes(at(4, 23, 59, 59));
             l.SwitchActivity(Prog, NewDay, at(5, 0, 0, 1));
             return l.SwitchActivity("A", NewDay, at(5, 0, 0, 1));
         },
         4,
         {rec(Prog, 4, "08:00", "23:59:59"), rec("A", 4, "08:00", "23:59:59"),
          rec(Prog, 5, "00:00", "", NewDay), rec("A", 5, "00:00", "", NewDay)},
         "A"},
        {"day change while the placeholder waits: the program row is still added and the "
         "placeholder does not run across midnight",
         {rec(Prog, 4, "08:00"), rec(NotAvailable, 4, "08:00")},
         [](TActivityLog &l) {
             // The placeholder of the old day is closed like any other record and a second one is
             // opened at midnight. When B is chosen at 08:00 it takes over that second one, so it
             // begins at 00:00 and keeps the note, while the old placeholder retains its name.
             l.UpdateEndTimes(at(4, 23, 59, 59));
             l.SwitchActivity(Prog, NewDay, at(5, 0, 0, 1));
             l.SwitchActivity(NotAvailable, NewDay, at(5, 0, 0, 1));
             return l.SwitchActivity("B", "", at(5, 8, 0));
         },
         4,
         {rec(Prog, 4, "08:00", "23:59:59"), rec(NotAvailable, 4, "08:00", "23:59:59"),
          rec(Prog, 5, "00:00", "", NewDay), rec("B", 5, "00:00", "", NewDay)},
         "B"},
        {"program start while yesterday's placeholder is open adds the program row",
         {rec(NotAvailable, 4, "16:00", "", "offen")},
         [](TActivityLog &l) { return l.SwitchActivity(Prog, "", at(5, 8, 0)); },
         2,
         {rec(NotAvailable, 4, "16:00", "", "offen"), rec(Prog, 5, "08:00")},
         ""},
        {"program end: the last record and the day's program row end at the minute",
         {rec(Prog, 5, "08:00"), rec("A", 5, "08:00")},
         [](TActivityLog &l) {
             // The end goes into two rows, the last record and the program row of the same day.
             // The lambda returns 0 as there is no row to report.
             l.UpdateEndTimes(at(5, 17, 31));
             return 0;
         },
         0,
         {rec(Prog, 5, "08:00", "17:31"), rec("A", 5, "08:00", "17:31")},
         ""},
        {"midnight after the end of work: the absence ends when the work ended",
         {rec("A", 5, "08:00", "17:00"), rec(Away, 5, "17:00")},
         [](TActivityLog &l) {
             // With the working day over, the time passed in is replaced by WorkEndedAt. The
             // absence that began at 17:00 therefore ends at 17:00 and does not count the evening
             // up to 23:59:59.
             WorkDayRunning = false;
             WorkEndedAt = at(5, 17, 0);
             l.UpdateEndTimes(at(5, 23, 59, 59));
             return 0;
         },
         0,
         {rec("A", 5, "08:00", "17:00"), rec(Away, 5, "17:00", "17:00")},
         ""},
        {"TAB, CR and LF in a name or a note become blanks",
         {rec("A", 5, "09:00")},
         [](TActivityLog &l) { return l.SwitchActivity("B\tC", "eins\r\nzwei\tdrei", at(5, 10, 0)); },
         2,
         {rec("A", 5, "09:00", "10:00"), rec("B C", 5, "10:00", "", "eins zwei drei")},
         "B C"},
    };
    for (const SwitchCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture and some lambdas change these settings, so they are put back
        // before the next case.
        ActivityRecording = true;
        FirstStartToday = false;
        WorkDayRunning = true;
        WorkEndedAt = 0;
        // Without this, the file of the case before could satisfy the comparison below although
        // the present operation saved nothing.
        QFile::remove(log.FileName);
        log.CurrentActivity.clear();
        setRecords(c.before);
        EXPECT_EQ(c.op(log), c.result);
        EXPECT_EQ(records(), c.after);
        EXPECT_EQ(log.CurrentActivity, c.current);
        // The file is compared only where a save is due. The second condition catches operations
        // that return 0 but change rows, such as those that set end times; where nothing changed
        // there is no file to read.
        if (c.result > 0 || c.after != c.before) {
            EXPECT_EQ(fileLines(), expectedFile(c.after));
        }
        EXPECT_TRUE(messages.isEmpty());
    }
}

// A note is a list of items joined by "|", and a new item is added only if none of the present
// ones equals it. A plain text search would find "Anruf" inside "Anruf Meier" and lose it.
TEST_F(ActivityLogTest, NotesAreComparedAsWholeItems)
{
    setRecords({rec("A", 5, "09:00", "", "Anruf Meier")});
    log.SwitchActivity("A", "Anruf Meier", at(5, 10, 0));
    EXPECT_EQ(log.Cell(1, TActivityLog::colNote), "Anruf Meier");
    log.SwitchActivity("A", "Anruf", at(5, 10, 5)); // only a part of the present note
    EXPECT_EQ(log.Cell(1, TActivityLog::colNote), "Anruf Meier|Anruf");
    // Now "Anruf" stands in the note as an item of its own, so the same call as before adds
    // nothing.
    log.SwitchActivity("A", "Anruf", at(5, 10, 10));
    EXPECT_EQ(log.Cell(1, TActivityLog::colNote), "Anruf Meier|Anruf");
}

TEST_F(ActivityLogTest, AbsenceExtensionIsReportedForTheClock)
{
    setRecords({rec(Away, 5, "12:00", "12:30")});
    // The absence moves its end from 12:30 to 13:10, and the 40 minutes between are what gets
    // reported. The 20 seconds of the call do not show, because the time is brought to a full
    // minute first.
    log.SwitchActivity(Prog, "", at(5, 13, 10, 20));
    EXPECT_DOUBLE_EQ(AbsenceExtension, EncodeTime(0, 40, 0));
    EXPECT_EQ(AbsenceExtensionDate, "05.03.2024");

    // An absence still open (no end) is closed, but nothing is reported.
    setRecords({rec(Away, 5, "12:00")});
    // The extension still holds the 40 minutes of the step before, so this also checks that a
    // switch without an extension resets both the value and its date.
    log.SwitchActivity(Prog, "", at(5, 13, 0));
    EXPECT_EQ(log.Cell(1, TActivityLog::colEnd), "13:00");
    EXPECT_EQ(AbsenceExtension, 0);
    EXPECT_TRUE(AbsenceExtensionDate.isEmpty());
}

// The log keeps its dates in one form whatever date format the user sees: a record is dated
// "05.03.2024" under any shown format, and a record an older build dated in the format it
// showed then still counts for its day (the absence before the program's start is
// lengthened up to it).
TEST_F(ActivityLogTest, RecordsAreDatedInOneFormWhateverFormatIsShown)
{
    // The older date is the same 5 March written in the shown format. With "MM/DD/YYYY" the text
    // "03/05/2024" has to be read month first; read as 3 May, it would not match the day of the
    // start and the absence would stay as it was.
    const struct {
        const char *shown, *olderDate;
    } cases[] = {{"DD.MM.YYYY", "05.03.2024"}, {"MM/DD/YYYY", "03/05/2024"}, {"YYYY-MM-DD", "2024-03-05"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        DateFormat = c.shown;
        AbsenceExtension = 0;
        setRecords({{Away, c.olderDate, "12:00", "12:30", "", ""}});
        // Row 2 is the new program row and shows the form that is written. Row 1 shows that the
        // older date was understood, since only an absence of the same day is lengthened.
        log.SwitchActivity(Prog, "", at(5, 13, 10));
        EXPECT_EQ(log.Cell(2, TActivityLog::colDate), "05.03.2024");
        EXPECT_EQ(log.Cell(1, TActivityLog::colEnd), "13:10");
        EXPECT_DOUBLE_EQ(AbsenceExtension, EncodeTime(0, 40, 0));
    }
}

TEST_F(ActivityLogTest, ChooserClosesForARealActivityOnly)
{
    setRecords({rec("A", 5, "09:00")});
    log.SwitchActivity(NotAvailable, "", at(5, 10, 0));
    EXPECT_EQ(chooserClosed, 0);
    // Only the fact that the chooser was closed matters here, not how often, so the count is not
    // fixed.
    log.SwitchActivity("B", "", at(5, 10, 5));
    EXPECT_GT(chooserClosed, 0);
}

TEST_F(ActivityLogTest, CurrentRunBeginsWhereTheSameActivityBeganWithoutAGap)
{
    // The run is followed backwards from the last row: 09:00 meets the end of the A record before
    // it, 08:00 meets the next, and 00:00 counts as following 23:59:59 of the day before. The
    // program rows in between are passed over, so the run begins on 4 March at 15:00.
    setRecords({rec("A", 4, "15:00", "23:59:59"), rec("A", 5, "00:00", "08:00"),
                rec(Prog, 5, "08:00", "09:00"), rec("A", 5, "08:00", "09:00"), rec(Prog, 5, "09:30"),
                rec("A", 5, "09:00")});
    log.RecomputeCurrentActivity();
    EXPECT_DOUBLE_EQ(log.ActivityStart, at(4, 15, 0));
    EXPECT_EQ(log.ActivityStartText, "04.03.2024 15:00:00");

    // A gap or another activity ends the run.
    setRecords({rec("A", 5, "07:00", "08:00"), rec("B", 5, "08:00", "09:00"), rec("A", 5, "09:00", "10:00"),
                rec("A", 5, "10:30")});
    // The last two records have the same name, but 10:00 to 10:30 is missing between them. The run
    // is therefore the last record alone.
    log.RecomputeCurrentActivity();
    EXPECT_DOUBLE_EQ(log.ActivityStart, at(5, 10, 30));

    // A single record is a run of its own; a program row alone leaves the begin as it was;
    // an empty log clears name and begin.
    setRecords({rec("A", 5, "07:00")});
    log.RecomputeCurrentActivity();
    EXPECT_DOUBLE_EQ(log.ActivityStart, at(5, 7, 0));
    setRecords({rec(Prog, 5, "08:00")});
    log.RecomputeCurrentActivity();
    // The 07:00 is left from the step before: a program row has no activity of its own, so the
    // begin is not touched.
    EXPECT_DOUBLE_EQ(log.ActivityStart, at(5, 7, 0));
    // Set by hand so that the clearing can be seen; the name might otherwise have been empty
    // already.
    log.CurrentActivity = "A";
    setRecords({});
    log.RecomputeCurrentActivity();
    EXPECT_TRUE(log.CurrentActivity.isEmpty());
    EXPECT_EQ(log.ActivityStart, 0);
}

TEST_F(ActivityLogTest, FailedSaveIsReportedWithText107AndStaysUnsaved)
{
    QList<bool> markers;
    log.OnChangedMarker = [&markers](bool c) { markers << c; };
    ASSERT_TRUE(QDir().mkpath(log.FileName)); // a folder where the file should be
    setRecords({rec("A", 5, "09:00")});
    // The switch returns its row as usual even though the save behind it fails. The failure shows
    // only through the message, the Changed flag and the marker callback.
    EXPECT_EQ(log.SwitchActivity("B", "", at(5, 10, 0)), 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), "Die Datei\n" + log.FileName + "\nkonnte nicht erstellt werden.");
    EXPECT_TRUE(log.Changed);
    // The callback ran exactly once, with true; a second call for the same state would make the
    // list longer.
    EXPECT_EQ(markers, QList<bool>{true});
    EXPECT_EQ(log.RowCount(), 3); // the records stay

    // With the folder out of the way an ordinary save succeeds. It writes both the closed record
    // and the new one, which shows that the failed attempt lost nothing.
    ASSERT_TRUE(QDir().rmdir(log.FileName));
    EXPECT_TRUE(log.SaveRecords());
    EXPECT_FALSE(log.Changed);
    EXPECT_EQ(fileLines(), expectedFile({rec("A", 5, "09:00", "10:00"), rec("B", 5, "10:00")}));
}

// Held saves leave the file alone and are written once when asked; a held save that then
// fails is reported once and left to the changed marker, not tried again at every ask.
TEST_F(ActivityLogTest, HeldSavesAreWrittenOnceWhenAsked)
{
    setRecords({rec("A", 5, "09:00")});
    ASSERT_TRUE(log.SaveRecords());
    const QStringList before = fileLines();

    log.HoldSaves(true);
    // Switches work on the rows as usual while saves are held and return their row numbers; only
    // the writing waits.
    EXPECT_EQ(log.SwitchActivity(Prog, "", at(5, 10, 0)), 2);
    EXPECT_EQ(log.SwitchActivity("B", "", at(5, 10, 0)), 3);
    EXPECT_TRUE(log.SaveHeld());
    // Asking during the hold counts as success, since nothing failed, but the records stay waiting
    // and the file is not touched.
    EXPECT_TRUE(log.SaveHeldRecords()) << "still held";
    EXPECT_EQ(fileLines(), before);
    EXPECT_FALSE(log.Changed) << "the records page shows nothing unsaved meanwhile";

    log.HoldSaves(false);
    EXPECT_TRUE(log.SaveHeldRecords());
    EXPECT_FALSE(log.SaveHeld());
    EXPECT_EQ(fileLines(),
              expectedFile({rec("A", 5, "09:00", "10:00"), rec(Prog, 5, "10:00"), rec("B", 5, "10:00")}));

    // A save after the hold writes what was held, and nothing is left to ask for.
    log.HoldSaves(true);
    log.SwitchActivity("C", "", at(5, 11, 0));
    log.HoldSaves(false);
    // An ordinary save covers the held records too and drops the request, so a later ask does not
    // write the same rows a second time.
    ASSERT_TRUE(log.SaveRecords());
    EXPECT_FALSE(log.SaveHeld());
    EXPECT_EQ(fileLines(), expectedFile({rec("A", 5, "09:00", "10:00"), rec(Prog, 5, "10:00"),
                                         rec("B", 5, "10:00", "11:00"), rec("C", 5, "11:00")}));

    // The held save fails: one message, the records marked as changed, no second try.
    log.HoldSaves(true);
    log.SwitchActivity("D", "", at(5, 12, 0));
    log.HoldSaves(false);
    // The file has to go first, as a folder cannot be made under a name that a file still has.
    ASSERT_TRUE(QFile::remove(log.FileName));
    ASSERT_TRUE(QDir().mkpath(log.FileName));
    // The failing ask returns false and gives up the request in the same step. The next ask finds
    // nothing held and returns true without writing, which is why there is only one message;
    // Changed still tells that the records are not on disk.
    EXPECT_FALSE(log.SaveHeldRecords());
    EXPECT_FALSE(log.SaveHeld());
    EXPECT_TRUE(log.SaveHeldRecords());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(log.Changed);
}

// A log that exists but cannot be read at start (here a folder in its place) is never
// replaced: the user is told once, and the session's records go to the side file, where
// the next such start finds them again.
TEST_F(ActivityLogTest, AnUnreadableLogKeepsTheSessionInItsSideFile)
{
    ASSERT_TRUE(QDir().mkpath(log.FileName));
    const QString original = log.FileName;
    const QString side = dir.filePath(QStringLiteral("Daten/Aktivitäten-Sitzung.log"));
    log.LoadAtStart({});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(original) && messages.first().contains(side))
        << messages.first().toStdString();
    // The log changes its own FileName, so all later saves of this object go to the side file
    // without the caller doing anything. The side name is the log's name with "-Sitzung" before
    // the extension.
    EXPECT_EQ(log.FileName, side);

    EXPECT_EQ(log.SwitchActivity(Prog, "", at(5, 8, 0)), 1);
    EXPECT_EQ(log.SwitchActivity("A", "", at(5, 9, 0)), 2);
    EXPECT_EQ(messages.size(), 1) << "no save fails";
    // The activity was switched to at 09:00 but begins at 08:00, because an activity that follows
    // the first program row takes over that row's begin.
    EXPECT_EQ(fileLines(), expectedFile({rec(Prog, 5, "08:00"), rec("A", 5, "08:00")}));
    EXPECT_TRUE(QFileInfo(original).isDir());

    // The next start with the log still unreadable goes on in the same side file.
    TActivityLog next;
    // The second start is given the original name again, as a new run of the program would be, and
    // has to find the side file by itself.
    next.FileName = original;
    next.LoadAtStart({});
    EXPECT_EQ(next.FileName, side);
    EXPECT_EQ(next.Rows.mid(1), (Rows{rec(Prog, 5, "08:00"), rec("A", 5, "08:00")}));
    next.SwitchActivity("B", "", at(5, 10, 0));
    // One message for each of the two starts; the switches and their saves add none.
    EXPECT_EQ(messages.size(), 2);
    TActivityLog reread;
    reread.FileName = side;
    reread.LoadAtStart({});
    // Headings and three records: the two of the first session and the one added by the second.
    // The later session continued the side file instead of starting it anew.
    EXPECT_EQ(reread.RowCount(), 4);
}

// One form of an activity begin is written; the older forms still read back.
TEST_F(ActivityLogTest, ActivityBeginTextIsDateBlankTime)
{
    // The 40 seconds are cut off and not rounded, so 08:07:40 becomes 08:07:00. A switch treats
    // its time differently: there 10:14:40 becomes 10:15.
    EXPECT_EQ(ActivityBeginText(at(5, 8, 7, 40), DateFormat), "05.03.2024 08:07:00");
    const struct {
        QString text;
        bool readable;
        TDateTime begin;
    } cases[] = {
        {"05.03.2024 08:07:00", true, at(5, 8, 7)},
        {"05.03.2024\t 08:07:00", true, at(5, 8, 7)}, // written by older versions
        {"05.03.2024 08:07", true, at(5, 8, 7)},
        {"05.03.2024 25:00:00", false, 0},
        {"31.02.2024 08:00:00", false, 0},
        {"05.03.2024", false, 0},
        {"", false, 0},
    };
    for (const auto &c : cases) {
        // Starts at 0 because the unreadable cases, such as hour 25 or 31 February, expect to find
        // 0 here after the call.
        TDateTime begin = 0;
        EXPECT_EQ(ReadActivityBeginText(c.text, DateFormat, begin), c.readable) << c.text.toStdString();
        // Both values are compared as whole milliseconds, a day having 86,400,000 of them, so that
        // tiny differences in the fraction of a day do not count.
        EXPECT_EQ(qRound64(begin * 86400000), qRound64(c.begin * 86400000)) << c.text.toStdString();
    }
}

TEST_F(ActivityLogTest, SaveWritesNothingWhileTheDataFilesAreReplaced)
{
    SkipDataSave = true;
    setRecords({rec("A", 5, "09:00")});
    // With false as the last argument the new name is not saved at once, so the row is changed and
    // marked before the save under test.
    log.SetRecordActivity(1, "B", false);
    EXPECT_TRUE(log.Changed);
    log.SaveRecords();
    // While SkipDataSave is set, a save clears the marker but writes nothing. The row in memory
    // keeps its new name and no file appears.
    EXPECT_FALSE(log.Changed);
    EXPECT_FALSE(QFile::exists(log.FileName));
    EXPECT_EQ(log.Cell(1, 0), "B");
}

TEST_F(ActivityLogTest, RenamingARecordNeverGivesTheProgramName)
{
    setRecords({rec("A", 5, "09:00"), rec("B", 5, "10:00")});
    log.SetRecordActivity(1, Prog, true);
    // The English name of the program row is refused as well, although the interface is German; a
    // log may hold rows written under either language.
    log.SetRecordActivity(1, "PROGRAM_DURATION", true);
    EXPECT_EQ(log.Cell(1, 0), "A");
    // Row 2 is the last record, so renaming it also renames the current activity and closes the
    // chooser. The count of one shows that the two refused renames did not close it.
    log.SetRecordActivity(2, "C", true);
    EXPECT_EQ(log.CurrentActivity, "C");
    EXPECT_EQ(chooserClosed, 1);
    log.SetRecordNote(1, "x\ty");
    EXPECT_EQ(fileLines(), expectedFile({rec("A", 5, "09:00", "", "x y"), rec("C", 5, "10:00")}));
}

TEST_F(ActivityLogTest, FileIsReadIntoTheGridIncludingAStandstillLine)
{
    QDir().mkpath(dir.filePath("Daten"));
    QFile f(log.FileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first record has a TAB inside its note and so seven cells, which widens the whole grid
    // to seven columns. The empty line gives no row, the short last line is filled up with empty
    // cells, and the byte DC is the letter Ü in Windows-1252.
    f.write("Activity\tDate\tStart\tEnd\tDuration\tNote\r\n"
            "A\t05.03.2024\t09:00\t10:00\t1:00\tmit\tTAB am Ende\r\n"
            "\r\n"
            "B\t05.03.2024\t10:00\t12:00\t\t\r\n"
            "NICHT VERF\xdc"
            "GBAR\t05.03.2024\t13:00\t13:00\t\r\n");
    f.close();
    log.LoadAtStart({});
    ASSERT_EQ(log.RowCount(), 4);
    EXPECT_EQ(log.ColCount(), 7);
    // Only the first six cells are compared, since the headings were widened to seven as well. The
    // English headings of the file were replaced by German ones.
    EXPECT_EQ(log.Rows.at(0).mid(0, 6), Headings.split(u'\t')); // headings in the interface language
    EXPECT_EQ(log.Rows.at(1),
              (QStringList{"A", "05.03.2024", "09:00", "10:00", "1:00", "mit", "TAB am Ende"}));
    EXPECT_EQ(log.Rows.at(2), (QStringList{"B", "05.03.2024", "10:00", "12:00", "", "", ""}));
    EXPECT_EQ(log.Rows.at(3), (QStringList{NotAvailable, "05.03.2024", "13:00", "13:00", "", "", ""}));
    EXPECT_EQ(log.CurrentActivity, NotAvailable);

    // A log that a standstill line began has no headings yet: the line is kept as a record.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Abwesend ...\t05.03.2024\t08:10\t08:10\t\r\n");
    f.close();
    TActivityLog fresh;
    fresh.FileName = log.FileName;
    fresh.LoadAtStart({});
    // Headings were put in above the line instead of over it, so there are two rows and the record
    // is row 1.
    ASSERT_EQ(fresh.RowCount(), 2);
    EXPECT_EQ(fresh.Rows.at(1), rec(Away, 5, "08:10", "08:10"));
}

TEST_F(ActivityLogTest, ResetReadsTheFileBackAndClearsTheMarker)
{
    setRecords({rec("A", 5, "09:00")});
    log.SaveRecords();
    log.SetRecordActivity(1, "B", false);
    // The note was empty before and stays so, yet the call saves and takes the pending name "B"
    // along to the file. The "C" set afterwards is never written, so the reset brings back "B".
    log.SetRecordNote(1, ""); // saves
    log.SetRecordActivity(1, "C", false);
    EXPECT_TRUE(log.Changed);
    log.ResetLogClick();
    EXPECT_FALSE(log.Changed);
    EXPECT_EQ(records(), Rows{rec("B", 5, "09:00")});
}

struct MigrationCase {
    const char *name;
    const char *migrated;
};

TEST_F(ActivityLogTest, OldNamesAreMigratedOnceWithoutManglingDots)
{
    const QString m = QString(ActivityNameSeparator);
    const QStringList definitions{"1. Projekt", "1. Projekt" + m + "Interne Besprechung", "Version 2.0"};
    const QList<MigrationCase> cases{
        {"1. Projekt.Interne Besprechung", "1. Projekt\u00afInterne Besprechung"},
        {"1. Projekt", "1. Projekt"},
        {"Version 2.0", "Version 2.0"},
        {"Verwaltung.Team Besprechung", "Verwaltung\u00afTeam Besprechung"},
        {"Abwesend ...", "Abwesend ..."},
        {"Away ...", "Away ..."},
        {"Work completed ...", "Work completed ..."},
        {"Bin nach Hause gegangen ...", "Bin nach Hause gegangen ..."},
        {"Ende.", "Ende."},
    };
    Rows before;
    for (const MigrationCase &c : cases)
        before << rec(QString::fromUtf8(c.name), 5, "09:00", "10:00");
    // The cases go into one log and are converted by a single call. None of them may hold the
    // separator beforehand, as one such record stops the conversion of the whole log.
    setRecords(before);
    log.MigrateOldNames(definitions);
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(log.Cell(i + 1, 0), QString::fromUtf8(cases.at(i).migrated)) << cases.at(i).name;

    // Once any record holds the separator, nothing is converted any more.
    setRecords({rec("Verwaltung" + m + "Team", 5, "09:00"), rec("Alt.Name", 5, "10:00")});
    // "Alt.Name" has the same shape as a name converted above. It stays because the record before
    // it already holds the separator, the sign that this log was converted earlier.
    log.MigrateOldNames(definitions);
    EXPECT_EQ(log.Cell(2, 0), "Alt.Name");
}

} // namespace

TEST_F(ActivityLogTest, ASaveAfterEditsOfEarlierRowsWritesThemAll)
{
    // Saves reuse the encoding of unchanged rows; every kind of change must still reach the
    // file: a cell edited in place, a row removed, a row appended, the same row count again.
    setRecords({rec("A", 4, "09:00", "10:00"), rec("B", 4, "10:00", "11:00"), rec("C", 5, "08:00")});
    // This first save gives the later ones something to reuse; without it the edits below would
    // not test whether outdated bytes are noticed.
    ASSERT_TRUE(log.SaveRecords());
    // The cell is written straight into the rows, past SetCell, so the TAB is still in it when the
    // save starts. It has to become a blank there, or the line would have one cell more when read
    // back.
    log.Rows[1][5] = QStringLiteral("Notiz\tmit Tab");
    // One row is taken out and one added, so the count is the same as at the last save. A check by
    // count alone would miss the change, and the later rows have also moved up by one.
    log.Rows.removeAt(2);
    log.Rows.append(rec("D", 5, "09:00"));
    ASSERT_TRUE(log.SaveRecords());
    EXPECT_EQ(fileLines(), expectedFile({rec("A", 4, "09:00", "10:00", "Notiz mit Tab"), rec("C", 5, "08:00"),
                                         rec("D", 5, "09:00")}));
    log.Rows[2] = rec("E", 5, "08:00");
    ASSERT_TRUE(log.SaveRecords());
    EXPECT_EQ(fileLines(), expectedFile({rec("A", 4, "09:00", "10:00", "Notiz mit Tab"), rec("E", 5, "08:00"),
                                         rec("D", 5, "09:00")}));
}

// Raw bytes of a log and the grid they have to give. Rows of the grid have one common width, so
// short lines appear here already filled up with empty cells.
struct ReadCase {
    const char *what;
    QByteArray bytes;
    Rows grid; // row 0 as read, before any headings are put in
};

TEST_F(ActivityLogTest, EveryKindOfLineReadsIntoTheSameCellsAndWritesBackTheSame)
{
    // The lines are kept as read and cut into cells only when asked; each kind of line must
    // give the cells it gave when every line was cut at once.
    const QStringList h = Headings.split(u'\t');
    const QStringList a = rec("A", 5, "09:00", "10:00", "x");
    const QStringList b = rec("B", 5, "10:00");
    const QList<ReadCase> cases{
        {"CR LF",
         "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\nA\t05.03.2024\t09:00\t10:00\t\tx\r\n"
         "B\t05.03.2024\t10:00\t\t\t\r\n",
         {h, a, b}},
        {"LF only, no newline at the end",
         "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\nA\t05.03.2024\t09:00\t10:00\t\tx\nB\t05.03."
         "2024\t10:00",
         {h, a, b}},
        {"a short and a broken row, empty lines",
         "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n\r\nB\t05.03.2024\t10:00\r\nkaputt\r\n\n",
         {h, b, {"kaputt", "", "", "", "", ""}}},
        {"a CR inside a line",
         "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\nA\t05.03.2024\t09:00\t10:00\t\tx\ry\r\n",
         {h, rec("A", 5, "09:00", "10:00", "x y")}},
        {"a wider line widens every row",
         "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\nA\t05.03.2024\t09:00\t10:00\t\tx\tmehr\r\n"
         "B\t05.03.2024\t10:00\t\t\t\r\n",
         {h + QStringList{""}, a + QStringList{"mehr"}, b + QStringList{""}}},
        {"empty cells past the last column add none",
         "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\nB\t05.03.2024\t10:00\t\t\t\t\t\t\t\r\n",
         {h, b}},
        {"the headings alone", "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n", {h}},
        {"a line of TABs alone, the last line ending in a CR without its LF",
         "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n\t\t\t\r\nB\t05.03.2024\t10:00\t\t\t\r",
         {h, {"", "", "", "", "", ""}, b}},
        {"every byte of Windows-1252, also the unassigned ones",
         "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n\x81\x80\xaf\t05.03.2024\t10:00\t\t\t\r\n",
         {h, rec(QString(QChar(0x81)) + QChar(0x20AC) + QChar(0xAF), 5, "10:00")}},
    };
    for (const ReadCase &c : cases) {
        TActivityLog read;
        read.ReadBytes(c.bytes);
        EXPECT_EQ(read.Rows.toList(), c.grid) << c.what;
        for (int r = 0; r < c.grid.size(); ++r)
            for (int col = 0; col < c.grid.at(r).size(); ++col)
                EXPECT_EQ(read.Cell(r, col), c.grid.at(r).at(col)) << c.what << " " << r << "/" << col;
        // Rows read with shared texts: decoded the first time, taken from the known ones the
        // second, alike both times.
        QHash<QByteArray, QString> known;
        // The first pass fills the shared table and the second finds its texts there. A text
        // stored under the wrong bytes would show in one of the two.
        for (int pass = 0; pass < 2; ++pass)
            for (int r = 0; r < c.grid.size(); ++r)
                EXPECT_EQ(read.Rows.at(r, known), c.grid.at(r)) << c.what << " pass " << pass << " row " << r;
        // What is written back follows the grid and not the bytes read: lines end with CR LF even
        // if the input had only LF, and rows have the full width, so "kaputt" goes out with five
        // TABs behind it.
        QByteArray expected;
        for (const QStringList &row : c.grid)
            expected += cp1252::encode(row.join(u'\t')) + "\r\n";
        EXPECT_EQ(read.ToBytes(), expected) << c.what;
    }
}

TEST_F(ActivityLogTest, LinesAreToldApartWhereverTheirTabsCrsAndLineEndsFall)
{
    // The reading finds a line's TABs, CRs and end in blocks of bytes: lines shorter and
    // longer than a block, marks on either side of a block's edge, a CR LF cut by an edge.
    // Each log is checked against the lines cut one by one.
    std::mt19937 random(70);
    // The generator has a fixed seed and is used through plain remainders, so the same 300 logs
    // come up in each run and a failure can be repeated.
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n";
        const int count = int(random() % 12);
        for (int l = 0; l < count; ++l) {
            const int length = int(random() % 40);
            for (int i = 0; i < length; ++i) {
                // Of ten values, 0 to 2 give a TAB, 3 a CR and 4 to 9 the letters e to j. Marks
                // are that frequent so that they often stand side by side or on the edge of a
                // block.
                const int k = int(random() % 10);
                bytes += k < 3 ? '\t' : k == 3 ? '\r' : char('a' + k);
            }
            // Lines before the last need an end to be lines at all; the last one goes without it
            // about half the time. A line can also be empty or have a CR just before its line end.
            if (l + 1 < count || random() % 2)
                bytes += random() % 2 ? "\r\n" : "\n";
        }
        Rows expected{Headings.split(u'\t')};
        int width = TActivityLog::MinColumnCount;
        for (QByteArray line : bytes.split('\n').mid(1)) {
            // Only one CR belongs to the line end. From "ab", CR, CR, LF one CR is left over and
            // becomes a blank, so the cell reads "ab" with a blank behind it.
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            QStringList cells;
            // The loop stops once the position reaches the end of the line, so a TAB at the very
            // end does not start another cell: "x" and a TAB give one cell, not two.
            for (qsizetype start = 0; start < line.size();) {
                qsizetype tab = line.indexOf('\t', start);
                if (tab < 0)
                    tab = line.size();
                cells << QString::fromLatin1(line.mid(start, tab - start)).replace(u'\r', u' ');
                start = tab + 1;
            }
            // Empty cells at the end of a line do not widen the grid. A line with "a", an empty
            // cell, "b" and another empty cell needs three columns, not four.
            int needed = int(cells.size());
            while (needed > 0 && cells.at(needed - 1).isEmpty())
                --needed;
            width = qMax(width, needed);
            expected << cells;
        }
        // The width is known only after the last line, so rows are brought to it here. Where this
        // shortens a row it cuts off empty cells only, since the width covers each row's last
        // filled cell.
        for (QStringList &row : expected)
            row.resize(width);
        TActivityLog read;
        read.ReadBytes(bytes);
        // The bytes are shown percent-encoded, as TABs, CRs and line ends could not be told apart
        // in a printed message.
        EXPECT_EQ(read.Rows.toList(), expected) << bytes.toPercentEncoding().constData();
    }
}

TEST_F(ActivityLogTest, SameRowsTellsAnUnchangedLogFromAChangedOne)
{
    const QByteArray bytes = "Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n"
                             "A\t05.03.2024\t09:00\t10:00\t\tx\r\nB\t05.03.2024\t10:00\t\t\t\r\n";
    struct Case {
        const char *what;
        std::function<void(TActivityLog &)> change;
        bool same;
    } cases[] = {
        {"a copy", [](TActivityLog &) {}, true},
        {"the same bytes read again", [&](TActivityLog &l) { l = TActivityLog(); l.ReadBytes(bytes); }, true},
        {"a cell changed", [](TActivityLog &l) { l.SetCell(1, TActivityLog::colNote, QStringLiteral("y")); }, false},
        {"a cell changed twice",
         [](TActivityLog &l) {
             l.SetCell(1, TActivityLog::colNote, QStringLiteral("y"));
             l.SetCell(1, TActivityLog::colNote, QStringLiteral("z"));
         },
         false},
        {"a row removed", [](TActivityLog &l) { l.DeleteRow(1); }, false},
        {"a row added", [](TActivityLog &l) { l.InsertRow(2); }, false},
        {"other bytes",
         [&](TActivityLog &l) {
             l = TActivityLog();
             // The replaced time has the same length as the old one and the number of rows is the
             // same, so only the content can tell the two logs apart.
             l.ReadBytes(QByteArray(bytes).replace("09:00", "09:30"));
         },
         false},
    };
    for (const Case &c : cases) {
        TActivityLog given;
        given.ReadBytes(bytes);
        // The changes are made to a copy while the original stays as read. A copy that still
        // shared its rows after a change would make the two look the same.
        TActivityLog other = given;
        c.change(other);
        EXPECT_EQ(given.Rows.sameRows(other.Rows), c.same) << c.what;
        // Asked both ways round, because the answer must not depend on which of the two logs was
        // changed.
        EXPECT_EQ(other.Rows.sameRows(given.Rows), c.same) << c.what;
        if (c.same)
            EXPECT_EQ(given.Rows.toList(), other.Rows.toList()) << c.what;
    }
    // Two logs read from the same bytes and changed alike hold the same rows.
    TActivityLog a, b;
    // The two logs are read separately, so they cannot count as equal merely because one is a copy
    // of the other. The same edit keeps them equal, and a different text in that cell then parts
    // them.
    a.ReadBytes(bytes);
    b.ReadBytes(bytes);
    a.SetCell(2, TActivityLog::colEnd, QStringLiteral("11:00"));
    b.SetCell(2, TActivityLog::colEnd, QStringLiteral("11:00"));
    EXPECT_TRUE(a.Rows.sameRows(b.Rows));
    b.SetCell(2, TActivityLog::colEnd, QStringLiteral("11:30"));
    EXPECT_FALSE(a.Rows.sameRows(b.Rows));
}

TEST_F(ActivityLogTest, AStartDecodesOnlyTheTailAndEverySaveKeepsTheWholeLog)
{
    // A long log as a returning user has it: the start finds the current activity and its
    // begin from the last rows and leaves the years before undecoded.
    Rows records;
    // Names alternate between two activities and the days run from 1 to 28 again and again. The
    // start has no reason to go further back than the last few rows, as the record before the
    // final program row has another name than "C".
    for (int i = 0; i < 6000; ++i)
        records << rec(i % 2 ? "B" : "A\u00afTeil", 1 + i % 28, "08:00", "09:00");
    records << rec(Prog, 5, "09:30", "10:00") << rec("C", 5, "10:00");
    setRecords(records);
    ASSERT_TRUE(log.SaveRecords());
    const QByteArray written = log.ToBytes();

    TActivityLog started;
    started.FileName = log.FileName;
    started.LoadAtStart({});
    EXPECT_EQ(started.CurrentActivity, "C");
    EXPECT_EQ(started.ActivityStartText, "05.03.2024 10:00:00");
    // The log has 6003 rows of six cells, about 36,000 in all. A limit of 40 is less than seven
    // full rows, so reading even a small part of the older records would break it.
    EXPECT_LT(started.DecodedCells(), 40) << "the start decoded more than the last rows";

    // Every reader still sees every row, and a switch saves the whole log with its new row.
    ASSERT_EQ(started.RowCount(), int(records.size()) + 1);
    EXPECT_EQ(started.Cell(1, 0), "A\u00afTeil");
    EXPECT_EQ(started.Rows.mid(1), records);
    // Row 2 of the log is index 1 in the list, as the list has no headings. The edited row lies
    // far before the decoded tail, so the save has to join one changed line with thousands that
    // were never cut into cells.
    started.SetRecordNote(2, "neu");
    records[1][5] = "neu";
    EXPECT_EQ(fileLines(), expectedFile(records));
    EXPECT_EQ(started.Rows.mid(1), records);
    started.SetRecordNote(2, "");
    // With the note empty again, the row encoded from its cells must give the same bytes as the
    // line first written. This shows that decoding and editing a row leaves no trace in the file.
    EXPECT_EQ(started.ToBytes(), written);
}
