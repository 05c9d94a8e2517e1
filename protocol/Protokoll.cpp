/*
 * Builds the protocol window with its tabs and runs the editing of the current year and month. The
 * values live in grids owned by the month store; the tables are a display that showYear and
 * showMonth fill from them. An edit changes the grid, has the store recompute or the year
 * recoloured, marks the change and redraws. The store's signals come back through connectStore and
 * refresh tables, tab marks and lists. Both pages share the year's day kinds, their filters and
 * one popup menu. Widgets are built first, then the stored settings are restored, then the data is
 * loaded.
 */
#include "protocol/Protokoll.h"
#include "protocol/MonthGridKeys.h"
#include "protocol/ProtokollPages.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/AppFont.h"
#include "foundation/Codec1252.h"
#include "foundation/Cp1252Validator.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FileCopy.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/UnsavedQuestion.h"
#include "foundation/WindowFrame.h"
#include "platform/DesktopOpen.h"
#include "protocol/Datumsformat.h"
#include "protocol/HolidayTakeOver.h"
#include "protocol/HtmlPage.h"
#include "protocol/MonthEditing.h"
#include "protocol/Quotierung.h"
#include "protocol/YearMarking.h"
#include "settings/MaskEdit.h"
#include "tools/SwitcherEntry.h"

namespace
{

// Counters in the order of DayKindCounts: holiday, working day, other, sick, training,
// home, trip, day off, vacation.
constexpr const char *CounterNames[9] = {"edtFeiertagM", "edtNormalerTagM", "edtSonstM",
                                         "edtKrankM",    "edtSchulungM",    "edtHeimM",
                                         "edtReiseM",    "edtFreierTagM",   "edtUrlaubM"};

// In the order of KindLetters: entry i of the popup menu sets KindLetters[i] and is enabled by
// filter button i. A change of order has to be made in all of these together.
constexpr const char *MenuNames[8] = {"mnuFeiertag",   "mnuUrlaub",   "mnuFreierTag", "mnuReise",
                                      "mnuHeimarbeit", "mnuSchulung", "mnuKrank",     "mnuSonst"};
// Indexed by lockIndex. The same order is used by m_store.LockPending and by the list of running
// values in CancelEdit.
const char *const LockWords[4] = {"ARBEITSBEGINN_LOCK", "PAUSE_LOCK", "ABWESEND_LOCK",
                                  "PLANARBEITSZEIT_LOCK"};

// Maps the four columns whose value for today is sent out as a lock command to 0 to 3. Other
// columns give -1, which callers must test before they use the result as an index.
int lockIndex(int col)
{
    switch (col) {
    case MonthGrid::colBegin:
        return 0;
    case MonthGrid::colPause:
        return 1;
    case MonthGrid::colAbsent:
        return 2;
    case MonthGrid::colPlanned:
        return 3;
    default:
        return -1;
    }
}

// Returns a reference, so one call serves for setting and clearing the flag. Columns without a
// flag get a shared dummy, which lets callers assign without asking first which column it is.
bool &todayEdited(TodayCellEdits &e, int col)
{
    static bool none = false;
    switch (col) {
    case MonthGrid::colBegin:
        return e.begin;
    case MonthGrid::colPause:
        return e.pause;
    case MonthGrid::colAbsent:
        return e.absent;
    case MonthGrid::colPlanned:
        return e.planned;
    default:
        // An earlier caller may have written to the dummy, so it is put back before it is handed
        // out.
        none = false;
        return none;
    }
}

} // namespace

// Adds the button row that the pages have in common and returns the pointers; the caller connects
// the buttons, except for the export one. Save, save and close, close and reset stand on the left,
// the output buttons on the right.
PageButtons addPageButtons(QWidget *page, QVBoxLayout *v, const QString &suffix,
                           const std::function<void()> &onExport)
{
    auto *row = new QHBoxLayout;
    // The name is put together from both parts: "btnSave" with the suffix "AktJahr" gives
    // btnSaveAktJahr. The suffix is captured by reference, which holds because the lambda does not
    // leave this function.
    const auto button = [page, row, &suffix](const char *name, int tag) {
        auto *b = new QPushButton(page);
        b->setObjectName(QLatin1String(name) + suffix);
        setTag(b, tag);
        row->addWidget(b);
        return b;
    };
    PageButtons b{};
    b.save = button("btnSave", 1106);
    b.saveClose = button("btnSaveClose", 1107);
    b.close = button("btnClose", 1108);
    b.reset = button("btnReset", 1109);
    row->addStretch();
    b.html = button("btnHtml", 1110);
    b.copy = button("btnCopy", 1111);
    // Stays null on a page that passes no export function, so a caller must test it before use.
    b.exportButton = nullptr;
    if (onExport) {
        b.exportButton = button("btnExport", 1112);
        // The page is the context of the connection, so the export function is dropped together
        // with the page.
        QObject::connect(b.exportButton, &QPushButton::clicked, page, onExport);
    }
    v->addLayout(row);
    return b;
}

// The in-place editor of the month grid: a masked edit for times and durations, a plain
// one (Windows-1252 only) for the note; the window decides and takes the result.
class MonthCellDelegate : public QStyledItemDelegate
{
public:
    MonthCellDelegate(TfrmProtokoll *w) : QStyledItemDelegate(w), m_w(w) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // BeforeEdit does more than allow the edit: it also notes the cell and its old value for
        // CancelEdit. A null editor tells the table not to start editing.
        if (!m_w->BeforeEdit(index.row(), index.column()))
            return nullptr;
        auto *e = new TMaskEdit(parent);
        e->setFrame(false);
        // An empty mask means free text. Its characters are then limited to Windows-1252, the code
        // page in which the note has to be stored.
        const QString mask = m_w->EditMask(index.row(), index.column());
        if (mask.isEmpty())
            Cp1252Validator::attach(e);
        else
            e->setEditMask(mask, FormatSettings.TimeSeparator);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *e = static_cast<TMaskEdit *>(editor);
        // Read from the month grid and not from the table's item, so the editor starts with the
        // value the window calculates with.
        const QString t = m_w->CurrentMonth.cell(index.row(), index.column());
        if (e->isMasked())
            e->setMaskText(t);
        else
            e->setText(t);
    }
    // The table's own model is passed over on purpose: AfterEdit normalizes the text, puts it into
    // the month grid and has the table filled from there. Writing to the item as well would show
    // text that has not been normalized.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *e = static_cast<TMaskEdit *>(editor);
        m_w->AfterEdit(index.row(), index.column(), e->isMasked() ? e->maskText() : e->text());
    }

private:
    TfrmProtokoll *m_w;
};

// The grids, kinds and options are references into the store, so the store has to outlive the
// window. The order in the body matters: pages, store signals, stored settings, data, texts.
TfrmProtokoll::TfrmProtokoll(MonthStore &store, QWidget *parent)
    : QWidget(parent, Qt::Window), CurrentMonth(store.CurrentMonth), CurrentYearKinds(store.CurrentYearKinds),
      CurrentYearGrid(store.CurrentYearGrid), Options(store.Options), m_store(store)
{
    // While the program ends no page is built and the widget pointers are not filled. The show,
    // activation and close handlers test Terminating too, before they touch a page.
    if (Terminating)
        return;
    setObjectName(QStringLiteral("frmProtokoll"));
    // Year 0 means that no previous month has been chosen; durationFormatChanged and ReloadTexts
    // test for it.
    ProtocolViewYear = 0;
    ProtocolViewMonth = 0;
    setTag(this, 2600);
    new TSwitcherEntry(this);
    new TWindowFrame(this, QStringLiteral("Protokoll"), QSize(860, 760));
    // The store outlives the window: once it is gone the question has no owner.
    m_store.AskDateFormat = [window = QPointer<TfrmProtokoll>(this)](QString &dateText, QString &format) {
        return ::AskDateFormat(window, dateText, format);
    };
    AskUnsaved = [this] { return AskUnsavedChanges(this, text(2600), text(7600)); };
    // The holiday window marks the holidays; it exists only while the user has it open.
    TakeHolidaysIntoGrid = [](int year, YearGrid &grid, DayKindYear &kinds) {
        if (!frmQuotierung)
            return false;
        // The holiday window writes through this adapter, so it does not need to know the layout
        // of the year grid.
        YearGridHolidayCells cells(grid);
        frmQuotierung->TakeHolidaysIntoGrid(&cells, kinds, year);
        return true;
    };
    ConnectHolidayWindow();
    buildWindow();
    // Connected after the pages exist, because the slots fill tables and set buttons.
    connectStore();

    m_storage = std::make_unique<TFormStorage>(this, QStringLiteral("FormStorageProtokoll"),
                                               QStringLiteral("Protokoll"));
    // The filters of the year page and, with "VJ" in the name, of the overview are stored. Those
    // of the month page are not, since they are copies of the year page's.
    for (const char *name : KindButtonNames) {
        m_storage->StoredProps << QLatin1String(name) + QStringLiteral(".Down");
        m_storage->StoredProps << QLatin1String(name) + QStringLiteral("VJ.Down");
    }
    for (const char *prop : {"edtStartwertUeberzeit.Text", "cbbJahrUeberzeit.Text", "cbbMonatUeberzeit.Tag",
                             "edtUrlaubProJahr.Text", "edtStartwertUrlaub.Text", "cbbJahrUrlaub.Text"})
        m_storage->StoredProps << QLatin1String(prop);
    m_storage->StorePosition = false;
    // Restoring needs the widgets, so it follows buildWindow; it comes before the load below, so
    // the year is coloured with the filters the user left.
    if (!UserIniFile.isEmpty())
        RestoreFormStorageFromIni(m_storage.get(), UserIniFile);
    // The month page's filters show the stored state of the year page's.
    for (int i = 0; i < 8; ++i) {
        // Without the blocker each changed button would pass its state back to the year page and
        // redraw both tables before the data is loaded.
        const QSignalBlocker block(m_kindButtonsMonth[i]);
        m_kindButtonsMonth[i]->setChecked(m_kindButtonsYear[i]->isChecked());
    }
    Stage.raise(2);

    m_store.KindColouring = yearOptions();
    m_store.Load();
    fillOverviewYearList();
    fillOverviewYear(cbbJahre->currentText().toInt());
    // The previous month is shown at the start. In January that is December of the year before:
    // month 1 of 2024 gives 12 of 2023, while month 5 gives month 4 of the same year.
    if (TodayYear > 0 && TodayMonth > 0)
        SelectPreviousMonth(TodayMonth == 1 ? TodayYear - 1 : TodayYear,
                            TodayMonth == 1 ? 12 : TodayMonth - 1);
    RebuildOvertimeMonthList();
    OvertimeCorrectionRows = ::LoadOvertimeCorrections(OvertimeCorrectionsPath());
    VacationCorrectionRows = ::LoadVacationCorrections(VacationCorrectionsPath());
    // Both lists of corrections are loaded before this, so the account is built with them.
    BuildVacationAccount(true);
    TranslateForm(this);
    ReloadTexts();
    // The value FormActivate compares with; the lists are filled anew when the first recorded year
    // differs from it.
    m_activatedFirstYear = firstRecordedYear();
    // From stage 3 on FormActivate does its work. An activation that arrives while the constructor
    // still runs is ignored.
    Stage.raise(3);
}

namespace
{
// The protocol window the holiday window's messages go to: the one created last.
QPointer<TfrmProtokoll> holidayReceiver;
} // namespace

// The static handler is taken back only by the window that is the current receiver. If a newer
// protocol window has connected itself since, its connection has to survive the end of this one.
TfrmProtokoll::~TfrmProtokoll()
{
    m_store.SetInView(false);
    if (holidayReceiver != this)
        return;
    TfrmQuotierung::ProtocolHolidayHandler = nullptr;
    if (frmQuotierung)
        frmQuotierung->OnSendCommand = nullptr;
}

void TfrmProtokoll::connectStore()
{
    // The window is the context object of these connections, so they end with it although the
    // store lives on.
    connect(&m_store, &MonthStore::monthChanged, this, [this] {
        showMonth();
        // A new day moves the marker along.
        if (m_todayMark != QPoint(TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay)))
            MarkTodayInYearGrid(TodayYear, TodayMonth, TodayDay);
    });
    connect(&m_store, &MonthStore::yearLoaded, this, &TfrmProtokoll::currentYearLoaded);
    // The store decides what counts as unsaved; tab marks and buttons merely follow this signal.
    connect(&m_store, &MonthStore::unsavedChanged, this, &TfrmProtokoll::showUnsavedMarks);
    connect(&m_store, &MonthStore::newYearBeginning, this, &TfrmProtokoll::newYearBeginning);
    connect(&m_store, &MonthStore::newYearStarted, this, &TfrmProtokoll::startNewYear);
    connect(&m_store, &MonthStore::newMonthStarted, this, &TfrmProtokoll::startNewMonth);
    connect(&m_store, &MonthStore::durationFormatChanged, this, &TfrmProtokoll::durationFormatChanged);
}

// Makes this window the receiver of the holiday window's messages. The handler captures nothing
// and looks the receiver up at each call; as a QPointer it turns null when the window is gone, and
// the message is then dropped.
void TfrmProtokoll::ConnectHolidayWindow()
{
    holidayReceiver = this;
    TfrmQuotierung::ProtocolHolidayHandler = [](QObject *sender, const CommandMessage &message) {
        if (holidayReceiver)
            holidayReceiver->OnHolidayMessage(sender, message);
    };
    // A holiday window that is already open gets the handler directly.
    if (frmQuotierung)
        frmQuotierung->OnSendCommand = TfrmQuotierung::ProtocolHolidayHandler;
}

void TfrmProtokoll::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    pcntProtokolle = new QTabWidget(this);
    pcntProtokolle->setObjectName(QStringLiteral("pcntProtokolle"));
    layout->addWidget(pcntProtokolle);

    // The tab is added without a title. For the two current pages setTabMark writes it later,
    // together with the star for unsaved changes.
    const auto page = [this](const char *name, int tag) {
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

    buildCurrentYearPage();
    buildOverviewPage();
    buildListsPage();
    buildPreviousMonthsPage();

    // Has to follow the current-year page: the month's filter buttons read the state of
    // m_kindButtonsYear while they are made.
    buildCurrentMonthPage();
    pcntProtokolle->setCurrentWidget(tabAktMonat);
    // Connected after the first page is chosen, so that choice builds no list. Lists are built
    // when their tab comes to the front, not with the window.
    connect(pcntProtokolle, &QTabWidget::currentChanged, this, [this] {
        if (pcntProtokolle->currentWidget() == tabListen)
            buildShownList();
    });
    installEventFilter(this);
}

// ---------------------------------------------------------------------------------------
// Current-year page

// The end of a page's kind filters: the working-day counter under its label in column
// col, then "Alle" and "Keine", which set every filter down or up.
void TfrmProtokoll::addKindFilterEnds(QWidget *page, QGridLayout *kinds, int col, QLineEdit *workingDays,
                                      const QString &suffix)
{
    auto *normal = new QLabel(page);
    normal->setObjectName(QStringLiteral("lblNormalerTag") + suffix);
    setTag(normal, 2653);
    normal->setAlignment(Qt::AlignCenter);
    kinds->addWidget(normal, 0, col);
    kinds->addWidget(workingDays, 1, col);
    // The buttons are named after the page and not after the suffix: "" gives btnAlleAktJahr, "VJ"
    // btnAlleJahre and "M" btnAlleAktMonat.
    const QString pageName = suffix.isEmpty()  ? QStringLiteral("AktJahr")
                             : suffix == u"VJ" ? QStringLiteral("Jahre")
                                               : QStringLiteral("AktMonat");
    const bool overview = suffix == u"VJ";
    int row = 0;
    for (bool on : {true, false}) {
        auto *b = new QPushButton(page);
        b->setObjectName((on ? QStringLiteral("btnAlle") : QStringLiteral("btnKeine")) + pageName);
        setTag(b, on ? 7601 : 7602);
        kinds->addWidget(b, row++, col + 1);
        // On the month page the buttons work on the year's filters, whose toggled handler carries
        // the state over to the month. A filter that already has the wanted state sends no signal
        // and causes no redraw.
        connect(b, &QPushButton::clicked, this, [this, on, overview] {
            for (QToolButton *k : overview ? m_kindButtonsOverview : m_kindButtonsYear)
                k->setChecked(on);
        });
    }
}

// The kind filters and counters of a year page (suffix "" or "VJ") above its grid.
void TfrmProtokoll::buildYearFilters(QWidget *page, QVBoxLayout *v, bool overview)
{
    const QString suffix = overview ? QStringLiteral("VJ") : QString();
    auto &buttons = overview ? m_kindButtonsOverview : m_kindButtonsYear;
    auto &counters = overview ? m_overviewCounters : m_yearCounters;
    auto *kinds = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        auto *b = new KindButton(page);
        b->setObjectName(QLatin1String(KindButtonNames[i]) + suffix);
        setTag(b, 1708 + i);
        b->setCheckable(true);
        // Checked before the connection below is made, so building the page does not colour or
        // draw a grid that is not filled yet.
        b->setChecked(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons[i] = b;
        connect(b, &QToolButton::toggled, this, [this, i, overview](bool on) {
            // The overview has filters of its own: they recolour its grid and leave the month page
            // and the store's colouring alone.
            if (overview) {
                ColorYearGrid(OverviewYearGrid, OverviewYearKinds, yearOptions(true));
                showYear(true);
                return;
            }
            // The month page's twin follows; its own signal would come back here.
            if (QToolButton *twin = m_kindButtonsMonth[i]) {
                const QSignalBlocker block(twin);
                twin->setChecked(on);
            }
            kindButtonToggled();
        });
        kinds->addWidget(b, 0, i);
    }
    // Nine counters stand against eight filters. Each is placed under the button with the same
    // letter; the working days have no button, so counter 1 finds no match in the loop and is
    // placed by addKindFilterEnds.
    for (int i = 0; i < 9; ++i) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(YearCounterNames[i]) + suffix);
        // The tag holds the letter of the kind; kindCounterMouse reads it back when the counter is
        // dragged.
        setTag(e, CounterKinds[i]);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setFocusPolicy(Qt::NoFocus);
        e->installEventFilter(this); // dragged onto a day
        counters[i] = e;
        for (int k = 0; k < 8; ++k)
            if (CounterKinds[i] == KindLetters[k])
                kinds->addWidget(e, 1, k);
    }
    addKindFilterEnds(page, kinds, 8, counters[1], suffix);
    v->addLayout(kinds);
}

// Makes the table for either year page. It has no content yet: showYear creates the items when it
// first runs, and the mouse is handled in yearGridMouse.
QTableWidget *TfrmProtokoll::newYearTable(QWidget *page, const char *name, bool overview)
{
    auto *t = new QTableWidget(YearGrid::RowCount, YearGrid::ColCount, page);
    t->setObjectName(QLatin1String(name));
    t->horizontalHeader()->setVisible(false);
    t->verticalHeader()->setVisible(false);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setMouseTracking(true);
    // The whole year in view: the columns share the width, the rows are as low as the font.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum could be higher than the low rows that ReloadTexts sets, and the
    // year would no longer fit.
    t->verticalHeader()->setMinimumSectionSize(1);
    // Mouse and drop events reach the viewport and not the table itself, and eventFilter compares
    // with the viewport.
    t->viewport()->installEventFilter(this);
    t->viewport()->setAcceptDrops(true);
    t->installEventFilter(this);
    // The signal gives the row first, the year grid functions take the column first.
    connect(t, &QTableWidget::cellDoubleClicked, this, [this, overview](int row, int col) {
        // In the overview a double click opens past years only. The tab changes after
        // SelectPreviousMonth has succeeded, so a month that cannot be shown leaves the user where
        // he is.
        if (!overview) {
            OpenYearDay(col, row);
        } else if (OverviewYear < TodayYear && col >= 1 && row >= 1 &&
                   IsDayCell(OverviewYearGrid, col, row) && SelectPreviousMonth(OverviewYear, col)) {
            SelectPage(tabHistorie);
            // Taking off the slot of day 0 turns the row into a day: with that slot at 4, row 10
            // is day 6. The sum row is mapped to the month's own sum row instead.
            const int day = row - DaySlot(OverviewYear, col, 0);
            grdVormonate->setCurrentCell(row == YearGrid::SumRow ? PreviousMonth.sumRow() : day,
                                         MonthGrid::colWorked);
        }
    });
    return t;
}

QWidget *TfrmProtokoll::buildCurrentYearPage()
{
    auto *v = new QVBoxLayout(tabAktJahr);
    buildYearFilters(tabAktJahr, v, false);
    grdAktJahr = newYearTable(tabAktJahr, "grdAktJahr", false);
    // With stretch 1 the table takes the height that the filters above and the buttons below leave
    // over.
    v->addWidget(grdAktJahr, 1);

    const PageButtons b = addPageButtons(tabAktJahr, v, QStringLiteral("AktJahr"), [this] {
        ShowExport(ExportAbsences, EncodeDate(TodayYear, 1, 1), EncodeDate(TodayYear, 12, 31));
    });
    btnSaveAktJahr = b.save;
    btnSaveCloseAktJahr = b.saveClose;
    btnCloseAktJahr = b.close;
    btnResetAktJahr = b.reset;
    btnHtmlAktJahr = b.html;
    btnCopyAktJahr = b.copy;
    connect(btnSaveAktJahr, &QPushButton::clicked, this, [this] { SaveCurrentYear(); });
    // Hiding depends on the result, so edits that could not be written stay in front of the user.
    connect(btnSaveCloseAktJahr, &QPushButton::clicked, this, [this] {
        if (SaveCurrentYear())
            hide();
    });
    connect(btnCloseAktJahr, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(btnResetAktJahr, &QPushButton::clicked, this, [this] { ResetCurrentYear(); });
    connect(btnHtmlAktJahr, &QPushButton::clicked, this, [this] {
        // The path is empty when no page was written, and then nothing is opened.
        const QString path = WriteYearHtml(CurrentYearGrid, CountDayKinds(nullptr, CurrentYearKinds),
                                           TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay));
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(btnCopyAktJahr, &QPushButton::clicked, this, [this] {
        CopyGridText(YearGrid::RowCount, YearGrid::ColCount,
                     [this](int r, int c) { return CurrentYearGrid.text(c, r); });
    });
    // These three follow the unsaved state from now on, through showUnsavedMarks.
    for (QPushButton *b : {btnSaveAktJahr, btnSaveCloseAktJahr, btnResetAktJahr})
        b->setEnabled(false);
    return tabAktJahr;
}

// The model into the table: texts, colours, hints; today's day keeps the today colour.
void TfrmProtokoll::showYear(bool overview)
{
    QTableWidget *table = yearTable(overview);
    // Calls can come before the page has its table; the grid keeps the values and the next call
    // shows them.
    if (!table)
        return;
    const YearGrid &grid = yearGrid(overview);
    const auto &counters = overview ? m_overviewCounters : m_yearCounters;
    const auto &buttons = overview ? m_kindButtonsOverview : m_kindButtonsYear;
    const DayKindCounts counts = CountDayKinds(&yearGrid(overview), yearKinds(overview));
    for (int i = 0; i < 9; ++i) {
        counters[i]->setText(QString::number(counts[i]));
        QPalette p = counters[i]->palette();
        // KindFlagIndex gives 0 for a kind without a filter and otherwise the filter's number plus
        // one, so flag 3 belongs to buttons[2]. A kind with flag 0 counts as shown.
        const int flag = KindFlagIndex(QChar(CounterKinds[i]));
        const QColor kindColour = DayKindColor(QChar(CounterKinds[i]));
        // A hidden kind's counter is shown plain: it cannot be dragged then.
        p.setColor(QPalette::Base, kindColour.isValid() && (flag == 0 || buttons[flag - 1]->isChecked())
                                       ? kindColour
                                       : QColor(Qt::white));
        counters[i]->setPalette(p);
    }
    // The overview has no marker for today and gets an empty point, which the test further down
    // does not use either.
    const QPoint today = overview ? QPoint() : m_todayMark;
    QFont bold = table->font();
    bold.setBold(true);
    const QColor buttonFace = palette().color(QPalette::Button);
    for (int r = 0; r < YearGrid::RowCount; ++r)
        for (int c = 0; c < YearGrid::ColCount; ++c) {
            // Items are made once and then reused; setItem passes them to the table, which deletes
            // them.
            QTableWidgetItem *it = table->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                // Enabled alone: the cell can be neither selected nor edited by the table, since
                // marking goes through yearGridMouse.
                it->setFlags(Qt::ItemIsEnabled);
                it->setTextAlignment(Qt::AlignCenter);
                table->setItem(r, c, it);
            }
            const YearGrid::Cell &cell = grid.at(c, r);
            // Setting equal text would still count as a change of the item, so the comparison
            // spares the table work over the whole year.
            if (it->text() != cell.text)
                it->setText(cell.text);
            // replace works on a copy, so the hint in the grid keeps its line ends.
            it->setToolTip(QString(cell.hint).replace(QLatin1String("\r\n"), QLatin1String("\n")));
            QColor back = cell.background;
            QColor fore = cell.fontColor;
            // Row 0 and column 0 are labels. They get the button colour unless the highlight lies
            // on them, and then white text to stay readable.
            if (r == 0 || c == 0) {
                if (back == HighlightColour)
                    fore = Qt::white;
                else
                    back = buttonFace;
            } else if (!overview && c == today.x() && r == today.y()) {
                // Today's colour is set in the table and not in the grid. When the marker moves
                // on, the old cell gets its own colour back without any further step.
                back = DayKindColors[3];
            }
            // An invalid colour becomes an empty brush, which also removes what an earlier call
            // had set on the reused item.
            it->setBackground(back.isValid() ? QBrush(back) : QBrush());
            it->setForeground(fore.isValid() ? QBrush(fore) : QBrush());
            it->setFont(cell.bold || r == 0 || c == 0 ? bold : table->font());
        }
}

// Each year grid remembers its own highlight, index 0 for the current year and 1 for the overview,
// so the labels can be put back without touching the other grid.
void TfrmProtokoll::HighlightYearCell(bool overview, int col, int row)
{
    HighlightGridHeaders(yearGrid(overview), col, row, m_highlight[overview ? 1 : 0]);
    showYear(overview);
}

void TfrmProtokoll::restoreYearLabels(bool overview)
{
    ClearGridHighlight(yearGrid(overview), m_highlight[overview ? 1 : 0]);
    showYear(overview);
}

// The way by which menu, painting and dropping mark a day of the current year. False means that
// MarkYearDay refused the cell; nothing has changed then and no follow-up runs.
bool TfrmProtokoll::SetYearDayKind(int col, int row, QChar kind)
{
    if (!MarkYearDay(CurrentYearGrid, CurrentYearKinds, col, row, kind))
        return false;
    yearDayChanged(col);
    return true;
}

// The common follow-up of each change to a day's kind, from the year page as well as from
// SetDayKind and ClearDayKind. It flags the month, so saving writes its file too, and passes the
// change to the other pages that show or count it.
void TfrmProtokoll::yearDayChanged(int month)
{
    ColorYearGrid(CurrentYearGrid, CurrentYearKinds, yearOptions());
    m_store.MonthKindsChanged[qBound(0, month, 12)] = true;
    MarkYearChanged(TodayYear, month);
    showYear();
    // Today's row is recomputed for its own month alone; a mark in another month has no effect on
    // it.
    if (month == TodayMonth)
        m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    previousKindsChanged(TodayYear, month);
    // Unsaved vacation marks count in the vacation account at once.
    if (pcntListen)
        RefreshVacationAccount();
}

void TfrmProtokoll::yearPopupAt(int col, int row, const QPoint &globalPos, bool overview)
{
    // Kinds, filters and grid have to belong to the same page, so each is asked for with the same
    // overview flag.
    const KindMenuState state = KindMenuFor(yearKinds(overview), col, row, yearOptions(overview));
    if (!state.isDay || !IsDayCell(yearGrid(overview), col, row))
        return;
    m_popupOverview = overview;
    // Day 0 tells the menu's handler that a year cell is meant and that column and row hold the
    // target. popupAt sets the day to 1 or more instead.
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

void TfrmProtokoll::OpenYearDay(int col, int row)
{
    // The column is limited by TodayMonth: in May, columns 1 to 5 open a month and column 6 does
    // nothing. The sum row passes the range test and leads to the sums of the month.
    if (col < 1 || col > TodayMonth || row < 1 || row > YearGrid::SumRow ||
        !IsDayCell(CurrentYearGrid, col, row))
        return; // later months have no days to open yet
    const int day = row - DaySlot(TodayYear, col, 0);
    if (col == TodayMonth) {
        SelectPage(tabAktMonat);
        // The worked-time column becomes the current cell; the change of cell also moves the
        // highlight, through the handler of currentCellChanged.
        grdAktMonat->setCurrentCell(row == YearGrid::SumRow ? CurrentMonth.sumRow() : day,
                                    MonthGrid::colWorked);
    } else if (SelectPreviousMonth(TodayYear, col)) {
        SelectPage(tabHistorie);
        grdVormonate->setCurrentCell(row == YearGrid::SumRow ? PreviousMonth.sumRow() : day,
                                     MonthGrid::colWorked);
    }
}

bool TfrmProtokoll::SaveCurrentYear()
{
    // SaveCurrentYear writes in steps, and each flag is cleared after its own file is written. An
    // early return therefore leaves the unsaved state in place for what has not been written.
    if (!SaveYearGrid(CurrentYearGrid, TodayYear, CurrentYearKinds, ProtocolNow()))
        return false;
    // The month on the previous-months page is written as shown, edits and all.
    if (!writeShownPreviousMonth(TodayYear))
        return false;
    // The result is held back so that a failure here does not keep the current month from being
    // written.
    const bool monthsWritten = m_store.WriteChangedPastMonths(TodayYear, TodayMonth);
    // The current month's file carries today's kinds; later months have no file yet.
    const bool monthWritten = !(m_store.MonthKindsChanged[TodayMonth] || MonthHasUnsavedEdits()) ||
                              WriteMonthFile(CurrentMonth, TodayYear, TodayMonth, true, CurrentYearKinds);
    // True also when the month needed no writing. Its marks are cleared even if a past month
    // failed, as its own file is up to date.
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

void TfrmProtokoll::ResetCurrentYear()
{
    // Noted before the reload. If the month's kinds were changed, the month itself is loaded again
    // as well, so its rows match the year read from the file.
    const bool monthChanged = m_store.MonthKindsChanged[TodayMonth];
    fillCurrentYear();
    if (monthChanged)
        m_store.LoadCurrentMonth();
    ClearYearChanged();
    showYear();
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    if (ProtocolViewYear == TodayYear)
        loadPreviousMonth();
}

// The mouse on the year grid: the right button opens the kind menu, the left one pressed
// on a day paints its kind over the days it moves across.
bool TfrmProtokoll::yearGridMouse(QEvent *e, bool overview)
{
    QTableWidget *table = yearTable(overview);
    YearGrid &grid = yearGrid(overview);
    DayKindYear &kinds = yearKinds(overview);
    const auto mark = [this, overview](int col, int row, QChar kind) {
        return overview ? SetOverviewDayKind(col, row, kind) : SetYearDayKind(col, row, kind);
    };
    const auto cellAt = [table](const QPoint &p) {
        // Gives column and row in the order of the year grid. Outside the cells Qt returns -1 for
        // them, so what uses the result has to cope with that.
        return QPoint(table->columnAt(p.x()), table->rowAt(p.y()));
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        const QPoint c = cellAt(m->position().toPoint());
        HighlightYearCell(overview, c.x(), c.y());
        if (m->button() == Qt::RightButton) {
            // Returning true keeps the press from the table; the menu opens 10 pixels to the right
            // of the pointer.
            yearPopupAt(c.x(), c.y(), m->globalPosition().toPoint() + QPoint(10, 0), overview);
            return true;
        }
        if (m->button() == Qt::LeftButton) {
            // The kind of the pressed day becomes the brush. On a label or an empty cell it is a
            // null QChar, and moving the mouse then paints nothing.
            m_paintKind = IsYearDay(grid, kinds, c.x(), c.y()) ? kinds[c.x()][c.y()] : QChar();
            m_paintOverview = overview;
            m_paintCell = c;
            // A press on a label of the overview may become a drag of the whole year. Painting
            // cannot start there, so the two uses of the left button do not meet.
            m_overviewDragPending = overview && (c.x() == 0 || c.y() == 0) && OverviewYear > 0;
            m_overviewDragStart = m->position().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m_overviewDragPending && overview && (m->buttons() & Qt::LeftButton) &&
            (m->position().toPoint() - m_overviewDragStart).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Cleared before exec, which runs until the drop: the release may not arrive here
            // afterwards, and a flag left set would start a second drag.
            m_overviewDragPending = false;
            auto *drag = new QDrag(table);
            auto *mime = new QMimeData;
            // The payload is the year as decimal text, for example "2023"; the receiver reads the
            // days elsewhere.
            mime->setData(QLatin1String(YearGridMime), QByteArray::number(OverviewYear));
            drag->setMimeData(mime);
            drag->exec(Qt::CopyAction);
            return true;
        }
        // Painting stays within the grid where it began, so a move over the other year's grid
        // changes nothing there.
        if (m_paintKind.isNull() || m_paintOverview != overview || !(m->buttons() & Qt::LeftButton))
            return false;
        const QPoint c = cellAt(m->position().toPoint());
        // Moves within one cell are skipped, so a day is marked once and not with each pixel.
        if (c != m_paintCell) {
            m_paintCell = c;
            HighlightYearCell(overview, c.x(), c.y());
            // The index is held within the array, because the pointer may be outside the cells at
            // -1. A day that already has the kind is passed over, which avoids a needless change
            // mark.
            if (kinds[qBound(0, c.x(), 12)][qBound(0, c.y(), 38)] != m_paintKind)
                mark(c.x(), c.y(), m_paintKind);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The release ends painting and a waiting year drag alike; it returns false, so the table
        // still sees the event.
        m_paintKind = QChar();
        m_overviewDragPending = false;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag-enter event is derived from the drag-move event, so one cast serves both cases.
        auto *d = static_cast<QDragMoveEvent *>(e);
        const QPoint c = cellAt(d->position().toPoint());
        if (d->mimeData()->hasFormat(QLatin1String(DayKindMime)) && IsYearDay(grid, kinds, c.x(), c.y()))
            d->acceptProposedAction();
        else
            d->ignore();
        // Returned for refused cells too, otherwise the table's own drag handling would decide
        // again after this.
        return true;
    }
    case QEvent::Drop: {
        auto *d = static_cast<QDropEvent *>(e);
        const QPoint c = cellAt(d->position().toPoint());
        const QByteArray kind = d->mimeData()->data(QLatin1String(DayKindMime));
        // A kind is exactly one byte. Data without the format comes back empty and is refused
        // here, as is a cell that mark does not accept.
        if (kind.size() == 1 && mark(c.x(), c.y(), QChar(kind.at(0))))
            d->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

// A counter dragged away carries its kind; a hidden kind's counter does not drag.
bool TfrmProtokoll::kindCounterMouse(QLineEdit *counter, QEvent *e)
{
    if (e->type() != QEvent::MouseMove || !(static_cast<QMouseEvent *>(e)->buttons() & Qt::LeftButton))
        return false;
    // The letter was put into the tag when the counter was built.
    const QChar kind(ushort(tagOf(counter)));
    const int flag = KindFlagIndex(kind);
    // The filters to ask are found by the counter's origin. Counters of the month page count as
    // the current year's, which fits because those filters are kept equal.
    const bool overview =
        std::find(m_overviewCounters.begin(), m_overviewCounters.end(), counter) != m_overviewCounters.end();
    // Kinds without a filter have flag 0 and can be dragged at any time.
    if (flag > 0 && !(overview ? m_kindButtonsOverview : m_kindButtonsYear)[flag - 1]->isChecked())
        return false;
    auto *drag = new QDrag(counter);
    auto *mime = new QMimeData;
    // One byte is what the drop handlers expect; the plain text beside it lets other targets take
    // the letter.
    mime->setData(QLatin1String(DayKindMime), QByteArray(1, char(kind.unicode())));
    mime->setText(QString(kind));
    drag->setMimeData(mime);
    // exec returns after the drop. The target marks the day, so there is nothing left to do here.
    drag->exec(Qt::CopyAction);
    return true;
}

QWidget *TfrmProtokoll::buildCurrentMonthPage()
{
    auto *v = new QVBoxLayout(tabAktMonat);

    // Kind filters and counters.
    auto *kinds = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        auto *b = new QToolButton(tabAktMonat);
        b->setObjectName(QLatin1String(KindButtonNames[i]) + QLatin1Char('M'));
        setTag(b, 1708 + i);
        b->setCheckable(true);
        // Starts with the state of the year's button, before the connection is made, so no signal
        // goes back.
        b->setChecked(m_kindButtonsYear[i]->isChecked());
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_kindButtonsMonth[i] = b;
        // The month's filter does no work of its own. It switches the year's filter, whose handler
        // sets this button again under a blocker and redraws both pages, so the two cannot call
        // each other in a circle.
        connect(b, &QToolButton::toggled, this, [this, i](bool on) { m_kindButtonsYear[i]->setChecked(on); });
        kinds->addWidget(b, 0, i);
    }
    const auto counter = [this](const char *name, QChar kind) {
        auto *e = new QLineEdit(tabAktMonat);
        e->setObjectName(QLatin1String(name));
        setTag(e, kind.unicode());
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setFocusPolicy(Qt::NoFocus);
        // A counter is dragged onto a day to give the day its kind.
        e->installEventFilter(this);
        return e;
    };
    for (int i = 0; i < 9; ++i)
        m_monthCounters[i] = counter(CounterNames[i], QChar(CounterKinds[i]));
    // Under each button its kind's counter; the working days and today at the end.
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 9; ++c)
            if (CounterKinds[c] == KindLetters[i])
                kinds->addWidget(m_monthCounters[c], 1, i);
    lblHeute = new QLabel(tabAktMonat);
    lblHeute->setObjectName(QStringLiteral("lblHeuteM"));
    setTag(lblHeute, 1706);
    lblHeute->setAlignment(Qt::AlignCenter);
    kinds->addWidget(lblHeute, 0, 8);
    edtHeuteM = new QLineEdit(tabAktMonat);
    edtHeuteM->setObjectName(QStringLiteral("edtHeuteM"));
    edtHeuteM->setReadOnly(true);
    edtHeuteM->setFocusPolicy(Qt::NoFocus);
    kinds->addWidget(edtHeuteM, 1, 8);
    addKindFilterEnds(tabAktMonat, kinds, 9, m_monthCounters[1], QStringLiteral("M"));
    v->addLayout(kinds);

    grdAktMonat = new QTableWidget(tabAktMonat);
    grdAktMonat->setObjectName(QStringLiteral("grdAktMonat"));
    grdAktMonat->setColumnCount(MonthGrid::ColCount);
    grdAktMonat->horizontalHeader()->setVisible(false);
    grdAktMonat->verticalHeader()->setVisible(false);
    grdAktMonat->setSelectionMode(QAbstractItemView::SingleSelection);
    // The same triggers are restored by SetDuplicating when duplicating ends; a change here is
    // needed there too.
    grdAktMonat->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    m_delegate = new MonthCellDelegate(this);
    grdAktMonat->setItemDelegate(m_delegate);
    // The signal comes after a finished edit as well as after an abandoned one. AfterEdit has
    // cleared m_editing by then, so CancelEdit runs just for the abandoned edit.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        if (m_editing)
            CancelEdit(m_curRow, m_curCol);
    });
    connect(grdAktMonat, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int oldRow, int oldCol) {
                if (oldRow >= 0 && oldRow < grdAktMonat->rowCount())
                    for (int c : {0, 1})
                        if (auto *it = grdAktMonat->item(oldRow, c))
                            it->setData(Qt::UserRole + 1, QVariant());
                if (auto *h = grdAktMonat->item(0, qMax(oldCol, 0)))
                    h->setData(Qt::UserRole + 1, QVariant());
                // With no current cell Qt passes -1. The remembered position stays at row 1 and
                // column 2 or beyond, so heading and label columns are not taken for the cell to
                // copy or paste.
                m_curRow = qMax(row, 1);
                m_curCol = qMax(col, 2);
                // While a value is held for duplicating, moving to a cell is what writes it there.
                if (m_hasDuplicate)
                    DuplicateInto(row, col);
                showMonth();
            });
    grdAktMonat->viewport()->installEventFilter(this);
    grdAktMonat->viewport()->setAcceptDrops(true);
    MonthGridKeys::Install(
        grdAktMonat, {[this] {
                          // While an editor is open the key belongs to its text, so the cell is
                          // not emptied and false is returned.
                          if (m_editing)
                              return false;
                          DeleteCell(grdAktMonat->currentRow(), grdAktMonat->currentColumn());
                          return true;
                      },
                      [this] { CopyCell(); }, [this] { CutCell(); }, [this] { PasteCell(); },
                      [this] { return m_duplicating; }, [this](bool on) { SetDuplicating(on); },
                      [this](int row, int col) { DuplicateFrom(row, col); }, [this] { EndDuplicate(); }});
    grdAktMonat->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdAktMonat, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // Below the last row rowAt gives -1, which popupAt turns away.
        const int row = grdAktMonat->rowAt(p.y());
        popupAt(row, grdAktMonat->viewport()->mapToGlobal(p) + QPoint(10, 0));
    });
    v->addWidget(grdAktMonat, 1);

    // One menu serves the month grid and both year grids. The m_popup fields, set just before it
    // opens, tell the handler below which cell is meant.
    popupProtokoll = new QMenu(this);
    popupProtokoll->setObjectName(QStringLiteral("popupProtokoll"));
    for (int i = 0; i < 8; ++i) {
        QAction *a = popupProtokoll->addAction(QString());
        a->setObjectName(QLatin1String(MenuNames[i]));
        setTag(a, 3501 + i);
        a->setCheckable(true);
        const QChar kind(KindLetters[i]);
        connect(a, &QAction::triggered, this, [this, a, kind] {
            if (m_popupDay < 1) {
                // Qt switches the check mark before it sends triggered, so isChecked is the new
                // state. Clicking the kind a day already has unchecks it and sends '-' instead of
                // a letter.
                const QChar k = a->isChecked() ? kind : QChar(u'-');
                if (m_popupCol > 0 && m_popupOverview)
                    SetOverviewDayKind(m_popupCol, m_popupRow, k);
                else if (m_popupCol > 0)
                    SetYearDayKind(m_popupCol, m_popupRow, k);
                return;
            }
            if (!a->isChecked())
                ClearDayKind(m_popupDay);
            else
                SetDayKind(m_popupDay, kind);
        });
    }

    const PageButtons b = addPageButtons(tabAktMonat, v, QStringLiteral("AktMonat"), [this] {
        const TDateTime today = DateOf(ProtocolNow());
        // Today is left out: on the 10th the range covers the 1st to the 9th.
        ShowExport(ExportWorkTimes, EncodeDate(TodayYear, TodayMonth, 1), today - 1);
    });
    btnSaveAktMonat = b.save;
    btnSaveCloseAktMonat = b.saveClose;
    btnCloseAktMonat = b.close;
    btnResetAktMonat = b.reset;
    btnHtmlAktMonat = b.html;
    btnCopyAktMonat = b.copy;
    connect(btnSaveAktMonat, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(btnSaveCloseAktMonat, &QPushButton::clicked, this, [this] {
        // A failed save keeps the window open with its edits.
        if (saveAll())
            hide();
    });
    connect(btnCloseAktMonat, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(btnResetAktMonat, &QPushButton::clicked, this, [this] { resetClicked(); });
    connect(btnHtmlAktMonat, &QPushButton::clicked, this, [this] {
        const QString path = WriteMonthHtml();
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(btnCopyAktMonat, &QPushButton::clicked, this, [this] {
        CopyGridText(CurrentMonth.rowCount(), MonthGrid::ColCount,
                     [this](int r, int c) { return CurrentMonth.cell(r, c); });
    });
    // Enabled by showUnsavedMarks once the month has unsaved edits.
    for (QPushButton *b : {btnSaveAktMonat, btnSaveCloseAktMonat, btnResetAktMonat})
        b->setEnabled(false);
    return tabAktMonat;
}

// ---------------------------------------------------------------------------------------
// Year model

YearGridOptions TfrmProtokoll::yearOptions(bool overview) const
{
    // Entry 0 stays false, and filter i fills entry i + 1: the third button, index 2, sets entry
    // 3. A button that is not made yet counts as switched off.
    YearGridOptions o{};
    const auto &buttons = overview ? m_kindButtonsOverview : m_kindButtonsYear;
    for (int i = 0; i < 8; ++i)
        o[i + 1] = buttons[i] && buttons[i]->isChecked();
    return o;
}

void TfrmProtokoll::fillCurrentYear()
{
    // Set before loading, so the year read from the file is not coloured with older filter states.
    m_store.KindColouring = yearOptions();
    m_store.LoadCurrentYear();
}

void TfrmProtokoll::currentYearLoaded()
{
    m_todayMark = QPoint(TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay));
    showYear();
}

void TfrmProtokoll::MarkTodayInYearGrid(int Year, int Month, int Day)
{
    // The short circuit keeps an invalid month from DaysInAMonth. A day that does not exist, such
    // as 30 February, leaves the marker where it was.
    if (Year != TodayYear || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return;
    // The cell marked before shows its own colour again: the table takes the colours of
    // the model, where only the marker paints today.
    m_todayMark = QPoint(Month, DaySlot(Year, Month, Day));
    showYear();
    // The month page is built after the year page, so its table may still be missing here.
    if (grdAktMonat && Month == TodayMonth) {
        colourCurrentMonth();
        countMonthKinds();
    }
}

void TfrmProtokoll::SetDayKind(int day, QChar kind)
{
    const int slot = DaySlot(TodayYear, TodayMonth, day);
    if (day < 1 || day > CurrentMonth.dayCount() || !IsStoredDayKind(kind))
        return;
    // The month page has no kinds of its own. The day is written into the shared year at its slot,
    // and yearDayChanged does the rest as for a mark on the year page.
    CurrentYearKinds[TodayMonth][slot] = kind;
    yearDayChanged(TodayMonth);
}

void TfrmProtokoll::ClearDayKind(int day)
{
    const int slot = DaySlot(TodayYear, TodayMonth, day);
    if (day < 1 || day > CurrentMonth.dayCount())
        return;
    // Removing a kind goes through ResetDayKind, which gets the year grid as well as the kinds,
    // instead of just writing a letter.
    ResetDayKind(CurrentYearGrid, CurrentYearKinds, TodayMonth, slot);
    yearDayChanged(TodayMonth);
}

void TfrmProtokoll::TakeHolidays(int Year)
{
    if (Year != TodayYear || !TakeHolidaysIntoGrid)
        return; // other years come with the year-overview page
    // The first filter is switched on before the take-over, so the marks that come in are coloured
    // and not hidden.
    m_kindButtonsYear[0]->setChecked(true);
    m_kindButtonsMonth[0]->setChecked(true);
    // False when no holiday window is open; the year then has no change mark and the window does
    // not come forward.
    if (!TakeHolidaysIntoGrid(Year, CurrentYearGrid, CurrentYearKinds))
        return;
    // Holidays can lie in any month, so all twelve are flagged and the next save writes their
    // files.
    for (int m = 1; m <= 12; ++m)
        m_store.MonthKindsChanged[m] = true;
    ColorYearGrid(CurrentYearGrid, CurrentYearKinds, yearOptions());
    // Month 0 stands for the year as a whole, where yearDayChanged passes a single month.
    MarkYearChanged(Year, 0);
    showYear();
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    SelectPage(tabAktJahr);
    show();
    // show alone leaves a minimized window minimized, so that state is removed as well.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // The take-over came from the holiday window: the result comes forward.
    raise();
    activateWindow();
}

void TfrmProtokoll::OnHolidayMessage(QObject *sender, const CommandMessage &message)
{
    const TakeHolidaysRequest request = ReadTakeHolidaysCommand(message);
    // A take-holidays command ends here even without a readable year. All other messages are
    // passed on unchanged.
    if (request.isTakeHolidays) {
        if (request.year)
            TakeHolidays(*request.year);
        return;
    }
    if (OnSendCommand)
        OnSendCommand(sender, message);
}

// ---------------------------------------------------------------------------------------
// Current month

void TfrmProtokoll::recomputeMonth()
{
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
}

bool TfrmProtokoll::saveAll()
{
    return m_store.SaveCurrentMonth(true, TodayYear, TodayMonth, TodayDay);
}

void TfrmProtokoll::saveClicked()
{
    saveAll();
}

void TfrmProtokoll::resetClicked()
{
    // The month's kinds are part of the year, so unsaved year edits are taken back too, and before
    // the month is loaded.
    if (YearHasUnsavedEdits()) {
        fillCurrentYear();
        ClearYearChanged();
    }
    m_store.LoadCurrentMonth();
    // With the flags empty, today's cells follow the running values again.
    m_store.TodayCellEdited = {};
    ClearMonthChanged();
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    // The reloaded values of today go to the clock window when the row is complete.
    for (const int col : {2, 3, 4, 7})
        if (!CurrentMonth.cell(TodayDay, col).trimmed().isEmpty())
            AfterEdit(TodayDay, col, CurrentMonth.cell(TodayDay, col));
    // AfterEdit marks the month as changed each time, although the values come from the file; this
    // second call removes that mark.
    ClearMonthChanged();
}

void TfrmProtokoll::durationFormatChanged()
{
    // The month shown on the previous-months page follows the new form; what was typed there
    // and not yet saved stays, only in the new form.
    if (ProtocolViewYear > 0 &&
        PreviousMonth.cell(0, MonthGrid::colDate) == MonthHeading(ProtocolViewYear, ProtocolViewMonth))
        RecomputePreviousMonth();
}

void TfrmProtokoll::colourCurrentMonth()
{
    for (int d = 1; d <= CurrentMonth.dayCount(); ++d) {
        QColor back;
        // The first match decides: today, then a kind whose filter is on, then the position in the
        // week. If day 1 has slot 3, day 4 falls on slot 6 and day 5 on slot 7, which get the two
        // weekend colours.
        const int slot = DaySlot(TodayYear, TodayMonth, d);
        const QChar kind = m_store.TodayKind(d);
        const int flag = KindFlagIndex(kind);
        if (d == TodayDay)
            back = DayKindColors[3];
        else if (flag > 0 && m_kindButtonsMonth[flag - 1]->isChecked())
            back = DayKindColor(kind);
        else if (slot % 7 == 6)
            back = DayKindColors[1];
        else if (slot % 7 == 0)
            back = DayKindColors[2];
        // Red in the worked column is a value's warning colour, set elsewhere. It is kept, because
        // showMonth looks for it to write that cell in white.
        for (int c = 0; c < MonthGrid::ColCount; ++c)
            if (c != MonthGrid::colWorked || CurrentMonth.cellColor(d, c) != QColor(Qt::red))
                CurrentMonth.setCellColor(d, c, back);
    }
}

void TfrmProtokoll::countMonthKinds()
{
    const DayKindCounts counts = CountMonthKinds(CurrentYearKinds, TodayMonth);
    for (int i = 0; i < 9; ++i)
        m_monthCounters[i]->setText(QString::number(counts[i]));
}

// The model into the table: texts, colours, fonts and what may be edited.
void TfrmProtokoll::showMonth()
{
    // Changing the number of rows can move the current cell, and its handler calls showMonth
    // again. The flag stops that second run in the middle of the first.
    if (!grdAktMonat || m_showing)
        return;
    m_showing = true;
    // Colours go into the month grid before the loop copies them into the table.
    colourCurrentMonth();
    countMonthKinds();
    const int rows = CurrentMonth.rowCount();
    if (grdAktMonat->rowCount() != rows)
        grdAktMonat->setRowCount(rows);
    QFont bold = grdAktMonat->font();
    bold.setBold(true);
    const QColor buttonFace = palette().color(QPalette::Button);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < MonthGrid::ColCount; ++c) {
            QTableWidgetItem *it = grdAktMonat->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                grdAktMonat->setItem(r, c, it);
            }
            const QString t = CurrentMonth.cell(r, c);
            if (it->text() != t)
                it->setText(t);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Worked out at each redraw, because the editable cells depend on the current day and
            // grow with it.
            if (CellEditable(r, c))
                flags |= Qt::ItemIsEditable;
            if (it->flags() != flags)
                it->setFlags(flags);
            // Headings are centred, day, date and note stand on the left, and times and figures on
            // the right so their digits line up.
            const int align = r == 0 ? Qt::AlignCenter
                              : (c == MonthGrid::colDay || c == MonthGrid::colNote || c == MonthGrid::colDate)
                                  ? Qt::AlignLeft | Qt::AlignVCenter
                                  : Qt::AlignRight | Qt::AlignVCenter;
            it->setTextAlignment(Qt::Alignment(align));
            QColor back = CurrentMonth.cellColor(r, c);
            QColor fore;
            // Sum and average rows look like the heading and ignore colours stored in the grid.
            if (r == 0 || r >= CurrentMonth.sumRow())
                back = buttonFace;
            if (c == MonthGrid::colWorked && CurrentMonth.cellColor(r, c) == QColor(Qt::red)) {
                fore = Qt::white;
            }
            // The current cell is shown through its labels: the first two columns of its row and
            // the heading of its column. This comes last, so it wins over the kind colours and
            // today's.
            const bool highlighted = r > 0 && r < CurrentMonth.sumRow() && r == m_curRow && c <= 1;
            const bool headingHighlighted = r == 0 && c == m_curCol;
            if (highlighted || headingHighlighted) {
                back = HighlightColour;
                fore = Qt::white;
            }
            it->setBackground(back.isValid() ? QBrush(back) : QBrush());
            it->setForeground(fore.isValid() ? QBrush(fore) : QBrush());
            it->setFont(r == CurrentMonth.sumRow() || r == 0 ? bold : grdAktMonat->font());
        }
    }
    QPalette today = edtHeuteM->palette();
    today.setColor(QPalette::Base, DayKindColors[3]);
    edtHeuteM->setPalette(today);
    for (int i = 0; i < 9; ++i) {
        QPalette p = m_monthCounters[i]->palette();
        // These counters keep their colour when a filter is off, unlike those of the year page.
        const QColor kindColour = DayKindColor(QChar(CounterKinds[i]));
        p.setColor(QPalette::Base, kindColour.isValid() ? kindColour : QColor(Qt::white));
        m_monthCounters[i]->setPalette(p);
    }
    m_showing = false;
}

// On the 10th, the begin can be edited in rows 1 to 10, while row 11 takes just a note. Worked
// time and overtime are calculated and stay closed in all rows.
bool TfrmProtokoll::CellEditable(int row, int col) const
{
    if (row < 1 || row > CurrentMonth.dayCount() || col < MonthGrid::colBegin ||
        col == MonthGrid::colWorked || col == MonthGrid::colOvertime)
        return false;
    // Days after today hold no times yet; their note may be written ahead.
    return row <= TodayDay || col == MonthGrid::colNote;
}

QString TfrmProtokoll::EditMask(int row, int col) const
{
    if (row < 1 || row > CurrentMonth.dayCount())
        return QString();
    return MonthEditMask(col, Options.decimalHours, FormatSettings.DecimalSeparator);
}

// Starts an edit for the delegate as well as for cutting and pasting. AfterEdit or CancelEdit has
// to follow, since m_editing stays set until one of them runs.
bool TfrmProtokoll::BeforeEdit(int row, int col)
{
    if (!CellEditable(row, col) || m_duplicating)
        return false;
    m_curRow = row;
    m_curCol = col;
    // The flag marks a value of today as being typed. For columns that cannot be locked the right
    // side is false and goes into the dummy.
    if (row == TodayDay)
        todayEdited(m_store.TodayCellEdited, col) = lockIndex(col) >= 0;
    m_valueBeforeEdit = CurrentMonth.cell(row, col);
    m_editing = true;
    return true;
}

void TfrmProtokoll::CancelEdit(int row, int col)
{
    // While the user was typing, the clock went on. Today's cell therefore gets the store's
    // present text and not the value from before the edit, which would be out of date.
    if (row == TodayDay && lockIndex(col) >= 0) {
        const QString running[4] = {m_store.TodayBeginText, m_store.TodayPauseText, m_store.TodayAbsentText,
                                    m_store.TodayPlannedText};
        CurrentMonth.setCell(row, col, running[lockIndex(col)]);
        todayEdited(m_store.TodayCellEdited, col) = false;
    } else if (row >= 1 && row <= CurrentMonth.dayCount()) {
        CurrentMonth.setCell(row, col, m_valueBeforeEdit);
    }
    m_editing = false;
    showMonth();
}

// Takes over an edited value. The cell is stored first; whether the month is then recomputed, the
// value is sent to the clock or the table is just redrawn depends on the column and on how
// complete the row is.
void TfrmProtokoll::AfterEdit(int row, int col, const QString &value)
{
    if (row < 1 || row > CurrentMonth.dayCount())
        return;
    const QString cell = NormalizeEditedCell(value, col, Options.decimalHours);
    CurrentMonth.setCell(row, col, cell);
    if (col != MonthGrid::colNote) {
        const auto filled = [this, row](int c) { return !CurrentMonth.cell(row, c).trimmed().isEmpty(); };
        // A row can be calculated with begin and end, or with worked and planned time. With a
        // begin of 08:00 and nothing else the value is kept and shown, but no sums are made yet.
        const bool complete = (filled(MonthGrid::colBegin) && filled(MonthGrid::colEnd)) ||
                              (filled(MonthGrid::colWorked) && filled(MonthGrid::colPlanned));
        if (complete) {
            // sendLock recomputes the month itself after the value has gone out, so the two
            // branches do not both do it.
            if (row == TodayDay && lockIndex(col) >= 0)
                sendLock(col, cell);
            else
                recomputeMonth();
        } else {
            showMonth();
        }
    } else {
        showMonth();
    }
    // Cleared before the editor reports that it is closed; otherwise CancelEdit would put the old
    // value back over the new one.
    m_editing = false;
    MarkMonthChanged(CauseMonth);
}

void TfrmProtokoll::sendLock(int col, const QString &value)
{
    const int i = lockIndex(col);
    if (i < 0)
        return;
    // Set before the message leaves, so a receiver that answers at once already finds the lock
    // marked as pending.
    m_store.LockPending[i] = true;
    // A pause of 00:30, for example, goes out as PAUSE_LOCK with the text as it stands in the
    // cell.
    const CommandMessage message{QLatin1String(LockWords[i]), value};
    emit lockCommandSent(message);
    // The command goes out both as a signal and through this function, which may be unset.
    if (OnSendCommand)
        OnSendCommand(this, message);
    // The clock took the value: today's row follows it from now on.
    todayEdited(m_store.TodayCellEdited, col) = false;
    recomputeMonth();
}

void TfrmProtokoll::DeleteCell(int row, int col)
{
    // Today's row is left out completely, its note included; its times are run by the clock.
    if (col == MonthGrid::colWorked || col == MonthGrid::colOvertime || row == TodayDay ||
        !CellEditable(row, col))
        return;
    // Written directly and without m_editing, as no editor is open and nothing could be cancelled.
    CurrentMonth.setCell(row, col, QString());
    recomputeMonth();
    MarkMonthChanged(CauseMonth);
}

void TfrmProtokoll::CopyCell()
{
    QGuiApplication::clipboard()->setText(CurrentMonth.cell(m_curRow, m_curCol));
}

void TfrmProtokoll::CutCell()
{
    // On today's row only the note can be cut. The test comes before copying, so a refused cut
    // leaves the clipboard as it was.
    if (!CellEditable(m_curRow, m_curCol) || (m_curRow == TodayDay && m_curCol != MonthGrid::colNote))
        return;
    CopyCell();
    // From here a cut runs like a typed edit with an empty result, so the recompute and the change
    // mark come from AfterEdit.
    BeforeEdit(m_curRow, m_curCol);
    AfterEdit(m_curRow, m_curCol, QString());
}

void TfrmProtokoll::PasteCell()
{
    const int row = m_curRow, col = m_curCol;
    const QString clip = QGuiApplication::clipboard()->text();
    // The worked and overtime columns are missing here because they are calculated.
    const bool allowedColumn = col == 2 || col == 3 || col == 4 || col == 5 || col == 7 || col == 9;
    if (!allowedColumn || !CellEditable(row, col) || clip.isEmpty() ||
        (row >= TodayDay && col != MonthGrid::colNote))
        return;
    // The last argument allows decimal hours for durations alone: begin and end are times of day
    // and keep hours and minutes whatever the option says.
    const PasteResult r =
        PasteIntoCell(clip, CurrentMonth.cell(row, col), col != MonthGrid::colNote,
                      Options.decimalHours && col != MonthGrid::colBegin && col != MonthGrid::colEnd);
    // The cell is untouched up to this point, so a refused text needs nothing undone.
    if (r.refused) {
        QApplication::beep();
        return;
    }
    // The note must also fit the month file's code page.
    if (col == MonthGrid::colNote && !cp1252::canEncode(r.text)) {
        QApplication::beep();
        return;
    }
    BeforeEdit(row, col);
    AfterEdit(row, col, r.text);
}

// Switches both month grids between editing and duplicating. With the triggers off a click or key
// opens no editor, and BeforeEdit refuses as well while the mode is on.
void TfrmProtokoll::SetDuplicating(bool on)
{
    m_duplicating = on;
    const auto triggers = on ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed;
    for (QTableWidget *g : {grdAktMonat, grdVormonate})
        if (g)
            g->setEditTriggers(triggers);
    // Brings the two buttons in line with m_duplicating, also when the mode was switched from the
    // keyboard.
    btnMonthEditierenClick();
    if (!on)
        EndDuplicate();
}

void TfrmProtokoll::btnMonthEditierenClick()
{
    // The buttons belong to a page that may not be built yet. Their state is set from the flag and
    // not read, so the flag stays the one source.
    if (btnMonthEditieren && btnMonthDuplizieren) {
        btnMonthEditieren->setChecked(!m_duplicating);
        btnMonthDuplizieren->setChecked(m_duplicating);
    }
}

// Picks up the value to spread; calculated columns may serve as the source. The mark for the
// origin keeps a value of this grid from being written into the previous month and the other way
// round.
void TfrmProtokoll::DuplicateFrom(int row, int col)
{
    if (!m_duplicating || row < 1 || row > CurrentMonth.dayCount() || col < MonthGrid::colBegin)
        return;
    m_duplicateValue = CurrentMonth.cell(row, col);
    m_hasDuplicate = true;
    m_duplicateOnPrevious = false;
}

void TfrmProtokoll::DuplicateInto(int row, int col)
{
    // Only finished days take a duplicate: on the 10th that is rows 1 to 9. Calculated columns and
    // the label columns are left alone.
    if (!m_hasDuplicate || m_duplicateOnPrevious || row < 1 || row > CurrentMonth.dayCount() ||
        row >= TodayDay || col == MonthGrid::colWorked || col == MonthGrid::colOvertime ||
        col < MonthGrid::colBegin)
        return;
    // An equal value ends here, so passing over the source cell causes neither a recompute nor a
    // change mark.
    if (CurrentMonth.cell(row, col) == m_duplicateValue)
        return;
    CurrentMonth.setCell(row, col, m_duplicateValue);
    recomputeMonth();
    MarkMonthChanged(CauseMonth);
}

// Drops the held value but leaves the mode on, so the next cell can be picked up right away.
void TfrmProtokoll::EndDuplicate()
{
    m_hasDuplicate = false;
    m_duplicateValue.clear();
}

QString TfrmProtokoll::WriteMonthHtml()
{
    return WriteMonthGridHtml(CurrentMonth, TodayYear, TodayMonth);
}

// Takes grid, year and month as arguments and uses nothing of the window, so it works for any
// month grid. The month must be 1 to 12, since it indexes MonthNames.
QString WriteMonthGridHtml(const MonthGrid &grid, int year, int month)
{
    QList<HtmlRow> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        HtmlRow row;
        for (int c = 0; c < MonthGrid::ColCount; ++c) {
            // Rows from the sum downwards are drawn like the heading, as in showMonth.
            const QColor back = r == 0 || r >= grid.sumRow() ? ButtonFaceColor : grid.cellColor(r, c);
            row.append({grid.cell(r, c), back, QColor(), r == 0,
                        r > 0 && c >= MonthGrid::colBegin && c <= MonthGrid::colOvertime,
                        r == grid.sumRow()});
        }
        rows.append(row);
    }
    const QString html =
        HtmlPageHead(Format(text(2651), {MonthNames[month], year})) + HtmlTable(rows) + HtmlPageFoot();
    // Year and two-digit month form the file name: March 2024 ends in _202403.html, so the names
    // sort by time.
    return WriteHtmlFile(Format(QStringLiteral("%s_%d%2.2d.html"), {text(2646), year, month}), html);
}

// ---------------------------------------------------------------------------------------
// Marks, pages and showing

void TfrmProtokoll::setTabMark(QWidget *page, int textId, bool marked)
{
    const int i = pcntProtokolle->indexOf(page);
    if (i < 0)
        return;
    // The title is built anew from its text each time, so the star cannot be added twice.
    pcntProtokolle->setTabText(i, (marked ? QStringLiteral("* ") : QString()) + text(textId));
}

// Tab star and buttons are set from the same two answers of the store, so they cannot contradict
// each other.
void TfrmProtokoll::showUnsavedMarks()
{
    const bool month = m_store.MonthHasUnsavedEdits(), year = m_store.YearHasUnsavedEdits();
    setTabMark(tabAktMonat, 2611, month);
    for (QPushButton *b : {btnSaveAktMonat, btnSaveCloseAktMonat, btnResetAktMonat})
        b->setEnabled(month);
    setTabMark(tabAktJahr, 2610, year);
    for (QPushButton *b : {btnSaveAktJahr, btnSaveCloseAktJahr, btnResetAktJahr})
        b->setEnabled(year);
}

void TfrmProtokoll::SelectPage(QWidget *page)
{
    const int i = pcntProtokolle->indexOf(page);
    // A tab that is missing or hidden is not selected; the page in front then stays.
    if (i >= 0 && pcntProtokolle->isTabVisible(i))
        pcntProtokolle->setCurrentIndex(i);
}

// Runs after each change of a year or month filter. The store gets the new filters first, then the
// year grid is coloured from the kinds, and the tables are filled last.
void TfrmProtokoll::kindButtonToggled()
{
    m_store.KindColouring = yearOptions();
    ColorYearGrid(CurrentYearGrid, CurrentYearKinds, yearOptions());
    showYear();
    showMonth();
}

void TfrmProtokoll::popupAt(int row, const QPoint &globalPos)
{
    if (row < 1 || row > CurrentMonth.dayCount())
        return;
    // A day of 1 or more tells the menu's handler to change the current month; the column is not
    // used then.
    m_popupDay = row;
    m_popupCol = 0;
    grdAktMonat->setCurrentCell(row, qMax(m_curCol, 2));
    const QChar kind = m_store.TodayKind(row);
    const auto actions = popupProtokoll->actions();
    for (int i = 0; i < 8 && i < actions.size(); ++i) {
        actions[i]->setChecked(kind == QChar(KindLetters[i]));
        // A kind whose filter is off cannot be chosen, since its mark would not be seen.
        actions[i]->setEnabled(m_kindButtonsYear[i]->isChecked());
    }
    popupProtokoll->popup(globalPos);
}

// True means the window is hidden, or was so already. False means the user cancelled or a save
// failed, and the window stays with its edits.
bool TfrmProtokoll::CloseWindow()
{
    if (!isVisible())
        return true;
    // The accounts keep no flag that is read here: an enabled save button means unsaved. Without
    // the lists page the pointer is null and counts as saved.
    const bool overtimeUnsaved = btnSaveUeberzeit && btnSaveUeberzeit->isEnabled();
    const bool vacationUnsaved = btnSaveUrlaub && btnSaveUrlaub->isEnabled();
    const bool protocolUnsaved = MonthHasUnsavedEdits() || YearHasUnsavedEdits();
    const bool overviewUnsaved = OverviewHasUnsavedEdits();
    const bool previousUnsaved = PreviousMonthHasUnsavedEdits();
    if ((protocolUnsaved || overviewUnsaved || previousUnsaved || overtimeUnsaved || vacationUnsaved) &&
        !Terminating && AskUnsaved) {
        switch (AskUnsaved()) {
        case UnsavedAnswer::Cancel:
            return false;
        // Each part is saved if it has changes, and the first failure ends the chain: parts before
        // it are saved, those after it have not been tried.
        case UnsavedAnswer::Save:
            // The edits stay when a save fails; the failure was shown.
            if ((previousUnsaved && !SavePreviousMonth()) || (protocolUnsaved && !saveAll()) ||
                (overviewUnsaved && !SaveOverviewYear()) || (overtimeUnsaved && !SaveOvertimeAccount()) ||
                (vacationUnsaved && !SaveVacationAccount()))
                return false;
            break;
        // Discarding loads each changed part again, so the hidden window does not keep edits that
        // would turn up at the next show.
        case UnsavedAnswer::Discard:
            if (protocolUnsaved)
                resetClicked();
            if (overviewUnsaved)
                ResetOverviewYear();
            if (previousUnsaved)
                loadPreviousMonth();
            if (overtimeUnsaved)
                ResetOvertimeAccount();
            if (vacationUnsaved)
                ResetVacationAccount();
            break;
        }
    }
    // The window is hidden and not deleted, so its pages and data are there at the next show.
    hide();
    return true;
}

void TfrmProtokoll::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmProtokoll::FormActivate()
{
    // Activation can arrive before the constructor is through; the lists and combo boxes needed
    // below are ready from stage 3.
    if (Terminating || Stage.value() < 3)
        return;
    const int first = firstRecordedYear();
    if (first == m_activatedFirstYear)
        return;
    // Stored before the lists are filled, so a further activation during that work ends at the
    // comparison above.
    m_activatedFirstYear = first;
    // A shown year before the first recording year gives way to the first one listed.
    fillPreviousMonthLists(ProtocolViewYear, ProtocolViewMonth);
    // If the first listed year cannot be shown, the lists are set back to the month still on view,
    // so choice and content agree.
    if (ProtocolViewYear < first && cbbJahrMonate->count() > 0 &&
        !SelectPreviousMonth(cbbJahrMonate->itemText(0).toInt(), 1))
        fillPreviousMonthLists(ProtocolViewYear, ProtocolViewMonth);
    fillOverviewYearList();
    if (OverviewYear < first && cbbJahre->count() > 0)
        ShowOverviewYear(cbbJahre->itemText(0).toInt());
    RebuildOvertimeMonthList();
}

void TfrmProtokoll::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Terminating)
        return;
    Stage.raise(6);
    // The store learns that the window is in view before today's row and the week figures are
    // brought up to date.
    m_store.SetInView(true);
    m_store.RefreshTodayRow(true, TodayYear, TodayMonth, TodayDay);
    m_store.ComputeWeekFigures(true);
    // At the first show no day is current yet and today is chosen. A cell the user picked earlier
    // is kept.
    if (grdAktMonat->currentRow() < 1 && TodayDay >= 1)
        grdAktMonat->setCurrentCell(TodayDay, MonthGrid::colBegin);
    Stage.raise(7);
}

void TfrmProtokoll::SaveSettings()
{
    if (!UserIniFile.isEmpty() && m_storage)
        SaveFormStorageToIni(m_storage.get(), UserIniFile);
}

void TfrmProtokoll::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A minimized window stays visible and keeps following the running day.
    m_store.SetInView(isVisible());
    // Filters and account fields are stored each time the window is hidden, and not just when the
    // program ends.
    SaveSettings();
    // Cells of today the user began but did not finish follow the clock again; finished
    // edits stay (marked) until they are saved or reset.
    if (!m_editing)
        m_store.TodayCellEdited = {};
}

void TfrmProtokoll::closeEvent(QCloseEvent *e)
{
    // No question is asked while the program ends or when the window is hidden; the close must not
    // be held up then.
    if (Terminating || !isVisible()) {
        e->accept();
        return;
    }
    if (CloseWindow())
        e->accept();
    else
        e->ignore();
}

void TfrmProtokoll::keyPressEvent(QKeyEvent *e)
{
    // Returning without the base class leaves the key event accepted, so a parent does not handle
    // it again. F5 to F8 choose a page, F9 to F11 a list on the lists page.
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
        SelectListPage(tabUeberzeit);
        return;
    case Qt::Key_F10:
        SelectListPage(tabWeekly);
        return;
    case Qt::Key_F11:
        SelectListPage(tabUrlaub);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

// Gives the dropped kind to the day of that row; the column matters only in that the first one
// takes no drop. '-' removes the day's kind, and a letter that cannot be stored is refused.
bool TfrmProtokoll::DropKindOnCell(int row, int col, QChar kind)
{
    if (row < 1 || row > CurrentMonth.dayCount() || col < 1)
        return false;
    if (kind == u'-')
        ClearDayKind(row);
    else if (IsStoredDayKind(kind))
        SetDayKind(row, kind);
    else
        return false;
    return true;
}

namespace
{

QChar droppedKind(const QMimeData *data)
{
    // Other data, or more than one byte, gives a null QChar, which no test for a valid kind
    // accepts.
    const QByteArray bytes = data ? data->data(QLatin1String(DayKindMime)) : QByteArray();
    return bytes.size() == 1 ? QChar(QLatin1Char(bytes.at(0))) : QChar();
}
} // namespace

bool TfrmProtokoll::eventFilter(QObject *watched, QEvent *e)
{
    // When yearGridMouse returns false the event goes on through the tests below and at last to
    // the table, which still needs presses and releases.
    if (grdAktJahr && watched == grdAktJahr->viewport() && yearGridMouse(e, false))
        return true;
    if (grdJahresuebersicht && watched == grdJahresuebersicht->viewport() && yearGridMouse(e, true))
        return true;
    // Counters of all three pages share one drag handler, which finds out by itself where a
    // counter belongs.
    for (const auto *counters : {&m_monthCounters, &m_yearCounters, &m_overviewCounters})
        for (QLineEdit *counter : *counters)
            if (watched == counter)
                return kindCounterMouse(counter, e);
    if (!grdAktMonat)
        return QWidget::eventFilter(watched, e);
    if (watched == grdAktMonat->viewport() &&
        (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop)) {
        // Enter and move events are both derived from QDropEvent, so position and data can be read
        // in the same way.
        auto *d = static_cast<QDropEvent *>(e);
        const QPoint p = d->position().toPoint();
        const int row = grdAktMonat->rowAt(p.y()), col = grdAktMonat->columnAt(p.x());
        const QChar kind = droppedKind(d->mimeData());
        const bool onDay =
            (kind == u'-' || IsStoredDayKind(kind)) && row >= 1 && row <= CurrentMonth.dayCount() && col >= 1;
        if (e->type() == QEvent::Drop && onDay)
            DropKindOnCell(row, col, kind);
        // The entry is accepted even beside a day, because Qt sends no move events after a refused
        // entry. The moves then accept or refuse cell by cell.
        if (onDay || e->type() == QEvent::DragEnter)
            d->acceptProposedAction();
        else
            d->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------
// Week figures, change of month and year, texts and colours

void TfrmProtokoll::startNewMonth()
{
    // The month that ended is a previous month now: the lists offer it, and the overtime
    // account gives it its stored figure and today's month a row.
    fillPreviousMonthLists(ProtocolViewYear, ProtocolViewMonth);
    if (pcntListen) {
        // The combo boxes change while they are filled; the flag keeps their handlers from
        // building the accounts in between. It is cleared before the final build.
        m_listFilling = true;
        FillAccountYearCombo(cbbJahrUeberzeit);
        FillAccountYearCombo(cbbJahrUrlaub);
        RebuildOvertimeMonthList();
        m_listFilling = false;
        // An account that has no months yet was not built before and is left to its own page.
        if (!Overtime.months.isEmpty())
            BuildOvertimeAccount(false);
    }
}

void TfrmProtokoll::newYearBeginning()
{
    // The overview may hold the year that begins: its marks go into its file first, so the
    // store reads them, and from now on that year is edited on the current-year page alone.
    if (OverviewYear == TodayYear && OverviewHasUnsavedEdits())
        SaveOverviewYear();
}

void TfrmProtokoll::startNewYear()
{
    // The list comes first, since the year to show is taken from the combo box. If the overview
    // holds the year that has become the current one, it changes to the chosen entry, unless
    // unsaved marks hold it.
    fillOverviewYearList();
    if (OverviewYear == TodayYear && !OverviewHasUnsavedEdits())
        ShowOverviewYear(cbbJahre->currentText().toInt());
    {
        // The box has to name the year that is really shown. Without the blocker setting it would
        // load that year again.
        const QSignalBlocker block(cbbJahre);
        cbbJahre->setCurrentText(QString::number(OverviewYear));
    }
}

void TfrmProtokoll::ReloadTexts()
{
    // The name tables come first: month headings and weekday names below are taken from them.
    LoadNameTables();
    TranslateForm(this);
    setWindowTitle(text(2600));
    // The headings, weekdays and sums of both month grids (values stay as they are).
    const auto relabel = [](MonthGrid &g, int year, int month) {
        // A grid without a month or without days has no labels to renew yet.
        if (year <= 0 || month <= 0 || g.dayCount() == 0)
            return;
        g.setCell(0, 0, MonthHeading(year, month));
        for (int c = MonthGrid::colDay; c < MonthGrid::ColCount; ++c)
            g.setCell(0, c, text(2641 + c - MonthGrid::colDay));
        // Weekday names are indexed by the ISO day, so Monday is 1 and Sunday 7.
        for (int d = 1; d <= g.dayCount(); ++d)
            g.setCell(d, MonthGrid::colDay, ShortDayNames[DayOfWeekIso(EncodeDate(year, month, d))]);
        g.setCell(g.sumRow(), 0, text(2628));
        g.setCell(g.averageRow(), 0, text(2629));
    };
    for (const bool overview : {false, true}) {
        if (yearGrid(overview).at(0, 0).text.isEmpty())
            continue; // not built yet: it is labelled when it is
        // The highlight is taken off first, so the new labels are written on plain headings.
        ClearGridHighlight(yearGrid(overview), m_highlight[overview ? 1 : 0]);
        LabelYearGrid(yearGrid(overview));
        showYear(overview);
    }
    relabel(CurrentMonth, TodayYear, TodayMonth);
    relabel(PreviousMonth, ProtocolViewYear, ProtocolViewMonth);
    if (cbbMonatMonate && ProtocolViewYear > 0 && ProtocolViewMonth > 0) {
        fillPreviousMonthLists(ProtocolViewYear, ProtocolViewMonth);
        showPreviousMonth();
    }
    // Set again after TranslateForm, so the tabs have their new text together with the star if
    // there are unsaved changes.
    setTabMark(tabAktMonat, 2611, m_store.MonthHasUnsavedEdits());
    setTabMark(tabAktJahr, 2610, m_store.YearHasUnsavedEdits());
    if (pcntListen) {
        // The save buttons hold the unsaved state, so the star is read back from them.
        markListChanged(tabUeberzeit, btnSaveUeberzeit->isEnabled());
        markListChanged(tabUrlaub, btnSaveUrlaub->isEnabled());
        RebuildOvertimeMonthList();
        if (!Overtime.months.isEmpty())
            BuildOvertimeAccount(false);
        showVacation();
    }
    showMonth();
    if (grdAktMonat) {
        grdAktMonat->resizeColumnsToContents();
        // Columns are fitted to their content first and then widened to a minimum, so a month with
        // few entries still has room for a value like 000:00:00 plus 8 pixels.
        const QFontMetrics fm(grdAktMonat->font());
        grdAktMonat->setColumnWidth(MonthGrid::colDay,
                                    qMax(grdAktMonat->columnWidth(1), fm.horizontalAdvance(u'M') * 3));
        for (int c = MonthGrid::colBegin; c <= MonthGrid::colOvertime; ++c)
            grdAktMonat->setColumnWidth(
                c, qMax(grdAktMonat->columnWidth(c), fm.horizontalAdvance(QStringLiteral("000:00:00")) + 8));
        // The last column takes the width that remains.
        grdAktMonat->horizontalHeader()->setStretchLastSection(true);
        grdAktMonat->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    }
    if (grdAktJahr)
        grdAktJahr->verticalHeader()->setDefaultSectionSize(QFontMetrics(grdAktJahr->font()).height() + 2);
}

void TfrmProtokoll::ApplyDayKindColors()
{
    // The colours can change before the window has been made; it then picks them up when it is
    // built.
    if (!IsCreated())
        return;
    // The year grid stores its colours, so they are worked out anew before drawing. The month is
    // coloured within showMonth and needs no step of its own.
    ColorYearGrid(CurrentYearGrid, CurrentYearKinds, yearOptions());
    showYear();
    showMonth();
}
