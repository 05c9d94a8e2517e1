// The activity definitions from any bytes: the tree that was read writes out, reads back
// as the same tree and writes again as the same bytes; every node has a name.

#include "FuzzSupport.h"
#include "activities/ActivityDefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    TActivityDefinitions defs;
    defs.SetLines(cp1252::decode(fuzz::bytes(data, size)).split(u'\n'));
    for (int i = 0; i < defs.count(); ++i) {
        defs.NameOf(i);
        FUZZ_CHECK(defs.ParentOf(i) < i);
    }
    defs.Names(true);

    const QByteArray written = defs.ToBytes();
    TActivityDefinitions back;
    back.SetLines(cp1252::decode(written).split(u'\n'));
    FUZZ_CHECK(back.Nodes == defs.Nodes);
    FUZZ_CHECK(back.ToBytes() == written);
    return 0;
}
