// The update window against a server on 127.0.0.1 started by the test: a newer version is
// found, its notes shown, the package downloaded, verified and handed to the desktop only
// after the user agreed; corrupt, cut and silent answers.

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <utility>

#include "LocalHttpServer.h"
#include "exchange/WebUpdate.h"
#include "foundation/Locations.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowTextCheck.h"
#include "platform/DesktopOpen.h"
#include "tests/common/RecordingOpener.h"
#include "tests/common/WaitUntil.h"

namespace
{

// 24 bytes repeated 500 times make 12,000, the size that the test of the language switch expects
// in the window.
const QByteArray Package = QByteArray("!<arch>\ndebian-binary   ").repeated(500);
const QByteArray Notes = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b Neu in 2.5.0.3\\b0\\par Schneller.\\par}";

QByteArray versionFile(const QString &version, const QString &md5, const QByteArray &extra = {})
{
    return (version.leftJustified(12, u' ') + QStringLiteral("\t_setup\r\n") + md5 + QStringLiteral("\r\n"))
               .toLatin1() +
           extra;
}

// Runs a real window against the local server while everything that would reach outside is
// replaced: paths, program version, user id, message boxes and the desktop opener. A test sets the
// server's answers first and opens the window afterwards, then waits for states, because server
// and window share one event loop and advance only while it runs.
class UpdateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        old = std::array<QString, 4>{UserDir, MainIniFile, MainIniMachineFile, ProgramVersion};
        UserDir = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(UserDir);
        // A data folder the user opened to the group: its rights are the user's, not the program's.
        ASSERT_TRUE(QFile::setPermissions(UserDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup));
        MainIniFile = dir.path() + QStringLiteral("/main.ini");
        MainIniMachineFile.clear();
        ProgramVersion = QStringLiteral("2.5.0.2");
        LanguageOffset = LanguageGerman;
        LoadNameTables();
        QFile ini(MainIniFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Update]\r\nAddress=" + server.base() + "\r\nPackage=tymclock_%s.deb\r\n").toLatin1());
        ini.close();
        // Records the paths and addresses the window would open, so no installer or browser
        // starts.
        platform::setDesktopOpener(&opener);
        // The tests run as root here; the hand-over is refused to root.
        UpdateWindow::EffectiveUserId = [] { return 1000u; };
        oldPresenter =
            QueuedMessages::SetPresenter([this](const QString &t, const QString &, unsigned) { boxes << t; });
        // The notes are the same for all tests; a test sets only the version file and the package.
        server.set(QStringLiteral("/info_de.rtf"), {200, Notes});
    }
    void TearDown() override
    {
        // The window goes first, while the clock, user id and opener it works with are still the
        // test's own.
        delete updateWindow.data();
        // A clock set by a test captures the fixture, so it must not stay behind after it.
        UpdateWindow::WatchdogClock = nullptr;
        UpdateWindow::EffectiveUserId = nullptr;
        QueuedMessages::SetPresenter(oldPresenter);
        platform::setDesktopOpener(nullptr);
        UserDir = old[0];
        MainIniFile = old[1];
        MainIniMachineFile = old[2];
        ProgramVersion = old[3];
    }
    // Also sets the global pointer, through which switchLanguage and TearDown reach the window. No
    // event has been handled when this returns, so a test can still call EnableAutoInstall in
    // time.
    UpdateWindow *open()
    {
        auto *w = new UpdateWindow;
        updateWindow = w;
        w->show();
        return w;
    }
    // With announced at -1 the header gives the true size. A larger number makes the transfer look
    // cut, because the connection closes before that many bytes have come.
    void servePackage(const QByteArray &bytes, qint64 announced = -1)
    {
        LocalHttpServer::Answer a(200, bytes);
        a.announced = announced;
        server.set(QStringLiteral("/tymclock_2.5.0.3_setup.deb"), a);
    }
    int packageGets() const
    {
        // Requests are recorded with their method, so the HEAD that asks for the length is not
        // counted as a download.
        return int(server.requests.count(QStringLiteral("GET /tymclock_2.5.0.3_setup.deb")));
    }
    // Answers the install question; false when none shows.
    bool answer(UpdateWindow *w, QMessageBox::StandardButton button)
    {
        // The question must exist and be visible before its button is clicked; InstallQuestion()
        // gives null while there is none.
        if (!waitUntil([w] { return w->InstallQuestion() && w->InstallQuestion()->isVisible(); }, 5000))
            return false;
        w->InstallQuestion()->button(button)->click();
        return true;
    }
    // The check that follows a first failure waits for an answer, so the failure's line
    // (cleared once the server answers) can be read; the watchdog's clock runs fast.
    void holdRecheck()
    {
        real.start();
        // 25 watchdog seconds pass in each real one: a resend is due after 0.4 real seconds, and
        // the limit of 60 is reached after 2.4.
        UpdateWindow::WatchdogClock = [this] { return real.elapsed() * 25; };
        LocalHttpServer::Answer silent;
        silent.silent = true;
        // Only the version file goes silent; the package is still served, so the download itself
        // runs as usual.
        server.set(QStringLiteral("/version.txt"), silent);
    }
    // Switches the language as the program does while the window is open.
    static void switchLanguage(int offset)
    {
        LanguageOffset = offset;
        LoadNameTables();
        TranslateAllForms();
        updateWindow->ReloadTexts();
    }
    // Every non-empty text the window and its question show, by control, in a stable order.
    static QList<std::pair<QString, QString>> shownTexts(UpdateWindow *w)
    {
        QList<std::pair<QString, QString>> out{{QStringLiteral("title"), w->windowTitle()}};
        if (w->InstallQuestion())
            out << std::pair{QStringLiteral("question title"), w->InstallQuestion()->windowTitle()};
        for (QWidget *c : w->findChildren<QWidget *>()) {
            // Asks whether the control would show if the window did, so the answer doesn't depend
            // on the window itself being on screen.
            if (!c->isVisibleTo(w))
                continue;
            QString t;
            if (auto *l = qobject_cast<QLabel *>(c))
                t = l->text();
            else if (auto *b = qobject_cast<QAbstractButton *>(c))
                t = b->text();
            // Only labels and buttons set t, so edit fields, whose content comes from the server,
            // stay out of the comparison.
            if (!t.isEmpty())
                out << std::pair{c->objectName(), t};
        }
        return out;
    }
    // Every shown text changes with the language, but for words both languages share, and
    // no Alt key is offered twice in either.
    static void expectEveryTextSwitched(UpdateWindow *w)
    {
        // Taken before the switch. The method leaves the program in English, so a caller that goes
        // on in German has to switch back.
        const auto german = shownTexts(w);
        EXPECT_EQ(windowtexts::MnemonicClashes(w), QStringList());
        switchLanguage(LanguageEnglish);
        EXPECT_EQ(windowtexts::MnemonicClashes(w), QStringList());
        const auto english = shownTexts(w);
        // The loop pairs the texts by position, which only works if the same controls show a text
        // in both languages.
        ASSERT_EQ(english.size(), german.size());
        for (qsizetype i = 0; i < german.size(); ++i) {
            // This button's caption is the same word in both languages, so it can't show whether
            // the switch reached it.
            if (german[i].second == QLatin1String("&Download"))
                continue;
            EXPECT_NE(english[i].second, german[i].second) << german[i].first.toStdString();
        }
    }
    // Where a package goes without a download folder in the options.
    static QString downloads() { return UserDir + QStringLiteral("updates/"); }
    // The files of the download folder (temporary ones included).
    QStringList downloadFolder() const
    {
        return QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    LocalHttpServer server;
    RecordingOpener opener;
    QStringList boxes;
    QueuedMessages::TPresenter oldPresenter;
    // UserDir, MainIniFile, MainIniMachineFile and ProgramVersion, in this order; TearDown reads
    // them back by index.
    std::array<QString, 4> old;
    // The time base of the fast clocks. It must be started before a window first reads such a
    // clock.
    QElapsedTimer real;
};

} // namespace

// Follows one update from start to end: version file, length by HEAD, notes, download, check of
// the digest, question, hand-over. After each step it also checks that the later ones have not
// happened yet.
TEST_F(UpdateWindowTest, NewerVersionIsDownloadedVerifiedAndOpenedOnlyAfterTheUserAgreed)
{
    server.set(QStringLiteral("/version.txt"),
               {200, versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes(Package))});
    servePackage(Package);
    UpdateWindow *w = open();
    ASSERT_TRUE(waitUntil([w] { return w->btnDownload->isEnabled(); }, 10000));
    EXPECT_TRUE(w->StatusIs(3010));
    EXPECT_EQ(w->edtNeueVersion->text(), QStringLiteral("2.5.0.3"));
    EXPECT_TRUE(w->edtNeueVersion->font().bold());
    // A newer version alone does not allow an installation; the button waits for a verified
    // package.
    EXPECT_FALSE(w->btnInstallieren->isEnabled());
    // The notes follow the length of the package, shown as rich text of their own.
    ASSERT_TRUE(waitUntil([w] { return w->panInfo->isVisible(); }, 10000));
    EXPECT_TRUE(w->edtRichEdit->toPlainText().contains(QStringLiteral("Neu in 2.5.0.3")));
    EXPECT_TRUE(server.requests.contains(QStringLiteral("HEAD /tymclock_2.5.0.3_setup.deb")));

    w->btnDownload->click();
    ASSERT_TRUE(waitUntil([w] { return w->btnInstallieren->isEnabled(); }, 10000));
    // The local name leaves out the "_setup" that the name on the server carries.
    const QString local = downloads() + QStringLiteral("tymclock_2.5.0.3.deb");
    EXPECT_EQ(w->LocalPackageFile(), local);
    // The package lies in a folder of the program's own that only the user reaches; the data
    // folder keeps the rights the user gave it.
    const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Qt reports the rights of the owner and those of the current user as separate flags, so both
    // sets are needed for an exact comparison.
    const auto userOnly = owner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(QFile::permissions(downloads()), userOnly);
    // With the user's own flags masked out, just the group's rights from SetUp may remain.
    EXPECT_EQ(QFile::permissions(UserDir) & ~userOnly, QFile::ReadGroup | QFile::ExeGroup);
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Package);
    EXPECT_EQ(downloadFolder(), QStringList{QStringLiteral("tymclock_2.5.0.3.deb")});
    EXPECT_TRUE(w->StatusIs(3007));
    EXPECT_TRUE(opener.opened.isEmpty());

    // "No" opens nothing; "Yes" hands the verified package to the desktop.
    w->btnInstallieren->click();
    ASSERT_TRUE(answer(w, QMessageBox::No));
    // Gives an opening that was only queued the chance to run; without this the next check could
    // pass too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(opener.opened.isEmpty());
    w->btnInstallieren->click();
    ASSERT_TRUE(w->InstallQuestion());
    EXPECT_TRUE(w->InstallQuestion()->text().contains(QStringLiteral("2.5.0.3")));
    EXPECT_TRUE(w->InstallQuestion()->text().contains(local));
    ASSERT_TRUE(answer(w, QMessageBox::Yes));
    EXPECT_TRUE(waitUntil([this] { return !opener.opened.isEmpty(); }, 5000));
    EXPECT_EQ(opener.opened, QStringList{local});
}

// The digest is checked again after the answer, not only after the download. Here the file changes
// while the question stands open, so a "Yes" must open nothing and take the installation back.
TEST_F(UpdateWindowTest, PackageChangedAfterItsCheckIsNotOpened)
{
    server.set(QStringLiteral("/version.txt"),
               {200, versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes(Package))});
    servePackage(Package);
    UpdateWindow *w = open();
    ASSERT_TRUE(waitUntil([w] { return w->btnDownload->isEnabled(); }, 10000));
    w->btnDownload->click();
    ASSERT_TRUE(waitUntil([w] { return w->btnInstallieren->isEnabled(); }, 10000));
    w->btnInstallieren->click();
    QFile f(w->LocalPackageFile());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Seven bytes more are enough for another digest.
    f.write("planted");
    f.close();
    ASSERT_TRUE(answer(w, QMessageBox::Yes));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(w->StatusIs(3011));
    EXPECT_FALSE(w->btnInstallieren->isEnabled());
}

// Unattended mode replaces the two clicks, on download and on install, but not the user's answer.
TEST_F(UpdateWindowTest, UnattendedDownloadsAndVerifiesButStillAsks)
{
    server.set(QStringLiteral("/version.txt"),
               {200, versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes(Package))});
    servePackage(Package);
    UpdateWindow *w = open();
    w->EnableAutoInstall();
    ASSERT_TRUE(waitUntil([w] { return w->InstallQuestion() != nullptr; }, 10000));
    // Exactly one GET: the package that was verified is the one the question is about, without a
    // second transfer.
    EXPECT_EQ(packageGets(), 1);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(UpdateWindowTest, SameVersionOffersNothing)
{
    server.set(QStringLiteral("/version.txt"),
               {200, versionFile(QStringLiteral("2.5.0.2"), MD5OfBytes(Package))});
    UpdateWindow *w = open();
    w->EnableAutoInstall();
    ASSERT_TRUE(waitUntil([w] { return w->StatusIs(3009); }, 10000));
    EXPECT_FALSE(w->btnDownload->isEnabled());
    // The condition is never true, so this simply runs the event loop for 300 ms, time in which an
    // unwanted request would reach the server.
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(server.requests.contains(QStringLiteral("HEAD /tymclock_2.5.0.3_setup.deb")));
    EXPECT_EQ(packageGets(), 0);
}

// Without a digest the package can't be verified, so the button leads to the download page and no
// GET for the package goes out. The file has six lines, just over the five that must be exceeded
// before its pairs count.
TEST_F(UpdateWindowTest, VersionFileWithoutDigestOffersOnlyTheDownloadPage)
{
    server.set(QStringLiteral("/version.txt"),
               {200, QByteArray("2.5.0.3     \t\r\n\r\nDownload de\t2.5.0.3\r\nhttps://example.org/seite\r\n"
                                "Download en\t2.5.0.3\r\nhttps://example.org/page\r\n")});
    servePackage(Package);
    UpdateWindow *w = open();
    ASSERT_TRUE(waitUntil([w] { return w->btnDownload->isEnabled(); }, 10000));
    EXPECT_EQ(w->btnDownload->text(), QStringLiteral("&Download-Seite"));
    w->btnDownload->click();
    EXPECT_EQ(opener.opened, QStringList{QStringLiteral("https://example.org/seite")});
    EXPECT_EQ(packageGets(), 0);
}

TEST_F(UpdateWindowTest, LengthOfThePackageShownAndALocalFileOfThatSizeWithAnotherDigestNotOffered)
{
    server.set(QStringLiteral("/version.txt"),
               {200, versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes(Package))});
    // A HEAD answer carries headers alone, so the length can be announced without a body that
    // long.
    servePackage(QByteArray(), 1234567);
    ASSERT_TRUE(QDir().mkpath(downloads()));
    QFile local(downloads() + QStringLiteral("tymclock_2.5.0.3.deb"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    // Has exactly the announced size, so only the digest can tell that it is not the package.
    local.write(QByteArray(1234567, 'x'));
    local.close();
    UpdateWindow *w = open();
    ASSERT_TRUE(
        waitUntil([w] { return w->lblSize->text() == QStringLiteral("0 Byte von 1.234.567 Byte"); }, 10000));
    EXPECT_EQ(w->ContentLength, 1234567);
    // The notes are asked for after the length, so once they show, the local file has had its
    // chance to be accepted.
    ASSERT_TRUE(waitUntil([w] { return w->panInfo->isVisible(); }, 10000)); // the HEAD is done
    EXPECT_FALSE(w->btnInstallieren->isEnabled());
}

// The announced digest belongs to other bytes, so each complete download fails its check. The
// first failure starts the version check again by itself; the second ends in the offer of the
// download page.
TEST_F(UpdateWindowTest, CorruptPackageIsDeletedTriedAgainThenTheDownloadPageIsOffered)
{
    const QByteArray pages = "Download en\t2.5.0.3\r\nhttps://example.org/page\r\n"
                             "Download de\t2.5.0.3\r\nhttps://example.org/seite\r\n";
    server.set(QStringLiteral("/version.txt"),
               {200, versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes("something else"), pages)});
    servePackage(Package);
    UpdateWindow *w = open();
    ASSERT_TRUE(waitUntil([w] { return w->btnDownload->isEnabled(); }, 10000));
    const QByteArray version = versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes("something else"), pages);
    // Must come before the click, because the new check follows the failure at once and its answer
    // would clear the line read below.
    holdRecheck();
    w->btnDownload->click();
    ASSERT_TRUE(waitUntil([w] { return w->FirstAttemptFailed; }, 10000));
    EXPECT_EQ(w->lblFehlerInfo->text(), QStringLiteral("Erster Versuch: fehlerhafte Übertragung"));
    // The new check may or may not have begun when the wait ends, so two states are accepted.
    EXPECT_TRUE(w->StatusIs(3006) || w->StatusIs(3013));
    EXPECT_TRUE(downloadFolder().isEmpty());
    // The check starts over by itself and offers the version again.
    server.set(QStringLiteral("/version.txt"), {200, version});
    // The request already taken by the silent answer stays unanswered; a resend by the watchdog
    // fetches the version file just set.
    ASSERT_TRUE(waitUntil([w] { return w->btnDownload->isEnabled(); }, 10000));
    w->btnDownload->click();
    ASSERT_TRUE(waitUntil([w] { return w->SecondAttemptFailed; }, 10000));
    // One GET for each attempt: the second failure starts no third.
    EXPECT_EQ(packageGets(), 2);
    EXPECT_TRUE(w->StatusIs(3014));
    EXPECT_EQ(w->lblFehlerInfo->text(), QStringLiteral("fehlerhafte Übertragung"));
    EXPECT_TRUE(downloadFolder().isEmpty());
    EXPECT_FALSE(w->btnInstallieren->isVisible());
    ASSERT_TRUE(w->btnDownload->isEnabled());
    EXPECT_EQ(w->btnDownload->text(), QStringLiteral("&Download-Seite"));
    w->btnDownload->click();
    // The German page is opened although the English pair stands first in the file.
    EXPECT_EQ(opener.opened, QStringList{QStringLiteral("https://example.org/seite")});
}

TEST_F(UpdateWindowTest, CutDownloadLeavesNothingUnderThePackagesName)
{
    server.set(QStringLiteral("/version.txt"),
               {200, versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes(Package))});
    // Announces 12,000 bytes and sends 1,000 before the connection closes.
    servePackage(Package.left(1000), Package.size());
    UpdateWindow *w = open();
    ASSERT_TRUE(waitUntil([w] { return w->btnDownload->isEnabled(); }, 10000));
    holdRecheck();
    w->btnDownload->click();
    ASSERT_TRUE(waitUntil([w] { return w->FirstAttemptFailed; }, 10000));
    EXPECT_EQ(w->lblFehlerInfo->text(), QStringLiteral("Erster Versuch: unvollständige Übertragung"));
    // Hidden and temporary files are in this list too, so the partial file must be gone as well.
    EXPECT_TRUE(downloadFolder().isEmpty());
}

TEST_F(UpdateWindowTest, SilentServerIsAskedAgainThenTheRetryPanelShowsAndClosingEndsTheRequest)
{
    LocalHttpServer::Answer silent;
    silent.silent = true;
    server.set(QStringLiteral("/version.txt"), silent);
    // The real watchdog timer runs; its clock goes 25 seconds per real second.
    real.start();
    UpdateWindow::WatchdogClock = [this] { return real.elapsed() * 25; };
    UpdateWindow *w = open();
    ASSERT_TRUE(waitUntil([w] { return w->panWiederholen->isVisible(); }, 15000));
    EXPECT_TRUE(w->StatusIs(3014));
    // Resends are due every ten watchdog seconds up to the limit of 60; three requests leave room
    // for ticks that come late on a busy machine.
    EXPECT_GE(server.requests.count(QStringLiteral("GET /version.txt")), 3);
    EXPECT_FALSE(w->btnDownload->isEnabled());

    const int before = int(server.requests.size());
    w->btnWiederholen->click();
    EXPECT_FALSE(w->panWiederholen->isVisible());
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() > before; }, 5000));
    // Counted while the request of the retry is still open, so the next increase comes from
    // closing the window.
    const int ended = server.disconnects;
    w->close();
    EXPECT_TRUE(waitUntil([&] { return server.disconnects > ended; }, 5000));
}

TEST_F(UpdateWindowTest, EveryFailedVersionRequestEndsInNoAnswerAndTheRetryButton)
{
    // A port where nothing listens: the connection is refused.
    QTcpServer closed;
    // Listening for a moment gets a free port from the system; once it is closed again, a
    // connection to that port is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedBase = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    LocalHttpServer::Answer silent;
    silent.silent = true;
    LocalHttpServer::Answer cut(200, "2.5.0.3     \t_setup\r\n");
    // The body is far shorter than 500 bytes, so its readable version line must not be used.
    cut.announced = 500;
    struct Case {
        const char *name;
        LocalHttpServer::Answer answer;
        bool refused;
        bool fastClock; // a wait of 60 seconds, run 25 times faster
    };
    const Case cases[] = {
        {"404", {404, "<html>Not Found</html>"}, false, false},
        {"500", {500, "<html>Internal Server Error</html>"}, false, false},
        {"cut", cut, false, false},
        {"silent", silent, false, true},
        {"refused", {}, true, true},
    };
    for (const Case &c : cases) {
        // Shown by the menu, or hidden as the automatic search makes it.
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (shown ? " shown" : " hidden"));
            // The same server serves all passes, so its record is emptied to count only this
            // pass's requests.
            server.requests.clear();
            server.set(QStringLiteral("/version.txt"), c.answer);
            QFile ini(MainIniFile);
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(("[Update]\r\nAddress=" + (c.refused ? refusedBase : server.base()) + "\r\n").toLatin1());
            ini.close();
            real.start();
            // The clock is called after this pass's setup has ended, so it keeps its own copy of
            // the case. Cases that fail by an answer use real time; the silent and refused ones
            // would otherwise take a minute each.
            UpdateWindow::WatchdogClock = [this, c] {
                return c.fastClock ? real.elapsed() * 25 : QDateTime::currentMSecsSinceEpoch();
            };
            auto *w = new UpdateWindow;
            updateWindow = w;
            if (shown)
                w->show();
            // isHidden() tells whether the panel itself is hidden, which also works when the
            // window was never shown. isVisible() would stay false there.
            ASSERT_TRUE(waitUntil([w] { return !w->panWiederholen->isHidden(); }, 8000));
            EXPECT_TRUE(w->StatusIs(3014));
            EXPECT_EQ(w->lblSize->text(), QStringLiteral("keine Antwort vom Server"));
            EXPECT_FALSE(w->btnDownload->isEnabled());
            EXPECT_FALSE(w->aniUpdate->isVisible());
            // It stays ended: nothing is asked again until the user asks.
            const qsizetype asked = server.requests.size();
            // Half a real second is 12.5 seconds on the fast clock, longer than the ten between
            // two resends, so a watchdog still running would be noticed.
            waitUntil([] { return false; }, 500);
            EXPECT_EQ(server.requests.size(), asked);
            EXPECT_TRUE(w->StatusIs(3014));
            // A refused connection never reaches this server, so a retry could not be seen in its
            // requests.
            if (shown && !c.refused) {
                w->btnWiederholen->click();
                EXPECT_TRUE(waitUntil([&] { return server.requests.size() > asked; }, 5000));
            }
            // Ends this pass's window and whatever it still has pending before the next one
            // changes the address and the clock.
            delete w;
        }
    }
}

TEST_F(UpdateWindowTest, FaultyVersionFileIsCalledFaultyNotNoNewerVersion)
{
    // A page without a version, a suffix that leaves the folder, and a version with a path in it.
    // The second has a valid digest line, so it is the suffix alone that spoils it.
    const QByteArray faulty[] = {
        "<html><body>Wartungsarbeiten</body></html>\r\n",
        "2.5.0.3     \t../../../x\r\n0123456789abcdef0123456789abcdef\r\n",
        "2.5.0.3/../x\t\r\n",
    };
    servePackage(Package);
    for (const QByteArray &body : faulty) {
        SCOPED_TRACE(body.toStdString());
        server.requests.clear();
        server.set(QStringLiteral("/version.txt"), {200, body});
        UpdateWindow *w = open();
        ASSERT_TRUE(waitUntil([w] { return w->panWiederholen->isVisible(); }, 8000));
        EXPECT_EQ(w->lblSize->text(), QStringLiteral("Die Versionsdatei auf dem Server ist fehlerhaft."));
        EXPECT_FALSE(w->StatusIs(3009));
        EXPECT_FALSE(w->btnDownload->isEnabled());
        waitUntil([] { return false; }, 300);
        // One request in all: a faulty file is an answer, so it is not asked for again, and
        // nothing is asked about the package.
        EXPECT_EQ(server.requests, QStringList{QStringLiteral("GET /version.txt")});
        switchLanguage(LanguageEnglish);
        // The message already on screen has to change its language too, not only the captions.
        EXPECT_EQ(w->lblSize->text(), QStringLiteral("The version file on the server is faulty."));
        switchLanguage(LanguageGerman);
        delete w;
    }
}

TEST_F(UpdateWindowTest, RedirectToPlainHttpIsRefused)
{
    LocalHttpServer::Answer moved(302);
    // The target is plain HTTP on another machine, which the rule for allowed addresses refuses.
    // The address must be judged after a redirect as well, not only at the first request.
    moved.extraHeaders = "Location: http://update.example.org/version.txt\r\n";
    server.set(QStringLiteral("/version.txt"), moved);
    real.start();
    UpdateWindow::WatchdogClock = [this] { return real.elapsed() * 25; };
    UpdateWindow *w = open();
    // Refused like no answer: asked again, then the retry panel.
    ASSERT_TRUE(waitUntil([w] { return w->panWiederholen->isVisible(); }, 15000));
    EXPECT_GE(server.requests.count(QStringLiteral("GET /version.txt")), 2);
    EXPECT_FALSE(w->btnDownload->isEnabled());
}

TEST_F(UpdateWindowTest, RunningAsRootHandsNoPackageOver)
{
    // Replaces the ordinary user id from SetUp with root's before the window is made.
    UpdateWindow::EffectiveUserId = [] { return 0u; };
    server.set(QStringLiteral("/version.txt"),
               {200, versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes(Package))});
    servePackage(Package);
    UpdateWindow *w = open();
    // Unattended, the package is downloaded and verified without a click; then refused.
    w->EnableAutoInstall();
    // This first box comes without a click, from the unattended run reaching the hand-over.
    ASSERT_TRUE(waitUntil([this] { return !boxes.isEmpty(); }, 10000));
    // Pressed by hand, too.
    ASSERT_TRUE(w->btnInstallieren->isEnabled());
    w->btnInstallieren->click();
    // The second box comes from the click. Both must name root and the file's path, so the user
    // can install it under another account.
    ASSERT_TRUE(waitUntil([this] { return boxes.size() == 2; }, 5000));
    const QString local = downloads() + QStringLiteral("tymclock_2.5.0.3.deb");
    for (const QString &box : std::as_const(boxes)) {
        EXPECT_TRUE(box.contains(QStringLiteral("root"))) << box.toStdString();
        EXPECT_TRUE(box.contains(local)) << box.toStdString();
    }
    EXPECT_EQ(w->InstallQuestion(), nullptr);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(QFile::exists(local)) << "kept for an installation as the user";
}

TEST_F(UpdateWindowTest, OfferAndInstallQuestionFollowALanguageSwitch)
{
    server.set(QStringLiteral("/version.txt"),
               {200, versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes(Package))});
    servePackage(Package);
    UpdateWindow *w = open();
    // Waits for the notes too, so that no late answer changes the shown texts between the two
    // lists being compared.
    ASSERT_TRUE(waitUntil([w] { return w->btnDownload->isEnabled() && w->panInfo->isVisible(); }, 10000));
    expectEveryTextSwitched(w);
    // The thousands keep their dot in English; only the words change.
    EXPECT_EQ(w->lblSize->text(), QStringLiteral("0 bytes of 12.000 bytes"));
    switchLanguage(LanguageGerman);

    w->btnDownload->click();
    ASSERT_TRUE(waitUntil([w] { return w->btnInstallieren->isEnabled(); }, 10000));
    w->btnInstallieren->click();
    ASSERT_TRUE(w->InstallQuestion());
    // Taken while the question is open, so its own title and the window's texts must return
    // unchanged after the switch there and back.
    const auto german = shownTexts(w);
    expectEveryTextSwitched(w);
    EXPECT_TRUE(w->InstallQuestion()->text().startsWith(QStringLiteral("Install version 2.5.0.3?")));
    EXPECT_EQ(w->InstallQuestion()->button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    switchLanguage(LanguageGerman);
    EXPECT_EQ(shownTexts(w), german);
}

// Switches the language in both failure states: while the new check waits after the first failure,
// and after the second, when the download page is offered.
TEST_F(UpdateWindowTest, FailedAttemptsFollowALanguageSwitch)
{
    const QByteArray version = versionFile(QStringLiteral("2.5.0.3"), MD5OfBytes("something else"),
                                           "Download de\t2.5.0.3\r\nhttps://example.org/seite\r\n"
                                           "Download en\t2.5.0.3\r\nhttps://example.org/page\r\n");
    server.set(QStringLiteral("/version.txt"), {200, version});
    servePackage(Package);
    UpdateWindow *w = open();
    ASSERT_TRUE(waitUntil([w] { return w->btnDownload->isEnabled(); }, 10000));
    // Keeps the window waiting, so the switch below meets the line of the first failure before an
    // answer clears it.
    holdRecheck();
    w->btnDownload->click();
    ASSERT_TRUE(waitUntil([w] { return w->FirstAttemptFailed; }, 10000));
    expectEveryTextSwitched(w);
    EXPECT_EQ(w->lblFehlerInfo->text(), QStringLiteral("First attempt: faulty transfer"));
    EXPECT_TRUE(w->lblSize->text().startsWith(QStringLiteral("waiting for an answer from the server")));
    switchLanguage(LanguageGerman);

    // Ends the silence; the next resend gets the version again and makes the second attempt
    // possible.
    server.set(QStringLiteral("/version.txt"), {200, version});
    ASSERT_TRUE(waitUntil([w] { return w->btnDownload->isEnabled(); }, 10000));
    w->btnDownload->click();
    ASSERT_TRUE(waitUntil([w] { return w->SecondAttemptFailed; }, 10000));
    const auto german = shownTexts(w);
    expectEveryTextSwitched(w);
    EXPECT_EQ(w->lblSize->text(), QStringLiteral("no answer from the server"));
    EXPECT_EQ(w->lblFehlerInfo->text(), QStringLiteral("faulty transfer"));
    // This caption differs from the German "&Download-Seite", so the exception for the shared word
    // does not cover it.
    EXPECT_EQ(w->btnDownload->text(), QStringLiteral("&Download page"));
    switchLanguage(LanguageGerman);
    EXPECT_EQ(shownTexts(w), german);
}
