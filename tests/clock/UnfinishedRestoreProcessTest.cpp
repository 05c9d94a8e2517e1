// A real tymclock started on a data folder whose restore was cut off: the start asks
// whether to undo it before anything is read, and when declined keeps the undo on the
// restore page.

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "foundation/IniFile.h"
#include "tests/clock/TymclockProcess.h"
#include "tests/common/TestFiles.h"

namespace
{

using UnfinishedRestoreAtStart = TymclockProcesses;

TEST_F(UnfinishedRestoreAtStart, TheStartOffersTheUndo)
{
    writeFile(path("data/tymclock.ini"), "[Hauptfenster]\r\n[Optionen]\r\n");
    writeFile(path("data/Zeitausgleich.txt"), "restored");
    writeFile(path("backup/Undo/Zeitausgleich.txt"), "before");
    QFile::setPermissions(path("backup/Undo"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(path("data/RestoreUnfinished.ini"),
              "[Restore]\r\nBackupDir=" + path("backup").toUtf8() + "\r\nData=True\r\nIni=False\r\n");

    QProcess *p = start({});
    ASSERT_TRUE(waitClockShown());
    const QStringList asked = texts(path("messages.log"), "question", pid(p));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(path("data/"))) << asked[0].toStdString();
    // Declined (the test hook's answer): the data stay, the undo stays offered, and the
    // question is not asked again.
    EXPECT_FALSE(QFile::exists(path("data/RestoreUnfinished.ini")));
    EXPECT_EQ(readFile(path("data/Zeitausgleich.txt")), "restored");
    EXPECT_EQ(TMemIniFile(path("data/tymclock.ini")).ReadString("Undo", "cbxUndoDaten_Enabled", ""), "True");
}

} // namespace
