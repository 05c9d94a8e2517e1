#include "foundation/Delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>

namespace
{

struct HeldEvent {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

// One running Delay of the main thread: the event-loop level it pumps at and the input
// it held back.
struct DelayFrame {
    int loopLevel = 0;
    std::vector<HeldEvent> held;
};

std::vector<DelayFrame> mainFrames; // main thread only
thread_local int delayDepth = 0;

bool isUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

// Sees every event of the main thread while installed on the application. Holds back user
// input while the innermost Delay pumps at the current loop level; a nested event loop
// (modal dialog, menu) started from a handler during the wait is one level deeper and gets
// its input.
class InputHolder : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *e) override
    {
        if (mainFrames.empty() || !isUserInput(e->type()))
            return false;
        DelayFrame &frame = mainFrames.back();
        if (QThread::currentThread()->loopLevel() != frame.loopLevel)
            return false;
        frame.held.push_back({receiver, std::unique_ptr<QEvent>(e->clone())});
        return true;
    }
};

void installHolder(QCoreApplication *app)
{
    static QPointer<InputHolder> holder;
    if (!holder) {
        holder = new InputHolder(app);
        app->installEventFilter(holder);
    }
}

} // namespace

bool InsideDelay()
{
    return delayDepth > 0;
}

DelayScope::DelayScope()
{
    QCoreApplication *app = QCoreApplication::instance();
    m_mainThread = app && QThread::currentThread() == app->thread();
    if (m_mainThread) {
        installHolder(app);
        mainFrames.push_back({QThread::currentThread()->loopLevel(), {}});
    }
    ++delayDepth;
}

DelayScope::~DelayScope()
{
    --delayDepth;
    if (m_mainThread) {
        std::vector<HeldEvent> held = std::move(mainFrames.back().held);
        mainFrames.pop_back();
        // Handed back in arrival order; an outer wait holds them again until it ends.
        for (HeldEvent &h : held)
            if (h.receiver)
                QCoreApplication::postEvent(h.receiver, h.event.release());
    }
}

int Delay(int ms)
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication *app = QCoreApplication::instance();
    {
        const DelayScope scope;
        // At least one round, even when the machine was too busy to get here within the
        // time asked: the waiting events are processed once in any case.
        do {
            if (app)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const qint64 left = ms - clock.elapsed();
            if (left >= 0)
                QThread::msleep(static_cast<unsigned long>(std::min<qint64>(10, left + 1)));
        } while (clock.elapsed() <= ms);
    }
    return static_cast<int>(clock.elapsed());
}
