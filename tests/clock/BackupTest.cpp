/*
 * The tests check the functions that plan a backup, warn about space, rename old folders and
 * detect overlapping folders, and then drive backup::Chain over a temporary folder tree. The
 * fixture gives the chain a fixed time and a pretended volume, and lists what it reports. run()
 * starts a job and keeps the event loop turning until the finished signal has added a result.
 * Messages, volume calls and results pile up over the runs of one test, so a test clears them or
 * counts from an earlier size. Terminating, the message presenter and SafeFileStepHook outlive a
 * test and must be put back.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

#include "../common/TestFiles.h"
#include "clock/Backup.h"
#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "settings/RestoreBackup.h"

namespace
{

// A call without hour and minute means midnight, as in the leap year row, where now is 1 February
// 2024 at 0:00.
TDateTime backupAt(int y, int m, int d, int h = 0, int n = 0)
{
    return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, 0));
}

// A Schedule is filled in the order next, on, repeat. The rows use repeat 0 for once, 1 for daily,
// 2 for weekly and 3 for monthly.
struct PlanCase {
    const char *what;
    backup::Schedule before;
    TDateTime now;
    TDateTime next;
    bool on;
};

TEST(BackupSchedule, PlansTheNextAutomaticBackup)
{
    // The new plan is counted in whole steps from the old plan, not from now, so the time of day
    // is kept: planned 1 March 8:00 and run 8 March 9:00, the plan for 8 March 8:00 is already
    // past and 9 March 8:00 results. It must lie after now, so a weekly plan run exactly on 10
    // March 7:00 moves to the 17th. Months are counted from the original day too, otherwise 31
    // January would stay on the 28th after February.
    const PlanCase cases[] = {
        {"daily, planned yesterday noon, run today",
         {backupAt(2025, 3, 9, 12), true, 1},
         backupAt(2025, 3, 10, 14),
         backupAt(2025, 3, 11, 12),
         true},
        {"daily, missed for a week",
         {backupAt(2025, 3, 1, 8), true, 1},
         backupAt(2025, 3, 8, 9),
         backupAt(2025, 3, 9, 8),
         true},
        {"weekly",
         {backupAt(2025, 3, 3, 7, 30), true, 2},
         backupAt(2025, 3, 3, 7, 31),
         backupAt(2025, 3, 10, 7, 30),
         true},
        {"weekly, run exactly at the next plan",
         {backupAt(2025, 3, 3, 7), true, 2},
         backupAt(2025, 3, 10, 7),
         backupAt(2025, 3, 17, 7),
         true},
        {"monthly from 31 January",
         {backupAt(2025, 1, 31, 9), true, 3},
         backupAt(2025, 1, 31, 9),
         backupAt(2025, 2, 28, 9),
         true},
        {"monthly from 31 January in a leap year",
         {backupAt(2024, 1, 31, 9), true, 3},
         backupAt(2024, 2, 1, 0),
         backupAt(2024, 2, 29, 9),
         true},
        {"monthly from 31 January keeps the 31st after February",
         {backupAt(2025, 1, 31, 9), true, 3},
         backupAt(2025, 2, 28, 10),
         backupAt(2025, 3, 31, 9),
         true},
        {"monthly across the year",
         {backupAt(2025, 12, 15, 18), true, 3},
         backupAt(2025, 12, 16, 0),
         backupAt(2026, 1, 15, 18),
         true},
        {"once switches the automatic backup off",
         {backupAt(2025, 3, 9, 12), true, 0},
         backupAt(2025, 3, 10, 14),
         backupAt(2025, 3, 9, 12),
         false},
        {"not yet due: unchanged",
         {backupAt(2025, 3, 11, 12), true, 1},
         backupAt(2025, 3, 10, 14),
         backupAt(2025, 3, 11, 12),
         true},
        {"automatic backup off: unchanged",
         {backupAt(2025, 3, 9, 12), false, 1},
         backupAt(2025, 3, 10, 14),
         backupAt(2025, 3, 9, 12),
         false},
    };
    for (const PlanCase &c : cases) {
        const backup::Schedule s = backup::PlanNext(c.before, c.now);
        // 1e-6 of a day is about 0.09 seconds: rounding of day fractions passes, a plan that is a
        // second off does not.
        EXPECT_NEAR(s.next, c.next, 1e-6) << c.what;
        EXPECT_EQ(s.on, c.on) << c.what;
        // The repeat mode is the user's setting; even the row that switches the automatic backup
        // off must leave it alone.
        EXPECT_EQ(s.repeat, c.before.repeat) << c.what;
    }
}

TEST(BackupSchedule, WarnsWhenTheBackupDriveIsNearlyFull)
{
    // The threshold is in units of 1048576 bytes, and the unit shown follows the size: 1023 stays
    // in bytes, 2048 becomes 2 kB, and 1536 * 1024 is 1.5 MB, below the threshold of 2 and shown
    // rounded as 2 MB. A free amount of -1 gives no warning although it is below 500, and neither
    // does a threshold of 0.
    const struct {
        qint64 freeBytes;
        double thresholdMb;
        const char *shown; // amount and unit; "" = no warning
    } cases[] = {
        {300LL * 1048576, 500, "300 MB"}, {500, 1, "500 Byte"}, {1023, 1, "1023 Byte"},     {2048, 1, "2 kB"},
        {1536 * 1024, 2, "2 MB"},         {-1, 500, ""},        {600LL * 1048576, 500, ""}, {10, 0, ""},
    };
    for (const auto &c : cases) {
        const QString w = backup::FreeSpaceWarning(QStringLiteral("/media/b"), c.freeBytes, c.thresholdMb);
        if (!*c.shown) {
            EXPECT_TRUE(w.isEmpty()) << c.freeBytes << " " << w.toStdString();
            continue;
        }
        EXPECT_TRUE(w.contains(QStringLiteral("/media/b"))) << w.toStdString();
        // The spaces around the amount belong to the check: without the leading one, a text with
        // 12 kB would pass for 2 kB.
        EXPECT_TRUE(w.contains(QStringLiteral(" %1 ").arg(QString::fromUtf8(c.shown)))) << w.toStdString();
    }
}

TEST(BackupSchedule, RenamesFoldersNamedInTheOldDateForm)
{
    QTemporaryDir tmp;
    const QString b = tmp.path();
    // Only 24.12.2015 and 1.2.2016 can be renamed, the latter although its day and month have one
    // digit. 31.02.2015 is no date, 07.03.2017x has a character too many, and Alt is no date at
    // all.
    for (const char *n :
         {"24.12.2015", "1.2.2016", "Alt", "31.02.2015", "2015_12_23", "23.12.2015", "07.03.2017x"})
        QDir(b).mkpath(QString::fromLatin1(n));
    writeFile(b + "/24.12.2015/data.txt", "x");

    // The folder is passed in double quotes, which must be stripped before the path is used.
    const QStringList renamed = backup::ConvertBackupFolderNames(QLatin1Char('"') + b + QLatin1Char('"'),
                                                                 QStringLiteral("dd.mm.yyyy"));
    QStringList after = QDir(b).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // 23.12.2015 would become 2015_12_23, which exists: it stays as it is.
    EXPECT_EQ(after, (QStringList{"07.03.2017x", "2015_12_23", "2015_12_24", "2016_02_01", "23.12.2015",
                                  "31.02.2015", "Alt"}));
    EXPECT_EQ(readFile(b + "/2015_12_24/data.txt"), "x");
    EXPECT_EQ(renamed.size(), 2);
    // A backup folder that does not exist is no error; nothing is renamed and the list is empty.
    EXPECT_TRUE(backup::ConvertBackupFolderNames(b + "/missing", QStringLiteral("dd.mm.yyyy")).isEmpty());
}

TEST(BackupSchedule, RefusesFoldersInsideEachOther)
{
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/data";
    QDir().mkpath(d + "/sub");
    QDir().mkpath(tmp.path() + "/database");
    QFile::link(d, tmp.path() + "/link");
    // Overlap counts in both directions: the backup inside the data folder, and the data folder
    // inside the backup, as with tmp.path(). Quotes and a closing slash make no difference, and a
    // link is resolved even when the last part of the path, here x, does not exist. The sibling
    // named database begins with the same letters as data but is a different folder, so comparing
    // the paths as plain text prefixes would be wrong.
    const struct {
        QString backup;
        bool overlaps;
    } cases[] = {
        {d + "/backup", true},
        {d, true},
        {d + "/", true},
        {tmp.path(), true},
        {"\"" + d + "/sub\"", true},
        {tmp.path() + "/link/x", true},
        {tmp.path() + "/database", false},
        {tmp.path() + "/backup", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(backup::FoldersOverlap(d, c.backup), c.overlaps) << c.backup.toStdString();
}

// The chain with real threads on temporary folders; messages are caught.
class BackupChainTest : public ::testing::Test
{
protected:
    // The data folder gets a file at the top and one in a subfolder, so a copy that does not
    // descend is noticed. Of the three side files that job() names, Times.akt is left out on
    // purpose.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        data = tmp.path() + "/data";
        base = tmp.path() + "/backup";
        writeFile(data + "/2025_03.txt", "March");
        writeFile(data + "/Protokoll/2025.txt", "year");
        writeFile(tmp.path() + "/ini/tymclock.ini", "[Hauptfenster]\r\n");
        writeFile(tmp.path() + "/ini/Menu.akt", "menu");
        // The presenter holds a pointer to this fixture, so it must be removed in TearDown before
        // the fixture is destroyed.
        QueuedMessages::SetPresenter([this](const QString &t, const QString &, unsigned) { messages << t; });
        // The time is read from the member at each call. It stands at 10 March 2025, 14:00, which
        // is why today's folder is 2025_03_10 in every test.
        chain.now = [this] { return now; };
        // done() is called at once, as if the volume were mounted without delay. The show flag is
        // written down because it tells a manual backup from an automatic one.
        chain.mountVolume = [this](bool show, std::function<void()> done) {
            volume << (show ? "mount shown" : "mount");
            done();
        };
        chain.dismountVolume = [this](bool show) { volume << (show ? "dismount shown" : "dismount"); };
        QObject::connect(&chain, &backup::Chain::finished, [this](const backup::Result &r) { results << r; });
    }
    // This runs after a failed ASSERT as well, so a test that stopped while Terminating was set
    // does not make the chains of later tests refuse to start.
    void TearDown() override
    {
        Terminating = false;
        QueuedMessages::SetPresenter({});
    }

    // Kind 0 is the automatic backup and kind 1 the manual one. The plan, daily and due yesterday
    // at 12:00, is overdue at the fixture's time, so an automatic run has to move it.
    backup::Job job(quint8 kind) const
    {
        backup::Job j;
        j.kind = kind;
        j.dataDir = data;
        j.backupDir = base;
        // Two older dated folders may stay beside the one being made.
        j.keep = 2;
        // Each pair is the source path and the name the file gets in the backup folder.
        j.sideFiles = {{tmp.path() + "/ini/tymclock.ini", "tymclock.ini"},
                       {tmp.path() + "/ini/Menu.akt", "Menu.akt"},
                       {tmp.path() + "/ini/Times.akt", "Times.akt"}};
        j.schedule = {backupAt(2025, 3, 9, 12), true, 1};
        return j;
    }

    backup::Result run(quint8 kind) { return run(job(kind)); }
    // The result arrives through the event loop, so waiting without processEvents would never see
    // it. The size taken before the start keeps the result of an earlier run from ending the wait.
    // When 60 seconds pass without a result, an empty Result is returned.
    backup::Result run(const backup::Job &j)
    {
        const qsizetype before = results.size();
        EXPECT_TRUE(chain.start(j));
        QDeadlineTimer deadline(60000);
        while (results.size() == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents(); // the messages posted on the way
        EXPECT_FALSE(chain.running());
        return results.size() > before ? results.last() : backup::Result{};
    }

    // The list is sorted by name and holds every visible folder, so comparing it exactly also
    // shows that no .partial or .old folder was left behind.
    QStringList folders() const
    {
        return QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir tmp;
    QString data, base;
    TDateTime now = backupAt(2025, 3, 10, 14);
    backup::Chain chain;
    QStringList messages, volume;
    QList<backup::Result> results;
};

TEST_F(BackupChainTest, CopiesTheDataAndSideFilesIntoTodaysFolderAndPrunesOldOnes)
{
    for (const char *old : {"2025_03_01", "2025_03_02", "2025_03_03", "Alt"})
        writeFile(base + "/" + old + "/old.txt", "old");
    // 300 MB free is below the 500 set in warnMb, which produces the one message expected further
    // down.
    chain.freeBytes = [](const QString &) { return qint64(300) * 1048576; };
    backup::Job j = job(0);
    j.warnMb = 500;
    const backup::Result r = run(j);

    EXPECT_EQ(r.outcome, backup::Outcome::Done);
    EXPECT_EQ(r.target, base + "/2025_03_10");
    // With keep at 2 the oldest dated folder, 2025_03_01, goes and the two newer ones stay beside
    // today's. Alt is no dated backup: it is neither counted nor deleted.
    EXPECT_EQ(folders(), (QStringList{"2025_03_02", "2025_03_03", "2025_03_10", "Alt"}));
    EXPECT_EQ(readFile(base + "/2025_03_10/2025_03.txt"), "March");
    EXPECT_EQ(readFile(base + "/2025_03_10/Protokoll/2025.txt"), "year");
    EXPECT_EQ(readFile(base + "/2025_03_10/Menu.akt"), "menu");
    EXPECT_FALSE(QFile::exists(base + "/2025_03_10/Times.akt")); // missing side files are skipped
    // The copied settings file stays private.
    EXPECT_EQ(QFile::permissions(base + "/2025_03_10/tymclock.ini") & 0x0077, 0);
    // In QFile's permission flags 0x0077 covers read, write and execute for the group and for
    // others, so only the owner's bits may be set.
    EXPECT_EQ(QFile::permissions(base + "/2025_03_10") & 0x0077, 0);
    // The warning, the plan for tomorrow, and the volume around the backup.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(" 300 MB")) << messages[0].toStdString();
    // The old plan was the 9th at 12:00 and now is the 10th at 14:00, so the first noon still
    // ahead is on the 11th.
    EXPECT_NEAR(r.schedule.next, backupAt(2025, 3, 11, 12), 1e-6);
    EXPECT_TRUE(r.schedule.on);
    EXPECT_EQ(volume, (QStringList{"mount", "dismount"}));
}

TEST_F(BackupChainTest, ASecondBackupOfTheDayReplacesTheFirstOnlyWhenComplete)
{
    ASSERT_EQ(run(1).outcome, backup::Outcome::Done);
    writeFile(data + "/2025_03.txt", "March, later");
    const backup::Result r = run(1);
    EXPECT_EQ(r.outcome, backup::Outcome::Done);
    EXPECT_EQ(readFile(base + "/2025_03_10/2025_03.txt"), "March, later");
    // One folder only: the replaced backup does not remain under another name.
    EXPECT_EQ(folders(), QStringList{"2025_03_10"});
    // A manual backup leaves the plan as it was.
    EXPECT_NEAR(r.schedule.next, backupAt(2025, 3, 9, 12), 1e-6);
    EXPECT_EQ(volume, (QStringList{"mount shown", "dismount shown", "mount shown", "dismount shown"}));
}

TEST_F(BackupChainTest, ACopyFailingMidwayLeavesEveryEarlierBackupIntact)
{
    ASSERT_EQ(run(0).outcome, backup::Outcome::Done); // today's first backup
    for (const char *old : {"2025_03_01", "2025_03_02"})
        writeFile(base + "/" + old + "/old.txt", "old");
    // A file that cannot be read, part-way through the data folder.
    writeFile(data + "/2025_03.txt", "March, changed");
    // The link points to a file that does not exist, so reading it fails although the folder lists
    // it.
    ASSERT_TRUE(QFile::link(tmp.path() + "/gone", data + "/m_broken.txt"));
    messages.clear();

    // Both automatic failures together give one message and the two manual ones give one each,
    // which makes the three counted below. A failure moves the plan for both kinds, to 15:00 here,
    // while a successful manual backup leaves it alone.
    for (quint8 kind : {0, 0, 1, 1}) {
        const backup::Result r = run(kind);
        EXPECT_EQ(r.outcome, backup::Outcome::CopyFailed);
        EXPECT_NEAR(r.schedule.next, now + 1.0 / 24, 1e-6); // tried again an hour later
    }
    // The failed copies leave no folder of their own, and none of the earlier backups is removed
    // to make room for them.
    EXPECT_EQ(folders(), (QStringList{"2025_03_01", "2025_03_02", "2025_03_10"}));
    EXPECT_EQ(readFile(base + "/2025_03_10/2025_03.txt"), "March");
    EXPECT_EQ(readFile(base + "/2025_03_01/old.txt"), "old");
    // Reported once a run when automatic, every time when manual.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], Format(text(7800), {base + "/2025_03_10"}));
}

TEST_F(BackupChainTest, ACopyCutOffAtTheProgramEndIsNoBackup)
{
    ASSERT_EQ(run(0).outcome, backup::Outcome::Done);
    writeFile(data + "/2025_03.txt", "March, changed");
    // The program ends just as the copy starts: the walk stops early without an error.
    chain.freeBytes = [](const QString &) {
        Terminating = true;
        return qint64(-1);
    };
    // The first backup's entries are dropped so that only the volume calls of the interrupted run
    // are looked at.
    volume.clear();
    const backup::Result r = run(0);
    EXPECT_EQ(r.outcome, backup::Outcome::Ended);
    EXPECT_EQ(readFile(base + "/2025_03_10/2025_03.txt"), "March");
    // endsWith compares the whole last entry of the list, so an entry "dismount" would not pass as
    // "mount".
    EXPECT_TRUE(volume.endsWith("mount")); // no dismount while the program ends
    // Both must be put back before the next run: start() refuses while Terminating is set, and the
    // old freeBytes would set it again.
    Terminating = false;
    chain.freeBytes = [](const QString &) { return qint64(-1); };
    // The next backup clears the cut-off copy and completes.
    EXPECT_EQ(run(0).outcome, backup::Outcome::Done);
    EXPECT_EQ(folders(), QStringList{"2025_03_10"});
    EXPECT_EQ(readFile(base + "/2025_03_10/2025_03.txt"), "March, changed");
}

TEST_F(BackupChainTest, RefusesAndReportsWhatCannotWork)
{
    writeFile(tmp.path() + "/afile", "x");
    // The rows share one chain and depend on their order, because the chain remembers which
    // automatic failures it has reported. The two manual rows do not use up the automatic report,
    // so the third row still shows one and the next two automatic refusals are silent. A folder
    // that cannot be made is remembered apart from a refusal, so its first automatic row is
    // reported again. A messageId of 0 means that no message may come.
    const struct {
        const char *what;
        QString backupDir;
        quint8 kind;
        backup::Outcome outcome;
        int messageId;
    } cases[] = {
        {"inside the data folder", data + "/Backup", 1, backup::Outcome::Refused, 7801},
        {"inside the data folder: manual, again", data + "/Backup", 1, backup::Outcome::Refused, 7801},
        {"the data folder's parent", tmp.path(), 0, backup::Outcome::Refused, 7801},
        // An automatic refusal is reported once a run; its plan moves on (below).
        {"no folder set: automatic (not shown again)", "", 0, backup::Outcome::Refused, 0},
        {"inside the data folder: automatic (not shown again)", data + "/Backup", 0, backup::Outcome::Refused,
         0},
        {"under a file: automatic", tmp.path() + "/afile/b", 0, backup::Outcome::FolderFailed, 100},
        {"under a file: automatic, again (not shown)", tmp.path() + "/afile/b", 0,
         backup::Outcome::FolderFailed, 0},
        {"under a file: manual", tmp.path() + "/afile/b", 1, backup::Outcome::FolderFailed, 100},
        {"under a file: manual, again", tmp.path() + "/afile/b", 1, backup::Outcome::FolderFailed, 100},
    };
    for (const auto &c : cases) {
        messages.clear();
        backup::Job j = job(c.kind);
        j.backupDir = c.backupDir;
        const backup::Result r = run(j);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_EQ(messages.size(), c.messageId ? 1 : 0) << c.what;
        if (c.messageId && !messages.isEmpty()) {
            // Only the part of the text before its first % is compared, since the rest is filled
            // in with values.
            EXPECT_TRUE(messages[0].startsWith(text(c.messageId).section(u'%', 0, 0))) << c.what;
        }
        // A refused automatic backup is planned on like one that ran (daily at 12:00, now the
        // 10th at 14:00: the 11th); a manual one leaves the plan.
        if (c.outcome == backup::Outcome::Refused) {
            EXPECT_EQ(r.schedule.next, c.kind == 0 ? backupAt(2025, 3, 11, 12) : j.schedule.next) << c.what;
        }
    }
    // A refusal must come before any folder is made, or the data folder would now contain an empty
    // Backup.
    EXPECT_FALSE(QDir(data + "/Backup").exists());
}

// Whoever may write a shared backup folder can plant links there under the names the
// backup and the restore delete. Each must be removed itself or refused, never followed:
// the folder it points to, here one of the user's own, stays as it was.
TEST_F(BackupChainTest, LinksPlantedInTheBackupFolderAreNeverFollowed)
{
    const struct {
        const char *link; // its name in the backup folder
        const char *what;
    } cases[] = {
        {"2000_01_01", "the oldest dated backup, pruned"},
        {"2025_03_10.partial", "a backup cut off, cleared at the next backup"},
        {"2025_03_10.old", "a backup set aside, cleared at the next backup"},
        {"2025_03_10", "today's backup, replaced when the new one is sealed"},
        {"Undo", "the undo copy, emptied by every restore"},
    };
    QDir().mkpath(base);
    // Each link gets a target folder of its own, so a damaged one shows which name was followed.
    auto victim = [this](const char *link) { return tmp.path() + "/home-" + link; };
    for (const auto &c : cases) {
        writeFile(victim(c.link) + "/thesis.txt", "years of work");
        writeFile(victim(c.link) + "/sub/notes.txt", "notes");
        // The targets are readable by everyone. Backup and undo folders are made private, so a
        // permission change applied through a link would take away the read right for others that
        // is checked at the end.
        ASSERT_TRUE(QFile::setPermissions(
            victim(c.link), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        ASSERT_TRUE(QFile::link(victim(c.link), base + "/" + c.link)) << c.what;
    }

    backup::Job j = job(1);
    // With keep at 0 the link dated 2000_01_01 is certain to be due for pruning.
    j.keep = 0;
    const backup::Result r = run(j);
    EXPECT_EQ(r.outcome, backup::Outcome::Done);
    EXPECT_FALSE(QFileInfo(base + "/2025_03_10").isSymLink());
    EXPECT_EQ(readFile(base + "/2025_03_10/2025_03.txt"), "March");

    // The data differs from the backup before the restore, so the two copies can be told apart:
    // the data folder must go back to "March" and Undo must hold "March, later".
    writeFile(data + "/2025_03.txt", "March, later");
    const restorebackup::Places places{base, data + "/", tmp.path() + "/ini/tymclock.ini"};
    const restorebackup::Outcome o = restorebackup::Restore(places, "2025_03_10", true, true);
    EXPECT_TRUE(o.dataRestored && o.dataUndoSaved && o.iniRestored) << o.errors.join(" ").toStdString();
    EXPECT_EQ(readFile(data + "/2025_03.txt"), "March");
    EXPECT_FALSE(QFileInfo(base + "/Undo").isSymLink());
    EXPECT_EQ(readFile(base + "/Undo/2025_03.txt"), "March, later");
    EXPECT_EQ(QFile::permissions(base + "/Undo") & 0x0077, 0);

    for (const auto &c : cases) {
        EXPECT_EQ(readFile(victim(c.link) + "/thesis.txt"), "years of work") << c.what;
        EXPECT_EQ(readFile(victim(c.link) + "/sub/notes.txt"), "notes") << c.what;
        // Hidden entries are listed too, so a file added to the target is noticed as well as one
        // deleted from it.
        EXPECT_EQ(QDir(victim(c.link)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  (QStringList{"sub", "thesis.txt"}))
            << c.what;
        EXPECT_NE(QFile::permissions(victim(c.link)) & QFile::ReadOther, 0) << c.what;
    }
}

// Run once at the first step of the next save of a file, from the hook every save calls.
std::function<void()> atFirstBackupSaveStep;
void runAtFirstBackupSaveStep(SafeFileStep, const QString &)
{
    // The function is taken out before it is called, so the later steps of the same backup find
    // nothing and the swap happens only once.
    if (auto swap = std::exchange(atFirstBackupSaveStep, nullptr))
        swap();
}

// A colleague who may write a shared backup folder renames the partial folder of a running
// backup and puts a link to a folder of his own in its place as the first file is copied.
// He gets nothing, the backup is not reported done, and the backup made earlier today stays.
TEST_F(BackupChainTest, APartialFolderSwappedForALinkGetsNothingAndIsNoBackup)
{
    ASSERT_EQ(run(1).outcome, backup::Outcome::Done);
    writeFile(data + "/2025_03.txt", "March, later");
    const QString other = tmp.path() + "/colleague";
    writeFile(other + "/his.txt", "his");
    messages.clear();

    atFirstBackupSaveStep = [&] {
        // The order matters: the link can take the name only after the real partial folder has
        // been moved away.
        ASSERT_TRUE(QDir().rename(base + "/2025_03_10.partial", base + "/moved"));
        ASSERT_TRUE(QFile::link(other, base + "/2025_03_10.partial"));
    };
    SafeFileStepHook = runAtFirstBackupSaveStep;
    const backup::Result r = run(1);
    // The hook is taken off right after the run, so no later save calls into this test.
    SafeFileStepHook = nullptr;
    // The runner empties the function when it uses it. If it is still set, no save step came and
    // the checks below would prove nothing.
    EXPECT_FALSE(atFirstBackupSaveStep) << "the swap was not made";
    // The lambda refers to local variables of this test and must not outlive them.
    atFirstBackupSaveStep = nullptr;

    EXPECT_NE(r.outcome, backup::Outcome::Done);
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(QDir(other).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"his.txt"});
    EXPECT_EQ(readFile(other + "/his.txt"), "his");
    EXPECT_FALSE(QFileInfo(base + "/2025_03_10").isSymLink());
    EXPECT_EQ(readFile(base + "/2025_03_10/2025_03.txt"), "March");
    // What was copied for the failed backup is dropped, wherever the folder was moved.
    EXPECT_TRUE(QDir(base + "/moved").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // Nor may the contents of the linked folder find their way into the user's data.
    EXPECT_FALSE(QFileInfo::exists(data + "/his.txt"));
}

TEST_F(BackupChainTest, OneBackupAtATime)
{
    ASSERT_TRUE(chain.start(job(0)));
    EXPECT_TRUE(chain.running());
    // The second start is turned down, not queued: only one result has arrived when the chain is
    // idle again.
    EXPECT_FALSE(chain.start(job(1)));
    QDeadlineTimer deadline(60000);
    while (chain.running() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(results.size(), 1);
    // Even an idle chain accepts no backup once the program is ending.
    Terminating = true;
    EXPECT_FALSE(chain.start(job(1)));
}

} // namespace
