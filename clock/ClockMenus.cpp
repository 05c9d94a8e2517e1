// The clock window's two pop-up menus as they open, and the tool commands that start the
// other programs of the suite, the manual, the download pages and the problem report.

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QMenu>

#include "clock/ActivityMenus.h"
#include "clock/ClockWindow.h"
#include "clock/ProblemReport.h"
#include "clock/ToolMenus.h"
#include "exchange/AboutBoxDlg.h"
#include "exchange/GetInfoFile.h"
#include "foundation/Format.h"
#include "foundation/Locations.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{
// The item is one the user left on in the options' menu tree.
bool leftOn(const QAction *a)
{
    return a->property("helpContext").toInt() == 0;
}

QAction *newItem(QMenu *menu, QAction *before, const char *name, int tag)
{
    auto *a = new QAction(menu);
    a->setObjectName(QLatin1String(name));
    setTag(a, tag);
    menu->insertAction(before, a);
    return a;
}
} // namespace

void ClockWindow::buildToolItems()
{
    QAction *before = mnuLanguage->menuAction();
    connect(newItem(popupTray, before, "mnuClientStarten", 8352), &QAction::triggered, this,
            [this] { mnuClientStartenClick(); });
    connect(newItem(popupTray, before, "mnuStoppuhr", 8353), &QAction::triggered, this,
            [this] { mnuStoppuhrClick(); });
    mnuDownloadSeite = new QMenu(popupTray);
    mnuDownloadSeite->setObjectName(QStringLiteral("mnuDownloadSeite"));
    setTag(mnuDownloadSeite->menuAction(), 8356);
    popupTray->insertMenu(before, mnuDownloadSeite);
    connect(newItem(popupTray, before, "mnuHandbuch", 8354), &QAction::triggered, this,
            [this] { mnuHandbuchClick(); });
    connect(newItem(popupTray, before, "mnuProblemMelden", 8355), &QAction::triggered, this,
            [this] { mnuProblemMeldenClick(); });
    popupTray->insertSeparator(before);
    connect(popupTray, &QMenu::aboutToShow, this, &ClockWindow::popupTrayPopup);
    connect(ActivityMenus->popupAkt, &QMenu::aboutToShow, this, &ClockWindow::popupAktPopup);
}

void ClockWindow::popupTrayPopup()
{
    ActivityMenus->UpdateActivityMenus();
    // The programs beside tymclock are offered only where they are installed.
    const std::pair<const char *, bool> present[] = {
        {"mnuClientStarten", !toolmenus::ClientProgram(ExeDir).isEmpty()},
        {"mnuStoppuhr", !toolmenus::StopwatchProgram(ExeDir).isEmpty()},
        {"mnuHandbuch", !toolmenus::ManualFile(ExeDir).isEmpty()},
        {"mnuEspeak", optionsWindow && optionsWindow->EspeakAvailable},
    };
    for (const auto &[name, there] : present)
        if (QAction *a = popupTray->findChild<QAction *>(QLatin1String(name)))
            a->setVisible(there && leftOn(a));

    // The download pages as the settings name them; none: no sub-menu.
    mnuDownloadSeite->clear();
    const MainParameterFile main = OpenMainIni();
    for (const toolmenus::DownloadPage &page : toolmenus::DownloadPages(main)) {
        QAction *a = mnuDownloadSeite->addAction(page.caption);
        const int number = page.number;
        connect(a, &QAction::triggered, this, [this, number] { OpenDownloadPage(number); });
    }
    QAction *pages = mnuDownloadSeite->menuAction();
    pages->setVisible(!mnuDownloadSeite->isEmpty() && leftOn(pages));
    // A menu of the clock that opens counts as the clock activated.
    UpdateActivationStatus(3);
}

void ClockWindow::popupAktPopup()
{
    ActivityMenus->UpdateActivityMenus();
    QMenu *akt = ActivityMenus->popupAkt;
    const bool pastClosing = m_day.workDayRunning() && ClosingTime <= m_day.tickNow();
    const toolmenus::ModeCaptions c = toolmenus::CaptionsByClosing(pastClosing);
    const std::pair<const char *, int> captions[] = {
        {"mnuTagRestzeit", c.day}, {"mnuWocheRestzeit", c.week}, {"mnuFeierabend", c.closing}};
    for (const auto &[name, id] : captions)
        if (QAction *a = akt->findChild<QAction *>(QLatin1String(name))) {
            setTag(a, id);
            a->setText(text(id));
        }
    // A mode the clock cannot show now (switched off, no timer running, no battery) is
    // offered disabled; the time can always be shown.
    const DisplayAvailability availability = displayAvailability();
    for (QAction *a : akt->actions()) {
        const QVariant mode = a->property("displayMode");
        if (mode.isValid())
            a->setEnabled(DisplayModeAvailable(mode.toInt(), availability));
    }
    UpdateActivationStatus(3);
}

void ClockWindow::mnuClientStartenClick()
{
    const QString client = toolmenus::ClientProgram(ExeDir);
    if (client.isEmpty())
        return;
    TStartShellExecute::Create(client, toolmenus::ClientArguments(UserDir, UserIniFile), ExeDir);
    StartedFromMenu = true;
}

void ClockWindow::mnuStoppuhrClick()
{
    const QString watch = toolmenus::StopwatchProgram(ExeDir);
    if (!watch.isEmpty())
        TStartShellExecute::Create(watch, toolmenus::StopwatchArguments(Portable), ExeDir);
}

void ClockWindow::mnuHandbuchClick()
{
    const QString manual = toolmenus::ManualFile(ExeDir);
    if (!manual.isEmpty())
        TStartShellExecute::Create(manual, {}, ExeDir);
}

void ClockWindow::OpenDownloadPage(int number)
{
    const MainParameterFile main = OpenMainIni();
    for (const toolmenus::DownloadPage &page : toolmenus::DownloadPages(main))
        if (page.number == number)
            TStartShellExecute::Create(page.address, {}, QString());
}

void ClockWindow::mnuProblemMeldenClick()
{
    const MainParameterFile main = OpenMainIni();
    const QString support = toolmenus::SupportAddress(main);
    if (!platform::desktopOpener().hasHandlerFor(QStringLiteral("mailto"))) {
        // Without a mail program the report would go nowhere, unseen: the user writes from
        // wherever they write mail, to the address now in the clipboard.
        if (support.isEmpty()) {
            QueuedMessages::Create(text(8978), text(1224), MB_OK | MB_ICONINFORMATION);
        } else {
            QGuiApplication::clipboard()->setText(support);
            QueuedMessages::Create(Format(text(8979), {support}), text(1224), MB_OK | MB_ICONINFORMATION);
        }
    } else {
        const QString subject =
            text(1224) + QStringLiteral(": tymclock ") + AboutVersionLine(ProgramVersion, ProgramBuildTime());
        TStartShellExecute::Create(ProblemReportAddress(support, subject, text(1225)), {}, QString());
    }
    // A known problem and its workaround, when the makers posted one for today.
    if (!infoFileWindow)
        infoFileWindow = new InfoFileWindow;
    infoFileWindow->show();
    infoFileWindow->SearchInfoFile(2, QDate::currentDate() > QDate(2017, 4, 30));
}

// The about box takes its place in the window selector's list while it shows.
void ClockWindow::hookAboutBox(TAboutBoxDlg &about)
{
    about.OnShow = [](QObject *) {
        if (selectorWindow)
            selectorWindow->RegisterWindow(1380);
    };
    about.OnHide = [](QObject *) {
        if (selectorWindow)
            selectorWindow->UnregisterWindow(1380);
    };
    about.OnActivate = [](QObject *) {
        if (selectorWindow)
            selectorWindow->MoveWindowToTop(1380);
    };
}
