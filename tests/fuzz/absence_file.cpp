// An absence file from any bytes: month data are taken only whole, never outside the days
// of a month, and the kinds taken write out and read back the same.

#include "FuzzSupport.h"
#include "protocol/AbsenceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    const QString name = QStringLiteral("4711_2024.awh");
    const AbsenceFileContent content = ParseAbsenceFile(fuzz::bytes(data, size), name);
    DayKindYear kinds{};
    FillPlainDayKinds(kinds, 2024);
    const DayKindYear plain = kinds;
    AbsenceHolidayNames names;
    const bool taken = ApplyAbsenceMonths(content, 2024, kinds, &names);
    FUZZ_CHECK(taken == content.monthsSound);
    for (int m = 1; m <= 12; ++m)
        for (int s = 0; s <= 38; ++s)
            FUZZ_CHECK(plain[m][s].isNull() == kinds[m][s].isNull());
    if (!taken)
        return 0;
    const auto bytes =
        AbsenceFileBytes(name, 2024, QStringLiteral("pw"), content.person, kinds, names, AllAbsenceKinds());
    if (!bytes)
        return 0;
    const AbsenceFileContent back = ParseAbsenceFile(*bytes, name);
    FUZZ_CHECK(back.scrambled && back.personRead && back.monthsSound);
    DayKindYear again{};
    FillPlainDayKinds(again, 2024);
    FUZZ_CHECK(ApplyAbsenceMonths(back, 2024, again));
    FUZZ_CHECK(again == kinds);
    return 0;
}
