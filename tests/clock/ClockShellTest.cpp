// The clock window's shell through the real start-up chain: the display modes, hiding for
// a while, minimising and restoring, and the client's requests that switch activities.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

#include "../common/RecordingOpener.h"
#include "../common/TestFiles.h"
#include "StartedClock.h"
#include "activities/ActivitiesWindow.h"
#include "activities/ActivityArchive.h"
#include "activities/ActivityChooser.h"
#include "activities/ActivityLog.h"
#include "activities/ActivityNames.h"
#include "activities/PlanReminderSink.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockPanel.h"
#include "clock/ClockPickers.h"
#include "clock/ClockRemote.h"
#include "clock/ClockWindow.h"
#include "clock/StartDialog.h"
#include "clock/StartupChain.h"
#include "foundation/Battery.h"
#include "foundation/ColorRef.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/IniFile.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/RemoteInbox.h"
#include "foundation/Texts.h"
#include "link/LinkRecords.h"
#include "link/LinkTransport.h"
#include "platform/PowerSupply.h"
#include "reminders/NoticeDialog.h"
#include "reminders/PauseNoticeDialog.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/ReminderWindow.h"
#include "reminders/Timers.h"
#include "settings/Catalogue.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"
#include "tests/common/WaitUntil.h"
#include "tools/Switcher.h"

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
        clockWindow->show(); // the first show: the clock runs
        ASSERT_GE(clockWindow->Stage.value(), 7);
    }
    void TearDown() override
    {
        ClockWindow::TickClock = nullptr;
        StartedClock::TearDown();
    }
};

} // namespace

TEST_F(ClockShell, TheClockButtonStepsThroughWhatCanBeShownAndResumesAnEndedDay)
{
    clockWindow->DisplayMode = dmClosingTime;
    clockWindow->btnSwitchClick();
    EXPECT_EQ(clockWindow->DisplayMode, int(dmMoon)); // no mini-timer, no battery
    clockWindow->btnSwitchClick();
    EXPECT_EQ(clockWindow->DisplayMode, int(dmTime));
    clockWindow->ChooseDisplayMode(dmMiniTimer);
    EXPECT_EQ(clockWindow->DisplayMode, int(dmMoon));
    clockWindow->ChooseDisplayMode(dmWeekWorked);
    EXPECT_EQ(clockWindow->DisplayMode, int(dmWeekWorked));

    // After "Arbeit beendet" the button starts the day again and leaves the display.
    auto *done = clockWindow->findChild<QCheckBox *>(QStringLiteral("cbxNachHause"));
    done->click();
    ASSERT_FALSE(clockWindow->day().workDayRunning());
    clockWindow->btnSwitchClick();
    EXPECT_TRUE(clockWindow->day().workDayRunning());
    EXPECT_FALSE(done->isChecked());
    EXPECT_EQ(clockWindow->DisplayMode, int(dmWeekWorked));
}

TEST_F(ClockShell, HiddenForAWhileComesBackAndARestoreBringsTheClockOntoTheScreen)
{
    clockWindow->BeNice();
    EXPECT_TRUE(clockWindow->isHidden());
    EXPECT_FALSE(clockWindow->QueueStayOnTop()); // nothing while it is hidden for a while
    ASSERT_TRUE(waitUntil([] { return clockWindow->isVisible(); }, 15000));
    EXPECT_FALSE(clockWindow->HiddenForAWhile);

    clockWindow->mnuPresentationClick();
    EXPECT_TRUE(PresentationMode);
    EXPECT_TRUE(clockWindow->MinimizedToTray);
    // Meanwhile the screen the clock stood on went away.
    clockWindow->move(-5000, 4000);
    clockWindow->mnuWiederherstellenClick(true);
    EXPECT_FALSE(PresentationMode);
    EXPECT_FALSE(clockWindow->MinimizedToTray);
    EXPECT_TRUE(clockWindow->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(clockWindow->frameGeometry().topLeft()))
        << clockWindow->x() << "," << clockWindow->y();

    // A second start brings a minimised clock back, and the client it took along with it.
    for (const bool toTray : {false, true}) {
        clockWindow->mnuMinimierenClick();
        if (toTray)
            clockWindow->hide();
        ASSERT_TRUE(clockWindow->ClientItemsWaiting().contains(QStringLiteral("2HIDE:NOW")));
        clockWindow->BringToFront();
        EXPECT_TRUE(clockWindow->isVisible() && !clockWindow->isMinimized()) << toTray;
        EXPECT_FALSE(clockWindow->MinimizedToTray);
        const QStringList items = clockWindow->ClientItemsWaiting();
        EXPECT_TRUE(
            items.mid(items.lastIndexOf(QStringLiteral("2HIDE:NOW"))).contains(QStringLiteral("2SHOW:NOW")))
            << toTray;
    }
}

TEST_F(ClockShell, TheClientSwitchesTheActivityAndNamesThePendingRecord)
{
    ASSERT_TRUE(activitiesWindow);
    QStringList offered;
    bool chooserShowing = false;
    int closed = 0;
    clockWindow->OpenActivityChooser = [&](const QStringList &names) {
        offered = names;
        chooserShowing = true;
    };
    clockWindow->CloseActivityChooser = [&] {
        chooserShowing = false;
        ++closed;
    };
    clockWindow->ActivityChooserShowing = [&] { return chooserShowing; };

    // Recording switched on asks for the activity: a pending record, and the chooser.
    if (ActivityRecording)
        clockWindow->ActivityMenus->mnuAktivitaetenErfassenClick();
    clockWindow->ActivityMenus->mnuAktivitaetenErfassenClick();
    ASSERT_TRUE(ActivityRecording);
    EXPECT_EQ(offered, ActivityNames);
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_TRUE(IsActivityText(activitiesWindow->GetCurrentActivity(), txtNotAvailable));
    const int rows = activitiesWindow->Log.RowCount();

    // The client's choice names the pending record; no new record starts.
    clockWindow->LinkRequest({1, offered.last() + QStringLiteral("\tvom Client")});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(activitiesWindow->Log.RowCount(), rows);
    EXPECT_EQ(activitiesWindow->GetCurrentActivity(), offered.last());

    // With recording off, a client's switch turns it on and starts a record.
    clockWindow->ActivityMenus->mnuAktivitaetenErfassenClick();
    ASSERT_FALSE(ActivityRecording);
    clockWindow->LinkRequest({1, offered.first() + QStringLiteral("\t")});
    EXPECT_TRUE(ActivityRecording);
    EXPECT_EQ(activitiesWindow->GetCurrentActivity(), offered.first());
    EXPECT_GT(activitiesWindow->Log.RowCount(), rows);

    // "GEHE_NACH_HAUSE" ends the working day.
    clockWindow->LinkRequest({2, QStringLiteral("GEHE_NACH_HAUSE")});
    EXPECT_FALSE(clockWindow->day().workDayRunning());
}

TEST_F(ClockShell, TheClientOpensTheActivitiesWindowOnThePageItAsksFor)
{
    ASSERT_TRUE(activitiesWindow);
    const struct {
        const char *request;
        QWidget *page;
    } cases[] = {
        {"AKT_PLAN", activitiesWindow->tabPlanung},     {"AKT_AUSWERT", activitiesWindow->tabAuswertung},
        {"AKT_HIST", activitiesWindow->tabHistorie},    {"AKT_LIST", activitiesWindow->tabAufzeichnungen},
        {"AKT_DEF", activitiesWindow->tabDefinitionen},
    };
    for (const auto &c : cases) {
        activitiesWindow->hide();
        clockWindow->LinkRequest({3, QString::fromLatin1(c.request)});
        EXPECT_TRUE(activitiesWindow->isVisible()) << c.request;
        EXPECT_EQ(activitiesWindow->pcntAktivitaeten->currentWidget(), c.page) << c.request;
    }
    // The chooser's "New activity" asks for the definitions through the command channel.
    activitiesWindow->SelectPage(activitiesWindow->tabHistorie);
    activitiesWindow->hide();
    clockWindow->ExecuteCommand(nullptr, {QStringLiteral("AKT_DEF")});
    EXPECT_TRUE(activitiesWindow->isVisible());
    EXPECT_EQ(activitiesWindow->pcntAktivitaeten->currentWidget(), activitiesWindow->tabDefinitionen);
    activitiesWindow->hide();
}

TEST_F(ClockShell, AListedReminderShowsItsPictureAndTheUnchangedActivityGoesToTheTray)
{
    ASSERT_TRUE(Reminders);
    clockWindow->DisplayMode = dmTime;
    // An open reminder gives the status picture "STATUS_ERINNERN"; without it the clock's own.
    ReminderManager &manager = Reminders->Manager();
    manager.AddReminder("Rückruf Meier", "31.03.2026", "09:00", QString(), QString(), "0", QString(),
                        QString(), KindGeneralAlert, false, false);
    ASSERT_FALSE(manager.list(ReminderManager::Reminders).items.isEmpty());
    EXPECT_TRUE(waitUntil([] { return clockWindow->clockPanel()->statusPicture() == 9; }, 5000))
        << clockWindow->clockPanel()->statusPicture();
    manager.list(ReminderManager::Reminders).items.clear();
    EXPECT_TRUE(waitUntil([] { return clockWindow->clockPanel()->statusPicture() != 9; }, 5000));

    // With a tray icon the unchanged-activity reminder is its balloon; the hint stays the
    // clock's.
    QTemporaryDir logDir;
    const QString events = logDir.filePath("events.log");
    qputenv("TYM_TEST_EVENT_LOG", events.toLocal8Bit());
    if (!clockWindow->TrayIcon)
        clockWindow->TrayIcon = new QSystemTrayIcon(clockWindow);
    const QString hint = clockWindow->clockHint();
    clockWindow->TestActivityReminder(nullptr);
    qunsetenv("TYM_TEST_EVENT_LOG");
    QFile log(events);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("\"event\":\"balloon\""));
    // Where no tray can show a balloon (as on the test's screen) the hint carries the text.
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages())
        EXPECT_EQ(clockWindow->clockHint(), hint);
    else
        EXPECT_NE(clockWindow->clockHint(), hint);
}

// A planned activity whose reminder has come reaches the reminder module as a reminder of
// its own; the window comes to the front, except in presentation mode.
TEST_F(ClockShell, PlanRemindersReachTheReminderWindowButNotInPresentationMode)
{
    ASSERT_TRUE(activitiesWindow && activitiesWindow->PlanReminders);
    PlanReminderSink *link = activitiesWindow->PlanReminders;
    link->AddReminder(QString::fromUtf8("Besprechung"), "31.03.2026", "10:00", "11:00", "Raum 3");
    ASSERT_TRUE(Reminders);
    const QList<ListViewItem> &rows = Reminders->Manager().list(ReminderManager::Reminders).items;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].caption, "Besprechung");
    EXPECT_EQ(rows[0].subItems.mid(0, 3), QStringList({"31.03.2026", "10:00", "11:00"}));

    PresentationMode = true;
    link->ShowInFront();
    EXPECT_FALSE(reminderWindow && reminderWindow->isVisible());
    PresentationMode = false;
    link->ShowInFront();
    ASSERT_TRUE(reminderWindow);
    EXPECT_TRUE(reminderWindow->isVisible());
    reminderWindow->hide();
    Reminders->Manager().list(ReminderManager::Reminders).items.clear();
}

TEST_F(ClockShell, PickersOfTheHotkeysSwitchedOnAreMadeAheadOneAtATime)
{
    TClockPickers *pickers = clockWindow->Pickers();
    ASSERT_NE(pickers, nullptr);
    pickers->DiscardAll();
    const QSet<int> on = {3, 5, 7};
    const auto hotkeyOn = [&on](int n) { return on.contains(n); };
    // Text blocks (5) before the program starter (3) before the passwords (7); the recent
    // picker and the others stay unmade with their hotkeys off.
    const QList<QPointer<SelectorWindow> *> expected = {&textBlockPicker, &programPicker, &passwordPicker};
    for (QPointer<SelectorWindow> *made : expected) {
        ASSERT_TRUE(pickers->PreCreateOne(hotkeyOn));
        EXPECT_TRUE(*made);
    }
    EXPECT_FALSE(pickers->PreCreateOne(hotkeyOn));
    EXPECT_FALSE(macroPicker);
    EXPECT_FALSE(clipboardPicker);
    EXPECT_FALSE(recentPicker);
    pickers->DiscardAll();
}

// The clock's own minute makes them: its time runs a minute a second on the real timer.
TEST_F(ClockShell, PickersAreMadeAheadOneEachMinuteOfTheRunningClock)
{
    TClockPickers *pickers = clockWindow->Pickers();
    ASSERT_NE(pickers, nullptr);
    pickers->DiscardAll();
    ASSERT_TRUE(optionsWindow);
    for (int n = 1; n <= 8; ++n)
        optionsWindow->Settings().setBool(QStringLiteral("cbxHotkey%1").arg(n), n == 3 || n == 5);
    const TDateTime start = FromQDateTime(QDateTime::currentDateTime());
    QElapsedTimer running;
    running.start();
    ClockWindow::TickClock = [&] { return start + 60.0 * double(running.elapsed()) / MSecsPerDay; };

    ASSERT_TRUE(waitUntil([] { return !textBlockPicker.isNull(); }, 5000));
    EXPECT_FALSE(programPicker) << "two in one minute";
    ASSERT_TRUE(waitUntil([] { return !programPicker.isNull(); }, 5000));
    ClockWindow::TickClock = nullptr;
    pickers->DiscardAll();
}

TEST_F(ClockShell, EachToolsMenuItemOfTheReminderWindowShowsItsOwnTab)
{
    const struct {
        const char *item;
        ReminderWindow::Tab tab;
    } cases[] = {
        {"mnuErledigungen", ReminderWindow::TabTasks},
        {"mnuAktivitaetenerinnerung", ReminderWindow::TabReminders},
        {"mnuCountdown", ReminderWindow::TabCountDowns},
        {"mnuAktivitaetenerinnerung", ReminderWindow::TabReminders},
    };
    for (const auto &c : cases) {
        auto *item = clockWindow->findChild<QAction *>(QLatin1String(c.item));
        ASSERT_NE(item, nullptr) << c.item;
        item->trigger();
        ASSERT_TRUE(reminderWindow);
        EXPECT_TRUE(reminderWindow->isVisible()) << c.item;
        EXPECT_EQ(reminderWindow->pcntErinnern->currentIndex(), int(c.tab)) << c.item;
    }
    reminderWindow->hide();
}

// The notice tests of the closing time: "2" starts its program, "4" makes its picture the
// desktop picture, also for paths with blanks (which the pages keep in double quotes).
TEST_F(ClockShell, NoticeTestsStartTheProgramAndSetTheDesktopPicture)
{
    ASSERT_TRUE(optionsWindow);
    QTemporaryDir files;
    const QString program = files.filePath("mein Programm.sh"), picture = files.filePath("Bild am Abend.png");
    for (const QString &f : {program, picture}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    SettingsStore &s = optionsWindow->Settings();
    s.setText("fnmFeierabendProg", program);
    s.setText("fnmFeierabendDesk", picture);
    RecordingOpener opener;
    platform::setDesktopOpener(&opener);
    const QString events = files.filePath("events.log");
    qputenv("TYM_TEST_EVENT_LOG", events.toLocal8Bit());
    clockWindow->ExecuteCommand(nullptr, {"SHOW_FEIERABEND", "2"});
    clockWindow->ExecuteCommand(nullptr, {"SHOW_FEIERABEND", "4"});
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
    remote::RemoteCommandRunner &runner = clockWindow->Remote()->Runner();
    runner.append({"8-TIMERS=START:1"}); // no window yet: nothing
    ASSERT_TRUE(waitUntil([&] { return runner.idle(); }, 5000));
    EXPECT_FALSE(eightTimersWindow);

    auto *item = clockWindow->findChild<QAction *>("mnuTimers");
    ASSERT_TRUE(item);
    item->trigger();
    ASSERT_TRUE(eightTimersWindow);
    EXPECT_TRUE(eightTimersWindow->isVisible());
    QPointer<EightTimersWindow> timers = eightTimersWindow.data();
    for (QSpinBox *s : {timers->C(2).edtStunden, timers->C(2).edtMinuten})
        s->setValue(0);
    timers->C(2).edtSekunden->setValue(1);
    timers->C(2).edtMeldung->setText("Pause vorbei");

    runner.append({"8-TIMERS=START:2", "8-TIMERS=OVERVIEW", "8-TIMERS=START:9"});
    ASSERT_TRUE(waitUntil([&] { return runner.idle(); }, 5000));
    // Started: a loaded machine may run the commands after the one second has passed.
    EXPECT_TRUE(timers->Slot(2).Running || timers->Slot(2).State == TimerEnded);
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

namespace
{

// Chooses name in the activity chooser once the running clock has opened it, as the user
// does: the item selected, then OK.
::testing::AssertionResult chooseWhenAsked(const QString &name)
{
    if (!waitUntil([] { return activityChooser && activityChooser->isVisible(); }, 5000))
        return ::testing::AssertionFailure() << "the chooser never opened";
    const auto items = activityChooser->lbxAktivitaeten->findItems(name, Qt::MatchExactly);
    if (items.isEmpty())
        return ::testing::AssertionFailure() << "not offered: " << name.toStdString();
    items.first()->setSelected(true);
    activityChooser->btnOK->click();
    return ::testing::AssertionSuccess();
}

// The log's last record other than a program-running one: activity and begin "hh:nn".
QStringList lastActivityRecord()
{
    const TActivityLog &log = activitiesWindow->Log;
    for (int r = log.LastRow(); r >= 1; --r)
        if (!IsActivityTextEither(log.Cell(r, TActivityLog::colActivity), txtProgramRun))
            return {log.Cell(r, TActivityLog::colActivity), log.Cell(r, TActivityLog::colBegin)};
    return {};
}

TDateTime shellTestNow()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

QStringList beginsAround(TDateTime before, TDateTime after)
{
    return {FormatDateTime(QStringLiteral("hh:nn"), RoundToMinute(before)),
            FormatDateTime(QStringLiteral("hh:nn"), RoundToMinute(after))};
}

// Recording switched on from the menu, and the first activity chosen when the chooser asks.
::testing::AssertionResult recordingStarted()
{
    if (!activitiesWindow || ActivityNames.size() < 2)
        return ::testing::AssertionFailure() << "no activities to choose from";
    clockWindow->ActivityMenus->mnuAktivitaetenErfassen1->trigger();
    if (!ActivityRecording)
        return ::testing::AssertionFailure() << "recording did not start";
    return chooseWhenAsked(ActivityNames[0]);
}

// name chosen when the chooser asks, and booked in the log from a minute between before and now.
::testing::AssertionResult chosenAndBookedSince(const QString &name, TDateTime before)
{
    if (::testing::AssertionResult asked = chooseWhenAsked(name); !asked)
        return asked;
    const QStringList record = lastActivityRecord();
    if (record.value(0) != name || !beginsAround(before, shellTestNow()).contains(record.value(1)))
        return ::testing::AssertionFailure() << "booked: " << record.join(u'|').toStdString();
    return ::testing::AssertionSuccess();
}

// This month's archiving counts as done (kept over a restart): its clean-up, at a real
// minute that falls into a test, lines the day's first record up with the work's begin,
// and in these quick tests every record before the running one is of no length and goes.
void archivingDoneThisMonth()
{
    activitiesWindow->lblArchiv->setText(archive::ArchiveMonthText(shellTestNow()));
}

} // namespace

// Work that goes on after "Arbeit beendet" (unticked, or a click on the clock) asks for the
// activity through the running clock, and the choice is booked from the moment work went on;
// so is a restart after the day ended with the absence running.
TEST_F(ClockShell, ResumingWorkAsksForTheActivityAndBooksTheChoiceFromTheResume)
{
    ASSERT_TRUE(recordingStarted());
    archivingDoneThisMonth();
    ASSERT_EQ(clockWindow->ActivityMenus->CurrentActivity, ActivityNames[0]);

    auto *done = clockWindow->findChild<QCheckBox *>(QStringLiteral("cbxNachHause"));
    const struct {
        const char *way;
        std::function<void()> resume;
        QString chosen;
    } resumes[] = {
        {"unticked", [done] { done->click(); }, ActivityNames[1]},
        {"a click on the clock", [] { clockWindow->btnSwitchClick(); }, ActivityNames[0]},
    };
    for (const auto &r : resumes) {
        SCOPED_TRACE(r.way);
        done->click();
        ASSERT_FALSE(clockWindow->day().workDayRunning());
        EXPECT_TRUE(IsActivityTextEither(lastActivityRecord().value(0), txtAway));
        const TDateTime before = shellTestNow();
        r.resume();
        const TDateTime after = shellTestNow();
        ASSERT_TRUE(clockWindow->day().workDayRunning());
        ASSERT_TRUE(chooseWhenAsked(r.chosen));
        const QStringList record = lastActivityRecord();
        EXPECT_EQ(record.value(0), r.chosen);
        EXPECT_TRUE(beginsAround(before, after).contains(record.value(1))) << record.join(u'|').toStdString();
        EXPECT_TRUE(waitUntil([&] { return clockWindow->ActivityMenus->CurrentActivity == r.chosen; }, 2000));
    }

    // The day ends with "Arbeit beendet", the program too; the next start finds the absence
    // running and asks.
    done->click();
    clockWindow->EndProgram();
    DestroyStartupWindows();
    Terminating = false;
    StartupChain again;
    again.delay = [](int) {};
    ASSERT_EQ(again.run(), 0);
    const TDateTime before = shellTestNow();
    clockWindow->show();
    ASSERT_TRUE(ActivityRecording);
    EXPECT_TRUE(chosenAndBookedSince(ActivityNames[1], before));
}

// The month's first minute of a running clock archives, and its clean-up renumbers the log
// (the program's row and the records of no length go) while the chooser asks after a
// resume: the choice still names the record the resume began. The clock's own timer runs,
// a minute a second.
TEST_F(ClockShell, AChoiceAfterTheMonthlyArchivingStillNamesTheRecordTheResumeBegan)
{
    ASSERT_TRUE(recordingStarted());
    auto *done = clockWindow->findChild<QCheckBox *>(QStringLiteral("cbxNachHause"));
    done->click();
    ASSERT_FALSE(clockWindow->day().workDayRunning());
    done->click();
    ASSERT_TRUE(waitUntil([] { return activityChooser && activityChooser->isVisible(); }, 5000));
    activitiesWindow->lblArchiv->clear(); // this month's run is still to come

    const TDateTime start = shellTestNow();
    QElapsedTimer running;
    running.start();
    ClockWindow::TickClock = [&] { return start + 60.0 * double(running.elapsed()) / MSecsPerDay; };
    const bool archived = waitUntil([] { return !activitiesWindow->lblArchiv->text().isEmpty(); }, 10000);
    ClockWindow::TickClock = nullptr;
    ASSERT_TRUE(archived);

    // The clean-up lines the day's first record up with the work's begin: with the records
    // of this quick test of no length, that may be the resumed one, so its begin is not asked.
    ASSERT_TRUE(chooseWhenAsked(ActivityNames[1]));
    EXPECT_EQ(lastActivityRecord().value(0), ActivityNames[1]);
    EXPECT_TRUE(
        waitUntil([&] { return clockWindow->ActivityMenus->CurrentActivity == ActivityNames[1]; }, 2000));
    const TActivityLog &log = activitiesWindow->Log;
    for (int r = 1; r <= log.LastRow(); ++r)
        EXPECT_FALSE(IsActivityTextEither(log.Cell(r, TActivityLog::colActivity), txtNotAvailable))
            << "a placeholder left in row " << r;
}

// A restart whose standstill the user calls absence, answered in the real start dialog:
// the running activity gave way to the absence, so the chooser asks, and the choice is
// booked from the restart.
TEST_F(ClockShell, AnAbsenceRestartAsksForTheActivityAndBooksTheChoiceFromTheRestart)
{
    ASSERT_TRUE(recordingStarted());
    archivingDoneThisMonth();
    clockWindow->EndProgram();
    DestroyStartupWindows();
    Terminating = false;
    {
        // Ask at every restart, whatever the standstill.
        TMemIniFile ini(UserIniFile);
        for (const auto &[name, on] :
             {std::pair{"rbtnRestartNachfrage", "True"}, std::pair{"cbxRestartStillstand", "False"}})
            ini.WriteString(QStringLiteral("Optionen"), Catalogue::find(QLatin1String(name))->key(),
                            QLatin1String(on));
        ASSERT_TRUE(ini.UpdateFile());
    }

    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (!startDialog || !startDialog->isVisible())
            return;
        auto *absence = startDialog->findChild<QRadioButton *>(QStringLiteral("rbtnAbwesenheitszeit"));
        auto *start = startDialog->findChild<QPushButton *>(QStringLiteral("btnStart"));
        if (!absence || !absence->isVisible() || !start)
            return;
        absence->click();
        answered = true;
        start->click();
    });
    answer.start(20);
    StartupChain again;
    again.delay = [](int) {};
    const TDateTime before = shellTestNow();
    ASSERT_EQ(again.run(), 0);
    answer.stop();
    ASSERT_TRUE(answered) << "the restart question never came";
    clockWindow->show();
    ASSERT_TRUE(ActivityRecording);
    EXPECT_TRUE(chosenAndBookedSince(ActivityNames[1], before));
    EXPECT_TRUE(
        waitUntil([&] { return clockWindow->ActivityMenus->CurrentActivity == ActivityNames[1]; }, 2000));
}

// Duties of the minute that used to stop, on the running clock: the reminder of the running
// activity goes on after its Test with the balloon left alone (the balloon's time on screen
// ends the wait, a real timer), and an automatic backup that must be refused (its folder
// inside the data folder) is reported once and planned on like one that ran.
TEST_F(ClockShell, MinuteDutiesGoOnAfterAReminderTestAndARefusedBackup)
{
    ASSERT_TRUE(optionsWindow);
    SettingsStore &s = optionsWindow->Settings();
    s.setBool("cbxAktRemind", true);
    s.setText("edtAktRemind", "0:01");
    s.setBool("rbtnBalloon", true);
    ActivityBegin = RoundToMinute(shellTestNow()) - EncodeTime(0, 5, 0, 0);
    s.setBool("cbxBackup", true);
    s.setInt("cbbRepeat", 1); // daily
    s.setText("dirBackup", UserDir + "Backup");
    const TDateTime due = RoundToMinute(shellTestNow()) - EncodeTime(0, 2, 0, 0);
    NextBackupTime = due;
    QStringList shown;
    QueuedMessages::SetPresenter([&](const QString &t, const QString &, unsigned) { shown << t; });

    QTemporaryDir logDir;
    const QString events = logDir.filePath("events.log");
    qputenv("TYM_TEST_EVENT_LOG", events.toLocal8Bit());
    const auto reminders = [&] {
        QFile log(events);
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("\"event\":\"activity reminder\""))
                                             : 0;
    };
    clockWindow->TestActivityReminder(nullptr);
    EXPECT_EQ(reminders(), 1);
    EXPECT_TRUE(ActivityReminderShown);
    EXPECT_TRUE(waitUntil([] { return !ActivityReminderShown; }, ClockWindow::BalloonMs + 3000));
    EXPECT_TRUE(waitUntil([&] { return reminders() >= 2; }, 65000)) << "no reminder after the test";
    qunsetenv("TYM_TEST_EVENT_LOG");

    // The same minute looked at the backup: refused, said once, planned for tomorrow.
    ASSERT_TRUE(waitUntil([&] { return NextBackupTime != due; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_EQ(NextBackupTime, due + 1);
    EXPECT_FALSE(QDir(UserDir + "Backup").exists());
    QueuedMessages::SetPresenter({});
}

// A machine with a battery (a power-supply folder shaped like the kernel's): the battery's
// display is offered by the menu, reached by the clock button's cycle and by the command,
// and shows the charge.
TEST_F(ClockShell, TheBatteryDisplayIsReachedByMenuButtonAndCommandWhereABatteryIs)
{
    QTemporaryDir power;
    writeFile(power.filePath("BAT0/type"), "Battery\n");
    writeFile(power.filePath("BAT0/capacity"), "64\n");
    writeFile(power.filePath("BAT0/status"), "Discharging\n");
    writeFile(power.filePath("AC/type"), "Mains\n");
    writeFile(power.filePath("AC/online"), "0\n");
    SetBatterySource(std::make_shared<platform::SysPowerSupply>(power.path()));
    const auto shows = [](const char *what) {
        return waitUntil([] { return clockWindow->clockText().contains("64%"); }, 3000)
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << what << ": " << clockWindow->clockText().toStdString();
    };

    QMenu *akt = clockWindow->ActivityMenus->popupAkt;
    clockWindow->popupAktPopup();
    QAction *item = akt->findChild<QAction *>("mnuAkku");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(clockWindow->DisplayMode, int(dmBattery));
    EXPECT_TRUE(shows("menu"));

    clockWindow->ChooseDisplayMode(dmClosingTime);
    clockWindow->btnSwitchClick();
    EXPECT_EQ(clockWindow->DisplayMode, int(dmBattery)); // no mini-timer: the battery follows
    EXPECT_TRUE(shows("button"));

    clockWindow->ChooseDisplayMode(dmTime);
    remote::RemoteCommandRunner &runner = clockWindow->Remote()->Runner();
    runner.append({"DISPLAY=BATTERY"});
    ASSERT_TRUE(waitUntil([&] { return runner.idle(); }, 5000));
    EXPECT_EQ(clockWindow->DisplayMode, int(dmBattery));
    EXPECT_TRUE(shows("command"));

    // Without a battery the item is offered disabled and the cycle passes it by.
    SetBatterySource(std::make_shared<platform::SysPowerSupply>(power.filePath("none")));
    clockWindow->popupAktPopup();
    EXPECT_FALSE(item->isEnabled());
    clockWindow->ChooseDisplayMode(dmClosingTime);
    clockWindow->btnSwitchClick();
    EXPECT_EQ(clockWindow->DisplayMode, int(dmMoon));
    SetBatterySource(nullptr);
}

// MINIMIZE= goes the way of the menu item (to the tray where the options say so), and the
// tray menu offers the speech window only where a speech program is installed.
TEST_F(ClockShell, MinimizeByCommandUsesTheTrayAndTheSpeechItemNeedsTheSpeechProgram)
{
    ASSERT_TRUE(optionsWindow);
    if (!clockWindow->TrayIcon)
        clockWindow->TrayIcon = new QSystemTrayIcon(clockWindow);
    optionsWindow->Settings().setBool("cbxMinimizeToTry", true);
    remote::RemoteCommandRunner &runner = clockWindow->Remote()->Runner();
    runner.append({"MINIMIZE=TRUE"});
    ASSERT_TRUE(waitUntil([&] { return runner.idle(); }, 5000));
    EXPECT_TRUE(clockWindow->isHidden());
    EXPECT_FALSE(clockWindow->isMinimized());
    EXPECT_TRUE(clockWindow->MinimizedToTray);
    runner.append({"MINIMIZE=FALSE"});
    ASSERT_TRUE(waitUntil([&] { return runner.idle(); }, 5000));
    EXPECT_TRUE(clockWindow->isVisible());

    QAction *speech = clockWindow->findChild<QAction *>("mnuEspeak");
    ASSERT_TRUE(speech);
    for (const bool installed : {false, true}) {
        optionsWindow->EspeakAvailable = installed;
        clockWindow->popupTrayPopup();
        EXPECT_EQ(speech->isVisible(), installed);
    }
}

// The pause notice on screen shows in the clock's status picture: 8 for a micro pause,
// 7 for any other break; gone with the notice.
TEST_F(ClockShell, ThePauseNoticeShowsInTheStatusPicture)
{
    ASSERT_TRUE(optionsWindow);
    optionsWindow->Settings().setBool("cbxShowStatus", true);
    const struct {
        int caption, picture;
    } notices[] = {{1490, 8}, {1492, 7}};
    for (const auto &n : notices) {
        pauseNoticeDialog = new PauseNoticeDialog();
        pauseNoticeDialog->SetCaptionId(n.caption);
        EXPECT_TRUE(waitUntil([&] { return clockWindow->clockPanel()->statusPicture() == n.picture; }, 3000))
            << n.caption << ": " << clockWindow->clockPanel()->statusPicture();
        delete pauseNoticeDialog.data();
    }
    EXPECT_TRUE(waitUntil(
        [] {
            const int p = clockWindow->clockPanel()->statusPicture();
            return p != 7 && p != 8;
        },
        3000));
}

TEST_F(ClockShell, TheWarningReachesTheSaversRecordEndsWhenTheTimeStandsStillAndTheClientColourHoldsStill)
{
    using namespace tymlink;
    // Listeners in the places of the screen saver and of the client.
    QList<TTimesRecord> records;
    QList<TClientSettings> settings;
    LinkServer saver, client;
    ASSERT_TRUE(saver.listen(QLatin1String(SaverClass)));
    ASSERT_TRUE(client.listen(QLatin1String(ClientClass)));
    QObject::connect(&saver, &LinkServer::received, [&](int message, const QByteArray &record) {
        if (message == WM_TIMESRECORD)
            if (const auto r = TTimesRecord::decode(record))
                records << *r;
    });
    QObject::connect(&client, &LinkServer::received, [&](int message, const QByteArray &record) {
        if (message == WM_CLIENTSETTINGS)
            if (const auto r = TClientSettings::decode(record))
                settings << *r;
    });
    // The real timer runs the day at 20:00, twelve hours after its begin: far past the
    // warning under every break rule.
    const TDateTime evening = std::floor(FromQDateTime(QDateTime::currentDateTime())) + EncodeTime(20, 0, 0);
    QElapsedTimer running;
    running.start();
    ClockWindow::TickClock = [&] { return evening + double(running.elapsed()) / MSecsPerDay; };
    // The day began at 08:00 whenever the test runs: the running day takes its begin from
    // the begin field, which the clock's start filled with the time it started.
    clockWindow->day().setWorkStart(EncodeTime(8, 0, 0));
    clockWindow->day().v.edtArbeitsbeginn_Text = QStringLiteral("08:00");
    clockWindow->LinkRequest(TRequestRecord{0, QStringLiteral("Bildschirmschoner mit Zeit")});

    ASSERT_TRUE(waitUntil([&] { return !records.isEmpty() && records.last().Alarm; }, 5000));
    EXPECT_TRUE(records.last().PastClosing);
    // The panel blinks; the client's colour is the alarm colour, sent once.
    const auto alarm = optionsWindow->AlarmColours();
    ASSERT_TRUE(waitUntil(
        [&] {
            return !settings.isEmpty() &&
                   settings.last().ClockColor == quint32(ColorRef::fromQColor(alarm.first));
        },
        3000));
    EXPECT_EQ(settings.last().ClockTextColor, quint32(ColorRef::fromQColor(alarm.second)));
    const qsizetype sent = settings.size();
    const qsizetype seen = records.size();
    ASSERT_TRUE(waitUntil([&] { return records.size() >= seen + 3; }, 6000));
    // Not every second while the panel blinks (a change of state elsewhere may send once).
    EXPECT_LT(settings.size() - sent, records.size() - seen) << "the settings went with every blink";

    // The clock goes backwards (set back, second by second): the net time no longer grows
    // and the alarm is over.
    const TDateTime reached = ClockWindow::TickClock();
    QElapsedTimer back;
    back.start();
    ClockWindow::TickClock = [&] { return reached - double(back.elapsed() + 60000) / MSecsPerDay; };
    const qsizetype before = records.size();
    ASSERT_TRUE(waitUntil([&] { return records.size() > before + 1 && !records.last().Alarm; }, 5000));
    EXPECT_TRUE(records.last().PastClosing);
    ASSERT_TRUE(waitUntil([&] { return settings.size() > sent; }, 3000));
    EXPECT_NE(settings.last().ClockColor, quint32(ColorRef::fromQColor(alarm.first)));
    // Out of the alarm the client takes the colours the panel shows (those of the closing time).
    EXPECT_EQ(settings.last().ClockColor,
              quint32(ColorRef::fromQColor(clockWindow->clockPanel()->backColour())));
    EXPECT_EQ(settings.last().ClockTextColor,
              quint32(ColorRef::fromQColor(clockWindow->clockPanel()->fontColour())));
}

// A notice of the closing time: in the notice window it comes to the front, but stays
// behind a running screen saver; in the reminder list the reminder window comes forward.
TEST_F(ClockShell, ANoticeComesToTheFrontExceptOverTheScreenSaver)
{
    ASSERT_TRUE(optionsWindow);
    SettingsStore &s = optionsWindow->Settings();
    s.setBool("rbtnMeldefenster", false);
    clockWindow->activateWindow();
    ASSERT_TRUE(waitUntil([] { return QApplication::activeWindow() == clockWindow; }, 3000));
    clockWindow->ExecuteCommand(nullptr, {"SHOW_FEIERABEND", "1"});
    ASSERT_TRUE(reminderWindow);
    EXPECT_TRUE(waitUntil([] { return QApplication::activeWindow() == reminderWindow; }, 3000));
    reminderWindow->hide();
    Reminders->Manager().list(ReminderManager::Reminders).items.clear();

    // The notice window: how it is shown (the test screen puts every shown window in front).
    s.setBool("rbtnMeldefenster", true);
    QTemporaryDir logDir;
    const QString events = logDir.filePath("events.log");
    qputenv("TYM_TEST_EVENT_LOG", events.toLocal8Bit());
    clockWindow->LinkRequest(tymlink::TRequestRecord{0, QStringLiteral("Bildschirmschoner aktiv")});
    clockWindow->ExecuteCommand(nullptr, {"SHOW_FEIERABEND", "1"});
    ASSERT_TRUE(noticeDialog);
    EXPECT_TRUE(noticeDialog->isVisible());
    clockWindow->LinkRequest(tymlink::TRequestRecord{0, QStringLiteral("Bildschirmschoner aus")});
    clockWindow->ExecuteCommand(nullptr, {"SHOW_FEIERABEND", "1"});
    qunsetenv("TYM_TEST_EVENT_LOG");
    QStringList shown;
    QFile log(events);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    for (const QByteArray &line : log.readAll().split('\n'))
        if (line.contains("\"notice window\""))
            shown << QString::fromUtf8(line.mid(line.lastIndexOf(':') + 2).chopped(2));
    EXPECT_EQ(shown, QStringList({"behind", "in front"}));
    noticeDialog->close();
}

// The clock asks each second whether a screen saver shows; while one does, neither a second
// start, nor a closed notice, nor the clock's own stay-on-top puts it over the saver.
TEST_F(ClockShell, TheClockStaysBehindARunningScreenSaver)
{
    bool saverShows = true;
    clockWindow->SystemSaverRuns = [&saverShows] { return saverShows; };
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &other; }, 3000));
    // The real clock's second finds the saver.
    ASSERT_TRUE(waitUntil([] { return clockWindow->ScreenSaverActive; }, 5000)) << "never asked";
    const qsizetype itemsBefore = clockWindow->ClientItemsWaiting().count(QStringLiteral("2STAYONTOP"));
    EXPECT_FALSE(clockWindow->QueueStayOnTop());
    RemoteCommands().accept(QString()); // a second start without commands
    clockWindow->ExecuteCommand(nullptr, {"MELDER_CLOSED", "01.01.2026 10:00:00"});
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other) << "the clock came over the screen saver";
    EXPECT_EQ(clockWindow->ClientItemsWaiting().count(QStringLiteral("2STAYONTOP")), itemsBefore);

    // Once the saver has gone the clock comes to the front again.
    saverShows = false;
    ASSERT_TRUE(waitUntil([] { return !clockWindow->ScreenSaverActive; }, 5000));
    EXPECT_TRUE(clockWindow->QueueStayOnTop());
    RemoteCommands().accept(QString());
    EXPECT_TRUE(waitUntil([] { return QApplication::activeWindow() == clockWindow; }, 3000));
    clockWindow->SystemSaverRuns = [] { return false; };
}

// A micro pause that falls due while a screen saver shows runs on without a notice window;
// once the saver has gone, the pause still running brings its notice up.
TEST_F(ClockShell, NoPauseNoticeComesUpWhileAScreenSaverShows)
{
    ASSERT_TRUE(optionsWindow);
    optionsWindow->BuildPages(); // the bars the break reminders fill
    bool saverShows = true;
    clockWindow->SystemSaverRuns = [&saverShows] { return saverShows; };
    ASSERT_TRUE(waitUntil([] { return clockWindow->ScreenSaverActive; }, 5000)) << "never asked";
    SettingsStore &s = optionsWindow->Settings();
    s.setBool("cbxMikropauseUntaetig", false);
    s.setBool("rbtnMikropauseAlsFenster", true);
    s.setText("edtMikropauseDauer", "60");
    s.setBool("cbxMikropause", true);
    auto *duration = optionsWindow->findChild<QProgressBar *>("pctMikropausendauer");
    ASSERT_TRUE(duration);
    // The clock's time runs 15 seconds a second on its real timer; the pause is due in a minute.
    const TDateTime start = FromQDateTime(QDateTime::currentDateTime());
    QElapsedTimer running;
    running.start();
    ClockWindow::TickClock = [&] { return start + 15.0 * double(running.elapsed()) / MSecsPerDay; };
    optionsWindow->Breaks().PostponeMicroPause();
    bool noticeSeen = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            noticeSeen = noticeSeen || pauseNoticeDialog;
            return duration->value() > 0;
        },
        10000))
        << "the micro pause never began";
    EXPECT_FALSE(noticeSeen || pauseNoticeDialog) << "a pause notice came up over the screen saver";

    saverShows = false;
    EXPECT_TRUE(waitUntil([] { return !pauseNoticeDialog.isNull(); }, 5000)) << "no notice after the saver";
    ClockWindow::TickClock = nullptr;
    s.setBool("cbxMikropause", false);
    delete pauseNoticeDialog.data();
    clockWindow->SystemSaverRuns = [] { return false; };
}

// A standby announced by the remote command makes the absence; the user who ends it by hand
// makes it his own: the next toggle is a standby again, not a wake.
TEST_F(ClockShell, AnAbsenceEndedByHandIsNoLongerTheStandbys)
{
    ASSERT_TRUE(optionsWindow);
    SettingsStore &s = optionsWindow->Settings();
    s.setBool("rbtnAbwesenheit", true);
    s.setBool("cbxAbwesenheitAus", true);
    ActivityRecording = true;
    auto *ended = clockWindow->findChild<QCheckBox *>("cbxNachHause");
    ASSERT_TRUE(ended);
    ASSERT_FALSE(ended->isChecked());
    clockWindow->QueueRemoteCommands({QStringLiteral("HIBERNATE=TRUE")}, false);
    ASSERT_TRUE(waitUntil([&] { return ended->isChecked(); }, 5000)) << "no absence at the standby";
    ASSERT_TRUE(clockWindow->Remote()->hibernateTicked());

    ended->click(); // the user is back and unticks "Arbeit beendet"
    ASSERT_FALSE(ended->isChecked());
    // Still set, the toggle below would be a wake and open the resume question.
    ASSERT_FALSE(clockWindow->Remote()->hibernateTicked()) << "the absence still counts as the standby's";
    clockWindow->QueueRemoteCommands({QStringLiteral("HIBERNATE=REVERSE")}, false);
    EXPECT_TRUE(waitUntil([&] { return ended->isChecked(); }, 5000)) << "the toggle was no standby";
    EXPECT_TRUE(clockWindow->Remote()->hibernateTicked());
}

// The client's hello lists it in the window selector, its activation moves it to the top
// and its goodbye takes it off.
TEST_F(ClockShell, TheClientHasItsEntryInTheWindowSelectorWhileItIsThere)
{
    ASSERT_TRUE(selectorWindow);
    const int client = ClockWindow::ClientSelectorEntry;
    const auto request = [](int kind, const QString &text) {
        clockWindow->LinkRequest(tymlink::TRequestRecord{kind, text});
    };
    request(2, QStringLiteral("Client ist da\t4242"));
    ASSERT_TRUE(selectorWindow->windowIds().contains(client));
    selectorWindow->MoveWindowToTop(1300);
    ASSERT_NE(selectorWindow->windowIds().first(), client);
    request(2, QStringLiteral("ClientActivated"));
    EXPECT_EQ(selectorWindow->windowIds().first(), client);
    request(2, QStringLiteral("SCH\u00dc\u00df"));
    EXPECT_FALSE(selectorWindow->windowIds().contains(client));
    // A hello without a handle lists nothing.
    request(2, QStringLiteral("Client ist da\t"));
    EXPECT_FALSE(selectorWindow->windowIds().contains(client));
}
