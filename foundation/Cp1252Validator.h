#pragma once
// Input check for text fields whose value ends up in a data or settings file: a character
// that Windows-1252 cannot hold is refused as it is typed or pasted, with a short note at
// the field, instead of turning into "?" when the file is written.

#include <QValidator>

class QLineEdit;

class Cp1252Validator : public QValidator
{
    Q_OBJECT
public:
    explicit Cp1252Validator(QLineEdit *edit);
    State validate(QString &input, int &pos) const override;

    // Puts the validator on edit (an edit with an input mask only takes its mask's
    // characters anyway and is left alone).
    static void attach(QLineEdit *edit);

private:
    QLineEdit *m_edit;
};
