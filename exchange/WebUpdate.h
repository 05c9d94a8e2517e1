#pragma once
// The update window: asks the update server whether a newer version exists, shows its
// notes, downloads the package, verifies it against the digest of the version file and,
// after the user agreed, hands it to the desktop's installer. Creating the window starts
// the check, so the clock window can create it hidden and show it only when something was
// found.
//
// Only HTTPS is fetched (plain HTTP only from this machine, in builds made with the tests), also after a
// redirect. A package is offered for installation only when the version file names its
// digest and the file has it, checked when the download ends and again right before it is
// opened. The download is written to a private temporary file that takes the package's
// name only when it is complete and verified. The program never runs the package itself.
//
// The server's address and the names of the two packages (installed program, portable
// archive) are settings of the main parameter file:
//
//     [Update]
//     Address=https://example.org/tymclock/       version.txt, portable.txt, info_de.rtf ...
//     Package=tymclock_%s_amd64.deb               %s: the offered version (+ server suffix)
//     PortablePackage=tymclock_%s.tar.gz

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "exchange/UpdateFiles.h"
#include "foundation/Format.h"

class QLabel;
class QLineEdit;

class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkRequest;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;
class SafeFile;
class MainParameterFile;

struct UpdateServer {
    QString address;         // ends with "/"; empty: no server set
    QString package;         // name pattern of the installed program's package
    QString portablePackage; // name pattern of the portable archive
};
UpdateServer ReadUpdateServer(const MainParameterFile &main);

// The download folder: setting (without double quotes), made when missing; it must be a
// real folder of this user that nobody else can write to, else the program's own private
// folder "updates" below the user data folder serves (empty when that one is refused).
// usable tells whether the setting's folder is used.
QString ChooseDownloadDir(const QString &setting, const QString &userDir, bool *usable);

// What every request to the update server shares: the proxy of the options, a request
// with the program's headers and the bytes as stored (no compression), and a reply that
// follows only redirects to allowed addresses (IsAllowedAddress), aborting at any other.
QNetworkProxy UpdateProxy();
QNetworkRequest UpdateRequest(const QUrl &url);
void GuardRedirects(QNetworkReply *reply);

class UpdateWindow : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateWindow(QWidget *parent = nullptr);
    ~UpdateWindow() override;

    // The watchdog's clock in milliseconds; tests put a faster one in place.
    static inline std::function<qint64()> WatchdogClock;
    // The program's effective user id; tests put another in place.
    static inline std::function<uint()> EffectiveUserId;

    QLineEdit *edtAktuelleVersion = nullptr;
    QLineEdit *edtNeueVersion = nullptr;
    QLabel *lblAktuelleVersion = nullptr;
    QLabel *lblNeueVersion = nullptr;
    QLabel *lblSize = nullptr;
    QLabel *lblFehlerInfo = nullptr;
    QProgressBar *aniUpdate = nullptr; // the wait animation
    QWidget *panProgress = nullptr;
    QProgressBar *barProgress = nullptr;
    QWidget *panWiederholen = nullptr;
    QPushButton *btnWiederholen = nullptr;
    QWidget *panInfo = nullptr;
    QTextEdit *edtRichEdit = nullptr;
    QPushButton *btnDownload = nullptr;
    QPushButton *btnInstallieren = nullptr;
    QPushButton *btnOptionen = nullptr;
    QPushButton *btnAbbrechen = nullptr;

    QString VersionFileUrl, InfoFileUrl, PackageUrlPattern, LocalPackagePattern;
    QString DownloadDir;
    QStringList VersionLines;
    QString PackageMd5;
    int OfferMode = 0; // 0 nothing offered, 1 package download, 3 download page
    bool NewerOffered = false;
    qint64 ContentLength = -1;
    qint64 BytesReceived = 0;
    bool Downloading = false;
    bool FirstAttemptFailed = false;
    bool SecondAttemptFailed = false;
    bool DownloadDirUsable = false;
    bool Unattended = false;

    // The package under its final name in the download folder (without server suffix).
    QString LocalPackageFile() const;
    // UPDATE=NOW: Download is pressed as soon as a newer version is known and Install as
    // soon as the package is verified (Install still asks).
    void EnableAutoInstall();
    // The question asked before the package is opened; null while none shows.
    QMessageBox *InstallQuestion() const { return m_question; }
    // Whether the status line shows text id.
    bool StatusIs(int id) const { return m_statusId == id; }

    void btnDownloadClick();
    void btnInstallierenClick();
    void btnOptionenClick();
    void btnAbbrechenClick();
    void btnWiederholenClick();
    void ApplyFont(const QFont &font);
    void ReloadTexts();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    enum class Request { None, Version, Head, Info, Package };

    void buildControls();
    void setStatus(int id, const FormatArgs &args = {});
    void startCheck();
    void send(Request kind);
    void abortRequest();
    void watchdogTick();
    // Ends the wait: the status shows statusId and the retry button is offered.
    void giveUp(int statusId);
    void getTick();
    void connectionAnswered();
    void replyFinished(QNetworkReply *reply, Request kind);
    void takeHeaders(QNetworkReply *reply);
    void versionAnswered(const QByteArray &body);
    void infoAnswered(const QByteArray &body);
    void packageData(const QByteArray &chunk);
    void packageDone(bool failed);
    void handleFailedDownload();
    void showProgressText();
    void setErrorFromStatus(bool firstAttempt);
    void showErrorLine();
    QString installQuestionText() const;
    // The address of the notes in the current language.
    QString infoAddress() const;
    // After a switch of language: the notes again, in the new language.
    void fetchNotesAgain();
    bool packageVerified(const QString &file) const;
    bool refusedAsRoot(const QString &file);
    void openPackage();
    void setBold(bool bold);
    void centre();
    qint64 clockMs() const;

    QString m_address; // the server's base address; empty: none set
    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    Request m_kind = Request::None;
    QTimer *timConnect = nullptr;
    QTimer *timGet = nullptr;
    int m_getTag = 0; // 0 HEAD of the package, 1 the info file, 2 nothing more
    update::ConnectWatchdog m_watch;
    std::unique_ptr<SafeFile> m_file;
    bool m_fileFailed = false;
    QString m_offered; // the offered version with the server suffix
    QByteArray m_body;
    int m_statusId = 3006;
    FormatArgs m_statusArgs;
    // The failed attempt's line, kept by text id so that it follows a change of language.
    int m_errorId = 0; // 0: none
    FormatArgs m_errorArgs;
    bool m_errorFirst = false;
    QPointer<QMessageBox> m_question;
    bool m_activated = false;
};

inline QPointer<UpdateWindow> updateWindow;

// Creates the window (which starts the check) when there is none and shows it.
UpdateWindow *ShowUpdateWindow();
