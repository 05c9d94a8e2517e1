/*
 * Keeps seven day records of planned, worked and overtime for the current week and adds them up.
 * compute fills the records from three sources, chosen by whether a day lies before, on or after
 * today, while computeTotals renews just today's record between those rebuilds. Both end in
 * totals. One other month and one other year are cached between calls until forgetFiles drops them
 * or a different one is needed.
 */
#include "protocol/WeekFigures.h"

#include <cmath>

#include "foundation/Calendar.h"
#include "foundation/Durations.h"
#include "foundation/ProgramState.h"
#include "protocol/MonthFile.h"

namespace
{

// Converts to fractions of a day: 27000 seconds (7:30) become 0.3125.
TDateTime seconds(qint64 s)
{
    return double(s) / 86400.0;
}

// Worked time is rounded to the minute first, so a few stray seconds do not turn an 'F' day into a
// worked one.
bool isDayOffWithoutWork(const WeekDayRecord &r)
{
    return r.kind == u'F' && RoundToMinute(r.worked) <= 0;
}

} // namespace

// Gives the null character when the slot lies outside 1 to 38. The year of date serves to find the
// slot, so the caller must pass the model of that same year.
QChar DayKindOf(const DayKindYear &kinds, TDateTime date)
{
    const int year = YearOf(date), month = MonthOf(date);
    const int slot = DaySlot(year, month, DayOf(date));
    return slot > 0 && slot < 39 ? kinds[month][slot] : QChar();
}

void WeekFiguresBuilder::forgetFiles()
{
    m_otherMonth.reset();
    m_otherYearKinds.reset();
    m_otherYear = m_otherMonthNo = m_otherKindsYear = 0;
}

// Holds a single month, which is enough because a week touches at most two and the current one
// comes from its own grid. The pointer stays owned here and ends with the next different month or
// forgetFiles. A month that could not be read is kept as well, so its file is not tried again at
// each refresh.
const MonthGrid *WeekFiguresBuilder::monthOf(int year, int month, const DayKindYear &currentYearKinds,
                                             const MonthOptions &options)
{
    if (!m_otherMonth || m_otherYear != year || m_otherMonthNo != month) {
        m_otherMonth = std::make_unique<MonthGrid>(MonthGrid::Role::PreviousMonths);
        m_otherYear = year;
        m_otherMonthNo = month;
        BuildMonthGrid(*m_otherMonth, year, month);
        // Only read: a month in an old layout is converted when the user opens it.
        const MonthReadOutcome read =
            ReadPreviousMonthFile(*m_otherMonth, year, month, options.decimalHours, year != TodayYear);
        if (read.status == MonthReadStatus::Read)
            ComputeMonthRows(*m_otherMonth, year, month, m_otherMonth->dayCount(), currentYearKinds, options);
    }
    return m_otherMonth.get();
}

void WeekFiguresBuilder::compute(bool force, bool refresh, TDateTime now, const MonthGrid &currentMonth,
                                 const DayKindYear &currentYearKinds, const RunningDayFigures &running,
                                 const MonthOptions &options, const YearKindsLoader &loadYearKinds)
{
    const TDateTime today = std::floor(now);
    const int week = WeekOfYear(today);
    // Figures.week starts at 0, so the first call counts as a new week and fills the dates.
    const bool newWeek = week != Figures.week;
    if (newWeek || force) {
        Figures.week = week;
        forgetFiles();
        // On a Wednesday (3) this is today - 3 + 1, two days back.
        const TDateTime monday = today - DayOfWeekIso(today) + 1;
        for (int i = 1; i <= 7; ++i) {
            Figures.days[i] = WeekDayRecord{};
            Figures.days[i].date = monday + i - 1;
        }
    }
    if (!newWeek && !force && !refresh) {
        totals(now);
        return;
    }
    const int todayYear = YearOf(today), todayMonth = MonthOf(today);
    for (int i = 1; i <= 7; ++i) {
        WeekDayRecord &r = Figures.days[i];
        const TDateTime d = r.date;
        const int year = YearOf(d), month = MonthOf(d);
        // Comparing for equality works because both dates are whole numbers: today is floored and
        // the records were counted from it in whole days.
        if (d == today) {
            r.kind = DayKindOf(currentYearKinds, d);
            r.planned = running.planned;
            r.worked = running.netWorked;
            r.overtime = running.dayBalance;
        } else if (d > today) {
            QChar kind;
            if (year == todayYear) {
                kind = DayKindOf(currentYearKinds, d);
            } else if (loadYearKinds) {
                if (!m_otherYearKinds || m_otherKindsYear != year) {
                    m_otherYearKinds = std::make_unique<DayKindYear>();
                    m_otherKindsYear = year;
                    loadYearKinds(year, *m_otherYearKinds);
                }
                kind = DayKindOf(*m_otherYearKinds, d);
            }
            // Happens for a day of another year when there is no loader; its record stays as it
            // was.
            if (kind.isNull())
                continue;
            r.kind = kind;
            r.worked = r.overtime = 0;
            static const QString freeKinds = QStringLiteral("HUFKO");
            qint64 s = 0;
            // Days of the listed kinds have no planned time, nor do days whose plan is not a
            // readable time. The plan is indexed by DayOfWeek, not by the DayOfWeekIso number the
            // records use.
            r.planned =
                !freeKinds.contains(kind) && ReadTimeOfDay(options.weekdayPlan[DayOfWeek(d)].trimmed(), s)
                    ? seconds(s)
                    : 0;
        } else {
            const MonthGrid *grid = nullptr;
            if (year == todayYear && month == todayMonth) {
                grid = &currentMonth;
                r.kind = DayKindOf(currentYearKinds, d);
            } else {
                grid = monthOf(year, month, currentYearKinds, options);
                // The year model covers today's year alone. For a Monday in December seen from
                // January the kind comes from the month grid instead.
                r.kind = year == todayYear ? DayKindOf(currentYearKinds, d) : grid->rowKind(DayOf(d));
            }
            const int row = DayOf(d);
            r.worked = ParseDuration(grid->cell(row, MonthGrid::colWorked), options.decimalHours);
            r.planned = ParseDuration(grid->cell(row, MonthGrid::colPlanned), options.decimalHours);
            r.overtime = ParseDuration(grid->cell(row, MonthGrid::colOvertime), options.decimalHours);
        }
        if (isDayOffWithoutWork(r))
            r.planned = r.worked = r.overtime = 0;
    }
    totals(now);
}

bool WeekFiguresBuilder::computeTotals(TDateTime now, const DayKindYear &currentYearKinds,
                                       const RunningDayFigures &running)
{
    const TDateTime today = std::floor(now);
    // m_today.date starts at -1, so the first call fills the place; after that it is worked out
    // again when the date changes.
    if (today != m_today.date) {
        const int year = YearOf(today), month = MonthOf(today);
        m_today = {today, WeekOfYear(today), DayOfWeekIso(today), month, DaySlot(year, month, DayOf(today))};
    }
    const WeekFigures before = Figures;
    // After a change of week the records still belong to the old one until compute rebuilds them,
    // so today's figures must not go into them.
    if (Figures.week == m_today.week) {
        WeekDayRecord &r = Figures.days[m_today.weekday];
        // The kind is read every time: a day marked on the year page counts at once.
        r.kind =
            m_today.slot > 0 && m_today.slot < 39 ? currentYearKinds[m_today.month][m_today.slot] : QChar();
        r.planned = running.planned;
        r.worked = running.netWorked;
        r.overtime = running.dayBalance;
        if (isDayOffWithoutWork(r))
            r.planned = r.worked = r.overtime = 0;
    }
    totals(now);
    return !(Figures == before);
}

// Index 0 of the days is unused. The expected end is now plus all that remains of the week in one
// stretch: 38:30 planned and 30:00 worked at 9:00 give 17:30. With more worked than planned,
// remaining is negative and the end lies before now.
void WeekFiguresBuilder::totals(TDateTime now)
{
    WeekFigures &f = Figures;
    f.planned = f.worked = f.overtime = 0;
    for (int i = 1; i <= 7; ++i) {
        f.planned += f.days[i].planned;
        f.worked += f.days[i].worked;
        f.overtime += f.days[i].overtime;
    }
    f.remaining = f.planned - f.worked;
    f.overPlan = f.worked > f.planned;
    f.expectedEnd = RoundToMinute(now + f.remaining);
}
