// The stopwatch: its command line, where it keeps its settings, the split time on a clock
// of the test's own, and the window with its ids, language choice and settings.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "companions/Matrix.h"
#include "companions/stopwatch/StopwatchWindow.h"
#include "foundation/IniFile.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/ScreenFit.h"
#include "foundation/Texts.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitUntil.h"

namespace
{

// Tests the stopwatch from its plain functions up to the real program: command line, settings path
// and display text first, then the clock on a time the test sets, the window, and last the
// executable. The window tests move time by changing one variable and calling the timer handler by
// hand. A window reads its settings when it is built, so a test writes the file first; shown
// without a stored language, it asks for one in a modal dialog. The language is a global and is
// set back to English before each window test.
TEST(StopwatchCommandLine, SwitchesInAnyCaseAndTheirLimits)
{
    // An id has one to three characters, else "1" is used. Switches need a slash or a dash and
    // must match as a whole, so "/started" is none. A title is cut to 16 characters, from "a" to
    // "p" in the long case, but one with a line break or a character outside the code page is
    // dropped altogether.
    const struct {
        QStringList parameters;
        bool portable, start, system;
        QString id, suffix;
    } cases[] = {
        {{}, false, false, false, "1", ""},
        {{"#12"}, false, false, false, "12", ""},
        {{"#123"}, false, false, false, "123", ""},
        {{"#1234"}, false, false, false, "1", ""},
        {{"#"}, false, false, false, "1", ""},
        {{"#a]"}, false, false, false, "1", ""}, // "]" would end the section name
        {{"/start"}, false, true, false, "1", ""},
        {{"-START"}, false, true, false, "1", ""},
        {{"/started"}, false, false, false, "1", ""},
        {{"/System"}, false, false, true, "1", ""},
        {{"-PortableApp"}, true, false, false, "1", ""},
        {{"/portableapp"}, true, false, false, "1", ""},
        {{"PortableApp"}, false, false, false, "1", ""},
        {{"/TITEL=Projekt"}, false, false, false, "1", " [Projekt]"},
        {{"-titel=abcdefghijklmnopqrstuvwxyz"}, false, false, false, "1", " [abcdefghijklmnop]"},
        {{"/TITEL="}, false, false, false, "1", ""},
        {{"/TITEL=a\nb"}, false, false, false, "1", ""},
        {{"/TITEL=\u4e2d"}, false, false, false, "1", ""}, // not in the settings' code page
        {{"#2", "/start", "/titel=Tee"}, false, true, false, "2", " [Tee]"},
    };
    for (const auto &c : cases) {
        const StopwatchOptions o = ParseStopwatchCommandLine(c.parameters);
        // Names the failing row, as all of them run through the same checks.
        const std::string at = c.parameters.join(u' ').toStdString();
        EXPECT_EQ(o.Portable, c.portable) << at;
        EXPECT_EQ(o.Start, c.start) << at;
        EXPECT_EQ(o.System, c.system) << at;
        EXPECT_EQ(o.Id, c.id) << at;
        EXPECT_EQ(o.TitleSuffix, c.suffix) << at;
    }
}

TEST(StopwatchSettings, FileInTheConfigurationFolderOrBesideThePortableApp)
{
    // For an installed program only the configuration folder counts, not where the program lies.
    EXPECT_EQ(StopwatchSettingsFile("/usr/bin/tymwatch", false, "/home/anna/.config"),
              "/home/anna/.config/tymwatch.ini");
    // For the portable app it is the other way round: from the program's folder App/tymwatch the
    // path goes up two levels to /media/stick and down into Data/Settings.
    EXPECT_EQ(StopwatchSettingsFile("/media/stick/App/tymwatch/tymwatch", true, "/home/anna/.config"),
              "/media/stick/Data/Settings/tymwatch.ini");
}

TEST(StopwatchDisplay, TenthsAndHoursThatWrapAtADay)
{
    // Tenths are cut, not rounded: 99 ms shows 0 tenths and 61999 ms shows 9. 3723400 ms is 3600 +
    // 120 + 3.4 seconds, so 01:02:03,4. One second past a day starts again at 1, and a negative
    // time shows zero.
    const struct {
        qint64 ms;
        const char *shown;
    } cases[] = {
        {0, "00:00:00,0"},     {99, "00:00:00,0"},      {5099, "00:00:05,0"},
        {61999, "00:01:01,9"}, {3723400, "01:02:03,4"}, {86400000 + 1000, "00:00:01,0"},
        {-5000, "00:00:00,0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StopwatchDisplayText(c.ms), QString::fromLatin1(c.shown)) << c.ms;
}

TEST(StopwatchClockTest, StopShowsASplitAndOnlyResetArmsANewStart)
{
    qint64 now = 1000;
    // The clock reads the variable by reference, so each change of now is time passing.
    StopwatchClock clock([&] { return now; });
    EXPECT_EQ(clock.ElapsedMs(), 0);
    clock.Start();
    now += 5000;
    clock.Stop();
    EXPECT_EQ(clock.ElapsedMs(), 5000);
    // Time that passes while stopped still counts after the next start: now is 11000 and the start
    // point stays at 1000, which gives 10000.
    now += 5000;
    clock.Start(); // continues from the same start point
    EXPECT_EQ(clock.ElapsedMs(), 10000);
    EXPECT_FALSE(clock.Reset()); // not while running
    clock.Stop();
    EXPECT_TRUE(clock.Reset());
    EXPECT_EQ(clock.ElapsedMs(), 0);
    // After a reset the waiting no longer counts. The new start takes 18000 as its start point, so
    // 300 ms later the clock shows 300.
    now += 7000;
    clock.Start();
    now += 300;
    EXPECT_EQ(clock.ElapsedMs(), 300);
}

// Gives each test a settings path in a temporary folder and a time that stands still until the
// test moves it.
class StopwatchWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { OverlayTextTable(QStringLiteral(":/tymwatch/texts-stopwatch.txt")); }
    void SetUp() override
    {
        LanguageOffset = LanguageEnglish;
        ASSERT_TRUE(dir.isValid());
        // The subfolder does not exist yet; one test puts a plain file in its place to make saving
        // fail.
        settings = dir.filePath("Settings/tymwatch.ini");
    }
    // A stopwatch whose language is already chosen, on the test's clock.
    std::unique_ptr<StopwatchWindow> make(const QStringList &parameters = {}, qint64 uptime = 0)
    {
        // The window asks for the time through this object, so it must not outlive the test. The
        // up time is captured by value, since the parameter is gone once make() returns.
        return std::make_unique<StopwatchWindow>(
            ParseStopwatchCommandLine(parameters), settings, [this] { return now; },
            [uptime] { return uptime; });
    }
    // Replaces the whole settings file with this one key, so call it before make() and before
    // anything else is stored.
    void chooseLanguage(int language)
    {
        writeFile(settings, "[Window]\r\nLanguage=" + QByteArray::number(language) + "\r\n");
    }
    // The dialog that opens next is answered by answer (run on it while it is open).
    static void answerNextDialog(std::function<void(QDialog *)> answer)
    {
        // A modal dialog holds its caller in an event loop of its own, where timers still fire. So
        // this is called before the dialog opens, and the timer looks every 20 ms until one is
        // there.
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                // The timer is given up before the answer runs, so it serves one dialog only; the
                // next one needs a new call.
                poll->deleteLater();
                answer(d);
            }
        });
        poll->start(20);
    }

    QTemporaryDir dir;
    QString settings;
    qint64 now = 0;
};

TEST_F(StopwatchWindowTest, SplitTimeResumesFromTheKeptStartAndResetStartsAtZero)
{
    chooseLanguage(LanguageEnglish);
    auto w = make();
    EXPECT_EQ(w->DisplayedText(), "00:00:00,0");
    // While it runs, Reset and Exit are disabled and the same button stops it.
    w->btnStart->click();
    EXPECT_FALSE(w->btnRst->isEnabled());
    EXPECT_FALSE(w->btnExit->isEnabled());
    EXPECT_EQ(w->btnStart->text(), "&Stop");
    now = 5000;
    w->btnStart->click(); // split
    EXPECT_EQ(w->DisplayedText(), "00:00:05,0");
    EXPECT_TRUE(w->btnRst->isEnabled());
    EXPECT_TRUE(w->btnExit->isEnabled());
    EXPECT_FALSE(w->tim->isActive()) << "the split time stays while stopped";
    now = 10000;
    // The start point is still 0, so at 10000 the display shows ten seconds, including the five
    // spent stopped.
    w->btnStart->click();
    // Called by hand, since the event loop isn't running here and the real timer can't fire.
    w->timTimer();
    EXPECT_EQ(w->DisplayedText(), "00:00:10,0");
    now = 10700; // the colon before the seconds blinks off for tenths 6 to 9
    w->timTimer();
    EXPECT_EQ(w->DisplayedText(), "00:00 10,7");
    // It has to be stopped first, because a running clock refuses the reset.
    w->btnStart->click();
    w->btnRst->click();
    EXPECT_EQ(w->DisplayedText(), "00:00:00,0");
    EXPECT_FALSE(w->btnRst->isEnabled());
    now = 20000;
    w->btnStart->click();
    now = 20300;
    w->timTimer();
    // 20300 - 20000 leaves 300 ms: the 9.3 seconds between the reset and the new start are not
    // counted.
    EXPECT_EQ(w->DisplayedText(), "00:00:00,3");
}

TEST_F(StopwatchWindowTest, TheRealTimerMovesTheDisplay)
{
    chooseLanguage(LanguageEnglish);
    // Built without the test's clock and up time, so the window runs on its own ones and only
    // waiting moves the display.
    StopwatchWindow w(ParseStopwatchCommandLine({"/start"}), settings);
    EXPECT_TRUE(w.Clock().Running());
    EXPECT_TRUE(waitUntil([&] { return w.DisplayedText() != QStringLiteral("00:00:00,0"); }, 5000))
        << w.DisplayedText().toStdString();
}

TEST_F(StopwatchWindowTest, SystemShowsTheUpTimeAsASplitOrRunning)
{
    chooseLanguage(LanguageEnglish);
    // 3723000 ms is one hour, two minutes and three seconds. Without /start the up time stands as
    // a stopped split, which can be reset.
    auto split = make({"/SYSTEM"}, 3723000);
    EXPECT_EQ(split->DisplayedText(), "01:02:03,0");
    EXPECT_FALSE(split->Clock().Running());
    EXPECT_TRUE(split->btnRst->isEnabled());
    auto running = make({"/system", "/start"}, 3723000);
    EXPECT_TRUE(running->Clock().Running());
    // The window was built with now at 0, so one second is added to the up time: 3724000 ms.
    now = 1000;
    running->timTimer();
    EXPECT_EQ(running->DisplayedText(), "01:02:04,0");
}

TEST_F(StopwatchWindowTest, TwoIdsKeepTheirOwnPlaceColoursAndStayOnTop)
{
    chooseLanguage(LanguageGerman);
    {
        // The inner block ends both windows before the file is read.
        auto one = make({"#1"});
        auto two = make({"#2"});
        one->move(100, 120);
        two->move(300, 320);
        // Takes the place of the colour dialog, which would otherwise wait for an answer.
        one->ChooseColor = [](const QColor &) { return QColor(Qt::green); };
        one->HintergrundFarbeClick();
        one->ChooseColor = [](const QColor &) { return QColor(Qt::yellow); };
        one->VordergrundFarbeClick();
        two->StayonTop->setChecked(true);
        two->StayonTopClick();
        one->close();
        two->close();
    }
    const TMemIniFile ini(settings);
    EXPECT_EQ(ini.ReadInteger("Color1", "Back", -1), 0x00FF00);
    // Red is in the lowest byte, so yellow is 0x00FFFF. By the same rule the 255 of the second
    // window is red.
    EXPECT_EQ(ini.ReadInteger("Color1", "Fore", -1), 0x00FFFF);
    // The second window's colours were not touched, so its defaults are written: black behind red.
    EXPECT_EQ(ini.ReadInteger("Color2", "Back", -1), 0);
    EXPECT_EQ(ini.ReadInteger("Color2", "Fore", -1), 255);
    EXPECT_FALSE(ini.ReadBool("Window1", "OnTop", true));
    EXPECT_TRUE(ini.ReadBool("Window2", "OnTop", false));
    // The language has no id in its section name: all stopwatches share it, unlike place, colours
    // and staying on top.
    EXPECT_EQ(ini.ReadInteger("Window", "Language", -1), LanguageGerman);

    auto one = make({"#1"});
    auto two = make({"#2"});
    EXPECT_EQ(one->pos(), QPoint(100, 120));
    EXPECT_EQ(two->pos(), QPoint(300, 320));
    // One cell of the display stands in for the rest.
    auto *cell = one->findChild<TMatrix *>("mtxHuntertstel");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->BackColor(), QColor(Qt::green));
    // The off colour is not stored by itself; it follows the background.
    EXPECT_EQ(cell->OffColor(), QColor(Qt::green));
    EXPECT_EQ(cell->ForeColor(), QColor(Qt::yellow));
    EXPECT_TRUE(two->StayonTop->isChecked());
    // The tick in the menu is not enough, the window itself must carry the flag.
    EXPECT_TRUE(two->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(StopwatchWindowTest, FirstStartAsksTheLanguageOnceAndKeepsIt)
{
    const struct {
        const char *name;
        std::function<void(QDialog *)> answer;
        int language;
    } cases[] = {
        {"closed without OK", [](QDialog *d) { d->reject(); }, LanguageEnglish},
        {"English with OK", [](QDialog *d) { d->accept(); }, LanguageEnglish},
        {"German with OK",
         [](QDialog *d) {
             d->findChild<QRadioButton *>("rbtnDeutsch")->setChecked(true);
             d->accept();
         },
         LanguageGerman},
    };
    for (const auto &c : cases) {
        // Without the file each case is a first start again, and the global language is set back
        // because the German case changes it.
        QFile::remove(settings);
        LanguageOffset = LanguageEnglish;
        auto w = make({"/titel=Tee"});
        // Arranged before show(), since the dialog may come up at any time after it.
        answerNextDialog(c.answer);
        w->show();
        // The language is -1 until the dialog has been answered; waiting also runs the event loop
        // the dialog needs.
        ASSERT_TRUE(waitUntil([&] { return w->Language() != -1; }, 10000)) << c.name;
        EXPECT_EQ(w->Language(), c.language) << c.name;
        EXPECT_EQ(LanguageOffset, c.language) << c.name;
        // Also a dialog closed without OK stores its choice, English, so the question doesn't come
        // back.
        EXPECT_EQ(TMemIniFile(settings).ReadInteger("Window", "Language", -1), c.language) << c.name;
        const QString title = c.language == LanguageGerman ? "KVX Stoppuhr [Tee]" : "KVX Stopwatch [Tee]";
        EXPECT_EQ(w->windowTitle(), title) << c.name;
        EXPECT_EQ(w->mnuDeutsch->isChecked(), c.language == LanguageGerman) << c.name;
        w->close();
    }
    // Chosen once, not asked again: a dialog would stay open and hold the loop.
    auto again = make();
    again->show();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The last case of the table stored German, and this window reads it from the file.
    EXPECT_EQ(again->Language(), LanguageGerman);
    EXPECT_EQ(again->btnExit->text(), "&Ende");
    again->mnuSpracheClick(LanguageEnglish);
    EXPECT_EQ(again->btnExit->text(), "&Close");
    // Read while the window is still open: a choice in the menu is saved at once and not only on
    // closing.
    EXPECT_EQ(TMemIniFile(settings).ReadInteger("Window", "Language", -1), LanguageEnglish);
}

TEST_F(StopwatchWindowTest, SettingsThatCannotBeWrittenAreReportedOnce)
{
    // The settings folder is a file: neither the language nor the window can be saved.
    writeFile(dir.filePath("Settings"), "not a folder");
    QStringList messages;
    const MessageSinkFn old = SetMessageSink([&](MessageKind, const QString &text) { messages << text; });
    {
        auto w = make();
        // Two language changes and the closing make three saves that fail, but one message is
        // expected. The window is never shown, so no dialog asks for the language.
        w->mnuSpracheClick(LanguageGerman);
        w->mnuSpracheClick(LanguageEnglish);
        w->close();
    }
    // The sink refers to the local list, so the old one is put back before the assertions.
    SetMessageSink(old);
    ASSERT_EQ(messages.size(), 1);
    // Wholly in the stopwatch's language (German, chosen first): no system text in English
    // mixed in.
    EXPECT_EQ(messages.first(), "Die Einstellungen der Stoppuhr konnten nicht in " + settings +
                                    " gespeichert werden.\nStellen Sie sicher, dass der Ordner weder "
                                    "schreibgeschützt noch voll ist.");
}

TEST_F(StopwatchWindowTest, TheColourDialogSpeaksTheStopwatchsLanguage)
{
    chooseLanguage(LanguageGerman);
    auto w = make();
    w->show();
    // The labels of the dialog the background colour item opens; it is left with Esc.
    const auto colourDialogLabels = [&] {
        QStringList labels;
        // The labels must be read while the dialog is open, so the answer collects them and then
        // presses Esc.
        answerNextDialog([&labels](QDialog *d) {
            for (const QLabel *l : d->findChildren<QLabel *>())
                labels << l->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // Returns only once the dialog is closed, so labels is complete and was still alive while
        // the answer filled it.
        w->HintergrundFarbe->trigger();
        return labels;
    };
    EXPECT_TRUE(colourDialogLabels().contains("Grundfar&ben"));
    // Switching in the menu must also reach the texts of Qt's own dialog, in the running program
    // and in both directions.
    w->mnuEnglish->trigger();
    EXPECT_TRUE(colourDialogLabels().contains("&Basic colors"));
    w->mnuDeutsch->trigger();
    EXPECT_TRUE(colourDialogLabels().contains("Grundfar&ben"));
}

TEST_F(StopwatchWindowTest, APlaceOffEveryScreenComesOntoTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The places are worked out from the real screen area, so the cases hold at any resolution.
    // The second starts 36 pixels before the right edge and the last 60 above the bottom, so both
    // are partly visible and must still be moved.
    const struct {
        const char *name;
        int left, top;
    } cases[] = {
        {"below the screen", 100, area.bottom() + 4200},
        {"on a monitor unplugged since, to the right", area.right() - 36, 100},
        {"far to the right", area.right() + 1500, area.top() + 50},
        {"above and to the left", area.left() - 3000, area.top() - 200},
        {"half off the bottom", 100, area.bottom() - 60},
    };
    for (const auto &c : cases) {
        // The language is stored as well, so the file looks like one left by an earlier run.
        writeFile(settings, QStringLiteral("[Window]\r\nLanguage=10000\r\n[Window1]\r\nLeft=%1\r\nTop=%2\r\n")
                                .arg(c.left)
                                .arg(c.top)
                                .toLatin1());
        auto w = make();
        // The window isn't shown, so its real frame isn't known yet; an assumed border is added to
        // the size, and the whole of it has to fit.
        const QRect frame(w->pos(), w->size().grownBy(AssumedFrame));
        EXPECT_TRUE(area.contains(frame)) << c.name << ": " << frame.x() << "," << frame.y();
    }
    // A place on the screen stays where it was.
    writeFile(settings, QStringLiteral("[Window]\r\nLanguage=10000\r\n[Window1]\r\nLeft=%1\r\nTop=%2\r\n")
                            .arg(area.left() + 40)
                            .arg(area.top() + 50)
                            .toLatin1());
    // A window that already fits must not be shifted, not even by a few pixels.
    EXPECT_EQ(make()->pos(), area.topLeft() + QPoint(40, 50));
}

TEST_F(StopwatchWindowTest, AHugeDamagedSettingsFileIsSetAsideAndTheDefaultsServe)
{
    // The beginning is valid and asks for staying on top, followed by 30 MB of 0xFF bytes. If the
    // window used the readable part, the check of StayonTop below would show it.
    QByteArray damaged = "[Window]\r\nLanguage=0\r\n[Window1]\r\nOnTop=1\r\n";
    damaged += QByteArray(30 * 1024 * 1024, '\xff');
    writeFile(settings, damaged);
    QStringList messages;
    const MessageSinkFn old = SetMessageSink([&](MessageKind, const QString &text) { messages << text; });
    {
        auto w = make();
        EXPECT_FALSE(w->StayonTop->isChecked()) << "read from the damaged file";
        // This and close() write a new settings file, which must work now that the damaged one is
        // out of the way.
        w->mnuSpracheClick(LanguageEnglish);
        w->close();
    }
    SetMessageSink(old);
    // One message covers the file set aside; the saves after it must add none.
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    const QStringList aside = QDir(dir.filePath("Settings")).entryList({"tymwatch.ini.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(messages.first().contains(aside.first()));
    // An unchanged size shows that the damaged file was moved and not cut or rewritten.
    EXPECT_EQ(QFileInfo(dir.filePath("Settings/" + aside.first())).size(), damaged.size()) << "kept untouched";
    // The new settings file holds the stopwatch's few keys only.
    EXPECT_LT(QFileInfo(settings).size(), 1024);
    EXPECT_EQ(TMemIniFile(settings).ReadInteger("Window", "Language", -1), LanguageEnglish);
}

// The real program: a FIFO in place of its settings file would block its start for good.
TEST(StopwatchProgram, AFifoInPlaceOfTheSettingsFileIsSetAsideAndTheWindowComes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath("config"));
    const QString fifo = dir.filePath("config/tymwatch.ini");
    // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does so
    // here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    // The program's messages go to this file, where the test can read them.
    env.insert("TYM_TEST_MESSAGE_LOG", dir.filePath("messages.log"));
    QDir().mkpath(dir.filePath("run"));
    QFile::setPermissions(dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(TYM_PROGRAM_DIR "/tymwatch", {});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The result is only noted here, so the program is ended before an assertion can leave the
    // test.
    const bool told = waitUntil([&] { return readFile(dir.filePath("messages.log")).contains("tymwatch.ini"); }, 30000);
    p.terminate();
    // A program hanging in its start may not react to the request to end, so it is killed after
    // ten seconds.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    ASSERT_TRUE(told) << "the start hangs on the FIFO";
    EXPECT_EQ(readFile(dir.filePath("messages.log")).count('\n'), 1);
    // QDir lists a FIFO under System and not under Files, so the match also shows that the FIFO
    // itself was renamed.
    const QStringList aside = QDir(dir.filePath("config")).entryList({"tymwatch.ini.damaged-*"}, QDir::System);
    EXPECT_EQ(aside.size(), 1);
}

// A stopwatch killed while saving leaves its temporary file; the next start clears it, and
// only it: another program's temporary file of the same name stays.
TEST_F(StopwatchWindowTest, AStartClearsTheLeftoversOfKilledSaves)
{
    chooseLanguage(LanguageEnglish);
    const QString killed = dir.filePath("Settings/.tymwatch.ini.Ab12Cd.tymsave");
    const QString rsyncs = dir.filePath("Settings/.tymwatch.ini.Ab12Cd");
    for (const QString &f : {killed, rsyncs}) {
        writeFile(f, "half a save");
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Building the window is enough to clear the leftover; it is neither shown nor saved.
    auto w = make();
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(rsyncs));
}

} // namespace
