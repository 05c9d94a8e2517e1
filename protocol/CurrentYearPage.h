#pragma once
// The current-year page of the protocol window (F5): today's year from the month store, its
// kind filters and counters, the year grid with the today marker and the header highlight,
// marking days by mouse, menu or a dropped counter, and the page's buttons.
//
// Made when the protocol window is first shown. The year's kinds and grid are the store's: the
// page redraws when the store reads the year again, when kinds or their colours change and
// when its unsaved marks change. Marking, saving and resetting go through the window (hooks),
// since the other pages follow them; the kind filters are the window's (they are stored with
// it and the month page follows them from its start), laid out here.

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>

#include "foundation/DateTime.h"
#include "protocol/MonthStore.h"

class QPushButton;
class QTableWidget;
class QToolButton;
class YearGridView;

class CurrentYearPage : public QWidget
{
    Q_OBJECT
public:
    struct Hooks {
        // Marks a day (month col, slot row) of the current year; false when it is no day.
        std::function<bool(int col, int row, QChar kind)> mark;
        // A double click on a cell: the day (or the month's sum) opens on its month's page.
        std::function<void(int col, int row)> openDay;
        // The kind menu of the window for the day (month col, slot row) at globalPos.
        std::function<void(int col, int row, const QPoint &globalPos)> kindMenu;
        // Save, Reset and the window's one way out.
        std::function<bool()> save;
        std::function<void()> reset;
        std::function<bool()> closeWindow;
        // The export window at its absence page for the period from..to.
        std::function<void(TDateTime from, TDateTime to)> showAbsencesExport;
    };
    // filters: the window's eight kind filter buttons (btnFeiertag .. btnSonst), laid out here.
    CurrentYearPage(MonthStore &store, const std::array<QToolButton *, 8> &filters, Hooks hooks,
                    QWidget *parent = nullptr);

    QTableWidget *grdAktJahr = nullptr;
    YearGridView &View() const { return *m_view; }

    // The cell (month, slot) the today marker stands on; it moves to Day of the current year
    // (a day of another year, or none, moves nothing).
    QPoint TodayMark() const { return m_todayMark; }
    void MarkToday(int Year, int Month, int Day);
    // Language: the grid's headings and weekdays.
    void ReloadTexts();
    // The grid's rows as high as its font (after a new font or scaling).
    void FitToFont();

private:
    void build(const std::array<QToolButton *, 8> &filters);
    void yearLoaded();
    void showUnsaved();

    MonthStore &m_store;
    Hooks m_hooks;
    YearGridView *m_view = nullptr;
    QPoint m_todayMark;
    QPushButton *btnSaveAktJahr = nullptr, *btnSaveCloseAktJahr = nullptr, *btnResetAktJahr = nullptr;
};
