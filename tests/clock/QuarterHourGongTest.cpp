// The quarter-hour gong of the running clock, on its real timer.

#include <QDateTime>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "../common/FakeSound.h"
#include "StartedClock.h"
#include "foundation/DateTime.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"
#include "tests/common/WaitUntil.h"

namespace
{

class QuarterHourGong : public ShownClock
{
protected:
    void TearDown() override
    {
        ClockWindow::TickClock = nullptr;
        ShownClock::TearDown();
    }
};

// The clock's time runs thirty seconds a second from 10:14:50 across the quarter past and
// the next minute: the gong of the quarter sounds once, nothing else does, and the options'
// own minute duties do not sound it a second time.
TEST_F(QuarterHourGong, SoundsOnceAtTheQuarterHour)
{
    ASSERT_TRUE(optionsWindow);
    FakeSound sound;
    optionsWindow->SetSignalOutputs(&sound, [](const QString &, bool) {});
    SettingsStore &s = optionsWindow->Settings();
    s.setBool("rbtnStundengongOn", true);
    for (const char *box : {"cbxVolleStunde", "cbxViertelNach", "cbxHalbeStunde", "cbxViertelVor"})
        s.setBool(box, true);
    // The day began at 10:00 whenever the test runs: the clock's start fills the begin with the
    // time it started, and soon after midnight the jump to 10:14 passed the end of work.
    clockWindow->day().setWorkStart(EncodeTime(10, 0, 0));
    clockWindow->day().v.edtArbeitsbeginn_Text = QStringLiteral("10:00");

    const TDateTime today = FromQDate(QDate::currentDate());
    const TDateTime start = today + EncodeTime(10, 14, 50, 0);
    QElapsedTimer running;
    running.start();
    ClockWindow::TickClock = [&] { return start + 30.0 * double(running.elapsed()) / MSecsPerDay; };
    const TDateTime after = today + EncodeTime(10, 16, 20, 0);
    ASSERT_TRUE(waitUntil([&] { return ClockWindow::TickClock() > after; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(sound.played, QStringList{"WAVE_VIERTEL_NACH@0"});

    optionsWindow->MinuteTasks(today + EncodeTime(10, 30, 0, 0), 0);
    EXPECT_EQ(sound.played.size(), 1) << sound.played.join(u' ').toStdString();
}

} // namespace
