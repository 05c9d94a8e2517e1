/*
 * Opens the clock's tray and activity menus in a started clock and checks which items they offer,
 * how they are named and what choosing them leads to. The fixture points ExeDir at an empty
 * temporary folder and puts a recording opener in place of the desktop's, so a test decides which
 * programs exist and reads back their arguments or the opened addresses. Programs and openings run
 * beside the test, so their results are awaited with a time limit. Globals such as LanguageOffset,
 * ClosingTime and MiniTimerEnd are shared with the clock, and the tests that change them set them
 * back at their end.
 */
#include <QDate>
#include <QLabel>
// The clock's two pop-up menus as they open, and the tool commands: the programs of the
// suite beside tymclock (stand-ins that write down their arguments), the manual, the
// download pages and the problem report (through a recording opener).

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#include "clock/ActivityMenus.h"
#include "clock/ClockWindow.h"
#include "clock/DesktopTools.h"
#include "clock/ToolMenus.h"
#include "exchange/AboutBox.h"
#include "foundation/Format.h"
#include "foundation/Locations.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "settings/OptionsWindow.h"
#include "tests/clock/StartedClock.h"
#include "tests/common/RecordingOpener.h"
#include "tests/common/WaitUntil.h"
#include "tools/Switcher.h"

namespace
{

// A started clock with its surroundings under control: programs stands for the installation folder
// and opener takes what would go to the desktop. Both are members, so each test begins with no
// program installed and nothing opened.
class ClockMenus : public StartedClock
{
protected:
    QTemporaryDir programs;
    RecordingOpener opener;
    QString savedExeDir;

    void SetUp() override
    {
        StartedClock::SetUp();
        // Saved after the base SetUp, so TearDown brings back the folder that the base class left
        // in place.
        savedExeDir = ExeDir;
        // File names are appended to ExeDir directly, so it has to end with a slash.
        ExeDir = programs.path() + u'/';
        platform::setDesktopOpener(&opener);
    }
    void TearDown() override
    {
        // The opener is withdrawn while the member still exists, or the platform code would keep a
        // dangling pointer. Portable is cleared here as well, so that a test stopped by a failed
        // assertion does not pass it on. The base class comes down last, in reverse of SetUp.
        platform::setDesktopOpener(nullptr);
        ExeDir = savedExeDir;
        Portable = false;
        StartedClock::TearDown();
    }

    // A stand-in program that writes its arguments, one a line, into "<name>.args".
    void installProgram(const QString &name)
    {
        QFile f(ExeDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The list is written under a .tmp name and then renamed. A rename within one folder is
        // atomic, so whoever waits for the .args file never reads half of it. Without arguments an
        // empty file appears, which still proves the start.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                "mv \"$0.args.tmp\" \"$0.args\"\n");
        f.close();
        // Without the owner's execute bit the script could not be started as a program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList argumentsOf(const QString &name)
    {
        QFile f(ExeDir + name + QStringLiteral(".args"));
        // The program runs as a process of its own, hence the wait of up to 10 seconds. The
        // special text keeps a program that never started apart from one started without
        // arguments, which gives an empty list.
        if (!waitUntil([&] { return f.exists(); }, 10000) || !f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<not started>")};
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        f.close();
        // Removed so that the next call waits for a new start instead of reading the old answer
        // again.
        f.remove();
        // Each argument ends in a newline, so split() leaves an empty piece at the end, which is
        // cut off here. Two arguments give three pieces and a list of two; an empty file gives one
        // piece and an empty list.
        return lines.mid(0, lines.size() - 1);
    }

    static QAction *item(QMenu *menu, const char *name)
    {
        return menu->findChild<QAction *>(QLatin1String(name));
    }
    static QMenu *tray() { return clockWindow->findChild<QMenu *>(QStringLiteral("popupTray")); }
    static bool shown(const char *name)
    {
        // An entry that opens a submenu is a QMenu, and whether it is offered shows in its
        // menuAction(), not in the popup itself. Any other name has to belong to an action of the
        // tray menu.
        if (auto *m = tray()->findChild<QMenu *>(QLatin1String(name)))
            return m->menuAction()->isVisible();
        return item(tray(), name)->isVisible();
    }
};

TEST_F(ClockMenus, TheTrayMenuOffersWhatIsInstalledAndEachItemStartsIt)
{
    // Visibility is worked out when the menu opens, so popupTrayPopup() is called again after each
    // change to the folder, the settings or an item's property.
    clockWindow->popupTrayPopup();
    for (const char *name : {"mnuClientStarten", "mnuStoppuhr", "mnuHandbuch", "mnuDownloadSeite"})
        EXPECT_FALSE(shown(name)) << name << " shown without its program or setting";
    EXPECT_TRUE(shown("mnuProblemMelden"));

    installProgram(QStringLiteral("tymclient"));
    installProgram(QStringLiteral("tymwatch"));
    QFile manual(ExeDir + QStringLiteral("handbuch_tymclock.pdf"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    {
        // main ends with this block, before the menu opens again and reads the links.
        MainParameterFile main = OpenMainIni();
        ASSERT_TRUE(main.WriteString("Links", "Support", "hilfe@example.org"));
        ASSERT_TRUE(main.WriteString("Links", "Page1Caption", "Beispiel"));
        ASSERT_TRUE(main.WriteString("Links", "Page1Address", "https://example.org/tymclock"));
        // No caption, or an address that is no web page: left out.
        ASSERT_TRUE(main.WriteString("Links", "Page2Address", "https://example.org/two"));
        ASSERT_TRUE(main.WriteString("Links", "Page3Caption", "Lokal"));
        ASSERT_TRUE(main.WriteString("Links", "Page3Address", "file:///bin/sh"));
        ASSERT_TRUE(main.WriteString("Links", "Page4Caption", "Vier"));
        ASSERT_TRUE(main.WriteString("Links", "Page4Address", "http://example.net/4"));
    }
    clockWindow->popupTrayPopup();
    for (const char *name : {"mnuClientStarten", "mnuStoppuhr", "mnuHandbuch", "mnuDownloadSeite"})
        EXPECT_TRUE(shown(name)) << name;
    QMenu *pages = tray()->findChild<QMenu *>(QStringLiteral("mnuDownloadSeite"));
    // Pages 1 and 4 remain. The actions close up, so index 1 is page 4.
    ASSERT_EQ(pages->actions().size(), 2);
    EXPECT_EQ(pages->actions()[0]->text(), QStringLiteral("Beispiel"));
    EXPECT_EQ(pages->actions()[1]->text(), QStringLiteral("Vier"));

    item(tray(), "mnuClientStarten")->trigger();
    EXPECT_EQ(argumentsOf(QStringLiteral("tymclient")),
              QStringList({QStringLiteral("/u=") + UserDir, QStringLiteral("/i=") + UserIniFile}));
    EXPECT_TRUE(clockWindow->StartedFromMenu);
    item(tray(), "mnuStoppuhr")->trigger();
    EXPECT_EQ(argumentsOf(QStringLiteral("tymwatch")), QStringList());
    // argumentsOf() has removed the first answer, so the list read next comes from the start with
    // Portable set.
    Portable = true;
    item(tray(), "mnuStoppuhr")->trigger();
    EXPECT_EQ(argumentsOf(QStringLiteral("tymwatch")), QStringList{QStringLiteral("-PortableApp")});

    // One at a time: each start runs on a thread of its own.
    const auto opens = [&](const std::function<void()> &action) {
        // The count taken before the action tells a new opening from an earlier one. If nothing
        // opens within 10 seconds, an empty string comes back and the caller's comparison fails.
        const qsizetype before = opener.opened.size();
        action();
        return waitUntil([&] { return opener.opened.size() > before; }, 10000) ? opener.opened.last()
                                                                               : QString();
    };
    EXPECT_EQ(opens([&] { item(tray(), "mnuHandbuch")->trigger(); }), manual.fileName());
    EXPECT_EQ(opens([&] { pages->actions()[1]->trigger(); }), QStringLiteral("http://example.net/4"));
    const QString mail = opens([&] { item(tray(), "mnuProblemMelden")->trigger(); });
    EXPECT_EQ(QUrl(mail).scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(QUrl(mail).path(), QStringLiteral("hilfe@example.org"));
    // The subject has to be percent-encoded, as blanks and characters such as "&" would otherwise
    // break the mailto link.
    EXPECT_TRUE(
        mail.contains(QStringLiteral("?subject=") + QString::fromUtf8(QUrl::toPercentEncoding(text(1224)))));
    // Without a mail program nothing would show: the user learns so, with the address in
    // the clipboard to write to.
    QStringList messages;
    // Catches the message in place of the usual presenter. The lambda refers to the local list, so
    // the old presenter has to be set again before the test ends.
    const QueuedMessages::TPresenter oldPresenter =
        QueuedMessages::SetPresenter([&](const QString &t, const QString &, unsigned) { messages << t; });
    opener.mailProgram = false;
    const qsizetype openedBefore = opener.opened.size();
    item(tray(), "mnuProblemMelden")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }, 5000));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("hilfe@example.org")))
        << messages.last().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hilfe@example.org"));
    EXPECT_EQ(opener.opened.size(), openedBefore);
    QueuedMessages::SetPresenter(oldPresenter);
    opener.mailProgram = true;
    // DOWNLOAD= of a page that is not offered opens nothing.
    clockWindow->OpenDownloadPage(3);
    // The number is that of the stored page and not the place in the menu, where the second entry
    // is page 4.
    clockWindow->OpenDownloadPage(2);
    QCoreApplication::processEvents();
    // Three openings in all: the manual, page 4 and the first mail. The mail that failed and the
    // two refused pages add none.
    EXPECT_EQ(opener.opened.size(), 3);

    // An item the user switched off in the menu tree stays hidden although its program is there.
    item(tray(), "mnuStoppuhr")->setProperty("helpContext", 1);
    clockWindow->popupTrayPopup();
    EXPECT_FALSE(shown("mnuStoppuhr"));
}

TEST(BuildLayout, TheClockFindsTheClientItBuiltBesideIt)
{
    // The programs of the build lie in one folder, as they do when installed; so do their
    // test copies.
    for (const QString &programs :
         {QStringLiteral(TYM_PROGRAM_FOR_USE_DIR "/"), QStringLiteral(TYM_PROGRAM_DIR "/")}) {
        // The folder has to hold the clock itself, otherwise finding the client there would say
        // nothing about the two lying side by side.
        EXPECT_TRUE(QFileInfo(programs + QStringLiteral("tymclock")).isExecutable())
            << programs.toStdString();
        EXPECT_EQ(toolmenus::ClientProgram(programs), programs + QStringLiteral("tymclient"));
    }
}

TEST_F(ClockMenus, TheSupportAddressIsAMailAddressOnly)
{
    // Blanks around the address are trimmed; the other deviations give an empty string. In a
    // mailto link "?" starts the header fields and "&" parts them, so an address with either could
    // add a copy or a body to the mail.
    const struct {
        const char *stored, *used;
    } cases[] = {
        {"hilfe@example.org", "hilfe@example.org"},
        {" hilfe@example.org ", "hilfe@example.org"},
        {"hilfe@example.org?cc=x@y.z", ""},
        {"a@b@c", ""},
        {"", ""},
        {"hilfe@example.org&body=x", ""},
    };
    for (const auto &c : cases) {
        MainParameterFile main = OpenMainIni();
        ASSERT_TRUE(main.WriteString("Links", "Support", QString::fromUtf8(c.stored)));
        // Read through a newly opened file, so the value is checked as it was stored and not as
        // main holds it.
        EXPECT_EQ(toolmenus::SupportAddress(OpenMainIni()), QString::fromUtf8(c.used)) << c.stored;
    }
}

TEST_F(ClockMenus, TheClockMenuNamesItsItemsByTheClosingTimeAndDisablesWhatCannotShow)
{
    QMenu *akt = clockWindow->ActivityMenus->popupAkt;
    const int saved = LanguageOffset;
    const TDateTime savedClosing = ClosingTime;
    ASSERT_TRUE(clockWindow->day().workDayRunning());
    for (const int language : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = language;
        // TranslateForm puts the captions into the new language, and popupAktPopup() then chooses
        // those that fit the closing time. That is the order of a language switch followed by
        // opening the menu.
        TranslateForm(clockWindow);
        for (const bool past : {false, true}) {
            ClosingTime = past ? 0 : 1; // times of day: midnight has passed, tomorrow has not
            clockWindow->popupAktPopup();
            const toolmenus::ModeCaptions c = toolmenus::CaptionsByClosing(past);
            EXPECT_EQ(item(akt, "mnuTagRestzeit")->text(), text(c.day));
            EXPECT_EQ(item(akt, "mnuWocheRestzeit")->text(), text(c.week));
            EXPECT_EQ(item(akt, "mnuFeierabend")->text(), text(c.closing));
            // Every item keeps an accelerator of its own.
            QStringList keys;
            // Items without a mnemonic are skipped, as each would add an empty key and two of them
            // would count as a duplicate.
            for (QAction *a : akt->actions())
                if (!a->isSeparator() && !QKeySequence::mnemonic(a->text()).isEmpty())
                    keys << QKeySequence::mnemonic(a->text()).toString();
            keys.sort();
            // A set drops duplicates, so a smaller set means that two items share a key. The
            // sorted list in the message puts them side by side.
            EXPECT_EQ(keys.size(), QSet<QString>(keys.begin(), keys.end()).size())
                << keys.join(u' ').toStdString() << (past ? " after" : " before") << " closing";
        }
    }
    // "Past closing" was written into the items as their tag: a language switch keeps it.
    EXPECT_EQ(item(akt, "mnuFeierabend")->text(), text(1066));
    // Set back after the check above, which still needs the state of the last round: English, with
    // the closing time passed.
    LanguageOffset = saved;
    ClosingTime = savedClosing;

    // The timer item needs a running mini-timer, the battery item a battery; the time is
    // always there.
    MiniTimerEnd = 0;
    clockWindow->popupAktPopup();
    EXPECT_FALSE(item(akt, "mnuTimerzeit")->isEnabled());
    EXPECT_FALSE(item(akt, "mnuAkku")->isEnabled());
    EXPECT_TRUE(item(akt, "mnuUhrzeit")->isEnabled());
    EXPECT_TRUE(item(akt, "mnuTagRestzeit")->isEnabled());
    // The value counts days and lies far beyond the present date, so the timer counts as running
    // whenever the test is run.
    MiniTimerEnd = 3e6;
    clockWindow->popupAktPopup();
    EXPECT_TRUE(item(akt, "mnuTimerzeit")->isEnabled());
    MiniTimerEnd = 0;
}

// Either menu that opens counts as the clock activated: an inactive status becomes active
// (1 alone, 2 with other windows in the selector).
TEST_F(ClockMenus, EitherMenuThatOpensMarksTheClockActive)
{
    ASSERT_TRUE(optionsWindow);
    // Emitting aboutToShow runs what is connected to the opening without putting a popup on the
    // screen.
    const std::pair<const char *, std::function<void()>> menus[] = {
        {"tray menu", [] { emit tray()->aboutToShow(); }},
        {"clock menu", [] { emit clockWindow->ActivityMenus->popupAkt->aboutToShow(); }}};
    for (const auto &[name, open] : menus) {
        // Repeated for each menu, so the second one is not measured against the active status the
        // first one left behind.
        clockWindow->UpdateActivationStatus(2); // the program lost the focus
        ASSERT_GE(clockWindow->ActivationStatusNow(), 4) << name;
        open();
        // selectorWindow may be missing, which counts as no other windows.
        const bool others = selectorWindow && selectorWindow->HasOtherWindows();
        EXPECT_EQ(clockWindow->ActivationStatusNow(), others ? 2 : 1) << name;
    }
}

TEST_F(ClockMenus, HotkeyTwoAsksTheClientToShowOrHideItsWindow)
{
    // A result of true means the hotkey was taken. The request then stands in the list of items
    // waiting for the client.
    EXPECT_TRUE(clockWindow->DesktopTools()->Dispatch.Hotkey(10002));
    EXPECT_TRUE(clockWindow->ClientItemsWaiting().contains(QStringLiteral("2CLICK_BUTTON")));
}

// The about box names the program as the clock's caption does and says what it is, in the
// language in use.
TEST_F(ClockMenus, TheAboutBoxNamesAndDescribesTheProgramInTheLanguageInUse)
{
    clockWindow->show();
    ASSERT_GE(clockWindow->Stage.value(), 7);
    const int before = LanguageOffset;
    const struct {
        const char *item;
        const char *comment;
    } languages[] = {{"mnuEnglish", "The work-time clock for your desktop"},
                     {"mnuDeutsch", "Die Arbeitszeiterfassung für den Schreibtisch"}};
    for (const auto &l : languages) {
        QAction *item = clockWindow->findChild<QAction *>(QLatin1String(l.item));
        ASSERT_TRUE(item) << l.item;
        // The language is switched through the clock's own menu item, so the window title changes
        // the way it does for a user.
        item->trigger();
        clockWindow->ShowAboutBox();
        ASSERT_TRUE(AboutBox) << l.item;
        // Compared with the live caption, so box and window have to follow the language together.
        // The check after the loop makes sure that this caption is more than the bare program
        // name.
        EXPECT_EQ(AboutBox->ProductName->text(), clockWindow->windowTitle()) << l.item;
        EXPECT_EQ(AboutBox->Kommentar->text(), QString::fromUtf8(l.comment)) << l.item;
        AboutBox->close();
        // Events still pending from the close are worked off before the next round opens the box
        // in the other language.
        QCoreApplication::processEvents();
    }
    EXPECT_NE(clockWindow->windowTitle(), "tymclock");
    LanguageOffset = before;
}

TEST_F(ClockMenus, TheAboutBoxShowsTheVersionWithItsBuildTime)
{
    clockWindow->ShowAboutBox();
    ASSERT_TRUE(AboutBox);
    const QString shown = AboutBox->Version->text();
    const QString year = QString::number(QDate::currentDate().year());
    // A program built in December may be tested in January, so last year's number is accepted too.
    const QString lastYear = QString::number(QDate::currentDate().year() - 1);
    // The second value is left empty, which yields the wording without a build time, and the label
    // has to begin with that.
    EXPECT_TRUE(shown.startsWith(Format(text(1383), {ProgramVersion, QString()}))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(year) || shown.contains(lastYear))
        << "a real build date: " << shown.toStdString();
    AboutBox->close();
}

} // namespace
