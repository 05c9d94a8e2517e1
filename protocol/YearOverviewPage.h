#pragma once
// The year-overview page of the protocol window (F8): the day kinds of another year than
// the current one, marked as on the current-year page, saved into its year file and, for a
// past year, into the month files of exactly the months that changed.
//
// Made when the protocol window is first shown. The year shown is the page's own; the
// current year's kinds and the options come from the month store. What the other pages
// make of its marks (the month shown on the previous-months page, the vacation account)
// the page tells the window through its hooks.

#include <QWidget>
#include <array>
#include <functional>

#include "foundation/DateTime.h"
#include "foundation/UnsavedQuestion.h"
#include "protocol/DayKindYear.h"
#include "protocol/MonthStore.h"
#include "protocol/YearGrid.h"

class QComboBox;
class QPushButton;
class QTableWidget;
class QToolButton;
class YearGridView;

class YearOverviewPage : public QWidget
{
    Q_OBJECT
public:
    struct Hooks {
        // The first recording year of the options; 0 for none.
        std::function<int()> firstRecordedYear;
        std::function<UnsavedAnswer()> askUnsaved;
        std::function<bool()> closeWindow;
        // The export window at its absence page for the period from..to.
        std::function<void(TDateTime from, TDateTime to)> showAbsencesExport;
        // The kind menu of the window for the day (month col, slot row) at globalPos.
        std::function<void(int col, int row, const QPoint &globalPos)> kindMenu;
        // A double click on a day or a month's sum of a past year: that month opens there.
        std::function<void(int year, int month, int day)> openMonthDay;
        // The month shown on the previous-months page: its kinds of year/month changed, it is
        // written when it belongs to year, it is read again from its file.
        std::function<void(int year, int month)> monthKindsChanged;
        std::function<bool(int year)> writeShownMonth;
        std::function<void(int year)> reloadShownMonth;
        // The vacation account follows the marks (rebuilt: the year shown or saved changed).
        std::function<void(bool rebuild)> vacationChanged;
        // The window's stored settings (the filters) into the settings file.
        std::function<void()> saveSettings;
    };
    YearOverviewPage(MonthStore &store, Hooks hooks, QWidget *parent = nullptr);

    // The year shown and its model.
    int Year = 0;
    YearGrid Grid;
    DayKindYear Kinds{};
    QComboBox *cbbJahre = nullptr;
    QTableWidget *grdJahresuebersicht = nullptr;
    YearGridView &View() const { return *m_view; }

    // Every year from the first recording year (at most 30 years back) to next year, but the
    // current one; the year chosen stays, at first the one before the current year.
    void FillYearList();
    // Reads year into the page without asking (its marks are gone).
    void Fill(int year);
    // Shows year; unsaved marks of the year shown are asked about first. False when the page
    // keeps its year (cancelled, or the save failed).
    bool ShowYear(int year);
    // Marks a day (month col, slot row) as on the current-year page; false when it is no day.
    bool SetDayKind(int col, int row, QChar kind);
    // Writes the year file and, for a past year, the month files of exactly the months whose
    // kinds changed; false (the marks stay) when a write failed.
    bool Save();
    void Reset();
    bool HasUnsavedEdits() const { return m_unsaved; }
    // Whether the marks of month are unsaved, and that its month file was written.
    bool MonthMarked(int month) const { return m_changed[month]; }
    void MonthWritten(int month) { m_changed[month] = false; }
    // The header highlight of the grid (the cell's date and holiday on its labels).
    void Highlight(int col, int row);
    // Language: the grid's headings and weekdays.
    void ReloadTexts();

signals:
    void unsavedChanged(bool on);

private:
    void build();
    void dayChanged(int month);
    void markChanged(bool on);
    void newYearBeginning();
    // The current year began: the list follows, and the year shown gives way when it is
    // the new current year.
    void newYearStarted();

    MonthStore &m_store;
    Hooks m_hooks;
    YearGridView *m_view = nullptr;
    std::array<bool, 13> m_changed{}; // the months whose kinds changed
    bool m_unsaved = false;
    QPushButton *btnSaveJahre = nullptr, *btnSaveCloseJahre = nullptr, *btnResetJahre = nullptr;
};
