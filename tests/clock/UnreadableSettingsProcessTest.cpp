// A real tymclock whose settings file belongs to another user and cannot be read: it says
// so once, naming the file, runs on, and never writes the file over. The program runs as
// an unprivileged user made for the test (the test needs root for that, as in CI).

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "tests/clock/TymclockProcess.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestUser.h"
#include "tests/common/WaitUntil.h"

namespace
{

// Gives path and everything below it to the test user.
bool giveToTestUser(const QString &path)
{
    return QProcess::execute(QStringLiteral("chown"),
                             {"-R", QStringLiteral("%1:%2").arg(TestUser().uid).arg(TestUser().gid), path}) ==
           0;
}

QStringList recordTexts(const QString &file, const QString &event)
{
    QStringList out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (const QJsonObject r = QJsonDocument::fromJson(line).object();
            r.value("event").toString() == event)
            out << r.value("text").toString();
    return out;
}

QByteArray digest(const QString &file)
{
    return QCryptographicHash::hash(readFile(file), QCryptographicHash::Sha256);
}

TEST(UnreadableSettingsFile, IsNamedOnceNeverWrittenAndTheRunGoesOn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making the unprivileged user needs root";
    ASSERT_TRUE(TestUserAvailable());

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const auto path = [&tmp](const QString &rel) { return tmp.filePath(rel); };
    for (const char *d : {"data", "home", "config", "share", "cache", "run", "etc"})
        ASSERT_TRUE(QDir().mkpath(path(QString::fromLatin1(d))));
    ASSERT_TRUE(giveToTestUser(tmp.path()));
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
    ::chmod(QFile::encodeName(path("run")).constData(), 0700);

    // The settings file: root's, readable by root only; others may write it, so only the
    // program's own care keeps it from being replaced.
    const QString ini = path("data/tymclock.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Hauptfenster]\r\nlblLetzterStart_Caption=01.01.2020\r\nDO_NOT_DELETE=abc\r\n"
                "[Optionen]\r\nedtOffset_Value=5\r\n");
    }
    ASSERT_EQ(::chown(QFile::encodeName(ini).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0602), 0);
    const QByteArray before = digest(ini);

    const QProcessEnvironment env = TymclockEnvironment(tmp.path());

    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(QStringLiteral(TYM_PROGRAM_DIR "/tymclock"));
    p.setArguments({"/U=" + path("data/"), "/I=" + ini});
    DropToTestUser(p);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    ASSERT_TRUE(p.waitForStarted(10000));

    LanguageOffset = LanguageEnglish; // a first start speaks English
    const QString expected = QString(text(7501)).replace(QLatin1String("%s"), ini);
    LanguageOffset = LanguageGerman;
    ASSERT_TRUE(waitUntil([&] { return !recordTexts(path("messages.log"), "message").isEmpty(); }, 20000));
    // The clock runs on: the window is up and saves its day (into other files) meanwhile.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(path("data/Aktivitäten.log")); }, 20000))
        << "the run did not go on";
    EXPECT_EQ(p.state(), QProcess::Running);

    // An orderly end, which saves the day state.
    QProcess::execute(QStringLiteral("kill"), {"-TERM", QString::number(p.processId())});
    EXPECT_TRUE(p.waitForFinished(20000));

    EXPECT_EQ(recordTexts(path("messages.log"), "message"), QStringList{expected});
    EXPECT_EQ(digest(ini), before) << "the settings file was written";
    QFileInfo info(ini);
    info.refresh();
    EXPECT_EQ(info.ownerId(), 0u);
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
    EndProcessesUnder(tmp.path());
    QProcess::execute(QStringLiteral("chown"), {"-R", "0:0", tmp.path()});
}

} // namespace
