// How the clock window looks: the shared font, the place on top, the options' display
// settings and display modes, the direction the info panel grows, and the language.

#include "clock/ClockWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "activities/ActivitiesWindow.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockPanel.h"
#include "clock/ClockWindowParts.h"
#include "clock/DisplaySettings.h"
#include "clock/LanguageSwitch.h"
#include "clock/SplashScreen.h"
#include "exchange/FtpClientWindow.h"
#include "foundation/AppFont.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "foundation/WindowTextCheck.h"
#include "platform/Desktop.h"
#include "platform/Monitors.h"
#include "protocol/ProtocolWindow.h"
#include "settings/ClockColours.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"

using namespace clockwindow;

void ClockWindow::SelectDisplayMode(int mode)
{
    DisplayMode = mode;
    panUhr->setText(clockText());
}

void ClockWindow::mnuSpracheClick(QAction *item)
{
    if (Stage.value() <= 6 || !item)
        return;
    // An analysis on its worker makes its texts in the language it started in.
    if (activitiesWindow)
        activitiesWindow->WaitForAnalysisWorker();
    if (item->objectName() == QLatin1String("mnuDeutsch"))
        LanguageOffset = LanguageGerman;
    else if (item->objectName() == QLatin1String("mnuEnglish"))
        LanguageOffset = LanguageEnglish;
    else
        return;
    item->setChecked(true);
    SwitchLanguage();
    MainParameterFile main = OpenMainIni();
    SaveLanguage(main, UserSection, LanguageOffset,
                 optionsWindow && optionsWindow->Settings().boolValue(QStringLiteral("cbxUSBstick")));
}

void ClockWindow::SwitchLanguage()
{
    TLanguageSwitch sw;
    sw.TranslateWindows = [] {
        TranslateAllForms();
        if (SplashScreen && SplashScreen->isVisible())
            SplashScreen->SetCaptions();
    };
    sw.ReloadWindowTexts = [] { ReloadOpenWindowTexts(); };
    sw.SetProgramTitle = [this] {
        ProgramTitle = windowTitle();
        QApplication::setApplicationName(ProgramTitle);
    };
    sw.CurrentActivity = [this] { return ActivityMenus->CurrentActivity; };
    sw.SetCurrentActivity = [this](const QString &name) { ActivityMenus->RenameCurrentActivity(name); };
    sw.RebuildActivityMenus = [this] {
        ActivityMenusDirty = true;
        // The menus, and the activity label, which may say "no activity recording".
        ActivityMenus->Housekeeping();
    };
    sw.Switch(Stage.value() > 6);
    windowtexts::RecordFaultsOfShownWindows();
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("language"), QString::number(LanguageOffset));
}

void ClockWindow::SetAppFont(QObject *)
{
    if (!optionsWindow)
        return;
    const SettingsStore &s = optionsWindow->Settings();
    const QString name = s.textValue(QStringLiteral("edtSchriftartAktuell")).trimmed();
    const int size = s.textValue(QStringLiteral("edtSchriftartGroesse")).trimmed().toInt();
    if (name.isEmpty() || size < 6 || size > 18)
        return;
    QFont f = AppFont;
    f.setFamily(name);
    f.setPointSize(size);
    AppFont = f;
    FontName = name;
    FontSize = size;
    if (font() != f)
        setFont(f);
    // The time is painted in a larger bold font of its own, which a new interface font does
    // not reach by itself; the window then takes the size the new font needs, smaller too.
    QFont big = f;
    big.setPointSize(f.pointSize() + 5);
    big.setBold(true);
    if (panUhr->font() != big) {
        panUhr->setFont(big);
        for (QLayout *l : {panContainer->layout(), layout()})
            if (l) {
                l->invalidate();
                l->activate();
            }
        adjustSize();
    }
    // The options dialog shows the font in use and sizes its own headers from it.
    optionsWindow->ApplyFont(f);
    // The client reads the font itself; it is told at once.
    QueueClientItem(QStringLiteral("2SetFont"));
    SendNextItem();
    // Every other window made with the shared frame; each takes the font only when it
    // differs from its own.
    for (QWidget *w : windowsByName())
        if (w != this && TWindowFrame::of(w) && w->font() != f) {
            w->setFont(f);
            AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("font"), w->objectName());
        }
}

void ClockWindow::NormalizeStayOnTop(QObject *)
{
    if (Terminating || !isVisible())
        return;
    platform::SetWindowTopMost(this, true);
}

void ClockWindow::ApplyDisplaySettings(QObject *)
{
    // The protocol takes the new plans, break rule, run-on and duration format at once.
    updateProtocolOptions();
    if (!optionsWindow)
        return;
    const SettingsStore &s = optionsWindow->Settings();

    // Transparency, where the desktop can show it.
    platform::SetTransparency(this, qRound(s.floatValue(QStringLiteral("edtTransparenz"))),
                              platform::OpacityRounding::Round);

    // The protocol in view shows today (and its colours and counters) as now applied.
    if (protocolWindow && protocolWindow->isVisible()) {
        protocolWindow->MarkTodayInYearGrid(TodayYear, TodayMonth, TodayDay);
        protocolWindow->FormActivate();
    }

    GrowUpwards(s.boolValue(QStringLiteral("cbxUhrNachOben")));

    // The menu items the user switched off in the menu tree, once per change of the tree.
    menutrees::Marks &marks = optionsWindow->TreeMarks();
    if (marks.menuChanged) {
        marks.menuChanged = false;
        for (int i = 0; i < menutrees::MenuNodeCount; ++i) {
            const bool on = marks.menu[size_t(i)];
            for (const QString &name : displaysettings::MenuItemsOf(menutrees::MenuNodes[i].number))
                for (QObject *o : findChildren<QObject *>(name)) {
                    QAction *a = qobject_cast<QAction *>(o);
                    if (auto *m = qobject_cast<QMenu *>(o))
                        a = m->menuAction();
                    if (!a)
                        continue;
                    a->setVisible(on);
                    a->setProperty("helpContext", displaysettings::HelpContextFor(on));
                }
        }
    }

    // The display modes: a mode switched off moves the clock on when it shows that mode.
    if (marks.timesChanged) {
        marks.timesChanged = false;
        if (Stage.value() > 6 && displaysettings::ShownModeSwitchedOff(DisplayMode, DisplayModesOn()))
            btnSwitchClick();
    }
    // The FTP window names the next automatic download while absences go out by FTP.
    if (ftpClientWindow && s.boolValue(QStringLiteral("cbxPublishAbsence")) &&
        s.boolValue(QStringLiteral("cbxPublishFtp")))
        ftpClientWindow->lblInfoText->setText(
            Format(text(4014), {FormatDateTime(QStringLiteral("c"), NextAbsenceSync)}));
    // (Minimising reads cbxMinimizeToTry each time, so the tray follows it at once.)
    SendClientSettings();
}

displaysettings::DisplayModesOn ClockWindow::DisplayModesOn() const
{
    static_assert(std::tuple_size_v<displaysettings::DisplayModesOn> == menutrees::TimesNodeCount);
    if (optionsWindow)
        return optionsWindow->TreeMarks().times;
    displaysettings::DisplayModesOn on;
    on.fill(true);
    return on;
}

void ClockWindow::GrowUpwards(bool up)
{
    auto *col = static_cast<QVBoxLayout *>(panContainer->layout());
    const bool clockOnTop = col->indexOf(panUhr) < col->indexOf(panInfos);
    if (up != clockOnTop)
        return; // already as wanted
    // The info panel goes above the clock (or back below it); the window moves so the clock
    // stays where it is on the screen.
    const int infoHeight = panInfos->isHidden() ? 0 : panInfos->height();
    col->removeWidget(panInfos);
    col->insertWidget(up ? 0 : col->count(), panInfos);
    // Back down by what growing moved the window, unless the info panel changed since.
    const int lastShift = m_growShift && m_growShift->second == infoHeight ? m_growShift->first : -infoHeight;
    int shift = 0;
    const int top =
        displaysettings::GrowTop(geometry(), infoHeight, up, lastShift, platform::screenArea(this), shift);
    m_growShift = up ? std::optional<std::pair<int, int>>({shift, infoHeight}) : std::nullopt;
    move(x(), top);
}

void ClockWindow::ApplyAppearance(QObject *)
{
    if (!optionsWindow)
        return;
    clockcolours::ShowOuterBevel(
        panUhr, clockcolours::OuterBevel(optionsWindow->Settings().intValue(QStringLiteral("grpAussen"))));
}
