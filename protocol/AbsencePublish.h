#pragma once
// Publishing absence files: copies into the publish folders (and their removal) in worker
// threads, and the user's own published file written whenever a year grid is saved.

#include <QString>
#include <array>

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

// Whether a failure of publish folder i has not been reported yet (set at the protocol
// window's creation; a folder is reported once until it works again).
inline std::array<bool, 3> PublishDirExists{true, true, true};

// Copies UserDir + "Abwesenheit/" + FileName into every publish folder in use, creating a
// missing folder. Frees itself; OnDone runs on the main thread.
class TPublishDirs : public TFileThread
{
    Q_OBJECT
public:
    TPublishDirs(const QString &fileName, const QString &topic, const PublishFolders &folders);
    QString FileName, Topic;
    PublishFolders Folders;
    int Failed = 0;
    std::array<QString, 3> UnreachableDir; // the folder's text when it could not be reached

protected:
    void run() override;
};

// Deletes FileName from every publish folder in use. Undeleted names the folders whose copy
// is still there.
class TDeletePublishedFiles : public TFileThread
{
    Q_OBJECT
public:
    TDeletePublishedFiles(const QString &fileName, const QString &topic, const PublishFolders &folders);
    QString FileName, Topic;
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
