// The Test button beside the activity reminder's interval shows the reminder as it will
// come: the user's click on the options page reaches the clock.

#include <QFile>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "StartedClock.h"
#include "clock/ClockWindow.h"
#include "settings/OptionsWindow.h"

class ActivityReminderButton : public StartedClock
{
};

TEST_F(ActivityReminderButton, TheTestButtonShowsTheReminder)
{
    ASSERT_TRUE(clockWindow && optionsWindow);
    optionsWindow->BuildPages();
    auto *button = optionsWindow->findChild<QPushButton *>(QStringLiteral("btnTestAktRemind"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());

    QTemporaryDir logDir;
    const QString events = logDir.filePath("events.log");
    qputenv("TYM_TEST_EVENT_LOG", events.toLocal8Bit());
    if (!clockWindow->TrayIcon)
        clockWindow->TrayIcon = new QSystemTrayIcon(clockWindow);
    button->click();
    qunsetenv("TYM_TEST_EVENT_LOG");

    QFile log(events);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("\"event\":\"balloon\""));
}
