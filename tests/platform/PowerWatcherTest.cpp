/*
 * Checks how the program delays sleep and shutdown through logind, using a fake logind on a
 * private bus so that the real system is not touched. The watcher takes a delay lock at the start,
 * reports the coming sleep or shutdown by signal, gives the lock back when released and takes a
 * new one on waking. Replies arrive asynchronously, so the tests wait for conditions before they
 * check.
 */
#include <gtest/gtest.h>

#include "platform/PowerWatcher.h"
#include "tests/common/FakeLogind.h"
#include "tests/common/WaitFor.h"

using platform::PowerWatcher;

namespace
{

TEST(PowerWatcher, HoldsTheSystemBackUntilReleasedAroundEachSleep)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    FakeLogind logind(bus);
    ASSERT_TRUE(logind.ok());
    const QDBusConnection conn = bus.connect();
    PowerWatcher watcher(conn);
    int sleeping = 0, resumed = 0, ending = 0;
    QObject::connect(&watcher, &PowerWatcher::aboutToSleep, [&] { ++sleeping; });
    QObject::connect(&watcher, &PowerWatcher::resumed, [&] { ++resumed; });
    QObject::connect(&watcher, &PowerWatcher::aboutToShutDown, [&] { ++ending; });

    ASSERT_TRUE(watcher.start(QStringLiteral("tymclock"), QStringLiteral("Writing the day")));
    ASSERT_TRUE(waitFor([&] { return watcher.holdsLock(); }));
    // The mode "delay" only postpones sleep or shutdown for a limited time, where "block" would
    // forbid it.
    EXPECT_EQ(logind.lastInhibit(), (QStringList{"sleep:shutdown", "tymclock", "Writing the day", "delay"}));
    EXPECT_EQ(logind.inhibitorsHeld(), 1);

    // Going to sleep: the lock stays until the program says its work is done.
    logind.sleep(true);
    ASSERT_TRUE(waitFor([&] { return sleeping == 1; }));
    EXPECT_EQ(logind.inhibitorsHeld(), 1);
    watcher.release();
    EXPECT_TRUE(waitFor([&] { return logind.inhibitorsHeld() == 0; }));

    // Awake: the next sleep is held back again.
    logind.sleep(false);
    ASSERT_TRUE(waitFor([&] { return resumed == 1 && watcher.holdsLock(); }));
    // Two were handed out but one is held: waking took a new lock and did not pile it onto the
    // old.
    EXPECT_EQ(logind.inhibitorsGiven(), 2);
    EXPECT_EQ(logind.inhibitorsHeld(), 1);

    logind.shutdown(true);
    ASSERT_TRUE(waitFor([&] { return ending == 1; }));
    // A shutdown must not be announced as a sleep as well.
    EXPECT_EQ(sleeping, 1);
    watcher.release();
    EXPECT_TRUE(waitFor([&] { return logind.inhibitorsHeld() == 0; }));
}

TEST(PowerWatcher, CarriesOnWithoutLogind)
{
    PrivateBus bus;
    const QDBusConnection conn = bus.connect();
    PowerWatcher watcher(conn);
    int taken = 0;
    QObject::connect(&watcher, &PowerWatcher::lockTaken, [&] { ++taken; });
    EXPECT_TRUE(watcher.start(QStringLiteral("tymclock"), QStringLiteral("x")));
    // The call fails with "no such service"; nothing is held and nothing breaks.
    EXPECT_FALSE(waitFor([&] { return taken > 0; }, 1500));
    // start() returned true although no lock ever came, so its result does not say that one is
    // held.
    EXPECT_FALSE(watcher.holdsLock());
    watcher.release();

    // Without a bus connection, in contrast, start() itself reports the failure.
    PowerWatcher noBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"));
    EXPECT_FALSE(noBus.start(QStringLiteral("tymclock"), QStringLiteral("x")));
}

} // namespace
