#pragma once
// ProgramEntryDialog: one row of the program starter (name, program or document path,
// parameters) with a test start. PasswordEntryDialog: one row of the password store (name,
// user and password each with the key typed after it, the insert method, the row's macro).
// The options window presets the fields, shows the dialog modally and reads them after OK.

#include <QPointer>
#include <functional>

#include "tools/EntryDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QGroupBox;
class QToolButton;
class MacroEditor;

class ProgramEntryDialog : public TEntryDialog
{
    Q_OBJECT
public:
    explicit ProgramEntryDialog(QWidget *parent = nullptr);
    ~ProgramEntryDialog() override;

    // The browse button's choice; a file dialog for programs or all files when unset.
    std::function<QString(const QString &current)> ChooseFile;

    // A path chosen or typed: an empty name takes the path's file name.
    void PathChosen(const QString &path);
    void btnBrowseClick();
    // Starts the path with the parameters as an argument list (no shell), a document with
    // the desktop's program; a start that fails is reported.
    void btnTestClick();

    QLabel *lblName = nullptr, *lblPfad = nullptr, *lblParameter = nullptr;
    QLineEdit *edtName = nullptr, *fnmPfad = nullptr;
    QToolButton *btnBrowse = nullptr;
    QPlainTextEdit *memParameter = nullptr;
    QPushButton *btnTest = nullptr;

protected:
    bool okAllowed() const override;
    QString blankInput(QWidget *&field) const override;
    bool eventFilter(QObject *watched, QEvent *e) override;
};

class PasswordEntryDialog : public TEntryDialog
{
    Q_OBJECT
public:
    using TRunMacroEvent =
        std::function<void(QObject *sender, const QString &name, const QString &macroText, bool atFront)>;

    explicit PasswordEntryDialog(QWidget *parent = nullptr);
    ~PasswordEntryDialog() override;

    // A stored user name or password split at "<FK_": the text into the edit, the key into
    // the drop-down list ("max<FK_TAB>" gives "max" and "<FK_TAB>").
    void SetUser(const QString &stored);
    void SetPassword(const QString &stored);
    // The edit's text followed by the chosen key.
    QString User() const;
    QString Password() const;
    // 1 for typing the keys, 0 for the clipboard.
    int InsertMode() const;
    void SetInsertMode(int icon);

    // The macro editor's Test, and the names of the query definitions it offers.
    TRunMacroEvent OnRunMacro;
    std::function<QStringList()> QueryNames;

    void btnMakroClick();
    void cbxPasswortAnzeigenClick();

    QLabel *lblName = nullptr, *lblUser = nullptr, *lblPw = nullptr;
    QLineEdit *edtName = nullptr, *edtUser = nullptr, *edtPw = nullptr, *edtMakro = nullptr;
    QComboBox *cbbUser = nullptr, *cbbPw = nullptr;
    QPushButton *btnMakro = nullptr;
    QGroupBox *cbxArt = nullptr;
    QRadioButton *rbtnZwischenablage = nullptr, *rbtnTastatur = nullptr;
    QLabel *imgZwischenablage = nullptr, *imgTastatur = nullptr; // the pictures of the two ways
    QCheckBox *cbxPasswortAnzeigen = nullptr;

protected:
    bool okAllowed() const override;
    QString blankInput(QWidget *&field) const override;
    void showEvent(QShowEvent *e) override;

private:
    void updateClearTextBox();
};

inline QPointer<ProgramEntryDialog> programEntryDialog;
inline QPointer<PasswordEntryDialog> passwordEntryDialog;

// Splits a stored value at its first "<FK_": the text before it and the key token.
void SplitKeyItem(const QString &stored, QString &text, QString &key);
