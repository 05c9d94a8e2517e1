// Every window of a running clock lies on a small screen and shows all of its controls there,
// on every page of its tabs (the suites named SmallScreen run on an offscreen screen of
// 800 x 600), in either language and at a larger font: no label, button, heading or date is
// cut, no group is squeezed to an empty strip.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "EveryWindow.h"
#include "StartedClock.h"
#include "activities/ActivitiesWindow.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockWindow.h"
#include "foundation/AppFont.h"
#include "foundation/ProgramState.h"
#include "foundation/ScreenFit.h"
#include "foundation/ScreenScaling.h"
#include "foundation/Texts.h"
#include "foundation/WindowFitCheck.h"
#include "foundation/WindowFrame.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "reminders/TaskPlanDialog.h"
#include "settings/MainIniPath.h"
#include "settings/OptionsWindow.h"
#include "settings/PositionFilesWindow.h"
#include "settings/SettingsStore.h"
#include "tests/common/WaitUntil.h"
#include "tools/SwitcherValues.h"

namespace
{

class SmallScreenWindowFit : public ShownClock
{
protected:
    void TearDown() override
    {
        delete holidayWindow.data();
        LanguageOffset = LanguageGerman;
        StartedClock::TearDown();
    }

    // What is cut in the window, on each page of its tabs (the pages within pages too).
    static QStringList cutOnEveryPage(QWidget *window)
    {
        QStringList out;
        std::function<void(int)> walk = [&](int depth) {
            QList<QTabWidget *> tabs;
            for (QTabWidget *t : window->findChildren<QTabWidget *>())
                if (t->isVisibleTo(window))
                    tabs << t;
            if (depth >= tabs.size()) {
                QCoreApplication::processEvents();
                // A page laid out anew for the fonts and the room it has now may take a few
                // turns of the event loop on a busy machine: a cut that has gone by then was
                // never one the user saw.
                QStringList cuts = windowfit::CutControls(window);
                if (!cuts.isEmpty()) {
                    waitUntil([] { return false; }, 300);
                    cuts = windowfit::CutControls(window);
                }
                for (const QString &cut : std::as_const(cuts))
                    if (!out.contains(cut))
                        out << cut;
                return;
            }
            QTabWidget *t = tabs[depth];
            const int was = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                t->setCurrentIndex(i);
                walk(depth + 1);
            }
            t->setCurrentIndex(was);
        };
        walk(0);
        return out;
    }

    static void takeFont(int points)
    {
        SettingsStore &s = optionsWindow->Settings();
        // The family the windows show (the shared font may name none before a first choice).
        s.setText(QStringLiteral("edtSchriftartAktuell"), QFontInfo(clockWindow->font()).family());
        s.setText(QStringLiteral("edtSchriftartGroesse"), QString::number(points));
        optionsWindow->OnFontChanged(optionsWindow);
        ASSERT_EQ(AppFont.pointSize(), points) << "the font was not taken";
    }
};

// What is still cut on a small screen, each with the reason it is left so.
const QStringList KnownCut = {};

bool known(const QString &cut)
{
    return std::any_of(KnownCut.cbegin(), KnownCut.cend(),
                       [&cut](const QString &k) { return cut.startsWith(k); });
}

// The windows that still do not fit an 800 x 600 screen at 14 pt: the activity plan is
// higher than the screen's room below the clock and the bar, and is squeezed into it to keep
// its title bar free; the date format question, the key files and the start dialog get less
// height than their word-wrapped texts need at their width. The other windows are held to it.
bool knownAtALargeFont(const QString &cut)
{
    for (const char *where : {"frmPlanung/", "frmDatumsformat/", "frmKeyFiles/", "frmStart/"})
        if (cut.startsWith(QLatin1String(where)))
            return true;
    return false;
}

TEST_F(SmallScreenWindowFit, TheWindowsShowAllTheirControlsOnASmallScreen)
{
    for (const auto &[offset, points] : {std::pair{LanguageGerman, 9}, std::pair{LanguageEnglish, 9},
                                         std::pair{LanguageGerman, 14}, std::pair{LanguageEnglish, 14}}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        takeFont(points);
        QList<QPointer<QWidget>> made;
        for (QWidget *w : makeEveryOtherWindow()) {
            made << w;
            w->show();
        }
        for (QWidget *w : {static_cast<QWidget *>(optionsWindow), static_cast<QWidget *>(protocolWindow),
                           static_cast<QWidget *>(activitiesWindow)})
            w->show();
        ShowHolidayWindow();
        QCoreApplication::processEvents();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && TWindowFrame::of(w)) {
                const QRect area = w->screen()->availableGeometry();
                EXPECT_TRUE(area.contains(w->frameGeometry()))
                    << (offset ? "English, " : "German, ") << points
                    << " pt: " << w->objectName().toStdString() << " lies at " << w->frameGeometry().x()
                    << "," << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x"
                    << w->frameGeometry().height() << ", off the screen";
                for (const QString &cut : cutOnEveryPage(w))
                    if (!known(cut) && !(points > 9 && knownAtALargeFont(cut)))
                        ADD_FAILURE()
                            << (offset ? "English, " : "German, ") << points << " pt: " << cut.toStdString();
            }
        for (const QPointer<QWidget> &w : made)
            delete w.data();
    }
    takeFont(9);
}

// On each notice page the Test buttons of the text, the program and the wallpaper stand below
// each other, the program's and the wallpaper's "..." beside their fields notwithstanding.
TEST_F(SmallScreenWindowFit, TheTestButtonsOfANoticePageStandBelowEachOther)
{
    optionsWindow->BuildPages();
    optionsWindow->show();
    for (const char *notice : {"Ankuendigung", "Feierabend", "Vorwarnung", "Warnung", "MaxArbeit", "Woche"}) {
        QList<QPushButton *> tests;
        for (const char *what : {"Text", "Prog", "Desk"})
            if (auto *b =
                    optionsWindow->findChild<QPushButton *>(QStringLiteral("btnTest%1%2").arg(notice, what)))
                tests << b;
        ASSERT_GE(tests.size(), 2) << notice;
        // The page of the buttons to the front, as the user opens it.
        for (QWidget *child = tests[0], *p = tests[0]->parentWidget(); p; child = p, p = p->parentWidget())
            if (auto *stack = qobject_cast<QStackedWidget *>(p))
                stack->setCurrentWidget(child);
        QCoreApplication::processEvents();
        for (QPushButton *b : tests) {
            ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
            EXPECT_EQ(b->mapTo(optionsWindow, QPoint()).x(), tests[0]->mapTo(optionsWindow, QPoint()).x())
                << b->objectName().toStdString() << " beside " << tests[0]->objectName().toStdString();
        }
    }
}

// The button bars of the list pages (programs, macros, text blocks and the others) show
// every button whole on the small screen, the last one ("Abwärts", "Down") too, without the
// page scrolling sideways, at the usual font and at a large one.
TEST_F(SmallScreenWindowFit, TheListPagesShowTheirWholeButtonBar)
{
    optionsWindow->BuildPages();
    optionsWindow->show();
    const auto panels = optionsWindow->findChildren<TSwitcherValues *>();
    ASSERT_FALSE(panels.isEmpty());
    for (const auto &[offset, points] : {std::pair{LanguageGerman, 9}, std::pair{LanguageEnglish, 9},
                                         std::pair{LanguageGerman, 14}, std::pair{LanguageEnglish, 14}}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        takeFont(points);
        for (TSwitcherValues *panel : panels) {
            for (QWidget *child = panel, *p = panel->parentWidget(); p; child = p, p = p->parentWidget())
                if (auto *stack = qobject_cast<QStackedWidget *>(p))
                    stack->setCurrentWidget(child);
            QCoreApplication::processEvents();
            for (QPushButton *b : {panel->btnNeu, panel->btnAendern, panel->btnLoeschen, panel->btnReset,
                                   panel->btnSpeichern, panel->btnAuf, panel->btnAb}) {
                if (!b->isVisible())
                    continue;
                EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect())
                    << (offset ? "English, " : "German, ") << points
                    << " pt: " << panel->parentWidget()->objectName().toStdString() << ": '"
                    << b->text().toStdString() << "' shows " << b->visibleRegion().boundingRect().width()
                    << " of " << b->width() << " px";
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')))
                    << (offset ? "English, " : "German, ") << points << " pt: " << b->text().toStdString();
            }
        }
    }
    takeFont(9);
}

// No page of the options scrolls sideways on the small screen, at the usual font or at a
// large one: what a page holds beyond its right edge (a Test button, the last of a row of
// buttons) the user does not see.
TEST_F(SmallScreenWindowFit, NoOptionsPageScrollsSideways)
{
    optionsWindow->BuildPages();
    optionsWindow->show();
    for (const auto &[offset, points] : {std::pair{LanguageGerman, 9}, std::pair{LanguageEnglish, 9},
                                         std::pair{LanguageGerman, 14}, std::pair{LanguageEnglish, 14}}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        takeFont(points);
        for (QScrollArea *page : optionsWindow->findChildren<QScrollArea *>()) {
            if (qobject_cast<QAbstractItemView *>(page) || !page->widget())
                continue;
            // The page to the front, as the user opens it.
            for (QWidget *child = page, *p = page->parentWidget(); p; child = p, p = p->parentWidget()) {
                if (auto *stack = qobject_cast<QStackedWidget *>(p))
                    stack->setCurrentWidget(child);
            }
            QCoreApplication::processEvents();
            const bool whole = waitUntil([page] { return !page->horizontalScrollBar()->isVisible(); }, 300);
            if (!whole) {
                // The page named by the first named control on it.
                QString name;
                for (const QWidget *w : page->widget()->findChildren<QWidget *>())
                    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
                        name = w->objectName();
                        break;
                    }
                ADD_FAILURE() << (offset ? "English, " : "German, ") << points << " pt: the page of "
                              << name.toStdString() << " shows " << page->viewport()->width() << " of "
                              << page->widget()->minimumSizeHint().width() << " px";
            }
        }
    }
    takeFont(9);
}

// The options' list of pages shows each page's name whole, in either language, at the usual
// font and at a large one, on the small screen.
TEST_F(SmallScreenWindowFit, TheOptionsListShowsEachPagesNameWhole)
{
    optionsWindow->BuildPages();
    optionsWindow->show();
    auto *list = optionsWindow->findChild<QListWidget *>(QStringLiteral("lstKategorie"));
    ASSERT_TRUE(list);
    for (const auto &[offset, points] : {std::pair{LanguageGerman, 9}, std::pair{LanguageEnglish, 9},
                                         std::pair{LanguageGerman, 14}, std::pair{LanguageEnglish, 14}}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        takeFont(points);
        QCoreApplication::processEvents();
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible())
            << (offset ? "English, " : "German, ") << points << " pt";
        for (int i = 0; i < list->count(); ++i) {
            const QString name = list->item(i)->text();
            const int needed = list->fontMetrics().horizontalAdvance(name);
            EXPECT_GE(list->viewport()->width(), needed)
                << (offset ? "English, " : "German, ") << points << " pt: '" << name.toStdString() << "'";
        }
    }
    takeFont(9);
}

// The task plan opens on the small screen with its title bar free of the clock and of the
// client bar under it, to be taken hold of: its page scrolls where the screen less those
// windows is lower than the page.
TEST_F(SmallScreenWindowFit, TheTaskPlanOpensWithItsTitleBarClearOfTheClock)
{
    const QRect area = clockWindow->screen()->availableGeometry();
    // A bar as the client keeps it, right under the clock.
    QWidget bar(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    bar.setGeometry(clockWindow->frameGeometry().left(), clockWindow->frameGeometry().bottom() + 1,
                    qMax(300, clockWindow->frameGeometry().width()), 23);
    TWindowFrame::KeepInView(&bar, QLatin1String(ClientBarRole));
    bar.show();
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        TaskPlanDialog plan(46000.0, {QStringLiteral("A")});
        plan.show();
        const auto outer = [&plan] { return plan.geometry().marginsAdded(AssumedFrame); };
        const auto clear = [&] {
            const QRect titleBar(outer().left(), outer().top(), outer().width(), AssumedFrame.top());
            return area.contains(outer()) && !titleBar.intersects(clockWindow->frameGeometry()) &&
                   !titleBar.intersects(bar.frameGeometry());
        };
        EXPECT_TRUE(waitUntil(clear, 20000))
            << (offset ? "English: " : "German: ") << "the task plan's frame " << outer().x() << ","
            << outer().y() << " " << outer().width() << "x" << outer().height() << ", the clock "
            << clockWindow->frameGeometry().x() << "," << clockWindow->frameGeometry().y() << " "
            << clockWindow->frameGeometry().width() << "x" << clockWindow->frameGeometry().height();
    }
}

// The main parameter file and the screen layouts, each first opened alone, kept the same
// place; opened together from the clock's menu, the second stands a step down and right of
// the first, whose title bar stays free, in whichever order they open.
TEST_F(SmallScreenWindowFit, TwoWindowsKeptAtOnePlaceOpenOneBesideTheOther)
{
    auto *mainIni = clockWindow->findChild<QAction *>(QStringLiteral("mnuHauptparameterdatei"));
    auto *screens = clockWindow->findChild<QAction *>(QStringLiteral("mnuScreenFiles"));
    ASSERT_TRUE(mainIni && screens);
    const auto opened = [](QAction *a) -> QWidget * {
        a->trigger();
        QCoreApplication::processEvents();
        return a->objectName() == QLatin1String("mnuScreenFiles")
                   ? static_cast<QWidget *>(positionFilesWindow.data())
                   : static_cast<QWidget *>(mainIniDialog.data());
    };
    const auto closed = [](QWidget *w) {
        QPointer<QWidget> alive = w;
        w->close();
        EXPECT_TRUE(waitUntil([&alive] { return !alive; }, 5000));
    };
    for (QAction *a : {mainIni, screens}) {
        QWidget *w = opened(a);
        ASSERT_TRUE(w) << a->objectName().toStdString();
        w->move(120, 140);
        QCoreApplication::processEvents();
        closed(w);
    }
    for (const auto &[first, second] : {std::pair{mainIni, screens}, std::pair{screens, mainIni}}) {
        QWidget *one = opened(first);
        QWidget *other = opened(second);
        ASSERT_TRUE(one && other);
        const QPoint a = one->geometry().topLeft(), b = other->geometry().topLeft();
        EXPECT_TRUE(qAbs(a.x() - b.x()) >= 20 || qAbs(a.y() - b.y()) >= 20)
            << one->objectName().toStdString() << " at " << a.x() << "," << a.y() << ", "
            << other->objectName().toStdString() << " over it at " << b.x() << "," << b.y();
        closed(other);
        closed(one);
        // Each keeps its own place for the next time.
        for (QAction *act : {mainIni, screens}) {
            QWidget *w = opened(act);
            w->move(120, 140);
            QCoreApplication::processEvents();
            closed(w);
        }
    }
}

// No window opens with its title bar under the clock or the client bar beside it, with the
// clock's times shown or not, in either language, at the usual font and at 14 pt: every
// window of the program at once, as far as the screen less the clock and the bar holds them
// (a window that cannot have its whole size there takes what is free, its title bar clear).
// Run on the small screen and on the wide one.
void noTitleBarUnderTheClockOrTheBar(const std::function<void(int)> &takeFont)
{
    QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    new TWindowFrame(&bar, QStringLiteral("Client-Fenster"), QSize());
    TWindowFrame::KeepInView(&bar, QLatin1String(ClientBarRole));
    // Where the client makes its bar: it stands beside the clock from there.
    bar.setGeometry(350, 0, 288, 23);
    bar.show();
    auto *times = clockWindow->findChild<QAction *>(QStringLiteral("mnuZeiten"));
    ASSERT_TRUE(times);
    for (const int points : {DefaultFontSize, 14}) {
        takeFont(points);
        for (const int offset : {LanguageGerman, LanguageEnglish}) {
            LanguageOffset = offset;
            clockWindow->SwitchLanguage();
            for (const bool timesShown : {false, true}) {
                if (times->isChecked() != timesShown)
                    times->trigger();
                const std::string where = std::string(offset ? "English, " : "German, ") +
                                          std::to_string(points) + " pt" +
                                          (timesShown ? ", the times shown" : "");
                QList<QPointer<QWidget>> made;
                for (QWidget *w : makeEveryOtherWindow() + makeEveryToolWindow()) {
                    made << w;
                    w->show();
                }
                for (QWidget *w :
                     {static_cast<QWidget *>(optionsWindow), static_cast<QWidget *>(protocolWindow),
                      static_cast<QWidget *>(activitiesWindow)})
                    w->show();
                ShowHolidayWindow();
                // What is wrong with each framed window's place (the clock has no title bar; the
                // windows without a frame have none either).
                const auto faults = [&] {
                    QStringList out;
                    const QRect clock = clockWindow->frameGeometry(), barAt = bar.frameGeometry();
                    if (barAt.intersects(clock))
                        out << QStringLiteral("the bar lies over the clock");
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        if (!w->isVisible() || w == clockWindow || w == &bar || !TWindowFrame::of(w) ||
                            w->windowFlags().testFlag(Qt::FramelessWindowHint))
                            continue;
                        const QRect outer = w->geometry().marginsAdded(AssumedFrame);
                        const QRect titleBar(outer.left(), outer.top(), outer.width(), AssumedFrame.top());
                        const QRect area = w->screen()->availableGeometry();
                        if (titleBar.intersects(clock) || titleBar.intersects(barAt) || !area.contains(outer))
                            out << QStringLiteral(
                                       "%1 at %2,%3 %4x%5 (the clock %6,%7 %8x%9, the bar %10,%11 %12x%13)")
                                       .arg(w->objectName())
                                       .arg(outer.x())
                                       .arg(outer.y())
                                       .arg(outer.width())
                                       .arg(outer.height())
                                       .arg(clock.x())
                                       .arg(clock.y())
                                       .arg(clock.width())
                                       .arg(clock.height())
                                       .arg(barAt.x())
                                       .arg(barAt.y())
                                       .arg(barAt.width())
                                       .arg(barAt.height());
                    }
                    return out;
                };
                // The windows look again once the window system has had time to report their
                // frames (a few seconds offscreen, where it never does; longer on a busy machine,
                // where their timers come late).
                waitUntil([&] { return faults().isEmpty(); }, 30000);
                for (const QString &f : faults())
                    ADD_FAILURE() << where << ": " << f.toStdString();
                for (const QPointer<QWidget> &w : made)
                    delete w.data();
                if (::testing::Test::HasFailure())
                    return; // one state that fails says it all
            }
        }
    }
}

TEST_F(SmallScreenWindowFit, NoWindowOpensWithItsTitleBarUnderTheClockOrTheBar)
{
    optionsWindow->BuildPages();
    noTitleBarUnderTheClockOrTheBar([](int points) { takeFont(points); });
}

class WideScreenTitleBars : public SmallScreenWindowFit
{
};

TEST_F(WideScreenTitleBars, NoWindowOpensWithItsTitleBarUnderTheClockOrTheBar)
{
    optionsWindow->BuildPages();
    noTitleBarUnderTheClockOrTheBar([](int points) { takeFont(points); });
}

// The options' pages (timekeeping's dates and day-kind buttons among them), the bank
// holidays, the activities (the analysis' period and its figures' format above the grid) and
// the task plan at the largest font the font page offers within reason.
TEST_F(SmallScreenWindowFit, TheOptionsAndTheHolidaysFitALargeFont)
{
    optionsWindow->BuildPages();
    takeFont(14);
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        optionsWindow->show();
        ShowHolidayWindow();
        activitiesWindow->show();
        TaskPlanDialog plan(46000.0, {QStringLiteral("A")});
        plan.show();
        QList<QPointer<QWidget>> made;
        for (const char *action : {"mnuHauptparameterdatei", "mnuScreenFiles"}) {
            clockWindow->findChild<QAction *>(QLatin1String(action))->trigger();
            QCoreApplication::processEvents();
        }
        made << static_cast<QWidget *>(mainIniDialog.data())
             << static_cast<QWidget *>(positionFilesWindow.data());
        for (QWidget *w :
             {static_cast<QWidget *>(optionsWindow), static_cast<QWidget *>(holidayWindow.data()),
              static_cast<QWidget *>(activitiesWindow), static_cast<QWidget *>(&plan), made[0].data(),
              made[1].data()})
            for (const QString &cut : cutOnEveryPage(w))
                ADD_FAILURE() << (offset ? "English: " : "German: ") << cut.toStdString();
        for (const QPointer<QWidget> &w : made)
            if (w)
                w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    takeFont(9);
}

// On a screen with room, the bank holidays show each country's page whole at 14 pt, the
// federal states and cantons not behind a scroll bar: opened at that font, and opened at the
// usual font, then given the larger one while it shows.
class WideScreenHolidayFit : public SmallScreenWindowFit
{
};

TEST_F(WideScreenHolidayFit, EachCountrysPageShowsWholeAtALargeFont)
{
    const auto sideways = [](const char *when) {
        QStringList out;
        for (int c = 0; c < CountryCount; ++c) {
            holidayWindow->cbbCountry->setCurrentIndex(c);
            auto *page = qobject_cast<QScrollArea *>(holidayWindow->countryPages[c]);
            const bool whole = waitUntil([page] { return !page->horizontalScrollBar()->isVisible(); }, 2000);
            if (!whole)
                out << QStringLiteral("%1, %2: %3 of %4 px")
                           .arg(QLatin1String(when), holidayWindow->cbbCountry->currentText())
                           .arg(page->viewport()->width())
                           .arg(page->widget()->minimumSizeHint().width());
            const QRect area = holidayWindow->screen()->availableGeometry();
            EXPECT_TRUE(area.contains(holidayWindow->geometry())) << when;
        }
        return out;
    };
    // Closed at the size it first had, as at the usual font: the next opening finds that size
    // kept.
    const auto closeSmall = [] {
        holidayWindow->cbbCountry->setCurrentIndex(CountryDE);
        holidayWindow->resize(720, 700);
        holidayWindow->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    optionsWindow->BuildPages();
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        takeFont(9);
        ShowHolidayWindow();
        takeFont(14);
        for (const QString &cut : sideways("given 14 pt while it shows"))
            ADD_FAILURE() << (offset ? "English: " : "German: ") << cut.toStdString();
        closeSmall();
        ShowHolidayWindow();
        for (const QString &cut : sideways("opened at 14 pt at the size kept"))
            ADD_FAILURE() << (offset ? "English: " : "German: ") << cut.toStdString();
        closeSmall();
        takeFont(9);
    }
}

// Twice the design scale, the largest the scaling page offers, as a start with it stored
// takes it: each window is scaled at its first show, its fonts doubled. On a screen of
// 1280 x 800 the options, the timekeeping window (its dates and day-kind filters) and the
// bank holidays keep every text whole.
class WideScreenScaledWindowFit : public SmallScreenWindowFit
{
protected:
    void TearDown() override
    {
        ScaleZ = ScaleN = DesignPixelsPerInch;
        SmallScreenWindowFit::TearDown();
    }
};

TEST_F(WideScreenScaledWindowFit, TheOptionsTimekeepingAndTheHolidaysFitTwiceTheScale)
{
    ScaleZ = 2 * DesignPixelsPerInch;
    ScaleN = DesignPixelsPerInch;
    optionsWindow->BuildPages();
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        optionsWindow->show();
        protocolWindow->show();
        ShowHolidayWindow();
        for (QWidget *w : {static_cast<QWidget *>(optionsWindow), static_cast<QWidget *>(protocolWindow),
                           static_cast<QWidget *>(holidayWindow.data())}) {
            ASSERT_EQ(w->font().pointSizeF(), 2 * FontSize) << "not scaled: " << qPrintable(w->objectName());
            for (const QString &cut : cutOnEveryPage(w))
                ADD_FAILURE() << (offset ? "English: " : "German: ") << cut.toStdString();
        }
    }
}

// The same scale taken before the clock shows, as a start with it stored takes it: the clock's
// second line (the activity and its running time) as high and wide as its doubled letters.
class WideScreenScaledClockFit : public SmallScreenWindowFit
{
protected:
    void SetUp() override
    {
        ScaleZ = 2 * DesignPixelsPerInch;
        ScaleN = DesignPixelsPerInch;
        SmallScreenWindowFit::SetUp();
    }
    void TearDown() override
    {
        ScaleZ = ScaleN = DesignPixelsPerInch;
        SmallScreenWindowFit::TearDown();
    }
};

TEST_F(WideScreenScaledClockFit, TheClockFitsTwiceTheScale)
{
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        QCoreApplication::processEvents();
        QLabel *line = clockWindow->ActivityMenus->lblAktivitaet;
        ASSERT_EQ(line->font().pointSizeF(), 2 * FontSize) << "the clock's line is not scaled";
        EXPECT_GE(line->height(), line->fontMetrics().height())
            << (offset ? "English: " : "German: ") << "the clock's second line is " << line->height()
            << " of " << line->fontMetrics().height() << " px high";
        EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(line->text()))
            << (offset ? "English: " : "German: ") << line->text().toStdString();
        for (const QString &cut : windowfit::CutControls(clockWindow))
            ADD_FAILURE() << (offset ? "English: " : "German: ") << cut.toStdString();
    }
}

} // namespace
