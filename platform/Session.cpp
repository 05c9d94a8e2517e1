#include "platform/Session.h"
#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

qint64 uptimeMs(const QString &uptimeFile)
{
    QFile f(uptimeFile);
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

void sendImagesOverTheXConnection()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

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
    // A terminal or a session that hangs up sends SIGHUP: it ends the program as the others
    // do, not by the default action that skips the save of the end.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

SharedBlock::SharedBlock(const QString &name, int size) : m_name(name), m_size(qMax(size, 0))
{
    // The block is a file in the user's private runtime folder, mapped into memory: no other
    // user reaches the folder, and the file itself is made exclusively with mode 0600.
    QString reason;
    const QString dir = privateRuntimeDirectory(&reason);
    if (dir.isEmpty()) {
        m_error = reason;
        return;
    }
    m_path = dir + u'/' + name + QStringLiteral(".block");
    const QByteArray native = QFile::encodeName(m_path);
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // Left by a run of this user that ended without removing it: taken over. Anything
        // else under the name (another user's file, a link, a folder) is refused.
        fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {
        };
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
            ::close(fd);
            fd = -1;
            errno = EPERM;
        }
    }
    if (fd < 0 || ::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0 || ::ftruncate(fd, m_size) != 0) {
        m_error = m_path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return;
    }
    void *p =
        m_size > 0 ? ::mmap(nullptr, size_t(m_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : nullptr;
    if (p == MAP_FAILED) {
        m_error = m_path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_data = static_cast<char *>(p);
}

SharedBlock::~SharedBlock()
{
    if (m_fd < 0)
        return;
    if (m_data)
        ::munmap(m_data, size_t(m_size));
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

bool SharedBlock::isValid() const
{
    return m_fd >= 0;
}

QString SharedBlock::errorString() const
{
    return m_error;
}

bool SharedBlock::write(const QByteArray &bytes)
{
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0)
        return false;
    const qsizetype n = qMin<qsizetype>(bytes.size(), m_size);
    if (m_data) {
        memcpy(m_data, bytes.constData(), size_t(n));
        memset(m_data + n, 0, size_t(m_size - n));
    }
    ::flock(m_fd, LOCK_UN);
    return true;
}

QByteArray SharedBlock::read() const
{
    if (m_fd < 0 || ::flock(m_fd, LOCK_SH) != 0)
        return {};
    QByteArray out = m_data ? QByteArray(m_data, m_size) : QByteArray();
    ::flock(m_fd, LOCK_UN);
    return out;
}

} // namespace platform
