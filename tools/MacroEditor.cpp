/*
 * Builds two entry dialogs: one edits a macro or, in query mode, a query definition, the other a
 * text block. A caller fills the pick lists, loads the content with a Load method and reads it
 * back through the getters. Each edit reaches inputChanged through widget signals, while okAllowed
 * and blankInput judge the current fields. The insert buttons put the chosen example, key or
 * placeholder into the memo. Filling the fields raises the same signals as typing, so the Load
 * methods set the changed state last.
 */
#include "tools/MacroEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>

#include "foundation/Cp1252Validator.h"
#include "foundation/LeastSize.h"
#include "foundation/MessageSink.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "tools/MacroQueryDialog.h"

namespace
{
// The begin marker is in capitals because names are upper-cased before they are compared with it.
// AskEnd has no letters, so it also matches text in its typed case, as in accept().
const QString AskBegin = QStringLiteral("#ASK{");
const QString AskEnd = QStringLiteral("}#");

// The width follows a minimum of 12 characters and not the longest item, so a long entry such as
// the FORMAT_DATE placeholder does not widen the dialog.
QComboBox *dropDown(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    return c;
}

// The length limit and the permission for line breaks are enforced by GuardMemo. Macros and
// queries use 255 characters without line breaks, text blocks 2048 with them.
QPlainTextEdit *memo(QWidget *parent, const char *name, int maxLength, bool lineBreaks)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GuardMemo(m, maxLength, lineBreaks);
    return m;
}

// A row of a label, a drop-down list and its insert button.
void insertRow(QGridLayout *grid, int row, QLabel *l, QComboBox *c, QPushButton *b)
{
    grid->addWidget(l, row, 0);
    grid->addWidget(c, row, 1);
    grid->addWidget(b, row, 2);
}

// Refills a drop-down list with new captions, keeping the selected index.
void setItemsKeepingIndex(QComboBox *c, const QStringList &items)
{
    // The index must be read before clear(), which resets it to -1. On the first fill it is -1
    // already, so the first item gets selected; index 3 in a list of eight stays 3.
    const int index = c->currentIndex();
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(index >= 0 && index < items.size() ? index : 0);
}

QWidget *panel(QWidget *parent, const char *name)
{
    auto *p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    return p;
}
} // namespace

// ---- examples ------------------------------------------------------------------------

QString MacroExampleCaption(int index)
{
    // The captions are consecutive text numbers, 3982 for index 0 up to 3989 for index 7. A ninth
    // example would run into 3990, which the text block editor uses for a label.
    return index >= 0 && index < MacroExampleCount ? text(3982 + index) : QString();
}

// Returns the macro text for the example at the same index as its caption, so the cases must stay
// in caption order. Spoken and displayed texts are looked up on each call and follow the current
// language; an unknown index, such as -1 for no selection, gives an empty string.
QString MacroExampleText(int index)
{
    const QChar q = u'"';
    switch (index) {
    case 0:
        return QStringLiteral("Activity_Number=1");
    case 1:
        return QStringLiteral("close=All");
    case 2:
        return QStringLiteral("Show=Activities Activities=Tab:4 Activities=Analyse(LastWeek)");
    case 3:
        // The quote marks enclose the whole command, name included, and not just the translated
        // text after the colon.
        return q + QStringLiteral("Speak=Text:") + text(1208) + q;
    case 4:
        return QStringLiteral("Away=True");
    case 5:
        return QStringLiteral("display=moon");
    case 6:
        return QStringLiteral("Close=Application");
    case 7:
        // One example made of several commands separated by blanks. Only the two commands that
        // carry translated text are put in quote marks.
        return QStringLiteral("Open=Mini-Timer Mini-Timer=Time(00:05:00) ") + q +
               QStringLiteral("Mini-Timer=Text:") + text(7) + q +
               QStringLiteral(" Mini-Timer=Start Close=Mini-Timer Display=Mini-Timer ") + q +
               QStringLiteral("Speak=Text:") + text(2) + u':' + text(8) + q;
    default:
        return QString();
    }
}

// Indexes 0 to 3 map to the texts 3993 to 3996. The next number, 3997, is the warning shown by
// accept(), so a further example needs another numbering.
QString QueryExampleCaption(int index)
{
    return index >= 0 && index < QueryExampleCount ? text(3993 + index) : QString();
}

// Builds a definition of Name=Value parts separated by "|". The part Caption comes first and
// repeats the text shown in the drop-down list, so list and inserted definition agree; an index
// without a case yields an empty string, not a bare caption.
QString QueryExampleText(int index)
{
    const QString c = QStringLiteral("Caption=") + QueryExampleCaption(index);
    switch (index) {
    case 0:
        return c + QStringLiteral(" [") + text(4937) +
               QStringLiteral(
                   "]|Kind=MaskEdit|Format=!00:00;1;_|Default=02:30|MaxLength=5|Required=True|Shortcut=1");
    case 1:
        return c + QStringLiteral("|Shortcut=15");
    case 2:
        return c + QStringLiteral(" [") + text(4936) +
               QStringLiteral(
                   "]|Kind=MaskEdit|Format=!00:00;1;_|Default=00:15|MaxLength=5|Required=True|Shortcut=1");
    case 3:
        // The default is the first entry of the same ";" list that fills Items, so it matches an
        // item in whichever language is active. With a list "A;B;C;D" the default is "A". The
        // Results stay untranslated.
        return c + QStringLiteral("|MaxWait=00:01:30|Kind=Select|Default=") + text(9).section(u';', 0, 0) +
               QStringLiteral("|MaxLength=15|Required=True|Shortcut=1|Items=") + text(9) +
               QStringLiteral("|Results=LastMonth;ThisMonth;LastWeek;ThisWeek");
    default:
        return QString();
    }
}

// ---- MacroEditor -------------------------------------------------------------------------

MacroEditor::MacroEditor(QWidget *parent)
    : TEntryDialog(parent, QStringLiteral("frmMakro"), 3970, QStringLiteral("Makro erstellen"),
                   QSize(415, 255))
{
    // Both modes are built at once, each with its own name and example panels, and share one memo.
    // ApplyMode later shows the panels of the current mode, so no widget pointer is null after
    // construction.
    panMakro = panel(this, "panMakro");
    edtMakroName = ListFieldEdit(panMakro, "edtMakroName", 50);
    lblMacroName = BuddyLabel(panMakro, "lblMacroName", 3691, edtMakroName);
    {
        auto *row = new QHBoxLayout(panMakro);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(lblMacroName);
        row->addWidget(edtMakroName, 1);
    }
    panQuery = panel(this, "panQuery");
    edtAskBegin = ListFieldEdit(panQuery, "edtAskBegin", 5);
    edtAskBegin->setText(QStringLiteral("#Ask{"));
    edtAskEnd = ListFieldEdit(panQuery, "edtAskEnd", 2);
    edtAskEnd->setText(AskEnd);
    // The two markers frame the name field and belong to the result of GetQueryName, so they can
    // be neither edited nor reached with the Tab key.
    for (QLineEdit *e : {edtAskBegin, edtAskEnd}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        SetWidthForText(e, QStringLiteral("#ASK{"), 16, TextWidth::Fixed);
    }
    edtQueryName = ListFieldEdit(panQuery, "edtQueryName", 43);
    lblQueryName = BuddyLabel(panQuery, "lblQueryName", 3974, edtQueryName);
    {
        auto *row = new QHBoxLayout(panQuery);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(lblQueryName);
        row->addSpacing(6);
        row->addWidget(edtAskBegin);
        row->addWidget(edtQueryName, 1);
        row->addWidget(edtAskEnd);
    }
    panMemo = panel(this, "panMemo");
    memMakro = memo(panMemo, "memMakro", 255, false);
    lblSkript = BuddyLabel(panMemo, "lblSkript", 3972, memMakro);
    {
        auto *v = new QVBoxLayout(panMemo);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(lblSkript);
        v->addWidget(memMakro, 1);
    }
    panMakroBeispiel = panel(this, "panMakroBeispiel");
    cbbAbfrage = dropDown(panMakroBeispiel, "cbbAbfrage");
    btnInsertQuery = NewNamed<QPushButton>(panMakroBeispiel, "btnInsertQuery", 3975);
    lblAbfrage = BuddyLabel(panMakroBeispiel, "lblAbfrage", 3977, cbbAbfrage);
    cbbMacros = dropDown(panMakroBeispiel, "cbbMacros");
    btnMakroExample = NewNamed<QPushButton>(panMakroBeispiel, "btnMakroExample", 3975);
    lblMakroBeispiel = BuddyLabel(panMakroBeispiel, "lblMakroBeispiel", 3978, cbbMacros);
    {
        auto *grid = new QGridLayout(panMakroBeispiel);
        grid->setContentsMargins(0, 0, 0, 0);
        insertRow(grid, 0, lblAbfrage, cbbAbfrage, btnInsertQuery);
        insertRow(grid, 1, lblMakroBeispiel, cbbMacros, btnMakroExample);
        grid->setColumnStretch(1, 1);
    }
    panQueryBeispiel = panel(this, "panQueryBeispiel");
    cbbQuery = dropDown(panQueryBeispiel, "cbbQuery");
    btnQueryExample = NewNamed<QPushButton>(panQueryBeispiel, "btnQueryExample", 3975);
    lblQueryBeispiel = BuddyLabel(panQueryBeispiel, "lblQueryBeispiel", 3978, cbbQuery);
    {
        auto *grid = new QGridLayout(panQueryBeispiel);
        grid->setContentsMargins(0, 0, 0, 0);
        insertRow(grid, 0, lblQueryBeispiel, cbbQuery, btnQueryExample);
        grid->setColumnStretch(1, 1);
    }
    btnTest = NewNamed<QPushButton>(this, "btnTest", 1104);
    auto *main = new QVBoxLayout(this);
    main->addWidget(panMakro);
    main->addWidget(panQuery);
    main->addWidget(panMemo, 1);
    main->addWidget(panMakroBeispiel);
    main->addWidget(panQueryBeispiel);
    main->addLayout(buttonRow({btnTest}));

    // The marker fields are left out: they are read-only, and a change of their text is no user
    // input.
    for (QLineEdit *e : {edtMakroName, edtQueryName})
        connect(e, &QLineEdit::textChanged, this, &MacroEditor::inputChanged);
    connect(memMakro, &QPlainTextEdit::textChanged, this, &MacroEditor::inputChanged);
    connect(btnTest, &QPushButton::clicked, this, &MacroEditor::btnTestClick);
    connect(btnInsertQuery, &QPushButton::clicked, this, &MacroEditor::btnInsertQueryClick);
    connect(btnMakroExample, &QPushButton::clicked, this, &MacroEditor::btnExampleClick);
    connect(btnQueryExample, &QPushButton::clicked, this, &MacroEditor::btnExampleClick);

    TranslateForm(this);
    // The markers are checked after TranslateForm because GetQueryName reads them back from the
    // fields. The comparison ignores the case of the field, so the "#Ask{" set above stays as it
    // is and only a different text is replaced.
    if (edtAskBegin->text().toUpper() != AskBegin)
        edtAskBegin->setText(AskBegin);
    if (edtAskEnd->text().toUpper() != AskEnd)
        edtAskEnd->setText(AskEnd);
    TranslateExamples();
    ApplyMode();
    Stage.raise(3);
}

MacroEditor::~MacroEditor() = default;

// Brings the dialog in line with m_queryMode, so the flag has to be set before the call. Shows one
// pair of panels, hides the other and exchanges the window title and the memo label.
void MacroEditor::ApplyMode()
{
    panMakro->setVisible(!m_queryMode);
    panMakroBeispiel->setVisible(!m_queryMode);
    panQuery->setVisible(m_queryMode);
    panQueryBeispiel->setVisible(m_queryMode);
    const int caption = m_queryMode ? 3971 : 3970;
    const int memoLabel = m_queryMode ? 3973 : 3972;
    // The tags are changed together with the visible texts, so that both refer to the same text
    // number after a change of mode.
    setTag(this, caption);
    setTag(lblSkript, memoLabel);
    setWindowTitle(text(caption));
    lblSkript->setText(text(memoLabel));
    updateOk();
}

// Fetches the captions anew in the current language and refills both example lists. Selections
// survive because the order of the examples is the same in every language.
void MacroEditor::TranslateExamples()
{
    QStringList macros, queries;
    for (int i = 0; i < MacroExampleCount; ++i)
        macros << MacroExampleCaption(i);
    for (int i = 0; i < QueryExampleCount; ++i)
        queries << QueryExampleCaption(i);
    setItemsKeepingIndex(cbbMacros, macros);
    setItemsKeepingIndex(cbbQuery, queries);
}

// Switches to macro mode and fills the fields. With nameFixed the name field is disabled, and that
// disabled state is also the mark by which okAllowed and blankInput recognise a fixed name.
void MacroEditor::LoadMacro(const QString &name, const QString &macroText, bool nameFixed)
{
    m_queryMode = false;
    ApplyMode();
    edtMakroName->setEnabled(!nameFixed);
    edtMakroName->setBackgroundRole(nameFixed ? QPalette::Button : QPalette::Base);
    edtMakroName->setText(name);
    memMakro->setPlainText(macroText);
    // What was loaded is no edit.
    setChanged(false);
    // A fixed name cannot take the focus, as its field is disabled.
    if (!nameFixed)
        edtMakroName->setFocus();
    updateOk();
}

// Expects the full key with its markers, five characters in front and two behind. "#Ask{Time}#"
// has 11 characters, so mid(5, 4) gives "Time". A key of seven characters or fewer has no room for
// a name and leaves the field empty. The markers are cut off by length alone, without a look at
// their text.
void MacroEditor::LoadQuery(const QString &queryName, const QString &definition)
{
    m_queryMode = true;
    ApplyMode();
    // The key without its "#ASK{" and "}#".
    edtQueryName->setText(queryName.size() > 7 ? queryName.mid(5, queryName.size() - 7) : QString());
    memMakro->setPlainText(definition);
    // Has to follow the two fills above, since their textChanged signals have already run
    // inputChanged.
    setChanged(false);
    edtQueryName->setFocus();
    updateOk();
}

// Fills the list from which btnInsertQueryClick inserts. The name goes into the macro exactly as
// given here, so it must carry its markers if the macro needs them. Duplicates are not filtered
// out.
void MacroEditor::AddQueryName(const QString &name)
{
    cbbAbfrage->addItem(name);
}

QString MacroEditor::GetMacroName() const
{
    return edtMakroName->text().trimmed();
}

QString MacroEditor::GetMacroText() const
{
    return memMakro->toPlainText().trimmed();
}

// Reads the same memo as GetMacroText; QueryMode() tells which of the two meanings the content
// has.
QString MacroEditor::GetQueryText() const
{
    return memMakro->toPlainText().trimmed();
}

// Takes the markers from the fields, so the result has their spelling, "#Ask{", and not the
// capitals of AskBegin. A blank name gives the bare markers "#Ask{}#".
QString MacroEditor::GetQueryName() const
{
    return edtAskBegin->text() + edtQueryName->text().trimmed() + edtAskEnd->text();
}

// A fixed name allows OK even with an empty text. Otherwise the name of the current mode and the
// memo must hold at least one character. Nothing is trimmed here, so a name of blanks passes and
// is left for blankInput to report.
bool MacroEditor::okAllowed() const
{
    const bool hasText = !memMakro->toPlainText().isEmpty();
    if (!edtMakroName->isEnabled())
        return true;
    return m_queryMode ? !edtQueryName->text().isEmpty() && hasText
                       : !edtMakroName->text().isEmpty() && hasText;
}

// Returns the message for the first field that is blank after trimming and points field at it; an
// empty result means there is no complaint and field is left untouched. The name is tested before
// the text, so with both blank only the name is reported.
QString MacroEditor::blankInput(QWidget *&field) const
{
    // A fixed name (the options' own macros) may go with an empty text.
    if (!edtMakroName->isEnabled())
        return {};
    QLineEdit *name = m_queryMode ? edtQueryName : edtMakroName;
    if (name->text().trimmed().isEmpty()) {
        field = name;
        return text(9010);
    }
    if (memMakro->toPlainText().trimmed().isEmpty()) {
        field = memMakro;
        return text(9011);
    }
    return {};
}

void MacroEditor::accept()
{
    // A macro finds its query by the text between "#Ask{" and the first "}#"; a ";" would
    // split the row of the query list.
    const QString name = edtQueryName->text();
    // Names such as "a;b" or "a}#b" are turned down, and the return keeps the dialog open with its
    // input. Macro names are not tested, as the restriction concerns query keys.
    if (m_queryMode && (name.contains(u';') || name.contains(AskEnd))) {
        ShowMessage(MessageKind::Warning, text(3997));
        edtQueryName->setFocus();
        return;
    }
    TEntryDialog::accept();
}

// Tries out the current input without saving it. A query opens in a MacroQueryDialog in test mode;
// a macro goes to OnRunMacro, and nothing happens if no handler is set.
void MacroEditor::btnTestClick()
{
    const QString name =
        m_queryMode ? AskBegin + edtQueryName->text().trimmed() + AskEnd : edtMakroName->text().trimmed();
    const QString upper = name.toUpper();
    const QString body = memMakro->toPlainText().trimmed();
    // In macro mode, a name that looks like a query key is tested as a query too. The search for
    // "}#" starts at index 6, behind the five marker characters and at least one of the name:
    // "#ask{x}#" matches, while "#ask{}#" has its end at index 5 and runs as a macro.
    if (m_queryMode || (upper.startsWith(AskBegin) && upper.indexOf(AskEnd, 6) >= 0)) {
        // The dialog has no parent and deletes itself on closing, so the pointer must not be kept.
        // The handle of this editor is passed as the target window.
        auto *dialog = new MacroQueryDialog();
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->ShowQueries(name, body, quintptr(winId()), true);
        return;
    }
    if (OnRunMacro)
        OnRunMacro(this, name, body, false);
}

void MacroEditor::btnInsertQueryClick()
{
    InsertIntoMemo(memMakro, cbbAbfrage->currentText());
}

// Serves the example buttons of both modes; m_queryMode decides which list is read.
void MacroEditor::btnExampleClick()
{
    if (m_queryMode) {
        InsertIntoMemo(memMakro, QueryExampleText(cbbQuery->currentIndex()));
        return;
    }
    const int index = cbbMacros->currentIndex();
    InsertIntoMemo(memMakro, MacroExampleText(index));
    // The caption is only a suggestion for a new macro: a name that is already there is not
    // overwritten.
    if (edtMakroName->text().isEmpty())
        edtMakroName->setText(MacroExampleCaption(index));
}

// ---- TextBlockEditor --------------------------------------------------------------------------

QStringList TextBlockVariableItems()
{
    // The first three entries are complete samples with arguments, meant to be adapted after
    // inserting. The others are plain placeholders.
    QStringList items{
        QStringLiteral("FORMAT_DATE{Format[mmmm yyyy \"at\" h]Date[IncMonth(-1)]Time[12:00:00]}"),
        QStringLiteral("IF_TIME{Compare[BETWEEN]Value[10:00]Value2[18:00]True[OK]False[NOPE]}"),
        QStringLiteral("IF_LIST{Duty[Max Mustermann, Vertrieb]Private[Max]Extra[M. Mustermann]}"),
    };
    for (const char *p :
         {"<DAY>", "<DAY#>", "<MONTH>", "<MONTH#>", "<YEAR>", "<DATE>", "<TIME>", "<NAME>", "<PK-NR>",
          "<WIN-DIR>", "<QORB-DIR>", "<VERSION>", "<DATA-DIR>", "<OS-USER>", "<CLIPBOARD-TEXT>"})
        items << QLatin1String(p);
    // Gives "<CLIPBOARD-CLIP.1>" to "<CLIPBOARD-CLIP.10>", counted from 1.
    for (int n = 1; n <= 10; ++n)
        items << QStringLiteral("<CLIPBOARD-CLIP.%1>").arg(n);
    return items;
}

// Wraps each key name as "<FK_...>", for example "<FK_ENTER>", and adds "<FK_F1>" to "<FK_F16>".
// The last three entries are a wait and two switches, not keys.
QStringList TextBlockKeyItems()
{
    QStringList items;
    for (const char *k : {"SHIFT",  "CTRL",  "ALT",    "ENTER",    "ESCAPE", "DELETE",      "BACKSPACE",
                          "CANCEL", "CLEAR", "TAB",    "UP",       "DOWN",   "RIGHT",       "LEFT",
                          "HOME",   "END",   "PAGEUP", "PAGEDOWN", "INSERT", "PRINTSCREEN", "HELP"})
        items << QStringLiteral("<FK_%1>").arg(QLatin1String(k));
    for (int n = 1; n <= 16; ++n)
        items << QStringLiteral("<FK_F%1>").arg(n);
    items << QStringLiteral("<FK_WAIT(100)>") << QStringLiteral("<FK_SET(TAB_TO_SPACE=On)>")
          << QStringLiteral("<FK_SET(TAB_TO_SPACE=Off)>");
    return items;
}

TextBlockEditor::TextBlockEditor(QWidget *parent)
    : TEntryDialog(parent, QStringLiteral("frmText"), 3976, QStringLiteral("Textbaustein erstellen"),
                   QSize(480, 250))
{
    setSizeGripEnabled(true);
    edtTextName = ListFieldEdit(this, "edtTextName", 50);
    lblTextName = BuddyLabel(this, "lblTextName", 3691, edtTextName);
    memTextbaustein = memo(this, "memTextbaustein", 2048, true);
    // Lets the Tab key type a tab into the text instead of moving to the next field.
    memTextbaustein->setTabChangesFocus(false);
    lblText = BuddyLabel(this, "lblText", 3979, memTextbaustein);
    cbbBausteine = dropDown(this, "cbbBausteine");
    cbbFixVariables = dropDown(this, "cbbFixVariables");
    cbbFixVariables->addItems(TextBlockVariableItems());
    cbbKeys = dropDown(this, "cbbKeys");
    cbbKeys->addItems(TextBlockKeyItems());
    btnBausteine = NewNamed<QPushButton>(this, "btnBausteine", 3975);
    btnVariable = NewNamed<QPushButton>(this, "btnVariable", 3975);
    btnTaste = NewNamed<QPushButton>(this, "btnTaste", 3975);
    lblBausteine = BuddyLabel(this, "lblBausteine", 3990, cbbBausteine);
    lblFixVariables = BuddyLabel(this, "lblFixVariables", 3991, cbbFixVariables);
    lblKeys = BuddyLabel(this, "lblKeys", 3992, cbbKeys);
    // Creates a check box without a caption: it gets only a tag, and TranslateForm at the end of
    // the constructor must run after all boxes exist.
    auto check = [this](const char *name, int tag) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(name));
        setTag(c, tag);
        connect(c, &QCheckBox::toggled, this, &TextBlockEditor::inputChanged);
        return c;
    };
    cbxDienst = check("cbxDienst", 1153);
    // A new text block starts with this kind. The box is already connected, so the call runs
    // inputChanged before cbxPrivat and cbxSonst are created.
    cbxDienst->setChecked(true);
    cbxPrivat = check("cbxPrivat", 3980);
    cbxSonst = check("cbxSonst", 3981);

    auto *top = new QGridLayout;
    top->addWidget(lblTextName, 0, 0);
    top->addWidget(edtTextName, 0, 1);
    top->addWidget(lblText, 1, 0, Qt::AlignTop);
    top->addWidget(memTextbaustein, 1, 1);
    top->setRowStretch(1, 1);
    top->setColumnStretch(1, 1);
    auto *inserts = new QGridLayout;
    insertRow(inserts, 0, lblBausteine, cbbBausteine, btnBausteine);
    insertRow(inserts, 1, lblFixVariables, cbbFixVariables, btnVariable);
    insertRow(inserts, 2, lblKeys, cbbKeys, btnTaste);
    inserts->setColumnStretch(1, 1);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(cbxDienst);
    kinds->addWidget(cbxPrivat);
    kinds->addWidget(cbxSonst);
    kinds->addStretch();
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(inserts);
    main->addLayout(kinds);
    main->addLayout(buttonRow({}));
    SetLeastSize(this, QSize(480, 250));

    connect(edtTextName, &QLineEdit::textChanged, this, &TextBlockEditor::inputChanged);
    connect(memTextbaustein, &QPlainTextEdit::textChanged, this, &TextBlockEditor::inputChanged);
    connect(btnBausteine, &QPushButton::clicked, this, &TextBlockEditor::btnBausteineClick);
    connect(btnVariable, &QPushButton::clicked, this, &TextBlockEditor::btnVariableClick);
    connect(btnTaste, &QPushButton::clicked, this, &TextBlockEditor::btnTasteClick);
    TranslateForm(this);
    Stage.raise(3);
}

TextBlockEditor::~TextBlockEditor() = default;

// Fills the dialog from a stored entry. With empty kinds the boxes keep their state, which after
// construction means only cbxDienst is checked. The parameter text hides the function of that name
// here.
void TextBlockEditor::LoadEntry(const QString &name, const QString &text, const QString &kinds)
{
    edtTextName->setText(name);
    memTextbaustein->setPlainText(text);
    if (kinds.contains(QLatin1String("NIL"))) {
        for (QCheckBox *c : {cbxDienst, cbxPrivat, cbxSonst})
            c->setChecked(false);
    } else if (!kinds.isEmpty()) {
        // Each letter is looked for by itself, so order does not matter: "DE" checks cbxDienst and
        // cbxSonst and clears cbxPrivat.
        cbxDienst->setChecked(kinds.contains(u'D'));
        cbxPrivat->setChecked(kinds.contains(u'P'));
        cbxSonst->setChecked(kinds.contains(u'E'));
    }
    // What was loaded is no edit; a new entry (no kinds yet) counts as edited.
    setChanged(kinds.isEmpty());
    updateOk();
}

void TextBlockEditor::AddBlockName(const QString &name)
{
    cbbBausteine->addItem(name);
}

QString TextBlockEditor::GetEntryName() const
{
    return edtTextName->text().trimmed();
}

// Unlike the name, the text is returned untrimmed, so blanks and line breaks at its ends are kept.
QString TextBlockEditor::GetEntryText() const
{
    return memTextbaustein->toPlainText();
}

// Writes the letters in the order D, P, E, as in "DE". With no box checked it returns "NIL" and
// not an empty string, which LoadEntry would take for a new entry.
QString TextBlockEditor::GetEntryKinds() const
{
    QString kinds;
    if (cbxDienst->isChecked())
        kinds += u'D';
    if (cbxPrivat->isChecked())
        kinds += u'P';
    if (cbxSonst->isChecked())
        kinds += u'E';
    return kinds.isEmpty() ? QStringLiteral("NIL") : kinds;
}

bool TextBlockEditor::okAllowed() const
{
    return !edtTextName->text().isEmpty() && !memTextbaustein->toPlainText().isEmpty();
}

// Only the name is tested after trimming. A text made of blanks is accepted, since okAllowed asks
// for no more than one character.
QString TextBlockEditor::blankInput(QWidget *&field) const
{
    if (edtTextName->text().trimmed().isEmpty()) {
        field = edtTextName;
        return text(9010);
    }
    return {};
}

// Inserts a reference to another block: the name "Gruss" becomes "#BLOCK{Gruss}#". Without the
// test of the index, an empty list would insert a reference without a name.
void TextBlockEditor::btnBausteineClick()
{
    if (cbbBausteine->currentIndex() >= 0)
        InsertIntoMemo(memTextbaustein, QStringLiteral("#BLOCK{") + cbbBausteine->currentText() + AskEnd);
}

// Needs no test of the index: the list is filled in the constructor, and QComboBox then selects
// its first item.
void TextBlockEditor::btnVariableClick()
{
    InsertIntoMemo(memTextbaustein, cbbFixVariables->currentText());
}

void TextBlockEditor::btnTasteClick()
{
    InsertIntoMemo(memTextbaustein, cbbKeys->currentText());
}
