// A restore killed at any step of its saves: the next start finds the data folder and the
// settings file as they were, or it offers the undo, and the undo brings back every file as
// it was before.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/SafeFile.h"
#include "foundation/SaveLeftovers.h"
#include "settings/RestoreBackup.h"
#include "tests/common/TestFiles.h"

namespace
{

using namespace restorebackup;

// Every file below folder with its content, by relative path.
QMap<QString, QByteArray> restoreKillTree(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir base(folder);
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &n : names)
        files.insert(n, readFile(base.filePath(n)));
    for (const QString &sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (auto [rel, bytes] : restoreKillTree(base.filePath(sub)).asKeyValueRange())
            files.insert(sub + u'/' + rel, bytes);
    return files;
}

class RestoreKillTest : public ::testing::Test
{
protected:
    // A data folder and settings file of today, and a backup of March in which every file
    // differs, so that each file tells which state it is in.
    void prepare()
    {
        tmp = std::make_unique<QTemporaryDir>();
        const QString root = tmp->path() + u'/';
        places = {root + "backup", root + "data/", root + "data/tymclock.ini"};
        for (const QString &f : dataFiles) {
            writeFile(places.userDir + f, "today: " + f.toUtf8());
            writeFile(root + "backup/2025_03_28/" + f, "March: " + f.toUtf8());
        }
        writeFile(places.iniFile, "[Optionen]\r\nx=today\r\n");
        writeFile(root + "backup/2025_03_28/tymclock.ini", "[Optionen]\r\nx=March\r\n");
        oldData = restoreKillTree(places.userDir);
    }

    const QStringList dataFiles{
        "Aktivitäten.log", "Zeitausgleich.txt", "2025/Arbeitszeit_202503.txt", "2025/Arbeitszeit_202504.txt",
        "2025/Jahr.txt",   "HTML/2025.htm"};
    std::unique_ptr<QTemporaryDir> tmp;
    Places places;
    QMap<QString, QByteArray> oldData;
};

int restoreKillSteps = 0;
int restoreKillAt = 0;

TEST_F(RestoreKillTest, AKilledRestoreEndsAsItWasOrWithTheUndoOffered)
{
    // The steps of one whole restore: every step of every file it writes.
    prepare();
    restoreKillSteps = 0;
    SafeFileStepHook = [](SafeFileStep, const QString &) { ++restoreKillSteps; };
    ASSERT_TRUE(Restore(places, "2025_03_28", true, true).errors.isEmpty());
    SafeFileStepHook = nullptr;
    const int steps = restoreKillSteps;
    ASSERT_GT(steps, 20);

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int offered = 0, whole = 0;
    const int runs = 24;
    for (int run = 0; run < runs; ++run) {
        prepare();
        // A random step of each stretch of the restore, so that every stretch is cut.
        const int stretch = qMax(1, steps / runs);
        restoreKillAt = qMin(steps, 1 + run * steps / runs + int(random.bounded(stretch)));
        SCOPED_TRACE(::testing::Message()
                     << "seed " << seed << ", killed at step " << restoreKillAt << " of " << steps);
        const pid_t child = ::fork();
        if (child == 0) {
            SafeFileStepHook = [](SafeFileStep, const QString &) {
                if (--restoreKillAt == 0)
                    ::kill(::getpid(), SIGKILL);
            };
            Restore(places, "2025_03_28", true, true);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The next start: the leftovers of the killed saves go first, then the offer.
        RemoveSaveLeftovers(places.userDir, true);
        QStringList asked;
        const Unfinishing u =
            OfferUndoOfUnfinishedRestore({QString(), places.userDir, places.iniFile}, [&](const QString &q) {
                asked << q;
                return true;
            });
        if (u == Unfinishing::None) {
            // Killed before anything was overwritten.
            EXPECT_EQ(restoreKillTree(places.userDir), oldData);
            ++whole;
            continue;
        }
        ++offered;
        EXPECT_EQ(u, Unfinishing::Undone);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(places.userDir)) << asked[0].toStdString();
        // The undo brings back every file as it was; the mark is gone with it.
        EXPECT_EQ(restoreKillTree(places.userDir), oldData);
        EXPECT_FALSE(UnfinishedRestore(places.userDir).has_value());
    }
    EXPECT_GT(offered, 0);
    EXPECT_GT(whole, 0);
    std::printf(
        "restore killed %d times: %d times before it overwrote anything, %d times the undo was offered\n",
        offered + whole, whole, offered);
}

// Declining the undo at the start keeps it offered on the restore page.
TEST_F(RestoreKillTest, DecliningTheUndoKeepsItOnTheRestorePage)
{
    prepare();
    restoreKillAt = 0;
    // Cut off in the middle of the data: the mark was written, the copy is half done.
    const pid_t child = ::fork();
    if (child == 0) {
        SafeFileStepHook = [](SafeFileStep, const QString &target) {
            if (target.endsWith("Jahr.txt") && !target.contains("/backup/"))
                ::kill(::getpid(), SIGKILL);
        };
        Restore(places, "2025_03_28", true, false);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(UnfinishedRestore(places.userDir).has_value());

    EXPECT_EQ(OfferUndoOfUnfinishedRestore({QString(), places.userDir, places.iniFile},
                                           [](const QString &) { return false; }),
              Unfinishing::UndoKept);
    EXPECT_FALSE(UnfinishedRestore(places.userDir).has_value());
    const QByteArray ini = readFile(places.iniFile);
    EXPECT_TRUE(ini.contains("[Undo]\r\ncbxUndoDaten_Enabled=True")) << ini.toStdString();
    EXPECT_FALSE(ini.contains("cbxUndoIniDatei_Enabled"));
    // The undo copy itself is whole; beside it lies the list of what the restore adds.
    QMap<QString, QByteArray> undoCopy = restoreKillTree(UndoFolder(places.backupDir));
    undoCopy.remove("RestoreAdded.lst");
    EXPECT_EQ(undoCopy, oldData);
}

} // namespace
