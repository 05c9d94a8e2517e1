// The previous-months page of the protocol window: any earlier month, browsed month by
// month, corrected and saved again. Reading, recomputing and the silent rewrite of an old
// layout are protocol/MonthFile's LoadPreviousMonth; this file shows and edits.

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/Codec1252.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "protocol/MonthEditing.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthGridKeys.h"
#include "protocol/MonthNavigation.h"
#include "protocol/ProtocolPages.h"
#include "protocol/ProtocolWindow.h"

namespace
{
// Shows one earlier month in a table, takes edits to it and saves it. SelectPreviousMonth settles
// unsaved edits, sets ProtocolViewYear and ProtocolViewMonth and loads the month into
// PreviousMonth. That grid is the data and the table a picture of it: an edit goes into the grid
// first, is recomputed there and then drawn again in full. Day kinds take a longer way, through
// the year or overview model, and come back by previousKindsChanged. The bits in m_previousCauses
// tell what is unsaved and drive the tab mark and the save and reset buttons.
constexpr int CausePreviousKinds = 16;

// Row 0 is the heading and row n is day n, so in a month of 30 days row 31 is already refused, as
// is the -1 of a table without a current cell. The delegate asks this before it opens an editor,
// and the methods that change a cell ask again, because keys, paste and duplicating reach them
// without an editor.
bool dayRowEditable(const MonthGrid &g, int row, int col)
{
    return row >= 1 && row <= g.dayCount() && col >= MonthGrid::colBegin && col != MonthGrid::colWorked &&
           col != MonthGrid::colOvertime;
}
} // namespace

QWidget *ProtocolWindow::buildPreviousMonthsPage()
{
    auto *v = new QVBoxLayout(tabHistorie);
    auto *top = new QHBoxLayout;
    cbbJahrMonate = new QComboBox(tabHistorie);
    cbbJahrMonate->setObjectName(QStringLiteral("cbbJahrMonate"));
    cbbMonatMonate = new QComboBox(tabHistorie);
    cbbMonatMonate->setObjectName(QStringLiteral("cbbMonatMonate"));
    cbbMonatMonate->setMinimumContentsLength(10);
    for (const auto &[combo, tag] : {std::pair{cbbJahrMonate, 2624}, std::pair{cbbMonatMonate, 2625}}) {
        auto *l = new QLabel(tabHistorie);
        setTag(l, tag);
        l->setBuddy(combo);
        top->addWidget(l);
        top->addWidget(combo);
    }
    btnZurueckMonate = new QPushButton(tabHistorie);
    btnZurueckMonate->setObjectName(QStringLiteral("btnZurueckMonate"));
    setTag(btnZurueckMonate, 1126);
    btnWeiterMonate = new QPushButton(tabHistorie);
    btnWeiterMonate->setObjectName(QStringLiteral("btnWeiterMonate"));
    setTag(btnWeiterMonate, 1127);
    top->addWidget(btnZurueckMonate);
    top->addWidget(btnWeiterMonate);
    top->addStretch();
    // Editing or duplicating, as the Ctrl key switches it; one of the two is always down.
    auto *modes = new QButtonGroup(tabHistorie);
    for (auto [button, name, tag] : {std::tuple{&btnMonthEditieren, "btnMonthEditieren", 2622},
                                     std::tuple{&btnMonthDuplizieren, "btnMonthDuplizieren", 2623}}) {
        *button = new QPushButton(tabHistorie);
        (*button)->setObjectName(QLatin1String(name));
        setTag(*button, tag);
        (*button)->setCheckable(true);
        (*button)->setFocusPolicy(Qt::NoFocus);
        modes->addButton(*button);
        top->addWidget(*button);
        connect(*button, &QPushButton::clicked, this, [this] { btnMonthEditierenClick(); });
    }
    // Neither button has been checked so far, so the handler runs once by hand before the first
    // click.
    btnMonthEditierenClick();
    v->addLayout(top);

    grdVormonate = new QTableWidget(tabHistorie);
    grdVormonate->setObjectName(QStringLiteral("grdVormonate"));
    grdVormonate->setColumnCount(MonthGrid::ColCount);
    grdVormonate->horizontalHeader()->setVisible(false);
    grdVormonate->verticalHeader()->setVisible(false);
    grdVormonate->setSelectionMode(QAbstractItemView::SingleSelection);
    grdVormonate->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    grdVormonate->horizontalHeader()->setStretchLastSection(true);
    // Both callbacks look at PreviousMonth and Options when they are called, so another month or a
    // switch to decimal hours applies to the next editor without a new delegate.
    grdVormonate->setItemDelegate(new CellEditDelegate(
        this,
        [this](int row, int col) {
            if (!dayRowEditable(PreviousMonth, row, col))
                return CellEditor{};
            return CellEditor{true, MonthEditMask(col, Options.decimalHours, FormatSettings.DecimalSeparator),
                              false};
        },
        [this](int row, int col, const QString &t) { PreviousCellEdited(row, col, t); }));
    MonthGridKeys::Install(
        grdVormonate,
        {[this] {
             DeletePreviousCell(grdVormonate->currentRow(), grdVormonate->currentColumn());
             return true;
         },
         [this] { CopyPreviousCell(); }, [this] { CutPreviousCell(); }, [this] { PastePreviousCell(); },
         [this] { return m_duplicating; }, [this](bool on) { SetDuplicating(on); },
         [this](int row, int col) { DuplicatePreviousFrom(row, col); }, [this] { EndDuplicate(); }});
    // While a value is held for duplicating, each move of the current cell offers it to the cell
    // just reached.
    connect(grdVormonate, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (m_hasDuplicate)
            DuplicatePreviousInto(row, col);
    });
    grdVormonate->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(grdVormonate, 1);

    popupVorjahre = new QMenu(this);
    popupVorjahre->setObjectName(QStringLiteral("popupVorjahre"));
    // These names, the tags from 3501 on, KindLetters and the filter buttons are all read with the
    // same index, so their order must stay the same.
    static const char *const names[8] = {"mnuFeiertagVJ",   "mnuUrlaubVJ",   "mnuFreierTagVJ", "mnuReiseVJ",
                                         "mnuHeimarbeitVJ", "mnuSchulungVJ", "mnuKrankVJ",     "mnuSonstVJ"};
    for (int i = 0; i < 8; ++i) {
        QAction *a = popupVorjahre->addAction(QString());
        a->setObjectName(QLatin1String(names[i]));
        setTag(a, 3501 + i);
        a->setCheckable(true);
        const QChar kind(KindLetters[i]);
        // The signal comes from the user's choice and not from setChecked, so the ticks set before
        // the menu opens change no day. Choosing the ticked entry unticks it, and the day falls
        // back to "-"; choosing another replaces the kind.
        connect(a, &QAction::triggered, this, [this, a, kind] {
            SetPreviousDayKind(grdVormonate->currentRow(), a->isChecked() ? kind : QChar(u'-'));
        });
    }
    connect(grdVormonate, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const int row = grdVormonate->rowAt(p.y());
        // Below the last row rowAt gives -1; like the heading and the sum rows, that opens no
        // menu.
        if (row < 1 || row > PreviousMonth.dayCount() || ProtocolViewYear <= 0)
            return;
        // The menu entries act on the current row, so the row under the mouse must become current
        // before the menu opens. With column 0 current, a click in row 12 selects row 12, column
        // 2.
        grdVormonate->setCurrentCell(row, qMax(grdVormonate->currentColumn(), 2));
        const bool current = ProtocolViewYear == TodayYear;
        const QChar kind = PreviousMonth.rowKind(row);
        const auto &buttons = current ? m_kindButtonsYear : m_kindButtonsOverview;
        const auto actions = popupVorjahre->actions();
        for (int i = 0; i < 8; ++i) {
            actions[i]->setChecked(kind == QChar(KindLetters[i]));
            // A kind can be chosen only while its filter button is down, on the year page for the
            // current year and on the overview for others.
            actions[i]->setEnabled(buttons[i]->isChecked());
        }
        popupVorjahre->popup(grdVormonate->viewport()->mapToGlobal(p) + QPoint(10, 0));
    });

    const PageButtons b = addPageButtons(tabHistorie, v, QStringLiteral("Vormonate"), [this] {
        bool ok = false;
        // With no year chosen the text is empty, the conversion fails and the current year is
        // used.
        int year = cbbJahrMonate->currentText().toInt(&ok);
        if (!ok || year < 1 || year > 9999)
            year = TodayYear;
        // An empty list has index -1, which gives month 0 and is raised to 1. February 2024 is
        // index 1, month 2, and exports from the 1st to the 29th.
        const int month = qBound(1, cbbMonatMonate->currentIndex() + 1, 12);
        ShowExport(ExportWorkTimes, EncodeDate(year, month, 1),
                   EncodeDate(year, month, DaysInAMonth(year, month)));
    });
    btnSaveVormonate = b.save;
    btnSaveCloseVormonate = b.saveClose;
    btnResetVormonate = b.reset;
    connect(b.save, &QPushButton::clicked, this, [this] { SavePreviousMonth(); });
    connect(b.saveClose, &QPushButton::clicked, this, [this] {
        if (SavePreviousMonth())
            CloseWindow();
    });
    connect(b.close, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(b.reset, &QPushButton::clicked, this, [this] { ResetPreviousMonth(); });
    connect(b.html, &QPushButton::clicked, this, [this] {
        const QString path = WriteMonthGridHtml(PreviousMonth, ProtocolViewYear, ProtocolViewMonth);
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(b.copy, &QPushButton::clicked, this, [this] {
        CopyGridText(PreviousMonth.rowCount(), MonthGrid::ColCount,
                     [this](int r, int c) { return PreviousMonth.cell(r, c); });
    });
    // No month is loaded yet; markPreviousChanged enables the three buttons once something is
    // unsaved.
    for (QPushButton *p : {btnSaveVormonate, btnSaveCloseVormonate, btnResetVormonate})
        p->setEnabled(false);

    const auto go = [this](bool back) {
        const QList<int> years = PreviousMonthYears(firstRecordedYear(), TodayYear, TodayMonth);
        const YearMonth now{ProtocolViewYear, ProtocolViewMonth};
        // Year 0 means that there is no further month in that direction, and the view stays where
        // it is.
        const YearMonth to = back ? PreviousOfferedMonth(years, now, TodayYear, TodayMonth)
                                  : NextOfferedMonth(years, now, TodayYear, TodayMonth);
        if (to.year > 0)
            SelectPreviousMonth(to.year, to.month);
    };
    connect(btnZurueckMonate, &QPushButton::clicked, this, [go] { go(true); });
    connect(btnWeiterMonate, &QPushButton::clicked, this, [go] { go(false); });
    connect(cbbJahrMonate, &QComboBox::activated, this, [this] {
        const int year = cbbJahrMonate->currentText().toInt();
        // The month is kept when the year changes, cut to what that year offers: from October to a
        // year with four months offered, it becomes April.
        const int month = qMin(qMax(ProtocolViewMonth, 1), PreviousMonthsOfYear(year, TodayYear, TodayMonth));
        // After a refusal the box would still show the new choice, so both lists are set back to
        // the month on screen.
        if (!SelectPreviousMonth(year, month))
            fillPreviousMonthLists(ProtocolViewYear, ProtocolViewMonth);
    });
    connect(cbbMonatMonate, &QComboBox::activated, this, [this](int index) {
        if (!SelectPreviousMonth(ProtocolViewYear, index + 1))
            fillPreviousMonthLists(ProtocolViewYear, ProtocolViewMonth);
    });
    return tabHistorie;
}

// Rebuilds both lists and the two arrow buttons for a month that need not be loaded yet. The
// length of the month list depends on the year, so it is filled anew each time.
void ProtocolWindow::fillPreviousMonthLists(int year, int month)
{
    const QSignalBlocker b1(cbbJahrMonate), b2(cbbMonatMonate);
    const QList<int> years = PreviousMonthYears(firstRecordedYear(), TodayYear, TodayMonth);
    cbbJahrMonate->clear();
    for (int y : years)
        cbbJahrMonate->addItem(QString::number(y));
    cbbJahrMonate->setCurrentText(QString::number(year));
    cbbMonatMonate->clear();
    for (int m = 1; m <= PreviousMonthsOfYear(year, TodayYear, TodayMonth); ++m)
        cbbMonatMonate->addItem(MonthNames[m]);
    // List positions start at 0 and months at 1: March is position 2.
    cbbMonatMonate->setCurrentIndex(month - 1);
    // The arrows are enabled by the same functions that later find their target, so an enabled
    // arrow has a month to go to.
    btnZurueckMonate->setEnabled(PreviousOfferedMonth(years, {year, month}, TodayYear, TodayMonth).year > 0);
    btnWeiterMonate->setEnabled(NextOfferedMonth(years, {year, month}, TodayYear, TodayMonth).year > 0);
}

// The lists, the arrows and JumpToDate all change the month through here. It returns false, with
// the month on screen unchanged, when the month is not offered, the user cancels, saving fails or
// the overview cannot show the year.
bool ProtocolWindow::SelectPreviousMonth(int Year, int Month)
{
    BuildPages();
    const QList<int> years = PreviousMonthYears(firstRecordedYear(), TodayYear, TodayMonth);
    if (!years.contains(Year) || Month < 1 || Month > PreviousMonthsOfYear(Year, TodayYear, TodayMonth))
        return false;
    // The heading is compared too, because equal numbers alone do not show that the grid was
    // filled for this month. Returning without a reload keeps edits not yet saved.
    if (Year == ProtocolViewYear && Month == ProtocolViewMonth &&
        PreviousMonth.cell(0, MonthGrid::colDate) == MonthHeading(Year, Month))
        return true;
    // Changed kinds alone raise no question: they stay in the year or overview model, and
    // loadPreviousMonth sets their mark again when the month returns.
    if ((m_previousCauses & CausePrevious) && !Terminating && AskUnsaved) {
        switch (AskUnsaved()) {
        case UnsavedAnswer::Cancel:
            return false;
        case UnsavedAnswer::Save:
            if (!SavePreviousMonth())
                return false;
            break;
        // Nothing to undo here, as loading replaces the grid and clears the causes.
        case UnsavedAnswer::Discard:
            break;
        }
    }
    // The kinds of a past year come from the overview, which shows that year from now on.
    if (Year < TodayYear && Year != OverviewYear && !ShowOverviewYear(Year))
        return false;
    // Set after the last test that can refuse, and before the load, which reads its month from
    // these two fields.
    ProtocolViewYear = Year;
    ProtocolViewMonth = Month;
    fillPreviousMonthLists(Year, Month);
    loadPreviousMonth();
    return true;
}

// A date in the current month opens that month's page, any other date goes through
// SelectPreviousMonth. When that refuses, the window is neither shown nor raised.
bool ProtocolWindow::JumpToDate(TDateTime Date, int Col)
{
    BuildPages();
    int y = 0, m = 0, d = 0;
    if (!DecodeDate(Date, y, m, d))
        return false;
    QTableWidget *grid = grdAktMonat;
    QWidget *page = tabAktMonat;
    // The heading of the current month's grid decides which page holds the date.
    if (CurrentMonth.cell(0, 0) != MonthHeading(y, m)) {
        if (!SelectPreviousMonth(y, m))
            return false;
        grid = grdVormonate;
        page = tabHistorie;
    }
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    SelectPage(page);
    if (grid) {
        // The row number is the day of the month, so the 17th is row 17.
        grid->setCurrentCell(d, Col);
        grid->setFocus();
    }
    return true;
}

// Fills PreviousMonth for the month in the view fields and works out afresh whether it counts as
// changed. Edits still in the grid are lost, so callers settle them first or mean to drop them.
void ProtocolWindow::loadPreviousMonth()
{
    const int y = ProtocolViewYear, m = ProtocolViewMonth;
    if (y <= 0 || m <= 0)
        return;
    // The current year's kinds come first, even if the overview shows the same year; a year that
    // neither model holds passes null.
    const DayKindYear *viewed = y == TodayYear      ? &CurrentYearKinds
                                : y == OverviewYear ? &OverviewYearKinds
                                                    : nullptr;
    ::LoadPreviousMonth(PreviousMonth, y, m, viewed, CurrentYearKinds, Options);
    // Marks of the year page not yet saved belong to this month as well.
    const bool kindsChanged =
        (y == TodayYear && m_store.MonthKindsChanged[m]) || (y == OverviewYear && m_overviewChanged[m]);
    m_previousCauses = 0;
    // Called even when no kinds changed, because it also refreshes the tab mark and the buttons
    // after the causes were cleared.
    markPreviousChanged(CausePreviousKinds, kindsChanged);
    showPreviousMonth();
}

// Draws the whole table again from PreviousMonth, with text, flags, colours and widths, and does
// nothing before the page is built.
void ProtocolWindow::showPreviousMonth()
{
    if (!grdVormonate)
        return;
    // Changing the number of rows can move the current cell. While a value is held for
    // duplicating, that signal would write it into a cell and start another redraw inside this
    // one.
    const QSignalBlocker block(grdVormonate);
    const MonthGrid &g = PreviousMonth;
    const bool current = ProtocolViewYear == TodayYear;
    const auto &buttons = current ? m_kindButtonsYear : m_kindButtonsOverview;
    grdVormonate->setRowCount(g.rowCount());
    QFont bold = grdVormonate->font();
    bold.setBold(true);
    const QColor face = palette().color(QPalette::Button);
    for (int r = 0; r < g.rowCount(); ++r) {
        QColor back;
        if (r == 0 || r >= g.sumRow()) {
            back = face;
        } else {
            const int weekday = DayOfWeekIso(EncodeDate(ProtocolViewYear, ProtocolViewMonth, r));
            const QChar kind = g.rowKind(r);
            const int flag = KindFlagIndex(kind);
            // The flag index counts from 1, the buttons from 0. The colour of the kind goes before
            // that of the weekend; with its filter button up, a sick day on a Saturday is drawn as
            // a plain Saturday.
            if (flag > 0 && buttons[flag - 1] && buttons[flag - 1]->isChecked())
                back = DayKindColor(kind);
            else if (weekday == 6)
                back = DayKindColors[1];
            else if (weekday == 7)
                back = DayKindColors[2];
        }
        for (int c = 0; c < MonthGrid::ColCount; ++c) {
            QTableWidgetItem *it = grdVormonate->item(r, c);
            // Items are kept from one redraw to the next and made only where missing; the table
            // owns them.
            if (!it) {
                it = new QTableWidgetItem;
                grdVormonate->setItem(r, c, it);
            }
            it->setText(g.cell(r, c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (dayRowEditable(g, r, c))
                flags |= Qt::ItemIsEditable;
            it->setFlags(flags);
            // A worked cell marked red in the grid overrides the colour of its row and gets white
            // text.
            const bool redDay = c == MonthGrid::colWorked && g.cellColor(r, c) == QColor(Qt::red);
            it->setBackground(redDay ? QBrush(Qt::red) : back.isValid() ? QBrush(back) : QBrush());
            // The empty brush is needed because items are reused: without it a cell would keep the
            // white text of an earlier month.
            it->setForeground(redDay ? QBrush(Qt::white) : QBrush());
            it->setFont(r == 0 || r == g.sumRow() ? bold : grdVormonate->font());
            it->setTextAlignment(r == 0 ? Qt::AlignCenter
                                 : (c >= MonthGrid::colBegin && c <= MonthGrid::colOvertime)
                                     ? Qt::AlignRight | Qt::AlignVCenter
                                     : Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    grdVormonate->resizeColumnsToContents();
    const QFontMetrics fm(grdVormonate->font());
    grdVormonate->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    // The widening must follow resizeColumnsToContents, which would otherwise shrink the time
    // columns again. They keep room for "000:00:00" even when the month holds shorter values.
    for (int c = MonthGrid::colBegin; c <= MonthGrid::colOvertime; ++c)
        grdVormonate->setColumnWidth(
            c, qMax(grdVormonate->columnWidth(c), fm.horizontalAdvance(QStringLiteral("000:00:00")) + 8));
}

// Works out the rows again from the cells and kinds now in the grid and redraws. It does not mark
// the month as changed; the methods that call it do that afterwards.
void ProtocolWindow::RecomputePreviousMonth()
{
    BuildPages();
    ComputeMonthRows(PreviousMonth, ProtocolViewYear, ProtocolViewMonth, 0, CurrentYearKinds, Options);
    showPreviousMonth();
}

// Takes the text of a closed editor or of a paste.
void ProtocolWindow::PreviousCellEdited(int row, int col, const QString &value)
{
    BuildPages();
    if (!dayRowEditable(PreviousMonth, row, col))
        return;
    const QString cell = NormalizeEditedCell(value, col, Options.decimalHours);
    // Compared after normalizing, so opening an editor and leaving with the same value does not
    // mark the month as unsaved.
    if (cell == PreviousMonth.cell(row, col))
        return;
    PreviousMonth.setCell(row, col, cell);
    RecomputePreviousMonth();
    markPreviousChanged(CausePrevious, true);
}

void ProtocolWindow::DeletePreviousCell(int row, int col)
{
    BuildPages();
    // Clearing an empty cell changes nothing and must not mark the month.
    if (!dayRowEditable(PreviousMonth, row, col) || PreviousMonth.cell(row, col).isEmpty())
        return;
    PreviousMonth.setCell(row, col, QString());
    RecomputePreviousMonth();
    markPreviousChanged(CausePrevious, true);
}

// Copying needs no editable cell, so headings, sums and computed columns can be copied too.
void ProtocolWindow::CopyPreviousCell()
{
    BuildPages();
    QGuiApplication::clipboard()->setText(
        PreviousMonth.cell(grdVormonate->currentRow(), grdVormonate->currentColumn()));
}

void ProtocolWindow::CutPreviousCell()
{
    BuildPages();
    const int row = grdVormonate->currentRow(), col = grdVormonate->currentColumn();
    // Tested before copying, so a cut that is refused leaves the clipboard as it was.
    if (!dayRowEditable(PreviousMonth, row, col))
        return;
    // The copy reads the cell from the grid and must come before the deletion, or it would put an
    // empty text on the clipboard.
    CopyPreviousCell();
    DeletePreviousCell(row, col);
}

void ProtocolWindow::PastePreviousCell()
{
    BuildPages();
    const int row = grdVormonate->currentRow(), col = grdVormonate->currentColumn();
    const QString clip = QGuiApplication::clipboard()->text();
    // Pasting is limited to these columns, and the cell must pass dayRowEditable as well.
    const bool allowedColumn = col == 2 || col == 3 || col == 4 || col == 5 || col == 7 || col == 9;
    if (!allowedColumn || !dayRowEditable(PreviousMonth, row, col) || clip.isEmpty())
        return;
    // The note is pasted as text, and the begin and end columns are left out of the decimal hours
    // setting.
    const PasteResult r =
        PasteIntoCell(clip, PreviousMonth.cell(row, col), col != MonthGrid::colNote,
                      Options.decimalHours && col != MonthGrid::colBegin && col != MonthGrid::colEnd);
    // The note must also fit the month file's code page.
    if (r.refused || (col == MonthGrid::colNote && !cp1252::canEncode(r.text))) {
        QApplication::beep();
        return;
    }
    // Stored the same way as typed text, so a pasted value is normalized, compared and marked
    // alike.
    PreviousCellEdited(row, col, r.text);
}

// Picks up the value that following cell moves will spread. The source may be any day cell from
// the begin column on; whether a cell can take the value is tested on writing.
void ProtocolWindow::DuplicatePreviousFrom(int row, int col)
{
    BuildPages();
    if (!m_duplicating || row < 1 || row > PreviousMonth.dayCount() || col < MonthGrid::colBegin)
        return;
    m_duplicateValue = PreviousMonth.cell(row, col);
    // A flag of its own, because an empty cell is a valid value to duplicate and could not be told
    // from no value.
    m_hasDuplicate = true;
    // Tells that the value came from this table, so that DuplicatePreviousInto ignores one picked
    // up elsewhere.
    m_duplicateOnPrevious = true;
}

void ProtocolWindow::DuplicatePreviousInto(int row, int col)
{
    BuildPages();
    // A cell that already holds the value is skipped, which also covers the source cell, so
    // picking up a value does not mark the month.
    if (!m_hasDuplicate || !m_duplicateOnPrevious || !dayRowEditable(PreviousMonth, row, col) ||
        PreviousMonth.cell(row, col) == m_duplicateValue)
        return;
    PreviousMonth.setCell(row, col, m_duplicateValue);
    RecomputePreviousMonth();
    markPreviousChanged(CausePrevious, true);
}

// Changes the year or overview model and not the grid, so that the pages showing this day agree.
// For a year in neither model the overview must show it first; if it cannot, the day keeps its
// kind.
void ProtocolWindow::SetPreviousDayKind(int day, QChar kind)
{
    BuildPages();
    const int y = ProtocolViewYear, m = ProtocolViewMonth;
    if (y <= 0 || day < 1 || day > PreviousMonth.dayCount())
        return;
    const int slot = DaySlot(y, m, day);
    if (y == TodayYear)
        SetYearDayKind(m, slot, kind);
    else if (y == OverviewYear || ShowOverviewYear(y))
        SetOverviewDayKind(m, slot, kind);
}

// A kind of the year model changed: the month shown takes it when it is that month.
void ProtocolWindow::previousKindsChanged(int year, int month)
{
    // A change in another month needs no work here, since loadPreviousMonth reads the models when
    // that month is opened.
    if (year != ProtocolViewYear || month != ProtocolViewMonth || !grdVormonate)
        return;
    const DayKindYear &kinds = year == TodayYear ? CurrentYearKinds : OverviewYearKinds;
    // The call names just the month and not the day, so the kinds of all its days are taken over
    // again.
    for (int d = 1; d <= PreviousMonth.dayCount(); ++d) {
        // The model is indexed by slot, not by day, hence DaySlot. A letter that is not a stored
        // day kind goes into the grid as "-".
        const QChar k = kinds[month][DaySlot(year, month, d)];
        PreviousMonth.setRowKind(d, IsStoredDayKind(k) ? k : QChar(u'-'));
    }
    RecomputePreviousMonth();
    markPreviousChanged(CausePreviousKinds, true);
}

// Sets or clears bits and brings the tab mark and buttons into line. Clearing one cause leaves
// them on while another remains: with edits and kinds both unsaved, removing 16 still leaves the
// edits.
void ProtocolWindow::markPreviousChanged(int cause, bool on)
{
    if (on)
        m_previousCauses |= cause;
    else
        m_previousCauses &= ~cause;
    setTabMark(tabHistorie, 2612, m_previousCauses != 0);
    for (QPushButton *b : {btnSaveVormonate, btnSaveCloseVormonate, btnResetVormonate})
        if (b)
            b->setEnabled(m_previousCauses != 0);
}

// Writes the month shown when it belongs to year and holds edits or new kinds.
bool ProtocolWindow::writeShownPreviousMonth(int year)
{
    const int m = ProtocolViewMonth;
    // Having nothing to write counts as success, so a caller can go on to the year file.
    if (ProtocolViewYear != year || m < 1 || !m_previousCauses)
        return true;
    if (!WriteMonthFile(PreviousMonth, year, m, true, CurrentYearKinds))
        return false;
    // The marks are cleared only once the file is written; after a failure the month still counts
    // as unsaved.
    if (year == TodayYear)
        m_store.MonthKindsChanged[m] = false;
    // Not an else, because the overview may show the current year, and then both marks must go.
    if (year == OverviewYear)
        m_overviewChanged[m] = false;
    markPreviousChanged(CausePrevious | CausePreviousKinds, false);
    return true;
}

// Writes the month file and then, if kinds are unsaved, the file of its year. The result is true
// only if each needed write succeeded, and Save and Close relies on that.
bool ProtocolWindow::SavePreviousMonth()
{
    BuildPages();
    const int y = ProtocolViewYear;
    if (y <= 0)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A failure here skips the year file as well.
    bool ok = writeShownPreviousMonth(y);
    // The kinds of the month belong to its year file, with the other changed months.
    if (ok && y == TodayYear && YearHasUnsavedEdits())
        ok = SaveCurrentYear();
    else if (ok && y == OverviewYear && OverviewHasUnsavedEdits())
        ok = SaveOverviewYear();
    // Reached after success and failure alike, so the wait cursor does not stay on.
    QApplication::restoreOverrideCursor();
    // The week figures are computed again only after a full success.
    if (ok)
        m_store.ComputeWeekFigures(true);
    return ok;
}

// Goes back to the saved state without asking. The year or overview must be reset first, because
// loadPreviousMonth takes the kinds and their change marks from there; the other way round, the
// dropped kinds would come back into the grid.
void ProtocolWindow::ResetPreviousMonth()
{
    BuildPages();
    const int y = ProtocolViewYear;
    if (y == TodayYear && YearHasUnsavedEdits())
        ResetCurrentYear();
    else if (y == OverviewYear && OverviewHasUnsavedEdits())
        ResetOverviewYear();
    loadPreviousMonth();
}
