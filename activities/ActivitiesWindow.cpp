/*
 * Builds the activities window with its five tabs and keeps controls, log and definitions in step
 * while it lives. The constructor creates and connects the controls first and only then reads
 * settings, definitions and log, in that order, because each step uses the one before. Changes to
 * the records go into Log, whose callback marks the tab, and RefreshRecords then brings the grid's
 * model up to date. That model is made on first need by EnsureRecordsView. The star in a caption
 * and the save and reset buttons change together in setMarker, and hiding the window uses those
 * buttons to see what must be discarded.
 */
#include "activities/ActivitiesWindow.h"
#include "foundation/DateEnter.h"
#include "foundation/TestRecord.h"
#include "foundation/WholeScrollArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

#include "activities/ActivityArchive.h"
#include "activities/ActivityChooser.h"
#include "activities/ActivityLogModel.h"
#include "activities/ActivityNames.h"
#include "activities/AnalysisModel.h"
#include "activities/CleanupActions.h"
#include "activities/GridHeadings.h"
#include "activities/PlanDeleteDialog.h"
#include "activities/PlanDialog.h"
#include "foundation/DateTime.h"
#include "foundation/Delay.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "protocol/FrozenCellsTable.h"
#include "tools/Switcher.h"

// Flag 0 means active; every other value gets the grey picture.
QIcon DefinitionStateIcon(int flag)
{
    // Drawn rather than loaded: a green disc with a tick for active, a grey one with a bar
    // for inactive, readable in both light and dark themes.
    QPixmap picture(16, 16);
    // A new pixmap has undefined content, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(flag == 0 ? QColor(0x2E, 0xA0, 0x43) : QColor(0xA0, 0xA0, 0xA0));
    // With a pen one pixel wide the outline runs from 1 to 15 and is not cut at the edge of the 16
    // pixels.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (flag == 0)
        p.drawPolyline(QPolygonF{QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)});
    else
        p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    return QIcon(picture);
}

ActivitiesWindow::ActivitiesWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAktivitaeten"));
    setTag(this, 2800);
    new TWindowFrame(this, QStringLiteral("Aktivitaeten"), QSize(800, 560));

    pcntAktivitaeten = new QTabWidget(this);
    pcntAktivitaeten->setObjectName(QStringLiteral("pcntAktivitaeten"));
    // The order of the calls fixes the tab index. ReloadTexts reads the markers by index 0 to 3,
    // so definitions, planning, records and analysis have to come first and in this order. The tag
    // is the same text id that setMarker is given for the tab.
    auto page = [this](const char *name, int tag) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(name));
        setTag(w, tag);
        pcntAktivitaeten->addTab(w, QString());
        return w;
    };
    auto button = [](QWidget *tab, const char *name, int tag) {
        auto *b = new QPushButton(tab);
        b->setObjectName(QLatin1String(name));
        setTag(b, tag);
        return b;
    };
    // The first group stands at the left, the second at the right, with the free space between
    // them.
    auto buttonRow = [](std::initializer_list<QWidget *> left, std::initializer_list<QPushButton *> right) {
        auto *row = new QHBoxLayout;
        for (QWidget *w : left)
            row->addWidget(w);
        row->addStretch();
        for (QPushButton *b : right)
            row->addWidget(b);
        return row;
    };
    // Both table headers are hidden because the headings are ordinary cells in row 0. That is why
    // records start at row 1 throughout the window.
    auto grid = [](QWidget *tab, const char *name) {
        auto *g = new QTableWidget(tab);
        g->setObjectName(QLatin1String(name));
        g->verticalHeader()->hide();
        g->horizontalHeader()->hide();
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return g;
    };

    // ---- definitions ----
    tabDefinitionen = page("tabDefinitionen", 2810);
    buildDefinitionsTab();

    // ---- planning ----
    tabPlanung = page("tabPlanung", 2811);
    grdPlan = grid(tabPlanung, "grdPlan");
    btnSavePlan = button(tabPlanung, "btnSavePlan", 1106);
    btnSaveClosePlan = button(tabPlanung, "btnSaveClosePlan", 1107);
    btnResetPlan = button(tabPlanung, "btnResetPlan", 1109);
    // The three buttons without a member are handed to buildPlanningTab, which could not reach
    // them otherwise.
    auto *btnClosePlan = button(tabPlanung, "btnClosePlan", 1108);
    auto *btnVorherigePlan = button(tabPlanung, "btnVorherigePlan", 8101);
    auto *btnNaechstePlan = button(tabPlanung, "btnNaechstePlan", 8102);
    buildPlanningTab(btnVorherigePlan, btnNaechstePlan, btnClosePlan);

    // ---- records ----
    tabAufzeichnungen = page("tabAufzeichnungen", 2812);
    // The heading row stays in view while the records scroll.
    grdLog = new FrozenCellsView(1, 0, tabAufzeichnungen);
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLog->verticalHeader()->hide();
    grdLog->horizontalHeader()->hide();
    // Fixed rows all take the default height that sizeLogColumns sets.
    grdLog->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->setWordWrap(false);
    // Never shown: its tag carries the width of the note column. sizeLogColumns reads it, a resize
    // by the user writes it, and m_positionExtras stores it. Without a stored value the column
    // starts at 172 pixels.
    edtColLogBemerkung = new QWidget(tabAufzeichnungen);
    edtColLogBemerkung->setObjectName(QStringLiteral("edtColLogBemerkung"));
    edtColLogBemerkung->hide();
    setTag(edtColLogBemerkung, 172);
    btnSaveLog = button(tabAufzeichnungen, "btnSaveLog", 1106);
    btnResetLog = button(tabAufzeichnungen, "btnResetLog", 1109);
    btnSaveCloseLog = button(tabAufzeichnungen, "btnSaveCloseLog", 1107);
    btnCloseLog = button(tabAufzeichnungen, "btnCloseLog", 1108);
    auto *btnTopLog = button(tabAufzeichnungen, "btnObenLog", 1117);
    auto *btnBottomLog = button(tabAufzeichnungen, "btnUntenLog", 1118);
    auto *recordsLayout = new QVBoxLayout(tabAufzeichnungen);
    // Called only now because it connects to grdLog.
    recordsLayout->addLayout(buildRecordsTop());
    recordsLayout->addWidget(grdLog);
    recordsLayout->addLayout(
        buttonRow({btnTopLog, btnBottomLog}, {btnSaveLog, btnSaveCloseLog, btnCloseLog, btnResetLog}));
    connect(btnSaveLog, &QPushButton::clicked, this, [this] { btnSaveLogClick(); });
    connect(btnResetLog, &QPushButton::clicked, this, [this] { btnResetLogClick(); });
    connect(btnCloseLog, &QPushButton::clicked, this, [this] { CloseWindow(); });
    // If the records still count as changed after saving, the window stays open and nothing is
    // lost by closing it.
    connect(btnSaveCloseLog, &QPushButton::clicked, this, [this] {
        btnSaveLogClick();
        if (!Log.Changed)
            CloseWindow();
    });
    connect(btnTopLog, &QPushButton::clicked, this, [this] { ScrollGrid(true, true); });
    connect(btnBottomLog, &QPushButton::clicked, this, [this] { ScrollGrid(false, true); });

    // ---- analysis ----
    tabAuswertung = page("tabAuswertung", 2813);
    // "Von" and "Bis" with their date pickers, the period of the analysis and the history.
    // The pickers show today until a stored period is restored.
    const QDate today = ToQDate(DateOf(now()));
    // Builds one row with two labelled pickers and stores them in the members passed by reference.
    auto periodRow = [today](QWidget *tab, const char *from, const char *to, QDateEdit *&dtpFrom,
                             QDateEdit *&dtpTo) {
        auto *row = new QHBoxLayout;
        // The third element is the address of the reference, hence of the member itself, so the
        // assignment at the end of the loop sets dtpVon or dtpBis of the window.
        for (auto [name, tag, edit] : {std::tuple{from, 2851, &dtpFrom}, std::tuple{to, 2852, &dtpTo}}) {
            auto *d = new QDateEdit(tab);
            d->setObjectName(QLatin1String(name));
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            d->setDate(today);
            DateEnter(d);
            auto *l = new QLabel(tab);
            setTag(l, tag);
            l->setBuddy(d);
            row->addWidget(l);
            row->addWidget(d);
            *edit = d;
        }
        return row;
    };
    auto *period = periodRow(tabAuswertung, "dtpVon", "dtpBis", dtpVon, dtpBis);
    buildAnalysisTab(period);

    // ---- history ----
    tabHistorie = page("tabHistorie", 2814);
    auto *histPeriod = periodRow(tabHistorie, "dtpVonHist", "dtpBisHist", dtpVonHist, dtpBisHist);
    // The label is hidden and serves as storage: ArchiveOldRecords keeps its month text in it, and
    // the form storage saves the caption.
    lblArchiv = new QLabel(tabHistorie);
    lblArchiv->setObjectName(QStringLiteral("lblArchiv"));
    // Also a hidden store. Checked means that the old rows have been converted, which the
    // constructor asks before it loads the log.
    cbxConvAway = new QCheckBox(tabHistorie);
    cbxConvAway->setObjectName(QStringLiteral("cbxConvAway"));
    cbxConvAway->hide();
    grdHist = grid(tabHistorie, "grdHist");
    auto *btnTopHist = button(tabHistorie, "btnObenHist", 1117);
    auto *btnBottomHist = button(tabHistorie, "btnUntenHist", 1118);
    auto *btnCloseHist = button(tabHistorie, "btnCloseHist", 1108);
    lblArchiv->hide();
    btnLadenHist = button(tabHistorie, "btnLadenHist", 2828);
    btnEntladenHist = button(tabHistorie, "btnEntladenHist", 2829);
    btnCleanHist = button(tabHistorie, "btnCleanHist", 2830);
    // There is nothing to unload before the first load.
    btnEntladenHist->setEnabled(false);
    btnCleanHist->setEnabled(false); // the history is read-only
    histPeriod->addWidget(btnLadenHist);
    histPeriod->addWidget(btnEntladenHist);
    histPeriod->addWidget(btnCleanHist);
    histPeriod->addStretch();
    auto *btnVorherigeHist = button(tabHistorie, "btnVorherigeHist", 8101);
    auto *btnNaechsteHist = button(tabHistorie, "btnNaechsteHist", 8102);
    auto *historyLayout = new QVBoxLayout(tabHistorie);
    historyLayout->addLayout(histPeriod);
    historyLayout->addWidget(grdHist);
    historyLayout->addLayout(
        buttonRow({btnTopHist, btnBottomHist, btnVorherigeHist, btnNaechsteHist}, {btnCloseHist}));
    grdHist->setItemDelegate(new THeadingMarkDelegate(grdHist));
    // Clicks are kept as column in x and row in y, the same way the records grid does it.
    TGridHeadings::Attach(grdHist,
                          [this](int row, int col, Qt::MouseButton) { ClickedCell = QPoint(col, row); });
    connect(btnLadenHist, &QPushButton::clicked, this, [this] { btnLadenHistClick(); });
    connect(btnEntladenHist, &QPushButton::clicked, this, [this] { btnEntladenHistClick(); });
    // A new date only makes the loaded rows count as out of date; they stay in the grid until the
    // next load or unload.
    connect(dtpVonHist, &QDateEdit::dateChanged, this, [this] { HistoryLoaded = false; });
    connect(dtpBisHist, &QDateEdit::dateChanged, this, [this] { HistoryLoaded = false; });
    // The arrows of the three grids: the previous or next row of the same activity.
    for (auto [b, grid, forward] :
         {std::tuple{btnVorherigePlan, static_cast<QAbstractItemView *>(grdPlan), false},
          std::tuple{btnNaechstePlan, static_cast<QAbstractItemView *>(grdPlan), true},
          std::tuple{btnVorherigeHist, static_cast<QAbstractItemView *>(grdHist), false},
          std::tuple{btnNaechsteHist, static_cast<QAbstractItemView *>(grdHist), true}})
        connect(b, &QPushButton::clicked, this,
                [this, view = grid, ahead = forward] { JumpToSameActivity(view, ahead); });
    connect(btnCloseHist, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(btnTopHist, &QPushButton::clicked, this, [this] { ScrollGrid(true, false); });
    connect(btnBottomHist, &QPushButton::clicked, this, [this] { ScrollGrid(false, false); });

    // The start page is chosen before the signal is connected, so pageChanged does not run and
    // m_lastPage has to be set by hand.
    pcntAktivitaeten->setCurrentWidget(tabAufzeichnungen);
    m_lastPage = tabAufzeichnungen;
    connect(pcntAktivitaeten, &QTabWidget::currentChanged, this, [this](int i) { pageChanged(i); });
    // Where the window has to make room on a small screen (a large font, the wizard along
    // the bottom edge) its pages scroll; otherwise the area never scrolls.
    auto *scroll = new WholeScrollArea(this, WholeScrollArea::Across::Squeeze);
    scroll->setWidget(pcntAktivitaeten);
    (new QVBoxLayout(this))->addWidget(scroll);
    // Runs when all controls, tabs and menus exist; whatever is created later is not covered by
    // this call.
    TranslateForm(this);

    // Besides the visible settings the list names the two hidden stores, the archive label and the
    // conversion box. The entries name controls by object name, so renaming a control breaks its
    // link to the stored value.
    FormStorageAuswerten =
        new TFormStorage(this, QStringLiteral("FormStorageAuswerten"), QStringLiteral("Aktivitaeten"),
                         {"dtpVon.Date", "dtpBis.Date", "rbtnUhrzeit.Checked", "rbtnIndustrie.Checked",
                          "edtNachkomma.Value", "lblArchiv.Caption", "dtpBisHist.Date", "dtpVonHist.Date",
                          "cbxConvAway.Checked", "cbxConvAway.Tag"});
    FormStorageAuswerten->StorePosition = false;
    // The note width has a storage of its own because it is saved at other times: on each hiding,
    // into the position file, while the list above is written by SaveSettings.
    m_positionExtras = new TFormStorage(this, QStringLiteral("FormStoragePositionExtras"),
                                        QStringLiteral("Aktivitaeten"), {"edtColLogBemerkung.Tag"});
    m_positionExtras->StorePosition = false;

    // Connected before the log is loaded, so that a change made while loading already reaches the
    // tab.
    Log.OnChangedMarker = [this](bool changed) { markRecordsChanged(changed); };
    Log.OnCloseChooser = [] { CloseActivityChooser(); };
    // The clock's record of the current activity (a choice still to come names it) keeps
    // its row through the monthly archiving and the clean-ups.
    Log.FollowRow(&::CurrentLogRow);
    // While the program is ending the window is built without data, and no file is read.
    if (!Terminating) {
        // Has to precede the conversion test below, which reads the restored state of cbxConvAway.
        if (!UserIniFile.isEmpty())
            RestoreFormStorageFromIni(FormStorageAuswerten, QString());
        // Rows of older versions that said "went home" become absences, once: the log's as it
        // is read below (a long log is read once), the archives' after it.
        const bool convert = !UserDir.isEmpty() && !cbxConvAway->isChecked();
        if (!UserDir.isEmpty())
            RestoreFormPlacementFromPosFile(m_positionExtras);
        // Without a file the definitions stay as they are, and no message appears.
        if (QFileInfo::exists(DefinitionsFileName()))
            ReadDefinitionsFile(DefinitionsFileName());
        // Without a user data folder (tests of other windows) the log stays in memory.
        if (!UserDir.isEmpty())
            Log.FileName = LogFileName();
        // The definitions have been read by now, as their names are passed to the loading. The
        // converter is passed only when the conversion is still due; otherwise the log gets a null
        // pointer.
        const bool logConverted =
            Log.LoadAtStart(Definitions.Names(false), convert ? &archive::ConvertWentHomeBytes : nullptr);
        if (convert)
            ConvertWentHomeRows(logConverted);
        setGridHeadings();
        loadPlanAtStart();
        // The markers are reset after all reading, since reading may have set them.
        markRecordsChanged(false);
        ClearDefinitionsModified();
        ClearPlanModified();
        // Nothing has been calculated yet, so the analysis starts as out of date.
        MarkAnalysisStale();
        Stage.raise(3);
    }
}

// Writes the headings into row 0 of the plan and the history, at the start and after a change of
// language. Items already there are replaced, and the table deletes the old ones.
void ActivitiesWindow::setGridHeadings()
{
    QStringList headings;
    for (int id = 2860; id <= 2865; ++id)
        headings << text(id);
    // The history always has six columns, the plan at least seven, the last of them with text
    // 2866.
    for (QTableWidget *g : {grdPlan, grdHist}) {
        // A plan list widened by a file with more fields keeps its extra columns.
        g->setColumnCount(g == grdPlan ? qMax(7, g->columnCount()) : 6);
        // Rows already loaded are kept; an empty grid gets its heading row.
        g->setRowCount(qMax(1, g->rowCount()));
        // Columns beyond the seventh get no heading: in a plan of nine columns, 0 to 6 are written
        // and 7 and 8 left alone.
        for (int c = 0; c < qMin(7, g->columnCount()); ++c) {
            auto *item = new QTableWidgetItem(c < 6 ? headings[c] : text(2866));
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            if (g == grdHist)
                item->setFlags(Qt::NoItemFlags); // never current (GridHeadings)
            g->setItem(0, c, item);
        }
    }
    grdPlan->resizeColumnToContents(6);
    fitGridsToText();
}

// Only ever widens: a column 120 wide whose content needs 90 stays at 120. The cast is needed
// because the table hides the size hint that the base class makes public.
void ActivitiesWindow::fitGridsToText()
{
    // The headings of the other language, or in another font, need their own room.
    for (QTableWidget *g : {grdPlan, grdHist})
        for (int c = 0; c < g->columnCount(); ++c)
            g->setColumnWidth(c, qMax(g->columnWidth(c), static_cast<QAbstractItemView *>(g)->sizeHintForColumn(c)));
    sizeLogColumns(true);
    for (QTableView *g : {static_cast<QTableView *>(grdPlan), static_cast<QTableView *>(grdHist), grdLog})
        TGridHeadings::FitHeadingRow(g);
}

// Makes the model of the records on first use; every method that needs m_logModel calls this first
// or tests the pointer. Repeated calls return at once, so the connections are made a single time.
void ActivitiesWindow::EnsureRecordsView()
{
    if (m_logModel)
        return;
    m_logModel = new TActivityLogModel(Log, this);
    grdLog->setModel(m_logModel);
    TGridHeadings::Attach(grdLog,
                          [this](int row, int col, Qt::MouseButton) { ClickedCell = QPoint(col, row); });
    // Sized before the connection below, so that the first widths are not taken for a choice of
    // the user.
    sizeLogColumns(false);
    // Only the note column is remembered, and only while the window is visible; hideEvent writes
    // the value to the position file.
    connect(grdLog->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        if (col == TActivityLog::colNote && isVisible())
            setTag(edtColLogBemerkung, width);
    });
}

// Sets row height and column widths of the records. The first call sets the widths as calculated;
// with keepWider a column keeps its present width where that is larger. Without a model there is
// nothing to measure, and EnsureRecordsView calls this again when it has made one.
void ActivitiesWindow::sizeLogColumns(bool keepWider)
{
    if (!m_logModel)
        return;
    // One height for all rows, taken from the font, spares measuring each record.
    grdLog->verticalHeader()->setDefaultSectionSize(grdLog->fontMetrics().height() + 4);
    const QFontMetrics fm(grdLog->font());
    // A new font keeps what the user widened; below that each column takes what it needs.
    const auto setWidth = [this, keepWider](int c, int width) {
        grdLog->setColumnWidth(c, keepWider ? qMax(width, grdLog->columnWidth(c)) : width);
    };
    // The activity column fits the names in view (the view measures only the rows it shows).
    const int activity = grdLog->columnWidth(TActivityLog::colActivity);
    // This overwrites the width read just above, which is why it was saved. The larger one then
    // wins: names needing 120 give 150 on the first call, and a column widened to 200 stays at 200
    // when the names need 180.
    grdLog->resizeColumnToContents(TActivityLog::colActivity);
    grdLog->setColumnWidth(TActivityLog::colActivity,
                           qMax(keepWider ? activity : 150, grdLog->columnWidth(TActivityLog::colActivity)));
    // A sample date with two spaces gives the room in the current font, with 65 as the least
    // width; the times below work the same way with 43.
    setWidth(TActivityLog::colDate, qMax(65, fm.horizontalAdvance(QStringLiteral("00.00.0000  "))));
    for (int c : {int(TActivityLog::colBegin), int(TActivityLog::colEnd), int(TActivityLog::colDuration)})
        setWidth(c, qMax(43, fm.horizontalAdvance(QStringLiteral("00:00:00  "))));
    // The remembered width counts from 60 upwards: 172 is taken as it is, 20 becomes 60.
    setWidth(TActivityLog::colNote, qMax(60, tagOf(edtColLogBemerkung)));
    // No heading is cut: the bold headings set the least widths.
    QFont bold = grdLog->font();
    bold.setBold(true);
    const QFontMetrics headings(bold);
    // Comes last, because the settings above may have made a column narrower than its bold heading
    // and the 12 pixels of margin.
    for (int c = 0; c < m_logModel->columnCount(); ++c)
        grdLog->setColumnWidth(c,
                               qMax(grdLog->columnWidth(c), headings.horizontalAdvance(Log.Cell(0, c)) + 12));
}

// Gives -1 when no cell is current, which is also so before the grid has a model.
int ActivitiesWindow::CurrentLogRow() const
{
    return grdLog->currentIndex().isValid() ? grdLog->currentIndex().row() : -1;
}

// Makes a record current and scrolls to it. Numbers outside the model are ignored, so a caller
// that has just changed the log must refresh first or the check uses the old count.
void ActivitiesWindow::SelectLogRow(int Row)
{
    EnsureRecordsView();
    if (Row < 0 || Row >= m_logModel->rowCount())
        return;
    // Without a current cell the column is -1, and the first column is taken.
    const int col = qMax(0, grdLog->currentIndex().column());
    grdLog->setCurrentIndex(m_logModel->index(Row, col));
    grdLog->scrollTo(m_logModel->index(Row, col));
}

// Scrolls the records or the history. The top is row 1, the first record, since row 0 holds the
// headings.
void ActivitiesWindow::ScrollGrid(bool toTop, bool records)
{
    if (records) {
        EnsureRecordsView();
        if (!Log.HasRecords())
            return;
        if (toTop)
            grdLog->scrollTo(m_logModel->index(1, 0), QAbstractItemView::PositionAtTop);
        else
            grdLog->scrollToBottom();
        return;
    }
    // With only the headings left there is no item in row 1 to scroll to.
    if (grdHist->rowCount() <= 1)
        return;
    if (toTop)
        grdHist->scrollToItem(grdHist->item(1, 0), QAbstractItemView::PositionAtTop);
    else
        grdHist->scrollToBottom();
}

void ActivitiesWindow::showEvent(QShowEvent *e)
{
    Stage.raise(6);
    // The grid has to have its model before the window appears.
    EnsureRecordsView();
    // The window is known to the selector by its tag. hideEvent takes it off again, so both must
    // use the same number.
    if (selectorWindow)
        selectorWindow->RegisterWindow(tagOf(this));
    QWidget::showEvent(e);
    Stage.raise(7);
}

// Reacts to a new font and to the window becoming active. The test of grdPlan skips a font change
// that comes before the grids exist.
void ActivitiesWindow::changeEvent(QEvent *e)
{
    // Another font: the grids' columns take the room its letters need.
    if (e->type() == QEvent::FontChange && grdPlan) {
        // Put off until the event loop runs again, so that the measuring happens after this change
        // has been handled. With the window as context, the timer does nothing once the window is
        // gone.
        QTimer::singleShot(0, this, [this] {
            grdPlan->resizeColumnsToContents();
            fitGridsToText();
        });
    }
    // The event also comes when the window loses the focus, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !Terminating) {
        Stage.raise(8);
        // The definitions may have come or gone since the window was made.
        UpdateCalculateButton();
        if (selectorWindow)
            selectorWindow->MoveWindowToTop(tagOf(this));
        Stage.raise(9);
    }
    QWidget::changeEvent(e);
}

void ActivitiesWindow::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, for example on minimising. The user has not
    // closed the window then, so nothing below may discard changes.
    QWidget::hideEvent(e);
    if (e->spontaneous())
        return;
    Stage.raise(10);
    if (!UserDir.isEmpty())
        SaveFormPlacementToPosFile(m_positionExtras);
    // The records a run cleaned are kept for the next run while the window is open.
    m_cleanedRecords.reset();
    // An open dialog of the window (title, replace, adjust times, planning) is cancelled: its
    // caller then goes on as after Cancel, on the state the resets below leave.
    for (QDialog *dialog : findChildren<QDialog *>())
        if (dialog->isVisible())
            dialog->reject();
    // The planning dialog is no child of the window.
    if (planDialog && planDialog->isVisible())
        planDialog->reject();
    // Hiding discards what was not saved, the planning first, then the records, then the
    // definitions.
    if (btnResetPlan->isEnabled())
        btnResetPlan->click();
    // An enabled reset button means unsaved changes, because setMarker switches it together with
    // the star. The handler is called directly here and for the definitions.
    if (btnResetLog->isEnabled())
        btnResetLogClick();
    if (btnResetDef->isEnabled())
        btnResetDefClick();
    if (selectorWindow)
        selectorWindow->UnregisterWindow(tagOf(this));
    Stage.raise(11);
}

// Hiding does not store these settings. The periods, the archive month and the mark of the
// finished conversion last beyond the run only if this is called; the result tells whether writing
// succeeded.
bool ActivitiesWindow::SaveSettings()
{
    return SaveFormStorageToIni(FormStorageAuswerten, QString());
}

void ActivitiesWindow::keyPressEvent(QKeyEvent *e)
{
    // The function keys that the tab captions name select those tabs, from whichever
    // control has the focus (the controls leave these keys to the window).
    const std::pair<int, QWidget *> pageKeys[] = {{Qt::Key_F5, tabDefinitionen},
                                                  {Qt::Key_F6, tabPlanung},
                                                  {Qt::Key_F7, tabAufzeichnungen},
                                                  {Qt::Key_F8, tabAuswertung},
                                                  {Qt::Key_F9, tabHistorie}};
    // With Shift, Ctrl or Alt these keys are not taken and go on to the base class.
    if (e->modifiers() == Qt::NoModifier)
        for (const auto &[key, page] : pageKeys)
            if (e->key() == key) {
                SelectPage(page);
                return;
            }
    // Ctrl+C in the records copies the current record, its cells joined by TAB.
    if (e->modifiers() == Qt::ControlModifier && e->key() == Qt::Key_C && grdLog->hasFocus() &&
        CurrentLogRow() >= 0) {
        // A row number beyond the log gives an empty text here, where direct indexing would be an
        // error.
        QApplication::clipboard()->setText(Log.Rows.value(CurrentLogRow()).join(u'\t'));
        return;
    }
    QWidget::keyPressEvent(e);
}

// Switching sends currentChanged, and so runs pageChanged with its care for the focus. A null page
// is ignored; a page already in front is only written to the test record.
void ActivitiesWindow::SelectPage(QWidget *Page)
{
    if (Page && pcntAktivitaeten->currentWidget() != Page)
        pcntAktivitaeten->setCurrentWidget(Page);
    if (Page)
        AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("page"),
                         objectName() + u':' + QString::number(pcntAktivitaeten->indexOf(Page)) +
                             (isVisible() ? QStringLiteral(":visible") : QString()));
}

void ActivitiesWindow::pageChanged(int index)
{
    // The focus of the page left is remembered and given back when it is shown again.
    if (m_lastPage)
        TabFocus[m_lastPage] = m_lastPage->isAncestorOf(focusWidget()) ? focusWidget() : nullptr;
    // The signal comes after the switch, so the page that was left is known only from this member
    // and has to be noted for the next time.
    m_lastPage = pcntAktivitaeten->widget(index);
    // The remembered control may have been disabled since, such as a save button after saving; the
    // focus is then left where it is.
    if (QWidget *w = TabFocus.value(m_lastPage); w && w->isEnabled() && w->isVisible())
        w->setFocus();
}

// Puts the star before a tab caption or takes it off, and switches the buttons of the tab with it.
// Marking twice adds no second star, and callers need not know the present state.
void ActivitiesWindow::setMarker(QWidget *tab, int captionId, bool on,
                                 std::initializer_list<QPushButton *> buttons)
{
    const int index = pcntAktivitaeten->indexOf(tab);
    const QString caption = pcntAktivitaeten->tabText(index);
    if (on && !IsMarked(caption))
        pcntAktivitaeten->setTabText(index, QStringLiteral("* ") + caption);
    if (!on) {
        // The caption of the tab's own text: the plain caption never has the marker (the
        // analysis text brings its own, which is taken off the same way).
        QString plain = IsMarked(caption) ? caption.mid(2) : caption;
        // The text of the tab itself is used when the caption is empty or when that text comes
        // with a star: a text "* Analysis" gives the caption "Analysis".
        if (plain.isEmpty() || IsMarked(text(captionId)))
            plain = text(captionId).mid(IsMarked(text(captionId)) ? 2 : 0);
        // The plain caption is cut to 20 characters; a star set later comes on top of them.
        pcntAktivitaeten->setTabText(index, plain.left(20));
    }
    for (QPushButton *b : buttons)
        b->setEnabled(on);
}

// The only one of the markers here that also keeps a flag of its own, which
// ClearDefinitionsModified must take back.
void ActivitiesWindow::MarkDefinitionsModified()
{
    DefinitionsChanged = true;
    setMarker(tabDefinitionen, 2810, true, {btnSaveDef, btnSaveCloseDef, btnResetDef});
}

void ActivitiesWindow::ClearDefinitionsModified()
{
    DefinitionsChanged = false;
    setMarker(tabDefinitionen, 2810, false, {btnSaveDef, btnSaveCloseDef, btnResetDef});
}

void ActivitiesWindow::MarkPlanModified()
{
    setMarker(tabPlanung, 2811, true, {btnSavePlan, btnSaveClosePlan, btnResetPlan});
}

// The button just pressed is disabled by this and cannot keep the focus, so the grid gets it, but
// only if the plan is the page in front.
void ActivitiesWindow::ClearPlanModified()
{
    setMarker(tabPlanung, 2811, false, {btnSavePlan, btnSaveClosePlan, btnResetPlan});
    if (pcntAktivitaeten->currentWidget() == tabPlanung)
        grdPlan->setFocus();
}

void ActivitiesWindow::MarkRecordsModified()
{
    setMarker(tabAufzeichnungen, 2812, true, {btnSaveLog, btnSaveCloseLog, btnResetLog});
}

// As with the plan the focus goes to the grid. The test for visibility keeps this from happening
// while the constructor loads the log.
void ActivitiesWindow::ClearRecordsModified()
{
    setMarker(tabAufzeichnungen, 2812, false, {btnSaveLog, btnSaveCloseLog, btnResetLog});
    if (pcntAktivitaeten->currentWidget() == tabAufzeichnungen && isVisible())
        grdLog->setFocus();
}

// This tab has no buttons to save or reset, so only the star changes.
void ActivitiesWindow::MarkAnalysisStale()
{
    setMarker(tabAuswertung, 2813, true, {});
}

// From now on there is a result that can be written as HTML. A later MarkAnalysisStale sets the
// star again but leaves this button enabled.
void ActivitiesWindow::ClearAnalysisStale()
{
    setMarker(tabAuswertung, 2813, false, {});
    btnHTMLAusw->setEnabled(true);
}

// Puts the special activity names into the current language, row by row. Row 0 is left out, as the
// headings are renewed by SetHeadings.
void ActivitiesWindow::TranslateSpecialNames(TActivityLog &Records)
{
    const bool german = LanguageOffset == LanguageGerman;
    for (int r = 1; r < Records.RowCount(); ++r)
        Records.SetCell(r, TActivityLog::colActivity,
                        TranslatedSpecialName(Records.Cell(r, TActivityLog::colActivity), german));
}

// The same for the plan and the history, whose names stand in column 0; a missing cell is skipped.
void ActivitiesWindow::TranslateSpecialNames(QTableWidget *Grid)
{
    const bool german = LanguageOffset == LanguageGerman;
    for (int r = 1; r < Grid->rowCount(); ++r)
        if (QTableWidgetItem *item = Grid->item(r, 0))
            item->setText(TranslatedSpecialName(item->text(), german));
}

// Changes the window to another language while it holds data. The markers have to be read before
// TranslateForm, which sets the captions anew, and are put back after the headings.
void ActivitiesWindow::ReloadTexts()
{
    // The markers survive the new captions.
    const bool marked[] = {IsMarked(pcntAktivitaeten->tabText(0)), IsMarked(pcntAktivitaeten->tabText(1)),
                           IsMarked(pcntAktivitaeten->tabText(2)), IsMarked(pcntAktivitaeten->tabText(3))};
    TranslateForm(this);
    TranslateSpecialNames(grdPlan);
    TranslateSpecialNames(Log);
    TranslateSpecialNames(grdHist);
    // The planning dialogs are made on demand and may not exist yet.
    if (planDialog)
        planDialog->ReloadTexts();
    if (planDeleteDialog)
        planDeleteDialog->ReloadTexts();
    // The current activity is kept apart from the rows and would keep the word of the old
    // language. It is recognised in either language, and a name of the user's own is left alone.
    if (IsActivityTextEither(Log.CurrentActivity, txtAway))
        Log.CurrentActivity = text(txtAway);
    else if (IsActivityTextEither(Log.CurrentActivity, txtBreak))
        Log.CurrentActivity = text(txtBreak);
    Log.SetHeadings();
    setGridHeadings();
    setMarker(tabDefinitionen, 2810, marked[0], {btnSaveDef, btnSaveCloseDef, btnResetDef});
    setMarker(tabPlanung, 2811, marked[1], {btnSavePlan, btnSaveClosePlan, btnResetPlan});
    setMarker(tabAufzeichnungen, 2812, marked[2], {btnSaveLog, btnSaveCloseLog, btnResetLog});
    AnalysisModel->Retranslate();
    // The figures keep their width; the row names of the other language need their own.
    resizeAnalysisColumns();
    // The texts are replaced in place, so the chosen action and its index do not change.
    for (int i = 0; i < cbbAktion->count(); ++i)
        cbbAktion->setItemText(i, text(cleanup::FirstActionText + i));
    if (marked[3])
        MarkAnalysisStale();
    else
        ClearAnalysisStale();
    // The view is refreshed last, when names and headings are in the new language.
    RefreshRecords();
}

// A clock can be set from outside to give a fixed time; without one the system time is used. Log
// calls that need the present time get it from here, so that they agree with each other.
TDateTime ActivitiesWindow::now() const
{
    return Clock ? Clock() : FromQDateTime(QDateTime::currentDateTime());
}

void ActivitiesWindow::markRecordsChanged(bool changed)
{
    if (changed)
        MarkRecordsModified();
    else
        ClearRecordsModified();
}

// ---- definitions ----

QString ActivitiesWindow::DefinitionsFileName()
{
    // The name is simply appended, so UserDir must end with a separator.
    return UserDir + QStringLiteral("Aktivitäten.lst");
}

// A failed reading shows the reason it gives, or else the general text with the bare file name.
// The list is refreshed in both cases and shows what the definitions then hold.
void ActivitiesWindow::ReadDefinitionsFile(const QString &FileName)
{
    QString why;
    if (Definitions.ReadDefinitionsFile(FileName, &why) == TActivityDefinitions::ReadResult::Failed)
        ShowMessage(MessageKind::Warning,
                    why.isEmpty() ? Format(text(103), {QFileInfo(FileName).fileName()}) : why);
    RefreshDefinitions();
}

// Only a successful writing clears the star and has the activity menus built anew. After a failure
// the tab stays marked, so the changes can be saved again.
bool ActivitiesWindow::WriteDefinitionsFile(const QString &FileName)
{
    const bool ok = Definitions.WriteDefinitionsFile(FileName);
    if (ok) {
        ActivityMenusDirty = true;
        ClearDefinitionsModified();
    }
    return ok;
}

// Writes the defaults in the current language and reads them back, so they pass through the same
// reader as any other file. False means that nothing could be written and the present definitions
// are unchanged.
bool ActivitiesWindow::CreateDefaultDefinitions()
{
    if (!TActivityDefinitions::WriteDefaultDefinitions(DefinitionsFileName(), LanguageOffset))
        return false;
    Delay(100);
    ReadDefinitionsFile(DefinitionsFileName());
    // This way does not go through WriteDefinitionsFile, so the menus have to be marked here.
    ActivityMenusDirty = true;
    return true;
}

void ActivitiesWindow::UpdateActiveFlags(int Index)
{
    Definitions.UpdateActiveFlags(Index);
    RefreshDefinitions();
}

// A negative index stands for a change that belongs to no single definition; the active flags are
// then not recalculated, but the tab is marked all the same.
void ActivitiesWindow::DefinitionChanged(int Index)
{
    if (Index >= 0)
        UpdateActiveFlags(Index);
    MarkDefinitionsModified();
}

// ---- the activity log ----

QString ActivitiesWindow::LogFileName()
{
    return UserDir + QStringLiteral("Aktivitäten.log");
}

// Like the methods after it, this lets the log do the work and then brings the view in step. The
// star is not set here; it comes through Log.OnChangedMarker. The row returned is the one the log
// reports.
int ActivitiesWindow::SwitchActivity(const QString &Name, const QString &Note)
{
    const int row = Log.SwitchActivity(Name, Note, now());
    RefreshRecords();
    return row;
}

int ActivitiesWindow::SwitchActivityAt(const QString &TimeText, const QString &Name, const QString &Note)
{
    const int row = Log.SwitchActivityAt(TimeText, Name, Note, now());
    RefreshRecords();
    return row;
}

// The log gets both the time of the record and the present time, which can differ.
int ActivitiesWindow::AppendRecord(const QString &Name, const QString &Note, TDateTime When)
{
    const int row = Log.AppendRecord(Name, Note, When, now());
    RefreshRecords();
    return row;
}

// With SaveNow false, as from the menu of the records, the saving is left for later.
void ActivitiesWindow::SetRecordActivity(int Row, const QString &Name, bool SaveNow)
{
    Log.SetRecordActivity(Row, Name, SaveNow);
    RefreshRecords();
}

void ActivitiesWindow::SetRecordNote(int Row, const QString &Note)
{
    Log.SetRecordNote(Row, Note);
    RefreshRecords();
}

void ActivitiesWindow::UpdateEndTimes(TDateTime When)
{
    Log.UpdateEndTimes(When);
    RefreshRecords();
}

void ActivitiesWindow::SetActivityStart(TDateTime When)
{
    Log.SetActivityStart(When);
}

void ActivitiesWindow::RecomputeCurrentActivity()
{
    Log.RecomputeCurrentActivity();
}

void ActivitiesWindow::SaveRecords()
{
    Log.SaveRecords();
}

// Gives no result; whoever needs to know whether it worked looks at Log.Changed, as the button for
// saving and closing does.
void ActivitiesWindow::btnSaveLogClick()
{
    Log.SaveLogClick();
}

void ActivitiesWindow::btnResetLogClick()
{
    // Row and column are read first, because resetting and refreshing can change the rows under
    // the selection.
    const QModelIndex current = grdLog->currentIndex();
    setCursor(Qt::WaitCursor);
    Log.ResetLogClick();
    RefreshRecords();
    // The log after the reset may be shorter: with row 12 selected and 9 records left, row 9 is
    // taken. RefreshRecords has to come before, so that the model knows the new count.
    if (current.isValid() && m_logModel)
        grdLog->setCurrentIndex(m_logModel->index(qMin(current.row(), Log.LastRow()), current.column()));
    unsetCursor();
}

// Call this after each change to the log that the grid should show. Before the grid has a model it
// does nothing, and nothing is missed, as the model is made from the log itself.
void ActivitiesWindow::RefreshRecords()
{
    if (m_logModel)
        m_logModel->Sync();
}
