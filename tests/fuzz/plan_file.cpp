// The planned-activities list from any bytes: every row has at least the seven cells, the
// list read, written and read again is the same, a second write gives the same bytes, and
// the list's order, due rows and deletion filter take any row without failing.

#include "FuzzSupport.h"
#include "activities/PlanList.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray input = fuzz::bytes(data, size);
    const QList<PlanRow> rows = ParsePlanFile(input);
    for (const PlanRow &row : rows)
        FUZZ_CHECK(row.size() >= plan::Columns);

    // The writer turns TAB and line breaks inside cells into blanks (CR alone included)
    // once; from then on the round trip is exact.
    const QByteArray written = PlanFileBytes(rows);
    const QList<PlanRow> back = ParsePlanFile(written);
    const QByteArray again = PlanFileBytes(back);
    FUZZ_CHECK(again == written);
    FUZZ_CHECK(ParsePlanFile(again) == back);

    const QList<PlanRow> dataRows = rows.mid(1);
    const QList<int> order = PlanSortOrder(dataRows, DateFormat);
    FUZZ_CHECK(order.size() == dataRows.size());
    const TDateTime now = EncodeDate(2024, 3, 5) + (size > 0 ? data[0] / 256.0 : 0);
    for (int i : DuePlanRows(dataRows, now, DateFormat))
        FUZZ_CHECK(i >= 0 && i < dataRows.size());
    PlanDeleteFilter filter;
    filter.range = PlanDeleteFilter::FixedPeriod;
    for (const PlanRow &row : dataRows)
        (void)PlanRowMatches(filter, row, now, DateFormat);
    return 0;
}
