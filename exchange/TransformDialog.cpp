/*
 * Lets the user edit one pair of activity name and export name and reports whether something was
 * typed. The caller fills it with setValues, shows it, and reads activity(), exportName() and
 * changed() afterwards. A hidden check box carries the changed mark, and ActivationStage tells the
 * first showing and activation from later ones. The show, activation and hide events also keep the
 * entry in the selector window up to date.
 */
#include "exchange/TransformDialog.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/Switcher.h"

namespace
{
constexpr int TransferWindowTag = 3960;
}

TransformDialog::TransformDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTrans"));
    new TWindowFrame(this, QStringLiteral("Tranformation"), QSize(410, 118));
    setTag(this, TransferWindowTag);
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtAktivitaet = new QLineEdit(this);
    edtAktivitaet->setObjectName(QStringLiteral("edtAktivitaet"));
    edtErsatz = new QLineEdit(this);
    edtErsatz->setObjectName(QStringLiteral("edtErsatz"));
    auto *l1 = new QLabel(this);
    setTag(l1, 3961);
    l1->setBuddy(edtAktivitaet);
    auto *l2 = new QLabel(this);
    setTag(l2, 3962);
    l2->setBuddy(edtErsatz);
    form->addRow(l1, edtAktivitaet);
    form->addRow(l2, edtErsatz);
    v->addLayout(form);
    cbxChanged = new QCheckBox(this);
    cbxChanged->setObjectName(QStringLiteral("cbxChanged"));
    cbxChanged->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    btnAbbrechen = new QPushButton(this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    setTag(btnAbbrechen, 1102);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAbbrechen);
    v->addLayout(buttons);
    // textEdited comes from the user's typing and not from setText, so filling the edits by
    // setValues or by the offered name does not count as a change.
    for (QLineEdit *e : {edtAktivitaet, edtErsatz})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (ActivationStage > 0)
                cbxChanged->setChecked(true);
        });
    edtErsatz->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // An export name left empty becomes the activity's own name, so OK means "export
        // unchanged" here.
        if (edtErsatz->text().isEmpty())
            edtErsatz->setText(edtAktivitaet->text());
        accept();
    });
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this);
}

TransformDialog::~TransformDialog() = default;

// Clears the changed mark last, so that changed() speaks of what is typed after this call.
void TransformDialog::setValues(const QString &activity, const QString &exportName)
{
    edtAktivitaet->setText(activity);
    edtErsatz->setText(exportName);
    cbxChanged->setChecked(false);
}

QString TransformDialog::activity() const
{
    return edtAktivitaet->text().trimmed();
}

QString TransformDialog::exportName() const
{
    return edtErsatz->text().trimmed();
}

bool TransformDialog::changed() const
{
    return cbxChanged->isChecked();
}

bool TransformDialog::eventFilter(QObject *o, QEvent *e)
{
    // Entering an empty export name offers the activity's own name, selected.
    if (o == edtErsatz && e->type() == QEvent::FocusIn && edtErsatz->text().isEmpty()) {
        edtErsatz->setText(edtAktivitaet->text());
        // Selected a moment later, because the mouse press that gave the focus is still to be
        // handled and would clear a selection made now.
        QTimer::singleShot(0, edtErsatz, &QLineEdit::selectAll);
    }
    // The event is passed on, so the edit still takes the focus in the usual way.
    return QDialog::eventFilter(o, e);
}

void TransformDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The stage only rises: 0 to 1 at the first showing, 1 to 2 at the first activation. The
    // pointer is thus moved to the cancel button once in the dialog's life, not each time the user
    // comes back to it.
    if (ActivationStage == 0)
        ActivationStage = 1;
    if (selectorWindow)
        selectorWindow->RegisterWindow(TransferWindowTag);
}

void TransformDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // ActivationChange is also sent when the window loses the focus; that case ends here.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (ActivationStage == 1) {
        ActivationStage = 2;
        QCursor::setPos(btnAbbrechen->mapToGlobal(btnAbbrechen->rect().center()));
    }
    if (selectorWindow)
        selectorWindow->MoveWindowToTop(TransferWindowTag);
}

void TransformDialog::hideEvent(QHideEvent *e)
{
    // A hide that comes from the window system is spontaneous; one made by the program takes the
    // entry off the list.
    if (selectorWindow && !e->spontaneous()) // minimised: it stays listed
        selectorWindow->UnregisterWindow(TransferWindowTag);
    QDialog::hideEvent(e);
}
