#pragma once
// The session services the clock window needs at its start and its end: how long the
// system has been up, the process priority, the end of the session by signal, and the
// named shared blocks of the inter-program link.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace platform
{

// Milliseconds since the system started; -1 when the system cannot tell.
qint64 uptimeMs(const QString &uptimeFile = QStringLiteral("/proc/uptime"));

// Raises the priority of the process and the main thread where the system allows it;
// false when it did not (an ordinary user may not raise it; the program carries on).
bool raiseProcessPriority();

// Call before the application object exists. The clock puts a few dozen changed pixels on
// screen each second; through the X server's shared-memory images every such put waits for
// the server's completion event, which wakes the X event thread and then the main thread
// once more each second. Sent over the X connection, the small change costs less than those
// wake-ups. A setting of QT_XCB_NO_MITSHM the user made is left as it is.
void sendImagesOverTheXConnection();

// Runs handler on the main thread when the process receives SIGTERM, SIGINT or SIGHUP (the
// end of the desktop session, a shutdown, Ctrl+C, a terminal that closes), instead of being
// killed mid-write.
void onTerminationSignal(std::function<void(int signalNumber)> handler);

// A named block of shared memory, private to the user: a file "<name>.block" in the user's
// private runtime folder (privateRuntimeDirectory), made exclusively with mode 0600 and
// mapped into memory; reads and writes take a lock on it. A block left behind by a crashed
// run of the same user is taken over (and zeroed); a file of another user, a link or
// anything else under the name is refused (isValid false). The block is removed when its
// owner ends.
class SharedBlock
{
public:
    SharedBlock(const QString &name, int size);
    ~SharedBlock();
    SharedBlock(const SharedBlock &) = delete;
    SharedBlock &operator=(const SharedBlock &) = delete;
    bool isValid() const;
    QString errorString() const;
    QString name() const { return m_name; }
    QString fileName() const { return m_path; }
    int size() const { return m_size; }
    bool write(const QByteArray &bytes); // at most size bytes, the rest zeroed
    QByteArray read() const;

private:
    QString m_name;
    QString m_path;
    QString m_error;
    int m_size;
    int m_fd = -1;
    char *m_data = nullptr;
};

} // namespace platform
