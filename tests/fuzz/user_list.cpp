// The user lists from any bytes: a list that loads saves, loads back as the same rows and
// saves again as the same bytes; a file that does not load is left alone.

#include "FuzzSupport.h"
#include "tools/UserList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    if (size == 0)
        return 0;
    // The first byte picks the list (the password list derives its key with a deliberately
    // slow hash and is left to the unit tests).
    const TUserListKind kinds[] = {TUserListKind::Launcher, TUserListKind::Macros, TUserListKind::Queries,
                                   TUserListKind::TextBlocks, TUserListKind::Clipboard};
    const TUserListKind kind = kinds[data[0] % 5];
    const QString file = fuzz::scratchDir() + QStringLiteral("/list.lst");
    const QByteArray bytes = fuzz::bytes(data + 1, size - 1);
    fuzz::putFile(file, bytes);

    TUserList list(UserListConfig(kind));
    list.FileName = file;
    const auto result = list.Load();
    if (result != TUserList::LoadResult::Loaded) {
        FUZZ_CHECK(list.Count() == 0);
        list.AddEntryComplete(QStringLiteral("x"), QStringLiteral("y"), QString(), QString(), 0, false);
        FUZZ_CHECK(!list.Save(45000.5)); // a damaged file is never written over
        return 0;
    }
    for (int i = 0; i < list.Count(); ++i)
        FUZZ_CHECK(list.GetIcon(i) == 0);
    QByteArray written;
    if (!list.ToBytes(45000.5, written))
        return 0; // texts the file cannot hold are refused, never lost
    fuzz::putFile(file, written);
    TUserList back(UserListConfig(kind));
    back.FileName = file;
    FUZZ_CHECK(back.Load() == TUserList::LoadResult::Loaded);
    FUZZ_CHECK(back.Rows == list.Rows);
    QByteArray again;
    FUZZ_CHECK(back.ToBytes(45000.5, again));
    FUZZ_CHECK(again == written);
    return 0;
}
