#include "activities/ActivityChoice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/Tag.h"

TActivityChoice::TActivityChoice(QWidget *parent, const Settings &settings)
    : QWidget(parent), m_firstTakesRemark(settings.firstTakesRemark)
{
    lbxAktivitaeten = new QListWidget(this);
    lbxAktivitaeten->setObjectName(QStringLiteral("lbxAktivitaeten"));
    lbxAktivitaeten->setSelectionMode(QAbstractItemView::SingleSelection);
    lblRemark = new QLabel(this);
    lblRemark->setObjectName(QStringLiteral("lblRemark"));
    setTag(lblRemark, settings.remarkTextId);
    edtRemark = new QLineEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->setMaxLength(settings.remarkLength);
    edtRemark->setEnabled(m_firstTakesRemark);
    edtRemark->installEventFilter(this);
    lblRemark->setBuddy(edtRemark);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnNewAkt = new QPushButton(this);
    btnNewAkt->setObjectName(QStringLiteral("btnNewAkt"));
    setTag(btnNewAkt, settings.newTextId);
    btnNewAkt->setAutoDefault(false);
    if (settings.cancelTextId) {
        btnCancel = new QPushButton(this);
        btnCancel->setObjectName(QStringLiteral("btnCancel"));
        setTag(btnCancel, settings.cancelTextId);
        btnCancel->setAutoDefault(false);
    }

    auto *remark = new QHBoxLayout;
    remark->addWidget(lblRemark);
    remark->addWidget(edtRemark, 1);
    auto *buttons = new QHBoxLayout;
    if (btnCancel) {
        // "Neue Aktivität" sits in the middle of the free room between OK and the right button.
        buttons->addWidget(btnOK);
        buttons->addStretch();
        buttons->addWidget(btnNewAkt);
        buttons->addStretch();
        buttons->addWidget(btnCancel);
    } else {
        buttons->addWidget(btnNewAkt);
        buttons->addStretch();
        buttons->addWidget(btnOK);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lbxAktivitaeten, 1);
    layout->addLayout(remark);
    layout->addLayout(buttons);

    const auto ok = [this] {
        if (OnOK)
            OnOK();
    };
    const auto okWhenChosen = [this, ok] {
        if (!lbxAktivitaeten->selectedItems().isEmpty())
            ok();
    };
    connect(lbxAktivitaeten, &QListWidget::itemSelectionChanged, this, &TActivityChoice::listClick);
    connect(lbxAktivitaeten, &QListWidget::itemDoubleClicked, this, okWhenChosen);
    connect(lbxAktivitaeten, &QListWidget::itemActivated, this, okWhenChosen);
    connect(edtRemark, &QLineEdit::returnPressed, this, [this, ok] {
        if (btnOK->isEnabled())
            ok();
    });
    connect(btnOK, &QPushButton::clicked, this, ok);
    connect(btnNewAkt, &QPushButton::clicked, this, [this] {
        if (OnNewActivity)
            OnNewActivity();
    });
    if (btnCancel)
        connect(btnCancel, &QPushButton::clicked, this, [this] {
            if (OnCancel)
                OnCancel();
        });
}

void TActivityChoice::SetList(const QStringList &entries, bool keepSelection)
{
    const int keep = keepSelection ? SelectedIndex() : -1;
    lbxAktivitaeten->clear();
    lbxAktivitaeten->addItems(entries);
    if (keep >= 0) {
        RestoreSelection(keep);
        return;
    }
    lbxAktivitaeten->setCurrentRow(-1);
    lbxAktivitaeten->clearSelection();
    listClick();
}

int TActivityChoice::SelectedIndex() const
{
    const auto selected = lbxAktivitaeten->selectedItems();
    return selected.isEmpty() ? -1 : lbxAktivitaeten->row(selected.first());
}

void TActivityChoice::RestoreSelection(int index)
{
    if (lbxAktivitaeten->count() == 0)
        return;
    lbxAktivitaeten->setCurrentRow(qBound(0, index, lbxAktivitaeten->count() - 1));
    listClick();
}

void TActivityChoice::listClick()
{
    const int index = SelectedIndex();
    btnOK->setEnabled(index >= 0);
    edtRemark->setEnabled(m_firstTakesRemark || index > 0);
    if (OnListClick)
        OnListClick();
}

bool TActivityChoice::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == edtRemark && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edtRemark, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, e);
}
