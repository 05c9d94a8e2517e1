// The team calendar window's import page: whose absence files the team page shows, under
// which names, in which order.

#include "protocol/AbsenceWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/AbsencePages.h"
#include "settings/OptionsWindow.h"

// Builds the page without a parent, so the caller must take it over. m_import holds the data and
// the tree is only a picture of it: row i shows m_import.items[i]. The handlers therefore pass row
// numbers to methods that change m_import, mark it changed and mostly redraw the tree.
QWidget *AbsenceWindow::buildImportTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabImport"));
    auto *v = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *change = absencepages::button(page, "btnImportAendern", 1114);
    auto *del = absencepages::button(page, "btnImportLoeschen", 1115);
    auto *list = absencepages::button(page, "btnAuflisten", 3537);
    auto *up = absencepages::button(page, "btnAuf", 3538);
    auto *down = absencepages::button(page, "btnAb", 3539);
    for (QPushButton *b : {change, del, list, up, down})
        top->addWidget(b);
    top->addStretch();
    v->addLayout(top);
    lstImport = new QTreeWidget(page);
    lstImport->setObjectName(QStringLiteral("lstImport"));
    lstImport->setRootIsDecorated(false);
    lstImport->setColumnCount(7);
    lstImport->header()->setSectionsClickable(true);
    lstImport->header()->setStretchLastSection(false);
    lstImport->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(lstImport, 1);
    // Gives -1 unless exactly one row is selected. EditImportEntry, DeleteImportEntry and
    // MoveImportEntry return early on a negative index, so the buttons need no check of their own.
    auto current = [this] {
        return lstImport->selectedItems().size() == 1
                   ? lstImport->indexOfTopLevelItem(lstImport->selectedItems()[0])
                   : -1;
    };
    connect(change, &QPushButton::clicked, this, [this, current] { EditImportEntry(current()); });
    connect(lstImport, &QTreeWidget::itemDoubleClicked, this,
            [this, current] { EditImportEntry(current()); });
    connect(del, &QPushButton::clicked, this, [this, current] { DeleteImportEntry(current()); });
    connect(list, &QPushButton::clicked, this, [this] { ListAbsenceFiles(); });
    connect(up, &QPushButton::clicked, this, [this, current] { MoveImportEntry(current(), true); });
    connect(down, &QPushButton::clicked, this, [this, current] { MoveImportEntry(current(), false); });
    // Turns a visible section back into a data column: sections before the reserved column keep
    // their number, those from it onwards move up by one. It is the reverse of the counting in
    // showImportList.
    connect(lstImport->header(), &QHeaderView::sectionClicked, this, [this](int s) {
        SortImport(s >= import::Reserved ? s + 1 : s); // the reserved column is never shown
    });
    // itemChanged also fires when code sets texts or check boxes. m_importBusy keeps a redraw from
    // being taken for clicks by the user; only column 0 carries a check box.
    connect(lstImport, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column != 0 || m_importBusy || m_stage < 4 || Terminating)
            return;
        SetImportChecked(lstImport->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    connect(lstImport, &QWidget::customContextMenuRequested, this, [this, current](const QPoint &p) {
        QMenu menu(this);
        QAction *a = menu.addAction(::text(1114));
        QAction *d = menu.addAction(::text(1115));
        a->setEnabled(current() >= 0);
        d->setEnabled(current() >= 0);
        // exec waits for the choice and returns null when the menu is dismissed, which matches
        // neither action. The position arrives in viewport coordinates, hence the mapping through
        // the viewport.
        QAction *chosen = menu.exec(lstImport->viewport()->mapToGlobal(p));
        if (chosen == a)
            EditImportEntry(current());
        else if (chosen == d)
            DeleteImportEntry(current());
    });

    auto *bottom = new QHBoxLayout;
    auto *close = absencepages::button(page, "btnCloseImport", 1108);
    btnSaveCloseImport = absencepages::button(page, "btnSaveCloseImport", 1107);
    btnSaveImport = absencepages::button(page, "btnSaveImport", 1106);
    btnResetImport = absencepages::button(page, "btnResetImport", 1109);
    auto *dirs = absencepages::button(page, "btnPubDirs", 3550);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(btnSaveCloseImport, &QPushButton::clicked, this, [this] {
        SaveImportList();
        this->close();
    });
    connect(btnSaveImport, &QPushButton::clicked, this, [this] { SaveImportList(); });
    connect(btnResetImport, &QPushButton::clicked, this, [this] { LoadImportList(); });
    connect(dirs, &QPushButton::clicked, this, [] {
        if (!optionsWindow)
            return;
        // The publish page, at the folders.
        optionsWindow->SelectCategoryOf("tabPublish");
        optionsWindow->SelectSubPage(1);
        optionsWindow->show();
        optionsWindow->raise();
    });
    bottom->addWidget(close);
    bottom->addWidget(dirs);
    bottom->addStretch();
    bottom->addWidget(btnSaveCloseImport);
    bottom->addWidget(btnSaveImport);
    bottom->addWidget(btnResetImport);
    v->addLayout(bottom);
    // Comes after the three save and reset buttons exist, so that they start disabled.
    markImportChanged(false);
    return page;
}

// ---- import tab -------------------------------------------------------------------------

void AbsenceWindow::markImportChanged(bool on)
{
    // Flag, buttons and the star on the tab title change together here, so set the state through
    // this method only. The null checks allow a call before the buttons or the tab widget exist.
    m_importChanged = on;
    for (QPushButton *b : {btnSaveImport, btnSaveCloseImport, btnResetImport})
        if (b)
            b->setEnabled(on);
    if (pcntAbwesenheiten)
        pcntAbwesenheiten->setTabText(ImportPage, on ? QStringLiteral("* ") + ::text(3512) : ::text(3512));
}

void AbsenceWindow::showImportList()
{
    // Filling the rows below fires itemChanged for each text and check box; the flag makes the
    // handler ignore them.
    m_importBusy = true;
    // The selection is kept by row number, not by entry. After a move or a sort another entry may
    // stand there, which is why MoveImportEntry selects again itself.
    const int selected = lstImport->selectedItems().size() == 1
                             ? lstImport->indexOfTopLevelItem(lstImport->selectedItems()[0])
                             : -1;
    lstImport->clear();
    static const QString icons[4] = {QString(), QString(), QStringLiteral("*"), QStringLiteral("+")};
    for (const ListViewItem &it : m_import.items) {
        auto *item = new QTreeWidgetItem(lstImport);
        // c runs over the data columns and view over the visible ones; view stands still at the
        // reserved column, so the columns after it sit one place further left in the tree.
        for (int c = 0, view = 0; c < import::ColumnCount; ++c) {
            if (c == import::Reserved)
                continue;
            QString t = ImportSub(it, import::Column(c));
            // The stars only tell that a password is stored; their number is fixed and says
            // nothing about its length.
            if (c == import::Password && !t.isEmpty())
                t = QStringLiteral("******");
            item->setText(view++, t);
        }
        item->setCheckState(0, it.checked ? Qt::Checked : Qt::Unchecked);
        // The range check also keeps other imageIndex values from reading past the four entries of
        // icons.
        if (it.imageIndex >= 2 && it.imageIndex <= 3)
            item->setToolTip(0, icons[it.imageIndex]);
    }
    if (selected >= 0 && selected < lstImport->topLevelItemCount())
        lstImport->topLevelItem(selected)->setSelected(true);
    m_importBusy = false;
}

void AbsenceWindow::ListAbsenceFiles()
{
    // The fetch goes on in the background, so the local files are listed right away.
    // ListLocalAbsenceFiles is separate so that it can run without starting another fetch.
    absencepages::fetchFromPublishFolders();
    ListLocalAbsenceFiles();
}

void AbsenceWindow::ListLocalAbsenceFiles()
{
    // The leading :: picks the free function, not the member of the same name. A result of 0
    // leaves the changed mark alone, as earlier edits may still be unsaved.
    if (::ListAbsenceFiles(m_import, AbsenceDir(), userId(), publishPassword(), m_secrets) > 0)
        markImportChanged(true);
    showImportList();
}

bool AbsenceWindow::SaveImportList()
{
    const ListFileResult r = ::SaveImportList(m_import, ImportListPath());
    // On failure the changed mark and the enabled buttons stay, so the user can try again.
    if (!r.ok()) {
        ShowMessage(MessageKind::Error, r.message);
        return false;
    }
    markImportChanged(false);
    showImportList();
    btnUpdateClick();
    return true;
}

void AbsenceWindow::LoadImportList()
{
    // Also serves the reset button: unsaved edits are dropped and the changed mark is cleared.
    const ListFileResult r = ::LoadImportList(m_import, ImportListPath());
    (void)r; // an unreadable list starts empty; the file stays for the user to mend
    markImportChanged(false);
    showImportList();
}

// Returns true only when the entry was really changed. An open dialog blocks a second one, as exec
// keeps handling events while it waits; absenceImportDialog turns null by itself once the dialog
// is deleted.
bool AbsenceWindow::EditImportEntry(int index, const std::function<void(AbsenceImportDialog &)> &fill)
{
    if (index < 0 || index >= m_import.items.size() || absenceImportDialog)
        return false;
    m_importBusy = true;
    ListViewItem &it = m_import.items[index];
    QPointer<AbsenceImportDialog> dlg = new AbsenceImportDialog(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose, false); // read after exec, freed below
    absenceImportDialog = dlg;
    dlg->edtDateien->setText(it.caption);
    dlg->edtPcUser->setText(ImportSub(it, import::PcUser));
    dlg->edtName->setText(ImportSub(it, import::Person));
    dlg->edtPnr->setText(ImportSub(it, import::StaffNumber));
    // The column holds a prefix before the name. The first two characters are cut off for editing,
    // and the prefix is put back when the result is stored.
    dlg->edtAnzeige->setText(ImportSub(it, import::Display).mid(2).left(32));
    dlg->edtPcId->setText(ImportSub(it, import::UserId));
    // The list keeps the password sealed; it is opened for the dialog and sealed again on the way
    // back.
    dlg->edtPasswort->setText(m_secrets.Open(ImportSub(it, import::Password)));
    // Stands between the two fillings on purpose: the stored values above do not count as a
    // change, while whatever fill enters does.
    dlg->StartTracking();
    if (fill)
        fill(*dlg);
    bool changed = false;
    const bool accepted = dlg->exec() == QDialog::Accepted;
    // OK without any change leaves the entry as it was, including its check box and mark. dlg
    // comes first because the QPointer is null if the dialog was destroyed during exec.
    if (dlg && accepted && dlg->cbxChange->isChecked()) {
        // The prefix follows the file name's ending, compared case-sensitively: x.awh gets
        // PublishedPrefix, any other ending OwnSheetPrefix.
        const QString prefix = it.caption.endsWith(QLatin1String(".awh")) ? PublishedPrefix : OwnSheetPrefix;
        SetImportSub(it, import::Display, prefix + dlg->edtAnzeige->text().trimmed());
        SetImportSub(it, import::UserId, dlg->edtPcId->text());
        SetImportSub(it, import::Password, m_secrets.Seal(dlg->edtPasswort->text()));
        // An edited entry is ticked even if it was unticked before.
        it.checked = true;
        it.imageIndex = import::Changed;
        changed = true;
    }
    delete dlg.data();
    m_importBusy = false;
    if (changed) {
        markImportChanged(true);
        showImportList();
    }
    return changed;
}

void AbsenceWindow::DeleteImportEntry(int index)
{
    if (index < 0 || index >= m_import.items.size())
        return;
    m_import.items.removeAt(index);
    markImportChanged(true);
    showImportList();
    // Selects the entry that moved into the gap, or the new last one: deleting index 4 of five
    // entries leaves four, and min(4, 3) selects row 3. An empty list has no row to select.
    if (!m_import.items.isEmpty())
        lstImport->topLevelItem(std::min<int>(index, m_import.items.size() - 1))->setSelected(true);
}

void AbsenceWindow::MoveImportEntry(int index, bool up)
{
    if (index < 0 || index >= m_import.items.size())
        return;
    // The move functions work on the entry flagged as selected, so exactly one flag must be set,
    // whatever earlier calls left behind.
    for (ListViewItem &it : m_import.items)
        it.selected = false;
    m_import.items[index].selected = true;
    if (up ? MoveSelectedItemUp(m_import) : MoveSelectedItemDown(m_import)) {
        markImportChanged(true);
        showImportList();
        // showImportList has just selected the old row number again, where the neighbour now
        // stands. The selection follows the moved entry instead: row 3 moved up selects row 2.
        lstImport->clearSelection();
        lstImport->topLevelItem(index + (up ? -1 : 1))->setSelected(true);
    }
}

void AbsenceWindow::SortImport(int column)
{
    // Must compare before m_sortColumn is overwritten. A second click on the same heading reverses
    // the order, another heading starts ascending.
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    SortImportList(m_import, column, m_sortAscending);
    markImportChanged(true);
    showImportList();
}

// An unchanged state returns early and marks nothing. The tree is not redrawn here: the call comes
// from its itemChanged signal, the box already shows the new state, and a redraw would delete the
// item that is still reporting.
void AbsenceWindow::SetImportChecked(int index, bool checked)
{
    if (index < 0 || index >= m_import.items.size() || m_import.items[index].checked == checked)
        return;
    m_import.items[index].checked = checked;
    m_import.items[index].imageIndex = import::Changed;
    markImportChanged(true);
}

void AbsenceWindow::applyImportColumnWidths()
{
    m_fittedImportWidths.clear();
    for (int c = 0, view = 0; c < 8; ++c) {
        bool ok = false;
        const int w = qRound(m_colWidths[c]->property("Value").toDouble(&ok));
        // A width that cannot be read, or would hide the column, takes the default.
        const int width = ok && w > 0 ? w : absencepages::ImportColumnDefaults[c];
        // Written back because storeImportColumnWidths skips columns widened to their heading, and
        // an unusable value would then stay stored. A stored 0 in column 1, for example, becomes
        // 80.
        m_colWidths[c]->setProperty("Value", double(width));
        if (c != import::Reserved)
            lstImport->setColumnWidth(view++, width);
    }
    fitImportHeadings();
}

void AbsenceWindow::fitImportHeadings()
{
    // A stored width stays where it is wide enough: it was kept at another font or language.
    const QHeaderView *header = lstImport->header();
    // Header margin on both sides plus 2 pixels: with a margin of 4, a heading 70 pixels wide
    // needs 80.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    for (int c = 0; c < lstImport->columnCount(); ++c) {
        const int needed =
            header->fontMetrics().horizontalAdvance(lstImport->headerItem()->text(c)) + margins;
        if (lstImport->columnWidth(c) < needed) {
            lstImport->setColumnWidth(c, needed);
            // Remembered by visible column, as storeImportColumnWidths looks it up, so that it can
            // tell this widening from a width set by the user.
            m_fittedImportWidths.insert(c, needed);
        }
    }
}

void AbsenceWindow::storeImportColumnWidths()
{
    for (int c = 0, view = 0; c < 8; ++c)
        if (c != import::Reserved) {
            // A column only widened to its heading keeps the width the user gave it.
            const int width = lstImport->columnWidth(view);
            // With 60 stored and the heading needing 95, an untouched column still measures 95 and
            // 60 stays stored; dragged to 110, it stores 110. The -1 for columns never widened
            // matches no real width, so those are stored as they are.
            if (m_fittedImportWidths.value(view, -1) != width)
                m_colWidths[c]->setProperty("Value", double(width));
            ++view;
        }
}
