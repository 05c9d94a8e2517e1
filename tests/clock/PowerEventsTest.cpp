/*
 * Checks how power::Events turns sleep, wake-up and shutdown announcements into calls on its host,
 * and in what order. In the first test a fake logind on a private bus makes the announcement, a
 * real PowerWatcher passes it on as signals, and Events answers through a recording host whose
 * release call goes back to the watcher. Each case runs the announcement up to the release and,
 * for a sleep, on through the wake-up. The second test needs no bus and hands the resume dialog's
 * answers straight to Events.
 */
#include <gtest/gtest.h>

#include "clock/PowerEvents.h"
#include "foundation/ProgramState.h"
#include "platform/PowerWatcher.h"
#include "tests/common/FakeLogind.h"
#include "tests/common/WaitFor.h"

using power::Standby;

namespace
{

// A clock that writes down what it is asked to do; the release goes to the real watcher.
class RecordingPowerHost : public power::Host
{
public:
    power::Options options;
    bool dayRunning = true, presence = false;
    platform::PowerWatcher *watcher = nullptr;
    // Every non-const override appends here, so comparing the list checks order and repeats too;
    // the const queries leave no trace.
    QStringList calls;

    power::Options powerOptions() const override { return options; }
    bool workDayRunning() const override { return dayRunning; }
    void setWorkEnded(bool ended) override { calls << QStringLiteral("workEnded=%1").arg(ended); }
    bool presenceShown() const override { return presence; }
    void togglePresence() override
    {
        // Flipped before it is logged, so the entry gives the new state: from false it reads
        // "presence=1".
        presence = !presence;
        calls << QStringLiteral("presence=%1").arg(presence);
    }
    void setClockTimer(bool on) override { calls << QStringLiteral("clockTimer=%1").arg(on); }
    void clockTick() override { calls << QStringLiteral("tick"); }
    // An empty argument list still leaves the trailing space, hence "starter " in the table.
    void startStarter(const QStringList &args) override { calls << "starter " + args.join(u' '); }
    void closeProgram() override { calls << QStringLiteral("close"); }
    void writeDay() override { calls << QStringLiteral("writeDay"); }
    void showResumeDialog() override { calls << QStringLiteral("resumeDialog"); }
    void releaseSystem() override
    {
        calls << QStringLiteral("release");
        // Stays null in the dialog test, where no watcher exists.
        if (watcher)
            watcher->release();
    }
};

struct PowerCase {
    const char *what;
    // Filled by position in the table, so reordering the fields of power::Options changes what the
    // rows mean.
    power::Options options;
    bool presence;
    const char *announcement; // "sleep" or "shutdown"
    QStringList beforeSleep;
    // Not compared for a shutdown, which has no wake-up.
    QStringList afterWake;
};

TEST(PowerEvents, AnswerLogindsAnnouncementsByTheStandbyOptions)
{
    PrivateBus bus;
    FakeLogind logind(bus);
    ASSERT_TRUE(logind.ok());
    // The first two rows differ only in the second option: true gives "tick" and "resumeDialog"
    // after waking, false just "presence=0".
    const PowerCase cases[] = {
        {"sleep with absence",
         {Standby::Absence, true, true, true, true},
         false,
         "sleep",
         {"workEnded=1", "presence=1", "clockTimer=0", "writeDay", "release"},
         {"tick", "resumeDialog"}},
        {"sleep with absence, kept after waking",
         {Standby::Absence, false, true, true, true},
         false,
         "sleep",
         {"workEnded=1", "presence=1", "clockTimer=0", "writeDay", "release"},
         {"presence=0"}},
        {"sleep with program end and the starter",
         {Standby::EndProgram, true, true, true, false},
         false,
         "sleep",
         {"starter AUTOSTART", "close", "release"},
         {}},
        {"absence without recording ends the program",
         {Standby::Absence, true, true, false, false},
         false,
         "sleep",
         {"starter ", "close", "release"},
         {}},
        {"program end without the starter",
         {Standby::EndProgram, true, false, true, true},
         true,
         "sleep",
         {"close", "release"},
         {}},
        {"nothing but the day written",
         {Standby::Nothing, true, true, true, true},
         true,
         "sleep",
         {"writeDay", "release"},
         {}},
        {"shutdown without restart",
         {Standby::Absence, true, true, true, true},
         false,
         "shutdown",
         {"close", "release"},
         {}},
    };
    for (const PowerCase &c : cases) {
        // A global that the shutdown case leaves set, so each case starts by clearing it.
        WindowsShuttingDown = false;
        RecordingPowerHost host;
        host.options = c.options;
        host.presence = c.presence;
        const QDBusConnection conn = bus.connect();
        platform::PowerWatcher watcher(conn);
        host.watcher = &watcher;
        power::Events events(host);
        // The signals are connected before start(), so no announcement can arrive without a
        // receiver.
        QObject::connect(&watcher, &platform::PowerWatcher::aboutToSleep, [&] { events.suspend(); });
        QObject::connect(&watcher, &platform::PowerWatcher::resumed, [&] { events.resume(); });
        QObject::connect(&watcher, &platform::PowerWatcher::aboutToShutDown, [&] { events.shutdown(); });
        ASSERT_TRUE(watcher.start(QStringLiteral("tymclock"), QStringLiteral("test")));
        ASSERT_TRUE(waitFor([&] { return watcher.holdsLock(); })) << c.what;
        // Taken once the lock is held, so it includes this watcher's inhibitor and must fall by
        // exactly one.
        const int heldBefore = logind.inhibitorsHeld();

        // QByteArray compares the text; two plain char pointers would compare addresses.
        const bool sleep = QByteArray(c.announcement) == "sleep";
        sleep ? logind.sleep(true) : logind.shutdown(true);
        // "release" ends every beforeSleep list, so once it appears the whole list can be
        // compared.
        ASSERT_TRUE(waitFor([&] { return host.calls.contains(QStringLiteral("release")); })) << c.what;
        EXPECT_EQ(host.calls, c.beforeSleep) << c.what;
        EXPECT_TRUE(waitFor([&] { return logind.inhibitorsHeld() == heldBefore - 1; })) << c.what;
        EXPECT_EQ(bool(WindowsShuttingDown), !sleep) << c.what;
        if (!sleep)
            continue;

        // Drops the calls made before the sleep, leaving only those of the wake-up.
        host.calls.clear();
        logind.sleep(false);
        // The regained lock marks the wake-up, since a row with an empty afterWake has no call to
        // wait for.
        ASSERT_TRUE(waitFor([&] { return watcher.holdsLock(); })) << c.what;
        EXPECT_EQ(host.calls, c.afterWake) << c.what;
        EXPECT_FALSE(events.hibernateAbsence) << c.what;
    }
    // Leaves the global clear for tests that run later in the same process.
    WindowsShuttingDown = false;
}

TEST(PowerEvents, TheResumeDialogsAnswers)
{
    const struct {
        power::ResumeChoice choice;
        bool presence;
        QStringList calls;
    } cases[] = {
        {power::ResumeChoice::EndAbsence, true, {"presence=0", "workEnded=0"}},
        {power::ResumeChoice::KeepAbsence, true, {"presence=0", "clockTimer=1"}},
        {power::ResumeChoice::EndProgram, false, {"close"}},
    };
    for (const auto &c : cases) {
        RecordingPowerHost host;
        // The host only toggles, so presence must start as true for the answer to record
        // "presence=0".
        host.presence = c.presence;
        power::Events events(host);
        events.resumeAnswered(c.choice);
        EXPECT_EQ(host.calls, c.calls) << int(c.choice);
    }
}

} // namespace
