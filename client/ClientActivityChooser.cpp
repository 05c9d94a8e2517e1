#include "client/FragAktClient.h"

#include <QEvent>
#include <QHideEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "activities/ActivityChoice.h"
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
    setAttribute(Qt::WA_DeleteOnClose);
    setTag(this, ChooserTag);
    new TWindowFrame(this, QStringLiteral("Aktivitaetenauswahl"), QSize(280, 330));
    setMinimumSize(214, 150);

    Choice = new TActivityChoice(this, {1303, 1104, 1102, RemarkLength, false});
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
    setWindowTitle(text(ChooserTag));
    FitWidthToCaption(this);
}

TfrmFragAktClient::~TfrmFragAktClient()
{
    if (selectorWindow)
        selectorWindow->UnregisterWindow(ChooserTag);
}

void TfrmFragAktClient::SetList(const QStringList &entries)
{
    Choice->SetList(entries);
}

void TfrmFragAktClient::ApplyFont(const QFont &font)
{
    if (!font.family().isEmpty() && font != this->font())
        setFont(font);
}

int TfrmFragAktClient::SelectedIndex() const
{
    return Choice->SelectedIndex();
}

void TfrmFragAktClient::RestoreSelection(int index)
{
    Choice->RestoreSelection(index);
}

void TfrmFragAktClient::btnOKClick()
{
    if (lbxAktivitaeten->count() > 0) {
        QStringList result{QStringLiteral("Aktivit\u00e4t")};
        const int index = SelectedIndex();
        if (index >= 0)
            result << m_mode << lbxAktivitaeten->item(index)->text() << edtRemark->text()
                   << QString::number(index);
        edtRemark->clear();
        if (OnChosen)
            OnChosen(this, result);
    }
    close();
}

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

void TfrmFragAktClient::showEvent(QShowEvent *e)
{
    if (selectorWindow)
        selectorWindow->RegisterWindow(ChooserTag);
    QWidget::showEvent(e);
}

void TfrmFragAktClient::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    if (selectorWindow && !e->spontaneous())
        selectorWindow->UnregisterWindow(ChooserTag);
}

void TfrmFragAktClient::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && selectorWindow)
        selectorWindow->MoveWindowToTop(ChooserTag);
    QWidget::changeEvent(e);
}
