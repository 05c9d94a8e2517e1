#pragma once
// Synthetic keyboard input into the focused window of the X11 session (XTest extension).
//
// Every injector has an X connection of its own, so it can live on a worker thread. Keys are
// named by their Windows virtual key numbers (the numbers the key-name language uses).
// Characters that the keyboard map lacks are typed through spare keycodes: the missing
// characters of a text are mapped in one batch and typed; the keycodes keep their meaning
// until the injector ends and are given back after a pause (a client reads the whole map
// again when it handles the change notice, so a keycode must not change meaning while key
// events typed with it may still wait in a slow client's queue). Keys the injector pressed
// and left down are released when it is destroyed.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace platform::x11
{

// The display name of the application's X11 connection; empty without one (offscreen,
// Wayland). Call on the main thread.
QByteArray applicationDisplayName();

class KeyInjector
{
public:
    // Nullptr when the display cannot be opened or lacks the XTest extension.
    static std::unique_ptr<KeyInjector> open(const QByteArray &displayName);
    ~KeyInjector();
    KeyInjector(const KeyInjector &) = delete;
    KeyInjector &operator=(const KeyInjector &) = delete;

    // A key-down or key-up of a virtual key; false for a key without an X keysym.
    bool keyEvent(int vk, bool down, bool sync);
    // Flips the locked state of Caps Lock (vk 20) or Num Lock (vk 144).
    void flipLock(int vk);
    // Types the text; each character that cannot be typed goes to untypable.
    void typeText(const QString &text, const std::function<void(QChar)> &untypable);
    // Locks the next keyboard group (layout) of the session.
    void nextLayout();

    struct Impl;

private:
    explicit KeyInjector(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace platform::x11
