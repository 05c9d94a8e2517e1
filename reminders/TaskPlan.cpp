/*
 * Converts a task between its list row, the editor's values and the seven preview dates. Reading
 * goes from the row through TaskRowTextsOf and LoadTaskPlan, writing goes back through
 * WriteTaskRow, and both sides must agree on the sub-item numbers and on the "-" that marks a
 * one-time task. Texts that do not read are replaced by defaults instead of being reported.
 * Nothing is kept between calls.
 */
#include "reminders/TaskPlan.h"

#include "foundation/Calendar.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"

namespace
{
// A row date read whole: its day and, when it has one, its time "hh:mm".
bool readRowDate(const QString &text, TDateTime &date, QString &time)
{
    TDateTime v = 0;
    if (!ParseRowDateTime(text, v))
        return false;
    date = DateOf(v);
    // The blank in the text decides whether there is a time: "30.09.2026 08:15" gives "08:15",
    // while "30.09.2026" gives "00:00". Both results are left untouched when the text does not
    // read.
    time = text.trimmed().contains(u' ') ? RowTime(v) : QStringLiteral("00:00");
    return true;
}

QString planSubItem(const ListViewItem &row, int column)
{
    return row.subItems.value(column);
}
} // namespace

TaskInterval TaskPlanValues::DefaultEditorRule()
{
    TaskInterval r;
    r.stepCount = 1;
    r.stepUnit = StepWeeks;
    return r;
}

TaskRowTexts TaskRowTextsOf(const ListViewItem &row)
{
    TaskRowTexts t;
    t.name = row.caption;
    t.priority = planSubItem(row, 0);
    t.comment = planSubItem(row, 1);
    // A completed one-time task has its completion date in sub-item 3. Passing that on would make
    // LoadTaskPlan take it for a recurring task, so picture 3 yields "-" instead.
    t.lastRun = row.imageIndex == 3 ? QStringLiteral("-") : planSubItem(row, 3);
    t.nextDate = planSubItem(row, 5);
    t.interval = planSubItem(row, 6);
    t.program = planSubItem(row, 8);
    t.activityField = planSubItem(row, 9);
    t.inAdvance = planSubItem(row, 10);
    t.end = planSubItem(row, 11);
    t.parameter = planSubItem(row, 13);
    t.remind = row.checked;
    return t;
}

TaskPlanValues NewTaskPlan(TDateTime today)
{
    TaskPlanValues v;
    v.date = DateOf(today);
    v.endDate = AddMonths(1, DateOf(today));
    return v;
}

TaskPlanValues LoadTaskPlan(const TaskRowTexts &row, TDateTime today)
{
    TaskPlanValues v = NewTaskPlan(today);
    v.isActivity = TFToBool(row.activityField);
    // The field reads like "T 00:30": the flag, a blank and five characters of duration from index
    // 2, seven in all. A shorter field has no duration.
    v.duration = row.activityField.size() >= 7 ? row.activityField.mid(2, 5) : QStringLiteral("00:00");
    v.name = row.name;
    v.comment = row.comment;
    v.program = row.program;
    v.parameter = row.parameter;
    v.remind = row.remind;
    v.inAdvance = row.inAdvance.size() == 5 ? row.inAdvance : QStringLiteral("00:00");
    bool ok = false;
    const int priority = row.priority.trimmed().toInt(&ok);
    // A priority that is no number or lies outside 1 to 3 becomes the middle one, so "5" is read
    // as 2.
    v.priority = ok && priority >= 1 && priority <= 3 ? priority : 2;

    // The last execution alone tells the two kinds apart. A recurring task is then loaded with
    // that date, a one-time task with its next date.
    const bool hasLastRun = !row.lastRun.isEmpty() && row.lastRun != QLatin1String("-");
    v.recurring = hasLastRun;
    if (!readRowDate(hasLastRun ? row.lastRun : row.nextDate, v.date, v.time)) {
        v.date = DateOf(today);
        v.time = QStringLiteral("00:00");
    }
    // A one-time task keeps the default rule and no end, whatever its interval and end fields
    // hold.
    if (!v.recurring)
        return v;
    v.rule = TaskIntervalForEditor(row.interval, TaskPlanValues::DefaultEditorRule());
    if (row.end.startsWith(u'C')) {
        v.end.kind = TaskEnd::AfterCount;
        // "C25" gives 25. A count that does not read or lies outside 1 to 999 becomes 10, and the
        // series still ends by count.
        const int count = row.end.mid(1, 3).toInt(&ok);
        v.endCount = ok && count >= 1 && count <= 999 ? count : 10;
    } else if (row.end.startsWith(u'D')) {
        v.end.kind = TaskEnd::OnDate;
        TDateTime date = 0;
        QString time;
        // The ten characters after the D are the date. If they do not read, the end stays a date,
        // namely the one NewTaskPlan set a month after today.
        if (readRowDate(row.end.mid(1, 10), date, time))
            v.endDate = date;
    }
    return v;
}

QString TaskPlanDateText(const TaskPlanValues &v)
{
    QString text = RowDate(v.date);
    if (v.time != QLatin1String("00:00"))
        text += u' ' + v.time;
    return text;
}

QString TaskPlanActivityField(const TaskPlanValues &v)
{
    return BoolToTF(v.isActivity) + u' ' + v.duration;
}

QString TaskPlanEndField(const TaskPlanValues &v)
{
    switch (v.end.kind) {
    case TaskEnd::AfterCount:
        return QLatin1Char('C') + QString::number(v.endCount);
    case TaskEnd::OnDate:
        return QLatin1Char('D') + RowDate(v.endDate);
    default:
        return QStringLiteral("-");
    }
}

QString QuotedProgram(const QString &program)
{
    if (!program.contains(u' '))
        return program;
    // Enclosing quotes are taken off before new ones are added, so a program that passes through
    // here twice, once in the dialog and once in WriteTaskRow, is not quoted twice.
    return u'"' + WithoutEnclosingQuotes(program) + u'"';
}

void WriteTaskRow(ListViewItem &row, const TaskPlanValues &v)
{
    row.caption = v.name.trimmed();
    row.checked = v.remind;
    // Clears the mark of a done task; with picture 3 left in place the row would be read back as a
    // one-time task.
    row.imageIndex = 0;
    // The row's texts are replaced as a whole, so old contents of sub-items not set below are
    // gone. A recurring task has 4 and 5 empty afterwards, a one-time task has 2 empty.
    QStringList s(14, QString());
    s[0] = QString::number(v.priority);
    s[1] = v.comment.trimmed();
    const QString day = ShortDayNames[DayOfWeekIso(v.date)];
    if (v.recurring) {
        s[2] = day;
        s[3] = TaskPlanDateText(v);
    } else {
        s[3] = QStringLiteral("-");
        s[4] = day;
        s[5] = TaskPlanDateText(v);
    }
    s[6] = TaskIntervalToString(v.rule);
    s[8] = QuotedProgram(v.program);
    s[9] = TaskPlanActivityField(v);
    s[10] = v.inAdvance;
    s[11] = TaskPlanEndField(v);
    s[13] = v.parameter;
    row.subItems = s;
}

TDateTime TaskPlanBasis(const TaskPlanValues &v)
{
    TDateTime time = 0;
    // With keepTime set, the time beside the date counts, otherwise the rule's own time. For a
    // date with "08:15" beside it and a rule time of "10:00", the basis is at 08:15 or at 10:00
    // accordingly.
    if (!ParseClockTime(v.rule.keepTime ? v.time : v.rule.timeOfDay, time))
        time = 0;
    return ComposeDateTime(DateOf(v.date), time);
}

std::array<TDateTime, 7> TaskPlanPreview(const TaskPlanValues &v, const AbsenceTable &table)
{
    return RuleChainSteps(v.rule, table, TaskPlanBasis(v));
}

QString TaskPlanPreviewText(TDateTime date)
{
    return ShortDayNames[DayOfWeekIso(date)] + QStringLiteral(". ") +
           FormatDateTime(QStringLiteral("c"), date);
}
