/*
 * Shows the open reminders in a tree with the selected one enlarged above it, and carries out what
 * the user does with them. The rows belong to ReminderManager; the tree is a copy in the same
 * order, so a tree index serves as a list index. Deleting and snoozing change the manager's list
 * through ReminderTabActions, then the tree is rebuilt and lstErinnerungClick updates the display
 * and the buttons. The selection survives a rebuild because it is kept in the rows' selected
 * flags. The context buttons carry their current meaning in their tags, which lstErinnerungClick
 * sets and UebernehmenClick reads.
 */
#include "reminders/ReminderPage.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "reminders/PageParts.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderTab.h"
#include "reminders/RuleStrings.h"
#include "reminders/Timer.h"
#include "reminders/WeekOverviewWindow.h"

namespace
{
// The caption plus the first four sub-items. The fifth sub-item, the chosen snooze period, stays
// in the row without being shown.
constexpr int VisibleReminderColumns = 5;

// Both ends count as inside.
bool inRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}
} // namespace

QPixmap ReminderPicture(int picture, int size)
{
    // Alerts take the desktop's message pictures; the rest a coloured disc with a sign.
    QStyle *style = QApplication::style();
    switch (picture) {
    case 4:
    case 12:
    case 18:
        return style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size);
    case 6:
    case 8:
        return style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size);
    case 7:
    case 9:
        return style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size);
    default:
        break;
    }
    struct Look {
        QColor colour;
        const char *sign;
    };
    // The position in the table is the picture number. The empty entries keep the places of the
    // numbers the switch has already answered; without entry 4, for example, picture 10 would show
    // "OK" instead of "T".
    static const Look looks[] = {
        {QColor(0x30, 0x70, 0xC0), "A"},
        {QColor(0xD0, 0x30, 0x30), "A1"},
        {QColor(0xE0, 0x90, 0x00), "A2"},
        {QColor(0x40, 0xA0, 0x40), "A3"},
        {},
        {QColor(0x70, 0x40, 0xA0), "Z"},
        {},
        {},
        {},
        {},
        {QColor(0x90, 0x70, 0x30), "T"},
        {QColor(0x20, 0x90, 0x60), "OK"},
        {},
        {QColor(0x20, 0x80, 0xA0), "C"},
        {QColor(0xC0, 0x40, 0x20), "C!"},
        {QColor(0xD0, 0x30, 0x30), "1"},
        {QColor(0xE0, 0x90, 0x00), "2"},
        {QColor(0x40, 0xA0, 0x40), "3"},
        {},
        {QColor(0x70, 0x40, 0xA0), "Z"},
        {QColor(0x50, 0x50, 0x90), "8"},
        {QColor(0xC0, 0x30, 0x30), "%"},
        {QColor(0x30, 0xA0, 0x30), "%"},
    };
    // A number outside 0 to 22 gives a null pixmap, so the row or label simply stays without a
    // picture.
    if (picture < 0 || picture >= int(std::size(looks)) || !looks[picture].sign)
        return QPixmap();
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(looks[picture].colour);
    painter.setPen(Qt::NoPen);
    // The half-pixel inset keeps the smoothed edge inside the pixmap: at size 16 the disc runs
    // from 0.5 to 15.5.
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    QFont f = painter.font();
    f.setBold(true);
    // A two-character sign gets two fifths of the size, a single one three fifths, so that both
    // fit the disc: 19 and 28 pixels at size 48, 6 and 9 at size 16. Below that, qMax holds the
    // font at 6.
    f.setPixelSize(qMax(6, size * (qstrlen(looks[picture].sign) > 1 ? 2 : 3) / 5));
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(p.rect(), Qt::AlignCenter, QLatin1String(looks[picture].sign));
    return p;
}

// Widgets are made first, connected next and filled last: ReloadTexts and RefreshList both end in
// lstErinnerungClick, which touches the labels, the buttons and the period box.
TReminderPage::TReminderPage(ReminderManager &manager, QWidget *parent) : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("tabErinnerungen"));
    imgAuswahl = new QLabel(this);
    imgAuswahl->setObjectName(QStringLiteral("imgAuswahl"));
    imgAuswahl->setFixedSize(48, 48);
    lblAktivitaet = new QLabel(this);
    lblAktivitaet->setObjectName(QStringLiteral("lblAktivitaet"));
    QFont big = lblAktivitaet->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 2);
    lblAktivitaet->setFont(big);
    lblKommentar = new QLabel(this);
    lblKommentar->setObjectName(QStringLiteral("lblKommentar"));
    lblBeginn = new QLabel(this);
    lblBeginn->setObjectName(QStringLiteral("lblBeginn"));
    for (QLabel *l : {lblAktivitaet, lblKommentar, lblBeginn}) {
        // Plain text shows a caption or comment literally even if it looks like markup. The
        // minimum width of 1 lets the window become narrower than a long text.
        l->setTextFormat(Qt::PlainText);
        l->setMinimumWidth(1);
    }

    lstErinnerung = new QTreeWidget(this);
    lstErinnerung->setObjectName(QStringLiteral("lstErinnerung"));
    lstErinnerung->setColumnCount(VisibleReminderColumns);
    lstErinnerung->setRootIsDecorated(false);
    lstErinnerung->setUniformRowHeights(true);
    lstErinnerung->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columnFit = new ColumnFit(lstErinnerung, VisibleReminderColumns);

    btnDelete = TaggedButton(this, "btnDelete", 1115);
    btnDeleteAll = TaggedButton(this, "btnDeleteAll", 8153);
    ccbZeit = new QComboBox(this);
    ccbZeit->setObjectName(QStringLiteral("ccbZeit"));
    // Only empty places for now. ReloadTexts fills them, and setItemText has no effect on an index
    // that does not exist.
    for (int i = 0; i < SnoozePeriodCount; ++i)
        ccbZeit->addItem(QString());
    ccbZeit->setCurrentIndex(0);
    ccbZeit->installEventFilter(this);
    btnRememberAgain = TaggedButton(this, "btnRememberAgain", 8154);
    btnPlanzeit = TaggedButton(this, "btnPlanzeit", CaptionPlanTime);
    btnIstzeit = TaggedButton(this, "btnIstzeit", CaptionActualTime);
    btnClose2 = TaggedButton(this, "btnClose2", 1108);

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblAktivitaet);
    texts->addWidget(lblKommentar);
    texts->addWidget(lblBeginn);
    auto *top = new QHBoxLayout;
    top->addWidget(imgAuswahl, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(btnDelete);
    row1->addWidget(btnDeleteAll);
    row1->addStretch();
    row1->addWidget(btnRememberAgain);
    row1->addWidget(ccbZeit);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(btnPlanzeit);
    row2->addWidget(btnIstzeit);
    row2->addStretch();
    row2->addWidget(btnClose2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(lstErinnerung, 1);
    main->addLayout(row1);
    main->addLayout(row2);

    // Calls OnOpenedByUser before the handler, so the window knows of the user's action before the
    // handler can report an emptied list through OnEmptied. The two context buttons are connected
    // without it.
    const auto byUser = [this](auto handler) {
        return [this, handler] {
            if (OnOpenedByUser)
                OnOpenedByUser();
            handler();
        };
    };
    connect(btnDelete, &QPushButton::clicked, this, byUser([this] { btnDeleteClick(); }));
    connect(btnDeleteAll, &QPushButton::clicked, this, byUser([this] { btnDeleteAllClick(); }));
    connect(btnRememberAgain, &QPushButton::clicked, this, byUser([this] { btnRememberAgainClick(); }));
    connect(btnPlanzeit, &QPushButton::clicked, this, [this] { UebernehmenClick(true); });
    connect(btnIstzeit, &QPushButton::clicked, this, [this] { UebernehmenClick(false); });
    connect(ccbZeit, &QComboBox::currentIndexChanged, this, &TReminderPage::ccbZeitChange);
    // Writes the user's selection into the manager's rows, from where the next RefreshList
    // restores it. Changes made by RefreshList itself are ignored through m_filling.
    connect(lstErinnerung, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_filling)
            return;
        const int row = SelectedIndex();
        ListViewData &list = m_manager.list(ReminderManager::Reminders);
        for (int i = 0; i < list.items.size(); ++i)
            list.items[i].selected = i == row;
        lstErinnerungClick();
    });
    connect(lstErinnerung, &QTreeWidget::itemDoubleClicked, this, [this] { lstErinnerungDblClick(); });
    ReloadTexts();
    RefreshList();
}

TDateTime TReminderPage::now() const
{
    return NowBy(Clock);
}

void TReminderPage::ReloadTexts()
{
    TranslateForm(this);
    lstErinnerung->setHeaderLabels(TextRun(3460, 3464));
    {
        const QSignalBlocker block(ccbZeit);
        for (int i = 0; i < SnoozePeriodCount; ++i)
            ccbZeit->setItemText(i, text(3470 + i));
    }
    // Fetches the captions of the two context buttons again, as they depend on the selected row.
    lstErinnerungClick();
}

void TReminderPage::RefreshList()
{
    // While this is set, the selection handler stays silent; otherwise selection changes during
    // the rebuild could overwrite the very flags the loop reads. That is also why the display is
    // updated by a direct call at the end.
    m_filling = true;
    const ListViewData &list = m_manager.list(ReminderManager::Reminders);
    lstErinnerung->clear();
    QTreeWidgetItem *current = nullptr;
    for (const ListViewItem &row : list.items) {
        auto *item = new QTreeWidgetItem(lstErinnerung);
        item->setText(0, row.caption);
        // Column c shows sub-item c - 1, so column 4 shows sub-item 3, the comment. value() gives
        // an empty string where a row has fewer sub-items.
        for (int c = 1; c < VisibleReminderColumns; ++c)
            item->setText(c, row.subItems.value(c - 1));
        item->setIcon(0, QIcon(ReminderPicture(row.imageIndex, 16)));
        // If several rows are flagged, the last one becomes the selection.
        if (row.selected)
            current = item;
    }
    if (current) {
        current->setSelected(true);
        lstErinnerung->setCurrentItem(current);
        lstErinnerung->scrollToItem(current);
    }
    m_columnFit->Fit();
    m_filling = false;
    lstErinnerungClick();
}

// Gives -1 unless exactly one row is selected. Callers that index the list directly also check the
// upper bound, since the list can change before the tree is rebuilt.
int TReminderPage::SelectedIndex() const
{
    const QList<QTreeWidgetItem *> items = lstErinnerung->selectedItems();
    return items.size() == 1 ? lstErinnerung->indexOfTopLevelItem(items.first()) : -1;
}

// Sets the flags first and lets RefreshList turn them into the visible selection. A row of -1
// matches no index and so clears the selection.
void TReminderPage::SelectIndex(int row)
{
    ListViewData &list = m_manager.list(ReminderManager::Reminders);
    for (int i = 0; i < list.items.size(); ++i)
        list.items[i].selected = i == row;
    RefreshList();
    if (row >= 0 && isVisible())
        lstErinnerung->setFocus();
}

void TReminderPage::clearDisplay()
{
    imgAuswahl->clear();
    lblAktivitaet->clear();
    lblKommentar->clear();
    lblBeginn->clear();
    btnPlanzeit->setEnabled(false);
    btnIstzeit->setEnabled(false);
}

void TReminderPage::lstErinnerungClick()
{
    const int index = SelectedIndex();
    const ListViewData &list = m_manager.list(ReminderManager::Reminders);
    const bool one = index >= 0 && index < list.items.size();
    btnDelete->setEnabled(one);
    ccbZeit->setEnabled(one);
    btnRememberAgain->setEnabled(one);
    btnDeleteAll->setEnabled(!list.items.isEmpty());
    if (!one) {
        clearDisplay();
        return;
    }
    const ListViewItem &row = list.items[index];
    const int picture = row.imageIndex;
    imgAuswahl->setPixmap(ReminderPicture(picture, 48));
    lblAktivitaet->setText(row.caption);
    lblKommentar->setText(row.subItems.value(3));
    lblBeginn->setText(
        ReminderWhenText(picture, row.subItems.value(0), row.subItems.value(1), row.subItems.value(2)));
    {
        // Without the blocker, showing the row's stored period would run ccbZeitChange, which
        // would write it back into the row as if the user had chosen it.
        const QSignalBlocker block(ccbZeit);
        ccbZeit->setCurrentIndex(SnoozeIndexOf(row));
    }
    const TDateTime n = now();
    const QString date = row.subItems.value(0), start = row.subItems.value(1);
    ReminderContext context;
    context.chooserExists = ChooserExists && ChooserExists();
    context.miniTimerExists = miniTimerWindow != nullptr;
    context.miniTimerVisible = miniTimerWindow && miniTimerWindow->isVisible();
    // Dates are kept as text, so the row's date is compared with today in both of the forms
    // accepted here.
    context.datedToday = date == FormatDateTime(DateFormat, n) || date == RowDate(n);
    const QString lastBegin = LastLogBegin ? LastLogBegin() : QString();
    // Times are compared as text, which gives the right order as long as both are "hh:mm" with
    // leading zeros: "09:30" is not before "08:15", but "08:05" is before "10:00". With an empty
    // last begin the result is true for whatever start.
    context.startNotBeforeLastLog = start.compare(lastBegin) >= 0;
    const ContextButtons b = ContextButtonsFor(picture, context);
    btnPlanzeit->setEnabled(b.planEnabled);
    btnIstzeit->setEnabled(b.actualEnabled);
    // The tag holds the number of the caption, and UebernehmenClick chooses its action by it. Tag
    // and text have to change together, or a button would do something other than it says.
    setTag(btnPlanzeit, b.planCaption);
    setTag(btnIstzeit, b.actualCaption);
    btnPlanzeit->setText(text(b.planCaption));
    btnIstzeit->setText(text(b.actualCaption));
}

void TReminderPage::btnDeleteClick()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    // Delete returns the row to select next; a negative value is taken to mean that the list is
    // empty. OnEmptied comes last because the window may close on it.
    const int next = ReminderTabActions(m_manager).Delete(index);
    SelectIndex(next);
    if (next < 0 && OnEmptied)
        OnEmptied();
}

void TReminderPage::btnDeleteAllClick()
{
    ReminderTabActions(m_manager).DeleteAll();
    RefreshList();
    if (OnEmptied)
        OnEmptied();
}

void TReminderPage::btnRememberAgainClick()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    // The period comes from the box, which lstErinnerungClick has set to the row's stored choice
    // and the user may have changed since.
    ReminderTabActions(m_manager).Snooze(index, ccbZeit->currentIndex(), now());
    const ListViewData &list = m_manager.list(ReminderManager::Reminders);
    // The same index then points at the row that followed, limited to the new last row: snoozing
    // index 2 of three rows leaves two and selects index 1.
    SelectIndex(list.items.isEmpty() ? -1 : qMin<int>(index, int(list.items.size()) - 1));
    if (list.items.isEmpty() && OnEmptied)
        OnEmptied();
}

void TReminderPage::ccbZeitChange(int index)
{
    const int row = SelectedIndex();
    ListViewData &list = m_manager.list(ReminderManager::Reminders);
    if (row < 0 || row >= list.items.size() || index < 0)
        return;
    // A row may have fewer than five sub-items; it is padded with empty ones so that index 4
    // exists before it is written.
    while (list.items[row].subItems.size() < 5)
        list.items[row].subItems.append(QString());
    list.items[row].subItems[4] = QString::number(index);
}

void TReminderPage::UebernehmenClick(bool planned)
{
    const int index = SelectedIndex();
    ListViewData &list = m_manager.list(ReminderManager::Reminders);
    if (index < 0 || index >= list.items.size())
        return;
    // A copy, because deleting below removes the row from the list while its caption and picture
    // are still needed. The tag is read up front for the same reason: after a deletion the buttons
    // already carry the captions of the next row.
    const ListViewItem row = list.items[index];
    const int picture = row.imageIndex;
    const int caption = tagOf(planned ? btnPlanzeit : btnIstzeit);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // TakeOver works by index and so has to run before the deletion. Afterwards picture 0 is
    // deleted here, while pictures 1 to 3 are passed to TaskDone by caption.
    if (inRange(picture, 0, 3) && (caption == CaptionPlanTime || caption == CaptionActualTime)) {
        const bool chooser = ChooserExists && ChooserExists();
        const CommandMessage command = ReminderTabActions(m_manager).TakeOver(index, planned, chooser, now());
        if (SendCommand)
            SendCommand(this, command);
        if (picture == 0)
            btnDeleteClick();
        else if (TaskDone)
            TaskDone(row.caption);
    } else if (inRange(picture, 0, 3) || inRange(picture, 15, 17)) {
        // Reached by pictures 15 to 17, and by 0 to 3 when the button's tag is neither of the two
        // time captions.
        if (TaskDone)
            TaskDone(row.caption);
    } else if (picture == 10) {
        // The tag tells opening from closing. Either way the reminder is deleted afterwards, even
        // if there was no visible mini-timer to close.
        if (caption == CaptionOpenMiniTimer) {
            if (OpenMiniTimer)
                OpenMiniTimer();
        } else if (miniTimerWindow && miniTimerWindow->isVisible()) {
            miniTimerWindow->close();
        }
        btnDeleteClick();
    } else if (inRange(picture, 18, 19)) {
        if (WeekOverviewWindow *week = OpenWeekOverview()) {
            week->show();
            week->raise();
        }
        btnDeleteClick();
    }
    // Qt stacks override cursors, so each set needs its restore; a return added between the two
    // would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    RefreshList();
}

void TReminderPage::lstErinnerungDblClick()
{
    const int index = SelectedIndex();
    const ListViewData &list = m_manager.list(ReminderManager::Reminders);
    if (index < 0 || index >= list.items.size())
        return;
    const ListViewItem &row = list.items[index];
    // Pictures 15, 16 and 17 become priorities 1, 2 and 3, the same digits their pictures show. A
    // double click on another reminder does nothing.
    if (inRange(row.imageIndex, 15, 17) && EditTask)
        EditTask(row.caption, row.imageIndex - 14);
}

void TReminderPage::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The selected reminder's text stays bold and 2 points larger than the window's font.
    if (e->type() == QEvent::FontChange) {
        // Starts from the page's font, not the label's own: with a base of 10 points the label
        // gets 12 each time, while starting from the label would add 2 more at every change.
        QFont big = font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() + 2);
        lblAktivitaet->setFont(big);
    }
}

bool TReminderPage::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == ccbZeit) {
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            // Every key press uses up the flag and the next release sets it again. Pressing Down,
            // releasing it and then pressing Enter snoozes; Enter while Down is still held does
            // not.
            const bool released = m_keyReleasedInPeriod;
            m_keyReleasedInPeriod = false;
            if (enter) {
                // An Enter whose key went down elsewhere (or repeats) does not snooze.
                if (released && !k->isAutoRepeat()) {
                    if (OnOpenedByUser)
                        OnOpenedByUser();
                    btnRememberAgainClick();
                }
                // Enter is consumed even when it does not snooze, so neither the box nor its
                // parents react to it.
                return true;
            }
        } else if (e->type() == QEvent::KeyRelease) {
            // Repeats of a held key can also send releases, which set the flag; this is why the
            // Enter branch tests isAutoRepeat as well.
            m_keyReleasedInPeriod = true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
