// The definitions tab of the activities window: the tree, its buttons and menu, the title
// dialog, drag and drop, save and reset. The operations themselves are TActivityDefinitions'.

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityNames.h"

#include "activities/DefinitionTreeView.h"
#include "activities/Query.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/UnsavedQuestion.h"
#include <QKeyEvent>
#include <QTableView>

// Every change to the activity tree follows one path: a handler takes the selected node, asks for
// a title where one is needed, and calls the matching operation of Definitions. That answers with
// a node index, which showDefinitions selects in the refilled tree before the definitions are
// marked modified. Buttons, context menu and drops on the edit and delete buttons all end in the
// same handlers, and tvwAktivitaetenChange sets the button states. The tab must be built first,
// since the other methods use its widgets and callbacks. The event filter and the closing code
// also serve other tabs.
void ActivitiesWindow::buildDefinitionsTab()
{
    QWidget *tab = tabDefinitionen;
    tvwAktivitaeten = new TDefinitionTreeView(tab);
    auto button = [tab](const char *name, int tag) {
        auto *b = new QPushButton(tab);
        b->setObjectName(QLatin1String(name));
        setTag(b, tag);
        return b;
    };
    btnNew = button("btnNew", 1113);
    btnCopy = button("btnCopy", 1111);
    btnEdit = button("btnEdit", 1114);
    btnDel = button("btnDel", 1115);
    btnNewSub = button("btnNewSub", 2822);
    btnShow = button("btnShow", 2823);
    btnHide = button("btnHide", 2824);
    btnSaveDef = button("btnSaveDef", 1106);
    btnResetDef = button("btnResetDef", 1109);
    btnSaveCloseDef = button("btnSaveCloseDef", 1107);
    btnCloseDef = button("btnCloseDef", 1108);

    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnNew, btnCopy, btnEdit, btnDel, btnNewSub})
        side->addWidget(b);
    side->addSpacing(12);
    side->addWidget(btnShow);
    side->addWidget(btnHide);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(tvwAktivitaeten, 1);
    top->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton *b : {btnSaveDef, btnSaveCloseDef, btnCloseDef, btnResetDef})
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addLayout(bottom);

    popupDefAkt = new QMenu(this);
    popupDefAkt->setObjectName(QStringLiteral("popupDefAkt"));
    // The actions start without a caption; the menu request below fills in text and enabled state
    // from the paired button each time, just before the menu opens.
    auto item = [this](const char *name, int tag) {
        QAction *a = popupDefAkt->addAction(QString());
        a->setObjectName(QLatin1String(name));
        a->setProperty("tag", tag);
        return a;
    };
    mnuNew = item("mnuNew", 1113);
    mnuCopy = item("mnuCopy", 1111);
    mnuEdit = item("mnuEdit", 1114);
    mnuDel = item("mnuDel", 1115);
    mnuNewSub = item("mnuNewSub", 2822);
    popupDefAkt->addSeparator();
    mnuShow = item("mnuShow", 2823);
    mnuHide = item("mnuHide", 2824);
    // Qt emits customContextMenuRequested only under this policy.
    tvwAktivitaeten->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvwAktivitaeten, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The captions follow the language; the items take their buttons' states.
        for (auto [a, b] :
             {std::pair{mnuNew, btnNew}, std::pair{mnuCopy, btnCopy}, std::pair{mnuEdit, btnEdit},
              std::pair{mnuDel, btnDel}, std::pair{mnuNewSub, btnNewSub}, std::pair{mnuShow, btnShow},
              std::pair{mnuHide, btnHide}}) {
            a->setText(b->text());
            a->setEnabled(b->isEnabled());
        }
        // An item view reports the position in its viewport's coordinates, so the viewport does
        // the mapping, not the tree.
        popupDefAkt->popup(tvwAktivitaeten->viewport()->mapToGlobal(pos));
    });

    // handlers and items are parallel: index i of both is one operation, so button and menu item
    // call the same method. A new operation needs an entry at the same place in both and a higher
    // loop bound.
    const std::pair<QPushButton *, void (ActivitiesWindow::*)()> handlers[] = {
        {btnNew, &ActivitiesWindow::AddDefinition},       {btnCopy, &ActivitiesWindow::CopyDefinition},
        {btnEdit, &ActivitiesWindow::RenameDefinition},   {btnDel, &ActivitiesWindow::DeleteDefinition},
        {btnNewSub, &ActivitiesWindow::AddSubDefinition}, {btnShow, &ActivitiesWindow::btnShowClick},
        {btnHide, &ActivitiesWindow::btnHideClick}};
    const QAction *items[] = {mnuNew, mnuCopy, mnuEdit, mnuDel, mnuNewSub, mnuShow, mnuHide};
    for (int i = 0; i < 7; ++i) {
        connect(handlers[i].first, &QPushButton::clicked, this, handlers[i].second);
        connect(items[i], &QAction::triggered, this, handlers[i].second);
    }
    connect(tvwAktivitaeten, &QTreeWidget::itemSelectionChanged, this, [this] { tvwAktivitaetenChange(); });
    connect(tvwAktivitaeten, &QTreeWidget::itemDoubleClicked, this, [this] { tvwAktivitaetenDblClick(); });
    tvwAktivitaeten->MayDrag = [this](int source) { return Definitions.MayDrag(source); };
    tvwAktivitaeten->OnDrop = [this](int source, int target, TActivityDefinitions::DropPlace place) {
        DropDefinition(source, target, place);
    };
    // The edit and delete buttons take a node dragged from the tree.
    for (QPushButton *b : {btnEdit, btnDel}) {
        b->setAcceptDrops(true);
        b->installEventFilter(this);
    }

    connect(btnSaveDef, &QPushButton::clicked, this, [this] { btnSaveDefClick(); });
    connect(btnResetDef, &QPushButton::clicked, this, [this] { btnResetDefClick(); });
    connect(btnCloseDef, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(btnSaveCloseDef, &QPushButton::clicked, this, [this] {
        if (btnSaveDefClick())
            CloseWindow();
    });

    // The request is both question and answer. It is written back only on acceptance, so after a
    // cancel the caller still finds the title and active state it proposed.
    AskTitle = [this](TitleRequest &request) {
        ActivityQueryDialog dialog(this);
        dialog.setWindowTitle(text(request.CaptionId));
        dialog.edtItem->setText(request.Title);
        dialog.cbxActive->setChecked(request.Active);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        request.Title = dialog.Title();
        request.Active = dialog.cbxActive->isChecked();
        return true;
    };
    AskUnsaved = [this] { return AskUnsavedChanges(this, text(2800), text(8100)); };
    // Sets the first button states; it has to come after all the buttons exist.
    tvwAktivitaetenChange();
}

// Returning true consumes an event. That is done for drags over the edit and delete buttons and
// for Enter in the analysis grid; everything else goes on to its widget.
bool ActivitiesWindow::eventFilter(QObject *watched, QEvent *e)
{
    if ((watched == btnEdit || watched == btnDel) &&
        (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop)) {
        auto *drop = static_cast<QDropEvent *>(e);
        // source() is null for a drag from another application, and the object name tells the tree
        // from other widgets of this program.
        const bool fromTree =
            drop->source() && drop->source()->objectName() == QLatin1String("tvwAktivitaeten");
        if (!fromTree || !static_cast<QWidget *>(watched)->isEnabled()) {
            e->ignore();
            return true;
        }
        // The drop carries no node to the operation: the queued method works on the node selected
        // in the tree when it runs.
        if (e->type() == QEvent::Drop) {
            // The drop is accepted but reported as no action. A reported move is what Qt's item
            // views answer by removing the dragged row themselves.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            // After the drag has ended: the operation rebuilds the tree.
            QMetaObject::invokeMethod(this,
                                      watched == btnEdit ? &ActivitiesWindow::RenameDefinition
                                                         : &ActivitiesWindow::DeleteDefinition,
                                      Qt::QueuedConnection);
        } else {
            drop->acceptProposedAction();
        }
        return true;
    }
    // LayoutRequest is watched besides Resize because the needed width can change while the tab's
    // size stays the same. The event is not consumed, so the layout still handles it.
    if (watched == tabAuswertung && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest))
        fitAnalysisRow();
    // Enter in the analysis grid jumps as a double click on the current cell does.
    if (watched == grdAusw && e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            grdAusw->currentIndex().isValid()) {
            grdAuswDblClick(grdAusw->currentIndex().column(), grdAusw->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// select is an index into Definitions, not a row of the tree. The button states are set afterwards
// because they depend on the new selection.
void ActivitiesWindow::showDefinitions(int select)
{
    tvwAktivitaeten->Show(Definitions, select);
    tvwAktivitaetenChange();
}

// Keeps the selection by index: the selected node is read before Show refills the tree.
void ActivitiesWindow::RefreshDefinitions()
{
    showDefinitions(tvwAktivitaeten->SelectedNode());
}

void ActivitiesWindow::tvwAktivitaetenChange()
{
    const bool mayAdd = Definitions.MayAdd();
    const int selected = tvwAktivitaeten->SelectedNode();
    // The range check protects the Nodes.at call below, where the index is read only once
    // hasSelection holds.
    const bool hasSelection = !Definitions.isEmpty() && selected >= 0 && selected < Definitions.count();
    btnNew->setEnabled(mayAdd);
    btnCopy->setEnabled(mayAdd && hasSelection);
    btnEdit->setEnabled(hasSelection);
    btnDel->setEnabled(hasSelection);
    // Only a node of level 0 can take a sub-definition, so a selected node of level 1 leaves this
    // button off even when adding is allowed.
    btnNewSub->setEnabled(mayAdd && hasSelection && Definitions.Nodes.at(selected).Level == 0);
}

// Returns the active state and hands the title and the acceptance back through the references.
// Proposal and answer are both cut to MaxActivityTitleLength. A missing AskTitle counts as a
// cancel; title then holds the cut proposal, so callers must test accepted first.
bool ActivitiesWindow::askTitle(int captionId, const QString &proposed, bool active, QString &title,
                                bool &accepted)
{
    TitleBuffer = proposed.left(MaxActivityTitleLength);
    TitleRequest request{captionId, TitleBuffer, active};
    accepted = AskTitle && AskTitle(request);
    if (accepted)
        TitleBuffer = request.Title.left(MaxActivityTitleLength);
    title = TitleBuffer;
    return request.Active;
}

void ActivitiesWindow::AddDefinition()
{
    // The limit is checked here as well as in the button state, so a call that comes by another
    // way is refused before the dialog opens.
    if (!Definitions.MayAdd()) {
        tvwAktivitaetenChange();
        return;
    }
    QString title;
    bool ok = false;
    const bool active = askTitle(3201, QString(), true, title, ok);
    // -1 stands for a cancelled dialog, and a negative result of the operation is treated alike:
    // no refill and no modified mark.
    const int node = ok ? Definitions.AddDefinition(tvwAktivitaeten->SelectedNode(), title, active) : -1;
    if (node >= 0) {
        showDefinitions(node);
        MarkDefinitionsModified();
    }
    tvwAktivitaetenChange();
}

void ActivitiesWindow::CopyDefinition()
{
    const int selected = tvwAktivitaeten->SelectedNode();
    if (!Definitions.MayAdd() || selected < 0) {
        tvwAktivitaetenChange();
        return;
    }
    QString title;
    bool ok = false;
    // The prefix text(10) stands in front, so when askTitle cuts a long title it is the end of the
    // old title that is lost. The copy is proposed as active whatever the state of its source.
    const bool active = askTitle(3204, text(10) + Definitions.Nodes.at(selected).Title, true, title, ok);
    const int node = ok ? Definitions.CopyDefinition(selected, title, active) : -1;
    if (node >= 0) {
        showDefinitions(node);
        MarkDefinitionsModified();
    }
    tvwAktivitaetenChange();
}

// MayAdd is not asked, unlike in the adding methods, since renaming adds no node.
void ActivitiesWindow::RenameDefinition()
{
    const int selected = tvwAktivitaeten->SelectedNode();
    if (selected < 0) {
        tvwAktivitaetenChange();
        return;
    }
    const TActivityDefinition &node = Definitions.Nodes.at(selected);
    QString title;
    bool ok = false;
    // Flag 0 means active, so such a node opens the dialog with its box ticked.
    const bool active = askTitle(3202, node.Title, node.Flag == 0, title, ok);
    const int renamed = ok ? Definitions.RenameDefinition(selected, title, active) : -1;
    // The returned index is shown rather than selected, so the selection follows the node if
    // renaming gives it another place.
    if (renamed >= 0) {
        showDefinitions(renamed);
        MarkDefinitionsModified();
    }
    tvwAktivitaetenChange();
}

void ActivitiesWindow::AddSubDefinition()
{
    const int selected = tvwAktivitaeten->SelectedNode();
    // The same conditions as for btnNewSub; the sign of selected is tested before Nodes.at uses
    // it.
    if (!Definitions.MayAdd() || selected < 0 || Definitions.Nodes.at(selected).Level != 0) {
        tvwAktivitaetenChange();
        return;
    }
    QString title;
    bool ok = false;
    const bool active = askTitle(3203, Definitions.Nodes.at(selected).Title, true, title, ok);
    const int node = ok ? Definitions.AddSubDefinition(selected, title, active) : -1;
    if (node >= 0) {
        showDefinitions(node);
        MarkDefinitionsModified();
    }
    tvwAktivitaetenChange();
}

void ActivitiesWindow::DeleteDefinition()
{
    const int next = Definitions.DeleteDefinition(tvwAktivitaeten->SelectedNode());
    // Here only -2 means that nothing was deleted. Any other value, -1 included, is passed on as
    // the next selection, so the test for a negative index used elsewhere would be wrong.
    if (next != -2) {
        showDefinitions(next);
        MarkDefinitionsModified();
    }
    tvwAktivitaetenChange();
}

// No title is asked for. After a refusal nothing has changed, so the button states need no
// refresh.
void ActivitiesWindow::tvwAktivitaetenDblClick()
{
    const int node = Definitions.ToggleActive(tvwAktivitaeten->SelectedNode());
    if (node >= 0) {
        showDefinitions(node);
        MarkDefinitionsModified();
    }
}

void ActivitiesWindow::DropDefinition(int Source, int Target, TActivityDefinitions::DropPlace Place)
{
    // The result is the node's index after the move, which need not be Source or Target.
    const int node = Definitions.MoveDefinition(Source, Target, Place);
    if (node >= 0) {
        showDefinitions(node);
        MarkDefinitionsModified();
    }
}

void ActivitiesWindow::btnShowClick()
{
    tvwAktivitaeten->expandAll();
}

void ActivitiesWindow::btnHideClick()
{
    tvwAktivitaeten->collapseAll();
}

// The result tells btnSaveCloseDef and CloseWindow whether the window may close.
bool ActivitiesWindow::btnSaveDefClick()
{
    const bool saved = WriteDefinitionsFile(DefinitionsFileName());
    tvwAktivitaetenChange();
    return saved;
}

void ActivitiesWindow::btnResetDefClick()
{
    setCursor(Qt::WaitCursor);
    // Keeps the tree from painting while it is refilled; it must be switched on again below.
    tvwAktivitaeten->setUpdatesEnabled(false);
    if (QFileInfo::exists(DefinitionsFileName()))
        ReadDefinitionsFile(DefinitionsFileName());
    // Both marks are cleared after the reading, so one set during it does not remain.
    ActivityMenusDirty = false;
    ClearDefinitionsModified();
    tvwAktivitaeten->setUpdatesEnabled(true);
    tvwAktivitaetenChange();
    unsetCursor();
}

// True means the window is hidden, or was already; false means that the user cancelled or a save
// failed, and the window stays open.
bool ActivitiesWindow::CloseWindow()
{
    if (!isVisible())
        return true;
    // The three states are taken before the question, so they decide both whether it is asked and
    // what Save writes.
    const bool definitions = DefinitionsChanged;
    const bool records = Log.Changed;
    // The save button of the plans doubles as their changed mark: enabled means unsaved.
    const bool plans = btnSavePlan->isEnabled();
    // While the program is terminating, or with no AskUnsaved set, the window hides without a
    // question.
    if ((definitions || records || plans) && !Terminating && AskUnsaved) {
        switch (AskUnsaved()) {
        case UnsavedAnswer::Cancel:
            return false;
        // Saves run in the order definitions, records, plans. The first failure ends the closing;
        // what was written before it stays written.
        case UnsavedAnswer::Save:
            // What could not be saved stays, and so does the window.
            if (definitions && !btnSaveDefClick())
                return false;
            if (records) {
                btnSaveLogClick();
                // The result of saving the records is read from Log.Changed: still set, the save
                // did not succeed.
                if (Log.Changed)
                    return false;
            }
            if (plans && !SavePlanFile())
                return false;
            break;
        case UnsavedAnswer::Discard:
            break; // the hide discards them
        }
    }
    hide();
    return true;
}

void ActivitiesWindow::closeEvent(QCloseEvent *e)
{
    // The order matters: CloseWindow, which may ask the user, is reached only for a visible window
    // while the program is not terminating. Its false ignores the event, which keeps the window
    // open.
    if (Terminating || !isVisible() || CloseWindow())
        e->accept();
    else
        e->ignore();
}
