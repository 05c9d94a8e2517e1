// Whole-program tests of the single-instance guard: real tymclock processes, offscreen,
// with their home, configuration, runtime and data folders in a temporary folder. The
// running instance reports what it receives through its test hook (TYM_TEST_RECEIVED_LOG).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include "foundation/Texts.h"
#include "tests/clock/TymclockProcess.h"

namespace
{

TEST_F(TymclockProcesses, ASecondStartHandsItsCommandLineOverAndACrashedOwnerIsReplaced)
{
    QProcess *first = start({});
    ASSERT_TRUE(waitGuarding(first));

    const QStringList extra{"SHOW=OPTIONS", "two\twords", "  with  blanks ",
                            QString::fromUtf8("Grüße ☺ 日本")};
    QProcess *second = start(extra);
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 1);

    const QString expected = (placeParameters() + extra).join(u'\t') + u'\t';
    ASSERT_TRUE(
        waitUntil([&] { return !texts(path("received.log"), "received", pid(first)).isEmpty(); }, 5000));
    EXPECT_EQ(texts(path("received.log"), "received", pid(first)), QStringList{expected});
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(texts(path("received.log"), "guarding", pid(second)).isEmpty());

    // The first start put its data where /U= said, and nothing in the documents folder.
    EXPECT_TRUE(QFileInfo(path("data")).isDir());
    EXPECT_FALSE(QFileInfo::exists(path("home/Documents/QORB")));
    EXPECT_FALSE(QFileInfo::exists(path("messages.log")));

    // A crash leaves the lock and the socket behind; the next start takes them over.
    first->kill();
    ASSERT_TRUE(first->waitForFinished(5000));
    QProcess *third = start({});
    ASSERT_TRUE(waitGuarding(third));
    QProcess *fourth = start({"AFTER=CRASH"});
    ASSERT_TRUE(fourth->waitForFinished(15000));
    EXPECT_EQ(fourth->exitCode(), 1);
    ASSERT_TRUE(
        waitUntil([&] { return !texts(path("received.log"), "received", pid(third)).isEmpty(); }, 5000));
    EXPECT_EQ(texts(path("received.log"), "received", pid(third)),
              QStringList{(placeParameters() << "AFTER=CRASH").join(u'\t') + u'\t'});
}

TEST_F(TymclockProcesses, ARunningInstanceThatDoesNotAnswerIsReported)
{
    QProcess *first = start({});
    ASSERT_TRUE(waitGuarding(first));
    signal(first, "STOP");

    QElapsedTimer clock;
    clock.start();
    QProcess *second = start({"SHOW=OPTIONS"});
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_GE(clock.elapsed(), 3000); // it gave the running instance a few seconds

    const QString message = QString(text(134)).replace("%s", text(1300));
    EXPECT_EQ(texts(path("messages.log"), "message", pid(second)), QStringList{message});
    signal(first, "CONT");
}

TEST_F(TymclockProcesses, GoOnStartsBesideTheRunningInstanceAndTakesOverWhenItEnds)
{
    QProcess *first = start({});
    ASSERT_TRUE(waitGuarding(first));

    QProcess *restarted = start({"GoOn"});
    EXPECT_FALSE(restarted->waitForFinished(2500)); // still running
    EXPECT_EQ(restarted->state(), QProcess::Running);
    EXPECT_TRUE(texts(path("received.log"), "received", pid(first)).isEmpty());

    first->kill();
    ASSERT_TRUE(first->waitForFinished(5000));
    ASSERT_TRUE(waitGuarding(restarted));

    QProcess *later = start({"Y=2"});
    ASSERT_TRUE(later->waitForFinished(15000));
    EXPECT_EQ(later->exitCode(), 1);
    ASSERT_TRUE(
        waitUntil([&] { return !texts(path("received.log"), "received", pid(restarted)).isEmpty(); }, 5000));
    EXPECT_EQ(texts(path("received.log"), "received", pid(restarted)),
              QStringList{(placeParameters() << "Y=2").join(u'\t') + u'\t'});
}

TEST_F(TymclockProcesses, TheEndOfTheSessionSavesTheDay)
{
    QProcess *p = start({});
    ASSERT_TRUE(waitGuarding(p));
    const QString ini = path("data/tymclock.ini");
    auto stored = [&](const char *key) {
        QFile f(ini);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(key))
                return QString::fromLatin1(line.mid(qstrlen(key) + 1)).trimmed();
        return QString();
    };
    // The first show saves the day state.
    ASSERT_TRUE(waitUntil([&] { return stored("FirstStartDone_Checked") == "True"; }, 15000));
    EXPECT_EQ(stored("lblProgEnde_Caption"), "");
    signal(p, "TERM");
    ASSERT_TRUE(p->waitForFinished(15000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_FALSE(stored("lblProgEnde_Caption").isEmpty());
    EXPECT_FALSE(stored("edtArbeitsbeginn_Text").isEmpty());
}

TEST_F(TymclockProcesses, ASecondStartWithoutParametersBringsTheRunningClockToTheFront)
{
    QProcess *first = start({});
    ASSERT_TRUE(waitGuarding(first));
    // The clock must be up before it can come to the front.
    ASSERT_TRUE(waitClockShown());

    QProcess *second = start({}, false);
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_TRUE(waitUntil([&] { return texts(path("events.log"), "front", pid(first)).size() == 1; }, 5000));
    EXPECT_EQ(texts(path("received.log"), "received", pid(first)), QStringList{QString()});
    EXPECT_EQ(first->state(), QProcess::Running);

    // A start with parameters hands them over; a command that shows no window leaves the
    // clock where it is.
    QProcess *third = start({"NOTHING=1"}, false);
    ASSERT_TRUE(third->waitForFinished(15000));
    ASSERT_TRUE(
        waitUntil([&] { return texts(path("received.log"), "received", pid(first)).size() == 2; }, 5000));
    EXPECT_EQ(texts(path("events.log"), "front", pid(first)).size(), 1);
}

// A later start's commands run in the running instance: the activities window opens on its
// third page, and EXEC= hands a helper its parameter text as arguments, never to a shell.
TEST_F(TymclockProcesses, ALaterStartsCommandsRunInTheRunningInstance)
{
    QProcess *first = start({});
    ASSERT_TRUE(waitGuarding(first));
    ASSERT_TRUE(waitClockShown());

    QProcess *second = start({"SHOW=ACTIVITIES", "ACTIVITIES=TAB:3"}, false);
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitCode(), 1);
    ASSERT_TRUE(waitUntil([&] { return !texts(path("events.log"), "page", pid(first)).isEmpty(); }, 15000));
    EXPECT_EQ(texts(path("events.log"), "page", pid(first)), QStringList{"frmAktivitaeten:2:visible"});
    EXPECT_EQ(texts(path("events.log"), "front", pid(first)).size(), 1); // SHOW= brought it up

    const QString helper = path("my helper.sh"), out = path("args.txt"), pwned = path("pwned");
    {
        QFile f(helper);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out + "'\n").toUtf8());
    }
    QFile::setPermissions(helper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString argument = "it's a b; $(touch " + pwned + ") `id` \"q\"";
    QProcess *third = start(
        {"EXEC=" + helper + R"(;parameter:"it's a b; $(touch )" + pwned + R"() `id` \"q\"" second)"}, false);
    ASSERT_TRUE(third->waitForFinished(15000));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(out).size() > 0; }, 15000));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "2\n" + argument + "\nsecond\n");
    EXPECT_FALSE(QFileInfo::exists(pwned));
}

} // namespace

// The link with a real client process: the hello brings the current activity and the
// activity list, item by item as the client acknowledges them; a forged record and a
// screen saver that went away change nothing.
TEST_F(TymclockProcesses, AClientProcessGetsTheActivityAndTheListOverTheLink)
{
    QProcess *clock = start({});
    ASSERT_TRUE(waitGuarding(clock));

    QProcess client;
    client.setProcessEnvironment(env);
    client.setProgram(QStringLiteral(TYM_LINK_PEER));
    client.setArguments({QStringLiteral("client")});
    client.start();
    ASSERT_TRUE(client.waitForStarted(10000));
    ASSERT_TRUE(client.waitForFinished(120000)) << client.readAllStandardError().data();
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().data();
    const QStringList items =
        QString::fromUtf8(client.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    const auto has = [&](const QString &line) { return items.contains(line); };
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const QString &l) {
        return l.startsWith("INFO 1 ");
    })) << items.join(" | ").toStdString();
    EXPECT_TRUE(has(QStringLiteral("INFO 3 Akti\u00e4ten\u00afLADEN"))) << items.join(" | ").toStdString();
    EXPECT_TRUE(has(QStringLiteral("INFO 3 Pause")) || has(QStringLiteral("INFO 3 Break")))
        << items.join(" | ").toStdString();
    EXPECT_EQ(items.value(items.size() - 1), QStringLiteral("INFO 3 Akti\u00e4ten\u00afENDE"));
    EXPECT_TRUE(texts(path("events.log"), "link-request", pid(clock))
                    .contains(QStringLiteral("2 Client ist da\t4711")));

    const QString socketFile =
        path("run") + QStringLiteral("/TfrmUhr-%1.link").arg(QString::number(::geteuid()));
    const auto sendRaw = [&](int message, const QByteArray &record) {
        QProcess peer;
        peer.setProcessEnvironment(env);
        peer.setProgram(QStringLiteral(TYM_LINK_PEER));
        peer.setArguments({QStringLiteral("send"), socketFile, QString::number(message),
                           QString::fromLatin1(record.toHex())});
        peer.start();
        EXPECT_TRUE(peer.waitForFinished(30000));
        return QString::fromLatin1(peer.readAllStandardOutput()).trimmed();
    };
    // A request one byte short is refused and never carried out.
    QByteArray shortRequest(259, '\0');
    shortRequest[0] = 2;
    shortRequest[4] = 15;
    shortRequest.replace(5, 15, "GEHE_NACH_HAUSE");
    EXPECT_EQ(sendRaw(1227, shortRequest), QStringLiteral("RESULT -1"));
    // A screen saver reports and is gone: the clock tries each second, quietly.
    QByteArray saver(260, '\0');
    saver[4] = 23;
    saver.replace(5, 23, "Bildschirmschoner aktiv");
    EXPECT_EQ(sendRaw(1227, saver), QStringLiteral("RESULT 1000"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return texts(path("events.log"), "link-request", pid(clock))
                .contains(QStringLiteral("0 Bildschirmschoner aktiv"));
        },
        15000));
    QThread::msleep(2500); // two rounds of the per-second update
    EXPECT_EQ(clock->state(), QProcess::Running);
    EXPECT_FALSE(
        texts(path("events.log"), "link-request", pid(clock)).join(u'|').contains("GEHE_NACH_HAUSE"));
    EXPECT_TRUE(texts(path("messages.log"), "message", pid(clock)).isEmpty());
}
