/*
 * Lets the user name an activity and pick its replacement from a list, without touching the
 * records itself. SetActivities() loads both and resets the choice; from then on the list's
 * signals store the picked text in m_result and enable OK, and a double click accepts at once. The
 * children are placed by hand in resizeEvent(), as there is no layout. The show, hide and
 * activation events keep the entry in the window switcher up to date.
 */
#include "activities/ReplaceActivityDialog.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QSize>

#include "foundation/Cp1252Validator.h"
#include "foundation/LeastSize.h"
#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/Switcher.h"

namespace
{
constexpr int ChangeTag = 2990;
}

ReplaceActivityDialog::ReplaceActivityDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAktChange"));
    setTag(this, ChangeTag);
    new TWindowFrame(this, QStringLiteral("Aktivitaeten ersetzen"), QSize(330, 430));
    SetLeastSize(this, QSize(220, 200));
    lblRemark = new QLabel(this);
    lblRemark->setObjectName(QStringLiteral("lblRemark"));
    setTag(lblRemark, 2991);
    edtVon = new QLineEdit(this);
    edtVon->setObjectName(QStringLiteral("edtVon"));
    Cp1252Validator::attach(edtVon);
    lblRemark->setBuddy(edtVon);
    lbxAktivitaeten = new QListWidget(this);
    lbxAktivitaeten->setObjectName(QStringLiteral("lbxAktivitaeten"));
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnAbbrechen = new QPushButton(this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    setTag(btnAbbrechen, 1102);
    // A click on the item that is already current raises no currentItemChanged, so clicks are
    // handled as well. An item that the click has deselected is not taken.
    connect(lbxAktivitaeten, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item && item->isSelected()) {
            m_result = item->text();
            btnOK->setEnabled(true);
        }
    });
    // Serves the arrow keys. The item is null when the list loses its current one; the last result
    // then stays until SetActivities() clears it.
    connect(lbxAktivitaeten, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item) {
            m_result = item->text();
            btnOK->setEnabled(true);
        }
    });
    connect(lbxAktivitaeten, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_result = item->text();
        accept();
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this);
    // The design width cuts the English caption: the window takes the width its caption needs.
    FitWidthToCaption(this);
    replaceActivityDialog = this;
}

ReplaceActivityDialog::~ReplaceActivityDialog()
{
    // A dialog destroyed while visible no longer reaches this class's hideEvent(), so its entry is
    // removed here.
    if (selectorWindow)
        selectorWindow->UnregisterWindow(ChangeTag);
}

void ReplaceActivityDialog::SetActivities(const QString &From, const QStringList &Names)
{
    edtVon->setText(From);
    lbxAktivitaeten->clear();
    lbxAktivitaeten->addItems(Names);
    lbxAktivitaeten->setCurrentRow(-1);
    // These two resets come last, because emptying and refilling the list can raise
    // currentItemChanged, which would store a result and enable OK.
    m_result.clear();
    btnOK->setEnabled(false);
}

QString ReplaceActivityDialog::From() const
{
    return edtVon->text();
}

void ReplaceActivityDialog::ApplyFont(const QFont &Font)
{
    // Setting an equal font again would only cause needless updates, and a font without a family
    // is ignored.
    if (!Font.family().isEmpty() && Font != font())
        setFont(Font);
}

void ReplaceActivityDialog::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // The field is as wide as the window less 75 pixels; the buttons share the free width.
    const int margin = 8;
    const int w = width();
    const QSize label = lblRemark->sizeHint();
    const int fieldHeight = edtVon->sizeHint().height();
    lblRemark->setGeometry(margin, margin, label.width(), fieldHeight);
    // A label up to 53 pixels wide leaves the field at 67, so in a window of 330 it is 255 wide; a
    // wider label pushes it right and makes it narrower, down to 40.
    const int fieldLeft = qMax(margin + label.width() + 6, 75 - margin);
    edtVon->setGeometry(fieldLeft, margin, qMax(40, w - fieldLeft - margin), fieldHeight);
    const int buttonH = btnOK->sizeHint().height();
    const int buttonW = qMax(btnOK->sizeHint().width(), btnAbbrechen->sizeHint().width());
    const int listTop = margin * 2 + fieldHeight;
    // Leaves one margin between list and buttons and one below them: with a height of 430, a field
    // of 24 and buttons of 26, the list runs from 40 to 388 and the buttons start at 396.
    lbxAktivitaeten->setGeometry(margin, listTop, w - 2 * margin, height() - listTop - buttonH - 2 * margin);
    // The free width is split into three gaps: 330 less two buttons of 80 leaves 170, so OK starts
    // at 56 and Cancel at 192. In a window too narrow for both, the gaps shrink to nothing and the
    // buttons stand side by side from the left edge.
    const int free = qMax(0, w - 2 * buttonW);
    const int third = free / 3;
    btnOK->setGeometry(third, height() - margin - buttonH, buttonW, buttonH);
    btnAbbrechen->setGeometry(2 * third + buttonW, height() - margin - buttonH, buttonW, buttonH);
}

void ReplaceActivityDialog::showEvent(QShowEvent *e)
{
    if (selectorWindow)
        selectorWindow->RegisterWindow(ChangeTag);
    QDialog::showEvent(e);
}

void ReplaceActivityDialog::hideEvent(QHideEvent *e)
{
    if (selectorWindow && !e->spontaneous()) // minimised: it stays listed
        selectorWindow->UnregisterWindow(ChangeTag);
    QDialog::hideEvent(e);
}

void ReplaceActivityDialog::changeEvent(QEvent *e)
{
    // Losing the activation raises the same event, hence the test for the active window.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && selectorWindow)
        selectorWindow->MoveWindowToTop(ChangeTag);
    QDialog::changeEvent(e);
}
