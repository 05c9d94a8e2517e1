/*
 * Runs uploads, downloads and deletions on the FTP servers one at a time in a worker thread and
 * shows their files, log and connection state. A start method or button starts a repeating timer,
 * whose tick waits in startTimerTick until nothing else runs; runInWorker then copies the settings
 * and starts the thread. The worker touches no widget: its messages are posted to the window's
 * thread, and a done function there puts the resulting rows back into the list. Aborted is the
 * flag the worker shares with the window. On closing, the worker is waited for and Stage becomes
 * 3, which blocks new runs and log rows.
 */
#include "exchange/FtpClientWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/Icons.h"
#include "foundation/ListViewTreeTools.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "protocol/HolidayWindow.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{

// Serves both as the text id of the window title and as the number under which the window
// registers with selectorWindow.
constexpr int FtpWindowTag = 4000;

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}
// Beyond this AddLog drops the oldest rows. The counters are not lowered then: they count since
// the log was last cleared.
constexpr int MaxLogRows = 500;

// Log pictures by kind (warning, error, information, step).
QIcon KindIcon(LogKind kind)
{
    // The kind is used as the index, so the order must be that of the LogKind values.
    // updateCounters depends on the same order.
    static const QStyle::StandardPixmap pixmaps[4] = {
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation,
        QStyle::SP_MessageBoxQuestion};
    return QApplication::style()->standardIcon(pixmaps[int(kind)]);
}

// True only when both publishing and its FTP way are switched on; without an options window it
// counts as off.
bool PublishingByFtp()
{
    if (!optionsWindow)
        return false;
    const SettingsStore &s = optionsWindow->Settings();
    return s.boolValue(QStringLiteral("cbxPublishAbsence")) && s.boolValue(QStringLiteral("cbxPublishFtp"));
}

// The worker's side of the window: every report is posted to the window's thread.
class PostingHost : public FtpRunHost
{
public:
    // The window must outlive the worker, since the plain pointer is used on the worker's thread.
    // closeEvent and the destructor ensure this by waiting for the thread.
    explicit PostingHost(FtpClientWindow *w) : m_window(w) {}
    // Called on the worker's thread. The text is copied into the lambda, so it stays valid after
    // the call returns, and the queued calls reach AddLog in the order they were made.
    void log(int textId, const QString &arg, LogKind kind) override
    {
        QPointer<FtpClientWindow> w = m_window;
        QMetaObject::invokeMethod(
            m_window,
            [w, textId, arg, kind] {
                if (w)
                    w->AddLog(textId, arg, kind);
            },
            Qt::QueuedConnection);
    }
    // Takes the same queued way as log(), so a change of state and the log rows around it appear
    // in their true order.
    void connectionChanged(bool connected, const QString &host) override
    {
        QPointer<FtpClientWindow> w = m_window;
        QMetaObject::invokeMethod(
            m_window,
            [w, connected, host] {
                if (w)
                    w->setConnected(connected, host);
            },
            Qt::QueuedConnection);
    }

private:
    FtpClientWindow *m_window;
};

QPushButton *Button(QWidget *parent, const char *name, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    setTag(b, tag);
    return b;
}

// A flat list: no expand marks, the focus frame spans the whole row, and equal row heights spare
// Qt from measuring each row.
QTreeWidget *List(QWidget *parent, const char *name, int columns)
{
    auto *l = new QTreeWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setColumnCount(columns);
    l->setRootIsDecorated(false);
    l->setAllColumnsShowFocus(true);
    l->setUniformRowHeights(true);
    return l;
}

} // namespace

// The order matters: all controls are built and named first, then the stored values are restored
// by those names, and the texts are set last.
FtpClientWindow::FtpClientWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmFtpClient"));
    // Closing also deletes the window, so its settings have to be saved in closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    // Larger than the old design's 510 x 281: six tab captions and the log's date column
    // must fit in the interface font.
    new TWindowFrame(this, QStringLiteral("FTP-Client"), QSize(700, 420));
    setTag(this, FtpWindowTag);
    if (iconsWindow)
        setWindowIcon(iconsWindow->icon(QStringLiteral("imgFtpClient")));

    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    spConnect = new QLabel(this);
    spConnect->setObjectName(QStringLiteral("spConnect"));
    spConnect->setFixedSize(14, 14);
    lblConnect = new QLabel(this);
    lblConnect->setObjectName(QStringLiteral("lblConnect"));
    lblInfos = new QLabel(this);
    lblInfos->setObjectName(QStringLiteral("lblInfos"));
    setTag(lblInfos, 4013);
    lblInfoText = new QLabel(this);
    lblInfoText->setObjectName(QStringLiteral("lblInfoText"));
    // The label's own width is ignored, so a long message cannot widen the window.
    lblInfoText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(spConnect);
    top->addWidget(lblConnect);
    top->addSpacing(12);
    top->addWidget(lblInfos);
    top->addWidget(lblInfoText, 1);
    v->addLayout(top);

    pcntFtpClient = new QTabWidget(this);
    pcntFtpClient->setObjectName(QStringLiteral("pcntFtpClient"));
    v->addWidget(pcntFtpClient, 1);

    // The four file lists share one pattern: the list, the run button and the abort button.
    auto filePage = [this](const char *name, int tag, QTreeWidget *&list, const char *listName, int columns,
                           QPushButton *&retry, const char *retryName, int retryTag, QPushButton *&abort,
                           const char *abortName) {
        // The list and both buttons are handed back through references to the members, which the
        // connections further down use.
        auto *page = new QWidget(pcntFtpClient);
        page->setObjectName(QLatin1String(name));
        setTag(page, tag);
        auto *pv = new QVBoxLayout(page);
        list = List(page, listName, columns);
        pv->addWidget(list, 1);
        auto *row = new QHBoxLayout;
        retry = Button(page, retryName, retryTag);
        abort = Button(page, abortName, 4080);
        row->addWidget(retry);
        row->addStretch();
        row->addWidget(abort);
        pv->addLayout(row);
        pcntFtpClient->addTab(page, QString());
        connect(abort, &QPushButton::clicked, this, &FtpClientWindow::AbortClick);
        return pv;
    };
    // The order in which tabs are added fixes their indices, from 0 for uploads to 5 for the
    // settings. The Tab values, the keys F5 to F10 and m_focusOf all count on it, so a new tab
    // must not be put in between without adapting them.
    filePage("tabUpload", 4001, lstUpload, "lstUpload", 6, btnRetryPut, "btnRetryPut", 4001, btnAbortHoch,
             "btnAbortHoch");
    filePage("tabDownload", 4002, lstDownload, "lstDownload", 4, btnRetryGet, "btnRetryGet", 4002,
             btnAbortRunter, "btnAbortRunter");
    QVBoxLayout *listPage = filePage("tabListe", 4076, lstListe, "lstListe", 6, btnRetryList, "btnRetryList",
                                     4002, btnAbortListe, "btnAbortListe");
    filePage("tabDelete", 4070, lstDelete, "lstDelete", 6, btnRetryDel, "btnRetryDel", 4071, btnAbortDel,
             "btnAbortDel");
    // The run buttons carry the run's name only ("&Upload", "&Download").
    for (QPushButton *b : {btnRetryPut, btnRetryGet, btnRetryList})
        setTag(b, 0);
    auto *last = new QHBoxLayout;
    auto *lastCaption = new QLabel(this);
    setTag(lastCaption, 1850);
    lblLetzteSuche = new QLabel(this);
    lblLetzteSuche->setObjectName(QStringLiteral("lblLetzteSuche"));
    last->addWidget(lastCaption);
    last->addWidget(lblLetzteSuche, 1);
    // Position 1 lies between the list at 0 and the row of buttons.
    listPage->insertLayout(1, last);
    lstListe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstListe->setContextMenuPolicy(Qt::CustomContextMenu);
    popupListe = new QMenu(this);
    mnuDateiLoeschen = popupListe->addAction(QString());
    mnuDateiLoeschen->setObjectName(QStringLiteral("mnuDateiLoeschen"));
    setTag(mnuDateiLoeschen, 1115);
    if (iconsWindow)
        mnuDateiLoeschen->setIcon(iconsWindow->icon(QStringLiteral("imgDelete")));
    // The point comes in coordinates of the viewport, not of the list with its header, and must be
    // mapped from there. Without a selection the menu opens with its entry disabled.
    connect(lstListe, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        mnuDateiLoeschen->setEnabled(!lstListe->selectedItems().isEmpty());
        popupListe->popup(lstListe->viewport()->mapToGlobal(p));
    });
    connect(mnuDateiLoeschen, &QAction::triggered, this, &FtpClientWindow::mnuDateiLoeschenClick);

    pcntFtpClient->addTab(buildLogTab(), QString());

    auto *settings = new QWidget(pcntFtpClient);
    settings->setObjectName(QStringLiteral("tabSettings"));
    setTag(settings, 4004);
    auto *sv = new QVBoxLayout(settings);
    pcntFtpServer = new QTabWidget(settings);
    pcntFtpServer->setObjectName(QStringLiteral("pcntFtpServer"));
    for (int i = 0; i < 5; ++i)
        pcntFtpServer->addTab(buildServerTab(i), QString());
    pcntFtpServer->addTab(buildProxyTab(), QString());
    sv->addWidget(pcntFtpServer, 1);
    cbxClose = new QCheckBox(settings);
    cbxClose->setObjectName(QStringLiteral("cbxClose"));
    setTag(cbxClose, 4125);
    sv->addWidget(cbxClose);
    auto *closeRow = new QHBoxLayout;
    edtClose = new QSpinBox(settings);
    edtClose->setObjectName(QStringLiteral("edtClose"));
    // Seconds until the window closes itself after a run; finishRun turns 0 into half a second.
    edtClose->setRange(0, 60);
    edtClose->setValue(10);
    auto *closeLabel = new QLabel(settings);
    setTag(closeLabel, 4126);
    closeLabel->setBuddy(edtClose);
    closeRow->addWidget(edtClose);
    closeRow->addWidget(closeLabel, 1);
    sv->addLayout(closeRow);
    pcntFtpClient->addTab(settings, QString());

    // Each tab gives the focus back to the control that had it when the tab was left.
    connect(pcntFtpClient, &QTabWidget::currentChanged, this, [this](int) {
        // Any change of tab, by hand or by ShowTab, cancels a planned close.
        if (timClose)
            timClose->stop();
        if (QWidget *f = m_focusOf[size_t(pcntFtpClient->currentIndex())])
            f->setFocus();
    });
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Remember the focused control of the tab it lies on.
        const int tab = pcntFtpClient->currentIndex();
        // Focus on the tab bar or in another window is not remembered, as those widgets do not lie
        // on the current page.
        if (now && tab >= 0 && pcntFtpClient->widget(tab)->isAncestorOf(now))
            m_focusOf[size_t(tab)] = now;
    });

    // The three start timers repeat until startTimerTick stops them, so the interval is both the
    // delay before a run and the pause between two tries while another run is busy.
    timUploadStart = new QTimer(this);
    timUploadStart->setObjectName(QStringLiteral("timUploadStart"));
    timUploadStart->setInterval(100);
    timDownloadStart = new QTimer(this);
    timDownloadStart->setObjectName(QStringLiteral("timDownloadStart"));
    timDownloadStart->setInterval(200);
    timDeleteStart = new QTimer(this);
    timDeleteStart->setObjectName(QStringLiteral("timDeleteStart"));
    timDeleteStart->setInterval(100);
    timClose = new QTimer(this);
    timClose->setObjectName(QStringLiteral("timClose"));
    timClose->setSingleShot(true);
    connect(timClose, &QTimer::timeout, this, [this] {
        // Without this a waiting start timer could still tick while the window is closing.
        for (QTimer *t : {timUploadStart, timDownloadStart, timDeleteStart})
            t->stop();
        close();
    });

    connect(timUploadStart, &QTimer::timeout, this, [this] {
        startTimerTick(timUploadStart, TabUpload, [this] {
            Uploading = true;
            // An abort of an earlier run must not end this one at once.
            Aborted = false;
            btnRetryPut->setEnabled(false);
            setTestButtons(false);
            // The rows are copied here, on the window's thread, because the worker may not read
            // the list.
            QList<FtpFileRow> work = rows(lstUpload);
            // Shared by both functions below: the worker fills it, and the done function reads it
            // only after the thread has ended, so no lock is needed.
            auto result = std::make_shared<QList<FtpFileRow>>();
            // The comma first copies the rows into the result, then the run changes them in place.
            runInWorker([work, result](FtpRuns &r) { *result = work, r.UploadRun(*result); },
                        [this, result] {
                            setRows(lstUpload, *result);
                            btnRetryGet->setEnabled(true);
                            btnRetryList->setEnabled(true);
                            setTestButtons(true);
                            Uploading = false;
                            // Works on the rows just put back, so it has to follow setRows.
                            removeFinished(lstUpload, btnRetryPut);
                            finishRun(4026, TabUpload);
                        });
        });
    });
    connect(timDownloadStart, &QTimer::timeout, this, [this] {
        // The timer's tag tells which button asked: 1, set by StartDownload, shows the list tab,
        // and 0 the download tab. The run itself is the same.
        startTimerTick(timDownloadStart, tagOf(timDownloadStart) == 1 ? TabList : TabDownload, [this] {
            Downloading = true;
            Aborted = false;
            btnRetryGet->setEnabled(false);
            btnRetryList->setEnabled(false);
            setTestButtons(false);
            lstListe->clear();
            auto result = std::make_shared<QList<FtpFileRow>>();
            auto fetched = std::make_shared<int>(0);
            runInWorker([result, fetched](FtpRuns &r) { *fetched = r.DownloadRun(*result); },
                        [this, result, fetched] {
                            setRows(lstListe, *result);
                            lstListe->sortItems(0, Qt::AscendingOrder);
                            for (int c = 0; c < lstListe->columnCount(); ++c) {
                                lstListe->resizeColumnToContents(c);
                                // A column with little or no content would shrink until its
                                // heading is cut off; below 50 pixels it gets the width the
                                // heading needs.
                                if (lstListe->columnWidth(c) < 50)
                                    lstListe->setColumnWidth(c, lstListe->header()->sectionSizeHint(c));
                            }
                            lblLetzteSuche->setText(FormatDateTime(QStringLiteral("c"), Now()));
                            btnRetryGet->setEnabled(true);
                            btnRetryList->setEnabled(true);
                            setTestButtons(true);
                            // One hour after the end of this run: a run that ends about 14:07 sets
                            // about 15:07. It must be set before the log row below that shows it.
                            NextAbsenceSync = RoundToMinute(Now() + EncodeTime(1, 0, 0));
                            Downloading = false;
                            // Called only when the run fetched something, and after Downloading is
                            // cleared, so the callback finds the run ended.
                            if (*fetched > 0 && OnFilesDownloaded)
                                OnFilesDownloaded();
                            // A window opened only for a background run closes itself half a
                            // second later. A visible one stays open after a download, whatever
                            // cbxClose says.
                            if (!isVisible()) {
                                timClose->start(500);
                                return;
                            }
                            AddLog(4048, QString(), LogKind::Information);
                            if (PublishingByFtp())
                                AddLog(4014, FormatDateTime(QStringLiteral("c"), NextAbsenceSync),
                                       LogKind::Information);
                        });
        });
    });
    // Follows the pattern of the upload: copy the rows, run, put them back, keep the unfinished
    // ones.
    connect(timDeleteStart, &QTimer::timeout, this, [this] {
        startTimerTick(timDeleteStart, TabDelete, [this] {
            Deleting = true;
            Aborted = false;
            btnRetryDel->setEnabled(false);
            setTestButtons(false);
            QList<FtpFileRow> work = rows(lstDelete);
            auto result = std::make_shared<QList<FtpFileRow>>();
            runInWorker([work, result](FtpRuns &r) { *result = work, r.DeleteRun(*result); },
                        [this, result] {
                            setRows(lstDelete, *result);
                            setTestButtons(true);
                            Deleting = false;
                            removeFinished(lstDelete, btnRetryDel);
                            finishRun(4075, TabDelete);
                        });
        });
    });
    connect(btnRetryPut, &QPushButton::clicked, this, [this] { timUploadStart->start(); });
    connect(btnRetryGet, &QPushButton::clicked, this, [this] {
        // Must be set before the timer starts, as an earlier StartDownload may have left the tag
        // at 1.
        setTag(timDownloadStart, 0);
        timClose->stop();
        timDownloadStart->start();
    });
    connect(btnRetryList, &QPushButton::clicked, this, &FtpClientWindow::StartDownload);
    connect(btnRetryDel, &QPushButton::clicked, this, [this] { timDeleteStart->start(); });
    // No rows are left to retry yet; removeFinished enables these buttons when a run leaves some.
    btnRetryPut->setEnabled(false);
    btnRetryDel->setEnabled(false);

    // Each entry is an object name and a property. Five servers with eight entries each, two for
    // closing, one for the proxy type and six for the proxy edits make 49. The passwords are
    // stored scrambled, as that is what their edits hold.
    QStringList props{QStringLiteral("cbxClose.Checked"), QStringLiteral("edtClose.Value")};
    for (int i = 1; i <= 5; ++i) {
        for (const char *c : {"Aktiv", "Passive", "Proxy"})
            props << QStringLiteral("cbxFtp%1%2.Checked").arg(i).arg(QLatin1String(c));
        for (const char *e : {"Host", "Port", "User", "Pw", "Dir"})
            props << QStringLiteral("edtFtp%1%2.Text").arg(i).arg(QLatin1String(e));
    }
    props << QStringLiteral("grpType.ItemIndex");
    for (const char *e : {"ProxyServer", "ProxyPort", "SocksServer", "SocksPort", "SocksUser", "SocksPw"})
        props << QStringLiteral("edt%1.Text").arg(QLatin1String(e));
    m_storage = new TFormStorage(this, QStringLiteral("FormStorageFtp"), QStringLiteral("FTP-Client"), props);
    m_storage->StorePosition = false;
    RestoreFormStorageFromIni(m_storage, QString());
    TranslateForm(this);
    // Comes after TranslateForm and sets what has no tag of its own: headings, proxy types and the
    // captions of the run buttons, whose tag is 0.
    ReloadTexts();
    setConnected(false, QString());
    ShowServerTab(0);
    // Runs the same code as a click by the user: zero counters, "0/0" as row label and, when
    // publishing by FTP, the next run in the info line.
    btnLogClear->click();
    ApplyFont(font());
}

FtpClientWindow::~FtpClientWindow()
{
    // The base class hides the window after this part of it is gone.
    disconnect(m_focusWatch);
    // Covers a window that is deleted without being closed. The queued finished handler, which
    // would free the thread object, no longer runs once the window is gone, so the object is
    // deleted here after the wait.
    Aborted = true;
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

QWidget *FtpClientWindow::buildLogTab()
{
    auto *page = new QWidget(pcntFtpClient);
    page->setObjectName(QStringLiteral("tabLog"));
    setTag(page, 4003);
    auto *v = new QVBoxLayout(page);
    lstLog = List(page, "lstLog", 2);
    lstLog->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    v->addWidget(lstLog, 1);
    auto *row = new QHBoxLayout;
    // Each button jumps to the next row of its kind; the kind is captured by value, the two
    // references only fill the members.
    auto kindButton = [&](QPushButton *&b, const char *name, QLabel *&counter, const char *counterName,
                          LogKind kind) {
        b = new QPushButton(page);
        b->setObjectName(QLatin1String(name));
        b->setIcon(KindIcon(kind));
        counter = new QLabel(QStringLiteral("0"), page);
        counter->setObjectName(QLatin1String(counterName));
        row->addWidget(b);
        row->addWidget(counter);
        connect(b, &QPushButton::clicked, this, [this, kind] { selectNextOfKind(kind); });
    };
    kindButton(btnError, "btnError", lblError, "lblError", LogKind::Error);
    kindButton(btnWarn, "btnWarn", lblWarn, "lblWarn", LogKind::Warning);
    kindButton(btnFrage, "btnFrage", lblFrage, "lblFrage", LogKind::Step);
    kindButton(btnInfo, "btnInfo", lblInfo, "lblInfo", LogKind::Information);
    lblZeile = new QLabel(QStringLiteral("0/0"), page);
    lblZeile->setObjectName(QStringLiteral("lblZeile"));
    row->addWidget(lblZeile);
    row->addStretch();
    btnLogClear = Button(page, "btnLogClear", 1115);
    btnLogCopy = Button(page, "btnLogCopy", 1111);
    row->addWidget(btnLogClear);
    row->addWidget(btnLogCopy);
    v->addLayout(row);
    connect(btnLogClear, &QPushButton::clicked, this, [this] {
        lstLog->clear();
        Counters.fill(0);
        updateCounters();
        updateRowLabel();
        if (PublishingByFtp())
            lblInfoText->setText(Format(text(4014), {FormatDateTime(QStringLiteral("c"), NextAbsenceSync)}));
    });
    connect(btnLogCopy, &QPushButton::clicked, this, [this] { CopyListViewAsText(*lstLog); });
    connect(lstLog, &QTreeWidget::itemSelectionChanged, this, &FtpClientWindow::updateRowLabel);
    // The filter handles the copy key and the row label; see eventFilter.
    lstLog->installEventFilter(this);
    return page;
}

// Can be called again after a change of language: it reads all texts anew and changes no setting
// or list row.
void FtpClientWindow::ReloadTexts()
{
    // Text 4081 heads the file name, 4082 to 4086 head the five server columns.
    QStringList fileHeads{text(4081)};
    for (int i = 0; i < 5; ++i)
        fileHeads << text(4082 + i);
    for (QTreeWidget *l : {lstUpload, lstListe, lstDelete})
        l->setHeaderLabels(fileHeads);
    lstDownload->setHeaderLabels({text(4091), text(4092), text(4093), text(4094)});
    lstLog->setHeaderLabels({text(4100), text(4101)});
    grpType->setItems({text(4119), text(4120), text(4121), text(4122)});
    // Keeps the part before the first blank and makes its first letter the shortcut: "Upload (F5)"
    // would become "&Upload".
    btnRetryPut->setText(text(4001).section(u' ', 0, 0).prepend(u'&'));
    btnRetryGet->setText(text(4002).section(u' ', 0, 0).prepend(u'&'));
    btnRetryList->setText(btnRetryGet->text());
    // The state is read from the property that setConnected keeps, so new texts do not change what
    // is shown as connected.
    lblConnect->setText(text(spConnect->property("on").toBool() ? 4012 : 4011));
    setWindowTitle(text(FtpWindowTag));
}

void FtpClientWindow::ApplyFont(const QFont &f)
{
    setFont(f);
    QFont bold = f;
    // Set after setFont, because the label would otherwise just take over the window's font.
    bold.setBold(true);
    lblInfos->setFont(bold);
}

// ---- lists ---------------------------------------------------------------------------------

QList<FtpFileRow> FtpClientWindow::rows(const QTreeWidget *list) const
{
    // Column 0 holds the file name, columns 1 to 5 belong to the servers 0 to 4, hence the c + 1.
    // setRows writes the same layout back.
    QList<FtpFileRow> out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *it = list->topLevelItem(r);
        FtpFileRow row{it->text(0), {}};
        for (int c = 0; c < 5; ++c)
            row.cols[size_t(c)] = it->text(c + 1);
        out << row;
    }
    return out;
}

// Replaces the whole list, so selection and item pointers from before are lost.
void FtpClientWindow::setRows(QTreeWidget *list, const QList<FtpFileRow> &rows)
{
    list->clear();
    for (const FtpFileRow &row : rows) {
        auto *it = new QTreeWidgetItem(list);
        it->setText(0, row.name);
        for (int c = 0; c < 5; ++c)
            it->setText(c + 1, row.cols[size_t(c)]);
    }
    list->resizeColumnToContents(0);
}

// A row counts as finished when all five server columns are empty. A file with one entry left, say
// "x" for server 3, stays for another try. The run has disabled the button, and it stays so when
// nothing is left.
void FtpClientWindow::removeFinished(QTreeWidget *list, QPushButton *button)
{
    QList<FtpFileRow> keep;
    for (const FtpFileRow &row : rows(list))
        if (std::any_of(row.cols.begin(), row.cols.end(), [](const QString &c) { return !c.isEmpty(); }))
            keep << row;
    setRows(list, keep);
    if (!keep.isEmpty())
        button->setEnabled(true);
}

void FtpClientWindow::StartUpload(const QString &fileName)
{
    FtpFileRow row{fileName, {}};
    // Marks the servers that are active now: with servers 1 and 3 active the columns read "x",
    // empty, "x", empty, empty. A later change of the check boxes does not alter the row.
    for (int i = 0; i < 5; ++i)
        row.cols[size_t(i)] = cbxAktiv[i]->isChecked() ? QStringLiteral("x") : QString();
    QList<FtpFileRow> all = rows(lstUpload);
    all << row;
    setRows(lstUpload, all);
    // Starting a running timer begins its interval anew, so files added in quick succession go
    // into one run.
    timUploadStart->start();
    timClose->stop();
}

void FtpClientWindow::StartDelete(const QString &fileName)
{
    ShowTab(TabDelete);
    FtpFileRow row{fileName, {}};
    for (int i = 0; i < 5; ++i)
        row.cols[size_t(i)] = cbxAktiv[i]->isChecked() ? QStringLiteral("x") : QString();
    QList<FtpFileRow> all = rows(lstDelete);
    all << row;
    setRows(lstDelete, all);
    timDeleteStart->start();
}

void FtpClientWindow::StartDownload()
{
    // A close planned by an earlier run could otherwise come before the first tick, 200 ms from
    // now.
    timClose->stop();
    btnRetryGet->setEnabled(false);
    btnRetryList->setEnabled(false);
    setTag(timDownloadStart, 1);
    timDownloadStart->start();
}

void FtpClientWindow::mnuDateiLoeschenClick()
{
    QList<FtpFileRow> all = rows(lstDelete);
    for (QTreeWidgetItem *it : lstListe->selectedItems()) {
        FtpFileRow row{it->text(0), {}};
        // Only servers whose column shows something for this file are marked, whether they are
        // active or not: an entry in the column of server 2 alone gives "x" there and nowhere
        // else.
        for (int c = 0; c < 5; ++c)
            row.cols[size_t(c)] = it->text(c + 1).isEmpty() ? QString() : QStringLiteral("x");
        all << row;
    }
    setRows(lstDelete, all);
    ShowTab(TabDelete);
    timDeleteStart->start();
}

// ---- runs ----------------------------------------------------------------------------------

QString FtpClientWindow::RemoteDir(int index)
{
    // The :: picks the free function of the same name. Its result goes back into the edit, so the
    // page shows the directory the run really uses.
    const QString dir = ::RemoteDir(edtDir[index]->text());
    edtDir[index]->setText(dir);
    return dir;
}

// Takes a copy of all settings on the window's thread, as the worker may not read widgets. Changes
// made on the pages during a run therefore count from the next run on.
FtpRunSetup FtpClientWindow::runSetup()
{
    FtpRunSetup s;
    for (int i = 0; i < 5; ++i) {
        FtpServerSettings &srv = s.servers[size_t(i)];
        srv.active = cbxAktiv[i]->isChecked();
        srv.passive = cbxPassive[i]->isChecked();
        srv.proxy = cbxProxy[i]->isChecked();
        srv.host = edtHost[i]->text();
        srv.port = edtPort[i]->text();
        srv.user = edtUser[i]->text();
        srv.password = Password(i);
        srv.dir = RemoteDir(i);
    }
    s.proxy.type = grpType->itemIndex();
    s.proxy.proxyServer = edtProxyServer->text();
    s.proxy.proxyPort = edtProxyPort->text();
    s.proxy.socksServer = edtSocksServer->text();
    s.proxy.socksPort = edtSocksPort->text();
    s.proxy.socksUser = edtSocksUser->text();
    s.proxy.socksPassword = Password(5);
    s.absenceDir = UserDir + QStringLiteral("Abwesenheit/");
    s.ownUserId = UserId;
    s.userSection = UserSection;
    s.now = [] { return Now(); };
    // The session is created later, when the run asks for one; the lambda carries its own copy of
    // the path.
    const QString ca = CaFile;
    s.newSession = [ca] { return CreateFtpSession(ca); };
    // The one thing not copied: through this pointer an abort reaches a run in progress. It stays
    // valid because the window waits for the worker before it goes.
    s.aborted = &Aborted;
    return s;
}

// Runs work on a new thread and afterwards done on the window's thread. The caller must make sure
// that m_worker is null, or the pointer to a running thread would be overwritten.
void FtpClientWindow::runInWorker(const std::function<void(FtpRuns &)> &work,
                                  const std::function<void()> &done)
{
    // Held by both lambdas, so the host lives until the finished handler has run.
    auto host = std::make_shared<PostingHost>(this);
    FtpRunSetup setup = runSetup();
    m_worker = QThread::create([host, setup, work] {
        FtpRuns runs(*host, setup);
        work(runs);
    });
    connect(m_worker, &QThread::finished, this, [this, host, done] {
        // The thread object is freed by the event loop and not deleted inside its own signal.
        m_worker->deleteLater();
        m_worker = nullptr;
        // The worker's last log rows are queued before this: let them land first.
        QMetaObject::invokeMethod(
            this, [done] { done(); }, Qt::QueuedConnection);
    });
    m_worker->start();
}

// Called on every tick of a start timer. While something runs, the timer is left on and the next
// tick tries again; once the way is free it is stopped first, so a run starts once per request.
void FtpClientWindow::startTimerTick(QTimer *timer, Tab tab, const std::function<void()> &run)
{
    timClose->stop();
    if (Busy() || m_worker || Terminating || Stage > 2)
        return; // ticks again
    timer->stop();
    ShowTab(tab);
    run();
}

void FtpClientWindow::TestServer(int index)
{
    // Unlike the timed runs a test does not wait: a click during another run is dropped.
    if (Busy() || m_worker)
        return;
    Testing = true;
    Aborted = false;
    setTestButtons(false);
    auto passed = std::make_shared<bool>(false);
    // Taken now, so that the result names the host that was tested even if the edit has changed
    // since.
    const QString host = edtHost[index]->text();
    runInWorker([index, passed](FtpRuns &r) { *passed = r.TestServer(index); },
                [this, passed, host] {
                    // No message box for a window that is already closing. While the box is open,
                    // Testing remains set and the test buttons stay disabled.
                    if (Stage <= 2)
                        showTestResult(*passed, host);
                    AddLog(4064, QString(), LogKind::Information);
                    setTestButtons(true);
                    Testing = false;
                });
}

void FtpClientWindow::AbortClick()
{
    // Only raises the flag; the worker notices it and ends on its own, and the done function then
    // cleans up as after any run. The log gets a row only if a connection was open.
    Aborted = true;
    if (spConnect->property("on").toBool())
        AddLog(4052, QString(), LogKind::Error);
}

// Ends an upload or deletion: a hidden window closes, a visible one closes after the set time if
// nothing failed, and otherwise the log comes to the front.
void FtpClientWindow::finishRun(int endText, Tab tab)
{
    if (!isVisible()) {
        timClose->start(500);
        return;
    }
    AddLog(endText, QString(), LogKind::Information);
    if (PublishingByFtp())
        AddLog(4014, FormatDateTime(QStringLiteral("c"), NextAbsenceSync), LogKind::Information);
    // The counter runs since the log was last cleared, so an error of an earlier run also keeps
    // the window open.
    if (cbxClose->isChecked() && Counters[size_t(LogKind::Error)] == 0) {
        // Closes only if the run's own tab is still in front. A value of 10 gives 10000 ms.
        if (pcntFtpClient->currentIndex() == tab)
            timClose->start(edtClose->value() > 0 ? edtClose->value() * 1000 : 500);
        return;
    }
    if (isMinimized())
        showNormal();
    ShowTab(TabLog);
}

void FtpClientWindow::setTestButtons(bool enabled)
{
    for (QPushButton *b : btnTest)
        b->setEnabled(enabled);
}

void FtpClientWindow::setConnected(bool connected, const QString &)
{
    // The property is the record of the state that ReloadTexts and AbortClick read; the colour and
    // the text only show it.
    spConnect->setProperty("on", connected);
    spConnect->setStyleSheet(connected ? QStringLiteral("background:#00FF00;")
                                       : QStringLiteral("background:red;"));
    lblConnect->setText(text(connected ? 4012 : 4011));
    // Losing the connection does not enable the retry buttons, which removeFinished does after the
    // run. The test buttons come back here only when nothing is running; otherwise the done
    // function enables them.
    if (connected) {
        btnRetryPut->setEnabled(false);
        btnRetryDel->setEnabled(false);
        setTestButtons(false);
    } else if (!Busy()) {
        setTestButtons(true);
    }
}

// ---- log -----------------------------------------------------------------------------------

void FtpClientWindow::AddLog(int textId, const QString &arg, LogKind kind)
{
    // Messages still queued when the window closes are dropped here.
    if (Stage > 2)
        return;
    const QString info = Format(text(textId), {arg});
    lblInfoText->setText(info);
    setTag(lblInfoText, textId);
    auto *it = new QTreeWidgetItem(lstLog);
    // In this format "nn" stands for the minutes.
    it->setText(0, FormatDateTime(DateFormat + QStringLiteral(" hh:nn:ss"), Now()));
    it->setText(1, info);
    it->setIcon(0, KindIcon(kind));
    // Keeps the kind with the row, where selectNextOfKind looks for it.
    it->setData(0, Qt::UserRole, int(kind));
    ++Counters[size_t(kind)];
    // takeTopLevelItem hands the row over, so it has to be deleted here. The new row is the last
    // one and is never hit.
    while (lstLog->topLevelItemCount() > MaxLogRows)
        delete lstLog->takeTopLevelItem(0);
    lstLog->setCurrentItem(it);
    lstLog->scrollToItem(it);
    updateCounters();
    updateRowLabel();
}

void FtpClientWindow::updateCounters()
{
    // In the order of the LogKind values, because k indexes both this table and Counters.
    const std::pair<QLabel *, QPushButton *> shown[4] = {
        {lblWarn, btnWarn}, {lblError, btnError}, {lblInfo, btnInfo}, {lblFrage, btnFrage}};
    for (int k = 0; k < 4; ++k) {
        shown[k].first->setText(QString::number(Counters[size_t(k)]));
        shown[k].second->setEnabled(Counters[size_t(k)] != 0);
    }
}

void FtpClientWindow::updateRowLabel()
{
    QTreeWidgetItem *current = lstLog->currentItem();
    // Counts from 1: the third of 12 rows gives "3/12". A current row that is not selected counts
    // as none and gives "0/12".
    const int row = current && current->isSelected() ? lstLog->indexOfTopLevelItem(current) + 1 : 0;
    lblZeile->setText(QStringLiteral("%1/%2").arg(row).arg(lstLog->topLevelItemCount()));
}

void FtpClientWindow::selectNextOfKind(LogKind kind)
{
    const int n = lstLog->topLevelItemCount();
    if (n == 0)
        return;
    QTreeWidgetItem *current = lstLog->currentItem();
    // Without a selection the search starts from the first row, which is then itself looked at
    // last.
    if (!current || !current->isSelected())
        lstLog->setCurrentItem(current = lstLog->topLevelItem(0));
    const int from = lstLog->indexOfTopLevelItem(current);
    // Goes once round the list and ends at the start row: with 5 rows and from = 3 it looks at 4,
    // 0, 1, 2, 3. If only the start row has the kind, it stays selected.
    for (int k = 1; k <= n; ++k) {
        QTreeWidgetItem *it = lstLog->topLevelItem((from + k) % n);
        if (it->data(0, Qt::UserRole).toInt() == int(kind)) {
            lstLog->setCurrentItem(it);
            lstLog->scrollToItem(it);
            break;
        }
    }
    updateRowLabel();
}

// ---- tabs, keys, life ----------------------------------------------------------------------

void FtpClientWindow::ShowTab(Tab tab)
{
    if (pcntFtpClient->currentIndex() != tab)
        pcntFtpClient->setCurrentIndex(tab);
}

void FtpClientWindow::ShowServerTab(int index)
{
    // Indices 0 to 4 are the servers, 5 is the proxy page.
    if (pcntFtpServer->currentIndex() != index)
        pcntFtpServer->setCurrentIndex(index);
}

bool FtpClientWindow::eventFilter(QObject *o, QEvent *e)
{
    if (o == lstLog && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->matches(QKeySequence::Copy)) {
            CopyListViewAsText(*lstLog);
            // The event ends here, or the list would go on to copy by its own rule and replace the
            // clipboard text.
            return true;
        }
        // The list handles the key only after this filter returns, so the label is updated from
        // the event loop, when the current row has moved.
        QTimer::singleShot(0, this, &FtpClientWindow::updateRowLabel);
    }
    return QWidget::eventFilter(o, e);
}

void FtpClientWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() == Qt::NoModifier && e->key() >= Qt::Key_F5 && e->key() <= Qt::Key_F10) {
        // The key codes follow each other, so F5 gives tab 0, F7 tab 2 and F10 tab 5.
        ShowTab(Tab(e->key() - Qt::Key_F5));
        return;
    }
    // Alt+1 to Alt+5 and Alt+O work only on the settings tab; elsewhere they go on to the base
    // class.
    if (e->modifiers() == Qt::AltModifier && pcntFtpClient->currentIndex() == TabSettings) {
        if (e->key() >= Qt::Key_1 && e->key() <= Qt::Key_5) {
            ShowServerTab(e->key() - Qt::Key_1);
            return;
        }
        if (e->key() == Qt::Key_O) {
            ShowServerTab(5);
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void FtpClientWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (selectorWindow)
        selectorWindow->RegisterWindow(FtpWindowTag);
}

void FtpClientWindow::hideEvent(QHideEvent *e)
{
    // A spontaneous event comes from the window system, for example on minimizing; the window then
    // stays registered and can still be chosen.
    if (selectorWindow && !e->spontaneous())
        selectorWindow->UnregisterWindow(FtpWindowTag);
    QWidget::hideEvent(e);
}

void FtpClientWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // ActivationChange comes on losing the focus as well, so isActiveWindow() picks out the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && selectorWindow)
        selectorWindow->MoveWindowToTop(FtpWindowTag);
}

void FtpClientWindow::closeEvent(QCloseEvent *e)
{
    // The worker is told to stop and waited for: libcurl asks the abort request at least
    // once a second, so no request outlives the window.
    Aborted = true;
    // Blocks the window's thread. This cannot deadlock, because the worker only queues its
    // messages and never waits for the window to take them.
    if (m_worker)
        m_worker->wait();
    SaveFormStorageToIni(m_storage, QString());
    // From now on no start timer begins a run, AddLog ignores late messages and a finished test
    // shows no box.
    Stage = 3;
    if (selectorWindow)
        selectorWindow->UnregisterWindow(FtpWindowTag);
    QWidget::closeEvent(e);
}

// Returns the one window, creating it if needed, or null while the program is ending, which
// callers must check. With show false a new window stays hidden and can do its run in the
// background. A negative tab leaves the current one, which is the settings tab in a new window.
FtpClientWindow *OpenFtpClient(bool show, int tab)
{
    if (Terminating)
        return nullptr;
    if (!ftpClientWindow) {
        ftpClientWindow = new FtpClientWindow();
        ftpClientWindow->ShowTab(FtpClientWindow::TabSettings);
    }
    FtpClientWindow *w = ftpClientWindow;
    if (tab >= 0)
        w->ShowTab(FtpClientWindow::Tab(tab));
    if (show) {
        // show() alone would leave a minimized window minimized.
        if (w->isMinimized())
            w->showNormal();
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}
