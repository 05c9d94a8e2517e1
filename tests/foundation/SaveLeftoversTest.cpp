// What saves stopped before their rename leave behind, and what a start removes of it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/SafeFile.h"
#include "foundation/SaveLeftovers.h"
#include "tests/common/TestFiles.h"

namespace
{

class SaveLeftoversTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }
    QStringList hiddenFiles(const QString &folder) const
    {
        return QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// A save killed after its temporary file was written: a child process that ends without
// committing or cleaning up. Returns the name of the file it left.
QString killedSave(const QString &target)
{
    const QStringList before = QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden);
    const pid_t child = ::fork();
    if (child == 0) {
        SafeFile f(target);
        if (f.open() && f.write(QByteArray("half a save")))
            ::_exit(0); // no destructor runs: as if killed
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const QString &n : QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden))
        if (!before.contains(n))
            return n;
    return {};
}

// What killed saves leave is removed; every other file stays, whatever it looks like:
// other programs' temporary files (rsync's have SafeFile's old pattern) and a save that
// is under way right now.
TEST_F(SaveLeftoversTest, LeftoversOfKilledSavesAreRemovedAndNothingElse)
{
    QDir().mkpath(path("2026"));
    QDir().mkpath(path("elsewhere"));
    for (const char *target :
         {"Aktivitäten.log", "2026/Arbeitszeit_202601.txt", "elsewhere/x.txt", "backup.tar"})
        writeFile(path(QString::fromUtf8(target)), "saved");
    const QString killedLog = killedSave(path("Aktivitäten.log"));
    const QString killedMonth = "2026/" + killedSave(path("2026/Arbeitszeit_202601.txt"));
    ASSERT_TRUE(killedLog.endsWith(SafeFileTempSuffix)) << killedLog.toStdString();
    const struct {
        const char *what;
        QString name;
        mode_t mode; // 0: as the killed save left it
        bool removed;
    } cases[] = {
        {"a killed save of the log", killedLog, 0, true},
        {"a killed save in a year folder", killedMonth, 0, true},
        {"the target is missing: maybe the only copy", ".Zeitausgleich.txt.a1B2c3.tymsave", 0600, false},
        {"not owner-only: not made by a save", ".Aktivitäten.log.q1w2e3.tymsave", 0644, false},
        {"five characters after the name", ".Aktivitäten.log.a1B2c.tymsave", 0600, false},
        {"not hidden", "Aktivitäten.log.a1B2c3.tymsave", 0600, false},
        {"rsync's temporary file", ".backup.tar.a1B2c3", 0600, false},
        {"rsync's temporary file of a data file", ".Aktivitäten.log.Xy12Zq", 0600, false},
        {"a hidden file of the user", ".Aktivitäten.log", 0600, false},
    };
    for (const auto &c : cases) {
        if (c.mode == 0)
            continue;
        writeFile(path(c.name), "another program's");
        ::chmod(QFile::encodeName(path(c.name)).constData(), c.mode);
    }
    // A link with a leftover's name is never taken for one (nor followed).
    ASSERT_TRUE(QFile::link(path("elsewhere/x.txt"), path(".Aktivitäten.log.Link01.tymsave")));
    // A save of another program of the suite, under way while this one starts.
    SafeFile running(path("backup.tar"));
    ASSERT_TRUE(running.open() && running.write(QByteArray("in progress")));

    QStringList expected;
    for (const auto &c : cases)
        if (c.removed)
            expected << path(c.name);
    QStringList removed = RemoveSaveLeftovers(tmp.path(), true);
    removed.sort();
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo::exists(path(c.name)), !c.removed) << c.what;
    EXPECT_TRUE(QFileInfo(path(".Aktivitäten.log.Link01.tymsave")).isSymLink());
    EXPECT_EQ(readFile(path("elsewhere/x.txt")), "saved");
    EXPECT_EQ(readFile(path("Aktivitäten.log")), "saved");
    EXPECT_TRUE(QFileInfo::exists(running.tempFileName()));
    EXPECT_TRUE(running.commit());
    EXPECT_EQ(readFile(path("backup.tar")), "in progress");

    // Sub-folders only when asked.
    const QString again = "2026/" + killedSave(path("2026/Arbeitszeit_202601.txt"));
    EXPECT_EQ(RemoveSaveLeftovers(tmp.path(), false), QStringList());
    EXPECT_EQ(RemoveSaveLeftovers(path("2026"), false), QStringList{path(again)});
}

} // namespace
