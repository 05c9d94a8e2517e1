// The user lists of the options window: the six lists held for the whole run, their files
// loaded at the start, and the lists as the desktop tools reach them; the pages that show
// them (a panel each, its column captions per language, the test buttons), made with the
// other pages.

#include "settings/ListPages.h"
#include "settings/ProgramPassword.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/ColorRef.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"
#include "tools/MacroEditor.h"
#include "tools/MacroQueryDialog.h"
#include "tools/ProgramEntryDialog.h"
#include "tools/SwitcherValues.h"

namespace
{

// Page, sub-page, panel name, list colour (0x00BBGGRR) and the text id before the first column
// caption, by TUserListKind. The query list is drawn on white: its list font is black.
struct ListPage {
    const char *sheet;
    // Position among the scroll areas found in the sheet: 0 is the first, 1 the second, as the
    // clipboard list needs.
    int subPage;
    const char *panel;
    quint32 colour;
    // Column c, counted from 1, gets text firstCaption + c; the launcher's first column is
    // therefore text 1921.
    int firstCaption;
};
// Indexed by the number of the TUserListKind, so the rows must stay in the order of that enum. The
// panel names are used twice: setupListPages gives them to the panels and translateListColumns
// finds the panels by them.
const ListPage kListPages[UserListKindCount] = {
    {"tabPasswortspeicher", 0, "valPasswort", 0xFFC0FF, 1992},
    {"tabProgrammStarter", 0, "valProgStarter", 0xFFFFDE, 1920},
    {"tabMakroStarter", 0, "valMakro", 0xE3FFE3, 1923},
    {"tabAbfragen", 0, "valAbfrage", 0xFFFFFF, 1996},
    {"tabTextbausteine", 0, "valTextbaustein", 0xFFDEDE, 1996},
    {"tabClipboard", 1, "valClipboard", 0xC1E8FF, 1980},
};

} // namespace

// One model for each kind, stored at the kind's own number. The models exist without any page, so
// the desktop tools can use the lists before the options pages are made.
TOptionsUserLists::TOptionsUserLists()
{
    for (int k = 0; k < UserListKindCount; ++k)
        m_models[size_t(k)] = std::make_unique<TUserListModel>(UserListConfig(TUserListKind(k)));
}

TOptionsUserLists::~TOptionsUserLists() = default;

// TUserLists::List and TUserListKind number the lists differently for the caller; the conversion
// belongs here, and a List value must not be used as an index directly.
TUserListModel *TOptionsUserLists::Model(List list) const
{
    return Model(UserListKindOf(list));
}

// The table holds blue in the high byte: 0xC1E8FF is red FF, green E8, blue C1.
QColor TOptionsUserLists::Colour(List list)
{
    return ColorRef::toQColor(int(kListPages[size_t(UserListKindOf(list))].colour), QPalette());
}

int TOptionsUserLists::RowCount(List list) const
{
    return Model(list)->List().Count();
}

// A row outside the list gives an empty row, so a caller may ask with an index that has become too
// large since the list shrank.
TUserListRow TOptionsUserLists::Row(List list, int row) const
{
    const TUserList &l = Model(list)->List();
    return row >= 0 && row < l.Count() ? l.Rows.at(row) : TUserListRow();
}

QString TOptionsUserLists::LookupContent(List list, const QString &name, const QString &fallback) const
{
    return Model(list)->List().LookupContent(name, fallback);
}

// Sets name and content alone; the two further texts stay empty and the number is 0.
void TOptionsUserLists::AddEntry(List list, const QString &name, const QString &content, bool atTop)
{
    Model(list)->AddEntryComplete(name, content, QString(), QString(), 0, atTop);
}

void TOptionsUserLists::TrimToMaxRows(List list)
{
    Model(list)->TrimToMaxRows();
}

bool TOptionsUserLists::DeleteRow(List list, int row)
{
    return Model(list)->DeleteRow(row);
}

bool TOptionsUserLists::Save(List list)
{
    return Model(list)->Save();
}

// ---- the options window's side ----------------------------------------------------------

void OptionsWindow::setupUserLists()
{
    // Has to run before LoadUserLists and setupListPages, which both reach the models through
    // m_userLists without checking it.
    m_userLists = std::make_unique<TOptionsUserLists>();
    // Reset and Save: the picker of the list is built anew at its next use.
    for (int l = TUserLists::Programs; l <= TUserLists::Passwords; ++l) {
        // The loop takes the List values from Programs to Passwords as one unbroken run of
        // numbers; a new list has to lie between the two.
        const auto list = TUserLists::List(l);
        TUserListModel *model = m_userLists->Model(list);
        // The callback is looked up when the signal comes, so it may be set after this point. Once
        // Terminating is set nothing is passed on, and no picker is renewed while the program
        // ends.
        const auto reloaded = [this, list] {
            if (!Terminating && OnUserListReloaded)
                OnUserListReloaded(list);
        };
        connect(model, &TUserListModel::reloaded, this, reloaded);
        connect(model, &TUserListModel::saved, this, reloaded);
    }
}

// Places one panel in each list page and connects it to its model. The sheets must already exist;
// a list whose sheet, scroll area or box layout is not found is skipped, its panel pointer stays
// null, and the code below checks for that.
void OptionsWindow::setupListPages()
{
    std::array<TSwitcherValues *, UserListKindCount> panels{};
    for (int k = 0; k < UserListKindCount; ++k) {
        const ListPage &page = kListPages[k];
        QWidget *sheet = findChild<QWidget *>(QLatin1String(page.sheet));
        const QList<QScrollArea *> areas =
            sheet ? sheet->findChildren<QScrollArea *>() : QList<QScrollArea *>();
        // value() gives null for an index past the end, so a sheet with a single scroll area is
        // skipped for sub-page 1 instead of being read out of range.
        QWidget *content = areas.value(page.subPage) ? areas.value(page.subPage)->widget() : nullptr;
        auto *layout = content ? qobject_cast<QVBoxLayout *>(content->layout()) : nullptr;
        if (!layout)
            continue;
        auto *panel = new TSwitcherValues(content);
        panel->setObjectName(QLatin1String(page.panel));
        // With the page's text Tag the panel's buttons follow a switch of the language.
        if (hasTextTag(sheet))
            setTag(panel, tagOf(sheet));
        // The panel only shows the model, which m_userLists owns; entries do not depend on the
        // page.
        panel->SetModel(m_userLists->Model(TUserListKind(k)));
        panel->SetListColor(ColorRef::toQColor(int(page.colour), panel->palette()));
        panel->setMinimumHeight(220);
        // The list takes the room the page's closing stretch would have taken.
        const int last = layout->count() - 1;
        // takeAt removes the spacer from the layout and hands over its ownership, so it has to be
        // deleted here.
        if (last >= 0 && layout->itemAt(last)->spacerItem())
            delete layout->takeAt(last);
        layout->addWidget(panel, 1);
        panels[size_t(k)] = panel;
    }
    // From here the panels are reached by member name; each may be null if its page was not found
    // above.
    valPasswort = panels[size_t(TUserListKind::Passwords)];
    valProgStarter = panels[size_t(TUserListKind::Launcher)];
    valMakro = panels[size_t(TUserListKind::Macros)];
    valAbfrage = panels[size_t(TUserListKind::Queries)];
    valTextbaustein = panels[size_t(TUserListKind::TextBlocks)];
    valClipboard = panels[size_t(TUserListKind::Clipboard)];
    // Only the launcher, macro and query panels get a test action here. The arguments follow the
    // columns of the list, so the second text is the path in this one and the macro or the
    // definition in the next two.
    if (valProgStarter)
        valProgStarter->OnTestClick = [this](QObject *, const QString &, const QString &path,
                                             const QString &parameter, const QString &,
                                             int) { StartProgramEntry(path, parameter); };
    if (valMakro)
        valMakro->OnTestClick = [this](QObject *, const QString &name, const QString &macro, const QString &,
                                       const QString &, int) {
            // Checked at each click and not once here, so the runner can be set or replaced after
            // the pages are made.
            if (OnRunMacro)
                OnRunMacro(this, name, macro.trimmed(), false);
        };
    if (valAbfrage)
        valAbfrage->OnTestClick = [](QObject *, const QString &name, const QString &definition,
                                     const QString &, const QString &, int) {
            // Has no parent and no pointer kept to it, so it has to delete itself on closing.
            auto *dialog = new MacroQueryDialog();
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->ShowQueries(name, definition.trimmed(), 0, true);
        };
    // Must come before UpdateButtons, because the handlers set here decide which buttons the
    // panels can offer.
    wireListEditors();
    // The buttons offer what the owner now does.
    for (TSwitcherValues *panel : panels)
        if (panel)
            panel->UpdateButtons();
    // Comes last: the captions are set on panels found by name and by their column count, so both
    // panel and model have to be in place.
    translateListColumns();
}

// ---- New, Change and Copy: the entry dialogs -------------------------------------------

bool OptionsWindow::runEditor(QDialog *editor)
{
    // A hook, when set, takes the place of the modal dialog, and its result counts like OK or
    // Cancel.
    if (ExecEditorHook)
        return ExecEditorHook(editor);
    return editor->exec() == QDialog::Accepted;
}

// Reads the model and not the panel, so it also works when the query page was not made. LastIndex
// is the last valid row, hence the <= in the loop.
QStringList OptionsWindow::queryNames() const
{
    QStringList names;
    const TUserList &queries = m_userLists->Model(TUserLists::Queries)->List();
    for (int i = 0; i <= queries.LastIndex(); ++i)
        names << queries.GetName(i);
    return names;
}

namespace
{
// New starts with empty fields, Change writes back to the selected row, and Copy starts from the
// selected row but adds a new one.
enum class EditMode { New, Change, Copy };

// The editor lives while its handler runs and is closed at every way out.
template <typename T> auto closeAtEnd(QPointer<T> &global)
{
    // Holds the global pointer by reference and looks at it only at the end. If the dialog has
    // already been deleted by then, the QPointer is null and nothing is deleted twice. Results
    // must therefore be read from the editor before the handler returns.
    return qScopeGuard([&global] {
        if (global) {
            global->close();
            delete global.data();
        }
    });
}
} // namespace

// Gives each panel one edit handler for its New, Change and Copy buttons. Each handler follows the
// same path: open the editor, fill it, run it, return without a change on Cancel, then either
// change the selected row or add an entry.
void OptionsWindow::wireListEditors()
{
    // Copies the handler into three callbacks that differ only in the mode. New has no row to
    // start from and passes empty texts and 0, which lets all three share one signature.
    const auto wire = [](TSwitcherValues *panel, auto edit) {
        if (!panel)
            return;
        panel->OnNeuClick = [edit](QObject *) {
            edit(EditMode::New, QString(), QString(), QString(), QString(), 0);
        };
        panel->OnAendernClick = [edit](QObject *, const QString &name, const QString &c1, const QString &c2,
                                       const QString &c3,
                                       int icon) { edit(EditMode::Change, name, c1, c2, c3, icon); };
        panel->OnKopierenClick = [edit](QObject *, const QString &name, const QString &c1, const QString &c2,
                                        const QString &c3,
                                        int icon) { edit(EditMode::Copy, name, c1, c2, c3, icon); };
    };
    // Only a copy gets the prefix of text 10; for "Mail" the proposal is "Kopie von Mail" where
    // that text is "Kopie von ".
    const auto proposed = [](EditMode mode, const QString &name) {
        return mode == EditMode::Copy ? ::text(10) + name : name;
    };

    wire(valProgStarter, [this, proposed](EditMode mode, const QString &name, const QString &path,
                                          const QString &parameter, const QString &, int) {
        programEntryDialog = new ProgramEntryDialog(this);
        const auto done = closeAtEnd(programEntryDialog);
        ProgramEntryDialog *e = programEntryDialog;
        if (mode != EditMode::New) {
            e->edtName->setText(proposed(mode, name));
            e->fnmPfad->setText(path);
            e->memParameter->setPlainText(parameter);
            // Filling the fields may count as a change, so the mark is cleared after the last of
            // them. IsChanged then speaks for the user's edits alone, and an unchanged entry is
            // not written.
            e->cbxChanged->setChecked(false);
        }
        if (!runEditor(e))
            return;
        const QString n = e->edtName->text().trimmed(), p = e->fnmPfad->text().trimmed();
        const QString params = e->memParameter->toPlainText();
        // A change is stored only if something was edited. New and Copy need both a name and a
        // path, otherwise nothing is added.
        if (mode == EditMode::Change) {
            if (e->IsChanged())
                valProgStarter->ChangeSelectedWithParameter(n, p, params);
        } else if (!n.isEmpty() && !p.isEmpty()) {
            valProgStarter->AddEntryWithParameter(n, p, params, false);
        }
    });

    wire(valMakro, [this, proposed](EditMode mode, const QString &name, const QString &macro, const QString &,
                                    const QString &, int) {
        // Macros and queries share this one editor object. closeAtEnd deletes it after each use,
        // so it is normally made anew here.
        if (!macroEditor)
            macroEditor = new MacroEditor(this);
        const auto done = closeAtEnd(macroEditor);
        MacroEditor *e = macroEditor;
        // Without a runner the editor keeps whatever it has set itself.
        if (OnRunMacro)
            e->OnRunMacro = OnRunMacro;
        e->LoadMacro(mode == EditMode::New ? QString() : proposed(mode, name),
                     mode == EditMode::New ? QString() : macro, false);
        // The names of the stored queries are handed over, so that the editor knows them while the
        // macro is written.
        for (const QString &q : queryNames())
            e->AddQueryName(q);
        if (!runEditor(e))
            return;
        const QString n = e->GetMacroName(), t = e->GetMacroText();
        if (mode == EditMode::Change) {
            if (e->IsChanged())
                valMakro->ChangeSelected(n, t);
        } else if (!n.isEmpty() && !t.isEmpty()) {
            valMakro->AddEntry(n, t, false);
        }
    });

    wire(valAbfrage, [this, proposed](EditMode mode, const QString &name, const QString &definition,
                                      const QString &, const QString &, int) {
        if (!macroEditor)
            macroEditor = new MacroEditor(this);
        const auto done = closeAtEnd(macroEditor);
        MacroEditor *e = macroEditor;
        // A copy proposes "Kopie von " before the query's own name, inside its brackets.
        QString queryName = name;
        // "#Ask{City}#" has 11 characters: mid(5, 11 - 7) cuts out "City", and the copy is
        // proposed as "#Ask{Kopie von City}#". A name without the brackets is taken whole and gets
        // them here. The opening is matched in any case, but written back as "#Ask{".
        if (mode == EditMode::Copy) {
            QString inner = name;
            if (inner.startsWith(QLatin1String("#Ask{"), Qt::CaseInsensitive) &&
                inner.endsWith(QLatin1String("}#")))
                inner = inner.mid(5, inner.size() - 7);
            queryName = QStringLiteral("#Ask{") + proposed(mode, inner) + QStringLiteral("}#");
        }
        e->LoadQuery(mode == EditMode::New ? QString() : queryName,
                     mode == EditMode::New ? QString() : definition);
        if (!runEditor(e))
            return;
        const QString n = e->GetQueryName(), t = e->GetQueryText();
        // A query name always carries its brackets, so "#Ask{}#" is what an empty name looks like,
        // and isEmpty would not catch it.
        if (mode == EditMode::Change) {
            if (e->IsChanged())
                valAbfrage->ChangeSelected(n, t);
        } else if (n != QLatin1String("#Ask{}#") && !t.isEmpty()) {
            valAbfrage->AddEntry(n, t, false);
        }
    });

    wire(valTextbaustein, [this, proposed](EditMode mode, const QString &name, const QString &content,
                                           const QString &kinds, const QString &, int) {
        if (!textBlockEditor)
            textBlockEditor = new TextBlockEditor(this);
        const auto done = closeAtEnd(textBlockEditor);
        TextBlockEditor *e = textBlockEditor;
        // A new block gets the names of all existing ones. For Change and Copy the selected row is
        // left out, as it is the entry being edited: with five blocks four names are passed.
        for (int i = 0; i <= valTextbaustein->LastIndex(); ++i)
            if (mode == EditMode::New || i != valTextbaustein->SelectedIndex())
                e->AddBlockName(valTextbaustein->GetName(i));
        e->LoadEntry(mode == EditMode::New ? QString() : proposed(mode, name),
                     mode == EditMode::New ? QString() : content, mode == EditMode::New ? QString() : kinds);
        if (!runEditor(e))
            return;
        // The kinds are a third column beside name and text. They may stay empty, while a new
        // entry needs the other two.
        const QString n = e->GetEntryName(), t = e->GetEntryText(), k = e->GetEntryKinds();
        if (mode == EditMode::Change) {
            if (e->IsChanged())
                valTextbaustein->ChangeSelectedWithParameter(n, t, k);
        } else if (!n.isEmpty() && !t.isEmpty()) {
            valTextbaustein->AddEntryWithParameter(n, t, k, false);
        }
    });

    // The password list seals user names and passwords in its file with the program
    // password; in memory a row holds them plain, so nothing weaker than that seal (a
    // reversible scramble) ever reaches the file.
    wire(valPasswort, [this, proposed](EditMode mode, const QString &name, const QString &user,
                                       const QString &macro, const QString &password, int icon) {
        if (!passwordEntryDialog)
            passwordEntryDialog = new PasswordEntryDialog(this);
        const auto done = closeAtEnd(passwordEntryDialog);
        PasswordEntryDialog *e = passwordEntryDialog;
        e->OnRunMacro = OnRunMacro;
        // Passed as a function, so the dialog gets the names as they are when it asks and not a
        // copy from when it was opened.
        e->QueryNames = [this] { return queryNames(); };
        if (mode != EditMode::New) {
            e->edtName->setText(proposed(mode, name));
            e->SetUser(user);
            e->edtMakro->setText(macro);
            e->SetPassword(password);
            // In this list the row's icon number holds the insert mode; it is read back through
            // InsertMode when the entry is stored.
            e->SetInsertMode(icon);
            e->cbxChanged->setChecked(false);
        }
        if (!runEditor(e))
            return;
        const QString n = e->edtName->text().trimmed();
        // A new entry needs a name and a password; user and macro may be empty. The name is
        // trimmed, while the password is passed on as the dialog returns it.
        if (mode == EditMode::Change) {
            if (e->IsChanged())
                valPasswort->ChangeSelectedComplete(n, e->User(), e->edtMakro->text(), e->Password(),
                                                    e->InsertMode());
        } else if (!n.isEmpty() && !e->edtPw->text().isEmpty()) {
            valPasswort->AddEntryComplete(n, e->User(), e->edtMakro->text(), e->Password(), e->InsertMode(),
                                          false);
        }
    });
}

// Gives every list its ID and file. UserId and UserDir must be set before, and SetFileName comes
// last for each list, since it is the step that reads the file and needs the ID and, for the
// passwords, the secret.
void OptionsWindow::LoadUserLists(const QString &programPassword)
{
    // Without a UserDir each list gets an empty file name instead of a path relative to the
    // current folder.
    QString dir = UserDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    for (int l = TUserLists::Programs; l <= TUserLists::Passwords; ++l) {
        const TUserListKind kind = UserListKindOf(TUserLists::List(l));
        TUserListModel *list = m_userLists->Model(kind);
        if (kind == TUserListKind::Passwords) {
            // The stored entries open only with the program password; without one the
            // list has no file and stays empty.
            if (!programPassword.isEmpty() && !dir.isEmpty())
                progpassword::FinishInterruptedChange(dir + UserListFileName(kind), programPassword);
            // FinishInterruptedChange works on the same file, so it has to be done before the
            // model reads it below.
            list->SetId(UserId);
            list->SetSecretPassword(programPassword);
            // The list left without a file here gets one when btnProgPasswortSetzenClick sets the
            // first program password.
            list->SetFileName(programPassword.isEmpty() ? QString() : dir + UserListFileName(kind));
        } else {
            list->SetId(UserId);
            list->SetFileName(dir.isEmpty() ? QString() : dir + UserListFileName(kind));
        }
    }
}

// Can be called at any time, also for a change of language: panels that do not exist yet are
// passed over.
void OptionsWindow::translateListColumns()
{
    for (int k = 0; k < UserListKindCount; ++k) {
        auto *panel = findChild<TSwitcherValues *>(QLatin1String(kListPages[k].panel));
        if (!panel)
            continue;
        for (int c = 1; c <= panel->ListColumnCount(); ++c)
            panel->SetColumnCaption(c, ::text(kListPages[k].firstCaption + c));
    }
}

// The window keeps the ownership, so the caller must not delete the object. Null until
// setupUserLists has run.
TOptionsUserLists *OptionsWindow::Lists() const
{
    return m_userLists.get();
}

// Starts an entry from the model, so it works without the launcher page. It takes the same way as
// the panel's test button.
void OptionsWindow::RunProgramStarterEntry(int index)
{
    const TUserList &programs = m_userLists->Model(TUserLists::Programs)->List();
    StartProgramEntry(programs.GetContent(index), programs.GetParameter(index));
}

void OptionsWindow::StartProgramEntry(const QString &path, const QString &parameter)
{
    // An entry with a blank path starts nothing and gives no message.
    if (path.trimmed().isEmpty())
        return;
    // The path is trimmed and the parameter line is split into single arguments; the result of
    // Create is not kept here.
    TStartShellExecute::Create(path.trimmed(), SplitParameters(parameter), QString());
}
