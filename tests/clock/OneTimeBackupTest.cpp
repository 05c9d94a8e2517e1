// A one-time automatic backup on the real clock: once it has run, the automatic backup is
// off, in the settings file as well, so that a restart does not bring it back.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "clock/ClockLifecycle.h"
#include "foundation/DateTime.h"
#include "foundation/FileCopy.h"
#include "foundation/IniFile.h"
#include "foundation/QueuedMessages.h"
#include "settings/OptionsWindow.h"
#include "tests/clock/StartedClock.h"
#include "tests/common/WaitUntil.h"

namespace
{

using OneTimeBackup = StartedClock;

TDateTime oneTimeNow()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

TEST_F(OneTimeBackup, StaysOffAfterItRanAcrossARestart)
{
    ASSERT_TRUE(optionsWindow);
    QTemporaryDir backupDir;
    QStringList shown;
    QueuedMessages::SetPresenter([&](const QString &t, const QString &, unsigned) { shown << t; });

    // The user asks for one automatic backup (no repetition) and confirms the options.
    optionsWindow->show();
    optionsWindow->FormActivate(); // the offscreen platform activates no window
    auto *on = optionsWindow->findChild<QCheckBox *>(QStringLiteral("cbxBackup"));
    auto *repeat = optionsWindow->findChild<QComboBox *>(QStringLiteral("cbbRepeat"));
    auto *folder = optionsWindow->findChild<QLineEdit *>(QStringLiteral("dirBackup"));
    ASSERT_TRUE(on && repeat && folder);
    ASSERT_FALSE(on->isChecked());
    on->click();
    repeat->setCurrentIndex(0);
    folder->setText(backupDir.path());
    optionsWindow->btnOKClick();
    ASSERT_EQ(TMemIniFile(UserIniFile).ReadString("Optionen", "cbxBackup_Checked", ""), "True");

    // Its time has come: the clock's look at the backup starts it.
    auto *life = new TClockLifecycle(*clockWindow);
    NextBackupTime = oneTimeNow() - 1.0 / 24;
    life->BackupWhenDue(oneTimeNow());
    ASSERT_TRUE(life->BackupRunning());
    ASSERT_TRUE(waitUntil([&] { return !life->BackupRunning(); }, 60000));
    EXPECT_TRUE(QDir(backupDir.path() + u'/' + DatedBackupName(ToQDate(oneTimeNow()))).exists());
    EXPECT_FALSE(on->isChecked());
    EXPECT_EQ(TMemIniFile(UserIniFile).ReadString("Optionen", "cbxBackup_Checked", ""), "False");

    // The program ends and starts again on the same files.
    clockWindow->EndProgram();
    DestroyStartupWindows();
    Terminating = false;
    StartupChain again;
    again.delay = [](int) {};
    ASSERT_EQ(again.run(), 0);
    ASSERT_TRUE(optionsWindow);
    EXPECT_FALSE(optionsWindow->Settings().boolValue(QStringLiteral("cbxBackup")));
    optionsWindow->show();
    EXPECT_FALSE(optionsWindow->findChild<QCheckBox *>(QStringLiteral("cbxBackup"))->isChecked());
    optionsWindow->btnAbbrechenClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    QueuedMessages::SetPresenter({});
}

} // namespace
