// The restore page of the options window: the list of dated backups, restore and undo.

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "settings/KeyFiles.h"
#include "settings/OptionsWindow.h"
#include "settings/RestoreBackup.h"

namespace
{
// Searches the whole tree below o and gives null when no child has both this name and type T, so
// callers test the pointer before they use it.
template <class T> T *child(const QObject *o, const char *name)
{
    return o->findChild<T *>(QLatin1String(name));
}

// A box that is missing counts as not ticked. Whether the box is enabled plays no part here,
// unlike in the undo handlers.
bool ticked(const QObject *o, const char *box)
{
    auto *b = child<QCheckBox>(o, box);
    return b && b->isChecked();
}
} // namespace

void OptionsWindow::setupRestorePage()
{
    auto *group = child<QGroupBox>(this, "grpRestore");
    auto *form = group ? qobject_cast<QFormLayout *>(group->layout()) : nullptr;
    // The list is made only past this point, which is why the other handlers test m_lbxRestore for
    // null.
    if (!form)
        return;
    m_lbxRestore = new QListWidget(group);
    m_lbxRestore->setObjectName(QStringLiteral("lbxRestore"));
    m_lbxRestore->setMinimumHeight(160);
    // Row 0 puts the list above the rows the form already has.
    form->insertRow(0, m_lbxRestore);
    connect(m_lbxRestore, &QListWidget::itemSelectionChanged, this, [this] { cbxRestoreClick(); });
    for (const char *box : {"cbxRestoreDaten", "cbxRestoreIniDatei"})
        if (auto *b = child<QCheckBox>(this, box))
            connect(b, &QCheckBox::toggled, this, [this] { cbxRestoreClick(); });
    for (const char *box : {"cbxUndoDaten", "cbxUndoIniDatei"})
        if (auto *b = child<QCheckBox>(this, box))
            connect(b, &QCheckBox::toggled, this, [this] { cbxUndoClick(); });
    if (auto *b = child<QPushButton>(this, "btnRefreshRestoreList"))
        connect(b, &QPushButton::clicked, this, [this] { btnRefreshRestoreListClick(); });
    if (auto *b = child<QPushButton>(this, "btnRestore"))
        connect(b, &QPushButton::clicked, this, [this] { btnRestoreClick(); });
    if (auto *b = child<QPushButton>(this, "btnRestoreUndo"))
        connect(b, &QPushButton::clicked, this, [this] { btnRestoreUndoClick(); });
    // The signals connected above fire only on a change, so both buttons get their first state by
    // hand.
    cbxRestoreClick();
    cbxUndoClick();
}

void OptionsWindow::btnRefreshRestoreListClick()
{
    if (!m_lbxRestore)
        return;
    m_lbxRestore->clear();
    bool later = false;
    // The lines come oldest first and hold only folders with a dated name; "Undo" in the same
    // place is left out.
    const auto lines =
        restorebackup::DatedBackups(m_store.textValue(QStringLiteral("dirBackup")), ToQDate(now()), &later);
    for (const restorebackup::ListLine &line : lines) {
        auto *item = new QListWidgetItem(line.text, m_lbxRestore);
        // The visible text starts with a weekday and a TAB, so the bare folder name is kept beside
        // it; btnRestoreClick hands that name to Restore.
        item->setData(Qt::UserRole, line.folder);
    }
    // One beep however many folders lie in the future: a backup dated tomorrow sets later, one
    // dated today does not.
    if (later)
        QApplication::beep();
    cbxRestoreClick();
}

QStringList OptionsWindow::RestoreListLines() const
{
    QStringList lines;
    if (m_lbxRestore)
        for (int i = 0; i < m_lbxRestore->count(); ++i)
            lines << m_lbxRestore->item(i)->text();
    return lines;
}

void OptionsWindow::cbxRestoreClick()
{
    auto *b = child<QPushButton>(this, "btnRestore");
    if (!b)
        return;
    // The boxes themselves: a tick reaches this handler before the settings store has it.
    const bool boxes = ticked(this, "cbxRestoreDaten") || ticked(this, "cbxRestoreIniDatei");
    // In a Qt list the current item need not be selected. btnRestoreClick restores the current
    // item, so the button is enabled only when that item is also the one shown as selected.
    b->setEnabled(boxes && m_lbxRestore && m_lbxRestore->currentItem() &&
                  m_lbxRestore->currentItem()->isSelected());
}

void OptionsWindow::cbxUndoClick()
{
    auto *b = child<QPushButton>(this, "btnRestoreUndo");
    auto checked = [this](const char *name) {
        auto *box = child<QCheckBox>(this, name);
        // setUndoFlag disables a box when there is nothing to undo for it, so a tick in a disabled
        // box must not count.
        return box && box->isEnabled() && box->isChecked();
    };
    if (b)
        b->setEnabled(checked("cbxUndoDaten") || checked("cbxUndoIniDatei"));
}

restorebackup::Places OptionsWindow::restorePlaces() const
{
    // The order must match the fields of Places: all three are strings, so a swap would still
    // compile. The backup folder may carry quotes; the restore code strips them.
    return {m_store.textValue(QStringLiteral("dirBackup")), UserDir, UserIniFile};
}

void OptionsWindow::showRestoreOutcome(const restorebackup::Outcome &o)
{
    if (o.refused == restorebackup::Refusal::NoBackupFolder)
        showError(Format(::text(7924), {m_store.textValue(QStringLiteral("dirBackup"))}));
    else if (o.refused == restorebackup::Refusal::Nested)
        showError(::text(7925));
    else if (o.refused == restorebackup::Refusal::NoSource)
        showError(::text(7927));
    // Errors can stand beside a partial success, such as data that failed and a settings file that
    // was restored, so the steps below still run.
    for (const QString &e : o.errors)
        showError(e);
    // A refused tree file does not fail the restore: the one already beside the settings file
    // stays, and iniRestored can still be true.
    if (!o.companionsRefused.isEmpty())
        showError(Format(::text(7926), {o.companionsRefused.join(QStringLiteral(", "))}));
    if (o.iniRestored && OnSettingsFileChanged)
        OnSettingsFileChanged(this);
    for (const QString &name : o.companionsCopied) {
        if (name == QLatin1String("Menu.akt") || name == QLatin1String("Times.akt")) {
            loadTrees();
            (name == QLatin1String("Menu.akt") ? m_treeMarks.menuChanged : m_treeMarks.timesChanged) = true;
            if (OnDisplaySettingsChanged)
                OnDisplaySettingsChanged(this);
        }
    }
    if (o.companionsCopied.contains(QLatin1String("DataKeyFiles.lst")) ||
        o.companionsCopied.contains(QLatin1String("BackupKeyFiles.lst")))
        LoadKeyFileLists();
}

// Unticks the box and records under its name whether an undo is on offer. With enabled false the
// box is greyed out as well, and cbxUndoClick then ignores it.
void OptionsWindow::setUndoFlag(const char *name, bool enabled)
{
    if (auto *b = child<QCheckBox>(this, name)) {
        b->setChecked(false);
        m_store.setBool(QLatin1String(name), enabled);
        b->setEnabled(enabled);
    }
}

void OptionsWindow::btnRestoreClick()
{
    for (const char *name : {"btnRestore", "btnRestoreUndo"})
        if (auto *b = child<QPushButton>(this, name))
            b->setEnabled(false);
    for (const char *name : {"cbxUndoDaten", "cbxUndoIniDatei"})
        if (auto *b = child<QCheckBox>(this, name))
            b->setChecked(false);
    RestartNeeded = false;
    QListWidgetItem *item = m_lbxRestore ? m_lbxRestore->currentItem() : nullptr;
    if (!item)
        return;
    // Both choices are read before the settings behind them are set to false further down; the
    // tests after Restore still need to know what was asked for.
    const bool data = ticked(this, "cbxRestoreDaten");
    const bool ini = ticked(this, "cbxRestoreIniDatei");
    const restorebackup::Outcome o =
        restorebackup::Restore(restorePlaces(), item->data(Qt::UserRole).toString(), data, ini);
    if (o.refused == restorebackup::Refusal::None) {
        if (o.dataRestored)
            SkipDataSave = true; // the data in memory must not overwrite the restored files
        // The undo is offered only if the state was saved and the restore succeeded. With
        // dataUndoSaved true but dataRestored false the flag becomes false, because Restore itself
        // has already tried to put the saved state back.
        if (data)
            setUndoFlag("cbxUndoDaten", o.dataRestored && o.dataUndoSaved);
        if (ini)
            setUndoFlag("cbxUndoIniDatei", o.iniRestored && o.iniUndoSaved);
        // Comes after Restore, which may have replaced the settings file, and after both flags
        // have their new values.
        SaveUndoFlags();
        m_store.setBool(QStringLiteral("cbxRestoreDaten"), false);
        m_store.setBool(QStringLiteral("cbxRestoreIniDatei"), false);
    }
    showRestoreOutcome(o);
    // Both buttons were disabled at the start, so their state is worked out afresh from the boxes
    // and the list.
    cbxRestoreClick();
    cbxUndoClick();
    // Restore sets restartNeeded only when the data folder was restored. After a settings file
    // alone the program runs on with what showRestoreOutcome reloaded.
    if (o.restartNeeded)
        RestartProgram();
}

void OptionsWindow::btnRestoreUndoClick()
{
    if (auto *b = child<QPushButton>(this, "btnRestoreUndo"))
        b->setEnabled(false);
    RestartNeeded = false;
    auto checked = [this](const char *name) {
        auto *box = child<QCheckBox>(this, name);
        return box && box->isEnabled() && box->isChecked();
    };
    // Must be read before the boxes are unticked below.
    const bool data = checked("cbxUndoDaten"), ini = checked("cbxUndoIniDatei");
    const restorebackup::Outcome o = restorebackup::Undo(restorePlaces(), data, ini);
    for (const char *name : {"cbxUndoDaten", "cbxUndoIniDatei"})
        if (auto *b = child<QCheckBox>(this, name))
            b->setChecked(false);
    // Only the part that came back loses its offer. If the data return but the settings file
    // fails, the data box is disabled while the other stays enabled, unticked, for another try.
    if (o.dataRestored) {
        setUndoFlag("cbxUndoDaten", false);
        SkipDataSave = true;
    }
    if (o.iniRestored)
        setUndoFlag("cbxUndoIniDatei", false);
    if (o.dataRestored || o.iniRestored)
        SaveUndoFlags();
    showRestoreOutcome(o);
    cbxUndoClick();
    if (o.restartNeeded)
        RestartProgram();
}

// The flag is set before the close is requested, since the closing window reads it. The close is
// queued, so it runs from the event loop and not inside this call.
void OptionsWindow::RestartProgram()
{
    showInfo(::text(35));
    RestartNeeded = true;
    // The clock window's orderly end sees the flag and starts the program again.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmUhr"))
            QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
}
