#include "foundation/Delay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

void Delay(int ms)
{
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!deadline.hasExpired())
            QThread::msleep(1);
    } while (!deadline.hasExpired());
}
