/*
 * Splits the link between two threads: TMainLink with its server and flags stays on its creator's
 * thread, while TMainLinkWorker makes the calls that may block. Requests cross over as queued
 * calls and results return as signals, which Qt queues between threads, so m_busy and m_probing
 * are used on one thread and need no lock. Incoming records take the other way, decoded in
 * listen() before a signal carries them on.
 */
#include "client/MainLink.h"

#include <QThread>

#include "foundation/TestRecord.h"
#include "link/LinkTransport.h"

using namespace tymlink;

// Lives in the sending thread.
class TMainLinkWorker : public QObject
{
    Q_OBJECT
public:
    void send(const TRequestRecord &request)
    {
        const QString main = QLatin1String(ClockClass);
        if (!PeerListening(main)) {
            emit sent(request, TMainLink::Outcome::NotRunning);
            return;
        }
        // The main program may end between the test above and this call. That, like any result
        // other than LINK_HANDLED, is reported as Lost and not as NotRunning.
        const int result = SendLinkMessage(main, WM_REQUEST, request.encode(), 2000);
        emit sent(request, result == LINK_HANDLED ? TMainLink::Outcome::Delivered : TMainLink::Outcome::Lost);
    }
    void probe() { emit presence(PeerListening(QLatin1String(ClockClass))); }

signals:
    void sent(const tymlink::TRequestRecord &request, TMainLink::Outcome outcome);
    void presence(bool running);
};

TMainLink::TMainLink(QObject *parent) : QObject(parent)
{
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("ClientSender"));
    // Has no parent, because Qt does not move an object with a parent to another thread. Its
    // deletion hangs on the thread's finished signal instead.
    m_worker = new TMainLinkWorker;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &TMainLinkWorker::sent, this, [this](const TRequestRecord &r, Outcome o) {
        // Cleared before the signal, so that a slot can hand over the next request at once.
        m_busy = false;
        emit sent(r, o);
    });
    connect(m_worker, &TMainLinkWorker::presence, this, [this](bool running) {
        m_probing = false;
        emit presence(running);
    });
    m_thread->start();
}

// Incoming records stop first. quit() takes effect only when the worker's current call returns, so
// wait() may last as long as a send under way.
TMainLink::~TMainLink()
{
    if (m_server)
        m_server->close();
    m_thread->quit();
    m_thread->wait();
}

bool TMainLink::listen()
{
    m_server = new LinkServer(this);
    connect(m_server, &LinkServer::refused, this, &TMainLink::refused);
    connect(m_server, &LinkServer::received, this, [this](int message, const QByteArray &record) {
        switch (message) {
        case WM_INFOITEM:
            // A record that does not decode is dropped without a signal.
            if (const auto item = TInfoRecord::decode(record))
                emit infoItem(*item);
            break;
        case WM_CLIENTSETTINGS:
            if (const auto settings = TClientSettings::decode(record))
                emit settingsRecord(*settings);
            break;
        case WM_REMOTECONTROL:
            emit remoteControl();
            break;
        default:
            break; // not for the client
        }
    });
    if (!m_server->listen(QLatin1String(ClientClass))) {
        m_error = m_server->errorString();
        return false;
    }
    return true;
}

bool TMainLink::send(const TRequestRecord &request)
{
    if (m_busy)
        return false;
    m_busy = true;
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, request] { w->send(request); }, Qt::QueuedConnection);
    return true;
}

// Calls made while a probe is under way are dropped; the one answer serves them all.
void TMainLink::probe()
{
    if (m_probing)
        return;
    m_probing = true;
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->probe(); }, Qt::QueuedConnection);
}

void TMainLink::refused(const QString &reason)
{
    // The listener names a connection it turned away by its user ("connection ..."), a
    // frame by its length ("frame ..."), and a record by its message.
    const RefusalKind kind = reason.startsWith(QLatin1String("connection")) ? RefusalKind::OtherUser
                             : reason.startsWith(QLatin1String("frame"))    ? RefusalKind::Frame
                                                                            : RefusalKind::Record;
    // Counts each refusal but lets only the first of its kind through: the old value is 0 the
    // first time and 1 the second, which returns.
    if (m_refusals[size_t(kind)]++ > 0)
        return;
    qWarning("tymclient: refused on the link: %s", qPrintable(reason));
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("link-refused"), reason);
}

#include "MainLink.moc"
