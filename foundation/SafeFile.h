#pragma once
// Replacing a data file whole and privately.
//
// Every save of a data file goes through here: the new content is written to a fresh
// file in the target's folder, created exclusively (so it never opens an existing file or
// follows a link planted under its name) and readable by the owner only; it is forced to
// the disk, renamed over the target in one step and the folder entry is forced to the disk
// as well. Readers see the old file or the new one, never a torn one, and a target that
// was a symbolic link is replaced by a regular file instead of writing through the link.
//
//     SafeFile f(path);
//     if (!f.open() || !f.write(bytes) || !f.commit())
//         report(f.errorString());
//
// or, for content that is at hand as a whole, WriteFileSafely(path, bytes).

#include <QByteArray>
#include <QString>

class SafeFile
{
public:
    // target: the file to replace. tempName: the full path of the temporary file, in the
    // same folder; empty picks a fresh hidden name ".<name>.XXXXXX.tymsave" (the suffix
    // tells the program's own from other programs' temporary files, such as rsync's
    // ".<name>.XXXXXX"). A fixed name that exists (left by a crash) is removed before the
    // exclusive create. The temporary file is locked (flock) while the save runs, so a
    // clean-up of leftovers can tell a save under way from one that was killed.
    explicit SafeFile(const QString &target, const QString &tempName = QString());
    // The file name in the open folder folderFd (not taken over, kept open by the caller):
    // the temporary file, the rename and the folder sync go through the descriptor, never
    // through the folder's name, so a folder renamed and replaced by another meanwhile
    // (a link planted in a shared folder) never gets the file. folderPath names the folder
    // in messages and in fileName(); it is never opened.
    SafeFile(int folderFd, const QString &name, const QString &folderPath);
    ~SafeFile(); // an open file that was not committed is removed
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Creates the temporary file (mode 0600). False when it cannot be made.
    bool open();
    // Appends bytes; false on a short or failed write (the file is then not committed).
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Forces the bytes written so far to the disk (commit does this as well).
    bool sync();
    // Syncs, renames the temporary file over the target and syncs the folder. False when
    // any step fails; a failure before the rename leaves the target unchanged and removes
    // the temporary file. While the program ends after its data files were replaced
    // (Terminating and SkipDataSave), the file is dropped and the target stays.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void cancel();

    QString fileName() const { return m_target; }
    QString tempFileName() const { return m_temp; }
    // The open descriptor of the temporary file, -1 when closed.
    int handle() const { return m_fd; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &what, int err);

    bool openInFolder();
    // In the in-folder mode: the file's name in the folder (the last part of m_target).
    QString nameInFolder() const { return m_target.mid(m_target.lastIndexOf(u'/') + 1); }

    QString m_target;
    QString m_temp;
    bool m_fixedTemp = false;
    int m_folderFd = -1; // the folder of the in-folder mode, -1 for a path
    int m_fd = -1;
    bool m_failed = false;
    QString m_error;
};

// The suffix of SafeFile's own temporary names.
inline constexpr char SafeFileTempSuffix[] = ".tymsave";

// The steps of a save, in order; a save of several writes passes Written after each.
enum class SafeFileStep { Opened, Written, Synced, Renamed, FolderSynced };
// Called after each step with the target's name when set. For tests that stop a saving
// process at every step; the program never sets it.
inline void (*SafeFileStepHook)(SafeFileStep step, const QString &target) = nullptr;

// Replaces the file at path with bytes through SafeFile. False (error set when given)
// when any step fails; the file then holds its old content.
bool WriteFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Holds off other processes' updates of one file while this one reads it, changes it and
// saves it whole. Two programs that each read the same settings file, set their own keys and
// save it (the clock its day, the client its bar, as both end with the session) would
// otherwise lose whichever change was saved first. Every such read-change-save of a shared
// file takes it: the read comes after the lock, the save before its end.
//
// The lock is taken on the file itself (flock). A save replaces the file by a rename, which
// leaves the old file, and the lock on it, behind: a waiter that gets the lock checks that it
// holds the file that now has the name, and locks that one when not. A missing file has no
// other writer to wait for. A holder that does not let go within waitMs is waited for no
// longer: the save then goes on without the lock, as it would without the other program.
class FileUpdateLock
{
public:
    explicit FileUpdateLock(const QString &path, int waitMs = 3000);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock &) = delete;
    FileUpdateLock &operator=(const FileUpdateLock &) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
