// The clock window's shell through the real start-up chain: the display modes, hiding for
// a while, minimising and restoring, and the client's requests that switch activities.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../common/RecordingOpener.h"
#include "StartedClock.h"
#include "activities/ActivityNames.h"
#include "activities/Aktivitaeten.h"
#include "activities/PlanReminderSink.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockPanel.h"
#include "clock/ClockPickers.h"
#include "clock/ClockRemote.h"
#include "clock/Main_Werkuhr.h"
#include "clock/StartupChain.h"
#include "foundation/MessageSink.h"
#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"
#include "reminders/Aktiv_Erinnern.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/Timers.h"
#include "settings/Optionen.h"
#include "settings/SettingsStore.h"
#include "tests/common/WaitUntil.h"

namespace
{

class ClockShell : public StartedClock
{
protected:
    void SetUp() override
    {
        StartedClock::SetUp();
        if (HasFatalFailure())
            return;
        frmUhr->show(); // the first show: the clock runs
        ASSERT_GE(frmUhr->Stage.value(), 7);
    }
};

} // namespace

TEST_F(ClockShell, TheClockButtonStepsThroughWhatCanBeShownAndResumesAnEndedDay)
{
    frmUhr->DisplayMode = dmClosingTime;
    frmUhr->btnSwitchClick();
    EXPECT_EQ(frmUhr->DisplayMode, int(dmMoon)); // no mini-timer, no battery
    frmUhr->btnSwitchClick();
    EXPECT_EQ(frmUhr->DisplayMode, int(dmTime));
    frmUhr->ChooseDisplayMode(dmMiniTimer);
    EXPECT_EQ(frmUhr->DisplayMode, int(dmMoon));
    frmUhr->ChooseDisplayMode(dmWeekWorked);
    EXPECT_EQ(frmUhr->DisplayMode, int(dmWeekWorked));

    // After "Arbeit beendet" the button starts the day again and leaves the display.
    auto *done = frmUhr->findChild<QCheckBox *>(QStringLiteral("cbxNachHause"));
    done->click();
    ASSERT_FALSE(frmUhr->day().workDayRunning());
    frmUhr->btnSwitchClick();
    EXPECT_TRUE(frmUhr->day().workDayRunning());
    EXPECT_FALSE(done->isChecked());
    EXPECT_EQ(frmUhr->DisplayMode, int(dmWeekWorked));
}

TEST_F(ClockShell, HiddenForAWhileComesBackAndARestoreBringsTheClockOntoTheScreen)
{
    frmUhr->BeNice();
    EXPECT_TRUE(frmUhr->isHidden());
    EXPECT_FALSE(frmUhr->QueueStayOnTop()); // nothing while it is hidden for a while
    ASSERT_TRUE(waitUntil([] { return frmUhr->isVisible(); }, 15000));
    EXPECT_FALSE(frmUhr->HiddenForAWhile);

    frmUhr->mnuPresentationClick();
    EXPECT_TRUE(PresentationMode);
    EXPECT_TRUE(frmUhr->MinimizedToTray);
    // Meanwhile the screen the clock stood on went away.
    frmUhr->move(-5000, 4000);
    frmUhr->mnuWiederherstellenClick(true);
    EXPECT_FALSE(PresentationMode);
    EXPECT_FALSE(frmUhr->MinimizedToTray);
    EXPECT_TRUE(frmUhr->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(frmUhr->frameGeometry().topLeft())) << frmUhr->x() << "," << frmUhr->y();
}

TEST_F(ClockShell, TheClientSwitchesTheActivityAndNamesThePendingRecord)
{
    ASSERT_TRUE(frmAktivitaeten);
    QStringList offered;
    bool chooserShowing = false;
    int closed = 0;
    frmUhr->OpenActivityChooser = [&](const QStringList &names) {
        offered = names;
        chooserShowing = true;
    };
    frmUhr->CloseActivityChooser = [&] {
        chooserShowing = false;
        ++closed;
    };
    frmUhr->ActivityChooserShowing = [&] { return chooserShowing; };

    // Recording switched on asks for the activity: a pending record, and the chooser.
    if (ActivityRecording)
        frmUhr->ActivityMenus->mnuAktivitaetenErfassenClick();
    frmUhr->ActivityMenus->mnuAktivitaetenErfassenClick();
    ASSERT_TRUE(ActivityRecording);
    EXPECT_EQ(offered, ActivityNames);
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_TRUE(IsActivityText(frmAktivitaeten->GetCurrentActivity(), txtNotAvailable));
    const int rows = frmAktivitaeten->Log.RowCount();

    // The client's choice names the pending record; no new record starts.
    frmUhr->LinkRequest({1, offered.last() + QStringLiteral("\tvom Client")});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(frmAktivitaeten->Log.RowCount(), rows);
    EXPECT_EQ(frmAktivitaeten->GetCurrentActivity(), offered.last());

    // With recording off, a client's switch turns it on and starts a record.
    frmUhr->ActivityMenus->mnuAktivitaetenErfassenClick();
    ASSERT_FALSE(ActivityRecording);
    frmUhr->LinkRequest({1, offered.first() + QStringLiteral("\t")});
    EXPECT_TRUE(ActivityRecording);
    EXPECT_EQ(frmAktivitaeten->GetCurrentActivity(), offered.first());
    EXPECT_GT(frmAktivitaeten->Log.RowCount(), rows);

    // "GEHE_NACH_HAUSE" ends the working day.
    frmUhr->LinkRequest({2, QStringLiteral("GEHE_NACH_HAUSE")});
    EXPECT_FALSE(frmUhr->day().workDayRunning());
}

TEST_F(ClockShell, TheClientOpensTheActivitiesWindowOnThePageItAsksFor)
{
    ASSERT_TRUE(frmAktivitaeten);
    const struct {
        const char *request;
        QWidget *page;
    } cases[] = {
        {"AKT_PLAN", frmAktivitaeten->tabPlanung},     {"AKT_AUSWERT", frmAktivitaeten->tabAuswertung},
        {"AKT_HIST", frmAktivitaeten->tabHistorie},    {"AKT_LIST", frmAktivitaeten->tabAufzeichnungen},
        {"AKT_DEF", frmAktivitaeten->tabDefinitionen},
    };
    for (const auto &c : cases) {
        frmAktivitaeten->hide();
        frmUhr->LinkRequest({3, QString::fromLatin1(c.request)});
        EXPECT_TRUE(frmAktivitaeten->isVisible()) << c.request;
        EXPECT_EQ(frmAktivitaeten->pcntAktivitaeten->currentWidget(), c.page) << c.request;
    }
    // The chooser's "New activity" asks for the definitions through the command channel.
    frmAktivitaeten->SelectPage(frmAktivitaeten->tabHistorie);
    frmAktivitaeten->hide();
    frmUhr->ExecuteCommand(nullptr, {QStringLiteral("AKT_DEF")});
    EXPECT_TRUE(frmAktivitaeten->isVisible());
    EXPECT_EQ(frmAktivitaeten->pcntAktivitaeten->currentWidget(), frmAktivitaeten->tabDefinitionen);
    frmAktivitaeten->hide();
}

TEST_F(ClockShell, AListedReminderShowsItsPictureAndTheUnchangedActivityGoesToTheTray)
{
    ASSERT_TRUE(Reminders);
    frmUhr->DisplayMode = dmTime;
    // An open reminder gives the status picture "STATUS_ERINNERN"; without it the clock's own.
    ReminderManager &manager = Reminders->Manager();
    manager.AddReminder("Rückruf Meier", "31.03.2026", "09:00", QString(), QString(), "0", QString(),
                        QString(), KindGeneralAlert, false, false);
    ASSERT_FALSE(manager.list(ReminderManager::Reminders).items.isEmpty());
    EXPECT_TRUE(waitUntil([] { return frmUhr->clockPanel()->statusPicture() == 9; }, 5000))
        << frmUhr->clockPanel()->statusPicture();
    manager.list(ReminderManager::Reminders).items.clear();
    EXPECT_TRUE(waitUntil([] { return frmUhr->clockPanel()->statusPicture() != 9; }, 5000));

    // With a tray icon the unchanged-activity reminder is its balloon; the hint stays the
    // clock's.
    QTemporaryDir logDir;
    const QString events = logDir.filePath("events.log");
    qputenv("TYM_TEST_EVENT_LOG", events.toLocal8Bit());
    if (!frmUhr->TrayIcon)
        frmUhr->TrayIcon = new QSystemTrayIcon(frmUhr);
    const QString hint = frmUhr->clockPanel()->toolTip();
    frmUhr->TestActivityReminder(nullptr);
    qunsetenv("TYM_TEST_EVENT_LOG");
    QFile log(events);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("\"event\":\"balloon\""));
    // Where no tray can show a balloon (as on the test's screen) the hint carries the text.
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages())
        EXPECT_EQ(frmUhr->clockPanel()->toolTip(), hint);
    else
        EXPECT_NE(frmUhr->clockPanel()->toolTip(), hint);
}

// A planned activity whose reminder has come reaches the reminder module as a reminder of
// its own; the window comes to the front, except in presentation mode.
TEST_F(ClockShell, PlanRemindersReachTheReminderWindowButNotInPresentationMode)
{
    ASSERT_TRUE(frmAktivitaeten && frmAktivitaeten->PlanReminders);
    PlanReminderSink *link = frmAktivitaeten->PlanReminders;
    link->AddReminder(QString::fromUtf8("Besprechung"), "31.03.2026", "10:00", "11:00", "Raum 3");
    ASSERT_TRUE(Reminders);
    const QList<ListViewItem> &rows = Reminders->Manager().list(ReminderManager::Reminders).items;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].caption, "Besprechung");
    EXPECT_EQ(rows[0].subItems.mid(0, 3), QStringList({"31.03.2026", "10:00", "11:00"}));

    PresentationMode = true;
    link->ShowInFront();
    EXPECT_FALSE(frmPlanErinnerung && frmPlanErinnerung->isVisible());
    PresentationMode = false;
    link->ShowInFront();
    ASSERT_TRUE(frmPlanErinnerung);
    EXPECT_TRUE(frmPlanErinnerung->isVisible());
    frmPlanErinnerung->hide();
    Reminders->Manager().list(ReminderManager::Reminders).items.clear();
}

TEST_F(ClockShell, PickersOfTheHotkeysSwitchedOnAreMadeAheadOneAtATime)
{
    TClockPickers *pickers = frmUhr->Pickers();
    ASSERT_NE(pickers, nullptr);
    pickers->DiscardAll();
    const QSet<int> on = {3, 5, 7};
    const auto hotkeyOn = [&on](int n) { return on.contains(n); };
    // Text blocks (5) before the program starter (3) before the passwords (7); the recent
    // picker and the others stay unmade with their hotkeys off.
    const QList<QPointer<TfrmSwitcher> *> expected = {&frmTextbausteine, &frmProgStarter, &frmPasswort};
    for (QPointer<TfrmSwitcher> *made : expected) {
        ASSERT_TRUE(pickers->PreCreateOne(hotkeyOn));
        EXPECT_TRUE(*made);
    }
    EXPECT_FALSE(pickers->PreCreateOne(hotkeyOn));
    EXPECT_FALSE(frmMakroStarter);
    EXPECT_FALSE(frmClipboard);
    EXPECT_FALSE(frmRecent);
    pickers->DiscardAll();
}

TEST_F(ClockShell, EachToolsMenuItemOfTheReminderWindowShowsItsOwnTab)
{
    const struct {
        const char *item;
        TfrmPlanErinnerung::Tab tab;
    } cases[] = {
        {"mnuErledigungen", TfrmPlanErinnerung::TabTasks},
        {"mnuAktivitaetenerinnerung", TfrmPlanErinnerung::TabReminders},
        {"mnuCountdown", TfrmPlanErinnerung::TabCountDowns},
        {"mnuAktivitaetenerinnerung", TfrmPlanErinnerung::TabReminders},
    };
    for (const auto &c : cases) {
        auto *item = frmUhr->findChild<QAction *>(QLatin1String(c.item));
        ASSERT_NE(item, nullptr) << c.item;
        item->trigger();
        ASSERT_TRUE(frmPlanErinnerung);
        EXPECT_TRUE(frmPlanErinnerung->isVisible()) << c.item;
        EXPECT_EQ(frmPlanErinnerung->pcntErinnern->currentIndex(), int(c.tab)) << c.item;
    }
    frmPlanErinnerung->hide();
}

// The notice tests of the closing time: "2" starts its program, "4" makes its picture the
// desktop picture, also for paths with blanks (which the pages keep in double quotes).
TEST_F(ClockShell, NoticeTestsStartTheProgramAndSetTheDesktopPicture)
{
    ASSERT_TRUE(frmOptionen);
    QTemporaryDir files;
    const QString program = files.filePath("mein Programm.sh"), picture = files.filePath("Bild am Abend.png");
    for (const QString &f : {program, picture}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    SettingsStore &s = frmOptionen->Settings();
    s.setText("fnmFeierabendProg", program);
    s.setText("fnmFeierabendDesk", picture);
    RecordingOpener opener;
    platform::setDesktopOpener(&opener);
    const QString events = files.filePath("events.log");
    qputenv("TYM_TEST_EVENT_LOG", events.toLocal8Bit());
    frmUhr->ExecuteCommand(nullptr, {"SHOW_FEIERABEND", "2"});
    frmUhr->ExecuteCommand(nullptr, {"SHOW_FEIERABEND", "4"});
    qunsetenv("TYM_TEST_EVENT_LOG");
    platform::setDesktopOpener(nullptr);
    EXPECT_EQ(opener.opened, QStringList{program});
    QFile log(events);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray records = log.readAll();
    EXPECT_TRUE(records.contains("\"event\":\"desktop picture\"")) << records.toStdString();
    EXPECT_TRUE(records.contains(picture.toUtf8())) << records.toStdString();
}

// The eight timers from the clock's side: the tools menu opens them, remote commands reach
// them, the 200 ms housekeeping ticks them also while they are hidden, and a timer's end
// is listed as a kind-20 reminder.
TEST_F(ClockShell, TheEightTimersOpenFromTheMenuTickWithTheClockAndEndAsAReminder)
{
    remote::RemoteCommandRunner &runner = frmUhr->Remote()->Runner();
    runner.append({"8-TIMERS=START:1"}); // no window yet: nothing
    ASSERT_TRUE(waitUntil([&] { return runner.idle(); }, 5000));
    EXPECT_FALSE(frmTimers);

    auto *item = frmUhr->findChild<QAction *>("mnuTimers");
    ASSERT_TRUE(item);
    item->trigger();
    ASSERT_TRUE(frmTimers);
    EXPECT_TRUE(frmTimers->isVisible());
    QPointer<TfrmTimers> timers = frmTimers.data();
    for (QSpinBox *s : {timers->C(2).edtStunden, timers->C(2).edtMinuten})
        s->setValue(0);
    timers->C(2).edtSekunden->setValue(1);
    timers->C(2).edtMeldung->setText("Pause vorbei");

    runner.append({"8-TIMERS=START:2", "8-TIMERS=OVERVIEW", "8-TIMERS=START:9"});
    ASSERT_TRUE(waitUntil([&] { return runner.idle(); }, 5000));
    EXPECT_TRUE(timers->Slot(2).Running);
    EXPECT_FALSE(timers->SettingsShowing());
    for (int n : {1, 3, 4, 5, 6, 7, 8})
        EXPECT_FALSE(timers->Slot(n).Running) << n;
    timers->close(); // in use: only hidden
    ASSERT_TRUE(timers);

    ASSERT_TRUE(Reminders);
    const ListViewData &listed = Reminders->Manager().list(ReminderManager::Reminders);
    ASSERT_TRUE(waitUntil([&] { return !listed.items.isEmpty(); }, 10000));
    EXPECT_EQ(listed.items.last().caption, "Pause vorbei");
    EXPECT_EQ(timers->Slot(2).State, TimerEnded);

    runner.append({"8-TIMERS=RESET:ALL"});
    ASSERT_TRUE(waitUntil([&] { return runner.idle(); }, 5000));
    EXPECT_FALSE(timers->AnyTimerInUse());
    runner.append({"CLOSE=8-TIMERS"});
    ASSERT_TRUE(waitUntil([&] { return runner.idle(); }, 5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(timers); // nothing to watch: freed
}
