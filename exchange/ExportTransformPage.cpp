// The export window's transformation page: the list that renames activities for the
// export, edited here and kept in its own file.

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "exchange/ExportNaming.h"
#include "exchange/ExportWidgets.h"
#include "exchange/ExportWindow.h"
#include "exchange/TransformDialog.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"

using namespace exportwidgets;

// Row i of the list stands for Transformations.rows[i], and the whole page rests on that. Code
// that sorts, moves, adds or removes rows changes the rows first and then has fillTransformList
// rebuild the list, so items must not be reordered or added in the widget alone.
QWidget *ExportWindow::buildTransformPage()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabTransformation"));
    // The tag is also the text number from which ReloadTexts takes the tab's caption.
    setTag(tab, 3715);
    auto *v = new QVBoxLayout(tab);
    auto *fileRow = new QHBoxLayout;
    fnmTransform = named<QLineEdit>(tab, QStringLiteral("fnmTransform"));
    auto *folder = named<QToolButton>(tab, QStringLiteral("btnTransformFolder"));
    folder->setText(QStringLiteral("..."));
    connect(folder, &QToolButton::clicked, this, [this] {
        // The edit may hold its path in quotes, so these come off before QFileInfo cuts the path
        // down to its folder.
        platform::desktopOpener().open(QFileInfo(Unquoted(fnmTransform->text())).absolutePath(), QString());
    });
    fileRow->addWidget(label(tab, 3725, fnmTransform));
    fileRow->addWidget(fnmTransform, 1);
    fileRow->addWidget(folder);
    v->addLayout(fileRow);
    auto *h = new QHBoxLayout;
    lstTransform = named<QTreeWidget>(tab, QStringLiteral("lstTransform"));
    lstTransform->setColumnCount(2);
    lstTransform->setRootIsDecorated(false);
    lstTransform->setAllColumnsShowFocus(true);
    // Sorting by the widget would reorder the items but not the rows behind them, and index
    // lookups would then reach the wrong row. A header click sorts the rows instead.
    lstTransform->setSortingEnabled(false);
    lstTransform->header()->setSectionsClickable(true);
    connect(lstTransform->header(), &QHeaderView::sectionClicked, this, [this](int col) {
        static int lastCol = -1;
        static Qt::SortOrder order = Qt::AscendingOrder;
        // Only a second click in a row on the same column turns the order round. Clicks on columns
        // 0, 0, 0, 1 give ascending, descending, ascending, ascending.
        order = col == lastCol && order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        lastCol = col;
        // The sort is stable and ignores case, so equal names keep their earlier order. From b, A,
        // B the first click gives A, b, B and the second gives B, b, A, because the reversal turns
        // ties round too.
        std::stable_sort(Transformations.rows.begin(), Transformations.rows.end(),
                         [col](const TransformRow &a, const TransformRow &b) {
                             const QString &x = col == 0 ? a.activity : a.exportName;
                             const QString &y = col == 0 ? b.activity : b.exportName;
                             return x.compare(y, Qt::CaseInsensitive) < 0;
                         });
        if (order == Qt::DescendingOrder)
            std::reverse(Transformations.rows.begin(), Transformations.rows.end());
        fillTransformList();
    });
    connect(lstTransform, &QTreeWidget::itemChanged, this, [this] { transformCheckChanged(); });
    connect(lstTransform, &QTreeWidget::itemDoubleClicked, this, [this] { TransChange(); });
    h->addWidget(lstTransform, 1);
    auto *buttons = new QVBoxLayout;
    auto button = [&](QPushButton *&b, const char *name, int tag, void (ExportWindow::*slot)()) {
        b = named<QPushButton>(tab, QLatin1String(name));
        setTag(b, tag);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(btnTransNeu, "btnTransNeu", 1113, &ExportWindow::TransNew);
    button(btnTransAendern, "btnTransAendern", 1114, &ExportWindow::TransChange);
    button(btnTransLoeschen, "btnTransLoeschen", 1115, &ExportWindow::TransDelete);
    button(btnAuf, "btnAuf", 3538, nullptr);
    button(btnAb, "btnAb", 3539, nullptr);
    button(btnTransSpeichern, "btnTransSpeichern", 1106, nullptr);
    button(btnTransReset, "btnTransReset", 1109, &ExportWindow::TransReset);
    button(btnUebernehmen, "btnUebernehmen", 1132, &ExportWindow::TransTakeOver);
    connect(btnTransSpeichern, &QPushButton::clicked, this, [this] { TransSave(); });
    // Swaps the current row with its neighbour. The bounds cover both ends and a list with no
    // current item: with three rows, moving row 2 down gives j = 3 and nothing happens, and a
    // missing item gives i = -1.
    auto move = [this](int delta) {
        const int i = lstTransform->indexOfTopLevelItem(lstTransform->currentItem());
        const int j = i + delta;
        if (i < 0 || j < 0 || j >= Transformations.rows.size())
            return;
        Transformations.rows.swapItemsAt(i, j);
        fillTransformList();
        // The rebuild has replaced the items, so the moved row is made current again at its new
        // place; further clicks then keep moving the same row.
        lstTransform->setCurrentItem(lstTransform->topLevelItem(j));
    };
    connect(btnAuf, &QPushButton::clicked, this, [move] { move(-1); });
    connect(btnAb, &QPushButton::clicked, this, [move] { move(+1); });
    buttons->addStretch();
    h->addLayout(buttons);
    v->addLayout(h, 1);
    // Each change of the path reloads the rows, a setText from code included. Code that must keep
    // the edited rows has to block this signal, as TransSave does.
    connect(fnmTransform, &QLineEdit::textChanged, this, [this] { TransReset(); });
    return tab;
}

// ---- the transformation -------------------------------------------------------------------

void ExportWindow::fillTransformList()
{
    // Setting up an item emits itemChanged. Without the flag transformCheckChanged would take
    // half-built items for the user's own ticks and mark rows as Changed.
    m_bulk = true;
    lstTransform->clear();
    const QStyle *s = style();
    // Indexed by a row's image value, so the order must follow the values of TransformRow.
    // transformCheckChanged sets the warning icon directly and has to agree with the entry for
    // Changed.
    const QIcon images[4] = {QIcon(), s->standardIcon(QStyle::SP_FileDialogNewFolder),
                             s->standardIcon(QStyle::SP_MessageBoxWarning),
                             s->standardIcon(QStyle::SP_ArrowRight)};
    for (const TransformRow &r : Transformations.rows) {
        auto *it = new QTreeWidgetItem(lstTransform, {r.activity, r.exportName});
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, r.checked ? Qt::Checked : Qt::Unchecked);
        // A value outside the table is pulled to its nearest end: -1 shows no icon, 7 shows the
        // arrow.
        it->setIcon(0, images[qBound(0, r.image, 3)]);
    }
    m_bulk = false;
}

// The signal's item is not passed on, so this compares every box with its row and acts only on
// differences. Changes of text or icon therefore pass without effect.
void ExportWindow::transformCheckChanged()
{
    if (m_bulk || !m_shown)
        return;
    for (int i = 0; i < lstTransform->topLevelItemCount() && i < Transformations.rows.size(); ++i) {
        const bool checked = lstTransform->topLevelItem(i)->checkState(0) == Qt::Checked;
        TransformRow &r = Transformations.rows[i];
        if (checked != r.checked) {
            r.checked = checked;
            r.image = TransformRow::Changed;
            // The new icon emits itemChanged as well and would enter this handler again in the
            // middle of the loop.
            m_bulk = true;
            lstTransform->topLevelItem(i)->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
            m_bulk = false;
        }
    }
}

void ExportWindow::TransNew()
{
    // Checked before the dialog opens, so that nobody fills in an entry the list has no room for.
    if (Transformations.rows.size() >= TransformList::MaxRows) {
        QMessageBox::information(this, text(3889), text(3888));
        return;
    }
    TransformDialog dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    Transformations.rows.append({dlg.activity(), true, dlg.exportName(), TransformRow::New});
    fillTransformList();
    lstTransform->setCurrentItem(lstTransform->topLevelItem(lstTransform->topLevelItemCount() - 1));
}

void ExportWindow::TransChange()
{
    const int i = lstTransform->indexOfTopLevelItem(lstTransform->currentItem());
    if (i < 0 || i >= Transformations.rows.size())
        return;
    TransformRow &r = Transformations.rows[i];
    TransformDialog dlg(this);
    dlg.setValues(r.activity, r.exportName);
    if (dlg.exec() != QDialog::Accepted || !dlg.changed())
        return;
    // An edited row comes back ticked even if it was unticked before. Accepting the dialog without
    // a change never gets here and leaves the row and its icon alone.
    r = {dlg.activity(), true, dlg.exportName(), TransformRow::Changed};
    fillTransformList();
    lstTransform->setCurrentItem(lstTransform->topLevelItem(i));
}

void ExportWindow::TransDelete()
{
    const int i = lstTransform->indexOfTopLevelItem(lstTransform->currentItem());
    if (i < 0 || i >= Transformations.rows.size())
        return;
    Transformations.rows.removeAt(i);
    fillTransformList();
    // The row that moved up into the gap becomes current, or the new last row. Deleting row 3 of
    // four leaves three rows, and qMin(3, 2) picks row 2.
    if (lstTransform->topLevelItemCount() > 0)
        lstTransform->setCurrentItem(
            lstTransform->topLevelItem(qMin(i, lstTransform->topLevelItemCount() - 1)));
}

bool ExportWindow::TransSave()
{
    // With signals on, a changed text would run TransReset, which loads the file into the rows
    // before the edits in them are saved.
    fnmTransform->blockSignals(true);
    fnmTransform->setText(QuotedIfBlank(fnmTransform->text()));
    fnmTransform->blockSignals(false);
    const bool ok = Transformations.Save(Unquoted(fnmTransform->text()));
    fillTransformList();
    return ok;
}

void ExportWindow::TransReset()
{
    // Reached from the button, from each change of the path and from restoreSettings. The list
    // afterwards shows whatever Load leaves in the rows.
    Transformations.Load(Unquoted(fnmTransform->text()));
    fillTransformList();
}

void ExportWindow::TransTakeOver()
{
    // The returned numbers are row indexes, so the list has to be rebuilt before its items can be
    // looked up by them. ActivityNames serves when no DefinitionNames callback is set.
    const QList<int> added =
        Transformations.TakeOver(TransformCandidates(DefinitionNames ? DefinitionNames() : ActivityNames));
    fillTransformList();
    for (int i : added)
        lstTransform->topLevelItem(i)->setSelected(true);
}
