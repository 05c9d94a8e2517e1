// The clock window's shell through the real start-up chain: the display modes, hiding for
// a while, minimising and restoring, and the client's requests that switch activities.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "StartedClock.h"
#include "activities/ActivityNames.h"
#include "activities/Aktivitaeten.h"
#include "clock/ActivityMenus.h"
#include "clock/Main_Werkuhr.h"
#include "clock/StartupChain.h"
#include "foundation/MessageSink.h"
#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"
#include "tests/common/WaitUntil.h"

namespace
{

class ClockShell : public StartedClock
{
protected:
    void SetUp() override
    {
        StartedClock::SetUp();
        if (HasFatalFailure())
            return;
        frmUhr->show(); // the first show: the clock runs
        ASSERT_GE(frmUhr->Stage.value(), 7);
    }
};

} // namespace

TEST_F(ClockShell, TheClockButtonStepsThroughWhatCanBeShownAndResumesAnEndedDay)
{
    frmUhr->DisplayMode = dmClosingTime;
    frmUhr->btnSwitchClick();
    EXPECT_EQ(frmUhr->DisplayMode, int(dmMoon)); // no mini-timer, no battery
    frmUhr->btnSwitchClick();
    EXPECT_EQ(frmUhr->DisplayMode, int(dmTime));
    frmUhr->ChooseDisplayMode(dmMiniTimer);
    EXPECT_EQ(frmUhr->DisplayMode, int(dmMoon));
    frmUhr->ChooseDisplayMode(dmWeekWorked);
    EXPECT_EQ(frmUhr->DisplayMode, int(dmWeekWorked));

    // After "Arbeit beendet" the button starts the day again and leaves the display.
    auto *done = frmUhr->findChild<QCheckBox *>(QStringLiteral("cbxNachHause"));
    done->click();
    ASSERT_FALSE(frmUhr->day().workDayRunning());
    frmUhr->btnSwitchClick();
    EXPECT_TRUE(frmUhr->day().workDayRunning());
    EXPECT_FALSE(done->isChecked());
    EXPECT_EQ(frmUhr->DisplayMode, int(dmWeekWorked));
}

TEST_F(ClockShell, HiddenForAWhileComesBackAndARestoreBringsTheClockOntoTheScreen)
{
    frmUhr->BeNice();
    EXPECT_TRUE(frmUhr->isHidden());
    EXPECT_FALSE(frmUhr->QueueStayOnTop()); // nothing while it is hidden for a while
    ASSERT_TRUE(waitUntil([] { return frmUhr->isVisible(); }, 15000));
    EXPECT_FALSE(frmUhr->HiddenForAWhile);

    frmUhr->mnuPresentationClick();
    EXPECT_TRUE(PresentationMode);
    EXPECT_TRUE(frmUhr->MinimizedToTray);
    // Meanwhile the screen the clock stood on went away.
    frmUhr->move(-5000, 4000);
    frmUhr->mnuWiederherstellenClick(true);
    EXPECT_FALSE(PresentationMode);
    EXPECT_FALSE(frmUhr->MinimizedToTray);
    EXPECT_TRUE(frmUhr->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(frmUhr->frameGeometry().topLeft())) << frmUhr->x() << "," << frmUhr->y();
}

TEST_F(ClockShell, TheClientSwitchesTheActivityAndNamesThePendingRecord)
{
    ASSERT_TRUE(frmAktivitaeten);
    QStringList offered;
    bool chooserShowing = false;
    int closed = 0;
    frmUhr->OpenActivityChooser = [&](const QStringList &names) {
        offered = names;
        chooserShowing = true;
    };
    frmUhr->CloseActivityChooser = [&] {
        chooserShowing = false;
        ++closed;
    };
    frmUhr->ActivityChooserShowing = [&] { return chooserShowing; };

    // Recording switched on asks for the activity: a pending record, and the chooser.
    if (ActivityRecording)
        frmUhr->ActivityMenus->mnuAktivitaetenErfassenClick();
    frmUhr->ActivityMenus->mnuAktivitaetenErfassenClick();
    ASSERT_TRUE(ActivityRecording);
    EXPECT_EQ(offered, ActivityNames);
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_TRUE(IsActivityText(frmAktivitaeten->GetCurrentActivity(), txtNotAvailable));
    const int rows = frmAktivitaeten->Log.RowCount();

    // The client's choice names the pending record; no new record starts.
    frmUhr->LinkRequest({1, offered.last() + QStringLiteral("\tvom Client")});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(frmAktivitaeten->Log.RowCount(), rows);
    EXPECT_EQ(frmAktivitaeten->GetCurrentActivity(), offered.last());

    // With recording off, a client's switch turns it on and starts a record.
    frmUhr->ActivityMenus->mnuAktivitaetenErfassenClick();
    ASSERT_FALSE(ActivityRecording);
    frmUhr->LinkRequest({1, offered.first() + QStringLiteral("\t")});
    EXPECT_TRUE(ActivityRecording);
    EXPECT_EQ(frmAktivitaeten->GetCurrentActivity(), offered.first());
    EXPECT_GT(frmAktivitaeten->Log.RowCount(), rows);

    // "GEHE_NACH_HAUSE" ends the working day.
    frmUhr->LinkRequest({2, QStringLiteral("GEHE_NACH_HAUSE")});
    EXPECT_FALSE(frmUhr->day().workDayRunning());
}
