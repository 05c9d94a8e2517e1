/*
 * Exercises the end of the program: the wait for a running backup, the notice shown meanwhile, the
 * arguments of a restart, the choice of dismounts and the closing of the windows. The wait and the
 * notice read the time through functions the test passes in, so five minutes go by without
 * sleeping. One variable feeds both, and the step callback moves it before it ticks the notice,
 * which keeps bar and deadline on the same time.
 */
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>
#include <stdexcept>

#include "clock/ClosingNotice.h"
#include "clock/ProgramEnd.h"
#include "foundation/Texts.h"
#include "tests/common/WaitFor.h"

namespace
{

// Times are counted in days, so a second is the 86400th part of one.
constexpr double Second = 1.0 / 86400;

// The end waits for a fake backup on an injected clock that moves ten seconds a step,
// with the exit notice following the same clock.
TEST(ProgramEnd, WaitsForTheBackupUpToFiveMinutesWithTheExitBar)
{
    // The bar moves five steps a second: 60 s give 300, 290 s give 1450 and the full 300 s give
    // 1500.
    const struct {
        const char *what;
        int backupEndsAfter; // seconds; -1 never
        bool endedInTime;
        int lastPosition;
    } cases[] = {
        {"backup ends after a minute", 60, true, 300},
        {"backup ends just before the deadline", 290, true, 1450},
        {"backup never ends", -1, false, 1500},
    };
    for (const auto &c : cases) {
        TDateTime clock = 46000.5;
        const TDateTime start = clock;
        // The notice can go away on its own during the wait; the QPointer then turns null, which
        // the checks below rely on.
        QPointer<ClosingNotice> dlg = new ClosingNotice(nullptr, [&] { return clock; });
        dlg->show();
        const TDateTime deadline = start + programend::BackupWaitDays;
        dlg->SetDeadline(deadline);
        EXPECT_EQ(dlg->position(), 0) << c.what;
        int elapsed = 0; // whole seconds, so the clock never drifts
        auto running = [&] { return c.backupEndsAfter < 0 || elapsed < c.backupEndsAfter; };
        int last = 0;
        const bool ended = programend::WaitForBackup(
            running, deadline, [&] { return clock; },
            [&] {
                elapsed += 10;
                clock = start + elapsed * Second;
                if (dlg) {
                    dlg->timUpdateTimer();
                    if (dlg)
                        last = dlg->position();
                }
            });
        EXPECT_EQ(ended, c.endedInTime) << c.what;
        EXPECT_EQ(last, c.lastPosition) << c.what;
        if (dlg) {
            clock = deadline + Second; // a timer tick after the deadline closes it
            dlg->timUpdateTimer();
        }
        EXPECT_TRUE(waitFor([&] { return dlg.isNull(); })) << c.what;
    }
}

TEST(ProgramEnd, TheExitNoticeShowsItsWholeText)
{
    ClosingNotice dlg;
    dlg.show();
    auto *label = dlg.findChild<QLabel *>(QStringLiteral("lblBeenden"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text(5121));
    EXPECT_EQ(dlg.windowTitle(), text(5120));
    // The wrapped text fits in the label as laid out.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GE(dlg.width(), label->sizeHint().width() / 2);
    // The argument is the seconds left: 300 left is the empty bar, 0 the full one, and a negative
    // rest stays at 1500 instead of running past it.
    EXPECT_EQ(ClosingNotice::BarPosition(300), 0);
    EXPECT_EQ(ClosingNotice::BarPosition(0), 1500);
    EXPECT_EQ(ClosingNotice::BarPosition(-3), 1500);
}

TEST(ProgramEnd, RestartArgumentsAndDismounts)
{
    // The old data folder and ini file give way to the ones passed in, /MINI and BACKUP=NOW are
    // dropped and GoOn comes last. With neither path in the old list, as in the next check, none
    // is added.
    EXPECT_EQ(programend::RestartArguments({"/U=/old data", "/MINI", "/i=/x/a.ini", "BACKUP=NOW"},
                                           "/home/u/data dir", "/home/u/t.ini"),
              (QStringList{"/u=/home/u/data dir", "/i=/home/u/t.ini", "GoOn"}));
    EXPECT_EQ(programend::RestartArguments({}, "/d", "/i"), QStringList{"GoOn"});

    // A session end or a restart dismounts nothing; a running copy holds back the backup alone.
    const struct {
        bool data, backup, running, sessionEnds, restart;
        bool wantData, wantBackup;
    } cases[] = {
        {true, true, false, false, false, true, true},
        {true, true, true, false, false, true, false}, // no dismount under a running copy
        {true, true, false, true, false, false, false},
        {true, true, false, false, true, false, false},
        {false, false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        const auto d = programend::DismountsAtEnd(c.data, c.backup, c.running, c.sessionEnds, c.restart);
        EXPECT_EQ(d.data, c.wantData);
        EXPECT_EQ(d.backup, c.wantBackup);
    }
}

// A window that fails to close costs a beep; the windows after it still close.
TEST(ProgramEnd, AWindowThatFailsToCloseDoesNotStopTheOthers)
{
    QStringList closed;
    int beeps = 0;
    // The name is captured by value because the inner function outlives this call; closed stays a
    // reference to the one shared list.
    const auto closes = [&closed](const char *name) {
        return [&closed, name] {
            closed << QLatin1String(name);
            return true;
        };
    };
    programend::CloseInOrder({{"OptionsWindow", closes("options")},
                              {"ProtocolWindow", []() -> bool { throw std::runtime_error("refused"); }},
                              {"SpeechWindow", closes("speech")}},
                             [&beeps] { ++beeps; });
    EXPECT_EQ(closed, QStringList({"options", "speech"}));
    EXPECT_EQ(beeps, 1);
}

} // namespace
