// The readers of the reminder lists' rule strings and fields, as a list row hands them
// over: the task rule (28 tokens), the end field, the in-advance field, the count-down
// rule (7 tokens), the announcement marker and the row dates. What reads is written and
// read again to the same rule, and the second write gives the same text. The task
// editor reads a whole row (the same parts as its fields) and writes a row that reads back
// to the same texts.
// Input: one text, cut at NUL bytes into task rule, end, in-advance, count-down rule,
// marker and row date.

#include "FuzzSupport.h"
#include "foundation/DateTime.h"
#include "reminders/RuleStrings.h"
#include "reminders/TaskPlan.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QList<QString> in = fuzz::parts(data, size, 6);

    TaskInterval task;
    if (TaskIntervalFromString(in[0], task)) {
        const QString written = TaskIntervalToString(task);
        TaskInterval again;
        FUZZ_CHECK(TaskIntervalFromString(written, again));
        FUZZ_CHECK(again == task);
        FUZZ_CHECK(TaskIntervalToString(again) == written);
    }

    TaskEnd end;
    if (ParseTaskEnd(in[1], end)) {
        const QString written = TaskEndToString(end);
        TaskEnd again;
        FUZZ_CHECK(ParseTaskEnd(written, again));
        FUZZ_CHECK(again.kind == end.kind);
        if (end.kind == TaskEnd::AfterCount)
            FUZZ_CHECK(again.count == qBound(0, end.count, 999));
        if (end.kind == TaskEnd::OnDate)
            FUZZ_CHECK(again.date == end.date);
        FUZZ_CHECK(TaskEndToString(again) == written);
    }

    TDateTime advance = 0;
    if (ParseInAdvance(in[2], advance))
        FUZZ_CHECK(advance >= 0 && advance < 1);

    CountDownInterval countDown;
    if (CountDownIntervalFromString(in[3], countDown)) {
        const QString written = CountDownIntervalToString(countDown);
        CountDownInterval again;
        FUZZ_CHECK(CountDownIntervalFromString(written, again));
        FUZZ_CHECK(again == countDown);
        FUZZ_CHECK(CountDownIntervalToString(again) == written);
    }

    for (int stage = -1; stage <= CountDownStages; ++stage) {
        CountDownStageOver(in[4], stage);
        const int count = CountDownLastCount(in[4], stage, 999);
        FUZZ_CHECK(count >= 0 && count <= 1000);
        if (stage >= 0 && stage < CountDownStages)
            FUZZ_CHECK(CountDownLastCount(CountDownStageMarker(stage, count), stage, 999) ==
                       qMin(count, 999));
    }

    TDateTime when = 0;
    if (ParseRowDateTime(in[5], when)) {
        TDateTime again = 0;
        FUZZ_CHECK(ParseRowDateTime(RowDateTimeSeconds(when), again));
        FUZZ_CHECK(std::abs(again - when) * 86400.0 < 1.0);
        // The day of a time before 1899-12-30 is its whole part towards zero, not its floor.
        FUZZ_CHECK(ParseRowDateTime(RowDate(when), again) && again == DateOf(when));
    }
    TDateTime clock = 0;
    if (ParseClockTime(in[5], clock))
        FUZZ_CHECK(clock >= 0 && clock < 1);

    // The editor reads any rule; what it writes is a readable rule it reads back unchanged.
    const TaskInterval editorRule = TaskIntervalForEditor(in[0], TaskPlanValues::DefaultEditorRule());
    const QString editorText = TaskIntervalToString(editorRule);
    TaskInterval read;
    FUZZ_CHECK(TaskIntervalFromString(editorText, read) && read == editorRule);
    FUZZ_CHECK(TaskIntervalForEditor(editorText, TaskPlanValues::DefaultEditorRule()) == editorRule);

    TaskRowTexts row;
    row.interval = in[0];
    row.end = in[1];
    row.inAdvance = in[2];
    row.activityField = in[3];
    row.priority = in[4];
    row.lastRun = in[5];
    row.nextDate = in[5];
    row.name = in[4];
    const TDateTime today = 46146; // 4 May 2026
    ListViewItem first, second;
    WriteTaskRow(first, LoadTaskPlan(row, today));
    WriteTaskRow(second, LoadTaskPlan(TaskRowTextsOf(first), today));
    FUZZ_CHECK(first == second);
    return 0;
}
