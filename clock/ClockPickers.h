#pragma once
// The clock window's pickers: each is made at its first use from the user lists (the
// options' list panels through UserLists()), its choice carried out by the picker actions,
// its small view state (shortcut box, selected rows, text list) kept in the day state.
// A list that was read again or saved drops its picker, so the next use shows the new rows.

#include <QColor>
#include <QObject>
#include <QStringList>
#include <functional>

#include "tools/Recent.h"
#include "tools/Switcher.h"
#include "tools/UserLists.h"

class TPickerActions;

class TClockPickers : public QObject
{
    Q_OBJECT
public:
    TClockPickers(TPickerActions &actions, QStringList &state, QObject *parent = nullptr);
    ~TClockPickers() override;

    // The picker of a role (TPickerHub::Kind order), made and filled when asked and missing.
    SelectorWindow *Picker(int role, bool create);
    // Makes at most one missing picker ahead of its first use (once a minute), the first
    // whose hotkey is switched on of: recent (hotkey 8), text blocks (5), macro starter (4),
    // clipboard (6), program starter (3), passwords (7). True when one was made.
    bool PreCreateOne(const std::function<bool(int hotkey)> &hotkeyOn);
    // Drops the picker that shows list (it is built anew at its next use).
    void Discard(TUserLists::List list);
    // Every picker dropped (program end).
    void DiscardAll();

    // A picker's entry came or went: the clock stays on top of it.
    std::function<void()> ItemsChanged;
    // The background of a list's picker: the colour of its list panel (none: the picker's own).
    std::function<QColor(int list)> ListColour;
    // The options page of a picker's list (the picker's options button).
    std::function<void(int role)> ShowOptionsPage;
    // The record of recent files and what its scan keeps.
    QString RecentRecord;
    std::function<TRecentOptions()> RecentOptions;
    // Starts a scan of the recent files for the recent picker, when it exists.
    void RescanRecent();

    // The day-state writers: "<picker>_Shortcut", "<picker>_<list>", "<picker>_Active".
    void StoreState(SelectorWindow *picker, const QString &key, const QString &value);

private:
    SelectorWindow *make(SelectorWindow::Role role);
    void fill(SelectorWindow *picker);
    TPickerActions &m_actions;
    QStringList &m_state;
    QList<TFileInformation> m_recent; // the last scan, index = item id
};

// The list a picker role shows; the recent picker and the selector show none (-1).
int UserListOfRole(SelectorWindow::Role role);
// Replaces or appends the line "key=value" of state.
void SetStateLine(QStringList &state, const QString &key, const QString &value);
