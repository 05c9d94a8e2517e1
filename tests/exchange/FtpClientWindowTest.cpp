// The FTP client window: its log, its stored settings, and its runs started by their real
// timers against a server in memory, on the worker thread.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "exchange/DebugInfo.h"
#include "exchange/FtpClientWindow.h"
#include "foundation/DateTime.h"
#include "foundation/IniFile.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "foundation/Translate.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitUntil.h"
#include "tests/exchange/LocalFtpServer.h"

namespace
{

// Acts on the next modal dialog once it shows (the window waits in its exec()).
void OnModal(const std::function<void(QDialog *)> &act)
{
    auto *poll = new QTimer;
    auto deadline = std::make_shared<QElapsedTimer>();
    deadline->start();
    QObject::connect(poll, &QTimer::timeout, [poll, act, deadline] {
        QPointer<QDialog> modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (modal && modal->isVisible()) {
            act(modal);
            // A check that failed before its click must not leave the test waiting.
            if (modal && modal->isVisible())
                modal->reject();
        } else if (deadline->elapsed() < 20000)
            return;
        poll->stop();
        poll->deleteLater();
    });
    poll->start(10);
}

class FtpClientWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldUserDir = UserDir;
        oldIni = UserIniFile;
        UserDir = dir.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        LanguageOffset = LanguageGerman;
        LoadNameTables();
        DateFormat = QStringLiteral("DD.MM.YYYY");
        ScrambleKey = 4711;
        QDir().mkpath(UserDir + QStringLiteral("Abwesenheit"));
    }
    void TearDown() override
    {
        delete ftpClientWindow.data();
        UserDir = oldUserDir;
        UserIniFile = oldIni;
    }
    FtpClientWindow *open()
    {
        ftpClientWindow = new FtpClientWindow;
        return ftpClientWindow;
    }
    QTemporaryDir dir;
    QString oldUserDir, oldIni;
};

// The 501st row pushes out the first; the counters keep counting every row.
TEST_F(FtpClientWindowTest, TheLogKeepsTheLast500Rows)
{
    FtpClientWindow *w = open();
    for (int i = 1; i <= 501; ++i)
        w->AddLog(4020, QStringLiteral("file%1").arg(i), i == 1 ? LogKind::Error : LogKind::Step);
    ASSERT_EQ(w->lstLog->topLevelItemCount(), 500);
    EXPECT_TRUE(w->lstLog->topLevelItem(0)->text(1).contains(QStringLiteral("file2 ")));
    EXPECT_EQ(w->lblFrage->text(), QStringLiteral("500"));
    EXPECT_EQ(w->lblError->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lblZeile->text(), QStringLiteral("500/500"));
    EXPECT_EQ(w->lblInfoText->text(), QStringLiteral("file501 hochladen"));
    w->btnLogClear->click();
    EXPECT_EQ(w->lblZeile->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(w->btnError->isEnabled());
}

// Passwords are kept in their stored form only; directories are written back normalised;
// everything comes back from section "FTP-Client" of the settings file.
TEST_F(FtpClientWindowTest, SettingsAreStoredWithScrambledPasswords)
{
    FtpClientWindow *w = open();
    w->SetPassword(1, QStringLiteral("geheim"));
    EXPECT_NE(w->edtPw[1]->text(), QStringLiteral("geheim"));
    EXPECT_FALSE(w->edtPw[1]->text().isEmpty());
    w->edtDir[2]->setText(QStringLiteral("data\\abs"));
    EXPECT_EQ(w->RemoteDir(2), QStringLiteral("/data/abs/"));
    EXPECT_EQ(w->edtDir[2]->text(), QStringLiteral("/data/abs/"));
    w->edtHost[1]->setText(QStringLiteral("ftp.example.org"));
    w->close();
    const QByteArray ini = readFile(UserIniFile);
    EXPECT_TRUE(ini.contains("[FTP-Client]"));
    EXPECT_TRUE(ini.contains("edtFtp2Host_Text=ftp.example.org"));
    EXPECT_FALSE(ini.contains("geheim"));

    FtpClientWindow *again = open();
    EXPECT_EQ(again->Password(1), QStringLiteral("geheim"));
    again->SetPassword(1, QString());
    EXPECT_EQ(again->edtPw[1]->text(), QString());
}

// The password buttons of a server tab and of the SOCKS tab, pressed as a user does: the
// dialog shows the current password, OK takes what was typed, Cancel keeps the old one,
// and the dialog is gone afterwards. Only the stored form reaches the edit and the file.
TEST_F(FtpClientWindowTest, PasswordButtonsKeepTheTypedPasswordAfterOkOnly)
{
    FtpClientWindow *w = open();
    w->show();
    w->ShowTab(FtpClientWindow::TabSettings);
    const struct {
        int index;
        const char *button, *key;
    } targets[] = {{1, "btnFtp2Pw", "edtFtp2Pw_Text="}, {5, "btnSocksPw", "edtSocksPw_Text="}};
    const QString typed = QString::fromUtf8("Kennwort 7");
    for (const auto &t : targets) {
        w->ShowServerTab(t.index);
        auto *button = w->findChild<QPushButton *>(QLatin1String(t.button));
        ASSERT_TRUE(button && button->isVisible()) << t.button;
        const struct {
            const char *press, *type;
            bool keeps;
        } ways[] = {{"btnOK", "Kennwort 7", true}, {"btnAbbrechen", "verworfen", false}};
        for (const auto &way : ways) {
            QPointer<QDialog> dialog;
            QString shown;
            OnModal([&](QDialog *d) {
                dialog = d;
                auto *field = d->findChild<QLineEdit *>(QStringLiteral("edtPasswort"));
                shown = field->text();
                field->selectAll();
                QTest::keyClicks(field, QString::fromUtf8(way.type));
                QTest::mouseClick(d->findChild<QPushButton *>(QLatin1String(way.press)), Qt::LeftButton);
            });
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }, 5000)) << t.button << " " << way.press;
            EXPECT_EQ(shown, way.keeps ? QString() : typed) << t.button << " " << way.press;
            EXPECT_EQ(w->Password(t.index), typed) << t.button << " " << way.press;
        }
        const QLineEdit *edit = t.index < 5 ? w->edtPw[t.index] : w->edtSocksPw;
        EXPECT_EQ(edit->text(), ScrambleToBase64(typed, ScrambleKey)) << t.button;
    }
    w->close();
    const QByteArray ini = readFile(UserIniFile);
    for (const auto &t : targets)
        EXPECT_TRUE(ini.contains(t.key + ScrambleToBase64(typed, ScrambleKey).toLatin1())) << t.key;
    EXPECT_FALSE(ini.contains("Kennw"));
}

// The box after a server test, reached through the real Test button: "Log anzeigen" left of
// OK, both alike and one and a half times as wide as the wider would be; OK (and Esc) keep
// the tab, "Log anzeigen" shows the log.
TEST_F(FtpClientWindowTest, TheTestResultBoxOffersTheLogLeftOfOk)
{
    FtpClientWindow *w = open();
    w->show();
    w->ShowTab(FtpClientWindow::TabSettings);
    w->edtHost[0]->clear(); // no server: the test fails at once
    const struct {
        const char *press;
        bool esc;
        int tab;
    } ways[] = {{"btnShowLog", false, FtpClientWindow::TabLog},
                {"btnOK", false, FtpClientWindow::TabSettings},
                {"", true, FtpClientWindow::TabSettings}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.press);
        w->ShowTab(FtpClientWindow::TabSettings);
        bool seen = false;
        OnModal([&](QDialog *d) {
            auto *box = qobject_cast<QMessageBox *>(d);
            ASSERT_TRUE(box);
            seen = true;
            EXPECT_EQ(box->text(), text(4067));
            auto *log = box->findChild<QPushButton *>(QStringLiteral("btnShowLog"));
            auto *ok = box->findChild<QPushButton *>(QStringLiteral("btnOK"));
            ASSERT_TRUE(log && ok);
            EXPECT_EQ(log->text(), text(4068));
            EXPECT_EQ(ok->text(), text(4069));
            EXPECT_LT(log->mapTo(box, QPoint()).x() + log->width(), ok->mapTo(box, QPoint()).x() + 1);
            EXPECT_EQ(log->width(), ok->width());
            QPushButton plain(text(4068));
            plain.setFont(log->font());
            EXPECT_GE(log->width(), plain.sizeHint().width() * 3 / 2);
            EXPECT_TRUE(ok->isDefault());
            if (way.esc)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->findChild<QPushButton *>(QLatin1String(way.press)), Qt::LeftButton);
        });
        QTest::mouseClick(w->btnTest[0], Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return seen && !w->Testing; }, 30000));
        EXPECT_EQ(w->pcntFtpClient->currentIndex(), way.tab);
    }
}

TEST_F(FtpClientWindowTest, NoTestWhileARunIsInProgress)
{
    FtpClientWindow *w = open();
    w->Uploading = true;
    w->TestServer(0);
    EXPECT_FALSE(w->Testing);
    w->Uploading = false;
}

// A file queued for upload goes through the real start timer and the worker; with no
// server ticked its row is cleared and removed, and the end is logged.
TEST_F(FtpClientWindowTest, AnUploadRunEndsThroughItsTimer)
{
    FtpClientWindow *w = open();
    w->show();
    w->cbxAktiv[0]->setChecked(true);
    w->edtHost[0]->setText(QStringLiteral("127.0.0.1"));
    w->edtPort[0]->setText(QStringLiteral("1")); // nothing listens there
    writeFile(UserDir + QStringLiteral("Abwesenheit/Anna_2026.awh"), "rows");
    w->StartUpload(QStringLiteral("Anna_2026.awh"));
    ASSERT_EQ(w->lstUpload->topLevelItemCount(), 1);
    EXPECT_EQ(w->lstUpload->topLevelItem(0)->text(1), QStringLiteral("x"));
    ASSERT_TRUE(waitUntil([w] { return !w->timUploadStart->isActive() && !w->Busy(); }, 30000));
    bool failed = false, ended = false;
    for (int r = 0; r < w->lstLog->topLevelItemCount(); ++r) {
        failed |= w->lstLog->topLevelItem(r)->text(1) == QStringLiteral("Verbindung nicht möglich");
        ended |= w->lstLog->topLevelItem(r)->text(1).contains(QStringLiteral("Upload fertig"));
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(ended);
    EXPECT_EQ(w->lstUpload->topLevelItemCount(), 1) << "the row stays to do for the unreachable server";
    EXPECT_EQ(w->pcntFtpClient->currentIndex(), FtpClientWindow::TabLog) << "errors show the log";
}

// The hourly download makes the window without showing it; it closes itself after the run.
TEST_F(FtpClientWindowTest, AHiddenDownloadClosesTheWindow)
{
    FtpClientWindow *w = OpenFtpClient(false);
    ASSERT_TRUE(w);
    w->StartDownload();
    EXPECT_TRUE(waitUntil([] { return ftpClientWindow.isNull(); }, 30000));
}

// Not a check: the window after a download run against a local server, kept open for a look
// from outside (xdotool and screenshots) until the file named by TYM_FTP_LOOK exists.
TEST_F(FtpClientWindowTest, DISABLED_ShownForALook)
{
    const QString stopFile = qEnvironmentVariable("TYM_FTP_LOOK");
    if (stopFile.isEmpty())
        GTEST_SKIP() << "set TYM_FTP_LOOK";
    LanguageOffset = qEnvironmentVariable("TYM_FTP_LANGUAGE") == QLatin1String("en") ? 10000 : 0;
    LoadNameTables();
    LocalFtpServer server;
    ASSERT_GT(server.port, 0);
    const QString remote = server.file(QStringLiteral("Abwesenheit"));
    writeFile(remote + QString::fromUtf8("/Bert_2026¯261213100000.awh"), "bert");
    writeFile(remote + QString::fromUtf8("/Bert_2026¯261212100000.awh"), "bert old");
    writeFile(remote + QString::fromUtf8("/Carla_2026¯261201080000.abw"), "carla");
    FtpClientWindow *w = open();
    w->cbxAktiv[0]->setChecked(true);
    w->edtHost[0]->setText(QStringLiteral("127.0.0.1"));
    w->edtPort[0]->setText(QString::number(server.port));
    w->edtUser[0]->setText(QStringLiteral("anna"));
    w->SetPassword(0, QString::fromLatin1(LocalFtpServer::Password));
    w->cbxPassive[0]->setChecked(true);
    w->edtDir[0]->setText(QStringLiteral("Abwesenheit"));
    w->cbxAktiv[2]->setChecked(true); // nothing listens: logged as an error
    w->edtHost[2]->setText(QStringLiteral("127.0.0.1"));
    w->edtPort[2]->setText(QStringLiteral("1"));
    w->show();
    w->StartDownload();
    ASSERT_TRUE(waitUntil([w] { return !w->timDownloadStart->isActive() && !w->Busy(); }, 60000));
    w->StartUpload(QStringLiteral("Anna_2026.awh"));
    w->StartDelete(QStringLiteral("Gone_2026.awh"));
    w->timUploadStart->stop();
    w->timDeleteStart->stop();
    w->ShowTab(FtpClientWindow::TabLog);
    writeFile(stopFile + QStringLiteral(".ready"), "");
    waitUntil([&] { return QFileInfo::exists(stopFile); }, 600000);
}

// Not a check: the box after a failed server test over the settings tab, and the diagnostics
// window (alone with TYM_FTP_LOOK_AT=diagnostics), kept open for a look from outside until
// the file named by TYM_FTP_LOOK exists.
TEST_F(FtpClientWindowTest, DISABLED_TestBoxShownForALook)
{
    const QString stopFile = qEnvironmentVariable("TYM_FTP_LOOK");
    if (stopFile.isEmpty())
        GTEST_SKIP() << "set TYM_FTP_LOOK";
    LanguageOffset = qEnvironmentVariable("TYM_FTP_LANGUAGE") == QLatin1String("en") ? 10000 : 0;
    LoadNameTables();
    DebugInfoWindow *info = ShowDebugInfoWindow(0);
    info->move(0, 0);
    if (qEnvironmentVariable("TYM_FTP_LOOK_AT") == QLatin1String("diagnostics")) {
        writeFile(stopFile + QStringLiteral(".ready"), "");
        waitUntil([&] { return QFileInfo::exists(stopFile); }, 600000);
        info->close();
        LanguageOffset = LanguageGerman;
        return;
    }
    FtpClientWindow *w = open();
    w->edtHost[0]->setText(QStringLiteral("127.0.0.1"));
    w->edtPort[0]->setText(QStringLiteral("1")); // nothing listens there
    w->show();
    w->move(info->frameGeometry().right() / 3, 60);
    w->ShowTab(FtpClientWindow::TabSettings);
    OnModal([&](QDialog *) {
        writeFile(stopFile + QStringLiteral(".ready"), "");
        waitUntil([&] { return QFileInfo::exists(stopFile); }, 600000);
    });
    QTest::mouseClick(w->btnTest[0], Qt::LeftButton);
    waitUntil([w] { return !w->Testing; }, 660000);
    info->close();
    LanguageOffset = LanguageGerman;
}

} // namespace
