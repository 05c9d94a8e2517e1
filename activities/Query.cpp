/*
 * Asks for one activity title and keeps the name separator out of it in three places: the event
 * filter stops the typed key, the textEdited handler strips it from pasted text, and Title()
 * strips it again from text that code put in with setText(). The show, hide and activation events
 * pass the dialog's state on to the window switcher, if there is one. The first activation also
 * moves the pointer.
 */
#include "activities/Query.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "activities/ActivityNames.h"
#include "foundation/Cp1252Validator.h"
#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/Pointer.h"
#include "tools/Switcher.h"

namespace
{
constexpr int QueryTag = 3200;
} // namespace

ActivityQueryDialog::ActivityQueryDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAbfrage"));
    setTag(this, QueryTag);
    new TWindowFrame(this, QStringLiteral("Aktivitaetenabfrage"), QSize(344, 115));

    lblTitel = new QLabel(this);
    lblTitel->setObjectName(QStringLiteral("lblTitel"));
    setTag(lblTitel, 3210);
    edtItem = new QLineEdit(this);
    edtItem->setObjectName(QStringLiteral("edtItem"));
    edtItem->setMaxLength(MaxActivityTitleLength);
    // The field refuses what the definitions file cannot hold, and the name separator.
    Cp1252Validator::attach(edtItem);
    edtItem->installEventFilter(this);
    connect(edtItem, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!t.contains(ActivityNameSeparator))
            return;
        // Separators left of the cursor vanish with the removal, so the cursor goes back by their
        // number: in "a¯b¯c" with the cursor at 3 one lies to the left, and it lands at 2, still
        // behind the b. This is worked out first because setText() moves the cursor to the end.
        const int pos =
            edtItem->cursorPosition() - int(t.left(edtItem->cursorPosition()).count(ActivityNameSeparator));
        // setText() raises textChanged but not textEdited, so this handler does not call itself.
        edtItem->setText(QString(t).remove(ActivityNameSeparator));
        edtItem->setCursorPosition(pos);
    });
    lblTitel->setBuddy(edtItem);
    lblHinweis = new QLabel(this);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    setTag(lblHinweis, 3211);
    QPalette red = lblHinweis->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblHinweis->setPalette(red);
    cbxActive = new QCheckBox(this);
    cbxActive->setObjectName(QStringLiteral("cbxActive"));
    setTag(cbxActive, 3212);
    cbxActive->setChecked(true);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    setTag(btnCancel, 1102);
    // An auto-default button takes over the default role when it gets the focus; switched off
    // here, Enter still means OK.
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *title = new QHBoxLayout;
    title->addWidget(lblTitel);
    title->addWidget(edtItem, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cbxActive);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(lblHinweis);
    layout->addStretch();
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog of fixed size
    TranslateForm(this);
    // A QPointer, so it becomes null by itself when the dialog is destroyed.
    activityQueryDialog = this;
}

ActivityQueryDialog::~ActivityQueryDialog()
{
    // When the base destructor hides a dialog that is still visible, hideEvent() of this class is
    // no longer reached, so the entry is removed here too.
    if (selectorWindow)
        selectorWindow->UnregisterWindow(QueryTag);
}

QString ActivityQueryDialog::Title() const
{
    return QString(edtItem->text()).remove(ActivityNameSeparator).left(MaxActivityTitleLength);
}

void ActivityQueryDialog::ApplyFont(const QFont &Font)
{
    if (Font.family().isEmpty() || Font == font())
        return;
    setFont(Font);
}

bool ActivityQueryDialog::eventFilter(QObject *watched, QEvent *e)
{
    // edtItemKeyPress: the key "¯" is swallowed.
    if (watched == edtItem && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->text().contains(ActivityNameSeparator))
        return true;
    return QDialog::eventFilter(watched, e);
}

void ActivityQueryDialog::showEvent(QShowEvent *e)
{
    if (selectorWindow)
        selectorWindow->RegisterWindow(QueryTag);
    QDialog::showEvent(e);
}

void ActivityQueryDialog::hideEvent(QHideEvent *e)
{
    if (selectorWindow && !e->spontaneous()) // minimised: it stays listed
        selectorWindow->UnregisterWindow(QueryTag);
    QDialog::hideEvent(e);
}

void ActivityQueryDialog::changeEvent(QEvent *e)
{
    // ActivationChange comes on losing the activation as well; only gaining it counts here.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (selectorWindow)
            selectorWindow->MoveWindowToTop(QueryTag);
        // The pointer rests on Cancel, so that a click without looking changes nothing.
        if (!m_activated) {
            // Set before the move is tried, so a session that refuses it is not asked again at the
            // next activation.
            m_activated = true;
            PointerOnCancel = platform::warpPointerTo(btnCancel);
        }
    }
    QDialog::changeEvent(e);
}
