// A month file from any bytes as the overtime account reads it: the figures of the previous
// month, its calendar weeks and the balances. Whatever the cells hold, the figures stay
// within one month, the file's status is the one the month reader gives, and the
// account's sums come out without overflow (the sanitizers watch the arithmetic).

#include "FuzzSupport.h"
#include "protocol/MonthFile.h"
#include "protocol/OvertimeAccount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    // March 2025 is the month before "today" (20 April 2025): its days feed the weeks.
    const MonthFileNames n = MonthFilePaths(2025, 3);
    QFile::remove(n.neu);
    QFile::remove(n.alt);
    fuzz::putFile(n.txt, fuzz::bytes(data, size));

    const MonthFileFigures f = ReadMonthFileFigures(2025, 3);
    FUZZ_CHECK(f.days.size() <= 31);
    MonthGrid grid(MonthGrid::Role::PreviousMonths);
    BuildMonthGrid(grid, 2025, 3);
    FUZZ_CHECK(ReadPreviousMonthFile(grid, 2025, 3, false, false).status == f.status);

    MonthGrid current(MonthGrid::Role::CurrentMonth);
    BuildMonthGrid(current, 2025, 4);
    OvertimeAccountInput in;
    in.startYear = 2025;
    in.startMonth = 1;
    in.recordingStartYear = 2024;
    in.todayYear = 2025;
    in.todayMonth = 4;
    in.todayDay = 20;
    in.startValue = QStringLiteral("10:00");
    in.currentMonth = &current;
    const OvertimeAccount a = BuildOvertimeAccount(in);
    FUZZ_CHECK(a.months.size() == 3); // February, March, April
    FUZZ_CHECK(a.previousMonthDays.size() <= 31);
    FUZZ_CHECK(!a.balance.isEmpty());
    for (const OvertimeWeekRow &w : a.weeks)
        FUZZ_CHECK(!w.balance.isEmpty());
    return 0;
}
