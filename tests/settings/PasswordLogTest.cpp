// A password typed by the user reaches no log: neither the program's own messages (Qt's
// message output, which goes to the terminal or the journal), nor the message boxes, nor
// the settings file, nor a volume program's command line or output.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/QueuedMessages.h"
#include "settings/OptionsWindow.h"
#include "settings/PasswordChange.h"
#include "settings/Volumes.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WaitFor.h"

namespace
{

// Types three passwords into the options window, lets a mount fail, and then searches everything
// captured and every file written for those passwords. Qt's messages come in through a plain
// function and this global pointer, while the message sink, the queued-message presenter and the
// error hook append to the same list through lambdas. The fixture installs all four before the
// window exists and takes them out afterwards, because they are global and write into the
// fixture's own list. One file is left out of the search: the fake mount program's record of its
// standard input, where the volume password has to turn up.
QStringList *qtLog = nullptr;
// Qt takes only a plain function pointer as handler, so the fixture's list cannot be captured and
// is reached through qtLog; while that is null, messages are dropped.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (qtLog)
        *qtLog << message;
}

class PasswordLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDir = dir.path() + QStringLiteral("/data/");
        UserIniFile = dir.filePath(QStringLiteral("tymclock.ini"));
        ScrambleKey = 2718;
        qtLog = &logged;
        previousHandler = qInstallMessageHandler(collect);
        previousSink = SetMessageSink([this](MessageKind, const QString &t) { logged << t; });
        QueuedMessages::SetPresenter(
            [this](const QString &t, const QString &c, unsigned) { logged << c << t; });
        OptionsWindow::ShowErrorHook = [this](const QString &c, const QString &t) { logged << c << t; };
    }
    void TearDown() override
    {
        // The handler goes before its pointer is cleared, and both go before the fixture and its
        // list are destroyed; a later Qt message would otherwise write into a dead list.
        qInstallMessageHandler(previousHandler);
        qtLog = nullptr;
        SetMessageSink(previousSink);
        QueuedMessages::SetPresenter({});
        OptionsWindow::ShowErrorHook = nullptr;
        UserIniFile.clear();
        UserDir.clear();
        ScrambleKey = 0;
    }

    // Presses a password button and types secret into the dialog it opens, as a user does.
    void typePassword(OptionsWindow &f, const char *buttonName, const QString &secret)
    {
        auto *button = f.findChild<QPushButton *>(QLatin1String(buttonName));
        ASSERT_TRUE(button) << buttonName;
        bool typed = false;
        // Armed before the click because button->click() returns only once the dialog is closed;
        // the timer fires inside the dialog's own event loop. The captures by reference hold for
        // the same reason: typePassword is still waiting in click() when the lambda runs.
        QTimer::singleShot(0, &f, [&] {
            ASSERT_TRUE(passwordDialog);
            auto *first = passwordDialog->findChild<QLineEdit *>(QStringLiteral("edtPasswort"));
            auto *second = passwordDialog->findChild<QLineEdit *>(QStringLiteral("edtPwConfirmed"));
            first->clear();
            QTest::keyClicks(first, secret);
            // The confirmation field is filled only when the dialog shows it.
            if (second->isVisible()) {
                second->clear();
                QTest::keyClicks(second, secret);
            }
            // Compared before OK is pressed, while the field still exists; it proves that the keys
            // arrived, so a missing password later is no accident.
            typed = first->text() == secret;
            passwordDialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        button->click();
        EXPECT_TRUE(typed) << buttonName;
    }

    QTemporaryDir dir;
    QStringList logged;
    QtMessageHandler previousHandler = nullptr;
    MessageSinkFn previousSink;
};

TEST_F(PasswordLog, NoTypedPasswordReachesALog)
{
    const struct {
        const char *button, *field, *secret;
    } passwords[] = {
        {"btnProxyPw", "edtProxyPw", "Proxy-Geheimnis-4711"},
        {"btnPubPw", "edtPubPw", "Publish-Geheimnis-0815"},
        {"btnCCDataPasswort", "edtCCDataPw", "Volume-Geheimnis-1234"},
    };
    auto f = std::make_unique<OptionsWindow>();
    f->LoadAtStart();
    f->FormShow();
    f->FormActivate();
    for (const auto &p : passwords) {
        typePassword(*f, p.button, QString::fromLatin1(p.secret));
        // The setting must hold something other than the plain text; the getters below give the
        // plain text back.
        EXPECT_NE(f->Settings().textValue(QLatin1String(p.field)), QLatin1String(p.secret));
    }
    // What was typed is what is kept (the dialog used to be gone before its text was read).
    EXPECT_EQ(f->GetProxyPassword(), "Proxy-Geheimnis-4711");
    EXPECT_EQ(f->GetPublishPassword(), "Publish-Geheimnis-0815");
    f->btnAnwendenClick();

    // The volume program fails and says so on its error output; its arguments and input
    // are recorded apart (the secret belongs on its standard input only).
    const QString fake = dir.filePath("pkexec");
    // Records its arguments and its input in two files beside itself, found through $0 so that the
    // working directory does not matter. Exit code 2 makes the mount fail and so produces a
    // report.
    writeExecutable(fake, "#!/bin/sh\n"
                          "d=$(dirname \"$0\")\n"
                          "echo \"$*\" >> \"$d/arguments\"\n"
                          "cat >> \"$d/input\"\n"
                          "echo 'No key available with this passphrase.' >&2\n"
                          "exit 2\n");
    writeExecutable(dir.filePath("cryptsetup"), "");
    writeFile(dir.filePath("data.hc"), "");
    f->Settings().setText("fnmTCDataVolume", dir.filePath("data.hc"));
    f->Settings().setText("cbeTCDataDrive", dir.filePath("X"));
    TVolumes &volumes = *f->Volumes();
    volumes.tools.elevate = fake;
    volumes.tools.cryptsetup = dir.filePath("cryptsetup");
    volumes.tools.udisksBus.clear();
    // Answers no for each path, whatever the machine running the test has mounted.
    volumes.isMounted = [](const QString &) { return false; };
    volumes.MountAndWait(TVolumes::Data, true);
    waitFor([&] { return !volumes.busy(TVolumes::Data); });
    QCoreApplication::processEvents();
    // With an empty list the search below would pass without having looked at a single message.
    EXPECT_FALSE(logged.isEmpty()) << "the failed mount was reported";
    QFile input(dir.filePath("input"));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    EXPECT_TRUE(input.readAll().contains("Volume-Geheimnis-1234")) << "the secret went to standard input";

    QStringList files;
    for (QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    for (const auto &p : passwords) {
        const QString secret = QString::fromLatin1(p.secret);
        for (const QString &line : std::as_const(logged))
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        for (const QString &file : std::as_const(files)) {
            // Skipped for each of the three passwords; the recorded arguments stay in the search.
            if (file.endsWith(QLatin1String("/input")))
                continue;
            QFile fl(file);
            ASSERT_TRUE(fl.open(QIODevice::ReadOnly)) << file.toStdString();
            EXPECT_FALSE(fl.readAll().contains(p.secret)) << p.secret << " in " << file.toStdString();
        }
    }
}

} // namespace
