// The unchanged-activity reminder of the running clock after a test of it.

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "StartedClock.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "reminders/WorkEndPrompt.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"
#include "tests/common/WaitUntil.h"

namespace
{

class UnchangedActivityReminder : public ShownClock
{
protected:
    void TearDown() override
    {
        ClockWindow::TickClock = nullptr;
        PresentationMode = false;
        qunsetenv("TYM_TEST_EVENT_LOG");
        delete unchangedDayNotice.data();
        ShownClock::TearDown();
    }
    int windowsShown() const
    {
        QFile log(events);
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("\"event\":\"unchanged activity\""))
                                             : 0;
    }

    QTemporaryDir logDir;
    QString events = logDir.filePath("events.log");
};

// The test of the window kind in presentation mode shows nothing; the reminders of the
// running clock still come once presentation mode ends, each held back only while its
// window waits for its OK.
TEST_F(UnchangedActivityReminder, ATestThatShowedNothingHoldsNoReminderBack)
{
    ASSERT_TRUE(optionsWindow);
    SettingsStore &s = optionsWindow->Settings();
    s.setBool("cbxAktRemind", true);
    s.setText("edtAktRemind", "0:01");
    s.setBool("rbtnFenster", true);
    qputenv("TYM_TEST_EVENT_LOG", events.toLocal8Bit());
    const TDateTime start = FromQDateTime(QDateTime::currentDateTime());
    ActivityBegin = start - EncodeTime(0, 5, 0, 0);

    PresentationMode = true;
    clockWindow->TestActivityReminder(nullptr);
    EXPECT_EQ(windowsShown(), 0);
    EXPECT_FALSE(ActivityReminderShown);
    PresentationMode = false;

    // The clock's time runs a minute every two seconds.
    QElapsedTimer running;
    running.start();
    ClockWindow::TickClock = [&] { return start + 30.0 * double(running.elapsed()) / MSecsPerDay; };
    ASSERT_TRUE(waitUntil([&] { return windowsShown() == 1; }, 8000)) << "no reminder after the test";
    ASSERT_TRUE(unchangedDayNotice && unchangedDayNotice->isVisible());
    EXPECT_TRUE(ActivityReminderShown);
    // While it waits for its OK the next minutes add none.
    const TDateTime shownAt = ClockWindow::TickClock();
    ASSERT_TRUE(
        waitUntil([&] { return ClockWindow::TickClock() > shownAt + EncodeTime(0, 2, 10, 0); }, 8000));
    EXPECT_EQ(windowsShown(), 1);
    unchangedDayNotice->btnOK->click();
    EXPECT_FALSE(ActivityReminderShown);
    EXPECT_TRUE(waitUntil([&] { return windowsShown() == 2; }, 8000));
}

} // namespace
