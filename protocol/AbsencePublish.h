#pragma once
// Publishing absence files: copies into the publish folders (and their removal) in worker
// threads, and the user's own published file written whenever a year grid is saved.

#include <QSet>
#include <QString>
#include <array>
#include <functional>

#include "foundation/FileCopy.h"
#include "protocol/AbsenceFile.h"

// The three publish folders of the options: whether each is in use and its path (double
// quotes removed).
struct PublishFolders {
    bool publishAbsence = false; // cbxPublishAbsence
    bool ftp = false;            // cbxPublishFtp
    std::array<bool, 3> active{};
    std::array<QString, 3> dirs;
    // The folders that are in use and named.
    QStringList inUse() const;
};
// The publish settings of the options window (nothing when it does not exist).
PublishFolders PublishFoldersFromOptions();

// The FTP side of publishing, set by the program that has the FTP window (it lives in a
// library above this one); unset hooks do nothing. upload: a written absence file is
// queued for the servers; withdraw: a withdrawn file is queued for deletion there; show:
// the FTP window shows its download tab.
struct AbsenceFtpHooks {
    std::function<void(const QString &fileName)> upload, withdraw;
    std::function<void()> show;
};
inline AbsenceFtpHooks AbsenceFtp;

// The publish folders whose failure has been reported (by path: another path typed into
// the same slot is another folder). A folder is reported once until it works again.
inline QSet<QString> PublishDirsReported;

// Copies UserDir + "Abwesenheit/" + FileName into every publish folder in use, creating a
// missing folder. The folder settings are a copy taken when the thread is created, so the
// worker never reads a window. Frees itself; OnDone runs on the main thread.
class TPublishDirs : public TFileThread
{
    Q_OBJECT
public:
    TPublishDirs(const QString &fileName, const QString &topic, const PublishFolders &folders);
    int FailCount = 0; // folders the file did not reach
    QString FileName, Topic;
    // Per publish folder: its path when the folder could not be made sure of or the file
    // could not be written into it ("" otherwise).
    std::array<QString, 3> FailedDirs;
    PublishFolders Folders;

protected:
    void run() override;
};

// Deletes FileName from every publish folder in use; a copy that is not there is no
// failure. Undeleted names the folders whose copy is still there.
class TDeletePublishedFiles : public TFileThread
{
    Q_OBJECT
public:
    TDeletePublishedFiles(const QString &fileName, const QString &topic, const PublishFolders &folders);
    int FailCount = 0;
    QString FileName, Topic;
    std::array<QString, 3> FailedDirs; // always empty: a deletion makes no folder
    PublishFolders Folders;
    QStringList Undeleted;

protected:
    void run() override;
};

// The end of a publishing thread: a folder that could not be written is reported (text
// 108) once until it works again. True when every copy succeeded.
bool AbsencePublishDone(const TPublishDirs &thread);
// The end of a deletion: a copy that is still there is named (text 8207).
void AbsenceDeleteDone(const TDeletePublishedFiles &thread);

// Starts the copies of fileName into the publish folders; onDone (may be empty) runs after
// AbsencePublishDone. False when no thread was started.
bool StartPublishing(const QString &fileName, const PublishFolders &folders,
                     std::function<void(bool allCopied)> onDone = {});

// Writes the user's published file of year from grid and kinds and hands it to
// publishing, when absences are published and year is the current one or later. Years
// before 1900 are refused with text 106 (and false), years after 2299 are not published.
// True when nothing had to be done (no options, the program ends) or the file was written.
bool PublishAbsenceFile(const YearGrid &grid, int year, const DayKindYear &kinds, TDateTime now);
