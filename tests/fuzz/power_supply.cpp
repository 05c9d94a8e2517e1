// The kernel's power-supply folder from any bytes: two supplies, each file's content one
// part of the input (an empty part leaves the file out). Whatever the files hold, the
// facts stay in their ranges and the flag byte is one the clock knows.

#include "FuzzSupport.h"
#include "platform/PowerSupply.h"

namespace
{
constexpr const char *Files[] = {"type",       "online",         "scope",      "present",     "capacity",
                                 "status",     "capacity_level", "energy_now", "energy_full", "power_now",
                                 "charge_now", "charge_full",    "current_now"};
constexpr int FileCount = int(sizeof(Files) / sizeof(Files[0]));
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QString root = fuzz::scratchDir() + QStringLiteral("power_supply");
    QDir(root).removeRecursively();
    QByteArray rest = fuzz::bytes(data, size);
    for (const char *supply : {"BAT0", "AC"}) {
        QDir().mkpath(root + u'/' + QLatin1String(supply));
        for (int i = 0; i < FileCount; ++i) {
            const qsizetype cut = rest.indexOf('\0');
            const QByteArray part = cut < 0 ? rest : rest.left(cut);
            rest = cut < 0 ? QByteArray() : rest.mid(cut + 1);
            if (!part.isEmpty())
                fuzz::putFile(root + u'/' + QLatin1String(supply) + u'/' + QLatin1String(Files[i]), part);
        }
    }

    const platform::PowerFacts f = platform::SysPowerSupply(root).read();
    FUZZ_CHECK(f.read);
    FUZZ_CHECK(f.percent >= -1 && f.percent <= 100);
    FUZZ_CHECK(f.secondsLeft >= -1);
    if (!f.hasBattery)
        FUZZ_CHECK(f.percent == -1 && f.secondsLeft == -1 && !f.charging);
    const int flag = platform::BatteryFlagOf(f);
    FUZZ_CHECK((flag >= 0 && flag <= 15) || flag == 128);
    return 0;
}
