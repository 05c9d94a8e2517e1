/*
 * Lists the Pos_*.ini files of UserDir in a sortable table and deletes the selected one. When the
 * window becomes active, ScanPositionFiles reads the folder into m_rows, and fill sorts that list
 * and rebuilds the tree from it. After fill, tree row i and m_rows[i] stand for the same file, and
 * selection and deletion rely on this. The sort order is kept in UserIniFile and the column widths
 * in the form position file; both are read in the constructor and written when the window hides or
 * closes.
 */
#include "settings/PositionFilesWindow.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>

#include "foundation/Calendar.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Delay.h"
#include "foundation/FileCopy.h"
#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/Monitors.h"
#include "tools/Switcher.h"

namespace posfiles
{

// Turns a file name into the two texts shown for it. "Pos_1920x1080-1.ini" gives "1920 x 1080" and
// "1"; "Pos_-1920_0_3840_1080-2.ini" gives "-1920,0 --> 3840,1080" and "2".
void ParseName(const QString &name, QString &layout, QString &monitors)
{
    static const QRegularExpression single(QStringLiteral("^Pos_(\\d+)x(\\d+)-(\\d+)\\.ini$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression virtualScreen(
        QStringLiteral("^Pos_(-?\\d+)_(-?\\d+)_(\\d+)_(\\d+)-(\\d+)\\.ini$"),
        QRegularExpression::CaseInsensitiveOption);
    // Cleared first, so that a name fitting neither pattern leaves both texts empty instead of
    // keeping the caller's old values.
    layout.clear();
    monitors.clear();
    if (const auto m = single.match(name); m.hasMatch()) {
        layout = m.captured(1) + QStringLiteral(" x ") + m.captured(2);
        monitors = m.captured(3);
    } else if (const auto v = virtualScreen.match(name); v.hasMatch()) {
        layout = v.captured(1) + u',' + v.captured(2) + QStringLiteral(" --> ") + v.captured(3) + u',' +
                 v.captured(4);
        monitors = v.captured(5);
    }
}

QList<Row> Scan(const QString &dir)
{
    QList<Row> rows;
    // The wildcard is wider than the patterns of ParseName: a file such as "Pos_old.ini" is listed
    // too, with empty layout and monitor columns. Hidden files are included.
    const QFileInfoList files =
        QDir(dir).entryInfoList({QStringLiteral("Pos_*.ini")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : files) {
        Row r;
        r.name = fi.fileName();
        ParseName(r.name, r.layout, r.monitors);
        r.size = fi.size();
        r.date = GetFileDateTime(fi.filePath());
        rows << r;
    }
    return rows;
}

QString SizeText(qint64 size)
{
    QString digits = QString::number(size);
    // Works from the right, so an inserted dot does not shift the places still to come. 1234567
    // becomes 1234.567 at i = 4 and 1.234.567 at i = 1; 123456 stops at i = 0 and gets no leading
    // dot.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return digits;
}

// Returns a negative, zero or positive number like QString::compare. Descending only flips the
// sign, so equal rows stay equal and a stable sort keeps their order in both directions.
int Compare(const Row &a, const Row &b, int column, bool descending)
{
    int r = 0;
    switch (column) {
    case 0:
        r = QString::compare(a.name, b.name);
        break;
    case 1:
        r = QString::compare(a.layout, b.layout, Qt::CaseInsensitive);
        break;
    case 2:
        r = QString::compare(a.monitors, b.monitors, Qt::CaseInsensitive);
        break;
    case 3:
        r = a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
        break;
    default:
        r = a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
        break;
    }
    return descending ? -r : r;
}

// Deletes a file only if its bare name is among those the caller has listed; a name with a slash
// or a directory entry is refused. The result says whether the file is gone at the end, so a
// listed file that had already vanished counts as deleted.
bool DeleteListed(const QString &dir, const QString &name, const QStringList &listed)
{
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String("..") ||
        !listed.contains(name))
        return false;
    const QString path = QDir(dir).filePath(name);
    // The return value of remove is not used: the existence test below decides. The wait ends as
    // soon as the file is gone, and after 21 rounds of Delay(10) at the latest.
    QFile::remove(path);
    // The file system may report the removal a moment late.
    for (int i = 0; i < 21 && QFileInfo::exists(path); ++i)
        Delay(10);
    return !QFileInfo::exists(path);
}

} // namespace posfiles

namespace
{
constexpr int WindowTag = 5390;
// One width per column, in column order. They apply until stored widths are read, and again for a
// column whose stored width is missing or not positive.
const int DefaultWidths[] = {170, 110, 58, 60, 120};
const QString Section = QStringLiteral("Bildschirm");

QLabel *label(QWidget *parent, int tag)
{
    auto *l = new QLabel(parent);
    setTag(l, tag);
    return l;
}
} // namespace

PositionFilesWindow::PositionFilesWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPflege"));
    new TWindowFrame(this, QStringLiteral("Bildschirm"), QSize(560, 350));
    setTag(this, WindowTag);

    auto *grid = new QGridLayout(this);
    edtScreenResolution = new QLineEdit(this);
    edtScreenResolution->setObjectName(QStringLiteral("edtScreenResolution"));
    edtScreenResolution->setReadOnly(true);
    edtMonitore = new QLineEdit(this);
    edtMonitore->setObjectName(QStringLiteral("edtMonitore"));
    edtMonitore->setReadOnly(true);
    edtMonitore->setMaximumWidth(60);
    grid->addWidget(label(this, 5391), 0, 0);
    grid->addWidget(edtScreenResolution, 0, 1);
    grid->addWidget(label(this, 5392), 0, 2);
    grid->addWidget(edtMonitore, 0, 3);
    lstScreenFiles = new QTreeWidget(this);
    lstScreenFiles->setObjectName(QStringLiteral("lstScreenFiles"));
    lstScreenFiles->setColumnCount(5);
    lstScreenFiles->setRootIsDecorated(false);
    lstScreenFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstScreenFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lstScreenFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstScreenFiles->header()->setSectionsClickable(true);
    // With the last column unstretched, the header's length is the plain sum of the column widths,
    // which fill compares with the viewport to see how much is missing.
    lstScreenFiles->header()->setStretchLastSection(false);
    for (int c = 0; c < 5; ++c)
        lstScreenFiles->setColumnWidth(c, DefaultWidths[c]);
    grid->addWidget(lstScreenFiles, 1, 0, 1, 4);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    btnDelete = new QPushButton(this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    setTag(btnDelete, 1115);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    setTag(btnClose, 8403);
    row->addWidget(btnDelete);
    row->addWidget(btnClose);
    grid->addLayout(row, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    connect(lstScreenFiles->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { lstScreenFilesColumnClick(c); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    // The stored widths come first; ReloadTexts then sets the captions, and its fitHeadings widens
    // a restored column that is too narrow for its heading.
    restoreSettings();
    ReloadTexts();
}

PositionFilesWindow::~PositionFilesWindow() = default;

void PositionFilesWindow::ReloadTexts()
{
    TranslateForm(this);
    QStringList captions;
    for (int id = 5393; id <= 5397; ++id)
        captions << text(id);
    lstScreenFiles->setHeaderLabels(captions);
    fitHeadings();
}

void PositionFilesWindow::fitHeadings()
{
    // No heading is cut, in either language or a larger font; a column made wider stays so.
    if (!lstScreenFiles)
        return;
    for (int c = 0; c < lstScreenFiles->columnCount(); ++c)
        lstScreenFiles->setColumnWidth(
            c, std::max(lstScreenFiles->columnWidth(c), lstScreenFiles->header()->sectionSizeHint(c)));
}

// Shows the one shared window, creating it if needed. As closing deletes it, positionFilesWindow
// must read as null afterwards, or the next call would use a deleted object.
void PositionFilesWindow::Open()
{
    if (!positionFilesWindow) {
        positionFilesWindow = new PositionFilesWindow;
        positionFilesWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    positionFilesWindow->show();
    positionFilesWindow->raise();
    positionFilesWindow->activateWindow();
}

void PositionFilesWindow::restoreSettings()
{
    const TMemIniFile settings(UserIniFile);
    // Clamped because the value selects a column: a stored 7 becomes 4, the date column. A SortDir
    // other than 1 counts as ascending.
    ColumnToSort = std::clamp(settings.ReadInteger(Section, QStringLiteral("ColumnToSort"), 0), 0, 4);
    SortDir = settings.ReadInteger(Section, QStringLiteral("SortDir"), 0) == 1 ? 1 : 0;
    if (UserDir.isEmpty())
        return;
    const TMemIniFile pos(FormPosFileName(UserDir));
    for (int c = 0; c < 5; ++c) {
        const int w = pos.ReadInteger(Section, QStringLiteral("Col%1Width").arg(c), DefaultWidths[c]);
        lstScreenFiles->setColumnWidth(c, w > 0 ? w : DefaultWidths[c]);
    }
    fitHeadings();
}

// Writes the sort order and the widths to two separate files, each skipped on its own when its
// path is empty. A normal close runs this twice, from closeEvent and then from hideEvent, with the
// same values.
void PositionFilesWindow::saveSettings()
{
    if (!UserIniFile.isEmpty()) {
        TMemIniFile settings(UserIniFile);
        settings.WriteInteger(Section, QStringLiteral("ColumnToSort"), ColumnToSort);
        settings.WriteInteger(Section, QStringLiteral("SortDir"), SortDir);
        settings.UpdateFile();
    }
    if (UserDir.isEmpty())
        return;
    const QString posFile = FormPosFileName(UserDir);
    if (!FileExistsOrCreate(posFile))
        return;
    TMemIniFile pos(posFile);
    for (int c = 0; c < 5; ++c)
        pos.WriteInteger(Section, QStringLiteral("Col%1Width").arg(c), lstScreenFiles->columnWidth(c));
    pos.UpdateFile();
}

void PositionFilesWindow::ScanPositionFiles()
{
    // Uses the same two text forms as ParseName, so the current screen can be compared by eye with
    // the layout column. With several monitors the origin is part of the text, as it is negative
    // when a monitor lies left of or above the primary one.
    if (platform::MonitorCount() > 1)
        edtScreenResolution->setText(QStringLiteral("%1,%2 --> %3,%4")
                                         .arg(platform::VirtualScreenLeft())
                                         .arg(platform::VirtualScreenTop())
                                         .arg(platform::VirtualScreenWidth())
                                         .arg(platform::VirtualScreenHeight()));
    else
        edtScreenResolution->setText(QStringLiteral("%1 x %2")
                                         .arg(platform::VirtualScreenWidth())
                                         .arg(platform::VirtualScreenHeight()));
    edtMonitore->setText(QString::number(platform::MonitorCount()));
    m_rows = posfiles::Scan(UserDir);
    fill();
}

// Sorts m_rows and rebuilds the tree, then adjusts widths, sort arrow, delete button and
// selection. Since clear() drops the selection, a caller that wants to keep it must restore it
// afterwards, as lstScreenFilesColumnClick does.
void PositionFilesWindow::fill()
{
    // A stable sort leaves equal rows in their previous order: by name after a fresh scan, or by
    // the column sorted before when only a heading was clicked.
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](const posfiles::Row &a, const posfiles::Row &b) {
        return posfiles::Compare(a, b, ColumnToSort, SortDir == 1) < 0;
    });
    lstScreenFiles->clear();
    for (const posfiles::Row &r : std::as_const(m_rows)) {
        auto *item = new QTreeWidgetItem(lstScreenFiles);
        item->setText(0, r.name);
        item->setText(1, r.layout);
        item->setText(2, r.monitors);
        item->setText(3, posfiles::SizeText(r.size));
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(4, FormatDateTime(QStringLiteral("c"), r.date));
    }
    // A column narrower than its texts (stored for another font or scaling) is widened.
    const QFontMetrics fm(lstScreenFiles->font());
    for (int c = 0; c < 5; ++c) {
        // Starts at the present width, so columns only grow. A text 131 pixels wide in a column of
        // 120 needs 131 + 16 = 147.
        int needed = lstScreenFiles->columnWidth(c);
        for (int i = 0; i < lstScreenFiles->topLevelItemCount(); ++i)
            needed = std::max(needed, fm.horizontalAdvance(lstScreenFiles->topLevelItem(i)->text(c)) + 16);
        lstScreenFiles->setColumnWidth(c, needed);
    }
    // At its first size the list shows every column whole: the window grows by what the
    // widened columns need (the dates are the widest texts), as far as the screen allows.
    if (isVisible() && !m_sizeFitted) {
        // Set even when nothing is missing, so this happens once and a size the user chooses later
        // is left alone.
        m_sizeFitted = true;
        // For example, columns of 590 in a viewport of 530 lack 60, so a window 560 wide grows to
        // 620 if the screen has room.
        const int missing = lstScreenFiles->header()->length() - lstScreenFiles->viewport()->width();
        if (missing > 0) {
            int wanted = width() + missing;
            if (const QScreen *s = screen())
                wanted = std::min(wanted, s->availableGeometry().width());
            resize(wanted, height());
            layout()->activate();
        }
    }
    // The arrow is display only. The tree's own sorting stays off, since it would reorder the
    // items without m_rows and break the match of the indexes.
    lstScreenFiles->header()->setSortIndicatorShown(true);
    lstScreenFiles->header()->setSortIndicator(ColumnToSort,
                                               SortDir == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    const int count = lstScreenFiles->topLevelItemCount();
    // An empty list disables the button and ends here, as there is no row to select.
    btnDelete->setEnabled(count > 0);
    if (count == 0)
        return;
    int row = 0;
    // After a deletion the selection stays at the same position, or moves to the new last row:
    // with row 4 of five files deleted, count is 4 and min(4, 3) selects row 3.
    if (m_shownOnce && m_lastDeleted >= 0)
        row = std::min(m_lastDeleted, count - 1);
    lstScreenFiles->setFocus();
    lstScreenFiles->setCurrentItem(lstScreenFiles->topLevelItem(row));
}

void PositionFilesWindow::lstScreenFilesColumnClick(int column)
{
    // A second click on the same heading reverses the order; a different heading starts ascending.
    if (column == ColumnToSort)
        SortDir = SortDir == 1 ? 0 : 1;
    else {
        ColumnToSort = column;
        SortDir = 0;
    }
    // The file is remembered by name because its row number changes with the sort, and fill
    // selects a row by position.
    const QString current = selectedRow() >= 0 ? m_rows[selectedRow()].name : QString();
    fill();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name == current)
            lstScreenFiles->setCurrentItem(lstScreenFiles->topLevelItem(i));
}

QStringList PositionFilesWindow::shownNames() const
{
    QStringList names;
    for (int i = 0; i < lstScreenFiles->topLevelItemCount(); ++i)
        names << lstScreenFiles->topLevelItem(i)->text(0);
    return names;
}

// Gives the index into both the tree and m_rows, or -1 when no row is selected.
int PositionFilesWindow::selectedRow() const
{
    const QList<QTreeWidgetItem *> sel = lstScreenFiles->selectedItems();
    return sel.size() == 1 ? lstScreenFiles->indexOfTopLevelItem(sel.first()) : -1;
}

// ConfirmHook, when set, answers in place of the message box. In the box No is the default button,
// so pressing Enter at once deletes nothing.
bool PositionFilesWindow::ConfirmDeleteCurrent()
{
    if (ConfirmHook)
        return ConfirmHook(text(34));
    return QMessageBox::question(this, windowTitle(), text(34), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void PositionFilesWindow::btnDeleteClick()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_rows.size())
        return;
    btnDelete->setEnabled(false);
    // Noted before the question, so that the scan at the end selects this row again even if the
    // user declines.
    m_lastDeleted = row;
    // Copied before the question is asked: when the message box closes, this window can become
    // active again, and changeEvent then replaces m_rows, so the row number may no longer fit.
    const QString name = m_rows[row].name;
    // The file that FormPosFileName names is the only one that needs a confirmation; the others
    // are deleted without a question.
    const bool current = QFileInfo(FormPosFileName(UserDir)).fileName() == name;
    if (!current || ConfirmDeleteCurrent()) {
        // Built after the question from the rows as they are now, so a file that a rescan has
        // dropped in the meantime is refused by DeleteListed.
        QStringList listed;
        for (const posfiles::Row &r : std::as_const(m_rows))
            listed << r.name;
        posfiles::DeleteListed(UserDir, name, listed);
    }
    // Enabled before the scan, because fill disables the button again if the last file is gone.
    // The scan also shows whether the deletion worked, as its result is not used here.
    btnDelete->setEnabled(true);
    ScanPositionFiles();
}

void PositionFilesWindow::btnCloseClick()
{
    close();
}

void PositionFilesWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_shownOnce = true;
    // Spontaneous events come from the window system, such as restoring a minimised window. Only a
    // show or hide by the program itself changes the entry in selectorWindow, so hideEvent makes
    // the same distinction.
    if (!e->spontaneous() && selectorWindow)
        selectorWindow->RegisterWindow(WindowTag);
}

void PositionFilesWindow::hideEvent(QHideEvent *e)
{
    if (!e->spontaneous()) {
        if (selectorWindow)
            selectorWindow->UnregisterWindow(WindowTag);
        saveSettings();
    }
    QWidget::hideEvent(e);
}

void PositionFilesWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        ReloadTexts();
    if (e->type() == QEvent::FontChange)
        fitHeadings();
    // ActivationChange is also sent when the window loses activation; isActiveWindow() leaves only
    // the gain.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || Terminating)
        return;
    // Scanning at each activation picks up files that were added or removed while another window
    // was in use.
    ScanPositionFiles();
    // The pointer jumps to the close button at the first activation only; later ones leave the
    // mouse where it is.
    if (!m_activatedOnce) {
        m_activatedOnce = true;
        QCursor::setPos(btnClose->mapToGlobal(btnClose->rect().center()));
    }
    if (selectorWindow)
        selectorWindow->MoveWindowToTop(WindowTag);
}

void PositionFilesWindow::closeEvent(QCloseEvent *e)
{
    saveSettings();
    QWidget::closeEvent(e);
}

void PositionFilesWindow::keyPressEvent(QKeyEvent *e)
{
    // The Delete key acts only once a key was let go in the window, so that a key still
    // held from elsewhere deletes nothing.
    if (e->key() == Qt::Key_Delete && m_keyReleased) {
        // Cleared before the deletion, so a further Delete needs another key release first.
        m_keyReleased = false;
        btnDeleteClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PositionFilesWindow::keyReleaseEvent(QKeyEvent *e)
{
    // The release of any key counts, not just Delete, and the flag stays set until a deletion uses
    // it up.
    m_keyReleased = true;
    QWidget::keyReleaseEvent(e);
}
