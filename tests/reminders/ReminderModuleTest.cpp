/*
 * Runs one minute check of a ReminderModule whose snoozed list holds an activity's end due at that
 * very minute, then follows the notice it raises until the user closes it. Settings, data folder,
 * command sink and current activity are all in place before the check, since the module draws on
 * them. Closing the notice with its box ticked must come back through the module as exactly one
 * command and an empty snoozed list.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../common/QtPrinters.h"
#include "TestDates.h"
#include "foundation/ProgramState.h"
#include "reminders/NoticeDialog.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "settings/SettingsStore.h"

namespace
{

TEST(ReminderModule, SnoozedActivityEndComesAsNoticeWithTheClocksHandler)
{
    QTemporaryDir dir;
    LanguageOffset = 0;
    Terminating = false;
    PresentationMode = false;
    SettingsStore settings(dt(2026, 5, 4));
    settings.setBool("rbtnMeldefenster", true);
    settings.setBool("rbtnRepeatOff", true);
    ReminderModule module(dir.path() + u'/', QString(), &settings, dt(2026, 5, 4, 8, 0));
    QList<CommandMessage> sent;
    module.OnSendCommand = [&](QObject *, const CommandMessage &m) { sent << m; };
    module.CurrentActivity = [] { return QStringLiteral("Projekt"); };

    ListViewItem end;
    end.caption = "Projekt";
    // Column 7 is the due time; 10:00:00 falls in the minute passed to MinuteCheck below.
    end.subItems = {"04.05.2026", "", "", "", "1", "", "", "04.05.2026 10:00:00"};
    end.imageIndex = 11;
    module.Manager().list(ReminderManager::Snoozed).items = {end};
    module.MinuteCheck(dt(2026, 5, 4, 10, 0));

    ASSERT_FALSE(noticeDialog.isNull());
    EXPECT_EQ(noticeDialog->lblWarntext->text(),
              "Die geplante Zeit für die Aktivität\nProjekt\nist abgelaufen.");
    EXPECT_EQ(noticeDialog->PictureKind(), 6);
    EXPECT_TRUE(noticeDialog->isVisible());
    noticeDialog->cbxAbschalten->setChecked(true);
    noticeDialog->close();
    // No event loop runs here, so deletions put off until later are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value(0), "MELDER_CLOSED");
    EXPECT_TRUE(module.Manager().list(ReminderManager::Snoozed).items.isEmpty());
}

} // namespace
