#pragma once
// The repetitions of a planned activity and the start-end-duration rule of its times.
//
// ExpandPlanDates turns a repetition rule and the first date into the dates of the
// entries, as many as the end condition and the room left in the list allow. The day-X
// rules (monthly on day X, yearly on day X of month M) start with day X of the first
// date's month or year even when that lies before the first date; every other rule starts
// on or after it.

#include <QList>
#include <QString>
#include <array>

#include "foundation/DateTime.h"

struct PlanRepeat {
    enum Kind { Never, EveryNDays, WorkingDays, Weekly, MonthlyDay, MonthlyNth, YearlyDay, YearlyNth };
    Kind kind = Never;
    int everyDays = 1;                 // EveryNDays: 1..366
    int everyWeeks = 1;                // Weekly: 1..53
    std::array<bool, 8> weekdays{};    // Weekly: [1] Monday .. [7] Sunday (ISO numbers)
    int monthDay = 1, everyMonths = 1; // MonthlyDay: day X of every n-th month
    // MonthlyNth and YearlyNth: the ordinal 0..4 ("first" .. "fourth", "last") of a day
    // kind 0..9 (day, working day, weekend day, Sunday .. Saturday).
    int ordinal = 0, dayKind = 0;
    int everyMonthsNth = 1;     // MonthlyNth: every n-th month
    int yearDay = 1, month = 1; // YearlyDay: day X of month M (1..12); YearlyNth: month M
    enum End { AfterCount, OnDate } end = AfterCount;
    int count = 5;         // AfterCount: 1..500
    TDateTime endDate = 0; // OnDate: the last day an entry may have
};

struct PlanExpansion {
    QList<TDateTime> dates;
    bool full = false; // the list reached its maximum while expanding
};

// The dates of the entries of rule from first on; room is how many entries still fit in
// the list. Weekly without a weekday gives none.
PlanExpansion ExpandPlanDates(const PlanRepeat &rule, TDateTime first, int room);

// The candidate day of an ordinal (0..4) of a day kind (0..9) in a month; 0 when the
// ordinal or the kind is outside its list.
TDateTime NthDayOfKind(int year, int month, int ordinal, int dayKind);

// The three times of an entry: which one was edited and which one stays fixed decide the
// one that is computed. A computed start or end is limited to 00:00..23:59, a computed
// duration that is not positive is "00:00", and a time that does not read empties it.
enum class PlanTime { Start, End, Duration };
struct PlanTimes {
    QString start, end, duration;
    bool operator==(const PlanTimes &) const = default;
};
PlanTimes RecomputePlanTimes(PlanTimes times, PlanTime edited, PlanTime fixed);
