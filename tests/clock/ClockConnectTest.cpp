// The clock connected to the desktop tools through the real start-up chain: the options' list
// panels are the lists the pickers, the macros and the remote commands read; a hotkey opens a
// picker filled from them and its choice is carried out; a saved list rebuilds its picker;
// the activity chooser asks and its choice is logged.

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "StartedClock.h"
#include "activities/ActivitiesWindow.h"
#include "activities/ActivityChooser.h"
#include "activities/ActivityNames.h"
#include "activities/AnalysisModel.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockRemote.h"
#include "clock/ClockWindow.h"
#include "clock/DesktopTools.h"
#include "clock/SetupWizard.h"
#include "exchange/DebugInfo.h"
#include "exchange/ExportWindow.h"
#include "exchange/FtpClientWindow.h"
#include "exchange/WebUpdate.h"
#include "foundation/Calendar.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/AbsenceWindow.h"
#include "settings/ListPages.h"
#include "settings/OptionsWindow.h"
#include "tests/common/RecordingOpener.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitUntil.h"
#include "tools/CalculatorWindow.h"
#include "tools/PickerHub.h"
#include "tools/Switcher.h"
#include "tools/SwitcherValues.h"
#include "tools/UserLists.h"

namespace
{

class ClockConnect : public ShownClock
{
protected:
    void SetUp() override
    {
        ShownClock::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(optionsWindow && optionsWindow->Lists());
    }
    static TUserListModel *list(TUserLists::List l) { return optionsWindow->Lists()->Model(l); }
};

} // namespace

// Every list is loaded from its file in the user folder (the password list only with a
// program password), also while the options window was never shown; the desktop tools read
// and change those rows, and the list pages show them once they are made.
TEST_F(ClockConnect, TheListsTheToolsReadAreTheListsThePagesShow)
{
    const struct {
        TUserLists::List list;
        const char *file, *page;
        TSwitcherValues *OptionsWindow::*panel;
    } lists[] = {
        {TUserLists::Programs, "Launcher.lst", "tabProgrammStarter", &OptionsWindow::valProgStarter},
        {TUserLists::Macros, "Macro.lst", "tabMakroStarter", &OptionsWindow::valMakro},
        {TUserLists::Queries, "Query.lst", "tabAbfragen", &OptionsWindow::valAbfrage},
        {TUserLists::TextBlocks, "TextBlock.lst", "tabTextbausteine", &OptionsWindow::valTextbaustein},
        {TUserLists::Clipboard, "Clipboard.lst", "tabClipboard", &OptionsWindow::valClipboard},
        {TUserLists::Passwords, "", "tabPasswortspeicher", &OptionsWindow::valPasswort},
    };
    for (const auto &l : lists)
        EXPECT_EQ(list(l.list)->FileName(), *l.file ? UserDir + QLatin1String(l.file) : QString())
            << l.page; // the password list: no program password

    // With the program password the list has its file, sealed: the password is not in it.
    optionsWindow->LoadUserLists(QStringLiteral("Geheimnis"));
    TUserListModel *passwords = list(TUserLists::Passwords);
    EXPECT_EQ(passwords->FileName(), UserDir + QStringLiteral("Passwords.lst"));
    passwords->AddEntryComplete(QStringLiteral("Post"), QStringLiteral("ann"), QString(),
                                QStringLiteral("Passwort-4711"), 1, false);
    ASSERT_TRUE(passwords->Save());
    EXPECT_FALSE(readFile(passwords->FileName()).contains("Passwort-4711"));
    EXPECT_EQ(UserLists().Row(TUserLists::Passwords, 0).Extra, QStringLiteral("Passwort-4711"));
    TUserList reread(UserListConfig(TUserListKind::Passwords));
    reread.FileName = passwords->FileName();
    reread.SetSecretPassword(QStringLiteral("Geheimnis"));
    ASSERT_EQ(reread.Load(), TUserList::LoadResult::Loaded);
    EXPECT_EQ(reread.GetExtra(0), QStringLiteral("Passwort-4711"));

    list(TUserLists::Macros)->AddEntryComplete(QStringLiteral("Gruß"), QStringLiteral("SHOW=ACTIVITIES"), QString(),
                                               QString(), 0, false);
    EXPECT_EQ(UserLists().RowCount(TUserLists::Macros), 1);
    EXPECT_EQ(UserLists().LookupContent(TUserLists::Macros, QStringLiteral("gruß")),
              QStringLiteral("SHOW=ACTIVITIES"));
    UserLists().AddEntry(TUserLists::Clipboard, QStringLiteral("eins"), QStringLiteral("eins"), true);
    EXPECT_EQ(list(TUserLists::Clipboard)->List().GetContent(0), QStringLiteral("eins"));
    ASSERT_TRUE(UserLists().Save(TUserLists::Clipboard));
    EXPECT_TRUE(QFile::exists(UserDir + QStringLiteral("Clipboard.lst")));

    // The pages, made now, show these lists on their own pages.
    optionsWindow->BuildPages();
    for (const auto &l : lists) {
        TSwitcherValues *panel = optionsWindow->*l.panel;
        ASSERT_TRUE(panel) << l.page;
        EXPECT_EQ(panel->Model(), list(l.list)) << l.page;
        auto *page = optionsWindow->findChild<QWidget *>(QLatin1String(l.page));
        ASSERT_TRUE(page) << l.page;
        EXPECT_TRUE(page->isAncestorOf(panel)) << l.page;
    }
    ASSERT_GT(optionsWindow->valPasswort->lstListe->topLevelItemCount(), 0);
    EXPECT_EQ(optionsWindow->valPasswort->lstListe->topLevelItem(0)->text(0), QStringLiteral("Post"));
    ASSERT_GT(optionsWindow->valClipboard->lstListe->topLevelItemCount(), 0);
    EXPECT_EQ(optionsWindow->valClipboard->lstListe->topLevelItem(0)->text(1), QStringLiteral("eins"));
}

// The macro hotkey opens the macro picker with the checked rows; its choice runs the macro
// (here: the activities window opens). Saving the list drops the picker, and the next
// hotkey shows the new rows.
TEST_F(ClockConnect, AHotkeyOpensThePickerAndItsChoiceRunsTheMacro)
{
    TUserListModel *macros = list(TUserLists::Macros);
    const std::pair<const char *, const char *> rows[] = {
        {"Aktivitäten", "SHOW=ACTIVITIES"}, {"Aus", "SHOW=TIMEKEEPING"}, {"Protokoll", "SHOW=TIMEKEEPING"}};
    for (const auto &[name, macro] : rows)
        macros->AddEntryComplete(QString::fromUtf8(name), QLatin1String(macro), QString(), QString(), 0, false);
    macros->SetChecked(1, false); // an unchecked row is offered nowhere
    ASSERT_TRUE(activitiesWindow);
    activitiesWindow->hide();

    TPickerHub *hub = clockWindow->DesktopTools()->Hub();
    ASSERT_TRUE(hub->HotkeyPressed(10004));
    ASSERT_TRUE(macroPicker);
    EXPECT_TRUE(macroPicker->isVisible());
    EXPECT_TRUE(macroPicker->IsFullMode());
    ASSERT_EQ(macroPicker->ItemCount(), 2);
    EXPECT_EQ(macroPicker->GetItemCaption(0), QStringLiteral("Aktivitäten"));
    EXPECT_EQ(macroPicker->GetItemCaption(1), QStringLiteral("Protokoll"));
    macroPicker->SelectItem(macroPicker->lstEins, 0);
    macroPicker->ClickOK();
    EXPECT_TRUE(waitUntil([] { return activitiesWindow && activitiesWindow->isVisible(); }, 10000));

    // A saved list drops its picker; the next use shows the list as it is now.
    QPointer<SelectorWindow> old = macroPicker.data();
    macros->SetChecked(1, true);
    ASSERT_TRUE(macros->Save());
    EXPECT_FALSE(macroPicker);
    ASSERT_TRUE(hub->HotkeyPressed(10004));
    ASSERT_TRUE(macroPicker);
    EXPECT_NE(macroPicker.data(), old.data());
    EXPECT_EQ(macroPicker->ItemCount(), 3);
    macroPicker->ClickCancel();
}

// MACRO= and STARTER= reach the user's lists: the macro runs, the program starts with its
// parameters as arguments.
TEST_F(ClockConnect, RemoteCommandsRunMacrosAndProgramsOfTheLists)
{
    ASSERT_TRUE(activitiesWindow);
    activitiesWindow->hide();
    list(TUserLists::Macros)->AddEntryComplete(QStringLiteral("Zeig"), QStringLiteral("SHOW=ACTIVITIES"), QString(),
                                               QString(), 0, false);
    clockWindow->QueueRemoteCommands({QStringLiteral("MACRO=zeig")}, false);
    EXPECT_TRUE(waitUntil([] { return activitiesWindow && activitiesWindow->isVisible(); }, 10000));

    const QString helper = UserDir + QStringLiteral("starter helper.sh"),
                  out = UserDir + QStringLiteral("args.txt");
    {
        QFile f(helper);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out + "'\n").toUtf8());
    }
    QFile::setPermissions(helper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    list(TUserLists::Programs)->AddEntryComplete(QStringLiteral("Helfer"), helper, QStringLiteral("\"a b\" c"),
                                                 QString(), 0, false);
    clockWindow->QueueRemoteCommands({QStringLiteral("STARTER=helfer"), QStringLiteral("STARTER= Helfer")},
                                     false);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(out).size() > 0; }, 15000));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a b\nc\n")); // only the exact name started it
}

// The remote analysis commands set the period of the analysis tab, run it and write its
// page; the activity menu's analysis item shows the tab.
TEST_F(ClockConnect, RemoteAnalysisCommandsRunTheAnalysisAndTheMenuShowsIt)
{
    ASSERT_TRUE(activitiesWindow);
    ActivitiesWindow *w = activitiesWindow;
    const TDateTime today = DateOf(FromQDateTime(QDateTime::currentDateTime()));
    const TDateTime first = FirstDayOfMonth(today);
    clockWindow->QueueRemoteCommands({QStringLiteral("ACTIVITIES=ANALYSE(THISMONTH)")}, false);
    ASSERT_TRUE(waitUntil([&] { return w->AnalysisTo == today; }, 10000));
    EXPECT_EQ(w->AnalysisFrom, first);
    EXPECT_EQ(w->AnalysisModel->columnCount(), int(today - first) + 6);

    RecordingOpener opener;
    platform::setDesktopOpener(&opener);
    clockWindow->QueueRemoteCommands({QStringLiteral("ACTIVITIES=ANALYSE(HTML)")}, false);
    const bool opened = waitUntil([&] { return !opener.opened.isEmpty(); }, 10000);
    platform::setDesktopOpener(nullptr);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opener.opened.value(0).endsWith(QStringLiteral("_U.html")));

    w->hide();
    clockWindow->ActivityMenus->mnuAktivitaetenAuswerten1->trigger();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pcntAktivitaeten->currentWidget(), w->tabAuswertung);
    // The planning and history items of both menus open their pages.
    clockWindow->ActivityMenus->mnuAktivitaetenPlanen2->trigger();
    EXPECT_EQ(w->pcntAktivitaeten->currentWidget(), w->tabPlanung);
    clockWindow->ActivityMenus->mnuAktivitaetenhistorie1->trigger();
    EXPECT_EQ(w->pcntAktivitaeten->currentWidget(), w->tabHistorie);
}

// The export window comes by remote command and from the activities window's Export
// button, there on its analysis page, and goes by remote command.
TEST_F(ClockConnect, TheExportWindowOpensByCommandAndFromTheAnalysis)
{
    clockWindow->QueueRemoteCommands({QStringLiteral("OPEN=EXPORT")}, false);
    ASSERT_TRUE(waitUntil([] { return exportWindow && exportWindow->isVisible(); }, 10000));
    clockWindow->QueueRemoteCommands({QStringLiteral("CLOSE=EXPORT")}, false);
    ASSERT_TRUE(waitUntil([] { return !exportWindow; }, 10000));

    ASSERT_TRUE(activitiesWindow);
    activitiesWindow->btnExport->click();
    ASSERT_TRUE(exportWindow);
    EXPECT_TRUE(exportWindow->isVisible());
    EXPECT_EQ(exportWindow->pcntAktivitaeten->currentWidget(), exportWindow->tabExporteinstellungen);
    EXPECT_EQ(exportWindow->pcntExport->currentWidget(), exportWindow->tabAktivitaeten);
    exportWindow->close();
}

// The calculator comes from the tools menu and by OPEN= and SHOW=, one window at a time,
// and CLOSE= frees it.
TEST_F(ClockConnect, TheCalculatorOpensFromTheMenuAndByCommandAndCloses)
{
    QAction *item = clockWindow->findChild<QAction *>(QStringLiteral("mnuZeitRechner"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), text(8258));
    clockWindow->QueueRemoteCommands({QStringLiteral("OPEN=CALCULATOR")}, false);
    ASSERT_TRUE(waitUntil([] { return calculatorWindow && calculatorWindow->isVisible(); }, 10000));
    QPointer<CalculatorWindow> first = calculatorWindow;
    item->trigger();
    EXPECT_EQ(calculatorWindow, first);
    clockWindow->QueueRemoteCommands({QStringLiteral("CLOSE=CALCULATOR")}, false);
    ASSERT_TRUE(waitUntil([] { return !calculatorWindow; }, 10000));
    clockWindow->QueueRemoteCommands({QStringLiteral("SHOW=CALCULATOR")}, false);
    ASSERT_TRUE(waitUntil([] { return calculatorWindow && calculatorWindow->isVisible(); }, 10000));
    calculatorWindow->btnCloseClick();
    EXPECT_TRUE(waitUntil([] { return !calculatorWindow; }, 10000));
}

// Switching recording on asks with the real chooser; its choice names the pending record,
// with the remark, and the log file holds it.
TEST_F(ClockConnect, TheChooserAsksAndItsChoiceIsLogged)
{
    ASSERT_TRUE(activitiesWindow);
    if (ActivityRecording)
        clockWindow->ActivityMenus->mnuAktivitaetenErfassenClick();
    clockWindow->ActivityMenus->mnuAktivitaetenErfassenClick();
    ASSERT_TRUE(ActivityRecording);
    ASSERT_TRUE(activityChooser);
    EXPECT_TRUE(activityChooser->isVisible());
    ASSERT_EQ(activityChooser->lbxAktivitaeten->count(), ActivityNames.size());
    ASSERT_GT(ActivityNames.size(), 1);
    const QString chosen = ActivityNames.at(1);

    activityChooser->lbxAktivitaeten->setCurrentRow(1);
    activityChooser->edtRemark->setText(QStringLiteral("Besprechung über Öfen"));
    activityChooser->btnOKClick();
    EXPECT_TRUE(waitUntil([] { return !activityChooser || !activityChooser->isVisible(); }, 5000));
    EXPECT_EQ(activitiesWindow->GetCurrentActivity(), chosen);
    EXPECT_EQ(clockWindow->ActivityMenus->CurrentActivity, chosen);

    QFile log(UserDir + QStringLiteral("Aktivitäten.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = cp1252::decode(log.readAll());
    EXPECT_TRUE(text.contains(chosen + u'\t')) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Besprechung über Öfen"))) << text.toStdString();
}

namespace
{

// OPEN=, SHOW= and CLOSE= reach the team calendar; commands for windows the program does not
// have yet change nothing, and CLOSE=ALL leaves the program running.
TEST_F(ClockConnect, RemoteCommandsOpenAndCloseTheTeamCalendarDiagnosticsUpdateAndFtpWindows)
{
    clockWindow->QueueRemoteCommands({QStringLiteral("show=absences")}, false);
    ASSERT_TRUE(waitUntil([] { return absenceWindow && absenceWindow->isVisible(); }, 30000));
    EXPECT_EQ(absenceWindow->CurrentPage(), AbsenceWindow::TeamPage);
    clockWindow->QueueRemoteCommands({QStringLiteral("CLOSE=ABSENCES")}, false);
    EXPECT_TRUE(waitUntil([] { return !absenceWindow; }, 30000)) << "closed and freed";

    // The first start's wizard is a window the program has; it goes first.
    clockWindow->QueueRemoteCommands({QStringLiteral("CLOSE=WIZARD")}, false);
    ASSERT_TRUE(waitUntil([] { return !setupWizard; }, 30000));

    const auto visibleWindows = [] {
        QStringList names;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                names << w->objectName();
        names.sort();
        return names;
    };
    const QStringList before = visibleWindows();
    const int topLevels = QApplication::topLevelWidgets().size();
    const auto idle = [] { return clockWindow->Remote()->Runner().idle(); };
    clockWindow->QueueRemoteCommands({QStringLiteral("OPEN=VARIABLES"), QStringLiteral("OPEN=FTP-CLIENT"),
                                      QStringLiteral("CLOSE=FTP-CLIENT"), QStringLiteral("OPEN=UPDATE")},
                                     false);
    ASSERT_TRUE(waitUntil(idle, 30000));
    EXPECT_TRUE(debugInfoWindow && debugInfoWindow->isVisible());
    EXPECT_TRUE(updateWindow && updateWindow->isVisible());
    // The FTP window opened and closed again, and freed itself.
    EXPECT_TRUE(waitUntil([] { return ftpClientWindow.isNull(); }, 10000));
    clockWindow->QueueRemoteCommands({QStringLiteral("CLOSE=ALL")}, false);
    ASSERT_TRUE(waitUntil(idle, 30000));
    EXPECT_TRUE(waitUntil([] { return !debugInfoWindow && !updateWindow; }, 30000)) << "closed and freed";
    EXPECT_EQ(visibleWindows(), before);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), topLevels);
    EXPECT_TRUE(clockWindow && clockWindow->isVisible());
}

} // namespace
