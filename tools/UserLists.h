#pragma once
// What the desktop tools read and change of the user's six lists (programs, macros,
// queries, text blocks, clipboard history, password entries). The list editors of the
// options window own the lists and their files; they put an implementation in place with
// SetUserLists. Without one every list reads as empty and changes nothing.

#include <QString>
#include <QStringList>

#include "tools/UserList.h" // TUserListRow

class TUserLists
{
public:
    enum List { Programs, Macros, Queries, TextBlocks, Clipboard, Passwords };

    virtual ~TUserLists() = default;
    virtual int RowCount(List list) const = 0;
    // Row i; an empty row outside the list.
    virtual TUserListRow Row(List list, int row) const = 0;
    // The content of the first row named name (without regard to case); fallback when none.
    virtual QString LookupContent(List list, const QString &name,
                                  const QString &fallback = QString()) const = 0;
    // Adds a row, at the top when atTop; a row with the same content goes first.
    virtual void AddEntry(List list, const QString &name, const QString &content, bool atTop) = 0;
    // Cuts the list to its number of rows (the clipboard history keeps 10).
    virtual void TrimToMaxRows(List list) = 0;
    virtual bool DeleteRow(List list, int row) = 0;
    // Writes the list's file; false when that failed (the user was told).
    virtual bool Save(List list) = 0;
};

// The kind (file, columns, rows) of each list.
TUserListKind UserListKindOf(TUserLists::List list);

TUserLists &UserLists();
// Puts lists in place (nullptr: the empty ones). The caller keeps ownership.
void SetUserLists(TUserLists *lists);
