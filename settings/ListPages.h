#pragma once
// The six user lists on their pages of the options window (passwords, programs, macros,
// queries, text blocks, clipboard history), and the lists as the desktop tools read and
// change them: TOptionsUserLists puts the list panels behind TUserLists, so the pickers,
// the text output, the clipboard history and the remote commands see the rows the user
// edits, unsaved edits included.

#include <array>

#include "tools/UserList.h"
#include "tools/UserLists.h"

class TSwitcherValues;

// The sheets of the options window that hold a user list: they are built with the window,
// since the lists live in their panels for the whole run.
bool IsUserListSheet(const char *sheet);

class TOptionsUserLists final : public TUserLists
{
public:
    // The panels by TUserListKind (passwords, launcher, macros, queries, text blocks,
    // clipboard); the caller keeps them.
    explicit TOptionsUserLists(const std::array<TSwitcherValues *, UserListKindCount> &panels);

    TSwitcherValues *Panel(List list) const;

    int RowCount(List list) const override;
    TUserListRow Row(List list, int row) const override;
    QString LookupContent(List list, const QString &name, const QString &fallback) const override;
    void AddEntry(List list, const QString &name, const QString &content, bool atTop) override;
    void TrimToMaxRows(List list) override;
    bool DeleteRow(List list, int row) override;
    bool Save(List list) override;

private:
    std::array<TSwitcherValues *, UserListKindCount> m_panels;
};
