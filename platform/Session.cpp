#include "platform/Session.h"

#include <QCoreApplication>
#include <QFile>
#include <QSharedMemory>
#include <QSocketNotifier>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform
{

qint64 uptimeMs()
{
    QFile f(QStringLiteral("/proc/uptime"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double secs = QString::fromLatin1(f.readLine()).section(u' ', 0, 0).toDouble(&ok);
    return ok ? qint64(secs * 1000.0) : -1;
}

bool raiseProcessPriority()
{
    QThread::currentThread()->setPriority(QThread::HighPriority);
    return setpriority(PRIO_PROCESS, 0, -5) == 0;
}

namespace
{
int signalPipe[2] = {-1, -1};

void onSignal(int sig)
{
    const char c = char(sig);
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}
} // namespace

void onTerminationSignal(std::function<void(int)> handler)
{
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler] {
        char c = 0;
        if (::read(signalPipe[0], &c, 1) == 1 && handler)
            handler(int(c));
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

SharedBlock::SharedBlock(const QString &name, int size) : m_name(name), m_size(size)
{
    m_mem = std::make_unique<QSharedMemory>(QStringLiteral("%1-%2").arg(name).arg(getuid()));
    // A block left by a crashed program: attach and detach frees it when nobody else holds it.
    if (m_mem->attach())
        m_mem->detach();
    if (!m_mem->create(size) && m_mem->error() == QSharedMemory::AlreadyExists)
        m_mem->attach();
    if (m_mem->isAttached()) {
        m_mem->lock();
        memset(m_mem->data(), 0, size_t(qMin<qsizetype>(size, m_mem->size())));
        m_mem->unlock();
    }
}

SharedBlock::~SharedBlock() = default;

bool SharedBlock::isValid() const
{
    return m_mem->isAttached();
}

QString SharedBlock::errorString() const
{
    return m_mem->errorString();
}

bool SharedBlock::write(const QByteArray &bytes)
{
    if (!m_mem->isAttached() || !m_mem->lock())
        return false;
    const qsizetype n = qMin<qsizetype>(bytes.size(), m_size);
    memcpy(m_mem->data(), bytes.constData(), size_t(n));
    memset(static_cast<char *>(m_mem->data()) + n, 0, size_t(m_size - n));
    m_mem->unlock();
    return true;
}

QByteArray SharedBlock::read() const
{
    if (!m_mem->isAttached() || !m_mem->lock())
        return {};
    QByteArray out(static_cast<const char *>(m_mem->constData()), m_size);
    m_mem->unlock();
    return out;
}

} // namespace platform
