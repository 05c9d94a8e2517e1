#pragma once
// Waiting while the program stays responsive.

// Processes pending events, sleeps up to 10 ms, and repeats until more than ms milliseconds
// have passed since the call; returns the milliseconds that passed.
//
// A wait must never run a handler a second time while that handler is itself waiting, so:
// - user input (mouse, keys, wheel, touch, context menus, shortcuts) that arrives during
//   the wait is held back and delivered, in order, when the wait ends; a modal dialog or
//   menu opened during the wait gets its input as usual;
// - a timer whose handler is running is not fired again before the handler returns (the
//   event dispatcher guarantees it);
// - any other handler that may be reached while it waits (queued signals, posted calls)
//   guards itself with ReentryGuard.
int Delay(int ms);

// True while a Delay runs on the calling thread.
bool InsideDelay();

// For a wait that handles events itself (waiting for a started program): while the scope
// lives, the calling thread counts as inside a Delay and, on the main thread, user input is
// held back exactly as Delay holds it; it is delivered when the scope ends. Handle events
// with QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents) inside it.
class DelayScope
{
public:
    DelayScope();
    ~DelayScope();
    DelayScope(const DelayScope &) = delete;
    DelayScope &operator=(const DelayScope &) = delete;

private:
    bool m_mainThread;
};

// Keeps a handler from running inside itself: the first guard on a flag enters, a second
// one on the same flag while the first lives does not.
//
//     static bool busy = false;
//     ReentryGuard guard(busy);
//     if (!guard)
//         return;
class ReentryGuard
{
public:
    explicit ReentryGuard(bool &busy) : m_busy(busy), m_entered(!busy) { m_busy = true; }
    ~ReentryGuard()
    {
        if (m_entered)
            m_busy = false;
    }
    ReentryGuard(const ReentryGuard &) = delete;
    ReentryGuard &operator=(const ReentryGuard &) = delete;

    bool entered() const { return m_entered; }
    explicit operator bool() const { return m_entered; }

private:
    bool &m_busy;
    bool m_entered;
};
