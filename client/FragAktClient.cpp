/*
 * Lets the user pick an activity from a list, with an optional remark, and reports the choice as a
 * list of strings through OnChosen. The selection drives the form: listClick derives from it
 * whether OK and the remark are enabled, and btnOKClick reads it for the result. Closing also
 * deletes the window, so the callbacks run before close(). While the window exists, its entry
 * under ChooserTag in frmSwitcher follows showing, hiding and activation.
 */
#include "client/FragAktClient.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "client/ClientSide.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/Switcher.h"

TfrmFragAktClient::TfrmFragAktClient(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFragAktClient"));
    // The window destroys itself on close, so a pointer kept elsewhere does not outlive close()
    // for long.
    setAttribute(Qt::WA_DeleteOnClose);
    setTag(this, ChooserTag);
    new TWindowFrame(this, QStringLiteral("Aktivitaetenauswahl"), QSize(280, 330));
    setMinimumSize(214, 150);

    lbxAktivitaeten = new QListWidget(this);
    lbxAktivitaeten->setObjectName(QStringLiteral("lbxAktivitaeten"));
    lbxAktivitaeten->setSelectionMode(QAbstractItemView::SingleSelection);
    lblRemark = new QLabel(this);
    lblRemark->setObjectName(QStringLiteral("lblRemark"));
    setTag(lblRemark, 1303);
    edtRemark = new QLineEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->setMaxLength(RemarkLength);
    edtRemark->setEnabled(false);
    edtRemark->installEventFilter(this);
    lblRemark->setBuddy(edtRemark);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnNewAkt = new QPushButton(this);
    btnNewAkt->setObjectName(QStringLiteral("btnNewAkt"));
    setTag(btnNewAkt, 1104);
    btnNewAkt->setAutoDefault(false);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    setTag(btnCancel, 1102);
    btnCancel->setAutoDefault(false);

    auto *remark = new QHBoxLayout;
    remark->addWidget(lblRemark);
    remark->addWidget(edtRemark, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addStretch();
    buttons->addWidget(btnNewAkt);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lbxAktivitaeten, 1);
    layout->addLayout(remark);
    layout->addLayout(buttons);

    connect(lbxAktivitaeten, &QListWidget::itemSelectionChanged, this, [this] { listClick(); });
    // Checks the selection itself, because btnOKClick without one would report a list holding only
    // its first word and close the window.
    const auto choose = [this] {
        if (!lbxAktivitaeten->selectedItems().isEmpty())
            btnOKClick();
    };
    connect(lbxAktivitaeten, &QListWidget::itemDoubleClicked, this, choose);
    connect(lbxAktivitaeten, &QListWidget::itemActivated, this, choose);
    // Qt presses a default button on Return only inside a QDialog. This is a plain QWidget, so the
    // remark field needs its own connection, which respects the disabled state of OK.
    connect(edtRemark, &QLineEdit::returnPressed, this, [this] {
        if (btnOK->isEnabled())
            btnOKClick();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNewAkt, &QPushButton::clicked, this, [this] { btnNewAktClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Comes after all tags are set, since they are the numbers of the texts to show.
    TranslateForm(this);
    setWindowTitle(text(ChooserTag));
}

// hideEvent cannot do this during destruction: once the base class destructor runs, the override
// here is no longer called.
TfrmFragAktClient::~TfrmFragAktClient()
{
    if (frmSwitcher)
        frmSwitcher->UnregisterWindow(ChooserTag);
}

// Keeps the selection by position, not by name. With row 3 selected and a new list of two entries,
// RestoreSelection bounds 3 to 1 and selects the last one.
void TfrmFragAktClient::SetList(const QStringList &entries)
{
    const int keep = SelectedIndex();
    lbxAktivitaeten->clear();
    lbxAktivitaeten->addItems(entries);
    if (keep >= 0)
        RestoreSelection(keep);
    else
        listClick();
}

void TfrmFragAktClient::ApplyFont(const QFont &font)
{
    if (!font.family().isEmpty() && font != this->font())
        setFont(font);
}

// Asks for the selected row rather than the current one, since a list can have a current row that
// is not selected. -1 means no selection.
int TfrmFragAktClient::SelectedIndex() const
{
    const auto selected = lbxAktivitaeten->selectedItems();
    return selected.isEmpty() ? -1 : lbxAktivitaeten->row(selected.first());
}

void TfrmFragAktClient::RestoreSelection(int index)
{
    if (lbxAktivitaeten->count() == 0)
        return;
    lbxAktivitaeten->setCurrentRow(qBound(0, index, lbxAktivitaeten->count() - 1));
    // Called explicitly, because setCurrentRow sends no selection signal when the selection does
    // not change.
    listClick();
}

void TfrmFragAktClient::listClick()
{
    // Index -1 disables both controls, 0 enables only OK, and 1 or more enables both.
    const int index = SelectedIndex();
    btnOK->setEnabled(index >= 0);
    // The first entry ends the working day: it takes no remark.
    edtRemark->setEnabled(index > 0);
}

void TfrmFragAktClient::btnOKClick()
{
    if (lbxAktivitaeten->count() > 0) {
        QStringList result{QStringLiteral("Aktivit\u00e4t")};
        const int index = SelectedIndex();
        if (index >= 0)
            result << m_mode << lbxAktivitaeten->item(index)->text() << edtRemark->text() << QString::number(index);
        // The remark is already copied into the result, so clearing it here loses nothing.
        edtRemark->clear();
        if (OnChosen)
            OnChosen(this, result);
    }
    // Stays last: closing leads to the deletion of this object.
    close();
}

// Reports a request line through the same callback as a choice, and does not close the window
// itself.
void TfrmFragAktClient::btnNewAktClick()
{
    if (OnChosen)
        OnChosen(this, {QStringLiteral("3AKT_DEF")});
    if (OnNewActivity)
        OnNewActivity();
}

void TfrmFragAktClient::btnCancelClick()
{
    close();
}

// The selection waits for the next turn of the event loop, because a mouse click that brings the
// focus places the cursor after FocusIn and would undo it.
bool TfrmFragAktClient::eventFilter(QObject *watched, QEvent *e)
{
    // Entering the remark selects all of it, so that typing replaces it.
    if (watched == edtRemark && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edtRemark, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, e);
}

void TfrmFragAktClient::showEvent(QShowEvent *e)
{
    if (frmSwitcher)
        frmSwitcher->RegisterWindow(ChooserTag);
    QWidget::showEvent(e);
}

void TfrmFragAktClient::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A spontaneous hide comes from the window system, for example on minimizing; the window still
    // counts as open then and keeps its entry.
    if (frmSwitcher && !e->spontaneous())
        frmSwitcher->UnregisterWindow(ChooserTag);
}

void TfrmFragAktClient::changeEvent(QEvent *e)
{
    // This event comes on losing the activation as well as on gaining it; isActiveWindow() picks
    // the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && frmSwitcher)
        frmSwitcher->MoveWindowToTop(ChooserTag);
    QWidget::changeEvent(e);
}
