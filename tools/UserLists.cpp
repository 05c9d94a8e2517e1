#include "tools/UserLists.h"

namespace
{

class TNoLists final : public TUserLists
{
public:
    int RowCount(List) const override { return 0; }
    TUserListRow Row(List, int) const override { return {}; }
    QString LookupContent(List, const QString &, const QString &fallback) const override { return fallback; }
    void AddEntry(List, const QString &, const QString &, bool) override {}
    void TrimToMaxRows(List) override {}
    bool DeleteRow(List, int) override { return false; }
    bool Save(List) override { return true; }
};

TNoLists noLists;
TUserLists *current = &noLists;

} // namespace

TUserListKind UserListKindOf(TUserLists::List list)
{
    switch (list) {
    case TUserLists::Programs:
        return TUserListKind::Launcher;
    case TUserLists::Macros:
        return TUserListKind::Macros;
    case TUserLists::Queries:
        return TUserListKind::Queries;
    case TUserLists::TextBlocks:
        return TUserListKind::TextBlocks;
    case TUserLists::Clipboard:
        return TUserListKind::Clipboard;
    case TUserLists::Passwords:
        break;
    }
    return TUserListKind::Passwords;
}

TUserLists &UserLists()
{
    return *current;
}

void SetUserLists(TUserLists *lists)
{
    current = lists ? lists : &noLists;
}
