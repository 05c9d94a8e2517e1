#pragma once
// Fetching colleagues' absence files from the publish folders: one folder after the other,
// one worker at a time at the lowest priority. The team calendar is refreshed when the chain
// brought any file, from whichever folder.

#include <QObject>
#include <QString>
#include <functional>

#include "foundation/FileCopy.h"
#include "protocol/AbsencePublish.h"

// Copies the absence files ("*_????.awh", "*_????.abw") of sourceDir that are newer into
// destDir, never over a local file whose person line carries ownUserId. count = files copied.
bool CopyNewerAbsenceFiles(int &count, const QString &sourceDir, const QString &destDir,
                           const QString &ownUserId);

// The copy of one publish folder.
class TAbsenceCopy : public TFileThread
{
    Q_OBJECT
public:
    using CopyFn = std::function<bool(int &count, const QString &sourceDir, const QString &destDir,
                                      const QString &ownUserId)>;
    TAbsenceCopy(const QString &sourceDir, const QString &destDir, const QString &ownUserId,
                 const QString &extra, bool flag, CopyFn copy = CopyNewerAbsenceFiles);
    QString SourceDir, DestDir, OwnUserId, Extra;
    bool Flag;
    int Count = 0;
    CopyFn Copy;

protected:
    void run() override;
};

class TAbsenceRefresh : public QObject
{
    Q_OBJECT
public:
    // What the chain reads and does; set by its owner (the clock window).
    std::function<PublishFolders()> Folders = [] { return PublishFoldersFromOptions(); };
    std::function<QString()> OwnUserId;
    std::function<void()> OnNewFiles = [] {};
    QString DestDir; // empty: UserDir + "Abwesenheit"
    // The copy of one folder, run by the worker (a network folder may take its time).
    TAbsenceCopy::CopyFn Copy = CopyNewerAbsenceFiles;

    // Starts the chain at the first folder that is in use; false when nothing started
    // (a chain is running, publishing is off or no folder is in use).
    bool RefreshAbsenceFiles(bool flag = false);
    bool Running() const { return m_running; }
    // Files copied so far in the running (or last) chain.
    int CopiedInChain() const { return m_copied; }

private:
    bool startFolder(int index, bool flag);
    void copyDone(TAbsenceCopy *thread);

    bool m_running = false;
    int m_copied = 0;
    PublishFolders m_folders;
};
