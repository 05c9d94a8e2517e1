#pragma once
// Copying, moving and deleting files and folder trees, and the dated backup folders.
//
// Copies go to a temporary file beside the target that replaces it only when complete,
// and keep the source's modification time, so a crash or a full disk never leaves a torn
// file and "newer than" comparisons stay true after a copy.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace platform
{
class Folder;
}

using TDateTime = double;

// Attribute bits as the program's files know them.
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faDirectory = 0x10;

// Copies one file. A Dest ending with "/" is a folder: the source's name is appended.
// False with *error set ("Datei %s kann nicht geöffnet werden" / "... erstellt werden")
// when the source cannot be read or the target not written; the target is then unchanged.
// mode: the rights of the copy, given to the new file before it replaces the target, so
// that no other file's rights ever change (a link planted under the target's name is
// replaced, never followed).
bool CopyFile(const QString &source, const QString &dest, QString *error = nullptr, unsigned mode = 0600);

enum class MoveResult { Moved, Copied, Failed };
// Renames Source to Dest; where that is not possible (another file system, Dest exists)
// Source is copied over Dest and stays: the result says which happened. A read-only
// Source that cannot be renamed fails with "Cannot move file %s".
MoveResult MoveFile(const QString &source, const QString &dest, QString *error = nullptr);

qint64 FileSizeByName(const QString &fileName);     // -1 when not found
TDateTime GetFileDateTime(const QString &fileName); // 0 when not found
bool HasAttr(const QString &fileName, int attr);

// Replaces every forbidden character: for file names ' * / : < > ? \ |, for ini names
// blank " ' + ; < = > ? [ \ ] |.
QString ReplaceInvalidChars(const QString &s, QChar replaceChar, bool forFileName);

// Makes the folder path with every missing parent, each new one with mode 0700 (the
// program's folders hold a person's working times). An existing folder is left as it is.
bool MakeOwnerOnlyPath(const QString &path);

// Who may enter a folder the program makes. The program's own folders are the owner's
// alone; a folder made for sharing, such as a publish folder colleagues read from, must let
// them in.
enum class FolderAccess {
    OwnerOnly, // as MakeOwnerOnlyPath makes them, whatever the umask says
    Shared,    // the mode the user's umask gives, as for a folder made by hand
};

// Makes sure the folder exists, every missing level made with the given access; an existing
// folder keeps its rights. Only absolute paths are handled; a trailing "/" is removed from
// path. On failure shows text 100 when showError is set.
bool EnsureDirectory(QString &path, bool showError, FolderAccess access = FolderAccess::OwnerOnly);

// Called before each file a copy takes on; returning false aborts the copy.
using CopyProgressFn = std::function<bool(const QString &file)>;

// Copies Source (a file, a folder with everything below it, or a file pattern with * and
// ? in its last part, which copies matching files only) into the folder Dest, creating
// it. 0 success, 1 aborted through progress, 2 failed. The system's own housekeeping
// folders are skipped (0).
int ShellCopy(const QString &source, const QString &dest, bool overwrite,
              const CopyProgressFn &progress = {});

// Copies the files and folders of Source into Dest, except files matching exceptMask.
// Refuses (text 100 message, false) a target inside the source or the reverse.
bool CopyDirectoryTree(QString &source, QString &dest, const QString &exceptMask, bool silent,
                       const CopyProgressFn &progress = {});

// Copies through folders opened once (platform::Folder), never by their names again: what
// a copy reads stays the folder it opened and what it writes lands there, even when a
// colleague who may write a shared backup folder renames the folder and puts a link in its
// place while the copy runs. Links inside the source are read through only to plain files
// (the source is a folder of the user's own); in the target a link is never followed: a
// file replaces it, a folder of that name fails.
//
// Copies the file name of sourceFolder to destName in destFolder (whole or not at all).
// destFolderPath names destFolder in messages; it is never opened.
bool CopyFileAt(int sourceFolder, const QString &name, int destFolder, const QString &destName,
                const QString &destFolderPath, unsigned mode = 0600);
// Copies the file at source to name in destFolder.
bool CopyFileInto(const QString &source, int destFolder, const QString &name, const QString &destFolderPath,
                  unsigned mode = 0600);
// Copies the file name of sourceFolder to the path dest.
bool CopyFileOutOf(int sourceFolder, const QString &name, const QString &dest, unsigned mode = 0600);
// Copies everything in sourceFd into destFd, replacing what is there; leaveOut names
// entries of the top level that are not copied. sourcePath and destPath name the two
// folders (progress is shown sourcePath and the relative path of each file); they are never
// opened. False when something could not be copied.
bool CopyTreeAt(int sourceFd, int destFd, const QString &sourcePath, const QString &destPath,
                const CopyProgressFn &progress = {}, const QStringList &leaveOut = {});
// The relative paths ("a/b.txt") of what sourceFd holds and destFd does not: a folder
// missing in destFd is listed before everything in it.
QStringList MissingInTarget(int sourceFd, int destFd);

// Copies the files of SourceDir matching Mask that are missing in DestDir, older there,
// or of the same time but another size. count = files copied. keep (when given) names the
// target files that must not be replaced.
bool CopyNewerFiles(int &count, QString sourceDir, QString destDir, const QString &mask,
                    const std::function<bool(const QString &target)> &keep = {});

// Removes dir with everything in it without ever following a link: a link under the name
// is removed itself, and only real folders of this user are emptied (see
// platform::removeTreeNoFollow). False when dir did not exist or something stayed.
bool DeleteDirectoryTree(const QString &dir);
bool DeleteToRecycleBin(const QString &path);
// Appends the names of the real sub-folders of dir; links to folders are left out.
void ListSubDirectories(const QString &dir, QStringList &list);

// True when name matches mask (* and ?, case-insensitive).
bool MatchesMask(const QString &name, const QString &mask);

// Dated backup folders: "yyyy_mm_dd".
QString DatedBackupName(const QDate &date);
bool IsDatedBackupName(const QString &name);
// Creates base/<today> (and base) when missing; returns its path, "" on failure.
QString CreateDatedBackupDir(const QString &base, const QDate &today);
// Deletes the oldest dated folders of base (names exactly "yyyy_mm_dd" of a valid date,
// today's excluded) until at most keep remain. Other folders are never touched.
// Returns the names deleted.
QStringList PruneDatedBackups(const QString &base, int keep, const QDate &today);

// A worker thread that frees itself when done and runs OnDone on the main thread.
class TFileThread : public QThread
{
    Q_OBJECT
public:
    std::function<void(TFileThread *)> OnDone;
    void startWork(QThread::Priority priority = QThread::InheritPriority);
    // Asks the running copy to stop before its next file.
    void cancel() { m_cancel = true; }
    bool cancelled() const { return m_cancel; }

protected:
    explicit TFileThread(QObject *parent = nullptr);
    CopyProgressFn progressFn();

signals:
    void fileStarted(const QString &file);

private:
    std::atomic<bool> m_cancel{false};
};

// Copies a whole folder tree (the backup copy, data moves).
class TCopyWholeDir : public TFileThread
{
    Q_OBJECT
public:
    TCopyWholeDir(const QString &source, const QString &dest, const QString &exceptMask, const QString &extra,
                  bool showProgress);
    QString Source, Dest, ExceptMask, Extra;
    bool ShowProgress;
    bool Result = false;
    // When set, the copy goes into this folder, opened before, instead of Dest by name.
    std::shared_ptr<platform::Folder> DestFolder;

protected:
    void run() override;
};

// Takes the newer files of one folder into another.
class TUpdateFiles : public TFileThread
{
    Q_OBJECT
public:
    TUpdateFiles(const QString &sourceDir, const QString &destDir, const QString &mask, const QString &extra,
                 bool flag);
    QString SourceDir, DestDir, Mask, Extra;
    bool Flag;
    int Count = 0;
    bool Result = false;

protected:
    void run() override;
};

// Makes today's dated backup folder. Older dated folders are pruned with
// PruneDatedBackups only once today's copy has succeeded (the backup chain does that),
// so a failed backup never costs an old one.
class TCreateBackupDir : public TFileThread
{
    Q_OBJECT
public:
    TCreateBackupDir(const QString &backupDir, quint8 kind, int keep, const QDate &today);
    QString BackupDir; // on return: the path of today's folder ("" when it could not be made)
    quint8 Kind;
    int Keep;
    QDate Today;

protected:
    void run() override;
};

// Shows a cancellable progress window for a running copy thread (main thread only).
void ShowCopyProgress(TFileThread *thread, const QString &title);
