/*
 * Builds the two-tab activities window and keeps its widgets in step with the definitions and the
 * activity log. The data lives in Definitions and Log, while the tree and the grid are views that
 * are refilled from them. Calls that change records pass through to Log and then redraw the grid,
 * so a caller sees the new state at once. Unsaved work shows as an asterisk in the tab caption
 * together with enabled save buttons: the log reports its state through a callback, the
 * definitions through DefinitionsChanged. At start the definitions are read before the log,
 * because loading the log takes their names.
 */
#include "activities/Aktivitaeten.h"
#include "foundation/TestRecord.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "activities/ActivityNames.h"
#include "foundation/DateTime.h"
#include "foundation/Delay.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/Var_und_Const.h"
#include "foundation/WindowFrame.h"

QIcon DefinitionStateIcon(int flag)
{
    // Drawn rather than loaded: a green disc with a tick for active, a grey one with a bar
    // for inactive, readable in both light and dark themes.
    QPixmap picture(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared first; otherwise the corners outside
    // the disc would show rubbish.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(flag == 0 ? QColor(0x2E, 0xA0, 0x43) : QColor(0xA0, 0xA0, 0xA0));
    // From 1.5 to 14.5 in both directions, so the one-pixel outline fits inside the 16-pixel
    // picture without being cut off.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (flag == 0)
        p.drawPolyline(QPolygonF{QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)});
    else
        p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    return QIcon(picture);
}

TfrmAktivitaeten::TfrmAktivitaeten(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAktivitaeten"));
    setTag(this, 2800);
    new TWindowFrame(this, QStringLiteral("Aktivitaeten"), QSize(800, 560));

    pcntAktivitaeten = new QTabWidget(this);
    pcntAktivitaeten->setObjectName(QStringLiteral("pcntAktivitaeten"));

    tabDefinitionen = new QWidget;
    tabDefinitionen->setObjectName(QStringLiteral("tabDefinitionen"));
    setTag(tabDefinitionen, 2810);
    tvwAktivitaeten = new QTreeWidget(tabDefinitionen);
    tvwAktivitaeten->setObjectName(QStringLiteral("tvwAktivitaeten"));
    tvwAktivitaeten->setHeaderHidden(true);
    auto closeButton = [](QWidget *tab, const char *name, int tag) {
        auto *b = new QPushButton(tab);
        b->setObjectName(QLatin1String(name));
        setTag(b, tag);
        return b;
    };
    btnSaveCloseDef = closeButton(tabDefinitionen, "btnSaveCloseDef", 1107);
    btnCloseDef = closeButton(tabDefinitionen, "btnCloseDef", 1108);
    btnSaveCloseDef->setEnabled(false);
    auto *defButtons = new QHBoxLayout;
    defButtons->addStretch();
    defButtons->addWidget(btnSaveCloseDef);
    defButtons->addWidget(btnCloseDef);
    auto *defLayout = new QVBoxLayout(tabDefinitionen);
    defLayout->addWidget(tvwAktivitaeten);
    defLayout->addLayout(defButtons);
    pcntAktivitaeten->addTab(tabDefinitionen, QString());
    connect(btnCloseDef, &QPushButton::clicked, this, &QWidget::hide);
    // Without changes the file is not touched and the window just closes. When a write is needed
    // and fails, the window stays open, so the edits are still in view and can be saved again.
    connect(btnSaveCloseDef, &QPushButton::clicked, this, [this] {
        if (!DefinitionsChanged || WriteDefinitionsFile(DefinitionsFileName()))
            hide();
    });

    tabAufzeichnungen = new QWidget;
    tabAufzeichnungen->setObjectName(QStringLiteral("tabAufzeichnungen"));
    setTag(tabAufzeichnungen, 2812);
    grdLog = new QTableWidget(tabAufzeichnungen);
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLog->verticalHeader()->hide();
    grdLog->horizontalHeader()->hide();
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnSaveLog = new QPushButton(tabAufzeichnungen);
    btnSaveLog->setObjectName(QStringLiteral("btnSaveLog"));
    setTag(btnSaveLog, 1106);
    btnResetLog = new QPushButton(tabAufzeichnungen);
    btnResetLog->setObjectName(QStringLiteral("btnResetLog"));
    setTag(btnResetLog, 1109);
    btnSaveCloseLog = closeButton(tabAufzeichnungen, "btnSaveCloseLog", 1107);
    btnCloseLog = closeButton(tabAufzeichnungen, "btnCloseLog", 1108);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSaveLog);
    buttons->addWidget(btnSaveCloseLog);
    buttons->addWidget(btnCloseLog);
    buttons->addWidget(btnResetLog);
    auto *recordsLayout = new QVBoxLayout(tabAufzeichnungen);
    recordsLayout->addWidget(grdLog);
    recordsLayout->addLayout(buttons);
    pcntAktivitaeten->addTab(tabAufzeichnungen, QString());
    pcntAktivitaeten->setCurrentWidget(tabAufzeichnungen);
    connect(btnSaveLog, &QPushButton::clicked, this, [this] { btnSaveLogClick(); });
    connect(btnResetLog, &QPushButton::clicked, this, [this] { btnResetLogClick(); });
    connect(btnCloseLog, &QPushButton::clicked, this, &QWidget::hide);
    connect(btnSaveCloseLog, &QPushButton::clicked, this, [this] {
        btnSaveLogClick();
        hide();
    });

    (new QVBoxLayout(this))->addWidget(pcntAktivitaeten);
    // The buttons get number tags but no captions above, so this runs once they all exist and
    // carry their tags.
    TranslateForm(this);

    // Set before the log is loaded, so that a change reported during loading already reaches the
    // tab caption and the buttons.
    Log.OnChangedMarker = [this](bool changed) { markRecordsChanged(changed); };
    if (!Terminating) {
        if (QFileInfo::exists(DefinitionsFileName()))
            ReadDefinitionsFile(DefinitionsFileName());
        // Without a user data folder (tests of other windows) the log stays in memory.
        if (!UserDir.isEmpty())
            Log.FileName = LogFileName();
        // Needs the definitions read above, since it is given their names, and the file name,
        // which stays unset when there is no user data folder.
        Log.LoadAtStart(Definitions.Names(false));
        RefreshRecords();
        // Puts the log tab into its unchanged state whatever was reported during loading: plain
        // caption, save and reset buttons disabled.
        markRecordsChanged(false);
    }
    // Raised last, because IsCreated() answers from this stage; it is also raised when loading was
    // skipped for Terminating.
    Stage.raise(3);
}

void TfrmAktivitaeten::keyPressEvent(QKeyEvent *e)
{
    // The function keys that the tab captions name select those tabs, from whichever
    // control has the focus (the controls leave these keys to the window).
    const std::pair<int, QWidget *> pageKeys[] = {{Qt::Key_F5, tabDefinitionen},
                                                  {Qt::Key_F7, tabAufzeichnungen}};
    // Only the bare keys count; Shift+F5, for instance, goes on to the base class. A key handled
    // here returns early, so the event stays accepted and is not passed to a parent.
    if (e->modifiers() == Qt::NoModifier)
        for (const auto &[key, page] : pageKeys)
            if (e->key() == key) {
                SelectPage(page);
                return;
            }
    QWidget::keyPressEvent(e);
}

void TfrmAktivitaeten::SelectPage(QWidget *Page)
{
    if (Page && pcntAktivitaeten->currentWidget() != Page)
        pcntAktivitaeten->setCurrentWidget(Page);
    // Recorded even when the page was already the active one; only a null page leaves no entry.
    if (Page)
        AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("page"),
                         objectName() + u':' + QString::number(pcntAktivitaeten->indexOf(Page)) +
                             (isVisible() ? QStringLiteral(":visible") : QString()));
}

// An empty Clock means the system time. The methods that stamp records take the time from here, so
// a fixed clock governs them all.
TDateTime TfrmAktivitaeten::now() const
{
    return Clock ? Clock() : FromQDateTime(QDateTime::currentDateTime());
}

// The caption is rebuilt from the text table on each call, so repeated calls with true cannot pile
// up asterisks.
void TfrmAktivitaeten::markRecordsChanged(bool changed)
{
    const int index = pcntAktivitaeten->indexOf(tabAufzeichnungen);
    const QString caption = text(2812);
    pcntAktivitaeten->setTabText(index, changed ? QStringLiteral("* ") + caption : caption);
    btnSaveLog->setEnabled(changed);
    btnSaveCloseLog->setEnabled(changed);
    btnResetLog->setEnabled(changed);
}

// ---- definitions ----

QString TfrmAktivitaeten::DefinitionsFileName()
{
    return UserDir + QStringLiteral("Aktivitäten.lst");
}

void TfrmAktivitaeten::ReadDefinitionsFile(const QString &FileName)
{
    // Only Failed brings a warning; the tree is redrawn after any result, from whatever
    // Definitions then holds.
    if (Definitions.ReadDefinitionsFile(FileName) == TActivityDefinitions::ReadResult::Failed)
        ShowMessage(MessageKind::Warning, Format(text(103), {QFileInfo(FileName).fileName()}));
    RefreshDefinitions();
}

bool TfrmAktivitaeten::WriteDefinitionsFile(const QString &FileName)
{
    const bool ok = Definitions.WriteDefinitionsFile(FileName);
    // A failed write leaves the flag, the asterisk and the button as they are, so the definitions
    // still count as unsaved. Success also marks the activity menus for rebuilding, as they may
    // show old names.
    if (ok) {
        ActivityMenusDirty = true;
        DefinitionsChanged = false;
        btnSaveCloseDef->setEnabled(false);
        pcntAktivitaeten->setTabText(pcntAktivitaeten->indexOf(tabDefinitionen), text(2810));
    }
    return ok;
}

// Writes the samples to disk first and then loads them through the normal reading path, which also
// fills the tree. False means that nothing was written and the present definitions stay. True
// means that the file was written; a problem in reading it back is reported by
// ReadDefinitionsFile, not by the result.
bool TfrmAktivitaeten::CreateDefaultDefinitions()
{
    if (!TActivityDefinitions::WriteDefaultDefinitions(DefinitionsFileName(), LanguageOffset))
        return false;
    Delay(100);
    ReadDefinitionsFile(DefinitionsFileName());
    ActivityMenusDirty = true;
    return true;
}

void TfrmAktivitaeten::UpdateActiveFlags(int Index)
{
    Definitions.UpdateActiveFlags(Index);
    RefreshDefinitions();
}

// With a negative Index only the unsaved mark is set and the tree is not redrawn, as the redraw
// comes with UpdateActiveFlags. The mark stays until WriteDefinitionsFile succeeds.
void TfrmAktivitaeten::DefinitionChanged(int Index)
{
    if (Index >= 0)
        UpdateActiveFlags(Index);
    DefinitionsChanged = true;
    btnSaveCloseDef->setEnabled(true);
    pcntAktivitaeten->setTabText(pcntAktivitaeten->indexOf(tabDefinitionen),
                                 QStringLiteral("* ") + text(2810));
}

// Turns the flat node list into a tree of two levels. Each level 0 node becomes the parent of the
// deeper nodes after it, up to the next level 0 node: levels 0, 1, 2, 0 give one item with two
// children and a second item without any. A deeper node before the first level 0 node is put at
// the top. Clearing deletes the old items, so pointers to them must not be kept across a call.
void TfrmAktivitaeten::RefreshDefinitions()
{
    tvwAktivitaeten->clear();
    QTreeWidgetItem *group = nullptr;
    for (const TActivityDefinition &node : std::as_const(Definitions.Nodes)) {
        QTreeWidgetItem *item =
            node.Level > 0 && group ? new QTreeWidgetItem(group) : new QTreeWidgetItem(tvwAktivitaeten);
        item->setText(0, node.Title);
        item->setIcon(0, DefinitionStateIcon(node.Flag));
        // The flag travels with the item, so it can be read back without searching the node list.
        item->setData(0, Qt::UserRole, node.Flag);
        if (node.Flag != 0)
            item->setForeground(0, tvwAktivitaeten->palette().brush(QPalette::Disabled, QPalette::Text));
        if (node.Level == 0)
            group = item;
    }
    // New items start collapsed, so the tree has to be opened again after each rebuild.
    tvwAktivitaeten->expandAll();
}

// ---- the activity log ----

QString TfrmAktivitaeten::LogFileName()
{
    return UserDir + QStringLiteral("Aktivitäten.log");
}

// The pattern of the record methods: the log changes its rows, the grid is redrawn from them, and
// the log's row number goes back to the caller.
int TfrmAktivitaeten::SwitchActivity(const QString &Name, const QString &Note)
{
    const int row = Log.SwitchActivity(Name, Note, now());
    RefreshRecords();
    return row;
}

int TfrmAktivitaeten::SwitchActivityAt(const QString &TimeText, const QString &Name, const QString &Note)
{
    const int row = Log.SwitchActivityAt(TimeText, Name, Note, now());
    RefreshRecords();
    return row;
}

int TfrmAktivitaeten::AppendRecord(const QString &Name, const QString &Note, TDateTime When)
{
    // Two times go to the log: the one given for the record and the current one.
    const int row = Log.AppendRecord(Name, Note, When, now());
    RefreshRecords();
    return row;
}

void TfrmAktivitaeten::SetRecordActivity(int Row, const QString &Name, bool SaveNow)
{
    Log.SetRecordActivity(Row, Name, SaveNow);
    RefreshRecords();
}

void TfrmAktivitaeten::SetRecordNote(int Row, const QString &Note)
{
    Log.SetRecordNote(Row, Note);
    RefreshRecords();
}

void TfrmAktivitaeten::UpdateEndTimes(TDateTime When)
{
    Log.UpdateEndTimes(When);
    RefreshRecords();
}

// Unlike the methods that change rows, this one does not redraw the grid.
void TfrmAktivitaeten::SetActivityStart(TDateTime When)
{
    Log.SetActivityStart(When);
}

void TfrmAktivitaeten::RecomputeCurrentActivity()
{
    Log.RecomputeCurrentActivity();
}

void TfrmAktivitaeten::SaveRecords()
{
    Log.SaveRecords();
}

void TfrmAktivitaeten::btnSaveLogClick()
{
    Log.SaveLogClick();
}

// Remembers the current cell, as the log may have fewer rows after the reset. With row 9 current
// and 6 rows left, row 5 is selected; -1 means that no cell was current, and none is selected
// then.
void TfrmAktivitaeten::btnResetLogClick()
{
    const int row = grdLog->currentRow();
    const int col = grdLog->currentColumn();
    setCursor(Qt::WaitCursor);
    Log.ResetLogClick();
    RefreshRecords();
    if (row >= 0)
        grdLog->setCurrentCell(qMin(row, grdLog->rowCount() - 1), col);
    unsetCursor();
}

// Brings the grid to the size of the log and rewrites every cell, reusing existing items. The
// table's own headers are hidden; row 0 of the log serves as the heading and is the bold one.
void TfrmAktivitaeten::RefreshRecords()
{
    grdLog->setRowCount(Log.RowCount());
    grdLog->setColumnCount(Log.ColCount());
    for (int r = 0; r < Log.RowCount(); ++r) {
        for (int c = 0; c < Log.ColCount(); ++c) {
            QTableWidgetItem *item = grdLog->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                grdLog->setItem(r, c, item);
            }
            item->setText(Log.Cell(r, c));
            QFont f = item->font();
            f.setBold(r == 0);
            item->setFont(f);
        }
    }
    grdLog->resizeColumnToContents(TActivityLog::colActivity);
    // The design widths, widened where the interface font needs more room.
    for (const auto &[col, width] :
         {std::pair{int(TActivityLog::colDate), 65}, {int(TActivityLog::colDuration), 43}}) {
        grdLog->resizeColumnToContents(col);
        // The larger of design width and content width wins: a date column needing 50 pixels stays
        // at 65, one needing 80 gets 80.
        grdLog->setColumnWidth(col, qMax(width, grdLog->columnWidth(col)));
    }
    // Fixed, so that a long note cannot stretch the grid.
    grdLog->setColumnWidth(TActivityLog::colNote, 172);
}
