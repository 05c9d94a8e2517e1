#include "activities/Aktivitaeten.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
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
#include "foundation/WindowFrame.h"
#include "foundation/Var_und_Const.h"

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
    (new QVBoxLayout(tabDefinitionen))->addWidget(tvwAktivitaeten);
    pcntAktivitaeten->addTab(tabDefinitionen, QString());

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
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSaveLog);
    buttons->addWidget(btnResetLog);
    auto *recordsLayout = new QVBoxLayout(tabAufzeichnungen);
    recordsLayout->addWidget(grdLog);
    recordsLayout->addLayout(buttons);
    pcntAktivitaeten->addTab(tabAufzeichnungen, QString());
    pcntAktivitaeten->setCurrentWidget(tabAufzeichnungen);
    connect(btnSaveLog, &QPushButton::clicked, this, [this] { btnSaveLogClick(); });
    connect(btnResetLog, &QPushButton::clicked, this, [this] { btnResetLogClick(); });

    (new QVBoxLayout(this))->addWidget(pcntAktivitaeten);
    TranslateForm(this);

    Log.OnChangedMarker = [this](bool changed) { markRecordsChanged(changed); };
    if (!Terminating) {
        if (QFileInfo::exists(DefinitionsFileName()))
            ReadDefinitionsFile(DefinitionsFileName());
        // Without a user data folder (tests of other windows) the log stays in memory.
        if (!UserDir.isEmpty())
            Log.FileName = LogFileName();
        Log.LoadAtStart(Definitions.Names(false));
        RefreshRecords();
        markRecordsChanged(false);
    }
    Stage.raise(3);
}

void TfrmAktivitaeten::SelectPage(QWidget *Page)
{
    if (Page && pcntAktivitaeten->currentWidget() != Page)
        pcntAktivitaeten->setCurrentWidget(Page);
}

TDateTime TfrmAktivitaeten::now() const
{
    return Clock ? Clock() : FromQDateTime(QDateTime::currentDateTime());
}

void TfrmAktivitaeten::markRecordsChanged(bool changed)
{
    const int index = pcntAktivitaeten->indexOf(tabAufzeichnungen);
    const QString caption = text(2812);
    pcntAktivitaeten->setTabText(index, changed ? QStringLiteral("* ") + caption : caption);
    btnSaveLog->setEnabled(changed);
    btnResetLog->setEnabled(changed);
}

// ---- definitions ----

QString TfrmAktivitaeten::DefinitionsFileName()
{
    return UserDir + QStringLiteral("Aktivitäten.lst");
}

void TfrmAktivitaeten::ReadDefinitionsFile(const QString &FileName)
{
    if (Definitions.ReadDefinitionsFile(FileName) == TActivityDefinitions::ReadResult::Failed)
        ShowMessage(MessageKind::Warning, Format(text(103), {QFileInfo(FileName).fileName()}));
    RefreshDefinitions();
}

bool TfrmAktivitaeten::WriteDefinitionsFile(const QString &FileName)
{
    const bool ok = Definitions.WriteDefinitionsFile(FileName);
    if (ok) {
        ActivityMenusDirty = true;
        DefinitionsChanged = false;
        pcntAktivitaeten->setTabText(pcntAktivitaeten->indexOf(tabDefinitionen), text(2810));
    }
    return ok;
}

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

void TfrmAktivitaeten::DefinitionChanged(int Index)
{
    if (Index >= 0)
        UpdateActiveFlags(Index);
    DefinitionsChanged = true;
    pcntAktivitaeten->setTabText(pcntAktivitaeten->indexOf(tabDefinitionen),
                                 QStringLiteral("* ") + text(2810));
}

void TfrmAktivitaeten::RefreshDefinitions()
{
    tvwAktivitaeten->clear();
    QTreeWidgetItem *group = nullptr;
    for (const TActivityDefinition &node : std::as_const(Definitions.Nodes)) {
        QTreeWidgetItem *item =
            node.Level > 0 && group ? new QTreeWidgetItem(group) : new QTreeWidgetItem(tvwAktivitaeten);
        item->setText(0, node.Title);
        item->setDisabled(node.Flag != 0);
        if (node.Level == 0)
            group = item;
    }
    tvwAktivitaeten->expandAll();
}

// ---- the activity log ----

QString TfrmAktivitaeten::LogFileName()
{
    return UserDir + QStringLiteral("Aktivitäten.log");
}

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
        grdLog->setColumnWidth(col, qMax(width, grdLog->columnWidth(col)));
    }
    grdLog->setColumnWidth(TActivityLog::colNote, 172);
}
