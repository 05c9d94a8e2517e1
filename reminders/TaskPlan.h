#pragma once
// The task plan editor's values without its window: a task row's texts read into the
// editor's fields, the fields written back into the row's texts, and the preview of the
// next date step by step through the rule chain of IntervalCalc.

#include <QString>
#include <QStringList>
#include <array>

#include "foundation/DateTime.h"
#include "foundation/ListViewTools.h"
#include "reminders/IntervalCalc.h"
#include "reminders/RuleStrings.h"

// The texts of a task row that the editor is loaded from (columns of ToDo.lst).
struct TaskRowTexts {
    QString name, priority, comment, lastRun, nextDate, interval, program, parameter, activityField,
        inAdvance, end;
    bool remind = true;
};
// The texts of a row (lastRun "-" for a done one-time task, picture 3, as the list gives
// it to the editor).
TaskRowTexts TaskRowTextsOf(const ListViewItem &row);

struct TaskPlanValues {
    QString name; // edtAufgabe, or the chosen activity
    bool isActivity = false;
    QString duration = QStringLiteral("00:00");
    int priority = 2; // 1 high .. 3 low
    QString comment;
    bool remind = true;
    QString program, parameter;
    QString inAdvance = QStringLiteral("00:00");
    TDateTime date = 0;                     // calLetzesMal (its day)
    QString time = QStringLiteral("00:00"); // edtLastTime
    bool recurring = true;                  // cbxMehrfach
    TaskInterval rule = DefaultEditorRule();
    TaskEnd end;           // kind Never by default
    int endCount = 10;     // edtEndeAnzahl
    TDateTime endDate = 0; // calEndeDatum

    static TaskInterval DefaultEditorRule();
};

// A new task's values on today.
TaskPlanValues NewTaskPlan(TDateTime today);
// The row texts read into the values; dates and times that do not read keep today and
// "00:00". A stored date is read whole.
TaskPlanValues LoadTaskPlan(const TaskRowTexts &row, TDateTime today);

// What OK writes: the interval string, the date text (row form, with " hh:mm" unless it is
// "00:00"), the activity field ("T 00:30"), the end field and the program (in double
// quotes, quotes inside removed, when it holds a blank).
QString TaskPlanDateText(const TaskPlanValues &v);
QString TaskPlanActivityField(const TaskPlanValues &v);
QString TaskPlanEndField(const TaskPlanValues &v);
QString QuotedProgram(const QString &program);
// The values written into a task row as a new or changed task (picture 0, columns 0..13);
// the list computes the next date afterwards.
void WriteTaskRow(ListViewItem &row, const TaskPlanValues &v);

// The basis of the preview: the date with edtLastTime's time when the execution time is
// kept, else with the rule's time of day; the date alone when the time does not read.
TDateTime TaskPlanBasis(const TaskPlanValues &v);
// The seven preview dates (basis, step, month, day, first weekday, absence, second weekday).
std::array<TDateTime, 7> TaskPlanPreview(const TaskPlanValues &v, const AbsenceTable &table);
// A preview label: weekday abbreviation, ". ", the date (with its time when it has one).
QString TaskPlanPreviewText(TDateTime date);
