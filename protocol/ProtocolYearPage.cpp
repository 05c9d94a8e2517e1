// The current-year page of the protocol window: its kind filters and counters, the year
// grid with its highlight, marking days by mouse, menu or a dropped counter, and saving
// or resetting the year.

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/DateTime.h"
#include "foundation/FormStorage.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "protocol/AccountsPage.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolPages.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearGridView.h"
#include "protocol/YearMarking.h"
#include "protocol/YearOverviewPage.h"

// ---------------------------------------------------------------------------------------
// Current-year page

QWidget *ProtocolWindow::buildCurrentYearPage()
{
    auto *v = new QVBoxLayout(tabAktJahr);
    // The hooks carry the view's events back into the window. They are moved into the view further
    // down, so each one has to be set before that call.
    YearGridView::Hooks view;
    view.mark = [this](int col, int row, QChar kind) { return SetYearDayKind(col, row, kind); };
    view.filterToggled = [this](int i, bool on) {
        // The month page's twin follows; its own signal would come back here.
        if (QToolButton *twin = m_kindButtonsMonth[i]) {
            const QSignalBlocker block(twin);
            twin->setChecked(on);
        }
        kindButtonToggled();
    };
    view.doubleClicked = [this](int col, int row) { OpenYearDay(col, row); };
    view.kindMenu = [this](int col, int row, const QPoint &globalPos) { yearPopupAt(col, row, globalPos); };
    // Asked for through a function instead of passed once, because currentYearLoaded and
    // MarkTodayInYearGrid change m_todayMark after the view is made.
    view.todayMark = [this] { return m_todayMark; };
    m_yearView = new YearGridView(tabAktJahr, v, QString(), "grdAktJahr", CurrentYearGrid, CurrentYearKinds,
                                  std::move(view));
    m_kindButtonsYear = m_yearView->KindButtons();
    grdAktJahr = m_yearView->Table();

    // TodayYear is read at the click, not while the page is built: with 2024 the range runs from 1
    // January to 31 December 2024, and it follows a change of year.
    const PageButtons b = addPageButtons(tabAktJahr, v, QStringLiteral("AktJahr"), [this] {
        ShowExport(ExportAbsences, EncodeDate(TodayYear, 1, 1), EncodeDate(TodayYear, 12, 31));
    });
    btnSaveAktJahr = b.save;
    btnSaveCloseAktJahr = b.saveClose;
    btnCloseAktJahr = b.close;
    btnResetAktJahr = b.reset;
    btnHtmlAktJahr = b.html;
    btnCopyAktJahr = b.copy;
    connect(btnSaveAktJahr, &QPushButton::clicked, this, [this] { SaveCurrentYear(); });
    connect(btnSaveCloseAktJahr, &QPushButton::clicked, this, [this] {
        // A failed save returns false and the window stays open.
        if (SaveCurrentYear())
            hide();
    });
    connect(btnCloseAktJahr, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(btnResetAktJahr, &QPushButton::clicked, this, [this] { ResetCurrentYear(); });
    connect(btnHtmlAktJahr, &QPushButton::clicked, this, [this] {
        const QString path = WriteYearHtml(CurrentYearGrid, CountDayKinds(nullptr, CurrentYearKinds),
                                           TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay));
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(btnCopyAktJahr, &QPushButton::clicked, this, [this] {
        // CopyGridText asks by row and column, while the year grid takes the column first, so the
        // lambda swaps the two.
        CopyGridText(YearGrid::RowCount, YearGrid::ColCount,
                     [this](int r, int c) { return CurrentYearGrid.text(c, r); });
    });
    // Nothing is changed yet when the page is built, so there is nothing to save or reset.
    for (QPushButton *b : {btnSaveAktJahr, btnSaveCloseAktJahr, btnResetAktJahr})
        b->setEnabled(false);
    return tabAktJahr;
}

void ProtocolWindow::showYear()
{
    m_yearView->Show();
}

bool ProtocolWindow::SetYearDayKind(int col, int row, QChar kind)
{
    // A refused mark ends here without flags, colours or redraw, and the false goes back to the
    // view through its mark hook.
    if (!MarkYearDay(CurrentYearGrid, CurrentYearKinds, col, row, kind))
        return false;
    yearDayChanged(col);
    return true;
}

void ProtocolWindow::yearDayChanged(int month)
{
    // The model is coloured before showYear passes it to the view; the other way round the table
    // would show the colours from before the mark.
    ColorYearGrid(CurrentYearGrid, CurrentYearKinds, yearOptions());
    // The index is held within 0 to 12, so a month of 13 would flag entry 12 instead of writing
    // past the end.
    m_store.MonthKindsChanged[qBound(0, month, 12)] = true;
    MarkYearChanged(TodayYear, month);
    showYear();
    // Today's row belongs to the current month, so marks in other months cannot change it.
    if (month == TodayMonth)
        m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    if (m_previous)
        m_previous->KindsChanged(TodayYear, month);
    // Unsaved vacation marks count in the vacation account at once.
    if (m_accounts)
        m_accounts->RefreshVacationAccount();
}

void ProtocolWindow::yearPopupAt(int col, int row, const QPoint &globalPos, bool overview)
{
    // The filters must come from the same page as the kinds and the grid, so all three are chosen
    // by the overview flag.
    const YearGridView &view = overview ? m_overview->View() : *m_yearView;
    const KindMenuState state =
        KindMenuFor(overview ? m_overview->Kinds : CurrentYearKinds, col, row, view.Options());
    if (!state.isDay || !IsDayCell(overview ? m_overview->Grid : CurrentYearGrid, col, row))
        return;
    m_popupOverview = overview;
    m_popupDay = 0;
    m_popupCol = col;
    m_popupRow = row;
    const auto actions = popupProtokoll->actions();
    for (int i = 0; i < 8 && i < actions.size(); ++i) {
        actions[i]->setChecked(state.checked[i]);
        actions[i]->setEnabled(state.enabled[i]);
    }
    popupProtokoll->popup(globalPos);
}

void ProtocolWindow::OpenYearDay(int col, int row)
{
    if (col < 1 || col > TodayMonth || row < 1 || row > YearGrid::SumRow ||
        !IsDayCell(CurrentYearGrid, col, row))
        return; // later months have no days to open yet
    // Slot 0 of the month is the row above its first day. If that is row 2, a double click on row
    // 10 opens day 8.
    const int day = row - DaySlot(TodayYear, col, 0);
    if (col == TodayMonth) {
        SelectPage(tabAktMonat);
        grdAktMonat->setCurrentCell(row == YearGrid::SumRow ? CurrentMonth.sumRow() : day,
                                    MonthGrid::colWorked);
    } else {
        // Day 0 stands for the sum row here, where the current month's grid is given its real row
        // number.
        openPreviousMonthAt(TodayYear, col, row == YearGrid::SumRow ? 0 : day, MonthGrid::colWorked);
    }
}

bool ProtocolWindow::SaveCurrentYear()
{
    // The year goes first; if it cannot be written, no month file is touched.
    if (!SaveYearGrid(CurrentYearGrid, TodayYear, CurrentYearKinds, ProtocolNow()))
        return false;
    // The month on the previous-months page is written as shown, edits and all.
    if (m_previous && !m_previous->WriteShown(TodayYear))
        return false;
    // Kept in a variable instead of returned at once, so the current month is still written when a
    // past month fails.
    const bool monthsWritten = m_store.WriteChangedPastMonths(TodayYear, TodayMonth);
    // The current month's file carries today's kinds; later months have no file yet.
    const bool monthWritten = !(m_store.MonthKindsChanged[TodayMonth] || MonthHasUnsavedEdits()) ||
                              WriteMonthFile(CurrentMonth, TodayYear, TodayMonth, true, CurrentYearKinds);
    if (monthWritten) {
        m_store.ClearMonthCause(CauseMonth);
        m_store.MonthKindsChanged[TodayMonth] = false;
    }
    if (!monthsWritten || !monthWritten)
        return false;
    // Reached when year, past months and current month are all written; before that the flags
    // stay, so the next save tries again.
    m_store.MonthKindsChanged.fill(false);
    ClearYearChanged();
    if (m_storage && !UserIniFile.isEmpty())
        SaveFormStorageToIni(m_storage.get(), UserIniFile);
    return true;
}

void ProtocolWindow::ResetCurrentYear()
{
    // Read before the year is loaded and the changes are cleared, so neither step can affect the
    // decision to reload the month.
    const bool monthChanged = m_store.MonthKindsChanged[TodayMonth];
    fillCurrentYear();
    if (monthChanged)
        m_store.LoadCurrentMonth();
    ClearYearChanged();
    showYear();
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    // A month of another year does not depend on the year just reset and keeps what it shows.
    if (m_previous && ProtocolViewYear == TodayYear)
        m_previous->Load();
}

// ---------------------------------------------------------------------------------------
// Year model

YearGridOptions ProtocolWindow::yearOptions() const
{
    return m_yearView->Options();
}

void ProtocolWindow::fillCurrentYear()
{
    // The filters are handed over first, so the store has them when it loads the year.
    m_store.KindColouring = yearOptions();
    m_store.LoadCurrentYear();
}

void ProtocolWindow::currentYearLoaded()
{
    // The mark is a cell position: x is the month's column, y the slot of the day in that column.
    m_todayMark = QPoint(TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay));
    showYear();
}

void ProtocolWindow::MarkTodayInYearGrid(int Year, int Month, int Day)
{
    // The month is tested before DaysInAMonth is called, so that function gets a month from 1 to
    // 12.
    if (Year != TodayYear || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return;
    // The cell marked before shows its own colour again: the table takes the colours of
    // the model, where only the marker paints today.
    m_todayMark = QPoint(Month, DaySlot(Year, Month, Day));
    showYear();
    if (grdAktMonat && Month == TodayMonth) {
        colourCurrentMonth();
        countMonthKinds();
    }
}
