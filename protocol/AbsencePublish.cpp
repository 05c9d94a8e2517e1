#include "protocol/AbsencePublish.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/CommonTools.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "protocol/YearGrid.h"
#include "settings/OptionsWindow.h"

QStringList PublishFolders::inUse() const
{
    QStringList out;
    for (int i = 0; i < 3; ++i)
        if (active[i] && !dirs[i].trimmed().isEmpty())
            out << dirs[i];
    return out;
}

PublishFolders PublishFoldersFromOptions()
{
    PublishFolders f;
    if (!optionsWindow)
        return f;
    const SettingsStore &s = optionsWindow->Settings();
    f.publishAbsence = s.boolValue(QStringLiteral("cbxPublishAbsence"));
    f.ftp = s.boolValue(QStringLiteral("cbxPublishFtp"));
    for (int i = 0; i < 3; ++i) {
        f.active[i] = s.boolValue(QStringLiteral("cbxPublish%1Aktiv").arg(i + 1));
        f.dirs[i] = WithoutEnclosingQuotes(s.textValue(QStringLiteral("dirPublish%1").arg(i + 1))).trimmed();
    }
    return f;
}

TPublishDirs::TPublishDirs(const QString &fileName, const QString &topic, const PublishFolders &folders)
    : FileName(fileName), Topic(topic), Folders(folders)
{
}

namespace
{
// A publish folder's path as typed, without the double quotes a copied path often carries
// around it.
QString PublishDirPath(const QString &typed)
{
    return WithoutEnclosingQuotes(typed).trimmed();
}
} // namespace

void TPublishDirs::run()
{
    FailCount = 0;
    const QString sourceDir = UserDir + QStringLiteral("Abwesenheit");
    const QString source = sourceDir + u'/' + FileName;
    const QString ownFolder = QFileInfo(sourceDir).canonicalFilePath();
    for (int i = 0; i < 3; ++i) {
        FailedDirs[i].clear();
        const QString dir = PublishDirPath(Folders.dirs[i]);
        if (!Folders.active[i] || dir.isEmpty())
            continue;
        // A publish folder is there for the colleagues: one made here must let them in.
        QString ensured = dir;
        if (!EnsureDirectory(ensured, false, FolderAccess::Shared))
            FailedDirs[i] = ensured;
        if (!QFileInfo(source).isFile() || !QFileInfo(dir).isDir()) {
            ++FailCount;
            continue;
        }
        // The source's own folder already holds the file: a copy onto itself would only
        // change it.
        if (!ownFolder.isEmpty() && QFileInfo(dir).canonicalFilePath() == ownFolder)
            continue;
        // The copy in the shared folder is there for the colleagues to read. CopyFile writes
        // a temporary file and renames it, so a colleague never reads a half-copied file; its
        // rights are given to the new file before it takes its name, as a rights change by
        // name would follow whatever link a colleague put there in the meantime.
        if (!CopyFile(source, dir + u'/', nullptr, 0644)) {
            ++FailCount;
            // A folder that is there but takes no file fails the colleagues as surely as
            // one that cannot be made.
            if (FailedDirs[i].isEmpty())
                FailedDirs[i] = dir;
        }
    }
}

TDeletePublishedFiles::TDeletePublishedFiles(const QString &fileName, const QString &topic,
                                             const PublishFolders &folders)
    : FileName(fileName), Topic(topic), Folders(folders)
{
}

void TDeletePublishedFiles::run()
{
    FailCount = 0;
    for (int i = 0; i < 3; ++i) {
        FailedDirs[i].clear();
        const QString dir = PublishDirPath(Folders.dirs[i]);
        if (!Folders.active[i] || dir.isEmpty())
            continue;
        const QString path = QDir(dir).filePath(FileName);
        const QFileInfo target(path);
        if ((target.exists() || target.isSymLink()) && !QFile::remove(path)) {
            ++FailCount;
            Undeleted << Folders.dirs[i];
        }
    }
}

bool AbsencePublishDone(const TPublishDirs &thread)
{
    if (thread.Topic != QLatin1String("Abwesenheiten"))
        return true;
    for (int i = 0; i < 3; ++i) {
        const QString dir = QDir::cleanPath(PublishDirPath(thread.Folders.dirs[i]));
        if (!thread.FailedDirs[i].isEmpty()) {
            if (!PublishDirsReported.contains(dir)) {
                PublishDirsReported.insert(dir);
                ShowMessage(MessageKind::Error, Format(text(108), {thread.FailedDirs[i]}));
            }
        } else if (thread.Folders.active[i] && !dir.isEmpty()) {
            PublishDirsReported.remove(dir);
        }
    }
    return thread.FailCount == 0;
}

void AbsenceDeleteDone(const TDeletePublishedFiles &thread)
{
    if (!thread.Undeleted.isEmpty())
        ShowMessage(MessageKind::Error, Format(text(8207), {thread.FileName, thread.Undeleted.join(u'\n')}));
}

bool StartPublishing(const QString &fileName, const PublishFolders &folders, std::function<void(bool)> onDone)
{
    if (folders.inUse().isEmpty())
        return false;
    auto *t = new TPublishDirs(fileName, QStringLiteral("Abwesenheiten"), folders);
    t->OnDone = [onDone](TFileThread *th) {
        const bool all = AbsencePublishDone(*static_cast<TPublishDirs *>(th));
        if (onDone)
            onDone(all);
    };
    t->startWork(QThread::NormalPriority);
    return true;
}

bool PublishAbsenceFile(const YearGrid &grid, int year, const DayKindYear &kinds, TDateTime now)
{
    // Without the options (or at the end of the program) there is nothing to publish; the
    // year file itself was written.
    if (Terminating || !optionsWindow)
        return true;
    const PublishFolders folders = PublishFoldersFromOptions();
    if (!folders.publishAbsence)
        return true;
    if (year < AbsenceFirstYear) {
        // Such a year cannot be written; saying so and reporting success would hide it.
        ShowMessage(MessageKind::Information, Format(text(106), {AbsenceFirstYear, AbsenceLastYear}));
        return false;
    }
    if (year > AbsenceLastYear || year < TodayYear)
        return true;
    const SettingsStore &s = optionsWindow->Settings();
    AbsenceWriteRequest request;
    request.year = year;
    request.fileName = PublishedAbsenceFileName(s.textValue(QStringLiteral("edtPNr")), UserSection, year);
    request.password = optionsWindow->GetPublishPassword();
    request.person.userId = optionsWindow->GetUserId();
    request.person.pcUser = UserSection;
    request.person.name = s.textValue(QStringLiteral("edtName"));
    request.person.staffNumber = s.textValue(QStringLiteral("edtPNr"));
    static const char *switches[8] = {"cbxPublishFeiertage", "cbxPublishUrlaub",     "cbxPublishFreierTag",
                                      "cbxPublishReisen",    "cbxPublishHeimarbeit", "cbxPublishSchulung",
                                      "cbxPublishKrank",     "cbxPublishSonst"};
    for (int i = 0; i < 8; ++i)
        request.published[i] = s.boolValue(QLatin1String(switches[i]));
    if (!WriteAbsenceFile(grid, kinds, request, now))
        return false;
    StartPublishing(request.fileName, folders);
    if (folders.ftp && AbsenceFtp.upload)
        AbsenceFtp.upload(request.fileName);
    return true;
}
