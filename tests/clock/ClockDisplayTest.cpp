/*
 * Feeds made-up working days into the clock's display code and compares its closing-time states,
 * panel text, hint, gauge background and status picture with fixed expectations. DayAt builds the
 * day for a given time, and the tests of ClosingStates pass such days to update() in the order of
 * time, because that object remembers earlier calls. The other functions are called with plain
 * inputs and return their result. The text tests set the globals FormatSettings or LanguageOffset
 * first, since wording and decimal separator depend on them.
 */
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"

#include "clock/ClockDisplay.h"
#include "clock/DayFigures.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"

namespace
{

// A day begun at 8:00 with 7:30 planned and a 0:45 break, at time of day now.
DisplayDay DayAt(TDateTime now, BreakRuleKind rule = BreakRuleKind::Fixed)
{
    // The figures agree with each other: 8:00 + 7:30 + 0:45 gives the closing time 16:15, and 8:00
    // + 10:00 + 0:45 gives 18:45 for allowedUntil.
    DisplayDay d;
    d.tickNow = now;
    d.workStart = EncodeTime(8, 0, 0);
    d.planned = EncodeTime(7, 30, 0);
    d.breakToday = EncodeTime(0, 45, 0);
    d.closingTime = EncodeTime(16, 15, 0);
    const bool legal = rule == BreakRuleKind::FullTime || rule == BreakRuleKind::PartTime;
    // FullTime and PartTime get a quarter of an hour more, so their day may last until 19:00. The
    // warnings expected for FullTime come later by the same 15 minutes.
    d.allowedUntil = EncodeTime(18, 45, 0) + (legal ? EncodeTime(0, 15, 0) : 0);
    // Before 8:00 the presence is negative, at 7:59 minus one minute, and netWorked lies another
    // 45 minutes below it. At 12:00 they are 4:00 and 3:15.
    d.presence = now - d.workStart;
    d.netWorked = d.presence - d.breakToday;
    d.dayBalance = now - d.closingTime;
    d.rule = rule;
    return d;
}

TEST(ClosingStates, TheStatesFollowTheClosingTimeAndTheTenHoursByRule)
{
    struct Row {
        const char *time;
        PanelColour colour;
        int alert; // raised in that second; -1: none
    };
    // Fixed rule: pre-warning at 9:44:30 net (18:29:30), warning at 9:54:30 (18:39:30).
    // Other rules: 9:59:30 (18:44:30) and 10:09:30 (18:54:30).
    const std::vector<Row> fixed = {
        {"07:59:00", PanelColour::Normal, 0},  {"08:00:00", PanelColour::Normal, -1},
        {"15:59:59", PanelColour::Normal, -1}, {"16:00:00", PanelColour::Normal, 1},
        {"16:15:00", PanelColour::Closing, 2}, {"18:29:29", PanelColour::Closing, -1},
        {"18:29:30", PanelColour::Alarm, 3},   {"18:39:29", PanelColour::Alarm, -1},
        {"18:39:30", PanelColour::Alarm, 4},   {"18:39:31", PanelColour::Alarm, -1}};
    // Whatever is raised on the way to 16:15 goes unchecked in this table, because r holds just
    // the last update before a row is compared.
    const std::vector<Row> fullTime = {{"16:15:00", PanelColour::Closing, 2},
                                       {"18:44:29", PanelColour::Closing, -1},
                                       {"18:44:30", PanelColour::Alarm, 3},
                                       {"18:54:29", PanelColour::Alarm, -1},
                                       {"18:54:30", PanelColour::Alarm, 4}};
    for (const BreakRuleKind rule : {BreakRuleKind::Fixed, BreakRuleKind::FullTime}) {
        const std::vector<Row> &table = rule == BreakRuleKind::Fixed ? fixed : fullTime;
        // The clock runs second by second from 7:59; each row looks at its second.
        ClosingStates states;
        // t is carried on from row to row and never set back, so the rows of a table have to be in
        // rising order. A row at or before the one above it would leave the loop without an
        // update, and r would stay as constructed.
        TDateTime t = EncodeTime(7, 59, 0);
        for (const Row &row : table) {
            TDateTime at = 0;
            ASSERT_TRUE(TryStrToTime(row.time, at));
            ClosingStateResult r;
            // Adding 1/86400 again and again leaves rounding errors in t, so both times are
            // compared in milliseconds; a bare comparison could stop one second short. After the
            // loop t is one second past the row.
            for (; ToMs(t) <= ToMs(at); t += 1.0 / 86400)
                r = states.update(DayAt(t, rule));
            EXPECT_EQ(r.colour, row.colour) << row.time;
            // Alert 0 is a real alert, which is why the table uses -1 for none. Comparing whole
            // lists also catches a second alert raised in the same second.
            EXPECT_EQ(r.alerts, row.alert < 0 ? std::vector<int>{} : std::vector<int>{row.alert}) << row.time;
        }
    }
}

TEST(ClosingStates, TheWarningBlinksAndHidesTheGauge)
{
    ClosingStates states;
    // 18:40:00 lies 30 seconds past the warning at 18:39:30, so the first update already lands in
    // the warning state. The two that follow are one second apart, and swapped has to flip between
    // them.
    TDateTime t = EncodeTime(18, 40, 0);
    states.update(DayAt(t));
    const ClosingStateResult a = states.update(DayAt(t += 1.0 / 86400));
    const ClosingStateResult b = states.update(DayAt(t += 1.0 / 86400));
    EXPECT_FALSE(a.gaugeVisible);
    EXPECT_NE(a.swapped, b.swapped);
    EXPECT_TRUE(a.alarm && a.pastClosing);
}

TEST(ClosingStates, TheAlarmEndsWhileTheTimeStandsStillAndIsRaisedAgainWhenItGrows)
{
    ClosingStates states;
    TDateTime t = EncodeTime(18, 40, 0);
    // A fresh ClosingStates that first sees the day at 18:40 raises 4 alone and does not catch up
    // on the alerts of the hours before.
    ASSERT_EQ(states.update(DayAt(t)).alerts, std::vector<int>{4});
    ASSERT_TRUE(states.AlarmActive);
    // The same moment read again (the display's second turned before the tick's time was
    // read anew) is no standstill: the alarm stays and is not raised twice.
    const ClosingStateResult same = states.update(DayAt(t));
    EXPECT_TRUE(same.alarm);
    EXPECT_TRUE(same.alerts.empty());
    EXPECT_TRUE(states.AlarmActive);
    // An absence begins: the net time no longer grows.
    DisplayDay still = DayAt(t += 1.0 / 86400);
    // DayAt has moved presence and netWorked on by a second as if work went on. The same second in
    // awayNow is what marks it as absence.
    still.awayNow = 1.0 / 86400;
    const ClosingStateResult r = states.update(still);
    EXPECT_FALSE(r.alarm);
    EXPECT_EQ(r.colour, PanelColour::Closing);
    EXPECT_FALSE(states.AlarmActive);
    // Work goes on: the warning comes once more.
    const ClosingStateResult again = states.update(DayAt(t += 2.0 / 86400));
    EXPECT_TRUE(again.alarm);
    EXPECT_EQ(again.alerts, std::vector<int>{4});
}

TEST(ClosingStates, TheGaugeRunsFromTheBeginToTheClosingTime)
{
    ClosingStates states;
    const ClosingStateResult r = states.update(DayAt(EncodeTime(12, 0, 0)));
    // The gauge counts minutes since midnight: 8:00 is 480, 16:15 is 975 and noon is 720.
    EXPECT_EQ(r.gaugeMin, 8 * 60);
    EXPECT_EQ(r.gaugeMax, 16 * 60 + 15);
    EXPECT_EQ(r.gaugePos, 12 * 60);
    EXPECT_TRUE(r.gaugeVisible);
}

TEST(ClockDisplay, AGaugeColourCloseToWhiteGetsThePanelsBackground)
{
    const QColor panel(0x20, 0x4A, 0x87);
    EXPECT_EQ(GaugeBackground(QColor(0, 0, 0), panel), QColor(Qt::white));
    // Red 239 still gets white behind it, while red 240 gets the panel's colour although green and
    // blue are 0. One bright channel is enough.
    EXPECT_EQ(GaugeBackground(QColor(239, 0, 0), panel), QColor(Qt::white));
    EXPECT_EQ(GaugeBackground(QColor(240, 0, 0), panel), panel);
    EXPECT_EQ(GaugeBackground(QColor(Qt::white), panel), panel);
}

TEST(ClockDisplay, ThePanelTextFollowsTheDisplayMode)
{
    // Default format settings together with German give the decimal comma in "M 50,000%".
    FormatSettings = TFormatSettings{};
    LanguageOffset = LanguageGerman;
    const DisplayDay day = DayAt(EncodeTime(12, 0, 0));
    DisplayDay ended = day;
    ended.running = false;
    struct Case {
        int mode;
        const DisplayDay *day;
        bool battery;
        TDateTime timer;
        int modeAfterTimer;
        const char *text;
        int modeAfter;
    };
    // The day stands at 12:00, so mode 1 shows 16:15 - 12:00 = 4:15 left and mode 2 shows 4:00 of
    // presence - 0:45 of break = 3:15 worked. Modes 3 and 4 print the third and fourth value of
    // in.week, and 28 hours stay 28:00:00 without wrapping at midnight.
    const Case cases[] = {
        {0, &day, false, 0, -1, "12:00:00", 0},
        {1, &day, false, 0, -1, "r 04:15:00", 1},
        {2, &day, false, 0, -1, "a 03:15:00", 2},
        {3, &day, false, 0, -1, "R 10:30:00", 3},
        {4, &day, false, 0, -1, "A 28:00:00", 4},
        {5, &day, false, 0, -1, "f 16:15:00", 5},
        {6, &day, false, EncodeTime(0, 4, 5), -1, "T 00:04:05", 6},
        {6, &day, false, 0, 2, "a 03:15:00", 2}, // the timer ran out: back to its mode
        {6, &day, true, 0, -1, "Akku 42%", 7},   // else the battery
        {6, &day, false, 0, -1, "M 50,000%", 8}, // else the moon
        {7, &day, false, 0, -1, "M 50,000%", 8},
        {9, &day, false, 0, -1, "12:00:00", 9},
        {1, &ended, false, 0, -1, "12:00:00", 1},
        {7, &ended, true, 0, -1, "Akku 42%", 7},
    };
    for (const Case &c : cases) {
        PanelInputs in;
        in.mode = c.mode;
        // With -1 there is no mode to return to, and a timer with nothing left falls through to
        // the battery or the moon.
        in.modeAfterTimer = c.modeAfterTimer;
        in.week = {true, false, EncodeTime(10, 30, 0), 28.0 / 24};
        in.miniTimerLeft = c.timer;
        in.hasBattery = c.battery;
        in.batteryPercent = 42;
        in.moonPercent = 50;
        const PanelText p = ClockPanelText(*c.day, in);
        EXPECT_EQ(p.text, c.text) << c.mode;
        // The mode comes back with the text because a fallback replaces it: mode 6 turns into 7
        // with a battery and into 8 without one. An ended day in mode 1 shows the time but keeps
        // its mode.
        EXPECT_EQ(p.mode, c.modeAfter) << c.mode;
    }

    // A week worked below zero keeps its sign, as the day's worked time does.
    PanelInputs in;
    in.mode = 4;
    in.week = {true, false, EncodeTime(10, 30, 0), -EncodeTime(0, 30, 2)};
    EXPECT_EQ(ClockPanelText(day, in).text, QStringLiteral("A -00:30:02"));
}

// The moon's percent takes the region's decimal separator; where the system names no region
// (the "C" locale of a bare session) the interface's language does.
TEST(ClockDisplay, TheMoonsDecimalSeparator)
{
    const TFormatSettings kept = FormatSettings;
    struct Case {
        const char *locale; // empty: no region
        int language;
        const char *text;
    };
    const Case cases[] = {
        {"", LanguageEnglish, "+M 51.163%"},      {"", LanguageGerman, "+M 51,163%"},
        {"de_DE", LanguageEnglish, "+M 51,163%"}, {"en_GB", LanguageGerman, "+M 51.163%"},
    };
    for (const Case &c : cases) {
        // The language changes after InitFormatSettings has run, and the text still follows it.
        // With no region the separator is therefore chosen when the text is built, not when the
        // settings are read.
        InitFormatSettings(*c.locale ? QLocale(QString::fromLatin1(c.locale)) : QLocale::c());
        LanguageOffset = c.language;
        PanelInputs in;
        in.mode = 8;
        in.moonPercent = 51.163;
        in.moonTrend = 1;
        // An empty DisplayDay will do, as mode 8 takes its text from the moon inputs. moonTrend 1
        // puts the plus sign in front.
        EXPECT_EQ(ClockPanelText(DisplayDay{}, in).text, QString::fromLatin1(c.text)) << c.locale << c.language;
    }
    InitFormatSettings(QLocale::c());
    // Put back last, so that the C locale set up just above does not stay for later tests.
    FormatSettings = kept;
    LanguageOffset = LanguageGerman;
}

TEST(ClockDisplay, TheHintHasFiveLinesOrTheEndOfWork)
{
    LanguageOffset = LanguageGerman;
    DisplayDay day = DayAt(EncodeTime(17, 0, 0));
    // At 17:00 the day is 45 minutes past 16:15 and has 9:00 - 0:45 = 8:15 worked. The week's hour
    // is handed in, not computed from the day. CR LF parts the lines, with none after the last.
    EXPECT_EQ(ClockHint(day, true, {true, true, EncodeTime(1, 0, 0), 0}),
              "Uhrzeit: 17:00:00\r\nErlaubt bis: 18:45:00\r\nt. Überzeit: 00:45:00\r\n"
              "t. Arbeitszeit: 08:15:00\r\nw. Überzeit: 01:00:00");
    day.running = false;
    // Once the day has ended, one sentence replaces the five lines. workEndedAt carries a date as
    // well, but the sentence shows just its hour and minute.
    day.workEndedAt = EncodeDate(2026, 5, 14) + EncodeTime(16, 20, 0);
    EXPECT_EQ(ClockHint(day, true, {}), "Um 16:20 Uhr die Arbeit beendet");
}

TEST(ClockDisplay, TheStatusPictureIsChosenInItsOrder)
{
    LanguageOffset = LanguageGerman;
    struct Case {
        StatusInputs in;
        int number;
    };
    // Applies f to a default StatusInputs, so a row names just the fields it cares about.
    const auto make = [](auto f) {
        StatusInputs s;
        f(s);
        return s;
    };
    // Where several fields are set, the number fixes which one wins: the activity "Pause" gives 4
    // in spite of recording, listed reminders give 9, and a day not running gives 3 unless there
    // is a battery to show. On battery the pictures go from 10 at 14% over 13 at 50% to 16 at
    // 100%. With onMains or charging they go from 17 at 0% to 25 at 100%, and 99% still gets 24.
    const Case cases[] = {
        {make([](StatusInputs &s) { s.show = false; }), 999},
        {make([](StatusInputs &s) { s.recording = true; }), 1},
        {make([](StatusInputs &s) { s.recording = false; }), 2},
        {make([](StatusInputs &s) { s.pauseWindow = true; }), 7},
        {make([](StatusInputs &s) { s.pauseWindow = s.microPause = true; }), 8},
        {make([](StatusInputs &s) { s.miniTimerRuns = true; }), 5},
        {make([](StatusInputs &s) {
             s.recording = true;
             s.currentActivity = "Pause";
         }),
         4},
        {make([](StatusInputs &s) {
             s.recording = true;
             s.currentActivity = "NICHT VERFÜGBAR";
         }),
         6},
        {make([](StatusInputs &s) {
             s.remindersListed = true;
             s.currentActivity = "X";
             s.recording = true;
         }),
         9},
        {make([](StatusInputs &s) { s.running = false; }), 3},
        {make([](StatusInputs &s) {
             s.running = false;
             s.hasBattery = true;
             s.percent = 50;
         }),
         13},
        {make([](StatusInputs &s) {
             s.hasBattery = true;
             s.percent = 14;
         }),
         10},
        {make([](StatusInputs &s) {
             s.hasBattery = true;
             s.percent = 100;
         }),
         16},
        {make([](StatusInputs &s) {
             s.hasBattery = true;
             s.onMains = true;
             s.percent = 0;
         }),
         17},
        {make([](StatusInputs &s) {
             s.hasBattery = true;
             s.charging = true;
             s.percent = 14;
         }),
         18},
        {make([](StatusInputs &s) {
             s.hasBattery = true;
             s.onMains = true;
             s.percent = 99;
         }),
         24},
        {make([](StatusInputs &s) {
             s.hasBattery = true;
             s.onMains = true;
             s.percent = 100;
         }),
         25},
        // A critical battery wins over the pause window.
        {make([](StatusInputs &s) {
             s.pauseWindow = s.critical = s.hasBattery = true;
             s.percent = 3;
         }),
         10},
    };
    // A failure prints the row's index, counted from 0, because the inputs have no text of their
    // own.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(StatusPictureNumber(cases[i].in), cases[i].number) << i;
    EXPECT_EQ(StatusPictureName(1), "STATUS_ARBEITET");
    EXPECT_EQ(StatusPictureName(17), "STATUS_PLUGED");
    EXPECT_EQ(StatusPictureName(24), "STATUS_LOADING_6");
}

} // namespace
