/*
 * Refuses an edit whose text Windows-1252 cannot encode, and shows a tooltip just below the field
 * while that field is visible.
 */
#include "foundation/Cp1252Validator.h"

#include <QLineEdit>
#include <QToolTip>

#include "foundation/Codec1252.h"
#include "foundation/Texts.h"

Cp1252Validator::Cp1252Validator(QLineEdit *edit) : QValidator(edit), m_edit(edit) {}

QValidator::State Cp1252Validator::validate(QString &input, int &) const
{
    if (cp1252::canEncode(input))
        return Acceptable;
    if (m_edit && m_edit->isVisible())
        QToolTip::showText(m_edit->mapToGlobal(QPoint(0, m_edit->height())), text(8925), m_edit);
    return Invalid;
}

void Cp1252Validator::attach(QLineEdit *edit)
{
    // A validator already set on the edit stays, so a second call adds nothing.
    if (edit && edit->inputMask().isEmpty() && !edit->validator())
        edit->setValidator(new Cp1252Validator(edit));
}
