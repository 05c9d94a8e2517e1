#pragma once
// The rule strings of recurring tasks and count-downs, the task's end and in-advance
// fields, the count-down's announcement marker, and the one date format of list rows.
//
// A rule string is a run of tokens, each followed by exactly one blank (the last one too).
// Readers take tokens from the left, up to the next blank. A flag is "T" or "F" and reads
// as true exactly when its first character is "T" or "t", so a missing flag is false; a
// number or time that is missing or does not convert makes the whole string unreadable.

#include <QString>
#include <array>

#include "foundation/DateTime.h"

// ---- Dates inside list rows ----------------------------------------------------------
// Rows carry dates in one fixed form whatever the desktop's regional settings are, so a
// list file written under one locale reads the same under another:
// "dd.mm.yyyy", optionally followed by a blank and "hh:nn" (or "hh:nn:ss").
QString RowDate(TDateTime value);            // "dd.mm.yyyy"
QString RowTime(TDateTime value);            // "hh:nn"
QString RowDateTime(TDateTime value);        // date + " hh:nn"
QString RowDateTimeIfTime(TDateTime value);  // date, + " hh:nn" only when the time of day is not midnight
QString RowDateTimeSeconds(TDateTime value); // date + " hh:nn:ss"
// Reads any of the forms above; false for anything else.
bool ParseRowDateTime(const QString &text, TDateTime &value);
// "hh:mm" (one or two hour digits, two minute digits, hours below 24); false otherwise.
bool ParseClockTime(const QString &text, TDateTime &value);

// ---- Task rule string: 28 tokens -----------------------------------------------------
enum TaskStepUnit { StepHours = 0, StepDays, StepWeeks, StepMonths, StepQuarters, StepYears };

struct TaskInterval {
    bool planBasis = false;   // 1: count from the previous planned date, else from completion
    int stepCount = 0;        // 2: 0 = no step
    int stepUnit = StepWeeks; // 3
    QString timeOfDay = QStringLiteral("00:00"); // 4: "hh:mm"
    bool keepTime = false;                       // 5: keep the basis' time of day instead of token 4
    int month = 0;                               // 6: 0 any, 1..12, 13 the next (previous) month
    bool monthWithinYear = false;                // 7
    bool monthEarlier = false;                   // 8
    int day = 0;                                 // 9: 0 = no day rule
    bool dayWithinMonth = false;                 // 10
    bool dayEarlier = false;                     // 11
    int weekday1Count = 0;                       // 12
    int weekday1Kind = 0;                        // 13
    bool weekday1Earlier = false;                // 14
    bool onlyOnAbsence = false;                  // 15: the date must fall on a chosen absence kind
    bool holidays = false;                       // 16 H
    bool vacation = false;                       // 17 U
    bool dayOff = false;                         // 18 F
    bool trip = false;                           // 19 R
    bool homeWork = false;                       // 20 T
    bool other = false;                          // 21 O
    bool training = false;                       // 22 S
    bool sick = false;                           // 23 K
    bool keepWeekday = false;                    // 24: the absence rule works inside the first weekday rule
    bool absenceEarlier = false;                 // 25
    int weekday2Count = 0;                       // 26
    int weekday2Kind = 0;                        // 27
    bool weekday2Earlier = false;                // 28

    bool operator==(const TaskInterval &) const = default;
};

QString TaskIntervalToString(const TaskInterval &rule);
// False when a number or the time does not convert or is missing; rule is then unchanged.
bool TaskIntervalFromString(const QString &text, TaskInterval &rule);

// The string as the task editor reads it into its controls, token by token: a count
// that does not read keeps the value of defaults, a step unit that does not read is weeks,
// a month rule or weekday kind that does not read is "any"; the counts are held to the
// limits below. Never fails.
TaskInterval TaskIntervalForEditor(const QString &text, const TaskInterval &defaults);
// The largest step count of a unit: 99 for quarters and years, else 999.
int StepCountLimit(int unit);
// The largest count of a weekday rule by its kind: any day 31, working day 23, weekend
// day 10, a named weekday 5.
int WeekdayCountLimit(int kind);

// ---- Task end field ------------------------------------------------------------------
struct TaskEnd {
    enum Kind { Never, AfterCount, OnDate } kind = Never;
    int count = 0;      // occurrences still to come (AfterCount)
    TDateTime date = 0; // the last day of the series (OnDate)
};
// "C10", "D31.12.2026" or "-". A count or date that does not convert gives false.
bool ParseTaskEnd(const QString &text, TaskEnd &end);
QString TaskEndToString(const TaskEnd &end);

// In-advance field "hh:mm": a text not exactly 5 characters long means none (0); a text of
// 5 characters that is no time gives false.
bool ParseInAdvance(const QString &text, TDateTime &value);

// ---- Count-down rule string: 7 tokens ------------------------------------------------
// Stages in the order minutes, hours, days, weeks, months, years.
inline constexpr int CountDownStages = 6;
inline constexpr char CountDownStageLetters[] = "NHDWMY";

struct CountDownInterval {
    bool remindAtExpiry = false;
    std::array<int, CountDownStages> stages{}; // 0 = stage off

    bool operator==(const CountDownInterval &) const = default;
};
QString CountDownIntervalToString(const CountDownInterval &rule);
bool CountDownIntervalFromString(const QString &text, CountDownInterval &rule);

// ---- Count-down announcement marker (CountDownDoneMarker) ----------------------------
// "" nothing announced, "X" expiry handled, else the stage letter, its count in three
// digits and the letters of all larger stages ("D003WMY").
QString CountDownStageMarker(int stage, int count);
// A stage counts as over when its letter stands anywhere in the marker.
bool CountDownStageOver(const QString &marker, int stage);
// The count last announced for stage; limit + 1 when the marker names another stage or its
// digits do not convert.
int CountDownLastCount(const QString &marker, int stage, int limit);
