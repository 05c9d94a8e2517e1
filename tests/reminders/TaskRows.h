/*
 * Builds list rows and repeat rules for the reminder tests, so that a case names just the fields
 * it cares about and the rest get harmless defaults. The rule is stored in the row as text, as the
 * code under test reads it.
 */
#pragma once
// Task rows of the reminder tests.

#include "foundation/ListViewTools.h"
#include "reminders/RuleStrings.h"

// A ticked task row: priority, last execution, next date, rule, in-advance and end fields.
inline ListViewItem taskRow(const QString &text, const QString &last, const QString &next,
                            const TaskInterval &rule, const QString &advance = QStringLiteral("00:00"),
                            const QString &end = QStringLiteral("-"),
                            const QString &priority = QStringLiteral("2"),
                            const QString &activity = QStringLiteral("F 00:00"))
{
    ListViewItem row;
    row.caption = text;
    // Creates all fourteen columns at once, because tests write to columns such as 7 and 12 by
    // index.
    row.subItems = QStringList(14, QString());
    row.subItems[0] = priority;
    row.subItems[3] = last;
    row.subItems[5] = next;
    row.subItems[6] = TaskIntervalToString(rule);
    row.subItems[9] = activity;
    row.subItems[10] = advance;
    row.subItems[11] = end;
    row.checked = true;
    row.imageIndex = 0;
    return row;
}

inline TaskInterval everyRule(int count, int unit, const char *time = "08:00", bool planBasis = false,
                              bool keepTime = false)
{
    // Fields not set here keep the defaults of TaskInterval itself, not those of the editor's
    // default rule.
    TaskInterval r;
    r.stepCount = count;
    r.stepUnit = unit;
    r.timeOfDay = QString::fromLatin1(time);
    r.planBasis = planBasis;
    r.keepTime = keepTime;
    return r;
}
