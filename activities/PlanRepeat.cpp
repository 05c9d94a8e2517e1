#include "activities/PlanRepeat.h"

#include <algorithm>

#include "activities/PlanList.h"
#include "foundation/Calendar.h"

namespace
{
bool isWeekend(TDateTime d)
{
    return DayOfWeekIso(d) >= 6;
}

// The k-th (0..3) day counted from the first, or (4) the last counted back from the end,
// among the days of the month that pass.
template <typename Pass> TDateTime nthPassing(int year, int month, int ordinal, Pass pass)
{
    const int days = DaysInAMonth(year, month);
    if (ordinal == 4) {
        for (int d = days; d >= 1; --d)
            if (pass(EncodeDate(year, month, d)))
                return EncodeDate(year, month, d);
        return 0;
    }
    int seen = 0;
    for (int d = 1; d <= days; ++d)
        if (pass(EncodeDate(year, month, d)) && seen++ == ordinal)
            return EncodeDate(year, month, d);
    return 0;
}
} // namespace

TDateTime NthDayOfKind(int year, int month, int ordinal, int dayKind)
{
    if (ordinal < 0 || ordinal > 4 || dayKind < 0 || dayKind > 9 || DaysInAMonth(year, month) == 0)
        return 0;
    switch (dayKind) {
    case 0:
        return ordinal == 4 ? EncodeDate(year, month, DaysInAMonth(year, month))
                            : EncodeDate(year, month, ordinal + 1);
    case 1:
        return nthPassing(year, month, ordinal, [](TDateTime d) { return !isWeekend(d); });
    case 2:
        return nthPassing(year, month, ordinal, [](TDateTime d) { return isWeekend(d); });
    default:
        // Kinds 3..9 are Sunday .. Saturday, weekday numbers 1..7 from Sunday on.
        return NthWeekdayOfMonth(year, month, ordinal + 1, dayKind - 2);
    }
}

namespace
{
// The candidate of an n-th rule in the month of d, moved on by step until it is not
// before first. 0 when there is none.
template <typename Step>
TDateTime nthFrom(const PlanRepeat &r, TDateTime d, TDateTime first, int month, Step step)
{
    for (int attempt = 0; attempt < 13; ++attempt) {
        int y = 0, m = 0, day = 0;
        if (!DecodeDate(d, y, m, day))
            return 0;
        const TDateTime c = NthDayOfKind(y, month > 0 ? month : m, r.ordinal, r.dayKind);
        if (c == 0)
            return 0;
        if (c >= first)
            return c;
        d = step(c);
    }
    return 0;
}

// Day X of the month (or, with month > 0, of month M in the year) of d, moving on by
// step while the day does not exist; 0 after more than 12 failed attempts or once d lies
// after the end date.
template <typename Step> TDateTime dayFrom(const PlanRepeat &r, TDateTime d, int x, int month, Step step)
{
    for (int attempt = 0; attempt < 13; ++attempt) {
        TDateTime c = 0;
        int y = 0, m = 0, day = 0;
        if (!DecodeDate(d, y, m, day))
            return 0;
        if (TryEncodeDate(y, month > 0 ? month : m, x, c))
            return c;
        const TDateTime next = step(d);
        if (next == d)
            return 0;
        d = next;
        if (r.end == PlanRepeat::OnDate && d > Int(r.endDate))
            return d;
    }
    return 0;
}
} // namespace

PlanExpansion ExpandPlanDates(const PlanRepeat &rule, TDateTime first, int room)
{
    PlanExpansion out;
    first = Int(first);
    const int limit = std::max(0, room);
    const bool byDate = rule.end == PlanRepeat::OnDate;
    const TDateTime endDate = Int(rule.endDate);
    if (rule.kind == PlanRepeat::Weekly &&
        std::none_of(rule.weekdays.begin() + 1, rule.weekdays.end(), [](bool b) { return b; }))
        return out;
    TDateTime d = first;
    bool added = false;
    int i = 0;
    while (true) {
        // The next date by the rule; 0 stops.
        switch (rule.kind) {
        case PlanRepeat::Never:
            d = first;
            break;
        case PlanRepeat::EveryNDays:
            d = first + double(i) * std::max(1, rule.everyDays);
            break;
        case PlanRepeat::WorkingDays:
            if (added)
                d += 1;
            while (isWeekend(d))
                d += 1;
            break;
        case PlanRepeat::Weekly: {
            const int extra = (std::max(1, rule.everyWeeks) - 1) * 7;
            auto advance = [&] {
                d += 1;
                if (DayOfWeekIso(d) == 1)
                    d += extra;
            };
            if (added)
                advance();
            while (!rule.weekdays[DayOfWeekIso(d)])
                advance();
            break;
        }
        case PlanRepeat::MonthlyDay: {
            const int n = std::max(1, rule.everyMonths);
            if (added)
                d = AddMonths(n, d);
            d = dayFrom(rule, d, rule.monthDay, 0, [n](TDateTime x) { return AddMonths(n, x); });
            break;
        }
        case PlanRepeat::MonthlyNth: {
            const int n = std::max(1, rule.everyMonthsNth);
            if (added)
                d = AddMonths(n, d);
            d = nthFrom(rule, d, first, 0, [n](TDateTime x) { return AddMonths(n, x); });
            break;
        }
        case PlanRepeat::YearlyDay:
            if (added)
                d = AddYears(1, d);
            d = dayFrom(rule, d, rule.yearDay, rule.month, [](TDateTime x) { return AddYears(1, x); });
            break;
        case PlanRepeat::YearlyNth:
            if (added)
                d = AddYears(1, d);
            d = nthFrom(rule, d, first, rule.month, [](TDateTime x) { return AddYears(1, x); });
            break;
        }
        added = false;
        if (d <= 0 || !IsValidDateTime(d) || d > MaxDateTime - 1)
            break;
        if (rule.kind != PlanRepeat::Never && byDate && d > endDate)
            break;
        if (out.dates.size() >= limit) {
            out.full = true;
            break;
        }
        out.dates << d;
        ++i;
        added = true;
        if (out.dates.size() >= limit) {
            out.full = true;
            break;
        }
        if (rule.kind == PlanRepeat::Never)
            break;
        if (!byDate && i >= std::max(1, rule.count))
            break;
        if (byDate && d >= endDate)
            break;
    }
    return out;
}

namespace
{
bool readTime(const QString &t, int &m)
{
    return ReadPlanTime(t, m);
}
QString clampTime(int m)
{
    return PlanTimeText(std::clamp(m, 0, MinsPerDay - 1));
}
} // namespace

PlanTimes RecomputePlanTimes(PlanTimes t, PlanTime edited, PlanTime fixed)
{
    // The time computed is the one neither edited nor fixed; when the edited time is the
    // fixed one, the duration follows (or, for an edited duration, the end).
    PlanTime computed = PlanTime::Duration;
    for (PlanTime c : {PlanTime::Start, PlanTime::End, PlanTime::Duration})
        if (c != edited && c != fixed)
            computed = c;
    if (edited == fixed)
        computed = edited == PlanTime::Duration ? PlanTime::End : PlanTime::Duration;
    int s = 0, e = 0, d = 0;
    switch (computed) {
    case PlanTime::Duration:
        t.duration =
            readTime(t.start, s) && readTime(t.end, e) ? PlanTimeText(std::max(0, e - s)) : QString();
        break;
    case PlanTime::End:
        t.end = readTime(t.start, s) && readTime(t.duration, d) ? clampTime(s + d) : QString();
        break;
    case PlanTime::Start:
        t.start = readTime(t.end, e) && readTime(t.duration, d) ? clampTime(e - d) : QString();
        break;
    }
    return t;
}
