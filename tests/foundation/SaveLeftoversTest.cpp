// What saves stopped before their rename leave behind, and what a start removes of it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/SaveLeftovers.h"
#include "tests/common/TestFiles.h"

namespace
{

class SaveLeftoversTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }
};

// What a killed save leaves is removed; every other file stays, whatever it looks like.
TEST_F(SaveLeftoversTest, LeftoversOfKilledSavesAreRemovedAndNothingElse)
{
    QDir().mkpath(path("2026"));
    QDir().mkpath(path("elsewhere"));
    for (const char *target : {"Aktivitäten.log", "2026/Arbeitszeit_202601.txt", "elsewhere/x.txt"})
        writeFile(path(QString::fromUtf8(target)), "saved");
    const struct {
        const char *what;
        const char *name;
        mode_t mode;
        bool removed;
    } cases[] = {
        {"a killed save of the log", ".Aktivitäten.log.a1B2c3", 0600, true},
        {"a killed save in a year folder", "2026/.Arbeitszeit_202601.txt.Zz09aQ", 0600, true},
        {"the target is missing: maybe the only copy", ".Zeitausgleich.txt.a1B2c3", 0600, false},
        {"not owner-only: not made by a save", ".Aktivitäten.log.q1w2e3", 0644, false},
        {"five characters after the name", ".Aktivitäten.log.a1B2c", 0600, false},
        {"seven characters after the name", ".Aktivitäten.log.a1B2c3d", 0600, false},
        {"not hidden", "Aktivitäten.log.a1B2c3", 0600, false},
        {"a hidden file of the user", ".Aktivitäten.log", 0600, false},
    };
    for (const auto &c : cases) {
        writeFile(path(QString::fromUtf8(c.name)), "half a save");
        ::chmod(QFile::encodeName(path(QString::fromUtf8(c.name))).constData(), c.mode);
    }
    // A link with a leftover's name is never taken for one (nor followed).
    ASSERT_TRUE(QFile::link(path("elsewhere/x.txt"), path(".Aktivitäten.log.Link01")));

    QStringList expected;
    for (const auto &c : cases)
        if (c.removed)
            expected << path(QString::fromUtf8(c.name));
    QStringList removed = RemoveSaveLeftovers(tmp.path(), true);
    removed.sort();
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo::exists(path(QString::fromUtf8(c.name))), !c.removed) << c.what;
    EXPECT_TRUE(QFileInfo(path(".Aktivitäten.log.Link01")).isSymLink());
    EXPECT_EQ(readFile(path("elsewhere/x.txt")), "saved");
    EXPECT_EQ(readFile(path("Aktivitäten.log")), "saved");

    // Sub-folders only when asked.
    writeFile(path("2026/.Arbeitszeit_202601.txt.Zz09aQ"), "again");
    ::chmod(QFile::encodeName(path("2026/.Arbeitszeit_202601.txt.Zz09aQ")).constData(), 0600);
    EXPECT_EQ(RemoveSaveLeftovers(tmp.path(), false), QStringList());
    EXPECT_EQ(RemoveSaveLeftovers(path("2026"), false),
              QStringList{path("2026/.Arbeitszeit_202601.txt.Zz09aQ")});
}

} // namespace
