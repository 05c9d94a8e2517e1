/*
 * Fetches a notice file from the update server, shows the notice that update::ReadNoticeFile finds
 * in it, and keeps the last well-formed download in the user directory as a fallback.
 * SearchInfoFile starts a run, the reply's signals collect the bytes in m_body, and
 * EvaluateInfoFile ends the run and closes the window. m_reply marks the transfer that counts, so
 * signals of a reply it no longer points to are ignored. m_evaluated limits each search to one
 * evaluation, whichever of finish, cancel or timer comes first.
 */
#include "exchange/GetInfoFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "exchange/UpdateFiles.h"
#include "exchange/WebUpdate.h"
#include "foundation/Codec1252.h"
#include "foundation/Locations.h"
#include "foundation/QueuedMessages.h"
#include "foundation/SafeFile.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/ProgramState.h"
#include "foundation/WindowFrame.h"
#include "platform/RegularFile.h"
#include "tools/Switcher.h"

namespace
{
constexpr int InfoFileWindowTag = 5400;
// A notice file is a few lines; a larger answer is no such file.
constexpr qint64 MaxNoticeFile = 1 << 20;

QStringList linesOf(const QByteArray &bytes)
{
    return update::SplitLines(cp1252::decode(bytes));
}

void showNotice(const update::NoticeReading &r)
{
    if (r.notice)
        QueuedMessages::Create(*r.notice, text(1300), MB_OK | MB_ICONINFORMATION);
}
} // namespace

bool SaveKeptNoticeCopy(const QString &path, const QByteArray &bytes)
{
    return WriteFileSafely(path, bytes);
}

InfoFileWindow::InfoFileWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmGetInfoFile"));
    new TWindowFrame(this, QStringLiteral("GetInfoFile"), QSize(300, 135), TWindowFrame::Placement::ByWindow);
    setTag(this, InfoFileWindowTag);
    // Closing deletes the window, so a pointer to it must not be used once close() has run and
    // control is back in the event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QApplication::windowIcon());

    auto *root = new QVBoxLayout(this);
    lblSuche = new QLabel;
    lblSuche->setObjectName(QStringLiteral("lblSuche"));
    setTag(lblSuche, 5401);
    lblSuche->setWordWrap(true);
    QFont bold = lblSuche->font();
    bold.setBold(true);
    lblSuche->setFont(bold);
    root->addWidget(lblSuche);
    aniUpdate = new QProgressBar;
    aniUpdate->setObjectName(QStringLiteral("aniUpdate"));
    // An empty range makes the bar a busy indicator without a percentage.
    aniUpdate->setRange(0, 0);
    aniUpdate->setTextVisible(false);
    aniUpdate->hide();
    root->addWidget(aniUpdate);
    root->addStretch();
    auto *row = new QHBoxLayout;
    btnAbbrechen = new QPushButton;
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    setTag(btnAbbrechen, 1102);
    row->addStretch();
    row->addWidget(btnAbbrechen);
    row->addStretch();
    root->addLayout(row);
    connect(btnAbbrechen, &QPushButton::clicked, this, &InfoFileWindow::btnAbbrechenClick);
    TranslateForm(this);
    setWindowTitle(text(InfoFileWindowTag));
    lblSuche->setText(text(5401));
    btnAbbrechen->setText(text(1102));
}

InfoFileWindow::~InfoFileWindow()
{
    abortRequest();
}

// text(13) is also what SearchInfoFile appends to the server address, so the copy has the same
// name here as there.
QString InfoFileWindow::KeptCopy()
{
    return UserDir + text(13);
}

// abort() emits finished at once. Clearing m_reply and disconnecting first keeps that signal from
// starting an evaluation, and since the finished handler then no longer runs, the reply is
// released here.
void InfoFileWindow::abortRequest()
{
    if (QNetworkReply *r = m_reply) {
        m_reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void InfoFileWindow::SearchInfoFile(int mode, bool download)
{
    m_mode = mode;
    m_download = download;
    m_evaluated = false;
    m_body.clear();
    const UpdateServer server = ReadUpdateServer(OpenMainIni());
    const QUrl url(server.address + text(13));
    // Without a download the evaluation reads only the kept copy. The zero timer lets the caller
    // return before the window closes.
    if (!download || server.address.isEmpty() || !update::IsAllowedAddress(url)) {
        m_download = false;
        QTimer::singleShot(0, this, &InfoFileWindow::EvaluateInfoFile);
        return;
    }
    if (!m_net)
        m_net = new QNetworkAccessManager(this);
    m_net->setProxy(UpdateProxy());
    QNetworkReply *r = m_net->get(UpdateRequest(url));
    m_reply = r;
    aniUpdate->show();
    GuardRedirects(r);
    connect(r, &QNetworkReply::readyRead, this, [this, r] {
        if (r != m_reply)
            return;
        m_body += r->readAll();
        // The limit is 1048576 bytes; one byte more aborts. The finished handler then runs inside
        // abort(), and EvaluateInfoFile treats the oversized body as empty.
        if (m_body.size() > MaxNoticeFile)
            r->abort();
    });
    connect(r, &QNetworkReply::finished, this, [this, r] {
        r->deleteLater();
        if (r != m_reply)
            return;
        m_reply = nullptr;
        m_body += r->readAll();
        // Without any answer the status attribute is missing and toInt() gives 0, so the body is
        // cleared just as for a 404.
        if (r->error() != QNetworkReply::NoError ||
            r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            // An error page is no notice file; a cut transfer keeps what arrived, which
            // counts only when it is whole.
            if (r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
                m_body.clear();
        }
        EvaluateInfoFile();
    });
}

void InfoFileWindow::btnAbbrechenClick()
{
    // Cancelling a running transfer still evaluates what has arrived, with the kept copy as
    // fallback; with no transfer running the button just closes.
    if (m_reply) {
        abortRequest();
        EvaluateInfoFile();
    } else {
        close();
    }
}

void InfoFileWindow::EvaluateInfoFile()
{
    if (m_evaluated)
        return;
    m_evaluated = true;
    aniUpdate->hide();
    // Modes other than 2 show nothing and leave the kept copy untouched, even after a download.
    if (m_mode != 2) {
        close();
        return;
    }
    const QDate today = Today ? Today() : QDate::currentDate();
    // Stays true unless the download is well formed, so an empty, cut or malformed one falls back
    // to the kept copy.
    bool readKept = true;
    if (m_download) {
        const QStringList lines = linesOf(m_body.size() > MaxNoticeFile ? QByteArray() : m_body);
        if (!lines.isEmpty()) {
            const update::NoticeReading r = update::ReadNoticeFile(lines, m_mode, today);
            showNotice(r);
            if (r.wellFormed) {
                // The whole download becomes the kept copy (when that fails the old one stays).
                SaveKeptNoticeCopy(KeptCopy(), m_body);
                readKept = false;
            }
        }
    }
    if (readKept) {
        QByteArray bytes;
        if (platform::readRegularFile(KeptCopy(), MaxNoticeFile, bytes) == platform::RegularFileRead::Read)
            showNotice(update::ReadNoticeFile(linesOf(bytes), m_mode, today));
    }
    close();
}

void InfoFileWindow::closeEvent(QCloseEvent *e)
{
    abortRequest();
    QWidget::closeEvent(e);
}

void InfoFileWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Centred on the first show only; later shows leave the window where the user moved it.
    if (!m_placed) {
        m_placed = true;
        if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect g = frameGeometry();
            g.moveCenter(s->geometry().center());
            move(g.topLeft());
        }
    }
    if (selectorWindow)
        selectorWindow->RegisterWindow(InfoFileWindowTag);
}

void InfoFileWindow::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, as when minimizing, and keeps the window
    // registered.
    if (selectorWindow && !e->spontaneous())
        selectorWindow->UnregisterWindow(InfoFileWindowTag);
    QWidget::hideEvent(e);
}
