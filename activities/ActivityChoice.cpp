/*
 * Builds a panel of list, remark field and buttons, and keeps field and buttons in step with the
 * selected entry. Selection changes run through listClick, which sets what is enabled and then
 * calls OnListClick; a double click, Enter and the OK button end in OnOK. The panel carries out no
 * command itself: its owner sets the callbacks, at any time after construction, since each is
 * tested when it is due. With windowFitsEntries set, a new list, a font change and a show also fit
 * the window's width through fitEntries.
 */
#include "activities/ActivityChoice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/ScreenFit.h"
#include "foundation/Tag.h"
#include "platform/Desktop.h"

TActivityChoice::TActivityChoice(QWidget *parent, const Settings &settings)
    : QWidget(parent), m_firstTakesRemark(settings.firstTakesRemark),
      m_windowFitsEntries(settings.windowFitsEntries)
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
    // Nothing is selected yet, and this is the state listClick gives for index -1.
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
    // With text id 0 btnCancel stays null, which the layout and the connections below test for.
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
    // Enter in the field says nothing about the list, so the button's state is the check:
    // listClick enables it just while an entry is selected.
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
    // Read before clear(), which drops the selection. Index 4 in a list that now has 3 entries
    // becomes 2, the last one, through RestoreSelection.
    const int keep = keepSelection ? SelectedIndex() : -1;
    lbxAktivitaeten->clear();
    lbxAktivitaeten->addItems(entries);
    fitEntries();
    if (keep >= 0) {
        RestoreSelection(keep);
        return;
    }
    lbxAktivitaeten->setCurrentRow(-1);
    lbxAktivitaeten->clearSelection();
    // The selection signal comes only with a change, and after clear() there is no selection left
    // to change, so the enabled states are set by a direct call.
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
    // A negative index selects the first entry. A changed selection already runs listClick through
    // the signal; the call below covers a row that was selected before, so OnListClick can run
    // twice.
    lbxAktivitaeten->setCurrentRow(qBound(0, index, lbxAktivitaeten->count() - 1));
    listClick();
}

void TActivityChoice::listClick()
{
    const int index = SelectedIndex();
    btnOK->setEnabled(index >= 0);
    // Where the first entry takes no remark, index 0 and no selection (-1) both close the field.
    edtRemark->setEnabled(m_firstTakesRemark || index > 0);
    if (OnListClick)
        OnListClick();
}

void TActivityChoice::fitEntries()
{
    if (!m_windowFitsEntries)
        return;
    QWidget *w = window();
    // Taken once, before the window's minimum is first raised below. A minimum width set on the
    // window later is overwritten by the next fitting.
    if (m_ownMinimumWidth < 0)
        m_ownMinimumWidth = w->minimumWidth();
    QListWidget *list = lbxAktivitaeten;
    // The widest entry, the list's frame and the room of a vertical scroll bar (a long list
    // shows one, and it takes its width from the entries).
    const int entries = list->count() > 0 ? list->sizeHintForColumn(0) : 0;
    // With entries 200 wide, a frame of 1, no spacing and a bar of 17 this gives 200 + 2 + 0 + 17
    // + 2 = 221.
    int needed = entries + 2 * list->frameWidth() + 2 * list->spacing() +
                 list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) + 2;
    // What lies beside the list up to the screen's edges: the margins of the layouts around
    // it and the window's frame.
    int beside = AssumedFrame.left() + AssumedFrame.right();
    // The walk starts at the panel and ends after the window itself; a parent without a layout
    // adds nothing.
    for (QWidget *p = list->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (const QLayout *l = p->layout())
            beside += l->contentsMargins().left() + l->contentsMargins().right();
    // An empty area sets no limit. On an area 1000 wide with 30 beside the list, the list asks for
    // at most 970.
    const QRect area = platform::screenArea(w);
    if (!area.isEmpty())
        needed = qMin(needed, area.width() - beside);
    list->setMinimumWidth(qMax(0, needed));
    // The window's least width is its own unless its content needs more; it grows at once
    // (and keeps that width through its first show's scaling).
    w->setMinimumWidth(qMax(m_ownMinimumWidth, w->minimumSizeHint().width()));
}

void TActivityChoice::changeEvent(QEvent *e)
{
    // The entries' widths depend on the font, so the fitting is done again after the base class
    // has handled the change.
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        fitEntries();
}

void TActivityChoice::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The screen the window opens on may be another than the one it was made on.
    fitEntries();
}

bool TActivityChoice::eventFilter(QObject *watched, QEvent *e)
{
    // A mouse press that brings the focus is handled after this event and would drop a selection
    // made now, so selecting waits for the next turn of the event loop.
    if (watched == edtRemark && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edtRemark, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, e);
}
