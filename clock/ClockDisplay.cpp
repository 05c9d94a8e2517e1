/*
 * Turns the running day's figures into what the clock shows: closing-time stage with gauge and
 * alerts, panel text, hint and status picture. DisplayDayOf takes a plain snapshot of the
 * ClockDay, and the functions taking a DisplayDay work on that copy alone. ClosingStates is the
 * part with memory: its update compares each snapshot with the one before, so it has to see them
 * in time order. The panel text and the hint take the past-closing state as an input and do not
 * work it out themselves.
 */
#include "clock/ClockDisplay.h"

#include <cmath>

#include "clock/ClockDay.h"
#include "clock/DayFigures.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/FormatRegion.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"

namespace
{
constexpr qint64 kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute;

// Rounds to the nearest minute, halves away from zero: 89999 ms give 1, 90000 ms give 2.
int minutesOf(qint64 ms)
{
    return int(std::llround(double(ms) / kMinute));
}

// The sign is dropped here, so a caller that can have a negative value must show it through its
// label or a minus of its own.
QString hms(TDateTime t)
{
    return FormatTimeHms(std::fabs(t));
}

QString durationHms(TDateTime t)
{
    return FormatDuration(QStringLiteral("hh:nn:ss"), std::fabs(t));
}
} // namespace

// The figures come from the last per-second update that computed them. After the work has ended
// they normally stand still while tickNow and awayNow go on, so check running before using them.
DisplayDay DisplayDayOf(const ClockDay &day, BreakRuleKind rule)
{
    const DayFigures &f = day.figures();
    DisplayDay d;
    d.running = day.workDayRunning();
    d.tickNow = day.tickNow();
    d.workStart = day.workStart();
    d.planned = day.planned();
    d.breakToday = day.breakToday();
    d.awayNow = day.awayNow();
    d.closingTime = f.closingTime;
    d.allowedUntil = f.allowedUntil;
    d.dayBalance = f.dayBalance;
    d.netWorked = f.netWorked;
    d.presence = f.presence;
    d.workEndedAt = day.workEndedAt();
    d.rule = rule;
    return d;
}

// Keeps the range at least one minute wide, so 480 to 480 becomes 480 to 481. The range is also
// remembered, because update reuses it while the worked time stands still. The position is passed
// on unclamped.
void ClosingStates::setGauge(ClosingStateResult &r, int min, int max, int pos)
{
    if (max <= min)
        max = min + 1;
    m_gaugeMin = r.gaugeMin = min;
    m_gaugeMax = r.gaugeMax = max;
    r.gaugePos = pos;
}

// Picks the stage and queues an alert number only on entering it; the Shown flags carry that from
// call to call. An ended day returns early and leaves flags and last values untouched.
ClosingStateResult ClosingStates::update(const DisplayDay &day)
{
    ClosingStateResult r;
    if (!day.running) {
        r.gaugeVisible = false;
        return r;
    }
    const qint64 now = ToMs(day.tickNow), start = ToMs(day.workStart), brk = ToMs(day.breakToday),
                 away = ToMs(day.awayNow), planned = ToMs(day.planned), closing = ToMs(day.closingTime);
    // At 17:00, with a start at 8:00, a break of 0:45 and no absence, net is 8:15; against a plan
    // of 8:00 diff is +0:15.
    const qint64 net = now - start - brk - away, diff = net - planned;
    const bool fixed = day.rule == BreakRuleKind::Fixed;
    const qint64 lastNet = ToMs(LastNetWorked);
    // The absence is taken off the position and also off the gauge's end before closing, so both
    // stay on the same scale.
    const int pos = minutesOf(now - away);

    if (closing > now) {
        r.colour = PanelColour::Normal;
        ClosingAlertShown = AlarmActive = PreWarningShown = false;
        setGauge(r, minutesOf(start), minutesOf(closing - away), pos);
        // Exactly 15 minutes still counts as near. Each side clears the other's flag, so moving
        // out of the near range and back, for example by a changed plan, raises the alert again.
        if (std::llabs(diff) > 15 * kMinute) {
            AnnouncementShown = false;
            r.closeNotice = true;
            if (!NormalAlertShown) {
                NormalAlertShown = true;
                r.alerts.push_back(0);
            }
        } else {
            if (!AnnouncementShown) {
                AnnouncementShown = true;
                r.alerts.push_back(1);
            }
            NormalAlertShown = false;
        }
    } else {
        NormalAlertShown = false;
        r.pastClosing = true;
        // Net work of 9:54:30 with the fixed rule, else 10:09:30. Both lie 5:30 minutes before the
        // end of the gauge set below.
        const qint64 warning =
            fixed ? 9 * kHour + 54 * kMinute + 30 * kSecond : 10 * kHour + 9 * kMinute + 30 * kSecond;
        // The display's second can change before the tick's moment is read anew; the same
        // moment again keeps the last verdict, so the alarm does not end and start again.
        const bool grows = now == m_lastNow ? m_lastGrew : diff != 0 && net > lastNet;
        m_lastGrew = grows;
        // The alarm marks the two lower stages as shown too, so they are not announced after it.
        if (grows && net >= warning) {
            r.alarm = true;
            if (!AlarmActive) {
                ClosingAlertShown = AlarmActive = PreWarningShown = true;
                r.alerts.push_back(4);
            }
            r.gaugeVisible = false;
            r.colour = PanelColour::Alarm;
            // Swaps on every second alarm run, which makes the panel blink at the pace of the
            // calls.
            if (++AlarmBlink >= 2) {
                r.swapped = true;
                AlarmBlink = 0;
            }
        } else if (grows) {
            AlarmActive = false;
            // With a start at 8:00 and a break of 0:45 the gauge ends at 18:45 for the fixed rule,
            // else at 19:00. The position reaches that end when net is 10:00 or 10:15.
            setGauge(r, minutesOf(start), minutesOf(start + brk + 10 * kHour + (fixed ? 0 : 15 * kMinute)),
                     pos);
            // 9:44:30 or 9:59:30, in both cases ten minutes before the alarm threshold.
            const qint64 preWarning =
                fixed ? 10 * kHour - 15 * kMinute - 30 * kSecond : 10 * kHour - 30 * kSecond;
            if (net < preWarning) {
                PreWarningShown = false;
                r.colour = PanelColour::Closing;
                if (!ClosingAlertShown) {
                    ClosingAlertShown = true;
                    r.alerts.push_back(2);
                }
            } else {
                r.colour = PanelColour::Alarm;
                if (!PreWarningShown) {
                    PreWarningShown = true;
                    r.alerts.push_back(3);
                }
            }
        } else {
            // The time stands still (an absence, a clock set back): the alarm ends with it.
            PreWarningShown = AlarmActive = false;
            r.colour = PanelColour::Closing;
            // Only the position moves; the range is the last one set.
            setGauge(r, m_gaugeMin, m_gaugeMax, pos);
            if (!ClosingAlertShown) {
                ClosingAlertShown = true;
                r.alerts.push_back(2);
            }
        }
    }
    // Stored before closing time as well, so the first run past it already has a value to compare
    // with.
    LastNetWorked = FromMs(net);
    m_lastNow = now;
    LastDayDiff = FromMs(diff);
    return r;
}

// Each channel must be 239 or less for a white background. Pure yellow has red at 255 and so gets
// the panel colour.
QColor GaugeBackground(const QColor &gauge, const QColor &panel)
{
    const bool farFromWhite =
        255 - gauge.red() >= 16 && 255 - gauge.green() >= 16 && 255 - gauge.blue() >= 16;
    return farFromWhite ? QColor(Qt::white) : panel;
}

// The returned mode names what is really shown when a fallback applies, and modeAfterTimer becomes
// -1 once it is used up.
PanelText ClockPanelText(const DisplayDay &day, const PanelInputs &in)
{
    PanelText p;
    p.mode = in.mode;
    p.modeAfterTimer = in.modeAfterTimer;
    const auto moon = [&] {
        p.mode = 8;
        const QString sign = in.moonTrend > 0   ? QStringLiteral("+")
                             : in.moonTrend < 0 ? QStringLiteral("-")
                                                : QString();
        // Limits sit where rounding would add a digit, keeping the number six characters wide:
        // 9.9999, 10.000, 99.999, 100.00.
        const int decimals = in.moonPercent < 9.99995 ? 4 : in.moonPercent < 99.9995 ? 3 : 2;
        // A system without a region has no decimal separator of its own: the language of the
        // interface names it then (a comma in an English text reads as a list).
        TFormatSettings fs = FormatSettings;
        if (!FormatsFromRegion())
            fs.DecimalSeparator = LanguageOffset == LanguageEnglish ? u'.' : u',';
        QString shown;
        TryFormat(QStringLiteral("%s %5.*f%s"), {sign + text(1323), decimals, in.moonPercent, "%"}, shown, fs);
        return shown;
    };
    const auto battery = [&] {
        // Must come before the mode is set to 7, since moon reports mode 8.
        if (!in.hasBattery)
            return moon();
        p.mode = 7;
        return text(1329) + Format(QStringLiteral(" %d%%"), {in.batteryPercent});
    };
    int mode = in.mode;
    // Mode 6 is refused as the mode to return to, as it would lead back to the expired timer. A
    // restored 7 or 8 is handled by the checks that follow.
    if (mode == 6 && in.miniTimerLeft <= 0) {
        // The mini-timer has run out: back to the mode it interrupted, else battery or moon.
        if (in.modeAfterTimer >= 0 && in.modeAfterTimer <= 8 && in.modeAfterTimer != 6) {
            mode = p.mode = in.modeAfterTimer;
            p.modeAfterTimer = -1;
        } else {
            p.text = battery();
            return p;
        }
    }
    if (mode == 7) {
        p.text = battery();
        return p;
    }
    if (mode == 8) {
        p.text = moon();
        return p;
    }
    // Battery and moon are already dealt with, so they stay visible on an ended day, while the
    // other modes give way to the time. The requested mode is still returned unchanged.
    if (!day.running || mode <= 0 || mode > 8) {
        p.text = hms(day.tickNow);
        return p;
    }
    switch (mode) {
    case 1:
        p.text = text(in.pastClosing ? 1318 : 1317) + hms(day.dayBalance);
        break;
    case 2:
        // Presence of 0:30 with a break of 0:45 gets the minus, and so does presence equal to the
        // break.
        p.text = text(1319) + (day.presence > day.breakToday ? QStringLiteral(" ") : QStringLiteral("-")) +
                 hms(day.netWorked);
        break;
    case 3:
        p.text = in.week.overPlan ? text(1325) + durationHms(in.week.balance)
                                  : text(1324) + durationHms(in.week.balance);
        break;
    case 4:
        // Negative early in a week that began with a minus: the sign stays.
        p.text =
            text(1326) + QStringLiteral(" ") + FormatDuration(QStringLiteral("hh:nn:ss"), in.week.worked);
        break;
    case 5:
        p.text = in.pastClosing ? text(1321) + hms(day.allowedUntil) : text(1320) + hms(day.closingTime);
        break;
    case 6:
        p.text = text(1322) + durationHms(in.miniTimerLeft);
        break;
    default:
        p.text = hms(day.tickNow);
    }
    return p;
}

QString ClockHint(const DisplayDay &day, bool pastClosing, const WeekValues &week)
{
    if (!day.running)
        return Format(text(1327), {FormatDateTime(QStringLiteral("hh:nn"), day.workEndedAt)});
    const QString sep = QStringLiteral(": "), crlf = QStringLiteral("\r\n");
    // The minus is part of the separator, because hms shows the figure without its sign.
    return text(1306) + sep + hms(day.tickNow) + crlf + //
           text(pastClosing ? 1311 : 1310) + sep + hms(pastClosing ? day.allowedUntil : day.closingTime) +
           crlf + text(pastClosing ? 1308 : 1307) + sep + hms(day.dayBalance) + crlf + //
           text(1309) + (day.presence <= day.breakToday ? QStringLiteral(": -") : sep) + hms(day.netWorked) +
           crlf + text(week.overPlan ? 1315 : 1314) + sep + durationHms(week.balance);
}

// The first match wins: pause window, mini-timer, activity, reminders. A battery picture then
// replaces 1, 2 and 3, or whichever was chosen when the state is critical, provided there is a
// battery.
int StatusPictureNumber(const StatusInputs &in)
{
    if (!in.show)
        return 999;
    int n = in.recording ? 1 : 2;
    bool batteryChoice = false;
    if (in.pauseWindow) {
        n = in.microPause ? 8 : 7;
    } else if (in.miniTimerRuns) {
        n = 5;
    } else if (in.running) {
        if (in.recording && in.currentActivity == text(305))
            n = 4;
        else if (in.recording && in.currentActivity == text(306))
            n = 6;
        else if (in.remindersListed)
            n = 9;
    } else if (in.remindersListed) {
        n = 9;
    } else {
        n = 3;
        batteryChoice = true;
    }
    if (n == 1 || n == 2 || in.critical)
        batteryChoice = true;
    if (!batteryChoice || !in.hasBattery)
        return n;
    const int p = in.percent;
    if (in.onMains || in.charging) {
        if (p <= 0)
            return 17;
        if (p >= 100)
            return 25;
        // Upper bounds, inclusive: 14 percent gives 18, 15 gives 19, 50 gives 21 and 99 gives 24.
        static const int upTo[] = {14, 29, 43, 57, 71, 86, 99};
        for (int i = 0; i < 7; ++i)
            if (p <= upTo[i])
                return 18 + i;
        return 25;
    }
    // On battery 50 percent gives 13, and from 87 upwards it is 16, full charge included.
    static const int upTo[] = {14, 29, 43, 57, 71, 86};
    for (int i = 0; i < 6; ++i)
        if (p <= upTo[i])
            return 10 + i;
    return 16;
}

// The ranges must stay in step with StatusPictureNumber. A number outside them, such as 999 for a
// hidden picture, gives an empty name.
QString StatusPictureName(int number)
{
    static const char *const names[] = {"STATUS_ARBEITET",   "STATUS_AWARD",   "STATUS_ABWESEND",
                                        "STATUS_PAUSE",      "STATUS_TIMER",   "STATUS_KEINE_AKT",
                                        "STATUS_KAFFEPAUSE", "STATUS_ERHOLEN", "STATUS_ERINNERN"};
    if (number >= 1 && number <= 9)
        return QLatin1String(names[number - 1]);
    if (number >= 10 && number <= 16)
        return QStringLiteral("STATUS_LOAD_%1").arg(number - 10);
    if (number == 17)
        return QStringLiteral("STATUS_PLUGED");
    if (number >= 18 && number <= 24)
        return QStringLiteral("STATUS_LOADING_%1").arg(number - 18);
    if (number == 25)
        return QStringLiteral("STATUS_FULL");
    return {};
}
