// The year-overview page of the protocol window.

#include "protocol/YearOverviewPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "platform/DesktopOpen.h"
#include "protocol/MonthFile.h"
#include "protocol/ProtocolPages.h"
#include "protocol/YearGridView.h"
#include "protocol/YearMarking.h"

YearOverviewPage::YearOverviewPage(MonthStore &store, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_store(store), m_hooks(std::move(hooks))
{
    build();
    connect(&m_store, &MonthStore::newYearBeginning, this, &YearOverviewPage::newYearBeginning);
    connect(&m_store, &MonthStore::newYearStarted, this, &YearOverviewPage::newYearStarted);
}

void YearOverviewPage::build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    cbbJahre = new QComboBox(this);
    cbbJahre->setObjectName(QStringLiteral("cbbJahre"));
    auto *label = new QLabel(this);
    setTag(label, 2624);
    label->setBuddy(cbbJahre);
    top->addWidget(label);
    top->addWidget(cbbJahre);
    top->addStretch();
    v->addLayout(top);

    YearGridView::Hooks view;
    view.mark = [this](int col, int row, QChar kind) { return SetDayKind(col, row, kind); };
    // A filter changes only the colours: the kinds stay as they are, so nothing is marked as
    // changed.
    view.filterToggled = [this](int, bool) {
        ColorYearGrid(Grid, Kinds, m_view->Options());
        m_view->Show();
    };
    view.doubleClicked = [this](int col, int row) {
        // Only past years open a month. The sum row passes day 0; for other rows the slot of day 0
        // is taken off, so with DaySlot giving 2, row 3 is day 1.
        if (Year < TodayYear && col >= 1 && row >= 1 && IsDayCell(Grid, col, row))
            m_hooks.openMonthDay(Year, col, row == YearGrid::SumRow ? 0 : row - DaySlot(Year, col, 0));
    };
    view.kindMenu = m_hooks.kindMenu;
    view.dragYear = [this] { return Year; };
    m_view =
        new YearGridView(this, v, QStringLiteral("VJ"), "grdJahresuebersicht", Grid, Kinds, std::move(view));
    grdJahresuebersicht = m_view->Table();

    const PageButtons b = addPageButtons(this, v, QStringLiteral("Jahre"), [this] {
        bool ok = false;
        // Text that is no year from 1 to 9999 falls back to the current year, so EncodeDate gets a
        // usable one.
        int year = cbbJahre->currentText().toInt(&ok);
        if (!ok || year < 1 || year > 9999)
            year = TodayYear;
        if (m_hooks.showAbsencesExport)
            m_hooks.showAbsencesExport(EncodeDate(year, 1, 1), EncodeDate(year, 12, 31));
    });
    btnSaveJahre = b.save;
    btnSaveCloseJahre = b.saveClose;
    btnResetJahre = b.reset;
    connectPageButtons(b, this, [this] { return Save(); }, [this] { Reset(); },
                       [this] { m_hooks.closeWindow(); });
    connect(b.html, &QPushButton::clicked, this, [this] {
        // The highlight puts a cell's date and holiday on the header labels. They are restored
        // before the grid is written, or that text would end up in the page, and the highlight is
        // put back afterwards.
        const GridHighlight kept = m_view->Highlighted();
        m_view->RestoreLabels();
        const QString path = WriteYearHtml(Grid, CountDayKinds(nullptr, Kinds));
        Highlight(kept.col, kept.row);
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(b.copy, &QPushButton::clicked, this, [this] {
        // Same order as for the HTML page: plain labels while the text is copied, then the
        // highlight again.
        const GridHighlight kept = m_view->Highlighted();
        m_view->RestoreLabels();
        CopyGridText(YearGrid::RowCount, YearGrid::ColCount,
                     [this](int r, int c) { return Grid.text(c, r); });
        Highlight(kept.col, kept.row);
    });
    for (QPushButton *p : {btnSaveJahre, btnSaveCloseJahre, btnResetJahre})
        p->setEnabled(false);
    connect(cbbJahre, &QComboBox::currentIndexChanged, this, [this] {
        bool ok = false;
        // The year already shown is skipped, so choosing it again does not read it anew and lose
        // its marks.
        const int year = cbbJahre->currentText().toInt(&ok);
        if (!ok || year == Year)
            return;
        if (!ShowYear(year)) {
            // The user kept the year shown: so does the list.
            const QSignalBlocker block(cbbJahre);
            cbbJahre->setCurrentText(QString::number(Year));
        }
    });
}

void YearOverviewPage::FillYearList()
{
    // clear() and addItem() change the current index; unblocked, each change could load a year in
    // the middle of the refill.
    const QSignalBlocker block(cbbJahre);
    const QString selected = cbbJahre->currentText();
    cbbJahre->clear();
    const int recorded = m_hooks.firstRecordedYear ? m_hooks.firstRecordedYear() : 0;
    const int first = recorded > 0 ? recorded : TodayYear - 1;
    // The list starts no later than last year and no earlier than 30 years back. With 2025 as the
    // current year, a first recorded year of 1990 gives 1995 to 2026 without 2025; a first
    // recorded year of 2025 still starts at 2024.
    for (int y = qMax(qMin(first, TodayYear - 1), TodayYear - 30); y <= TodayYear + 1; ++y)
        if (y != TodayYear)
            cbbJahre->addItem(QString::number(y));
    // findText gives -1 when nothing was chosen yet or the chosen year has dropped out. The
    // signals are still blocked, so the choice made here does not load a year.
    const int i = cbbJahre->findText(selected);
    // At first the year before the current one: the second-to-last entry.
    cbbJahre->setCurrentIndex(i >= 0 ? i : qMax(0, cbbJahre->count() - 2));
}

void YearOverviewPage::Fill(int year)
{
    // The highlight belongs to the grid about to be replaced, so it is forgotten here and not put
    // back.
    m_view->ForgetHighlight();
    Year = year;
    BuildYearGrid(Grid, Kinds, year, m_view->Options(), !UserDir.isEmpty(), m_store.Options.decimalHours);
    m_changed.fill(false);
    markChanged(false);
    m_view->Show();
}

bool YearOverviewPage::ShowYear(int year)
{
    if (year == Year)
        return true;
    // The question is asked only when there are marks to lose, and not while the program ends.
    // When it is not settled, the function returns before Fill, so both the year and its marks
    // stay.
    if (HasUnsavedEdits() && !Terminating && m_hooks.askUnsaved &&
        !SettleUnsaved(m_hooks.askUnsaved, [this] { return Save(); }))
        return false;
    Fill(year);
    {
        // A caller may ask for a year the list lacks, which is then appended. The block keeps the
        // index change from coming back here through the list's own handler.
        const QSignalBlocker block(cbbJahre);
        if (cbbJahre->findText(QString::number(year)) < 0)
            cbbJahre->addItem(QString::number(year));
        cbbJahre->setCurrentText(QString::number(year));
    }
    m_hooks.vacationChanged(true);
    return true;
}

bool YearOverviewPage::SetDayKind(int col, int row, QChar kind)
{
    // Year is 0 until the first Fill, and then there is no grid to mark.
    if (Year <= 0 || !MarkYearDay(Grid, Kinds, col, row, kind))
        return false;
    dayChanged(col);
    return true;
}

void YearOverviewPage::dayChanged(int month)
{
    // MarkYearDay gives the cell its kind's colour whatever the filters say, so the whole grid is
    // coloured again by the options.
    ColorYearGrid(Grid, Kinds, m_view->Options());
    // Slot 0 belongs to no month; Save walks 1 to 12 only.
    m_changed[qBound(0, month, 12)] = true;
    markChanged(true);
    m_view->Show();
    m_hooks.monthKindsChanged(Year, month);
    m_hooks.vacationChanged(false);
}

void YearOverviewPage::markChanged(bool on)
{
    m_unsaved = on;
    for (QPushButton *b : {btnSaveJahre, btnSaveCloseJahre, btnResetJahre})
        b->setEnabled(on);
    emit unsavedChanged(on);
}

void YearOverviewPage::Highlight(int col, int row)
{
    m_view->Highlight(col, row);
}

bool YearOverviewPage::Save()
{
    if (Year <= 0)
        return false;
    const GridHighlight kept = m_view->Highlighted();
    m_view->RestoreLabels();
    // The year file comes first, and the shown month is written only if that succeeded. Years from
    // the current one on skip the month files altogether.
    bool ok = SaveYearGrid(Grid, Year, Kinds, ProtocolNow()) &&
              (Year >= TodayYear || m_hooks.writeShownMonth(Year));
    // A past year's month files carry its day kinds; later years have none yet.
    if (ok && Year < TodayYear) {
        for (int m = 1; m <= 12; ++m) {
            if (!m_changed[m])
                continue;
            // A flag is cleared as soon as its month is written, and a failure does not stop the
            // others. If months 3 and 5 changed and 5 fails, Save returns false and the next
            // attempt rewrites only 5.
            if (RewriteMonthKinds(Year, m, Kinds, m_store.CurrentYearKinds, m_store.Options))
                m_changed[m] = false;
            else
                ok = false;
        }
    }
    Highlight(kept.col, kept.row);
    if (!ok)
        return false;
    m_changed.fill(false);
    markChanged(false);
    m_hooks.vacationChanged(true);
    m_hooks.saveSettings();
    return true;
}

void YearOverviewPage::Reset()
{
    // Fill reads the year again and clears the change flags, so the marks are gone before the
    // other pages are told.
    if (Year > 0)
        Fill(Year);
    m_hooks.reloadShownMonth(Year);
    m_hooks.vacationChanged(false);
}

void YearOverviewPage::newYearBeginning()
{
    // The page may hold the year that begins: its marks go into its file first, so the store
    // reads them, and from now on that year is edited on the current-year page alone.
    if (Year == TodayYear && HasUnsavedEdits())
        Save();
}

void YearOverviewPage::newYearStarted()
{
    FillYearList();
    // FillYearList leaves the current year out, so the list now names a different year to move to.
    // Marks still unsaved keep the page where it is.
    if (Year == TodayYear && !HasUnsavedEdits())
        ShowYear(cbbJahre->currentText().toInt());
    // The refill may have fallen back to another entry; the list is set to the page's year without
    // loading anything.
    const QSignalBlocker block(cbbJahre);
    cbbJahre->setCurrentText(QString::number(Year));
}

void YearOverviewPage::ReloadTexts()
{
    m_view->Relabel();
}
