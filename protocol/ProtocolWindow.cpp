/*
 * Builds a tabbed window over a shared month store and joins its pages to one another, to the
 * holiday window and to the program's command handler. The constructor makes empty tabs, the kind
 * filters and the kind menu, restores the stored filters and loads the store; BuildPages fills the
 * tabs later, at the first show or when a caller needs a page. The pages do not know each other:
 * each gets a set of hooks, and these lambdas pass kinds, saves, resets and exports on to the page
 * or store concerned. Unsaved edits come back as signals that mark the tabs, and CloseWindow
 * gathers them into one question before hiding. Page pointers are null until BuildPages has run,
 * and the stage counter tells handlers how far creation has got.
 */
#include "protocol/ProtocolWindow.h"
#include "foundation/WholeScrollArea.h"
#include "protocol/ProtocolPages.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/ButtonRow.h"
#include "foundation/DateTime.h"
#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/UnsavedQuestion.h"
#include "foundation/WindowFrame.h"
#include "protocol/AbsencePublish.h"
#include "protocol/AccountsPage.h"
#include "protocol/CurrentMonthPage.h"
#include "protocol/CurrentYearPage.h"
#include "protocol/DateFormatDialog.h"
#include "protocol/HolidayTakeOver.h"
#include "protocol/HolidayWindow.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/YearGridView.h"
#include "protocol/YearMarking.h"
#include "protocol/YearOverviewPage.h"
#include "settings/OptionsWindow.h"
#include "tools/SwitcherEntry.h"

// The suffix goes behind every button name, so several pages can have the same set under different
// object names: a suffix of "X" gives btnSaveX, btnCloseX and so on. Without an onExport function
// no export button is made and exportButton stays null, so callers must test it before use.
PageButtons addPageButtons(QWidget *page, QVBoxLayout *v, const QString &suffix,
                           const std::function<void()> &onExport)
{
    // Two rows where the page is narrower than the buttons side by side (a large font).
    auto *row = new TButtonRow(page);
    // The suffix is captured by reference, which holds because the lambda is used only inside this
    // call.
    const auto button = [page, row, &suffix](const char *name, int tag) {
        auto *b = new QPushButton(page);
        b->setObjectName(QLatin1String(name) + suffix);
        setTag(b, tag);
        row->add(b);
        return b;
    };
    PageButtons b{};
    b.save = button("btnSave", 1106);
    b.saveClose = button("btnSaveClose", 1107);
    b.close = button("btnClose", 1108);
    b.reset = button("btnReset", 1109);
    row->addGap();
    b.html = button("btnHtml", 1110);
    b.copy = button("btnCopy", 1111);
    b.exportButton = nullptr;
    if (onExport) {
        b.exportButton = button("btnExport", 1112);
        QObject::connect(b.exportButton, &QPushButton::clicked, page, onExport);
    }
    v->addWidget(row);
    return b;
}

// The functions are copied into the connections, so the caller's own objects may go away after the
// call. The page is the context object: the connections end when it is destroyed, and whatever the
// functions capture must live as long as the page.
void connectPageButtons(const PageButtons &b, QWidget *page, const std::function<bool()> &save,
                        const std::function<void()> &reset, const std::function<void()> &closeWindow)
{
    QObject::connect(b.save, &QPushButton::clicked, page, [save] { save(); });
    QObject::connect(b.saveClose, &QPushButton::clicked, page, [save, closeWindow] {
        // A failed save leaves the window open with its edits; the plain save button ignores the
        // result because nothing follows it.
        if (save())
            closeWindow();
    });
    QObject::connect(b.close, &QPushButton::clicked, page, closeWindow);
    QObject::connect(b.reset, &QPushButton::clicked, page, reset);
}

// CurrentMonth, CurrentYearKinds, CurrentYearGrid and Options are references to the store's own
// members, not copies, so a change by either side is seen by the other at once.
ProtocolWindow::ProtocolWindow(MonthStore &store, QWidget *parent)
    : QWidget(parent, Qt::Window), CurrentMonth(store.CurrentMonth), CurrentYearKinds(store.CurrentYearKinds),
      CurrentYearGrid(store.CurrentYearGrid), Options(store.Options), m_store(store)
{
    // While the program ends nothing is built: m_storage and the tab widget stay null and the
    // stage is not raised. BuildPages tests m_storage for this case, so the page pointers stay
    // null too.
    if (Terminating)
        return;
    setObjectName(QStringLiteral("frmProtokoll"));
    ProtocolViewYear = 0;
    ProtocolViewMonth = 0;
    setTag(this, 2600);
    new TSwitcherEntry(this);
    new TWindowFrame(this, QStringLiteral("Protokoll"), QSize(860, 760));
    // The store outlives the window: once it is gone the question has no owner.
    m_store.AskDateFormat = [window = QPointer<ProtocolWindow>(this)](QString &dateText, QString &format) {
        return ::AskDateFormat(window, dateText, format);
    };
    // Held as a function so that it can be replaced. If it is empty, the page hooks answer
    // Discard, and CloseWindow hides the window without asking and without resetting the edits.
    AskUnsaved = [this] { return AskUnsavedChanges(this, text(2600), text(7600)); };
    // The holiday window marks the holidays; it exists only while the user has it open.
    TakeHolidaysIntoGrid = [](int year, YearGrid &grid, DayKindYear &kinds) {
        if (!holidayWindow)
            return false;
        YearGridHolidayCells cells(grid);
        holidayWindow->TakeHolidaysIntoGrid(&cells, kinds, year);
        return true;
    };
    ConnectHolidayWindow();
    // The kind filters are made in here, so this has to run before the stored settings are
    // restored below; otherwise the stored ".Down" states would find no buttons.
    buildWindow();
    connectStore();

    m_storage = std::make_unique<TFormStorage>(this, QStringLiteral("FormStorageProtokoll"),
                                               QStringLiteral("Protokoll"));
    for (const char *name : KindButtonNames)
        m_storage->StoredProps << QLatin1String(name) + QStringLiteral(".Down");
    // The later pages' properties are registered now although their controls are missing, so that
    // a save of the settings includes them once the pages exist.
    m_storage->StoredProps << laterPageProps();
    m_storage->StorePosition = false;
    // The later pages' controls are not there yet: theirs are read when the pages are made.
    if (!UserIniFile.isEmpty())
        RestoreFormStorageFromIni(m_storage.get(), UserIniFile);
    Stage.raise(2);

    // Set after the stored filters were restored and before Load, so that the month is loaded with
    // the user's own choice of coloured kinds.
    m_store.KindColouring = yearOptions();
    m_store.Load();
    TranslateForm(this);
    ReloadTexts();
    // Kept for comparison: FormActivate refills the year lists only when the first recording year
    // differs from this value.
    m_activatedFirstYear = firstRecordedYear();
    // FormActivate returns early below stage 3, so an activation that arrives during construction
    // does nothing.
    Stage.raise(3);
}

// One list serves two uses: the constructor registers it for saving and BuildPages restores from
// it, so a property added here is covered both ways. Each filter name gets "VJ" before the
// property, as in btnFeiertagVJ.Down, which keeps it apart from the year page's btnFeiertag.Down.
QStringList ProtocolWindow::laterPageProps()
{
    QStringList props;
    for (const char *name : KindButtonNames)
        props << QLatin1String(name) + QStringLiteral("VJ.Down");
    for (const char *prop : {"edtStartwertUeberzeit.Text", "cbbJahrUeberzeit.Text", "cbbMonatUeberzeit.Tag",
                             "edtUrlaubProJahr.Text", "edtStartwertUrlaub.Text", "cbbJahrUrlaub.Text"})
        props << QLatin1String(prop);
    return props;
}

namespace
{
// The protocol window the holiday window's messages go to: the one created last.
QPointer<ProtocolWindow> holidayReceiver;
} // namespace

// Only the window that is the present receiver removes the handlers. If a newer window has taken
// over, an older one that is destroyed afterwards must leave them alone. The comparison works here
// because a QPointer is cleared later, in the base class destructors.
ProtocolWindow::~ProtocolWindow()
{
    m_store.SetInView(false);
    if (holidayReceiver != this)
        return;
    HolidayWindow::ProtocolHolidayHandler = nullptr;
    if (holidayWindow)
        holidayWindow->OnSendCommand = nullptr;
}

void ProtocolWindow::connectStore()
{
    connect(&m_store, &MonthStore::unsavedChanged, this, &ProtocolWindow::showUnsavedMarks);
}

// The static handler serves holiday windows created later, and the assignment at the end serves
// one that is already open. The lambda captures no window but goes through holidayReceiver, so it
// does nothing once that window is gone.
void ProtocolWindow::ConnectHolidayWindow()
{
    holidayReceiver = this;
    HolidayWindow::ProtocolHolidayHandler = [](QObject *sender, const CommandMessage &message) {
        if (holidayReceiver)
            holidayReceiver->OnHolidayMessage(sender, message);
    };
    if (holidayWindow)
        holidayWindow->OnSendCommand = HolidayWindow::ProtocolHolidayHandler;
}

void ProtocolWindow::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    pcntProtokolle = new QTabWidget(this);
    pcntProtokolle->setObjectName(QStringLiteral("pcntProtokolle"));
    // Where the window has to make room on a small screen (a large font, the wizard along
    // the bottom edge) its pages scroll; otherwise the area never scrolls.
    auto *scroll = new WholeScrollArea(this, WholeScrollArea::Across::Squeeze);
    scroll->setWidget(pcntProtokolle);
    layout->addWidget(scroll);

    const auto page = [this](const char *name, int tag) {
        // Made without a parent, because addTab hands the page over to the tab widget. The caption
        // stays empty here; setTabMark writes it later.
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(name));
        setTag(w, tag);
        pcntProtokolle->addTab(w, QString());
        return w;
    };
    tabAktJahr = page("tabAktJahr", 2610);
    tabAktMonat = page("tabAktMonat", 2611);
    tabHistorie = page("tabHistorie", 2612);
    tabJahre = page("tabJahre", 2613);
    tabListen = page("tabListen", 2614);

    makeYearKindFilters();
    buildKindMenu();
    pcntProtokolle->setCurrentWidget(tabAktMonat);
    // Connected after the first tab was chosen, so that choice does not run it. The shown list is
    // built when the user comes to the lists page, and m_pagesBuilt keeps m_accounts from being
    // used while it is still null.
    connect(pcntProtokolle, &QTabWidget::currentChanged, this, [this] {
        if (m_pagesBuilt && pcntProtokolle->currentWidget() == tabListen)
            m_accounts->BuildShownList();
    });
}

// The kind menu of a day, on the current month, the current year or the overview.
void ProtocolWindow::buildKindMenu()
{
    // The order matters: position i is also the index into KindLetters and into the filter
    // buttons, and it gives the text number 3501 + i, so mnuUrlaub at 1 has 3502. A kind that is
    // moved or added must be changed in all of them together.
    static constexpr const char *names[8] = {"mnuFeiertag",   "mnuUrlaub",   "mnuFreierTag", "mnuReise",
                                             "mnuHeimarbeit", "mnuSchulung", "mnuKrank",     "mnuSonst"};
    popupProtokoll = new QMenu(this);
    popupProtokoll->setObjectName(QStringLiteral("popupProtokoll"));
    for (int i = 0; i < 8; ++i) {
        QAction *a = popupProtokoll->addAction(QString());
        a->setObjectName(QLatin1String(names[i]));
        setTag(a, 3501 + i);
        a->setCheckable(true);
        const QChar kind(KindLetters[i]);
        connect(a, &QAction::triggered, this, [this, a, kind] {
            // One menu serves three grids. A day of 1 or more means the current month; otherwise
            // m_popupCol and m_popupRow name the cell, and m_popupOverview decides between the
            // overview and the current year. With neither a day nor a column set, the choice has
            // no effect.
            if (m_popupDay < 1) {
                // Qt switches a checkable action before it sends triggered, so isChecked is
                // already the new state. Choosing the kind a day already has therefore unchecks it
                // and gives '-', the plain day.
                const QChar k = a->isChecked() ? kind : QChar(u'-');
                if (m_popupCol > 0 && m_popupOverview)
                    m_overview->SetDayKind(m_popupCol, m_popupRow, k);
                else if (m_popupCol > 0)
                    SetYearDayKind(m_popupCol, m_popupRow, k);
                return;
            }
            if (!a->isChecked())
                m_month->ClearDayKind(m_popupDay);
            else
                m_month->SetDayKind(m_popupDay, kind);
        });
    }
}

// Setting the day and clearing the column turns the shared menu to the current month. The day's
// kind is checked, and kinds whose filter is off are disabled, so a kind that is not being shown
// cannot be set from here.
void ProtocolWindow::popupAt(int day, const QPoint &globalPos)
{
    m_popupDay = day;
    m_popupCol = 0;
    const QChar kind = m_store.TodayKind(day);
    const auto actions = popupProtokoll->actions();
    for (int i = 0; i < 8 && i < actions.size(); ++i) {
        actions[i]->setChecked(kind == QChar(KindLetters[i]));
        actions[i]->setEnabled(m_kindButtonsYear[i]->isChecked());
    }
    popupProtokoll->popup(globalPos);
}

void ProtocolWindow::setVisible(bool visible)
{
    // Made before the first show, so that the window's scaling and placement see them.
    if (visible)
        BuildPages();
    QWidget::setVisible(visible);
}

// Runs once. The flag is set before the pages are built because accessors and SelectPage call this
// method again, which would otherwise recurse. The overview comes before the accounts and previous
// months, whose hooks reach into it. Stored values are restored before the accounts are started,
// so Start works with the user's settings.
void ProtocolWindow::BuildPages()
{
    if (m_pagesBuilt || !m_storage)
        return;
    m_pagesBuilt = true;
    buildCurrentMonthPage();
    buildCurrentYearPage();
    buildOverviewPage();
    buildAccountsPage();
    buildPreviousMonthsPage();
    // Their stored filters and account settings; the other pages' were read with the window.
    if (!UserIniFile.isEmpty() && QFileInfo::exists(UserIniFile)) {
        const TMemIniFile ini(UserIniFile);
        if (ini.errorString().isEmpty()) {
            // Filling is on just while the stored values are put into the controls and is off
            // again before Start runs.
            m_accounts->Filling = true;
            RestoreStoredProps(this, laterPageProps(), ini, m_storage->IniSection);
            m_accounts->Filling = false;
        }
    }
    // The list has to be filled first, since the year to show is read from its current entry. An
    // empty list gives year 0.
    m_overview->FillYearList();
    m_overview->Fill(m_overview->cbbJahre->currentText().toInt());
    // Opens on the month before today's. In January that lies in the year before: for January 2024
    // this selects year 2023, month 12; for March 2024 it selects 2024, month 2.
    if (TodayYear > 0 && TodayMonth > 0)
        m_previous->Select(TodayMonth == 1 ? TodayYear - 1 : TodayYear,
                           TodayMonth == 1 ? 12 : TodayMonth - 1);
    m_accounts->Start();
    m_activatedFirstYear = firstRecordedYear();
    // Duplicate mode may have been switched on while there were no pages. Only the flag was kept
    // then, so it is applied to the new pages now.
    if (m_duplicating)
        SetDuplicating(true);
    ReloadTexts();
}

// Falls back to today's year when no function is set or it returns 0 or less, so lists that start
// at this year do not start at year 0.
int ProtocolWindow::firstRecordedYear() const
{
    const int year = FirstRecordedYear ? FirstRecordedYear() : 0;
    return year > 0 ? year : TodayYear;
}

void ProtocolWindow::buildCurrentMonthPage()
{
    CurrentMonthPage::Hooks hooks;
    // The year page's buttons hold the stored filter state. The month page only passes its toggles
    // on to them, with the same index on both sides.
    hooks.filterToggled = [this](int i, bool on) { m_kindButtonsYear[i]->setChecked(on); };
    hooks.kindsChanged = [this](int month) { yearDayChanged(month); };
    hooks.kindMenu = [this](int day, const QPoint &globalPos) { popupAt(day, globalPos); };
    hooks.resetYear = [this] {
        fillCurrentYear();
        ClearYearChanged();
    };
    // The signal goes out even when no handler is set, so a listener sees the command in either
    // case.
    hooks.sendCommand = [this](const CommandMessage &message) {
        emit lockCommandSent(message);
        if (OnSendCommand)
            OnSendCommand(this, message);
    };
    hooks.showWorkTimesExport = [this](TDateTime from, TDateTime to) {
        ShowExport(ExportWorkTimes, from, to);
    };
    hooks.closeWindow = [this] { return CloseWindow(); };
    hooks.duplicating = [this] { return m_duplicating; };
    hooks.setDuplicating = [this](bool on) { SetDuplicating(on); };
    m_month = new CurrentMonthPage(m_store, std::move(hooks), tabAktMonat);
    auto *layout = new QVBoxLayout(tabAktMonat);
    layout->addWidget(m_month);
    grdAktMonat = m_month->grdAktMonat;
    m_kindButtonsMonth = m_month->KindButtons();
    // The page's filters show the state of the year page's.
    for (int i = 0; i < 8; ++i) {
        // Without the blocker, setChecked would send toggled, and copying the state could come
        // back through filterToggled to the button it was read from.
        const QSignalBlocker block(m_kindButtonsMonth[i]);
        m_kindButtonsMonth[i]->setChecked(m_kindButtonsYear[i]->isChecked());
    }
}

CurrentMonthPage *ProtocolWindow::MonthPage()
{
    BuildPages();
    return m_month;
}

// Works before the pages exist: the flag is kept and BuildPages applies it. Switching off also
// ends a copy in progress, so no held cell value outlasts the mode.
void ProtocolWindow::SetDuplicating(bool on)
{
    m_duplicating = on;
    if (m_month)
        m_month->ShowDuplicating(on);
    if (m_previous)
        m_previous->ShowDuplicating(on);
    if (!on)
        EndDuplicate();
}

void ProtocolWindow::EndDuplicate()
{
    if (m_month)
        m_month->EndDuplicate();
    if (m_previous)
        m_previous->EndDuplicate();
}

void ProtocolWindow::buildAccountsPage()
{
    // Set only if the program has not supplied its own function. The option is read anew at each
    // call, so a changed setting takes effect without telling this window; a stored 2015 gives
    // 2015, and no options window gives 0.
    if (!FirstRecordedYear)
        FirstRecordedYear = [] {
            return optionsWindow
                       ? int(optionsWindow->Settings().floatValue(QStringLiteral("edtErfassungsbeginn")))
                       : 0;
        };
    AccountsPage::Hooks hooks;
    hooks.firstRecordedYear = [this] { return FirstRecordedYear ? FirstRecordedYear() : 0; };
    hooks.overviewYear = [this] { return OverviewYearKinds(); };
    hooks.showOvertimeExport = [this](TDateTime from, TDateTime to) { ShowExport(ExportOvertime, from, to); };
    // The current month lives in its own grid, so it is opened there on the sum row. For other
    // months day 0 stands for the sum row in openPreviousMonthAt.
    hooks.openMonthSum = [this](int year, int month, bool current) {
        if (current) {
            SelectPage(tabAktMonat);
            grdAktMonat->setCurrentCell(CurrentMonth.sumRow(), MonthGrid::colOvertime);
        } else {
            openPreviousMonthAt(year, month, 0, MonthGrid::colOvertime);
        }
    };
    hooks.closeWindow = [this] { return CloseWindow(); };
    hooks.saveSettings = [this] {
        if (m_storage && !UserIniFile.isEmpty())
            SaveFormStorageToIni(m_storage.get(), UserIniFile);
    };
    m_accounts = new AccountsPage(m_store, Stage, std::move(hooks), tabListen);
    auto *layout = new QVBoxLayout(tabListen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_accounts);
    connect(m_accounts, &AccountsPage::vacationShown, this, &ProtocolWindow::showVacationCaptions);
}

// These hooks use m_overview without a test, which relies on BuildPages making the overview page
// first. Those that route by year treat today's year as the current-year grid and every other year
// as the overview's.
void ProtocolWindow::buildPreviousMonthsPage()
{
    PreviousMonthsPage::Hooks hooks;
    hooks.firstRecordedYear = [this] { return FirstRecordedYear ? FirstRecordedYear() : 0; };
    hooks.overviewYear = [this] { return OverviewYearKinds(); };
    hooks.showOverviewYear = [this](int year) { return m_overview->ShowYear(year); };
    hooks.overviewMonthMarked = [this](int month) { return m_overview->MonthMarked(month); };
    hooks.overviewMonthWritten = [this](int month) { m_overview->MonthWritten(month); };
    hooks.kindFilters = [this](bool currentYear) {
        return currentYear ? yearOptions() : m_overview->View().Options();
    };
    // The overview holds one year at a time. With today in 2024 and the overview on 2022, marking
    // a day of 2023 first shows 2023 there and then sets the kind. If that year cannot be shown,
    // the day keeps its kind.
    hooks.setDayKind = [this](int year, int month, int slot, QChar kind) {
        if (year == TodayYear)
            SetYearDayKind(month, slot, kind);
        else if (year == m_overview->Year || m_overview->ShowYear(year))
            m_overview->SetDayKind(month, slot, kind);
    };
    // True also when the year has no unsaved edits, so the caller can go on; false means that a
    // write was needed and failed.
    hooks.saveYear = [this](int year) {
        if (year == TodayYear && YearHasUnsavedEdits())
            return SaveCurrentYear();
        if (year == m_overview->Year && m_overview->HasUnsavedEdits())
            return m_overview->Save();
        return true;
    };
    hooks.resetYear = [this](int year) {
        if (year == TodayYear && YearHasUnsavedEdits())
            ResetCurrentYear();
        else if (year == m_overview->Year && m_overview->HasUnsavedEdits())
            m_overview->Reset();
    };
    hooks.askUnsaved = [this] { return AskUnsaved ? AskUnsaved() : UnsavedAnswer::Discard; };
    hooks.showWorkTimesExport = [this](TDateTime from, TDateTime to) {
        ShowExport(ExportWorkTimes, from, to);
    };
    hooks.closeWindow = [this] { return CloseWindow(); };
    hooks.duplicating = [this] { return m_duplicating; };
    hooks.setDuplicating = [this](bool on) { SetDuplicating(on); };
    m_previous = new PreviousMonthsPage(m_store, std::move(hooks), tabHistorie);
    auto *layout = new QVBoxLayout(tabHistorie);
    layout->addWidget(m_previous);
    connect(m_previous, &PreviousMonthsPage::unsavedChanged, this,
            [this](bool on) { setTabMark(tabHistorie, 2612, on); });
}

PreviousMonthsPage *ProtocolWindow::PreviousMonths()
{
    BuildPages();
    return m_previous;
}

// The month is selected before the tab changes, so a failure leaves the user on the page they were
// on. Row 0 holds the headings, so a day's number is also its row.
bool ProtocolWindow::openPreviousMonthAt(int year, int month, int day, int col)
{
    if (!PreviousMonths()->Select(year, month))
        return false;
    SelectPage(tabHistorie);
    m_previous->grdVormonate->setCurrentCell(day > 0 ? day : m_previous->Month.sumRow(), col);
    return true;
}

// The pages are made first because grdAktMonat is null before. The target is chosen before the
// window is shown, so a month that cannot be opened returns false without bringing the window
// forward.
bool ProtocolWindow::JumpToDate(TDateTime Date, int Col)
{
    BuildPages();
    int y = 0, m = 0, d = 0;
    if (!DecodeDate(Date, y, m, d))
        return false;
    QTableWidget *grid = grdAktMonat;
    QWidget *page = tabAktMonat;
    // The current month is recognised by the heading its grid holds, which ReloadTexts writes with
    // the same MonthHeading function. Both must keep using that function, or today's month would
    // be looked for among the previous ones.
    if (CurrentMonth.cell(0, 0) != MonthHeading(y, m)) {
        if (!m_previous->Select(y, m))
            return false;
        grid = m_previous->grdVormonate;
        page = tabHistorie;
    }
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    SelectPage(page);
    grid->setCurrentCell(d, Col);
    grid->setFocus();
    return true;
}

void ProtocolWindow::PreviousCellEdited(int row, int col, const QString &text)
{
    PreviousMonths()->CellEdited(row, col, text);
}

// Does not build the pages: a page that was never made cannot hold edits.
bool ProtocolWindow::PreviousMonthHasUnsavedEdits() const
{
    return m_previous && m_previous->HasUnsavedEdits();
}

bool ProtocolWindow::SavePreviousMonth()
{
    return PreviousMonths()->Save();
}

void ProtocolWindow::buildOverviewPage()
{
    YearOverviewPage::Hooks hooks;
    hooks.firstRecordedYear = [this] { return FirstRecordedYear ? FirstRecordedYear() : 0; };
    hooks.askUnsaved = [this] { return AskUnsaved ? AskUnsaved() : UnsavedAnswer::Discard; };
    hooks.closeWindow = [this] { return CloseWindow(); };
    hooks.showAbsencesExport = [this](TDateTime from, TDateTime to) { ShowExport(ExportAbsences, from, to); };
    hooks.kindMenu = [this](int col, int row, const QPoint &globalPos) {
        yearPopupAt(col, row, globalPos, true);
    };
    hooks.openMonthDay = [this](int year, int month, int day) {
        openPreviousMonthAt(year, month, day, MonthGrid::colWorked);
    };
    hooks.monthKindsChanged = [this](int year, int month) {
        if (m_previous)
            m_previous->KindsChanged(year, month);
    };
    // The previous-months page is made after this one, so the hooks test for it. Without it there
    // is no shown month to write, which counts as success.
    hooks.writeShownMonth = [this](int year) { return !m_previous || m_previous->WriteShown(year); };
    hooks.reloadShownMonth = [this](int year) {
        // Reloads only when the month on the other page belongs to the year in question; a month
        // of another year is not affected.
        if (m_previous && ProtocolViewYear == year)
            m_previous->Load();
    };
    hooks.vacationChanged = [this](bool rebuild) {
        if (!m_accounts)
            return;
        if (rebuild)
            m_accounts->BuildVacationAccount(false);
        else
            m_accounts->RefreshVacationAccount();
    };
    hooks.saveSettings = [this] { SaveSettings(); };
    m_overview = new YearOverviewPage(m_store, std::move(hooks), tabJahre);
    auto *layout = new QVBoxLayout(tabJahre);
    layout->addWidget(m_overview);
    connect(m_overview, &YearOverviewPage::unsavedChanged, this,
            [this](bool on) { setTabMark(tabJahre, 2613, on); });
}

YearOverviewPage *ProtocolWindow::Overview()
{
    BuildPages();
    return m_overview;
}

// The result points into the overview page and is not a copy. Its contents change when the
// overview shows another year, so callers should fetch it anew rather than keep it.
LoadedYearKinds ProtocolWindow::OverviewYearKinds() const
{
    return m_overview ? LoadedYearKinds{m_overview->Year, &m_overview->Kinds} : LoadedYearKinds{};
}

// With today in 2024 and FromYear 2022 this goes through 2022, 2023, 2024 and 2025. The first
// failure ends the loop, so true means that every listed year was written. A FromYear later than
// next year runs no step and returns false. Afterwards the overview stays on the last year shown
// for publishing, not on the one the user had open.
bool ProtocolWindow::PublishAbsenceYears(int FromYear)
{
    BuildPages();
    m_overview->FillYearList();
    bool result = false;
    for (int year = FromYear; year <= TodayYear + 1; ++year) {
        if (year == TodayYear) {
            result = PublishAbsenceFile(CurrentYearGrid, year, CurrentYearKinds, ProtocolNow());
        } else {
            // A year the overview does not list keeps the result so far (false at first).
            if (m_overview->cbbJahre->findText(QString::number(year)) < 0)
                continue;
            // The file is written from the overview's grid, so it may be published only after
            // ShowYear succeeded; otherwise another year's days would go out under this number.
            result = m_overview->ShowYear(year) &&
                     PublishAbsenceFile(m_overview->Grid, year, m_overview->Kinds, ProtocolNow());
        }
        if (!result)
            break;
    }
    return result;
}

AccountsPage *ProtocolWindow::Accounts()
{
    BuildPages();
    return m_accounts;
}

void ProtocolWindow::SelectListPage(QWidget *page)
{
    BuildPages();
    SelectPage(tabListen);
    if (m_accounts->pcntListen->currentWidget() != page)
        m_accounts->pcntListen->setCurrentWidget(page);
}

void ProtocolWindow::showVacationCaptions()
{
    // The remainder of this year on the vacation filters of the year and month pages, and
    // of the overview's year on its own.
    const QString caption = m_accounts->VacationCaption(TodayYear);
    // Index 1 is vacation, the second entry of the kind order used in buildKindMenu.
    m_kindButtonsYear[1]->setText(caption);
    if (m_kindButtonsMonth[1])
        m_kindButtonsMonth[1]->setText(caption);
    if (m_overview)
        m_overview->View().KindButtons()[1]->setText(m_accounts->VacationCaption(m_overview->Year));
}

// Checking the filter comes before the take-over, so it stays on even when no holidays could be
// fetched. Nothing is marked as changed unless the take-over succeeded.
void ProtocolWindow::TakeHolidays(int Year)
{
    if (Year != TodayYear || !TakeHolidaysIntoGrid)
        return; // other years come with the year-overview page
    // The holidays are shown again, on the month page too (its filter is this one's twin).
    m_kindButtonsYear[0]->setChecked(true);
    if (!TakeHolidaysIntoGrid(Year, CurrentYearGrid, CurrentYearKinds))
        return;
    // Holidays may fall in any month, so all twelve are flagged; saving the year then rewrites
    // their month files as well. The array is indexed by month number from 1, and the 0 passed to
    // MarkYearChanged names no single month.
    for (int m = 1; m <= 12; ++m)
        m_store.MonthKindsChanged[m] = true;
    MarkYearChanged(Year, 0);
    m_store.SetKindColouring(yearOptions());
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    SelectPage(tabAktJahr);
    show();
    // Clears only the minimized bit, so a window that was maximized before comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // The take-over came from the holiday window: the result comes forward.
    raise();
    activateWindow();
}

// A take-holidays command ends here even when it carries no readable year; it is not passed on.
// All other messages go to the handler with their original sender.
void ProtocolWindow::OnHolidayMessage(QObject *sender, const CommandMessage &message)
{
    const TakeHolidaysRequest request = ReadTakeHolidaysCommand(message);
    if (request.isTakeHolidays) {
        if (request.year)
            TakeHolidays(*request.year);
        return;
    }
    if (OnSendCommand)
        OnSendCommand(sender, message);
}

// ---------------------------------------------------------------------------------------
// Marks, pages and showing

void ProtocolWindow::setTabMark(QWidget *page, int textId, bool marked)
{
    const int i = pcntProtokolle->indexOf(page);
    if (i < 0)
        return;
    // The caption is made from the text table each time and not from the present caption, so
    // repeated marking cannot pile up stars.
    pcntProtokolle->setTabText(i, (marked ? QStringLiteral("* ") : QString()) + text(textId));
}

void ProtocolWindow::showUnsavedMarks()
{
    const bool month = m_store.MonthHasUnsavedEdits(), year = m_store.YearHasUnsavedEdits();
    setTabMark(tabAktMonat, 2611, month);
    setTabMark(tabAktJahr, 2610, year);
}

// A widget that is not one of the tabs, or whose tab is hidden, leaves the present page in place.
void ProtocolWindow::SelectPage(QWidget *page)
{
    BuildPages();
    const int i = pcntProtokolle->indexOf(page);
    if (i >= 0 && pcntProtokolle->isTabVisible(i))
        pcntProtokolle->setCurrentIndex(i);
}

void ProtocolWindow::kindButtonToggled()
{
    m_store.SetKindColouring(yearOptions());
    if (m_month)
        m_month->Show();
}

// Returns true at once for a window that is already hidden, without asking about edits. The states
// are read before the question, so saving or resetting one page does not change which others are
// handled. While the program ends the question is left out and the window just hides.
bool ProtocolWindow::CloseWindow()
{
    if (!isVisible())
        return true;
    const bool overtimeUnsaved = m_accounts && m_accounts->OvertimeHasUnsavedEdits();
    const bool vacationUnsaved = m_accounts && m_accounts->VacationHasUnsavedEdits();
    const bool protocolUnsaved = MonthHasUnsavedEdits() || YearHasUnsavedEdits();
    const bool overviewUnsaved = m_overview && m_overview->HasUnsavedEdits();
    const bool previousUnsaved = PreviousMonthHasUnsavedEdits();
    if ((protocolUnsaved || overviewUnsaved || previousUnsaved || overtimeUnsaved || vacationUnsaved) &&
        !Terminating && AskUnsaved) {
        switch (AskUnsaved()) {
        case UnsavedAnswer::Cancel:
            return false;
        // The saves run in this order and stop at the first failure, which keeps the window open.
        // Those that succeeded before it remain written, so a second attempt only meets what is
        // still unsaved.
        case UnsavedAnswer::Save:
            // The edits stay when a save fails; the failure was shown.
            if ((previousUnsaved && !SavePreviousMonth()) ||
                (protocolUnsaved && !(m_month && m_month->Save())) ||
                (overviewUnsaved && !m_overview->Save()) ||
                (overtimeUnsaved && !m_accounts->SaveOvertimeAccount()) ||
                (vacationUnsaved && !m_accounts->SaveVacationAccount()))
                return false;
            break;
        // An overview, previous-months or account flag can only be true when its page exists, so
        // those pointers need no test. The protocol flag comes from the store, which is there
        // without a page, so m_month is tested.
        case UnsavedAnswer::Discard:
            if (protocolUnsaved && m_month)
                m_month->Reset();
            if (overviewUnsaved)
                m_overview->Reset();
            if (previousUnsaved)
                m_previous->Load();
            if (overtimeUnsaved)
                m_accounts->ResetOvertimeAccount();
            if (vacationUnsaved)
                m_accounts->ResetVacationAccount();
            break;
        }
    }
    hide();
    return true;
}

void ProtocolWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // This event arrives on losing the activation as well as on gaining it; isActiveWindow picks
    // out the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    if (e->type() == QEvent::FontChange && !Terminating)
        fitGridsToFont();
}

void ProtocolWindow::FormActivate()
{
    if (Terminating || Stage.value() < 3)
        return;
    const int first = firstRecordedYear();
    if (first == m_activatedFirstYear)
        return;
    m_activatedFirstYear = first;
    if (!m_pagesBuilt)
        return; // the pages take the year when they are made
    // A shown year before the first recording year gives way to the first one listed.
    m_previous->FirstYearChanged(first);
    m_overview->FillYearList();
    // If the overview shows 2018 and recording now starts in 2020, it moves to the first listed
    // year. The list was refilled just before, so its first entry already follows the new start;
    // an empty list changes nothing.
    if (m_overview->Year < first && m_overview->cbbJahre->count() > 0)
        m_overview->ShowYear(m_overview->cbbJahre->itemText(0).toInt());
    m_accounts->RebuildOvertimeMonthList();
}

void ProtocolWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Terminating)
        return;
    Stage.raise(6);
    m_store.SetInView(true);
    m_store.RefreshTodayRow(true, TodayYear, TodayMonth, TodayDay);
    m_store.ComputeWeekFigures(true);
    // The current row is -1 when nothing is selected and 0 on the headings. Only then does the
    // cursor go to today's row, so a cell the user had chosen is kept when the window is shown
    // again.
    if (grdAktMonat && grdAktMonat->currentRow() < 1 && TodayDay >= 1)
        grdAktMonat->setCurrentCell(TodayDay, MonthGrid::colBegin);
    Stage.raise(7);
}

void ProtocolWindow::SaveSettings()
{
    if (!UserIniFile.isEmpty() && m_storage)
        SaveFormStorageToIni(m_storage.get(), UserIniFile);
}

void ProtocolWindow::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A minimized window stays visible and keeps following the running day.
    m_store.SetInView(isVisible());
    SaveSettings();
    // Cells of today the user began but did not finish follow the clock again; finished
    // edits stay (marked) until they are saved or reset.
    if (!m_month || !m_month->Editing())
        m_store.TodayCellEdited = {};
}

// CloseWindow does the hiding itself, so accepting merely confirms it. Ignoring the event is what
// keeps the window open after Cancel or a failed save. A hidden window, or one at the program's
// end, closes without a question.
void ProtocolWindow::closeEvent(QCloseEvent *e)
{
    if (Terminating || !isVisible()) {
        e->accept();
        return;
    }
    if (CloseWindow())
        e->accept();
    else
        e->ignore();
}

// Handled keys return without calling the base class, so they go no further up. For F9 to F11 the
// call to Accounts() builds the pages before the tab pointer is read from the result.
void ProtocolWindow::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        SelectPage(tabAktJahr);
        return;
    case Qt::Key_F6:
        SelectPage(tabAktMonat);
        return;
    case Qt::Key_F7:
        SelectPage(tabHistorie);
        return;
    case Qt::Key_F8:
        SelectPage(tabJahre);
        return;
    case Qt::Key_F9:
        SelectListPage(Accounts()->tabUeberzeit);
        return;
    case Qt::Key_F10:
        SelectListPage(Accounts()->tabWeekly);
        return;
    case Qt::Key_F11:
        SelectListPage(Accounts()->tabUrlaub);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

// ---------------------------------------------------------------------------------------
// Week figures, change of month and year, texts and colours

void ProtocolWindow::ReloadTexts()
{
    // The name tables come first because the headings and weekday names below are taken from them.
    // The column widths are fitted last, when every text has its new length. The constructor calls
    // this before the pages exist, hence the tests for null.
    LoadNameTables();
    TranslateForm(this);
    setWindowTitle(text(2600));
    // The headings, weekdays and sums of both month grids (values stay as they are).
    const auto relabel = [](MonthGrid &g, int year, int month) {
        // Without a date or with an empty grid there are no rows to label.
        if (year <= 0 || month <= 0 || g.dayCount() == 0)
            return;
        g.setCell(0, 0, MonthHeading(year, month));
        // Text numbers follow the columns: colDay takes 2641, the next column 2642, and so on. A
        // new column therefore needs its text at the matching place in that run.
        for (int c = MonthGrid::colDay; c < MonthGrid::ColCount; ++c)
            g.setCell(0, c, text(2641 + c - MonthGrid::colDay));
        for (int d = 1; d <= g.dayCount(); ++d)
            g.setCell(d, MonthGrid::colDay, ShortDayNames[DayOfWeekIso(EncodeDate(year, month, d))]);
        g.setCell(g.sumRow(), 0, text(2628));
        g.setCell(g.averageRow(), 0, text(2629));
    };
    if (m_currentYear)
        m_currentYear->ReloadTexts();
    if (m_overview)
        m_overview->ReloadTexts();
    relabel(CurrentMonth, TodayYear, TodayMonth);
    if (m_previous)
        m_previous->ReloadTexts();
    setTabMark(tabAktMonat, 2611, m_store.MonthHasUnsavedEdits());
    setTabMark(tabAktJahr, 2610, m_store.YearHasUnsavedEdits());
    if (m_accounts)
        m_accounts->ReloadTexts();
    if (m_month)
        m_month->Show();
    fitGridsToFont();
}

// The grids' columns and rows hold their texts in the font they have now: after a new text,
// and after the window's scaling or a new font (which come after the window is made).
void ProtocolWindow::fitGridsToFont()
{
    if (m_month)
        m_month->FitToFont();
    if (m_previous)
        m_previous->FitToFont();
    if (m_currentYear)
        m_currentYear->FitToFont();
}

// Before creation is complete this does nothing; the constructor gives the store its colouring
// itself.
void ProtocolWindow::ApplyDayKindColors()
{
    if (!IsCreated())
        return;
    m_store.SetKindColouring(yearOptions());
    if (m_month)
        m_month->Show();
}
