#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include "../common/TestFiles.h"
#include "StartedClock.h"

#include "activities/ActivityNames.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockBehaviour.h"
#include "clock/ClockPanel.h"
#include "clock/ClockWindow.h"
#include "clock/DisplaySettings.h"
#include "clock/StartupChain.h"
#include "exchange/DebugInfo.h"
#include "exchange/FtpClientWindow.h"
#include "foundation/AppFont.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/Desktop.h"
#include "platform/MonitorGeometry.h"
#include "platform/Monitors.h"
#include "protocol/AbsenceFile.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/CurrentMonthPage.h"
#include "protocol/CurrentYearPage.h"
#include "protocol/DayKindYear.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearOverviewPage.h"
#include "reminders/IntervalCalc.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/Timers.h"
#include "settings/MenuTrees.h"
#include "settings/OptionsWindow.h"
#include "tests/common/WaitFor.h"

using namespace displaysettings;

namespace
{

TEST(DisplaySettings, TheClockButtonSkipsModesThatAreOffOrUnavailable)
{
    DisplayModesOn all;
    all.fill(true);
    DisplayModesOn none{};
    DisplayModesOn noTimeLeft = all;
    noTimeLeft[0] = false;
    struct Case {
        int current;
        DisplayModesOn on;
        bool miniTimer, battery;
        int next;
    } const cases[] = {
        {0, all, false, false, 1},        {1, all, false, false, 2}, {5, all, false, true, 7},
        {5, all, false, false, 8},        {5, all, true, false, 6},  {8, all, true, true, 0},
        {0, noTimeLeft, false, false, 2}, {3, none, true, true, 0},  {0, none, true, true, 0},
        {42, all, false, false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextDisplayMode(c.current, c.on, c.miniTimer, c.battery), c.next) << c.current;
    EXPECT_TRUE(ShownModeSwitchedOff(1, noTimeLeft));
    EXPECT_FALSE(ShownModeSwitchedOff(2, noTimeLeft));
    EXPECT_FALSE(ShownModeSwitchedOff(0, none)); // the clock itself is always there

    EXPECT_EQ(MenuItemsOf(4), QStringList({"mnuAktivitaet1", "mnuAktivitaet2"}));
    EXPECT_EQ(MenuItemsOf(34), QStringList({"mnuHandbuch"}));
    EXPECT_TRUE(MenuItemsOf(0).isEmpty());
    EXPECT_TRUE(MenuItemsOf(35).isEmpty());
    EXPECT_TRUE(MenuItemsOf(-1).isEmpty());
}

TEST(DisplaySettings, GrowingUpStaysOnTheScreenAndBackReturnsToThePlace)
{
    const QRect area(0, 0, 1000, 800);
    int shift = 0;
    // In the middle: up by the info panel's height, and back.
    EXPECT_EQ(GrowTop(QRect(100, 300, 200, 120), 60, true, 0, area, shift), 240);
    EXPECT_EQ(shift, -60);
    EXPECT_EQ(GrowTop(QRect(100, 240, 200, 120), 60, false, shift, area, shift), 300);
    // At the top edge: it cannot go up, and so does not come down either.
    EXPECT_EQ(GrowTop(QRect(100, 20, 200, 120), 60, true, 0, area, shift), 0);
    EXPECT_EQ(shift, -20);
    EXPECT_EQ(GrowTop(QRect(100, 0, 200, 120), 60, false, shift, area, shift), 20);
    // Back down never leaves the screen at the bottom.
    EXPECT_EQ(GrowTop(QRect(100, 700, 200, 120), 60, false, -60, area, shift), 680);
    // Without a screen area it moves by the height.
    EXPECT_EQ(GrowTop(QRect(100, 10, 200, 120), 60, true, 0, QRect(), shift), -50);
}

class OptionsCallbacks : public StartedClock
{
protected:
    void SetUp() override
    {
        StartedClock::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(clockWindow && optionsWindow);
        // The controls these tests press are on pages the user opened.
        optionsWindow->BuildPages();
    }

    static QTreeWidget *tree(const char *name)
    {
        return optionsWindow->findChild<QTreeWidget *>(QLatin1String(name));
    }

    // Ticks or clears the node at index (tree order) of an options tree, as the user's
    // click does.
    static void mark(const char *name, int index, bool on)
    {
        QList<QTreeWidgetItem *> nodes;
        for (QTreeWidgetItemIterator it(tree(name)); *it; ++it)
            nodes << *it;
        ASSERT_LT(index, nodes.size());
        nodes[index]->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }

    static void showClock()
    {
        clockWindow->show();
        ASSERT_TRUE(waitFor([] { return clockWindow->Stage.value() > 6; }));
    }
};

TEST_F(OptionsCallbacks, ApplyingTwiceLeavesTheMenusUntouchedTheSecondTime)
{
    QAction *times = clockWindow->findChild<QAction *>(QStringLiteral("mnuZeiten"));
    QAction *presence = clockWindow->findChild<QAction *>(QStringLiteral("mnuAbwesenheit"));
    ASSERT_TRUE(times && presence);
    ASSERT_EQ(menutrees::MenuNodes[1].number, 2); // "Zeiten"
    mark("tvwMenu", 1, false);
    EXPECT_TRUE(optionsWindow->TreeMarks().menuChanged);
    optionsWindow->btnAnwendenClick();
    EXPECT_FALSE(times->isVisible());
    EXPECT_EQ(times->property("helpContext").toInt(), 1);
    EXPECT_TRUE(presence->isVisible());
    EXPECT_EQ(presence->property("helpContext").toInt(), 0);
    EXPECT_FALSE(optionsWindow->TreeMarks().menuChanged);

    // Applied again without a change of the tree: the menus stay as something else left them.
    times->setVisible(true);
    optionsWindow->btnAnwendenClick();
    EXPECT_TRUE(times->isVisible());
}

TEST_F(OptionsCallbacks, SwitchingOffTheShownDisplayModeMovesTheClockOn)
{
    showClock();
    clockWindow->DisplayMode = 1;
    mark("tvwZeiten", 4, false); // mode 5 off
    clockWindow->ApplyDisplaySettings(optionsWindow);
    EXPECT_EQ(clockWindow->DisplayMode, 1); // another mode was switched off: nothing at once

    mark("tvwZeiten", 0, false); // now the shown one
    clockWindow->ApplyDisplaySettings(optionsWindow);
    EXPECT_EQ(clockWindow->DisplayMode, 2);
    // The button skips the switched-off mode 5 (and the mini-timer and battery modes).
    clockWindow->DisplayMode = 4;
    clockWindow->btnSwitchClick();
    EXPECT_EQ(clockWindow->DisplayMode, 8);
}

TEST_F(OptionsCallbacks, GrowingUpAndBackReturnsTheWindowToItsPlaceAndNeverLeavesTheScreen)
{
    showClock();
    QAction *times = clockWindow->findChild<QAction *>(QStringLiteral("mnuZeiten"));
    if (!times->isChecked())
        times->trigger();
    QWidget *info = clockWindow->findChild<QWidget *>(QStringLiteral("panInfos"));
    QWidget *clock = clockWindow->findChild<QWidget *>(QStringLiteral("panUhr"));
    ASSERT_TRUE(waitFor([&] { return info->height() > 0 && clock->height() > 0; }));
    const QRect area = platform::screenArea(clockWindow);
    ASSERT_TRUE(area.isValid());
    SettingsStore &s = optionsWindow->Settings();

    clockWindow->move(area.left() + 100, area.top() + 300);
    const QPoint place = clockWindow->pos();
    const int clockOnScreen = clockWindow->mapToGlobal(clock->pos()).y();
    s.setBool(QStringLiteral("cbxUhrNachOben"), true);
    clockWindow->ApplyDisplaySettings(optionsWindow);
    EXPECT_EQ(clockWindow->y(), place.y() - info->height());
    ASSERT_TRUE(waitFor([&] { return clock->y() > info->y(); }));
    EXPECT_EQ(clockWindow->mapToGlobal(clock->pos()).y(), clockOnScreen); // the clock stayed put
    clockWindow->ApplyDisplaySettings(optionsWindow);                     // applied again: nothing moves
    EXPECT_EQ(clockWindow->y(), place.y() - info->height());
    s.setBool(QStringLiteral("cbxUhrNachOben"), false);
    clockWindow->ApplyDisplaySettings(optionsWindow);
    EXPECT_EQ(clockWindow->pos(), place);

    // At the top of the screen it stays on the screen, and comes back to the same place.
    clockWindow->move(area.left() + 100, area.top());
    s.setBool(QStringLiteral("cbxUhrNachOben"), true);
    clockWindow->ApplyDisplaySettings(optionsWindow);
    EXPECT_EQ(clockWindow->y(), area.top());
    s.setBool(QStringLiteral("cbxUhrNachOben"), false);
    clockWindow->ApplyDisplaySettings(optionsWindow);
    EXPECT_EQ(clockWindow->y(), area.top());
}

TEST_F(OptionsCallbacks, RelocatingTheSettingsFileKeepsAMinimisedProtocolWindowMinimised)
{
    ASSERT_TRUE(protocolWindow);
    auto *vacation = protocolWindow->findChild<QAbstractButton *>(QStringLiteral("btnUrlaub"));
    ASSERT_TRUE(vacation);
    const bool before = vacation->isChecked();
    protocolWindow->showMinimized();
    ASSERT_TRUE(waitFor([] { return protocolWindow->isMinimized(); }));

    // The new file holds another state of the protocol's stored button.
    const QString moved = dir.path() + QStringLiteral("/elsewhere/tymclock.ini");
    QDir().mkpath(QFileInfo(moved).absolutePath());
    QFile f(moved);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Protokoll]\r\nbtnUrlaub_Down=%1\r\n[8-Timer]\r\nedtName1_Text=Tee\r\n")
                .arg(before ? "False" : "True")
                .toLatin1());
    f.close();
    // The eight timers are open too; storages kept in the position file stay there.
    QWidget *timers = clockWindow->OpenEightTimers();
    ASSERT_TRUE(timers);
    QStringList positionStorages;
    for (QWidget *w : QApplication::topLevelWidgets())
        for (TFormStorage *storage : w->findChildren<TFormStorage *>())
            if (storage->IniFileName == FormPosFileName(UserDir))
                positionStorages << storage->objectName();
    UserIniFile = moved;
    optionsWindow->OnSettingsFileChanged(optionsWindow);

    EXPECT_EQ(vacation->isChecked(), !before);
    EXPECT_EQ(timers->findChild<QLineEdit *>(QStringLiteral("edtName1"))->text(), "Tee");
    for (QWidget *w : QApplication::topLevelWidgets())
        for (TFormStorage *storage : w->findChildren<TFormStorage *>())
            if (positionStorages.contains(storage->objectName()))
                EXPECT_EQ(storage->IniFileName, FormPosFileName(UserDir))
                    << storage->objectName().toStdString();
    EXPECT_TRUE(protocolWindow->isMinimized());
    EXPECT_TRUE(protocolWindow->isVisible());
    protocolWindow->hide();
}

// A settings file taken up while the clock runs: the clock shows the start display the options
// choose again, and the reminders keep the dates of the year files in the new file.
TEST_F(OptionsCallbacks, TheStartDisplayAndTheRemindersFollowANewSettingsFile)
{
    const QString moved = dir.path() + QStringLiteral("/elsewhere/tymclock.ini");
    QDir().mkpath(QFileInfo(moved).absolutePath());
    QFile f(moved);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Erinnerung]\r\nlblDatumAktuellesJahr_Caption=03.02.2026 10:11:12\r\n");
    f.close();
    optionsWindow->Settings().setInt(QStringLiteral("cbbAnzeige"), dmWeekWorked);
    clockWindow->ChooseDisplayMode(dmTime);
    ASSERT_EQ(clockWindow->DisplayMode, int(dmTime));
    UserIniFile = moved;
    optionsWindow->OnSettingsFileChanged(optionsWindow);

    EXPECT_EQ(clockWindow->DisplayMode, int(dmWeekWorked));
    ASSERT_TRUE(Reminders);
    EXPECT_EQ(Reminders->Manager().absenceTable().fileDates[0], "03.02.2026 10:11:12");
}

// Open windows that show what the options set follow them: the diagnostics name the settings
// file once it moved on the data storage page, and the FTP window names the next automatic
// download once absences go out by FTP and the options are applied.
TEST_F(OptionsCallbacks, OpenDiagnosticsAndFtpWindowsFollowTheOptions)
{
    const auto open = [](const char *item) {
        QAction *a = clockWindow->findChild<QAction *>(QLatin1String(item));
        ASSERT_TRUE(a) << item;
        a->trigger();
    };
    // The new place goes into the user's section of the main parameter file; a box that
    // says it could not would wait for a click.
    const QString section = UserSection;
    UserSection = QStringLiteral("ANNA");
    QStringList infos;
    OptionsWindow::ShowInfoHook = [&infos](const QString &t) { infos << t; };
    open("mnuVariablenAnzeigen");
    open("mnuFtpClient");
    ASSERT_TRUE(debugInfoWindow && ftpClientWindow);
    optionsWindow->show();
    optionsWindow->activateWindow();
    ASSERT_TRUE(waitFor([] { return optionsWindow->Stage.value() >= 9; }));

    const QString moved = dir.path() + QStringLiteral("/anderswo/tymclock.ini");
    QDir().mkpath(QFileInfo(moved).path());
    auto *field = optionsWindow->findChild<QLineEdit *>(QStringLiteral("fnmIniPlace"));
    ASSERT_TRUE(field);
    field->selectAll();
    QTest::keyClicks(field, moved);
    optionsWindow->findChild<QPushButton *>(QStringLiteral("btnIniPlaceKopieren"))->click();
    ASSERT_EQ(UserIniFile, moved);
    EXPECT_TRUE(debugInfoWindow->memInfo->toPlainText().contains(moved))
        << debugInfoWindow->memInfo->toPlainText().toStdString();

    // The next download as a date no tick of the clock reaches during the test.
    NextAbsenceSync = EncodeDate(2031, 5, 17) + EncodeTime(9, 45, 0, 0);
    for (const char *box : {"cbxPublishAbsence", "cbxPublishFtp"})
        optionsWindow->findChild<QAbstractButton *>(QLatin1String(box))->click();
    auto *apply = optionsWindow->findChild<QPushButton *>(QStringLiteral("btnAnwenden"));
    ASSERT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_EQ(ftpClientWindow->lblInfoText->text(),
              Format(text(4014), {FormatDateTime(QStringLiteral("c"), NextAbsenceSync)}));
    EXPECT_TRUE(infos.isEmpty()) << infos.join(u'|').toStdString();
    optionsWindow->btnAbbrechenClick();
    OptionsWindow::ShowInfoHook = nullptr;
    UserSection = section;
}

TEST_F(OptionsCallbacks, AppearanceAndFontFollowTheOptions)
{
    auto *sample = optionsWindow->findChild<QFrame *>(QStringLiteral("panNormal"));
    auto *clock = clockWindow->findChild<QFrame *>(QStringLiteral("panUhr"));
    ASSERT_TRUE(sample && clock);
    SettingsStore &s = optionsWindow->Settings();
    // The outer frame's choice: the sample and the clock take it at once.
    const struct {
        int choice;
        QFrame::Shape shape;
        QFrame::Shadow shadow;
    } frames[] = {{0, QFrame::Panel, QFrame::Sunken},
                  {1, QFrame::NoFrame, QFrame::Sunken},
                  {2, QFrame::Panel, QFrame::Raised}};
    for (const auto &f : frames) {
        s.setInt(QStringLiteral("grpAussen"), f.choice);
        EXPECT_EQ(sample->frameShape(), f.shape) << f.choice;
        EXPECT_EQ(clock->frameShape(), f.shape) << f.choice;
        if (f.shape != QFrame::NoFrame) {
            EXPECT_EQ(sample->frameShadow(), f.shadow) << f.choice;
            EXPECT_EQ(clock->frameShadow(), f.shadow) << f.choice;
        }
    }

    s.setText(QStringLiteral("edtSchriftartAktuell"), QStringLiteral("DejaVu Serif"));
    s.setText(QStringLiteral("edtSchriftartGroesse"), QStringLiteral("13"));
    optionsWindow->OnFontChanged(optionsWindow);
    EXPECT_TRUE(clockWindow->ClientItemsWaiting().contains(QStringLiteral("2SetFont")))
        << "the client is told";
    EXPECT_EQ(FontName, "DejaVu Serif");
    EXPECT_EQ(FontSize, 13);
    for (QWidget *w :
         {static_cast<QWidget *>(clockWindow.data()), static_cast<QWidget *>(optionsWindow.data()),
          static_cast<QWidget *>(protocolWindow.data())}) {
        EXPECT_EQ(w->font().family(), "DejaVu Serif") << w->objectName().toStdString();
        EXPECT_EQ(w->font().pointSize(), 13) << w->objectName().toStdString();
    }
    // A size the options cannot hold changes nothing.
    s.setText(QStringLiteral("edtSchriftartGroesse"), QStringLiteral("99"));
    optionsWindow->OnFontChanged(optionsWindow);
    EXPECT_EQ(FontSize, 13);
}

// The clock's button draws its "w" in the clock's text colour: on the black of scheme 3 it
// stays readable without the pointer over it.
TEST_F(OptionsCallbacks, TheClockButtonIsReadableInEveryScheme)
{
    showClock();
    auto *button = clockWindow->findChild<QToolButton *>(QStringLiteral("btnSwitch"));
    ASSERT_TRUE(button);
    for (const char *scheme : {"btnSchema1", "btnSchema2", "btnSchema3", "btnSchema4"}) {
        auto *press = optionsWindow->findChild<QAbstractButton *>(QLatin1String(scheme));
        ASSERT_TRUE(press) << scheme;
        press->click();
        QCoreApplication::processEvents();
        // The button as it shows on the panel: drawn over the panel's background.
        const QColor ink = clockWindow->clockPanel()->fontColour();
        QImage drawn(button->size(), QImage::Format_RGB32);
        drawn.fill(clockWindow->clockPanel()->backColour());
        button->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        int inked = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                inked +=
                    qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) + qAbs(c.blue() - ink.blue()) <
                    60;
            }
        EXPECT_GT(inked, 3) << scheme << ": no pixel of the text colour " << ink.name().toStdString();
    }
}

// The time is painted in the new font's family, five points larger, as soon as the font is
// taken; the clock grows for a larger font and shrinks back to its old size for the old one.
TEST_F(OptionsCallbacks, ANewFontReachesTheClocksTimeAndSize)
{
    showClock();
    SettingsStore &s = optionsWindow->Settings();
    const auto take = [&s](const QString &family, int size) {
        s.setText(QStringLiteral("edtSchriftartAktuell"), family);
        s.setText(QStringLiteral("edtSchriftartGroesse"), QString::number(size));
        optionsWindow->OnFontChanged(optionsWindow);
        QCoreApplication::processEvents();
    };
    take(QStringLiteral("DejaVu Sans"), 9);
    const QSize small = clockWindow->size();
    EXPECT_EQ(clockWindow->clockPanel()->font().pointSize(), 14);
    take(QStringLiteral("DejaVu Serif"), 12);
    EXPECT_EQ(clockWindow->clockPanel()->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(clockWindow->clockPanel()->font().pointSize(), 17);
    EXPECT_TRUE(clockWindow->clockPanel()->font().bold());
    EXPECT_GT(clockWindow->height(), small.height());
    EXPECT_GE(clockWindow->width(), clockWindow->clockPanel()->width());
    take(QStringLiteral("DejaVu Sans"), 9);
    EXPECT_EQ(clockWindow->clockPanel()->font().pointSize(), 14);
    EXPECT_EQ(clockWindow->size(), small);
}

// A larger font taken on the font page gives the clock the size the next start gives it with
// that font (its activity line as high as the font needs), and a long activity name leaves
// the line's running time in view.
TEST_F(OptionsCallbacks, TheClockAfterANewFontIsTheClockOfTheNextStart)
{
    showClock();
    auto *combo = optionsWindow->findChild<QFontComboBox *>(QStringLiteral("FontComboBox"));
    auto *points = optionsWindow->findChild<QSpinBox *>(QStringLiteral("edtFontSize"));
    auto *take = optionsWindow->findChild<QAbstractButton *>(QStringLiteral("btnSchriftart"));
    ASSERT_TRUE(combo && points && take);
    const auto takeFont = [&](int size) {
        combo->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
        points->selectAll();
        QTest::keyClicks(points, QString::number(size));
        take->click();
        QCoreApplication::processEvents();
    };
    const auto startAgain = [] {
        DestroyStartupWindows();
        Terminating = false;
        StartupChain chain;
        chain.delay = [](int) {};
        ASSERT_EQ(chain.run(), 0);
        showClock();
    };
    const auto runLong = [] {
        if (!ActivityRecording)
            clockWindow->ActivityMenus->mnuAktivitaetenErfassenClick();
        clockWindow->ActivityMenus->SwitchActivity(QStringLiteral("Kundenprojekt Nordhafen") +
                                                       ActivityNameSeparator +
                                                       QStringLiteral("Anforderungsanalyse"),
                                                   QString());
        clockWindow->ActivityMenus->Housekeeping();
        QCoreApplication::processEvents();
        return clockWindow->ActivityMenus->lblAktivitaet;
    };
    for (const int size : {12, 14}) {
        SCOPED_TRACE(size);
        takeFont(size);
        ASSERT_EQ(clockWindow->font().pointSize(), size);
        QLabel *line = runLong();
        EXPECT_TRUE(line->text().endsWith(QStringLiteral("  0:00")))
            << "the running time is cut: " << line->text().toStdString();
        EXPECT_GE(line->height(), line->fontMetrics().height() + 4) << "the line is lower than its font";
        const QSize applied = clockWindow->size();
        startAgain();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(clockWindow->font().pointSize(), size);
        runLong();
        EXPECT_EQ(clockWindow->size(), applied)
            << "taken " << applied.width() << "x" << applied.height() << ", started " << clockWindow->width()
            << "x" << clockWindow->height();
        optionsWindow->BuildPages();
        combo = optionsWindow->findChild<QFontComboBox *>(QStringLiteral("FontComboBox"));
        points = optionsWindow->findChild<QSpinBox *>(QStringLiteral("edtFontSize"));
        take = optionsWindow->findChild<QAbstractButton *>(QStringLiteral("btnSchriftart"));
        ASSERT_TRUE(combo && points && take);
    }
    takeFont(9);
}

// The font page's button that takes the chosen font stays where it was while the sample below
// it grows with the size the user types (a second click at the same place finds it), and in
// either language it is named apart from the dialog's own Apply button.
TEST_F(OptionsCallbacks, TheFontPagesTakeButtonStaysWhereItWasAndHasANameOfItsOwn)
{
    auto *points = optionsWindow->findChild<QSpinBox *>(QStringLiteral("edtFontSize"));
    auto *take = optionsWindow->findChild<QAbstractButton *>(QStringLiteral("btnSchriftart"));
    auto *sample = optionsWindow->findChild<QLabel *>(QStringLiteral("panSchriftartTest"));
    auto *apply = optionsWindow->findChild<QAbstractButton *>(QStringLiteral("btnAnwenden"));
    ASSERT_TRUE(points && take && sample && apply);
    optionsWindow->show();
    // The font page to the front, as the user opens it.
    for (QWidget *child = take, *p = take->parentWidget(); p; child = p, p = p->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(p))
            stack->setCurrentWidget(child);
    const auto typeSize = [&](int size) {
        points->selectAll();
        QTest::keyClicks(points, QString::number(size));
        QCoreApplication::processEvents();
        return take->mapTo(optionsWindow, QPoint());
    };
    const QPoint small = typeSize(6);
    const int smallSample = sample->height();
    const QPoint large = typeSize(18);
    EXPECT_GT(sample->height(), smallSample) << "the sample did not grow";
    EXPECT_EQ(large, small);
    typeSize(9);
    const int language = LanguageOffset;
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        optionsWindow->ReloadTexts();
        EXPECT_NE(take->text().remove(u'&'), apply->text().remove(u'&')) << take->text().toStdString();
    }
    LanguageOffset = language;
    optionsWindow->ReloadTexts();
}

// A font taken on the font page, as the user takes it, reaches every open window at once:
// the clock, the options, the protocol and a tool window. The client is told, and what it
// then reads (as the next start does) is the new font.
TEST_F(OptionsCallbacks, AFontTakenOnTheFontPageReachesEveryOpenWindow)
{
    EightTimersWindow timers;
    timers.show();
    ASSERT_TRUE(protocolWindow);
    auto *combo = optionsWindow->findChild<QFontComboBox *>(QStringLiteral("FontComboBox"));
    auto *take = optionsWindow->findChild<QAbstractButton *>(QStringLiteral("btnSchriftart"));
    ASSERT_TRUE(combo && take);
    combo->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
    optionsWindow->Settings().setFloat(QStringLiteral("edtFontSize"), 14);
    take->click();

    const QList<QPair<const char *, QWidget *>> windows = {{"clock", clockWindow},
                                                           {"options", optionsWindow},
                                                           {"protocol", protocolWindow},
                                                           {"timers", &timers}};
    for (const auto &[what, w] : windows) {
        EXPECT_EQ(w->font().family(), "DejaVu Serif") << what;
        EXPECT_EQ(w->font().pointSize(), 14) << what;
    }
    EXPECT_TRUE(clockWindow->ClientItemsWaiting().contains(QStringLiteral("2SetFont")));
    FontName.clear();
    FontSize = 9;
    InitAppFont();
    EXPECT_EQ(AppFont.family(), "DejaVu Serif");
    EXPECT_EQ(AppFont.pointSize(), 14);
}
} // namespace

namespace
{

// The duration switch, clicked in the options, re-formats the open protocol at once, in the
// form just chosen (the clock's kept settings must not lag one click behind): a begin, a
// pause and a note typed into today's row and not saved yet stay, the pause in the new form,
// and the month still counts as unsaved. The restart is offered once.
TEST_F(OptionsCallbacks, TheDurationSwitchReformatsTodaysRowAndKeepsItsEdits)
{
    ASSERT_TRUE(protocolWindow);
    auto *box =
        optionsWindow->findChild<QAbstractButton *>(QStringLiteral("cbxArbeitszeitImIndustrieformat"));
    ASSERT_TRUE(box);
    ASSERT_FALSE(box->isChecked());
    optionsWindow->show();
    ASSERT_TRUE(waitFor([] { return optionsWindow->IsReady(); }));
    QStringList asked;
    OptionsWindow::RestartOffered = false;
    OptionsWindow::ConfirmHook = [&asked](const QString &q) {
        asked << q;
        return false;
    };
    const MonthGrid &month = protocolWindow->CurrentMonth;
    // As the grid's editor hands them over.
    const auto type = [](int col, const QString &text) {
        ASSERT_TRUE(protocolWindow->MonthPage()->BeforeEdit(TodayDay, col));
        protocolWindow->MonthPage()->AfterEdit(TodayDay, col, text);
    };
    type(MonthGrid::colBegin, "7:00");
    type(MonthGrid::colPause, "0:45");
    type(MonthGrid::colNote, "Messe");
    ASSERT_EQ(month.cell(TodayDay, MonthGrid::colPause), "0:45");
    ASSERT_TRUE(protocolWindow->MonthHasUnsavedEdits());

    const QString comma = FormatSettings.DecimalSeparator;
    const struct {
        bool decimal;
        QString pause;
    } switches[] = {{true, "0" + comma + "75"}, {false, "0:45"}};
    for (const auto &c : switches) {
        SCOPED_TRACE(c.decimal ? "decimal hours" : "hours and minutes");
        box->click();
        ASSERT_EQ(box->isChecked(), c.decimal);
        EXPECT_EQ(month.cell(TodayDay, MonthGrid::colBegin), "7:00");
        EXPECT_EQ(month.cell(TodayDay, MonthGrid::colPause), c.pause);
        // The month's sums follow as well.
        const QString pauses = month.cell(month.sumRow(), MonthGrid::colPause);
        EXPECT_EQ(pauses.contains(u':'), !c.decimal) << pauses.toStdString();
        EXPECT_EQ(month.cell(TodayDay, MonthGrid::colNote), "Messe");
        EXPECT_EQ(protocolWindow->grdAktMonat->item(TodayDay, MonthGrid::colPause)->text().trimmed(),
                  c.pause);
        EXPECT_TRUE(protocolWindow->MonthHasUnsavedEdits());
    }
    EXPECT_EQ(asked, QStringList{text(122)});
    OptionsWindow::ConfirmHook = nullptr;
    OptionsWindow::RestartOffered = false;
    optionsWindow->hide();
}

// Applied settings put today's marker back on the protocol in view.
TEST_F(OptionsCallbacks, AppliedSettingsMarkTodayOnTheProtocolInView)
{
    ASSERT_TRUE(protocolWindow);
    const QPoint today(TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay));
    const int otherDay = TodayDay == 1 ? 2 : 1;
    const QPoint other(TodayMonth, DaySlot(TodayYear, TodayMonth, otherDay));
    protocolWindow->show();
    protocolWindow->MarkTodayInYearGrid(TodayYear, TodayMonth, otherDay);
    ASSERT_EQ(protocolWindow->TodayMark(), other);
    // An earlier first recording year reaches the protocol's year lists.
    optionsWindow->Settings().setFloat(QStringLiteral("edtErfassungsbeginn"), TodayYear - 5);
    clockWindow->ApplyDisplaySettings(optionsWindow);
    EXPECT_EQ(protocolWindow->TodayMark(), today);
    EXPECT_EQ(protocolWindow->CurrentYear()->grdAktJahr->item(today.y(), today.x())->background().color(),
              DayKindColors[3]);
    EXPECT_EQ(protocolWindow->Overview()->cbbJahre->itemText(0), QString::number(TodayYear - 5));
    EXPECT_EQ(protocolWindow->PreviousMonths()->cbbJahrMonate->itemText(0), QString::number(TodayYear - 5));
    protocolWindow->hide();
}

// New day-kind colours reach an open team calendar: its legends and its own sheet.
TEST_F(OptionsCallbacks, NewDayKindColoursReachAnOpenTeamCalendar)
{
    AbsenceWindow *w = ShowAbsenceWindow(AbsenceWindow::SheetPage);
    w->NewSheet(TodayYear);
    const int slot = DaySlot(TodayYear, 7, 14);
    w->SetDayKind(7, slot, u'U');
    optionsWindow->Settings().setText(QStringLiteral("panUrlaub"), QString::number(0x030201));
    optionsWindow->ApplyDayKindColors();
    const QColor chosen(1, 2, 3);
    EXPECT_EQ(DayKindColors[5], chosen);
    for (const char *field : {"edtUrlaubA", "edtUrlaub"})
        EXPECT_EQ(w->findChild<QLineEdit *>(QLatin1String(field))->palette().color(QPalette::Base), chosen)
            << field;
    auto *sheet = w->findChild<QTableWidget *>(QStringLiteral("grdJahr"));
    EXPECT_EQ(sheet->item(slot, 7)->background().color(), chosen);
    delete w;
}

// The two trees of the display page: their nodes follow the language and keep their marks;
// a mark the user takes off hides the menu item when the settings are applied.
TEST_F(OptionsCallbacks, TheTreesFollowTheLanguageAndTheirMarksTheMenus)
{
    QTreeWidget *menu = tree("tvwMenu"), *times = tree("tvwZeiten");
    const int language = LanguageOffset;
    LanguageOffset = LanguageGerman;
    optionsWindow->ReloadTexts();
    ASSERT_EQ(times->topLevelItemCount(), 8);
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(menu); *it; ++it)
        nodes << *it;
    ASSERT_EQ(nodes.size(), 34);
    QTreeWidgetItem *absences = nullptr;
    for (QTreeWidgetItem *n : nodes)
        if (n->data(0, Qt::UserRole).toInt() == 13)
            absences = n;
    ASSERT_TRUE(absences);
    EXPECT_EQ(absences->parent()->data(0, Qt::UserRole).toInt(), 11); // under "Module"
    EXPECT_EQ(absences->text(0), QStringLiteral("Team Abwesenheiten"));
    EXPECT_EQ(times->topLevelItem(7)->text(0), QStringLiteral("Mond"));

    optionsWindow->TreeMarks().menuChanged = false;
    absences->setCheckState(0, Qt::Unchecked); // as the user's click does
    EXPECT_TRUE(optionsWindow->TreeMarks().menuChanged);
    clockWindow->ApplyDisplaySettings(optionsWindow);
    auto *item = clockWindow->findChild<QAction *>(QStringLiteral("mnuAbwesenheiten"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(item->property("helpContext").toInt(), 1);

    LanguageOffset = LanguageEnglish;
    optionsWindow->ReloadTexts();
    EXPECT_EQ(absences->text(0), QStringLiteral("Team absences"));
    EXPECT_EQ(times->topLevelItem(7)->text(0), QStringLiteral("Moon"));
    EXPECT_EQ(absences->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(optionsWindow->TreeMarks().menuChanged) << "new texts are no change of the user";
    LanguageOffset = LanguageGerman;
    optionsWindow->ReloadTexts();
    EXPECT_EQ(nodes.first()->text(0), QStringLiteral("Anwesenheit"));
    EXPECT_EQ(nodes.last()->text(0), QString::fromUtf8("Präsentationsmodus"));
    LanguageOffset = language;
    optionsWindow->ReloadTexts();
}

// "Publish now" writes and copies the absence files of this year and the next.
TEST_F(OptionsCallbacks, PublishNowPublishesThisYearAndTheNext)
{
    ASSERT_TRUE(protocolWindow);
    const QString folder = dir.path() + QStringLiteral("/published");
    SettingsStore &s = optionsWindow->Settings();
    s.setBool(QStringLiteral("cbxPublishAbsence"), true);
    s.setBool(QStringLiteral("cbxPublish1Aktiv"), true);
    s.setText(QStringLiteral("dirPublish1"), folder);
    s.setText(QStringLiteral("edtPNr"), QStringLiteral("4711"));
    optionsWindow->btnPublishClick();
    for (int year : {int(TodayYear), TodayYear + 1}) {
        const QString file =
            folder + u'/' + PublishedAbsenceFileName(QStringLiteral("4711"), UserSection, year);
        EXPECT_TRUE(waitFor([&] { return QFile::exists(file); })) << file.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder + u'/' +
                               PublishedAbsenceFileName(QStringLiteral("4711"), UserSection, TodayYear - 1)))
        << "past years are not published";
}

// "Jetzt" on the backup page and the remote command (which presses the same) start one
// backup at a time; the button is off while it runs and back when it has ended.
TEST_F(OptionsCallbacks, TheBackupNowButtonStartsOneBackupAtATime)
{
    QTemporaryDir backups; // apart from the data folder, which a backup may not lie in
    const QString target = backups.path();
    optionsWindow->Settings().setText(QStringLiteral("dirBackup"), target);
    auto *button = optionsWindow->findChild<QPushButton *>(QStringLiteral("btnBackup"));
    ASSERT_TRUE(button && button->isEnabled());
    button->click();
    EXPECT_TRUE(optionsWindow->BackupRunning());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(optionsWindow->BackupNow()) << "a second press while it runs";
    ASSERT_TRUE(waitFor([] { return !optionsWindow->BackupRunning(); }));
    EXPECT_TRUE(button->isEnabled());
    const QStringList made = QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(made.size(), 1) << made.join(u' ').toStdString();

    // With no backup wired, a press starts nothing and leaves the button usable.
    const auto wired = optionsWindow->OnBackupNow;
    optionsWindow->OnBackupNow = nullptr;
    EXPECT_TRUE(optionsWindow->BackupNow());
    EXPECT_FALSE(optionsWindow->BackupRunning());
    EXPECT_TRUE(button->isEnabled());
    optionsWindow->OnBackupNow = wired;
}

// Every entry of the menu tree names menu items the clock has, so switching it off hides
// them (the analysis items once had another name and stayed when switched off).
TEST_F(OptionsCallbacks, EveryEntryOfTheMenuTreeHasItsMenuItems)
{
    QStringList missing;
    for (const menutrees::MenuNode &node : menutrees::MenuNodes)
        for (const QString &name : displaysettings::MenuItemsOf(node.number)) {
            QObject *o = clockWindow->findChild<QAction *>(name);
            if (!o)
                o = clockWindow->findChild<QMenu *>(name);
            if (!o)
                missing << name;
        }
    // "Module" is a group of the tree only: its windows sit in the tray's quick-tools menu,
    // each with its own entry. The separator is not there yet.
    EXPECT_EQ(missing, QStringList({"mnuModule", "mnuStrich4"}));
}

// What a start takes from the stored options without the options window's controls: the
// menu items and display modes of the tree files, the clock's frame and its transparency
// of the settings file. The window shows the same values when it is opened.
struct StoredOptions {
    const char *name;
    QList<int> menuNumbersOff; // in the menu tree's file, by menu number
    QList<int> modesOff;       // in the time tree's file, display modes 1..8
    int outerFrame;            // 0 lowered, 1 none, 2 raised
    int transparency;          // percent
};

// The tree files and the settings as an earlier run left them in folder.
void writeStoredOptions(const QString &folder, const StoredOptions &o)
{
    using namespace menutrees;
    QList<TreeEntry> menu; // names only the switched-off nodes: the rest stay on
    for (int number : o.menuNumbersOff)
        menu << TreeEntry{number, MarkOff};
    QList<TreeEntry> times;
    for (int mode = 1; mode <= TimesNodeCount; ++mode)
        times << TreeEntry{mode + 1, o.modesOff.contains(mode) ? MarkOff : MarkOn};
    writeFile(folder + QStringLiteral("/Menu.akt"), EncodeTreeFile(MenuMagic, menu));
    writeFile(folder + QStringLiteral("/Times.akt"), EncodeTreeFile(TimesMagic, times));
    writeFile(folder + QStringLiteral("/tymclock.ini"),
              QStringLiteral("[%1]\r\ngrpAussen_ItemIndex=%2\r\nedtTransparenz_Value=%3\r\n")
                  .arg(SettingsStore::optionsSection())
                  .arg(o.outerFrame)
                  .arg(o.transparency)
                  .toLatin1());
}

class StoredOptionsClock : public StartedClock, public ::testing::WithParamInterface<StoredOptions>
{
protected:
    void SetUp() override
    {
        writeStoredOptions(dir.path(), GetParam());
        if (HasFatalFailure())
            return;
        StartedClock::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(clockWindow && optionsWindow);
    }

    // The clock and the options window show o.
    static void expectShown(const StoredOptions &o)
    {
        for (const menutrees::MenuNode &node : menutrees::MenuNodes) {
            const bool off = o.menuNumbersOff.contains(node.number);
            for (const QString &name : MenuItemsOf(node.number)) {
                QAction *a = clockWindow->findChild<QAction *>(name);
                if (auto *m = a ? nullptr : clockWindow->findChild<QMenu *>(name))
                    a = m->menuAction();
                if (!a)
                    continue; // a group of the tree only
                EXPECT_EQ(a->property("helpContext").toInt(), off ? 1 : 0) << name.toStdString();
                if (off)
                    EXPECT_FALSE(a->isVisible()) << name.toStdString();
            }
        }
        DisplayModesOn modes;
        for (int mode = 1; mode <= 8; ++mode)
            modes[size_t(mode - 1)] = !o.modesOff.contains(mode);
        EXPECT_EQ(clockWindow->DisplayModesOn(), modes);

        // The frame as the colour page hands it on; the sample shows the same when the page
        // is made.
        optionsWindow->OnAppearanceChanged(optionsWindow);
        optionsWindow->BuildPages();
        auto *clock = clockWindow->findChild<QFrame *>(QStringLiteral("panUhr"));
        auto *sample = optionsWindow->findChild<QFrame *>(QStringLiteral("panNormal"));
        ASSERT_TRUE(clock && sample);
        EXPECT_EQ(clock->frameShape(), o.outerFrame == 1 ? QFrame::NoFrame : QFrame::Panel);
        EXPECT_EQ(sample->frameShape(), clock->frameShape());
        if (o.outerFrame != 1) {
            EXPECT_EQ(clock->frameShadow(), o.outerFrame == 2 ? QFrame::Raised : QFrame::Sunken);
            EXPECT_EQ(sample->frameShadow(), clock->frameShadow());
        }
        if (platform::TransparencyAvailable())
            EXPECT_NEAR(clockWindow->windowOpacity(),
                        platform::OpacityForTransparency(o.transparency, platform::OpacityRounding::Round) /
                            255.0,
                        1e-3);

        // The opened window's controls.
        optionsWindow->show();
        QList<QTreeWidgetItem *> menuNodes;
        for (QTreeWidgetItemIterator it(optionsWindow->findChild<QTreeWidget *>(QStringLiteral("tvwMenu")));
             *it; ++it)
            menuNodes << *it;
        ASSERT_EQ(menuNodes.size(), menutrees::MenuNodeCount);
        for (int i = 0; i < menutrees::MenuNodeCount; ++i)
            EXPECT_EQ(menuNodes[i]->checkState(0) == Qt::Checked,
                      !o.menuNumbersOff.contains(menutrees::MenuNodes[i].number))
                << i;
        auto *times = optionsWindow->findChild<QTreeWidget *>(QStringLiteral("tvwZeiten"));
        ASSERT_EQ(times->topLevelItemCount(), 8);
        for (int mode = 1; mode <= 8; ++mode)
            EXPECT_EQ(times->topLevelItem(mode - 1)->checkState(0) == Qt::Checked, !o.modesOff.contains(mode))
                << mode;
        EXPECT_EQ(optionsWindow->findChild<QSpinBox *>(QStringLiteral("edtTransparenz"))->value(),
                  o.transparency);
        EXPECT_EQ(optionsWindow->findChild<QButtonGroup *>(QStringLiteral("grpAussenButtons"))->checkedId(),
                  o.outerFrame);
        optionsWindow->btnAbbrechenClick();
    }
};

TEST_P(StoredOptionsClock, TheClockFollowsTheStoredOptionsAndTheWindowShowsThem)
{
    expectShown(GetParam());
}

// Settings read again from the files while the window is closed (a remote "reset") reach
// the clock and are what the window shows when it opens.
TEST_P(StoredOptionsClock, OptionsReadAgainWhileTheWindowIsClosedAreShownWhenItOpens)
{
    // The menu tree is left as it was: a reset is no change the clock's menus follow.
    const StoredOptions changed{"changed",
                                GetParam().menuNumbersOff,
                                {2, 3, 8},
                                (GetParam().outerFrame + 1) % 3,
                                GetParam().transparency + 5};
    writeStoredOptions(dir.path(), changed);
    ASSERT_FALSE(optionsWindow->isVisible());
    optionsWindow->ReloadSettings();
    expectShown(changed);
}

const StoredOptions StoredOptionsCases[] = {
    {"defaults", {}, {}, 2, 0},
    {"times_and_one_mode_off_lowered", {2}, {5}, 0, 30},
    {"modules_and_first_mode_off_flat", {13, 20, 21}, {1, 8}, 1, 85},
};
INSTANTIATE_TEST_SUITE_P(Cases, StoredOptionsClock, ::testing::ValuesIn(StoredOptionsCases),
                         [](const ::testing::TestParamInfo<StoredOptions> &i) {
                             return std::string(i.param.name);
                         });

} // namespace
