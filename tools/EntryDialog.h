#pragma once
// What the small entry dialogs of the user lists share (macro, query and text-block
// editors, program and password entries): the window frame with the stored position, the
// entry in the window selector, the life-stage byte, the hidden edited flag, the OK and
// Cancel buttons and, at the first activation, the pointer on OK (on Cancel while OK is
// disabled) where the desktop lets a program move it.
//
// A dialog calls inputChanged() from every input's change: once the dialog has been shown
// it ticks the edited flag; OK follows okAllowed() in any case.

#include <QDialog>

#include "foundation/FormStage.h"

class QCheckBox;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;

class TEntryDialog : public QDialog
{
    Q_OBJECT
public:
    TEntryDialog(QWidget *parent, const QString &name, int tag, const QString &section, const QSize &design);

    FormStage Stage;
    QCheckBox *cbxChanged = nullptr;
    QPushButton *btnOK = nullptr, *btnAbbrechen = nullptr;

    bool IsChanged() const;
    // OK: refused with the reason of blankInput() and the focus in that input, else taken.
    void accept() override;
    void ApplyFont(const QFont &font);
    // True once the pointer was put on a button at the first activation.
    bool PointerPlaced() const { return m_pointerPlaced; }

protected:
    // Whether OK may be pressed with the inputs as they are.
    virtual bool okAllowed() const = 0;
    // The reason OK is refused although it could be pressed: a required input that holds
    // blanks alone (the list keeps names and texts trimmed, so the entry would be lost or
    // stored without a name). Empty when the inputs may be taken; field is the input to
    // put right.
    virtual QString blankInput(QWidget *&field) const = 0;

    void inputChanged();
    void updateOk();
    void setChanged(bool on);
    // The bottom row: extra buttons on the left, OK and Cancel on the right.
    QHBoxLayout *buttonRow(std::initializer_list<QWidget *> left);

    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_pointerPlaced = false;
};

// A named label with its Tag whose "&" letter moves the focus to buddy.
class QLabel;
class QLineEdit;
QLabel *BuddyLabel(QWidget *parent, const char *name, int tag, QWidget *buddy);
// A named edit of a list field: at most maxLength characters, only what the file can hold.
QLineEdit *ListFieldEdit(QWidget *parent, const char *name, int maxLength);

// A memo for a list field: characters the list file cannot hold are refused, the text is
// cut at maxLength (each with a note at the memo that says so and how much was cut), and
// without lineBreaks a line break becomes a blank (the field is one line in the file).
void GuardMemo(QPlainTextEdit *memo, int maxLength, bool lineBreaks);

// Puts text in place of the memo's selection (at its caret) and gives the memo the focus.
void InsertIntoMemo(QPlainTextEdit *memo, const QString &text);
