/*
 * Gives the tools one global access point to the user's lists, and wraps a single list so that its
 * views hear of changes. UserLists() hands out whatever SetUserLists installed, or else an object
 * that holds nothing, so callers need no null check. In TUserListModel a change goes to m_list
 * first and is signalled afterwards, stateChanged coming last; it stays in memory until Save.
 */
#include "tools/UserLists.h"

#include <QDateTime>

#include "foundation/DateTime.h"
#include "foundation/MessageSink.h"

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
// Not owned: lists put in place here must outlive their use, or be replaced through SetUserLists
// before they are destroyed.
TUserLists *current = &noLists;

} // namespace

// Mapped by name because the two enums are ordered differently: a cast would turn Programs (0)
// into Passwords (0). Passwords leaves the switch, so the last return also covers a value outside
// the enum.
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

TUserListModel::TUserListModel(const TUserListConfig &config, QObject *parent)
    : QObject(parent), m_list(config)
{
    // Keeps the column count within 2 to 4: 0 becomes 2, 7 becomes 4.
    m_list.Config.ColumnCount = qBound(2, config.ColumnCount, 4);
}

void TUserListModel::Configure(const TUserListConfig &config)
{
    m_list.Config = config;
    m_list.Config.ColumnCount = qBound(2, config.ColumnCount, 4);
    emit rowsChanged(-1);
    emit stateChanged();
}

void TUserListModel::SetFileName(const QString &fileName)
{
    // The same name does not read the file again, so unsaved rows survive; use Reload for that. A
    // new name loads at once, so a sealed list needs its password beforehand.
    if (fileName == m_list.FileName)
        return;
    m_list.FileName = fileName;
    Reload();
}

void TUserListModel::SetSecretPassword(const QString &password)
{
    m_list.SetSecretPassword(password);
    // HasFile depends on the password, hence the signal. The rows are neither read nor written
    // here.
    emit stateChanged();
}

bool TUserListModel::HasFile() const
{
    return !m_list.FileName.isEmpty() && !m_list.Config.FileSection.isEmpty() &&
           (!m_list.Config.Sealed || m_list.HasSecretPassword());
}

int TUserListModel::AddEntryComplete(const QString &name, const QString &content, const QString &parameter,
                                     const QString &extra, int icon, bool atTop)
{
    const int row = m_list.AddEntryComplete(name, content, parameter, extra, icon, atTop);
    emit rowsChanged(row);
    emit stateChanged();
    return row;
}

void TUserListModel::AddClipboardText(const QString &text)
{
    m_list.AddClipboardText(text);
    emit rowsChanged(0);
    emit stateChanged();
}

void TUserListModel::ChangeRow(int index, const QString &name, const QString &content,
                               const QString &parameter, const QString &extra, int icon)
{
    if (index < 0 || index >= m_list.Count())
        return;
    m_list.ChangeRow(index, name, content, parameter, extra, icon);
    emit rowsChanged(index);
    emit stateChanged();
}

void TUserListModel::SetExtra(int index, const QString &value)
{
    m_list.SetExtra(index, value);
    emit rowsChanged(-1);
    emit stateChanged();
}

void TUserListModel::SetChecked(int index, bool checked)
{
    if (index < 0 || index >= m_list.Count())
        return;
    m_list.SetChecked(index, checked);
    emit rowChecked(index);
    emit stateChanged();
}

bool TUserListModel::DeleteRow(int index)
{
    if (!m_list.DeleteRow(index))
        return false;
    // Selects the row that moved up into the gap, or the new last one: deleting row 4 of 0..4
    // gives 3, deleting row 1 gives 1. An emptied list gives -1.
    emit rowsChanged(qMin(index, m_list.LastIndex()));
    emit stateChanged();
    return true;
}

bool TUserListModel::MoveRow(int index, int step)
{
    if (!m_list.MoveRow(index, step))
        return false;
    emit rowsChanged(index + step);
    emit stateChanged();
    return true;
}

void TUserListModel::TrimToMaxRows()
{
    m_list.TrimToMaxRows();
    emit rowsChanged(-1);
    emit stateChanged();
}

void TUserListModel::Clear()
{
    m_list.Clear();
    emit rowsChanged(-1);
    emit stateChanged();
}

void TUserListModel::Sort(int column, int direction)
{
    m_list.Sort(column, direction);
    emit rowsChanged(-1);
    emit stateChanged();
}

bool TUserListModel::Reload()
{
    const TUserList::LoadResult result = m_list.Load();
    // Signalled before the result is looked at, because Load empties the rows for a missing or
    // damaged file too, and views must not go on showing the old ones.
    emit rowsChanged(0);
    emit stateChanged();
    if (result == TUserList::LoadResult::NoFile)
        return true;
    if (result == TUserList::LoadResult::Damaged) {
        ShowMessage(MessageKind::Warning, m_list.errorString());
        return false;
    }
    emit reloaded();
    return true;
}

bool TUserListModel::Save()
{
    if (m_list.FileName.isEmpty() || m_list.Config.FileSection.isEmpty()) {
        emit stateChanged();
        return true;
    }
    const bool ok = m_list.Save(Clock ? Clock() : FromQDateTime(QDateTime::currentDateTime()));
    // Sent on failure as well, and before the message, so views already show the right state while
    // the user reads it.
    emit stateChanged();
    if (!ok) {
        ShowMessage(MessageKind::Warning, m_list.errorString());
        return false;
    }
    emit saved();
    return true;
}
