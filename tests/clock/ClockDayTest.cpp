#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "activities/ActivityLog.h"
#include "clock/ClockDay.h"
#include "clock/DayState.h"
#include "clock/StartupChecks.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/IniFile.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/StoredDates.h"
#include "settings/DateFormats.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/SystemRegion.h"

namespace
{

struct Row {
    TDateTime date;
    QString begin, pause, away, end;
};

// The clock's neighbours as the day sees them: the protocol's today texts and rows, and a
// real activity log on the test's "now" (no file unless a test gives it one). Every call
// the day makes is recorded, so a wrong date fails a test.
class FakeHost : public ClockDayHost, public DayProtocol
{
public:
    BreakRuleKind rule = BreakRuleKind::Fixed;
    TDateTime protocolAway = 0;
    QList<Row> rows;
    QList<TDateTime> written;
    QStringList pauseWritten; // today's break as each write found it
    QStringList switches;
    QString todayBegin, todayPause, todayPlanned, todayAway, todayEnd;
    int saves = 0;
    int newMonths = 0, newYears = 0;
    TActivityLog log;
    TDateTime now = 0; // the moment of the clock's current run
    QList<TDateTime> endedAt, activityStarts;

    QString plannedTimeText(int weekday) const override { return weekday <= 5 ? " 7:30" : " 0:00"; }
    QString fixedPauseText(int weekday) const override { return weekday <= 5 ? "0:45" : "0:00"; }
    BreakRuleKind breakRule() const override { return rule; }
    int programStartOffsetMinutes() const override { return 5; }
    bool isFreeDay(TDateTime) const override { return false; }
    TDateTime todaysAwayInProtocol() const override { return protocolAway; }
    void setTodayTexts(const QString &b, const QString &p, const QString &pl) override
    {
        todayBegin = b;
        todayPause = p;
        todayPlanned = pl;
    }
    void setTodayAway(const QString &a) override { todayAway = a; }
    void clearTodayRow() override {}
    void clearTodayEnd() override { todayEnd.clear(); }
    void setDayRow(TDateTime d, const QString &b, const QString &p, const QString &a,
                   const QString &e) override
    {
        rows << Row{d, b, p, a, e};
        todayEnd = e;
    }
    bool writeDay(TDateTime d) override
    {
        written << d;
        pauseWritten << todayPause;
        return true;
    }
    void startNewMonth(TDateTime) override { ++newMonths; }
    void startNewYear(TDateTime) override { ++newYears; }
    void endActivitiesAt(TDateTime t) override
    {
        endedAt << t;
        log.UpdateEndTimes(t);
    }
    void switchActivity(const QString &name, const QString &note) override
    {
        switches << name + "|" + note;
        log.SwitchActivity(name, note, now);
    }
    void switchActivityAt(TDateTime t, const QString &name) override
    {
        switches << "at|" + name;
        log.SwitchActivityAt(FormatDateTime("hh:nn", t), name, QString(), now);
    }
    void setActivityStart(TDateTime b) override
    {
        activityStarts << b;
        log.SetActivityStart(b);
    }
    void saveDayState() override { ++saves; }

    // The log's records as "activity|date|begin|end|note".
    QStringList logRows() const
    {
        QStringList out;
        for (int r = 1; r < log.RowCount(); ++r)
            out << QStringList{log.Cell(r, 0), log.Cell(r, 1), log.Cell(r, 2), log.Cell(r, 3), log.Cell(r, 5)}
                       .join(u'|');
        return out;
    }
};

const QString Fmt = "DD.MM.YYYY";

TDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}

// Runs the 100 ms clock from "from" to "to". The window's housekeeping takes the log's
// begin of the current activity, as the running program does.
void run(ClockDay &day, TDateTime from, TDateTime to, const QString &fmt = Fmt, FakeHost *host = nullptr)
{
    const TDateTime step = 0.1 / 86400;
    const qint64 n = qRound64((to - from) / step) + 1; // one more tick: housekeeping takes "to"
    for (qint64 i = 0; i <= n; ++i) {
        if (host)
            host->now = from + i * step;
        day.tick(from + i * step, fmt);
        if (host && host->log.ActivityStart > 0)
            ActivityBegin = host->log.ActivityStart;
    }
}

qint64 secs(TDateTime t)
{
    return WholeSeconds(t);
}

// The first start of Tuesday, 10 March 2026, at 8:00 with activity recording on: the
// program row, then "Projekt" from the start.
void startRecordedDay(ClockDay &day, FakeHost &host)
{
    ActivityRecording = true;
    day.v.mnuAktivitaetenErfassen1_Checked = true;
    day.v.lblLetzterStart_Caption = "09.03.2026";
    day.setWorkStart(EncodeTime(8, 0, 0));
    host.now = at(2026, 3, 10, 8, 0);
    day.restore(host.now, Fmt);
    day.startupSwitch(Fmt);
    host.switchActivity("Projekt", QString());
    day.setCurrentActivity("Projekt");
}

class ClockDayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        DateFormat = Fmt;
        ActivityRecording = false;
        FirstStartToday = false;
        ActivityBegin = 0;
        AbsenceExtension = 0;
        AbsenceExtensionDate.clear();
    }
    void TearDown() override { ActivityRecording = false; }
    FakeHost host;
};

TEST_F(ClockDayTest, ASimulatedDayWithAbsenceEndRestartAndMidnight)
{
    // Tuesday morning, first start of the day: begin 5 minutes before the program start.
    ClockDay day(host, host);
    day.v.lblLetzterStart_Caption = "09.03.2026";
    day.setWorkStart(EncodeTime(8, 0, 0));
    day.restore(at(2026, 3, 10, 8, 5), Fmt);
    EXPECT_EQ(day.v.edtArbeitsbeginn_Text, "08:00");
    EXPECT_EQ(day.v.edtPlanArbeitszeit_Text, " 7:30");
    EXPECT_EQ(day.v.edtPause_Text, "0:45");
    EXPECT_EQ(day.v.lblLetzterStart_Caption, "10.03.2026");

    run(day, at(2026, 3, 10, 8, 5), at(2026, 3, 10, 12, 0));
    EXPECT_EQ(secs(day.figures().netWorked), 3 * 3600 + 15 * 60);
    EXPECT_EQ(secs(day.figures().closingTime), 16 * 3600 + 15 * 60);
    EXPECT_EQ(host.todayBegin, "08:00");

    // "Arbeit beendet" for half an hour.
    day.setWorkEnded(true, at(2026, 3, 10, 12, 0, 10), Fmt);
    EXPECT_FALSE(WorkDayRunning);
    EXPECT_EQ(host.switches.last(), "Abwesend ...|");
    run(day, at(2026, 3, 10, 12, 0, 10), at(2026, 3, 10, 12, 30));
    EXPECT_EQ(host.todayAway, "0:30");
    day.setWorkEnded(false, at(2026, 3, 10, 12, 30, 20), Fmt);
    EXPECT_EQ(secs(day.awayTotal()), 30 * 60);
    run(day, at(2026, 3, 10, 12, 30, 20), at(2026, 3, 10, 13, 0));
    EXPECT_EQ(secs(day.figures().closingTime), 16 * 3600 + 45 * 60);

    // The program ends and starts again mid-day: the day goes on.
    TMemIniFile ini;
    daystate::Save(ini, day.v);
    EXPECT_EQ(ini.ReadString("Hauptfenster", "edtArbeitsbeginn_Text", ""), "08:00");
    EXPECT_EQ(ini.ReadString("Hauptfenster", "lblLetzterStart_Caption", ""), "10.03.2026");
    EXPECT_EQ(ini.ReadString("Hauptfenster", "edtPlanArbeitszeit_Text", ""), "7:30"); // read back trimmed

    TMemIniFile reread;
    reread.setText(ini.text());
    ClockDay again(host, host);
    daystate::Load(reread, again.v);
    EXPECT_EQ(again.v.edtPlanArbeitszeit_Text, "7:30"); // the file's value is trimmed
    host.protocolAway = EncodeTime(0, 30, 0);
    again.setWorkStart(EncodeTime(13, 0, 0)); // the proposal must not replace the begin
    again.restore(at(2026, 3, 10, 14, 0), Fmt);
    EXPECT_EQ(again.v.edtArbeitsbeginn_Text, "08:00");
    EXPECT_EQ(again.v.edtPlanArbeitszeit_Text, " 7:30");
    run(again, at(2026, 3, 10, 14, 0), at(2026, 3, 10, 14, 0, 1));
    EXPECT_EQ(secs(again.figures().closingTime), 16 * 3600 + 45 * 60);

    // Midnight with the day running.
    run(again, at(2026, 3, 10, 23, 59, 58), at(2026, 3, 11, 0, 0, 2));
    ASSERT_EQ(host.rows.size(), 1);
    EXPECT_EQ(host.rows[0].date, EncodeDate(2026, 3, 10));
    EXPECT_EQ(host.rows[0].end, "23:59:59");
    EXPECT_EQ(host.rows[0].begin, "08:00");
    EXPECT_EQ(host.rows[0].away, "0:30");
    EXPECT_TRUE(host.written.contains(EncodeDate(2026, 3, 10)));
    EXPECT_TRUE(host.written.contains(EncodeDate(2026, 3, 11)));
    EXPECT_EQ(again.v.edtArbeitsbeginn_Text, "00:00");
    EXPECT_EQ(again.v.lblLetzterStart_Caption, "11.03.2026");
    EXPECT_EQ(secs(again.awayTotal()), 0);
    EXPECT_TRUE(host.switches.contains("PROGRAMMLAUFZEIT|neuer Tag"));
    EXPECT_EQ(host.newMonths, 0);
}

TEST_F(ClockDayTest, MidnightWithTheDayEndedLeavesTheEditsEmpty)
{
    // The last day of a month and of a year: the old day is handed over and written before
    // the new month or year begins.
    const struct {
        int year, month, day;
        int newMonths, newYears;
    } cases[] = {{2026, 3, 31, 1, 0}, {2026, 12, 31, 0, 1}, {2026, 3, 10, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.year).arg(c.month).arg(c.day).toStdString());
        FakeHost h;
        ClockDay day(h, h);
        day.setWorkStart(EncodeTime(7, 0, 0));
        day.restore(at(c.year, c.month, c.day, 7, 0), Fmt);
        day.setWorkEnded(true, at(c.year, c.month, c.day, 15, 42, 40), Fmt);
        const TDateTime next = EncodeDate(c.year, c.month, c.day) + 1;
        run(day, next - EncodeTime(0, 0, 1), next + EncodeTime(0, 0, 1));
        ASSERT_EQ(h.rows.size(), 1);
        EXPECT_EQ(h.rows[0].date, EncodeDate(c.year, c.month, c.day));
        EXPECT_EQ(h.rows[0].end, "15:43");
        EXPECT_EQ(h.written.value(h.written.size() - 2), EncodeDate(c.year, c.month, c.day));
        EXPECT_EQ(h.written.last(), next);
        EXPECT_EQ(h.newMonths, c.newMonths);
        EXPECT_EQ(h.newYears, c.newYears);
        EXPECT_EQ(h.endedAt, QList<TDateTime>{EncodeDate(c.year, c.month, c.day) + EncodeTime(23, 59, 59)});
        EXPECT_TRUE(daystate::IsBlankTime(day.v.edtArbeitsbeginn_Text));
        EXPECT_EQ(day.figures().netWorked, 0);
        EXPECT_EQ(h.todayBegin, "");
    }
}

TEST_F(ClockDayTest, DateFormatChangeDuringTheDayIsNoNewDay)
{
    ClockDay day(host, host);
    day.setWorkStart(EncodeTime(8, 0, 0));
    day.restore(at(2026, 3, 10, 8, 0), Fmt);
    run(day, at(2026, 3, 10, 12, 0), at(2026, 3, 10, 12, 0, 2), "YYYY-MM-DD");
    EXPECT_TRUE(host.rows.isEmpty());
    // A restart with the other format continues the day.
    TMemIniFile ini;
    daystate::Save(ini, day.v);
    ClockDay again(host, host);
    daystate::Load(ini, again.v);
    again.setWorkStart(EncodeTime(12, 5, 0));
    again.restore(at(2026, 3, 10, 12, 10), "YYYY-MM-DD");
    EXPECT_EQ(again.v.edtArbeitsbeginn_Text, "08:00");
    // A file without the day number still decides by its text.
    DayStateValues old;
    old.lblLetzterStart_Caption = "10.03.2026";
    EXPECT_FALSE(daystate::IsNewDay(old, EncodeDate(2026, 3, 10), Fmt));
    EXPECT_TRUE(daystate::IsNewDay(old, EncodeDate(2026, 3, 11), Fmt));
}

TEST_F(ClockDayTest, EndedTodayAndResumedTomorrowStartsANewDay)
{
    ClockDay day(host, host);
    day.setWorkStart(EncodeTime(8, 0, 0));
    day.restore(at(2026, 3, 10, 8, 0), Fmt);
    day.setWorkEnded(true, at(2026, 3, 10, 17, 0), Fmt);
    day.setWorkEnded(false, at(2026, 3, 11, 7, 31), Fmt);
    EXPECT_EQ(day.v.edtArbeitsbeginn_Text, "07:26"); // now less the 5-minute offset
}

TEST_F(ClockDayTest, BreakRuleRunsInThePerSecondUpdate)
{
    host.rule = BreakRuleKind::FullTime;
    ClockDay day(host, host);
    day.v.edtPlanArbeitszeit_Text = " 4:00";
    day.setWorkStart(EncodeTime(8, 0, 0));
    day.restore(at(2026, 3, 14, 8, 0), Fmt); // Saturday: the plan gives 0:00
    run(day, at(2026, 3, 14, 12, 0, 58), at(2026, 3, 14, 12, 0, 59));
    EXPECT_EQ(day.v.edtPause_Text, "0:15");
    run(day, at(2026, 3, 14, 12, 1, 0), at(2026, 3, 14, 12, 1, 1));
    EXPECT_EQ(day.v.edtPause_Text, "0:45");
    EXPECT_EQ(secs(day.breakToday()), 45 * 60);

    // The user takes the pause over; while in the edit nothing changes.
    day.pauseEnter();
    day.pauseExit("0:30");
    EXPECT_TRUE(day.pauseManual());
    run(day, at(2026, 3, 14, 12, 2, 0), at(2026, 3, 14, 12, 2, 1));
    EXPECT_EQ(day.v.edtPause_Text, "0:30");
    EXPECT_EQ(secs(day.breakToday()), 30 * 60);
}

// The break the user leaves is today's break in the day that is written, also where the end
// of work comes before the next tick has taken it.
TEST_F(ClockDayTest, TheBreakLeftJustBeforeTheEndOfWorkIsWritten)
{
    ClockDay day(host, host);
    day.setWorkStart(EncodeTime(8, 0, 0));
    day.restore(at(2026, 3, 10, 8, 0), Fmt);
    run(day, at(2026, 3, 10, 12, 0, 0), at(2026, 3, 10, 12, 0, 1));
    ASSERT_EQ(host.todayPause, "0:45");
    day.pauseEnter();
    day.pauseExit("0:30");
    day.setWorkEnded(true, at(2026, 3, 10, 12, 0, 2), Fmt);
    ASSERT_FALSE(host.pauseWritten.isEmpty());
    EXPECT_EQ(host.pauseWritten.last(), "0:30");
}

// The begin of the current activity at a start: an unreadable stored one is replaced in
// the stored state, and a new day's activities begin with the work, whether recording is on
// yet or is switched on later (the very first day).
TEST_F(ClockDayTest, TheActivityBeginAtAStartIsReadableAndANewDayBeginsItWithTheWork)
{
    const struct {
        const char *name, *lastStart, *storedBegin;
        bool recording;
        TDateTime expected;
        bool newDay;
    } cases[] = {
        {"garbage, same day", "10.03.2026", "xx", false, at(2026, 3, 10, 10, 0), false},
        {"garbage, new day", "09.03.2026", "xx", false, at(2026, 3, 10, 9, 55), true},
        {"first day, recording off", "", "", false, at(2026, 3, 10, 9, 55), true},
        {"new day, recording on", "09.03.2026", "09.03.2026\t 08:00:00", true, at(2026, 3, 10, 9, 55), true},
        {"same day keeps it", "10.03.2026", "10.03.2026\t 08:10:00", false, at(2026, 3, 10, 8, 10), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost h;
        ClockDay day(h, h);
        day.v.lblLetzterStart_Caption = c.lastStart;
        day.v.lblAktBeginn_Caption = QString::fromUtf8(c.storedBegin);
        day.v.edtArbeitsbeginn_Text = "08:00";
        day.v.edtPause_Text = "0:45";
        day.v.edtPlanArbeitszeit_Text = " 7:30";
        ActivityRecording = c.recording;
        day.setWorkStart(EncodeTime(9, 55, 0)); // 5 minutes before the program start
        EXPECT_EQ(day.restore(at(2026, 3, 10, 10, 0), Fmt), c.newDay);
        EXPECT_EQ(ActivityBegin, c.expected);
        TDateTime stored = 0;
        EXPECT_TRUE(ReadActivityBeginText(day.v.lblAktBeginn_Caption, Fmt, stored))
            << day.v.lblAktBeginn_Caption.toStdString();
        EXPECT_EQ(stored, c.expected);
    }
}

TEST_F(ClockDayTest, ActivityLabelsMoveOn)
{
    ClockDay day(host, host);
    for (const char *a : {"A", "Pause", "B", "C"})
        day.setCurrentActivity(a);
    EXPECT_EQ(day.v.lblAktuelleAktivitaet_Caption, "C");
    EXPECT_EQ(day.v.lblLetzteAktivitaet_Caption, "B");
    EXPECT_EQ(day.v.lblVorletzteAktivitaet_Caption, "A");
}

// An activity that runs across two midnights: each change of day closes the day that
// ended (not the day the activity began), clears the protocol's end text, and goes on
// with a program row and the same activity.
TEST_F(ClockDayTest, TwoMidnightsWithAnActivityRunningCloseEachDay)
{
    ClockDay day(host, host);
    startRecordedDay(day, host);
    EXPECT_EQ(host.activityStarts, QList<TDateTime>{at(2026, 3, 10, 8, 0)}); // the log keeps the new begin
    ActivityBegin = host.log.ActivityStart;

    const QString P = "PROGRAMMLAUFZEIT";
    const struct {
        TDateTime from, to;
        TDateTime closedDay;
        QStringList logRows;
    } midnights[] = {
        {at(2026, 3, 10, 23, 59, 58),
         at(2026, 3, 11, 0, 0, 1),
         EncodeDate(2026, 3, 10),
         {P + "|10.03.2026|08:00|23:59:59|", "Projekt|10.03.2026|08:00|23:59:59|",
          P + "|11.03.2026|00:00||neuer Tag", "Projekt|11.03.2026|00:00||neuer Tag"}},
        {at(2026, 3, 11, 23, 59, 58),
         at(2026, 3, 12, 0, 0, 1),
         EncodeDate(2026, 3, 11),
         {P + "|10.03.2026|08:00|23:59:59|", "Projekt|10.03.2026|08:00|23:59:59|",
          P + "|11.03.2026|00:00|23:59:59|neuer Tag", "Projekt|11.03.2026|00:00|23:59:59|neuer Tag",
          P + "|12.03.2026|00:00||neuer Tag", "Projekt|12.03.2026|00:00||neuer Tag"}},
    };
    for (const auto &m : midnights) {
        SCOPED_TRACE(FormatDateTime(Fmt, m.closedDay).toStdString());
        run(day, m.from, m.to, Fmt, &host);
        EXPECT_EQ(host.endedAt.last(), m.closedDay + EncodeTime(23, 59, 59));
        EXPECT_EQ(host.logRows(), m.logRows);
        EXPECT_EQ(host.rows.last().date, m.closedDay);
        EXPECT_EQ(host.rows.last().end, "23:59:59");
        EXPECT_EQ(host.todayEnd, "") << "the old day's end must not land in the new day's row";
        EXPECT_EQ(day.v.edtArbeitsbeginn_Text, "00:00");
    }
    // The run of the activity began on the first day.
    EXPECT_EQ(ActivityBegin, at(2026, 3, 10, 8, 0));
}

// A restart later in the day, after the program stood still from 12:05 to 13:00: the
// answer to the restart question (none asked, work, absence) decides whether that hour
// counts as work. The log books the answer and lengthens an absence up to the program's
// new start; the clock adds that lengthening to the day's absence.
TEST_F(ClockDayTest, ARestartBooksTheStandstillAsTheAnswerSays)
{
    const QString P = "PROGRAMMLAUFZEIT", A = "Abwesend ...", N = "NICHT VERFÜGBAR";
    enum Answer { None, Work, Absence };
    const struct {
        const char *name;
        bool workEndedAtNoon;
        Answer answer;
        int awayMinutes;
        QString current;
        QStringList logRows;
    } cases[] = {
        {"ended, no question",
         true,
         None,
         60,
         A,
         {P + "|10.03.2026|08:00|12:05|", "Projekt|10.03.2026|08:00|12:00|", A + "|10.03.2026|12:00|13:00|",
          P + "|10.03.2026|13:00||"}},
        {"ended, absence",
         true,
         Absence,
         60,
         A,
         {P + "|10.03.2026|08:00|12:05|", "Projekt|10.03.2026|08:00|12:00|", A + "|10.03.2026|12:00|13:00|",
          P + "|10.03.2026|13:00||"}},
        {"ended, work",
         true,
         Work,
         5,
         N,
         {P + "|10.03.2026|08:00|12:05|", "Projekt|10.03.2026|08:00|12:00|", A + "|10.03.2026|12:00|12:05|",
          N + "|10.03.2026|12:05|12:05|", P + "|10.03.2026|13:00||"}},
        {"working, absence",
         false,
         Absence,
         55,
         A,
         {P + "|10.03.2026|08:00|12:05|", "Projekt|10.03.2026|08:00|12:05|", A + "|10.03.2026|12:05|13:00|",
          P + "|10.03.2026|13:00||"}},
        {"working, work",
         false,
         Work,
         0,
         "Projekt",
         {P + "|10.03.2026|08:00|12:05|", "Projekt|10.03.2026|08:00|12:05|", P + "|10.03.2026|13:00||"}},
        {"working, no question",
         false,
         None,
         0,
         "Projekt",
         {P + "|10.03.2026|08:00|12:05|", "Projekt|10.03.2026|08:00|12:05|", P + "|10.03.2026|13:00||"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ActivityRecording = true;
        QTemporaryDir dir;
        FakeHost first;
        first.log.FileName = dir.filePath("Aktivitäten.log");
        ClockDay day(first, first);
        startRecordedDay(day, first);
        run(day, at(2026, 3, 10, 11, 59, 59), at(2026, 3, 10, 12, 0), Fmt, &first);
        if (c.workEndedAtNoon) {
            day.setWorkEnded(true, at(2026, 3, 10, 12, 0), Fmt);
            day.setCurrentActivity(A);
        }
        run(day, at(2026, 3, 10, 12, 4, 59), at(2026, 3, 10, 12, 5), Fmt, &first);

        // The program ends at 12:05 as the window ends it.
        first.endActivitiesAt(at(2026, 3, 10, 12, 5));
        day.v.lblProgEnde_Caption = "10.03.2026 12:05";
        TMemIniFile ini;
        daystate::Save(ini, day.v);

        // Started again at 13:00.
        const StandstillBooking b =
            BookStandstill(ini, c.answer == Work, c.answer == Absence, 0, EncodeDate(2026, 3, 10), Fmt,
                           TActivityLog::LastRecordInFile(first.log.FileName));
        if (!b.logLine.isEmpty())
            ASSERT_TRUE(TActivityLog::AppendLineToFile(first.log.FileName, b.logLine));
        FakeHost second;
        second.log.FileName = first.log.FileName;
        second.log.LoadAtStart({});
        second.protocolAway = day.awayNow(); // the protocol's absence of today, as last written
        ClockDay again(second, second);
        daystate::Load(ini, again.v);
        again.setWorkStart(EncodeTime(13, 0, 0));
        second.now = at(2026, 3, 10, 13, 0);
        again.restore(second.now, Fmt);
        again.startupSwitch(Fmt);
        run(again, at(2026, 3, 10, 13, 0), at(2026, 3, 10, 13, 0, 1), Fmt, &second);

        EXPECT_EQ(again.v.lblAktuelleAktivitaet_Caption, c.current);
        EXPECT_EQ(second.logRows(), c.logRows);
        EXPECT_EQ(secs(again.awayTotal()), c.awayMinutes * 60);
        // Begin 8:00 + plan 7:30 + break 0:45 + the absence.
        EXPECT_EQ(secs(again.figures().closingTime), (16 * 60 + 15 + c.awayMinutes) * 60);
        ActivityRecording = false;
    }
}

// Two restarts of one day answered "Absence", with activity recording off: the first books
// the standstill from 8:20 to 9:06, after which the absence stays the current activity
// through a short run; the second, from 9:10 to 13:00, is an absence too, not work. Each
// answer is one absence record, and the day's absence holds both.
TEST_F(ClockDayTest, ASecondRestartAnsweredAbsenceIsAnAbsenceToo)
{
    const QString P = "PROGRAMMLAUFZEIT", A = "Abwesend ...";
    QTemporaryDir dir;
    const QString log = dir.filePath("Aktivitäten.log");
    TMemIniFile ini;
    TDateTime away = 0;
    // One run of the program from start to end (the program's own record, the day's absence
    // as the protocol last held it); the standstill before it answered as given.
    const auto runProgram = [&](TDateTime start, TDateTime end, bool firstOfDay, bool answeredAbsence) {
        if (answeredAbsence) {
            const StandstillBooking b =
                BookStandstill(ini, false, true, 0, DateOf(start), Fmt, TActivityLog::LastRecordInFile(log));
            if (!b.logLine.isEmpty())
                ASSERT_TRUE(TActivityLog::AppendLineToFile(log, b.logLine));
        }
        FakeHost h;
        h.log.FileName = log;
        h.log.LoadAtStart({});
        h.protocolAway = away;
        ClockDay day(h, h);
        daystate::Load(ini, day.v);
        if (firstOfDay)
            day.v.lblLetzterStart_Caption = "09.03.2026";
        day.setWorkStart(EncodeTime(8, 0, 0));
        h.now = start;
        day.restore(start, Fmt);
        day.startupSwitch(Fmt);
        run(day, start, end, Fmt, &h);
        away = day.awayNow();
        h.endActivitiesAt(end);
        day.v.lblProgEnde_Caption = FormatDateTime("dd.mm.yyyy hh:nn", end);
        daystate::Save(ini, day.v);
    };
    runProgram(at(2026, 3, 10, 8, 0), at(2026, 3, 10, 8, 20), true, false);
    runProgram(at(2026, 3, 10, 9, 6), at(2026, 3, 10, 9, 10), false, true);
    EXPECT_EQ(secs(away), 46 * 60);
    runProgram(at(2026, 3, 10, 13, 0), at(2026, 3, 10, 13, 1), false, true);
    EXPECT_EQ(secs(away), (46 + 230) * 60) << "the second answer was lost: the standstill counted as work";
    FakeHost h;
    h.log.FileName = log;
    h.log.LoadAtStart({});
    EXPECT_EQ(h.logRows(), (QStringList{P + "|10.03.2026|08:00|08:20|", A + "|10.03.2026|08:20|09:06|",
                                        P + "|10.03.2026|09:06|09:10|", A + "|10.03.2026|09:10|13:00|",
                                        P + "|10.03.2026|13:00|13:01|"}));
}

// The same restart under every system region: the dates the program keeps are in one form
// whatever the region, and only what it shows follows the region. All day the user sees the
// region's dates (the options' "System" format); at the restart, before the options are
// read, the start knows only the region's short date. The answer "Absence" books the
// standstill from 12:05 to 13:00 in the same record, and the day's absence, under each.
TEST_F(ClockDayTest, ARestartAnsweredAbsenceIsBookedAlikeInEveryRegion)
{
    const QString P = "PROGRAMMLAUFZEIT", A = "Abwesend ...";
    const QStringList rows{P + "|10.03.2026|08:00|12:05|", "Projekt|10.03.2026|08:00|12:05|",
                           A + "|10.03.2026|12:05|13:00|", P + "|10.03.2026|13:00||"};
    for (const char *region : TestedRegions) {
        SCOPED_TRACE(region);
        SystemRegion system(region);
        const QString shown = SystemDateFormats(FormatSettings).date;
        QString atStart = FormatSettings.ShortDateFormat.toUpper();
        atStart.replace(u'/', FormatSettings.DateSeparator);

        DateFormat = shown;
        ActivityRecording = true;
        QTemporaryDir dir;
        FakeHost first;
        first.log.FileName = dir.filePath("Aktivitäten.log");
        ClockDay day(first, first);
        startRecordedDay(day, first);
        run(day, at(2026, 3, 10, 12, 4, 59), at(2026, 3, 10, 12, 5), StoredDateFormat, &first);
        first.endActivitiesAt(at(2026, 3, 10, 12, 5));
        // The end as the program has always stored it.
        day.v.lblProgEnde_Caption = "10.03.2026 12:05";
        TMemIniFile ini;
        daystate::Save(ini, day.v);

        // Started again at 13:00 and asked.
        DateFormat = atStart;
        const TDateTime restart = at(2026, 3, 10, 13, 0);
        EXPECT_FALSE(
            CheckSettingsFile(ini, "PC", 1, DateOf(restart), StoredDateFormat, false).firstStartToday);
        StartOptions asking;
        asking.askAtRestart = true;
        QString since;
        EXPECT_TRUE(AskAtRestart(asking, ini.ReadString("Hauptfenster", "lblProgEnde_Caption", {}), 0,
                                 restart, since));
        EXPECT_EQ(since, "12:05");
        const StandstillBooking b = BookStandstill(ini, false, true, 0, DateOf(restart), StoredDateFormat,
                                                   TActivityLog::LastRecordInFile(first.log.FileName));
        EXPECT_EQ(b.logLine, A + "\t10.03.2026\t12:05\t12:05\t");
        EXPECT_EQ(ini.ReadString("Hauptfenster", "lblAktBeginn_Caption", {}), "10.03.2026 12:05:00");
        ASSERT_TRUE(TActivityLog::AppendLineToFile(first.log.FileName, b.logLine));

        // The options are read: the region's dates are shown again.
        DateFormat = shown;
        FakeHost second;
        second.log.FileName = first.log.FileName;
        second.log.LoadAtStart({});
        second.protocolAway = day.awayNow();
        ClockDay again(second, second);
        daystate::Load(ini, again.v);
        again.setWorkStart(EncodeTime(13, 0, 0));
        second.now = restart;
        EXPECT_FALSE(again.restore(restart, StoredDateFormat));
        again.startupSwitch(StoredDateFormat);
        run(again, restart, at(2026, 3, 10, 13, 0, 1), StoredDateFormat, &second);

        EXPECT_EQ(second.logRows(), rows);
        EXPECT_EQ(secs(again.awayTotal()), 55 * 60);
        EXPECT_EQ(again.v.lblLetzterStart_Caption, "10.03.2026");
        ActivityRecording = false;
    }
}

// "Arbeit beendet" unticked on the next morning before the clock has run once after
// midnight: the old day is closed first, so its evening is no absence of the new day.
TEST_F(ClockDayTest, UntickedNextMorningBeforeTheFirstRunStartsAFreshDay)
{
    ClockDay day(host, host);
    day.setWorkStart(EncodeTime(8, 0, 0));
    day.restore(at(2026, 3, 10, 8, 0), Fmt);
    run(day, at(2026, 3, 10, 16, 59, 59), at(2026, 3, 10, 17, 0));
    day.setWorkEnded(true, at(2026, 3, 10, 17, 0), Fmt);
    run(day, at(2026, 3, 10, 23, 59, 58), at(2026, 3, 10, 23, 59, 59));

    day.setWorkEnded(false, at(2026, 3, 11, 7, 31), Fmt);
    ASSERT_EQ(host.rows.size(), 1);
    EXPECT_EQ(host.rows[0].date, EncodeDate(2026, 3, 10));
    EXPECT_EQ(host.rows[0].end, "17:00");
    EXPECT_TRUE(host.written.contains(EncodeDate(2026, 3, 10)));
    EXPECT_EQ(day.v.lblLetzterStart_Caption, "11.03.2026");
    EXPECT_EQ(day.v.lblLetzterStart_Tag, int(EncodeDate(2026, 3, 11)));
    EXPECT_EQ(day.v.edtArbeitsbeginn_Text, "07:26");
    EXPECT_EQ(secs(day.awayTotal()), 0);
    run(day, at(2026, 3, 11, 7, 31), at(2026, 3, 11, 7, 31, 1));
    EXPECT_EQ(secs(day.figures().closingTime), (15 * 60 + 41) * 60); // 7:26 + 7:30 + 0:45
}

// Stored times outside their edit's form are not read as something near them: they are
// rewritten from the last good value (at a restart: the proposed begin, the day's plan
// and fixed break).
TEST_F(ClockDayTest, UnreadableStoredTimesAreRewritten)
{
    const struct {
        QString begin, pause, plan;
        QString beginAfter, pauseAfter, planAfter;
    } cases[] = {
        {"08:00", "9:99", " 7:30", "08:00", "0:45", " 7:30"},
        {"25:00", "0:30", " 7:30", "13:00", "0:30", " 7:30"},
        {"08:00", "0:30", "7:77", "08:00", "0:30", " 7:30"},
        {"8:0x", "0:3", "99:99", "13:00", "0:45", " 7:30"},
        {"08:00", "0:30", "10:00", "08:00", "0:30", "10:00"}, // all readable
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.begin + " " + c.pause + " " + c.plan).toStdString());
        FakeHost h;
        ClockDay day(h, h);
        day.v.lblLetzterStart_Caption = "10.03.2026";
        day.v.edtArbeitsbeginn_Text = c.begin;
        day.v.edtPause_Text = c.pause;
        day.v.edtPlanArbeitszeit_Text = c.plan;
        day.setWorkStart(EncodeTime(13, 0, 0));
        day.restore(at(2026, 3, 10, 14, 0), Fmt);
        run(day, at(2026, 3, 10, 14, 0), at(2026, 3, 10, 14, 0, 1));
        EXPECT_EQ(day.v.edtArbeitsbeginn_Text, c.beginAfter);
        EXPECT_EQ(day.v.edtPause_Text, c.pauseAfter);
        EXPECT_EQ(day.v.edtPlanArbeitszeit_Text, c.planAfter);
        TDateTime begin = 0, pause = 0, plan = 0;
        ASSERT_TRUE(ReadTimeInForm(c.beginAfter, "hh:nn", begin));
        ASSERT_TRUE(ReadTimeInForm(c.pauseAfter, "h:nn", pause));
        ASSERT_TRUE(ReadTimeInForm(c.planAfter, "hh:nn", plan));
        EXPECT_EQ(secs(day.figures().closingTime), secs(begin + pause + plan));
    }

    // While the day runs, a bad text is replaced by the value read last.
    ClockDay day(host, host);
    day.v.lblLetzterStart_Caption = "10.03.2026";
    day.v.edtArbeitsbeginn_Text = "08:00";
    day.restore(at(2026, 3, 10, 14, 0), Fmt);
    run(day, at(2026, 3, 10, 14, 0), at(2026, 3, 10, 14, 0, 1));
    day.v.edtArbeitsbeginn_Text = "25:00";
    day.v.edtPause_Text = "9:99";
    run(day, at(2026, 3, 10, 14, 0, 2), at(2026, 3, 10, 14, 0, 3));
    EXPECT_EQ(day.v.edtArbeitsbeginn_Text, "08:00");
    EXPECT_EQ(day.v.edtPause_Text, "0:45");
}

} // namespace

TEST_F(ClockDayTest, AnEditThatHoldsNoTimeLeavesTheStoredTimeAsItWas)
{
    ClockDay day(host, host);
    day.setWorkStart(EncodeTime(8, 0, 0));
    day.restore(at(2026, 3, 10, 8, 5), Fmt);
    ASSERT_EQ(day.v.edtArbeitsbeginn_Text, "08:00");
    const struct {
        void (ClockDay::*set)(const QString &);
        QString DayStateValues::*stored;
    } edits[] = {
        {&ClockDay::setBeginText, &DayStateValues::edtArbeitsbeginn_Text},
        {&ClockDay::setPlannedText, &DayStateValues::edtPlanArbeitszeit_Text},
        {&ClockDay::setPauseText, &DayStateValues::edtPause_Text},
    };
    for (const auto &e : edits) {
        const QString before = day.v.*e.stored;
        for (const char *typed : {"", "0", "08", "0800", "  :  ", "8:3"}) {
            SCOPED_TRACE(typed);
            (day.*e.set)(QString::fromLatin1(typed));
            EXPECT_EQ(day.v.*e.stored, before);
        }
    }
    day.setBeginText(QStringLiteral(" 7:30"));
    EXPECT_EQ(day.v.edtArbeitsbeginn_Text, "07:30");
}
