#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

#include "../common/WaitUntil.h"
#include "activities/ActivitiesWindow.h"
#include "clock/ClockWindow.h"
#include "clock/SplashScreen.h"
#include "clock/StartupChain.h"
#include "foundation/AppFont.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/Icons.h"
#include "foundation/IniFile.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "protocol/CurrentMonthPage.h"
#include "protocol/MonthFile.h"
#include "protocol/MonthStore.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearGrid.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{

class StartupChainTest : public ::testing::Test
{
protected:
    // The clock window reads and writes its settings file: a fresh one per test, and no
    // message box may block.
    QTemporaryDir dir;
    QStringList messages;
    MessageSinkFn oldSink;

    void SetUp() override
    {
        UserDir = dir.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        MainIniFile = UserDir + QStringLiteral("qor_main.ini");
        oldSink = SetMessageSink([this](MessageKind, const QString &t) { messages << t; });
    }

    void TearDown() override
    {
        DestroyStartupWindows();
        Terminating = false;
        WindowsShuttingDown = false;
        SetMessageSink(oldSink);
    }

    // Which of the chain's windows exist, in creation order.
    static std::vector<bool> created()
    {
        return {!clockWindow.isNull(),   !iconsWindow.isNull(),    !selectorWindow.isNull(),
                !optionsWindow.isNull(), !protocolWindow.isNull(), !activitiesWindow.isNull()};
    }
};

TEST_F(StartupChainTest, RunsThroughAndWiresEveryWindow)
{
    StartupChain chain;
    int waits = 0;
    chain.delay = [&](int) { ++waits; };
    EXPECT_EQ(chain.run(), 0);
    EXPECT_EQ(created(), std::vector<bool>(6, true));
    EXPECT_EQ(waits, 0); // every window was ready when created: no real waiting

    EXPECT_TRUE(optionsWindow->OnSendCommand && optionsWindow->OnRunMacro && optionsWindow->OnBackupNow &&
                optionsWindow->OnSearchUpdate && optionsWindow->OnFontChanged &&
                optionsWindow->OnNormalizeStayOnTop && optionsWindow->OnDisplaySettingsChanged &&
                optionsWindow->OnSettingsFileChanged && optionsWindow->OnIdleDetectionChanged &&
                optionsWindow->OnAppearanceChanged && optionsWindow->OnTestActivityReminder);
    EXPECT_TRUE(protocolWindow->OnSendCommand);
    // The protocol's browsing pages wait for its first show: nothing at the start needs them.
    EXPECT_FALSE(protocolWindow->PagesBuilt());
    EXPECT_TRUE(activitiesWindow->OnSendCommand);
    EXPECT_TRUE(selectorWindow->OnItemAdded && selectorWindow->OnItemRemoved && selectorWindow->OnSelected &&
                selectorWindow->OnShortcutToggle && selectorWindow->closesOnDeactivate());
    EXPECT_EQ(selectorWindow->windowIds(), QList<int>{1300});

    ASSERT_TRUE(SplashScreen);
    EXPECT_TRUE(SplashScreen->isVisible());
    EXPECT_EQ(SplashScreen->title(), text(1300) + QLatin1Char(' ') + ProgramVersion);
    EXPECT_FALSE(SplashScreen->infoVisible()); // the progress bar has taken its place
    EXPECT_FALSE(SplashScreen->closeButtonVisible());
}

TEST_F(StartupChainTest, StopsAtEachExitPoint)
{
    for (int stop = StartupChain::ClockCreated; stop <= StartupChain::ActivitiesReady; ++stop) {
        SCOPED_TRACE(stop);
        StartupChain chain;
        chain.delay = [](int) {};
        chain.onCheckpoint = [stop](StartupChain::Checkpoint c) {
            if (c == stop)
                WindowsShuttingDown = true;
        };
        const int exitNumber = stop + 1;
        EXPECT_EQ(chain.run(), exitNumber);

        // Windows up to the stop exist (the icon holder is created after the clock's wait).
        const int windowsBefore = stop <= StartupChain::ClockReady ? 1 : stop;
        std::vector<bool> expected(6, false);
        for (int i = 0; i < windowsBefore; ++i)
            expected[i] = true;
        EXPECT_EQ(created(), expected);

        ASSERT_TRUE(SplashScreen);
        EXPECT_EQ(SplashScreen->infoText(), StartupChain::exitText(exitNumber));
        EXPECT_TRUE(SplashScreen->closeButtonVisible());
        TearDown();
    }
}

TEST_F(StartupChainTest, StopWhileOptionsLoadLeavesLaterWindowsUncreated)
{
    StartupChain chain;
    chain.delay = [](int) {};
    chain.onCheckpoint = [](StartupChain::Checkpoint c) {
        if (c == StartupChain::OptionsReady)
            WindowsShuttingDown = true;
    };
    EXPECT_EQ(chain.run(), 5);
    EXPECT_EQ(SplashScreen->infoText(), QStringLiteral("Exit #5: Timekeeping not created"));
    EXPECT_TRUE(protocolWindow.isNull());
    EXPECT_TRUE(activitiesWindow.isNull());
}

TEST_F(StartupChainTest, SplashAlreadyGoneShowsNothingAndDoesNotFail)
{
    StartupChain chain;
    chain.delay = [](int) {};
    chain.onCheckpoint = [](StartupChain::Checkpoint c) {
        if (c == StartupChain::ClockCreated) {
            // A cancelled start dialog closes the splash and ends the program.
            delete SplashScreen.data();
            Terminating = true;
        }
    };
    EXPECT_EQ(chain.run(), 1);
    EXPECT_TRUE(SplashScreen.isNull());
    EXPECT_TRUE(selectorWindow.isNull());
}

TEST_F(StartupChainTest, WaitsUntilAWindowReportsReady)
{
    StartupChain chain;
    int waits = 0;
    chain.onCheckpoint = [](StartupChain::Checkpoint c) {
        if (c == StartupChain::ClockCreated)
            clockWindow->Stage = FormStage(); // pretend the clock is still initialising
    };
    chain.delay = [&](int ms) {
        EXPECT_EQ(ms, 10);
        if (++waits == 3)
            clockWindow->Stage.raise(3);
    };
    EXPECT_EQ(chain.run(), 0);
    EXPECT_EQ(waits, 3);
}

// The whole way: the user corrects today's begin in the protocol window, the clock window
// takes it through the lock command.
TEST_F(StartupChainTest, TodaysBeginEditedInTheProtocolBecomesTheClocksBegin)
{
    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    ASSERT_TRUE(clockWindow && protocolWindow);
    auto *begin = clockWindow->findChild<QLineEdit *>("edtArbeitsbeginn");
    ASSERT_TRUE(begin);

    ProtocolWindow &p = *protocolWindow;
    p.CurrentMonth.setCell(TodayDay, MonthGrid::colEnd, "17:00");
    ASSERT_TRUE(p.MonthPage()->BeforeEdit(TodayDay, MonthGrid::colBegin));
    p.MonthPage()->AfterEdit(TodayDay, MonthGrid::colBegin, " 7:15");

    EXPECT_EQ(clockWindow->day().v.edtArbeitsbeginn_Text, "07:15");
    EXPECT_EQ(begin->text().trimmed(), "07:15");
    EXPECT_FALSE(p.Store().LockPending[0]); // the clock took it
    // From now on today's row follows the clock again.
    EXPECT_FALSE(p.Store().TodayCellEdited.begin);

    // A break that cannot be read leaves the clock's break alone and empties the cell.
    const QString pauseBefore = clockWindow->day().v.edtPause_Text;
    clockWindow->ExecuteCommand(&p, {"PAUSE_LOCK", "Mittag"});
    EXPECT_EQ(clockWindow->day().v.edtPause_Text, pauseBefore);
    EXPECT_EQ(p.CurrentMonth.cell(TodayDay, MonthGrid::colPause), "");
}

// The clock plans 0:00 on holidays, vacation and sick days: it asks the month store, which
// knows the year's day kinds from the year file.
TEST_F(StartupChainTest, TheClockKnowsTodaysFreeDayFromTheYearFile)
{
    const QDate today = QDate::currentDate();
    TodayYear = quint16(today.year());
    LoadNameTables();
    YearGrid grid;
    DayKindYear kinds{};
    BuildYearGrid(grid, kinds, today.year(), AllKindsShown(), false, false);
    kinds[today.month()][DaySlot(today.year(), today.month(), today.day())] = u'U';
    ASSERT_TRUE(WriteYearFile(grid, today.year(), kinds));

    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    const TDateTime date = EncodeDate(today.year(), today.month(), today.day());
    ASSERT_TRUE(monthStore);
    EXPECT_TRUE(monthStore->isFreeDay(date));
    EXPECT_FALSE(monthStore->isFreeDay(date + 400));
}

// A day the program end could not write into the month file is named once at the next
// start; an end that wrote it leaves nothing to name.
TEST_F(StartupChainTest, ADayTheEndCouldNotWriteIsNamedAtTheNextStart)
{
    const auto stored = [] {
        return TMemIniFile(UserIniFile)
            .ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("lblNichtGeschrieben_Caption"),
                        QString());
    };
    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    clockWindow->show(); // the day state is read at the first show
    const MonthFileNames n = MonthFilePaths(TodayYear, TodayMonth);
    ASSERT_TRUE(QDir().mkpath(n.neu + QStringLiteral("/x"))); // the month cannot be written
    clockWindow->EndProgram();
    const QString day = FormatDateTime(DateFormat, clockWindow->day().today());
    EXPECT_EQ(YearOf(clockWindow->day().today()), TodayYear);
    EXPECT_EQ(stored(), day);

    DestroyStartupWindows();
    Terminating = false;
    ASSERT_TRUE(QDir(n.neu).removeRecursively());
    messages.clear();
    StartupChain again;
    again.delay = [](int) {};
    ASSERT_EQ(again.run(), 0);
    clockWindow->show();
    EXPECT_EQ(messages.filter(Format(text(7649), {day})).size(), 1) << messages.join(u'|').toStdString();
    EXPECT_EQ(stored(), QString());
    clockWindow->EndProgram();
    EXPECT_EQ(stored(), QString());
}

// The program's end keeps the activities window's state: the month of the last archiving and
// the once-only conversion. Without it every start archived and converted again, which held a
// start with years of records for seconds.
TEST_F(StartupChainTest, TheEndKeepsTheMonthOfTheLastArchivingAndTheConversion)
{
    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    clockWindow->show();
    ASSERT_TRUE(activitiesWindow);
    activitiesWindow->ArchiveOldRecords();
    const QString month = activitiesWindow->lblArchiv->text();
    EXPECT_EQ(month, QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    EXPECT_TRUE(activitiesWindow->cbxConvAway->isChecked());
    clockWindow->EndProgram();

    const TMemIniFile ini(UserIniFile);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Aktivitaeten"), QStringLiteral("lblArchiv_Caption"), {}), month);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Aktivitaeten"), QStringLiteral("cbxConvAway_Checked"), {}),
              QStringLiteral("True"));

    DestroyStartupWindows();
    Terminating = false;
    StartupChain again;
    again.delay = [](int) {};
    ASSERT_EQ(again.run(), 0);
    EXPECT_EQ(activitiesWindow->lblArchiv->text(), month);
    EXPECT_TRUE(activitiesWindow->cbxConvAway->isChecked());
}

TEST(SplashScreen, CountdownHidesOnTheEleventhTick)
{
    TSplashScreen splash;
    splash.show();
    for (int i = 0; i < 5; ++i)
        splash.CountdownTick(); // nothing before the count-down starts
    EXPECT_EQ(splash.countdownTicks(), 0);
    splash.StartCountdown();
    for (int i = 1; i <= 10; ++i) {
        splash.CountdownTick();
        EXPECT_TRUE(splash.isVisible()) << i;
    }
    EXPECT_EQ(splash.progress(), TSplashScreen::ProgressSteps);
    splash.CountdownTick();
    EXPECT_FALSE(splash.isVisible());
}

TEST(SplashScreen, ExitMessageShowsTheCloseButtonInTheCurrentLanguage)
{
    TSplashScreen splash;
    splash.show();
    splash.ShowExitMessage(QString());
    EXPECT_FALSE(splash.closeButtonVisible());
    splash.ShowExitMessage(QStringLiteral("Exit #3: Switcher not created"));
    EXPECT_TRUE(splash.closeButtonVisible());
    EXPECT_TRUE(splash.infoVisible());
    EXPECT_EQ(splash.infoText(), QStringLiteral("Exit #3: Switcher not created"));
}

// On the small screen the program's name shows whole, and the splash lies on the screen, at
// the usual font, at a large one and at one too large for the screen to hold the name at its
// size (the name then takes a smaller font), in the family the program chooses and in the
// desktop's wider usual one: the splash opened at the font, or given it while it shows, in
// either language.
TEST(SmallScreenSplash, TheNameShowsWholeOnTheScreen)
{
    const QFont usual = AppFont;
    InitAppFont();
    for (const QString &family : {AppFont.family(), QStringLiteral("DejaVu Sans")})
        for (const int offset : {LanguageGerman, LanguageEnglish})
            for (const int points : {9, 14, 40})
                for (const bool whileShown : {false, true}) {
                    LanguageOffset = offset;
                    QFont f = usual;
                    f.setFamily(family);
                    f.setPointSize(points);
                    if (!whileShown)
                        AppFont = f;
                    TSplashScreen splash;
                    TranslateForm(&splash);
                    splash.SetCaptions();
                    splash.show();
                    if (whileShown)
                        splash.ApplyFont(f);
                    QCoreApplication::processEvents();
                    const auto *name = splash.findChild<QLabel *>(QStringLiteral("lblProgramm"));
                    ASSERT_TRUE(name);
                    const std::string where = family.toStdString() + (offset ? ", English, " : ", German, ") +
                                              std::to_string(points) + " pt" +
                                              (whileShown ? ", given while shown" : "");
                    EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text())) << where;
                    EXPECT_LE(name->geometry().right(), splash.width()) << where;
                    EXPECT_TRUE(splash.screen()->availableGeometry().contains(splash.geometry()))
                        << where << ": " << splash.x() << "," << splash.y() << " " << splash.width() << "x"
                        << splash.height();
                    AppFont = usual;
                }
    LanguageOffset = LanguageGerman;
}

TEST(SplashScreen, DragIsClampedToTheScreen)
{
    const QRect area(0, 0, 1024, 768);
    const QSize size(350, 185);
    struct Case {
        QPoint in, out;
    } cases[] = {
        {{100, 100}, {100, 100}}, {{-20, 50}, {0, 50}}, {{900, 700}, {674, 583}},
        {{674, 583}, {674, 583}}, {{-5, -5}, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TSplashScreen::clampToScreen(c.in, size, area), c.out) << c.in.x() << "," << c.in.y();
    // A screen smaller than the window pins it to the top left.
    EXPECT_EQ(TSplashScreen::clampToScreen({50, 50}, size, QRect(0, 0, 300, 100)), QPoint(0, 0));
}

TEST_F(StartupChainTest, EveryClockMenuHasUniqueAcceleratorsInBothLanguages)
{
    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    const int saved = LanguageOffset;
    for (const int language : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = language;
        TranslateForm(clockWindow);
        const QList<QMenu *> menus = clockWindow->findChildren<QMenu *>();
        ASSERT_FALSE(menus.isEmpty());
        for (QMenu *menu : menus) {
            QHash<QString, QString> taken; // accelerator -> item
            for (QAction *a : menu->actions()) {
                const QKeySequence key = QKeySequence::mnemonic(a->text());
                if (a->isSeparator() || key.isEmpty())
                    continue;
                const QString k = key.toString();
                EXPECT_FALSE(taken.contains(k))
                    << menu->objectName().toStdString() << ": " << a->text().toStdString() << " and "
                    << taken.value(k).toStdString() << " share " << k.toStdString();
                taken.insert(k, a->text());
            }
        }
    }
    LanguageOffset = saved;
    TranslateForm(clockWindow);
}

// Every picture of the holder is there, and the menus of the clock show them: each
// command of the tray and clock menus with a picture of its name carries it.
TEST_F(StartupChainTest, TheMenusTakeTheirPicturesFromTheHolder)
{
    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    ASSERT_TRUE(iconsWindow);
    for (const QString &name : IconsWindow::Names()) {
        EXPECT_TRUE(QFile::exists(":/menu/" + name + ".png")) << name.toStdString();
        EXPECT_FALSE(iconsWindow->icon(name).pixmap(16).isNull()) << name.toStdString();
    }
    const struct {
        const char *item, *picture;
    } items[] = {{"mnuBeenden", "imgBeenden"},
                 {"mnuOptionen", "imgOptionen"},
                 {"mnuInfo", "imgInfo"},
                 {"mnuProtokollierung", "imgProtokollierung"},
                 {"mnuMinimieren", "imgMinimieren"},
                 {"mnuAktivitaetenErfassen1", "imgAktivitaet"},
                 {"mnuAktivitaetenliste1", "imgAktivitaetenliste"},
                 {"mnuEspeak", "imgEspeak"}};
    for (const auto &i : items) {
        const QAction *a = clockWindow->findChild<QAction *>(QLatin1String(i.item));
        ASSERT_TRUE(a) << i.item;
        EXPECT_EQ(a->icon().pixmap(16).toImage(),
                  iconsWindow->icon(QLatin1String(i.picture)).pixmap(16).toImage())
            << i.item;
    }
}

TEST_F(StartupChainTest, EveryWindowItemOfTheClockMenuOpensAWindowWithContents)
{
    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    for (const char *shown :
         {"mnuOptionen", "mnuProtokollierung", "mnuAktivitaeten", "mnuZeiten", "mnuBeenden"})
        EXPECT_TRUE(clockWindow->findChild<QAction *>(QLatin1String(shown))->isVisible()) << shown;
    clockWindow->findChild<QAction *>(QStringLiteral("mnuProtokollierung"))->trigger();
    ASSERT_TRUE(protocolWindow && protocolWindow->isVisible());
    EXPECT_GT(protocolWindow->grdAktMonat->rowCount(), 28);
    protocolWindow->hide();
}

} // namespace

// The per-second display only repaints the clock panel: a new text, colour or hint must not
// make the window lay itself out again each second.
TEST_F(StartupChainTest, TheSecondsChangeTheClockPanelWithoutALayoutPass)
{
    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    ASSERT_TRUE(clockWindow);
    clockWindow->show();
    class LayoutCounter : public QObject
    {
    public:
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::LayoutRequest)
                ++count;
            return false;
        }
    } counter;
    QWidget *panel = clockWindow->findChild<QWidget *>("panUhr");
    ASSERT_TRUE(panel);
    // Settle first: the first show lays the window out.
    const QString before = clockWindow->clockText();
    ASSERT_TRUE(waitUntil([&] { return clockWindow->clockText() != before; }, 10000));
    QCoreApplication::processEvents();
    for (QWidget *w = panel; w; w = w->parentWidget())
        w->installEventFilter(&counter);
    for (int i = 0; i < 2; ++i) {
        const QString shown = clockWindow->clockText();
        ASSERT_TRUE(waitUntil([&] { return clockWindow->clockText() != shown; }, 10000));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, 0);
}
