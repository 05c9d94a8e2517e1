/*
 * Turns a modal box's result into an answer, and turns an answer into leave or stay, with the
 * asking and saving passed in as callables.
 */
#include "foundation/UnsavedQuestion.h"

#include <QMessageBox>
#include <QPushButton>

#include "foundation/Texts.h"

UnsavedAnswer AskUnsavedChanges(QWidget *parent, const QString &title, const QString &question)
{
    QMessageBox box(QMessageBox::Question, title, question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // Only the captions change; each button keeps its standard code, which the result is compared
    // with below.
    box.button(QMessageBox::Save)->setText(text(1106));
    box.button(QMessageBox::Discard)->setText(text(7603));
    box.button(QMessageBox::Cancel)->setText(text(8900));
    box.setDefaultButton(QMessageBox::Save);
    const int b = box.exec();
    // Any other result counts as Cancel, so unsaved edits are never dropped by default.
    return b == QMessageBox::Save      ? UnsavedAnswer::Save
           : b == QMessageBox::Discard ? UnsavedAnswer::Discard
                                       : UnsavedAnswer::Cancel;
}

bool SettleUnsaved(const std::function<UnsavedAnswer()> &ask, const std::function<bool()> &save)
{
    switch (ask()) {
    case UnsavedAnswer::Cancel:
        return false;
    case UnsavedAnswer::Save:
        // A failed save returns false, just as Cancel does.
        return save();
    case UnsavedAnswer::Discard:
        break;
    }
    return true;
}
