// The clock made for use (bin/ of the build, what `cmake --install` installs) ignores the
// test hooks; its test copy (test-bin/, which the tests start) honours them.

#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include "tests/clock/TymclockProcess.h"
#include "tests/common/WaitUntil.h"

namespace
{

TEST_F(TymclockProcesses, OnlyTheTestCopyOfTheClockHonoursTheTestHooks)
{
    const struct {
        const char *what;
        QString dir;
        bool honoured;
    } cases[] = {
        {"test copy", QStringLiteral(TYM_PROGRAM_DIR), true},
        {"made for use", QStringLiteral(TYM_PROGRAM_FOR_USE_DIR), false},
    };
    const QString ini = path("data/tymclock.ini");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(ini);
        QFile::remove(path("received.log"));
        programDir = c.dir;
        QProcess *p = start({});
        // Either way the clock comes up: its first show saves the day state.
        ASSERT_TRUE(waitUntil(
            [&] {
                QFile f(ini);
                return f.open(QIODevice::ReadOnly) && f.readAll().contains("FirstStartDone_Checked=True");
            },
            15000))
            << "the clock did not come up";
        // The single-instance guard records that it guards as soon as it does, before the
        // window is shown: by now the test copy has written its record.
        EXPECT_EQ(!texts(path("received.log"), "guarding", pid(p)).isEmpty(), c.honoured);
        signal(p, "TERM");
        ASSERT_TRUE(p->waitForFinished(15000));
        EndProcessesUnder(tmp.path());
    }
}

} // namespace
