#pragma once
// Every window of the program, for the tests that walk them all.

#include <QList>
#include <QWidget>

#include "activities/ActivityChooser.h"
#include "activities/AdjustTimesDialog.h"
#include "activities/PlanDeleteDialog.h"
#include "activities/PlanDialog.h"
#include "activities/Query.h"
#include "activities/ReplaceActivityDialog.h"
#include "clock/ClockWindow.h"
#include "clock/ClosingNotice.h"
#include "clock/Resume.h"
#include "clock/SetupWizard.h"
#include "clock/StartDialog.h"
#include "exchange/AboutBox.h"
#include "exchange/DebugInfo.h"
#include "exchange/ExportWindow.h"
#include "exchange/FtpClientWindow.h"
#include "exchange/GetInfoFile.h"
#include "exchange/TransformDialog.h"
#include "exchange/WebUpdate.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/DateFormatDialog.h"
#include "reminders/CountDownPlanDialog.h"
#include "reminders/Espeaker.h"
#include "reminders/NoticeDialog.h"
#include "reminders/PauseNoticeDialog.h"
#include "reminders/ReminderModule.h"
#include "reminders/ReminderWindow.h"
#include "reminders/SpeechQueue.h"
#include "reminders/TaskPlanDialog.h"
#include "reminders/Timer.h"
#include "reminders/Timers.h"
#include "reminders/WeekOverviewWindow.h"
#include "reminders/WorkEndPrompt.h"
#include "settings/KeyFiles.h"
#include "settings/MainIniPath.h"
#include "settings/PasswordChange.h"
#include "settings/PositionFilesWindow.h"
#include "tools/CalculatorWindow.h"
#include "tools/MacroEditor.h"
#include "tools/MacroQueryDialog.h"
#include "tools/ProgramEntryDialog.h"
#include "tools/Switcher.h"

// Every window of the program, made afresh in the current language (the clock, the options,
// the protocol, the activities and the holidays are open already).
inline QList<QWidget *> makeEveryOtherWindow()
{
    QList<QWidget *> made{
        new MiniTimerWindow,   new RepeatTimerDialog,     new WeekOverviewWindow,
        new EightTimersWindow, new PauseNoticeDialog,     new CountDownPlanDialog,
        new WorkEndPrompt,     new UnchangedDayNotice,    new TaskPlanDialog(46000.0, {QStringLiteral("A")}),
        new NoticeDialog,      new AbsenceImportDialog,   new AbsenceWindow,
        new DateFormatDialog,  new ExportWindow,          new TransformDialog,
        new StartDialog,       new ResumeDialog,          new ClosingNotice,
        new KeyFilesDialog,    new VeraCryptDialog,       new PasswordDialog,
        new PlanDeleteDialog,  new AdjustTimesDialog,     new PlanDialog,
        new ActivityChooser,   new ReplaceActivityDialog, new ActivityQueryDialog,
        new CalculatorWindow,  new MacroQueryDialog,      new MacroEditor,
        new TextBlockEditor,   new ProgramEntryDialog,    new PasswordEntryDialog,
        new TAboutBox};
    // The wizard of the first start may be open already; a second one would take its place.
    if (setupWizard)
        setupWizard->show();
    else
        made << new SetupWizard;
    for (const auto role :
         {SelectorWindow::Selector, SelectorWindow::ProgStarter, SelectorWindow::MakroStarter})
        made << new SelectorWindow(role);
    if (Reminders) {
        made << new SpeechWindow(&Reminders->Speech(), Reminders->Speech().program());
        made << new ReminderWindow(Reminders->Manager());
    }
    return made;
}

// The windows of the exchange and maintenance tools, which the other walks leave out.
inline QList<QWidget *> makeEveryToolWindow()
{
    return {new FtpClientWindow,     new UpdateWindow,  new DebugInfoWindow(46000.0),
            new PositionFilesWindow, new MainIniDialog, new InfoFileWindow};
}
