// A real tymclock started on a data folder where earlier saves were killed before their
// rename: the start removes their temporary files and leaves everything else as it was.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/clock/TymclockProcess.h"

namespace
{

class LeftoversAtStart : public TymclockProcesses
{
protected:
    void put(const QString &rel, const QByteArray &content, mode_t mode = 0600)
    {
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(rel);
        f.write(content);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path(rel)).constData(), mode), 0);
    }
    QByteArray content(const QString &rel) const
    {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(LeftoversAtStart, TheStartRemovesTheTemporaryFilesOfKilledSavesAndNothingElse)
{
    QDir().mkpath(path("data/2025"));
    // Settings of an earlier run: no first-run questions.
    put("data/tymclock.ini", "[Hauptfenster]\r\n[Optionen]\r\n", 0644);
    put("data/2025/Notizen.txt", "kept as it is");
    put("data/Archiv.tar", "kept as it is");
    QDir().mkpath(path("config"));
    put("config/registry.ini", "[Software\\Tandrel\\QORB]\r\n");
    const struct {
        const char *file;
        bool removed;
    } cases[] = {
        {"data/.tymclock.ini.Ab12Cd.tymsave", true},       // a killed save of the settings
        {"data/2025/.Notizen.txt.Zz09aQ.tymsave", true},   // ... in a sub-folder of the data folder
        {"config/.registry.ini.Qq11Ww.tymsave", true},     // ... of the settings store
        {"data/.Zeitausgleich.txt.a1B2c3.tymsave", false}, // no file of that name: maybe the only copy
        {"data/.Archiv.tar.a1B2c3", false},                // rsync's, copying into the folder
        {"config/.registry.ini.Ab12Cd", false},            // ... and into the settings store's
    };
    for (const auto &c : cases)
        put(QString::fromLatin1(c.file), "half a save");

    start({});
    ASSERT_TRUE(waitClockShown());
    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo::exists(path(QString::fromLatin1(c.file))), !c.removed) << c.file;
    EXPECT_EQ(content("data/2025/Notizen.txt"), "kept as it is");
    EXPECT_EQ(content("data/.Zeitausgleich.txt.a1B2c3.tymsave"), "half a save");
    EXPECT_EQ(content("data/.Archiv.tar.a1B2c3"), "half a save");
}

} // namespace
