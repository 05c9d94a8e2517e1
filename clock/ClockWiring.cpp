/*
 * Links the clock window to the day's figures, the options, the reminders, the activities and the
 * platform. Once a second it feeds the day's figures to the engine, then uses the answer to set
 * the panel's colours, gauge, text and status picture and to keep the data for its hint. The rest
 * are mainly short calls that pass a request or a question on to the object that owns the matter.
 * Mini timer, activity recording and reminder waits live in program-wide variables shared with
 * other code. The windows and the reminder module are reached through pointers that may be null,
 * so they are tested before use.
 */
#include "clock/ClockWiring.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include "activities/ActivitiesWindow.h"
#include "clock/ActivityMenus.h"
#include "clock/ClientLink.h"
#include "clock/ClockLifecycle.h"
#include "clock/ClockOptions.h"
#include "clock/ClockPanel.h"
#include "clock/ClockWindow.h"
#include "clock/PlanReminderLink.h"
#include "clock/SplashScreen.h"
#include "foundation/Battery.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/StoredDates.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "platform/SoundOutput.h"
#include "platform/Wallpaper.h"
#include "protocol/AbsenceRefresh.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/DayKindYear.h"
#include "protocol/MonthStore.h"
#include "reminders/NoticeDialog.h"
#include "reminders/PauseNoticeDialog.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/SpeechQueue.h"
#include "reminders/Timer.h"
#include "reminders/WorkEndPrompt.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsWindow.h"

namespace
{
TDateTime wiringNow()
{
    return LocalNow();
}

// The colours of the options' colour panels; fixed ones while the options do not exist.
std::pair<QColor, QColor> PanelColours(PanelColour c)
{
    // In each pair the background comes first and the font second, and showSecond unpacks them in
    // that order. Normal and closing both come from ClockColours, told apart by its argument: true
    // for closing, false for normal.
    if (optionsWindow)
        return c == PanelColour::Alarm ? optionsWindow->AlarmColours()
                                       : optionsWindow->ClockColours(c == PanelColour::Closing);
    switch (c) {
    case PanelColour::Closing:
        return {QColor(0xFF, 0xD7, 0x00), Qt::black};
    case PanelColour::Alarm:
        return {QColor(0xCC, 0x00, 0x00), Qt::white};
    default:
        return {QColor(0x20, 0x4A, 0x87), Qt::white};
    }
}
} // namespace

// The timer ends the wait that balloon() begins: after BalloonMs it clears ActivityReminderShown.
// It fires once per start, and a start while it still runs begins the full time anew, so a second
// balloon is not cut short by the first one's timer.
TClockWiring::TClockWiring(ClockWindow &clock) : m_clock(clock), m_balloonGone(std::make_unique<QTimer>())
{
    m_balloonGone->setSingleShot(true);
    m_balloonGone->setInterval(ClockWindow::BalloonMs);
    QObject::connect(m_balloonGone.get(), &QTimer::timeout, [] { ActivityReminderShown = false; });
}

// Defined here, where QTimer is a complete type, because the unique_ptr must be able to delete it.
TClockWiring::~TClockWiring() = default;

// The engine judges the second first, since colours, gauge and the pastClosing input of the text
// all come from its answer. The text follows, as it may change the display mode, and the status
// picture comes last because it depends on that new mode.
void TClockWiring::showSecond()
{
    ClockDay &day = m_clock.m_day;
    const DayFigures &f = day.figures();
    const DisplayDay d = DisplayDayOf(day, clockoptions::breakRule());
    const TDateTime now = wiringNow();
    TClockPanel *panel = m_clock.panUhr;
    // Lives until the method returns, so its scope spans the panel changes below, from the colours
    // to the status picture.
    const TClockPanel::PaintTogether together(panel);

    // The engine is called for a stopped day too. Its alarm results count only together with
    // d.running, so both alarm flags fall to false as soon as the day stops. AlarmActive is read
    // after the call to get this second's state.
    const ClosingStateResult state = Engine.secondPassed(d, {now, f.closingTime, f.allowedUntil, weekEnd()});
    m_alarm = d.running && state.alarm;
    m_alarmActive = d.running && Engine.States.AlarmActive;
    if (d.running) {
        auto [back, font] = PanelColours(state.colour);
        // The swap comes before both panel calls, so text and gauge change sides together; swapped
        // after setColours, the gauge would use the opposite pair.
        if (state.swapped)
            std::swap(back, font);
        panel->setColours(back, font);
        panel->setGauge(state.gaugeVisible, state.gaugeMin, state.gaugeMax, state.gaugePos, font,
                        GaugeBackground(font, back));
        // Only a notice with id 0 is closed here. showNotice passes 0 for a notice that need not
        // stay open and the notice's kind for one that must, which keeps the latter on screen.
        if (state.closeNotice && noticeDialog && noticeDialog->isVisible() && noticeDialog->NoticeId() == 0)
            noticeDialog->close();
    } else {
        // A stopped day shows the normal colours and a hidden gauge. The range 0 to 1 with
        // position 0 replaces the values of the last running second.
        const auto [back, font] = PanelColours(PanelColour::Normal);
        panel->setColours(back, font);
        panel->setGauge(false, 0, 1, 0, font, back);
    }

    const WeekFigures &w = m_clock.m_store.Week();
    // One field serves two meanings: overtime once the week is over plan, the remaining time
    // before that. The overPlan flag next to it tells the reader which one it holds.
    const WeekValues week{true, w.overPlan, w.overPlan ? w.overtime : w.remaining, w.worked};
    PanelInputs in;
    in.mode = m_clock.DisplayMode;
    in.modeAfterTimer = m_clock.DisplayModeAfterTimer;
    in.pastClosing = state.pastClosing;
    in.week = week;
    // An end of 0 means that no timer runs. qMax covers an end that has passed but is not yet
    // cleared: two seconds late gives 0, not a negative time.
    in.miniTimerLeft = MiniTimerEnd > 0 ? qMax(0.0, MiniTimerEnd - now) : 0;
    // The battery only where the display asks for it: it is read at most once a minute.
    const bool wantsBattery = in.mode >= 6 && in.mode <= 7;
    in.hasBattery = wantsBattery && Battery().BatteryPresent(now);
    in.batteryPercent = in.hasBattery ? Battery().GetBatteryPercent(now) : 0;
    if (in.mode == 8) {
        // The moon's phase is a matter of true UTC, whatever the local offset.
        const QDateTime utc = QDateTime::currentDateTimeUtc();
        // The QDateTime is rebuilt from the UTC date and time without its UTC mark. At 10:00 UTC
        // with a local offset of two hours it reads 10:00, where a conversion to local time would
        // give 12:00.
        m_clock.Moon.UpdateMoonIllumination(FromQDateTime(QDateTime(utc.date(), utc.time())));
        in.moonPercent = m_clock.Moon.MoonPercent;
        // The trend sign becomes a number: "+" gives 1, "-" gives -1, and everything else gives 0.
        in.moonTrend = m_clock.Moon.MoonTrend == u"+" ? 1 : m_clock.Moon.MoonTrend == u"-" ? -1 : 0;
    }
    const PanelText text = ClockPanelText(d, in);
    // ClockPanelText may answer with another mode than it was given. Both modes are written back
    // so that the next second starts from them, and the status picture below already tests the new
    // one.
    m_clock.DisplayMode = text.mode;
    m_clock.DisplayModeAfterTimer = text.modeAfterTimer;
    panel->setText(text.text);

    // The hint is made from these figures when it shows (or is asked for), not every second.
    m_hintDay = d;
    m_hintPastClosing = state.pastClosing;
    m_hintWeek = week;
    // The source is set once. The lambda reads the three members at the time of the call, so
    // refreshing them each second is enough to keep the hint current.
    if (!m_hintSourceSet) {
        m_hintSourceSet = true;
        panel->setHintSource([this] { return ClockHint(m_hintDay, m_hintPastClosing, m_hintWeek); });
    }
    panel->hintMayChange();

    StatusInputs s;
    s.show = clockoptions::tickOptions().showStatus;
    s.recording = ActivityRecording;
    s.miniTimerRuns = MiniTimerEnd > 0;
    s.running = d.running;
    s.currentActivity = m_clock.ActivityMenus->CurrentActivity;
    s.remindersListed = Reminders && !Reminders->Manager().list(ReminderManager::Reminders).items.isEmpty();
    // The pause notice on screen: a coffee break, or the short rest of a micro pause.
    s.pauseWindow = pauseNoticeDialog != nullptr;
    s.microPause = pauseNoticeDialog && pauseNoticeDialog->CaptionId() == 1490;
    // The picture number is worked out twice. This first pass, with no battery values filled in,
    // only decides whether the battery has to be read; the last line of the method asks again with
    // the values in place.
    const int number = StatusPictureNumber(s);
    // 999 has to be excluded by name, as it would otherwise pass the test for 10 and above.
    // Numbers 4 to 9 leave the battery unread, while 2 or 12 reads it.
    if (number != 999 && (number >= 10 || number == 1 || number == 2 || number == 3)) {
        // The battery choice: read only for the pictures that can show it.
        s.hasBattery = Battery().BatteryPresent(now);
        if (s.hasBattery) {
            s.percent = Battery().GetBatteryPercent(now);
            s.onMains = Battery().IsOnAcPower(now);
            s.charging = Battery().IsBatteryCharging(now);
            s.critical = Battery().IsBatteryCritical(now);
        }
    }
    // Display mode 8 forces 999 whatever the inputs say; in the other modes the number now takes
    // the battery values into account.
    panel->setStatusPicture(m_clock.DisplayMode == 8 ? 999 : StatusPictureNumber(s));
}

// Writes at most one battery entry per call and keeps its own schedule in m_nextBatteryLog, where
// 0 means not yet scheduled. The first call sets the due time 30 seconds ahead.
void TClockWiring::batteryLogWhenDue(TDateTime now)
{
    if (m_nextBatteryLog == 0)
        m_nextBatteryLog = now + EncodeTime(0, 0, 30);
    // While one of these conditions holds, the due time stays where it is. An entry that fell due
    // meanwhile is written on the first call after the condition ends.
    if (Terminating || !splashGone() || m_clock.Stage.value() < 7 ||
        !clockoptions::tickOptions().batteryLog || now < m_nextBatteryLog)
        return;
    // At least one minute: with 0 the loop below would add nothing and never end.
    const int minutes = qMax(1, clockoptions::intValue(QStringLiteral("edtAkku")));
    // Missed times are skipped, not made up for. With 10:00 due, an interval of 5 minutes and now
    // at 10:12, the next time becomes 10:15 and a single entry is written.
    while (m_nextBatteryLog <= now)
        m_nextBatteryLog += minutes * EncodeTime(0, 1, 0);
    const QString dir = WithoutEnclosingQuotes(clockoptions::textValue(QStringLiteral("dirAkku")));
    // With no folder chosen nothing is written, though the schedule has already moved on.
    if (!dir.isEmpty())
        m_batteryLog.Write(dir, Battery(), now);
}

// Does nothing unless a timer is set. Otherwise it packs the ways to announce the end into expiry
// and lets MiniTimerEverySecond decide; a true result means that the timer is done and must be
// cleared here.
void TClockWiring::miniTimerSecond(TDateTime now)
{
    if (MiniTimerEnd <= 0)
        return;
    MiniTimerExpiry expiry;
    expiry.asWindow = clockoptions::boolValue(QStringLiteral("rbtnMeldefenster"));
    expiry.commands = [this](QObject *sender, const CommandMessage &m) { m_clock.ExecuteCommand(sender, m); };
    expiry.addReminder = [this, now](const QString &message) {
        // Reminders is tested again after this call, so a module that still does not exist drops
        // the message instead of being used through a null pointer.
        m_clock.ensureReminders();
        if (!Reminders)
            return;
        Reminders->Manager().AddReminder(
            message, FormatDateTime(DateFormat, now), FormatDateTime(QStringLiteral("hh:nn"), now), QString(),
            ::text(5013), QStringLiteral("0"), QString(), QString(), KindMiniTimer, true, false);
        // In presentation mode the reminder is still added to the list, but its window is not
        // brought to the front.
        if (!PresentationMode && Reminders->EnsureReminderWindow)
            BringWindowToFront(Reminders->EnsureReminderWindow());
    };
    const bool splash = SplashScreen && SplashScreen->isVisible();
    if (MiniTimerEverySecond(MiniTimerEnd, now, splash, m_clock.m_day.v.lblTimerMeldung_Caption, expiry)) {
        // The end is held twice, as the number tested each second and as text in the day's values.
        // Both go back to zero before the save, so the stored state does not keep an end that is
        // over.
        MiniTimerEnd = 0;
        m_clock.m_day.v.lblTimer_Caption = FormatStored(QStringLiteral("dd.mm.yyyy hh:nn:ss"), 0);
        m_clock.SaveDayState();
    }
}

// --- commands

void TClockWiring::openMiniTimer()
{
    // The action is found by its object name. If the tray menu has no action called mnuTimer, the
    // command does nothing, so a renamed action has to be renamed here too.
    if (auto *a = m_clock.popupTray->findChild<QAction *>(QStringLiteral("mnuTimer")))
        a->trigger();
}

void TClockWiring::openActivityDefinitions()
{
    m_clock.ActivityMenus->mnuAktivitaetenDefinierenClick();
}

void TClockWiring::beep()
{
    QApplication::beep();
}

void TClockWiring::applyLock(LockTarget target, const QString &cell)
{
    m_clock.applyLock(target, cell);
}

// The text is kept as given, but only a trimmed text in exactly this format starts a timer; one
// that cannot be read sets the end to 0, which means no timer. Nothing is saved here: that takes a
// call to saveMiniTimer.
void TClockWiring::setTimerEnd(const QString &end)
{
    m_clock.m_day.v.lblTimer_Caption = end;
    TDateTime t = 0;
    MiniTimerEnd = TryStrToDateTimeFmt(QStringLiteral("dd.mm.yyyy hh:nn:ss"), end.trimmed(), t) ? t : 0;
}

void TClockWiring::setTimerMessage(const QString &message)
{
    m_clock.m_day.v.lblTimerMeldung_Caption = message;
}

int TClockWiring::displayMode() const
{
    return m_clock.DisplayMode;
}

void TClockWiring::showMiniTimerMode()
{
    // The mode to return to is noted only when coming from another one. From mode 3 the first call
    // notes 3 and sets 6; without the test a second call would note 6, and the way back to 3 would
    // be lost.
    if (m_clock.DisplayMode != 6)
        m_clock.DisplayModeAfterTimer = m_clock.DisplayMode;
    m_clock.DisplayMode = 6;
}

void TClockWiring::saveMiniTimer()
{
    m_clock.SaveDayState();
}

void TClockWiring::switchOptionOff(const QString &name)
{
    if (optionsWindow)
        optionsWindow->Settings().setBool(name, false);
}

void TClockWiring::applyOptionsWhenPending()
{
    if (!optionsWindow)
        return;
    if (optionsWindow->ApplyEnabled())
        optionsWindow->btnAnwendenClick();
}

void TClockWiring::bringToTopmostAfterWait()
{
    // While the screen saver is active the raise is dropped, not postponed.
    if (!m_clock.ScreenSaverActive)
        m_clock.raise();
}

void TClockWiring::showAlert(int kind, const QString &text, int parts)
{
    const DayFigures &f = m_clock.m_day.figures();
    Engine.Alerts.ShowAlert(kind, QString(), parts, text,
                            {wiringNow(), f.closingTime, f.allowedUntil, weekEnd()});
}

QString TClockWiring::allowedUntilText() const
{
    return FormatDateTime(QStringLiteral("h:nn"), m_clock.m_day.figures().allowedUntil);
}

void TClockWiring::ensureRecordingOn()
{
    // Housekeeping runs only when recording really changes from off to on, so repeated calls cost
    // nothing.
    if (!ActivityRecording) {
        ActivityRecording = true;
        m_clock.ActivityMenus->Housekeeping();
    }
}

// Changes the record at CurrentLogRow in place, whereas newActivity switches to another activity.
// The records are saved before Housekeeping runs.
void TClockWiring::updateCurrentActivity(const QString &name, const QString &note)
{
    if (!activitiesWindow)
        return;
    activitiesWindow->SetRecordActivity(CurrentLogRow, name, false);
    activitiesWindow->SetRecordNote(CurrentLogRow, note);
    activitiesWindow->SaveRecords();
    m_clock.ActivityMenus->Housekeeping();
}

void TClockWiring::newActivity(const QString &name, const QString &note)
{
    // On a day that is not running, the cbxNachHause handler is called first, so the switch of
    // activity finds its work already done.
    if (!m_clock.m_day.workDayRunning())
        m_clock.cbxNachHauseClick(false);
    m_clock.ActivityMenus->SwitchActivity(name, note);
}

void TClockWiring::newActivityAt(const QString &name, const QString &note, const QString &begin)
{
    if (!m_clock.m_day.workDayRunning())
        m_clock.cbxNachHauseClick(false);
    if (activitiesWindow) {
        // The row returned becomes CurrentLogRow, so a later updateCurrentActivity changes this
        // record and not the one before it.
        CurrentLogRow = activitiesWindow->SwitchActivityAt(begin, name, note);
        m_clock.ActivityMenus->Housekeeping();
    }
}

void TClockWiring::setPauseText(const QString &text)
{
    // Goes through the steps of an edit by hand, in their order: entering the field, a key press,
    // and leaving it with the new text. The edits on the window are then brought in line with the
    // day.
    m_clock.m_day.pauseEnter();
    m_clock.m_day.pauseKey();
    m_clock.m_day.pauseExit(text);
    m_clock.syncEditsFromDay();
}

void TClockWiring::setAwayText(const QString &text)
{
    // A text that is no valid duration is ignored without a message, and the time away stays as it
    // was.
    if (!IsValidDurationText(text))
        return;
    m_clock.m_day.setAwayNow(StrToDuration(text), wiringNow());
    m_clock.syncEditsFromDay();
}

// --- the engine

bool TClockWiring::option(const QString &name) const
{
    return clockoptions::boolValue(name);
}

QString TClockWiring::textOption(const QString &name) const
{
    return clockoptions::textValue(name);
}

int TClockWiring::intOption(const QString &name) const
{
    return clockoptions::intValue(name);
}

void TClockWiring::setTextOption(const QString &name, const QString &value)
{
    // While the options window does not exist the value is dropped; it is not kept for later.
    if (optionsWindow)
        optionsWindow->Settings().setText(name, value);
}

bool TClockWiring::fileExists(const QString &path) const
{
    // A folder does not count: isFile is true only for a file or a link to one.
    return QFileInfo(path).isFile();
}

bool TClockWiring::presentationMode() const
{
    return PresentationMode;
}

bool TClockWiring::terminating() const
{
    return Terminating;
}

void TClockWiring::playSound(Sound sound, const QString &spokenText)
{
    // The options' signal player: speech where it is chosen and installed, else the wave.
    using E = SignalPlayers::Event;
    static const E events[] = {E::Reminder, E::EndOfWork, E::GoHome};
    // The table is read by the number of the Sound value, so its order must follow that enum:
    // value 1 plays E::EndOfWork. A new Sound needs an entry here, or the index runs past the end.
    const E event = events[int(sound)];
    // Without an options window there is no sound at all. An empty spokenText is replaced by the
    // event's own standard text.
    if (optionsWindow && optionsWindow->Signals())
        optionsWindow->Signals()->PlayEvent(
            event, spokenText.isEmpty() ? text(SignalPlayers::EventTextId(event)) : spokenText, false);
}

// The option rbtnMeldefenster chooses between two ways: the notice window, or an entry in the
// reminder list dated with the present minute. Presentation mode suppresses the showing in both,
// yet the notice or the entry is still set up.
void TClockWiring::showNotice(int titleId, const QString &text, bool keepOpen, int kind, int style,
                              int reminderKind)
{
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("notice"), QString::number(kind));
    if (clockoptions::boolValue(QStringLiteral("rbtnMeldefenster"))) {
        if (noticeDialog && noticeDialog->isVisible())
            noticeDialog->hide();
        // One dialog is created on first use and then reused, so its command handler is set only
        // once; each later notice replaces the content through SetNotice.
        if (!noticeDialog) {
            noticeDialog = new NoticeDialog();
            noticeDialog->OnSendCommand = [this](QObject *sender, const CommandMessage &m) {
                m_clock.ExecuteCommand(sender, m);
            };
        }
        noticeDialog->SetNotice(titleId, text, style, keepOpen ? kind : 0);
        // Over a running screen saver the notice waits behind it.
        if (!PresentationMode) {
            AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("notice window"),
                             saverRunning() ? QStringLiteral("behind") : QStringLiteral("in front"));
            if (saverRunning()) {
                // The attribute is set for this one show and taken back at once, so that the same
                // dialog can take the focus next time. Setting the property to an invalid QVariant
                // removes it from the window.
                noticeDialog->setAttribute(Qt::WA_ShowWithoutActivating, true);
                noticeDialog->show();
                noticeDialog->setAttribute(Qt::WA_ShowWithoutActivating, false);
                // The window keeps the mark of that show; a later notice may take the front.
                if (QWindow *handle = noticeDialog->windowHandle())
                    handle->setProperty("_q_showWithoutActivating", QVariant());
            } else
                noticeDialog->ShowInFront();
        }
        return;
    }
    m_clock.ensureReminders();
    if (!Reminders)
        return;
    const TDateTime now = wiringNow();
    // The parameter named text hides the global function, hence ::text for the title. A titleId of
    // 0 gives an empty title.
    Reminders->Manager().AddReminder(text, FormatDateTime(DateFormat, now),
                                     FormatDateTime(QStringLiteral("hh:nn"), now), QString(),
                                     titleId ? ::text(titleId) : QString(), QStringLiteral("0"), QString(),
                                     QString(), reminderKind, true, false);
    if (!PresentationMode && Reminders->EnsureReminderWindow)
        BringWindowToFront(Reminders->EnsureReminderWindow());
}

bool TClockWiring::saverRunning() const
{
    // Without a link to ask, the screen saver counts as not running.
    return m_clock.m_link && m_clock.m_link->SaverRunning;
}

void TClockWiring::startProgram(const QString &path)
{
    // The second argument is the folder that holds the file, as an absolute path: for /a/b/run it
    // is /a/b.
    platform::desktopOpener().open(path, QFileInfo(path).absolutePath());
}

void TClockWiring::setWallpaper(const QString &path, bool)
{
    // The desktops keep the picture they are given; there is no separate session-only way.
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("desktop picture"), path);
    if (!platform::SetDesktopPicture(path))
        QApplication::beep();
}

void TClockWiring::balloon(const QString &text)
{
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("activity reminder"), text);
    ActivityReminderShown = true;
    m_clock.ShowTrayBalloon(ProgramTitle, text);
    // A click on the balloon ends the wait early; a balloon that times out or is hidden
    // never says so, so its time on screen ends it as well.
    m_balloonGone->start();
}

void TClockWiring::speak(const QString &text)
{
    if (Reminders)
        Reminders->Speech().SpeakText({}, text, true, QString(), wiringNow());
    // Cleared even if there was no reminder module to speak the text, so a spoken reminder does
    // not leave the wait standing.
    ActivityReminderShown = false;
}

void TClockWiring::showUnchangedWindow(const QString &text)
{
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("unchanged activity"), text);
    // Until its OK: the window's close clears it.
    ActivityReminderShown = true;
    ShowUnchangedActivity(text, saverRunning());
}

void TClockWiring::confirmUnchangedWindow()
{
    ConfirmUnchangedActivity();
}

bool TClockWiring::clockRunning() const
{
    // True for stages 7 to 11; at 12 the clock no longer counts as running.
    return m_clock.Stage.value() >= 7 && m_clock.Stage.value() < 12;
}

void TClockWiring::playQuarterHourGong(const QString &minute, TDateTime now)
{
    if (optionsWindow)
        optionsWindow->PlayQuarterHourGong(minute, now);
}

bool TClockWiring::splashGone() const
{
    // A splash screen that was never created counts as gone, just like a hidden one.
    return !(SplashScreen && SplashScreen->isVisible());
}

bool TClockWiring::workDayRunning() const
{
    return m_clock.m_day.workDayRunning();
}

TDateTime TClockWiring::tickNow() const
{
    return m_clock.m_day.tickNow();
}

TDateTime TClockWiring::lastRaised() const
{
    return m_clock.LastRaised;
}

void TClockWiring::renewStayOnTop(TDateTime)
{
    m_clock.QueueStayOnTop();
}

void TClockWiring::runMacro(const QString &name, const QString &macro, bool)
{
    // Queued behind what runs: an automatic macro never jumps ahead of the user's own.
    m_clock.RunMacro(nullptr, name, macro, false);
}

void TClockWiring::fullHour(TDateTime now)
{
    // The two writes have separate conditions: the day state needs stage 7 or later, the day's
    // entry a running work day and a month store that is not in view.
    if (m_clock.Stage.value() >= 7)
        m_clock.SaveDayState();
    if (m_clock.m_day.workDayRunning() && !m_clock.m_store.InView())
        m_clock.writeDay(DateOf(now));
}

void TClockWiring::minuteWeekFigure(TDateTime)
{
    MonthStore &store = m_clock.m_store;
    // With the month in view, today's row is refreshed; otherwise only the week figures are
    // computed.
    if (store.InView())
        store.RefreshTodayRow(m_clock.m_day.workDayRunning(), TodayYear, TodayMonth, TodayDay);
    else
        store.ComputeWeekFigures(false);
}

bool TClockWiring::activityReminderShown() const
{
    return ActivityReminderShown;
}

TDateTime TClockWiring::activityBegin() const
{
    return ActivityBegin;
}

QString TClockWiring::currentActivity() const
{
    return m_clock.ActivityMenus->CurrentActivity;
}

bool TClockWiring::weekOverPlan() const
{
    return m_clock.m_store.Week().overPlan;
}

TDateTime TClockWiring::weekEnd() const
{
    return m_clock.m_store.Week().expectedEnd;
}

QChar TClockWiring::dayKind(TDateTime date) const
{
    // The table of day kinds is that of the current year, so a date in another year gets a null
    // QChar instead of the kind of the same day this year. A slot of 0 or below gives the same
    // answer.
    if (YearOf(date) != TodayYear)
        return {};
    const int slot = DaySlot(YearOf(date), MonthOf(date), DayOf(date));
    return slot > 0 ? m_clock.m_store.CurrentYearKinds[MonthOf(date)][slot] : QChar();
}

QString TClockWiring::holidayName(TDateTime date) const
{
    const MonthStore &store = m_clock.m_store;
    return store.GetHolidayName(MonthOf(date), DaySlot(YearOf(date), MonthOf(date), DayOf(date)),
                                store.CurrentYearKinds);
}

QString TClockWiring::previewDoneDate() const
{
    return m_clock.m_day.v.lblErinnerung_Caption;
}

void TClockWiring::setPreviewDoneDate(const QString &date)
{
    // Changes only the day's values in memory; no save is started here.
    m_clock.m_day.v.lblErinnerung_Caption = date;
}

QString TClockWiring::dateText(TDateTime date) const
{
    // Uses the fixed format for stored dates, not DateFormat, which the reminder entries above
    // use.
    return FormatStored(StoredDateFormat, date);
}

void TClockWiring::backupWhenDue(TDateTime now)
{
    if (m_clock.m_life)
        m_clock.m_life->BackupWhenDue(now);
}

void TClockWiring::archiveActivities(TDateTime)
{
    if (activitiesWindow)
        activitiesWindow->ArchiveOldRecords();
}

void TClockWiring::refreshAbsenceFiles()
{
    AbsenceFileRefresh().RefreshAbsenceFiles(false);
}

void TClockWiring::absenceExchangeWhenDue(TDateTime now)
{
    m_clock.syncAbsenceFilesWhenDue(now);
}

bool TClockWiring::batteryPresent(TDateTime now)
{
    return Battery().BatteryPresent(now);
}

int TClockWiring::batteryPercent(TDateTime now)
{
    return Battery().GetBatteryPercent(now);
}

bool TClockWiring::onMains(TDateTime now)
{
    return Battery().IsOnAcPower(now);
}

void TClockWiring::addBatteryNotice(const BatteryNotice &notice, TDateTime now)
{
    // Unlike showNotice, this does not call ensureReminders first: without a reminder module the
    // battery notice is dropped. The last two arguments of AddReminder come from the options here,
    // where the other entries pass a fixed true and false.
    if (!Reminders)
        return;
    Reminders->Manager().AddReminder(notice.text, FormatDateTime(DateFormat, now),
                                     FormatDateTime(QStringLiteral("hh:nn"), now), QString(), QString(),
                                     QStringLiteral("0"), QString(), QString(), notice.kind,
                                     clockoptions::boolValue(QStringLiteral("rbtnNeueErinnerungOn")),
                                     clockoptions::boolValue(QStringLiteral("rbtnNeueErinnerungEspeak")));
    ShowReminderWindowInFront(m_clock);
}
