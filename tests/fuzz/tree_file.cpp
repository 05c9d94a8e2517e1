// The options' tree files from any bytes: a menu file and a times file are never taken
// for each other, every entry read is whole, and what is read is written back byte for
// byte.

#include "FuzzSupport.h"
#include "settings/MenuTrees.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    using namespace menutrees;
    const QByteArray bytes = fuzz::bytes(data, size);
    const auto menu = DecodeTreeFile(bytes, MenuMagic);
    const auto times = DecodeTreeFile(bytes, TimesMagic);
    FUZZ_CHECK(!(menu && times));
    const std::pair<const std::optional<QList<TreeEntry>> *, QByteArrayView> kinds[] = {{&menu, MenuMagic},
                                                                                        {&times, TimesMagic}};
    for (const auto &[entries, magic] : kinds) {
        if (!*entries)
            continue;
        FUZZ_CHECK(magic.size() + 2 + 8 * (*entries)->size() <=
                   qMax<qsizetype>(bytes.size(), magic.size() + 2));
        const QByteArray again = EncodeTreeFile(magic, **entries);
        FUZZ_CHECK(DecodeTreeFile(again, magic) == **entries);
        if (bytes.size() >= magic.size() + 2 &&
            quint8(bytes[magic.size()]) + 256 * quint8(bytes[magic.size() + 1]) == (*entries)->size())
            FUZZ_CHECK(again == bytes.left(again.size()));
    }
    return 0;
}
