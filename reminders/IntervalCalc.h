#pragma once
// The next date of a recurring task: a step (hours .. years) refined by a month rule, a day
// rule, two n-th weekday rules and the absence rule, which consults the day kinds of the
// year overview files.
//
// Every rule takes the basis B (the date the interval is counted from) and the candidate C
// (the date so far). Apart from the step, a rule returns C unchanged unless the date it
// finds lies strictly after B, and an out-of-range parameter makes it a no-op.

#include <QString>
#include <array>

#include "foundation/DateTime.h"
#include "reminders/RuleStrings.h"

// The day kinds of the current and the next calendar year, one character per day:
// index 1 is 1 January of the first year. "-", "+", "*" are working days, Saturdays and
// Sundays; "H", "U", "F", "R", "T", "S", "K", "O" absences; a null character no data.
struct AbsenceTable {
    int firstYear = 0, secondYear = 0;
    int firstCount = 0, secondCount = 0;
    QString kinds;        // kinds[i - 1] is index i
    QString fileDates[2]; // modification times of the two files last read, as row text

    int size() const { return firstCount + secondCount; }
    QChar at(int index) const { return index >= 1 && index <= kinds.size() ? kinds[index - 1] : QChar(); }
    TDateTime firstDay() const; // 1 January of the first year
    TDateTime lastDay() const;  // 31 December of the second year
};

// Keeps the table on the year of now, read from the year overview files in UserDir through
// the protocol's reader: a new year empties it and marks both years for reading. With checkFiles a year whose
// file date differs from the remembered one is read again. Returns true when a file date changed (the
// remembered dates were updated).
bool LoadAbsenceTable(AbsenceTable &table, TDateTime now, bool checkFiles);

TDateTime IntervalStep(int count, int unit, bool keepTime, TDateTime timeOfDay, TDateTime basis);
TDateTime ApplyMonthRule(int month, bool withinYear, bool earlier, TDateTime basis, TDateTime candidate);
TDateTime ApplyDayRule(int day, bool withinMonth, bool earlier, TDateTime basis, TDateTime candidate);
// The chosen absence kinds in the order H, U, F, R, T, S, K, O.
QString AbsenceLetters(bool h, bool u, bool f, bool r, bool t, bool o, bool s, bool k);
// Kind 0 any day, 1 Monday..Friday, 2 Saturday or Sunday, 3..9 Sunday..Saturday.
bool MatchesWeekdayKind(TDateTime date, int kind);
TDateTime ApplyWeekdayRuleWithAbsences(int count, int kind, bool earlier, bool keepWeekday, bool onlyOn,
                                       const QString &letters, const AbsenceTable &table, TDateTime basis,
                                       TDateTime candidate);
TDateTime ApplyAbsenceRule(int weekdayCount, bool keepWeekday, bool onlyOn, bool earlier,
                           const QString &letters, const AbsenceTable &table, TDateTime basis,
                           TDateTime candidate);
TDateTime ApplyWeekdayRule(int count, int kind, bool earlier, TDateTime basis, TDateTime candidate);

// The whole rule chain from basis.
TDateTime NextRuleDate(const TaskInterval &rule, const AbsenceTable &table, TDateTime basis);
// The candidate after each step of the chain: [0] the basis, [1] the step, [2] the month
// rule, [3] the day rule, [4] the first weekday rule with absences, [5] the absence rule,
// [6] the second weekday rule (the next date).
std::array<TDateTime, 7> RuleChainSteps(const TaskInterval &rule, const AbsenceTable &table, TDateTime basis);
