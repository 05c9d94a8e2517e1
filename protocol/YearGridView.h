#pragma once
// What the current-year page and the year overview share: the kind filters and their day
// counters above a year grid, the grid with its header highlight, and marking days on it by
// the painting mouse, the kind menu or a dropped counter.
//
// The view shows a year model it does not own (the month store's year, or the overview's)
// and asks its page through hooks to mark a day, open one or show the kind menu.

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>

#include "protocol/DayKindYear.h"
#include "protocol/YearGrid.h"

class KindButton;
class QEvent;
class QGridLayout;
class QLineEdit;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Which kinds the filters (in the order of KindLetters) show.
YearGridOptions ShownKinds(const std::array<QToolButton *, 8> &filters);

// The kind filter button of page for KindLetters[index], named KindButtonNames[index] + suffix,
// pressed (the kind shown).
KindButton *MakeKindButton(QWidget *page, int index, const QString &suffix);

// The end of a page's kind filters: the working-day counter under its label in column col,
// then "Alle" and "Keine", which call setAll(true) or setAll(false). suffix names the page's
// controls: "" the current year, "VJ" the overview, "M" the current month.
void AddKindFilterEnds(QWidget *page, QGridLayout *kinds, int col, QLineEdit *workingDays,
                       const QString &suffix, const std::function<void(bool on)> &setAll);

// A day counter dragged away carries its kind; the counter of a kind its filter hides does
// not drag. True when the event started a drag.
bool DragKindCounter(QLineEdit *counter, QEvent *e, bool kindShown);

class YearGridView : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        // Marks a day (month col, slot row); false when it is no day.
        std::function<bool(int col, int row, QChar kind)> mark;
        // A filter button the view made was switched (the view recolours nothing itself).
        std::function<void(int index, bool on)> filterToggled;
        std::function<void(int col, int row)> doubleClicked;
        // The right button on a cell: the kind menu at globalPos.
        std::function<void(int col, int row, const QPoint &globalPos)> kindMenu;
        // The year a press on a label cell drags away (onto the team calendar); 0: none.
        std::function<int()> dragYear;
        // The cell that keeps today's colour; (0, 0) for none.
        std::function<QPoint()> todayMark;
    };
    // Builds the filters and the grid (tableName) into page's layout v; suffix as for
    // AddKindFilterEnds. Filter buttons made before the view (filters) are laid out and read
    // here; whoever made them follows their switching.
    YearGridView(QWidget *page, QVBoxLayout *v, const QString &suffix, const char *tableName, YearGrid &grid,
                 DayKindYear &kinds, Hooks hooks, const std::array<QToolButton *, 8> &filters = {});

    QTableWidget *Table() const { return m_table; }
    const std::array<QToolButton *, 8> &KindButtons() const { return m_buttons; }
    // Which kinds the filters show.
    YearGridOptions Options() const;
    // The model into the table: texts, colours, hints and the counters.
    void Show();
    // The header highlight: the month heading and the weekday label of the cell (which
    // shows the day's date and holiday while highlighted).
    void Highlight(int col, int row);
    // The labels as they are without a highlight; Highlighted() is the one to put back.
    void RestoreLabels();
    GridHighlight Highlighted() const { return m_highlight; }
    // The highlight is gone with the model's year (a new year read in).
    void ForgetHighlight() { m_highlight = GridHighlight{}; }
    // Language: the headings and weekdays of the model, when it has a year.
    void Relabel();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool gridMouse(QEvent *e);

    YearGrid &m_grid;
    DayKindYear &m_kinds;
    Hooks m_hooks;
    std::array<QToolButton *, 8> m_buttons{};
    std::array<QLineEdit *, 9> m_counters{};
    QTableWidget *m_table = nullptr;
    GridHighlight m_highlight{};
    QChar m_paintKind;  // the kind the pressed left button paints; none: not painting
    QPoint m_paintCell; // the cell (column, row) the painting mouse is over
    bool m_dragPending = false;
    QPoint m_dragStart;
};
