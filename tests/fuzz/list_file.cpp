// The binary list file from any bytes, plain and scrambled, with and without tick boxes:
// rows that were read write out, read back as the same rows and write again as the same
// bytes.

#include "FuzzSupport.h"
#include "foundation/ListViewTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray bytes = fuzz::bytes(data, size);
    for (const bool scrambled : {false, true}) {
        for (const bool ticks : {false, true}) {
            ListViewData list;
            list.checkBoxes = ticks;
            if (!ListViewFromBytes(bytes, scrambled, list).ok())
                continue;
            QByteArray written;
            FUZZ_CHECK(ListViewToBytes(list, scrambled, written).ok());
            ListViewData back;
            back.checkBoxes = ticks;
            FUZZ_CHECK(ListViewFromBytes(written, scrambled, back).ok());
            FUZZ_CHECK(back.items == list.items);
            QByteArray again;
            FUZZ_CHECK(ListViewToBytes(back, scrambled, again).ok());
            FUZZ_CHECK(again == written);
            ListViewAsText(back);
        }
    }
    return 0;
}
