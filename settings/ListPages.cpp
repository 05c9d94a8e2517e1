// The list-editor pages of the options window: the six panels on their pages, their files
// loaded at the start, their column captions per language, the test buttons, and the
// lists as the desktop tools reach them.

#include "settings/ListPages.h"
#include "settings/ProgramPassword.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/ColorRef.h"
#include "foundation/ProgramStart.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"
#include "settings/Optionen.h"
#include "tools/SwitcherValues.h"
#include "tools/Variablen.h"

namespace
{

// Page, sub-page, panel name, list colour (0x00BBGGRR) and the text id before the first column
// caption, by TUserListKind. The query list is drawn on white: its list font is black.
struct ListPage {
    const char *sheet;
    int subPage;
    const char *panel;
    quint32 colour;
    int firstCaption;
};
const ListPage kListPages[UserListKindCount] = {
    {"tabPasswortspeicher", 0, "valPasswort", 0xFFC0FF, 1992},
    {"tabProgrammStarter", 0, "valProgStarter", 0xFFFFDE, 1920},
    {"tabMakroStarter", 0, "valMakro", 0xE3FFE3, 1923},
    {"tabAbfragen", 0, "valAbfrage", 0xFFFFFF, 1996},
    {"tabTextbausteine", 0, "valTextbaustein", 0xFFDEDE, 1996},
    {"tabClipboard", 1, "valClipboard", 0xC1E8FF, 1980},
};

} // namespace

TOptionsUserLists::TOptionsUserLists(const std::array<TSwitcherValues *, UserListKindCount> &panels)
    : m_panels(panels)
{
}

TSwitcherValues *TOptionsUserLists::Panel(List list) const
{
    return m_panels[size_t(UserListKindOf(list))];
}

int TOptionsUserLists::RowCount(List list) const
{
    const TSwitcherValues *p = Panel(list);
    return p ? p->List().Count() : 0;
}

TUserListRow TOptionsUserLists::Row(List list, int row) const
{
    const TSwitcherValues *p = Panel(list);
    return p && row >= 0 && row < p->List().Count() ? p->List().Rows.at(row) : TUserListRow();
}

QString TOptionsUserLists::LookupContent(List list, const QString &name, const QString &fallback) const
{
    const TSwitcherValues *p = Panel(list);
    return p ? p->LookupContent(name, fallback) : fallback;
}

void TOptionsUserLists::AddEntry(List list, const QString &name, const QString &content, bool atTop)
{
    if (TSwitcherValues *p = Panel(list))
        p->AddEntry(name, content, atTop);
}

void TOptionsUserLists::TrimToMaxRows(List list)
{
    if (TSwitcherValues *p = Panel(list))
        p->TrimToMaxRows();
}

bool TOptionsUserLists::DeleteRow(List list, int row)
{
    TSwitcherValues *p = Panel(list);
    return p && p->DeleteRow(row);
}

bool TOptionsUserLists::Save(List list)
{
    TSwitcherValues *p = Panel(list);
    return p && p->Save();
}

// ---- the options window's side ----------------------------------------------------------

void TfrmOptionen::setupListPages()
{
    std::array<TSwitcherValues *, UserListKindCount> panels{};
    for (int k = 0; k < UserListKindCount; ++k) {
        const ListPage &page = kListPages[k];
        QWidget *sheet = findChild<QWidget *>(QLatin1String(page.sheet));
        const QList<QScrollArea *> areas =
            sheet ? sheet->findChildren<QScrollArea *>() : QList<QScrollArea *>();
        QWidget *content = areas.value(page.subPage) ? areas.value(page.subPage)->widget() : nullptr;
        auto *layout = content ? qobject_cast<QVBoxLayout *>(content->layout()) : nullptr;
        if (!layout)
            continue;
        auto *panel = new TSwitcherValues(content);
        panel->setObjectName(QLatin1String(page.panel));
        // With the page's text Tag the panel's buttons follow a switch of the language.
        if (hasTextTag(sheet))
            setTag(panel, tagOf(sheet));
        panel->Configure(UserListConfig(TUserListKind(k)));
        panel->SetListColor(ColorRef::toQColor(int(page.colour), panel->palette()));
        panel->setMinimumHeight(220);
        // The list takes the room the page's closing stretch would have taken.
        const int last = layout->count() - 1;
        if (last >= 0 && layout->itemAt(last)->spacerItem())
            delete layout->takeAt(last);
        layout->addWidget(panel, 1);
        panels[size_t(k)] = panel;
    }
    valPasswort = panels[size_t(TUserListKind::Passwords)];
    valProgStarter = panels[size_t(TUserListKind::Launcher)];
    valMakro = panels[size_t(TUserListKind::Macros)];
    valAbfrage = panels[size_t(TUserListKind::Queries)];
    valTextbaustein = panels[size_t(TUserListKind::TextBlocks)];
    valClipboard = panels[size_t(TUserListKind::Clipboard)];
    m_userLists = std::make_unique<TOptionsUserLists>(panels);

    // Reset and Save: the picker of the list is built anew at its next use.
    for (int l = TUserLists::Programs; l <= TUserLists::Passwords; ++l) {
        const auto list = TUserLists::List(l);
        TSwitcherValues *panel = m_userLists->Panel(list);
        if (!panel)
            continue;
        const auto reloaded = [this, list](QObject *) {
            if (!Terminating && OnUserListReloaded)
                OnUserListReloaded(list);
        };
        panel->OnResetClick = reloaded;
        panel->OnSpeichernClick = reloaded;
    }
    if (valProgStarter)
        valProgStarter->OnTestClick = [this](QObject *, const QString &, const QString &path,
                                             const QString &parameter, const QString &,
                                             int) { StartProgramEntry(path, parameter); };
    if (valMakro)
        valMakro->OnTestClick = [this](QObject *, const QString &name, const QString &macro, const QString &,
                                       const QString &, int) {
            if (OnRunMacro)
                OnRunMacro(this, name, macro.trimmed(), false);
        };
    if (valAbfrage)
        valAbfrage->OnTestClick = [](QObject *, const QString &name, const QString &definition,
                                     const QString &, const QString &, int) {
            auto *dialog = new TfrmVariablen();
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->ShowQueries(name, definition.trimmed(), 0, true);
        };
    translateListColumns();
}

void TfrmOptionen::LoadUserLists(const QString &programPassword)
{
    if (!m_userLists)
        return;
    QString dir = UserDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    for (int l = TUserLists::Programs; l <= TUserLists::Passwords; ++l) {
        const TUserListKind kind = UserListKindOf(TUserLists::List(l));
        TSwitcherValues *panel = m_userLists->Panel(TUserLists::List(l));
        if (!panel)
            continue;
        if (kind == TUserListKind::Passwords) {
            // The stored entries open only with the program password; without one the
            // list has no file and stays empty.
            if (!programPassword.isEmpty() && !dir.isEmpty())
                progpassword::FinishInterruptedChange(dir + UserListFileName(kind), programPassword);
            panel->SetId(UserId);
            panel->SetSecretPassword(programPassword);
            panel->SetFileName(programPassword.isEmpty() ? QString() : dir + UserListFileName(kind));
        } else {
            panel->SetId(UserId);
            panel->SetFileName(dir.isEmpty() ? QString() : dir + UserListFileName(kind));
        }
    }
}

void TfrmOptionen::translateListColumns()
{
    if (!m_userLists)
        return;
    for (int k = 0; k < UserListKindCount; ++k) {
        auto *panel = findChild<TSwitcherValues *>(QLatin1String(kListPages[k].panel));
        if (!panel)
            continue;
        for (int c = 1; c <= panel->ListColumnCount(); ++c)
            panel->SetColumnCaption(c, ::text(kListPages[k].firstCaption + c));
    }
}

TOptionsUserLists *TfrmOptionen::Lists() const
{
    return m_userLists.get();
}

void TfrmOptionen::RunProgramStarterEntry(int index)
{
    if (valProgStarter)
        StartProgramEntry(valProgStarter->GetContent(index), valProgStarter->GetParameter(index));
}

void TfrmOptionen::StartProgramEntry(const QString &path, const QString &parameter)
{
    if (path.trimmed().isEmpty())
        return;
    TStartShellExecute::Create(path.trimmed(), SplitParameters(parameter), QString());
}
