#pragma once
// The count-down list's rules without its window: the rows the editor's values make, the
// sort order by column, and which approach stages the editor offers for a target.

#include <QString>
#include <array>

#include "foundation/DateTime.h"
#include "foundation/ListViewTools.h"
#include "reminders/RuleStrings.h"

// Which stages (minutes, hours, days, weeks, months, years) and whether the reminder at the
// target itself can be chosen for target at now: a stage only while its first whole unit
// before the target still lies ahead, the expiry only while the target does.
struct CountDownStageChoice {
    std::array<bool, CountDownStages> stages{};
    bool expiry = false;
};
CountDownStageChoice CountDownStagesAvailable(TDateTime target, TDateTime now);

// The editor's boxes: the rule string holds a stage's value (and the expiry flag) only
// when its box is both available and ticked, else 0 (F).
struct CountDownEditorState {
    std::array<bool, CountDownStages> ticked{};
    std::array<int, CountDownStages> values{};
    bool expiryTicked = false;
};
CountDownInterval CountDownIntervalOf(const CountDownEditorState &state,
                                      const CountDownStageChoice &available);

// A count-down row (re)written from the editor: the trimmed description, the target's
// weekday and date, the rule; the display columns, the marker and the last minute empty,
// so a changed count-down announces its stages afresh.
void WriteCountDownRow(ListViewItem &row, const QString &description, TDateTime target,
                       const QString &interval);
// The target of a row; false when its date column does not read.
bool CountDownTarget(const ListViewItem &row, TDateTime &target);

// The order of two count-down rows for list-view column (the text is column 0, column c
// shows sub-item c - 1): below 0 when a comes first. 0 the descriptions, 1 the weekdays
// of the targets (Monday first), 2 the targets by month, day, hour and minute before the
// year, 3 and 4 the targets themselves; others the column's text. Texts compare without
// regard to case; an unreadable target counts as 0.
int CompareCountDownRows(const ListViewItem &a, const ListViewItem &b, int column);
void SortCountDownRows(ListViewData &list, int column, bool descending);
