#pragma once
// Waiting in tests on a condition (another process's file, a window's state), never on a
// fixed sleep: the event loop runs meanwhile.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

// True as soon as condition holds; false when it still does not after ms milliseconds.
inline bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}
