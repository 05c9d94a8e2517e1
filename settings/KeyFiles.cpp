/*
 * Keeps the key file rows of a volume in a list file and lets the user edit them, along with the
 * VeraCrypt mount settings, in two dialogs. The dialogs do not touch the list files: data goes in
 * through setRows or setValues and comes back through rows or values, and loading and saving are
 * left to the caller. Both dialogs delete themselves on closing, so a result has to be fetched
 * before that, for example when accepted is signalled. Captions come from the tags set in the
 * constructors, which ReloadTexts turns into text.
 */
#include "settings/KeyFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/SwitcherEntry.h"

namespace keyfiles
{

// Every volume number other than 2 gives the data list. "C:/Cfg/a.ini" with volume 2 gives
// "C:/Cfg/BackupKeyFiles.lst".
QString ListFileName(const QString &iniFile, int volume)
{
    return QFileInfo(iniFile).absolutePath() + u'/' +
           (volume == 2 ? QStringLiteral("BackupKeyFiles.lst") : QStringLiteral("DataKeyFiles.lst"));
}

// A failed read and an empty list both return no rows; only result tells them apart. A caller that
// means to save later should look at it, or a failed read ends in an empty list being written.
QStringList Load(const QString &fileName, ListFileResult *result)
{
    ListViewData list;
    const ListFileResult r = LoadListView(list, fileName, true);
    if (result)
        *result = r;
    QStringList rows;
    if (r.ok())
        for (const ListViewItem &item : std::as_const(list.items))
            rows << item.caption;
    return rows;
}

// Each row becomes the caption of an item, the one part Load reads back. The last argument is the
// same as in Load, so that both treat the file alike.
ListFileResult Save(const QString &fileName, const QStringList &rows)
{
    ListViewData list;
    for (const QString &row : rows) {
        ListViewItem item;
        item.caption = row;
        list.items.append(item);
    }
    return SaveListView(list, fileName, true);
}

} // namespace keyfiles

namespace
{
// The button has no caption yet; TranslateForm gives it one from the tag.
QPushButton *button(QWidget *parent, const char *name, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    setTag(b, tag);
    return b;
}

// The height of such a label depends on its width, which is why the dialog calls
// FitHeightToWrappedLines.
QLabel *wrapped(QWidget *parent, int tag)
{
    auto *l = new QLabel(parent);
    l->setWordWrap(true);
    setTag(l, tag);
    return l;
}
} // namespace

KeyFilesDialog::KeyFilesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKeyFiles"));
    new TWindowFrame(this, QStringLiteral("KeyFiles"), QSize(550, 305));
    new TSwitcherEntry(this);
    // The two explanations below the list wrap at the dialog's width.
    FitHeightToWrappedLines(this);
    setTag(this, 5100);
    // Once the dialog is gone, a QPointer to it, such as keyFilesDialog, turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *grid = new QGridLayout(this);
    lstKeyFiles = new QTreeWidget(this);
    lstKeyFiles->setObjectName(QStringLiteral("lstKeyFiles"));
    lstKeyFiles->setColumnCount(1);
    lstKeyFiles->setRootIsDecorated(false);
    lstKeyFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstKeyFiles->header()->setStretchLastSection(true);
    // The list spans five rows: four hold the buttons, and the fifth takes the spare height so
    // that the buttons stay together at the top.
    grid->addWidget(lstKeyFiles, 0, 0, 5, 1);
    btnAddFiles = button(this, "btnAddFiles", 7641);
    btnAddPath = button(this, "btnAddPath", 7642);
    btnRemove = button(this, "btnRemove", 7643);
    btnRemoveAll = button(this, "btnRemoveAll", 7644);
    grid->addWidget(btnAddFiles, 0, 1);
    grid->addWidget(btnAddPath, 1, 1);
    grid->addWidget(btnRemove, 2, 1);
    grid->addWidget(btnRemoveAll, 3, 1);
    grid->setRowStretch(4, 1);
    grid->addWidget(wrapped(this, 5107), 5, 0, 1, 2);
    grid->addWidget(wrapped(this, 5108), 6, 0, 1, 2);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    btnOK = button(this, "btnOK", 1101);
    btnOK->setDefault(true);
    btnAbbrechen = button(this, "btnAbbrechen", 1102);
    row->addWidget(btnOK);
    row->addWidget(btnAbbrechen);
    grid->addLayout(row, 7, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    // A cancelled file dialog returns an empty list, for which addFiles adds nothing.
    connect(btnAddFiles, &QPushButton::clicked, this,
            [this] { addFiles(QFileDialog::getOpenFileNames(this, text(5110), QString(), text(7645))); });
    connect(btnAddPath, &QPushButton::clicked, this,
            [this] { addPath(BrowseForFolderFrom(CSIDL_DRIVES, text(5109))); });
    connect(btnRemove, &QPushButton::clicked, this, &KeyFilesDialog::removeSelected);
    connect(btnRemoveAll, &QPushButton::clicked, this, &KeyFilesDialog::removeAll);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstKeyFiles, &QTreeWidget::itemSelectionChanged, this, &KeyFilesDialog::updateButtons);
    // Comes after all widgets are made, because TranslateForm can only reach those that exist.
    ReloadTexts();
    updateButtons();
}

void KeyFilesDialog::ReloadTexts()
{
    TranslateForm(this);
    // The column header is no widget with a tag of its own, so its text is set by hand.
    lstKeyFiles->setHeaderLabels({text(5101)});
}

// Replaces the rows. They pass through addFiles, which drops empty ones: "a", "", "b" comes back
// from rows() as "a", "b".
void KeyFilesDialog::setRows(const QStringList &rows)
{
    lstKeyFiles->clear();
    addFiles(rows);
}

QStringList KeyFilesDialog::rows() const
{
    QStringList r;
    for (int i = 0; i < lstKeyFiles->topLevelItemCount(); ++i)
        r << lstKeyFiles->topLevelItem(i)->text(0);
    return r;
}

// Empty names are skipped, but a file added twice appears twice. The tree owns the new items.
void KeyFilesDialog::addFiles(const QStringList &files)
{
    for (const QString &f : files)
        if (!f.isEmpty())
            lstKeyFiles->addTopLevelItem(new QTreeWidgetItem(QStringList{f}));
    updateButtons();
}

void KeyFilesDialog::addPath(const QString &folder)
{
    addFiles({folder});
}

// Acts only on exactly one selected row, the same condition under which updateButtons enables the
// button. Deleting an item also takes it out of the tree.
void KeyFilesDialog::removeSelected()
{
    if (lstKeyFiles->selectedItems().size() == 1)
        delete lstKeyFiles->selectedItems().first();
    updateButtons();
}

void KeyFilesDialog::removeAll()
{
    lstKeyFiles->clear();
    updateButtons();
}

// btnRemoveAll depends on the number of rows, which the selection signal does not report, so the
// methods that change the rows call this themselves.
void KeyFilesDialog::updateButtons()
{
    btnRemove->setEnabled(lstKeyFiles->selectedItems().size() == 1);
    btnRemoveAll->setEnabled(lstKeyFiles->topLevelItemCount() > 0);
}

VeraCryptDialog::VeraCryptDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVCSettings"));
    new TWindowFrame(this, QStringLiteral("VeraCryptSettings"), QSize(440, 151));
    new TSwitcherEntry(this);
    setTag(this, 5330);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *grid = new QGridLayout(this);
    auto *lblPrf = new QLabel(this);
    setTag(lblPrf, 7216);
    cbbVCHashPRF = new QComboBox(this);
    cbbVCHashPRF->setObjectName(QStringLiteral("cbbVCHashPRF"));
    lblPrf->setBuddy(cbbVCHashPRF);
    grid->addWidget(lblPrf, 0, 0);
    grid->addWidget(cbbVCHashPRF, 0, 1);
    auto check = [this](const char *name, int tag) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(name));
        setTag(c, tag);
        return c;
    };
    cbxVCTrueCryptModus = check("cbxVCTrueCryptModus", 5340);
    cbxVCPIM = check("cbxVCPIM", 5341);
    edtVCPIM = new QLineEdit(this);
    edtVCPIM->setObjectName(QStringLiteral("edtVCPIM"));
    edtVCPIM->setEchoMode(QLineEdit::Password);
    // Allows nothing or up to ten digits. Ten digits such as 9999999999 exceed a 32-bit int, and
    // the PIM is passed on as text.
    edtVCPIM->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), this));
    cbxVCWechselmedium = check("cbxVCWechselmedium", 5342);
    cbxVCHeaderSicherung = check("cbxVCHeaderSicherung", 5343);
    grid->addWidget(cbxVCTrueCryptModus, 1, 0, 1, 2);
    grid->addWidget(cbxVCPIM, 2, 0);
    grid->addWidget(edtVCPIM, 2, 1);
    grid->addWidget(cbxVCWechselmedium, 3, 0, 1, 2);
    grid->addWidget(cbxVCHeaderSicherung, 4, 0, 1, 2);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = button(this, "btnOK", 1101);
    ok->setDefault(true);
    auto *cancel = button(this, "btnAbbrechen", 1102);
    row->addWidget(ok);
    row->addWidget(cancel);
    grid->addLayout(row, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes only from the user, unlike toggled, so setValues does not move the focus when
    // it checks the box.
    connect(cbxVCPIM, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            edtVCPIM->setFocus();
    });
    ReloadTexts();
}

void VeraCryptDialog::ReloadTexts()
{
    TranslateForm(this);
    // clear() resets the index, so the choice is saved first. On the first call it is -1 and
    // becomes 0.
    const int chosen = cbbVCHashPRF->currentIndex();
    cbbVCHashPRF->clear();
    // The order of the texts must match VCMountSettings::hash: 5331 is index 0, 5333 is index 2.
    for (int id = 5331; id <= 5335; ++id)
        cbbVCHashPRF->addItem(text(id));
    cbbVCHashPRF->setCurrentIndex(qMax(0, chosen));
}

void VeraCryptDialog::setValues(const VCMountSettings &v)
{
    // A hash outside the list falls back to 0; with five entries a 7 does so too. The constructor
    // has already filled the box.
    cbbVCHashPRF->setCurrentIndex(v.hash >= 0 && v.hash < cbbVCHashPRF->count() ? v.hash : 0);
    cbxVCTrueCryptModus->setChecked(v.trueCryptMode);
    cbxVCPIM->setChecked(v.usePim);
    edtVCPIM->setText(v.pim);
    cbxVCWechselmedium->setChecked(v.removable);
    cbxVCHeaderSicherung->setChecked(v.headerBackup);
}

VCMountSettings VeraCryptDialog::values() const
{
    VCMountSettings v;
    v.hash = qMax(0, cbbVCHashPRF->currentIndex());
    v.trueCryptMode = cbxVCTrueCryptModus->isChecked();
    v.usePim = cbxVCPIM->isChecked();
    // Returned even when usePim is off, so a reader must check usePim first.
    v.pim = edtVCPIM->text();
    v.removable = cbxVCWechselmedium->isChecked();
    v.headerBackup = cbxVCHeaderSicherung->isChecked();
    return v;
}
