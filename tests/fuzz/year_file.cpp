// A year file from any bytes: the kinds and holiday names read from it write out, read
// back as the same kinds and write again as the same bytes.

#include "FuzzSupport.h"
#include "protocol/YearGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    const QString path = YearFilePath(2024);
    fuzz::putFile(path, fuzz::bytes(data, size));
    DayKindYear only{};
    LoadYearKinds(2024, only);

    YearGrid grid;
    DayKindYear kinds{};
    BuildYearGrid(grid, kinds, 2024, AllKindsShown(), true, false);
    FUZZ_CHECK(WriteYearFile(grid, 2024, kinds));
    const QByteArray written = fuzz::getFile(path);
    YearGrid back;
    DayKindYear backKinds{};
    BuildYearGrid(back, backKinds, 2024, AllKindsShown(), true, false);
    FUZZ_CHECK(backKinds == kinds);
    FUZZ_CHECK(WriteYearFile(back, 2024, backKinds));
    FUZZ_CHECK(fuzz::getFile(path) == written);
    return 0;
}
