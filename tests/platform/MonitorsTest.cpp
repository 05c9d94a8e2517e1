/*
 * Checks the window and monitor functions against real widgets on Qt's offscreen platform. Most
 * tests expect the single screen of the normal test run. The layout with two screens needs its own
 * process, because the platform plugin takes its screens from a configuration named when the
 * application starts. TwoScreens therefore writes that configuration, runs this same program again
 * with an environment variable set, and lets TwoScreensChild do the checking there. The variable
 * also makes the other tests skip themselves in the child.
 */
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include "tests/common/QtPrinters.h"

#include "platform/Monitors.h"

using namespace platform;

namespace
{

// Counts the tool-tip requests that reach a view's viewport.
class ToolTipSpy : public QObject
{
public:
    int seen = 0;

protected:
    // Returning false lets the event travel on, so watching changes nothing. Qt asks the filter
    // installed last first, so one added to the viewport later can stop an event before it is
    // counted here.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip)
            ++seen;
        return false;
    }
};

// Tells the two processes apart; only the presence of the variable counts, not its value.
bool twoScreenChild()
{
    return qEnvironmentVariableIsSet("TYM_TWO_SCREENS");
}

} // namespace

TEST(Monitors, OffscreenGeometry)
{
    if (twoScreenChild())
        GTEST_SKIP();
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(MonitorCount(), 1);
    // With a single screen the bounds of the virtual screen must be exactly those of that screen.
    EXPECT_EQ(QRect(VirtualScreenLeft(), VirtualScreenTop(), VirtualScreenWidth(), VirtualScreenHeight()),
              screen->geometry());
    const ScreenLayout layout = CurrentScreenLayout();
    EXPECT_EQ(layout.monitors, 1);
    EXPECT_EQ(layout.primary, screen->size());
    EXPECT_EQ(VisibleScreenAreas(), QList<QRect>{screen->availableGeometry()});

    QWidget w;
    w.setGeometry(50, 60, 200, 100);
    EXPECT_EQ(GetMonitorFromWindow(&w, MonitorDefaultToNull), screen);
    // Far outside the screen: now only the choice of default decides between no monitor and the
    // nearest one.
    w.move(20000, 20000);
    EXPECT_EQ(GetMonitorFromWindow(&w, MonitorDefaultToNull), nullptr);
    EXPECT_EQ(GetMonitorFromWindow(&w, MonitorDefaultToNearest), screen);

    MonitorInfo info;
    ASSERT_TRUE(GetMonitorInfo(screen, info));
    EXPECT_EQ(info.Monitor, screen->geometry());
    EXPECT_TRUE(info.Primary);
    // Cleared first, so that the code read below can only come from the failing call.
    SetLastError(ErrorSuccess);
    EXPECT_FALSE(GetMonitorInfo(nullptr, info));
    EXPECT_EQ(GetLastError(), ErrorInvalidMonitorHandle);
}

TEST(Monitors, MoveWindowToMonitorCentresAndKeepsInside)
{
    if (twoScreenChild())
        GTEST_SKIP();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect m = screen->geometry();
    QWidget w;
    w.setGeometry(20000, 20000, 300, 200);
    w.show();
    // Placement is checked on the frame, not the client area, so the expected position is worked
    // out from the frame's size, whatever margins the platform adds.
    const QSize frame = w.frameGeometry().size();
    ASSERT_TRUE(MoveWindowToMonitor(&w, screen, true, false, true));
    EXPECT_EQ(w.frameGeometry(),
              QRect(m.x() + (m.width() - frame.width()) / 2, m.y() + (m.height() - frame.height()) / 2,
                    frame.width(), frame.height()));

    // Larger than the monitor: cut to it, at its corner.
    w.resize(m.width() + 500, m.height() + 500);
    ASSERT_TRUE(MoveWindowToMonitor(&w, screen, false, false, true));
    EXPECT_EQ(w.frameGeometry(), m);

    // A missing monitor or window is reported as false instead of being followed.
    EXPECT_FALSE(MoveWindowToMonitor(&w, nullptr, true, false, true));
    EXPECT_FALSE(MoveWindowToMonitor(nullptr, screen, true, false, true));
}

TEST(Monitors, WhatTheOffscreenSessionCannotDoFailsLikeAMissingCall)
{
    if (twoScreenChild())
        GTEST_SKIP();
    QWidget w;
    w.setGeometry(10, 10, 200, 100);
    w.show();
    // No compositor: transparency is refused and the window stays as it is.
    SetLastError(ErrorSuccess);
    EXPECT_FALSE(TransparencyAvailable());
    EXPECT_FALSE(SetTransparency(&w, 50));
    EXPECT_EQ(GetLastError(), ErrorCallNotImplemented);
    // A refusal must leave no half-applied state: the window is still fully opaque.
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);

    // No window animation: only the error is set, the window is neither hidden nor moved.
    SetLastError(ErrorSuccess);
    AnimateWindowIfAvailable(&w, 200, AW_HIDE | AW_VER_NEGATIVE);
    EXPECT_EQ(GetLastError(), ErrorCallNotImplemented);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.geometry(), QRect(10, 10, 200, 100));
}

TEST(Monitors, StayOnTopAndCaptionRemovalKeepTheWindowInPlace)
{
    if (twoScreenChild())
        GTEST_SKIP();
    QWidget w;
    w.setGeometry(40, 50, 220, 120);
    w.show();
    // Lets the events from showing the window be handled before its place is recorded for the
    // comparisons below.
    QApplication::processEvents();
    const QRect before = w.geometry();

    EXPECT_FALSE(IsWindowTopMost(&w));
    // Changing window flags in Qt can hide a window, which is why being visible and in the same
    // place is checked after the change.
    SetWindowTopMost(&w, true);
    EXPECT_TRUE(IsWindowTopMost(&w));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.geometry(), before);
    SetWindowTopMost(&w, false);
    EXPECT_FALSE(IsWindowTopMost(&w));
    EXPECT_EQ(w.geometry(), before);

    // A hidden window is shown.
    QWidget hidden;
    SetWindowTopMost(&hidden, true);
    EXPECT_TRUE(hidden.isVisible());
    EXPECT_TRUE(IsWindowTopMost(&hidden));

    RemoveFormCaption(&w);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), before.size()); // the client area keeps its size

    // A window without frame is left alone.
    QWidget frameless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    RemoveFormCaption(&frameless);
    EXPECT_EQ(frameless.windowFlags(), Qt::Window | Qt::FramelessWindowHint);
}

TEST(Monitors, TreeViewToolTipsAndRedraw)
{
    if (twoScreenChild())
        GTEST_SKIP();
    QTreeWidget tree;
    ToolTipSpy spy;
    tree.viewport()->installEventFilter(&spy);
    // sendEvent delivers at once, so the count is up to date as soon as this returns.
    const auto ask = [&tree] {
        QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), tree.viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(tree.viewport(), &e);
    };
    ask();
    EXPECT_EQ(spy.seen, 1);
    SetTreeViewToolTips(&tree, false);
    // Had the second call added another block, the single call that turns the tips on again would
    // leave one in force and the last count would stay at 1.
    SetTreeViewToolTips(&tree, false); // twice is once
    ask();
    EXPECT_EQ(spy.seen, 1);
    SetTreeViewToolTips(&tree, true);
    ask();
    EXPECT_EQ(spy.seen, 2);

    // The flag reads the other way round from the name: true stops the painting, false allows it
    // again.
    SetTreeViewRedraw(&tree, true);
    EXPECT_FALSE(tree.updatesEnabled());
    SetTreeViewRedraw(&tree, false);
    EXPECT_TRUE(tree.updatesEnabled());
    // A missing view is accepted by both functions; reaching the end of the test is the check.
    SetTreeViewRedraw(nullptr, true);
    SetTreeViewToolTips(nullptr, false);
}

// Runs inside a second process whose offscreen session has two monitors: the main one and
// one to its left.
TEST(Monitors, TwoScreensChild)
{
    if (!twoScreenChild())
        GTEST_SKIP() << "runs inside TwoScreens";
    const QList<QScreen *> all = QGuiApplication::screens();
    ASSERT_EQ(all.size(), 2);
    // Puts the main monitor first whichever order Qt reports, so that the indexes below are fixed.
    const QList<QScreen *> screens = all[0]->geometry().x() == 0 ? all : QList<QScreen *>{all[1], all[0]};
    QScreen *left = screens[1];
    ASSERT_EQ(left->geometry(), QRect(-1920, 0, 1920, 1080));
    EXPECT_EQ(MonitorCount(), 2);
    // The bounds span both screens: from x = -1920 over 1920 + 1920 = 3840 columns.
    EXPECT_EQ(CurrentScreenLayout().virtualScreen, QRect(-1920, 0, 3840, 1080));

    QWidget w;
    w.setGeometry(100, 100, 300, 200);
    w.show();
    EXPECT_EQ(GetMonitorFromWindow(&w, MonitorDefaultToNull), screens[0]);
    ASSERT_TRUE(MoveWindowToMonitor(&w, left, true, false, true));
    EXPECT_EQ(w.frameGeometry().left(), -1920 + (1920 - w.frameGeometry().width()) / 2);
    EXPECT_EQ(GetMonitorFromWindow(&w, MonitorDefaultToNull), left);
    // Back to the main monitor, at the same distance from its corner.
    const int dx = w.frameGeometry().left() + 1920;
    ASSERT_TRUE(MoveWindowToMonitor(&w, screens[0], false, false, false));
    EXPECT_EQ(w.frameGeometry().left(), dx);
}

TEST(Monitors, TwoScreens)
{
    if (twoScreenChild())
        GTEST_SKIP();
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"screens":[
        {"name":"main","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
        {"name":"left","x":-1920,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}
    ]})");
    // Closing writes out the buffered text; the child reads the file by its name and must find it
    // complete.
    f.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("TYM_TWO_SCREENS"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Monitors.TwoScreensChild")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(out);
    // The exit code alone is not enough: a run where the test is skipped or the filter matches
    // nothing also ends with 0. The summary line proves that one test really ran and passed.
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(out);
}
