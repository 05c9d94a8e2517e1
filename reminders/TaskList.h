#pragma once
// The task list's rules without its window: the row limit, the sort order by column and
// the completion of a task.

#include <QString>

#include "foundation/DateTime.h"
#include "foundation/ListViewTools.h"
#include "reminders/IntervalCalc.h"

// The task and count-down lists refuse a new row once they hold this many.
inline constexpr int ReminderListMaxRows = 1001;
inline bool ReminderListFull(const ListViewData &list)
{
    return list.items.size() >= ReminderListMaxRows;
}

// The order of two task rows for list-view column (the text is column 0, column c shows
// sub-item c - 1): below 0 when a comes first. Column 0 the texts, 4 and 6 the dates of
// the last execution and the next date, 3 and 5 the weekdays of those dates (Monday
// first), others the column's text, all texts without regard to case; rows equal in any
// column but 1 are ordered by priority. An unreadable date counts as 0.
int CompareTaskRows(const ListViewItem &a, const ListViewItem &b, int column);
// Sorts the rows by column, descending reverses the order.
void SortTaskRows(ListViewData &list, int column, bool descending);

// Marks every row with the text name done at now: a one-time task (last execution "-" or
// picture 3) is unticked and gets picture 3 and now as its last execution; a recurring one
// advances its series. True when a row had the text.
bool CompleteTaskRows(ListViewData &list, const QString &name, TDateTime now, const AbsenceTable &table);
