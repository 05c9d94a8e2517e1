// The analysis tab of the activities window: the period, the display, the run with its
// progress, and what is done with the grid (copy, HTML page, navigation, the jump to the
// records or the protocol day behind a cell).

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QAbstractItemDelegate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityArchive.h"
#include "activities/Analysis.h"
#include "activities/AnalysisModel.h"
#include "activities/AnalysisProtocol.h"
#include "activities/AnalysisRun.h"
#include "activities/CleanupActions.h"
#include "activities/ProtocolDays.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "protocol/HtmlPage.h"
#include "protocol/ProtocolWindow.h"
#include "settings/OptionsWindow.h"

namespace
{

TDateTime dateOfEdit(const QDateEdit *e)
{
    return FromQDate(e->date());
}

// The characters of the texts that are figures: dates, clock times, decimal hours, counts
// and shares.
bool isFigureText(QStringView Text)
{
    if (Text.isEmpty())
        return false;
    for (const QChar ch : Text) {
        const char16_t u = ch.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u':' || u == u'.' || u == u',' || u == u'-' || u == u'+' ||
              u == u'/' || u == u'%' || u == u' '))
            return false;
    }
    return true;
}

// Whether every figure text in Font is exactly as wide as its shape, the text with each digit
// a 0: the ten digits advance alike, and each kerns with every figure character beside it as
// 0 does. Most fonts hold their digits so; one that does not has its figures measured as
// they are.
bool digitsAlike(const QFont &Font)
{
    const QFontMetricsF fm(Font);
    static const QString figures = QStringLiteral("0123456789:.,-+/% ");
    const auto pair = [&fm](QChar a, QChar b) {
        const QChar both[2] = {a, b};
        return fm.horizontalAdvance(QString(both, 2));
    };
    const QChar zero(u'0');
    for (char16_t u = u'1'; u <= u'9'; ++u) {
        const QChar d(u);
        if (fm.horizontalAdvance(d) != fm.horizontalAdvance(zero))
            return false;
        for (const QChar o : figures)
            if (pair(d, o) != pair(zero, o) || pair(o, d) != pair(o, zero))
                return false;
    }
    return true;
}

// The analysis grid. A grid of years has thousands of columns holding a few thousand texts,
// most of them dates and durations; measuring every cell (as fitting columns to their
// contents does) shapes each text again. Each distinct text of a font is measured once, and
// a figure text once for its shape (digits as 0) when the font's digits are alike, so the
// thousands of dates and durations cost a few dozen measures.
class AnalysisGrid : public QTableView
{
public:
    using QTableView::QTableView;

    // Each column as wide as its widest cell, as resizeColumnsToContents makes it.
    void fitColumns()
    {
        QAbstractItemModel *m = model();
        if (!m)
            return;
        ensurePolished();
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // The widths stay known from one run to the next (a second run of the same period
        // measures nothing) for as long as the fonts, the style and the screen's density
        // they were measured with stay the same.
        const QString context = option.font.key() + u'|' + QApplication::font().key() + u'|' +
                                style()->name() + u'|' + QString::number(logicalDpiX()) + u'|' +
                                QString::number(devicePixelRatioF());
        if (context != m_measuredContext || m_measured[0].size() + m_measured[1].size() > MaxMeasured) {
            m_measuredContext = context;
            m_measured[0].clear();
            m_measured[1].clear();
            // A bold cell's font as the delegate makes it from the model's bold font.
            QFont bold;
            bold.setBold(true);
            bold = bold.resolve(option.font);
            m_alike[0] = digitsAlike(option.font);
            m_alike[1] = digitsAlike(bold);
        }
        QHash<QString, int> *measured = m_measured; // plain and bold
        // The analysis model answers text and boldness directly: asked through the item
        // roles, each of the many cells made a variant and a font as well. Its bold font is
        // the view's made bold, which digitsAlike was asked about.
        const auto *analysis = dynamic_cast<const TAnalysisModel *>(m);
        const int rows = m->rowCount(), columns = m->columnCount();
        // A width set while the header takes updates finds the column's place on the screen,
        // which adds up the widths of all columns before it once a width changed: for
        // thousands of columns, millions of steps. The view takes the new widths all the same.
        QHeaderView *header = horizontalHeader();
        const bool headerUpdates = header->updatesEnabled();
        header->setUpdatesEnabled(false);
        QString shape;
        for (int c = 0; c < columns; ++c) {
            if (isColumnHidden(c))
                continue;
            int width = 0;
            for (int r = 0; r < rows; ++r) {
                if (isRowHidden(r))
                    continue;
                const QString text = analysis ? analysis->Text(r, c) : m->index(r, c).data(Qt::DisplayRole).toString();
                const bool bold = analysis ? analysis->CellBold(r, c) : m->index(r, c).data(Qt::FontRole).isValid();
                QHash<QString, int> &known = measured[bold ? 1 : 0];
                auto it = known.constFind(text);
                if (it == known.cend()) {
                    // A figure text takes the width of its shape, measured for the first text
                    // of that shape; the text keeps it too, so the next run finds it at once.
                    auto measure = [&] {
                        const QModelIndex index = m->index(r, c);
                        return itemDelegateForIndex(index)->sizeHint(option, index).width();
                    };
                    int w = 0;
                    if (analysis && m_alike[bold ? 1 : 0] && isFigureText(text)) {
                        shape.resize(text.size());
                        QChar *out = shape.data();
                        for (qsizetype i = 0; i < text.size(); ++i)
                            out[i] = text[i] >= u'0' && text[i] <= u'9' ? QChar(u'0') : text[i];
                        auto s = known.constFind(shape);
                        if (s == known.cend())
                            s = known.insert(shape, measure());
                        w = *s;
                    } else {
                        w = measure();
                    }
                    it = known.insert(text, w);
                }
                width = qMax(width, *it);
            }
            setColumnWidth(c, showGrid() ? width + 1 : width);
        }
        header->setUpdatesEnabled(headerUpdates);
    }

protected:
    void changeEvent(QEvent *e) override
    {
        QTableView::changeEvent(e);
        // Widths measured in the font before (the scaling at the first show, another
        // interface font) are measured again.
        if (e->type() == QEvent::FontChange)
            fitColumns();
    }

private:
    static constexpr qsizetype MaxMeasured = 100000;
    QString m_measuredContext;
    QHash<QString, int> m_measured[2];
    bool m_alike[2] = {false, false};
};

} // namespace

void ActivitiesWindow::buildAnalysisTab(QHBoxLayout *period)
{
    QWidget *tab = tabAuswertung;
    auto button = [tab](const char *name, int tag) {
        auto *b = new QPushButton(tab);
        b->setObjectName(QLatin1String(name));
        setTag(b, tag);
        return b;
    };
    rbtnUhrzeit = new QRadioButton(tab);
    rbtnUhrzeit->setObjectName(QStringLiteral("rbtnUhrzeit"));
    setTag(rbtnUhrzeit, 3763);
    rbtnUhrzeit->setChecked(true);
    rbtnIndustrie = new QRadioButton(tab);
    rbtnIndustrie->setObjectName(QStringLiteral("rbtnIndustrie"));
    setTag(rbtnIndustrie, 3764);
    auto *lblMit = new QLabel(tab);
    lblMit->setObjectName(QStringLiteral("lblMit"));
    setTag(lblMit, 8000);
    edtNachkomma = new QSpinBox(tab);
    edtNachkomma->setObjectName(QStringLiteral("edtNachkomma"));
    edtNachkomma->setRange(0, 8);
    edtNachkomma->setValue(5);
    auto *lblNachkomma = new QLabel(tab);
    lblNachkomma->setObjectName(QStringLiteral("lblNachkomma"));
    setTag(lblNachkomma, 3765);
    lblNachkomma->setBuddy(edtNachkomma);
    btnBerechnen = button("btnBerechnen", 1129);
    // The figures' format stands beside the dates, or below them where the page is narrow.
    m_analysisFormat = new QWidget(tab);
    auto *format = new QHBoxLayout(m_analysisFormat);
    format->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w :
         std::initializer_list<QWidget *>{rbtnUhrzeit, rbtnIndustrie, lblMit, edtNachkomma, lblNachkomma})
        format->addWidget(w);
    period->addWidget(m_analysisFormat);
    period->addStretch();
    period->addWidget(btnBerechnen);
    m_analysisPeriod = period;
    m_analysisBelow = new QHBoxLayout;

    // The grid and, while a run goes on, the progress in its place.
    grdAusw = new AnalysisGrid(tab);
    grdAusw->setObjectName(QStringLiteral("grdAusw"));
    grdAusw->verticalHeader()->hide();
    grdAusw->horizontalHeader()->hide();
    grdAusw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAusw->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAusw->setWordWrap(false);
    AnalysisModel = new TAnalysisModel(this);
    AnalysisRun = new TAnalysisRunner(this);
    AnalysisRun->OnStep = [this](int step) { showAnalysisStep(step); };
    grdAusw->setModel(AnalysisModel);
    // The headings stand before the first run too ("Anzahl Tage", "Number of days").
    resizeAnalysisColumns();
    grdAusw->installEventFilter(this);
    panFortschritt = new QWidget(tab);
    panFortschritt->setObjectName(QStringLiteral("panFortschritt"));
    panFortschritt->setCursor(Qt::BusyCursor);
    auto *progress = new QGridLayout(panFortschritt);
    panBalken = new QLabel(panFortschritt);
    panBalken->setObjectName(QStringLiteral("panBalken"));
    panBalken->setAlignment(Qt::AlignCenter);
    pbrGesamt = new QProgressBar(panFortschritt);
    pbrGesamt->setObjectName(QStringLiteral("pbrGesamt"));
    pbrGesamt->setRange(0, 19);
    pbrSchritt = new QProgressBar(panFortschritt);
    pbrSchritt->setObjectName(QStringLiteral("pbrSchritt"));
    lblGesamtNummer = new QLabel(panFortschritt);
    lblGesamtNummer->setObjectName(QStringLiteral("lblGesamtNummer"));
    lblSchrittNummer = new QLabel(panFortschritt);
    lblSchrittNummer->setObjectName(QStringLiteral("lblSchrittNummer"));
    for (QProgressBar *b : {pbrGesamt, pbrSchritt})
        b->setTextVisible(false);
    progress->setRowStretch(0, 1);
    progress->addWidget(panBalken, 1, 0, 1, 2);
    progress->addWidget(pbrGesamt, 2, 0);
    progress->addWidget(lblGesamtNummer, 2, 1);
    progress->addWidget(pbrSchritt, 3, 0);
    progress->addWidget(lblSchrittNummer, 3, 1);
    progress->setRowStretch(4, 1);
    auto *panBerechnung = new QWidget(tab);
    panBerechnung->setObjectName(QStringLiteral("panBerechnung"));
    auto *stack = new QStackedLayout(panBerechnung);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(grdAusw);
    stack->addWidget(panFortschritt);
    stack->setCurrentWidget(grdAusw);

    btnNachLinksAusw = button("btnNachLinksAusw", 8101);
    btnNachRechtsAusw = button("btnNachRechtsAusw", 8102);
    btnCopyToClipboard = button("btnCopyToClipboard", 1111);
    btnHTMLAusw = button("btnHTMLAusw", 1110);
    btnExport = button("btnExport", 1112);
    auto *btnCloseAusw = button("btnCloseAusw", 1108);
    btnOptionen = button("btnOptionen", 1116);
    btnHTMLAusw->setEnabled(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnNachLinksAusw);
    bottom->addWidget(btnNachRechtsAusw);
    bottom->addWidget(btnOptionen);
    bottom->addStretch();
    for (QPushButton *b : {btnCopyToClipboard, btnHTMLAusw, btnExport, btnCloseAusw})
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(period);
    layout->addLayout(m_analysisBelow);
    layout->addWidget(panBerechnung, 1);
    layout->addLayout(bottom);
    tab->installEventFilter(this);

    connect(btnBerechnen, &QPushButton::clicked, this, [this] { StartAnalysis(); });
    connect(btnCopyToClipboard, &QPushButton::clicked, this, [this] { btnCopyToClipboardClick(); });
    connect(btnHTMLAusw, &QPushButton::clicked, this, [this] { btnHTMLAuswClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] {
        if (OnShowExport)
            OnShowExport();
    });
    connect(btnCloseAusw, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(btnOptionen, &QPushButton::clicked, this, [this] { btnOptionenClick(); });
    connect(btnNachLinksAusw, &QPushButton::clicked, this, [this] { btnNachLinksAuswClick(); });
    connect(btnNachRechtsAusw, &QPushButton::clicked, this, [this] { btnNachRechtsAuswClick(); });
    connect(grdAusw, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { grdAuswDblClick(i.column(), i.row()); });
    connect(
        grdAusw->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
            AnalysisModel->SetHighlight(
                i.isValid() && i.row() > 1 && i.column() > 0 ? QPoint(i.column(), i.row()) : QPoint(-1, -1));
        });
    for (QDateEdit *d : {dtpVon, dtpBis})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            UpdateCalculateButton();
            MarkAnalysisStale();
        });
    connect(rbtnIndustrie, &QRadioButton::toggled, this, [this](bool on) { ZeitformatClick(on); });
    connect(edtNachkomma, &QSpinBox::valueChanged, this, [this] { MarkAnalysisStale(); });

    auto protocol = std::make_shared<TAnalysisProtocolWindow>(
        [this](const QString &name, const QString &value) { SendActivityCommand(name, value); });
    if (!m_monthFiles)
        m_monthFiles = std::make_shared<TMonthFileDays>();
    protocol->Files = m_monthFiles;
    m_analysisProtocol = protocol;
    AnalysisProtocol = m_analysisProtocol.get();
    AnalysisOptions = [] {
        return optionsWindow ? analysis::AnalysisOptionsOf(optionsWindow->Settings()) : analysis::Options{};
    };
    OnProtocolJump = [](TDateTime date, int col) {
        return protocolWindow && protocolWindow->JumpToDate(date, col);
    };
    UpdateCalculateButton();
}

void ActivitiesWindow::UpdateCalculateButton()
{
    // A date after today cannot be picked.
    const QDate today = ToQDate(DateOf(now()));
    for (QDateEdit *d : {dtpVon, dtpBis})
        if (d->maximumDate() != today) {
            const QSignalBlocker block(d);
            d->setMaximumDate(today);
        }
    btnBerechnen->setEnabled(!m_analysisWaiting && dateOfEdit(dtpBis) - dateOfEdit(dtpVon) >= 0 &&
                             !Definitions.isEmpty());
}

void ActivitiesWindow::SendActivityCommand(const QString &Name, const QString &Value)
{
    if (OnSendCommand)
        OnSendCommand(this, {QStringLiteral("ACTIVITY"), Name, Value});
}

void ActivitiesWindow::showAnalysisStep(int step)
{
    panBalken->setText(text(2880 + step));
    pbrGesamt->setValue(step);
    lblGesamtNummer->setNum(step);
}

void ActivitiesWindow::btnBerechnenClick()
{
    runAnalysis(true);
}

void ActivitiesWindow::StartAnalysis()
{
    runAnalysis(false);
}

void ActivitiesWindow::runAnalysis(bool Wait)
{
    if (m_analysisWaiting)
        return;
    const TDateTime from = dateOfEdit(dtpVon), to = dateOfEdit(dtpBis);
    if (to < from) {
        btnBerechnen->setEnabled(false);
        return;
    }
    m_analysisRunning = true;
    m_analysisWaiting = Wait;
    for (QPushButton *b : {btnHTMLAusw, btnCopyToClipboard, btnExport})
        b->setEnabled(false);
    if (Wait)
        btnBerechnen->setEnabled(false);
    AnalysisFrom = from;
    AnalysisTo = to;
    AnalysisClock = rbtnUhrzeit->isChecked();
    AnalysisDecimal = rbtnIndustrie->isChecked();
    AnalysisDecimals = edtNachkomma->value();
    auto *stack = static_cast<QStackedLayout *>(grdAusw->parentWidget()->layout());
    stack->setCurrentWidget(panFortschritt);
    showAnalysisStep(1);

    // What the run reads, read here: the protocol and the month store are this thread's.
    analysis::RunInput in;
    in.log = Log;
    in.definitions = Definitions;
    in.userDir = UserDir;
    in.now = now();
    in.analysis.from = from;
    in.analysis.to = to;
    in.analysis.today = DateOf(in.now);
    in.analysis.options = AnalysisOptions ? AnalysisOptions() : analysis::Options{};
    analysis::Protocol *target = AnalysisProtocol;
    std::shared_ptr<analysis::PreparedRun> prepared;
    try {
        prepared = analysis::Prepare(std::move(in), ProtocolDays, target);
    } catch (const std::exception &) {
        finishAnalysis(nullptr, nullptr, nullptr);
        return;
    }
    if (!m_cleanedRecords)
        m_cleanedRecords = std::make_shared<analysis::CleanedRecords>();
    m_cleanedRecords->Use(*prepared);
    auto done = [this, prepared, target](const TAnalysisRunner::Result &result) {
        finishAnalysis(result, prepared.get(), target);
    };
    if (!Wait) {
        AnalysisRun->Start(
            [prepared](const std::function<void(int)> &step) {
                return std::make_shared<analysis::RunResult>(analysis::RunPrepared(*prepared, step));
            },
            done);
        return;
    }
    // A run the caller waits for supersedes one on the worker.
    AnalysisRun->Supersede();
    TAnalysisRunner::Result result;
    try {
        result = std::make_shared<analysis::RunResult>(analysis::RunPrepared(*prepared, nullptr));
    } catch (const std::exception &) {
        // The end of the run below still shows the grid and enables the buttons.
    }
    done(result);
}

void ActivitiesWindow::WaitForAnalysisWorker()
{
    if (AnalysisRun)
        AnalysisRun->WaitForWorker();
}

void ActivitiesWindow::finishAnalysis(const std::shared_ptr<analysis::RunResult> &Result,
                                      analysis::PreparedRun *Prepared, analysis::Protocol *Target)
{
    QStringList failed;
    if (Result && Prepared && m_cleanedRecords) {
        m_cleanedRecords->Keep(*Result, *Prepared);
        // Only the runs to come read these; the table does not.
        Result->given = Result->cleaned = TActivityLog();
    }
    if (Result) {
        // The recorded break and absence go into the protocol now, on its own thread.
        if (Target && Prepared && Prepared->protocol)
            failed = Prepared->protocol->WriteTo(*Target);
        Result->table.failedMonths = failed;
        AnalysisModel->SetTable(Result->table);
        AnalysisModel->SetLook({rbtnIndustrie->isChecked() ? analysis::Display::Decimal : analysis::Display::Clock,
                                edtNachkomma->value()});
        // A period or display changed while the run went on leaves the result stale.
        if (AnalysisFrom == dateOfEdit(dtpVon) && AnalysisTo == dateOfEdit(dtpBis) &&
            AnalysisDecimal == rbtnIndustrie->isChecked() && int(AnalysisDecimals) == edtNachkomma->value())
            ClearAnalysisStale();
    }
    auto *stack = static_cast<QStackedLayout *>(grdAusw->parentWidget()->layout());
    stack->setCurrentWidget(grdAusw);
    resizeAnalysisColumns();
    if (isVisible())
        grdAusw->setFocus();
    if (AnalysisModel->rowCount() > 0)
        grdAusw->setCurrentIndex(
            AnalysisModel->index(AnalysisModel->rowCount() - 1, AnalysisModel->columnCount() - 1));
    m_analysisRunning = m_analysisWaiting = false;
    for (QPushButton *b : {btnCopyToClipboard, btnExport})
        b->setEnabled(true);
    btnHTMLAusw->setEnabled(Result || AnalysisModel->rowCount() > 0);
    UpdateCalculateButton();
    // Told last: a message box waits for the user.
    if (Result) {
        for (const QString &name : std::as_const(Result->unreadable))
            ShowMessage(MessageKind::Error, Format(text(103), {name}));
        if (!failed.isEmpty())
            ShowMessage(MessageKind::Error, Format(text(8001), {failed.join(QStringLiteral(", "))}));
    }
}

void ActivitiesWindow::resizeAnalysisColumns()
{
    static_cast<AnalysisGrid *>(grdAusw)->fitColumns();
}

void ActivitiesWindow::EnsureAnalysis(bool Clock, bool Decimal, TDateTime From, TDateTime To, double Decimals)
{
    dtpVon->setDate(ToQDate(From));
    dtpBis->setDate(ToQDate(To));
    rbtnUhrzeit->setChecked(Clock);
    rbtnIndustrie->setChecked(Decimal);
    edtNachkomma->setValue(int(Decimals));
    if (!btnBerechnen->isEnabled() || From != AnalysisFrom || To != AnalysisTo || Clock != AnalysisClock ||
        Decimal != AnalysisDecimal || int(Decimals) != int(AnalysisDecimals))
        btnBerechnenClick();
}

void ActivitiesWindow::ZeitformatClick(bool Decimal)
{
    MarkAnalysisStale();
    if (AnalysisModel->rowCount() < 6 || AnalysisModel->columnCount() < 5)
        return;
    AnalysisModel->SetLook(
        {Decimal ? analysis::Display::Decimal : analysis::Display::ClockToggled, edtNachkomma->value()});
    const analysis::Table &t = AnalysisModel->Table();
    for (int c = t.sumColumn(); c <= t.averageColumn(); ++c)
        grdAusw->resizeColumnToContents(c);
}

void ActivitiesWindow::btnCopyToClipboardClick()
{
    QApplication::clipboard()->setText(analysis::TabText(AnalysisModel->Table(), AnalysisModel->Look()));
}

QString ActivitiesWindow::btnHTMLAuswClick()
{
    const TAnalysisModel &m = *AnalysisModel;
    QList<HtmlRow> rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        HtmlRow row;
        for (int c = 0; c < m.columnCount(); ++c) {
            HtmlCell cell;
            cell.text = m.Text(r, c);
            cell.background = m.CellColour(r, c, true);
            cell.heading = m.IsFixed(r, c);
            cell.right = c > 0 && r > 1;
            cell.bold = m.CellBold(r, c);
            if (m.CellRed(r, c))
                cell.font = QColor(Qt::red);
            row << cell;
        }
        rows << row;
    }
    const QString title = Format(text(2880), {FormatDateTime(DateFormat, dateOfEdit(dtpVon)),
                                              FormatDateTime(DateFormat, dateOfEdit(dtpBis))});
    const QString html = HtmlPageHead(title) + HtmlTable(rows) + HtmlPageFoot();
    const QString path = WriteHtmlFile(
        analysis::HtmlFileName(dateOfEdit(dtpVon), dateOfEdit(dtpBis), rbtnIndustrie->isChecked()), html);
    if (path.isEmpty())
        return QString();
    if (!platform::desktopOpener().open(path, QFileInfo(path).absolutePath())) {
        ShowMessage(MessageKind::Error, Format(text(107), {path}));
        return QString();
    }
    return path;
}

void ActivitiesWindow::analysisSelect(int Row, int Col)
{
    grdAusw->setCurrentIndex(AnalysisModel->index(Row, Col));
}

void ActivitiesWindow::btnNachLinksAuswClick()
{
    const QModelIndex cur = grdAusw->currentIndex();
    if (!cur.isValid() || cur.row() <= 0 || cur.column() <= 0)
        return;
    for (int c = cur.column() - 1; c >= 1; --c)
        if (!AnalysisModel->Text(cur.row(), c).isEmpty())
            return analysisSelect(cur.row(), c);
    if (Beep)
        Beep(2);
}

void ActivitiesWindow::btnNachRechtsAuswClick()
{
    const QModelIndex cur = grdAusw->currentIndex();
    if (!cur.isValid() || cur.row() <= 0 || cur.column() <= 0)
        return;
    for (int c = cur.column() + 1; c < AnalysisModel->columnCount(); ++c)
        if (!AnalysisModel->Text(cur.row(), c).isEmpty())
            return analysisSelect(cur.row(), c);
    if (Beep)
        Beep(2);
}

void ActivitiesWindow::grdAuswDblClick(int Col, int Row)
{
    const analysis::Table &t = AnalysisModel->Table();
    const analysis::JumpTarget target = analysis::JumpFor(t, Row, Col, AnalysisModel->Text(Row, Col));
    if (target.kind == analysis::JumpTarget::Nothing || !Log.HasRecords())
        return;
    const TDateTime date = t.days[Col - 1];
    if (target.kind == analysis::JumpTarget::Protocol) {
        if (!OnProtocolJump || !OnProtocolJump(date, target.protocolColumn))
            Beep(2);
        return;
    }
    const TDateTime today = DateOf(now());
    const TDateTime cut = archive::ArchiveCut(today);
    if (date < cut) {
        // Archived: the history of the analysed period up to the archive limit.
        dtpVonHist->setDate(ToQDate(AnalysisFrom));
        dtpBisHist->setDate(ToQDate(qMin(AnalysisTo, cut - 1)));
        if (!HistoryLoaded)
            btnLadenHistClick();
        const int row = analysis::FindRecordRow(
            [this](int r, int c) {
                const QTableWidgetItem *item = grdHist->item(r, c);
                return item ? item->text() : QString();
            },
            grdHist->rowCount(), date, target.activity);
        if (row < 0) {
            Beep(2);
            return;
        }
        grdHist->setCurrentCell(row, 1);
        SelectPage(tabHistorie);
        grdHist->setFocus();
        return;
    }
    const int row = analysis::FindRecordRow([this](int r, int c) { return Log.Cell(r, c); }, Log.RowCount(),
                                            date, target.activity);
    if (row < 0) {
        Beep(2);
        return;
    }
    SelectPage(tabAufzeichnungen);
    SelectLogRow(row);
    grdLog->setFocus();
}

void ActivitiesWindow::btnOptionenClick()
{
    if (!optionsWindow)
        return;
    optionsWindow->SelectCategoryOf("tabAktivitaet");
    optionsWindow->show();
    optionsWindow->raise();
    optionsWindow->activateWindow();
}

void ActivitiesWindow::fitAnalysisRow()
{
    QWidget *tab = tabAuswertung;
    if (!m_analysisFormat || !tab->layout() || tab->width() <= 0)
        return;
    const bool beside = m_analysisPeriod->indexOf(m_analysisFormat) >= 0;
    int oneRow = m_analysisPeriod->minimumSize().width();
    if (!beside)
        oneRow += m_analysisFormat->minimumSizeHint().width() + m_analysisPeriod->spacing();
    const QMargins margins = tab->layout()->contentsMargins();
    const bool below = tab->width() - margins.left() - margins.right() < oneRow;
    if (below == !beside)
        return;
    if (below) {
        m_analysisPeriod->removeWidget(m_analysisFormat);
        m_analysisBelow->addWidget(m_analysisFormat);
        m_analysisBelow->addStretch();
    } else {
        // The format's own item goes with the stretch; the widget itself stays.
        while (QLayoutItem *item = m_analysisBelow->takeAt(0))
            delete item;
        // After the two dates and their labels.
        m_analysisPeriod->insertWidget(4, m_analysisFormat);
    }
}
