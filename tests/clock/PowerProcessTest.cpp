// A real tymclock under a stand-in for logind on a private system bus: at PrepareForSleep it
// writes its month file and day state while it still holds its delay inhibitor, and lets
// the system go on only then; after the wake-up it takes the inhibitor again and acts by
// its standby options.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <csignal>
#include <gtest/gtest.h>

#include "tests/clock/TymclockProcess.h"
#include "tests/common/FakeLogind.h"
#include "tests/common/TestFiles.h"

namespace
{

class TymclockStandby : public TymclockProcesses
{
protected:
    void SetUp() override
    {
        TymclockProcesses::SetUp();
        ASSERT_TRUE(logind.ok());
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
        QDir().mkpath(path("data"));
    }

    // The standby options in the settings file before the first start; activity
    // recording on (the absence needs it).
    void writeOptions(const QByteArray &lines)
    {
        QFile f(path("data/tymclock.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Hauptfenster]\r\nmnuAktivitaetenErfassen1_Checked=True\r\n[Optionen]\r\n" + lines);
    }

    QByteArray file(const QString &rel) const
    {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString monthFile() const
    {
        const QDate today = QDate::currentDate();
        return QStringLiteral("data/%1/Arbeitszeit_%1%2.txt")
            .arg(today.year())
            .arg(today.month(), 2, 10, QLatin1Char('0'));
    }

    // The clock runs and holds its inhibitor.
    void startAndWaitForTheLock()
    {
        clock = start({});
        ASSERT_TRUE(waitClockShown());
        ASSERT_TRUE(waitUntil([&] { return logind.inhibitorsHeld() == 1; }, 15000));
        EXPECT_EQ(logind.lastInhibit(),
                  QStringList({"sleep:shutdown", "tymclock", "Saving the working day", "delay"}));
    }

    // Announces the sleep; when the inhibitor goes, what the files hold at that moment.
    struct AtRelease {
        QByteArray settings, month;
    };
    AtRelease sleepAndWaitForTheRelease()
    {
        logind.sleep(true);
        AtRelease at;
        EXPECT_TRUE(waitUntil([&] { return logind.inhibitorsHeld() == 0; }, 20000)) << "the system was held";
        at.settings = file("data/tymclock.ini");
        at.month = file(monthFile());
        return at;
    }

    PrivateBus bus;
    FakeLogind logind{bus};
    QProcess *clock = nullptr;
};

TEST_F(TymclockStandby, SleepWithAbsenceWritesTheDayFirstAndShowsTheResumeDialogAfterWaking)
{
    writeOptions("rbtnKeinHibernate_Checked=False\r\nrbtnAbwesenheit_Checked=True\r\n"
                 "rbtnQorbBeenden_Checked=False\r\ncbxAbwesenheitAus_Checked=True\r\n");
    startAndWaitForTheLock();
    const QByteArray monthBefore = file(monthFile());

    const AtRelease at = sleepAndWaitForTheRelease();
    // "Arbeit beendet" ended the day and the presence panel shows the absence, on disk
    // before the system was let go.
    EXPECT_TRUE(at.settings.contains("mnuAbwesenheit_Checked=True"));
    ASSERT_FALSE(at.month.isEmpty()) << "no month file at the release";
    EXPECT_NE(at.month, monthBefore) << "the day's end was not written";
    EXPECT_EQ(clock->state(), QProcess::Running);

    // Awake: the inhibitor is taken for the next sleep, and the dialog asks what to do.
    logind.sleep(false);
    EXPECT_TRUE(
        waitUntil([&] { return logind.inhibitorsGiven() == 2 && logind.inhibitorsHeld() == 1; }, 15000));
    EXPECT_TRUE(
        waitUntil([&] { return !texts(path("events.log"), "resume dialog", pid(clock)).isEmpty(); }, 15000));

    // The session ends with the dialog open: an orderly end all the same.
    signal(clock, "TERM");
    ASSERT_TRUE(clock->waitForFinished(20000));
    EXPECT_EQ(clock->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(logind.inhibitorsHeld(), 0);
}

TEST_F(TymclockStandby, SleepWithProgramEndWritesTheDayAndEnds)
{
    writeOptions("rbtnQorbBeenden_Checked=True\r\ncbxQorbStarten_Checked=False\r\n");
    startAndWaitForTheLock();
    const AtRelease at = sleepAndWaitForTheRelease();
    // The end's record, the time the program ended, was saved before the release.
    ASSERT_FALSE(at.month.isEmpty()) << "no month file at the release";
    EXPECT_TRUE(at.settings.contains("lblProgEnde_Caption=") &&
                !at.settings.contains("lblProgEnde_Caption=\r\n"));
    ASSERT_TRUE(clock->waitForFinished(20000)) << "the program did not end";
    EXPECT_EQ(clock->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(clock->exitCode(), 0);
}

// The clock ends for the sleep and leaves the starter waiting; the wake-up brings the
// clock back on the data folder and settings file it ran with, not on a new user's
// default folders.
TEST_F(TymclockStandby, StarterBringsTheClockBackOnItsOwnFolders)
{
    writeOptions("rbtnQorbBeenden_Checked=True\r\ncbxQorbStarten_Checked=True\r\ncbxAutostart_Checked=True\r\n");
    startAndWaitForTheLock();
    const qint64 first = pid(clock);
    sleepAndWaitForTheRelease();
    ASSERT_TRUE(clock->waitForFinished(20000)) << "the program did not end";
    ASSERT_TRUE(waitUntil([&] { return readFile(path("events.log")).contains("starter-listening"); }, 30000));
    const QByteArray settingsBefore = file("data/tymclock.ini");

    logind.sleep(false);
    qint64 again = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            // A tymclock of another process id (the client, which it starts, records too).
            for (const QJsonObject &r : records(path("received.log"))) {
                const qint64 id = r.value("pid").toInteger();
                QFile program(QStringLiteral("/proc/%1/cmdline").arg(id));
                if (r.value("event").toString() == "guarding" && id != first && program.open(QIODevice::ReadOnly) &&
                    program.readAll().split('\0').value(0).endsWith("/tymclock"))
                    again = id;
            }
            return again != 0;
        },
        30000))
        << "the clock did not come back";
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(again));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    EXPECT_TRUE(arguments.contains(("/U=" + path("data/")).toLocal8Bit())) << arguments.join(' ').toStdString();
    EXPECT_TRUE(arguments.contains(("/I=" + path("data/tymclock.ini")).toLocal8Bit()));
    // It works on that settings file: its start is written there, and no first start's
    // wizard shows.
    EXPECT_TRUE(waitUntil([&] { return file("data/tymclock.ini") != settingsBefore; }, 20000));
    EXPECT_TRUE(texts(path("events.log"), "wizard", again).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("home/Documents/QORB"))) << "a data folder on the default place";
    ::kill(pid_t(again), SIGTERM);
}

// A power broadcast on the system bus (UPower's PropertiesChanged, as when the mains is
// plugged in) has the clock read the battery again at once: the battery display follows
// without waiting for its once-a-minute look.
TEST_F(TymclockStandby, APowerBroadcastHasTheBatteryDisplayFollow)
{
    const auto battery = [&](const QByteArray &percent, const QByteArray &status, const QByteArray &online) {
        writeFile(path("power/BAT0/type"), "Battery\n");
        writeFile(path("power/BAT0/capacity"), percent + "\n");
        writeFile(path("power/BAT0/status"), status + "\n");
        writeFile(path("power/AC/type"), "Mains\n");
        writeFile(path("power/AC/online"), online + "\n");
    };
    battery("64", "Discharging", "0");
    env.insert("TYM_TEST_POWER_SUPPLY", path("power"));
    QDBusConnection upower = bus.connect();
    ASSERT_TRUE(upower.registerService(QStringLiteral("org.freedesktop.UPower")));
    writeOptions("cbbAnzeige_Tag=7\r\n"); // the battery's display from the start
    clock = start({});
    ASSERT_TRUE(waitClockShown());

    // The mains is plugged in: the battery charges, and UPower says so.
    battery("65", "Charging", "1");
    QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UPower"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    changed << QStringLiteral("org.freedesktop.UPower") << QVariantMap{{QStringLiteral("OnBattery"), false}}
            << QStringList();
    ASSERT_TRUE(upower.send(changed));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList shown = texts(path("events.log"), "power", pid(clock));
            return !shown.isEmpty() && shown.last().contains("65%");
        },
        10000))
        << texts(path("events.log"), "power", pid(clock)).join(u'|').toStdString();
    signal(clock, "TERM");
    EXPECT_TRUE(clock->waitForFinished(20000));
    upower.unregisterService(QStringLiteral("org.freedesktop.UPower"));
}

} // namespace
