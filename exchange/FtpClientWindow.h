#pragma once
// The FTP client window: five servers and a proxy/SOCKS connection, the lists of the three
// runs over them (upload, download, delete), the log and the server test. The runs work on
// a worker thread (FtpRuns); the window takes their log rows and results.

#include <QPointer>
#include <QThread>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>

#include "exchange/FtpExchange.h"

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TFormStorage;
class TRadioGroup;

class FtpClientWindow : public QWidget
{
    Q_OBJECT
public:
    enum Tab { TabUpload, TabDownload, TabList, TabDelete, TabLog, TabSettings };

    explicit FtpClientWindow(QWidget *parent = nullptr);
    ~FtpClientWindow() override;

    // Queues an absence file (name without folder) for the active servers and starts the
    // upload timer.
    void StartUpload(const QString &fileName);
    // Queues a withdrawn file for deletion on the active servers and starts the delete timer.
    void StartDelete(const QString &fileName);
    // Starts the download run (the list tab shows).
    void StartDownload();
    // Runs the server test of server index (0-based); ignored while a run is in progress.
    void TestServer(int index);
    void AbortClick();

    void AddLog(int textId, const QString &arg, LogKind kind);
    void ShowTab(Tab tab);
    void ShowServerTab(int index);
    // The remote directory of server index, written back into its edit.
    QString RemoteDir(int index);
    void ReloadTexts();
    void ApplyFont(const QFont &font);
    // The connection state shown in the top panel.
    void setConnected(bool connected, const QString &host);
    bool Busy() const { return Uploading || Downloading || Deleting || Testing; }

    // The password of a server (0-4) or of the SOCKS proxy (5) in plain text, and setting it
    // (the edit keeps only its stored form).
    QString Password(int index) const;
    void SetPassword(int index, const QString &plain);

    // The certificates trusted for TLS ("" = the system's); tests point it at their own.
    static inline QString CaFile;
    // Called after a download run fetched files (the absence calendar refreshes).
    static inline std::function<void()> OnFilesDownloaded;

    bool Uploading = false, Downloading = false, Deleting = false, Testing = false;
    std::atomic<bool> Aborted{false};
    int Stage = 0;
    std::array<int, 4> Counters{}; // by LogKind

    QTabWidget *pcntFtpClient = nullptr, *pcntFtpServer = nullptr;
    QTreeWidget *lstUpload = nullptr, *lstDownload = nullptr, *lstListe = nullptr, *lstDelete = nullptr,
                *lstLog = nullptr;
    QPushButton *btnRetryPut = nullptr, *btnRetryGet = nullptr, *btnRetryList = nullptr,
                *btnRetryDel = nullptr;
    QPushButton *btnAbortHoch = nullptr, *btnAbortRunter = nullptr, *btnAbortListe = nullptr,
                *btnAbortDel = nullptr;
    QPushButton *btnError = nullptr, *btnWarn = nullptr, *btnFrage = nullptr, *btnInfo = nullptr,
                *btnLogClear = nullptr, *btnLogCopy = nullptr;
    QLabel *lblError = nullptr, *lblWarn = nullptr, *lblFrage = nullptr, *lblInfo = nullptr,
           *lblZeile = nullptr;
    QLabel *spConnect = nullptr, *lblConnect = nullptr, *lblInfos = nullptr, *lblInfoText = nullptr,
           *lblLetzteSuche = nullptr;
    QMenu *popupListe = nullptr;
    QAction *mnuDateiLoeschen = nullptr;
    std::array<QCheckBox *, 5> cbxAktiv{}, cbxPassive{}, cbxProxy{};
    std::array<QLineEdit *, 5> edtHost{}, edtPort{}, edtUser{}, edtPw{}, edtDir{};
    std::array<QPushButton *, 5> btnPw{}, btnTest{};
    TRadioGroup *grpType = nullptr;
    QLineEdit *edtProxyServer = nullptr, *edtProxyPort = nullptr, *edtSocksServer = nullptr,
              *edtSocksPort = nullptr, *edtSocksUser = nullptr, *edtSocksPw = nullptr;
    QPushButton *btnSocksPw = nullptr;
    QCheckBox *cbxClose = nullptr;
    QSpinBox *edtClose = nullptr;
    QTimer *timUploadStart = nullptr, *timDownloadStart = nullptr, *timDeleteStart = nullptr,
           *timClose = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *buildServerTab(int i);
    QWidget *buildProxyTab();
    QWidget *buildLogTab();
    void startTimerTick(QTimer *timer, Tab tab, const std::function<void()> &run);
    FtpRunSetup runSetup();
    // Runs work on a worker thread; done runs on the main thread afterwards.
    void runInWorker(const std::function<void(FtpRuns &)> &work, const std::function<void()> &done);
    void setTestButtons(bool enabled);
    void finishRun(int endText, Tab tab);
    void selectNextOfKind(LogKind kind);
    void updateRowLabel();
    void updateCounters();
    void removeFinished(QTreeWidget *list, QPushButton *button);
    void mnuDateiLoeschenClick();
    void askPassword(int index);
    // The message box after a server test: "Log anzeigen" shows the log tab.
    void showTestResult(bool passed, const QString &host);

    QList<FtpFileRow> rows(const QTreeWidget *list) const;
    void setRows(QTreeWidget *list, const QList<FtpFileRow> &rows);

    TFormStorage *m_storage = nullptr;
    QThread *m_worker = nullptr;
    std::array<QWidget *, 6> m_focusOf{};
    QMetaObject::Connection m_focusWatch;
    QPointer<QDialog> m_pwDialog;
};

inline QPointer<FtpClientWindow> ftpClientWindow;

// The window, made when missing (on its settings tab). show: shown (restored from
// minimised) and in front; tab (a FtpClientWindow::Tab) is shown when given.
FtpClientWindow *OpenFtpClient(bool show, int tab = -1);
