#include "foundation/SafeFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/SystemErrorText.h"
#include "foundation/Texts.h"
#include "platform/FileSync.h"

namespace
{

void step(SafeFileStep s, const QString &target)
{
    if (SafeFileStepHook)
        SafeFileStepHook(s, target);
}

// What failed, with the path, and the system's reason, in the interface language: the text
// is shown inside the messages of the windows.
QString describe(const QString &what, const QString &path, int err)
{
    static const std::pair<const char *, int> Steps[] = {
        {"no file name", 9015},
        {"is a folder", 9016},
        {"cannot remove", 9017},
        {"cannot create", 9018},
        {"cannot create a file next to", 9019},
        {"cannot set the rights of", 9020},
        {"not open", 9021},
        {"cannot write", 9022},
        {"cannot sync", 9023},
        {"cannot close", 9024},
        {"cannot rename over", 9025},
        {"cannot sync the folder of", 9026},
    };
    QString step = what + QStringLiteral(" ") + path;
    for (const auto &[english, id] : Steps)
        if (what == QLatin1String(english)) {
            const QString worded = text(id);
            if (!worded.isEmpty())
                step = Format(worded, {path});
        }
    return step + QStringLiteral(": ") + SystemErrorText(err);
}

} // namespace

SafeFile::SafeFile(const QString &target, const QString &tempName)
    : m_target(QFileInfo(target).absoluteFilePath()), m_temp(tempName), m_fixedTemp(!tempName.isEmpty())
{
}

SafeFile::SafeFile(int folderFd, const QString &name, const QString &folderPath)
    : m_target(name.isEmpty() || name.contains(u'/') ? QString()
               : folderPath.isEmpty()                ? name
               : folderPath.endsWith(u'/')           ? folderPath + name
                                                     : folderPath + u'/' + name),
      m_folderFd(folderFd)
{
}

SafeFile::~SafeFile()
{
    cancel();
}

bool SafeFile::fail(const QString &what, int err)
{
    m_failed = true;
    if (m_error.isEmpty())
        m_error = describe(what,
                           m_temp.isEmpty()  ? m_target
                           : m_folderFd >= 0 ? QFileInfo(m_target).path() + u'/' + m_temp
                                             : m_temp,
                           err);
    return false;
}

bool SafeFile::open()
{
    cancel();
    m_failed = false;
    m_error.clear();
    if (m_folderFd >= 0)
        return openInFolder();
    const QFileInfo target(m_target);
    if (m_target.isEmpty() || target.fileName().isEmpty())
        return fail(QStringLiteral("no file name"), EINVAL);
    if (target.isDir())
        return fail(QStringLiteral("is a folder"), EISDIR);
    if (m_fixedTemp) {
        // A left-over file (or a link) under the fixed name is removed, never opened.
        const QByteArray native = QFile::encodeName(m_temp);
        if (::unlink(native.constData()) != 0 && errno != ENOENT)
            return fail(QStringLiteral("cannot remove"), errno);
        do {
            m_fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            return fail(QStringLiteral("cannot create"), errno);
    } else {
        const QByteArray suffix(SafeFileTempSuffix);
        QByteArray pattern = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") +
                                               target.fileName() + QStringLiteral(".XXXXXX")) +
                             suffix;
        m_fd = ::mkostemps(pattern.data(), int(suffix.size()), O_CLOEXEC); // O_CREAT | O_EXCL, mode 0600
        if (m_fd < 0)
            return fail(QStringLiteral("cannot create a file next to"), errno);
        m_temp = QFile::decodeName(pattern);
    }
    // Held until the file is renamed or dropped: a start that clears the leftovers of
    // killed saves leaves a locked one alone (the lock goes with the process).
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    // The mode must not depend on the umask: data files are the owner's alone.
    if (::fchmod(m_fd, 0600) != 0)
        return fail(QStringLiteral("cannot set the rights of"), errno);
    step(SafeFileStep::Opened, m_target);
    return true;
}

bool SafeFile::openInFolder()
{
    const QString name = nameInFolder();
    if (m_target.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return fail(QStringLiteral("no file name"), EINVAL);
    struct stat st {
    };
    if (::fstatat(m_folderFd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode))
        return fail(QStringLiteral("is a folder"), EISDIR);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        QByteArray unique(6, 'X');
        for (char &c : unique)
            c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const QByteArray temp = "." + QFile::encodeName(name) + "." + unique + SafeFileTempSuffix;
        do {
            m_fd = ::openat(m_folderFd, temp.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd >= 0)
            m_temp = QFile::decodeName(temp);
        else if (errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        return fail(QStringLiteral("cannot create a file next to"), errno);
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (::fchmod(m_fd, 0600) != 0)
        return fail(QStringLiteral("cannot set the rights of"), errno);
    step(SafeFileStep::Opened, m_target);
    return true;
}

bool SafeFile::write(const char *data, qint64 size)
{
    if (m_fd < 0 || m_failed)
        return m_failed ? false : fail(QStringLiteral("not open"), EBADF);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("cannot write"), errno);
        }
        if (n == 0)
            return fail(QStringLiteral("cannot write"), ENOSPC);
        data += n;
        size -= n;
    }
    step(SafeFileStep::Written, m_target);
    return true;
}

bool SafeFile::sync()
{
    if (m_fd < 0 || m_failed)
        return m_failed ? false : fail(QStringLiteral("not open"), EBADF);
    int r;
    do {
        r = ::fsync(m_fd);
    } while (r != 0 && errno == EINTR);
    if (r != 0)
        return fail(QStringLiteral("cannot sync"), errno);
    step(SafeFileStep::Synced, m_target);
    return true;
}

bool SafeFile::commit()
{
    // The program ends after its data files were replaced underneath it (a restore, a data
    // folder taken over): whatever it still holds is older than what is on the disk, and no
    // save of its end, from whichever window, goes over it. The save is dropped, not failed:
    // there is nothing to tell the user.
    if (Terminating && SkipDataSave) {
        cancel();
        return true;
    }
    if (!sync()) {
        cancel();
        return false;
    }
    // Renamed while still open and locked, so that no clean-up takes it for a leftover
    // between the close and the rename; the bytes are on the disk already.
    const int fd = m_fd;
    m_fd = -1;
    const QByteArray temp = QFile::encodeName(m_temp);
    const QByteArray target = QFile::encodeName(m_folderFd >= 0 ? nameInFolder() : m_target);
    const bool renamed = m_folderFd >= 0
                             ? ::renameat(m_folderFd, temp.constData(), m_folderFd, target.constData()) == 0
                             : ::rename(temp.constData(), target.constData()) == 0;
    if (!renamed) {
        fail(QStringLiteral("cannot rename over"), errno);
        if (m_folderFd >= 0)
            ::unlinkat(m_folderFd, temp.constData(), 0);
        else
            ::unlink(temp.constData());
        ::close(fd);
        return false;
    }
    ::close(fd);
    m_temp = m_fixedTemp ? m_temp : QString();
    step(SafeFileStep::Renamed, m_target);
    const bool folderSynced = m_folderFd >= 0 ? ::fsync(m_folderFd) == 0 || errno == EINVAL
                                              : platform::syncDirectory(QFileInfo(m_target).absolutePath());
    if (!folderSynced)
        return fail(QStringLiteral("cannot sync the folder of"), errno);
    step(SafeFileStep::FolderSynced, m_target);
    return true;
}

void SafeFile::cancel()
{
    if (m_fd < 0)
        return;
    if (m_folderFd >= 0)
        ::unlinkat(m_folderFd, QFile::encodeName(m_temp).constData(), 0);
    else
        ::unlink(QFile::encodeName(m_temp).constData());
    ::close(m_fd);
    m_fd = -1;
    if (!m_fixedTemp)
        m_temp.clear();
}

bool WriteFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    SafeFile f(path);
    const bool ok = f.open() && f.write(bytes) && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

FileUpdateLock::FileUpdateLock(const QString &path, int waitMs)
{
    const QByteArray native = QFile::encodeName(path);
    const QDeadlineTimer deadline(waitMs);
    const auto lockInTime = [&deadline](int fd) {
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
        return true;
    };
    for (;;) {
        // Not through a link, and never blocking on something that is no plain file.
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || !lockInTime(fd)) {
            ::close(fd);
            return;
        }
        if (::stat(native.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            m_fd = fd;
            return;
        }
        // Replaced while this waited: the new file is the one to lock.
        ::close(fd);
        if (deadline.hasExpired())
            return;
    }
}

FileUpdateLock::~FileUpdateLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // the lock goes with the descriptor
}
