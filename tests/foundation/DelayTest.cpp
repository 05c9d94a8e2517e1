#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "foundation/Delay.h"

namespace
{

void click(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Counts how often a handler runs and how deep it was ever nested.
struct Nesting {
    int runs = 0;
    int depth = 0;
    int deepest = 0;
    void enter()
    {
        ++runs;
        deepest = std::max(deepest, ++depth);
    }
    void leave() { --depth; }
};

} // namespace

TEST(Delay, WaitsLongerThanAskedAndProcessesEvents)
{
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    const int zero = Delay(0);
    EXPECT_TRUE(posted); // pending events are processed at least once
    EXPECT_GE(zero, 1);
    EXPECT_LT(zero, 1000);

    QElapsedTimer clock;
    clock.start();
    const int waited = Delay(40);
    EXPECT_GT(waited, 40);
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_FALSE(InsideDelay());
}

TEST(Delay, AClickDuringTheWaitDoesNotReenterTheHandlerWaiting)
{
    QPushButton button(QStringLiteral("Go"));
    button.resize(80, 30);
    button.show();
    // The first paint can take longer than the wait on a slow (sanitized, busy) machine;
    // it is done before the clock starts.
    QApplication::processEvents();
    Nesting handler;
    bool clickedDuringWait = false;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        handler.enter();
        if (handler.runs == 1) {
            // The user clicks again while the handler waits.
            QTimer::singleShot(10, &button, [&] {
                clickedDuringWait = true;
                click(&button);
            });
        }
        Delay(60);
        handler.leave();
    });
    click(&button);
    EXPECT_TRUE(clickedDuringWait);
    EXPECT_EQ(handler.runs, 1); // held back while the handler waited
    QApplication::processEvents();
    EXPECT_EQ(handler.runs, 2); // and delivered once it was done
    EXPECT_EQ(handler.deepest, 1);
}

TEST(Delay, ARunningTimerHandlerIsNotFiredAgainWhileItWaits)
{
    QTimer timer;
    timer.setInterval(5);
    Nesting handler;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        handler.enter();
        Delay(30); // much longer than the interval
        handler.leave();
    });
    timer.start();
    Delay(200);
    timer.stop();
    EXPECT_GE(handler.runs, 2);
    EXPECT_EQ(handler.deepest, 1);
}

TEST(Delay, AModalLoopOpenedDuringTheWaitGetsItsInput)
{
    // A message box or menu opened by a handler that runs during a wait must take clicks,
    // or it could never be closed.
    QPushButton inDialog(QStringLiteral("OK"));
    inDialog.resize(80, 30);
    inDialog.show();
    QApplication::processEvents(); // the first paint before the clock starts
    int dialogClicks = 0;
    QObject::connect(&inDialog, &QPushButton::clicked, [&] { ++dialogClicks; });
    int clicksInsideLoop = -1;
    QTimer::singleShot(5, [&] {
        QEventLoop modal;
        QTimer::singleShot(5, [&] {
            click(&inDialog);
            clicksInsideLoop = dialogClicks;
            modal.quit();
        });
        modal.exec();
    });
    Delay(100);
    EXPECT_EQ(clicksInsideLoop, 1);
}

TEST(Delay, ReentryGuardKeepsAQueuedHandlerOutOfItself)
{
    Nesting handler;
    int turnedAway = 0;
    bool busy = false;
    std::function<void()> onData;
    onData = [&] {
        ReentryGuard guard(busy);
        if (!guard) {
            ++turnedAway;
            return;
        }
        handler.enter();
        if (handler.runs == 1) // more data arrives while the handler waits
            QMetaObject::invokeMethod(
                qApp, [&] { onData(); }, Qt::QueuedConnection);
        Delay(20);
        handler.leave();
    };
    onData();
    EXPECT_EQ(handler.runs, 1);
    EXPECT_EQ(turnedAway, 1);
    EXPECT_FALSE(busy);
    {
        ReentryGuard first(busy);
        ReentryGuard second(busy);
        EXPECT_TRUE(first.entered());
        EXPECT_FALSE(second.entered());
    }
    EXPECT_FALSE(busy);
}
