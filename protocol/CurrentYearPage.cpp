// The current-year page of the protocol window.

#include "protocol/CurrentYearPage.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/ProgramState.h"
#include "platform/DesktopOpen.h"
#include "protocol/ProtocolPages.h"
#include "protocol/YearGrid.h"
#include "protocol/YearGridView.h"

namespace
{
// Shows the running year as a grid of months by days, coloured by day kind, with today's cell
// marked. The store owns the texts and kinds; its signals make the view redraw, and the view asks
// the page for the marked cell through a callback. Saving, resetting, closing and the kind menu go
// out through the hooks, so build must run before any signal can reach the view or the buttons.
QPoint todayCell()
{
    // x is the month's column and y the day's row slot, the order in which the marker is compared
    // and stored.
    return QPoint(TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay));
}
} // namespace

CurrentYearPage::CurrentYearPage(MonthStore &store, const std::array<QToolButton *, 8> &filters, Hooks hooks,
                                 QWidget *parent)
    : QWidget(parent), m_store(store), m_hooks(std::move(hooks)), m_todayMark(todayCell())
{
    build(filters);
    connect(&m_store, &MonthStore::yearLoaded, this, &CurrentYearPage::yearLoaded);
    connect(&m_store, &MonthStore::yearKindsChanged, this, [this] { m_view->Show(); });
    connect(&m_store, &MonthStore::unsavedChanged, this, &CurrentYearPage::showUnsaved);
    // A new day moves the marker along.
    connect(&m_store, &MonthStore::monthChanged, this, [this] {
        // The signal also comes for changes within the same day; comparing cells avoids a redraw
        // then.
        if (m_todayMark != todayCell())
            MarkToday(TodayYear, TodayMonth, TodayDay);
    });
    // The store's grid was labelled in the language of its reading.
    m_view->Relabel();
    m_view->Show();
    showUnsaved();
}

void CurrentYearPage::build(const std::array<QToolButton *, 8> &filters)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    YearGridView::Hooks view;
    view.mark = m_hooks.mark;
    view.doubleClicked = m_hooks.openDay;
    view.kindMenu = m_hooks.kindMenu;
    // Read anew on each call, so moving the marker needs only a new m_todayMark and a Show.
    view.todayMark = [this] { return m_todayMark; };
    m_view = new YearGridView(this, v, QString(), "grdAktJahr", m_store.CurrentYearGrid,
                              m_store.CurrentYearKinds, std::move(view), filters);
    grdAktJahr = m_view->Table();

    const PageButtons b = addPageButtons(this, v, QStringLiteral("AktJahr"), [this] {
        // The year is taken at the click, so a page left open over New Year exports the new one.
        m_hooks.showAbsencesExport(EncodeDate(TodayYear, 1, 1), EncodeDate(TodayYear, 12, 31));
    });
    btnSaveAktJahr = b.save;
    btnSaveCloseAktJahr = b.saveClose;
    btnResetAktJahr = b.reset;
    connectPageButtons(b, this, m_hooks.save, m_hooks.reset, [this] { m_hooks.closeWindow(); });
    connect(b.html, &QPushButton::clicked, this, [this] {
        const QString path =
            WriteYearHtml(m_store.CurrentYearGrid, CountDayKinds(nullptr, m_store.CurrentYearKinds),
                          TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay));
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(b.copy, &QPushButton::clicked, this, [this] {
        // The copier asks by row, then column, but the grid takes the column first: r = 3, c = 2
        // reads text(2, 3).
        CopyGridText(YearGrid::RowCount, YearGrid::ColCount,
                     [this](int r, int c) { return m_store.CurrentYearGrid.text(c, r); });
    });
}

void CurrentYearPage::yearLoaded()
{
    // Set before Show, which would otherwise paint the marker at its former cell.
    m_todayMark = todayCell();
    m_view->Show();
}

void CurrentYearPage::showUnsaved()
{
    const bool year = m_store.YearHasUnsavedEdits();
    for (QPushButton *b : {btnSaveAktJahr, btnSaveCloseAktJahr, btnResetAktJahr})
        b->setEnabled(year);
}

void CurrentYearPage::MarkToday(int Year, int Month, int Day)
{
    // The month is checked first, so DaysInAMonth only gets 1 to 12. 30 February is refused and
    // the old marker stays.
    if (Year != TodayYear || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return;
    // The cell marked before shows its own colour again: the table takes the colours of
    // the model, where only the marker paints today.
    m_todayMark = QPoint(Month, DaySlot(Year, Month, Day));
    m_view->Show();
}

void CurrentYearPage::ReloadTexts()
{
    m_view->Relabel();
}

void CurrentYearPage::FitToFont()
{
    // Two pixels beyond the font's height: a 16-pixel font gives 18-pixel rows.
    grdAktJahr->verticalHeader()->setDefaultSectionSize(QFontMetrics(grdAktJahr->font()).height() + 2);
}
