#pragma once
// The transport of the single-instance guard: a lock file that marks the running instance
// of a program for this user, and a local socket on which that instance accepts the
// command line of a later start.
//
// Both live in the user's runtime folder (XDG_RUNTIME_DIR), never in the shared temp
// folder. The lock is a QLockFile without a time limit: it is taken over only when the
// process that holds it no longer exists (a crash leaves it behind). The socket is
// reachable by the same user only (a private folder, owner-only permissions), and the
// receiver checks the sender's user id on the socket itself.
//
// Wire format of a hand-over: a 4-byte big-endian length, then that many bytes of UTF-8
// text (at most MaxHandOverBytes). The receiver answers one byte: HandOverAck when it
// took the text, HandOverNak when the message was malformed; then it closes.

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace platform
{

inline constexpr qsizetype MaxHandOverBytes = 64 * 1024;
inline constexpr char HandOverAck = '\x06';
inline constexpr char HandOverNak = '\x15';

// The runtime folder of this user (privateRuntimeDirectory: XDG_RUNTIME_DIR, else a folder
// of the user's own in the temp folder); empty when that folder is refused.
QString runtimeDirectory();

// The files of one program's single-instance endpoint for the current user.
struct InstanceEndpoint {
    QString lockFile;
    QString socketFile;
};

// The one function that names the endpoint: "<runtime>/<className>-<uid>.lock" and
// ".sock". className is the program's window class (text 0); characters other than
// letters, digits, "_", "-" and "." are replaced by "_". Both empty without a runtime folder.
InstanceEndpoint instanceEndpoint(const QString &className);

// The lock that marks the running instance.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &lockFile);
    ~InstanceLock();

    enum class Result { Acquired, HeldByOther, Failed };
    // Takes the lock without waiting; a lock whose owner died is taken over.
    Result tryAcquire();
    bool isHeld() const { return m_lock.isLocked(); }
    void release();
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
    QLockFile m_lock;
};

// Encodes a hand-over message; empty when text is longer than MaxHandOverBytes in UTF-8.
QByteArray encodeHandOver(const QString &text);

enum class FrameStatus { Incomplete, Complete, Malformed };
// Reads a hand-over message from the bytes received so far. Malformed: a length above
// MaxHandOverBytes, bytes after the message, text that is not valid UTF-8 or holds a NUL.
FrameStatus decodeHandOver(const QByteArray &bytes, QString *text);

// The user id of the process at the other end of a connected local socket.
std::optional<uint> peerUserId(qintptr socketDescriptor);

// The running instance's end: accepts hand-overs and emits each text once.
class InstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit InstanceServer(QObject *parent = nullptr);
    ~InstanceServer() override;

    // Listens at socketFile (owner-only). Call only while holding the instance lock: a
    // socket file left behind by a dead owner is removed first.
    bool listen(const QString &socketFile);
    bool isListening() const;
    void close();
    QString errorString() const { return m_error; }

    // Only connections from this user id are served (default: this process's user).
    void setAllowedUserId(uint uid) { m_allowedUid = uid; }
    // A connection that has not sent a complete message in this time is dropped.
    void setIdleTimeout(int ms) { m_idleMs = ms; }

signals:
    void received(const QString &text);
    // A connection was turned away: another user, or a malformed message.
    void refused(const QString &reason);

private:
    void onNewConnection();
    void serve(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QString m_error;
    uint m_allowedUid;
    int m_idleMs = 5000;
};

enum class HandOverResult {
    Delivered, // the running instance took the text
    Refused,   // it rejected the message, or the text is too long to send
    NoAnswer,  // nobody accepted or answered within the time
};

// Hands text to the instance listening at socketFile. Connecting is retried until
// timeoutMs has passed (the running instance may still be starting up).
HandOverResult handOver(const QString &socketFile, const QString &text, int timeoutMs);

} // namespace platform
