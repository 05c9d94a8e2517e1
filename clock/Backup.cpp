#include "clock/Backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/CommonTools.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/SystemErrorText.h"
#include "foundation/Texts.h"
#include "platform/NoFollowTree.h"

namespace backup
{

namespace
{

TDateTime addMonths(TDateTime value, int months)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(value, y, m, d);
    const int index = y * 12 + (m - 1) + months;
    const int ny = index / 12, nm = index % 12 + 1;
    return ComposeDateTime(EncodeDate(ny, nm, qMin(d, DaysInAMonth(ny, nm))), TimeOf(value));
}

QString cleanFolder(QString path)
{
    return QDir::cleanPath(WithoutEnclosingQuotes(path));
}

// Runs one piece of work on a worker thread of the copy family (frees itself, end handler
// on the main thread).
class TWorkThread : public TFileThread
{
public:
    explicit TWorkThread(std::function<void()> work) : m_work(std::move(work)) {}

protected:
    void run() override { m_work(); }

private:
    std::function<void()> m_work;
};

void removeLeftovers(int base)
{
    // A partial folder or a set-aside copy left by a crash is no backup. A link under such
    // a name is removed itself (removeTreeAt never follows one).
    for (const QString &n : platform::namesInFolder(base)) {
        const QString stem = n.section(u'.', 0, 0);
        if (IsDatedBackupName(stem) && (n.endsWith(PartialSuffix) || n.endsWith(QLatin1String(".old"))))
            platform::removeTreeAt(base, n);
    }
}

// Drops the partial folder of a backup that failed: by its name when that is still the
// folder this backup made, else (the name was given to something else meanwhile) only
// what this backup put into it, through its descriptor.
void dropPartial(const BackupFolders &f)
{
    if (!f.partial || !f.partial->isOpen())
        return;
    if (f.partial->isNamed(f.base->fd(), f.partialName))
        platform::removeTreeAt(f.base->fd(), f.partialName);
    else
        f.partial->empty();
}

} // namespace

Schedule PlanNext(const Schedule &current, TDateTime now)
{
    Schedule s = current;
    const TDateTime first = s.next;
    int steps = 0;
    while (s.on && now >= s.next) {
        ++steps;
        switch (s.repeat) {
        case RepeatDaily:
            s.next = first + steps;
            break;
        case RepeatWeekly:
            s.next = first + 7.0 * steps;
            break;
        case RepeatMonthly:
            s.next = addMonths(first, steps);
            break;
        default:
            s.on = false;
            break;
        }
    }
    return s;
}

QString FreeSpaceWarning(const QString &drive, qint64 freeBytes, double thresholdMb)
{
    if (freeBytes < 0 || thresholdMb * 1048576.0 <= double(freeBytes))
        return {};
    double amount = double(freeBytes);
    QString unit = QStringLiteral("Byte");
    if (amount >= 1024) {
        amount /= 1024;
        unit = QStringLiteral("kB");
        if (amount >= 1024) {
            amount /= 1024;
            unit = QStringLiteral("MB");
        }
    }
    return Format(text(43), {drive, 1, 0, amount, unit});
}

bool FoldersOverlap(const QString &dataDir, const QString &backupDir)
{
    // Links are resolved on the part of the path that exists already.
    auto canonical = [](const QString &p) {
        QString rest, head = QFileInfo(cleanFolder(p)).absoluteFilePath();
        while (!QFileInfo::exists(head) && head != QLatin1String("/")) {
            rest = u'/' + QFileInfo(head).fileName() + rest;
            head = QFileInfo(head).path();
        }
        QString c = QFileInfo(head).canonicalFilePath();
        if (c == QLatin1String("/"))
            c.clear();
        return c + rest + u'/';
    };
    const QString a = canonical(dataDir), b = canonical(backupDir);
    return a.startsWith(b) || b.startsWith(a);
}

QStringList ConvertBackupFolderNames(const QString &base, const QString &shortDateFormat)
{
    const QString b = cleanFolder(base);
    QStringList renamed;
    if (!QFileInfo(b).isDir())
        return renamed;
    TFormatSettings fs = FormatSettings;
    fs.ShortDateFormat = shortDateFormat;
    for (const QChar c : shortDateFormat)
        if (!c.isLetter()) {
            fs.DateSeparator = c;
            break;
        }
    QStringList names;
    ListSubDirectories(b, names);
    for (const QString &n : names) {
        TDateTime date = 0;
        if (IsDatedBackupName(n) || !TryStrToDate(n, date, fs))
            continue;
        const QString target = DatedBackupName(ToQDate(date));
        if (QFileInfo::exists(b + u'/' + target))
            continue;
        if (QDir(b).rename(n, target))
            renamed << target;
    }
    return renamed;
}

Chain::Chain(QObject *parent) : QObject(parent)
{
    now = [] { return FromQDateTime(QDateTime::currentDateTime()); };
    freeBytes = [](const QString &path) -> qint64 {
        const QStorageInfo s(path);
        return s.isValid() ? s.bytesAvailable() : -1;
    };
    driveName = [](const QString &path) { return QStorageInfo(path).rootPath(); };
}

Chain::~Chain()
{
    stop();
}

bool Chain::start(const Job &job)
{
    if (m_running || Terminating)
        return false;
    m_running = true;
    m_job = job;
    m_base = cleanFolder(job.backupDir);
    emit started(job.kind);
    if (job.backupDir.trimmed().isEmpty() || job.dataDir.trimmed().isEmpty() ||
        FoldersOverlap(job.dataDir, m_base)) {
        // An automatic backup says so once a run: its plan moves on below, and a setting
        // that stays wrong must not pile up a message every time it comes due.
        if (job.kind != 0 || !m_refusalReported)
            QueuedMessages::Create(Format(text(7801), {m_base}), text(1221), MB_OK | MB_ICONERROR);
        if (job.kind == 0)
            m_refusalReported = true;
        finish(Outcome::Refused, m_base);
        return true;
    }
    if (mountVolume) {
        QPointer<Chain> self(this);
        mountVolume(job.kind == 1, [self] {
            if (self && self->m_running)
                self->makeFolder();
        });
    } else {
        makeFolder();
    }
    return true;
}

void Chain::makeFolder()
{
    if (Terminating) {
        finish(Outcome::Ended, QString());
        return;
    }
    const QDate today = ToQDate(now());
    const QString base = m_base;
    auto folders = std::make_shared<BackupFolders>();
    auto *t = new TWorkThread([base, today, folders] {
        if (!MakeOwnerOnlyPath(base))
            return;
        // The backup folder is opened once: everything after (the copy, the side files, the
        // renames) goes through it and through the partial folder made in it, never by name.
        *folders->base = platform::Folder::open(base);
        if (!folders->base->isOpen())
            return;
        removeLeftovers(folders->base->fd());
        // The copy holds a person's working times: owner only, like the data folder. It
        // goes into a folder made here and now; whatever else bears the name (a link
        // planted in a shared backup folder) makes the backup fail rather than be followed.
        folders->partialName = DatedBackupName(today) + PartialSuffix;
        *folders->partial = platform::Folder::makeIn(folders->base->fd(), folders->partialName);
    });
    t->OnDone = [this, base, folders](TFileThread *) {
        folderReady(folders->partial->isOpen() ? base + u'/' + folders->partialName : QString(), folders);
    };
    m_thread = t;
    t->startWork(QThread::LowPriority);
}

void Chain::stop()
{
    if (m_thread)
        m_thread->cancel();
}

void Chain::folderReady(const QString &partial, const std::shared_ptr<BackupFolders> &folders)
{
    m_thread = nullptr;
    m_folders = folders;
    if (Terminating) {
        finish(Outcome::Ended, partial);
        return;
    }
    if (partial.isEmpty()) {
        const QString target = m_base + u'/' + DatedBackupName(ToQDate(now()));
        reportOnce(Format(text(100), {target}), text(1221));
        finish(Outcome::FolderFailed, target);
        return;
    }
    m_partial = partial;
    const QString warning = FreeSpaceWarning(driveName(m_base), freeBytes(m_base), m_job.warnMb);
    if (!warning.isEmpty())
        QueuedMessages::Create(warning, text(1300), MB_OK | MB_ICONWARNING);
    QString source = cleanFolder(m_job.dataDir);
    auto *copy = new TCopyWholeDir(source, partial, QString(), QStringLiteral("Backup"), m_job.kind == 1);
    copy->DestFolder = folders->partial;
    copy->OnDone = [this](TFileThread *t) { copyDone(static_cast<TCopyWholeDir *>(t)->Result); };
    m_thread = copy;
    copy->startWork(QThread::LowPriority);
    if (m_job.kind == 1)
        ShowCopyProgress(copy, text(1221));
}

void Chain::copyDone(bool ok)
{
    m_thread = nullptr;
    if (Terminating) {
        // Cut off at the end: the partial folder stays a partial one and is removed by
        // the next backup.
        finish(Outcome::Ended, m_partial);
        return;
    }
    const std::shared_ptr<BackupFolders> folders = m_folders;
    if (!ok) {
        dropPartial(*folders);
        const QString target = m_base + u'/' + QFileInfo(m_partial).completeBaseName();
        reportOnce(Format(text(7800), {target}), text(1221));
        finish(Outcome::CopyFailed, target);
        return;
    }
    const QString base = m_base;
    const QList<SideFile> sideFiles = m_job.sideFiles;
    const int keep = m_job.keep;
    const QDate today = ToQDate(now());
    auto target = std::make_shared<QString>();
    auto sealedOk = std::make_shared<bool>(false);
    // Why the seal failed: SealSwapped, or the errno of a rename.
    auto why = std::make_shared<int>(0);
    auto *t = new TWorkThread([=] {
        const int b = folders->base->fd(), partial = folders->partial->fd();
        for (const SideFile &f : sideFiles) {
            if (!QFileInfo::exists(f.first))
                continue;
            if (!CopyFileInto(f.first, partial, f.second, base + u'/' + folders->partialName))
                QueuedMessages::Create(
                    Format(text(101), {base + u'/' + folders->partialName + u'/' + f.second}), text(1220),
                    MB_OK | MB_ICONERROR);
        }
        // A backup made earlier today stays until this one is complete.
        const QString dated = DatedBackupName(today);
        const QByteArray datedName = QFile::encodeName(dated), asideName = QFile::encodeName(dated + ".old"),
                         partialName = QFile::encodeName(folders->partialName);
        // Only the folder this backup filled is sealed: when its name was given to another
        // folder or a link while the copy ran, the backup is not done.
        if (!folders->partial->isNamed(b, folders->partialName)) {
            *why = SealSwapped;
            return;
        }
        // A link under today's name counts as a folder to set aside: it is renamed and
        // removed itself, never followed.
        struct stat st {
        };
        const bool hadOne = ::fstatat(b, datedName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (hadOne && ::renameat(b, datedName.constData(), b, asideName.constData()) != 0) {
            *why = errno;
            return;
        }
        const auto putBack = [&] {
            if (hadOne)
                ::renameat(b, asideName.constData(), b, datedName.constData());
        };
        if (::renameat(b, partialName.constData(), b, datedName.constData()) != 0) {
            *why = errno;
            putBack();
            return;
        }
        if (!folders->partial->isNamed(b, dated)) {
            // Swapped in the moment between the look and the rename: the stranger goes back
            // under the name it had, and the backup is not done.
            ::renameat(b, datedName.constData(), b, partialName.constData());
            putBack();
            *why = SealSwapped;
            return;
        }
        if (hadOne)
            platform::removeTreeAt(b, dated + QStringLiteral(".old"));
        ::fsync(b);
        *target = base + u'/' + dated;
        *sealedOk = true;
        PruneDatedBackups(base, keep, today);
    });
    t->OnDone = [this, target, sealedOk, why](TFileThread *) { sealed(*sealedOk, *target, *why); };
    m_thread = t;
    t->startWork(QThread::LowPriority);
}

void Chain::sealed(bool ok, const QString &target, int why)
{
    m_thread = nullptr;
    if (!ok) {
        if (m_folders)
            dropPartial(*m_folders);
        const QString dated = m_base + u'/' + QFileInfo(m_partial).completeBaseName();
        // Said as it happened: a folder swapped under the backup is no full disk.
        reportOnce(why == SealSwapped ? Format(text(9593), {dated})
                   : why > 0          ? Format(text(9594), {dated, SystemErrorText(why)})
                                      : Format(text(100), {dated}),
                   text(1221));
        finish(Outcome::FolderFailed, dated);
        return;
    }
    finish(Outcome::Done, target);
}

void Chain::finish(Outcome outcome, const QString &target)
{
    Result r;
    r.outcome = outcome;
    r.target = target;
    r.schedule = m_job.schedule;
    if (outcome == Outcome::Done || outcome == Outcome::Refused) {
        // A refused automatic backup is planned on as if it had run.
        if (m_job.kind == 0)
            r.schedule = PlanNext(m_job.schedule, now());
    } else if (outcome != Outcome::Refused) {
        // Tried again an hour later.
        r.schedule.next = now() + 1.0 / 24;
    }
    if (outcome != Outcome::Refused && dismountVolume && !Terminating)
        dismountVolume(m_job.kind == 1);
    m_partial.clear();
    m_folders.reset();
    m_running = false;
    emit finished(r);
}

void Chain::reportOnce(const QString &textToShow, const QString &caption)
{
    if (m_job.kind == 0 && m_failReported)
        return;
    m_failReported = true;
    QueuedMessages::Create(textToShow, caption, MB_OK | MB_ICONERROR);
}

} // namespace backup
