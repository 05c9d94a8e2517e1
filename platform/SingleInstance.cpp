/*
 * Lets a later start of a program pass its text to the running one. The endpoint's lock decides
 * who is the receiver; the holder listens on the socket beside it, checks the peer's user id,
 * collects one frame per connection, answers with one byte and emits the text. The sender blocks
 * through connecting, writing and waiting for that byte, all under one deadline.
 */
#include "platform/SingleInstance.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>

#include "platform/UserSession.h"

namespace platform
{

QString runtimeDirectory()
{
    return privateRuntimeDirectory();
}

InstanceEndpoint instanceEndpoint(const QString &className)
{
    QString name;
    for (const QChar c : className) {
        // A slash is replaced too, so the name stays inside the runtime folder: "my/app" for user
        // 1000 gives "my_app-1000.lock".
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-' || c == u'.';
        name += plain ? c : QChar(u'_');
    }
    if (name.isEmpty())
        name = QStringLiteral("tym");
    const QString runtime = runtimeDirectory();
    if (runtime.isEmpty())
        return {}; // no private folder: no endpoint, and the guard says so
    const QString base = runtime + u'/' + name + u'-' + QString::number(currentUserId());
    return {base + QStringLiteral(".lock"), base + QStringLiteral(".sock")};
}

// ---- lock ----------------------------------------------------------------------------

InstanceLock::InstanceLock(const QString &lockFile) : m_fileName(lockFile), m_lock(lockFile)
{
    // Held for the whole run: never stale by age, only when its owner has died.
    m_lock.setStaleLockTime(0);
}

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::Result InstanceLock::tryAcquire()
{
    // QLockFile must not be locked twice by the same holder, so a repeated call answers from the
    // state.
    if (m_lock.isLocked())
        return Result::Acquired;
    if (m_lock.tryLock(0))
        return Result::Acquired;
    // LockFailedError means that another holder has the lock; other errors, such as a folder that
    // can't be written, become Failed.
    return m_lock.error() == QLockFile::LockFailedError ? Result::HeldByOther : Result::Failed;
}

void InstanceLock::release()
{
    if (m_lock.isLocked())
        m_lock.unlock();
}

// ---- wire format ---------------------------------------------------------------------

QByteArray encodeHandOver(const QString &text)
{
    const QByteArray payload = text.toUtf8();
    if (payload.size() > MaxHandOverBytes)
        return {};
    // "abc" becomes 00 00 00 03 61 62 63. An empty text still gives four zero bytes, so an empty
    // result always means too long.
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), frame.data());
    return frame + payload;
}

FrameStatus decodeHandOver(const QByteArray &bytes, QString *text)
{
    if (bytes.size() < 4)
        return FrameStatus::Incomplete;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData());
    // Checked before the payload is complete, so an excessive length is refused without waiting
    // for its bytes.
    if (length > static_cast<quint32>(MaxHandOverBytes))
        return FrameStatus::Malformed;
    const qsizetype total = 4 + static_cast<qsizetype>(length);
    if (bytes.size() < total)
        return FrameStatus::Incomplete;
    if (bytes.size() > total)
        return FrameStatus::Malformed;
    // Stateless makes a character cut off at the end an error instead of being kept for a next
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(QByteArrayView(bytes).sliced(4));
    if (utf8.hasError() || decoded.contains(QChar(u'\0')))
        return FrameStatus::Malformed;
    if (text)
        *text = decoded;
    return FrameStatus::Complete;
}

std::optional<uint> peerUserId(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return std::nullopt;
    // The kernel fills in these credentials; the peer doesn't send them as data.
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
        len != sizeof(cred))
        return std::nullopt;
    return static_cast<uint>(cred.uid);
}

// ---- receiver ------------------------------------------------------------------------

InstanceServer::InstanceServer(QObject *parent) : QObject(parent), m_allowedUid(currentUserId()) {}

InstanceServer::~InstanceServer()
{
    close();
}

bool InstanceServer::listen(const QString &socketFile)
{
    close();
    m_error.clear();
    // Only the lock holder gets here, so a socket file that exists was left by a dead owner.
    QLocalServer::removeServer(socketFile);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
    if (!m_server->listen(socketFile)) {
        m_error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

bool InstanceServer::isListening() const
{
    return m_server && m_server->isListening();
}

// Accepted sockets are children of the server, so deleting it also ends the connections still
// being served.
void InstanceServer::close()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}

void InstanceServer::onNewConnection()
{
    // One signal may stand for several waiting connections. m_server is looked at anew each round
    // because a slot of refused may have called close().
    while (QLocalSocket *socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto uid = peerUserId(socket->socketDescriptor());
        if (!uid || *uid != m_allowedUid) {
            socket->abort();
            socket->deleteLater();
            emit refused(uid ? QStringLiteral("connection from user id %1").arg(*uid)
                             : QStringLiteral("connection without credentials"));
            continue;
        }
        serve(socket);
    }
}

void InstanceServer::serve(QLocalSocket *socket)
{
    auto buffer = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    // Counts from the accept and isn't restarted by arriving data, so a slow trickle doesn't
    // extend it. With the socket as context, the shot lapses when the socket is deleted.
    QTimer::singleShot(m_idleMs, socket, [socket, done] {
        if (!*done)
            socket->abort();
    });
    // Reading stops at 65541 bytes, one more than the largest frame, which is enough to show
    // surplus data.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, done] {
        if (*done) {
            socket->readAll();
            return;
        }
        *buffer += socket->read(4 + MaxHandOverBytes + 1 - buffer->size());
        QString text;
        const FrameStatus status = decodeHandOver(*buffer, &text);
        if (status == FrameStatus::Incomplete && buffer->size() <= 4 + MaxHandOverBytes)
            return;
        *done = true;
        const bool ok = status == FrameStatus::Complete;
        // The answer goes out before the signal, so the sender doesn't wait for the slots: the ack
        // means decoded, not acted upon.
        socket->write(QByteArray(1, ok ? HandOverAck : HandOverNak));
        socket->flush();
        socket->disconnectFromServer();
        if (ok)
            emit received(text);
        else
            emit refused(QStringLiteral("malformed message"));
    });
}

// ---- sender --------------------------------------------------------------------------

HandOverResult handOver(const QString &socketFile, const QString &text, int timeoutMs)
{
    const QByteArray frame = encodeHandOver(text);
    if (frame.isEmpty())
        return HandOverResult::Refused;
    QElapsedTimer clock;
    clock.start();
    // Every wait shares this budget. It stops at 0 because -1 would make Qt's waits endless.
    const auto remaining = [&] { return qMax(0, timeoutMs - static_cast<int>(clock.elapsed())); };

    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketFile);
        if (socket.waitForConnected(remaining()))
            break;
        socket.abort();
        if (remaining() == 0)
            return HandOverResult::NoAnswer;
        // Connecting to a missing socket fails at once; the pause keeps the retries from spinning.
        QThread::msleep(qMin(100, remaining()));
    }
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        // A disconnect with time left means the receiver turned us away, for instance over the
        // user id; once the time is used up it counts as NoAnswer.
        if (!socket.waitForBytesWritten(remaining()))
            return socket.state() == QLocalSocket::UnconnectedState && remaining() > 0
                       ? HandOverResult::Refused
                       : HandOverResult::NoAnswer;
    }
    // The answer may already have arrived during the write, so the buffer is checked before
    // waiting.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remaining()))
            return socket.state() == QLocalSocket::UnconnectedState && remaining() > 0
                       ? HandOverResult::Refused
                       : HandOverResult::NoAnswer;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == HandOverAck ? HandOverResult::Delivered : HandOverResult::Refused;
}

} // namespace platform
