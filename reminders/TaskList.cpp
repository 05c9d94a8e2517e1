/*
 * Orders task rows for a clicked column and records a task as done, working directly on the rows
 * of a ListViewData. SortTaskRows hands pairs of rows to CompareTaskRows, which reads their cells
 * through the small helpers above it. CompleteTaskRows finds rows by their exact text and changes
 * them in place.
 */
#include "reminders/TaskList.h"

#include <algorithm>

#include "foundation/ProgramState.h"
#include "reminders/ReminderManager.h"

namespace
{
QString taskSubItem(const ListViewItem &row, int column)
{
    return row.subItems.value(column);
}

TDateTime dateOf(const ListViewItem &row, int column)
{
    TDateTime v = 0;
    return ParseRowDateTime(taskSubItem(row, column), v) ? v : 0;
}

int weekdayOf(const ListViewItem &row, int column)
{
    TDateTime v = 0;
    return ParseRowDateTime(taskSubItem(row, column), v) ? DayOfWeekIso(v) : 0;
}

template <class T> int order(T a, T b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}
} // namespace

int CompareTaskRows(const ListViewItem &a, const ListViewItem &b, int column)
{
    int r = 0;
    switch (column) {
    case 0:
        r = a.caption.compare(b.caption, Qt::CaseInsensitive);
        break;
    case 4:
    case 6:
        r = order(dateOf(a, column - 1), dateOf(b, column - 1));
        break;
    case 3:
    case 5:
        // Column 3 shows the weekday in sub-item 2, but the date behind it is in sub-item 3, so
        // the column number itself is the index here; column 5 works alike with sub-item 5.
        r = order(weekdayOf(a, column), weekdayOf(b, column));
        break;
    default:
        r = taskSubItem(a, column - 1).compare(taskSubItem(b, column - 1), Qt::CaseInsensitive);
        break;
    }
    if (r == 0 && column != 1)
        r = taskSubItem(a, 0).compare(taskSubItem(b, 0), Qt::CaseInsensitive);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void SortTaskRows(ListViewData &list, int column, bool descending)
{
    std::stable_sort(list.items.begin(), list.items.end(), [&](const ListViewItem &a, const ListViewItem &b) {
        const int r = CompareTaskRows(a, b, column);
        // Testing r > 0 instead of negating the "less" result keeps the order strict, so equal
        // rows stay where they were in both directions.
        return descending ? r > 0 : r < 0;
    });
}

bool CompleteTaskRows(ListViewData &list, const QString &name, TDateTime now, const AbsenceTable &table)
{
    bool found = false;
    for (ListViewItem &row : list.items) {
        if (row.caption != name)
            continue;
        found = true;
        if (taskSubItem(row, 3) == QLatin1String("-") || row.imageIndex == TaskDone) {
            // Sub-items 2 and 3 are written by index below, so a shorter row is first filled up to
            // four.
            while (row.subItems.size() < 4)
                row.subItems.append(QString());
            row.checked = false;
            row.imageIndex = TaskDone;
            row.subItems[2] = ShortDayNames[DayOfWeekIso(now)];
            row.subItems[3] = RowDateTime(now);
        } else {
            UpdateTaskRow(row, 2, now, table);
        }
    }
    return found;
}
