/*
 * Builds the program's long-lived windows in a fixed order and links them through callback slots.
 * run() creates a window, fills the slots it has, lets events run until it reports ready where
 * there is something to wait for, and then passes a checkpoint that can end the start with a
 * number. The windows sit in shared globals, which the later steps, the wait tests and some
 * callbacks read anew. The month store has to exist before the clock window, and the clock window
 * before the windows whose slots call it. DestroyStartupWindows() takes the same globals down.
 */
#include "clock/StartupChain.h"

#include <QApplication>

#include "activities/ActivitiesWindow.h"
#include "clock/ClockWindow.h"
#include "clock/PlanReminderLink.h"
#include "clock/SplashScreen.h"
#include "exchange/ExportWindow.h"
#include "foundation/DateTime.h"
#include "foundation/Delay.h"
#include "foundation/EndNotices.h"
#include "foundation/Icons.h"
#include "foundation/ProgramState.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/DateFormatDialog.h"
#include "protocol/MonthStore.h"
#include "protocol/ProtocolWindow.h"
#include "reminders/Timers.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{
// The splash screen may be gone or merely hidden; in both cases the chain goes on without its
// texts.
bool splashShown()
{
    return SplashScreen && SplashScreen->isVisible();
}
} // namespace

StartupChain::StartupChain() : delay(Delay) {}

// Numbers count from 1 and the table from 0: 5 gives texts[4], "Exit #5: Timekeeping not created".
// Numbers outside 1 to 7, such as the 0 of a complete run, give an empty text. A further
// checkpoint needs a row here and a higher upper bound.
QString StartupChain::exitText(int number)
{
    static const char *const texts[] = {
        "Exit #1: Main window not created",        "Exit #2: Icons not created",
        "Exit #3: Switcher not created",           "Exit #4: Option window not created",
        "Exit #5: Timekeeping not created",        "Exit #6: Activities not created",
        "Exit #7: Windows shut down or QORB exit",
    };
    return number >= 1 && number <= 7 ? QString::fromLatin1(texts[number - 1]) : QString();
}

bool StartupChain::stopRequested() const
{
    return Terminating || WindowsShuttingDown;
}

// The callback runs before the flags are read, so one that sets Terminating stops the chain at
// this very checkpoint and not at the next.
bool StartupChain::stopAt(Checkpoint c)
{
    if (onCheckpoint)
        onCheckpoint(c);
    return stopRequested();
}

// Polls about every 10 ms and has no time limit. The stop flags are tested first, so ready() is
// not called once an end is requested. The caller can't tell which condition ended the loop and
// therefore has to pass a checkpoint next.
void StartupChain::waitUntil(const std::function<bool()> &ready)
{
    while (!stopRequested() && !ready())
        delay(10);
}

void StartupChain::info(const QString &text)
{
    if (splashShown())
        SplashScreen->ShowInfo(text);
}

// Only shows the text; the number reaches the caller through the return value of run(), even with
// no splash screen to show it on.
void StartupChain::exitWith(int number)
{
    if (splashShown())
        SplashScreen->ShowExitMessage(exitText(number));
}

int StartupChain::run()
{
    // Both flags may still be set from an earlier end in the same process; left so, the first
    // checkpoint would stop this start at once.
    Terminating = false;
    WindowsShuttingDown = false;
    // An end earlier in this process held its messages: they are kept for this start.
    EndHoldingMessages();

    SplashScreen = new TSplashScreen();
    // Today's month and year exist before any window: the clock's day writes into them
    // whether or not the protocol window is ever made.
    if (!monthStore)
        monthStore = new MonthStore();
    // Set on each run, also when the store is kept from before. The dialog gets no parent, since
    // the store can ask before a window exists.
    monthStore->AskDateFormat = [](QString &dateText, QString &format) {
        return ::AskDateFormat(nullptr, dateText, format);
    };
    info(QStringLiteral("Create Main Window"));

    clockWindow = new ClockWindow(*monthStore);
    // The comma operator shows the message first and then yields the number as the return value.
    if (stopAt(ClockCreated))
        return exitWith(1), 1;
    // The lambda reads the global at each poll instead of keeping a pointer, because the events
    // processed in between may destroy the window.
    waitUntil([] { return clockWindow && clockWindow->IsReady(); });
    if (clockWindow && SplashScreen)
        SplashScreen->OnClosed = [](QObject *s) {
            // The splash screen can close at a time when the clock window is already gone.
            if (clockWindow)
                clockWindow->SplashClosed(s);
        };
    if (stopAt(ClockReady))
        return exitWith(2), 2;

    iconsWindow = new IconsWindow(qApp);
    if (stopAt(IconsCreated))
        return exitWith(3), 3;

    info(QStringLiteral("Create Switcher"));
    selectorWindow = new SelectorWindow();
    if (selectorWindow) {
        // The slots below hold this plain pointer, which does not turn null by itself; the clock
        // window therefore has to outlive the switcher, as the order in DestroyStartupWindows()
        // ensures.
        ClockWindow *uhr = clockWindow;
        selectorWindow->EnableCloseOnDeactivate();
        selectorWindow->OnItemAdded = [uhr](QObject *s) { uhr->NormalizeStayOnTop(s); };
        selectorWindow->OnItemRemoved = [uhr](QObject *s) { uhr->NormalizeStayOnTop(s); };
        selectorWindow->OnSelected = [uhr](QObject *s, quintptr wnd, int id, bool sel) {
            uhr->WindowSelectorSelected(s, wnd, id, sel);
        };
        selectorWindow->OnShortcutToggle = [uhr](QObject *s, bool c) { uhr->StarterShortcutToggled(s, c); };
        selectorWindow->RegisterWindow(1300);
        waitUntil([] { return selectorWindow && selectorWindow->IsInitialized(); });
    }
    if (stopAt(SwitcherReady))
        return exitWith(4), 4;

    info(QStringLiteral("Create Options"));
    optionsWindow = new OptionsWindow();
    // With an end already requested, neither the slots nor the stored settings are set up; the
    // checkpoint below then returns 5.
    if (!stopRequested() && optionsWindow) {
        ClockWindow *u = clockWindow;
        OptionsWindow *o = optionsWindow;
        o->OnSendCommand = [u](QObject *s, const CommandMessage &m) { u->ExecuteCommand(s, m); };
        o->OnRunMacro = [u](QObject *s, const QString &n, const QString &t, bool f) {
            u->RunMacro(s, n, t, f);
        };
        o->OnBackupNow = [u](QObject *s) { u->StartBackupNow(s); };
        o->OnSearchUpdate = [u](QObject *s) { u->mnuUpdateClick(s); };
        o->OnFontChanged = [u](QObject *s) { u->SetAppFont(s); };
        // The protocol window is made only later in the chain, so the slot looks it up when called
        // and does nothing while there is none.
        o->PublishAbsenceYears = [](int fromYear) {
            if (protocolWindow)
                protocolWindow->PublishAbsenceYears(fromYear);
        };
        o->OnNormalizeStayOnTop = [u](QObject *s) { u->NormalizeStayOnTop(s); };
        o->OnDisplaySettingsChanged = [u](QObject *s) { u->ApplyDisplaySettings(s); };
        o->OnSettingsFileChanged = [u](QObject *s) { u->ApplySettingsFileLocation(s); };
        o->OnIdleDetectionChanged = [u](QObject *s) { u->ApplyIdleDetection(s); };
        o->OnAppearanceChanged = [u](QObject *s) { u->ApplyAppearance(s); };
        o->OnTestActivityReminder = [u](QObject *s) { u->TestActivityReminder(s); };
        o->OnSaveDataNow = [] {
            if (activitiesWindow)
                activitiesWindow->SaveRecords();
            // SkipDataSave holds back the month but not the activity records above. The date is
            // taken at the moment of the call, so a run past midnight saves the month of the new
            // day.
            if (monthStore && !SkipDataSave) {
                const TDateTime today = FromQDateTime(QDateTime::currentDateTime());
                monthStore->SaveCurrentMonth(false, YearOf(today), MonthOf(today), DayOf(today));
            }
        };
        o->OnDayKindColorsApplied = [](QObject *) {
            if (protocolWindow)
                protocolWindow->ApplyDayKindColors();
            if (absenceWindow)
                absenceWindow->ApplyDayKindColors();
        };
        // The slots are filled before the settings are loaded, so that a callback raised by the
        // loading already has a receiver.
        u->ConnectOptions(o);
        o->LoadAtStart();
        o->LoadUserLists(u->TakeListPassword());
        waitUntil([] { return optionsWindow && optionsWindow->IsReady(); });
    }
    if (stopAt(OptionsReady))
        return exitWith(5), 5;

    info(QStringLiteral("Create Protocol"));
    protocolWindow = new ProtocolWindow(*monthStore);
    if (protocolWindow) {
        ClockWindow *u = clockWindow;
        protocolWindow->OnSendCommand = [u](QObject *s, const CommandMessage &m) { u->ExecuteCommand(s, m); };
        protocolWindow->OnShowExport = [](int kind, TDateTime from, TDateTime to) {
            ShowExportWindowAt(kind, ToQDate(from), ToQDate(to));
        };
        waitUntil([] { return protocolWindow && protocolWindow->IsCreated(); });
        // Comes after the wait, so the display settings meet a window that has reported itself
        // created, unless an end cut the wait short.
        if (u)
            u->ApplyDisplaySettings(protocolWindow);
    }
    if (stopAt(ProtocolReady))
        return exitWith(6), 6;

    info(QStringLiteral("Create Activity List"));
    activitiesWindow = new ActivitiesWindow();
    if (activitiesWindow) {
        ClockWindow *u = clockWindow;
        activitiesWindow->OnSendCommand = [u](QObject *s, const CommandMessage &m) {
            u->ExecuteCommand(s, m);
        };
        activitiesWindow->OnShowExport = [] {
            ExportWindow *w = ShowExportWindow();
            w->SelectActivityTab(w->tabExporteinstellungen);
        };
        if (u)
            activitiesWindow->PlanReminders = new TPlanReminderLink(*u, activitiesWindow);
        waitUntil([] { return activitiesWindow && activitiesWindow->IsCreated(); });
    }
    if (stopAt(ActivitiesReady))
        return exitWith(7), 7;
    // The menus of the clock and of the activities take their pictures from the holder.
    if (iconsWindow) {
        // Has to wait until here because the activities window is the last one created.
        iconsWindow->GiveMenuPictures(clockWindow);
        iconsWindow->GiveMenuPictures(activitiesWindow);
    }

    if (splashShown()) {
        SplashScreen->SetInfoText(QStringLiteral("Start SplashScreen timer"));
        SplashScreen->StartCountdown();
    }
    info(QStringLiteral("All creates done"));
    if (splashShown())
        SplashScreen->ShowProgressBar();
    return 0;
}

// Deleting a null pointer does nothing, so this also clears up after a chain that stopped halfway.
// The windows whose slots point to the clock window go before it.
void DestroyStartupWindows()
{
    delete eightTimersWindow.data();
    delete activitiesWindow.data();
    delete protocolWindow.data();
    delete optionsWindow.data();
    delete selectorWindow.data();
    delete iconsWindow.data();
    // Without this, closing during the deletion could still call into the clock window, which is
    // alive until the next statement but one.
    if (SplashScreen)
        SplashScreen->OnClosed = nullptr;
    delete SplashScreen.data();
    delete clockWindow.data();
    // Last, because the clock and protocol windows were constructed with a reference to this
    // store.
    delete monthStore.data();
}
