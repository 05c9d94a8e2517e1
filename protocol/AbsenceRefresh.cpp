/*
 * Brings newer absence files from the publish folders into the local folder, one source folder
 * after another, each in its own worker thread. RefreshAbsenceFiles copies the folder settings
 * once for the whole chain and starts the first usable folder. When a worker ends, copyDone adds
 * its count and starts the next one; m_running bars a second chain until the last has ended.
 * OnNewFiles is called once at the end, and only if files were copied.
 */
#include "protocol/AbsenceRefresh.h"

#include <QFile>
#include <QFileInfo>

#include "foundation/CommonTools.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "protocol/AbsenceFile.h"

bool CopyNewerAbsenceFiles(int &count, const QString &sourceDir, const QString &destDir,
                           const QString &ownUserId)
{
    // A copy never replaces the user's own file: a colleague's file of the same name would
    // otherwise overwrite the own sheet.
    auto own = [&ownUserId](const QString &target) {
        if (ownUserId.isEmpty())
            return false;
        const std::optional<QByteArray> bytes = ReadAbsenceFileBytes(target);
        // A target that cannot be read, for instance because it does not exist yet, does not count
        // as the own file.
        if (!bytes)
            return false;
        const AbsenceFileContent c = ParseAbsenceFile(*bytes, QFileInfo(target).fileName());
        return c.personRead && c.person.userId == ownUserId;
    };
    count = 0;
    bool ok = true;
    for (const char *mask : {"*_????.awh", "*_????.abw"}) {
        int n = 0;
        // The call stands left of && so that the second mask is still copied after the first one
        // failed.
        ok = CopyNewerFiles(n, sourceDir, destDir, QLatin1String(mask), own) && ok;
        count += n;
    }
    return ok;
}

TAbsenceCopy::TAbsenceCopy(const QString &sourceDir, const QString &destDir, const QString &ownUserId,
                           const QString &extra, bool flag, CopyFn copy)
    : SourceDir(sourceDir), DestDir(destDir), OwnUserId(ownUserId), Extra(extra), Flag(flag),
      Copy(std::move(copy))
{
}

void TAbsenceCopy::run()
{
    // The success result is dropped: a failed folder does not stop the chain, only Count is passed
    // on.
    if (Copy)
        Copy(Count, SourceDir, DestDir, OwnUserId);
}

bool TAbsenceRefresh::RefreshAbsenceFiles(bool flag)
{
    if (m_running || Terminating)
        return false;
    m_folders = Folders ? Folders() : PublishFolders{};
    if (!m_folders.publishAbsence)
        return false;
    m_copied = 0;
    for (int i = 0; i < 3; ++i)
        if (startFolder(i, flag))
            return true;
    return false;
}

bool TAbsenceRefresh::startFolder(int index, bool flag)
{
    if (!m_folders.active[index] || m_folders.dirs[index].trimmed().isEmpty())
        return false;
    const QString source = WithoutEnclosingQuotes(m_folders.dirs[index]);
    const QString dest = DestDir.isEmpty() ? UserDir + QStringLiteral("Abwesenheit") : DestDir;
    auto *t = new TAbsenceCopy(source, dest, OwnUserId ? OwnUserId() : QString(),
                               QStringLiteral("Abwesenheiten%1").arg(index + 1), flag, Copy);
    t->setParent(this);
    t->OnDone = [this](TFileThread *th) { copyDone(static_cast<TAbsenceCopy *>(th)); };
    m_running = true;
    t->startWork(QThread::IdlePriority);
    return true;
}

void TAbsenceRefresh::copyDone(TAbsenceCopy *thread)
{
    m_copied += thread->Count;
    // The digit is one above the folder's index, so it is already the next index: Abwesenheiten1
    // goes on with index 1, and after Abwesenheiten3 the loop does not run.
    const int done = thread->Extra.right(1).toInt(); // 1..3
    for (int next = done; next < 3 && !Terminating; ++next)
        if (startFolder(next, thread->Flag))
            return;
    // Cleared before OnNewFiles, so that the handler could start a new refresh.
    m_running = false;
    if (m_copied > 0 && OnNewFiles)
        OnNewFiles();
}
