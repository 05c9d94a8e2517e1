// A reminder, a notice or the work-end prompt comes due while a text block is being typed
// out into another window: every key goes out as it would without it, and the window comes
// up only once the typing is over, so that no key of the text lands in it.

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "../common/WaitFor.h"
#include "TestDates.h"
#include "foundation/ProgramState.h"
#include "reminders/NoticeDialog.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/ReminderWindow.h"
#include "reminders/WorkEndPrompt.h"
#include "settings/SettingsStore.h"
#include "tests/tools/KeyRecorder.h"
#include "tools/ThreadSendKeys.h"

namespace
{

// The session's keyboard, typing a piece only when the test lets it.
class GatedKeyboard : public TKeyRecorder
{
public:
    // The log, the lock and the gate are kept by reference and belong to the fixture, so the
    // playback has to be over before the fixture goes; TearDown waits for that.
    GatedKeyboard(QStringList &log, QMutex &lock, QSemaphore &gate) : TKeyRecorder(log, &lock), m_gate(gate)
    {
    }
    void TypeText(const QString &text, const std::function<void(QChar)> &untypable) override
    {
        // One permit lets one piece through. The wait comes before the recording, so a piece is in
        // the log only once the test has paid for it, and the playback stays running while it is
        // stuck here.
        m_gate.acquire();
        TKeyRecorder::TypeText(text, untypable);
    }

private:
    QSemaphore &m_gate;
};

class PlaybackHold : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        Terminating = false;
        PresentationMode = false;
        settings.setBool("rbtnRepeatOff", true);
    }
    void TearDown() override
    {
        // Must come before the wait below: a playback blocked on the gate would never end by
        // itself. Surplus permits do no harm, since each test gets a new gate.
        gate.release(100); // a playback a failed case left waiting ends
        EXPECT_TRUE(waitFor([] { return !TThreadSendKeys::AnyRunning(); }));
        // These pointers are global and outlive the test. A window that never came up is null
        // here, and deleting null does nothing.
        for (QWidget *w :
             {static_cast<QWidget *>(reminderWindow.data()), static_cast<QWidget *>(noticeDialog.data()),
              static_cast<QWidget *>(workEndPrompt.data())})
            delete w;
    }
    size_t typedCount()
    {
        // The playback's keyboard appends to the list while the test reads it.
        QMutexLocker l(&lock);
        return size_t(typed.size());
    }
    // A text block of two pieces starts going out; the first piece has gone.
    void startTyping()
    {
        auto *playback =
            new TThreadSendKeys([this] { return std::make_unique<GatedKeyboard>(typed, lock, gate); });
        // No one else owns the playback. The queued deletion runs from the event loop, after the
        // signal's emission has returned.
        QObject::connect(playback, &TThreadSendKeys::playbackFinished, playback, &QObject::deleteLater,
                         Qt::QueuedConnection);
        playback->AddText(QStringLiteral("Sehr geehrte"));
        playback->AddText(QStringLiteral(" Damen und Herren"));
        playback->FinishWhenEmpty();
        // A single permit for two pieces: the first goes out and the second blocks, which leaves
        // one entry in the log and a playback that counts as running.
        gate.release();
        ASSERT_TRUE(waitFor([this] { return typedCount() == 1; }));
        ASSERT_TRUE(TThreadSendKeys::AnyRunning());
    }

    QTemporaryDir dir;
    SettingsStore settings{dt(2026, 5, 4)};
    QStringList typed;
    QMutex lock;
    QSemaphore gate;
};

TEST_F(PlaybackHold, AWindowDueWhileATextIsTypedOutComesUpOnceTheTypingIsOver)
{
    ListViewItem due;
    due.caption = QStringLiteral("Kunde anrufen");
    due.subItems = {"04.05.2026", "10:00", "", "", "1", "", "", "04.05.2026 10:00:00"};
    due.imageIndex = 12;
    // The row's last column, 10:00:00, is its due time. The module starts at 8:00, so the
    // MinuteCheck at 10:00 is what raises it.
    ReminderModule module(dir.path() + u'/', QString(), &settings, dt(2026, 5, 4, 8, 0));
    module.CurrentActivity = [] { return QStringLiteral("Projekt"); };
    module.EnsureReminderWindow = [&module]() -> QWidget * {
        if (!reminderWindow)
            reminderWindow = new ReminderWindow(module.Manager());
        return reminderWindow;
    };
    const struct {
        const char *name;
        std::function<void()> comeDue;
        std::function<QWidget *()> window;
    } cases[] = {
        {"reminder",
         [&] {
             settings.setBool("rbtnMeldefenster", false);
             module.Manager().list(ReminderManager::Snoozed).items = {due};
             module.MinuteCheck(dt(2026, 5, 4, 10, 0));
         },
         [] { return reminderWindow.data(); }},
        {"notice",
         [&] {
             // With this option on, the end of an activity is raised as a notice instead of a row
             // in the reminder window. The caption has to equal CurrentActivity, or the end would
             // be dropped.
             settings.setBool("rbtnMeldefenster", true);
             ListViewItem end = due;
             end.caption = QStringLiteral("Projekt");
             end.imageIndex = 11;
             module.Manager().list(ReminderManager::Snoozed).items = {end};
             module.MinuteCheck(dt(2026, 5, 4, 10, 0));
         },
         [] { return noticeDialog.data(); }},
        {"work-end prompt",
         [] {
             workEndPrompt = new WorkEndPrompt;
             workEndPrompt->StartCountDown(QStringLiteral("Feierabend"), QStringLiteral("<Ctrl+S>"),
                                           QStringLiteral("02:30"));
         },
         [] { return workEndPrompt.data(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block gives the lock back before startTyping(), whose typedCount() takes
            // the same non-recursive mutex and would otherwise deadlock.
            QMutexLocker l(&lock);
            typed.clear();
        }
        startTyping();
        // A failed ASSERT in startTyping() leaves only that helper, so the test has to stop
        // itself.
        if (HasFatalFailure())
            return;
        // Read anew for each case, because windows of earlier cases stay open until TearDown.
        QWidget *const before = QApplication::activeWindow();
        c.comeDue();
        // Gives a show that was merely posted the chance to happen, so that the check below cannot
        // pass just by being early.
        QApplication::processEvents();
        EXPECT_FALSE(c.window() && c.window()->isVisible()) << "came up while the text went out";
        EXPECT_EQ(QApplication::activeWindow(), before);

        // The second permit lets the last piece out and the playback end; the held window may come
        // up only then.
        gate.release();
        ASSERT_TRUE(waitFor([&] { return c.window() && c.window()->isVisible(); }));
        EXPECT_FALSE(TThreadSendKeys::AnyRunning());
        QMutexLocker l(&lock);
        // The second entry has two spaces: one from the recorder's "text " prefix, one from the
        // piece itself.
        EXPECT_EQ(typed, QStringList({"text Sehr geehrte", "text  Damen und Herren"}));
    }
}

} // namespace
