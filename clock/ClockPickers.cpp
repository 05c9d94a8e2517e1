#include "clock/ClockPickers.h"

#include <QListWidget>

#include "foundation/Tag.h"
#include "tools/PickerActions.h"
#include "tools/UserList.h"

namespace
{

QPointer<TfrmSwitcher> &globalOf(TfrmSwitcher::Role role)
{
    switch (role) {
    case TfrmSwitcher::ProgStarter:
        return frmProgStarter;
    case TfrmSwitcher::MakroStarter:
        return frmMakroStarter;
    case TfrmSwitcher::Textbausteine:
        return frmTextbausteine;
    case TfrmSwitcher::Clipboard:
        return frmClipboard;
    case TfrmSwitcher::Passwort:
        return frmPasswort;
    case TfrmSwitcher::Recent:
        return frmRecent;
    case TfrmSwitcher::Selector:
    case TfrmSwitcher::ClientSelector: // the client's own; the clock makes none
        break;
    }
    return frmSwitcher;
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

int UserListOfRole(TfrmSwitcher::Role role)
{
    switch (role) {
    case TfrmSwitcher::ProgStarter:
        return TUserLists::Programs;
    case TfrmSwitcher::MakroStarter:
        return TUserLists::Macros;
    case TfrmSwitcher::Textbausteine:
        return TUserLists::TextBlocks;
    case TfrmSwitcher::Clipboard:
        return TUserLists::Clipboard;
    case TfrmSwitcher::Passwort:
        return TUserLists::Passwords;
    default:
        return -1;
    }
}

void SetStateLine(QStringList &state, const QString &key, const QString &value)
{
    const QString prefix = key + u'=';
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
    DiscardAll();
}

TfrmSwitcher *TClockPickers::Picker(int role, bool create)
{
    if (role < TfrmSwitcher::Selector || role > TfrmSwitcher::Recent)
        return nullptr;
    const auto r = TfrmSwitcher::Role(role);
    QPointer<TfrmSwitcher> &picker = globalOf(r);
    // The window selector is made by the start-up with the windows' entries.
    if (!picker && create && r != TfrmSwitcher::Selector)
        picker = make(r);
    else if (picker && create && r == TfrmSwitcher::Recent && picker->ItemCount() == 0)
        RescanRecent();
    return picker;
}

bool TClockPickers::PreCreateOne(const std::function<bool(int hotkey)> &hotkeyOn)
{
    const std::pair<TfrmSwitcher::Role, int> order[] = {
        {TfrmSwitcher::Recent, 8},    {TfrmSwitcher::Textbausteine, 5}, {TfrmSwitcher::MakroStarter, 4},
        {TfrmSwitcher::Clipboard, 6}, {TfrmSwitcher::ProgStarter, 3},   {TfrmSwitcher::Passwort, 7}};
    for (const auto &[role, hotkey] : order)
        if (!globalOf(role) && hotkeyOn(hotkey))
            return Picker(role, true) != nullptr;
    return false;
}

void TClockPickers::Discard(TUserLists::List list)
{
    for (int role = TfrmSwitcher::ProgStarter; role <= TfrmSwitcher::Passwort; ++role) {
        if (UserListOfRole(TfrmSwitcher::Role(role)) != list)
            continue;
        QPointer<TfrmSwitcher> &picker = globalOf(TfrmSwitcher::Role(role));
        if (!picker)
            continue;
        if (role == TfrmSwitcher::Clipboard && picker->isVisible()) {
            // A picker in use (its Del key saves the history) shows the rows as they are now.
            QStringList names;
            for (int i = 0; i < UserLists().RowCount(list); ++i)
                names << UserLists().Row(list, i).Name;
            picker->SetClipboardItems(names);
            continue;
        }
        picker->Discard();
        // Closing only hides a picker; the next use makes a new one from the list.
        picker->deleteLater();
        picker = nullptr;
    }
}

void TClockPickers::DiscardAll()
{
    for (int role = TfrmSwitcher::ProgStarter; role <= TfrmSwitcher::Recent; ++role) {
        QPointer<TfrmSwitcher> &picker = globalOf(TfrmSwitcher::Role(role));
        delete picker.data();
        picker = nullptr;
    }
}

void TClockPickers::StoreState(TfrmSwitcher *picker, const QString &key, const QString &value)
{
    if (picker && picker->HasSelection())
        SetStateLine(m_state, picker->objectName() + u'_' + key, value);
}

TfrmSwitcher *TClockPickers::make(TfrmSwitcher::Role role)
{
    auto *p = new TfrmSwitcher(role);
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
    TPickerActions &a = m_actions;
    switch (role) {
    case TfrmSwitcher::ProgStarter:
        p->OnSelected = [&a, p](QObject *, quintptr back, int id, bool has) {
            a.ProgramStarterSelected(p->ModalResult(), back, id, has);
        };
        break;
    case TfrmSwitcher::MakroStarter:
        p->OnSelected = [&a, p](QObject *, quintptr back, int id, bool has) {
            a.MacroStarterSelected(p->ModalResult(), back, id, p->GetSelectedCaption(), has);
        };
        break;
    case TfrmSwitcher::Textbausteine:
        p->OnSelected = [&a, p](QObject *, quintptr back, int id, bool has) {
            a.TextStarterSelected(p->ModalResult(), back, id, has);
        };
        p->OnClosed = [this, p](QObject *, int activeList) {
            StoreState(p, QStringLiteral("Active"), QString::number(activeList));
        };
        break;
    case TfrmSwitcher::Clipboard:
        p->OnSelected = [&a, p](QObject *, quintptr back, int id, bool has) {
            a.ClipSelected(p->ModalResult(), back, id, has);
        };
        p->OnItemKey = [&a, p](QObject *, int action) {
            const int row = p->ActiveList()->currentRow();
            // The saved history may have refilled the picker already.
            if (a.DeleteClipboardItem(action, p->GetSelectedId()) &&
                p->ItemCount() > UserLists().RowCount(TUserLists::Clipboard))
                p->RemoveItemAt(0, row);
        };
        break;
    case TfrmSwitcher::Passwort:
        p->OnSelectedMode =
            p->OnSelectedPassword = [&a, p](QObject *, quintptr back, int id, bool has, int mode) {
                a.PasswortStarterSelected(p->ModalResult(), back, id, has, mode);
            };
        break;
    case TfrmSwitcher::Recent:
        p->OnSelected = [this, &a, p](QObject *, quintptr back, int id, bool has) {
            a.RecentSelected(p->ModalResult(), back,
                             has && id >= 0 && id < m_recent.size() ? &m_recent[id] : nullptr);
        };
        p->OnItemKey = [this, &a, p](QObject *, int action) {
            const int id = p->GetSelectedId();
            if (id < 0 || id >= m_recent.size())
                return;
            a.RecentSpecialKey(action, m_recent[id]);
            if (action == 0)
                RescanRecent();
        };
        break;
    case TfrmSwitcher::Selector:
    case TfrmSwitcher::ClientSelector:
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
    globalOf(role) = p;
    fill(p);
    p->RestoreState(m_state);
    return p;
}

void TClockPickers::fill(TfrmSwitcher *picker)
{
    if (picker->role() == TfrmSwitcher::Recent) {
        RescanRecent();
        return;
    }
    const int list = UserListOfRole(picker->role());
    if (list >= 0)
        FillPickerFromList(picker, listCopy(TUserLists::List(list)));
}

void TClockPickers::RescanRecent()
{
    TfrmSwitcher *picker = frmRecent;
    if (!picker || RecentRecord.isEmpty())
        return;
    const TRecentOptions options = RecentOptions ? RecentOptions() : TRecentOptions();
    auto *scan = new TGetRecentData(RecentRecord, options, picker);
    QPointer<TfrmSwitcher> target = picker;
    QPointer<TClockPickers> self = this;
    scan->OnDelivered = [self, target](const QList<TFileInformation> &files, int maxCount) {
        if (!target || !self)
            return;
        self->m_recent = files;
        QList<TfrmSwitcher::RecentItem> items;
        for (const TFileInformation &f : files)
            items << TfrmSwitcher::RecentItem{f.Name, f.Kind, f.Target, f.Program};
        target->SetRecentItems(items, maxCount);
    };
    scan->Start();
}
