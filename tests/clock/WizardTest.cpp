// The settings wizard: its walk through the steps, its texts in both languages, and the
// clock's side through the real start-up chain: the first start opens it, each step opens
// its place with the red frame around it, the remote language opens and closes it, and a
// portable copy gets an identity of its own at its first start on a computer.

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "StartedClock.h"
#include "activities/ActivitiesWindow.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockRemote.h"
#include "clock/ClockWindow.h"
#include "clock/LanguageSwitch.h"
#include "clock/SetupWizard.h"
#include "clock/WizardSteps.h"
#include "foundation/AppFont.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "foundation/WindowFrame.h"
#include "protocol/AccountsPage.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "reminders/RedFrame.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"
#include "tests/common/WaitUntil.h"

namespace
{

QString resourceText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString plainOf(const QString &html)
{
    QTextBrowser b;
    b.setHtml(html);
    return b.toPlainText();
}

// The lines of the wizard's text that its box's lower edge cuts through: the view ends with a
// whole line, the rest scrolls.
std::vector<std::string> linesCutAtTheLowerEdge(QTextBrowser *browser)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QTextDocument *doc = browser->document();
    (void)doc->size(); // lays the whole text out
    const int shownTo = browser->verticalScrollBar()->value() + browser->viewport()->height();
    std::vector<std::string> cut;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (int i = 0; b.layout() && i < b.layout()->lineCount(); ++i) {
            const QRectF line = b.layout()->lineAt(i).rect().translated(b.layout()->position());
            if (line.top() < shownTo && line.bottom() > shownTo + 0.5)
                cut.push_back(QStringLiteral("the box's lower edge at %1 cuts the line %2 to %3 ('%4')")
                                  .arg(shownTo)
                                  .arg(line.top())
                                  .arg(line.bottom())
                                  .arg(b.text().mid(b.layout()->lineAt(i).textStart(), 30))
                                  .toStdString());
        }
    return cut;
}

TEST(WizardSteps, NextAndBackWalkTheElevenStepsWithTheirCaptions)
{
    LanguageOffset = LanguageGerman;
    WizardSteps s;
    EXPECT_EQ(s.step(), 0);
    EXPECT_FALSE(s.back());
    EXPECT_EQ(s.header(), text(1386));
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(s.next());
        EXPECT_EQ(s.step(), i);
        EXPECT_EQ(s.nextCaptionId(), i == 10 ? 1136 : 1127) << i;
    }
    EXPECT_EQ(s.header(), QStringLiteral("Schritt 10 von 10"));
    EXPECT_FALSE(s.next()); // "&Fertig": the wizard is finished, the step stays
    EXPECT_EQ(s.step(), 10);
    ASSERT_TRUE(s.back());
    EXPECT_EQ(s.nextCaptionId(), 1127); // back from the last step: "&Weiter" again
    s.go(42);
    EXPECT_EQ(s.step(), 10);
    s.go(-3);
    EXPECT_EQ(s.step(), 0);

    EXPECT_EQ(WizardSteps::textResource(7, QStringLiteral("de")),
              QStringLiteral(":/wizard/SCHRITT_07_DE.html"));
    // Right of the centre and nearer the top; halves towards zero.
    EXPECT_EQ(WizardStartPosition(QPoint(400, 300)), QPoint(600, 150));
    EXPECT_EQ(WizardStartPosition(QPoint(-5, -3)), QPoint(-7, -1));
}

TEST(WizardSteps, TheExtrasOfStepsTwoFiveSixSevenComeOnlyOnTheFirstVisitOfAFirstRun)
{
    WizardSteps s;
    // Not a first run: the four steps say no, every other step yes.
    for (int step = 0; step <= 10; ++step)
        EXPECT_EQ(s.isFirstVisit(step), step != 2 && step != 5 && step != 6 && step != 7) << step;
    s.setFirstRun(true);
    for (int step : {2, 5, 6, 7}) {
        EXPECT_TRUE(s.isFirstVisit(step)) << step;
        EXPECT_FALSE(s.isFirstVisit(step)) << step;
    }
    EXPECT_TRUE(s.isFirstVisit(3));
    EXPECT_TRUE(s.isFirstVisit(3));
    s.setFirstRun(true); // a new first run starts afresh
    EXPECT_TRUE(s.isFirstVisit(5));
}

TEST(Wizard, EveryStepHasItsTextInBothLanguagesAndASwitchReloadsTheShownStep)
{
    for (int step = 0; step <= 10; ++step)
        for (const char *code : {"de", "en"}) {
            const QString t = plainOf(resourceText(WizardSteps::textResource(step, QLatin1String(code))));
            EXPECT_GT(t.size(), 80) << step << code;
        }

    LanguageOffset = LanguageGerman;
    auto *wizard = new SetupWizard;
    QPointer<SetupWizard> alive = wizard;
    int stepped = 0;
    wizard->OnStep = [&](QObject *, int) { ++stepped; };
    EXPECT_TRUE(wizard->panBild->isVisibleTo(wizard)); // the picture belongs to step 0 only
    for (int i = 0; i < 3; ++i)
        wizard->btnWeiter->click();
    EXPECT_EQ(stepped, 3);
    EXPECT_FALSE(wizard->panBild->isVisibleTo(wizard));
    EXPECT_EQ(wizard->panSchritt->text(), QStringLiteral("Schritt 3 von 10"));
    EXPECT_EQ(wizard->rtfBeschreibung->toPlainText(),
              plainOf(resourceText(QStringLiteral(":/wizard/SCHRITT_03_DE.html"))));

    LanguageOffset = LanguageEnglish;
    TranslateOpenWindows();
    EXPECT_EQ(wizard->panSchritt->text(), QStringLiteral("Step 3 of 10"));
    EXPECT_EQ(wizard->btnWeiter->text(), QStringLiteral("&Next"));
    EXPECT_EQ(wizard->rtfBeschreibung->toPlainText(),
              plainOf(resourceText(QStringLiteral(":/wizard/SCHRITT_03_EN.html"))));
    EXPECT_EQ(stepped, 3); // a reload opens nothing

    // At the last step the button finishes; finishing closes and frees the wizard.
    int finished = 0;
    wizard->OnFinished = [&](QObject *) { ++finished; };
    wizard->ShowStep(9);
    wizard->btnWeiter->click();
    EXPECT_EQ(wizard->btnWeiter->text(), QStringLiteral("&Finish"));
    wizard->btnZurueck->click();
    EXPECT_EQ(wizard->btnWeiter->text(), QStringLiteral("&Next"));
    wizard->btnWeiter->click();
    EXPECT_EQ(finished, 0);
    wizard->show();
    wizard->btnWeiter->click();
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(waitUntil([&] { return !alive; }, 5000));
    EXPECT_FALSE(setupWizard);
    LanguageOffset = LanguageGerman;
    TranslateOpenWindows();
}

// The steps point at windows that stand in different places (one at the top right, one at
// the bottom right): the wizard finds one place clear of both and keeps it from step to
// step, so "Next" stays under the pointer.
TEST(Wizard, KeepsOnePlaceWhileItsStepsPointAtWindowsInDifferentPlaces)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto *wizard = new SetupWizard;
    QPointer<SetupWizard> alive = wizard;
    wizard->show();
    const int half = area.height() / 2;
    // The windows leave room for the wizard at their left.
    const int width = area.width() - wizard->frameGeometry().width() - 40;
    ASSERT_GT(width, 100);
    QWidget top(nullptr, Qt::Window), bottom(nullptr, Qt::Window);
    top.setGeometry(area.right() - width + 1, area.top(), width, half - 30);
    bottom.setGeometry(area.right() - width + 1, area.top() + half + 10, width, half - 30);
    top.show();
    bottom.show();
    QList<QPoint> places;
    for (QWidget *form : {&top, &bottom, &top, &bottom, &top}) {
        wizard->HighlightForm(form);
        places << wizard->pos();
    }
    for (int i = 2; i < places.size(); ++i)
        EXPECT_EQ(places[i], places[1]) << "step " << i;
    for (QWidget *form : {&top, &bottom})
        EXPECT_FALSE(wizard->frameGeometry().intersects(form->frameGeometry()));
    wizard->close();
    delete alive.data();
}

// However low the wizard is made (a strip between the windows of a small screen and its lower
// edge), its text box ends with a whole line of the step's text, in either language.
TEST(Wizard, ItsTextEndsWithAWholeLineAtEveryHeight)
{
    auto *wizard = new SetupWizard;
    QPointer<SetupWizard> alive = wizard;
    wizard->show();
    const int own = wizard->height();
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        wizard->ReloadTexts();
        for (int step = 1; step <= WizardSteps::LastStep; ++step) {
            wizard->ShowStep(step);
            for (int height = wizard->minimumSizeHint().height(); height <= own; height += 3) {
                wizard->resize(wizard->width(), height);
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                for (const std::string &cut : linesCutAtTheLowerEdge(wizard->rtfBeschreibung))
                    ADD_FAILURE() << (offset ? "English" : "German") << ", step " << step << ", " << height
                                  << " px high: " << cut;
            }
        }
    }
    LanguageOffset = LanguageGerman;
    wizard->close();
    delete alive.data();
}

class ClockWizard : public StartedClock
{
protected:
    void TearDown() override
    {
        if (frmActivityMenus())
            frmActivityMenus()->popupAkt->hide();
        delete holidayWindow.data();
        StartedClock::TearDown();
    }
    static TActivityMenus *frmActivityMenus() { return clockWindow ? clockWindow->ActivityMenus : nullptr; }

    // The red frame lies 10 pixels around window.
    static bool framed(QWidget *window)
    {
        return redFrame && redFrame->isVisible() && window && window->isVisible() &&
               redFrame->geometry() == window->frameGeometry().adjusted(-10, -10, 10, 10);
    }

    // A mouse click on button while a step's drop-down list or menu is open: the press goes
    // to the popup, as the pointer grab sends it, and closes it.
    static void clickWhilePopupOpen(QPushButton *button)
    {
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_TRUE(popup);
        const QPoint global = button->mapToGlobal(button->rect().center());
        ASSERT_FALSE(popup->frameGeometry().contains(global));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, popup->mapFromGlobal(global), global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(
                QApplication::activePopupWidget() ? QApplication::activePopupWidget() : button->window(), &e);
        }
    }
};

TEST_F(ClockWizard, TheFirstStartOpensItAndEachStepOpensItsPlaceInTheRedFrame)
{
    clockWindow->show();
    ASSERT_TRUE(setupWizard) << "the very first start opens the wizard";
    EXPECT_TRUE(setupWizard->isVisible());
    EXPECT_TRUE(setupWizard->FirstRun());
    EXPECT_EQ(TMemIniFile(UserIniFile).ReadString("Hauptfenster", "FirstStartDone_Checked", ""), "True");
    SetupWizard *wizard = setupWizard;
    ASSERT_TRUE(optionsWindow && protocolWindow && activitiesWindow);
    const int clockHeight = clockWindow->height();

    const auto optionsOn = [](const char *control) {
        return optionsWindow->isVisible() && optionsWindow->focusWidget() &&
               optionsWindow->focusWidget()->objectName() == QLatin1String(control);
    };
    wizard->btnWeiter->click(); // 1: the working plan, on Monday
    EXPECT_TRUE(framed(optionsWindow));
    EXPECT_TRUE(optionsOn("edtMontag"));
    wizard->btnWeiter->click(); // 2: the break rule, the fixed rule on the first visit
    EXPECT_TRUE(framed(optionsWindow));
    EXPECT_TRUE(optionsOn("rbtnFesteRegelung"));
    wizard->btnWeiter->click(); // 3: the start offset
    EXPECT_TRUE(optionsOn("edtOffset"));
    wizard->btnZurueck->click(); // 2 again, and on
    EXPECT_EQ(wizard->CurrentStep(), 2);
    wizard->btnWeiter->click();
    wizard->btnWeiter->click(); // 4: the run-on
    EXPECT_TRUE(optionsOn("edtNachlauf"));
    EXPECT_TRUE(framed(optionsWindow));

    wizard->btnWeiter->click(); // 5: the holiday window on its holidays, options closed
    EXPECT_FALSE(optionsWindow->isVisible());
    ASSERT_TRUE(holidayWindow);
    EXPECT_TRUE(framed(holidayWindow));
    EXPECT_TRUE(holidayWindow->tabFeiertage->isVisible());
    EXPECT_TRUE(holidayWindow->cbbCountry->view()->isVisible()) << "the country list drops down";

    clickWhilePopupOpen(wizard->btnWeiter); // 6: the overtime account, its carry-over focused
    EXPECT_TRUE(waitUntil([&] { return wizard->CurrentStep() == 6; }, 5000)) << "the click was lost";
    EXPECT_TRUE(waitUntil([] { return !holidayWindow; }, 5000));
    EXPECT_TRUE(framed(protocolWindow));
    EXPECT_EQ(protocolWindow->pcntProtokolle->currentWidget(), protocolWindow->tabListen);
    EXPECT_EQ(protocolWindow->Accounts()->pcntListen->currentWidget(),
              protocolWindow->Accounts()->tabUeberzeit);
    EXPECT_EQ(protocolWindow->focusWidget(),
              static_cast<QWidget *>(protocolWindow->Accounts()->edtStartwertUeberzeit));

    wizard->btnWeiter->click(); // 7: the activity definitions, the protocol closed
    EXPECT_FALSE(protocolWindow->isVisible());
    EXPECT_TRUE(framed(activitiesWindow));
    EXPECT_TRUE(activitiesWindow->tabDefinitionen->isVisible());

    wizard->btnWeiter->click(); // 8: the clock with its activity menu, the client start
    EXPECT_FALSE(activitiesWindow->isVisible());
    // The client start (disabled here, without tymclient beside the program) is shown.
    EXPECT_TRUE(optionsWindow->findChild<QWidget *>(QStringLiteral("cbxClientStart"))->isVisible());
    EXPECT_TRUE(clockWindow->ActivityMenus->popupAkt->isVisible());
    EXPECT_TRUE(wizard->btnWeiter->isEnabled() && wizard->btnZurueck->isEnabled());

    auto *times = clockWindow->findChild<QAction *>(QStringLiteral("mnuZeiten"));
    clickWhilePopupOpen(wizard->btnWeiter); // 9: today's times shown under the clock
    EXPECT_TRUE(waitUntil([&] { return wizard->CurrentStep() == 9; }, 5000)) << "the click was lost";
    EXPECT_FALSE(clockWindow->ActivityMenus->popupAkt->isVisible());
    EXPECT_FALSE(optionsWindow->isVisible());
    EXPECT_TRUE(times->isChecked());
    EXPECT_TRUE(framed(clockWindow));
    ASSERT_TRUE(clockWindow->focusWidget());
    EXPECT_EQ(clockWindow->focusWidget()->objectName(), QStringLiteral("edtArbeitsbeginn"));

    EXPECT_GT(clockWindow->height(), clockHeight);
    wizard->btnWeiter->click(); // 10: the update search; the times go again
    EXPECT_FALSE(times->isChecked());
    EXPECT_EQ(clockWindow->height(), clockHeight) << "the clock is as small as before the times showed";
    EXPECT_TRUE(optionsOn("cbxUpdate"));
    EXPECT_TRUE(framed(optionsWindow));

    // The red frame blinks with the clock's 200 ms tick and goes after its eighth blink.
    ASSERT_TRUE(waitUntil([] { return !redFrame; }, 10000));

    // Finished: the options take what was set, the wizard and its frame go.
    wizard->btnWeiter->click();
    EXPECT_FALSE(optionsWindow->isVisible());
    ASSERT_TRUE(waitUntil([] { return !setupWizard; }, 5000));
}

// The carry-over the user types at the overtime step is kept without a Save, as the step's
// text says (the page's Save is for the corrections in the list and stays off): the next
// step closes the account, and the settings hold the value.
TEST_F(ClockWizard, TheCarryOverTypedAtTheOvertimeStepIsKeptWithoutASave)
{
    clockWindow->show();
    ASSERT_TRUE(setupWizard);
    SetupWizard *wizard = setupWizard;
    for (int step = 1; step <= 6; ++step) {
        if (QApplication::activePopupWidget())
            clickWhilePopupOpen(wizard->btnWeiter);
        else
            wizard->btnWeiter->click();
        ASSERT_TRUE(waitUntil([&] { return wizard->CurrentStep() == step; }, 5000)) << "step " << step;
    }
    QLineEdit *carry = protocolWindow->Accounts()->edtStartwertUeberzeit;
    ASSERT_EQ(protocolWindow->focusWidget(), static_cast<QWidget *>(carry));
    QTest::keyClick(carry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(carry, QStringLiteral("12:30"));
    auto *save = protocolWindow->Accounts()->findChild<QPushButton *>(QStringLiteral("btnSaveUeberzeit"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled());
    wizard->btnWeiter->click(); // 7: the account closes
    ASSERT_TRUE(waitUntil([] { return !protocolWindow->isVisible(); }, 5000));
    EXPECT_EQ(
        TMemIniFile(UserIniFile)
            .ReadString(QStringLiteral("Protokoll"), QStringLiteral("edtStartwertUeberzeit_Text"), QString())
            .trimmed(),
        QStringLiteral("12:30"));
}

// Walks the wizard of the first start through its steps and, at each, looks at what the user
// needs: every control of the windows the step shows is clear of the wizard and of the clock
// (always on top), and "Next" stays where it was at the first step that showed a window (on
// this screen, and on the small one below). Every failure names the control.
class WizardPlace : public ClockWizard
{
protected:
    void walkTheSteps()
    {
        clockWindow->show();
        ASSERT_TRUE(setupWizard);
        QPointer<SetupWizard> wizard = setupWizard.data();
        QRect place;
        for (int step = 1; step <= WizardSteps::LastStep; ++step) {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            wizard->btnWeiter->click();
            ASSERT_TRUE(wizard);
            ASSERT_EQ(wizard->CurrentStep(), step);
            const QRect wizardRect = wizard->frameGeometry();
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(area.contains(wizardRect)) << "step " << step;
            // "Next" stays under the pointer.
            const QRect next(wizard->btnWeiter->mapToGlobal(QPoint()), wizard->btnWeiter->size());
            if (!place.isValid())
                place = next;
            EXPECT_EQ(next, place) << "step " << step << ": the wizard's \"Next\" moved";
            const QRect clock = clockWindow->frameGeometry();
            const auto str = [](const QRect &r) {
                return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
            };
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w == wizard || !w->isVisible() || !TWindowFrame::of(w))
                    continue;
                for (const QWidget *c : w->findChildren<QWidget *>()) {
                    if (!(c->focusPolicy() & Qt::TabFocus) || !c->isVisible() || !c->isEnabled())
                        continue;
                    const QRect seen = c->visibleRegion().boundingRect();
                    if (seen.isEmpty())
                        continue;
                    const QRect onScreen(c->mapToGlobal(seen.topLeft()), seen.size());
                    EXPECT_FALSE(onScreen.intersects(wizardRect))
                        << "step " << step << ": the wizard " << str(wizardRect) << " covers "
                        << c->objectName().toStdString() << " " << str(onScreen) << " of "
                        << w->objectName().toStdString();
                    if (w != clockWindow)
                        EXPECT_FALSE(onScreen.intersects(clock))
                            << "step " << step << ": the clock covers " << c->objectName().toStdString() << " of "
                            << w->objectName().toStdString();
                }
            }
            if (QWidget *popup = QApplication::activePopupWidget())
                EXPECT_FALSE(popup->frameGeometry().intersects(wizardRect))
                    << "step " << step << ": the list drops down over the wizard";
            // The text shows its first two lines whole (the rest may scroll), whatever room the
            // wizard gave the windows of the steps.
            {
                QTextBrowser *browser = wizard->rtfBeschreibung;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QTextDocument *doc = browser->document();
                (void)doc->size(); // lays the whole text out
                qreal bottom = 0;
                int seen = 0;
                for (QTextBlock b = doc->begin(); b.isValid() && seen < 2; b = b.next())
                    for (int i = 0; b.layout() && i < b.layout()->lineCount() && seen < 2; ++i, ++seen)
                        bottom = b.layout()->position().y() + b.layout()->lineAt(i).rect().bottom();
                EXPECT_LE(bottom - browser->verticalScrollBar()->value(), browser->viewport()->height())
                    << "step " << step << ": the second line of the text is cut";
                // Nor does the lower edge cut through any other line, once the box has had its
                // turn at the new size.
                waitUntil([browser] { return linesCutAtTheLowerEdge(browser).empty(); }, 3000);
                for (const std::string &cut : linesCutAtTheLowerEdge(browser))
                    ADD_FAILURE() << "step " << step << ": " << cut;
            }
            // The control the step speaks of (the focus of the window in the red frame) shows
            // whole, also where that window had to give the wizard room and its page scrolls.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w == wizard || !TWindowFrame::of(w) || !framed(w) || !w->focusWidget())
                    continue;
                QWidget *focus = w->focusWidget();
                // A list higher than the room left shows from its first row, at its whole width
                // and at least half its height; the user scrolls the list for the rest.
                const bool list = qobject_cast<QAbstractScrollArea *>(focus);
                const auto whole = [focus, list] {
                    const QRect seen = focus->visibleRegion().boundingRect();
                    if (list && seen.topLeft() == QPoint() && seen.width() == focus->width() &&
                        2 * seen.height() >= focus->height())
                        return true;
                    return seen == focus->rect();
                };
                EXPECT_TRUE(waitUntil(whole, 3000))
                    << "step " << step << ": " << focus->objectName().toStdString() << " of "
                    << w->objectName().toStdString() << " shows "
                    << str(focus->visibleRegion().boundingRect()) << " of " << str(focus->rect())
                    << " in a window of " << str(w->geometry());
            }
        }
        wizard->btnSchliessen->click();
    }
};

TEST_F(WizardPlace, KeepsOnePlaceAndCoversNoControlOfAStep)
{
    walkTheSteps();
}

class SmallScreenWizardPlace : public WizardPlace
{
};

TEST_F(SmallScreenWizardPlace, KeepsOnePlaceAndCoversNoControlOfAStep)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(800, 600));
    walkTheSteps();
}

// At a large font the windows the steps show (the overtime account, the activities) are
// higher than the room between the clock and the wizard: their pages scroll, and no control
// of theirs lies under the wizard, with the control each step speaks of in view.
TEST_F(SmallScreenWizardPlace, AtALargeFontTheStepsWindowsScrollRatherThanLieUnderIt)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(800, 600));
    ASSERT_TRUE(optionsWindow);
    SettingsStore &s = optionsWindow->Settings();
    const QString family = s.textValue(QStringLiteral("edtSchriftartAktuell"));
    const QString size = s.textValue(QStringLiteral("edtSchriftartGroesse"));
    s.setText(QStringLiteral("edtSchriftartAktuell"), QFontInfo(clockWindow->font()).family());
    s.setText(QStringLiteral("edtSchriftartGroesse"), QStringLiteral("14"));
    optionsWindow->OnFontChanged(optionsWindow);
    ASSERT_EQ(AppFont.pointSize(), 14) << "the font was not taken";
    walkTheSteps();
    // The font is the program's for the tests that follow in this process.
    s.setText(QStringLiteral("edtSchriftartAktuell"), family);
    s.setText(QStringLiteral("edtSchriftartGroesse"), size);
    optionsWindow->OnFontChanged(optionsWindow);
}

// A window that made room for the wizard and was closed during its run (the bank holidays
// close at the overtime step) opens afterwards at its own size, not at the one it had beside
// the wizard.
TEST_F(SmallScreenWizardPlace, AWindowClosedDuringTheRunKeepsItsOwnSize)
{
    clockWindow->show();
    ShowHolidayWindow();
    ASSERT_TRUE(holidayWindow);
    const QSize own = holidayWindow->size();
    holidayWindow->close();
    ASSERT_TRUE(waitUntil([] { return !holidayWindow; }, 5000));
    walkTheSteps();
    ASSERT_TRUE(waitUntil([] { return !setupWizard; }, 5000));
    ShowHolidayWindow();
    ASSERT_TRUE(holidayWindow);
    EXPECT_EQ(holidayWindow->size(), own);
}

TEST_F(ClockWizard, ALaterStartHasNoWizardAndTheRemoteLanguageOpensAndClosesIt)
{
    clockWindow->show();
    ASSERT_TRUE(setupWizard);
    setupWizard->btnSchliessen->click();
    ASSERT_TRUE(waitUntil([] { return !setupWizard; }, 5000));

    // The next start of the same user: the first start is done.
    DestroyStartupWindows();
    StartupChain chain;
    chain.delay = [](int) {};
    ASSERT_EQ(chain.run(), 0);
    clockWindow->show();
    EXPECT_FALSE(setupWizard);

    clockWindow->QueueRemoteCommands({QStringLiteral("OPEN=WIZARD")}, false);
    ASSERT_TRUE(waitUntil([] { return setupWizard && setupWizard->isVisible(); }, 10000));
    EXPECT_FALSE(setupWizard->FirstRun());
    // Its steps do their extras never: the fixed rule is not focused at step 2.
    setupWizard->ShowStep(2);
    EXPECT_NE(optionsWindow->focusWidget() ? optionsWindow->focusWidget()->objectName() : QString(),
              QStringLiteral("rbtnFesteRegelung"));

    clockWindow->QueueRemoteCommands({QStringLiteral("CLOSE=WIZARD")}, false);
    ASSERT_TRUE(waitUntil([] { return !setupWizard; }, 10000));
    EXPECT_FALSE(redFrame);
}

TEST_F(ClockWizard, APortableCopyGetsItsOwnIdentityAtItsFirstStartAndKeepsIt)
{
    const bool wasPortable = Portable;
    const QString wasSection = UserSection, wasId = UserId;
    Portable = true;
    UserSection = QStringLiteral("PortableApp");
    clockWindow->show();
    ASSERT_TRUE(setupWizard);
    const QString id = UserId;
    EXPECT_NE(id, wasId);
    EXPECT_EQ(OpenMainIni().ReadString("PortableApp", "PC-ID", ""), id);
    EXPECT_EQ(TMemIniFile(UserIniFile).ReadString("Hauptfenster", "PC-ID", ""), id);
    EXPECT_EQ(optionsWindow->Settings().textValue(QStringLiteral("edtUserId")), id);
    EXPECT_TRUE(optionsWindow->Settings().boolValue(QStringLiteral("rbtnOwnSourceId")));

    // A second first-run wizard on the same computer keeps the identity.
    delete setupWizard.data();
    clockWindow->OpenWizard(true);
    EXPECT_EQ(UserId, id);
    Portable = wasPortable;
    UserSection = wasSection;
    UserId = wasId;
}

TEST_F(ClockWizard, TheLookEverySecondCorrectsAStatusThatNoEventSet)
{
    clockWindow->show();
    delete setupWizard.data();
    clockWindow->activateWindow();
    ASSERT_TRUE(waitUntil([] { return QApplication::activeWindow() == clockWindow; }, 5000));
    // A deactivation the clock heard of, though it is in front again.
    clockWindow->UpdateActivationStatus(2);
    ASSERT_EQ(clockWindow->ActivationStatusNow(), 5);
    EXPECT_TRUE(waitUntil([] { return clockWindow->ActivationStatusNow() == 1; }, 5000));
}

} // namespace
