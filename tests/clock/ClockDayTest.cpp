#include <gtest/gtest.h>

#include "clock/ClockDay.h"
#include "clock/DayState.h"
#include "foundation/DateTime.h"
#include "foundation/IniFile.h"
#include "foundation/Var_und_Const.h"

namespace
{

struct Row {
    TDateTime date;
    QString begin, pause, away, end;
};

class FakeHost : public ClockDayHost
{
public:
    BreakRuleKind rule = BreakRuleKind::Fixed;
    TDateTime protocolAway = 0;
    QList<Row> rows;
    QList<TDateTime> written;
    QStringList switches;
    QString todayBegin, todayPause, todayPlanned, todayAway;
    int saves = 0;
    int newMonths = 0, newYears = 0;

    QString plannedTimeText(int weekday) const override { return weekday <= 5 ? " 7:30" : " 0:00"; }
    QString fixedPauseText(int weekday) const override { return weekday <= 5 ? "0:45" : "0:00"; }
    BreakRuleKind breakRule() const override { return rule; }
    int programStartOffsetMinutes() const override { return 5; }
    TDateTime todaysAwayInProtocol() const override { return protocolAway; }
    void setTodayTexts(const QString &b, const QString &p, const QString &pl) override
    {
        todayBegin = b;
        todayPause = p;
        todayPlanned = pl;
    }
    void setTodayAway(const QString &a) override { todayAway = a; }
    void setDayRow(TDateTime d, const QString &b, const QString &p, const QString &a,
                   const QString &e) override
    {
        rows << Row{d, b, p, a, e};
    }
    void writeDay(TDateTime d) override { written << d; }
    void startNewMonth(TDateTime) override { ++newMonths; }
    void startNewYear(TDateTime) override { ++newYears; }
    void switchActivity(const QString &name, const QString &note) override { switches << name + "|" + note; }
    void switchActivityAt(TDateTime, const QString &name) override { switches << "at|" + name; }
    void saveDayState() override { ++saves; }
};

const QString Fmt = "DD.MM.YYYY";

TDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}

// Runs the 100 ms clock from "from" to "to".
void run(ClockDay &day, TDateTime from, TDateTime to, const QString &fmt = Fmt)
{
    const TDateTime step = 0.1 / 86400;
    const qint64 n = qRound64((to - from) / step) + 1; // one more tick: housekeeping takes "to"
    for (qint64 i = 0; i <= n; ++i)
        day.tick(from + i * step, fmt);
}

qint64 secs(TDateTime t)
{
    return WholeSeconds(t);
}

class ClockDayTest : public ::testing::Test
{
protected:
    void SetUp() override { LanguageOffset = LanguageGerman; }
    FakeHost host;
};

TEST_F(ClockDayTest, ASimulatedDayWithAbsenceEndRestartAndMidnight)
{
    // Tuesday morning, first start of the day: begin 5 minutes before the program start.
    ClockDay day(host);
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
    day.setWorkEnded(true, at(2026, 3, 10, 12, 0, 10));
    EXPECT_FALSE(WorkDayRunning);
    EXPECT_EQ(host.switches.last(), "Abwesend ...|");
    run(day, at(2026, 3, 10, 12, 0, 10), at(2026, 3, 10, 12, 30));
    EXPECT_EQ(host.todayAway, "0:30");
    day.setWorkEnded(false, at(2026, 3, 10, 12, 30, 20));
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
    ClockDay again(host);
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
    ClockDay day(host);
    day.setWorkStart(EncodeTime(7, 0, 0));
    day.restore(at(2026, 3, 31, 7, 0), Fmt);
    day.setWorkEnded(true, at(2026, 3, 31, 15, 42, 40));
    run(day, at(2026, 3, 31, 23, 59, 59), at(2026, 4, 1, 0, 0, 1));
    ASSERT_EQ(host.rows.size(), 1);
    EXPECT_EQ(host.rows[0].end, "15:43");
    EXPECT_EQ(host.newMonths, 1); // the old month written first, then the new one started
    EXPECT_TRUE(daystate::IsBlankTime(day.v.edtArbeitsbeginn_Text));
    EXPECT_EQ(day.figures().netWorked, 0);
    EXPECT_EQ(host.todayBegin, "");
}

TEST_F(ClockDayTest, DateFormatChangeDuringTheDayIsNoNewDay)
{
    ClockDay day(host);
    day.setWorkStart(EncodeTime(8, 0, 0));
    day.restore(at(2026, 3, 10, 8, 0), Fmt);
    run(day, at(2026, 3, 10, 12, 0), at(2026, 3, 10, 12, 0, 2), "YYYY-MM-DD");
    EXPECT_TRUE(host.rows.isEmpty());
    // A restart with the other format continues the day.
    TMemIniFile ini;
    daystate::Save(ini, day.v);
    ClockDay again(host);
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
    ClockDay day(host);
    day.setWorkStart(EncodeTime(8, 0, 0));
    day.restore(at(2026, 3, 10, 8, 0), Fmt);
    day.setWorkEnded(true, at(2026, 3, 10, 17, 0));
    day.setWorkEnded(false, at(2026, 3, 11, 7, 31));
    EXPECT_EQ(day.v.edtArbeitsbeginn_Text, "07:26"); // now less the 5-minute offset
}

TEST_F(ClockDayTest, BreakRuleRunsInThePerSecondUpdate)
{
    host.rule = BreakRuleKind::FullTime;
    ClockDay day(host);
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

TEST_F(ClockDayTest, ActivityLabelsMoveOn)
{
    ClockDay day(host);
    for (const char *a : {"A", "Pause", "B", "C"})
        day.setCurrentActivity(a);
    EXPECT_EQ(day.v.lblAktuelleAktivitaet_Caption, "C");
    EXPECT_EQ(day.v.lblLetzteAktivitaet_Caption, "B");
    EXPECT_EQ(day.v.lblVorletzteAktivitaet_Caption, "A");
}

} // namespace

TEST_F(ClockDayTest, AnEditThatHoldsNoTimeLeavesTheStoredTimeAsItWas)
{
    ClockDay day(host);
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
