/*
 * Applies a language change to the running program and keeps the choice in the main parameter
 * file. The caller sets the language offset first; Switch then reloads the name tables and runs
 * its callbacks in a fixed order, from window captions to activity menus. ActivityNameAfterSwitch
 * supplies the new name of the current activity in between, while ReloadOpenWindowTexts refreshes
 * the windows that exist. SaveLanguage and StoredLanguage write and read the same key, in either
 * the USB or the user's section.
 */
#include "clock/LanguageSwitch.h"

#include "activities/ActivitiesWindow.h"
#include "clock/SetupWizard.h"
#include "clock/SplashScreen.h"
#include "exchange/DebugInfo.h"
#include "exchange/ExportWindow.h"
#include "exchange/FtpClientWindow.h"
#include "exchange/WebUpdate.h"
#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "reminders/Espeaker.h"
#include "reminders/ReminderWindow.h"
#include "reminders/TaskPlanDialog.h"
#include "reminders/Timers.h"
#include "reminders/WeekOverviewWindow.h"
#include "settings/KeyFiles.h"
#include "settings/OptionsWindow.h"
#include "settings/PositionFilesWindow.h"
#include "tools/CalculatorWindow.h"
#include "tools/MacroEditor.h"
#include "tools/Switcher.h"

QString ActivityNameAfterSwitch(const QString &name)
{
    // The name is compared with both languages, as it may come from either one; text(id) then
    // gives the wording for the language set now. A name already in that language therefore comes
    // back unchanged.
    for (int id : {304, 305}) {
        if (name == Texts().at(id) || name == Texts().at(id + LanguageEnglish))
            return text(id);
    }
    return name;
}

bool SaveLanguage(MainParameterFile &main, const QString &userSection, int offset, bool usbTicked)
{
    return usbTicked
               ? main.WriteString(QStringLiteral("USB"), QStringLiteral("Language"), QString::number(offset))
               : main.WriteString(userSection, QStringLiteral("Language"), QString::number(offset));
}

int StoredLanguage(const MainParameterFile &main, const QString &userSection)
{
    const QString lang = main.ReadBool(QStringLiteral("USB"), QStringLiteral("USB"), false)
                             ? main.ReadString(QStringLiteral("USB"), QStringLiteral("Language"), "10000")
                             : main.ReadString(userSection, QStringLiteral("Language"), "10000");
    // Only a stored "0", with spaces around it ignored, means German; an empty or unknown value
    // gives English, as does a missing key through its default "10000".
    return lang.trimmed() == QLatin1String("0") ? LanguageGerman : LanguageEnglish;
}

void TranslateOpenWindows()
{
    TranslateAllForms();
    if (SplashScreen && SplashScreen->isVisible())
        SplashScreen->SetCaptions();
    ReloadOpenWindowTexts();
}

void ReloadOpenWindowTexts()
{
    if (optionsWindow)
        optionsWindow->ReloadTexts();
    if (ftpClientWindow)
        ftpClientWindow->ReloadTexts();
    if (exportWindow)
        exportWindow->ReloadTexts();
    if (speechWindow)
        speechWindow->ReloadTexts();
    if (protocolWindow)
        protocolWindow->ReloadTexts();
    // The pickers share one class, so one loop serves them; a picker that does not exist is null
    // and is skipped.
    for (SelectorWindow *picker :
         {selectorWindow.data(), programPicker.data(), macroPicker.data(), textBlockPicker.data(),
          clipboardPicker.data(), passwordPicker.data(), recentPicker.data()})
        if (picker)
            picker->TranslateTexts();
    if (holidayWindow)
        holidayWindow->ReloadTexts();
    if (weekOverviewWindow)
        weekOverviewWindow->ReloadTexts();
    if (taskPlanDialog)
        taskPlanDialog->ReloadTexts();
    if (reminderWindow)
        reminderWindow->ReloadTexts();
    if (eightTimersWindow)
        eightTimersWindow->ReloadTexts();
    if (calculatorWindow)
        calculatorWindow->TranslateTexts();
    if (setupWizard)
        setupWizard->ReloadTexts();
    if (activitiesWindow)
        activitiesWindow->ReloadTexts();
    if (absenceWindow)
        absenceWindow->ReloadTexts();
    if (keyFilesDialog)
        keyFilesDialog->ReloadTexts();
    if (veraCryptDialog)
        veraCryptDialog->ReloadTexts();
    if (updateWindow)
        updateWindow->ReloadTexts();
    if (debugInfoWindow)
        debugInfoWindow->ReloadTexts();
    if (positionFilesWindow)
        positionFilesWindow->ReloadTexts();
    if (macroEditor)
        macroEditor->TranslateExamples();
}

void TLanguageSwitch::Switch(bool running)
{
    LoadNameTables();
    if (TranslateWindows)
        TranslateWindows();
    // The title comes after the captions: the clock's callback copies its own window title, which
    // must be translated by then.
    if (SetProgramTitle)
        SetProgramTitle();
    // Renaming needs both callbacks. A user's own activity name comes back equal from
    // ActivityNameAfterSwitch, so the setter is not called for it.
    if (CurrentActivity && SetCurrentActivity) {
        const QString now = CurrentActivity();
        const QString renamed = ActivityNameAfterSwitch(now);
        if (renamed != now)
            SetCurrentActivity(renamed);
    }
    if (ReloadWindowTexts)
        ReloadWindowTexts();
    if (SendClientSettings)
        SendClientSettings();
    if (running && RebuildActivityMenus)
        RebuildActivityMenus();
}
