/*
 * Lets the user type a password in one field or in two that must agree. The constructor builds the
 * widgets for both forms, and one of the two Init methods then picks the form by hiding or showing
 * panConfirm; that hidden state is what the later code tests to tell the forms apart. Edits in
 * either field lead to CheckConfirmation, which sets m_matches and the OK button. The first show
 * settles the size, the focus and the place of the mouse pointer.
 */
#include "settings/PasswordChange.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/SwitcherEntry.h"

namespace
{
// Appends a coloured square with its explanation to the parent's layout. The parent must already
// have a layout, which is why panConfirm gets its QVBoxLayout before the first call.
QLabel *legend(QWidget *parent, const QColor &colour, int tag)
{
    auto *row = new QWidget(parent);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    auto *shape = new QLabel(row);
    shape->setFixedSize(16, 16);
    // A label does not paint its Window colour by itself; without this the square would stay
    // uncoloured.
    shape->setAutoFillBackground(true);
    QPalette p = shape->palette();
    p.setColor(QPalette::Window, colour);
    shape->setPalette(p);
    shape->setFrameShape(QFrame::Box);
    auto *text = new QLabel(row);
    setTag(text, tag);
    l->addWidget(shape);
    l->addWidget(text, 1);
    parent->layout()->addWidget(row);
    return text;
}
} // namespace

PasswordDialog::PasswordDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPwChange"));
    setTag(this, 5380);
    // Qt deletes the dialog once it is closed, so password() has to be read while the object still
    // exists, for instance in a slot on accepted().
    setAttribute(Qt::WA_DeleteOnClose);
    // The section keeps the name the position files have always used for this window. The
    // design size is set below: the one-field form shrinks it before the first show scales it.
    new TWindowFrame(this, QStringLiteral("TfrmPwChange"), QSize());
    new TSwitcherEntry(this);

    auto *outer = new QVBoxLayout(this);
    edtPasswort = new QLineEdit(this);
    edtPasswort->setObjectName(QStringLiteral("edtPasswort"));
    edtPasswort->setEchoMode(QLineEdit::Password);
    edtPasswort->setMaxLength(DefaultMaxLength);
    outer->addWidget(edtPasswort);

    cbxPasswortAnzeigen = new QCheckBox(this);
    cbxPasswortAnzeigen->setObjectName(QStringLiteral("cbxPasswortAnzeigen"));
    setTag(cbxPasswortAnzeigen, 5381);
    cbxPasswortAnzeigen->setEnabled(ProgramPasswordKey != 0);
    outer->addWidget(cbxPasswortAnzeigen);

    panConfirm = new QWidget(this);
    panConfirm->setObjectName(QStringLiteral("panConfirm"));
    auto *conf = new QVBoxLayout(panConfirm);
    conf->setContentsMargins(0, 0, 0, 0);
    edtPwConfirmed = new QLineEdit(panConfirm);
    edtPwConfirmed->setObjectName(QStringLiteral("edtPwConfirmed"));
    edtPwConfirmed->setEchoMode(QLineEdit::Password);
    edtPwConfirmed->setMaxLength(DefaultMaxLength);
    edtPwConfirmed->setAutoFillBackground(true);
    conf->addWidget(edtPwConfirmed);
    legend(panConfirm, QColor(0, 255, 0), 1780);
    legend(panConfirm, QColor(255, 0, 0), 1781);
    outer->addWidget(panConfirm);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAbbrechen = new QPushButton(this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    setTag(btnAbbrechen, 8900);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAbbrechen);
    outer->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtPasswort, &QLineEdit::textChanged, this, &PasswordDialog::CheckConfirmation);
    connect(edtPwConfirmed, &QLineEdit::textChanged, this, &PasswordDialog::CheckConfirmation);
    // The clicked signal comes only from the user. The handler can therefore call setChecked
    // without being entered again, which toggled would cause.
    connect(cbxPasswortAnzeigen, &QCheckBox::clicked, this, &PasswordDialog::cbxPasswortAnzeigenClick);

    TranslateForm(this);
    // 340 x 188 is a lower bound: a size hint of 300 x 210 gives 340 x 210.
    resize(QSize(340, 188).expandedTo(sizeHint()));
}

PasswordDialog::~PasswordDialog() = default;

void PasswordDialog::InitSingleEntry(const QString &text, int maxLength)
{
    // A limit of 0 or less keeps DefaultMaxLength. The limit goes in before the text because
    // setText cuts the text to the limit in force.
    if (maxLength > 0)
        edtPasswort->setMaxLength(maxLength);
    edtPasswort->setText(text);
    panConfirm->hide();
    // Only the height shrinks to the password and button rows.
    resize(width(), sizeHint().height());
    // textChanged fires before the panel is hidden, and not at all when the text stays the same,
    // so the check runs once more on the final state.
    CheckConfirmation();
}

void PasswordDialog::InitWithConfirmation(const QString &text, int maxLength)
{
    if (maxLength > 0) {
        edtPasswort->setMaxLength(maxLength);
        edtPwConfirmed->setMaxLength(maxLength);
    }
    edtPasswort->setText(text);
    edtPwConfirmed->setText(text);
    panConfirm->show();
    CheckConfirmation();
}

// Gives the first field only. In the two-field form it is the agreed password only while
// confirmationMatches() is true.
QString PasswordDialog::password() const
{
    return edtPasswort->text();
}

void PasswordDialog::CheckConfirmation()
{
    // isHidden() follows the explicit hide() or show() of the Init methods even before the dialog
    // is on screen, when isVisible() would be false in both forms.
    if (panConfirm->isHidden()) {
        m_matches = true;
        btnOK->setEnabled(true);
        return;
    }
    m_matches = edtPasswort->text() == edtPwConfirmed->text();
    btnOK->setEnabled(m_matches);
    QPalette p = edtPwConfirmed->palette();
    p.setColor(QPalette::Base, m_matches ? QColor(0, 255, 0) : QColor(255, 0, 0));
    edtPwConfirmed->setPalette(p);
}

void PasswordDialog::cbxPasswortAnzeigenClick(bool checked)
{
    // The key is tested again because it may have changed since the constructor enabled the box.
    if (ProgramPasswordKey == 0) {
        cbxPasswortAnzeigen->setChecked(false);
        cbxPasswortAnzeigen->setEnabled(false);
        return;
    }
    const QLineEdit::EchoMode mode = checked ? QLineEdit::Normal : QLineEdit::Password;
    edtPasswort->setEchoMode(mode);
    edtPwConfirmed->setEchoMode(mode);
    edtPasswort->setFocus();
}

void PasswordDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_shown || Terminating)
        return;
    m_shown = true;
    // A stored size may come from the two-field form: the one-field form keeps its own height.
    if (panConfirm->isHidden())
        resize(width(), sizeHint().height());
    edtPasswort->setFocus();
    // The pointer goes to a button that can be pressed: OK, or btnAbbrechen while the two texts
    // differ.
    QPushButton *target = btnOK->isEnabled() ? btnOK : btnAbbrechen;
    QCursor::setPos(target->mapToGlobal(target->rect().center()));
}
