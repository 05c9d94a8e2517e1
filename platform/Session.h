#pragma once
// The session services the clock window needs at its start and its end: how long the
// system has been up, the process priority, the end of the session by signal, and the
// named shared blocks of the inter-program link.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QSharedMemory;

namespace platform
{

// Milliseconds since the system started; -1 when the system cannot tell.
qint64 uptimeMs();

// Raises the priority of the process and the main thread where the system allows it;
// false when it did not (an ordinary user may not raise it; the program carries on).
bool raiseProcessPriority();

// Runs handler on the main thread when the process receives SIGTERM or SIGINT (the end of
// the desktop session, a shutdown, Ctrl+C), instead of being killed mid-write.
void onTerminationSignal(std::function<void(int signalNumber)> handler);

// A named block of shared memory, private to the user. A block left behind by a crashed
// program is taken over. The key includes the user's id so users never share a block.
class SharedBlock
{
public:
    SharedBlock(const QString &name, int size);
    ~SharedBlock();
    bool isValid() const;
    QString errorString() const;
    QString name() const { return m_name; }
    int size() const { return m_size; }
    bool write(const QByteArray &bytes); // at most size bytes, the rest zeroed
    QByteArray read() const;

private:
    QString m_name;
    int m_size;
    std::unique_ptr<QSharedMemory> m_mem;
};

} // namespace platform
