#pragma once
// Bringing back a dated backup of the data folder and the settings file, and undoing it.
// Before anything is overwritten the current state is copied into the folder "Undo" of the
// backup folder; a restore that fails midway copies that state back.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace restorebackup
{

// One line of the restore list: the weekday abbreviation of the folder's date in the current
// language, a TAB and the folder name; the folder name travels with it so that the line's
// text is never taken apart.
struct ListLine {
    QString text;
    QString folder;
};
// The dated folders ("yyyy_mm_dd") of backupDir, oldest first; other folders ("Undo", ...)
// are left out. laterThanToday is set when one is dated after today.
QList<ListLine> DatedBackups(const QString &backupDir, const QDate &today, bool *laterThanToday = nullptr);

// The companion files of the settings file, in its folder.
inline const char *const CompanionFiles[] = {"Menu.akt", "Times.akt", "DataKeyFiles.lst",
                                             "BackupKeyFiles.lst"};
// The name of the settings file inside the backup and undo folders.
inline constexpr char IniInBackup[] = "tymclock.ini";

struct Places {
    QString backupDir; // may carry quotes
    QString userDir;
    QString iniFile;
};

enum class Refusal {
    None,
    NoBackupFolder, // the backup folder does not exist
    Nested,         // backup and data folder lie inside one another
    NoSource,       // the chosen dated folder is gone
};

struct Outcome {
    Refusal refused = Refusal::None;
    bool dataRestored = false;
    bool iniRestored = false;
    bool dataUndoSaved = false; // the data were copied into "Undo" first
    bool iniUndoSaved = false;
    bool restartNeeded = false;
    // Texts 100 / 101 of what failed, with the folder or file named.
    QStringList errors;
    // Companion files now in place beside the settings file ("Menu.akt", ...).
    QStringList companionsCopied;
    // Tree files left out because they are cut short or no tree file.
    QStringList companionsRefused;
};

// The undo folder of backupDir.
QString UndoFolder(const QString &backupDir);
// Whether a restore or undo may use the backup folder.
Refusal CheckBackupFolder(const Places &places);

// Restores the dated folder folder of the backup folder: the data when data is set, the
// settings file and its companions when ini is set.
Outcome Restore(const Places &places, const QString &folder, bool data, bool ini);
// Copies the undo copy back.
Outcome Undo(const Places &places, bool data, bool ini);

// A restore that did not finish (the program was killed or the computer went down while it
// copied) leaves the data folder and the settings file part old, part restored. Before it
// overwrites anything, Restore writes this file into the data folder, naming the backup
// folder whose "Undo" holds the state before; it removes the file when it is done. The next
// start finds it and offers the undo.
inline constexpr char UnfinishedRestoreFile[] = "RestoreUnfinished.ini";

struct Unfinished {
    QString backupDir;
    bool data = false; // the data folder was being restored
    bool ini = false;  // the settings file was being restored
};
// The restore that did not finish in userDir, if any.
std::optional<Unfinished> UnfinishedRestore(const QString &userDir);

// What the start did about a restore that did not finish.
enum class Unfinishing {
    None,      // there was none
    Undone,    // the user chose the undo: the state before the restore is back
    UndoKept,  // the user declined: the undo stays offered on the restore page
    UndoFailed // the undo was chosen and failed; errors says why, the undo stays offered
};
// Looks for a restore that did not finish in places.userDir (places.backupDir is taken from
// its mark) and asks the user, with the question text 9200, whether to undo it now. The
// mark is removed either way; the undo flags of the settings file are set while the undo
// copy is still to be taken back, so the restore page offers it after the start.
Unfinishing OfferUndoOfUnfinishedRestore(Places places,
                                         const std::function<bool(const QString &question)> &ask,
                                         QStringList *errors = nullptr);

// Whether bytes are a whole tree file ("Menu.akt", "Times.akt") of its kind.
bool IsWholeTreeFile(const QByteArray &bytes, const QString &fileName);

} // namespace restorebackup
