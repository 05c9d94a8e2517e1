#pragma once
// What the desktop tools read and change of the user's six lists (programs, macros,
// queries, text blocks, clipboard history, password entries). The options window holds the
// lists and their files for the whole run (one TUserListModel each) and puts an
// implementation in place with SetUserLists. Without one every list reads as empty and
// changes nothing.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "tools/UserList.h"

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

// One user list with its file, held apart from the pages that show it: every change is
// told to whoever shows the list, whichever side made it (a list page, a desktop tool, a
// remote command).
class TUserListModel : public QObject
{
    Q_OBJECT
public:
    explicit TUserListModel(const TUserListConfig &config = TUserListConfig(), QObject *parent = nullptr);

    const TUserList &List() const { return m_list; }
    const TUserListConfig &Config() const { return m_list.Config; }
    // Changes the kind of list; the rows stay.
    void Configure(const TUserListConfig &config);
    // Another file reloads the list; an empty name leaves the list without a file.
    void SetFileName(const QString &fileName);
    QString FileName() const { return m_list.FileName; }
    void SetId(const QString &id) { m_list.SaveId = id; }
    void SetSecretPassword(const QString &password);
    // The list has a file it can be saved to (a sealed list also its password).
    bool HasFile() const;
    // The time a save is stamped with; the current time when unset.
    std::function<TDateTime()> Clock;

    // Each change returns or keeps what TUserList does; rowsChanged tells the row to show.
    int AddEntryComplete(const QString &name, const QString &content, const QString &parameter,
                         const QString &extra, int icon, bool atTop);
    void AddClipboardText(const QString &text);
    void ChangeRow(int index, const QString &name, const QString &content, const QString &parameter,
                   const QString &extra, int icon);
    void SetExtra(int index, const QString &value);
    void SetChecked(int index, bool checked);
    bool DeleteRow(int index);
    bool MoveRow(int index, int step);
    void TrimToMaxRows();
    void Clear();
    void Sort(int column, int direction);

    // Reads the file again (Reset). A damaged file is shown to the user and returns false.
    bool Reload();
    // Writes the file. A failure is shown to the user and returned; a list without a file
    // saves nothing and succeeds.
    bool Save();

signals:
    // The rows changed; select is the row a view shows selected (-1: the one it had).
    void rowsChanged(int select);
    // Only the check mark of row changed.
    void rowChecked(int row);
    // Whether the list is modified or has a file changed.
    void stateChanged();
    // Read from its file by Reload (also when the file does not exist yet), or saved.
    void reloaded();
    void saved();

private:
    TUserList m_list;
};
