// The current-month page of the protocol window: the month grid and its in-place editor,
// its colours and kind counters, editing, copying, pasting and duplicating cells, the
// day-kind menu, the HTML page, and today's corrections sent to the clock as lock commands.

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/Codec1252.h"
#include "foundation/Cp1252Validator.h"
#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "protocol/HtmlPage.h"
#include "protocol/MonthEditing.h"
#include "protocol/MonthGridKeys.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolPages.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearGridView.h"
#include "protocol/YearOverviewPage.h"
#include "settings/MaskEdit.h"

namespace
{

// Counters in the order of DayKindCounts: holiday, working day, other, sick, training,
// home, trip, day off, vacation.
constexpr const char *CounterNames[9] = {"edtFeiertagM", "edtNormalerTagM", "edtSonstM",
                                         "edtKrankM",    "edtSchulungM",    "edtHeimM",
                                         "edtReiseM",    "edtFreierTagM",   "edtUrlaubM"};

// Entry i of the menu carries KindLetters[i], so the order here must follow that table; a swapped
// pair would make an entry set another kind than its name says.
constexpr const char *MenuNames[8] = {"mnuFeiertag",   "mnuUrlaub",   "mnuFreierTag", "mnuReise",
                                      "mnuHeimarbeit", "mnuSchulung", "mnuKrank",     "mnuSonst"};
// Indexed by lockIndex, so the order must stay begin, pause, absent, planned.
const char *const LockWords[4] = {"ARBEITSBEGINN_LOCK", "PAUSE_LOCK", "ABWESEND_LOCK",
                                  "PLANARBEITSZEIT_LOCK"};

// Gives the columns that today's lock commands cover one common index: it picks the word in
// LockWords, the flag in m_store.LockPending and the running text in CancelEdit. Columns without a
// lock command, such as the end time or the note, give -1, which callers test before they index.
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

// Returns a reference so that the caller can read or assign the flag of a column. Columns without
// a flag get a shared dummy, which lets BeforeEdit assign without testing the column first.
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
        // The dummy outlives the call, so it is reset here; otherwise a value assigned by an
        // earlier caller would show up for an unrelated column.
        none = false;
        return none;
    }
}

} // namespace

// The in-place editor of the month grid: a masked edit for times and durations, a plain
// one (Windows-1252 only) for the note; the window decides and takes the result.
class MonthCellDelegate : public QStyledItemDelegate
{
public:
    // The window is also the QObject parent, so it deletes the delegate and m_w stays valid as
    // long as the delegate exists.
    MonthCellDelegate(ProtocolWindow *w) : QStyledItemDelegate(w), m_w(w) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // BeforeEdit does more than ask: it records the cell, its old value and the editing state.
        // A null editor tells the view that no edit starts.
        if (!m_w->BeforeEdit(index.row(), index.column()))
            return nullptr;
        auto *e = new TMaskEdit(parent);
        e->setFrame(false);
        // BeforeEdit has already refused rows that are not days, so an empty mask here comes from
        // the column and means free text.
        const QString mask = m_w->EditMask(index.row(), index.column());
        if (mask.isEmpty())
            Cp1252Validator::attach(e);
        else
            e->setEditMask(mask, FormatSettings.TimeSeparator);
        return e;
    }
    // The text comes from CurrentMonth, not from the table item, because the table is just a
    // display of that model.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *e = static_cast<TMaskEdit *>(editor);
        const QString t = m_w->CurrentMonth.cell(index.row(), index.column());
        if (e->isMasked())
            e->setMaskText(t);
        else
            e->setText(t);
    }
    // Bypasses the item model: AfterEdit normalises the text, stores it in CurrentMonth and
    // redraws the table from there. Writing to the item directly would be undone by the next
    // showMonth.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *e = static_cast<TMaskEdit *>(editor);
        m_w->AfterEdit(index.row(), index.column(), e->isMasked() ? e->maskText() : e->text());
    }

private:
    ProtocolWindow *m_w;
};

// The year page's kind buttons must exist before this runs, since each month button copies its
// starting state from its counterpart there.
QWidget *ProtocolWindow::buildCurrentMonthPage()
{
    auto *v = new QVBoxLayout(tabAktMonat);

    // Kind filters and counters.
    auto *kinds = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        auto *b = new QToolButton(tabAktMonat);
        b->setObjectName(QLatin1String(KindButtonNames[i]) + QLatin1Char('M'));
        setTag(b, 1708 + i);
        b->setCheckable(true);
        b->setChecked(m_kindButtonsYear[i]->isChecked());
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_kindButtonsMonth[i] = b;
        // The filter state is passed on to the year page. QToolButton emits toggled just on a real
        // change, so a state that is handed back unchanged cannot start a loop.
        connect(b, &QToolButton::toggled, this, [this, i](bool on) { m_kindButtonsYear[i]->setChecked(on); });
        kinds->addWidget(b, 0, i);
    }
    // The counter's tag is the character code of its kind, which ties the field to the kind it
    // stands for. It takes no focus and no typing; it serves as display and drag source.
    const auto counter = [this](const char *name, QChar kind) {
        auto *e = new QLineEdit(tabAktMonat);
        e->setObjectName(QLatin1String(name));
        setTag(e, kind.unicode());
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setFocusPolicy(Qt::NoFocus);
        // A counter is dragged onto a day to give the day its kind.
        e->installEventFilter(this);
        return e;
    };
    // CounterKinds and CounterNames share the order of DayKindCounts, so countMonthKinds can fill
    // the fields by plain index.
    for (int i = 0; i < 9; ++i)
        m_monthCounters[i] = counter(CounterNames[i], QChar(CounterKinds[i]));
    // Under each button its kind's counter; the working days and today at the end.
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 9; ++c)
            if (CounterKinds[c] == KindLetters[i])
                kinds->addWidget(m_monthCounters[c], 1, i);
    lblHeute = new QLabel(tabAktMonat);
    lblHeute->setObjectName(QStringLiteral("lblHeuteM"));
    setTag(lblHeute, 1706);
    lblHeute->setAlignment(Qt::AlignCenter);
    kinds->addWidget(lblHeute, 0, 8);
    edtHeuteM = new QLineEdit(tabAktMonat);
    edtHeuteM->setObjectName(QStringLiteral("edtHeuteM"));
    edtHeuteM->setReadOnly(true);
    edtHeuteM->setFocusPolicy(Qt::NoFocus);
    kinds->addWidget(edtHeuteM, 1, 8);
    // The callback switches the year page's buttons, not those of this page, so a switch for all
    // kinds starts from the same place as the single filters end.
    AddKindFilterEnds(tabAktMonat, kinds, 9, m_monthCounters[1], QStringLiteral("M"), [this](bool on) {
        for (QToolButton *k : m_kindButtonsYear)
            k->setChecked(on);
    });
    v->addLayout(kinds);

    grdAktMonat = new QTableWidget(tabAktMonat);
    grdAktMonat->setObjectName(QStringLiteral("grdAktMonat"));
    grdAktMonat->setColumnCount(MonthGrid::ColCount);
    grdAktMonat->horizontalHeader()->setVisible(false);
    grdAktMonat->verticalHeader()->setVisible(false);
    grdAktMonat->setSelectionMode(QAbstractItemView::SingleSelection);
    // SetDuplicating takes these triggers away and later sets the same three again, so a change
    // here must be made there too.
    grdAktMonat->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    m_delegate = new MonthCellDelegate(this);
    grdAktMonat->setItemDelegate(m_delegate);
    // Qt sends closeEditor after a commit as well as after Escape. On a commit setModelData has
    // already run AfterEdit, which cleared m_editing, so CancelEdit runs just for an edit that was
    // given up.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        if (m_editing)
            CancelEdit(m_curRow, m_curCol);
    });
    connect(grdAktMonat, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int oldRow, int oldCol) {
                // The old row is -1 when there was no current cell, and it can lie past the end
                // after the table shrank, hence both bounds.
                if (oldRow >= 0 && oldRow < grdAktMonat->rowCount())
                    for (int c : {0, 1})
                        if (auto *it = grdAktMonat->item(oldRow, c))
                            it->setData(Qt::UserRole + 1, QVariant());
                if (auto *h = grdAktMonat->item(0, qMax(oldCol, 0)))
                    h->setData(Qt::UserRole + 1, QVariant());
                // The heading row and the first two columns are not remembered as the current
                // cell: a move to row 0, column 0 is kept as row 1, column 2. Copying, cutting and
                // pasting work on this remembered cell.
                m_curRow = qMax(row, 1);
                m_curCol = qMax(col, 2);
                // Gets the unclamped position, so that moving onto the heading is refused by
                // DuplicateInto instead of filling day 1. It runs before showMonth so that the new
                // value is drawn in the same pass.
                if (m_hasDuplicate)
                    DuplicateInto(row, col);
                showMonth();
            });
    // Mouse and drop events of a table arrive at its viewport, so the filter and the drop
    // permission belong there and not on the table itself.
    grdAktMonat->viewport()->installEventFilter(this);
    grdAktMonat->viewport()->setAcceptDrops(true);
    MonthGridKeys::Install(
        grdAktMonat, {[this] {
                          // While an editor is open the handler deletes nothing and reports false,
                          // so the cell under the editor is not emptied.
                          if (m_editing)
                              return false;
                          DeleteCell(grdAktMonat->currentRow(), grdAktMonat->currentColumn());
                          return true;
                      },
                      [this] { CopyCell(); }, [this] { CutCell(); }, [this] { PasteCell(); },
                      [this] { return m_duplicating; }, [this](bool on) { SetDuplicating(on); },
                      [this](int row, int col) { DuplicateFrom(row, col); }, [this] { EndDuplicate(); }});
    grdAktMonat->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdAktMonat, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // rowAt gives -1 below the last row; popupAt refuses that value, so no check is needed
        // here.
        const int row = grdAktMonat->rowAt(p.y());
        popupAt(row, grdAktMonat->viewport()->mapToGlobal(p) + QPoint(10, 0));
    });
    v->addWidget(grdAktMonat, 1);

    popupProtokoll = new QMenu(this);
    popupProtokoll->setObjectName(QStringLiteral("popupProtokoll"));
    for (int i = 0; i < 8; ++i) {
        QAction *a = popupProtokoll->addAction(QString());
        a->setObjectName(QLatin1String(MenuNames[i]));
        setTag(a, 3501 + i);
        a->setCheckable(true);
        const QChar kind(KindLetters[i]);
        // Handles the menu for three grids. A day of at least 1 means the month grid; otherwise
        // m_popupCol and m_popupRow name a cell of a year grid and m_popupOverview says which one.
        // Qt flips the check mark before triggered arrives, so isChecked is already the new state:
        // clicking the marked kind again takes it away.
        connect(a, &QAction::triggered, this, [this, a, kind] {
            if (m_popupDay < 1) {
                // In the year grids an unchecked kind is passed on as '-', while the month grid
                // has ClearDayKind for it.
                const QChar k = a->isChecked() ? kind : QChar(u'-');
                if (m_popupCol > 0 && m_popupOverview)
                    m_overview->SetDayKind(m_popupCol, m_popupRow, k);
                else if (m_popupCol > 0)
                    SetYearDayKind(m_popupCol, m_popupRow, k);
                return;
            }
            if (!a->isChecked())
                ClearDayKind(m_popupDay);
            else
                SetDayKind(m_popupDay, kind);
        });
    }

    const PageButtons b = addPageButtons(tabAktMonat, v, QStringLiteral("AktMonat"), [this] {
        // The export runs from the first of the month to yesterday, leaving out today: on the 15th
        // it covers days 1 to 14.
        const TDateTime today = DateOf(ProtocolNow());
        ShowExport(ExportWorkTimes, EncodeDate(TodayYear, TodayMonth, 1), today - 1);
    });
    btnSaveAktMonat = b.save;
    btnSaveCloseAktMonat = b.saveClose;
    btnCloseAktMonat = b.close;
    btnResetAktMonat = b.reset;
    btnHtmlAktMonat = b.html;
    btnCopyAktMonat = b.copy;
    connect(btnSaveAktMonat, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(btnSaveCloseAktMonat, &QPushButton::clicked, this, [this] {
        // A failed save keeps the window open with its edits.
        if (saveAll())
            hide();
    });
    connect(btnCloseAktMonat, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(btnResetAktMonat, &QPushButton::clicked, this, [this] { resetClicked(); });
    connect(btnHtmlAktMonat, &QPushButton::clicked, this, [this] {
        const QString path = WriteMonthHtml();
        // An empty path means that there is no page to show, so nothing is opened.
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(btnCopyAktMonat, &QPushButton::clicked, this, [this] {
        // Copies from the model with heading and sum rows, so the highlight colours and any open
        // editor play no part.
        CopyGridText(CurrentMonth.rowCount(), MonthGrid::ColCount,
                     [this](int r, int c) { return CurrentMonth.cell(r, c); });
    });
    for (QPushButton *b : {btnSaveAktMonat, btnSaveCloseAktMonat, btnResetAktMonat})
        b->setEnabled(false);
    return tabAktMonat;
}

// Stores the kind in the year's table, which the month grid and its counters read too, so one
// assignment serves both pages. A day outside the month or a kind that cannot be stored changes
// nothing.
void ProtocolWindow::SetDayKind(int day, QChar kind)
{
    const int slot = DaySlot(TodayYear, TodayMonth, day);
    if (day < 1 || day > CurrentMonth.dayCount() || !IsStoredDayKind(kind))
        return;
    CurrentYearKinds[TodayMonth][slot] = kind;
    // Must follow the assignment, since it passes on the month whose stored kinds are now
    // different.
    yearDayChanged(TodayMonth);
}

// Leaves the new value to ResetDayKind, which also gets the year grid, instead of writing a fixed
// letter into the slot.
void ProtocolWindow::ClearDayKind(int day)
{
    const int slot = DaySlot(TodayYear, TodayMonth, day);
    if (day < 1 || day > CurrentMonth.dayCount())
        return;
    ResetDayKind(CurrentYearGrid, CurrentYearKinds, TodayMonth, slot);
    yearDayChanged(TodayMonth);
}

// ---------------------------------------------------------------------------------------
// Current month

void ProtocolWindow::recomputeMonth()
{
    // Edits, deletions, duplicates and sent locks end here, so the follow-up to a changed cell has
    // one place.
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
}

// The result tells the save-and-close button whether the window may be hidden.
bool ProtocolWindow::saveAll()
{
    return m_store.SaveCurrentMonth(true, TodayYear, TodayMonth, TodayDay);
}

void ProtocolWindow::saveClicked()
{
    // The result is not needed here, as the window stays open either way.
    saveAll();
}

// Throws away unsaved edits of both the year and the month. The year's kinds come first because
// the month page colours and counts from them.
void ProtocolWindow::resetClicked()
{
    if (YearHasUnsavedEdits()) {
        fillCurrentYear();
        ClearYearChanged();
    }
    m_store.LoadCurrentMonth();
    // With the flags cleared, the cells of today no longer count as being edited by hand when the
    // row is refreshed below.
    m_store.TodayCellEdited = {};
    ClearMonthChanged();
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    // The reloaded values of today go to the clock window when the row is complete.
    for (const int col : {2, 3, 4, 7})
        if (!CurrentMonth.cell(TodayDay, col).trimmed().isEmpty())
            AfterEdit(TodayDay, col, CurrentMonth.cell(TodayDay, col));
    // Each AfterEdit above marked the month as changed again, although the values are the ones
    // just loaded; without this second clearing a reset would leave unsaved edits behind.
    ClearMonthChanged();
}

// Chooses one colour per day by priority: today, then the day's kind if its filter is on, then the
// two special remainders of the slot. If nothing applies the colour stays invalid, which showMonth
// draws as the table's normal background.
void ProtocolWindow::colourCurrentMonth()
{
    for (int d = 1; d <= CurrentMonth.dayCount(); ++d) {
        QColor back;
        const int slot = DaySlot(TodayYear, TodayMonth, d);
        const QChar kind = m_store.TodayKind(d);
        // The index counts from 1, the buttons from 0: flag 3 asks button 2. Values of 0 or less
        // mean a kind without a filter, which falls through to the slot colours.
        const int flag = KindFlagIndex(kind);
        if (d == TodayDay)
            back = DayKindColors[3];
        else if (flag > 0 && m_kindButtonsMonth[flag - 1]->isChecked())
            back = DayKindColor(kind);
        else if (slot % 7 == 6)
            back = DayKindColors[1];
        else if (slot % 7 == 0)
            back = DayKindColors[2];
        // A red worked-time cell keeps its colour, because showMonth recognises it by exactly this
        // red and then writes in white.
        for (int c = 0; c < MonthGrid::ColCount; ++c)
            if (c != MonthGrid::colWorked || CurrentMonth.cellColor(d, c) != QColor(Qt::red))
                CurrentMonth.setCellColor(d, c, back);
    }
}

void ProtocolWindow::countMonthKinds()
{
    // Counts from the year's kinds, not from the grid, so the filters do not change the numbers.
    const DayKindCounts counts = CountMonthKinds(CurrentYearKinds, TodayMonth);
    for (int i = 0; i < 9; ++i)
        m_monthCounters[i]->setText(QString::number(counts[i]));
}

// The model into the table: texts, colours, fonts and what may be edited.
void ProtocolWindow::showMonth()
{
    // There is nothing to fill before the page is built. The flag stops re-entry: changing the row
    // count can move the current cell, and that signal calls showMonth again.
    if (!grdAktMonat || m_showing)
        return;
    m_showing = true;
    // Must come before the loop, which reads the cell colours set here.
    colourCurrentMonth();
    countMonthKinds();
    const int rows = CurrentMonth.rowCount();
    if (grdAktMonat->rowCount() != rows)
        grdAktMonat->setRowCount(rows);
    QFont bold = grdAktMonat->font();
    bold.setBold(true);
    const QColor buttonFace = palette().color(QPalette::Button);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < MonthGrid::ColCount; ++c) {
            QTableWidgetItem *it = grdAktMonat->item(r, c);
            // Items are made on the first pass and owned by the table afterwards; later passes
            // just update them.
            if (!it) {
                it = new QTableWidgetItem;
                grdAktMonat->setItem(r, c, it);
            }
            const QString t = CurrentMonth.cell(r, c);
            // Text and flags are written just when they differ, which spares the table change
            // signals and repaints for untouched cells.
            if (it->text() != t)
                it->setText(t);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (CellEditable(r, c))
                flags |= Qt::ItemIsEditable;
            if (it->flags() != flags)
                it->setFlags(flags);
            const int align = r == 0 ? Qt::AlignCenter
                              : (c == MonthGrid::colDay || c == MonthGrid::colNote || c == MonthGrid::colDate)
                                  ? Qt::AlignLeft | Qt::AlignVCenter
                                  : Qt::AlignRight | Qt::AlignVCenter;
            it->setTextAlignment(Qt::Alignment(align));
            QColor back = CurrentMonth.cellColor(r, c);
            QColor fore;
            // The heading and everything from the sum row down look like buttons, whatever colour
            // the model holds for them.
            if (r == 0 || r >= CurrentMonth.sumRow())
                back = buttonFace;
            if (c == MonthGrid::colWorked && CurrentMonth.cellColor(r, c) == QColor(Qt::red)) {
                fore = Qt::white;
            }
            // Marks the current position like a crosshair: the first two cells of the current
            // day's row and the heading of the current column. It comes after the other colours so
            // that it wins over today and the day kinds.
            const bool highlighted = r > 0 && r < CurrentMonth.sumRow() && r == m_curRow && c <= 1;
            const bool headingHighlighted = r == 0 && c == m_curCol;
            if (highlighted || headingHighlighted) {
                back = HighlightColour;
                fore = Qt::white;
            }
            // An empty brush restores the default look and so also removes a highlight left from
            // the previous position.
            it->setBackground(back.isValid() ? QBrush(back) : QBrush());
            it->setForeground(fore.isValid() ? QBrush(fore) : QBrush());
            it->setFont(r == CurrentMonth.sumRow() || r == 0 ? bold : grdAktMonat->font());
        }
    }
    QPalette today = edtHeuteM->palette();
    today.setColor(QPalette::Base, DayKindColors[3]);
    edtHeuteM->setPalette(today);
    for (int i = 0; i < 9; ++i) {
        QPalette p = m_monthCounters[i]->palette();
        const QColor kindColour = DayKindColor(QChar(CounterKinds[i]));
        // A kind without a colour of its own gets a white field, because an invalid colour must
        // not go into the palette.
        p.setColor(QPalette::Base, kindColour.isValid() ? kindColour : QColor(Qt::white));
        m_monthCounters[i]->setPalette(p);
    }
    m_showing = false;
}

// The common gate for typing, deleting, cutting and pasting. Heading, sum rows, the columns before
// the begin time, and worked time and overtime are closed. With today on the 15th, row 15 takes
// times and a note, row 20 just a note.
bool ProtocolWindow::CellEditable(int row, int col) const
{
    if (row < 1 || row > CurrentMonth.dayCount() || col < MonthGrid::colBegin ||
        col == MonthGrid::colWorked || col == MonthGrid::colOvertime)
        return false;
    // Days after today hold no times yet; their note may be written ahead.
    return row <= TodayDay || col == MonthGrid::colNote;
}

QString ProtocolWindow::EditMask(int row, int col) const
{
    if (row < 1 || row > CurrentMonth.dayCount())
        return QString();
    // With decimal hours the mask depends on the decimal separator; the time separator is applied
    // by the delegate when it sets the mask.
    return MonthEditMask(col, Options.decimalHours, FormatSettings.DecimalSeparator);
}

// Opens an edit, by editor or by cut and paste. It must come before AfterEdit, because it saves
// the value that CancelEdit may have to put back.
bool ProtocolWindow::BeforeEdit(int row, int col)
{
    // While duplicating, moving through the grid fills cells, so no editor may open in between.
    if (!CellEditable(row, col) || m_duplicating)
        return false;
    m_curRow = row;
    m_curCol = col;
    // Marks a lockable cell of today as edited by hand until sendLock, CancelEdit or a reset
    // clears the mark. For other columns the assignment goes to the dummy flag.
    if (row == TodayDay)
        todayEdited(m_store.TodayCellEdited, col) = lockIndex(col) >= 0;
    m_valueBeforeEdit = CurrentMonth.cell(row, col);
    m_editing = true;
    return true;
}

// Gives up an edit. Other cells get their old text back, but a lockable cell of today gets the
// store's running text, since the value saved at the start may be out of date: a pause that read
// 0:30 then may have reached 0:31.
void ProtocolWindow::CancelEdit(int row, int col)
{
    if (row == TodayDay && lockIndex(col) >= 0) {
        // The order must match lockIndex, which picks the entry.
        const QString running[4] = {m_store.TodayBeginText, m_store.TodayPauseText, m_store.TodayAbsentText,
                                    m_store.TodayPlannedText};
        CurrentMonth.setCell(row, col, running[lockIndex(col)]);
        todayEdited(m_store.TodayCellEdited, col) = false;
    } else if (row >= 1 && row <= CurrentMonth.dayCount()) {
        CurrentMonth.setCell(row, col, m_valueBeforeEdit);
    }
    m_editing = false;
    showMonth();
}

// Takes the result of an edit, also from cutting, pasting and resetting. The text is normalised
// and stored in every case, but calculation or a lock command follows just when the row is
// complete; the note is stored and redrawn.
void ProtocolWindow::AfterEdit(int row, int col, const QString &value)
{
    if (row < 1 || row > CurrentMonth.dayCount())
        return;
    const QString cell = NormalizeEditedCell(value, col, Options.decimalHours);
    CurrentMonth.setCell(row, col, cell);
    if (col != MonthGrid::colNote) {
        const auto filled = [this, row](int c) { return !CurrentMonth.cell(row, c).trimmed().isEmpty(); };
        // A row is complete with begin and end, or with worked and planned time. Entering 08:00 as
        // begin in an otherwise empty row is just shown; once the end is there too, the next
        // change of a time is processed.
        const bool complete = (filled(MonthGrid::colBegin) && filled(MonthGrid::colEnd)) ||
                              (filled(MonthGrid::colWorked) && filled(MonthGrid::colPlanned));
        if (complete) {
            // sendLock recomputes the month itself, so the two branches exclude each other. The
            // end time of today has no lock word and takes the second branch.
            if (row == TodayDay && lockIndex(col) >= 0)
                sendLock(col, cell);
            else
                recomputeMonth();
        } else {
            showMonth();
        }
    } else {
        showMonth();
    }
    // Cleared before the editor closes, which is how the closeEditor handler tells a commit from a
    // cancelled edit.
    m_editing = false;
    MarkMonthChanged(CauseMonth);
}

// Tells the clock about a changed value of today through both the signal and the optional
// callback, with the same message.
void ProtocolWindow::sendLock(int col, const QString &value)
{
    const int i = lockIndex(col);
    if (i < 0)
        return;
    // Set before the message goes out, because a directly connected receiver runs inside the emit
    // and may already look at it.
    m_store.LockPending[i] = true;
    const CommandMessage message{QLatin1String(LockWords[i]), value};
    emit lockCommandSent(message);
    if (OnSendCommand)
        OnSendCommand(this, message);
    // The clock took the value: today's row follows it from now on.
    todayEdited(m_store.TodayCellEdited, col) = false;
    // Comes after the edit mark is cleared, so that the refresh no longer finds the cell under
    // manual edit.
    recomputeMonth();
}

// Empties a cell without the edit cycle and recomputes even if the row is now incomplete. Today's
// row is left out entirely, its note included.
void ProtocolWindow::DeleteCell(int row, int col)
{
    if (col == MonthGrid::colWorked || col == MonthGrid::colOvertime || row == TodayDay ||
        !CellEditable(row, col))
        return;
    CurrentMonth.setCell(row, col, QString());
    recomputeMonth();
    MarkMonthChanged(CauseMonth);
}

void ProtocolWindow::CopyCell()
{
    QGuiApplication::clipboard()->setText(CurrentMonth.cell(m_curRow, m_curCol));
}

void ProtocolWindow::CutCell()
{
    // Of today's row just the note can be cut; its times are handled through lock commands.
    if (!CellEditable(m_curRow, m_curCol) || (m_curRow == TodayDay && m_curCol != MonthGrid::colNote))
        return;
    // The copy must come first, since AfterEdit empties the cell.
    CopyCell();
    BeforeEdit(m_curRow, m_curCol);
    AfterEdit(m_curRow, m_curCol, QString());
}

void ProtocolWindow::PasteCell()
{
    const int row = m_curRow, col = m_curCol;
    const QString clip = QGuiApplication::clipboard()->text();
    // Leaves out the day, date, worked and overtime columns by number, in addition to the checks
    // in CellEditable.
    const bool allowedColumn = col == 2 || col == 3 || col == 4 || col == 5 || col == 7 || col == 9;
    // Times can be pasted just into days before today; today and later days accept a note. An
    // empty clipboard does not clear the cell.
    if (!allowedColumn || !CellEditable(row, col) || clip.isEmpty() ||
        (row >= TodayDay && col != MonthGrid::colNote))
        return;
    // Begin and end are kept out of the decimal format even with decimal hours switched on. The
    // text is checked before BeforeEdit, so a refused paste leaves cell and edit state untouched.
    const PasteResult r =
        PasteIntoCell(clip, CurrentMonth.cell(row, col), col != MonthGrid::colNote,
                      Options.decimalHours && col != MonthGrid::colBegin && col != MonthGrid::colEnd);
    if (r.refused) {
        QApplication::beep();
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

// Switches the mode for this grid and the previous-months page together. Without edit triggers,
// keys and double clicks cannot open an editor; leaving the mode also forgets the remembered
// value.
void ProtocolWindow::SetDuplicating(bool on)
{
    m_duplicating = on;
    const auto triggers = on ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed;
    grdAktMonat->setEditTriggers(triggers);
    if (m_previous)
        m_previous->ShowDuplicating(on);
    if (!on)
        EndDuplicate();
}

// Picks up the value to repeat. An empty cell is a valid source, which is why m_hasDuplicate is
// kept apart from the text.
void ProtocolWindow::DuplicateFrom(int row, int col)
{
    if (!m_duplicating || row < 1 || row > CurrentMonth.dayCount() || col < MonthGrid::colBegin)
        return;
    m_duplicateValue = CurrentMonth.cell(row, col);
    m_hasDuplicate = true;
}

// Runs on each move of the current cell while a value is held. Just days before today are filled:
// with today on the 15th, rows 1 to 14.
void ProtocolWindow::DuplicateInto(int row, int col)
{
    if (!m_hasDuplicate || row < 1 || row > CurrentMonth.dayCount() || row >= TodayDay ||
        col == MonthGrid::colWorked || col == MonthGrid::colOvertime || col < MonthGrid::colBegin)
        return;
    // An equal cell is skipped so that passing over it does not mark the month as changed.
    if (CurrentMonth.cell(row, col) == m_duplicateValue)
        return;
    CurrentMonth.setCell(row, col, m_duplicateValue);
    recomputeMonth();
    MarkMonthChanged(CauseMonth);
}

// Drops the value here and on the previous-months page, so neither goes on filling cells.
void ProtocolWindow::EndDuplicate()
{
    m_hasDuplicate = false;
    m_duplicateValue.clear();
    if (m_previous)
        m_previous->EndDuplicate();
}

QString ProtocolWindow::WriteMonthHtml()
{
    return WriteMonthGridHtml(CurrentMonth, TodayYear, TodayMonth);
}

// Works on the grid it is given and not on the window, so the caller decides which month is
// written. Returns what WriteHtmlFile gives as the path.
QString WriteMonthGridHtml(const MonthGrid &grid, int year, int month)
{
    QList<HtmlRow> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        HtmlRow row;
        for (int c = 0; c < MonthGrid::ColCount; ++c) {
            // Same rule as in showMonth for heading and sums, but without the highlight of the
            // current cell, which has no place on a printed page.
            const QColor back = r == 0 || r >= grid.sumRow() ? ButtonFaceColor : grid.cellColor(r, c);
            row.append({grid.cell(r, c), back, QColor(), r == 0,
                        r > 0 && c >= MonthGrid::colBegin && c <= MonthGrid::colOvertime,
                        r == grid.sumRow()});
        }
        rows.append(row);
    }
    const QString html =
        HtmlPageHead(Format(text(2651), {MonthNames[month], year})) + HtmlTable(rows) + HtmlPageFoot();
    // The month is padded to two digits: year 2024 and month 3 end the name in _202403.html.
    return WriteHtmlFile(Format(QStringLiteral("%s_%d%2.2d.html"), {text(2646), year, month}), html);
}

void ProtocolWindow::popupAt(int row, const QPoint &globalPos)
{
    if (row < 1 || row > CurrentMonth.dayCount())
        return;
    // A day of at least 1 with column 0 tells the menu's handler that the month grid is meant and
    // not a year grid.
    m_popupDay = row;
    m_popupCol = 0;
    // Moves the current cell to the clicked day but keeps the column, so the highlight shows which
    // day the menu changes.
    grdAktMonat->setCurrentCell(row, qMax(m_curCol, 2));
    const QChar kind = m_store.TodayKind(row);
    const auto actions = popupProtokoll->actions();
    for (int i = 0; i < 8 && i < actions.size(); ++i) {
        // setChecked does not emit triggered, so preparing the marks changes no day. A kind whose
        // filter is off on the year page cannot be chosen.
        actions[i]->setChecked(kind == QChar(KindLetters[i]));
        actions[i]->setEnabled(m_kindButtonsYear[i]->isChecked());
    }
    popupProtokoll->popup(globalPos);
}

// Returns whether the drop was taken. '-' gives the day back its default through ClearDayKind, a
// storable kind is set, and any other letter, row or column 0 is refused.
bool ProtocolWindow::DropKindOnCell(int row, int col, QChar kind)
{
    if (row < 1 || row > CurrentMonth.dayCount() || col < 1)
        return false;
    if (kind == u'-')
        ClearDayKind(row);
    else if (IsStoredDayKind(kind))
        SetDayKind(row, kind);
    else
        return false;
    return true;
}
