#pragma once
// Whether a screen saver shows now, for the windows that stay on top (the client bar) and
// must not come over it.

#include <QDBusConnection>
#include <memory>

namespace platform
{

class InstanceLock;

// The suite's own saver marks the time it shows with a lock file of its own in the user's
// runtime folder: where it shows by itself it holds the X server's saver back, so neither
// the server nor the desktop would tell. A mark left by a saver that died counts for
// nothing.
class SuiteSaverMark
{
public:
    SuiteSaverMark();
    ~SuiteSaverMark();
    void set(bool shown);

private:
    std::unique_ptr<InstanceLock> m_lock;
};
// Whether a saver holds the mark now (one look at the runtime folder).
bool suiteSaverShown();

// True while the X server's own screen saver is on (its screen-saver extension says so), the
// desktop's saver runs (org.freedesktop.ScreenSaver.GetActive on bus, the session bus of
// the desktop) or the suite's own saver shows (suiteSaverShown). False when none can be
// asked. From the first look on, the server's saver is followed by its notify events and the
// desktop's by its ActiveChanged signal, so a look asks neither the X server nor the bus.
bool screenSaverActive(const QDBusConnection &bus);
// The same with the session bus, asked only where the session names its address: Qt would
// otherwise try to start a bus of its own, once a second.
bool screenSaverActive();
// Whether a saver shows as a window that a window staying on top could come over: the
// desktop's saver or the suite's own. The X server's own saver is left out: the server draws
// it over every window (or turns the screen off), and it comes on by itself after a while
// without input, before a program starts too.
bool saverWindowShown(const QDBusConnection &bus);
// The same with the session bus, where the session names its address.
bool saverWindowShown();

} // namespace platform
