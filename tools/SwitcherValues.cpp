/*
 * Shows one user list as a tree with a button bar and a popup menu, and turns clicks into calls on
 * the model and events to the owner. Changes travel in a circle: a click or an owner's call
 * changes the model, and the model's signals, linked in SetModel, lead to refill, showChecked or
 * UpdateButtons, which bring tree and buttons into line. An item's position in the tree is its row
 * number in the model; SelectedIndex and the check mark handler depend on that. While m_filling is
 * set, item changes are the panel's own and are not written back.
 */
#include "tools/SwitcherValues.h"

#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/ButtonRow.h"
#include "foundation/MessageSink.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"

namespace
{
// A button of the list's bar: as wide as the style likes where there is room, and down to
// its text where the page is narrow (the seven buttons side by side on a small screen).
class ListBarButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    // The width is measured on the label as drawn, where a single "&" only marks the shortcut
    // letter and "&&" stands for one "&". The pairs are parked as a control character while the
    // single ones are removed, so "Save && &Exit" is measured as "Save & Exit". Only the width may
    // shrink; the height stays that of the size hint.
    QSize minimumSizeHint() const override
    {
        QString shown = text();
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        shown.remove(u'&');
        shown.replace(u'\x01', u'&');
        const int frame = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this) +
                          2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        return {fontMetrics().horizontalAdvance(shown) + frame, sizeHint().height()};
    }
};
} // namespace

TSwitcherValues::TSwitcherValues(QWidget *parent) : QWidget(parent), m_own(std::make_unique<TUserListModel>())
{
    setObjectName(QStringLiteral("valListe"));
    MarkListEditorPanel(this);
    // Where its buttons do not fit in one row (a small screen, a large font) they take two,
    // rather than the page scrolling sideways.
    auto *bar = new TButtonRow(this);
    bar->layout()->setSpacing(1);
    // The bar gets the buttons in the order of these calls. The number gives both caption and tag,
    // and a menu entry with the same action uses the same number as its button.
    auto button = [&](const char *name, int tag) {
        auto *b = new ListBarButton(text(tag), bar);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        b->setObjectName(QLatin1String(name));
        setTag(b, tag);
        bar->add(b);
        return b;
    };
    btnNeu = button("btnNeu", 1113);
    btnAendern = button("btnAendern", 1114);
    btnLoeschen = button("btnLoeschen", 1115);
    btnReset = button("btnReset", 1137);
    btnSpeichern = button("btnSpeichern", 1106);
    btnAuf = button("btnAuf", 3538);
    btnAb = button("btnAb", 3539);

    lstListe = new QTreeWidget(this);
    lstListe->setObjectName(QStringLiteral("lstListe"));
    // The columns follow the list's own width: on a page that is not shown the list is
    // sized only when the page comes up, after the panel was.
    lstListe->viewport()->installEventFilter(this);
    lstListe->setRootIsDecorated(false);
    lstListe->setUniformRowHeights(true);
    lstListe->setSelectionMode(QAbstractItemView::SingleSelection);
    lstListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstListe->setContextMenuPolicy(Qt::CustomContextMenu);
    lstListe->header()->setSectionsClickable(true);
    lstListe->header()->setStretchLastSection(true);

    popup = new QMenu(this);
    auto action = [&](const char *name, int tag) {
        QAction *a = popup->addAction(text(tag));
        a->setObjectName(QLatin1String(name));
        setTag(a, tag);
        return a;
    };
    mnuNeu = action("mnuNeu", 1113);
    mnuKopieren = action("mnuKopieren", 1111);
    mnuAendern = action("mnuAendern", 1114);
    popup->setDefaultAction(mnuAendern);
    mnuLoeschen = action("mnuLoeschen", 1115);
    popup->addSeparator();
    mnuTest = action("mnuTest", 1104);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addWidget(lstListe);

    connect(btnNeu, &QPushButton::clicked, this, [this] { newClick(); });
    connect(mnuNeu, &QAction::triggered, this, [this] { newClick(); });
    connect(btnAendern, &QPushButton::clicked, this, [this] { fireRowEvent(OnAendernClick); });
    connect(mnuAendern, &QAction::triggered, this, [this] { fireRowEvent(OnAendernClick); });
    connect(mnuKopieren, &QAction::triggered, this, [this] { fireRowEvent(OnKopierenClick); });
    connect(mnuTest, &QAction::triggered, this, [this] { fireRowEvent(OnTestClick); });
    connect(lstListe, &QTreeWidget::itemActivated, this, [this] { fireRowEvent(OnAendernClick); });
    // Shared by button and menu. The model is asked to delete before OnLoeschenClick runs, so a
    // handler reads the list as it stands afterwards; without a selected row neither happens.
    auto deleteSelected = [this] {
        const int i = SelectedIndex();
        if (i < 0)
            return;
        DeleteRow(i);
        if (OnLoeschenClick)
            OnLoeschenClick(this);
    };
    connect(btnLoeschen, &QPushButton::clicked, this, deleteSelected);
    connect(mnuLoeschen, &QAction::triggered, this, deleteSelected);
    // Reset and Save raise no event here. OnResetClick and OnSpeichernClick hang on the model's
    // reloaded and saved signals, so they also come when something other than these buttons caused
    // them.
    connect(btnReset, &QPushButton::clicked, this, [this] { Reload(); });
    connect(btnSpeichern, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnAuf, &QPushButton::clicked, this, [this] { move(-1); });
    connect(btnAb, &QPushButton::clicked, this, [this] { move(1); });
    // The tree sends itemChanged for changes made by code as well as for the user's clicks.
    // Without the m_filling test, a state set by showChecked would be written back to the model as
    // if the user had clicked.
    connect(lstListe, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (m_filling)
            return;
        const int i = lstListe->indexOfTopLevelItem(item);
        Model()->SetChecked(i, item->checkState(0) == Qt::Checked);
    });
    connect(lstListe, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(lstListe->header(), &QHeaderView::sectionClicked, this, [this](int c) { columnClicked(c); });
    // The menu entries are brought up to date just before the menu opens, so they fit the row
    // selected at that moment.
    connect(lstListe, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        UpdateButtons();
        popup->popup(lstListe->viewport()->mapToGlobal(pos));
    });
    // Comes last because it fills the tree and sets the button states, so every widget must exist
    // by now. The null pointer selects the panel's own list.
    SetModel(nullptr);
}

// Qt would cut these links only in the QObject destructor, when the panel's own members, the event
// handlers among them, are already gone. Cutting them here means no model signal can run a lambda
// on a half-destroyed panel.
TSwitcherValues::~TSwitcherValues()
{
    // A list held elsewhere outlives the panel: it must no longer reach it.
    for (const QMetaObject::Connection &c : std::as_const(m_modelLinks))
        disconnect(c);
}

void TSwitcherValues::SetModel(TUserListModel *model)
{
    // The old links go first. Otherwise the former model would still refill this panel, and
    // setting the same model twice would run each handler twice.
    for (const QMetaObject::Connection &c : std::as_const(m_modelLinks))
        disconnect(c);
    m_modelLinks.clear();
    m_model = model ? model : m_own.get();
    TUserListModel *m = Model();
    m_modelLinks << connect(m, &TUserListModel::rowsChanged, this, [this](int select) { refill(select); })
                 << connect(m, &TUserListModel::rowChecked, this, [this](int row) { showChecked(row); })
                 << connect(m, &TUserListModel::stateChanged, this, [this] { UpdateButtons(); })
                 << connect(m, &TUserListModel::reloaded, this,
                            [this] {
                                if (OnResetClick)
                                    OnResetClick(this);
                            })
                 << connect(m, &TUserListModel::saved, this, [this] {
                        if (OnSpeichernClick)
                            OnSpeichernClick(this);
                    });
    // The columns must be set before the rows, because refill fills no more columns than the tree
    // has. The first row is selected afterwards, if there is one.
    showColumns();
    refill(0);
}

// The configuration goes to the model being shown, so a list held elsewhere is changed for its
// other users too. The selected row number is kept across the refill.
void TSwitcherValues::Configure(const TUserListConfig &config)
{
    Model()->Configure(config);
    showColumns();
    refill(SelectedIndex());
}

// Sets default headings each time: four columns give "Name", "Content", "Column 3" and "Column 4".
// It runs from SetModel and Configure, so captions given through SetColumnCaption have to be set
// again after either.
void TSwitcherValues::showColumns()
{
    const int n = ListColumnCount();
    QStringList captions{QStringLiteral("Name"), QStringLiteral("Content")};
    for (int c = 3; c <= n; ++c)
        captions << QStringLiteral("Column %1").arg(c);
    lstListe->setColumnCount(n);
    lstListe->setHeaderLabels(captions);
}

// Columns count from 1 here but from 0 in the tree, so caption 1 goes to section 0. A number
// outside the list's columns is ignored.
void TSwitcherValues::SetColumnCaption(int column, const QString &caption)
{
    if (column >= 1 && column <= ListColumnCount())
        lstListe->headerItem()->setText(column - 1, caption);
}

void TSwitcherValues::SetShowUpDownButtons(bool show)
{
    btnAuf->setVisible(show);
    btnAb->setVisible(show);
}

// The text is set to black together with the background, so the theme's own text colour no longer
// applies and the colour passed in has to be light enough to read black on.
void TSwitcherValues::SetListColor(const QColor &color)
{
    QPalette p = lstListe->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Text, Qt::black);
    lstListe->setPalette(p);
}

QColor TSwitcherValues::ListColor() const
{
    return lstListe->palette().color(QPalette::Base);
}

// Gives the model row of the selected item, or -1 when nothing is selected. Callers use -1 as
// their sign to do nothing.
int TSwitcherValues::SelectedIndex() const
{
    const auto selected = lstListe->selectedItems();
    return selected.size() == 1 ? lstListe->indexOfTopLevelItem(selected.first()) : -1;
}

// Rebuilds the tree from the model. A negative select means keeping the present row number, which
// has to be read before clear() drops the selection. If the last of five rows (index 4) was
// selected and four remain, index 4 is out of range, SelectRow ignores it and nothing ends up
// selected.
void TSwitcherValues::refill(int select)
{
    if (select < 0)
        select = SelectedIndex();
    m_filling = true;
    lstListe->clear();
    const TUserList &list = List();
    // The model's column count can change before showColumns has adapted the tree, so the smaller
    // of the two counts is used.
    const int n = qMin(ListColumnCount(), lstListe->columnCount());
    QList<QTreeWidgetItem *> items;
    for (const TUserListRow &row : list.Rows) {
        auto *item = new QTreeWidgetItem;
        for (int c = 0; c < n; ++c) {
            // Index 3 is the fourth column, so the mask below matters only for lists that show
            // four. It has a fixed length and does not give away how long the value is, while an
            // empty value stays empty and can be told from a filled one.
            QString shown = list.ColumnText(row, c);
            // Secrets and line breaks are not shown in the list itself.
            if (list.Config.Sealed && c == 3 && !shown.isEmpty())
                shown = QStringLiteral("••••••");
            // The pair "\r\n" is replaced before the single "\n", so a Windows line end becomes
            // one mark: "a\r\nb" shows as "a¶b". In the other order the "\r" would be left over.
            // Only the shown text changes, not the row.
            shown.replace(QLatin1String("\r\n"), QStringLiteral("¶"))
                .replace(u'\n', u'¶')
                .replace(u'\t', u' ');
            item->setText(c, shown);
        }
        if (list.Config.ShowCheckBoxes)
            item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
        items << item;
    }
    lstListe->addTopLevelItems(items);
    m_filling = false;
    SelectRow(select);
    UpdateButtons();
}

// Follows a check mark changed in the model. After the user's own click the item already has the
// new state and is left alone. A row the tree does not have, or a list without check boxes, is
// skipped.
void TSwitcherValues::showChecked(int row)
{
    QTreeWidgetItem *item = lstListe->topLevelItem(row);
    if (!item || !List().Config.ShowCheckBoxes)
        return;
    const Qt::CheckState state = List().IsChecked(row) ? Qt::Checked : Qt::Unchecked;
    if (item->checkState(0) != state) {
        m_filling = true;
        item->setCheckState(0, state);
        m_filling = false;
    }
    UpdateButtons();
}

// Making the item current also selects it in this single-selection tree. An index out of range
// leaves the selection as it is, which lets callers pass -1 or a stale row number.
void TSwitcherValues::SelectRow(int index)
{
    if (index < 0 || index >= lstListe->topLevelItemCount())
        return;
    QTreeWidgetItem *item = lstListe->topLevelItem(index);
    lstListe->setCurrentItem(item);
    lstListe->scrollToItem(item);
}

// New, Edit, Copy and Test also need a handler from the owner, so an owner who sets one later has
// to call this again. Delete, Up and Down need only a file and a selected row. New and Copy also
// stop at MaxRows.
void TSwitcherValues::UpdateButtons()
{
    const TUserList &list = List();
    const bool hasFile = Model()->HasFile();
    const bool canAdd = list.Count() < list.Config.MaxRows;
    const bool selected = SelectedIndex() >= 0;
    btnNeu->setEnabled(hasFile && canAdd && bool(OnNeuClick));
    mnuNeu->setEnabled(btnNeu->isEnabled());
    btnAendern->setEnabled(hasFile && selected && bool(OnAendernClick));
    mnuAendern->setEnabled(btnAendern->isEnabled());
    for (QWidget *b :
         {static_cast<QWidget *>(btnLoeschen), static_cast<QWidget *>(btnAuf), static_cast<QWidget *>(btnAb)})
        b->setEnabled(hasFile && selected);
    mnuLoeschen->setEnabled(btnLoeschen->isEnabled());
    btnReset->setEnabled(hasFile && list.Modified);
    btnSpeichern->setEnabled(hasFile && list.Modified);
    mnuKopieren->setEnabled(hasFile && canAdd && selected && bool(OnKopierenClick));
    mnuTest->setEnabled(hasFile && selected && bool(OnTestClick));
}

// The row limit is checked again at the click: with MaxRows at 50, a list of 50 rows brings the
// message and one of 49 reaches the owner.
void TSwitcherValues::newClick()
{
    if (List().Count() >= List().Config.MaxRows) {
        ShowMessage(MessageKind::Information, text(3888), text(3889));
        return;
    }
    if (OnNeuClick)
        OnNeuClick(this);
}

// The getters return their strings by value, so the handler's arguments stay as they were even if
// it changes or deletes the row during the call.
void TSwitcherValues::fireRowEvent(const TAendernEvent &event)
{
    const int i = SelectedIndex();
    if (i < 0 || !event)
        return;
    event(this, GetName(i), GetContent(i), GetParameter(i), GetExtra(i), GetIcon(i));
}

// The step is -1 for up and 1 for down. When the model refuses the move, no event is raised.
void TSwitcherValues::move(int step)
{
    const int i = SelectedIndex();
    if (i < 0 || !Model()->MoveRow(i, step))
        return;
    if (step < 0 && OnAufClick)
        OnAufClick(this);
    if (step > 0 && OnAbClick)
        OnAbClick(this);
}

void TSwitcherValues::columnClicked(int column)
{
    if (!m_columnClick || List().Count() == 0)
        return;
    // A new column starts at -1 and each further click on it turns the sign: clicks on columns 0,
    // 0, 1 give -1, 1, -1.
    m_sortDirection = column == m_sortColumn ? -m_sortDirection : -1;
    m_sortColumn = column;
    const int i = SelectedIndex();
    // The row is copied because its number means nothing after the sort. It is then found again by
    // comparison; among equal rows the first is selected.
    const TUserListRow selected = i >= 0 ? List().Rows[i] : TUserListRow();
    Model()->Sort(column, m_sortDirection);
    if (i >= 0)
        SelectRow(int(List().Rows.indexOf(selected)));
}

void TSwitcherValues::AddEntry(const QString &name, const QString &content, bool atTop)
{
    AddEntryComplete(name, content, QString(), QString(), 0, atTop);
}

void TSwitcherValues::AddEntryWithParameter(const QString &name, const QString &content,
                                            const QString &parameter, bool atTop)
{
    AddEntryComplete(name, content, parameter, QString(), 0, atTop);
}

// The shorter forms end here with empty strings and icon 0. The tree is not touched; it follows
// when the model signals rowsChanged.
void TSwitcherValues::AddEntryComplete(const QString &name, const QString &content, const QString &parameter,
                                       const QString &extra, int icon, bool atTop)
{
    Model()->AddEntryComplete(name, content, parameter, extra, icon, atTop);
}

void TSwitcherValues::AddClipboardText(const QString &text)
{
    Model()->AddClipboardText(text);
}

// Passes the row's parameter, extra value and icon back unchanged. With no selection the index is
// -1, and ChangeSelectedComplete drops the call.
void TSwitcherValues::ChangeSelected(const QString &name, const QString &content)
{
    const int i = SelectedIndex();
    ChangeSelectedComplete(name, content, GetParameter(i), GetExtra(i), GetIcon(i));
}

void TSwitcherValues::ChangeSelectedWithParameter(const QString &name, const QString &content,
                                                  const QString &parameter)
{
    const int i = SelectedIndex();
    ChangeSelectedComplete(name, content, parameter, GetExtra(i), GetIcon(i));
}

void TSwitcherValues::ChangeSelectedComplete(const QString &name, const QString &content,
                                             const QString &parameter, const QString &extra, int icon)
{
    const int i = SelectedIndex();
    if (i < 0)
        return;
    Model()->ChangeRow(i, name, content, parameter, extra, icon);
}

void TSwitcherValues::SetExtra(int index, const QString &value)
{
    Model()->SetExtra(index, value);
}

bool TSwitcherValues::DeleteRow(int index)
{
    return Model()->DeleteRow(index);
}

void TSwitcherValues::TrimToMaxRows()
{
    Model()->TrimToMaxRows();
}

void TSwitcherValues::Clear()
{
    Model()->Clear();
    lstListe->setCurrentItem(nullptr);
}

bool TSwitcherValues::Reload()
{
    return Model()->Reload();
}

bool TSwitcherValues::Save()
{
    return Model()->Save();
}

void TSwitcherValues::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    adjustColumns();
}

// Only watches: the event is passed on, so the list still handles its own resize. The viewport
// also changes width when a vertical scroll bar comes or goes, which resizeEvent of the panel
// would miss.
bool TSwitcherValues::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == lstListe->viewport() && e->type() == QEvent::Resize)
        adjustColumns();
    return QWidget::eventFilter(watched, e);
}

void TSwitcherValues::adjustColumns()
{
    const int w = lstListe->viewport()->width();
    // Each column takes its share of the list, but never less than its heading needs: at a
    // large font or scaling the list scrolls sideways rather than cut a heading.
    const QHeaderView *header = lstListe->header();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Shares are parts of 354. At a width of 500, share 145 gives 500 * 145 / 354 = 204 pixels,
    // unless the heading needs more.
    auto set = [&](int column, int share) {
        const int heading = header->fontMetrics().horizontalAdvance(lstListe->headerItem()->text(column)) + margin;
        lstListe->setColumnWidth(column, std::max(w * share / 354, heading));
    };
    set(0, 145);
    // The shares add up to 331 or 332 of 354, so some width is left over; the last column
    // stretches to fill it.
    switch (ListColumnCount()) {
    case 2:
        set(1, 186);
        break;
    case 3:
        set(1, 120);
        set(2, 67);
        break;
    default:
        set(1, 95);
        set(2, 46);
        set(3, 46);
    }
}
