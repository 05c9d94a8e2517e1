/*
 * Makes, fills, reuses and drops the picker windows, which live in global QPointers rather than in
 * the class, so a window deleted elsewhere reads as missing. A request goes through Picker to
 * make, which wires the callbacks, colours the lists, stores the pointer, fills the rows and then
 * restores the view state. Rows come from a copy of a user list, except those of the recent
 * picker, which a scan delivers through a callback. The actions and the state lines are held by
 * reference, so both must outlive this object.
 */
#include "clock/ClockPickers.h"

#include <QListWidget>

#include "foundation/Tag.h"
#include "tools/PickerActions.h"
#include "tools/UserList.h"

namespace
{

// Returns a reference, so that make can store a new window in the global and the discards can
// clear it. A role without a case of its own ends at selectorWindow.
QPointer<SelectorWindow> &globalOf(SelectorWindow::Role role)
{
    switch (role) {
    case SelectorWindow::ProgStarter:
        return programPicker;
    case SelectorWindow::MakroStarter:
        return macroPicker;
    case SelectorWindow::Textbausteine:
        return textBlockPicker;
    case SelectorWindow::Clipboard:
        return clipboardPicker;
    case SelectorWindow::Passwort:
        return passwordPicker;
    case SelectorWindow::Recent:
        return recentPicker;
    case SelectorWindow::Selector:
    case SelectorWindow::ClientSelector: // the client's own; the clock makes none
        break;
    }
    return selectorWindow;
}

// A copy of a user list as the picker fill reads it.
TUserList listCopy(TUserLists::List list)
{
    TUserList copy(UserListConfig(UserListKindOf(list)));
    for (int i = 0; i < UserLists().RowCount(list); ++i)
        copy.Rows << UserLists().Row(list, i);
    return copy;
}

} // namespace

// The result is an int so that -1 can stand for no list; make and fill test for >= 0 before they
// use it as a list.
int UserListOfRole(SelectorWindow::Role role)
{
    switch (role) {
    case SelectorWindow::ProgStarter:
        return TUserLists::Programs;
    case SelectorWindow::MakroStarter:
        return TUserLists::Macros;
    case SelectorWindow::Textbausteine:
        return TUserLists::TextBlocks;
    case SelectorWindow::Clipboard:
        return TUserLists::Clipboard;
    case SelectorWindow::Passwort:
        return TUserLists::Passwords;
    default:
        return -1;
    }
}

void SetStateLine(QStringList &state, const QString &key, const QString &value)
{
    const QString prefix = key + u'=';
    // Runs backwards, so a removal shifts only lines that were already checked. All duplicates go,
    // whatever their case: "A=1", "b=2", "a=3" with key "a" and value "4" become "b=2", "a=4". The
    // equals sign in the prefix keeps a key "a" from matching "ab=1".
    for (int i = int(state.size()) - 1; i >= 0; --i)
        if (state[i].startsWith(prefix, Qt::CaseInsensitive))
            state.removeAt(i);
    state << prefix + value;
}

TClockPickers::TClockPickers(TPickerActions &actions, QStringList &state, QObject *parent)
    : QObject(parent), m_actions(actions), m_state(state)
{
}

TClockPickers::~TClockPickers()
{
    // The pickers get no parent and their callbacks hold this object, so they have to go before it
    // does.
    DiscardAll();
}

SelectorWindow *TClockPickers::Picker(int role, bool create)
{
    // A number outside the range must stop here, because globalOf would answer it with the window
    // selector.
    if (role < SelectorWindow::Selector || role > SelectorWindow::Recent)
        return nullptr;
    const auto r = SelectorWindow::Role(role);
    // An existing recent picker without rows gets a new scan when create is set, and it may be
    // returned still empty until that scan delivers. A missing selector stays null even with
    // create.
    QPointer<SelectorWindow> &picker = globalOf(r);
    // The window selector is made by the start-up with the windows' entries.
    if (!picker && create && r != SelectorWindow::Selector)
        picker = make(r);
    else if (picker && create && r == SelectorWindow::Recent && picker->ItemCount() == 0)
        RescanRecent();
    return picker;
}

bool TClockPickers::PreCreateOne(const std::function<bool(int hotkey)> &hotkeyOn)
{
    // The order of this table is the priority. If the recent picker exists and hotkeys 4 and 5 are
    // on, this call makes the text blocks and the next one the macro starter.
    const std::pair<SelectorWindow::Role, int> order[] = {
        {SelectorWindow::Recent, 8},    {SelectorWindow::Textbausteine, 5}, {SelectorWindow::MakroStarter, 4},
        {SelectorWindow::Clipboard, 6}, {SelectorWindow::ProgStarter, 3},   {SelectorWindow::Passwort, 7}};
    for (const auto &[role, hotkey] : order)
        if (!globalOf(role) && hotkeyOn(hotkey))
            return Picker(role, true) != nullptr;
    return false;
}

void TClockPickers::Discard(TUserLists::List list)
{
    for (int role = SelectorWindow::ProgStarter; role <= SelectorWindow::Passwort; ++role) {
        if (UserListOfRole(SelectorWindow::Role(role)) != list)
            continue;
        QPointer<SelectorWindow> &picker = globalOf(SelectorWindow::Role(role));
        if (!picker)
            continue;
        if (role == SelectorWindow::Clipboard && picker->isVisible()) {
            // A picker in use (its Del key saves the history) shows the rows as they are now.
            QStringList names;
            // The rows are read from the user lists at this moment, so the list must have its new
            // content before Discard is called.
            for (int i = 0; i < UserLists().RowCount(list); ++i)
                names << UserLists().Row(list, i).Name;
            picker->SetClipboardItems(names);
            continue;
        }
        picker->Discard();
        // Closing only hides a picker; the next use makes a new one from the list.
        picker->deleteLater();
        // deleteLater leaves the pointer set until the event loop deletes the window; without this
        // line Picker would hand out a window about to vanish.
        picker = nullptr;
    }
}

void TClockPickers::DiscardAll()
{
    for (int role = SelectorWindow::ProgStarter; role <= SelectorWindow::Recent; ++role) {
        QPointer<SelectorWindow> &picker = globalOf(SelectorWindow::Role(role));
        // Deleted at once, not through the event loop, which may not run again at program end.
        // Deleting a null pointer does nothing.
        delete picker.data();
        picker = nullptr;
    }
}

void TClockPickers::StoreState(SelectorWindow *picker, const QString &key, const QString &value)
{
    // Without a selection nothing is written, and a value stored earlier stays. The picker's
    // object name is the first half of the key, so renaming the window orphans its saved lines.
    if (picker && picker->HasSelection())
        SetStateLine(m_state, picker->objectName() + u'_' + key, value);
}

SelectorWindow *TClockPickers::make(SelectorWindow::Role role)
{
    auto *p = new SelectorWindow(role);
    p->EnableCloseOnDeactivate();
    p->OnItemAdded = p->OnItemRemoved = [this](QObject *) {
        if (ItemsChanged)
            ItemsChanged();
    };
    p->OnHidden = [this](QObject *, quintptr back) {
        if (m_actions.ActivateWindow)
            m_actions.ActivateWindow(back);
    };
    p->OnOptionsClick = [this, role](QObject *) {
        if (ShowOptionsPage)
            ShowOptionsPage(role);
    };
    p->OnShortcutToggle = [this, p](QObject *, bool checked) {
        StoreState(p, QStringLiteral("Shortcut"), checked ? QStringLiteral("True") : QStringLiteral("False"));
    };
    p->OnSelectionChange = [this, p](QObject *, QListWidget *list, int index) {
        if (list)
            StoreState(p, list->objectName(), QString::number(index));
    };
    // Captured by reference, this name stands for the actions object itself and not for the local,
    // so the callbacks stay valid after make returns.
    TPickerActions &a = m_actions;
    switch (role) {
    case SelectorWindow::ProgStarter:
        p->OnSelected = [&a, p](QObject *, quintptr back, int id, bool has) {
            a.ProgramStarterSelected(p->ModalResult(), back, id, has);
        };
        break;
    case SelectorWindow::MakroStarter:
        p->OnSelected = [&a, p](QObject *, quintptr back, int id, bool has) {
            a.MacroStarterSelected(p->ModalResult(), back, id, p->GetSelectedCaption(), has);
        };
        break;
    case SelectorWindow::Textbausteine:
        p->OnSelected = [&a, p](QObject *, quintptr back, int id, bool has) {
            a.TextStarterSelected(p->ModalResult(), back, id, has);
        };
        p->OnClosed = [this, p](QObject *, int activeList) {
            StoreState(p, QStringLiteral("Active"), QString::number(activeList));
        };
        break;
    case SelectorWindow::Clipboard:
        p->OnSelected = [&a, p](QObject *, quintptr back, int id, bool has) {
            a.ClipSelected(p->ModalResult(), back, id, has);
        };
        p->OnItemKey = [&a, p](QObject *, int action) {
            // Read before the delete, since a refill can change the current row. With 10 rows here
            // and 9 left in the list the row is removed; after a refill both counts are 9 and
            // nothing more goes.
            const int row = p->ActiveList()->currentRow();
            // The saved history may have refilled the picker already.
            if (a.DeleteClipboardItem(action, p->GetSelectedId()) &&
                p->ItemCount() > UserLists().RowCount(TUserLists::Clipboard))
                p->RemoveItemAt(0, row);
        };
        break;
    case SelectorWindow::Passwort:
        p->OnSelectedMode =
            p->OnSelectedPassword = [&a, p](QObject *, quintptr back, int id, bool has, int mode) {
                a.PasswortStarterSelected(p->ModalResult(), back, id, has, mode);
            };
        break;
    case SelectorWindow::Recent:
        // The item id is an index into m_recent. No selection or an index out of range passes
        // null; otherwise the pointer holds only until the next scan replaces the list.
        p->OnSelected = [this, &a, p](QObject *, quintptr back, int id, bool has) {
            a.RecentSelected(p->ModalResult(), back,
                             has && id >= 0 && id < m_recent.size() ? &m_recent[id] : nullptr);
        };
        p->OnItemKey = [this, &a, p](QObject *, int action) {
            const int id = p->GetSelectedId();
            if (id < 0 || id >= m_recent.size())
                return;
            // The entry is handed over before any new scan, because a delivered scan replaces
            // m_recent and with it the entry referred to.
            a.RecentSpecialKey(action, m_recent[id]);
            if (action == 0)
                RescanRecent();
        };
        break;
    case SelectorWindow::Selector:
    case SelectorWindow::ClientSelector:
        break;
    }
    if (const int list = UserListOfRole(role); list >= 0 && ListColour) {
        if (const QColor colour = ListColour(list); colour.isValid()) {
            for (QListWidget *l : {p->lstEins, p->lstZwei, p->lstDrei}) {
                if (!l)
                    continue;
                QPalette pal = l->palette();
                pal.setColor(QPalette::Base, colour);
                l->setPalette(pal);
            }
        }
    }
    // Stored before the filling, because RescanRecent looks the recent picker up in its global and
    // would return without a scan. The state is restored last, so that saved row numbers meet
    // filled lists.
    globalOf(role) = p;
    fill(p);
    p->RestoreState(m_state);
    return p;
}

void TClockPickers::fill(SelectorWindow *picker)
{
    if (picker->role() == SelectorWindow::Recent) {
        RescanRecent();
        return;
    }
    const int list = UserListOfRole(picker->role());
    if (list >= 0)
        FillPickerFromList(picker, listCopy(TUserLists::List(list)));
}

void TClockPickers::RescanRecent()
{
    SelectorWindow *picker = recentPicker;
    if (!picker || RecentRecord.isEmpty())
        return;
    const TRecentOptions options = RecentOptions ? RecentOptions() : TRecentOptions();
    auto *scan = new TGetRecentData(RecentRecord, options, picker);
    // Either object may be gone when the scan delivers, so the callback holds guarded pointers and
    // drops the result if one of them is null.
    QPointer<SelectorWindow> target = picker;
    QPointer<TClockPickers> self = this;
    scan->OnDelivered = [self, target](const QList<TFileInformation> &files, int maxCount) {
        if (!target || !self)
            return;
        // Replaced together with the picker's items and in the same order, which keeps each item
        // id a valid index into m_recent.
        self->m_recent = files;
        QList<SelectorWindow::RecentItem> items;
        for (const TFileInformation &f : files)
            items << SelectorWindow::RecentItem{f.Name, f.Kind, f.Target, f.Program};
        target->SetRecentItems(items, maxCount);
    };
    // Started only after the callback is set, so that no result can arrive without a receiver.
    scan->Start();
}
