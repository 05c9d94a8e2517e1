// The absence import list from any bytes (the list file or the older ini form): rows that
// were read save and load back the same.

#include "FuzzSupport.h"
#include "protocol/AbsenceImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    const QString path = ImportListPath();
    fuzz::putFile(path, fuzz::bytes(data, size));
    ListViewData list;
    if (!LoadImportList(list, path).ok())
        return 0;
    for (const ListViewItem &it : list.items)
        FUZZ_CHECK(it.subItems.size() == import::ColumnCount - 1);
    if (!SaveImportList(list, path).ok())
        return 0; // a text Windows-1252 lacks cannot come from a file of that code page
    ListViewData back;
    FUZZ_CHECK(LoadImportList(back, path).ok());
    FUZZ_CHECK(back.items == list.items);
    return 0;
}
