/*
 * Removes folder trees, and makes, opens and lists folders, mostly through open descriptors and
 * single entry names. removeEntryAt and emptyFolder call each other down a tree: the first decides
 * what an entry is, the second hands it the names that namesIn collected. Folder keeps a
 * descriptor open between steps and closes it when destroyed.
 */
#include "platform/NoFollowTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

// O_NOFOLLOW refuses a link only as the last part of a path. Callers that accept a linked folder
// from the user mask it out again.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names in the open folder fd, read before anything is removed from it.
std::vector<std::string> namesIn(int fd)
{
    std::vector<std::string> names;
    // closedir closes the descriptor it works on, so a duplicate is given away and fd stays usable
    // for the caller.
    const int copy = ::dup(fd);
    if (copy < 0)
        return names;
    DIR *d = ::fdopendir(copy);
    // fdopendir takes over the descriptor only when it succeeds; after a failure it must be closed
    // here.
    if (!d) {
        ::close(copy);
        return names;
    }
    // The copy shares its position with fd: a folder read before through fd starts again
    // from its first entry.
    ::rewinddir(d);
    while (const dirent *e = ::readdir(d)) {
        // Copied at once, since the next readdir may overwrite the entry.
        const std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
    }
    ::closedir(d); // closes copy
    return names;
}

bool removeEntryAt(int parent, const char *name);

// Empties the open folder fd, entry by entry, through descriptors only.
bool emptyFolder(int fd)
{
    bool ok = true;
    // The call stands before "&& ok", so a failure does not stop the rest: with results true,
    // false, true all three entries are tried and ok ends false.
    for (const std::string &n : namesIn(fd))
        ok = removeEntryAt(fd, n.c_str()) && ok;
    return ok;
}

// True means the name is gone, also when it was missing already, so an entry that someone else
// removes meanwhile is no failure.
bool removeEntryAt(int parent, const char *name)
{
    struct stat st {
    };
    // Looks at the entry itself: a link to a folder is not S_ISDIR here and is unlinked below like
    // a file.
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
    if (st.st_uid != ::geteuid())
        return false;
    // O_NOFOLLOW: a folder swapped for a link since the look above is not opened.
    const int fd = ::openat(parent, name, folderFlags);
    if (fd < 0) {
        // Swapped for a link: that is removed itself.
        if (errno == ELOOP || errno == ENOTDIR)
            return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
        return false;
    }
    struct stat opened {
    };
    // The owner is checked again on the descriptor, as the name may have been given to another
    // folder since fstatat. The && order keeps emptyFolder from running before both checks pass.
    bool ok = ::fstat(fd, &opened) == 0 && opened.st_uid == ::geteuid() && emptyFolder(fd);
    ::close(fd);
    return ok && (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

} // namespace

bool removeTreeNoFollow(const QString &path)
{
    // Cleaning drops a trailing slash, with which lstat would follow a link: "/a/b/" becomes
    // "/a/b", split below into parent "/a" and name "b".
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (path.isEmpty() || clean == QLatin1String("/"))
        return false;
    struct stat st {
    };
    const QByteArray native = QFile::encodeName(clean);
    // A missing path must fail here, because removeEntryAt would count it as success.
    if (::lstat(native.constData(), &st) != 0)
        return false;
    // The parent is taken as named (the user chose it); only the last part is not followed.
    const int parent =
        ::open(QFile::encodeName(QFileInfo(clean).path()).constData(), folderFlags & ~O_NOFOLLOW);
    if (parent < 0)
        return false;
    const bool ok = removeEntryAt(parent, QFile::encodeName(QFileInfo(clean).fileName()).constData());
    ::close(parent);
    return ok && ::lstat(native.constData(), &st) != 0 && errno == ENOENT;
}

bool makeOwnFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    if (path.isEmpty() || ::mkdir(native.constData(), 0700) != 0)
        return false;
    // The umask may have taken the owner's rights; they are set on the folder just made.
    const int fd = ::open(native.constData(), folderFlags);
    if (fd < 0)
        return false;
    // With a umask of 0277, mkdir leaves 0500; this brings the folder back to 0700.
    const bool ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

bool isOwnRealFolder(const QString &path)
{
    struct stat st {
    };
    return !path.isEmpty() && ::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

QStringList realSubFolders(const QString &dir)
{
    QStringList list;
    const int fd = ::open(QFile::encodeName(QDir::cleanPath(dir)).constData(), folderFlags & ~O_NOFOLLOW);
    if (fd < 0)
        return list;
    for (const std::string &n : namesIn(fd)) {
        struct stat st {
        };
        // An entry that vanished since the listing fails fstatat and is left out.
        if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            list << QFile::decodeName(QByteArray::fromStdString(n));
    }
    ::close(fd);
    return list;
}

Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Folder::Folder(Folder &&other) noexcept : m_fd(other.m_fd)
{
    // Otherwise both destructors would close the same descriptor number.
    other.m_fd = -1;
}

Folder &Folder::operator=(Folder &&other) noexcept
{
    // Without this test, assigning a Folder to itself would close its descriptor and lose it.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

Folder Folder::open(const QString &path)
{
    if (path.isEmpty())
        return Folder();
    return Folder(::open(QFile::encodeName(QDir::cleanPath(path)).constData(), folderFlags & ~O_NOFOLLOW));
}

Folder Folder::openIn(int parent, const QString &name, bool ownOnly)
{
    // A slash would lead through further folders, and O_NOFOLLOW guards only the last part of a
    // name.
    if (parent < 0 || name.isEmpty() || name.contains(u'/'))
        return Folder();
    Folder f(::openat(parent, QFile::encodeName(name).constData(), folderFlags));
    struct stat st {
    };
    if (f.isOpen() && ownOnly && (::fstat(f.m_fd, &st) != 0 || st.st_uid != ::geteuid()))
        return Folder();
    return f;
}

Folder Folder::makeIn(int parent, const QString &name)
{
    if (parent < 0 || name.isEmpty() || name.contains(u'/'))
        return Folder();
    if (::mkdirat(parent, QFile::encodeName(name).constData(), 0700) != 0)
        return Folder();
    // Opened with ownOnly, since the name may have passed to another user's folder after mkdirat.
    Folder f = openIn(parent, name, true);
    // The umask may have taken the owner's rights; they are set on the folder just made.
    if (f.isOpen() && ::fchmod(f.m_fd, 0700) != 0)
        return Folder();
    return f;
}

Folder Folder::openOrMakeIn(int parent, const QString &name)
{
    Folder f = openIn(parent, name, false);
    if (f.isOpen())
        return f;
    // errno counts only when openIn got as far as openat. For a bad parent or name it returns
    // earlier, so those tests are repeated. A link under the name gives another error than ENOENT
    // and ends here.
    if (errno != ENOENT || parent < 0 || name.isEmpty() || name.contains(u'/'))
        return Folder();
    // EEXIST is accepted because another process may have made the folder in between; the second
    // openIn decides whether it is a real one.
    if (::mkdirat(parent, QFile::encodeName(name).constData(), 0700) != 0 && errno != EEXIST)
        return Folder();
    return openIn(parent, name, false);
}

bool Folder::isNamed(int parent, const QString &name) const
{
    struct stat named {
    }, held{};
    // An inode number is unique only within its file system, so the device is compared too.
    return m_fd >= 0 &&
           ::fstatat(parent, QFile::encodeName(name).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(m_fd, &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

bool Folder::empty()
{
    return m_fd >= 0 && emptyFolder(m_fd);
}

bool removeTreeAt(int parent, const QString &name)
{
    return parent >= 0 && !name.isEmpty() && !name.contains(u'/') &&
           removeEntryAt(parent, QFile::encodeName(name).constData());
}

QStringList namesInFolder(int fd)
{
    QStringList list;
    for (const std::string &n : namesIn(fd))
        list << QFile::decodeName(QByteArray::fromStdString(n));
    return list;
}

} // namespace platform
