/*
 * Decides from the times, option texts and readings handed in which alert is due; raising it is
 * left to the caller. The update methods compare the present state with flags or marks in their
 * object, so the same object has to live from call to call. The free functions keep nothing
 * between calls, so holding back repeats there falls to the caller.
 */
#include "clock/MinuteChecks.h"

#include "clock/DayFigures.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/Texts.h"

namespace
{
constexpr qint64 kMinuteMs = 60000;

// The colon is swapped for the configured separator before parsing. An empty text fails without
// touching value.
bool readTime(const QString &text, TDateTime &value)
{
    QString t = text.trimmed();
    t.replace(u':', FormatSettings.TimeSeparator);
    return !t.isEmpty() && TryStrToTime(t, value);
}
} // namespace

int LatestTimeCheck::update(bool enabled, bool running, const QString &latestText, TDateTime tickNow,
                            QString *rewrite)
{
    if (!enabled || !running) {
        LatestWorkNoticeShown = LatestWorkWarningShown = false;
        return 0;
    }
    if (LatestWorkTime == 0)
        LatestWorkTime = EncodeTime(20, 0, 0);
    TDateTime t = 0;
    if (readTime(latestText, t))
        LatestWorkTime = t;
    else if (rewrite)
        *rewrite = FormatDateTime(QStringLiteral("hh:nn"), LatestWorkTime);
    const qint64 latest = ToMs(LatestWorkTime), now = ToMs(TimeOf(tickNow));
    // With 20:00 as the limit, 19:44 is quiet, 19:45 gives 11 and 19:55 gives 12. Coming back
    // here, through a later limit or a new day, re-arms both alerts.
    if (latest - 15 * kMinuteMs > now) {
        LatestWorkNoticeShown = LatestWorkWarningShown = false;
        return 0;
    }
    if (latest - 5 * kMinuteMs > now) {
        // Only the warning is re-armed: moving the limit from 20:00 to 20:10 at 19:56 stays silent
        // and warns again at 20:05.
        LatestWorkWarningShown = false;
        if (!LatestWorkNoticeShown) {
            LatestWorkNoticeShown = true;
            return 11;
        }
        return 0;
    }
    // A first call at 19:57 goes straight to 12; marking the notice too keeps 11 from following if
    // the limit then moves slightly later.
    LatestWorkNoticeShown = true;
    if (!LatestWorkWarningShown) {
        LatestWorkWarningShown = true;
        return 12;
    }
    return 0;
}

int WeekCheck::update(bool running, bool overPlan, TDateTime now, TDateTime weekEnd, int hoursBefore,
                      bool reachedOption, bool aheadOption)
{
    if (!running) {
        WeekAheadShown = WeekReachedShown = false;
        return 0;
    }
    if (overPlan) {
        WeekAheadShown = false;
        // The flag is set only with the option on, so switching it on later in this state still
        // raises the alert.
        if (reachedOption && !WeekReachedShown) {
            WeekReachedShown = true;
            return 14;
        }
        return 0;
    }
    // With a week end of Friday 16:00 and two hours' lead this holds from 14:00 on, and also after
    // 16:00 while overPlan is false.
    if (ToMs(now) >= ToMs(weekEnd) - qint64(hoursBefore) * 60 * kMinuteMs) {
        WeekReachedShown = false;
        if (aheadOption && !WeekAheadShown) {
            WeekAheadShown = true;
            return 13;
        }
        return 0;
    }
    WeekAheadShown = WeekReachedShown = false;
    return 0;
}

std::optional<PreviewAlert> DayKindPreview(TDateTime today, int todayYear, const PreviewOptions &o,
                                           const std::function<QChar(TDateTime)> &kindOf,
                                           const std::function<QString(TDateTime)> &holidayName)
{
    const bool friday = DayOfWeekIso(today) == 5;
    // One pass looks at the single day daysAhead from today; a Friday with fridayToo takes up to
    // three. With daysAhead 1 these are Saturday, Sunday and Monday, and the first day with an
    // enabled kind wins.
    for (int i = 0; i < 3; ++i) {
        const TDateTime d = DateOf(today) + o.daysAhead + i;
        const int n = i + o.daysAhead;
        if (YearOf(d) == todayYear) {
            const QString dateText =
                Format(QStringLiteral("%2.2d.%2.2d.%d"), {DayOf(d), MonthOf(d), YearOf(d)});
            const QChar kind = kindOf ? kindOf(d) : QChar();
            // n counts days from today, so Monday seen from Friday is 3. With a name, the text for
            // several days takes the number first, then the name.
            const auto alert = [&](int alertKind, int one, int many, const QString *name) {
                PreviewAlert a{alertKind, dateText, {}};
                if (!name)
                    a.text = n == 1 ? text(one) : Format(text(many), {n});
                else
                    a.text = n == 1 ? Format(text(one), {*name}) : Format(text(many), {n, *name});
                return a;
            };
            if (kind == u'H' && o.holidays) {
                const QString name = holidayName ? holidayName(d) : QString();
                return alert(6, 1228, 1229, &name);
            }
            if (kind == u'U' && o.vacation)
                return alert(5, 1230, 1231, nullptr);
            if (kind == u'F' && o.dayOff)
                return alert(7, 1232, 1233, nullptr);
            if (kind == u'R' && o.trip)
                return alert(9, 1234, 1235, nullptr);
            if (kind == u'T' && o.home)
                return alert(10, 1236, 1237, nullptr);
            if (kind == u'S' && o.training)
                return alert(8, 1238, 1239, nullptr);
        }
        if (!(friday && o.fridayToo))
            break;
    }
    return std::nullopt;
}

bool ActivityReminderDue(const QString &intervalText, TDateTime now, TDateTime activityBegin)
{
    TDateTime interval = 0;
    if (!readTime(intervalText, interval))
        interval = 0;
    const qint64 intervalMinutes = ToMs(RoundToMinute(interval)) / kMinuteMs;
    // Zero stands for unreadable text as well as 0:00; returning here keeps the modulo below from
    // dividing by zero.
    if (intervalMinutes <= 0)
        return false;
    const qint64 nowMinutes = ToMs(RoundToMinute(now)) / kMinuteMs;
    const qint64 beginMinutes = ToMs(RoundToMinute(activityBegin)) / kMinuteMs;
    if (nowMinutes <= beginMinutes)
        return false; // begun in this minute (or a begin still to come)
    // Begun at 9:10 with an interval of 0:30, this holds at 9:40 and 10:10 but not at 9:41, so a
    // minute without a call loses its reminder.
    return intervalText.trimmed() == QLatin1String("0:01") ||
           (nowMinutes - beginMinutes) % intervalMinutes == 0;
}

QString ActivityDurationWords(TDateTime duration)
{
    const qint64 minutes = qMax<qint64>(0, ToMs(RoundToMinute(duration)) / kMinuteMs);
    const qint64 h = minutes / 60, m = minutes % 60;
    QString words;
    if (h == 1)
        words += text(1407);
    else if (h > 1)
        words += QString::number(h) + u' ' + text(1408);
    // 65 minutes add a 5 here, 120 add nothing, and a total of zero still gets a 0.
    if (m == 1)
        words += text(1409);
    else if (m > 1 || (h == 0 && m == 0))
        words += QString::number(m) + u' ' + text(1410);
    return words;
}

QString MacroOfText(const QString &text)
{
    if (text.size() < 8)
        return {};
    // "Macro(Abc)" gives "Abc". A text without the prefix is kept from its start but loses its
    // last character too.
    const int at = text.indexOf(QLatin1String("Macro("));
    const QString rest = at < 0 ? text : text.mid(at + 6);
    return rest.left(rest.size() - 1);
}

std::vector<BatteryNotice> BatteryNotices::update(bool ready, int percent, bool onMains,
                                                  const BatteryOptions &o)
{
    std::vector<BatteryNotice> notices;
    if (!ready) {
        // A battery that is already full at start is not reported.
        if (onMains && percent >= o.fullPercent)
            ChargeMark = o.fullPercent;
        return notices;
    }
    if (o.lowNotice && percent <= o.lowPercent) {
        // 100 means armed. With lowPercent 15, a charge of 15 reports, 14 stays silent and 16
        // re-arms, as does switching the option off.
        if (DischargeMark == 100) {
            DischargeMark = o.lowPercent;
            notices.push_back({21, Format(text(3427), {percent}), o.lowMacro, MacroOfText(o.lowMacroText)});
        }
    } else {
        DischargeMark = 100;
    }
    if (o.fullNotice && percent >= o.fullPercent) {
        // 0 means armed; a mark set before ready silences a full battery until its charge drops
        // below fullPercent.
        if (ChargeMark == 0) {
            ChargeMark = o.fullPercent;
            notices.push_back({22, Format(text(3428), {percent}), o.fullMacro, MacroOfText(o.fullMacroText)});
        }
    } else {
        ChargeMark = 0;
    }
    return notices;
}
