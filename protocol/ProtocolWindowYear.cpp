// The protocol window's current year: the page's kind filters (stored with the window), the
// page made at the first show, marking days, the kind menu on a year cell, opening a day,
// and saving or resetting the year.

#include <QMenu>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/DateTime.h"
#include "foundation/FormStorage.h"
#include "foundation/ProgramState.h"
#include "protocol/AccountsPage.h"
#include "protocol/CurrentMonthPage.h"
#include "protocol/CurrentYearPage.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolPages.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearGridView.h"
#include "protocol/YearMarking.h"
#include "protocol/YearOverviewPage.h"

void ProtocolWindow::makeYearKindFilters()
{
    // Stored with the window, followed by the month page's filters and the store's colouring
    // from the start; the page made at the first show lays them out.
    for (int i = 0; i < 8; ++i) {
        QToolButton *b = MakeKindButton(tabAktJahr, i, QString());
        m_kindButtonsYear[i] = b;
        connect(b, &QToolButton::toggled, this, [this, i](bool on) {
            // The month page's twin follows; its own signal would come back here.
            if (QToolButton *twin = m_kindButtonsMonth[i]) {
                const QSignalBlocker block(twin);
                twin->setChecked(on);
            }
            kindButtonToggled();
        });
    }
}

void ProtocolWindow::buildCurrentYearPage()
{
    CurrentYearPage::Hooks hooks;
    hooks.mark = [this](int col, int row, QChar kind) { return SetYearDayKind(col, row, kind); };
    hooks.openDay = [this](int col, int row) { OpenYearDay(col, row); };
    hooks.kindMenu = [this](int col, int row, const QPoint &globalPos) { yearPopupAt(col, row, globalPos); };
    hooks.save = [this] { return SaveCurrentYear(); };
    hooks.reset = [this] { ResetCurrentYear(); };
    hooks.closeWindow = [this] { return CloseWindow(); };
    hooks.showAbsencesExport = [this](TDateTime from, TDateTime to) { ShowExport(ExportAbsences, from, to); };
    m_currentYear = new CurrentYearPage(m_store, m_kindButtonsYear, std::move(hooks), tabAktJahr);
    auto *layout = new QVBoxLayout(tabAktJahr);
    layout->addWidget(m_currentYear);
}

CurrentYearPage *ProtocolWindow::CurrentYear()
{
    BuildPages();
    return m_currentYear;
}

QPoint ProtocolWindow::TodayMark() const
{
    return m_currentYear ? m_currentYear->TodayMark() : QPoint();
}

bool ProtocolWindow::SetYearDayKind(int col, int row, QChar kind)
{
    if (!MarkYearDay(CurrentYearGrid, CurrentYearKinds, col, row, kind))
        return false;
    yearDayChanged(col);
    return true;
}

void ProtocolWindow::yearDayChanged(int month)
{
    m_store.YearKindsMarked(month);
    if (m_previous)
        m_previous->KindsChanged(TodayYear, month);
    // Unsaved vacation marks count in the vacation account at once.
    if (m_accounts)
        m_accounts->RefreshVacationAccount();
}

void ProtocolWindow::yearPopupAt(int col, int row, const QPoint &globalPos, bool overview)
{
    const KindMenuState state = KindMenuFor(overview ? m_overview->Kinds : CurrentYearKinds, col, row,
                                            overview ? m_overview->View().Options() : yearOptions());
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
    const int day = row - DaySlot(TodayYear, col, 0);
    if (col == TodayMonth) {
        SelectPage(tabAktMonat);
        grdAktMonat->setCurrentCell(row == YearGrid::SumRow ? CurrentMonth.sumRow() : day,
                                    MonthGrid::colWorked);
    } else {
        openPreviousMonthAt(TodayYear, col, row == YearGrid::SumRow ? 0 : day, MonthGrid::colWorked);
    }
}

bool ProtocolWindow::SaveCurrentYear()
{
    if (!SaveYearGrid(CurrentYearGrid, TodayYear, CurrentYearKinds, ProtocolNow()))
        return false;
    // The month on the previous-months page is written as shown, edits and all.
    if (m_previous && !m_previous->WriteShown(TodayYear))
        return false;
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
    m_store.MonthKindsChanged.fill(false);
    ClearYearChanged();
    if (m_storage && !UserIniFile.isEmpty())
        SaveFormStorageToIni(m_storage.get(), UserIniFile);
    return true;
}

void ProtocolWindow::ResetCurrentYear()
{
    const bool monthChanged = m_store.MonthKindsChanged[TodayMonth];
    // The page follows the year read again.
    fillCurrentYear();
    if (monthChanged)
        m_store.LoadCurrentMonth();
    ClearYearChanged();
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    if (m_previous && ProtocolViewYear == TodayYear)
        m_previous->Load();
}

YearGridOptions ProtocolWindow::yearOptions() const
{
    return ShownKinds(m_kindButtonsYear);
}

void ProtocolWindow::fillCurrentYear()
{
    m_store.KindColouring = yearOptions();
    m_store.LoadCurrentYear();
}

void ProtocolWindow::MarkTodayInYearGrid(int Year, int Month, int Day)
{
    if (Year != TodayYear || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return;
    if (m_currentYear)
        m_currentYear->MarkToday(Year, Month, Day);
    // Today's month shows the marker's day in its colours and counts.
    if (m_month && Month == TodayMonth) {
        m_month->ColourDays();
        m_month->CountKinds();
    }
}
