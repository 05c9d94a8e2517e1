// The clock window's timers: the tick at each whole second with the work of the second and
// the minute, and the 200 ms housekeeping that sleeps while nothing needs it. The second's
// display of the day's times and today's protocol row.

#include "clock/ClockWindow.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityChooser.h"
#include "activities/ActivityNames.h"
#include "clock/ActivityMenus.h"
#include "clock/ClientLink.h"
#include "clock/ClockOptions.h"
#include "clock/ClockPickers.h"
#include "clock/ClockWindowParts.h"
#include "clock/ClockWiring.h"
#include "clock/DesktopTools.h"
#include "clock/SplashScreen.h"
#include "clock/UpdateSearch.h"
#include "exchange/FtpClientWindow.h"
#include "exchange/WebUpdate.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/ProgramState.h"
#include "foundation/StoredDates.h"
#include "reminders/RedFrame.h"
#include "reminders/ReminderModule.h"
#include "reminders/Timers.h"
#include "reminders/WorkEndPrompt.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"

using namespace clockwindow;

// The clock sleeps until the next whole second of the wall clock, when the display can
// change; a few milliseconds late, so that the second has surely begun.
void ClockWindow::armClock()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() % 1000;
    timUhrzeit->start(int(1000 - ms + 3));
}

void ClockWindow::syncAbsenceFilesWhenDue(TDateTime now)
{
    // The colleagues' absence files are fetched from the FTP servers once an hour, by a
    // window that stays hidden and closes itself after the run.
    if (Stage.value() <= 6 || now < NextAbsenceSync || !optionsWindow ||
        !clockoptions::boolValue(QStringLiteral("cbxPublishAbsence")) ||
        !clockoptions::boolValue(QStringLiteral("cbxPublishFtp")))
        return;
    NextAbsenceSync = RoundToMinute(now + EncodeTime(1, 0, 0));
    const bool made = !ftpClientWindow;
    FtpClientWindow *w = OpenFtpClient(false);
    if (!w)
        return;
    if (made)
        QueueStayOnTop();
    w->StartDownload();
}

void ClockWindow::timUhrzeitTimer()
{
    if (Terminating) {
        timUhrzeit->stop();
        if (Stage.value() < 12)
            close();
        return;
    }
    timUhrzeit->stop();
    const TDateTime now = TickClock ? TickClock() : Now();
    const TickResult r = m_day.wake(now, StoredDateFormat);
    ActivityMenus->Housekeeping();
    if (activitiesWindow && activitiesWindow->Log.SaveHeld() && Stage.value() >= 7)
        activitiesWindow->Log.SaveHeldRecords();
    if (r.second)
        m_store.ComputeWeekTotals();
    if (r.second) {
        perSecondDisplay();
        m_wiring->miniTimerSecond(now);
        askForActivityWhenPending();
        automaticUpdateSearch(now);
    }
    if (r.second && optionsWindow && Stage.value() > 6) {
        // The session's idle time is asked for only while a break reminder stops for it.
        const auto idle = clockoptions::tickOptions().idleStop ? m_tools->Idle.Poll(optionsWindow->Settings())
                                                               : std::nullopt;
        if (idle)
            optionsWindow->UpdateIdleState(idle->userActive, double(idle->idleMs) / MSecsPerDay);
        // No pause notice comes up over a screen saver, ours or the system's.
        const bool saverShows = (m_link && m_link->SaverRunning) || ScreenSaverActive;
        optionsWindow->TickBreaks(ActivityMenus->CurrentActivity, saverShows, now);
    }
    if (workEndPrompt)
        workEndPrompt->UpdateCountDown();
    if (r.minute && optionsWindow && Stage.value() > 6 && !(SplashScreen && SplashScreen->isVisible()))
        optionsWindow->MinuteTasks(now, m_day.figures().netWorked);
    if (r.minute) {
        m_wiring->Engine.minutePassed(now, r.minuteText);
        // The splash rolls up and stays hidden until the end: only a visible one counts.
        if (Stage.value() > 6 && !(SplashScreen && SplashScreen->isVisible()) && !PresentationMode) {
            ensureReminders();
            if (Reminders)
                Reminders->MinuteCheck(now);
        }
        if (Stage.value() > 6 && !(SplashScreen && SplashScreen->isVisible()) && activitiesWindow)
            activitiesWindow->CheckPlanReminders(now);
        // The pickers of the hotkeys switched on are made ahead, one a minute, so that a
        // hotkey opens its picker at once.
        if (Stage.value() > 6 && !(SplashScreen && SplashScreen->isVisible()) && m_pickers)
            m_pickers->PreCreateOne(
                [](int n) { return clockoptions::boolValue(QStringLiteral("cbxHotkey%1").arg(n)); });
    }
    if (r.second)
        m_wiring->batteryLogWhenDue(now);
    // Every second, last: a look at the window in front, for the changes of activation
    // that came without an event the clock saw.
    if (r.second)
        UpdateActivationStatus(0);
    if (!Terminating)
        armClock();
}

void ClockWindow::on200ms()
{
    if (Terminating) {
        m_tim200ms->stop();
        return;
    }
    const bool splash = SplashScreen && SplashScreen->isVisible();
    if (SplashScreen)
        SplashScreen->CountdownTick();
    ActivityMenus->Housekeeping();
    shellHousekeeping();
    const bool frame = redFrame && redFrame->isVisible();
    if (frame)
        redFrame->Blink();
    if (optionsWindow)
        optionsWindow->TickColorPreview();
    if (eightTimersWindow)
        eightTimersWindow->TickAllTimers();
    // Awake while the splash, the red frame, the options' colour preview, the eight timers
    // or a clock hidden for a while needs it, and for a second after input.
    if (splash || frame || (optionsWindow && optionsWindow->isVisible()) || eightTimersWindow ||
        ReshowCountdown > 0 || LastUserInput > Now() - EncodeTime(0, 0, 1))
        return;
    m_tim200ms->stop();
}

void ClockWindow::wakeHousekeeping()
{
    if (m_tim200ms && !m_tim200ms->isActive())
        m_tim200ms->start();
}

void ClockWindow::automaticUpdateSearch(TDateTime now)
{
    if (!optionsWindow)
        return;
    const SettingsStore &s = optionsWindow->Settings();
    updatesearch::View v;
    v.searchOn = Stage.value() > 6 && s.boolValue(QStringLiteral("cbxUpdate")) && !PresentationMode &&
                 !activityChooser;
    // Off, the search decides nothing: the rest is not read each second.
    if (!v.searchOn)
        return;
    v.windowExists = updateWindow;
    if (updateWindow) {
        v.windowVisible = updateWindow->isVisible();
        v.downloadEnabled = updateWindow->btnDownload->isEnabled();
        v.retryShown = !updateWindow->panWiederholen->isHidden();
        v.noNewerShown = updateWindow->StatusIs(3009);
        v.offered = updateWindow->edtNeueVersion->text();
    }
    v.declined = s.textValue(QStringLiteral("lblAbgelehnteVersion"));
    v.now = now;
    v.nextCheck = optionsWindow->GetNextUpdateCheck();
    v.weekly = s.intValue(QStringLiteral("cbbUpdate")) == 1;
    const updatesearch::Decision d = updatesearch::Decide(v);
    if (d.nextCheck != v.nextCheck)
        optionsWindow->SetNextUpdateCheck(d.nextCheck);
    switch (d.action) {
    case updatesearch::Action::Create:
        updateWindow = new UpdateWindow; // hidden: the check runs in the background
        break;
    case updatesearch::Action::Show:
        updateWindow->setWindowFlag(Qt::WindowStaysOnTopHint);
        ShowUpdateWindow();
        break;
    case updatesearch::Action::CloseDeclined:
    case updatesearch::Action::CloseNothingNew:
        updateWindow->close();
        break;
    case updatesearch::Action::None:
        return;
    }
    // A window made, shown or closed in the background may have pushed the clock back.
    QueueStayOnTop();
}

void ClockWindow::askForActivityWhenPending()
{
    if (!ActivityRecording || Terminating) {
        AskActivityPending = false;
        return;
    }
    if (!AskActivityPending || Stage.value() < 7)
        return;
    AskActivityPending = false;
    // The chooser names the pending record: the placeholder opened when work went on, or a
    // new one from now (a start that found an absence or no chosen activity).
    const bool placeholderPending =
        activitiesWindow && CurrentLogRow > 0 && CurrentLogRow <= activitiesWindow->Log.LastRow() &&
        IsActivityTextEither(activitiesWindow->Log.Cell(CurrentLogRow, TActivityLog::colActivity),
                             txtNotAvailable);
    if (placeholderPending)
        ActivityMenus->ShowChooser(ActivityNames);
    else
        ActivityMenus->AskForActivity();
}

void ClockWindow::syncEditsFromDay()
{
    m_syncing = true;
    const std::pair<TMaskEdit *, QString> edits[] = {{edtArbeitsbeginn, m_day.v.edtArbeitsbeginn_Text},
                                                     {edtPause, m_day.v.edtPause_Text},
                                                     {edtPlanArbeitszeit, m_day.v.edtPlanArbeitszeit_Text}};
    for (size_t i = 0; i < std::size(edits); ++i) {
        const auto &[edit, value] = edits[i];
        auto &[syncedValue, shownText] = m_syncedEdits[i];
        if (edit->hasFocus())
            continue;
        // A masked edit's text is put together anew at each call: it is read once.
        if (const QString now = edit->text(); now == value || (value == syncedValue && now == shownText))
            continue;
        edit->setMaskText(value);
        syncedValue = value;
        shownText = edit->text();
    }
    cbxNachHause->setChecked(!m_day.workDayRunning());
    m_syncing = false;
}

void ClockWindow::perSecondDisplay()
{
    syncEditsFromDay();
    if (m_store.InView()) {
        // Today's end: the running time while the day runs, else the time work ended.
        const bool running = m_day.workDayRunning();
        if (!running)
            m_store.TodayEndText = FormatDateTime(QStringLiteral("h:nn"), m_day.workEndedAt());
        m_store.RefreshTodayRow(running, TodayYear, TodayMonth, TodayDay);
    }
    // Colours, gauge, text, hint and picture; only what changed is repainted.
    m_wiring->showSecond();
    shellPerSecond();
}
