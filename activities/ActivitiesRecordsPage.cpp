// The records and history tabs of the activities window: editing the records, the clean-up
// actions, the monthly archiving and the history. The rules are in RecordEditing,
// CleanupActions and ActivityArchive; this file wires them to the controls.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityArchive.h"
#include "activities/ActivityChooser.h"
#include "activities/ActivityLogModel.h"
#include "activities/ActivityNames.h"
#include "activities/AdjustTimesDialog.h"
#include "activities/CleanupActions.h"
#include "activities/LogCellDelegate.h"
#include "activities/ProtocolDays.h"
#include "activities/RecordEditing.h"
#include "activities/ReplaceActivityDialog.h"
#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/SystemFacts.h"

namespace
{
// AktivitaetClick reads the activity from this dynamic property and not from the caption, so a
// menu item without it is ignored.
const char *const ActivityNameProperty = "activityName";

// Only year, month and day of the picker go into the value, so a time of day cannot shift the
// period of the history.
TDateTime dateOf(const QDateEdit *e)
{
    const QDate d = e->date();
    return EncodeDate(d.year(), d.month(), d.day());
}
} // namespace

// Needs tabAufzeichnungen and grdLog to exist already, since it parents controls to the one and
// connects the other. The returned row belongs to no layout yet; the constructor adds it above the
// grid, and that layout then takes ownership.
QHBoxLayout *ActivitiesWindow::buildRecordsTop()
{
    QWidget *tab = tabAufzeichnungen;
    lblAktion = new QLabel(tab);
    lblAktion->setObjectName(QStringLiteral("lblAktion"));
    setTag(lblAktion, 2850);
    cbbAktion = new QComboBox(tab);
    cbbAktion->setObjectName(QStringLiteral("cbbAktion"));
    cbbAktion->setMaxVisibleItems(10);
    // The position in the list is the index handed to RunCleanupAction, and the text ids run on
    // from FirstActionText in the same order: entry 2 shows text FirstActionText + 2. ReloadTexts
    // relies on the same rule.
    for (int i = 0; i < cleanup::ActionCount; ++i)
        cbbAktion->addItem(text(cleanup::FirstActionText + i));
    // The last action is preselected before the signal is connected, so this does not run the
    // handler below.
    cbbAktion->setCurrentIndex(cleanup::ActionCount - 1);
    lblAktion->setBuddy(cbbAktion);
    btnAktion = new QPushButton(tab);
    btnAktion->setObjectName(QStringLiteral("btnAktion"));
    setTag(btnAktion, 2827);
    // An index of -1 means that no action is chosen; the button is then off.
    connect(cbbAktion, &QComboBox::currentIndexChanged, this,
            [this](int i) { btnAktion->setEnabled(i >= 0); });
    connect(btnAktion, &QPushButton::clicked, this, [this] { btnAktionClick(); });
    auto *previous = new QPushButton(tab);
    previous->setObjectName(QStringLiteral("btnVorherigeLog"));
    setTag(previous, 8101);
    auto *next = new QPushButton(tab);
    next->setObjectName(QStringLiteral("btnNaechsteLog"));
    setTag(next, 8102);
    connect(previous, &QPushButton::clicked, this, [this] { JumpToSameActivity(grdLog, false); });
    connect(next, &QPushButton::clicked, this, [this] { JumpToSameActivity(grdLog, true); });

    auto *row = new QHBoxLayout;
    row->addWidget(lblAktion);
    row->addWidget(cbbAktion, 1);
    row->addWidget(btnAktion);
    row->addStretch();
    row->addWidget(previous);
    row->addWidget(next);

    // The menus of the records.
    popupAktivitaet = new QMenu(this);
    popupAktivitaet->setObjectName(QStringLiteral("popupAktivitaet"));
    // The action starts without a caption; the constructor calls TranslateForm once all pages and
    // menus exist.
    mnuErsetzen = popupAktivitaet->addAction(QString());
    mnuErsetzen->setObjectName(QStringLiteral("mnuErsetzen"));
    setTag(mnuErsetzen, 2807);
    popupAktivitaet->addSeparator();
    connect(mnuErsetzen, &QAction::triggered, this, [this] { mnuErsetzenClick(); });
    // QMenu reports each triggered action here, also those of submenus, so one connection serves
    // the whole list of activities. mnuErsetzen has its own handler and is left out.
    connect(popupAktivitaet, &QMenu::triggered, this, [this](QAction *a) {
        if (a != mnuErsetzen)
            AktivitaetClick(a);
    });
    popupEditAkt = new QMenu(this);
    popupEditAkt->setObjectName(QStringLiteral("popupEditAkt"));
    mnuEinfuegen = popupEditAkt->addAction(QString());
    mnuEinfuegen->setObjectName(QStringLiteral("mnuEinfuegen"));
    setTag(mnuEinfuegen, 2804);
    mnuZeitenanpassen = popupEditAkt->addAction(QString());
    mnuZeitenanpassen->setObjectName(QStringLiteral("mnuZeitenanpassen"));
    setTag(mnuZeitenanpassen, 2805);
    popupEditAkt->setDefaultAction(mnuZeitenanpassen);
    mnuLogLoeschen = popupEditAkt->addAction(QString());
    mnuLogLoeschen->setObjectName(QStringLiteral("mnuLogLoeschen"));
    setTag(mnuLogLoeschen, 2806);
    connect(mnuEinfuegen, &QAction::triggered, this, [this] { mnuEinfuegenClick(); });
    connect(mnuZeitenanpassen, &QAction::triggered, this, [this] { mnuZeitenanpassenClick(); });
    connect(mnuLogLoeschen, &QAction::triggered, this, [this] { mnuLogLoeschenClick(); });

    grdLog->setItemDelegate(new TLogCellDelegate(grdLog));
    // Typing and the edit key start the editor. A double click is no trigger, because
    // grdLogDblClick decides by column between the editor and the times dialog.
    grdLog->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grdLog->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, which is what indexAt expects; only the popup
    // needs it converted to the screen.
    connect(grdLog, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex i = grdLog->indexAt(pos);
        if (i.isValid())
            ShowRecordsMenu(i.row(), i.column(), grdLog->viewport()->mapToGlobal(pos));
    });
    connect(grdLog, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { grdLogDblClick(i.row(), i.column()); });

    // The dialogs and the beep run through replaceable functions, so a caller can answer a dialog
    // without showing it. True must mean accepted.
    RunTimesDialog = [](AdjustTimesDialog &d) { return d.exec() == QDialog::Accepted; };
    RunReplaceDialog = [](ReplaceActivityDialog &d) { return d.exec() == QDialog::Accepted; };
    Beep = [](int) { QApplication::beep(); };
    // A source of month files that was set earlier is kept.
    if (!m_monthFiles)
        m_monthFiles = std::make_shared<TMonthFileDays>();
    auto days = std::make_shared<TProtocolWindowDays>();
    days->Files = m_monthFiles;
    m_protocolDays = days;
    // A plain pointer into the object that m_protocolDays keeps alive; if that member is replaced,
    // this one has to be set again.
    ProtocolDays = m_protocolDays.get();
    return row;
}

// ---- editing the records ----

void ActivitiesWindow::ShowRecordsMenu(int Row, int Col, const QPoint &GlobalPos)
{
    // Column goes to x and row to y. The popups return at once, so the menu handlers later learn
    // the clicked row only from here.
    ClickedCell = QPoint(Col, Row);
    // Row 0 holds the headings; the records are rows 1 to LastRow.
    if (Row < 1 || Row > Log.LastRow())
        return;
    SelectLogRow(Row);
    // The last record can be given another activity but not be replaced, adjusted, deleted or
    // followed by an inserted row. With records 1 to 5, row 5 still offers the list of activities
    // while those four commands are grey.
    const bool last = Row == Log.LastRow();
    const bool program = IsProgramRun(Log.Cell(Row, TActivityLog::colActivity));
    if (Col == TActivityLog::colActivity) {
        if (program)
            return;
        // popupAktivitaetPopup
        mnuErsetzen->setEnabled(!last);
        // The list is filled on each opening, before the popup is shown, so it can follow changed
        // definitions.
        if (FillActivityMenu)
            FillActivityMenu(popupAktivitaet);
        popupAktivitaet->popup(GlobalPos);
    } else {
        // popupEditAktPopup
        mnuEinfuegen->setEnabled(!last);
        mnuLogLoeschen->setEnabled(!last);
        // The times of a program run are not adjustable, though its row can be deleted or have one
        // inserted after it unless it is the last.
        mnuZeitenanpassen->setEnabled(!last && !program);
        popupEditAkt->popup(GlobalPos);
    }
}

// Gives the record under the menu the chosen activity. An item that merely opens a submenu, one
// without a name and one naming a program run change nothing. The log is told not to save at once.
void ActivitiesWindow::AktivitaetClick(QAction *Item)
{
    if (!Item || Item->menu())
        return;
    const QString name = Item->property(ActivityNameProperty).toString();
    if (name.isEmpty() || IsProgramRun(name))
        return;
    SetRecordActivity(ClickedCell.y(), name, false);
}

void ActivitiesWindow::mnuErsetzenClick()
{
    // The row comes from the click that opened the menu, and the last record is refused here as
    // well as in the menu.
    const int row = ClickedCell.y();
    if (row < 1 || row >= Log.LastRow())
        return;
    ReplaceActivityDialog dialog(this);
    // The away text heads the list, as it is no entry of ActivityNames.
    dialog.SetActivities(Log.Cell(row, TActivityLog::colActivity),
                         QStringList{text(txtAway)} + ActivityNames);
    if (RunReplaceDialog && RunReplaceDialog(dialog) && !dialog.Result().isEmpty()) {
        // The count of replaced records decides whether the column is measured again; no
        // replacement leaves its width alone.
        if (records::ReplaceActivity(Log, dialog.From(), dialog.Result()) > 0)
            grdLog->resizeColumnToContents(TActivityLog::colActivity);
    }
    RefreshRecords();
}

// Only a positive result means that a row was inserted; otherwise the view has nothing to catch up
// with.
void ActivitiesWindow::mnuEinfuegenClick()
{
    if (records::InsertRowAfter(Log, ClickedCell.y()) > 0)
        RefreshRecords();
}

void ActivitiesWindow::mnuLogLoeschenClick()
{
    const int row = ClickedCell.y();
    if (!records::DeleteRecord(Log, row))
        return;
    // The model has to be in step before the selection, because SelectLogRow checks the row
    // against the model. The same number now holds the following record: after deleting row 4 of
    // 5, row 4 is the former row 5.
    RefreshRecords();
    SelectLogRow(qMin(row, Log.LastRow()));
}

void ActivitiesWindow::mnuZeitenanpassenClick()
{
    const int r = ClickedCell.y();
    if (r < 1 || r > Log.LastRow() || IsProgramRun(Log.Cell(r, TActivityLog::colActivity)))
        return;
    // The cell colours live in the model, which may not have been made yet.
    EnsureRecordsView();
    records::LinkedRows linked;
    // FromLog also fills linked, the neighbouring rows whose times go with this record. A number
    // above 0 stands for a row, as row 0 is the heading.
    const records::TTimesAdjuster times = records::TTimesAdjuster::FromLog(Log, r, linked);
    // One colour joins the two cells of a shared boundary. For record 4 linked to 3 and 5, the end
    // of 3 and the begin of 4 are green, the end of 4 and the begin of 5 red.
    const QColor green(0x80, 0xFF, 0x80), red(0xFF, 0x80, 0x80);
    m_logModel->SetCellColor(r, TActivityLog::colBegin, green);
    m_logModel->SetCellColor(r, TActivityLog::colEnd, red);
    if (linked.previous > 0)
        m_logModel->SetCellColor(linked.previous, TActivityLog::colEnd, green);
    if (linked.next > 0)
        m_logModel->SetCellColor(linked.next, TActivityLog::colBegin, red);
    AdjustTimesDialog dialog(this);
    // The clicked column is passed along with the rows and times.
    dialog.SetRows(Log, r, linked, times, ClickedCell.x());
    // The log is written only after acceptance, the linked neighbours together with the record;
    // Cancel leaves it as it was.
    if (RunTimesDialog && RunTimesDialog(dialog))
        dialog.Adjuster.WriteTo(Log, r, linked);
    // Runs after Cancel too, otherwise the colours would stay in the grid.
    m_logModel->ClearCellColors();
    RefreshRecords();
}

void ActivitiesWindow::grdLogDblClick(int Row, int Col)
{
    ClickedCell = QPoint(Col, Row);
    if (Row < 1 || Row > Log.LastRow())
        return;
    // A note is edited in its cell, also that of a program run; any other column leads to the
    // times dialog.
    if (Col == TActivityLog::colNote) {
        grdLog->edit(m_logModel->index(Row, Col));
        return;
    }
    if (!IsProgramRun(Log.Cell(Row, TActivityLog::colActivity)))
        mnuZeitenanpassenClick();
}

// Serves the records, the plan and the history. Any grid other than grdLog must be a QTableWidget,
// because it is cast to one without a check.
void ActivitiesWindow::JumpToSameActivity(QAbstractItemView *Grid, bool Forward)
{
    const QModelIndex current = Grid->currentIndex();
    if (!current.isValid() || current.row() < 1)
        return;
    // The names are copied into one-column rows so that one search fits both kinds of grid. Row 0
    // is copied too, which keeps list index and grid row equal.
    QList<QStringList> rows;
    if (Grid == grdLog) {
        for (int r = 0; r < Log.RowCount(); ++r)
            rows << QStringList{Log.Cell(r, TActivityLog::colActivity)};
    } else {
        auto *table = static_cast<QTableWidget *>(Grid);
        // A missing cell counts as an empty name; skipping it would shift all rows after it.
        for (int r = 0; r < table->rowCount(); ++r)
            rows << QStringList{table->item(r, 0) ? table->item(r, 0)->text() : QString()};
    }
    const int found = records::RowWithSameActivity(rows, current.row(), Forward);
    if (found < 0) {
        if (Beep)
            Beep(2);
        return;
    }
    // The column of the current cell is kept, only the row changes.
    const QModelIndex target = Grid->model()->index(found, current.column());
    Grid->setCurrentIndex(target);
    Grid->scrollTo(target);
}

// ---- clean-up ----

void ActivitiesWindow::btnAktionClick()
{
    // The button stays off during the run, so the action cannot be started a second time from it.
    btnAktion->setEnabled(false);
    setCursor(Qt::WaitCursor);
    RunCleanupAction(cbbAktion->currentIndex());
    unsetCursor();
    btnAktion->setEnabled(true);
}

void ActivitiesWindow::RunCleanupAction(int Index)
{
    // Remembered as a number, since the action may remove rows. With row 40 selected and 30
    // records left, row 30 is selected afterwards.
    const int selected = CurrentLogRow();
    cleanup::RunCleanupAction(Log, Index, now(), ProtocolDays);
    RefreshRecords();
    if (selected >= 0)
        SelectLogRow(qMin(selected, Log.LastRow()));
}

// Unlike RunCleanupAction this takes a kind instead of a list position and does not select a row
// again.
void ActivitiesWindow::CleanupRecords(int Kind)
{
    cleanup::CleanupRecords(Log, Kind, now(), ProtocolDays);
    RefreshRecords();
}

// ---- archive and history ----

void ActivitiesWindow::ArchiveOldRecords()
{
    // The hidden label is the memory of the archiving: its text goes in, the run may change it,
    // and the result is put back so that it is stored with the settings as lblArchiv.Caption.
    QString month = lblArchiv->text();
    const archive::ArchiveRun run = archive::ArchiveOldRecords(Log, month, now(), UserDir, ProtocolDays);
    lblArchiv->setText(month);
    RefreshRecords();
    // A run moves a year of rows through several copies; their buffers go back afterwards.
    if (run.ran)
        platform::ReleaseFreeMemory();
}

// Records the conversion as done only if both the log and the archives succeeded. Otherwise the
// hidden box stays unchecked, and the constructor tries again at a later start.
void ActivitiesWindow::ConvertWentHomeRows(bool LogConverted)
{
    int year, m, d;
    DecodeDate(now(), year, m, d);
    // The archives come first in the condition, so they are converted even when the log was not.
    if (archive::ConvertWentHomeArchives(UserDir, year) && LogConverted) {
        setTag(cbxConvAway, 1);
        cbxConvAway->setChecked(true);
    } else if (Beep) {
        Beep(-1);
    }
}

void ActivitiesWindow::btnLadenHistClick()
{
    // Read before unloading, which cuts the grid down to its heading row.
    const int selRow = grdHist->currentRow();
    const int selCol = grdHist->currentColumn();
    btnEntladenHistClick();
    btnLadenHist->setEnabled(false);
    btnEntladenHist->setEnabled(false);
    setCursor(Qt::WaitCursor);
    // Files that cannot be read are collected and reported one by one; the rows that were found
    // are still shown.
    QStringList unreadable;
    const QList<archive::HistoryRow> rows =
        archive::LoadHistory(UserDir, dateOf(dtpVonHist), dateOf(dtpBisHist), now(), Log, &unreadable);
    for (const QString &name : std::as_const(unreadable))
        ShowMessage(MessageKind::Error, Format(text(103), {name}));
    // One row more for the headings: 200 records need 201 rows, and record i stands in row i + 1.
    grdHist->setRowCount(1 + int(rows.size()));
    const QColor face = palette().color(QPalette::Button);
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < TActivityLog::MinColumnCount; ++c) {
            auto *item = new QTableWidgetItem(rows.at(i).cells.value(c));
            // Rows flagged as current are greyed to set them apart from the others.
            if (rows.at(i).current) {
                item->setBackground(face);
                item->setForeground(grey);
            }
            grdHist->setItem(i + 1, c, item);
        }
    }
    // Holds until one of the two dates changes or the history is unloaded.
    HistoryLoaded = true;
    grdHist->resizeColumnToContents(0);
    // A shorter history moves the selection up: row 50 becomes row 20 when only 20 records were
    // loaded.
    if (selRow >= 0)
        grdHist->setCurrentCell(qMin(selRow, grdHist->rowCount() - 1), qMax(0, selCol));
    btnEntladenHist->setEnabled(true);
    btnLadenHist->setEnabled(true);
    unsetCursor();
}

// Drops all rows but the headings and leaves only loading enabled. btnLadenHistClick also starts
// with it, so that no old row remains among the new ones.
void ActivitiesWindow::btnEntladenHistClick()
{
    HistoryLoaded = false;
    btnLadenHist->setEnabled(false);
    btnEntladenHist->setEnabled(false);
    grdHist->setRowCount(1);
    btnLadenHist->setEnabled(true);
}
