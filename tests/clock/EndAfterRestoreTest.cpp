// A restore of data and settings from the options ends the running clock for its restart.
// The data in memory are older than the files just restored: the end writes nothing over
// them, neither the day nor the day state, the windows' settings and positions, the logs or
// the lists of the windows it closes.

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "activities/ActivitiesWindow.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "protocol/ProtocolWindow.h"
#include "settings/OptionsWindow.h"
#include "tests/clock/StartedClock.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitUntil.h"

namespace
{

// Every file below folder with its bytes.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path.mid(folder.size()), readFile(path));
    }
    return files;
}

QStringList savedDuringTheEnd;

void recordSave(SafeFileStep step, const QString &target)
{
    if (step == SafeFileStep::Renamed)
        savedDuringTheEnd << target;
}

using EndAfterRestore = ShownClock;

TEST_F(EndAfterRestore, TheEndingProgramWritesNothingOverTheRestoredFiles)
{
    ASSERT_TRUE(optionsWindow && protocolWindow && activitiesWindow);
    // Windows whose closing at the end keeps something of theirs.
    clockWindow->QueueRemoteCommands({"SHOW=TIMEKEEPING", "SHOW=ACTIVITIES", "SHOW=EXPORT", "SHOW=8-TIMERS",
                                      "SHOW=MINI-TIMER", "SHOW=CALCULATOR", "SHOW=WEEKLY-OVERVIEW"},
                                     false);
    ASSERT_TRUE(
        waitUntil([] { return protocolWindow->isVisible() && activitiesWindow->isVisible(); }, 10000));

    // A backup of an earlier day: the data folder as it was then.
    QTemporaryDir backups;
    const QString dated = backups.path() + QStringLiteral("/2025_03_28/");
    ASSERT_TRUE(QDir().mkpath(dated));
    for (const auto &[name, bytes] : filesBelow(UserDir).asKeyValueRange())
        writeFile(dated + name, bytes);
    writeFile(dated + QStringLiteral("Notiz.txt"), "from the backup");

    // Restored from the options' page with both boxes ticked.
    std::function<void(const QString &)> oldInfo = OptionsWindow::ShowInfoHook;
    OptionsWindow::ShowInfoHook = [](const QString &) {};
    optionsWindow->show();
    optionsWindow->FormActivate();
    optionsWindow->Settings().setText(QStringLiteral("dirBackup"), backups.path());
    optionsWindow->btnRefreshRestoreListClick();
    auto *list = optionsWindow->findChild<QListWidget *>(QStringLiteral("lbxRestore"));
    ASSERT_TRUE(list && list->count() == 1);
    list->setCurrentRow(0);
    for (const char *box : {"cbxRestoreDaten", "cbxRestoreIniDatei"}) {
        auto *b = optionsWindow->findChild<QCheckBox *>(QLatin1String(box));
        ASSERT_TRUE(b) << box;
        if (!b->isChecked())
            b->click();
    }
    auto *restore = optionsWindow->findChild<QPushButton *>(QStringLiteral("btnRestore"));
    ASSERT_TRUE(restore && restore->isEnabled());
    restore->click();
    OptionsWindow::ShowInfoHook = oldInfo;
    ASSERT_EQ(readFile(UserDir + QStringLiteral("Notiz.txt")), "from the backup");
    ASSERT_TRUE(SkipDataSave);
    const QMap<QString, QByteArray> restored = filesBelow(UserDir);

    // The restore closes the clock for the restart. The restarted program is this test
    // program: it runs no test.
    // (It inherits the environment; the start may come after this test.)
    qputenv("GTEST_FILTER", "-*");
    savedDuringTheEnd.clear();
    SafeFileStepHook = recordSave;
    const bool ended = waitUntil([] { return Terminating && !clockWindow->isVisible(); }, 20000);
    SafeFileStepHook = nullptr;
    SkipDataSave = false;
    ASSERT_TRUE(ended);

    EXPECT_TRUE(savedDuringTheEnd.isEmpty()) << savedDuringTheEnd.join(u' ').toStdString();
    const QMap<QString, QByteArray> after = filesBelow(UserDir);
    EXPECT_EQ(after.keys(), restored.keys());
    for (const auto &[name, bytes] : restored.asKeyValueRange())
        EXPECT_TRUE(after.value(name) == bytes) << name.toStdString() << " was written over";
}

} // namespace
