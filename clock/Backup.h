#pragma once
// The backup of the data folder: the schedule of the automatic backup, the free-space
// warning, the renaming of folders named in the old local date form, and the chain of
// worker threads that makes one backup.
//
// A backup is copied into "<backup folder>/yyyy_mm_dd.partial" and renamed to its dated
// name only when the copy and the side files are complete; only then are old dated folders
// pruned. A copy that fails or is cut off at the program's end therefore never replaces or
// costs a good backup, and the partial folder is never taken for one (its name is no date).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "foundation/FileCopy.h"
#include "platform/NoFollowTree.h"

namespace backup
{

// Items of the repetition list.
inline constexpr int RepeatDaily = 1;
inline constexpr int RepeatWeekly = 2;
inline constexpr int RepeatMonthly = 3;

struct Schedule {
    TDateTime next = 0; // date and time of the next automatic backup
    bool on = false;    // automatic backup ticked
    int repeat = 0;     // repetition item; any other than 1..3 means once
};

// The schedule after an automatic backup that ran at now: while now has reached the
// planned time the plan moves on by a day, a week or a month; a one-time backup switches
// the automatic backup off. Monthly plans keep the day of the first planned date (31
// January, then 28/29 February, 31 March, ...), clamped to each month's length.
Schedule PlanNext(const Schedule &current, TDateTime now);

// The warning shown when the backup drive has less than thresholdMb megabytes free; empty
// when there is enough room or freeBytes is unknown (-1).
QString FreeSpaceWarning(const QString &drive, qint64 freeBytes, double thresholdMb);

// True when one of the two folders lies inside the other (or both are one): a backup
// there would copy itself.
bool FoldersOverlap(const QString &dataDir, const QString &backupDir);

// Renames the sub-folders of base whose names read as a date in the given short date
// format (for example "dd.mm.yyyy") to "yyyy_mm_dd". Names that are no dates, and renames
// that fail (the target exists), are skipped. Returns the new names.
QStringList ConvertBackupFolderNames(const QString &base, const QString &shortDateFormat);

// The suffix of a backup still being made.
inline const QString PartialSuffix = QStringLiteral(".partial");

// A side file copied beside the data: source path and the name it gets in the backup.
using SideFile = std::pair<QString, QString>;

struct Job {
    quint8 kind = 0; // 0 automatic, 1 manual
    QString dataDir;
    QString backupDir; // double quotes are ignored
    int keep = 0;
    double warnMb = 0;
    QList<SideFile> sideFiles; // missing sources are skipped
    Schedule schedule;
};

enum class Outcome {
    Done,         // the dated folder is complete
    Refused,      // the folders overlap, or no folder is set
    FolderFailed, // the backup folder could not be made
    CopyFailed,   // the copy failed; earlier backups are untouched
    Ended,        // the program ended during the backup
};

struct Result {
    Outcome outcome = Outcome::Done;
    QString target;    // the dated folder (Done) or the folder that failed
    Schedule schedule; // the schedule to store
};

// The folders of one backup, opened once: the backup folder and the partial folder made in
// it (partialName).
struct BackupFolders {
    std::shared_ptr<platform::Folder> base = std::make_shared<platform::Folder>();
    std::shared_ptr<platform::Folder> partial = std::make_shared<platform::Folder>();
    QString partialName;
};

// One backup at a time, driven from the main thread. Every path ends in finished(), so a
// caller that disabled its button gets it back.
class Chain : public QObject
{
    Q_OBJECT
public:
    explicit Chain(QObject *parent = nullptr);
    ~Chain() override;

    // Seams: the clock, the volume of the backup (mount before, dismount after; the
    // argument says whether to show messages), the free bytes of a folder (-1 unknown).
    std::function<TDateTime()> now;
    // The mount does not hold the caller: it calls done once the volume is ready (or the
    // mount has ended either way); the backup goes on from there.
    std::function<void(bool showMessages, std::function<void()> done)> mountVolume;
    std::function<void(bool showMessages)> dismountVolume;
    std::function<qint64(const QString &path)> freeBytes;
    // The volume's root shown in the warning; defaults to the file system's root.
    std::function<QString(const QString &path)> driveName;

    bool running() const { return m_running; }
    // Starts a backup; false (and nothing happens) while one runs or the program ends.
    bool start(const Job &job);
    // The program ends: a running copy stops before its next file.
    void stop();

signals:
    void started(quint8 kind);
    void finished(const backup::Result &result);

private:
    void makeFolder();
    void folderReady(const QString &partial, const std::shared_ptr<BackupFolders> &folders);
    void copyDone(bool ok);
    // why: SealSwapped when the partial folder's name was given to another folder or a
    // link while the copy ran, an errno when a rename failed, 0 when not known.
    static constexpr int SealSwapped = -1;
    void sealed(bool ok, const QString &target, int why);
    void finish(Outcome outcome, const QString &target);
    void reportOnce(const QString &text, const QString &caption);

    Job m_job;
    QString m_base, m_partial;
    bool m_running = false;
    bool m_failReported = false;    // a failure of an automatic backup was shown in this run
    bool m_refusalReported = false; // a refusal of an automatic backup was shown in this run
    QPointer<TFileThread> m_thread;
    std::shared_ptr<BackupFolders> m_folders;
};

} // namespace backup
