/*
 * Checks the update server for a newer version, downloads the package, verifies it by its digest
 * and hands it to the desktop to install. One request runs at a time: send() starts it,
 * takeHeaders and replyFinished pass its answer on, and timGet starts the follow-up requests. The
 * usual path is version file, HEAD of the package, notes, then the package on a click. The
 * watchdog, driven by timConnect, repeats a request without an answer and gives up in the end. A
 * first failed download starts the whole check over; a second one can offer a download page
 * instead.
 */
#include "exchange/WebUpdate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "exchange/RtfText.h"
#include "foundation/AppFont.h"
#include "foundation/Codec1252.h"
#include "foundation/CommonTools.h"
#include "foundation/Format.h"
#include "foundation/Locations.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/SafeFile.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/DesktopOpen.h"
#include "platform/PrivateFolder.h"
#include "platform/UserSession.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{

constexpr int WebUpdateWindowTag = 3000;
// The version file and the notes are small; a larger answer is no such file.
constexpr qint64 MaxTextAnswer = 1 << 20;

// An empty folder stays empty; with a slash added it would become the root folder.
QString withSlash(QString dir)
{
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

} // namespace

// Reads the proxy from the options on each call. Without the options window or a host it names
// NoProxy outright, so no other proxy setting is picked up.
QNetworkProxy UpdateProxy()
{
    if (!optionsWindow)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const SettingsStore &s = optionsWindow->Settings();
    const QString host = s.textValue(QStringLiteral("edtProxyHost")).trimmed();
    if (host.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // Text that is no number gives 0, and anything outside 1 to 65535 becomes 8080.
    const int port = s.textValue(QStringLiteral("edtProxyPort")).trimmed().toInt();
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port > 0 && port < 65536 ? port : 8080),
                         s.textValue(QStringLiteral("edtProxyUser")).trimmed(),
                         optionsWindow->GetProxyPassword());
}

QNetworkRequest UpdateRequest(const QUrl &url)
{
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible)"));
    req.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    req.setRawHeader("Cache-Control", "no-cache");
    req.setRawHeader("Pragma", "no-cache");
    // The bytes as the server stores them, so their count and digest are the file's.
    req.setRawHeader("Accept-Encoding", "identity");
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Under this policy a redirect waits for redirectAllowed, so each reply made from this request
    // also needs GuardRedirects.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    return req;
}

void GuardRedirects(QNetworkReply *reply)
{
    // The reply is its own context object, so the connection ends with it and the captured pointer
    // stays valid.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &to) {
        // A redirect may not leave HTTPS (nor, in tests, this machine).
        if (update::IsAllowedAddress(to))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
}

UpdateServer ReadUpdateServer(const MainParameterFile &main)
{
    const QString section = QStringLiteral("Update");
    UpdateServer s;
    // Without an address the window builds empty URLs, which IsAllowedAddress refuses; no request
    // leaves the program then.
    s.address = main.ReadString(section, QStringLiteral("Address"), QString()).trimmed();
    // File names are simply appended to the address later, which needs the slash.
    if (!s.address.isEmpty() && !s.address.endsWith(u'/'))
        s.address += u'/';
    s.package = main.ReadString(section, QStringLiteral("Package"), QStringLiteral("tymclock_%s_amd64.deb"))
                    .trimmed();
    s.portablePackage =
        main.ReadString(section, QStringLiteral("PortablePackage"), QStringLiteral("tymclock_%s.tar.gz"))
            .trimmed();
    return s;
}

// Gives the folder from the options if it passes the checks below, else a private one under
// userDir. *usable tells which of the two it was; it is false whenever the fallback is taken, even
// when the setting was merely empty.
QString ChooseDownloadDir(const QString &setting, const QString &userDir, bool *usable)
{
    QString dir = WithoutEnclosingQuotes(setting.trimmed());
    bool ok = false;
    if (!dir.isEmpty() && QDir::isAbsolutePath(dir)) {
        // The result is not looked at: if the folder cannot be made, isDir() below fails.
        QDir().mkpath(dir);
        const QFileInfo fi(dir);
        // A folder others can write to could have a file swapped in under the package's
        // name between its check and its opening.
        const QFile::Permissions others = QFile::WriteGroup | QFile::WriteOther;
        // The folder must be a real one, not a link, and belong to the owner of the home folder; a
        // writable folder of another user does not pass.
        ok = fi.isDir() && !fi.isSymLink() && fi.ownerId() == QFileInfo(QDir::homePath()).ownerId() &&
             !(fi.permissions() & others) && fi.isWritable();
    }
    if (usable)
        *usable = ok;
    if (ok)
        return withSlash(QDir::cleanPath(dir));
    // The data folder's rights are the user's choice: the package goes into a folder of the
    // program's own below it, kept private. Empty when that cannot be had.
    const QString own = withSlash(userDir) + QStringLiteral("updates");
    if (platform::ensurePrivateFolder(own) == platform::PrivateFolder::Refused)
        return {};
    return withSlash(own);
}

// ---- the window ---------------------------------------------------------------------------

UpdateWindow::UpdateWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmUpdate"));
    new TWindowFrame(this, QStringLiteral("Update"), QSize(), TWindowFrame::Placement::ByWindow);
    setTag(this, WebUpdateWindowTag);
    // Closing deletes the window, so nothing of it may be used after close() beyond what is still
    // on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QApplication::windowIcon());
    buildControls();

    edtAktuelleVersion->setText(ProgramVersion);
    const UpdateServer server = ReadUpdateServer(OpenMainIni());
    // Must be set before infoAddress(), which builds the notes' address from it.
    m_address = server.address;
    VersionFileUrl = server.address.isEmpty() ? QString()
                                              : server.address + (Portable ? QStringLiteral("portable.txt")
                                                                           : QStringLiteral("version.txt"));
    InfoFileUrl = infoAddress();
    LocalPackagePattern = Portable ? server.portablePackage : server.package;
    PackageUrlPattern = server.address.isEmpty() ? QString() : server.address + LocalPackagePattern;
    DownloadDir = ChooseDownloadDir(
        optionsWindow ? optionsWindow->Settings().textValue(QStringLiteral("dirUpdate")) : QString(), UserDir,
        &DownloadDirUsable);
    TranslateForm(this);
    // Comes after InfoFileUrl is set, so the address is found unchanged and no notes are asked
    // for; timGet does not exist yet at this point.
    ReloadTexts();

    m_net = new QNetworkAccessManager(this);
    timConnect = new QTimer(this);
    timConnect->setInterval(1000);
    connect(timConnect, &QTimer::timeout, this, &UpdateWindow::watchdogTick);
    timGet = new QTimer(this);
    // Each start gives one getTick, which sends at most one request. The short delay lets the
    // handler of the previous answer finish first.
    timGet->setSingleShot(true);
    timGet->setInterval(100);
    connect(timGet, &QTimer::timeout, this, &UpdateWindow::getTick);

    adjustSize();
    centre();
    // Last, because it needs m_net, both timers and the addresses.
    startCheck();
}

UpdateWindow::~UpdateWindow()
{
    // Cuts the reply's connections, so that its signals no longer reach a window that is being
    // taken apart.
    abortRequest();
}

void UpdateWindow::buildControls()
{
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    lblAktuelleVersion = new QLabel;
    setTag(lblAktuelleVersion, 3004);
    edtAktuelleVersion = new QLineEdit;
    edtAktuelleVersion->setObjectName(QStringLiteral("edtAktuelleVersion"));
    edtAktuelleVersion->setReadOnly(true);
    lblNeueVersion = new QLabel;
    setTag(lblNeueVersion, 3005);
    edtNeueVersion = new QLineEdit;
    edtNeueVersion->setObjectName(QStringLiteral("edtNeueVersion"));
    edtNeueVersion->setReadOnly(true);
    lblAktuelleVersion->setBuddy(edtAktuelleVersion);
    lblNeueVersion->setBuddy(edtNeueVersion);
    grid->addWidget(lblAktuelleVersion, 0, 0);
    grid->addWidget(edtAktuelleVersion, 0, 1);
    grid->addWidget(lblNeueVersion, 1, 0);
    grid->addWidget(edtNeueVersion, 1, 1);
    root->addLayout(grid);

    lblSize = new QLabel;
    lblSize->setObjectName(QStringLiteral("lblSize"));
    lblSize->setWordWrap(true);
    root->addWidget(lblSize);
    aniUpdate = new QProgressBar;
    aniUpdate->setObjectName(QStringLiteral("aniUpdate"));
    aniUpdate->setRange(0, 0); // runs without an end: waiting
    aniUpdate->setTextVisible(false);
    aniUpdate->hide();
    root->addWidget(aniUpdate);

    panProgress = new QWidget;
    panProgress->setObjectName(QStringLiteral("panProgress"));
    auto *pl = new QVBoxLayout(panProgress);
    pl->setContentsMargins(0, 0, 0, 0);
    barProgress = new QProgressBar;
    barProgress->setObjectName(QStringLiteral("barProgress"));
    barProgress->setTextVisible(false);
    pl->addWidget(barProgress);
    panProgress->hide();
    root->addWidget(panProgress);

    panWiederholen = new QWidget;
    panWiederholen->setObjectName(QStringLiteral("panWiederholen"));
    auto *rl = new QHBoxLayout(panWiederholen);
    rl->setContentsMargins(0, 0, 0, 0);
    btnWiederholen = new QPushButton;
    btnWiederholen->setObjectName(QStringLiteral("btnWiederholen"));
    setTag(btnWiederholen, 3003);
    rl->addWidget(btnWiederholen);
    rl->addStretch();
    panWiederholen->hide();
    root->addWidget(panWiederholen);

    lblFehlerInfo = new QLabel;
    lblFehlerInfo->setObjectName(QStringLiteral("lblFehlerInfo"));
    lblFehlerInfo->setWordWrap(true);
    lblFehlerInfo->hide();
    root->addWidget(lblFehlerInfo);

    panInfo = new QWidget;
    panInfo->setObjectName(QStringLiteral("panInfo"));
    auto *il = new QVBoxLayout(panInfo);
    il->setContentsMargins(0, 0, 0, 0);
    edtRichEdit = new QTextEdit;
    edtRichEdit->setObjectName(QStringLiteral("edtRichEdit"));
    edtRichEdit->setReadOnly(true);
    il->addWidget(edtRichEdit);
    panInfo->hide();
    root->addWidget(panInfo, 1);

    auto *buttons = new QHBoxLayout;
    // Adds to the row in the order of the calls, which is the order on screen; the stretch between
    // them pushes the last two to the right.
    auto button = [&](const char *name, int tag) {
        auto *b = new QPushButton;
        b->setObjectName(QLatin1String(name));
        setTag(b, tag);
        buttons->addWidget(b);
        return b;
    };
    btnDownload = button("btnDownload", 3001);
    btnInstallieren = button("btnInstallieren", 3002);
    buttons->addStretch();
    btnOptionen = button("btnOptionen", 1116);
    btnAbbrechen = button("btnAbbrechen", 1102);
    btnDownload->setDefault(true);
    // Both stay off until an answer allows them: download with a version on offer, install with a
    // verified package in the folder.
    btnDownload->setEnabled(false);
    btnInstallieren->setEnabled(false);
    root->addLayout(buttons);

    connect(btnDownload, &QPushButton::clicked, this, &UpdateWindow::btnDownloadClick);
    connect(btnInstallieren, &QPushButton::clicked, this, &UpdateWindow::btnInstallierenClick);
    connect(btnOptionen, &QPushButton::clicked, this, &UpdateWindow::btnOptionenClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &UpdateWindow::btnAbbrechenClick);
    connect(btnWiederholen, &QPushButton::clicked, this, &UpdateWindow::btnWiederholenClick);
}

// Sets the texts again after a switch of language. The status and error lines are rebuilt from
// their kept text numbers and arguments, so they change language as well.
void UpdateWindow::ReloadTexts()
{
    setWindowTitle(text(WebUpdateWindowTag));
    lblAktuelleVersion->setText(text(3004));
    lblNeueVersion->setText(text(3005));
    btnWiederholen->setText(text(3003));
    // In mode 3 the button opens a download page, so its text differs.
    btnDownload->setText(text(OfferMode == 3 ? 3017 : 3001));
    btnInstallieren->setText(text(3002));
    btnOptionen->setText(text(1116));
    btnAbbrechen->setText(text(1102));
    setStatus(m_statusId, m_statusArgs);
    showErrorLine();
    // The notes exist once per language; a changed address means that those shown, or on their
    // way, are in the wrong one.
    if (const QString info = infoAddress(); info != InfoFileUrl) {
        InfoFileUrl = info;
        fetchNotesAgain();
    }
    if (m_question) {
        m_question->setWindowTitle(text(WebUpdateWindowTag));
        m_question->setText(installQuestionText());
        // Qt names the standard buttons once, when they are made.
        m_question->button(QMessageBox::Yes)->setText(text(8964));
        m_question->button(QMessageBox::No)->setText(text(8966));
    }
}

// text(2) is the language code, so the name becomes info_de.rtf or info_en.rtf.
QString UpdateWindow::infoAddress() const
{
    return m_address.isEmpty() ? QString() : m_address + QStringLiteral("info_%1.rtf").arg(text(2));
}

// m_getTag tells how far the follow-ups are: 0 means the HEAD request is still to be answered, 1
// the notes are due, 2 they are shown. This sets it back to 1. A notes request under way is
// replaced at once; during a download packageDone starts the timer, since the tag is not 2.
void UpdateWindow::fetchNotesAgain()
{
    // Notes still to come are fetched from the new address anyway.
    if (m_getTag == 0 || !timGet)
        return;
    m_getTag = 1;
    if (m_reply && m_kind == Request::Info)
        send(Request::Info);
    else if (!Downloading) // else they follow the package: one request at a time
        timGet->start();
}

QString UpdateWindow::installQuestionText() const
{
    return Format(text(3018), {edtNeueVersion->text(), LocalPackageFile()});
}

void UpdateWindow::ApplyFont(const QFont &font)
{
    setFont(font);
    // The two version controls carry fonts of their own, so they must be derived again from the
    // new window font.
    setBold(NewerOffered);
}

void UpdateWindow::setBold(bool bold)
{
    for (QWidget *w : {static_cast<QWidget *>(lblNeueVersion), static_cast<QWidget *>(edtNeueVersion)}) {
        QFont f = font();
        f.setBold(bold);
        w->setFont(f);
    }
}

void UpdateWindow::centre()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    // A screen may report no available area; its full geometry then serves.
    if (area.isEmpty())
        area = screen->geometry();
    QRect g = frameGeometry();
    g.moveCenter(area.center());
    move(g.topLeft());
}

// WatchdogClock, when set, replaces the system time, so the waits can be run through without
// waiting.
qint64 UpdateWindow::clockMs() const
{
    return WatchdogClock ? WatchdogClock() : QDateTime::currentMSecsSinceEpoch();
}

// Status texts go through here, because ReloadTexts can only rebuild what is remembered in
// m_statusId and m_statusArgs.
void UpdateWindow::setStatus(int id, const FormatArgs &args)
{
    m_statusId = id;
    m_statusArgs = args;
    lblSize->setText(args.isEmpty() ? text(id) : Format(text(id), args));
}

// Copies the current status into the error line. It must therefore be called after the setStatus
// that names the error and before the next one overwrites it.
void UpdateWindow::setErrorFromStatus(bool firstAttempt)
{
    m_errorId = m_statusId;
    m_errorArgs = m_statusArgs;
    m_errorFirst = firstAttempt;
    showErrorLine();
}

void UpdateWindow::showErrorLine()
{
    // 0 stands for no error on show.
    if (m_errorId == 0)
        return;
    const QString status = m_errorArgs.isEmpty() ? text(m_errorId) : Format(text(m_errorId), m_errorArgs);
    lblFehlerInfo->setText(m_errorFirst ? text(3016) + status : status);
}

// The local name takes the version without the suffix, while the server's name has both. With
// "tymclock_%s_amd64.deb", version 7.2.10 and suffix x1, tymclock_7.2.10x1_amd64.deb is fetched
// and kept as tymclock_7.2.10_amd64.deb. An empty result means there is no place for it, and
// callers must check for that.
QString UpdateWindow::LocalPackageFile() const
{
    const QString version = edtNeueVersion->text();
    const QString name = update::PackageName(LocalPackagePattern, version);
    return name.isEmpty() || version.isEmpty() || DownloadDir.isEmpty() ? QString() : DownloadDir + name;
}

void UpdateWindow::EnableAutoInstall()
{
    Unattended = true;
    // If the version file was answered before this call, the download starts here; otherwise
    // versionAnswered sees Unattended and starts it.
    if (NewerOffered && btnDownload->isEnabled() && !Downloading)
        btnDownloadClick();
}

// ---- requests -----------------------------------------------------------------------------

void UpdateWindow::startCheck()
{
    // The watchdog starts before the request, so the wait also ends when send() finds no address
    // it may use.
    m_watch.start(clockMs());
    timConnect->start();
    send(Request::Version);
    // The time of the attempt is stored, whatever the answer will be.
    if (optionsWindow)
        optionsWindow->SaveLastUpdateSearch(FromQDateTime(QDateTime::currentDateTime()));
}

void UpdateWindow::abortRequest()
{
    if (QNetworkReply *r = m_reply) {
        // Cleared and disconnected before abort(), which emits finished at once; the handler would
        // otherwise treat a cancelled request as a failed one. That handler also does the
        // deleteLater in the normal case, so it has to be done here.
        m_reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void UpdateWindow::send(Request kind)
{
    // The earlier request ends here, which keeps m_kind, m_body and m_reply belonging to one and
    // the same request.
    abortRequest();
    m_kind = kind;
    m_body.clear();
    QString address;
    switch (kind) {
    case Request::Version:
        address = VersionFileUrl;
        break;
    case Request::Info:
        address = InfoFileUrl;
        break;
    case Request::Head:
    case Request::Package:
        // A pattern that would name a file outside the server's folder gives no address.
        if (!update::PackageName(LocalPackagePattern, m_offered).isEmpty()) {
            address = PackageUrlPattern;
            // m_offered includes the suffix. The check above uses the local pattern, from which
            // PackageUrlPattern was made, so both hold exactly one "%s".
            address.replace(QLatin1String("%s"), m_offered);
        }
        break;
    case Request::None:
        return;
    }
    const QUrl url(address);
    if (!update::IsAllowedAddress(url))
        return; // the watchdog gives up on it: no server is answering
    // Read for each request, so a proxy changed in the options counts from the next one on.
    m_net->setProxy(UpdateProxy());
    const QNetworkRequest req = UpdateRequest(url);
    QNetworkReply *r = kind == Request::Head ? m_net->head(req) : m_net->get(req);
    m_reply = r;
    GuardRedirects(r);
    // These handlers compare r with m_reply, so a signal from a reply that has been replaced
    // changes nothing.
    connect(r, &QNetworkReply::metaDataChanged, this, [this, r] {
        if (r == m_reply)
            takeHeaders(r);
    });
    connect(r, &QNetworkReply::readyRead, this, [this, r] {
        if (r != m_reply)
            return;
        if (m_kind == Request::Package) {
            // The package goes to the file piece by piece; the small answers are collected in
            // m_body up to MaxTextAnswer. Going over that limit aborts the reply, which then ends
            // as a failed one.
            packageData(r->readAll());
        } else {
            m_body += r->readAll();
            if (m_body.size() > MaxTextAnswer)
                r->abort();
        }
    });
    connect(r, &QNetworkReply::finished, this, [this, r, kind] {
        r->deleteLater();
        if (r != m_reply)
            return;
        // Bytes may still wait in the reply when it finishes, and they must be counted before
        // packageDone compares the length.
        if (kind == Request::Package)
            packageData(r->readAll());
        // Cleared first, because replyFinished can lead to a new send(), whose abortRequest must
        // not touch the finished reply.
        m_reply = nullptr;
        replyFinished(r, kind);
    });
}

// The server has spoken, so the wait is over. An error line left from a failed first download goes
// too, and the install button hidden with it comes back.
void UpdateWindow::connectionAnswered()
{
    m_watch.stop();
    timConnect->stop();
    aniUpdate->hide();
    if (m_errorId != 0) {
        m_errorId = 0;
        lblFehlerInfo->clear();
        lblFehlerInfo->hide();
        btnInstallieren->show();
    }
}

void UpdateWindow::takeHeaders(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return; // a redirect: the answer comes from where it leads
    connectionAnswered();
    if (m_kind != Request::Head && m_kind != Request::Package)
        return;
    // Error pages have a length as well; only that of a 200 answer is the package's.
    if (status != 200 || !reply->hasRawHeader("Content-Length"))
        return;
    const std::optional<qint64> length = update::ParseContentLength(reply->rawHeader("Content-Length"));
    // Without a readable length the bar is hidden, and showProgressText then gives just the bytes
    // received.
    if (!length) {
        panProgress->hide();
        return;
    }
    ContentLength = *length;
    // The bar counts in units of ten bytes to stay within int: 25,000,000 bytes give a maximum of
    // 2,500,000. showProgressText divides in the same way, so both must change together.
    barProgress->setMaximum(int(qMin<qint64>(ContentLength / 10, INT_MAX)));
    barProgress->setValue(0);
    setStatus(3007, {IntToStrThousands(0), IntToStrThousands(ContentLength)});
    panProgress->show();
    // A package already in the folder counts only by its digest, never by its size.
    if (m_kind == Request::Head)
        btnInstallieren->setEnabled(packageVerified(LocalPackageFile()));
}

void UpdateWindow::replyFinished(QNetworkReply *reply, Request kind)
{
    // Only a 200 counts as success; another status without a network error is a failure as well.
    const bool failed = reply->error() != QNetworkReply::NoError ||
                        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200;
    if (kind == Request::Package) {
        packageDone(failed);
        return;
    }
    if (failed) {
        if (kind == Request::Version) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The server answered, but not with the file (404, 500, a cut answer): asking
            // again every 10 seconds would only get the same answer.
            if (status != 0 && (status < 300 || status >= 400)) {
                // giveUp also ends the watchdog, and the repeat button lets the user ask again.
                giveUp(3014);
                return;
            }
            // No answer at all (refused, reset, a redirect refused): the watchdog, still
            // counting from the first request, sends it again and gives up in the end.
            if (!m_watch.running()) {
                m_watch.start(clockMs());
                timConnect->start();
            }
        }
        // A failed HEAD costs only the length and the early check of a package already there; the
        // notes are fetched all the same. A failed request for the notes leaves the tag at 1, and
        // packageDone asks once more.
        if (kind == Request::Head && m_getTag == 0) {
            m_getTag = 1;
            timGet->start();
        }
        return;
    }
    m_body += reply->readAll();
    switch (kind) {
    case Request::Version:
        versionAnswered(m_body);
        break;
    case Request::Head:
        if (m_getTag == 0) {
            m_getTag = 1;
            timGet->start();
        }
        break;
    case Request::Info:
        infoAnswered(m_body);
        break;
    default:
        break;
    }
}

void UpdateWindow::versionAnswered(const QByteArray &body)
{
    // Kept beyond this call, because handleFailedDownload looks for a download page in the same
    // lines.
    VersionLines = update::SplitLines(cp1252::decode(body));
    const update::VersionFile file = update::ParseVersionFile(VersionLines);
    if (file.faulty) {
        // Nothing can be offered from it, and "no newer version" would hide that the
        // server's file is broken.
        NewerOffered = false;
        giveUp(9150);
        return;
    }
    // An empty file is no fault: it is shown as "nothing newer", and no offer is made.
    if (file.version.isEmpty()) {
        NewerOffered = false;
        setStatus(3009);
        return;
    }
    // The mode says what the download button does: 1 fetches the package, 3 opens a download page,
    // 0 offers nothing.
    OfferMode = 1;
    // Here the part put into the package's address; in mode 3 the same field holds the page's
    // whole address.
    m_offered = file.version + file.suffix;
    PackageMd5 = file.md5;
    edtNeueVersion->setText(file.version);
    NewerOffered = IsNewerVersion(ProgramVersion, file.version);
    setBold(NewerOffered);
    if (NewerOffered) {
        setStatus(3010);
        // A package left from an earlier download can be installed right away if its digest fits
        // the one just read.
        btnInstallieren->setEnabled(packageVerified(LocalPackageFile()));
        if (PackageMd5.isEmpty()) {
            // Without a digest nothing can be verified: no package is offered, only the
            // download page when the file names one.
            OfferMode = 0;
            if (const auto page = update::DownloadPageOffer(VersionLines, text(2))) {
                OfferMode = 3;
                m_offered = page->address;
                btnDownload->setText(text(3017));
            }
        } else {
            // The HEAD request and the notes follow from the timer, and only for a package that
            // can be verified.
            timGet->start();
        }
        if (optionsWindow)
            optionsWindow->SaveFoundUpdate(file.version);
    } else if (!aniUpdate->isVisible()) {
        setStatus(3009);
    }
    btnDownload->setEnabled(NewerOffered && OfferMode != 0);
    if (btnDownload->isEnabled()) {
        if (OfferMode == 1)
            panProgress->show();
        btnDownload->setFocus();
        // In an unattended run the download starts without a click; a download page is left to the
        // user.
        if (Unattended && OfferMode == 1)
            btnDownloadClick();
    }
}

void UpdateWindow::getTick()
{
    // The state may have changed since the timer was started: a download, for one, must not be cut
    // off by a request for the notes, since send() aborts what is running.
    if (!NewerOffered || Downloading || Terminating || OfferMode != 1)
        return;
    if (m_getTag == 0) {
        // The HEAD request gets a wait of its own; for the notes no watchdog is started, as the
        // update works without them.
        m_watch.start(clockMs());
        timConnect->start();
        send(Request::Head);
    } else if (m_getTag == 1) {
        send(Request::Info);
    }
}

void UpdateWindow::infoAnswered(const QByteArray &body)
{
    // Marks the notes as there, so that packageDone does not fetch them again.
    m_getTag = 2;
    edtRichEdit->setHtml(RtfToHtml(body));
    panInfo->show();
    // The window grows to make room for the notes and then has to be centred anew.
    ScaleForm(this, QSize(500, 370));
    centre();
}

// ---- the package --------------------------------------------------------------------------

bool UpdateWindow::packageVerified(const QString &file) const
{
    // Without a digest the answer is no, and handleFailedDownload relies on that when it clears
    // PackageMd5. The digest is worked out last, as it needs the whole file.
    return !file.isEmpty() && !PackageMd5.isEmpty() && QFileInfo(file).isFile() &&
           FileHasMD5(file, PackageMd5);
}

void UpdateWindow::btnDownloadClick()
{
    if (!NewerOffered || Downloading || !btnDownload->isEnabled())
        return;
    // Off at once against a second click; each way out that allows another try switches it on
    // again.
    btnDownload->setEnabled(false);
    if (OfferMode == 3) {
        // m_offered is a web address here, checked for its scheme by DownloadPageOffer.
        platform::desktopOpener().open(m_offered, QString());
        close();
        return;
    }
    if (OfferMode != 1)
        return;
    // Ends a HEAD or notes request under way, so the package has the one request slot; packageDone
    // takes the notes up again.
    abortRequest();
    Downloading = true;
    btnInstallieren->setEnabled(false);
    BytesReceived = 0;
    m_file.reset();
    m_fileFailed = false;
    // Chosen again, as the options may have changed since the window was opened.
    DownloadDir = ChooseDownloadDir(
        optionsWindow ? optionsWindow->Settings().textValue(QStringLiteral("dirUpdate")) : QString(), UserDir,
        &DownloadDirUsable);
    const QString local = LocalPackageFile();
    if (!local.isEmpty()) {
        // The bytes go into a temporary file beside the final name; the package's name is taken by
        // commit() in packageDone.
        m_file = std::make_unique<SafeFile>(local);
        if (!m_file->open())
            m_file.reset();
    }
    // No folder or no file to write to: the state goes back to before the click, and the user can
    // try again after the message.
    if (!m_file) {
        Downloading = false;
        btnDownload->setEnabled(true);
        QueuedMessages::Create(Format(text(101), {local}), text(3000), MB_OK | MB_ICONERROR);
        return;
    }
    m_watch.start(clockMs());
    timConnect->start();
    // ContentLength is below 0 while no length is known, and the bar would have no scale.
    if (ContentLength >= 0)
        panProgress->show();
    send(Request::Package);
}

void UpdateWindow::packageData(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    // A failed write is only noted; the bytes are counted on, and packageDone reports it once at
    // the end instead of once per chunk.
    if (!m_file || !m_file->write(chunk))
        m_fileFailed = true;
    BytesReceived += chunk.size();
    showProgressText();
}

void UpdateWindow::showProgressText()
{
    if (panProgress->isVisible() && ContentLength >= 0) {
        setStatus(3007, {IntToStrThousands(BytesReceived), IntToStrThousands(ContentLength)});
        barProgress->setValue(int(qMin<qint64>(BytesReceived / 10, barProgress->maximum())));
    } else {
        setStatus(3008, {IntToStrThousands(BytesReceived)});
    }
}

void UpdateWindow::packageDone(bool failed)
{
    // The notes follow unless they are there (the download may have cut their request
    // short, or a switch of language asked for them anew meanwhile).
    if (m_getTag != 2) {
        m_getTag = 1;
        timGet->start();
    }
    showProgressText();
    Downloading = false;
    m_watch.stop();
    timConnect->stop();
    // A fault on the local disk is not the server's: it gives a message and another try, and does
    // not count as a failed download attempt.
    if (!m_file || m_fileFailed) {
        m_file.reset();
        btnDownload->setEnabled(true);
        QueuedMessages::Create(Format(text(101), {LocalPackageFile()}), text(3000), MB_OK | MB_ICONERROR);
        return;
    }
    // With a known length the count must match exactly. Without one the digest below has to decide
    // alone.
    const bool complete = !failed && (ContentLength < 0 || BytesReceived == ContentLength);
    if (!complete) {
        m_file.reset(); // nothing lands under the package's name
        setStatus(3012);
        handleFailedDownload();
        return;
    }
    // sync() comes first so that the digest is taken from the whole file. The temporary file is
    // checked before commit(), so nothing unverified gets the package's name.
    const bool matches = m_file->sync() && FileHasMD5(m_file->tempFileName(), PackageMd5);
    if (!matches) {
        m_file.reset();
        setStatus(3011);
        handleFailedDownload();
        return;
    }
    const bool committed = m_file->commit();
    m_file.reset();
    if (!committed) {
        btnDownload->setEnabled(true);
        QueuedMessages::Create(Format(text(101), {LocalPackageFile()}), text(3000), MB_OK | MB_ICONERROR);
        return;
    }
    btnDownload->setEnabled(true);
    btnInstallieren->setEnabled(true);
    btnInstallieren->setFocus();
    // An unattended run goes straight on to the install question, which the user still has to
    // answer. Otherwise the message names the place of the package when it is not the folder from
    // the options.
    if (Unattended)
        btnInstallierenClick();
    else if (!DownloadDirUsable)
        QueuedMessages::Create(Format(text(130), {LocalPackageFile()}), text(3000),
                               MB_OK | MB_ICONINFORMATION);
}

void UpdateWindow::handleFailedDownload()
{
    abortRequest();
    Downloading = false;
    BytesReceived = 0;
    // From here packageVerified says no until a new version file brings a digest.
    PackageMd5.clear();
    // Taken now, because the lines below may put another version into edtNeueVersion and the name
    // would change with it; the file to delete is the one of the failed download.
    const QString local = LocalPackageFile();
    const bool first = !FirstAttemptFailed;
    // The first failure starts over from the version file, in case the server's files were just
    // being exchanged. FirstAttemptFailed is not reset here, so a second failure takes the other
    // branch and the check does not go round for ever.
    if (first) {
        FirstAttemptFailed = true;
        NewerOffered = false;
        // The failure moves to the error line before the status line takes its next text.
        setErrorFromStatus(true);
        setStatus(3006);
    } else {
        SecondAttemptFailed = true;
        setErrorFromStatus(false);
        setStatus(3014);
        if (const auto page = update::DownloadPageOffer(VersionLines, text(2))) {
            edtNeueVersion->setText(page->version);
            // The page's version is shown in any case, but it is offered only when it is newer
            // than the running program.
            if (IsNewerVersion(ProgramVersion, page->version)) {
                setBold(true);
                OfferMode = 3;
                NewerOffered = true;
                m_offered = page->address;
                btnDownload->setText(text(3017));
                btnDownload->setMinimumWidth(int(btnDownload->sizeHint().width() * 1.75));
                btnDownload->show();
                btnDownload->setEnabled(true);
            }
        }
    }
    lblFehlerInfo->show();
    btnInstallieren->setEnabled(false);
    btnInstallieren->hide();
    panProgress->hide();
    QApplication::beep();
    // Any earlier file under the package's name goes too, so that an old package is not left to be
    // installed in place of the failed one.
    if (!local.isEmpty())
        QFile::remove(local);
    if (first) {
        VersionLines.clear();
        btnDownload->setEnabled(false);
        // Last, after the controls are set, because it begins a new round of requests and status
        // texts.
        startCheck();
    }
}

void UpdateWindow::btnInstallierenClick()
{
    const QString local = LocalPackageFile();
    // The file may have been removed since the button was switched on.
    if (local.isEmpty() || !QFileInfo(local).isFile()) {
        btnInstallieren->setEnabled(false);
        QueuedMessages::Create(Format(text(131), {local}), text(3000), MB_OK | MB_ICONWARNING);
        return;
    }
    if (!packageVerified(local)) {
        // Changed since it was verified: it is not what the server named.
        btnInstallieren->setEnabled(false);
        QFile::remove(local);
        setStatus(3011);
        return;
    }
    // A question already open is enough; a second click adds no other.
    if (refusedAsRoot(local) || m_question)
        return;
    auto *box = new QMessageBox(QMessageBox::Question, text(WebUpdateWindowTag), installQuestionText(),
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName(QStringLiteral("UpdateInstallQuestion"));
    box->setTextFormat(Qt::PlainText);
    // Pressing Enter without reading must not start an installation.
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Kept so that ReloadTexts can translate the open box and closeEvent can close it.
    m_question = box;
    connect(box, &QMessageBox::finished, this, [this, box](int) {
        // openPackage may close this window, the parent of the box, so it waits until the box has
        // finished with its own signal.
        if (box->clickedButton() == box->button(QMessageBox::Yes))
            QTimer::singleShot(0, this, &UpdateWindow::openPackage);
    });
    // open() returns at once; the answer comes through finished, and the window goes on handling
    // events meanwhile.
    box->open();
}

void UpdateWindow::openPackage()
{
    const QString local = LocalPackageFile();
    // Checked once more: the question may have stood open for a long time, and the file can have
    // changed under it.
    if (!packageVerified(local)) {
        btnInstallieren->setEnabled(false);
        setStatus(3011);
        return;
    }
    if (refusedAsRoot(local))
        return;
    // The desktop's installer takes it from here, with the user's rights; the program
    // itself never runs the package.
    if (!platform::desktopOpener().open(local, DownloadDir)) {
        QueuedMessages::Create(Format(text(131), {local}), text(3000), MB_OK | MB_ICONWARNING);
        return;
    }
    // Reached only when the desktop took the package; after a failure the window stays for another
    // try.
    close();
}

bool UpdateWindow::refusedAsRoot(const QString &file)
{
    // Whatever the desktop starts for the package would run with root's rights, outside
    // the installer's own question for them.
    const uint uid = EffectiveUserId ? EffectiveUserId() : platform::currentUserId();
    if (uid != 0)
        return false;
    QueuedMessages::Create(Format(text(3019), {file}), text(3000), MB_OK | MB_ICONWARNING);
    return true;
}

void UpdateWindow::btnOptionenClick()
{
    if (optionsWindow)
        optionsWindow->ShowUpdatePage();
}

void UpdateWindow::btnAbbrechenClick()
{
    // The version shown is stored as rejected. Closing by the window frame does not come through
    // here and so stores nothing.
    if (optionsWindow && !edtNeueVersion->text().isEmpty())
        optionsWindow->SaveRejectedVersion(edtNeueVersion->text());
    close();
}

void UpdateWindow::btnWiederholenClick()
{
    // giveUp left m_kind as it was, so the request that got no answer is the one repeated.
    panWiederholen->hide();
    m_watch.start(clockMs());
    timConnect->start();
    if (m_kind == Request::Package) {
        btnDownload->setEnabled(true);
        // btnDownloadClick returns early while Downloading is set or the button is off, so both
        // are put right first. The download then begins again with an empty file.
        Downloading = false;
        btnDownloadClick();
    } else {
        send(m_kind == Request::None ? Request::Version : m_kind);
    }
}

void UpdateWindow::watchdogTick()
{
    // The animation appears with the first tick, about a second after the request; a quick answer
    // comes without it.
    if (m_kind == Request::Version && !aniUpdate->isVisible())
        aniUpdate->show();
    const update::ConnectWatchdog::Step step = m_watch.tick(clockMs());
    if (step == update::ConnectWatchdog::Step::GiveUp) {
        giveUp(3014);
        return;
    }
    setStatus(3013, {m_watch.seconds()});
    if (step == update::ConnectWatchdog::Step::Resend) {
        if (m_kind == Request::Package) {
            // The download starts over into a fresh file.
            abortRequest();
            Downloading = false;
            btnDownload->setEnabled(true);
            // btnDownloadClick starts the watchdog from 0. Without the copy the count would fall
            // back at each Resend after ten seconds and never pass the 60 that end the wait.
            const update::ConnectWatchdog keep = m_watch;
            btnDownloadClick();
            m_watch = keep;
        } else {
            // The watchdog is not restarted for these, so its count runs on from the first
            // request.
            send(m_kind);
        }
    }
}

// Ends the wait and whatever is running, and shows statusId with the repeat button.
void UpdateWindow::giveUp(int statusId)
{
    m_watch.stop();
    timConnect->stop();
    abortRequest();
    // Drops the part downloaded so far; a repeat does not resume it.
    m_file.reset();
    Downloading = false;
    aniUpdate->hide();
    setStatus(statusId);
    panWiederholen->show();
}

// ---- window events ------------------------------------------------------------------------

void UpdateWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (selectorWindow)
        selectorWindow->RegisterWindow(WebUpdateWindowTag);
}

void UpdateWindow::hideEvent(QHideEvent *e)
{
    // A spontaneous hide, such as minimising, leaves the window on the selector's list, from where
    // it can be fetched back.
    if (selectorWindow && !e->spontaneous())
        selectorWindow->UnregisterWindow(WebUpdateWindowTag);
    QWidget::hideEvent(e);
}

void UpdateWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !Terminating && selectorWindow)
        selectorWindow->MoveWindowToTop(WebUpdateWindowTag);
}

void UpdateWindow::closeEvent(QCloseEvent *e)
{
    // The request ends at once; a cut download leaves nothing behind.
    if (m_watch.running() || m_reply) {
        setStatus(3015);
        m_watch.stop();
    }
    abortRequest();
    // The uncommitted file is dropped here rather than when the window is deleted later.
    m_file.reset();
    // Both timers stop, so that no tick sends a new request between closing and deletion.
    timConnect->stop();
    timGet->stop();
    if (m_question)
        m_question->close();
    QWidget::closeEvent(e);
}

// There is one update window: a second call brings the existing one to the front, with its running
// check or download untouched. A new window begins its check in the constructor.
UpdateWindow *ShowUpdateWindow()
{
    if (!updateWindow)
        updateWindow = new UpdateWindow;
    // show() alone would leave a minimised window minimised.
    if (updateWindow->isMinimized())
        updateWindow->showNormal();
    updateWindow->show();
    updateWindow->raise();
    updateWindow->activateWindow();
    return updateWindow;
}
