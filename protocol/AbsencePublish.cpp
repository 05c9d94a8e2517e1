#include "protocol/AbsencePublish.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"
#include "foundation/Var_und_Const_Common.h"
#include "protocol/JahresGrid.h"
#include "settings/Optionen.h"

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
    if (!frmOptionen)
        return f;
    const SettingsStore &s = frmOptionen->Settings();
    f.publishAbsence = s.boolValue(QStringLiteral("cbxPublishAbsence"));
    f.ftp = s.boolValue(QStringLiteral("cbxPublishFtp"));
    for (int i = 0; i < 3; ++i) {
        f.active[i] = s.boolValue(QStringLiteral("cbxPublish%1Aktiv").arg(i + 1));
        f.dirs[i] = s.textValue(QStringLiteral("dirPublish%1").arg(i + 1)).remove(u'"').trimmed();
    }
    return f;
}

TPublishDirs::TPublishDirs(const QString &fileName, const QString &topic, const PublishFolders &folders)
    : FileName(fileName), Topic(topic), Folders(folders)
{
}

void TPublishDirs::run()
{
    const QString sourceDir = UserDir + QStringLiteral("Abwesenheit");
    const QString source = sourceDir + u'/' + FileName;
    const QString ownFolder = QFileInfo(sourceDir).canonicalFilePath();
    for (int i = 0; i < 3; ++i) {
        if (!Folders.active[i] || Folders.dirs[i].trimmed().isEmpty())
            continue;
        QString dir = Folders.dirs[i];
        while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
            dir.chop(1);
        if (!QDir().mkpath(dir)) {
            UnreachableDir[i] = Folders.dirs[i];
            ++Failed;
            continue;
        }
        // The source's own folder already holds the file: a copy onto itself would only
        // change it.
        if (!ownFolder.isEmpty() && QFileInfo(dir).canonicalFilePath() == ownFolder)
            continue;
        // The copy in the shared folder is there for the colleagues to read. Its rights are
        // given to the new file before it takes its name: a rights change by name would
        // follow whatever link a colleague put there in the meantime.
        if (!CopyFile(source, dir + u'/', nullptr, 0644)) {
            UnreachableDir[i] = Folders.dirs[i];
            ++Failed;
            continue;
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
    for (const QString &dir : Folders.inUse()) {
        const QString path = QDir(dir).filePath(FileName);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            Undeleted << dir;
    }
}

bool AbsencePublishDone(const TPublishDirs &thread)
{
    if (thread.Topic != QLatin1String("Abwesenheiten"))
        return true;
    for (int i = 0; i < 3; ++i) {
        if (!thread.UnreachableDir[i].isEmpty()) {
            if (PublishDirExists[i]) {
                PublishDirExists[i] = false;
                ShowMessage(MessageKind::Error, Format(text(108), {thread.UnreachableDir[i]}));
            }
        } else if (thread.Folders.active[i] && !thread.Folders.dirs[i].isEmpty()) {
            PublishDirExists[i] = true;
        }
    }
    return thread.Failed == 0;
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
    if (Terminating || !frmOptionen)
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
    const SettingsStore &s = frmOptionen->Settings();
    AbsenceWriteRequest request;
    request.year = year;
    request.fileName = PublishedAbsenceFileName(s.textValue(QStringLiteral("edtPNr")), UserSection, year);
    request.password = frmOptionen->GetPublishPassword();
    request.person.userId = frmOptionen->GetUserId();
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
    return true;
}
