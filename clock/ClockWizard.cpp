// The clock window's side of the settings wizard: opening it, and at each step opening the
// page or window that the step explains, after finishing what the step before left open.

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include "activities/ActivitiesWindow.h"
#include "activities/DefinitionTreeView.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockRemote.h"
#include "clock/ClockWindow.h"
#include "clock/SetupWizard.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Delay.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/TestHooks.h"
#include "foundation/TestRecord.h"
#include "foundation/WindowFitCheck.h"
#include "foundation/WindowFrame.h"
#include "foundation/WindowTextCheck.h"
#include "protocol/AccountsPage.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsWindow.h"

namespace
{

// A page of the protocol or the activities window is left by its save-and-close button
// when that is enabled (there is something to save), else by its close button.
void closePage(QWidget *window, const char *saveClose, const char *close)
{
    if (window && window->isVisible() && !PressEnabledButton(window, saveClose))
        PressEnabledButton(window, close);
}

void closeOvertimePage()
{
    closePage(protocolWindow, "btnSaveCloseUeberzeit", "btnCloseUeberzeit");
}

void closeDefinitionsPage()
{
    closePage(activitiesWindow, "btnSaveCloseDef", "btnCloseDef");
}

void pressOptionsOK()
{
    if (optionsWindow)
        optionsWindow->btnOKClick();
}

// For the session tests: every control the user can reach in the windows a step shows, with
// its X window and its visible part relative to the window's client area, so that a test can
// tell from the outside whether the wizard, the clock or the client bar lies over one.
void recordStepControls()
{
    if (TestHookVariable("TYM_TEST_EVENT_LOG").isEmpty())
        return;
    windowfit::SettleLayouts();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == setupWizard || !TWindowFrame::of(w) || !w->isVisible() || w->isMinimized())
            continue;
        for (const QWidget *c : w->findChildren<QWidget *>()) {
            if (!(c->focusPolicy() & Qt::TabFocus) || !c->isVisible() || !c->isEnabled())
                continue;
            const QRect seen = c->visibleRegion().boundingRect();
            if (seen.isEmpty())
                continue;
            const QPoint at = c->mapTo(w, seen.topLeft());
            AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("wizard control"),
                             QStringLiteral("%1 %2 %3 %4 %5 %6")
                                 .arg(w->winId())
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(seen.width())
                                 .arg(seen.height())
                                 .arg(c->objectName().isEmpty() ? QLatin1String(c->metaObject()->className())
                                                                : c->objectName()));
        }
    }
}

// For the session tests: the field step talks about, where the user finds it: its X window,
// the part of it that shows (relative to the window's client area), its whole size and its
// name. A field scrolled away, cut by its page or hidden shows less than its whole size.
void recordStepField(const QWidget *field, int step)
{
    if (TestHookVariable("TYM_TEST_EVENT_LOG").isEmpty() || !field)
        return;
    windowfit::SettleLayouts();
    const QWidget *window = field->window();
    const QRect seen = field->isVisible() ? field->visibleRegion().boundingRect() : QRect();
    const QPoint at = field->mapTo(window, seen.topLeft());
    // The X window that shows now: the clock's is made anew after its first show, and the
    // widget keeps the id of the first one.
    const WId id = window->windowHandle() ? window->windowHandle()->winId() : window->winId();
    // A list higher than the room left shows its first rows, the rest by scrolling it: for a
    // list, where the part that shows starts within it.
    const QString list = qobject_cast<const QAbstractScrollArea *>(field)
                             ? QStringLiteral(" list %1").arg(seen.top())
                             : QString();
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("wizard field"),
                     QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                         .arg(step)
                         .arg(id)
                         .arg(at.x())
                         .arg(at.y())
                         .arg(seen.width())
                         .arg(seen.height())
                         .arg(field->width())
                         .arg(field->height())
                         .arg(field->objectName()) +
                         list);
}

} // namespace

void ClockWindow::OpenWizard(bool firstRun)
{
    if (Terminating)
        return;
    if (!setupWizard) {
        auto *wizard = new SetupWizard;
        wizard->SetFirstRun(firstRun);
        wizard->OnStep = [this](QObject *sender, int step) { WizardShowStep(sender, step); };
        wizard->OnFinished = [this](QObject *sender) { WizardFinished(sender); };
        // The field again once its window has its new size and has scrolled.
        wizard->OnControlShown = [this] {
            if (m_wizardField)
                recordStepField(m_wizardField, m_wizardFieldStep);
        };
        if (firstRun && Portable)
            renewPortableUserId();
    }
    setupWizard->setWindowState(setupWizard->windowState() & ~Qt::WindowMinimized);
    setupWizard->show();
    setupWizard->raise();
    setupWizard->activateWindow();
}

void ClockWindow::renewPortableUserId()
{
    // A portable copy carried to another computer gets an identity of its own there: the
    // main parameter file beside the program and the settings file must name the same PC.
    MainParameterFile main = OpenMainIni();
    TMemIniFile ini(UserIniFile);
    const QString mainId = main.ReadString(UserSection, QStringLiteral("PC-ID"), QString());
    const QString userId = ini.ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("PC-ID"), QString());
    if (!mainId.isEmpty() && mainId == userId)
        return;
    UserId = MakeIdFromText(UserSection + DriveSerialNumber +
                            FormatDateTime(QStringLiteral("c"), FromQDateTime(QDateTime::currentDateTime())));
    if (optionsWindow) {
        SettingsStore &s = optionsWindow->Settings();
        s.setBool(QStringLiteral("cbxUserIdSource"), true);
        s.setBool(QStringLiteral("rbtnOwnSourceId"), true);
        s.setText(QStringLiteral("edtUserId"), UserId);
        s.setText(QStringLiteral("edtPcId"), UserId);
    }
    main.WriteString(UserSection, QStringLiteral("PC-ID"), UserId);
    if (!m_settingsUnreadable && ini.errorString().isEmpty()) {
        ini.WriteString(QStringLiteral("Hauptfenster"), QStringLiteral("PC-ID"), UserId);
        ini.UpdateFile();
    }
}

void ClockWindow::WizardShowStep(QObject *sender, int step)
{
    QPointer<SetupWizard> wizard = qobject_cast<SetupWizard *>(sender);
    if (!wizard || Terminating)
        return;
    // Session tests follow the steps.
    struct Done {
        ClockWindow *clock;
        int step;
        // The field the step's text talks about.
        QPointer<QWidget> field;
        ~Done()
        {
            clock->m_wizardField = field;
            clock->m_wizardFieldStep = step;
            windowtexts::RecordFaultsOfShownWindows();
            recordStepControls();
            if (setupWizard)
                setupWizard->KeepControlInView(field);
            recordStepField(field, step);
            AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("wizard"), QString::number(step));
        }
    } done{this, step, nullptr};
    // Every wait below lets other work run: the wizard may be gone after it.
    const auto wait = [&wizard](int ms) {
        Delay(ms);
        return wizard && !Terminating;
    };
    QWidget *highlight = nullptr;
    switch (step) {
    case 0:
        pressOptionsOK();
        break;
    case 1:
        if (optionsWindow) {
            optionsWindow->ShowWorkingTimesPage();
            done.field = optionsWindow->focusWidget();
        }
        highlight = optionsWindow;
        break;
    case 2:
        if (optionsWindow) {
            optionsWindow->ShowBreakRulePage(wizard->IsFirstVisit(2));
            done.field = optionsWindow->focusWidget();
        }
        highlight = optionsWindow;
        break;
    case 3:
        if (optionsWindow) {
            optionsWindow->ShowStartOffsetSetting();
            done.field = optionsWindow->focusWidget();
        }
        highlight = optionsWindow;
        break;
    case 4:
        if (holidayWindow) {
            holidayWindow->close();
            if (!wait(500))
                return;
        }
        if (optionsWindow) {
            optionsWindow->ShowEndOffsetSetting();
            done.field = optionsWindow->focusWidget();
        }
        highlight = optionsWindow;
        break;
    case 5: {
        pressOptionsOK();
        closeOvertimePage();
        if (!wait(500))
            return;
        HolidayWindow *holidays = ShowHolidayWindow();
        holidays->SelectPage(holidays->tabFeiertage);
        wizard->HighlightForm(holidays);
        done.field = holidays->cbbCountry;
        wakeHousekeeping();
        // The country list drops down once, in the wizard of the first start.
        if (wizard->IsFirstVisit(5))
            holidays->cbbCountry->showPopup();
        return;
    }
    case 6:
        if (protocolWindow && protocolWindow->isVisible())
            PressEnabledButton(protocolWindow, "btnSaveAktJahr");
        if (holidayWindow)
            holidayWindow->close();
        closeDefinitionsPage();
        if (!wait(500))
            return;
        if (!protocolWindow)
            break;
        protocolWindow->SelectPage(protocolWindow->tabListen);
        protocolWindow->SelectListPage(protocolWindow->Accounts()->tabUeberzeit);
        if (AccountsPage *accounts = protocolWindow->Accounts();
            wizard->IsFirstVisit(6) && accounts->cbbJahrUeberzeit->count() > 0) {
            // The latest year; its account is built as a change of the year builds it.
            QComboBox *years = accounts->cbbJahrUeberzeit;
            if (years->currentIndex() != years->count() - 1) {
                years->setCurrentIndex(years->count() - 1);
            } else {
                accounts->RebuildOvertimeMonthList();
                accounts->BuildOvertimeAccount(true);
            }
        }
        PressEnabledButton(protocolWindow, "btnAktualisierenUeberzeit");
        protocolWindow->Accounts()->edtStartwertUeberzeit->setFocus(Qt::OtherFocusReason);
        done.field = protocolWindow->Accounts()->edtStartwertUeberzeit;
        highlight = protocolWindow;
        break;
    case 7:
        closeOvertimePage();
        if (!wait(500))
            return;
        pressOptionsOK();
        if (wizard->IsFirstVisit(7) && activitiesWindow &&
            !QFileInfo::exists(ActivitiesWindow::DefinitionsFileName()) &&
            !activitiesWindow->CreateDefaultDefinitions())
            QApplication::beep();
        if (activitiesWindow) {
            activitiesWindow->SelectPage(activitiesWindow->tabDefinitionen);
            done.field = activitiesWindow->tvwAktivitaeten;
        }
        highlight = activitiesWindow;
        break;
    case 8:
        closeDefinitionsPage();
        mnuWiederherstellenClick(true);
        if (mnuZeiten->isChecked())
            toggleInfos(mnuZeiten, panZeiten);
        if (optionsWindow) {
            optionsWindow->ShowClientStartSetting();
            done.field = optionsWindow->findChild<QWidget *>(QStringLiteral("cbxClientStart"));
        }
        if (!wait(200))
            return;
        wizard->btnWeiter->setEnabled(true);
        wizard->btnZurueck->setEnabled(true);
        wizard->HighlightForm(this);
        wakeHousekeeping();
        if (!wait(300))
            return;
        show();
        // The activity menu shows what the step explains.
        ActivityMenus->popupAkt->popup(frameGeometry().topLeft() + QPoint(100, 10));
        return;
    case 9:
        pressOptionsOK();
        if (!wait(500))
            return;
        mnuWiederherstellenClick(true);
        if (!mnuZeiten->isChecked())
            toggleInfos(mnuZeiten, panZeiten);
        activateWindow();
        edtArbeitsbeginn->setFocus(Qt::OtherFocusReason);
        done.field = edtArbeitsbeginn;
        highlight = this;
        break;
    case 10:
        if (mnuZeiten->isChecked())
            toggleInfos(mnuZeiten, panZeiten);
        if (optionsWindow) {
            optionsWindow->ShowUpdatePage();
            done.field = optionsWindow->focusWidget();
        }
        highlight = optionsWindow;
        break;
    default:
        QApplication::beep();
        break;
    }
    if (highlight && wizard) {
        wizard->HighlightForm(highlight);
        wakeHousekeeping(); // the frame blinks with the 200 ms tick
    }
}
