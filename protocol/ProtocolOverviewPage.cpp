// The year-overview page of the protocol window: the day kinds of another year than the
// current one, marked as on the current-year page, saved into its year file and, for a
// past year, into the month files of exactly the months that changed.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/FormStorage.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "protocol/AbsencePublish.h"
#include "protocol/AccountsPage.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolPages.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearMarking.h"

// Builds the page without loading a year; that happens through the year list or ShowOverviewYear.
// The flag true passed to the shared helpers selects the overview instead of the current year.
QWidget *ProtocolWindow::buildOverviewPage()
{
    auto *v = new QVBoxLayout(tabJahre);
    auto *top = new QHBoxLayout;
    cbbJahre = new QComboBox(tabJahre);
    cbbJahre->setObjectName(QStringLiteral("cbbJahre"));
    auto *label = new QLabel(tabJahre);
    setTag(label, 2624);
    label->setBuddy(cbbJahre);
    top->addWidget(label);
    top->addWidget(cbbJahre);
    top->addStretch();
    v->addLayout(top);
    buildYearFilters(tabJahre, v, true);
    grdJahresuebersicht = newYearTable(tabJahre, "grdJahresuebersicht", true);
    v->addWidget(grdJahresuebersicht, 1);

    const PageButtons b = addPageButtons(tabJahre, v, QStringLiteral("Jahre"), [this] {
        bool ok = false;
        int year = cbbJahre->currentText().toInt(&ok);
        // Text that is no year from 1 to 9999, such as that of an empty list, falls back to the
        // current year, so that EncodeDate gets a valid date.
        if (!ok || year < 1 || year > 9999)
            year = TodayYear;
        ShowExport(ExportAbsences, EncodeDate(year, 1, 1), EncodeDate(year, 12, 31));
    });
    btnSaveJahre = b.save;
    btnSaveCloseJahre = b.saveClose;
    btnResetJahre = b.reset;
    connect(b.save, &QPushButton::clicked, this, [this] { SaveOverviewYear(); });
    connect(b.saveClose, &QPushButton::clicked, this, [this] {
        // A failed save leaves the window open with its edits.
        if (SaveOverviewYear())
            CloseWindow();
    });
    connect(b.close, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(b.reset, &QPushButton::clicked, this, [this] { ResetOverviewYear(); });
    connect(b.html, &QPushButton::clicked, this, [this] {
        // The highlight changes labels in the grid itself, so it is taken out before the page is
        // written and put back afterwards from this copy.
        const GridHighlight kept = m_highlight[1];
        restoreYearLabels(true);
        const QString path = WriteYearHtml(OverviewYearGrid, CountDayKinds(nullptr, OverviewYearKinds));
        HighlightYearCell(true, kept.col, kept.row);
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(b.copy, &QPushButton::clicked, this, [this] {
        // Same care as for the HTML page: the copied text must hold the plain labels. The grid
        // takes the column first, hence the swapped arguments.
        const GridHighlight kept = m_highlight[1];
        restoreYearLabels(true);
        CopyGridText(YearGrid::RowCount, YearGrid::ColCount,
                     [this](int r, int c) { return OverviewYearGrid.text(c, r); });
        HighlightYearCell(true, kept.col, kept.row);
    });
    for (QPushButton *p : {btnSaveJahre, btnSaveCloseJahre, btnResetJahre})
        p->setEnabled(false);
    connect(cbbJahre, &QComboBox::currentIndexChanged, this, [this] {
        bool ok = false;
        const int year = cbbJahre->currentText().toInt(&ok);
        // An unreadable entry or the year already shown needs no loading.
        if (!ok || year == OverviewYear)
            return;
        if (!ShowOverviewYear(year)) {
            // The user kept the year shown: so does the list.
            const QSignalBlocker block(cbbJahre);
            cbbJahre->setCurrentText(QString::number(OverviewYear));
        }
    });
    return tabJahre;
}

// Every year from the first recording year (at most 30 years back) to next year, but the
// current one.
void ProtocolWindow::fillOverviewYearList()
{
    // Clearing and refilling move the current index; without the blocker each move would load a
    // year and perhaps ask about unsaved edits.
    const QSignalBlocker block(cbbJahre);
    const QString selected = cbbJahre->currentText();
    cbbJahre->clear();
    // The callback is optional. Without it, or with a result of 0 or less, the list starts with
    // last year.
    const int first = FirstRecordedYear && FirstRecordedYear() > 0 ? FirstRecordedYear() : TodayYear - 1;
    // With 2024 as the current year and 1990 as the first, the list runs from 1994 to 2025 without
    // 2024. If the first year is 2024 itself, it still offers 2023 and 2025.
    for (int y = qMax(qMin(first, TodayYear - 1), TodayYear - 30); y <= TodayYear + 1; ++y)
        if (y != TodayYear)
            cbbJahre->addItem(QString::number(y));
    const int i = cbbJahre->findText(selected);
    // At first the year before the current one: the second-to-last entry.
    cbbJahre->setCurrentIndex(i >= 0 ? i : qMax(0, cbbJahre->count() - 2));
}

// Replaces the grid and drops its change marks without asking, so callers settle unsaved edits
// first.
void ProtocolWindow::fillOverviewYear(int year)
{
    GridHighlight &h = m_highlight[1];
    // The old highlight belongs to the grid being replaced and must not be restored into the new
    // one.
    h = GridHighlight{};
    OverviewYear = year;
    BuildYearGrid(OverviewYearGrid, OverviewYearKinds, year, yearOptions(true), !UserDir.isEmpty(),
                  Options.decimalHours);
    m_overviewChanged.fill(false);
    markOverviewChanged(false);
    showYear(true);
}

// Returns true when the year is shown afterwards, and false when the user cancels or saving fails;
// the old year then stays with its edits.
bool ProtocolWindow::ShowOverviewYear(int Year)
{
    BuildPages();
    if (Year == OverviewYear)
        return true;
    // While the program is ending, or without a callback to ask, the edits are given up without a
    // question.
    if (OverviewHasUnsavedEdits() && !Terminating && AskUnsaved) {
        switch (AskUnsaved()) {
        case UnsavedAnswer::Cancel:
            return false;
        case UnsavedAnswer::Save:
            if (!SaveOverviewYear())
                return false;
            break;
        case UnsavedAnswer::Discard:
            break;
        }
    }
    fillOverviewYear(Year);
    {
        // The list is adjusted without its signal, which would call back into this method. A year
        // outside the list is added at the end.
        const QSignalBlocker block(cbbJahre);
        if (cbbJahre->findText(QString::number(Year)) < 0)
            cbbJahre->addItem(QString::number(Year));
        cbbJahre->setCurrentText(QString::number(Year));
    }
    if (m_accounts)
        m_accounts->BuildVacationAccount(false);
    return true;
}

// Publishes year by year up to next year and stops at the first failure. The current year comes
// from its own grid; other years are loaded into the overview one after another, so the page ends
// on the last one loaded. In 2024, starting from 2023, that is 2023, 2024, 2025. A start after
// next year returns false.
bool ProtocolWindow::PublishAbsenceYears(int FromYear)
{
    BuildPages();
    fillOverviewYearList();
    bool result = false;
    for (int year = FromYear; year <= TodayYear + 1; ++year) {
        if (year == TodayYear) {
            result = PublishAbsenceFile(CurrentYearGrid, year, CurrentYearKinds, ProtocolNow());
        } else {
            // A year the overview does not list keeps the result so far (false at first).
            if (cbbJahre->findText(QString::number(year)) < 0)
                continue;
            // Loading can ask about unsaved edits; a cancel there ends the publishing as a
            // failure.
            result = ShowOverviewYear(year) &&
                     PublishAbsenceFile(OverviewYearGrid, year, OverviewYearKinds, ProtocolNow());
        }
        if (!result)
            break;
    }
    return result;
}

// Returns false if no year is loaded or MarkYearDay refuses the cell. The column doubles as the
// month number for the follow-up.
bool ProtocolWindow::SetOverviewDayKind(int col, int row, QChar kind)
{
    BuildPages();
    if (OverviewYear <= 0 || !MarkYearDay(OverviewYearGrid, OverviewYearKinds, col, row, kind))
        return false;
    overviewDayChanged(col);
    return true;
}

// Recolours before drawing, and remembers the month so that SaveOverviewYear rewrites just the
// month files concerned.
void ProtocolWindow::overviewDayChanged(int month)
{
    ColorYearGrid(OverviewYearGrid, OverviewYearKinds, yearOptions(true));
    // The bound keeps the index inside the array; entry 0 is not visited when saving, which starts
    // at month 1.
    m_overviewChanged[qBound(0, month, 12)] = true;
    markOverviewChanged(true);
    showYear(true);
    if (m_previous)
        m_previous->KindsChanged(OverviewYear, month);
    if (m_accounts)
        m_accounts->RefreshVacationAccount();
}

void ProtocolWindow::markOverviewChanged(bool on)
{
    m_overviewCauses = on ? CauseOverview : 0;
    setTabMark(tabJahre, 2613, on);
    // The buttons may not exist yet, hence the null check.
    for (QPushButton *b : {btnSaveJahre, btnSaveCloseJahre, btnResetJahre})
        if (b)
            b->setEnabled(on);
}

// Saves the year file first, then for a past year the shown months and the files of changed
// months. Any failure returns false and leaves the page marked as changed.
bool ProtocolWindow::SaveOverviewYear()
{
    BuildPages();
    if (OverviewYear <= 0)
        return false;
    const GridHighlight kept = m_highlight[1];
    // The highlighted labels must not reach the year file.
    restoreYearLabels(true);
    bool ok = SaveYearGrid(OverviewYearGrid, OverviewYear, OverviewYearKinds, ProtocolNow()) &&
              (OverviewYear >= TodayYear || !m_previous || m_previous->WriteShown(OverviewYear));
    // A past year's month files carry its day kinds; later years have none yet.
    if (ok && OverviewYear < TodayYear) {
        for (int m = 1; m <= 12; ++m) {
            if (!m_overviewChanged[m])
                continue;
            // A month loses its mark once it is written. If months 3 and 5 changed and 5 fails,
            // the next save rewrites just month 5.
            if (RewriteMonthKinds(OverviewYear, m, OverviewYearKinds, CurrentYearKinds, Options))
                m_overviewChanged[m] = false;
            else
                ok = false;
        }
    }
    // Comes before the result is tested, so the highlight returns after a failed save too.
    HighlightYearCell(true, kept.col, kept.row);
    if (!ok)
        return false;
    // Also covers the years from the current one on, whose marks the loop above does not touch.
    m_overviewChanged.fill(false);
    markOverviewChanged(false);
    if (m_accounts)
        m_accounts->BuildVacationAccount(false);
    if (m_storage && !UserIniFile.isEmpty())
        SaveFormStorageToIni(m_storage.get(), UserIniFile);
    return true;
}

// Rebuilds the shown year without asking. The previous-months page was told of each changed kind,
// so it is reloaded as well if it shows the same year.
void ProtocolWindow::ResetOverviewYear()
{
    BuildPages();
    if (OverviewYear > 0)
        fillOverviewYear(OverviewYear);
    if (m_previous && ProtocolViewYear == OverviewYear)
        m_previous->Load();
    if (m_accounts)
        m_accounts->RefreshVacationAccount();
}
