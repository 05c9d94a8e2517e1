// What the windows of a running clock say: no window offers one Alt key to two controls
// shown together, in either language; the options' "work finished" box names the clock's
// button alike; after a language switch no
// text of the other language is left in any window; the running break takes the name of
// the new language.

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <gtest/gtest.h>

#include "EveryWindow.h"
#include "StartedClock.h"
#include "activities/ActivitiesWindow.h"
#include "activities/ActivityChooser.h"
#include "activities/AdjustTimesDialog.h"
#include "activities/PlanDeleteDialog.h"
#include "activities/PlanDialog.h"
#include "activities/Query.h"
#include "activities/ReplaceActivityDialog.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockWindow.h"
#include "clock/ClosingNotice.h"
#include "clock/DesktopTools.h"
#include "clock/LanguageSwitch.h"
#include "clock/Resume.h"
#include "clock/SetupWizard.h"
#include "clock/StartDialog.h"
#include "exchange/AboutBox.h"
#include "exchange/ExportWindow.h"
#include "exchange/FtpClientWindow.h"
#include "exchange/TransformDialog.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "foundation/WindowFrame.h"
#include "foundation/WindowTextCheck.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/DateFormatDialog.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "reminders/CountDownPlanDialog.h"
#include "reminders/Espeaker.h"
#include "reminders/NoticeDialog.h"
#include "reminders/PauseNoticeDialog.h"
#include "reminders/ReminderModule.h"
#include "reminders/ReminderWindow.h"
#include "reminders/SpeechQueue.h"
#include "reminders/TaskListPage.h"
#include "reminders/TaskPlanDialog.h"
#include "reminders/Timer.h"
#include "reminders/Timers.h"
#include "reminders/WeekOverviewWindow.h"
#include "reminders/WorkEndPrompt.h"
#include "settings/KeyFiles.h"
#include "settings/OptionsWindow.h"
#include "settings/PasswordChange.h"
#include "settings/PositionFilesWindow.h"
#include "tools/CalculatorWindow.h"
#include "tools/MacroEditor.h"
#include "tools/MacroQueryDialog.h"
#include "tools/PickerHub.h"
#include "tools/ProgramEntryDialog.h"
#include "tools/Switcher.h"
#include "tools/SwitcherValues.h"
#include <QComboBox>
#include <functional>

namespace
{

class WindowTexts : public ShownClock
{
protected:
    void SetUp() override
    {
        ShownClock::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(optionsWindow && protocolWindow && activitiesWindow);
        for (QWidget *w : {static_cast<QWidget *>(optionsWindow), static_cast<QWidget *>(protocolWindow),
                           static_cast<QWidget *>(activitiesWindow)})
            w->show();
        ShowHolidayWindow();
    }
    void TearDown() override
    {
        delete holidayWindow.data();
        LanguageOffset = LanguageGerman;
        StartedClock::TearDown();
    }

    static void switchTo(int offset)
    {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
    }

    // The program's windows (those made with the shared frame).
    static QList<QWidget *> windows()
    {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (TWindowFrame::of(w) && w->isVisible())
                out << w;
        return out;
    }
};

// Opens a window through the clock's tray menu, as the user does.
void openFromTheMenu(const char *action)
{
    QAction *a = clockWindow->findChild<QAction *>(QLatin1String(action));
    EXPECT_TRUE(a) << action;
    if (a)
        a->trigger();
}

// The texts of the other language the window shows, but for the speech program's own voice
// names, which are no texts of this program.
QStringList ProgramTextsOfTheOtherLanguage(const QWidget *w)
{
    QStringList voices;
    if (auto *box = w->findChild<QComboBox *>(QStringLiteral("cbbSprache")))
        for (int i = 0; i < box->count(); ++i)
            voices << box->itemText(i);
    QStringList out;
    for (const QString &left : windowtexts::OtherLanguageTexts(w))
        if (!voices.contains(left.section(QStringLiteral(": '"), 1).chopped(1)))
            out << left;
    return out;
}

TEST_F(WindowTexts, NoWindowOrMenuOffersAnAltKeyTwiceInEitherLanguage)
{
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        switchTo(offset);
        QList<QPointer<QWidget>> made;
        for (QWidget *w : makeEveryOtherWindow()) {
            made << w;
            w->show();
        }
        QStringList walked;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                walked << w->objectName();
                for (const QString &clash :
                     windowtexts::MnemonicClashes(w) + windowtexts::MenuMnemonicClashes(w))
                    ADD_FAILURE() << (offset ? "English: " : "German: ") << clash.toStdString();
            }
        // The walk reached the windows it was meant to.
        for (const char *name :
             {"frmUhr", "frmOptionen", "frmProtokoll", "frmQuotierung", "frmStart", "frmExport"})
            EXPECT_TRUE(walked.contains(QLatin1String(name))) << name;
        for (const QPointer<QWidget> &w : made)
            delete w.data();
    }
}

// The menus a window makes only while it pops them up, by their texts.
TEST(MenuTexts, AMenuMadeWhenItOpensOffersNoAltKeyTwiceInEitherLanguage)
{
    const QList<QList<int>> menus = {
        {1114, 1115},                                     // edit and delete an import entry
        {3501, 3502, 3503, 3504, 3505, 3506, 3507, 3508}, // the kinds of a day of the team calendar
    };
    for (const int offset : {LanguageGerman, LanguageEnglish})
        for (const QList<int> &menu : menus) {
            QMap<QString, int> keys;
            for (const int id : menu) {
                const QString key = QKeySequence::mnemonic(Texts().at(id + offset)).toString().toUpper();
                if (key.isEmpty())
                    continue;
                EXPECT_FALSE(keys.contains(key)) << (offset ? "English: " : "German: ") << id << " and "
                                                 << keys.value(key) << " share " << key.toStdString();
                keys.insert(key, id);
            }
        }
}

TEST_F(WindowTexts, TheWorkFinishedBoxNamesTheClocksButton)
{
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        switchTo(offset);
        const QString box = text(7228);
        // The options call the clock's button by the clock's own name.
        EXPECT_TRUE(QString(box).remove(u'&').contains(QString(text(8916)).remove(u'&')))
            << box.toStdString();
    }
}

TEST_F(WindowTexts, AfterASwitchNoWindowShowsATextOfTheOtherLanguage)
{
    // Every window is open through the switches, made in the language of the start.
    QList<QPointer<QWidget>> made;
    for (QWidget *w : makeEveryOtherWindow() + makeEveryToolWindow()) {
        made << w;
        w->show();
    }
    // The windows the program keeps one instance of, opened as the program opens them: a
    // switch fills the texts it writes in code anew in that instance. The copies made above
    // of such a window are not it and are left out; the dialogs that run modally are
    // checked in the next test.
    const QMap<QString, std::function<QWidget *()>> programsOwn = {
        {"frmWoche", [] { return weekOverviewWindow.data(); }},
        {"frmAbwesenheiten", [] { return absenceWindow.data(); }},
        {"frmTimers", [] { return eightTimersWindow.data(); }},
        {"frmZeitenrechner", [] { return calculatorWindow.data(); }},
        {"frmPlanErinnerung", [] { return reminderWindow.data(); }},
        {"frmPflege", [] { return positionFilesWindow.data(); }},
        {"frmFtpClient", [] { return ftpClientWindow.data(); }},
        {"frmExport", [] { return exportWindow.data(); }},
        {"frmEspeak", [] { return speechWindow.data(); }},
        {"frmKeyFiles", [] { return keyFilesDialog.data(); }},
        {"frmVCSettings", [] { return veraCryptDialog.data(); }},
        {"frmSwitcher", [] { return selectorWindow.data(); }},
        {"frmProgStarter", [] { return programPicker.data(); }},
        {"frmMakroStarter", [] { return macroPicker.data(); }},
        {"frmPlanung", [] { return planDialog.data(); }},
        {"frmPlanLoeschen", [] { return planDeleteDialog.data(); }},
        {"frmAufgabenPlan", [] { return taskPlanDialog.data(); }},
        {"frmMakro", [] { return macroEditor.data(); }},
        {"frmUpdate", [] { return updateWindow.data(); }},
    };
    for (const char *action :
         {"mnuWochenuebersicht", "mnuAbwesenheiten", "mnuTimers", "mnuZeitRechner",
          "mnuAktivitaetenerinnerung", "mnuScreenFiles", "mnuFtpClient", "mnuExport", "mnuEspeak"})
        openFromTheMenu(action);
    for (const auto kind : {TPickerHub::Selector, TPickerHub::ProgramStarter, TPickerHub::MacroStarter})
        clockWindow->DesktopTools()->Hub()->ShowStarter(kind, true, false);
    optionsWindow->btnCCKeyFilesClick(1);
    optionsWindow->btnVCSettingsClick(2);
    ShowUpdateWindow();
    QStringList checked;
    for (const int offset : {LanguageEnglish, LanguageGerman, LanguageEnglish}) {
        switchTo(offset);
        for (QWidget *w : windows()) {
            const QString name = w->objectName();
            if (programsOwn.contains(name) && programsOwn[name]() != w)
                continue;
            checked << name;
            for (const QString &left : ProgramTextsOfTheOtherLanguage(w))
                ADD_FAILURE() << (offset ? "English: " : "German: ") << left.toStdString();
        }
    }
    // The program's own instances were among the windows checked.
    for (const char *name : {"frmWoche", "frmAbwesenheiten", "frmTimers", "frmZeitenrechner",
                             "frmPlanErinnerung", "frmPflege", "frmFtpClient", "frmExport", "frmEspeak",
                             "frmKeyFiles", "frmVCSettings", "frmSwitcher", "frmUpdate"})
        EXPECT_TRUE(checked.contains(QLatin1String(name))) << name;
    for (const QPointer<QWidget> &w : made)
        delete w.data();
}

// A dialog open through a switch keeps what the user chose: the break chosen as the planned
// activity is the break of the new language, the choice of the repeat list stays.
TEST_F(WindowTexts, APlanDialogKeepsTheChosenBreakAndRepeatThroughASwitch)
{
    switchTo(LanguageEnglish);
    bool ran = false;
    activitiesWindow->RunPlanDialog = [&ran](PlanDialog &dialog) {
        ran = true;
        const int item = dialog.cbbAktivitaet->findText(QStringLiteral("Break"));
        EXPECT_GE(item, 0);
        dialog.cbbAktivitaet->setCurrentIndex(item);
        dialog.cbbTagMonatlich->setCurrentIndex(3);
        switchTo(LanguageGerman);
        EXPECT_EQ(dialog.Activity(), QStringLiteral("Pause"));
        EXPECT_EQ(dialog.cbbAktivitaet->currentIndex(), item);
        EXPECT_EQ(dialog.cbbTagMonatlich->currentIndex(), 3);
        EXPECT_EQ(dialog.cbbTagMonatlich->currentText(), text(3353));
        return false;
    };
    activitiesWindow->AddPlanEntries(false);
    activitiesWindow->RunPlanDialog = nullptr;
    EXPECT_TRUE(ran);
}

TEST_F(WindowTexts, TheRunningBreakTakesTheNameOfTheNewLanguage)
{
    switchTo(LanguageEnglish);
    if (!ActivityRecording)
        clockWindow->ActivityMenus->mnuAktivitaetenErfassenClick();
    ASSERT_TRUE(ActivityRecording);
    clockWindow->ActivityMenus->SwitchActivity(text(305), QString()); // "Break"
    clockWindow->ActivityMenus->Housekeeping();
    ASSERT_EQ(clockWindow->ActivityMenus->CurrentActivity, QStringLiteral("Break"));

    switchTo(LanguageGerman);
    // The housekeeping reads the log's current activity again.
    clockWindow->ActivityMenus->Housekeeping();
    EXPECT_EQ(clockWindow->ActivityMenus->CurrentActivity, QStringLiteral("Pause"));
    EXPECT_TRUE(clockWindow->ActivityMenus->lblAktivitaet->text().startsWith(QStringLiteral("Pause")))
        << clockWindow->ActivityMenus->lblAktivitaet->text().toStdString();
    EXPECT_TRUE(clockWindow->ClientItemsWaiting().contains(QStringLiteral("1Pause\t") +
                                                           clockWindow->ActivityMenus->ActivityBeginText));
}

} // namespace

namespace
{

// Windows that fill texts in code, opened as the program opens them (the clock's menu, a
// picker's hotkey, the button of the window that owns a dialog): the switch reaches them
// through the program's own instance and fills those texts anew in either direction.
TEST_F(WindowTexts, TheProgramsOwnWindowsFillTheirTextsAnewAtASwitch)
{
    using Check = std::function<void(QWidget *)>;
    const auto menu = openFromTheMenu;
    // A window the clock's tray menu opens, found afterwards through the program's pointer.
    const auto fromMenu = [menu](const char *action, std::function<QWidget *()> window) {
        return [=](const Check &check) {
            menu(action);
            check(window());
        };
    };
    // A picker, as its chord or hotkey shows it.
    const auto picker = [](TPickerHub::Kind kind, std::function<QWidget *()> window) {
        return [=](const Check &check) {
            clockWindow->DesktopTools()->Hub()->ShowStarter(kind, true, false);
            check(window());
        };
    };
    const auto reminderTasks = [menu](const Check &check) {
        menu("mnuErledigungen");
        ASSERT_TRUE(reminderWindow);
        reminderWindow->tabErledigungen->RunEditor = [&check](TaskPlanDialog &editor) {
            check(&editor);
            return false;
        };
        reminderWindow->tabErledigungen->btnNeuClick();
    };
    const auto plan = [](const Check &check) {
        activitiesWindow->RunPlanDialog = [&check](PlanDialog &dialog) {
            check(&dialog);
            return false;
        };
        activitiesWindow->AddPlanEntries(false);
        activitiesWindow->RunPlanDialog = nullptr;
    };
    const auto planDelete = [](const Check &check) {
        activitiesWindow->RunPlanDeleteDialog = [&check](PlanDeleteDialog &dialog) {
            check(&dialog);
            return false;
        };
        activitiesWindow->btnMehrfachloeschenPlanClick();
        activitiesWindow->RunPlanDeleteDialog = nullptr;
    };
    const auto macro = [](const Check &check) {
        OptionsWindow::ExecEditorHook = [&check](QDialog *editor) {
            check(editor);
            return false;
        };
        optionsWindow->BuildPages();
        ASSERT_TRUE(optionsWindow->valMakro && optionsWindow->valMakro->OnNeuClick);
        optionsWindow->valMakro->OnNeuClick(nullptr);
        OptionsWindow::ExecEditorHook = nullptr;
    };
    struct Case {
        const char *name;
        std::function<void(const Check &)> open;
    };
    const Case cases[] = {
        {"week", fromMenu("mnuWochenuebersicht", [] { return weekOverviewWindow.data(); })},
        {"team calendar", fromMenu("mnuAbwesenheiten", [] { return absenceWindow.data(); })},
        {"planned activity", plan},
        {"eight timers", fromMenu("mnuTimers", [] { return eightTimersWindow.data(); })},
        {"time calculator", fromMenu("mnuZeitRechner", [] { return calculatorWindow.data(); })},
        {"window selector", picker(TPickerHub::Selector, [] { return selectorWindow.data(); })},
        {"task", reminderTasks},
        {"reminders", fromMenu("mnuAktivitaetenerinnerung", [] { return reminderWindow.data(); })},
        {"deleting planned", planDelete},
        {"program starter", picker(TPickerHub::ProgramStarter, [] { return programPicker.data(); })},
        {"macro starter", picker(TPickerHub::MacroStarter, [] { return macroPicker.data(); })},
        {"macro", macro},
        {"key files",
         [](const Check &check) {
             optionsWindow->btnCCKeyFilesClick(1);
             check(keyFilesDialog);
         }},
        {"volume settings",
         [](const Check &check) {
             optionsWindow->btnVCSettingsClick(1);
             check(veraCryptDialog);
         }},
        {"position files", fromMenu("mnuScreenFiles", [] { return positionFilesWindow.data(); })},
        {"transfer", fromMenu("mnuFtpClient", [] { return ftpClientWindow.data(); })},
        {"export", fromMenu("mnuExport", [] { return exportWindow.data(); })},
        {"speech", fromMenu("mnuEspeak", [] { return speechWindow.data(); })},
    };
    for (const Case &c : cases) {
        switchTo(LanguageEnglish);
        c.open([&c](QWidget *window) {
            QPointer<QWidget> w = window;
            ASSERT_TRUE(w) << c.name;
            // The check reads the window's texts (a dialog run by its hook and a picker
            // with an empty list are not on screen, their texts are there all the same).
            EXPECT_GT(windowtexts::ShownTexts(w).size(), 3) << c.name;
            for (const int offset : {LanguageGerman, LanguageEnglish}) {
                switchTo(offset);
                ASSERT_TRUE(w) << c.name;
                for (const QString &left : ProgramTextsOfTheOtherLanguage(w))
                    ADD_FAILURE() << c.name << (offset ? " in English: " : " in German: ")
                                  << left.toStdString();
            }
            if (w && !qobject_cast<QDialog *>(w.data()))
                w->close();
        });
    }
}

} // namespace
