/*
 * A small stay-on-top window that offers activity names with a remark and sends the choice as a
 * command. OpenActivityChooser creates the shared window or reuses the open one, then fills it and
 * sets the context and callback before showing it. Confirming a choice leads to btnOKClick, which
 * sends ACTIVITY and closes. Closing also deletes the window, so the pointer OpenActivityChooser
 * returns is good only until then. While shown, the window is registered with the switcher.
 */
#include "activities/FragAkt.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/Switcher.h"

namespace
{
// Both the window's tag and its key in the switcher: registering, moving to the top and
// unregistering must use the same number.
constexpr int ChooserTag = 2980;
constexpr int MaxRemarkLength = 120;
} // namespace

TfrmAktivitaetenauswahl::TfrmAktivitaetenauswahl(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAktivitaetenauswahl"));
    // Qt deletes the closed window later, from the event loop, so btnOKClick can still return
    // through this object after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setTag(this, ChooserTag);
    new TWindowFrame(this, QStringLiteral("Aktivitaetenauswahl"), QSize(280, 330));
    setMinimumSize(214, 150);

    lbxAktivitaeten = new QListWidget(this);
    lbxAktivitaeten->setObjectName(QStringLiteral("lbxAktivitaeten"));
    lbxAktivitaeten->setSelectionMode(QAbstractItemView::SingleSelection);
    lblRemark = new QLabel(this);
    lblRemark->setObjectName(QStringLiteral("lblRemark"));
    setTag(lblRemark, 2981);
    edtRemark = new QLineEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->setMaxLength(MaxRemarkLength);
    edtRemark->installEventFilter(this);
    lblRemark->setBuddy(edtRemark);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    // Nothing is selected yet; the selection handler below enables the button.
    btnOK->setEnabled(false);
    btnNewAkt = new QPushButton(this);
    btnNewAkt->setObjectName(QStringLiteral("btnNewAkt"));
    setTag(btnNewAkt, 1123);
    btnNewAkt->setAutoDefault(false);

    auto *remark = new QHBoxLayout;
    remark->addWidget(lblRemark);
    remark->addWidget(edtRemark, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNewAkt);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lbxAktivitaeten, 1);
    layout->addLayout(remark);
    layout->addLayout(buttons);

    connect(lbxAktivitaeten, &QListWidget::itemSelectionChanged, this,
            [this] { btnOK->setEnabled(!lbxAktivitaeten->selectedItems().isEmpty()); });
    connect(lbxAktivitaeten, &QListWidget::itemDoubleClicked, this, [this] {
        if (!lbxAktivitaeten->selectedItems().isEmpty())
            btnOKClick();
    });
    connect(lbxAktivitaeten, &QListWidget::itemActivated, this, [this] {
        if (!lbxAktivitaeten->selectedItems().isEmpty())
            btnOKClick();
    });
    // Return in the remark goes by the state of the button, so it does nothing until an activity
    // is selected.
    connect(edtRemark, &QLineEdit::returnPressed, this, [this] {
        if (btnOK->isEnabled())
            btnOKClick();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNewAkt, &QPushButton::clicked, this, [this] { btnNewAktClick(); });
    TranslateForm(this);
}

TfrmAktivitaetenauswahl::~TfrmAktivitaetenauswahl()
{
    // Covers a destruction that no hide event preceded. After an ordinary close hideEvent has
    // already unregistered the tag, and this is a second call for it.
    if (frmSwitcher)
        frmSwitcher->UnregisterWindow(ChooserTag);
}

void TfrmAktivitaetenauswahl::SetActivities(const QStringList &Names)
{
    lbxAktivitaeten->clear();
    lbxAktivitaeten->addItems(Names);
    // No row is preselected, so an activity goes out only once the user has picked one.
    lbxAktivitaeten->setCurrentRow(-1);
    lbxAktivitaeten->clearSelection();
    btnOK->setEnabled(false);
}

void TfrmAktivitaetenauswahl::ApplyFont(const QFont &Font)
{
    // A font without a family counts as not given, and an equal one is skipped to spare a needless
    // font change.
    if (Font.family().isEmpty() || Font == font())
        return;
    setFont(Font);
}

void TfrmAktivitaetenauswahl::send(const CommandMessage &message)
{
    if (!OnSendCommand)
        return;
    // The wait cursor covers the callback, which runs inside this call. The window has to outlive
    // it, since unsetCursor follows on the same object.
    setCursor(Qt::WaitCursor);
    OnSendCommand(this, message);
    unsetCursor();
}

void TfrmAktivitaetenauswahl::btnOKClick()
{
    // The parameters go out in the order context, activity, remark. An empty list sends nothing
    // and only closes the window.
    if (lbxAktivitaeten->count() > 0) {
        CommandMessage message{QStringLiteral("ACTIVITY")};
        const auto selected = lbxAktivitaeten->selectedItems();
        if (!selected.isEmpty())
            message << m_context << selected.first()->text() << edtRemark->text();
        // Cleared once its text is in the message and before sending, so the callback already
        // finds the field empty.
        edtRemark->clear();
        send(message);
    }
    close();
}

void TfrmAktivitaetenauswahl::btnNewAktClick()
{
    // Unlike btnOKClick, this leaves the window open.
    send({QStringLiteral("AKT_DEF")});
}

bool TfrmAktivitaetenauswahl::eventFilter(QObject *watched, QEvent *e)
{
    // Entering the remark selects all of it, so that typing replaces it.
    if (watched == edtRemark && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edtRemark, &QLineEdit::selectAll);
    // The event still goes on to the field, whose own focus handling is over by the time the zero
    // timer selects the text.
    return QWidget::eventFilter(watched, e);
}

void TfrmAktivitaetenauswahl::showEvent(QShowEvent *e)
{
    if (frmSwitcher)
        frmSwitcher->RegisterWindow(ChooserTag);
    QWidget::showEvent(e);
}

void TfrmAktivitaetenauswahl::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A spontaneous hide comes from the window system, for example on minimising; the window then
    // stays registered.
    if (frmSwitcher && !e->spontaneous())
        frmSwitcher->UnregisterWindow(ChooserTag);
}

void TfrmAktivitaetenauswahl::changeEvent(QEvent *e)
{
    // ActivationChange is sent on gaining and on losing activation; isActiveWindow lets only the
    // gain through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && frmSwitcher)
        frmSwitcher->MoveWindowToTop(ChooserTag);
    QWidget::changeEvent(e);
}

TfrmAktivitaetenauswahl *OpenActivityChooser(const QStringList &names, const QString &context,
                                             const TCommandEvent &onSendCommand)
{
    // A call while the window is open refills the list and replaces the callback, but a remark
    // already typed stays.
    if (!frmAktivitaetenauswahl)
        frmAktivitaetenauswahl = new TfrmAktivitaetenauswahl();
    TfrmAktivitaetenauswahl *w = frmAktivitaetenauswahl;
    w->SetActivities(names);
    w->SetContext(context);
    w->OnSendCommand = onSendCommand;
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void CloseActivityChooser()
{
    // Closing this way sends no command.
    if (frmAktivitaetenauswahl)
        frmAktivitaetenauswahl->close();
}
