// The planning tab of the activities window: the list of planned activities in grdPlan,
// its file, the planning and deletion dialogs and the once-a-minute reminder check.
//
// Row 0 of grdPlan is the header; the empty list shows one empty data row. Every data
// row carries an identity (in the activity cell) that links it to its row of the file as
// last loaded or saved, so a reminder handed over while the list has unsaved edits
// reaches the file without those edits.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "activities/ActivitiesWindow.h"
#include "activities/PlanDeleteDialog.h"
#include "activities/PlanDialog.h"
#include "activities/PlanList.h"
#include "activities/PlanReminderSink.h"
#include "activities/PlanRepeat.h"
#include "foundation/ButtonRow.h"
#include "foundation/CellTimes.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/TypedFields.h"

namespace
{
// Keeps the planned activities in a grid and carries them to and from their file. Adding, sorting
// and filtered deletion read two parallel lists from the grid, the rows (PlanRows) and their
// identities (planIds), change both in step and hand them back to setPlanRows. Cell edits go from
// the delegate through a queued call to planCellEdited. m_planSaved holds the file's rows with the
// header first, while m_planSavedIds covers the data rows only, so identity i belongs to file row
// i + 1. An identity of 0 marks a row that has none yet.
constexpr int IdRole = Qt::UserRole + 1;

// In-place editing of the list: a cell takes only what its column can hold. A refused
// text is not written; the message comes once the editor has closed.
class PlanCellDelegate : public QStyledItemDelegate
{
public:
    PlanCellDelegate(QObject *parent, std::function<void(int, int, const QString &)> edited)
        : QStyledItemDelegate(parent), m_edited(std::move(edited))
    {
    }

    // Limits typing only where the default editor is a line edit. A reminder cell takes three
    // characters, and the other columns get a limit of 32767.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setMaxLength(index.column() == plan::colReminder ? 3 : 32767);
        return w;
    }

    // Turns the typed text into the form the list stores, checks it, and writes it only if it
    // passed. Each way out before setData leaves the cell as it was, and in that case
    // planCellEdited is not called either.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // Pasted tabs and line breaks become blanks, one for one, so a cell's text stays on a
        // single line without tab characters.
        QString typed = edit->text();
        for (QChar &c : typed)
            if (c == u'\t' || c == u'\r' || c == u'\n')
                c = u' ';
        const QString before = index.data().toString();
        // A time is read whole as people write it ("9:00", "900", "7,5") and kept as "hh:nn".
        QString reason;
        if (const int col = index.column();
            col == plan::colStart || col == plan::colEnd || col == plan::colDuration) {
            const CellTimeReading r = ReadCellTime(typed, col == plan::colDuration ? CellTimeKind::Duration
                                                                                   : CellTimeKind::TimeOfDay);
            // A time that was read loses its odd seconds through the integer division: 32459
            // seconds become 540 minutes. An empty entry is passed on as typed, so CheckPlanCell
            // decides whether the column may be empty.
            if (r.refused)
                reason = r.reason;
            else if (!r.empty)
                typed = PlanTimeText(int(r.seconds / 60));
        } else if (const QString order = DateOrderOf(DateFormat); col == plan::colDate && !order.isEmpty()) {
            // A date likewise ("1.1.26", "10012024"), kept in the date format.
            const WholeDate d = ReadWholeDate(typed.simplified(), order);
            if (!d.valid)
                reason = d.reason;
            else
                typed = FormatDateTime(DateFormat, FromQDate(d.date));
        }
        // The comparison comes after the conversion, so typing the same time or date in another
        // spelling counts as no change and does not mark the list. An old text that cannot be read
        // but was left untouched also ends here, without a message.
        if (typed == before)
            return;
        // A reading error already has its own wording, so -1 only stands for "refused" and is
        // never looked up as a text number. Otherwise the result of CheckPlanCell is the number of
        // the message, and 0 means accepted.
        const int refusal = reason.isEmpty() ? CheckPlanCell(index.column(), typed, DateFormat) : -1;
        if (refusal != 0) {
            // Message 8130 has a placeholder, which is filled with a sample date written in the
            // current date format.
            const QString message = !reason.isEmpty() ? reason
                                    : refusal == 8130
                                        ? Format(text(refusal), {FormatDateTime(DateFormat, 45000)})
                                        : text(refusal);
            QMetaObject::invokeMethod(
                qApp, [message] { ShowMessage(MessageKind::Warning, message); }, Qt::QueuedConnection);
            return;
        }
        model->setData(index, typed);
        // Row and column are copied as plain numbers, because the model index must not be kept
        // beyond this call. The delegate is the context of the queued call, so the call is dropped
        // if the delegate is destroyed first.
        const int row = index.row(), col = index.column();
        // After the editor has closed: a changed date or time may move the row.
        QMetaObject::invokeMethod(
            const_cast<PlanCellDelegate *>(this), [this, row, col, before] { m_edited(row, col, before); },
            Qt::QueuedConnection);
    }

private:
    std::function<void(int, int, const QString &)> m_edited;
};

// A cell that has no item yet reads as empty text, so callers need no null check.
QString cellOf(const QTableWidget *g, int r, int c)
{
    const QTableWidgetItem *item = g->item(r, c);
    return item ? item->text() : QString();
}

// Reuses an existing item and changes only its text. The identity stored in the activity item
// therefore survives a change of the activity, and alignment and flags are set just once, when the
// item is created.
void setCell(QTableWidget *g, int r, int c, const QString &value)
{
    QTableWidgetItem *item = g->item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The activity is changed through the dialog only.
        if (c == plan::colActivity)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        g->setItem(r, c, item);
    }
    item->setText(value);
}
} // namespace

// Expects tabPlanung, grdPlan and the save, save-and-close and reset buttons to exist already; the
// other planning buttons are created here. The three buttons passed in are only placed in the
// layout, apart from close, which is also connected.
void ActivitiesWindow::buildPlanningTab(QPushButton *previous, QPushButton *next, QPushButton *close)
{
    auto button = [this](const char *name, int tag) {
        auto *b = new QPushButton(tabPlanung);
        b->setObjectName(QLatin1String(name));
        setTag(b, tag);
        return b;
    };
    btnNeuPlan = button("btnNeuPlan", 1113);
    btnKopierePlan = button("btnKopierePlan", 1111);
    btnAendernPlan = button("btnAendernPlan", 1114);
    btnLoeschenPlan = button("btnLoeschenPlan", 1115);
    btnMehrfachloeschenPlan = button("btnMehrfachloeschenPlan", 8103);
    btnErinnern = button("btnErinnern", 8104);
    auto *btnObenPlan = button("btnObenPlan", 1117);
    auto *btnUntenPlan = button("btnUntenPlan", 1118);

    // Double click is left out of the edit triggers on purpose: it opens the change dialog
    // instead, and with the trigger set an in-place editor would open as well.
    grdPlan->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grdPlan->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPlan->setWordWrap(false);
    grdPlan->horizontalHeader()->setStretchLastSection(true);
    grdPlan->setItemDelegate(new PlanCellDelegate(
        grdPlan, [this](int row, int col, const QString &before) { planCellEdited(row, col, before); }));
    connect(grdPlan, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            btnAendernPlanClick();
    });

    popupPlanAkt = new QMenu(this);
    popupPlanAkt->setObjectName(QStringLiteral("popupPlanAkt"));
    auto item = [this](const char *name, int tag) {
        QAction *a = popupPlanAkt->addAction(QString());
        a->setObjectName(QLatin1String(name));
        setTag(a, tag);
        return a;
    };
    mnuPlanNeu = item("mnuPlanNeu", 1113);
    mnuPlanKopie = item("mnuPlanKopie", 1111);
    mnuPlanAendern = item("mnuPlanAendern", 1114);
    mnuPlanLoeschen = item("mnuPlanLoeschen", 1115);
    grdPlan->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdPlan, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The position is in viewport coordinates, which is why the viewport also maps it to the
        // screen. The clicked row becomes current before the menu opens, since the menu's actions
        // work on the current row. A click on the header or below the rows leaves the current cell
        // alone.
        const QModelIndex at = grdPlan->indexAt(pos);
        if (at.isValid() && at.row() >= 1)
            grdPlan->setCurrentCell(at.row(), at.column());
        popupPlanAkt->popup(grdPlan->viewport()->mapToGlobal(pos));
    });

    for (auto [b, a, copy] :
         {std::tuple{btnNeuPlan, mnuPlanNeu, false}, std::tuple{btnKopierePlan, mnuPlanKopie, true}}) {
        // The flag is copied under a new name because a structured binding cannot be captured
        // directly in C++17. Button and menu item share the same call.
        connect(b, &QPushButton::clicked, this, [this, c = copy] { AddPlanEntries(c); });
        connect(a, &QAction::triggered, this, [this, c = copy] { AddPlanEntries(c); });
    }
    connect(btnAendernPlan, &QPushButton::clicked, this, [this] { btnAendernPlanClick(); });
    connect(mnuPlanAendern, &QAction::triggered, this, [this] { btnAendernPlanClick(); });
    connect(btnLoeschenPlan, &QPushButton::clicked, this, [this] { btnLoeschenPlanClick(); });
    connect(mnuPlanLoeschen, &QAction::triggered, this, [this] { btnLoeschenPlanClick(); });
    connect(btnMehrfachloeschenPlan, &QPushButton::clicked, this, [this] { btnMehrfachloeschenPlanClick(); });
    connect(btnErinnern, &QPushButton::clicked, this, [this] { btnErinnernClick(); });
    connect(btnObenPlan, &QPushButton::clicked, this, [this] {
        if (grdPlan->rowCount() > 1)
            grdPlan->scrollToItem(grdPlan->item(1, 0) ? grdPlan->item(1, 0) : grdPlan->item(0, 0),
                                  QAbstractItemView::PositionAtTop);
    });
    connect(btnUntenPlan, &QPushButton::clicked, this, [this] { grdPlan->scrollToBottom(); });
    connect(btnSavePlan, &QPushButton::clicked, this, [this] { SavePlanFile(); });
    connect(btnSaveClosePlan, &QPushButton::clicked, this, [this] {
        // The window stays open when saving failed, so the unsaved entries are still there to be
        // saved again.
        if (SavePlanFile())
            CloseWindow();
    });
    connect(btnResetPlan, &QPushButton::clicked, this, [this] { btnResetPlanClick(); });
    connect(close, &QPushButton::clicked, this, [this] { CloseWindow(); });

    auto *layout = new QVBoxLayout(tabPlanung);
    auto *top = new QHBoxLayout;
    auto *buttons = new TButtonRow(tabPlanung);
    for (QPushButton *b :
         {btnNeuPlan, btnKopierePlan, btnAendernPlan, btnLoeschenPlan, btnMehrfachloeschenPlan, btnErinnern})
        buttons->add(b);
    top->addWidget(buttons, 1);
    top->addWidget(previous);
    top->addWidget(next);
    layout->addLayout(top);
    layout->addWidget(grdPlan);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnObenPlan);
    bottom->addWidget(btnUntenPlan);
    bottom->addStretch();
    for (QPushButton *b : {btnSavePlan, btnSaveClosePlan, close, btnResetPlan})
        bottom->addWidget(b);
    layout->addLayout(bottom);
}

void ActivitiesWindow::loadPlanAtStart()
{
    // Gives the grid its empty data row first, so the tab is usable even when there is no user
    // directory and nothing can be loaded.
    setPlanRows({}, {}, -1);
    if (UserDir.isEmpty())
        return;
    // The renaming must come before the loading, because btnResetPlanClick looks only for the file
    // under its current name.
    RenameOldPlanFile(UserDir);
    btnResetPlanClick();
}

// Returns the data rows without the header, so list index i is grid row i + 1. The blank row of an
// empty list is not returned, which keeps it out of the file and out of the entry count.
QList<PlanRow> ActivitiesWindow::PlanRows() const
{
    QList<PlanRow> rows;
    if (planEmpty())
        return rows;
    for (int r = 1; r < grdPlan->rowCount(); ++r) {
        PlanRow row;
        for (int c = 0; c < grdPlan->columnCount(); ++c)
            row << cellOf(grdPlan, r, c);
        rows << row;
    }
    return rows;
}

// Has the same length and order as PlanRows, including the empty result for an empty list. Callers
// rely on this when they use one index for both.
QList<int> ActivitiesWindow::planIds() const
{
    QList<int> ids;
    if (planEmpty())
        return ids;
    for (int r = 1; r < grdPlan->rowCount(); ++r)
        ids << (grdPlan->item(r, 0) ? grdPlan->item(r, 0)->data(IdRole).toInt() : 0);
    return ids;
}

// The list counts as empty when there is no data row or when the only one is blank. The row is put
// together only if exactly one exists, as the check on the row count comes first.
bool ActivitiesWindow::planEmpty() const
{
    return grdPlan->rowCount() < 2 || (grdPlan->rowCount() == 2 && IsEmptyPlanRow([this] {
                                           PlanRow row;
                                           for (int c = 0; c < grdPlan->columnCount(); ++c)
                                               row << cellOf(grdPlan, 1, c);
                                           return row;
                                       }()));
}

// Returns -1 for the header and for no selection. The blank row of an empty list does count as a
// current row, so callers check for that themselves.
int ActivitiesWindow::currentPlanRow() const
{
    const int r = grdPlan->currentRow();
    return r >= 1 && r < grdPlan->rowCount() ? r : -1;
}

// Replaces all data rows and leaves the header's texts alone. Identities missing from ids become
// 0. The row with currentId becomes current in the column that was current before; callers pass -1
// when no row is to be picked.
void ActivitiesWindow::setPlanRows(const QList<PlanRow> &rows, const QList<int> &ids, int currentId)
{
    const int col = qMax(0, grdPlan->currentColumn());
    int width = plan::Columns;
    for (const PlanRow &r : rows)
        width = qMax(width, int(r.size()));
    // Columns are only ever added here, so extra columns from a file are kept when shorter rows
    // follow. The row count includes the header and at least one data row: three entries give 4
    // rows, none gives 2.
    grdPlan->setColumnCount(qMax(grdPlan->columnCount(), width));
    grdPlan->setRowCount(1 + qMax(1, int(rows.size())));
    int current = -1;
    for (int r = 0; r < qMax(1, int(rows.size())); ++r) {
        const PlanRow row = r < rows.size() ? rows.at(r) : PlanRow();
        for (int c = 0; c < grdPlan->columnCount(); ++c)
            setCell(grdPlan, r + 1, c, PlanCell(row, c));
        const int id = r < ids.size() ? ids.at(r) : 0;
        // The item surely exists, because the loop above has just run setCell for every column of
        // this row.
        grdPlan->item(r + 1, 0)->setData(IdRole, id);
        if (id != 0 && id == currentId)
            current = r + 1;
    }
    if (current > 0)
        grdPlan->setCurrentCell(current, col);
}

// Reads the file back and drops unsaved changes; loadPlanAtStart uses it for the first loading
// too. The wait cursor is stacked by Qt, so each way out has to restore it once.
void ActivitiesWindow::btnResetPlanClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int row = grdPlan->currentRow(), col = grdPlan->currentColumn();
    const QString name = ::PlanFileName(UserDir);
    if (!UserDir.isEmpty() && QFileInfo::exists(name)) {
        QString why;
        if (const auto file = ReadPlanFile(name, &why)) {
            QList<PlanRow> data = file->mid(1);
            // A file with one blank data row stands for the empty list, so that row gets no
            // identity.
            if (data.size() == 1 && IsEmptyPlanRow(data.first()))
                data.clear();
            QList<int> ids;
            // Each loading gives out new numbers instead of reusing old ones, so an identity from
            // before the reset cannot match a row loaded now.
            for (int i = 0; i < data.size(); ++i)
                ids << m_nextPlanId++;
            // The header row keeps the captions of the interface language (the file's are
            // those of the language at saving); columns beyond them take the file's.
            if (!file->isEmpty())
                for (int c = plan::Columns; c < file->first().size(); ++c) {
                    if (c >= grdPlan->columnCount())
                        grdPlan->setColumnCount(c + 1);
                    auto *h = new QTableWidgetItem(file->first().at(c));
                    QFont f = h->font();
                    f.setBold(true);
                    h->setFont(f);
                    grdPlan->setItem(0, c, h);
                }
            setPlanRows(data, ids, -1);
            m_planSaved = *file;
            m_planSavedIds = ids;
        } else {
            // Nothing was read: the list and its mark stay, so what was typed is not lost.
            ShowMessage(MessageKind::Error,
                        why.isEmpty() ? Format(text(103), {QFileInfo(name).fileName()}) : why);
            QApplication::restoreOverrideCursor();
            return;
        }
    } else {
        // Without a file the saved state is the empty list: what was added since is
        // unsaved and goes, as it does when a file is read back.
        setPlanRows({}, {}, -1);
        m_planSaved.clear();
        m_planSavedIds.clear();
    }
    grdPlan->resizeColumnsToContents();
    // The position is kept by row number, not by entry, since the identities are new. If row 9 was
    // current and only five entries were read, the grid has 6 rows and row 5 becomes current.
    if (row >= 0)
        grdPlan->setCurrentCell(qMin(row, grdPlan->rowCount() - 1), qMax(0, col));
    ClearPlanModified();
    QApplication::restoreOverrideCursor();
}

// Returns true when the list no longer needs saving; the save-and-close button closes the window
// only then. With SkipDataSave set nothing is written, yet the mark is cleared and the result is
// true, so closing still works.
bool ActivitiesWindow::SavePlanFile()
{
    if (UserDir.isEmpty())
        return false;
    MakeOwnerOnlyPath(UserDir);
    if (SkipDataSave) {
        ClearPlanModified();
        return true;
    }
    QList<PlanRow> rows{PlanRow()};
    for (int c = 0; c < grdPlan->columnCount(); ++c)
        rows[0] << cellOf(grdPlan, 0, c);
    rows += PlanRows();
    const QString name = ::PlanFileName(UserDir);
    if (!WritePlanFile(name, rows)) {
        // The list stays marked: what the user typed is not in the file.
        ShowMessage(MessageKind::Error, Format(text(107), {QDir::toNativeSeparators(name)}));
        return false;
    }
    // Rows and identities are taken over together and only after a successful write, because
    // CheckPlanReminders uses this pair to find an entry's row in the file.
    m_planSaved = rows;
    m_planSavedIds = planIds();
    ClearPlanModified();
    return true;
}

// Works on what the grid shows, so new or changed rows must be in it before the call. Rows and
// identities are rearranged by the same order, and the current entry is found again by its
// identity, wherever it has moved.
void ActivitiesWindow::SortPlan()
{
    const QList<PlanRow> rows = PlanRows();
    const QList<int> ids = planIds();
    const int current = currentPlanRow();
    const int currentId =
        current > 0 && grdPlan->item(current, 0) ? grdPlan->item(current, 0)->data(IdRole).toInt() : 0;
    QList<PlanRow> sorted;
    QList<int> sortedIds;
    for (int i : PlanSortOrder(rows, DateFormat)) {
        sorted << rows.at(i);
        sortedIds << ids.at(i);
    }
    setPlanRows(sorted, sortedIds, currentId);
}

// Runs after the editor has closed, so it checks again that the row still exists and that the cell
// really differs from the earlier text.
void ActivitiesWindow::planCellEdited(int row, int col, const QString &before)
{
    if (row < 1 || row >= grdPlan->rowCount() || cellOf(grdPlan, row, col) == before)
        return;
    // A new row typed into the empty list gets its identity now.
    if (grdPlan->item(row, 0) && grdPlan->item(row, 0)->data(IdRole).toInt() == 0)
        grdPlan->item(row, 0)->setData(IdRole, m_nextPlanId++);
    // The mark is set before sorting. Only a new date, start or end can move the row here; edits
    // in other columns leave the order as it is.
    MarkPlanModified();
    if (col == plan::colDate || col == plan::colStart || col == plan::colEnd)
        SortPlan();
}

// Adds one row for each date that the dialog's repeat setting yields. A copy needs a current row
// with an activity; without one the dialog opens as for a new entry.
void ActivitiesWindow::AddPlanEntries(bool copy)
{
    const int existing = int(PlanRows().size());
    if (existing >= plan::MaxEntries) {
        QueuedMessages::Create(text(3888), text(3889), MB_OK | MB_ICONINFORMATION);
        return;
    }
    PlanDialog dialog(this);
    const int current = currentPlanRow();
    if (copy && current > 0 && !cellOf(grdPlan, current, plan::colActivity).isEmpty()) {
        auto c = [&](int col) { return cellOf(grdPlan, current, col); };
        dialog.PrepareCopy(c(plan::colActivity), c(plan::colDate), c(plan::colStart), c(plan::colEnd),
                           c(plan::colNote), c(plan::colReminder));
    } else {
        dialog.PrepareNew();
    }
    // RunPlanDialog, if set, runs in place of the modal dialog and its result counts as the user's
    // answer.
    const bool ok = RunPlanDialog ? RunPlanDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The expansion is told how many entries still fit, so the total stays within
    // plan::MaxEntries. Its full flag leads to the warning at the end, after the wait cursor is
    // gone.
    const PlanExpansion e = ExpandPlanDates(dialog.Repeat(), dialog.Date(), plan::MaxEntries - existing);
    QList<PlanRow> rows = PlanRows();
    QList<int> ids = planIds();
    int lastId = 0;
    for (TDateTime d : e.dates) {
        // The values stand in column order, because a PlanRow is addressed by column number
        // everywhere else.
        rows << PlanRow{dialog.Activity(),         FormatDateTime(DateFormat, d), dialog.edtAktStart->text(),
                        dialog.edtAktEnde->text(), dialog.edtAktDiff->text(),     dialog.edtKommentar->text(),
                        dialog.ReminderText()};
        ids << (lastId = m_nextPlanId++);
    }
    if (!e.dates.isEmpty()) {
        // SortPlan reads the grid, so the new rows go in first. Making the last added entry
        // current here lets SortPlan keep it current at its sorted place.
        setPlanRows(rows, ids, lastId);
        SortPlan();
        grdPlan->resizeColumnsToContents();
        MarkPlanModified();
    }
    QApplication::restoreOverrideCursor();
    if (e.full)
        ShowMessage(MessageKind::Warning, text(2910));
}

// Compares the dialog's result with the row cell by cell, so confirming without a change neither
// marks the list nor sorts it.
void ActivitiesWindow::btnAendernPlanClick()
{
    const int r = currentPlanRow();
    if (r < 1 || cellOf(grdPlan, r, plan::colActivity).isEmpty())
        return;
    auto c = [&](int col) { return cellOf(grdPlan, r, col); };
    PlanDialog dialog(this);
    dialog.PrepareChange(c(plan::colActivity), c(plan::colDate), c(plan::colStart), c(plan::colEnd),
                         c(plan::colNote), c(plan::colReminder));
    // The dialog opens with the focus on the field that belongs to the current column, if there is
    // one.
    if (QWidget *w = dialog.ControlOfColumn(grdPlan->currentColumn()))
        w->setFocus();
    const bool ok = RunPlanDialog ? RunPlanDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return;
    const PlanRow old{c(0), c(1), c(2), c(3), c(4), c(5), c(6)};
    PlanRow now{dialog.Activity(),          FormatDateTime(DateFormat, dialog.Date()),
                dialog.edtAktStart->text(), dialog.edtAktEnde->text(),
                dialog.edtAktDiff->text(),  dialog.edtKommentar->text(),
                dialog.ReminderText()};
    // A reminder that was handed over stays so unless its time or lead was changed: an
    // entry in the past would otherwise remind again at once.
    if (old[plan::colReminder] == plan::Reminded && now[plan::colDate] == old[plan::colDate] &&
        now[plan::colStart] == old[plan::colStart] && dialog.ReminderText() == QLatin1String("0"))
        now[plan::colReminder] = plan::Reminded;
    bool changed = false, resort = false;
    for (int col = 0; col < plan::Columns; ++col) {
        if (now[col] == old[col])
            continue;
        setCell(grdPlan, r, col, now[col]);
        changed = true;
        resort = resort || (col >= plan::colDate && col <= plan::colDuration);
        if (col == plan::colActivity)
            grdPlan->resizeColumnToContents(0);
    }
    // Sorting waits until all cells are written: it rebuilds the rows, and r could then point to a
    // different entry.
    if (resort)
        SortPlan();
    if (changed)
        MarkPlanModified();
}

// Deletes the current entry without asking. The last remaining entry is replaced by the blank row
// instead of being removed, so the grid keeps a data row to type into.
void ActivitiesWindow::btnLoeschenPlanClick()
{
    const int r = currentPlanRow();
    if (r < 1 || planEmpty())
        return;
    if (grdPlan->rowCount() == 2) {
        setPlanRows({}, {}, -1);
    } else {
        grdPlan->removeRow(r);
        // The entry that moved up becomes current, or the new last one if the end was deleted:
        // with four entries, deleting row 4 leaves 4 grid rows and makes row 3 current.
        grdPlan->setCurrentCell(qMin(r, grdPlan->rowCount() - 1), qMax(0, grdPlan->currentColumn()));
    }
    MarkPlanModified();
}

void ActivitiesWindow::btnMehrfachloeschenPlanClick()
{
    PlanDeleteDialog dialog(this);
    const bool ok = RunPlanDeleteDialog ? RunPlanDeleteDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PlanDeleteFilter filter = dialog.Filter();
    // The day is taken once, so all rows are judged against the same date even if midnight passes
    // during the loop.
    const TDateTime today = DateOf(now());
    QList<PlanRow> rows = PlanRows();
    QList<int> ids = planIds();
    bool deleted = false;
    // Running backwards keeps the indexes still to come valid after a removal. Both lists lose the
    // same position, otherwise identities would end up on the wrong entries.
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (PlanRowMatches(filter, rows.at(i), today, DateFormat)) {
            rows.removeAt(i);
            ids.removeAt(i);
            deleted = true;
        }
    if (deleted) {
        grdPlan->setRowCount(1);
        setPlanRows(rows, ids, -1);
        SortPlan();
        grdPlan->resizeColumnToContents(0);
        MarkPlanModified();
    }
    QApplication::restoreOverrideCursor();
}

void ActivitiesWindow::btnErinnernClick()
{
    if (PlanReminders)
        PlanReminders->ShowInFront();
}

// Hands over the due entries, marks them in the grid and brings the file up to date, without
// touching the mark for unsaved changes. Without a reminder sink nothing is marked, so the entries
// stay due.
void ActivitiesWindow::CheckPlanReminders(TDateTime now)
{
    if (!PlanReminders || planEmpty())
        return;
    const QList<PlanRow> rows = PlanRows();
    const QList<int> due = DuePlanRows(rows, now, DateFormat);
    if (due.isEmpty())
        return;
    // The identities are read in the same order as rows, and marking the cells does not move any
    // row, so index i fits both lists and grid row i + 1.
    const QList<int> ids = planIds();
    for (int i : due) {
        const PlanRow &row = rows.at(i);
        PlanReminders->AddReminder(row.at(plan::colActivity), row.at(plan::colDate), row.at(plan::colStart),
                                   row.at(plan::colEnd), row.at(plan::colNote));
        setCell(grdPlan, i + 1, plan::colReminder, plan::Reminded);
    }
    // Written at once, so a restart does not remind again. Unsaved edits stay unsaved:
    // only the reminder cells of the file's own rows change.
    if (!SkipDataSave && !UserDir.isEmpty()) {
        // The save button's state serves as the mark for unsaved edits. It decides whether the
        // last saved rows or the whole grid are written.
        const bool unsaved = btnSavePlan->isEnabled();
        QList<PlanRow> file;
        if (unsaved) {
            file = m_planSaved;
            if (file.isEmpty()) {
                file << PlanRow{};
                for (int c = 0; c < grdPlan->columnCount(); ++c)
                    file[0] << cellOf(grdPlan, 0, c);
            }
            for (int i : due) {
                // With saved identities 5, 6 and 7, a due entry with identity 6 is found at 1 and
                // changes file row 2. An entry added since the last save is not found; its mark
                // stays in the grid until the list is saved.
                const int at = int(m_planSavedIds.indexOf(ids.at(i)));
                if (at >= 0 && at + 1 < file.size()) {
                    // A row read from the file may have fewer columns than the list, so it is
                    // padded until the reminder column exists.
                    while (file[at + 1].size() <= plan::colReminder)
                        file[at + 1] << QString();
                    file[at + 1][plan::colReminder] = plan::Reminded;
                }
            }
        } else {
            file << PlanRow{};
            for (int c = 0; c < grdPlan->columnCount(); ++c)
                file[0] << cellOf(grdPlan, 0, c);
            file += PlanRows();
        }
        MakeOwnerOnlyPath(UserDir);
        const QString name = ::PlanFileName(UserDir);
        if (WritePlanFile(name, file)) {
            m_planSaved = file;
            // With unsaved edits the file keeps its rows and their order, so the saved identities
            // still fit. Taking them from the grid would pair them with the wrong rows.
            if (!unsaved)
                m_planSavedIds = planIds();
        } else {
            ShowMessage(MessageKind::Error, Format(text(107), {QDir::toNativeSeparators(name)}));
        }
    }
    // The window is brought forward once and one sound is played for the whole batch, chosen by
    // the activity of the first due entry.
    PlanReminders->ShowInFront();
    PlanReminders->PlayNewReminderSound(rows.at(due.first()).at(plan::colActivity));
}
