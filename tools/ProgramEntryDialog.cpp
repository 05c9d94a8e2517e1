/*
 * Builds two input dialogs, one for a program row and one for a password row. Their constructors
 * create the widgets, lay them out and connect the input fields to inputChanged, while okAllowed
 * and blankInput test the texts. Program paths, whether browsed or typed, meet in PathChosen,
 * which also fills an empty name. In the password dialog SplitKeyItem parts a stored value into
 * edit text and a key for the drop-down list, and User and Password join the two again. The global
 * ProgramPasswordKey decides whether the password can be shown in clear.
 */
#include "tools/ProgramEntryDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/Cp1252Validator.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "tools/InsertMethodPictures.h"
#include "tools/MacroEditor.h"

namespace
{
// The empty entry comes first, so index 0 means that no key follows the text and currentText()
// then adds nothing in User and Password.
QComboBox *keyList(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems({QString(), QStringLiteral("<FK_TAB>"), QStringLiteral("<FK_ENTER>")});
    return c;
}

// A key that is not in the list, or an empty one, selects entry 0. The comparison is exact and
// regards case.
void selectKey(QComboBox *c, const QString &key)
{
    const int i = c->findText(key);
    c->setCurrentIndex(i >= 0 ? i : 0);
}

// The two filters of text 203 ("Programme (*.exe)|*.exe|Alle Dateien (*.*)|*.*") as this
// system has them: programs are files with the execute bit, whatever their name.
QString chooseProgram(QWidget *parent, const QString &current)
{
    // The split gives name, pattern, name, pattern, so the two names are parts 0 and 2. Of
    // "Programme (*.exe)" the text before the bracket is kept, which makes "Programme (*)".
    const QStringList parts = text(203).split(u'|');
    const auto name = [&](int i) {
        return parts.value(i).section(u'(', 0, 0).trimmed() + QStringLiteral(" (*)");
    };
    const QString programs = name(0), all = name(2);
    QFileDialog dialog(parent, text(3968), QFileInfo(current).path());
    // Qt's own dialog is needed because the difference between the two filters lies in the QDir
    // flags set below, not in a file pattern that a native dialog would understand.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({programs, all});
    // Both name filters match every file name, so the choice of programs has to be made here
    // through QDir::Executable. AllDirs keeps the folders visible for browsing.
    const auto applyFilter = [&dialog, programs](const QString &filter) {
        dialog.setFilter(filter == programs ? QDir::AllDirs | QDir::Executable | QDir::Files | QDir::NoDot
                                            : QDir::AllEntries | QDir::NoDot);
    };
    // filterSelected comes only when the user picks a filter, so the flags for the first one are
    // set by hand.
    applyFilter(programs);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, applyFilter);
    if (!current.isEmpty())
        dialog.selectFile(current);
    // Cancelling gives an empty string, which btnBrowseClick takes as no choice.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
} // namespace

// Everything from the first "<FK_" on goes into key, so "a<FK_TAB><FK_ENTER>" gives "a" and
// "<FK_TAB><FK_ENTER>". Without a token key is empty, and a value that starts with one gives an
// empty text.
void SplitKeyItem(const QString &stored, QString &text, QString &key)
{
    const qsizetype at = stored.indexOf(QLatin1String("<FK_"));
    text = at < 0 ? stored : stored.left(at);
    key = at < 0 ? QString() : stored.mid(at);
}

// ---- ProgramEntryDialog -------------------------------------------------------------

ProgramEntryDialog::ProgramEntryDialog(QWidget *parent)
    : TEntryDialog(parent, QStringLiteral("frmProgrammauswahl"), 3965, QStringLiteral("Programmauswahl"),
                   QSize(410, 200))
{
    edtName = ListFieldEdit(this, "edtName", 50);
    fnmPfad = ListFieldEdit(this, "fnmPfad", 32767);
    btnBrowse = new QToolButton(this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    memParameter = new QPlainTextEdit(this);
    memParameter->setObjectName(QStringLiteral("memParameter"));
    memParameter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field instead of putting a tab character into the parameters.
    memParameter->setTabChangesFocus(true);
    GuardMemo(memParameter, 255, false);
    lblName = BuddyLabel(this, "lblName", 3966, edtName);
    lblPfad = BuddyLabel(this, "lblPfad", 3967, fnmPfad);
    lblParameter = BuddyLabel(this, "lblParameter", 3969, memParameter);
    btnTest = new QPushButton(this);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    setTag(btnTest, 1104);

    auto *path = new QHBoxLayout;
    path->setSpacing(0);
    path->addWidget(fnmPfad, 1);
    path->addWidget(btnBrowse);
    auto *grid = new QGridLayout;
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(edtName, 0, 1);
    grid->addWidget(lblPfad, 1, 0);
    grid->addLayout(path, 1, 1);
    grid->addWidget(lblParameter, 2, 0, Qt::AlignTop);
    grid->addWidget(memParameter, 2, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid, 1);
    main->addLayout(buttonRow({btnTest}));

    connect(edtName, &QLineEdit::textChanged, this, &ProgramEntryDialog::inputChanged);
    connect(fnmPfad, &QLineEdit::textChanged, this, &ProgramEntryDialog::inputChanged);
    connect(memParameter, &QPlainTextEdit::textChanged, this, &ProgramEntryDialog::inputChanged);
    // A typed path names the row once it is complete, when the field is left.
    connect(fnmPfad, &QLineEdit::editingFinished, this, [this] { PathChosen(fnmPfad->text()); });
    connect(btnBrowse, &QToolButton::clicked, this, &ProgramEntryDialog::btnBrowseClick);
    connect(btnTest, &QPushButton::clicked, this, &ProgramEntryDialog::btnTestClick);
    // Without this filter eventFilter would not see the path field gaining the focus.
    fnmPfad->installEventFilter(this);
    TranslateForm(this);
    Stage.raise(3);
}

ProgramEntryDialog::~ProgramEntryDialog() = default;

// The texts are not trimmed here, so a name of blanks passes this test; blankInput is the one that
// finds it.
bool ProgramEntryDialog::okAllowed() const
{
    return !edtName->text().isEmpty() && !fnmPfad->text().isEmpty();
}

// Tests the name before the path and reports the first blank one, with its widget in field. When
// both are filled the result is empty and field keeps the value it came with.
QString ProgramEntryDialog::blankInput(QWidget *&field) const
{
    if (edtName->text().trimmed().isEmpty()) {
        field = edtName;
        return text(9010);
    }
    if (fnmPfad->text().trimmed().isEmpty()) {
        field = fnmPfad;
        return text(9012);
    }
    return {};
}

bool ProgramEntryDialog::eventFilter(QObject *watched, QEvent *e)
{
    // Entering the path field selects its text (after the click has placed the caret).
    if (watched == fnmPfad && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, fnmPfad, &QLineEdit::selectAll);
    // The focus event is only observed above; it still goes to the base class, and from there the
    // field handles it as usual.
    return TEntryDialog::eventFilter(watched, e);
}

// Serves the browse button and the end of typing. In the second case the field already holds the
// path, and setting it again would move the caret and drop the undo history, hence the comparison.
void ProgramEntryDialog::PathChosen(const QString &path)
{
    if (fnmPfad->text() != path)
        fnmPfad->setText(path);
    // A name already entered is kept. "/usr/bin/gedit" gives "gedit", cut to the length the name
    // field takes; a path that ends in a slash has no file name and leaves the name empty.
    if (edtName->text().isEmpty() && !path.trimmed().isEmpty())
        edtName->setText(QFileInfo(path.trimmed()).fileName().left(edtName->maxLength()));
}

void ProgramEntryDialog::btnBrowseClick()
{
    // ChooseFile, when set, replaces the file dialog completely and gets the current path. An
    // empty answer leaves path and name as they are.
    const QString chosen = ChooseFile ? ChooseFile(fnmPfad->text()) : chooseProgram(this, fnmPfad->text());
    if (!chosen.isEmpty())
        PathChosen(chosen);
}

void ProgramEntryDialog::btnTestClick()
{
    // A path of blanks starts nothing and shows no message. The field itself keeps its text, only
    // the local copy is trimmed.
    const QString path = fnmPfad->text().trimmed();
    if (path.isEmpty())
        return;
    // The test uses what the fields hold now, so a row can be tried before it is confirmed with
    // OK.
    if (!ShellStart(path, SplitParameters(memParameter->toPlainText()), QString()))
        ShowMessage(MessageKind::Warning, Format(text(3998), {path}));
}

// ---- PasswordEntryDialog -------------------------------------------------------------

PasswordEntryDialog::PasswordEntryDialog(QWidget *parent)
    : TEntryDialog(parent, QStringLiteral("frmPasswortauswahl"), 3690, QStringLiteral("Passwortauswahl"),
                   QSize(420, 226))
{
    edtName = ListFieldEdit(this, "edtName", 50);
    edtUser = ListFieldEdit(this, "edtUser", 128);
    edtPw = ListFieldEdit(this, "edtPw", 128);
    edtPw->setEchoMode(QLineEdit::Password);
    // The password never goes to a tooltip, the input method or an accessible name.
    edtPw->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    cbbUser = keyList(this, "cbbUser");
    cbbPw = keyList(this, "cbbPw");
    edtMakro = new QLineEdit(this);
    edtMakro->setObjectName(QStringLiteral("edtMakro"));
    // The user cannot type here; the text changes through btnMakroClick or a caller's setText, and
    // both still send textChanged and so reach inputChanged.
    edtMakro->setReadOnly(true);
    edtMakro->setBackgroundRole(QPalette::Button);
    btnMakro = new QPushButton(this);
    btnMakro->setObjectName(QStringLiteral("btnMakro"));
    setTag(btnMakro, 3697);
    lblName = BuddyLabel(this, "lblName", 3691, edtName);
    lblUser = BuddyLabel(this, "lblUser", 3692, edtUser);
    lblPw = BuddyLabel(this, "lblPw", 3693, edtPw);
    cbxArt = new QGroupBox(this);
    cbxArt->setObjectName(QStringLiteral("cbxArt"));
    setTag(cbxArt, 3694);
    rbtnZwischenablage = new QRadioButton(cbxArt);
    rbtnZwischenablage->setObjectName(QStringLiteral("rbtnZwischenablage"));
    setTag(rbtnZwischenablage, 3695);
    // The clipboard is the preset way. It is checked before the signals are connected, so the
    // preset does not count as input.
    rbtnZwischenablage->setChecked(true);
    rbtnTastatur = new QRadioButton(cbxArt);
    rbtnTastatur->setObjectName(QStringLiteral("rbtnTastatur"));
    setTag(rbtnTastatur, 3696);
    {
        // Each way with its picture: a clipboard for pasting, a keyboard for typing.
        const int edge = fontMetrics().height() * 3 / 2;
        const qreal ratio = devicePixelRatioF();
        auto picture = [&](const char *name, const QPixmap &pm) {
            auto *l = new QLabel(cbxArt);
            l->setObjectName(QLatin1String(name));
            l->setPixmap(pm);
            return l;
        };
        imgZwischenablage = picture("imgZwischenablage", ClipboardPicture(edge, ratio));
        imgTastatur = picture("imgTastatur", KeyboardPicture(edge, ratio));
        auto *row = new QHBoxLayout(cbxArt);
        row->addWidget(imgZwischenablage);
        row->addWidget(rbtnZwischenablage);
        // The gap is as wide as edge, one and a half text heights, so a height of 16 gives 24 and
        // the row grows with the font.
        row->addSpacing(edge);
        row->addWidget(imgTastatur);
        row->addWidget(rbtnTastatur);
        row->addStretch();
    }
    cbxPasswortAnzeigen = new QCheckBox(this);
    cbxPasswortAnzeigen->setObjectName(QStringLiteral("cbxPasswortAnzeigen"));
    setTag(cbxPasswortAnzeigen, 5381);
    // Stays disabled until updateClearTextBox finds a ProgramPasswordKey other than 0.
    cbxPasswortAnzeigen->setEnabled(false);

    auto *grid = new QGridLayout;
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(edtName, 0, 1, 1, 2);
    grid->addWidget(lblUser, 1, 0);
    grid->addWidget(edtUser, 1, 1);
    grid->addWidget(cbbUser, 1, 2);
    grid->addWidget(lblPw, 2, 0);
    grid->addWidget(edtPw, 2, 1);
    grid->addWidget(cbbPw, 2, 2);
    grid->addWidget(btnMakro, 3, 0);
    grid->addWidget(edtMakro, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(cbxArt);
    main->addWidget(cbxPasswortAnzeigen);
    main->addStretch();
    main->addLayout(buttonRow({}));

    for (QLineEdit *e : {edtName, edtUser, edtPw, edtMakro})
        connect(e, &QLineEdit::textChanged, this, &PasswordEntryDialog::inputChanged);
    for (QComboBox *c : {cbbUser, cbbPw})
        connect(c, &QComboBox::currentIndexChanged, this, &PasswordEntryDialog::inputChanged);
    // The buttons share a parent and exclude each other, so one switch toggles both and
    // inputChanged runs twice.
    for (QRadioButton *r : {rbtnZwischenablage, rbtnTastatur})
        connect(r, &QRadioButton::toggled, this, &PasswordEntryDialog::inputChanged);
    connect(btnMakro, &QPushButton::clicked, this, &PasswordEntryDialog::btnMakroClick);
    // clicked, unlike toggled, is not sent by setChecked, so the reset in updateClearTextBox does
    // not run the click handler again.
    connect(cbxPasswortAnzeigen, &QCheckBox::clicked, this, &PasswordEntryDialog::cbxPasswortAnzeigenClick);
    TranslateForm(this);
    updateClearTextBox();
    Stage.raise(3);
}

PasswordEntryDialog::~PasswordEntryDialog()
{
    // The typed password does not outlive the dialog in its edit's buffer.
    edtPw->clear();
}

// The user name may stay empty and a password may consist of blanks, but a key chosen in cbbPw
// does not replace a missing password text.
bool PasswordEntryDialog::okAllowed() const
{
    return !edtName->text().isEmpty() && !edtPw->text().isEmpty();
}

// Only the name is tested for blanks, since blanks can be a valid part of a password.
QString PasswordEntryDialog::blankInput(QWidget *&field) const
{
    if (edtName->text().trimmed().isEmpty()) {
        field = edtName;
        return text(9010);
    }
    return {};
}

// ProgramPasswordKey can have changed since the dialog was built, so the box is set again before
// each showing.
void PasswordEntryDialog::showEvent(QShowEvent *e)
{
    updateClearTextBox();
    TEntryDialog::showEvent(e);
}

// With key 0 the box is disabled, unchecked and the password hidden again. With any other key only
// the box is enabled; its check mark and the echo mode stay as they were.
void PasswordEntryDialog::updateClearTextBox()
{
    const bool allowed = ProgramPasswordKey != 0;
    cbxPasswortAnzeigen->setEnabled(allowed);
    if (!allowed) {
        cbxPasswortAnzeigen->setChecked(false);
        edtPw->setEchoMode(QLineEdit::Password);
    }
}

void PasswordEntryDialog::cbxPasswortAnzeigenClick()
{
    // Showing the password is no edit of the row.
    if (ProgramPasswordKey == 0) {
        // The key may have become 0 while the dialog was open; the box the user has just checked
        // is then cleared and the password stays hidden.
        updateClearTextBox();
        return;
    }
    edtPw->setEchoMode(cbxPasswortAnzeigen->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
    edtPw->setFocus();
}

// The counterpart of User: "max<FK_TAB>" is split here and joined there to the same value, as long
// as the key is in the list.
void PasswordEntryDialog::SetUser(const QString &stored)
{
    QString t, key;
    SplitKeyItem(stored, t, key);
    edtUser->setText(t);
    selectKey(cbbUser, key);
}

void PasswordEntryDialog::SetPassword(const QString &stored)
{
    QString t, key;
    SplitKeyItem(stored, t, key);
    edtPw->setText(t);
    selectKey(cbbPw, key);
}

QString PasswordEntryDialog::User() const
{
    return edtUser->text() + cbbUser->currentText();
}

// text() gives the real characters whatever the echo mode, so hiding the password does not change
// the result.
QString PasswordEntryDialog::Password() const
{
    return edtPw->text() + cbbPw->currentText();
}

int PasswordEntryDialog::InsertMode() const
{
    return rbtnTastatur->isChecked() ? 1 : 0;
}

// Any value other than 1 selects the clipboard. Checking one button unchecks the other, so
// InsertMode reads just one of them.
void PasswordEntryDialog::SetInsertMode(int icon)
{
    (icon == 1 ? rbtnTastatur : rbtnZwischenablage)->setChecked(true);
}

void PasswordEntryDialog::btnMakroClick()
{
    // An editor that already exists is used again; otherwise a new one is made as a child of this
    // dialog. The local pointer serves the rest of the method.
    if (!macroEditor)
        macroEditor = new MacroEditor(this);
    MacroEditor *editor = macroEditor;
    // An unset handler does not overwrite the one the editor may already have.
    if (OnRunMacro)
        editor->OnRunMacro = OnRunMacro;
    editor->LoadMacro(edtName->text(), edtMakro->text(), true);
    if (QueryNames)
        for (const QString &name : QueryNames())
            editor->AddQueryName(name);
    // The macro is taken over only after OK and a real change; otherwise edtMakro stays untouched
    // and no inputChanged follows.
    if (editor->exec() == QDialog::Accepted && editor->IsChanged())
        edtMakro->setText(editor->GetMacroText());
    // A fresh editor for the next row: its query list and mode belong to this one.
    editor->close();
    delete editor;
}
