/*
 * Carries records between programs as frames over a local socket. LinkServer stays on its owner's
 * thread and runs a LinkListener on a thread of its own, which checks the peer's user, gathers
 * bytes for each connection, cuts them into frames, answers and emits the server's signals. The
 * listener's sockets belong to that thread, so start and stop are run there while the owner waits.
 * The sending functions block their caller, with one time limit for connecting, writing and
 * reading the answer.
 */
#include "link/LinkTransport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <memory>

#include "link/LinkRecords.h"
#include "platform/SingleInstance.h"
#include "platform/UserSession.h"

namespace tymlink
{

namespace
{
constexpr int HeaderSize = 8;
// Must be the largest size RecordSize can return, now 312: a longer record would be refused by its
// length alone.
constexpr int LargestRecord = TTimesRecord::Size;
constexpr int IdleMs = 5000;

QByteArray int32Bytes(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}
} // namespace

std::optional<int> RecordSize(int message)
{
    switch (message) {
    case WM_REMOTECONTROL:
        // Zero is a real size, that of a message without a record, and differs from the nullopt of
        // an unknown message.
        return 0;
    case WM_CLIENTSETTINGS:
        return TClientSettings::Size;
    case WM_REQUEST:
        return TRequestRecord::Size;
    case WM_INFOITEM:
        return TInfoRecord::Size;
    case WM_TIMESRECORD:
        return TTimesRecord::Size;
    default:
        return std::nullopt;
    }
}

bool RecordIsValid(int message, const QByteArray &record)
{
    switch (message) {
    case WM_REMOTECONTROL:
        return record.isEmpty();
    case WM_CLIENTSETTINGS:
        // This record has no short strings, so only its size can make it invalid.
        return TClientSettings::decode(record).has_value();
    case WM_REQUEST:
        return TRequestRecord::decode(record).has_value();
    case WM_INFOITEM:
        return TInfoRecord::decode(record).has_value();
    case WM_TIMESRECORD:
        return TTimesRecord::decode(record).has_value();
    default:
        return false;
    }
}

QString LinkEndpoint(const QString &className)
{
    const QString sock = platform::instanceEndpoint(className).socketFile;
    if (sock.isEmpty())
        return {};
    // Swaps the last five characters for the new ending, so the path must end in a suffix of
    // exactly that length.
    return sock.chopped(5) + QStringLiteral(".link");
}

QByteArray EncodeFrame(int message, const QByteArray &record)
{
    return int32Bytes(message) + int32Bytes(qint32(record.size())) + record;
}

FrameStatus DecodeFrame(const QByteArray &bytes, int *message, QByteArray *record)
{
    // The outputs are written only for Complete. With a length field of 52, 59 bytes are
    // Incomplete, 60 Complete and 61 Malformed.
    if (bytes.size() < HeaderSize)
        return FrameStatus::Incomplete;
    const qint32 length = qFromLittleEndian<qint32>(bytes.constData() + 4);
    if (length < 0 || length > LargestRecord)
        return FrameStatus::Malformed;
    if (bytes.size() < HeaderSize + length)
        return FrameStatus::Incomplete;
    if (bytes.size() > HeaderSize + length)
        return FrameStatus::Malformed;
    *message = qFromLittleEndian<qint32>(bytes.constData());
    *record = bytes.mid(HeaderSize, length);
    return FrameStatus::Complete;
}

// Lives in the server's own thread: accepts connections, checks the peer and the frame,
// answers, and hands valid records on.
class LinkListener : public QObject
{
    Q_OBJECT
public:
    // Made without a parent, because Qt does not move an object that has one to another thread.
    explicit LinkListener(LinkServer *owner) : m_owner(owner), m_uid(platform::currentUserId()) {}

    bool start(const QString &socketFile, QString *error)
    {
        m_server = new QLocalServer(this);
        // Has to be set before listen, which creates the socket with these access rights.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &LinkListener::onNewConnection);
        if (!m_server->listen(socketFile)) {
            *error = m_server->errorString();
            return false;
        }
        return true;
    }
    void stop()
    {
        // Runs on the listener's thread. Deleting the server also deletes its remaining
        // connections, which are its children.
        if (m_server)
            m_server->close();
        delete m_server;
        m_server = nullptr;
    }

private:
    void onNewConnection()
    {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket *socket = m_server ? m_server->nextPendingConnection() : nullptr) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            const auto uid = platform::peerUserId(socket->socketDescriptor());
            // A peer whose user cannot be found out is turned away like a foreign one. It gets no
            // LINK_REFUSED, only a closed connection.
            if (!uid || *uid != m_uid) {
                socket->abort();
                socket->deleteLater();
                emit m_owner->refused(uid ? QStringLiteral("connection from user id %1").arg(*uid)
                                          : QStringLiteral("connection without credentials"));
                continue;
            }
            serve(socket);
        }
    }

    void serve(QLocalSocket *socket)
    {
        // Shared with the lambda below, so the bytes of an unfinished frame last from one
        // readyRead to the next.
        auto buffer = std::make_shared<QByteArray>();
        // Starts once and is not restarted by data, so it ends the connection about five seconds
        // after its start. With the socket as context it lapses when the socket is deleted.
        QTimer::singleShot(IdleMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            // A connection may carry several frames one after the other.
            *buffer += socket->readAll();
            while (true) {
                if (buffer->size() < HeaderSize)
                    return;
                const qint32 length = qFromLittleEndian<qint32>(buffer->constData() + 4);
                // Checked before waiting for the rest, so that a senseless length is answered at
                // once and the buffer does not grow towards it.
                if (length < 0 || length > LargestRecord) {
                    refuse(socket, QStringLiteral("frame of %1 bytes").arg(length));
                    return;
                }
                if (buffer->size() < HeaderSize + length)
                    return;
                int message = 0;
                QByteArray record;
                // The status needs no look: the length is checked and the bytes are cut to exactly
                // one frame.
                DecodeFrame(buffer->left(HeaderSize + length), &message, &record);
                buffer->remove(0, HeaderSize + length);
                if (!RecordIsValid(message, record)) {
                    refuse(socket, QStringLiteral("message %1 with a record of %2 bytes that it cannot carry")
                                       .arg(message)
                                       .arg(record.size()));
                    return;
                }
                // The answer goes out before the message is delivered, so LINK_HANDLED means
                // accepted, not acted upon. The signal leaves this thread, and a default
                // connection queues it for a receiver on another one.
                socket->write(int32Bytes(LINK_HANDLED));
                socket->flush();
                emit m_owner->received(message, record);
            }
        });
    }

    void refuse(QLocalSocket *socket, const QString &reason)
    {
        socket->write(int32Bytes(LINK_REFUSED));
        socket->flush();
        // Closes only after the pending answer is written; abort would drop it.
        socket->disconnectFromServer();
        emit m_owner->refused(reason);
    }

    LinkServer *m_owner;
    uint m_uid;
    QLocalServer *m_server = nullptr;
};

LinkServer::LinkServer(QObject *parent) : QObject(parent) {}

LinkServer::~LinkServer()
{
    close();
}

bool LinkServer::listen(const QString &className)
{
    const QString socketFile = LinkEndpoint(className);
    if (socketFile.isEmpty()) {
        m_error = QStringLiteral("no private runtime folder");
        return false;
    }
    return listenAt(socketFile);
}

bool LinkServer::listenAt(const QString &socketFile)
{
    // Comes before the probe, which would otherwise find this server's own socket and report
    // another instance.
    close();
    m_error.clear();
    // A live receiver keeps its socket; one left by a dead run accepts nobody and goes.
    if (QFileInfo::exists(socketFile)) {
        QLocalSocket probe;
        probe.connectToServer(socketFile);
        if (probe.waitForConnected(500)) {
            probe.abort();
            m_error = QStringLiteral("another instance listens at %1").arg(socketFile);
            return false;
        }
        QLocalServer::removeServer(socketFile);
    }
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("LinkListener"));
    m_listener = new LinkListener(this);
    m_listener->moveToThread(m_thread);
    m_thread->start();
    bool ok = false;
    // Blocks until start has run, which keeps the captured references valid and makes the result
    // known here. Called from the listener's own thread it would deadlock.
    QMetaObject::invokeMethod(
        m_listener, [&] { ok = m_listener->start(socketFile, &m_error); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        // Leaves m_error alone, so the reason can still be read.
        close();
        return false;
    }
    m_socketFile = socketFile;
    m_listening = true;
    return true;
}

void LinkServer::close()
{
    // The listener is deleted on its own thread, and before quit, since the call needs that
    // thread's event loop.
    if (m_listener) {
        QMetaObject::invokeMethod(
            m_listener,
            [this] {
                m_listener->stop();
                delete m_listener;
            },
            Qt::BlockingQueuedConnection);
        m_listener = nullptr;
    }
    if (m_thread) {
        m_thread->quit();
        // A QThread must have finished before it is deleted.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_listening = false;
}

int SendLinkMessage(const QString &className, int message, const QByteArray &record, int timeoutMs,
                    bool *timedOut)
{
    if (timedOut)
        *timedOut = false;
    const QString socketFile = LinkEndpoint(className);
    return socketFile.isEmpty() ? LINK_NO_ANSWER
                                : SendLinkMessageTo(socketFile, message, record, timeoutMs, timedOut);
}

int SendLinkMessageTo(const QString &socketFile, int message, const QByteArray &record, int timeoutMs,
                      bool *timedOut)
{
    if (timedOut)
        *timedOut = false;
    if (!QFileInfo::exists(socketFile))
        return LINK_NO_ANSWER; // nobody listens: no wait at all
    QElapsedTimer clock;
    clock.start();
    // What remains of the whole limit: of 2000 ms, 500 after 1500 have passed. It stops at 1
    // because Qt takes -1 as waiting without end.
    const auto left = [&] { return int(qMax<qint64>(1, timeoutMs - clock.elapsed())); };
    QLocalSocket socket;
    socket.connectToServer(socketFile);
    // Out of time while the peer is there: it hangs. A peer that went away is not one.
    const auto noAnswer = [&] {
        if (timedOut)
            *timedOut = socket.state() != QLocalSocket::UnconnectedState && clock.elapsed() >= timeoutMs;
        return LINK_NO_ANSWER;
    };
    if (!socket.waitForConnected(left()))
        return noAnswer();
    socket.write(EncodeFrame(message, record));
    if (!socket.waitForBytesWritten(left()))
        return noAnswer();
    QByteArray answer;
    while (answer.size() < 4) {
        // Bytes already received are read first, since waitForReadyRead waits for new ones. The
        // answer may come in pieces.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left()))
            return noAnswer();
        answer += socket.read(4 - answer.size());
        // Needed because left() never reaches zero: an answer that trickles in could otherwise
        // outlast the limit.
        if (clock.elapsed() > timeoutMs && answer.size() < 4)
            return noAnswer();
    }
    socket.disconnectFromServer();
    return qFromLittleEndian<qint32>(answer.constData());
}

bool PeerListening(const QString &className)
{
    const QString socketFile = LinkEndpoint(className);
    if (socketFile.isEmpty() || !QFileInfo::exists(socketFile))
        return false;
    QLocalSocket socket;
    // Only connects and sends no frame, so the listener delivers nothing; the caller may wait up
    // to half a second.
    socket.connectToServer(socketFile);
    const bool ok = socket.waitForConnected(500);
    socket.abort();
    return ok;
}

} // namespace tymlink

#include "LinkTransport.moc"
