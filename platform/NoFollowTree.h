#pragma once
// Removing and making folders in places other users may write to (a backup folder on a team
// share): a name found there may be a link planted to reach a folder of the user's own. These
// routines never follow a link at any depth: a link is removed itself, never its target, and
// rights are set on the opened folder, never by name.

#include <QString>
#include <QStringList>

namespace platform
{

// Removes path. A link, a file or any other entry that is no folder is removed itself; a
// real folder is emptied and removed only when it belongs to this user, and so is every
// folder below it (a folder of another user stays, with what lies above it). True when
// path is gone afterwards; false when it did not exist or something stayed.
bool removeTreeNoFollow(const QString &path);

// Makes the folder path (its parent must exist) with mode 0700, whatever the umask says.
// Fails when anything, a link included, already has that name: the caller gets a folder
// it made itself or none.
bool makeOwnFolder(const QString &path);

// True when path itself (not what a link points to) is a folder of this user.
bool isOwnRealFolder(const QString &path);

// The real sub-folders of dir (no links, no "." and ".."), in directory order.
QStringList realSubFolders(const QString &dir);

// A folder opened once. Whatever is read from it or written into it through its descriptor
// stays in that folder, even when its name is given to another folder or a link meanwhile
// (a colleague who may write a shared backup folder can do that between a check and a
// copy).
class Folder
{
public:
    Folder() = default;
    ~Folder();
    Folder(Folder &&other) noexcept;
    Folder &operator=(Folder &&other) noexcept;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    // The folder at path as the user named it (links on the way are the user's own choice).
    static Folder open(const QString &path);
    // The sub-folder name of parent, never through a link; ownOnly: only a folder of this user.
    static Folder openIn(int parent, const QString &name, bool ownOnly);
    // Makes the sub-folder name of parent (mode 0700, whatever the umask says) and opens it.
    // Fails when anything, a link included, already has the name.
    static Folder makeIn(int parent, const QString &name);
    // Opens the sub-folder name of parent, making it (mode 0700) when missing; a link under
    // the name is not followed (fails).
    static Folder openOrMakeIn(int parent, const QString &name);

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // True when name in parent is this very folder (not another one put in its place).
    bool isNamed(int parent, const QString &name) const;
    // Removes everything inside the folder, never following a link.
    bool empty();

private:
    explicit Folder(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// Removes the entry name of the open folder parent as removeTreeNoFollow does.
bool removeTreeAt(int parent, const QString &name);

// The names in the open folder fd (no "." and ".."), in directory order.
QStringList namesInFolder(int fd);

} // namespace platform
