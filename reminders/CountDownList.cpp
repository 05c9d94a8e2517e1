/*
 * Turns editor values into count-down rows and rules, and orders the rows by column.
 * WriteCountDownRow stores the target as text in sub-item 1, and CountDownTarget reads it back
 * from there, so both must keep to the same format. The comparisons and the sort take the target
 * from that text through targetOr0.
 */
#include "reminders/CountDownList.h"

#include <algorithm>

#include "foundation/Calendar.h"
#include "foundation/ProgramState.h"

namespace
{
constexpr int CountDownRowSubItems = 7;

// Comparisons to the millisecond: a target built from a date and a time differs from the
// same minute built otherwise in its last bits.
qint64 targetMs(TDateTime value)
{
    return qint64(std::llround(value * MSecsPerDay));
}

TDateTime targetOr0(const ListViewItem &row)
{
    TDateTime t = 0;
    return CountDownTarget(row, t) ? t : 0;
}

int sign(qint64 v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}
} // namespace

CountDownStageChoice CountDownStagesAvailable(TDateTime target, TDateTime now)
{
    // Strictly later than now is required. For a target at 10:30 and now 10:29:30, the minute
    // stage (10:29) is past and not offered, while the expiry still is.
    const qint64 n = targetMs(now);
    const TDateTime before[CountDownStages] = {
        target - 1.0 / MinsPerDay, target - 1.0 / HoursPerDay, target - 1, target - 7,
        AddMonths(-1, target),     AddYears(-1, target)};
    CountDownStageChoice c;
    for (int s = 0; s < CountDownStages; ++s)
        c.stages[s] = targetMs(before[s]) > n;
    c.expiry = targetMs(target) > n;
    return c;
}

CountDownInterval CountDownIntervalOf(const CountDownEditorState &state,
                                      const CountDownStageChoice &available)
{
    CountDownInterval rule;
    rule.remindAtExpiry = available.expiry && state.expiryTicked;
    // Availability wins over the tick: a box ticked earlier whose stage has since passed yields 0.
    for (int s = 0; s < CountDownStages; ++s)
        rule.stages[s] = available.stages[s] && state.ticked[s] ? state.values[s] : 0;
    return rule;
}

void WriteCountDownRow(ListViewItem &row, const QString &description, TDateTime target,
                       const QString &interval)
{
    row.caption = description.trimmed();
    // A fresh list of seven empty texts drops whatever the row held, so only indexes 0, 1 and 4
    // are filled afterwards.
    row.subItems = QStringList(CountDownRowSubItems, QString());
    row.subItems[0] = ShortDayNames[DayOfWeekIso(target)];
    row.subItems[1] = RowDateTime(target);
    row.subItems[4] = interval;
    row.imageIndex = -1;
    row.checked = false;
}

bool CountDownTarget(const ListViewItem &row, TDateTime &target)
{
    return ParseRowDateTime(row.subItems.value(1), target);
}

int CompareCountDownRows(const ListViewItem &a, const ListViewItem &b, int column)
{
    switch (column) {
    case 0:
        return sign(a.caption.compare(b.caption, Qt::CaseInsensitive));
    case 1: {
        const TDateTime ta = targetOr0(a), tb = targetOr0(b);
        // Weekdays start at 1, so rows with an unreadable target come before Monday.
        return sign(qint64(ta != 0 ? DayOfWeekIso(ta) : 0) - (tb != 0 ? DayOfWeekIso(tb) : 0));
    }
    case 2: {
        // Anniversaries: the year decides last.
        const auto key = [](TDateTime t) {
            int y = 0, m = 0, d = 0;
            DecodeDate(t, y, m, d);
            const qint64 minute = targetMs(TimeOf(t)) / 60000;
            // Arrays compare element by element: 24 December 2024, 18:00 gives {12, 24, 1080,
            // 2024} and follows any January date, even one in 2030.
            return std::array<qint64, 4>{m, d, minute, y};
        };
        const auto ka = key(targetOr0(a)), kb = key(targetOr0(b));
        return ka < kb ? -1 : kb < ka ? 1 : 0;
    }
    case 3:
    case 4:
        return sign(targetMs(targetOr0(a)) - targetMs(targetOr0(b)));
    default:
        return sign(a.subItems.value(column - 1).compare(b.subItems.value(column - 1), Qt::CaseInsensitive));
    }
}

void SortCountDownRows(ListViewData &list, int column, bool descending)
{
    // Rows that compare equal keep their order in both directions, because descending swaps the
    // test instead of reversing the result. Both tests are strict, as std::stable_sort requires.
    std::stable_sort(list.items.begin(), list.items.end(), [&](const ListViewItem &a, const ListViewItem &b) {
        const int c = CompareCountDownRows(a, b, column);
        return descending ? c > 0 : c < 0;
    });
}
