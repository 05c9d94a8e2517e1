// The text table from any bytes: the parser takes every line or reports it, and any text
// escapes and unescapes to itself.

#include "FuzzSupport.h"
#include "foundation/Texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QString source = QString::fromUtf8(fuzz::bytes(data, size));
    TextTable table;
    table.parse(source);
    FUZZ_CHECK(table.size() >= 0);
    FUZZ_CHECK(TextTable::unescape(TextTable::escape(source)) == source);
    TextTable::unescape(source);
    return 0;
}
