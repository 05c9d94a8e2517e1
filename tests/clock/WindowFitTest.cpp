// Every window of a running clock lies on a small screen and shows all of its controls there,
// on every page of its tabs (the suites named SmallScreen run on an offscreen screen of
// 800 x 600), in either language and at a larger font: no label, button, heading or date is
// cut, no group is squeezed to an empty strip.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "EveryWindow.h"
#include "StartedClock.h"
#include "activities/ActivitiesWindow.h"
#include "activities/PlanDialog.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockWindow.h"
#include "clock/SetupWizard.h"
#include "clock/SplashScreen.h"
#include "clock/StartDialog.h"
#include "foundation/AppFont.h"
#include "foundation/ProgramState.h"
#include "foundation/ScreenFit.h"
#include "foundation/ScreenScaling.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFitCheck.h"
#include "foundation/WindowFrame.h"
#include "protocol/DateFormatDialog.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "reminders/TaskPlanDialog.h"
#include "settings/KeyFiles.h"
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

public:
    // Runs look with each page of the window's tabs to the front in turn (the pages within
    // pages too).
    static void onEveryPage(QWidget *window, const std::function<void()> &look)
    {
        std::function<void(int)> walk = [&](int depth) {
            QList<QTabWidget *> tabs;
            for (QTabWidget *t : window->findChildren<QTabWidget *>())
                if (t->isVisibleTo(window))
                    tabs << t;
            if (depth >= tabs.size()) {
                QCoreApplication::processEvents();
                look();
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
    }

protected:
    // What is cut in the window, on each page of its tabs (the pages within pages too).
    static QStringList cutOnEveryPage(QWidget *window)
    {
        QStringList out;
        onEveryPage(window, [&] {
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
        });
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
        // The start's splash is gone before the windows here are made: one as the start shows it.
        auto *splash = new TSplashScreen;
        TranslateForm(splash);
        splash->SetCaptions();
        splash->show();
        made << splash;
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
                    ADD_FAILURE() << (offset ? "English, " : "German, ") << points
                                  << " pt: " << cut.toStdString();
            }
        for (const QPointer<QWidget> &w : made)
            delete w.data();
    }
    takeFont(9);
}

// On each notice page the Test buttons of the text, the program and the wallpaper stand below
// each other, the program's and the wallpaper's "..." beside their fields notwithstanding.
// A dialog Qt makes (a file or folder chooser at the size it had last, a long question) opens
// whole on the screen with its title bar clear of the clock, at 14 pt, over a window at the
// top of the screen.
TEST_F(SmallScreenWindowFit, QtsOwnDialogsOpenWholeOnTheScreenClearOfTheClock)
{
    takeFont(14);
    const QRect area = clockWindow->screen()->availableGeometry();
    const auto check = [&](QDialog *d, const char *what) {
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d)) << what;
        const QRect frame = d->geometry().marginsAdded(AssumedFrame);
        EXPECT_TRUE(area.contains(frame)) << what << " at " << frame.x() << "," << frame.y() << " "
                                          << frame.width() << "x" << frame.height();
        const QRect titleBar(frame.left(), frame.top(), frame.width(), AssumedFrame.top());
        for (const QRect &kept : TWindowFrame::InViewRects(d))
            EXPECT_FALSE(kept.intersects(titleBar)) << what << ": its title bar under the clock or the bar";
        d->close();
    };
    for (const bool folder : {false, true}) {
        QFileDialog chooser(clockWindow, QStringLiteral("Datei"));
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        if (folder)
            chooser.setFileMode(QFileDialog::Directory);
        chooser.setGeometry(2, 10, 1019, 883); // where and how large the last one was
        check(&chooser, folder ? "a folder chooser" : "a file chooser");
    }
    QMessageBox question(QMessageBox::Question, QStringLiteral("Frage"),
                         QString(QStringLiteral("Eine lange Frage. ")).repeated(30),
                         QMessageBox::Yes | QMessageBox::No, clockWindow);
    question.move(0, 0);
    check(&question, "a question");
    takeFont(9);
}

// A time or date field made at the usual font holds its whole text once a larger font is
// taken, on every page of every window: a width measured once from the font of the moment
// cut "00:00" to "00:0".
TEST_F(SmallScreenWindowFit, EveryMaskedFieldHoldsItsTextAtALargerFont)
{
    takeFont(9);
    QList<QPointer<QWidget>> made;
    for (QWidget *w : makeEveryOtherWindow()) {
        made << w;
        w->show();
    }
    for (QWidget *w : {static_cast<QWidget *>(optionsWindow), static_cast<QWidget *>(protocolWindow),
                       static_cast<QWidget *>(activitiesWindow)})
        w->show();
    QCoreApplication::processEvents();
    takeFont(14);
    QStringList cut;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && TWindowFrame::of(w))
            onEveryPage(w, [&] {
                for (const QLineEdit *f : w->findChildren<QLineEdit *>()) {
                    if (!f->isVisible() || f->inputMask().isEmpty() || f->text().trimmed().isEmpty())
                        continue;
                    QStyleOptionFrame o;
                    o.initFrom(f);
                    const QRect room = f->style()->subElementRect(QStyle::SE_LineEditContents, &o, f);
                    const int text = f->fontMetrics().horizontalAdvance(f->text());
                    if (room.width() - f->textMargins().left() - f->textMargins().right() < text - 1) {
                        const QString where = w->objectName() + u'/' + f->objectName();
                        if (!cut.contains(where))
                            cut << where;
                        ADD_FAILURE() << where.toStdString() << ": \"" << f->text().toStdString()
                                      << "\" needs " << text << " px, has " << room.width();
                    }
                }
            });
    for (const QPointer<QWidget> &w : made)
        delete w.data();
    takeFont(9);
}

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

// The dialogs whose texts wrap (the date format question, the key files, the start dialog)
// are as high as their lines need at every width the user drags them to, as low as they go,
// with a font and a language taken while they are open too.
TEST_F(SmallScreenWindowFit, AWordWrappedTextShowsAllItsLinesAtEveryWidth)
{
    const QList<QPointer<QWidget>> dialogs{new DateFormatDialog, new KeyFilesDialog, new StartDialog};
    for (QWidget *d : dialogs)
        d->show();
    const QRect area = clockWindow->screen()->availableGeometry();
    for (const auto &[offset, points] : {std::pair{LanguageGerman, 9}, std::pair{LanguageEnglish, 14},
                                         std::pair{LanguageGerman, 14}, std::pair{LanguageEnglish, 9}}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        takeFont(points);
        for (QWidget *d : dialogs) {
            const int least = d->minimumSizeHint().expandedTo(d->minimumSize()).width();
            for (const int width : {least, (least + area.width()) / 2, area.width() - 16}) {
                d->resize(width, 1);
                QCoreApplication::processEvents();
                for (const QString &cut : windowfit::CutControls(d))
                    ADD_FAILURE() << (offset ? "English, " : "German, ") << points << " pt, " << d->width()
                                  << " px wide: " << cut.toStdString();
            }
        }
    }
    for (const QPointer<QWidget> &d : dialogs)
        delete d.data();
    takeFont(9);
}

// A bar as the client keeps it, right under the clock.
std::unique_ptr<QWidget> barUnderTheClock()
{
    auto bar =
        std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    bar->setGeometry(clockWindow->frameGeometry().left(), clockWindow->frameGeometry().bottom() + 1,
                     qMax(300, clockWindow->frameGeometry().width()), 23);
    TWindowFrame::KeepInView(bar.get(), QLatin1String(ClientBarRole));
    bar->show();
    return bar;
}

// A window opened while a window in view is higher than usual (the clock with its Times panel,
// the client bar with its list open) shrinks below it, and gets its own size back once that
// window is low again; a size the user gave it meanwhile it keeps.
TEST_F(SmallScreenWindowFit, AWindowThatMadeRoomForTheClockGetsItsSizeBack)
{
    // The first start's wizard, which windows never grow under, is closed.
    if (setupWizard)
        setupWizard->close();
    QCoreApplication::processEvents();
    takeFont(14);
    QAction *times = clockWindow->findChild<QAction *>(QStringLiteral("mnuZeiten"));
    ASSERT_TRUE(times);
    const auto titleBarFree = [] {
        const QRect outer = activitiesWindow->geometry().marginsAdded(AssumedFrame);
        const QRect titleBar(outer.left(), outer.top(), outer.width(), AssumedFrame.top());
        return clockWindow->screen()->availableGeometry().contains(outer) &&
               !titleBar.intersects(clockWindow->frameGeometry());
    };
    activitiesWindow->show();
    ASSERT_TRUE(waitUntil(titleBarFree, 20000));
    waitUntil([] { return false; }, 300);
    const QSize own = activitiesWindow->size();
    activitiesWindow->hide();
    const int lowClock = clockWindow->height();
    for (const bool userResizes : {false, true}) {
        const std::string when = userResizes ? "resized by the user meanwhile" : "left as it was";
        times->trigger();
        ASSERT_TRUE(waitUntil([&] { return clockWindow->height() > lowClock; }, 5000)) << when;
        activitiesWindow->show();
        EXPECT_TRUE(waitUntil([&] { return titleBarFree() && activitiesWindow->height() < own.height(); }, 20000))
            << when << ": it did not make room below the clock, at " << activitiesWindow->y() << " "
            << activitiesWindow->width() << "x" << activitiesWindow->height();
        QSize kept = own;
        if (userResizes) {
            kept = activitiesWindow->size() - QSize(40, 0);
            activitiesWindow->resize(kept);
            QCoreApplication::processEvents();
        }
        times->trigger();
        ASSERT_TRUE(waitUntil([&] { return clockWindow->height() == lowClock; }, 5000)) << when;
        EXPECT_TRUE(waitUntil([&] { return activitiesWindow->size() == kept && titleBarFree(); }, 20000))
            << when << ": " << activitiesWindow->width() << "x" << activitiesWindow->height() << " at "
            << activitiesWindow->x() << "," << activitiesWindow->y() << ", its own size " << kept.width() << "x"
            << kept.height();
        activitiesWindow->hide();
        activitiesWindow->resize(own);
    }
    takeFont(9);
}

// The activity plan opens whole on the small screen at a large font, below the clock and the
// client bar with its title bar free, and stays whole whichever repetition the user chooses:
// its fields scroll where the room is lower than they are.
TEST_F(SmallScreenWindowFit, TheActivityPlanShowsWholeBelowTheClockAndTheBar)
{
    const QRect area = clockWindow->screen()->availableGeometry();
    const auto bar = barUnderTheClock();
    for (const auto &[offset, points] :
         {std::pair{LanguageGerman, 14}, std::pair{LanguageEnglish, 14}, std::pair{LanguageGerman, 9}}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        takeFont(points);
        PlanDialog plan;
        plan.show();
        const std::string where =
            std::string(offset ? "English, " : "German, ") + std::to_string(points) + " pt";
        const auto outer = [&plan] { return plan.geometry().marginsAdded(AssumedFrame); };
        const auto titleBarFree = [&] {
            const QRect titleBar(outer().left(), outer().top(), outer().width(), AssumedFrame.top());
            return area.contains(outer()) && !titleBar.intersects(clockWindow->frameGeometry()) &&
                   !titleBar.intersects(bar->frameGeometry());
        };
        EXPECT_TRUE(waitUntil(titleBarFree, 20000))
            << where << ": the plan's frame " << outer().x() << "," << outer().y() << " " << outer().width()
            << "x" << outer().height();
        for (QRadioButton *kind : {plan.rbtnTaeglich, plan.rbtnWoechentlich, plan.rbtnMonatlich,
                                   plan.rbtnJaehrlich, plan.rbtnNie}) {
            QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(8, kind->height() / 2));
            ASSERT_TRUE(kind->isChecked()) << where;
            QCoreApplication::processEvents();
            const std::string shown = where + ", " + kind->text().remove(u'&').toStdString();
            EXPECT_TRUE(area.contains(outer())) << shown;
            for (const QString &cut : windowfit::CutControls(&plan))
                ADD_FAILURE() << shown << ": " << cut.toStdString();
            for (QPushButton *b : {plan.btnOK, plan.btnCancel})
                EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect())
                    << shown << ": " << b->text().toStdString();
        }
        // The last field of a repetition, scrolled to where the room is lower than the fields.
        QTest::mouseClick(plan.rbtnTaeglich, Qt::LeftButton, {}, QPoint(8, plan.rbtnTaeglich->height() / 2));
        QCoreApplication::processEvents();
        auto *scroll = plan.findChild<QScrollArea *>();
        ASSERT_TRUE(scroll) << where;
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        EXPECT_EQ(plan.dtpEnde->visibleRegion().boundingRect(), plan.dtpEnde->rect())
            << where << ": the end date of the repetition cannot be brought into view";
    }
    takeFont(9);
}

// The task plan opens on the small screen with its title bar free of the clock and of the
// client bar under it, to be taken hold of: its page scrolls where the screen less those
// windows is lower than the page.
TEST_F(SmallScreenWindowFit, TheTaskPlanOpensWithItsTitleBarClearOfTheClock)
{
    const QRect area = clockWindow->screen()->availableGeometry();
    const auto bar = barUnderTheClock();
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
        TaskPlanDialog plan(46000.0, {QStringLiteral("A")});
        plan.show();
        const auto outer = [&plan] { return plan.geometry().marginsAdded(AssumedFrame); };
        const auto clear = [&] {
            const QRect titleBar(outer().left(), outer().top(), outer().width(), AssumedFrame.top());
            return area.contains(outer()) && !titleBar.intersects(clockWindow->frameGeometry()) &&
                   !titleBar.intersects(bar->frameGeometry());
        };
        EXPECT_TRUE(waitUntil(clear, 20000))
            << (offset ? "English: " : "German: ") << "the task plan's frame " << outer().x() << ","
            << outer().y() << " " << outer().width() << "x" << outer().height() << ", the clock "
            << clockWindow->frameGeometry().x() << "," << clockWindow->frameGeometry().y() << " "
            << clockWindow->frameGeometry().width() << "x" << clockWindow->frameGeometry().height();
    }
}

// The main parameter file or the screen layouts, opened by its item of the clock's menu.
QWidget *openedFromMenu(QAction *a)
{
    a->trigger();
    QCoreApplication::processEvents();
    return a->objectName() == QLatin1String("mnuScreenFiles")
               ? static_cast<QWidget *>(positionFilesWindow.data())
               : static_cast<QWidget *>(mainIniDialog.data());
}

void closedForGood(QWidget *w)
{
    QPointer<QWidget> alive = w;
    w->close();
    EXPECT_TRUE(waitUntil([&alive] { return !alive; }, 5000));
}

// The main parameter file and the screen layouts, each first opened alone, kept the same
// place; opened together from the clock's menu, the second stands a step down and right of
// the first, whose title bar stays free, in whichever order they open.
TEST_F(SmallScreenWindowFit, TwoWindowsKeptAtOnePlaceOpenOneBesideTheOther)
{
    auto *mainIni = clockWindow->findChild<QAction *>(QStringLiteral("mnuHauptparameterdatei"));
    auto *screens = clockWindow->findChild<QAction *>(QStringLiteral("mnuScreenFiles"));
    ASSERT_TRUE(mainIni && screens);
    for (QAction *a : {mainIni, screens}) {
        QWidget *w = openedFromMenu(a);
        ASSERT_TRUE(w) << a->objectName().toStdString();
        w->move(120, 140);
        QCoreApplication::processEvents();
        closedForGood(w);
    }
    for (const auto &[first, second] : {std::pair{mainIni, screens}, std::pair{screens, mainIni}}) {
        QWidget *one = openedFromMenu(first);
        QWidget *other = openedFromMenu(second);
        ASSERT_TRUE(one && other);
        const QPoint a = one->geometry().topLeft(), b = other->geometry().topLeft();
        EXPECT_TRUE(qAbs(a.x() - b.x()) >= 20 || qAbs(a.y() - b.y()) >= 20)
            << one->objectName().toStdString() << " at " << a.x() << "," << a.y() << ", "
            << other->objectName().toStdString() << " over it at " << b.x() << "," << b.y();
        closedForGood(other);
        closedForGood(one);
        // Each keeps its own place for the next time.
        for (QAction *act : {mainIni, screens}) {
            QWidget *w = openedFromMenu(act);
            w->move(120, 140);
            QCoreApplication::processEvents();
            closedForGood(w);
        }
    }
}

// The second of the two, kept a little lower under the clock than the first, moves clear of the
// clock as it opens: not to the first's place below it, where it would hide it, but a step
// down and right of it. (Put there by the window manager, which this platform has not, it does
// the same: the session test of the window places.)
TEST_F(SmallScreenWindowFit, AWindowMovedClearOfTheClockDoesNotComeToStandOverAnother)
{
    auto *mainIni = clockWindow->findChild<QAction *>(QStringLiteral("mnuHauptparameterdatei"));
    auto *screens = clockWindow->findChild<QAction *>(QStringLiteral("mnuScreenFiles"));
    ASSERT_TRUE(mainIni && screens);
    const QRect clock = clockWindow->frameGeometry();
    const auto titleBarClear = [&clock](const QWidget *w) {
        const QRect outer = w->frameGeometry();
        const int titleBar = std::max(1, w->geometry().top() - outer.top());
        return !QRect(outer.left(), outer.top(), outer.width(), titleBar).intersects(clock);
    };
    for (const auto &[act, kept] : {std::pair{mainIni, QPoint(clock.left(), clock.top() + 10)},
                                    std::pair{screens, QPoint(clock.left(), clock.center().y())}}) {
        QWidget *w = openedFromMenu(act);
        ASSERT_TRUE(w);
        w->move(kept);
        QCoreApplication::processEvents();
        closedForGood(w);
    }
    QWidget *one = openedFromMenu(mainIni);
    ASSERT_TRUE(one);
    ASSERT_TRUE(waitUntil([&] { return titleBarClear(one); }, 20000));
    QWidget *other = openedFromMenu(screens);
    ASSERT_TRUE(other);
    const auto apart = [&] {
        const QPoint a = one->pos(), b = other->pos();
        return (qAbs(a.x() - b.x()) >= 20 || qAbs(a.y() - b.y()) >= 20) && titleBarClear(other);
    };
    EXPECT_TRUE(waitUntil(apart, 20000))
        << one->objectName().toStdString() << " at " << one->x() << "," << one->y() << ", "
        << other->objectName().toStdString() << " at " << other->x() << "," << other->y();
    closedForGood(other);
    closedForGood(one);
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

// No page of the export window scrolls sideways, at the usual font and at 14 pt, in either
// language, opened at the font or given it while open: where the parts of a page do not fit
// side by side in what the window shows of it, they stand one below the other.
void noExportPageScrollsSideways(const std::function<void(int)> &takeFont)
{
    const auto sideways = [](QWidget *window) {
        QStringList out;
        for (QScrollArea *page : window->findChildren<QScrollArea *>()) {
            if (!page->isVisible() || !page->widget())
                continue;
            const bool whole = waitUntil([page] { return !page->horizontalScrollBar()->isVisible(); }, 300);
            if (!whole) {
                // The page named by the first named control on it.
                QString name;
                for (const QWidget *w : page->widget()->findChildren<QWidget *>())
                    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
                        name = w->objectName();
                        break;
                    }
                out << QStringLiteral("the page of %1 shows %2 of %3 px")
                           .arg(name)
                           .arg(page->viewport()->width())
                           .arg(page->widget()->width());
            }
        }
        return out;
    };
    for (const int offset : {LanguageGerman, LanguageEnglish})
        for (const auto &[points, before] : {std::pair{DefaultFontSize, 14}, std::pair{14, DefaultFontSize}})
            for (const bool whileOpen : {false, true}) {
                LanguageOffset = offset;
                clockWindow->SwitchLanguage();
                takeFont(whileOpen ? before : points);
                QPointer<ExportWindow> window = new ExportWindow;
                window->show();
                QCoreApplication::processEvents();
                if (whileOpen)
                    takeFont(points);
                QStringList found;
                SmallScreenWindowFit::onEveryPage(window, [&] {
                    for (const QString &f : sideways(window))
                        if (!found.contains(f))
                            found << f;
                });
                for (const QString &f : std::as_const(found))
                    ADD_FAILURE() << (offset ? "English, " : "German, ") << points << " pt"
                                  << (whileOpen ? " (given while open)" : "") << ": " << f.toStdString();
                delete window.data();
            }
    takeFont(DefaultFontSize);
}

TEST_F(SmallScreenWindowFit, NoExportPageScrollsSideways)
{
    optionsWindow->BuildPages();
    noExportPageScrollsSideways([](int points) { takeFont(points); });
}

class WideScreenWindowFit : public SmallScreenWindowFit
{
};

TEST_F(WideScreenWindowFit, NoExportPageScrollsSideways)
{
    optionsWindow->BuildPages();
    noExportPageScrollsSideways([](int points) { takeFont(points); });
}

} // namespace
