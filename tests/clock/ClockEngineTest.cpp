// A working day run through the clock's second and minute with a recording host: the alerts
// and signals come at the expected times, each once.

#include <gtest/gtest.h>

#include "../common/QtPrinters.h"

#include <QHash>
#include <QStringList>
#include <stdexcept>

#include "clock/ClockDay.h"
#include "clock/ClockEngine.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "tests/common/NoDayProtocol.h"

namespace
{

// Gives ClockDay the settings behind the simulated day: 7:30 planned, a fixed break of 0:45 and no
// offset at program start. With work begun at 8:00 that leads to the closing time 16:15 on which
// the expected rows rest. Calls about activities and saving are accepted and dropped.
class DayHost : public ClockDayHost
{
public:
    // RunDay hands BreakRuleKind::Fixed to the display day itself, so a run with another rule here
    // needs the same rule there.
    BreakRuleKind rule = BreakRuleKind::Fixed;
    QString plannedTimeText(int) const override { return QStringLiteral(" 7:30"); }
    QString fixedPauseText(int) const override { return QStringLiteral("0:45"); }
    BreakRuleKind breakRule() const override { return rule; }
    int programStartOffsetMinutes() const override { return 0; }
    // The activities and the saved day state are not what these runs look at.
    void endActivitiesAt(TDateTime) override {}
    void switchActivity(const QString &, const QString &) override {}
    void switchActivityAt(TDateTime, const QString &) override {}
    void setActivityStart(TDateTime) override {}
    void saveDayState() override {}
};

// Records what the engine does as "hh:nn event" rows.
class RecordingHost : public ClockEngineHost
{
public:
    // The engine's settings by name, as text. A missing name reads as empty text, which option()
    // takes for off, since "1" alone counts as on.
    QHash<QString, QString> options;
    QStringList rows;
    // now has to be set before the engine is called: log() stamps each row with it and tickNow()
    // is derived from it. The time passed to a callback plays no part in the stamp.
    TDateTime now = 0, begin = 0, weekEndAt = 0;
    bool running = true, overPlan = false;
    QString previewDone;
    // Keyed by the date alone. Whole days are exact in floating point, so date + 1 finds its entry
    // again. A day without an entry gives a null QChar.
    QHash<TDateTime, QChar> kinds;
    int percent = 50;
    bool mains = false, battery = false;

    void log(const QString &what) { rows << FormatDateTime(QStringLiteral("hh:nn"), now) + u' ' + what; }

    bool option(const QString &name) const override { return options.value(name) == u"1"; }
    QString textOption(const QString &name) const override { return options.value(name); }
    void setTextOption(const QString &name, const QString &value) override { options[name] = value; }
    bool fileExists(const QString &) const override { return false; }
    bool workDayRunning() const override { return running; }
    // The date is cut off here, while secondPassed() and minutePassed() are given date and time
    // together.
    TDateTime tickNow() const override { return TimeOf(now); }
    QString dateText(TDateTime d) const override { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); }
    void playQuarterHourGong(const QString &minute, TDateTime) override
    {
        // A call with any other minute leaves no row, so the log holds quarter hours alone.
        if (minute == u"00" || minute == u"15" || minute == u"30" || minute == u"45")
            log(QStringLiteral("signal ") + minute);
    }
    TDateTime activityBegin() const override { return begin; }
    QString currentActivity() const override { return QStringLiteral("Projekt"); }
    bool weekOverPlan() const override { return overPlan; }
    TDateTime weekEnd() const override { return weekEndAt; }
    QChar dayKind(TDateTime d) const override { return kinds.value(d); }
    QString holidayName(TDateTime) const override { return QStringLiteral("Neujahr"); }
    QString previewDoneDate() const override { return previewDone; }
    void setPreviewDoneDate(const QString &d) override { previewDone = d; }
    void alertRaised(int kind, TDateTime) override { log(QStringLiteral("alert %1").arg(kind)); }
    void balloon(const QString &) override { log(QStringLiteral("activity reminder")); }
    void showNotice(int, const QString &text, bool, int kind, int, int) override
    {
        log(QStringLiteral("notice %1: %2").arg(kind).arg(text));
    }
    bool batteryPresent(TDateTime) override { return battery; }
    int batteryPercent(TDateTime) override { return percent; }
    bool onMains(TDateTime) override { return mains; }
    void addBatteryNotice(const BatteryNotice &n, TDateTime) override { log(n.text); }
    void runMacro(const QString &name, const QString &macro, bool mayType) override
    {
        log(QStringLiteral("macro %1 %2 %3").arg(name, macro, mayType ? "typing" : "no typing"));
    }
    // A step that throws arrives here by its name, so a test can compare the failure like any
    // other row.
    void stepFailed(const QString &step) override { log(QStringLiteral("failed ") + step); }
    // lastRaised() and renewStayOnTop() work as a pair through raisedAt: the engine asks when the
    // last renewal was, and a renewal stores its own time. As raisedAt starts at 0, the first
    // minute is due at once.
    TDateTime lastRaised() const override { return raisedAt; }
    void renewStayOnTop(TDateTime at) override
    {
        raisedAt = at;
        ++renewals;
    }
    void fullHour(TDateTime) override {}
    void minuteWeekFigure(TDateTime) override {}
    // Tells the engine that the previous reminder is no longer on show, at 12:00 as at 10:00.
    bool activityReminderShown() const override { return false; }
    void backupWhenDue(TDateTime) override {}
    void archiveActivities(TDateTime) override {}
    void refreshAbsenceFiles() override {}
    void absenceExchangeWhenDue(TDateTime) override {}

    TDateTime raisedAt = 0;
    int renewals = 0;
};

// Runs the day second by second from `from` to `to` the way the clock window does: the tick
// decides the second and the minute, the engine shows the second and runs the minute.
void RunDay(ClockDay &day, ClockEngine &engine, RecordingHost &host, TDateTime from, TDateTime to)
{
    for (TDateTime t = from; t <= to + 1e-9; t += 1.0 / 86400) {
        // now moves with t before anything is called, so the rows carry the simulated time and not
        // the computer's.
        host.now = t;
        // tick() has to come first: it brings the day's figures up to t and tells whether a new
        // second or minute began. Without a new second, neither part of the engine is called.
        const TickResult r = day.tick(t, DateFormat);
        if (!r.second)
            continue;
        const DayFigures &f = day.figures();
        // The second runs before the minute, so its rows stand first when both fall together: at
        // 16:00 the closing notice comes ahead of the activity reminder.
        engine.secondPassed(DisplayDayOf(day, BreakRuleKind::Fixed),
                            {t, f.closingTime, f.allowedUntil, host.weekEndAt});
        if (r.minute)
            engine.minutePassed(t, r.minuteText);
    }
}

TEST(ClockEngine, ASimulatedDayRaisesEachAlertOnceAtItsTime)
{
    FormatSettings = TFormatSettings{};
    LanguageOffset = LanguageGerman;
    DateFormat = QStringLiteral("DD.MM.YYYY");
    DayHost dayHost;
    NoDayProtocol noProtocol;
    ClockDay day(dayHost, noProtocol);
    RecordingHost host;
    // The texts set the times. The limit 18:30 gives alerts 11 and 12 at 15 and 5 minutes before
    // it. A reminder interval of 2:00, counted from host.begin at 8:00, falls on 10:00, 12:00 and
    // so on up to 18:00. Two hours ahead of the week's end at 17:00 is 15:00, and the holiday is
    // announced one day ahead at 11:00.
    host.options = {{"cbxFeierabend", "1"},      {"cbxFeierabendText", "1"},
                    {"cbxAnkuendigung", "1"},    {"cbxAnkuendigungText", "1"},
                    {"cbxVorwarnung", "1"},      {"cbxVorwarnungText", "1"},
                    {"cbxWarnung", "1"},         {"cbxWarnungText", "1"},
                    {"cbxMaxZeit", "1"},         {"cbxMaxArbeitText", "1"},
                    {"edtMaxArbeit", "18:30"},   {"cbxAktRemind", "1"},
                    {"edtAktRemind", "2:00"},    {"rbtnBalloon", "1"},
                    {"cbxWocheInVoraus", "1"},   {"cbxWochenStunden", "1"},
                    {"edtWochenstdVorher", "2"}, {"cbxFeiertage", "1"},
                    {"edtErinnern", "1"},        {"edtErinnerungszeit", "11:00"},
                    {"rbtnSoundOff", "1"}};
    // A Thursday; Friday is a holiday.
    const TDateTime date = EncodeDate(2026, 5, 14);
    host.kinds[date + 1] = u'H';
    host.begin = date + EncodeTime(8, 0, 0);
    host.weekEndAt = date + EncodeTime(17, 0, 0);
    // The start is set before restore() is given a moment one minute ahead of work. The run begins
    // half a minute later, so its first row still falls into 7:59.
    day.setWorkStart(EncodeTime(8, 0, 0));
    day.restore(date + EncodeTime(7, 59, 0), DateFormat);
    ClockEngine engine(host);

    // Goes on for 30 seconds after the last warning at 18:39:30, so a warning raised twice would
    // show as an extra row.
    RunDay(day, engine, host, date + EncodeTime(7, 59, 30), date + EncodeTime(18, 40, 0));

    // Begin 8:00, planned 7:30, break 0:45: closing time 16:15; the fixed rule's pre-warning
    // comes at 9:44:30 net (18:29:30) and the warning at 9:54:30 net (18:39:30).
    QStringList events;
    // With a signal at each quarter from 8:00 to 18:30 there would be 43 such rows between the
    // alerts.
    for (const QString &row : host.rows)
        if (!row.contains(u"signal"))
            events << row;
    // Rows of the same minute stay in the order they came, so the list also fixes that an alert is
    // raised ahead of its notice.
    const QStringList expectedEvents = {
        "07:59 alert 0",
        "10:00 activity reminder",
        "11:00 alert 6",
        "11:00 notice 6: Morgen ist Neujahr",
        "12:00 activity reminder",
        "14:00 activity reminder",
        "15:00 alert 13",
        "15:00 notice 13: Um 17:00 Uhr wird die Wochenarbeitszeit erreicht.",
        "16:00 alert 1",
        "16:00 notice 1: Um 16:15 Uhr ist Feierabend.",
        "16:00 activity reminder",
        "16:15 alert 2",
        "16:15 notice 2: Jetzt ist Feierabend. ",
        "18:00 activity reminder",
        "18:15 alert 11",
        "18:15 notice 11: Um 18:30 Uhr wird die Obergrenze erreicht.",
        "18:25 alert 12",
        "18:25 notice 12: Um 18:30 Uhr wird die Obergrenze erreicht.",
        "18:29 alert 3",
        "18:29 notice 3: Um 18:45 Uhr wird die Höchstarbeitszeit erreicht!",
        "18:39 alert 4",
        "18:39 notice 4: Um 18:45 Uhr wird die Höchstarbeitszeit erreicht!",
    };
    EXPECT_EQ(events, expectedEvents);
    // The place on top is renewed every half hour or so: at the first minute, then each
    // time more than 30 minutes have passed (7:59 .. 18:40, 31 minutes apart).
    EXPECT_EQ(host.renewals, 21);
}

// An exception stays within its step: "broken" throws in both minutes, yet "last", which was added
// at the end of the list, runs each time.
TEST(ClockEngine, AFailingStepIsSkippedAndTheOthersRun)
{
    RecordingHost host;
    ClockEngine engine(host);
    QStringList ran;
    engine.Tasks.insertAfter(minutestep::QuarterHourSignal, "first",
                             [&](const MinuteContext &) { ran << "first"; });
    engine.Tasks.insertBefore(minutestep::Battery, "broken",
                              [](const MinuteContext &) { throw std::runtime_error("disk gone"); });
    engine.Tasks.add("last", [&](const MinuteContext &) { ran << "last"; });
    const QStringList names = engine.Tasks.names();
    // The places are checked against the named neighbour and not as fixed numbers, so steps added
    // elsewhere in the list do not upset the test.
    EXPECT_EQ(names.indexOf("first"), names.indexOf(minutestep::QuarterHourSignal) + 1);
    EXPECT_EQ(names.indexOf("broken") + 1, names.indexOf(minutestep::Battery));
    host.now = EncodeDate(2026, 5, 14) + EncodeTime(9, 1, 0);
    engine.minutePassed(host.now, "01");
    // host.now stays at 9:01 while the engine is told 9:02, which is why both failures are logged
    // under 09:01. The second one also shows that a step that threw is tried again in the next
    // minute.
    engine.minutePassed(host.now + EncodeTime(0, 1, 0), "02");
    EXPECT_EQ(ran, QStringList({"first", "last", "first", "last"}));
    EXPECT_EQ(host.rows, QStringList({"09:01 failed broken", "09:01 failed broken"}));
}

TEST(ClockEngine, BatteryNoticesComeOnceAndTheMacroNeverTypes)
{
    LanguageOffset = LanguageGerman;
    RecordingHost host;
    host.battery = true;
    // The setting holds "Macro(Sichern)", but the host is handed the bare name Sichern.
    host.options = {{"cbxAkkuEntladenMelden", "1"}, {"edtAkkuEntladenMelden", "15"},
                    {"cbxAkkuEntladenMakro", "1"},  {"edtAkkuEntladenMakro", "Macro(Sichern)"},
                    {"cbxAkkuLadenMelden", "1"},    {"edtAkkuLadenMelden", "100"}};
    ClockEngine engine(host);
    const TDateTime t0 = EncodeDate(2026, 5, 14) + EncodeTime(9, 0, 0);
    // One entry a minute from 9:00. 15% equals the limit and is enough for notice and macro, while
    // 12% is silent because the notice has been given. After 60% on mains a new discharge counts
    // afresh, so 14% is reported again. The first 100% brings the full notice, the second is
    // silent.
    const struct {
        int percent;
        bool mains;
    } minutes[] = {{40, false}, {15, false}, {12, false}, {60, true}, {14, false}, {100, true}, {100, true}};
    for (size_t i = 0; i < std::size(minutes); ++i) {
        host.percent = minutes[i].percent;
        host.mains = minutes[i].mains;
        host.now = t0 + i * EncodeTime(0, 1, 0);
        engine.minutePassed(host.now, FormatDateTime("nn", host.now));
    }
    // 9:00 is the one quarter hour among the seven minutes, and its signal has no part in the
    // battery check.
    host.rows.removeAll("09:00 signal 00");
    EXPECT_EQ(
        host.rows,
        QStringList({"09:01 Der Akku hat sich auf 15% geleert", "09:01 macro low battery Sichern no typing",
                     "09:04 Der Akku hat sich auf 14% geleert", "09:04 macro low battery Sichern no typing",
                     "09:05 Der Akku ist 100% gefüllt"}));
}

} // namespace
