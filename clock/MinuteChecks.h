#pragma once
// The decisions of the per-minute checks, each raising its alert once per state: the latest
// allowed time of day, the weekly working time, the previews of coming day kinds, the
// unchanged-activity reminder and the battery notices. Plain logic: every call takes "now".

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/DateTime.h"

// Latest allowed time of day: kind 11 from 15 minutes before, kind 12 from 5 minutes before.
class LatestTimeCheck
{
public:
    // latestText the options' time ("20:00"); an unreadable text is answered with the last good
    // value in rewrite ("hh:nn"). Returns the alert kind to raise (0 for none).
    int update(bool enabled, bool running, const QString &latestText, TDateTime tickNow,
               QString *rewrite = nullptr);
    TDateTime LatestWorkTime = 0; // time of day; 20:00 until read
    bool LatestWorkNoticeShown = false, LatestWorkWarningShown = false;
};

// Weekly working time: kind 13 when the week's end is near, kind 14 when it is reached.
class WeekCheck
{
public:
    // weekEnd the protocol's expected end of the week (a date-time); hoursBefore the options'
    // lead time. Returns the alert kind (0 for none).
    int update(bool running, bool overPlan, TDateTime now, TDateTime weekEnd, int hoursBefore,
               bool reachedOption, bool aheadOption);
    bool WeekAheadShown = false, WeekReachedShown = false;
};

struct PreviewAlert {
    int kind = 0;     // 5..10
    QString dateText; // "dd.mm.yyyy"
    QString text;     // "Morgen ist ...", "In 3 Tagen ist ..."
};

struct PreviewOptions {
    bool holidays = false, vacation = false, dayOff = false, trip = false, home = false, training = false;
    int daysAhead = 1;     // edtErinnern, 1..7
    bool fridayToo = true; // cbxSchonFreitag: a Friday looks over the weekend
    bool any() const { return holidays || vacation || dayOff || trip || home || training; }
};

// The day-kind previews: once a day, at or after the preview time.
// kindOf gives the day kind letter of a date ('H', 'U', 'F', 'R', 'T', 'S', ...), holidayName
// the name of a holiday.
std::optional<PreviewAlert> DayKindPreview(TDateTime today, int todayYear, const PreviewOptions &options,
                                           const std::function<QChar(TDateTime)> &kindOf,
                                           const std::function<QString(TDateTime)> &holidayName);

// The unchanged-activity reminder is due at every whole multiple of the interval since the
// activity's begin (both rounded to the minute), or every minute with "0:01", never in the
// minute the activity began. Counted in whole minutes, so 2:00 after a begin is exactly due.
bool ActivityReminderDue(const QString &intervalText, TDateTime now, TDateTime activityBegin);
// The duration in words for the spoken reminder: "Eine Stunde 5 Minuten ".
QString ActivityDurationWords(TDateTime duration);

struct BatteryNotice {
    int kind = 0; // 21 low, 22 full
    QString text; // text 3427 / 3428 with the percent
    bool runMacro = false;
    QString macro; // the macro of the options' text "Macro(...)"
};

struct BatteryOptions {
    bool lowNotice = false;
    int lowPercent = 15;
    bool lowMacro = false;
    QString lowMacroText;
    bool fullNotice = false;
    int fullPercent = 100;
    bool fullMacro = false;
    QString fullMacroText;
};

// The battery notices: each threshold once until the charge has left it again.
class BatteryNotices
{
public:
    // ready: the clock runs (stage 7, splash gone); else only a full battery at start is marked.
    std::vector<BatteryNotice> update(bool ready, int percent, bool onMains, const BatteryOptions &options);
    int DischargeMark = 100, ChargeMark = 0;
};

// The macro of a stored macro text: what stands after "Macro(" without the last character;
// empty for texts shorter than 8 characters.
QString MacroOfText(const QString &text);
