#pragma once
// The previous-months page of the protocol window (F7): any earlier month of the recorded
// years, browsed month by month, corrected and saved again.
//
// Made when the protocol window is first shown. The month shown is the page's own; its day
// kinds belong to a year model the page does not own: today's year is the month store's,
// an earlier one the year overview's. The page asks the window for those through its hooks
// and follows the store's change of month and of the duration form itself.

#include <QWidget>
#include <array>
#include <functional>

#include "foundation/DateTime.h"
#include "foundation/UnsavedQuestion.h"
#include "protocol/MonthGrid.h"
#include "protocol/MonthStore.h"
#include "protocol/VacationAccount.h"
#include "protocol/YearGrid.h"

class QComboBox;
class QMenu;
class QPushButton;
class QTableWidget;

class PreviousMonthsPage : public QWidget
{
    Q_OBJECT
public:
    // What the page reads or asks of the window around it.
    struct Hooks {
        // The first recording year of the options; 0 for none.
        std::function<int()> firstRecordedYear;
        // The year on the year overview and its kinds; 0 and null without one.
        std::function<LoadedYearKinds()> overviewYear;
        // Shows that year on the year overview (its unsaved marks are asked about); false
        // when the overview keeps its year.
        std::function<bool(int year)> showOverviewYear;
        // Whether the overview's marks of month are unsaved, and that they were written.
        std::function<bool(int month)> overviewMonthMarked;
        std::function<void(int month)> overviewMonthWritten;
        // Which kinds the filters of today's year (currentYear) or of the overview show.
        std::function<YearGridOptions(bool currentYear)> kindFilters;
        // Marks a day (month, slot) of year on its year page; '-' gives it back its weekday kind.
        std::function<void(int year, int month, int slot, QChar kind)> setDayKind;
        // The year page of year: writes it when it holds unsaved marks (true when nothing to
        // write), or reads it again.
        std::function<bool(int year)> saveYear;
        std::function<void(int year)> resetYear;
        std::function<UnsavedAnswer()> askUnsaved;
        // The export window at its work-time page for the period from..to.
        std::function<void(TDateTime from, TDateTime to)> showWorkTimesExport;
        std::function<bool()> closeWindow;
        // The duplicate mode of both month grids (the Ctrl key).
        std::function<bool()> duplicating;
        std::function<void(bool on)> setDuplicating;
    };
    PreviousMonthsPage(MonthStore &store, Hooks hooks, QWidget *parent = nullptr);

    // The month shown (ProtocolViewYear/ProtocolViewMonth).
    MonthGrid Month{MonthGrid::Role::PreviousMonths};
    QTableWidget *grdVormonate = nullptr;
    QComboBox *cbbJahrMonate = nullptr, *cbbMonatMonate = nullptr;
    // The two mode buttons show the mode the Ctrl key chose; a click only shows it again.
    QPushButton *btnMonthEditieren = nullptr, *btnMonthDuplizieren = nullptr;

    // Shows Year/Month and reads its file; unsaved edits of the month shown are asked about
    // first. False when the month is not offered or the page kept its month.
    bool Select(int Year, int Month);
    // Reads the month shown again from its file; its edits are gone.
    void Load();
    // The year and month lists and the browsing buttons for the month shown; after a new
    // first recording year they start there, and a month shown before it gives way.
    void FillLists();
    void FirstYearChanged(int firstYear);
    // Recomputes the month shown after an edit.
    void Recompute();
    // Writes the month shown, then the year page of its year when that has unsaved marks.
    bool Save();
    void Reset();
    bool HasUnsavedEdits() const { return m_causes != 0; }
    // Writes the month shown when it belongs to year and holds edits or new kinds.
    bool WriteShown(int year);
    // A kind of the year model of year changed: the month shown takes it when it is that month.
    void KindsChanged(int year, int month);
    // An edit of a cell of the month shown (also driven by tests).
    // False when the text was refused: the cell keeps its value and the reason shows.
    bool CellEdited(int row, int col, const QString &text);
    // Delete, Ctrl+C, Ctrl+X and Ctrl+V, as on the current month.
    void DeleteCell(int row, int col);
    void CopyCell();
    void CutCell();
    void PasteCell();
    // Duplicating: a press takes the cell's value, moving over cells copies it there.
    void DuplicateFrom(int row, int col);
    void DuplicateInto(int row, int col);
    void EndDuplicate();
    // The duplicate mode switched: the grid's editing and the mode buttons follow.
    void ShowDuplicating(bool on);
    // The kind of a day of the month shown, set in its year's model ('-' clears it).
    void SetDayKind(int day, QChar kind);
    // Language: the month's headings and weekdays, the month names of the list.
    void ReloadTexts();
    // The grid's columns and rows after a new text, scaling or font.
    void FitToFont();

signals:
    // The month shown has unsaved edits or marks (on), or none any more.
    void unsavedChanged(bool on);

private:
    void build();
    void showMonth();
    void showModeButtons();
    void markChanged(int cause, bool on);
    void fillLists(int year, int month);
    void durationFormatChanged();
    int firstRecordedYear() const;
    // The kinds of the year the month shown belongs to; null when no model holds it.
    const DayKindYear *viewedKinds(int year) const;

    MonthStore &m_store;
    Hooks m_hooks;
    int m_causes = 0;
    bool m_hasDuplicate = false;
    QString m_duplicateValue;
    QMenu *popupVorjahre = nullptr;
    QPushButton *btnSaveVormonate = nullptr, *btnSaveCloseVormonate = nullptr, *btnResetVormonate = nullptr,
                *btnZurueckMonate = nullptr, *btnWeiterMonate = nullptr;
};
