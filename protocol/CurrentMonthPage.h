#pragma once
// The current-month page of the protocol window (F6): today's month as the month store holds
// it, corrected cell by cell, its days given kinds, copied, written as a web page.
//
// Made when the protocol window is first shown. The month and the year's kinds are the
// store's; the page redraws on its signals. Corrections of today's row go to the clock as
// lock commands; the kind filters are twins of the current-year page's, and the kind menu
// and the duplicate mode belong to the window: the page asks for them through its hooks.

#include <QWidget>
#include <array>
#include <functional>

#include "foundation/CommandMessage.h"
#include "foundation/DateTime.h"
#include "protocol/MonthStore.h"

class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QTableWidget;
class QToolButton;
class MonthCellDelegate;

class CurrentMonthPage : public QWidget
{
    Q_OBJECT
public:
    // What the page reads or asks of the window around it.
    struct Hooks {
        // A kind filter of the page was switched: the current-year page's twin follows.
        std::function<void(int index, bool on)> filterToggled;
        // A day of today's month changed its kind in the store's year.
        std::function<void(int month)> kindsChanged;
        // The kind menu for day of today's month at globalPos.
        std::function<void(int day, const QPoint &globalPos)> kindMenu;
        // Reset with unsaved marks on the year: the year is read again from its files.
        std::function<void()> resetYear;
        // A lock command of today's row, for the clock.
        std::function<void(const CommandMessage &message)> sendCommand;
        // The export window at its work-time page for the period from..to.
        std::function<void(TDateTime from, TDateTime to)> showWorkTimesExport;
        std::function<bool()> closeWindow;
        // The duplicate mode of both month grids (the Ctrl key).
        std::function<bool()> duplicating;
        std::function<void(bool on)> setDuplicating;
    };
    CurrentMonthPage(MonthStore &store, Hooks hooks, QWidget *parent = nullptr);

    QTableWidget *grdAktMonat = nullptr;
    // btnFeiertagM .. btnSonstM, in the order of KindLetters.
    const std::array<QToolButton *, 8> &KindButtons() const { return m_kindButtons; }

    // The store's month into the table: texts, colours, fonts and what may be edited.
    void Show();
    // The days' colours in the store's month (today, the kinds the filters show, weekends),
    // and the kind counters.
    void ColourDays();
    void CountKinds();
    // The grid's columns and rows after a new text, scaling or font.
    void FitToFont();
    // Today's row comes into view when the grid shows, and is kept there while the grid takes
    // its size and font, until the user scrolls, clicks or types in the grid.
    void KeepTodayInView();

    // Save, and Reset: the month (and the year's marks) read again from the files; today's
    // values go to the clock again.
    bool Save();
    void Reset();

    // Editing of the grid (also driven by tests).
    bool BeforeEdit(int row, int col);
    // False when the text was refused: the cell keeps its value and the reason shows.
    bool AfterEdit(int row, int col, const QString &text);
    void CancelEdit(int row, int col);
    bool Editing() const { return m_editing; }
    bool CellEditable(int row, int col) const;
    void DeleteCell(int row, int col);
    void CopyCell();
    void CutCell();
    // Pastes the clipboard's text into the current cell (Ctrl+V).
    void PasteCell();
    // Writes the month as an HTML page below UserDir + "HTML/"; the path, or "" on failure.
    QString WriteMonthHtml();
    // Duplicating: a press takes the cell's value, moving over cells copies it there.
    void DuplicateFrom(int row, int col);
    void DuplicateInto(int row, int col);
    void EndDuplicate();
    // The duplicate mode switched: the grid's editing follows.
    void ShowDuplicating(bool on);

    // Day kinds of today's month, set or removed from the menu.
    void SetDayKind(int day, QChar kind);
    void ClearDayKind(int day);
    // A kind counter dropped on a cell: the day of that row takes the counter's kind, or
    // loses its kind for the working-day counter ('-'). False outside the day rows.
    bool DropKindOnCell(int row, int col, QChar kind);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void build();
    void recomputeMonth();
    void sendLock(int col, const QString &value);
    void showUnsaved();

    MonthStore &m_store;
    MonthGrid &m_month; // the store's
    Hooks m_hooks;
    MonthCellDelegate *m_delegate = nullptr;
    std::array<QToolButton *, 8> m_kindButtons{}; // btnFeiertagM .. btnSonstM
    std::array<QLineEdit *, 9> m_counters{};      // edtFeiertagM .. edtNormalerTagM
    QLineEdit *edtHeuteM = nullptr;
    QLabel *lblHeute = nullptr;
    QPushButton *btnSaveAktMonat = nullptr, *btnSaveCloseAktMonat = nullptr, *btnResetAktMonat = nullptr;
    QString m_valueBeforeEdit;
    bool m_editing = false;
    bool m_showing = false;
    bool m_hasDuplicate = false;
    bool m_keepToday = false;
    QString m_duplicateValue;
    int m_curRow = 1, m_curCol = 2;
};
