// The texts an end kept for the next start, from any bytes under the file's name: taken
// once, none empty, each kept again and taken back the same.

#include "FuzzSupport.h"
#include "foundation/EndNotices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    const QString folder = fuzz::scratchDir();
    fuzz::putFile(folder + QStringLiteral("EndNotSaved.txt"), fuzz::bytes(data, size));
    const QStringList texts = TakeKeptFromLastEnd(folder);
    FUZZ_CHECK(TakeKeptFromLastEnd(folder).isEmpty());
    for (const QString &t : texts)
        FUZZ_CHECK(!t.isEmpty() && t == t.trimmed());
    FUZZ_CHECK(KeepForNextStart(folder, texts));
    FUZZ_CHECK(TakeKeptFromLastEnd(folder) == texts);
    return 0;
}
