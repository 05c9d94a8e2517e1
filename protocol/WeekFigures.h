#pragma once
// The figures of the current ISO week that the clock window shows (the week's balance and
// worked time) and the alerts read: seven day records Monday..Sunday and their totals.
//
// The days before today come from the month grid of today's month and, for a week that
// began in the month before, from that month's file, read into a grid of the week's own;
// future days from the year model and the weekday plans; today from the running day.
// Nothing here loads a page, switches one or writes a file.

#include <QChar>
#include <array>
#include <functional>
#include <memory>

#include "foundation/DateTime.h"
#include "protocol/DayKindYear.h"
#include "protocol/DayRows.h"
#include "protocol/MonthGrid.h"

struct WeekDayRecord {
    TDateTime date = 0;
    TDateTime planned = 0, worked = 0, overtime = 0;
    QChar kind; // the day kind; character 0 while unknown
    friend bool operator==(const WeekDayRecord &, const WeekDayRecord &) = default;
};

struct WeekFigures {
    int week = 0;                        // the ISO week the records were built for; 0 before the first build
    std::array<WeekDayRecord, 8> days{}; // 1 = Monday .. 7 = Sunday
    TDateTime planned = 0, worked = 0, overtime = 0, remaining = 0, expectedEnd = 0;
    bool overPlan = false;
    friend bool operator==(const WeekFigures &, const WeekFigures &) = default;
};

// The running day as the clock window computes it.
struct RunningDayFigures {
    TDateTime planned = 0;    // PlannedWorkTime
    TDateTime netWorked = 0;  // NetWorked
    TDateTime dayBalance = 0; // DayBalance
};

class WeekFiguresBuilder
{
public:
    // The kinds of another year when the week reaches into it (the year file, read once).
    using YearKindsLoader = std::function<void(int year, DayKindYear &kinds)>;

    WeekFigures Figures;

    // Rebuilds the records when the week changed, force is set or the protocol is in view
    // (refresh); otherwise only the totals. now is a date-time; today = its date.
    void compute(bool force, bool refresh, TDateTime now, const MonthGrid &currentMonth,
                 const DayKindYear &currentYearKinds, const RunningDayFigures &running,
                 const MonthOptions &options, const YearKindsLoader &loadYearKinds);

    // Today's record from the running day, then the totals (every second). True when a
    // figure changed.
    bool computeTotals(TDateTime now, const DayKindYear &currentYearKinds, const RunningDayFigures &running);

    // Forgets the month read for the week and the other year's kinds (after the files
    // changed, e.g. a save of that month).
    void forgetFiles();

private:
    void totals(TDateTime now);
    const MonthGrid *monthOf(int year, int month, const DayKindYear &currentYearKinds,
                             const MonthOptions &options);

    std::unique_ptr<MonthGrid> m_otherMonth;
    int m_otherYear = 0, m_otherMonthNo = 0;
    std::unique_ptr<DayKindYear> m_otherYearKinds;
    int m_otherKindsYear = 0;
    // Where today lies, worked out once a day for the totals of each second: its week,
    // weekday and cell of the year's kinds.
    struct TodayPlace {
        TDateTime date = -1;
        int week = 0, weekday = 0, month = 0, slot = 0;
    } m_today;
};

// The kind of date in kinds (the model of date's year).
QChar DayKindOf(const DayKindYear &kinds, TDateTime date);
