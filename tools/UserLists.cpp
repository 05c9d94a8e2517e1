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

TUserLists &UserLists()
{
    return *current;
}

void SetUserLists(TUserLists *lists)
{
    current = lists ? lists : &noLists;
}
