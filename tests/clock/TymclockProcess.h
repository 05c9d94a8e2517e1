#pragma once
// Real tymclock processes for whole-program tests: offscreen, with their home,
// configuration, runtime and data folders in a temporary folder. The running instance
// reports through its test hooks (TYM_TEST_RECEIVED_LOG, _MESSAGE_LOG, _EVENT_LOG).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "tests/common/QtPrinters.h"
#include "tests/common/WaitUntil.h"

// An offscreen tymclock whose home, configuration, runtime and registry folders and whose
// test records all lie below root.
inline QProcessEnvironment TymclockEnvironment(const QString &root)
{
    const auto path = [&root](const char *rel) { return root + u'/' + QLatin1String(rel); };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", path("home"));
    env.insert("XDG_CONFIG_HOME", path("config"));
    env.insert("XDG_DATA_HOME", path("share"));
    env.insert("XDG_CACHE_HOME", path("cache"));
    env.insert("XDG_RUNTIME_DIR", path("run"));
    env.insert("TYM_MACHINE_REGISTRY", path("etc/registry.ini"));
    env.insert("TYM_USER_REGISTRY", path("config/registry.ini"));
    env.insert("TYM_COMMON_APPDATA", path("etc"));
    env.insert("TYM_TEST_RECEIVED_LOG", path("received.log"));
    env.insert("TYM_TEST_MESSAGE_LOG", path("messages.log"));
    env.insert("TYM_TEST_EVENT_LOG", path("events.log"));
    return env;
}

// The clock starts the client beside itself, and the client waits for a clock that is
// gone: end every process still running on a test's folders, or it outlives the test and
// holds the test's output open.
inline void EndProcessesUnder(const QString &root)
{
    const QByteArray needle = root.toLocal8Bit();
    for (int round = 0; round < 50; ++round) {
        bool found = false;
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const int id = pid.toInt(&number);
            if (!number || id == int(QCoreApplication::applicationPid()))
                continue;
            // By its command line or by its environment (a program started by another of
            // the test's processes may have no test path among its parameters).
            QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
            QFile environ(QStringLiteral("/proc/") + pid + QStringLiteral("/environ"));
            if ((cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle)) ||
                (environ.open(QIODevice::ReadOnly) && environ.readAll().contains(needle))) {
                found = true;
                ::kill(id, SIGKILL);
            }
        }
        if (!found)
            return;
        QThread::msleep(20);
    }
}

class TymclockProcesses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        const QString run = path("run");
        QDir().mkpath(run);
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env = TymclockEnvironment(tmp.path());
    }

    void TearDown() override
    {
        for (auto &p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        EndProcessesUnder(tmp.path());
    }

    QString path(const QString &rel) const { return tmp.filePath(rel); }

    // The parameters every start gets: data and settings in the temporary folder.
    QStringList placeParameters() const { return {"/U=" + path("data/"), "/I=" + path("data/tymclock.ini")}; }

    // Starts tymclock; pid() keeps its process id after it has ended.
    QProcess *start(const QStringList &extra, bool placed = true)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProgram(programDir + QStringLiteral("/tymclock"));
        p->setArguments(placed ? placeParameters() + extra : extra);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start();
        EXPECT_TRUE(p->waitForStarted(10000));
        p->setProperty("pid", p->processId());
        processes.push_back(std::move(p));
        return processes.back().get();
    }

    static QList<QJsonObject> records(const QString &file)
    {
        QList<QJsonObject> out;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty())
                out << QJsonDocument::fromJson(line).object();
        return out;
    }

    // The records of one process with one event.
    QStringList texts(const QString &file, const QString &event, qint64 pid) const
    {
        QStringList out;
        for (const QJsonObject &r : records(file))
            if (r.value("event").toString() == event && r.value("pid").toInteger() == pid)
                out << r.value("text").toString();
        return out;
    }

    static qint64 pid(const QProcess *p) { return p->property("pid").toLongLong(); }

    bool waitGuarding(QProcess *p)
    {
        return waitUntil([&] { return !texts(path("received.log"), "guarding", pid(p)).isEmpty(); }, 15000);
    }

    // The clock window has been shown: its first show saved the day state.
    bool waitClockShown()
    {
        return waitUntil(
            [&] {
                QFile f(path("data/tymclock.ini"));
                return f.open(QIODevice::ReadOnly) && f.readAll().contains("FirstStartDone_Checked=True");
            },
            15000);
    }

    static void signal(QProcess *p, const char *sig)
    {
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-%1").arg(sig), QString::number(pid(p))});
    }

    QTemporaryDir tmp;
    QProcessEnvironment env;
    // Where the started tymclock lies: its test copy, which honours the test hooks.
    QString programDir = QStringLiteral(TYM_PROGRAM_DIR);
    std::vector<std::unique_ptr<QProcess>> processes;
};
