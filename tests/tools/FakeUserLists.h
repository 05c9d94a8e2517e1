/*
 * Backs the code under test with lists that live only in memory. Constructing the object registers
 * it through SetUserLists and destroying it clears the registration, so two of them must not
 * overlap in one test. Tests fill and inspect the public maps directly, while the code under test
 * changes the same rows through the TUserLists interface.
 */
#pragma once
// The user's lists in memory, as the list editors keep them: rows, a lookup by name, the
// clipboard history cut to 10 rows, and the saves counted.

#include <QList>
#include <QMap>

#include "tools/UserLists.h"

class TFakeUserLists : public TUserLists
{
public:
    TFakeUserLists() { SetUserLists(this); }
    ~TFakeUserLists() override { SetUserLists(nullptr); }

    QMap<int, QList<TUserListRow>> rows;
    QMap<int, int> saves;

    int RowCount(List list) const override { return int(rows.value(list).size()); }
    // A missing list or row gives a default TUserListRow, because both value() calls fall back
    // instead of failing.
    TUserListRow Row(List list, int row) const override { return rows.value(list).value(row); }
    QString LookupContent(List list, const QString &name, const QString &fallback) const override
    {
        for (const TUserListRow &r : rows.value(list))
            if (r.Name.compare(name, Qt::CaseInsensitive) == 0)
                return r.Content;
        return fallback;
    }
    void AddEntry(List list, const QString &name, const QString &content, bool atTop) override
    {
        QList<TUserListRow> &l = rows[list];
        // Runs from the end so that removeAt does not shift rows still to be visited. Matching is
        // by content alone, so adding a known content again moves it and takes the new name.
        for (int i = int(l.size()) - 1; i >= 0; --i)
            if (l[i].Content == content)
                l.removeAt(i);
        TUserListRow r;
        r.Name = name;
        r.Content = content;
        atTop ? l.prepend(r) : l.append(r);
    }
    void TrimToMaxRows(List list) override
    {
        if (list == Clipboard)
            while (rows[list].size() > 10)
                rows[list].removeLast();
    }
    bool DeleteRow(List list, int row) override
    {
        if (row < 0 || row >= rows.value(list).size())
            return false;
        rows[list].removeAt(row);
        return true;
    }
    bool Save(List list) override
    {
        ++saves[list];
        return true;
    }
};
