// The eight timers' snapshots from the settings file: the value form and the date form
// (the program's own and the regional one of older files). What was read writes and reads
// back the same, and a second write gives the same text.

#include "FuzzSupport.h"
#include "reminders/EightTimers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QString text = fuzz::parts(data, size, 1)[0];

    const TimerValues values = ReadValueSnapshot(text);
    const QString written = ValueSnapshot(values);
    FUZZ_CHECK(ReadValueSnapshot(written) == values);
    FUZZ_CHECK(ValueSnapshot(ReadValueSnapshot(written)) == written);

    if (const auto at = ReadDateSnapshot(text)) {
        const QString date = DateSnapshot(*at);
        const auto again = ReadDateSnapshot(date);
        FUZZ_CHECK(again.has_value());
        if (again)
            FUZZ_CHECK(DateSnapshot(*again) == date);
    }
    return 0;
}
