// The previous-months page of the protocol window. Reading, recomputing and the silent
// rewrite of an old layout are protocol/MonthFile's LoadPreviousMonth; this file shows and edits.

#include "protocol/PreviousMonthsPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/CellTimes.h"
#include "foundation/Codec1252.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "protocol/FrozenCellsTable.h"
#include "protocol/MonthEditing.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGridKeys.h"
#include "protocol/MonthNavigation.h"
#include "protocol/ProtocolPages.h"

namespace
{
// Bits combined in m_causes, so either can be cleared without losing the other: 8 + 16 = 24 with
// edits and new kinds, 16 once the edits are gone.
constexpr int CauseEdits = 8, CauseKinds = 16;

// The gate for changes to single cells. Row 0 is the heading and the rows after dayCount() hold
// sum and average; the row -1 of a table without a current cell fails too. Worked time and
// overtime stay closed to typing, pasting, deleting and duplicating.
bool dayRowEditable(const MonthGrid &g, int row, int col)
{
    return row >= 1 && row <= g.dayCount() && col >= MonthGrid::colBegin && col != MonthGrid::colWorked &&
           col != MonthGrid::colOvertime;
}
} // namespace

PreviousMonthsPage::PreviousMonthsPage(MonthStore &store, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_store(store), m_hooks(std::move(hooks))
{
    // The hooks must be stored before this call: build() runs showModeButtons(), which asks the
    // duplicating hook.
    build();
    // The month that ended is a previous month now: the lists offer it.
    connect(&m_store, &MonthStore::newMonthStarted, this, [this] { FillLists(); });
    connect(&m_store, &MonthStore::durationFormatChanged, this, &PreviousMonthsPage::durationFormatChanged);
}

int PreviousMonthsPage::firstRecordedYear() const
{
    // A missing hook and a year of 0 or less both end in today's year, so the lists can be built
    // without a recording year.
    const int year = m_hooks.firstRecordedYear ? m_hooks.firstRecordedYear() : 0;
    return year > 0 ? year : TodayYear;
}

// The pointer leads into a model owned by the store or the overview. Today's year comes from the
// store even when the overview shows it as well; a past year gives null unless the overview shows
// just that year.
const DayKindYear *PreviousMonthsPage::viewedKinds(int year) const
{
    if (year == TodayYear)
        return &m_store.CurrentYearKinds;
    const LoadedYearKinds overview = m_hooks.overviewYear();
    return year == overview.year ? overview.kinds : nullptr;
}

void PreviousMonthsPage::build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    cbbJahrMonate = new QComboBox(this);
    cbbJahrMonate->setObjectName(QStringLiteral("cbbJahrMonate"));
    cbbMonatMonate = new QComboBox(this);
    cbbMonatMonate->setObjectName(QStringLiteral("cbbMonatMonate"));
    cbbMonatMonate->setMinimumContentsLength(10);
    for (const auto &[combo, tag] : {std::pair{cbbJahrMonate, 2624}, std::pair{cbbMonatMonate, 2625}}) {
        auto *l = new QLabel(this);
        setTag(l, tag);
        l->setBuddy(combo);
        top->addWidget(l);
        top->addWidget(combo);
    }
    btnZurueckMonate = new QPushButton(this);
    btnZurueckMonate->setObjectName(QStringLiteral("btnZurueckMonate"));
    setTag(btnZurueckMonate, 1126);
    btnWeiterMonate = new QPushButton(this);
    btnWeiterMonate->setObjectName(QStringLiteral("btnWeiterMonate"));
    setTag(btnWeiterMonate, 1127);
    top->addWidget(btnZurueckMonate);
    top->addWidget(btnWeiterMonate);
    top->addStretch();
    // Editing or duplicating, as the Ctrl key switches it; one of the two is always down.
    auto *modes = new QButtonGroup(this);
    // The tuples carry the addresses of the member pointers, so the loop body can create each
    // button into its member.
    for (auto [button, name, tag] : {std::tuple{&btnMonthEditieren, "btnMonthEditieren", 2622},
                                     std::tuple{&btnMonthDuplizieren, "btnMonthDuplizieren", 2623}}) {
        *button = new QPushButton(this);
        (*button)->setObjectName(QLatin1String(name));
        setTag(*button, tag);
        (*button)->setCheckable(true);
        (*button)->setFocusPolicy(Qt::NoFocus);
        // Qt checks a clicked button by itself. The clicked handler then runs showModeButtons(),
        // which puts the pair back to the mode the hook reports.
        modes->addButton(*button);
        top->addWidget(*button);
        connect(*button, &QPushButton::clicked, this, &PreviousMonthsPage::showModeButtons);
    }
    showModeButtons();
    v->addLayout(top);

    // The heading row and the date and weekday columns stay in view while the month scrolls.
    grdVormonate = new FrozenCellsTable(1, MonthGrid::colDay + 1, this);
    grdVormonate->setObjectName(QStringLiteral("grdVormonate"));
    grdVormonate->setColumnCount(MonthGrid::ColCount);
    grdVormonate->horizontalHeader()->setVisible(false);
    grdVormonate->verticalHeader()->setVisible(false);
    grdVormonate->setSelectionMode(QAbstractItemView::SingleSelection);
    grdVormonate->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    grdVormonate->horizontalHeader()->setStretchLastSection(true);
    // The first function decides whether a cell opens an editor, the second takes the finished
    // text. CellEdited() checks the cell again, because it is also called without an editor.
    grdVormonate->setItemDelegate(new CellEditDelegate(
        this,
        [this](int row, int col) {
            if (!dayRowEditable(Month, row, col))
                return CellEditor{};
            // Plain text: a time or duration is read whole when the edit ends.
            return CellEditor{true, QString(), false};
        },
        [this](int row, int col, const QString &t) { CellEdited(row, col, t); }));
    MonthGridKeys::Install(
        grdVormonate,
        {[this] {
             DeleteCell(grdVormonate->currentRow(), grdVormonate->currentColumn());
             return true;
         },
         [this] { CopyCell(); }, [this] { CutCell(); }, [this] { PasteCell(); },
         [this] { return m_hooks.duplicating(); }, [this](bool on) { m_hooks.setDuplicating(on); },
         [this](int row, int col) { DuplicateFrom(row, col); }, [this] { EndDuplicate(); }});
    // Moving the current cell, by key or mouse, is what spreads a held value. Without one, a move
    // changes nothing.
    connect(grdVormonate, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (m_hasDuplicate)
            DuplicateInto(row, col);
    });
    grdVormonate->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(grdVormonate, 1);

    popupVorjahre = new QMenu(this);
    popupVorjahre->setObjectName(QStringLiteral("popupVorjahre"));
    static const char *const names[8] = {"mnuFeiertagVJ",   "mnuUrlaubVJ",   "mnuFreierTagVJ", "mnuReiseVJ",
                                         "mnuHeimarbeitVJ", "mnuSchulungVJ", "mnuKrankVJ",     "mnuSonstVJ"};
    // One index ties the entry together: object name, text number 3501 + i, kind letter i and,
    // when the menu opens, filter flag i + 1.
    for (int i = 0; i < 8; ++i) {
        QAction *a = popupVorjahre->addAction(QString());
        a->setObjectName(QLatin1String(names[i]));
        setTag(a, 3501 + i);
        a->setCheckable(true);
        const QChar kind(KindLetters[i]);
        // Qt has already toggled the entry when triggered arrives. A fresh check mark therefore
        // sets the kind, and a removed one sets '-'.
        connect(a, &QAction::triggered, this, [this, a, kind] {
            SetDayKind(grdVormonate->currentRow(), a->isChecked() ? kind : QChar(u'-'));
        });
    }
    connect(grdVormonate, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // A click below the last row gives row -1 and opens no menu, as do the heading, sum and
        // average rows.
        const int row = grdVormonate->indexAt(p).row();
        if (row < 1 || row > Month.dayCount() || ProtocolViewYear <= 0)
            return;
        // The entries act on the current row, so the clicked row must become current before the
        // menu opens. The column stays, but is moved out of the two frozen ones.
        grdVormonate->setCurrentCell(row, qMax(grdVormonate->currentColumn(), 2));
        const QChar kind = Month.rowKind(row);
        const YearGridOptions shown = m_hooks.kindFilters(ProtocolViewYear == TodayYear);
        const auto actions = popupVorjahre->actions();
        for (int i = 0; i < 8; ++i) {
            actions[i]->setChecked(kind == QChar(KindLetters[i]));
            // A kind that the filter hides cannot be chosen here. Flag 0 belongs to none of the
            // eight entries, hence i + 1.
            actions[i]->setEnabled(shown[i + 1]);
        }
        popupVorjahre->popup(grdVormonate->viewport()->mapToGlobal(p) + QPoint(10, 0));
    });

    const PageButtons b = addPageButtons(this, v, QStringLiteral("Vormonate"), [this] {
        bool ok = false;
        // The period comes from the two lists, not from the month shown. An empty year list gives
        // no number and falls back to today's year.
        int year = cbbJahrMonate->currentText().toInt(&ok);
        if (!ok || year < 1 || year > 9999)
            year = TodayYear;
        // With no month chosen the index is -1, and the bound turns the resulting 0 into January.
        // February 2024 gives the period from the 1st to the 29th.
        const int month = qBound(1, cbbMonatMonate->currentIndex() + 1, 12);
        if (m_hooks.showWorkTimesExport)
            m_hooks.showWorkTimesExport(EncodeDate(year, month, 1),
                                        EncodeDate(year, month, DaysInAMonth(year, month)));
    });
    btnSaveVormonate = b.save;
    btnSaveCloseVormonate = b.saveClose;
    btnResetVormonate = b.reset;
    connectPageButtons(
        b, this, [this] { return Save(); }, [this] { Reset(); }, [this] { m_hooks.closeWindow(); });
    connect(b.html, &QPushButton::clicked, this, [this] {
        const QString path = WriteMonthGridHtml(Month, ProtocolViewYear, ProtocolViewMonth);
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(b.copy, &QPushButton::clicked, this, [this] {
        CopyGridText(Month.rowCount(), MonthGrid::ColCount,
                     [this](int r, int c) { return Month.cell(r, c); });
    });
    for (QPushButton *p : {btnSaveVormonate, btnSaveCloseVormonate, btnResetVormonate})
        p->setEnabled(false);

    // A target year of 0 means there is no offered month in that direction. fillLists() disables
    // the buttons by the same test.
    const auto go = [this](bool back) {
        const QList<int> years = PreviousMonthYears(firstRecordedYear(), TodayYear, TodayMonth);
        const YearMonth now{ProtocolViewYear, ProtocolViewMonth};
        const YearMonth to = back ? PreviousOfferedMonth(years, now, TodayYear, TodayMonth)
                                  : NextOfferedMonth(years, now, TodayYear, TodayMonth);
        if (to.year > 0)
            Select(to.year, to.month);
    };
    connect(btnZurueckMonate, &QPushButton::clicked, this, [go] { go(true); });
    connect(btnWeiterMonate, &QPushButton::clicked, this, [go] { go(false); });
    connect(cbbJahrMonate, &QComboBox::activated, this, [this] {
        const int year = cbbJahrMonate->currentText().toInt();
        // Keeps the month where the new year has it, otherwise takes that year's last offered one:
        // from October to a year with five previous months gives May. With no month shown yet it
        // starts at January.
        const int month = qMin(qMax(ProtocolViewMonth, 1), PreviousMonthsOfYear(year, TodayYear, TodayMonth));
        // The list already displays the user's choice when Select() refuses it, so it is set back
        // to the month still shown.
        if (!Select(year, month))
            FillLists();
    });
    connect(cbbMonatMonate, &QComboBox::activated, this, [this](int index) {
        if (!Select(ProtocolViewYear, index + 1))
            FillLists();
    });
}

void PreviousMonthsPage::FillLists()
{
    fillLists(ProtocolViewYear, ProtocolViewMonth);
}

void PreviousMonthsPage::fillLists(int year, int month)
{
    // Clearing and refilling moves the current entry several times; the blockers keep these steps
    // from listeners.
    const QSignalBlocker b1(cbbJahrMonate), b2(cbbMonatMonate);
    const QList<int> years = PreviousMonthYears(firstRecordedYear(), TodayYear, TodayMonth);
    cbbJahrMonate->clear();
    for (int y : years)
        cbbJahrMonate->addItem(QString::number(y));
    // A year that is not in the list leaves the first entry selected. FirstYearChanged() deals
    // with a shown year that has dropped out.
    cbbJahrMonate->setCurrentText(QString::number(year));
    cbbMonatMonate->clear();
    for (int m = 1; m <= PreviousMonthsOfYear(year, TodayYear, TodayMonth); ++m)
        cbbMonatMonate->addItem(MonthNames[m]);
    // The entries start at January, so the index is the month less one. Month 0, nothing shown,
    // gives -1 and leaves the list without a choice.
    cbbMonatMonate->setCurrentIndex(month - 1);
    btnZurueckMonate->setEnabled(PreviousOfferedMonth(years, {year, month}, TodayYear, TodayMonth).year > 0);
    btnWeiterMonate->setEnabled(NextOfferedMonth(years, {year, month}, TodayYear, TodayMonth).year > 0);
}

void PreviousMonthsPage::FirstYearChanged(int firstYear)
{
    // A shown year before the first recording year gives way to the first one listed.
    FillLists();
    // The lists were filled first, so entry 0 is already the new first year; the firstRecordedYear
    // hook must report the new value by then. With a first year of 2023, a month of 2022 gives way
    // to January 2023.
    if (ProtocolViewYear < firstYear && cbbJahrMonate->count() > 0 &&
        !Select(cbbJahrMonate->itemText(0).toInt(), 1))
        FillLists();
}

// Everything that can refuse comes before the first change of state: the offered range, the
// question about edits, the overview's year. A false return therefore leaves the page on its
// month.
bool PreviousMonthsPage::Select(int Year, int Month_)
{
    const QList<int> years = PreviousMonthYears(firstRecordedYear(), TodayYear, TodayMonth);
    if (!years.contains(Year) || Month_ < 1 || Month_ > PreviousMonthsOfYear(Year, TodayYear, TodayMonth))
        return false;
    // The year and month alone do not prove that the grid was loaded; the heading in its first row
    // does. Choosing the loaded month again reads nothing, so its unsaved edits stay.
    if (Year == ProtocolViewYear && Month_ == ProtocolViewMonth &&
        Month.cell(0, MonthGrid::colDate) == MonthHeading(Year, Month_))
        return true;
    // Only typed edits are asked about. New kinds live in the year model, and Load() finds their
    // marks again when the month is next shown.
    if ((m_causes & CauseEdits) && !Terminating && m_hooks.askUnsaved &&
        !SettleUnsaved(m_hooks.askUnsaved, [this] { return Save(); }))
        return false;
    // The kinds of a past year come from the overview, which shows that year from now on.
    if (Year < TodayYear && Year != m_hooks.overviewYear().year && !m_hooks.showOverviewYear(Year))
        return false;
    // Nothing refuses from here on. The order matters: the overview must already show a past year,
    // since Load() takes the kinds from it, and Load() reads the month set here.
    ProtocolViewYear = Year;
    ProtocolViewMonth = Month_;
    fillLists(Year, Month_);
    Load();
    return true;
}

void PreviousMonthsPage::Load()
{
    const int y = ProtocolViewYear, m = ProtocolViewMonth;
    if (y <= 0 || m <= 0)
        return;
    ::LoadPreviousMonth(Month, y, m, viewedKinds(y), m_store.CurrentYearKinds, m_store.Options);
    // Marks of the year page not yet saved belong to this month as well.
    const bool kindsChanged = (y == TodayYear && m_store.MonthKindsChanged[m]) ||
                              (y == m_hooks.overviewYear().year && m_hooks.overviewMonthMarked(m));
    // Reading the file discards the edits, so all causes go first. markChanged() then sets the
    // kinds bit if needed, updates the buttons and reports the result once.
    m_causes = 0;
    markChanged(CauseKinds, kindsChanged);
    showMonth();
}

void PreviousMonthsPage::showMonth()
{
    // Changing the row count, as from 31 days to 28, can move the current cell. Unblocked, that
    // would reach DuplicateInto() and write into the month in the middle of drawing it.
    const QSignalBlocker block(grdVormonate);
    const MonthGrid &g = Month;
    const YearGridOptions shown = m_hooks.kindFilters(ProtocolViewYear == TodayYear);
    grdVormonate->setRowCount(g.rowCount());
    // Only the weight: the rest is the grid's font, which the cells follow (a new font).
    QFont bold;
    bold.setBold(true);
    const QColor face = palette().color(QPalette::Button);
    for (int r = 0; r < g.rowCount(); ++r) {
        QColor back;
        if (r == 0 || r >= g.sumRow()) {
            back = face;
        } else {
            // The row number is the day of the month, so the grid must hold the same month as
            // ProtocolViewYear and ProtocolViewMonth.
            const int weekday = DayOfWeekIso(EncodeDate(ProtocolViewYear, ProtocolViewMonth, r));
            const QChar kind = g.rowKind(r);
            const int flag = KindFlagIndex(kind);
            // A shown kind wins over the weekend. If its filter is off, a holiday on a Saturday
            // gets the Saturday colour, and one on a Wednesday gets none.
            if (flag > 0 && shown[flag])
                back = DayKindColor(kind);
            else if (weekday == 6)
                back = DayKindColors[1];
            else if (weekday == 7)
                back = DayKindColors[2];
        }
        for (int c = 0; c < MonthGrid::ColCount; ++c) {
            // Items are made once and then reused, so every property is set each time. Empty
            // brushes and a plain font remove what an earlier month left in the cell.
            QTableWidgetItem *it = grdVormonate->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                grdVormonate->setItem(r, c, it);
            }
            it->setText(g.cell(r, c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (dayRowEditable(g, r, c))
                flags |= Qt::ItemIsEditable;
            it->setFlags(flags);
            // Red in the worked column covers the kind and weekend colour of that one cell, with
            // white text on it.
            const bool redDay = c == MonthGrid::colWorked && g.cellColor(r, c) == QColor(Qt::red);
            it->setBackground(redDay ? QBrush(Qt::red) : back.isValid() ? QBrush(back) : QBrush());
            it->setForeground(redDay ? QBrush(Qt::white) : QBrush());
            it->setFont(r == 0 || r == g.sumRow() ? bold : QFont());
            it->setTextAlignment(r == 0 ? Qt::AlignCenter
                                 : (c >= MonthGrid::colBegin && c <= MonthGrid::colOvertime)
                                     ? Qt::AlignRight | Qt::AlignVCenter
                                     : Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    FitToFont();
}

// The grid's columns and rows hold their texts in the font they have now.
void PreviousMonthsPage::FitToFont()
{
    // Fitting to the contents comes first, because the loop below only widens. The other way
    // round, the room for "000:00:00" would be lost again.
    grdVormonate->resizeColumnsToContents();
    const QFontMetrics fm(grdVormonate->font());
    grdVormonate->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    for (int c = MonthGrid::colBegin; c <= MonthGrid::colOvertime; ++c)
        grdVormonate->setColumnWidth(
            c, qMax(grdVormonate->columnWidth(c), fm.horizontalAdvance(QStringLiteral("000:00:00")) + 8));
}

// Works on the grid in memory and reads no file, so unsaved cells take part. It does not mark the
// month as changed; callers that changed something do that themselves.
void PreviousMonthsPage::Recompute()
{
    ComputeMonthRows(Month, ProtocolViewYear, ProtocolViewMonth, 0, m_store.CurrentYearKinds,
                     m_store.Options);
    showMonth();
}

// The heading test skips a grid that was never loaded. Whether the month counts as unsaved does
// not change here, since Recompute() leaves the causes alone.
void PreviousMonthsPage::durationFormatChanged()
{
    // The month shown follows the new form; what was typed and not yet saved stays, only in
    // the new form.
    if (ProtocolViewYear > 0 &&
        Month.cell(0, MonthGrid::colDate) == MonthHeading(ProtocolViewYear, ProtocolViewMonth))
        Recompute();
}

bool PreviousMonthsPage::CellEdited(int row, int col, const QString &value)
{
    if (!dayRowEditable(Month, row, col))
        return false;
    // The column and the decimal-hours option decide how the text is read. What goes into the grid
    // is the text this returns, not the one typed.
    const CellEdit edit = ReadEditedCell(value, col, m_store.Options.decimalHours);
    if (edit.refused) {
        ShowCellRefusal(grdVormonate, grdVormonate->model()->index(row, col), edit.reason);
        return false;
    }
    // Compared after reading, so an entry that comes out as the value already there does not make
    // the month unsaved.
    if (edit.text == Month.cell(row, col))
        return true;
    Month.setCell(row, col, edit.text);
    Recompute();
    markChanged(CauseEdits, true);
    return true;
}

void PreviousMonthsPage::DeleteCell(int row, int col)
{
    // The position is checked first, so the cell is not read for a row outside the days. Deleting
    // an empty cell does not count as an edit.
    if (!dayRowEditable(Month, row, col) || Month.cell(row, col).isEmpty())
        return;
    Month.setCell(row, col, QString());
    Recompute();
    markChanged(CauseEdits, true);
}

void PreviousMonthsPage::CopyCell()
{
    QGuiApplication::clipboard()->setText(
        Month.cell(grdVormonate->currentRow(), grdVormonate->currentColumn()));
}

void PreviousMonthsPage::CutCell()
{
    const int row = grdVormonate->currentRow(), col = grdVormonate->currentColumn();
    if (!dayRowEditable(Month, row, col))
        return;
    // The copy must come before the deletion. The check above it leaves the clipboard untouched
    // when the cell may not be cut.
    CopyCell();
    DeleteCell(row, col);
}

void PreviousMonthsPage::PasteCell()
{
    const int row = grdVormonate->currentRow(), col = grdVormonate->currentColumn();
    const QString clip = QGuiApplication::clipboard()->text();
    // Pasting has its own list of columns; a cell must pass this and dayRowEditable().
    const bool allowedColumn = col == 2 || col == 3 || col == 4 || col == 5 || col == 7 || col == 9;
    if (!allowedColumn || !dayRowEditable(Month, row, col) || clip.isEmpty())
        return;
    const CellEdit r = PasteIntoCell(clip, col, m_store.Options.decimalHours);
    if (r.refused)
        ShowCellRefusal(grdVormonate, grdVormonate->model()->index(row, col), r.reason);
    // The note must also fit the month file's code page.
    if (r.refused || (col == MonthGrid::colNote && !cp1252::canEncode(r.text))) {
        // A refused text has shown its reason by now and also beeps. A note with characters
        // outside the code page only beeps.
        QApplication::beep();
        return;
    }
    // From here a paste is like a typed entry: CellEdited() reads the text again, skips an
    // unchanged value, recomputes and marks the month.
    CellEdited(row, col, r.text);
}

void PreviousMonthsPage::DuplicateFrom(int row, int col)
{
    // Only a source is chosen here, so worked time and overtime may be taken as well.
    // DuplicateInto() applies the stricter test to the target.
    if (!m_hooks.duplicating() || row < 1 || row > Month.dayCount() || col < MonthGrid::colBegin)
        return;
    m_duplicateValue = Month.cell(row, col);
    // A separate flag, because an empty cell is a valid source: its value then empties the cells
    // passed over.
    m_hasDuplicate = true;
}

void PreviousMonthsPage::DuplicateInto(int row, int col)
{
    // Passing over a cell that already has the value leaves the month unmarked and saves a full
    // redraw.
    if (!m_hasDuplicate || !dayRowEditable(Month, row, col) || Month.cell(row, col) == m_duplicateValue)
        return;
    Month.setCell(row, col, m_duplicateValue);
    Recompute();
    markChanged(CauseEdits, true);
}

void PreviousMonthsPage::EndDuplicate()
{
    m_hasDuplicate = false;
    m_duplicateValue.clear();
}

void PreviousMonthsPage::ShowDuplicating(bool on)
{
    grdVormonate->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed);
    // The buttons follow the duplicating hook and not the argument, so the hook must already
    // report the new mode when this is called.
    showModeButtons();
    if (!on)
        EndDuplicate();
}

void PreviousMonthsPage::showModeButtons()
{
    const bool on = m_hooks.duplicating && m_hooks.duplicating();
    // In an exclusive group Qt ignores unchecking the button that is down. Checking the other one
    // releases it, so the two calls end right for both modes.
    btnMonthEditieren->setChecked(!on);
    btnMonthDuplizieren->setChecked(on);
}

void PreviousMonthsPage::SetDayKind(int day, QChar kind)
{
    const int y = ProtocolViewYear, m = ProtocolViewMonth;
    if (y <= 0 || day < 1 || day > Month.dayCount())
        return;
    // The month grid is not touched here. The kind goes to the year's model by month and slot, and
    // the grid takes it over in KindsChanged().
    m_hooks.setDayKind(y, m, DaySlot(y, m, day), kind);
}

void PreviousMonthsPage::KindsChanged(int year, int month)
{
    if (year != ProtocolViewYear || month != ProtocolViewMonth)
        return;
    const DayKindYear *kinds = viewedKinds(year);
    if (!kinds)
        return;
    // All days are taken over again, not just the changed one. A letter in the model that is not a
    // stored kind becomes '-' in the month.
    for (int d = 1; d <= Month.dayCount(); ++d) {
        const QChar k = (*kinds)[month][DaySlot(year, month, d)];
        Month.setRowKind(d, IsStoredDayKind(k) ? k : QChar(u'-'));
    }
    Recompute();
    // Marked as kinds and not as edits, so leaving the month raises no question, while saving
    // becomes possible.
    markChanged(CauseKinds, true);
}

void PreviousMonthsPage::markChanged(int cause, bool on)
{
    if (on)
        m_causes |= cause;
    else
        m_causes &= ~cause;
    // The buttons follow all causes together: clearing the edits keeps them enabled while new
    // kinds remain.
    for (QPushButton *b : {btnSaveVormonate, btnSaveCloseVormonate, btnResetVormonate})
        b->setEnabled(m_causes != 0);
    emit unsavedChanged(m_causes != 0);
}

// True also means there was nothing to write: another year is shown, no month is shown, or there
// are no changes. False is left for a failed write, which keeps all marks.
bool PreviousMonthsPage::WriteShown(int year)
{
    const int m = ProtocolViewMonth;
    if (ProtocolViewYear != year || m < 1 || !m_causes)
        return true;
    if (!WriteMonthFile(Month, year, m, true, m_store.CurrentYearKinds))
        return false;
    if (year == TodayYear)
        m_store.MonthKindsChanged[m] = false;
    // Not an alternative to the test above: the overview may show today's year too, and then both
    // marks of the month are cleared.
    if (year == m_hooks.overviewYear().year)
        m_hooks.overviewMonthWritten(m);
    markChanged(CauseEdits | CauseKinds, false);
    return true;
}

bool PreviousMonthsPage::Save()
{
    const int y = ProtocolViewYear;
    if (y <= 0)
        return false;
    // No return may come between this and the restore below, or the wait cursor would stay.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The kinds of the month belong to its year file, with the other changed months.
    const bool ok = WriteShown(y) && m_hooks.saveYear(y);
    QApplication::restoreOverrideCursor();
    // The week figures are computed anew only when both steps succeeded.
    if (ok)
        m_store.ComputeWeekFigures(true);
    return ok;
}

void PreviousMonthsPage::Reset()
{
    // The year must be reset first, since Load() takes the kinds and their unsaved marks from its
    // model.
    m_hooks.resetYear(ProtocolViewYear);
    Load();
}

void PreviousMonthsPage::ReloadTexts()
{
    const int year = ProtocolViewYear, month = ProtocolViewMonth;
    if (year <= 0 || month <= 0)
        return;
    // The heading, weekdays and sums (values stay as they are).
    if (Month.dayCount() > 0) {
        // More than a label: Select() and durationFormatChanged() recognise a loaded month by this
        // text. Left in the old language, the month would count as not loaded.
        Month.setCell(0, 0, MonthHeading(year, month));
        // The column texts are numbered in sequence from the weekday column: 2641 there, 2642 for
        // the next one.
        for (int c = MonthGrid::colDay; c < MonthGrid::ColCount; ++c)
            Month.setCell(0, c, text(2641 + c - MonthGrid::colDay));
        for (int d = 1; d <= Month.dayCount(); ++d)
            Month.setCell(d, MonthGrid::colDay, ShortDayNames[DayOfWeekIso(EncodeDate(year, month, d))]);
        Month.setCell(Month.sumRow(), 0, text(2628));
        Month.setCell(Month.averageRow(), 0, text(2629));
    }
    // Refilled for the new month names; the month shown and its unsaved causes stay as they are.
    fillLists(year, month);
    showMonth();
}
