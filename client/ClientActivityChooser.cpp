/*
 * Wraps one activity choice widget in a tool window and turns its callbacks into string lists for
 * OnChosen. OK reports first and then closes, Cancel only closes, and a new activity request
 * leaves the window open. Showing, hiding, activating and destroying the window keep its entry in
 * the window selector in step, whenever a selector exists.
 */
#include "client/ClientActivityChooser.h"

#include <QEvent>
#include <QHideEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSize>
#include <QVBoxLayout>

#include "activities/ActivityChoice.h"
#include "client/ClientSide.h"
#include "foundation/LeastSize.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/Switcher.h"

ClientActivityChooser::ClientActivityChooser(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFragAktClient"));
    setAttribute(Qt::WA_DeleteOnClose);
    setTag(this, ChooserTag);
    new TWindowFrame(this, QStringLiteral("Aktivitaetenauswahl"), QSize(280, 330));
    SetLeastSize(this, QSize(214, 150));

    Choice = new TActivityChoice(this, {1303, 1104, 1102, RemarkLength, false, true});
    // These pointers alias widgets held by Choice, so they must not be used once Choice is gone.
    lbxAktivitaeten = Choice->lbxAktivitaeten;
    lblRemark = Choice->lblRemark;
    edtRemark = Choice->edtRemark;
    btnOK = Choice->btnOK;
    btnNewAkt = Choice->btnNewAkt;
    btnCancel = Choice->btnCancel;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Choice);
    Choice->OnOK = [this] { btnOKClick(); };
    Choice->OnNewActivity = [this] { btnNewAktClick(); };
    Choice->OnCancel = [this] { btnCancelClick(); };
    TranslateForm(this);
    // The title is set before the width is fitted, since the fit depends on the caption.
    setWindowTitle(text(ChooserTag));
    FitWidthToCaption(this);
}

ClientActivityChooser::~ClientActivityChooser()
{
    // Needed besides hideEvent: while the base destructor hides a still visible window, this
    // class's override no longer runs.
    if (selectorWindow)
        selectorWindow->UnregisterWindow(ChooserTag);
}

void ClientActivityChooser::SetList(const QStringList &entries)
{
    Choice->SetList(entries);
}

void ClientActivityChooser::ApplyFont(const QFont &font)
{
    // A font without a family is ignored, and an equal one is not set again.
    if (!font.family().isEmpty() && font != this->font())
        setFont(font);
}

int ClientActivityChooser::SelectedIndex() const
{
    return Choice->SelectedIndex();
}

void ClientActivityChooser::RestoreSelection(int index)
{
    Choice->RestoreSelection(index);
}

void ClientActivityChooser::btnOKClick()
{
    // With an empty list nothing is reported; the window just closes.
    if (lbxAktivitaeten->count() > 0) {
        QStringList result{QStringLiteral("Aktivit\u00e4t")};
        const int index = SelectedIndex();
        // Index 2 gives five strings ending in "2"; index -1 leaves the first string alone.
        if (index >= 0)
            result << m_mode << lbxAktivitaeten->item(index)->text() << edtRemark->text()
                   << QString::number(index);
        // Cleared only after the remark was copied into result.
        edtRemark->clear();
        if (OnChosen)
            OnChosen(this, result);
    }
    close();
}

void ClientActivityChooser::btnNewAktClick()
{
    if (OnChosen)
        OnChosen(this, {QStringLiteral("3AKT_DEF")});
    if (OnNewActivity)
        OnNewActivity();
}

void ClientActivityChooser::btnCancelClick()
{
    close();
}

void ClientActivityChooser::showEvent(QShowEvent *e)
{
    if (selectorWindow)
        selectorWindow->RegisterWindow(ChooserTag);
    QWidget::showEvent(e);
}

void ClientActivityChooser::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A spontaneous hide comes from the window system, for instance on minimising, and keeps the
    // entry.
    if (selectorWindow && !e->spontaneous())
        selectorWindow->UnregisterWindow(ChooserTag);
}

void ClientActivityChooser::changeEvent(QEvent *e)
{
    // This event also arrives when activation is lost, hence the isActiveWindow test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && selectorWindow)
        selectorWindow->MoveWindowToTop(ChooserTag);
    QWidget::changeEvent(e);
}
