#pragma once
// Waiting on a condition while the event loop runs (never on a fixed sleep).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

// Processes events until done() holds or ms have passed; returns done().
inline bool waitFor(const std::function<bool()> &done, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
