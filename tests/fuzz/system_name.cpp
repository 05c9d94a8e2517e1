// The system's name from any os-release text and kernel version: never empty, one line,
// and the kernel's numbers only when the version begins with them.

#include "FuzzSupport.h"
#include "platform/SystemFacts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    QByteArray all = fuzz::bytes(data, size);
    const qsizetype cut = all.indexOf('\0');
    const QString osRelease = QString::fromUtf8(cut < 0 ? all : all.left(cut));
    const QString kernel = cut < 0 ? QString() : QString::fromUtf8(all.mid(cut + 1));
    const QString name = platform::SystemNameFrom(osRelease, kernel);
    FUZZ_CHECK(!name.isEmpty());
    FUZZ_CHECK(!name.contains(u'\n'));
    FUZZ_CHECK(name.size() <= osRelease.size() + kernel.size() + 6);
    return 0;
}
