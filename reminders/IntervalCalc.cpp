/*
 * Works out the next date of a recurring task by passing a candidate date through a fixed chain of
 * rules. RuleChainSteps runs the chain and keeps the date after each step; NextRuleDate takes the
 * last one. Each rule after the step is measured against the same basis, so a candidate that lies
 * after the basis stays after it to the end. The absence parts read an AbsenceTable, which
 * LoadAbsenceTable has to fill beforehand; with an empty table they do nothing.
 */
#include "reminders/IntervalCalc.h"

#include <QFileInfo>

#include "foundation/Calendar.h"
#include "foundation/FileCopy.h"
#include "protocol/DayKindYear.h"
#include "protocol/YearGrid.h"

namespace
{
// Minutes of the time of day, so that comparisons do not depend on rounding noise.
int minuteOfDay(TDateTime value)
{
    // Rounding can reach the full day: 23:59:40 gives 1440, which the remainder turns into 0, so
    // the result stays within 0..1439.
    return int(Round(TimeOf(value) * MinsPerDay)) % MinsPerDay;
}

TDateTime dayStart(int year, int month, int day)
{
    return EncodeDate(year, month, day);
}

// Moves date by whole days (step +1 or -1) while the day kind does not satisfy the mode.
// Outside the table nothing is known and nothing moves.
TDateTime absenceWalk(TDateTime date, int step, bool onlyOn, const QString &letters,
                      const AbsenceTable &table)
{
    // Indexes start at 1, so 3 January of the first year is 3. If 3 and 4 January are absences to
    // avoid, a forward walk ends with shift 2 on 5 January.
    const int index = int(DateOf(date) - table.firstDay()) + 1;
    int shift = 0;
    while (index + shift >= 1 && index + shift <= table.size()) {
        const QChar kind = table.at(index + shift);
        // A day without data counts as not chosen: it ends a walk that avoids absences, but a walk
        // looking for one goes on past it and, finding none, stops one day outside the table.
        const bool chosen = !kind.isNull() && letters.contains(kind);
        if (onlyOn ? chosen : !chosen)
            break;
        shift += step;
    }
    return date + shift;
}
} // namespace

TDateTime AbsenceTable::firstDay() const
{
    return dayStart(firstYear, 1, 1);
}

// This is midnight at the start of 31 December, so 31 December 08:00 already compares greater; a
// comparison by day needs DateOf first.
TDateTime AbsenceTable::lastDay() const
{
    return dayStart(secondYear, 12, 31);
}

bool LoadAbsenceTable(AbsenceTable &table, TDateTime now, bool checkFiles)
{
    bool load[2] = {false, false};
    const int year = YearOf(now);
    if (table.firstYear != year) {
        table.firstYear = year;
        table.secondYear = year + 1;
        table.firstCount = IsLeapYear(year) ? 366 : 365;
        table.secondCount = IsLeapYear(year + 1) ? 366 : 365;
        table.kinds = QString(table.size(), QChar());
        load[0] = load[1] = true;
    }
    bool changed = false;
    const int years[2] = {table.firstYear, table.secondYear};
    for (int i = 0; i < 2; ++i) {
        const QString name = YearFilePath(years[i]);
        if (!checkFiles || !QFileInfo::exists(name))
            continue;
        const QString stamp = RowDateTimeSeconds(GetFileDateTime(name));
        if (stamp != table.fileDates[i]) {
            table.fileDates[i] = stamp;
            load[i] = true;
            changed = true;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (!load[i])
            continue;
        // The second year follows directly on the first: after 365 days its 1 January has offset
        // 365, which is index 366.
        const int offset = i == 0 ? 0 : table.firstCount;
        const int count = i == 0 ? table.firstCount : table.secondCount;
        // A missing file leaves its year without data.
        if (!QFileInfo::exists(YearFilePath(years[i]))) {
            for (int d = 0; d < count; ++d)
                table.kinds[offset + d] = QChar();
            continue;
        }
        DayKindYear kinds;
        LoadYearKinds(years[i], kinds);
        int d = 0;
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= DaysInAMonth(years[i], month); ++day, ++d)
                table.kinds[offset + d] = kinds[month][DaySlot(years[i], month, day)];
    }
    return changed;
}

TDateTime IntervalStep(int count, int unit, bool keepTime, TDateTime timeOfDay, TDateTime basis)
{
    if (unit == StepHours) {
        const TDateTime d = basis + double(count) / HoursPerDay;
        if (keepTime)
            return d;
        // A time of day already passed at d, compared by minute, moves to the next day: 10:00 plus
        // 5 hours gives 15:00, so 14:00 falls on the next day, 16:00 on the same one.
        const TDateTime day = minuteOfDay(d) > minuteOfDay(timeOfDay) ? DateOf(d) + 1 : DateOf(d);
        return ComposeDateTime(day, TimeOf(timeOfDay));
    }
    // The time is set before the step is added. With a count of 0 this is the whole result, and it
    // can lie before the basis.
    TDateTime d = keepTime ? basis : ComposeDateTime(DateOf(basis), TimeOf(timeOfDay));
    if (count > 0 && unit <= StepYears) {
        switch (unit) {
        case StepDays:
            d += count;
            break;
        case StepWeeks:
            d += 7.0 * count;
            break;
        case StepMonths:
            d = AddMonths(count, d);
            break;
        case StepQuarters:
            d = AddMonths(3 * count, d);
            break;
        case StepYears:
            d = AddYears(count, d);
            break;
        default:
            break;
        }
    }
    return d;
}

TDateTime ApplyMonthRule(int month, bool withinYear, bool earlier, TDateTime basis, TDateTime candidate)
{
    if (month < 1 || month > 13 || month == MonthOf(candidate))
        return candidate;
    TDateTime d = candidate;
    if (month == 13) {
        d = AddMonths(earlier ? -1 : 1, candidate);
    } else if (withinYear) {
        const int year = YearOf(candidate);
        // The day is cut to the length of the target month: 31 May moved to month 4 becomes 30
        // April.
        d = ComposeDateTime(dayStart(year, month, qMin(DayOf(candidate), DaysInAMonth(year, month))),
                            TimeOf(candidate));
    } else {
        for (int k = 1; k <= 12; ++k) {
            // Each try counts from the candidate, not from the try before. From November, month 2
            // is reached at k = 3 going forward and at k = 9 going back.
            d = AddMonths(earlier ? -k : k, candidate);
            if (MonthOf(d) == month)
                break;
        }
    }
    return d > basis ? d : candidate;
}

TDateTime ApplyDayRule(int day, bool withinMonth, bool earlier, TDateTime basis, TDateTime candidate)
{
    const int cday = DayOf(candidate);
    if (day < 1 || day > 31 || day == cday)
        return candidate;
    TDateTime month = FirstDayOfMonth(candidate);
    // The month is moved from its first day, which every month has. Going earlier from 10 March,
    // day 25 means 25 February; going later from 20 March, day 5 means 5 April.
    if (!withinMonth) {
        if (earlier && day > cday)
            month = AddMonths(-1, month);
        else if (!earlier && day < cday)
            month = AddMonths(1, month);
    }
    const int y = YearOf(month), m = MonthOf(month);
    const TDateTime d = ComposeDateTime(dayStart(y, m, qMin(day, DaysInAMonth(y, m))), TimeOf(candidate));
    return d > basis ? d : candidate;
}

QString AbsenceLetters(bool h, bool u, bool f, bool r, bool t, bool o, bool s, bool k)
{
    QString letters;
    // The parameter o comes before s and k, but its letter is added last. All eight are bool, so
    // the compiler does not notice arguments in the wrong order.
    const std::pair<bool, char> kinds[] = {{h, 'H'}, {u, 'U'}, {f, 'F'}, {r, 'R'},
                                           {t, 'T'}, {s, 'S'}, {k, 'K'}, {o, 'O'}};
    for (const auto &[on, letter] : kinds)
        if (on)
            letters += QLatin1Char(letter);
    return letters;
}

bool MatchesWeekdayKind(TDateTime date, int kind)
{
    const int dow = DayOfWeek(date); // 1 = Sunday
    switch (kind) {
    case 0:
        return true;
    case 1:
        return dow >= 2 && dow <= 6;
    case 2:
        return dow == 1 || dow == 7;
    default:
        // Kind 6 compares with day 4, Wednesday. A kind outside 0..9 matches no day, so the search
        // loops would not end without the range checks ahead of them.
        return dow == kind - 2;
    }
}

TDateTime ApplyWeekdayRuleWithAbsences(int count, int kind, bool earlier, bool keepWeekday, bool onlyOn,
                                       const QString &letters, const AbsenceTable &table, TDateTime basis,
                                       TDateTime candidate)
{
    if (count <= 0 || kind < 0 || kind > 9)
        return candidate;
    const int step = earlier ? -1 : 1;
    // Without a chosen absence kind there is nothing to avoid or to look for: the absence
    // part is off (a walk for "only on" would otherwise run off the end of the table).
    const bool withAbsences = keepWeekday && !letters.isEmpty() && table.size() > 0;
    TDateTime d = candidate;
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            d += step;
        bool moved = false;
        // An absence walk can land on the wrong kind of weekday, so both searches repeat until the
        // walk no longer moves. For the second Monday..Friday day from a Friday, with the next
        // Monday an absence to avoid, round 2 goes over Saturday and Monday to Tuesday.
        do {
            while (!MatchesWeekdayKind(d, kind))
                d += step;
            moved = false;
            if (withAbsences && d >= table.firstDay() && d < table.lastDay()) {
                const TDateTime walked = absenceWalk(d, step, onlyOn, letters, table);
                moved = walked != d;
                d = walked;
            }
        } while (moved);
    }
    return d > basis ? d : candidate;
}

TDateTime ApplyAbsenceRule(int weekdayCount, bool keepWeekday, bool onlyOn, bool earlier,
                           const QString &letters, const AbsenceTable &table, TDateTime basis,
                           TDateTime candidate)
{
    // With keepWeekday and a weekday count, the first weekday rule has already dealt with the
    // absences; another walk here could leave the weekday it found.
    if ((keepWeekday && weekdayCount != 0) || letters.isEmpty() || table.size() == 0)
        return candidate;
    TDateTime d = candidate;
    int step = 1;
    if (earlier) {
        step = -1;
        // A date beyond the table stays where it is: nothing is known about its days, and
        // pulling it back to the table's end would lose the date and its time of day.
        if (DateOf(d) > table.lastDay())
            return candidate;
    } else if (DateOf(d) < table.firstDay()) {
        // Likewise a date before the table, going forward.
        return candidate;
    }
    d = absenceWalk(d, step, onlyOn, letters, table);
    return d > basis ? d : candidate;
}

TDateTime ApplyWeekdayRule(int count, int kind, bool earlier, TDateTime basis, TDateTime candidate)
{
    if (count <= 0 || kind < 0 || kind > 9)
        return candidate;
    const int step = earlier ? -1 : 1;
    TDateTime d = candidate;
    // A matching candidate is itself the first hit. From a Wednesday, count 2 with kind 3 finds
    // the Sunday 4 days on, then the one 11 days on.
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            d += step;
        while (!MatchesWeekdayKind(d, kind))
            d += step;
    }
    return d > basis ? d : candidate;
}

std::array<TDateTime, 7> RuleChainSteps(const TaskInterval &r, const AbsenceTable &table, TDateTime basis)
{
    // Example: from Monday 3 March 2025 a step of one week gives 10 March, day 31 makes it 31
    // March, and a second weekday rule with count 1 and kind 2 ends on Saturday 5 April.
    std::array<TDateTime, 7> steps{};
    steps[0] = basis;
    TDateTime time = 0;
    ParseClockTime(r.timeOfDay, time);
    steps[1] = IntervalStep(r.stepCount, r.stepUnit, r.keepTime, time, basis);
    steps[2] = ApplyMonthRule(r.month, r.monthWithinYear, r.monthEarlier, basis, steps[1]);
    steps[3] = ApplyDayRule(r.day, r.dayWithinMonth, r.dayEarlier, basis, steps[2]);
    const QString letters =
        AbsenceLetters(r.holidays, r.vacation, r.dayOff, r.trip, r.homeWork, r.other, r.training, r.sick);
    steps[4] = ApplyWeekdayRuleWithAbsences(r.weekday1Count, r.weekday1Kind, r.weekday1Earlier, r.keepWeekday,
                                            r.onlyOnAbsence, letters, table, basis, steps[3]);
    steps[5] = ApplyAbsenceRule(r.weekday1Count, r.keepWeekday, r.onlyOnAbsence, r.absenceEarlier, letters,
                                table, basis, steps[4]);
    steps[6] = ApplyWeekdayRule(r.weekday2Count, r.weekday2Kind, r.weekday2Earlier, basis, steps[5]);
    return steps;
}

TDateTime NextRuleDate(const TaskInterval &r, const AbsenceTable &table, TDateTime basis)
{
    return RuleChainSteps(r, table, basis)[6];
}
