// The current-month page of the protocol window: the month grid and its in-place editor,
// its colours and kind counters, editing, copying, pasting and duplicating cells, the
// day-kind menu, the HTML page, and today's corrections sent to the clock as lock commands.

#include "protocol/CurrentMonthPage.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/CellTimes.h"
#include "foundation/Codec1252.h"
#include "foundation/Cp1252Validator.h"
#include "foundation/DateTime.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "protocol/DayKindYear.h"
#include "protocol/DayRows.h"
#include "protocol/FrozenCellsTable.h"
#include "protocol/MonthEditing.h"
#include "protocol/MonthGrid.h"
#include "protocol/MonthGridKeys.h"
#include "protocol/ProtocolPages.h"
#include "protocol/YearGrid.h"
#include "protocol/YearGridView.h"
#include "protocol/YearMarking.h"
#include "settings/MaskEdit.h"

namespace
{

// Counters in the order of DayKindCounts: holiday, working day, other, sick, training,
// home, trip, day off, vacation.
constexpr const char *CounterNames[9] = {"edtFeiertagM", "edtNormalerTagM", "edtSonstM",
                                         "edtKrankM",    "edtSchulungM",    "edtHeimM",
                                         "edtReiseM",    "edtFreierTagM",   "edtUrlaubM"};

// The order is that of lockIndex: the same index picks the word here, the pending mark in sendLock
// and the running text in CancelEdit, so a new lock column must be added in all of these places at
// the same position.
const char *const LockWords[4] = {"ARBEITSBEGINN_LOCK", "PAUSE_LOCK", "ABWESEND_LOCK",
                                  "PLANARBEITSZEIT_LOCK"};

// Maps a grid column to its place in LockWords, or -1 for a column the clock does not keep.
// Callers use ">= 0" as the test for "a change of today's cell here must go to the clock".
int lockIndex(int col)
{
    switch (col) {
    case MonthGrid::colBegin:
        return 0;
    case MonthGrid::colPause:
        return 1;
    case MonthGrid::colAbsent:
        return 2;
    case MonthGrid::colPlanned:
        return 3;
    default:
        return -1;
    }
}

// Hands out a reference so that callers can both read and set the flag of a column. A column
// without a flag gets a shared dummy, which lets BeforeEdit assign for any column without asking
// first.
bool &todayEdited(TodayCellEdits &e, int col)
{
    static bool none = false;
    switch (col) {
    case MonthGrid::colBegin:
        return e.begin;
    case MonthGrid::colPause:
        return e.pause;
    case MonthGrid::colAbsent:
        return e.absent;
    case MonthGrid::colPlanned:
        return e.planned;
    default:
        // Cleared on each request, so a value written to the dummy earlier is never read back for
        // another column.
        none = false;
        return none;
    }
}

// A kind travels as exactly one byte in the drag data. Missing data, an empty payload or a longer
// one gives a null QChar, which the drop code then has to turn down.
QChar droppedKind(const QMimeData *data)
{
    const QByteArray bytes = data ? data->data(QLatin1String(DayKindMime)) : QByteArray();
    return bytes.size() == 1 ? QChar(QLatin1Char(bytes.at(0))) : QChar();
}

} // namespace

// The in-place editor of the month grid: plain text, read whole when the edit ends (a time
// or duration as people write it, whether typed or pasted, at any caret); the note only in
// Windows-1252. The page decides and takes the result.
class MonthCellDelegate : public QStyledItemDelegate
{
public:
    MonthCellDelegate(CurrentMonthPage *p, const MonthGrid &month)
        : QStyledItemDelegate(p), m_p(p), m_month(month)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // BeforeEdit does more than ask: it also remembers the old value and marks the edit as
        // running. Returning no editor makes Qt leave the cell closed.
        if (!m_p->BeforeEdit(index.row(), index.column()))
            return nullptr;
        auto *e = new TMaskEdit(parent); // without a mask: plain text
        e->setFrame(false);
        if (index.column() == MonthGrid::colNote)
            Cp1252Validator::attach(e);
        else
            e->setMaxLength(16);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The text comes from the month itself, not from the table item, and without its padding,
        // so the user does not edit around leading blanks.
        static_cast<QLineEdit *>(editor)->setText(m_month.cell(index.row(), index.column()).trimmed());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // Nothing is written to Qt's model here. AfterEdit puts the value into the month, and Show
        // copies the month back into the items. By the time Qt closes the editor after this
        // commit, AfterEdit has ended the edit, so the closeEditor handler has nothing to undo.
        m_p->AfterEdit(index.row(), index.column(), static_cast<QLineEdit *>(editor)->text());
    }

private:
    CurrentMonthPage *m_p;
    const MonthGrid &m_month;
};

// The widgets must exist before the store's signals are connected and before showUnsaved runs, as
// both work on the grid and buttons that build creates.
CurrentMonthPage::CurrentMonthPage(MonthStore &store, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_store(store), m_month(store.CurrentMonth), m_hooks(std::move(hooks))
{
    build();
    connect(&m_store, &MonthStore::monthChanged, this, &CurrentMonthPage::Show);
    connect(&m_store, &MonthStore::unsavedChanged, this, &CurrentMonthPage::showUnsaved);
    showUnsaved();
}

void CurrentMonthPage::build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    // Kind filters and counters.
    auto *kinds = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(KindButtonNames[i]) + QLatin1Char('M'));
        setTag(b, 1708 + i);
        b->setCheckable(true);
        // Checked before the toggled signal is connected: the initial state must not reach the
        // filterToggled hook as if the user had switched a filter.
        b->setChecked(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_kindButtons[i] = b;
        connect(b, &QToolButton::toggled, this, [this, i](bool on) { m_hooks.filterToggled(i, on); });
        kinds->addWidget(b, 0, i);
    }
    const auto counter = [this](const char *name, QChar kind) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // The kind letter is kept as the tag; eventFilter reads it back to find the filter button
        // that belongs to a dragged counter.
        setTag(e, kind.unicode());
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setFocusPolicy(Qt::NoFocus);
        // A counter is dragged onto a day to give the day its kind.
        e->installEventFilter(this);
        return e;
    };
    // Counters and buttons are ordered differently, so the loops below match them by kind letter
    // instead of by index. A counter whose letter no button has stays out of this row of the
    // layout.
    for (int i = 0; i < 9; ++i)
        m_counters[i] = counter(CounterNames[i], QChar(CounterKinds[i]));
    // Under each button its kind's counter; the working days and today at the end.
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 9; ++c)
            if (CounterKinds[c] == KindLetters[i])
                kinds->addWidget(m_counters[c], 1, i);
    lblHeute = new QLabel(this);
    lblHeute->setObjectName(QStringLiteral("lblHeuteM"));
    setTag(lblHeute, 1706);
    lblHeute->setAlignment(Qt::AlignCenter);
    kinds->addWidget(lblHeute, 0, 8);
    edtHeuteM = new QLineEdit(this);
    edtHeuteM->setObjectName(QStringLiteral("edtHeuteM"));
    edtHeuteM->setReadOnly(true);
    edtHeuteM->setFocusPolicy(Qt::NoFocus);
    kinds->addWidget(edtHeuteM, 1, 8);
    // The callback switches all eight filters at once. setChecked emits toggled only for a button
    // that really changes, so the filter hook runs once for each changed kind and not at all for
    // the others.
    AddKindFilterEnds(this, kinds, 9, m_counters[1], QStringLiteral("M"), [this](bool on) {
        for (QToolButton *k : m_kindButtons)
            k->setChecked(on);
    });
    v->addLayout(kinds);

    // The heading row and the date and weekday columns stay in view while the month scrolls.
    grdAktMonat = new FrozenCellsTable(1, MonthGrid::colDay + 1, this);
    grdAktMonat->setObjectName(QStringLiteral("grdAktMonat"));
    grdAktMonat->setColumnCount(MonthGrid::ColCount);
    grdAktMonat->horizontalHeader()->setVisible(false);
    grdAktMonat->verticalHeader()->setVisible(false);
    grdAktMonat->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAktMonat->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    // setItemDelegate does not take ownership; the page is the delegate's parent and deletes it.
    m_delegate = new MonthCellDelegate(this, m_month);
    grdAktMonat->setItemDelegate(m_delegate);
    // Qt closes the editor after a commit as well as after Escape. AfterEdit has cleared m_editing
    // in the first case, so only an abandoned edit is rolled back here.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        if (m_editing)
            CancelEdit(m_curRow, m_curCol);
    });
    // Runs on each move of the current cell: it clears the extra role data on the cells left
    // behind, remembers the new position, fills in a value being duplicated and redraws, which
    // moves the highlight.
    connect(grdAktMonat, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int oldRow, int oldCol) {
                if (oldRow >= 0 && oldRow < grdAktMonat->rowCount())
                    for (int c : {0, 1})
                        if (auto *it = grdAktMonat->item(oldRow, c))
                            it->setData(Qt::UserRole + 1, QVariant());
                if (auto *h = grdAktMonat->item(0, qMax(oldCol, 0)))
                    h->setData(Qt::UserRole + 1, QVariant());
                // The remembered position stays off the heading row and the date and weekday
                // columns: a move to row 0, column 1 is kept as row 1, column 2, and so is the -1,
                // -1 that Qt reports when no cell is current.
                m_curRow = qMax(row, 1);
                m_curCol = qMax(col, 2);
                // The raw row and column are passed, not the clamped ones, so that passing over
                // the heading or the date column does not write into a neighbouring cell.
                if (m_hasDuplicate)
                    DuplicateInto(row, col);
                Show();
            });
    // Both objects are watched because Qt delivers key and show events to the table, but mouse,
    // wheel, resize and drag events to its viewport.
    grdAktMonat->installEventFilter(this);
    grdAktMonat->viewport()->installEventFilter(this);
    grdAktMonat->viewport()->setAcceptDrops(true);
    // actionTriggered comes from the user working the scroll bar, not from a scrollTo in code.
    // KeepTodayInView can therefore scroll without switching itself off.
    connect(grdAktMonat->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_keepToday = false; });
    // New row heights, for example after a change of font, shift today's row, so it is brought
    // back into view.
    connect(grdAktMonat->verticalHeader(), &QHeaderView::sectionResized, this,
            &CurrentMonthPage::KeepTodayInView);
    MonthGridKeys::Install(
        grdAktMonat,
        {[this] {
             // While an editor is open the key belongs to its text; false reports that the cell
             // was not emptied.
             if (m_editing)
                 return false;
             DeleteCell(grdAktMonat->currentRow(), grdAktMonat->currentColumn());
             return true;
         },
         [this] { CopyCell(); }, [this] { CutCell(); }, [this] { PasteCell(); },
         [this] { return m_hooks.duplicating(); }, [this](bool on) { m_hooks.setDuplicating(on); },
         [this](int row, int col) { DuplicateFrom(row, col); }, [this] { EndDuplicate(); }});
    grdAktMonat->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdAktMonat, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const int row = grdAktMonat->indexAt(p).row();
        // indexAt gives row -1 beside the cells, so this also turns away a click on empty space,
        // along with the heading and the sum rows.
        if (row < 1 || row > m_month.dayCount())
            return;
        // The clicked day becomes current before the menu opens, so the highlight shows which day
        // the menu acts on. The column stays as it was.
        grdAktMonat->setCurrentCell(row, qMax(m_curCol, 2));
        m_hooks.kindMenu(row, grdAktMonat->viewport()->mapToGlobal(p) + QPoint(10, 0));
    });
    v->addWidget(grdAktMonat, 1);

    const PageButtons b = addPageButtons(this, v, QStringLiteral("AktMonat"), [this] {
        const TDateTime today = DateOf(ProtocolNow());
        // The offered period ends yesterday, leaving out the running day: on the 15th it covers
        // the 1st to the 14th.
        if (m_hooks.showWorkTimesExport)
            m_hooks.showWorkTimesExport(EncodeDate(TodayYear, TodayMonth, 1), today - 1);
    });
    btnSaveAktMonat = b.save;
    btnSaveCloseAktMonat = b.saveClose;
    btnResetAktMonat = b.reset;
    connectPageButtons(
        b, this, [this] { return Save(); }, [this] { Reset(); }, [this] { m_hooks.closeWindow(); });
    connect(b.html, &QPushButton::clicked, this, [this] {
        // An empty path means there is no page to show, so nothing is opened.
        const QString path = WriteMonthHtml();
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(b.copy, &QPushButton::clicked, this, [this] {
        CopyGridText(m_month.rowCount(), MonthGrid::ColCount,
                     [this](int r, int c) { return m_month.cell(r, c); });
    });
    for (QPushButton *p : {btnSaveAktMonat, btnSaveCloseAktMonat, btnResetAktMonat})
        p->setEnabled(false);
}

// Connected to the store's signal, so the three buttons follow unsaved edits wherever they were
// made, not only on this page.
void CurrentMonthPage::showUnsaved()
{
    const bool month = m_store.MonthHasUnsavedEdits();
    for (QPushButton *b : {btnSaveAktMonat, btnSaveCloseAktMonat, btnResetAktMonat})
        b->setEnabled(month);
}

// Writes the kind into the store's table for the year and leaves the rest to the kindsChanged
// hook. A day outside the month or a letter that is not a stored kind is ignored; the slot is
// worked out first but used only after that check.
void CurrentMonthPage::SetDayKind(int day, QChar kind)
{
    const int slot = DaySlot(TodayYear, TodayMonth, day);
    if (day < 1 || day > m_month.dayCount() || !IsStoredDayKind(kind))
        return;
    m_store.CurrentYearKinds[TodayMonth][slot] = kind;
    m_hooks.kindsChanged(TodayMonth);
}

// Unlike SetDayKind this needs the year grid too, since ResetDayKind takes it together with the
// kinds to settle the slot.
void CurrentMonthPage::ClearDayKind(int day)
{
    const int slot = DaySlot(TodayYear, TodayMonth, day);
    if (day < 1 || day > m_month.dayCount())
        return;
    ResetDayKind(m_store.CurrentYearGrid, m_store.CurrentYearKinds, TodayMonth, slot);
    m_hooks.kindsChanged(TodayMonth);
}

// ---------------------------------------------------------------------------------------
// Current month

void CurrentMonthPage::recomputeMonth()
{
    // Used after changes to earlier days as well as today's, despite the name of the call.
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
}

bool CurrentMonthPage::Save()
{
    return m_store.SaveCurrentMonth(true, TodayYear, TodayMonth, TodayDay);
}

void CurrentMonthPage::Reset()
{
    // Goes first, so that the month is reloaded and coloured on top of a year that has already
    // been put back.
    if (m_store.YearHasUnsavedEdits())
        m_hooks.resetYear();
    m_store.LoadCurrentMonth();
    // Any edit of today's cells that was under way is dropped, so the refresh below does not treat
    // those cells as being edited.
    m_store.TodayCellEdited = {};
    m_store.ClearMonthChanged();
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    // The reloaded values of today go to the clock window when the row is complete.
    for (const int col : {2, 3, 4, 7})
        if (!m_month.cell(TodayDay, col).trimmed().isEmpty())
            AfterEdit(TodayDay, col, m_month.cell(TodayDay, col));
    // Needed a second time: each AfterEdit above marks the month as changed, and without this a
    // reset would leave the save buttons enabled.
    m_store.ClearMonthChanged();
}

// Gives each day one background by rank: today first, then its kind if that filter is on, then the
// two weekend colours. A kind whose filter is off falls through to the weekend test, and a plain
// day gets an invalid colour, which Show draws as no background.
void CurrentMonthPage::ColourDays()
{
    for (int d = 1; d <= m_month.dayCount(); ++d) {
        QColor back;
        const int slot = DaySlot(TodayYear, TodayMonth, d);
        const QChar kind = m_store.TodayKind(d);
        // The index is one more than the button's position, so only values above 0 may be used as
        // flag - 1; a kind without a filter never reaches the button array.
        const int flag = KindFlagIndex(kind);
        if (d == TodayDay)
            back = DayKindColors[3];
        else if (flag > 0 && m_kindButtons[flag - 1]->isChecked())
            back = DayKindColor(kind);
        else if (slot % 7 == 6)
            back = DayKindColors[1];
        else if (slot % 7 == 0)
            back = DayKindColors[2];
        // A red worked cell keeps its colour: the red is a mark set elsewhere, and Show looks for
        // it to choose white text.
        for (int c = 0; c < MonthGrid::ColCount; ++c)
            if (c != MonthGrid::colWorked || m_month.cellColor(d, c) != QColor(Qt::red))
                m_month.setCellColor(d, c, back);
    }
}

void CurrentMonthPage::CountKinds()
{
    const DayKindCounts counts = CountMonthKinds(m_store.CurrentYearKinds, TodayMonth);
    for (int i = 0; i < 9; ++i)
        m_counters[i]->setText(QString::number(counts[i]));
}

void CurrentMonthPage::Show()
{
    // Returns early before the grid exists and when called again while the cells are being filled,
    // since changing items can set off signals that lead back here.
    if (!grdAktMonat || m_showing)
        return;
    m_showing = true;
    ColourDays();
    CountKinds();
    const int rows = m_month.rowCount();
    if (grdAktMonat->rowCount() != rows)
        grdAktMonat->setRowCount(rows);
    // Only the weight: the rest is the grid's font, which the cells follow (a new font).
    QFont bold;
    bold.setBold(true);
    const QColor buttonFace = palette().color(QPalette::Button);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < MonthGrid::ColCount; ++c) {
            QTableWidgetItem *it = grdAktMonat->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                grdAktMonat->setItem(r, c, it);
            }
            const QString t = m_month.cell(r, c);
            // Text and flags are set only when they differ, which spares the table a change signal
            // and repaint for each untouched cell.
            if (it->text() != t)
                it->setText(t);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Asked anew on each pass because the answer depends on today's day: when the day
            // moves on, another row opens for times.
            if (CellEditable(r, c))
                flags |= Qt::ItemIsEditable;
            if (it->flags() != flags)
                it->setFlags(flags);
            const int align = r == 0 ? Qt::AlignCenter
                              : (c == MonthGrid::colDay || c == MonthGrid::colNote || c == MonthGrid::colDate)
                                  ? Qt::AlignLeft | Qt::AlignVCenter
                                  : Qt::AlignRight | Qt::AlignVCenter;
            it->setTextAlignment(Qt::Alignment(align));
            QColor back = m_month.cellColor(r, c);
            QColor fore;
            if (r == 0 || r >= m_month.sumRow())
                back = buttonFace;
            // Compares the month's own colour and not "back", which may just have been replaced
            // for the sum rows.
            if (c == MonthGrid::colWorked && m_month.cellColor(r, c) == QColor(Qt::red)) {
                fore = Qt::white;
            }
            // The current cell is marked by its row's date and weekday cells and by its column's
            // heading. m_curRow and m_curCol are clamped to 1 and 2, so some position is
            // highlighted even when the table has no current cell.
            const bool highlighted = r > 0 && r < m_month.sumRow() && r == m_curRow && c <= 1;
            const bool headingHighlighted = r == 0 && c == m_curCol;
            if (highlighted || headingHighlighted) {
                back = HighlightColour;
                fore = Qt::white;
            }
            // An invalid colour becomes an empty brush, which clears an earlier colour and lets
            // the table's palette show through.
            it->setBackground(back.isValid() ? QBrush(back) : QBrush());
            it->setForeground(fore.isValid() ? QBrush(fore) : QBrush());
            it->setFont(r == m_month.sumRow() || r == 0 ? bold : QFont());
        }
    }
    QPalette today = edtHeuteM->palette();
    today.setColor(QPalette::Base, DayKindColors[3]);
    edtHeuteM->setPalette(today);
    for (int i = 0; i < 9; ++i) {
        QPalette p = m_counters[i]->palette();
        const QColor kindColour = DayKindColor(QChar(CounterKinds[i]));
        p.setColor(QPalette::Base, kindColour.isValid() ? kindColour : QColor(Qt::white));
        m_counters[i]->setPalette(p);
    }
    m_showing = false;
}

// The grid's columns and rows hold their texts in the font they have now.
void CurrentMonthPage::FitToFont()
{
    // Sizes to the contents first; the widths set below are minimums on top of that, so a month
    // with empty cells still has room for a weekday and for a time such as "000:00:00".
    grdAktMonat->resizeColumnsToContents();
    const QFontMetrics fm(grdAktMonat->font());
    grdAktMonat->setColumnWidth(MonthGrid::colDay,
                                qMax(grdAktMonat->columnWidth(1), fm.horizontalAdvance(u'M') * 3));
    for (int c = MonthGrid::colBegin; c <= MonthGrid::colOvertime; ++c)
        grdAktMonat->setColumnWidth(
            c, qMax(grdAktMonat->columnWidth(c), fm.horizontalAdvance(QStringLiteral("000:00:00")) + 8));
    grdAktMonat->horizontalHeader()->setStretchLastSection(true);
    grdAktMonat->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
}

// Does nothing once the user has scrolled, clicked or pressed a key in the grid, while the grid is
// hidden, or while it has no row for today yet. Showing the grid again turns the behaviour back
// on.
void CurrentMonthPage::KeepTodayInView()
{
    if (!m_keepToday || !grdAktMonat->isVisible() || TodayDay < 1 || TodayDay > m_month.dayCount() ||
        grdAktMonat->rowCount() <= TodayDay)
        return;
    // The date column stays in place: only the rows scroll.
    grdAktMonat->scrollTo(grdAktMonat->model()->index(TodayDay, MonthGrid::colDate));
}

// The one rule for what may be changed; Show, BeforeEdit, delete, cut and paste all ask it. With
// today the 15th, the begin time can be edited in rows 1 to 15, the note in row 20 too, and the
// worked and overtime columns in no row.
bool CurrentMonthPage::CellEditable(int row, int col) const
{
    if (row < 1 || row > m_month.dayCount() || col < MonthGrid::colBegin || col == MonthGrid::colWorked ||
        col == MonthGrid::colOvertime)
        return false;
    // Days after today hold no times yet; their note may be written ahead.
    return row <= TodayDay || col == MonthGrid::colNote;
}

// Must come before AfterEdit or CancelEdit, as it stores the value that a refused or abandoned
// edit is put back to. While cells are being duplicated no edit begins.
bool CurrentMonthPage::BeforeEdit(int row, int col)
{
    if (!CellEditable(row, col) || m_hooks.duplicating())
        return false;
    m_curRow = row;
    m_curCol = col;
    // Marks today's cell as being edited. For a column the clock does not keep, the false goes
    // into the dummy flag.
    if (row == TodayDay)
        todayEdited(m_store.TodayCellEdited, col) = lockIndex(col) >= 0;
    m_valueBeforeEdit = m_month.cell(row, col);
    m_editing = true;
    return true;
}

// Ends an edit without taking its value. Besides Escape, a value that AfterEdit refuses comes
// through here.
void CurrentMonthPage::CancelEdit(int row, int col)
{
    if (row == TodayDay && lockIndex(col) >= 0) {
        // Today's clock-kept cells go back to the running texts and not to the value before the
        // edit, because the clock may have moved on while the editor was open.
        const QString running[4] = {m_store.TodayBeginText, m_store.TodayPauseText, m_store.TodayAbsentText,
                                    m_store.TodayPlannedText};
        m_month.setCell(row, col, running[lockIndex(col)]);
        todayEdited(m_store.TodayCellEdited, col) = false;
    } else if (row >= 1 && row <= m_month.dayCount()) {
        m_month.setCell(row, col, m_valueBeforeEdit);
    }
    m_editing = false;
    Show();
}

// Takes a finished edit, whether from the editor, a paste, a cut or Reset. The value is read and
// possibly refused, then written to the month; after that a time either goes to the clock, leads
// to a recalculation or is merely shown. Returns false when the row is no day or the value was
// refused.
bool CurrentMonthPage::AfterEdit(int row, int col, const QString &value)
{
    if (row < 1 || row > m_month.dayCount())
        return false;
    CellEdit edit = ReadEditedCell(value, col, m_store.Options.decimalHours);
    // The clock keeps today's running times: they can be set, not emptied.
    if (!edit.refused && edit.text.isEmpty() && row == TodayDay && lockIndex(col) >= 0)
        edit = {true, QString(), text(2685)};
    if (edit.refused) {
        // The old value is restored before the message appears, so the user sees the reason next
        // to the cell's valid content.
        CancelEdit(row, col);
        ShowCellRefusal(grdAktMonat, grdAktMonat->model()->index(row, col), edit.reason);
        return false;
    }
    const QString cell = edit.text;
    m_month.setCell(row, col, cell);
    if (col != MonthGrid::colNote) {
        const auto filled = [this, row](int c) { return !m_month.cell(row, c).trimmed().isEmpty(); };
        // There must be enough in the row to reckon with: begin and end, or worked and planned
        // time. A row with only a begin of 8:00 is shown as it stands, without a recalculation.
        const bool complete = (filled(MonthGrid::colBegin) && filled(MonthGrid::colEnd)) ||
                              (filled(MonthGrid::colWorked) && filled(MonthGrid::colPlanned));
        if (complete) {
            // Only today's clock-kept columns are sent as a command; sendLock recalculates
            // afterwards itself, so both branches end with fresh results.
            if (row == TodayDay && lockIndex(col) >= 0)
                sendLock(col, cell);
            else
                recomputeMonth();
        } else {
            Show();
        }
    } else {
        Show();
    }
    // Cleared before the editor closes; otherwise the closeEditor handler would take the accepted
    // value for an abandoned edit and undo it.
    m_editing = false;
    m_store.MarkMonthChanged(MonthStore::CauseMonth);
    return true;
}

void CurrentMonthPage::sendLock(int col, const QString &value)
{
    const int i = lockIndex(col);
    if (i < 0)
        return;
    // Set before the command goes out, so the mark is already in place if an answer arrives during
    // the call.
    m_store.LockPending[i] = true;
    m_hooks.sendCommand(CommandMessage{QLatin1String(LockWords[i]), value});
    // The clock took the value: today's row follows it from now on.
    todayEdited(m_store.TodayCellEdited, col) = false;
    recomputeMonth();
}

// Empties a cell of any editable day but today. It writes to the month directly, without
// BeforeEdit and AfterEdit, so it recalculates and marks the month as changed itself. Today's note
// is left alone here too, while CutCell accepts it.
void CurrentMonthPage::DeleteCell(int row, int col)
{
    if (col == MonthGrid::colWorked || col == MonthGrid::colOvertime || row == TodayDay ||
        !CellEditable(row, col))
        return;
    m_month.setCell(row, col, QString());
    recomputeMonth();
    m_store.MarkMonthChanged(MonthStore::CauseMonth);
}

void CurrentMonthPage::CopyCell()
{
    QGuiApplication::clipboard()->setText(m_month.cell(m_curRow, m_curCol));
}

void CurrentMonthPage::CutCell()
{
    // Of today's cells only the note may be cut, since the clock-kept times cannot be emptied. The
    // check stands before the copy, so a refused cut leaves the clipboard as it was.
    if (!CellEditable(m_curRow, m_curCol) || (m_curRow == TodayDay && m_curCol != MonthGrid::colNote))
        return;
    CopyCell();
    BeforeEdit(m_curRow, m_curCol);
    AfterEdit(m_curRow, m_curCol, QString());
}

void CurrentMonthPage::PasteCell()
{
    const int row = m_curRow, col = m_curCol;
    const QString clip = QGuiApplication::clipboard()->text();
    // The end, worked and overtime handling differs by column, so the accepted ones are listed;
    // the editability and day checks below still apply to them.
    const bool allowedColumn = col == 2 || col == 3 || col == 4 || col == 5 || col == 7 || col == 9;
    if (!allowedColumn || !CellEditable(row, col) || clip.isEmpty() ||
        (row >= TodayDay && col != MonthGrid::colNote))
        return;
    // Checked before an edit is begun: a clipboard text that does not fit leaves the cell and the
    // edit state untouched.
    const CellEdit r = PasteIntoCell(clip, col, m_store.Options.decimalHours);
    if (r.refused) {
        QApplication::beep();
        ShowCellRefusal(grdAktMonat, grdAktMonat->model()->index(row, col), r.reason);
        return;
    }
    // The note must also fit the month file's code page.
    if (col == MonthGrid::colNote && !cp1252::canEncode(r.text)) {
        QApplication::beep();
        return;
    }
    BeforeEdit(row, col);
    AfterEdit(row, col, r.text);
}

// With editing off, clicks and keys only move the current cell, which is what carries the value
// along. The triggers restored here repeat those set in build and must stay in step with them.
void CurrentMonthPage::ShowDuplicating(bool on)
{
    const auto triggers = on ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed;
    grdAktMonat->setEditTriggers(triggers);
}

// Any column from the begin time on may be the source, even a calculated one or a later day; the
// limits on where a value may go are in DuplicateInto.
void CurrentMonthPage::DuplicateFrom(int row, int col)
{
    if (!m_hooks.duplicating() || row < 1 || row > m_month.dayCount() || col < MonthGrid::colBegin)
        return;
    m_duplicateValue = m_month.cell(row, col);
    // A separate flag is needed because an empty cell is a valid source: its empty text then
    // clears the cells it is carried to.
    m_hasDuplicate = true;
}

// Called for each cell the selection moves to. Only days before today are written: on the 15th
// that is rows 1 to 14, for the note as well.
void CurrentMonthPage::DuplicateInto(int row, int col)
{
    if (!m_hasDuplicate || row < 1 || row > m_month.dayCount() || row >= TodayDay ||
        col == MonthGrid::colWorked || col == MonthGrid::colOvertime || col < MonthGrid::colBegin)
        return;
    // An equal cell is left alone, so passing over the source or a matching cell does not mark the
    // month as unsaved.
    if (m_month.cell(row, col) == m_duplicateValue)
        return;
    m_month.setCell(row, col, m_duplicateValue);
    recomputeMonth();
    m_store.MarkMonthChanged(MonthStore::CauseMonth);
}

void CurrentMonthPage::EndDuplicate()
{
    m_hasDuplicate = false;
    m_duplicateValue.clear();
}

QString CurrentMonthPage::WriteMonthHtml()
{
    return WriteMonthGridHtml(m_month, TodayYear, TodayMonth);
}

// The column only has to lie right of the date, as the kind belongs to the whole day. A '-' clears
// the day's kind instead of storing one; true means the kind was taken.
bool CurrentMonthPage::DropKindOnCell(int row, int col, QChar kind)
{
    if (row < 1 || row > m_month.dayCount() || col < 1)
        return false;
    if (kind == u'-')
        ClearDayKind(row);
    else if (IsStoredDayKind(kind))
        SetDayKind(row, kind);
    else
        return false;
    return true;
}

// Serves three things in turn: keeping today in view, dragging counters out, and dropping kinds
// onto days. The first only watches, so those events go on to the grid as usual.
bool CurrentMonthPage::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == grdAktMonat && e->type() == QEvent::Show) {
        // Each time the grid is shown it starts at today again, whatever the user had scrolled to
        // before.
        m_keepToday = true;
        KeepTodayInView();
    } else if (watched == grdAktMonat->viewport() && e->type() == QEvent::Resize) {
        KeepTodayInView();
    } else if ((watched == grdAktMonat && e->type() == QEvent::KeyPress) ||
               (watched == grdAktMonat->viewport() &&
                (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Wheel))) {
        // The user looks elsewhere in the month now.
        m_keepToday = false;
    }
    // The counters drag as the year page's: a kind its filter hides does not.
    for (QLineEdit *counter : m_counters)
        if (watched == counter) {
            // An index of 0 stands for a kind without a filter button; its counter can be dragged
            // at any time.
            const int flag = KindFlagIndex(QChar(ushort(tagOf(counter))));
            return DragKindCounter(counter, e, flag == 0 || m_kindButtons[flag - 1]->isChecked());
        }
    if (watched == grdAktMonat->viewport() &&
        (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop)) {
        auto *d = static_cast<QDropEvent *>(e);
        const QPoint p = d->position().toPoint();
        const QModelIndex at = grdAktMonat->indexAt(p);
        const int row = at.isValid() ? at.row() : -1, col = at.isValid() ? at.column() : -1;
        const QChar kind = droppedKind(d->mimeData());
        // The same conditions as in DropKindOnCell, worked out beforehand so that the pointer
        // shows during the move whether a drop would count.
        const bool onDay =
            (kind == u'-' || IsStoredDayKind(kind)) && row >= 1 && row <= m_month.dayCount() && col >= 1;
        if (e->type() == QEvent::Drop && onDay)
            DropKindOnCell(row, col, kind);
        // DragEnter is accepted even off a day, because Qt sends no move events to a widget that
        // refused the enter. Each move then decides for the cell under the pointer.
        if (onDay || e->type() == QEvent::DragEnter)
            d->acceptProposedAction();
        else
            d->ignore();
        // The event ends here, so the table's own drag handling cannot overrule the answer just
        // given.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
