// Global hotkeys taken on the X11 session and pressed through XTest.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include "platform/GlobalHotkeys.h"
#include "platform/XTestKeys.h"
#include "tools/PickerHub.h"
#include "tools/ThreadSendKeys.h"
#include "tools/X11KeyOutput.h"

// Xlib last.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace
{

// Plays a text and processes events until the playback ended.
void play(const QString &text)
{
    TThreadSendKeys thread(SessionKeyboard());
    thread.AddText(text);
    // Called after the text is queued, so the thread ends by itself once everything is played; the
    // loop below waits for that end.
    thread.FinishWhenEmpty();
    // Keeps a stuck playback from hanging the whole test run.
    QDeadlineTimer deadline(30000);
    while (thread.IsRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QList<int> pressAndCollect(platform::x11::GlobalHotkeys &keys, const QString &text)
{
    QList<int> got;
    // Connected before playing, because play processes events itself and the hotkey may already
    // arrive there.
    auto c = QObject::connect(&keys, &platform::x11::GlobalHotkeys::activated, [&got](int id) { got << id; });
    play(text);
    QDeadlineTimer deadline(2000);
    // Returns with the first id that arrives. Where no hotkey is expected, the full two seconds
    // pass before the empty list counts as the answer.
    while (got.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The lambda holds a reference to the local list, and keys outlives this call.
    QObject::disconnect(c);
    return got;
}

TEST(Hotkeys, ArriveFromAnyWindowAlsoWithTheLocksOn)
{
    platform::x11::GlobalHotkeys keys;
    ASSERT_EQ(keys.registerHotkey(10003, 'S', false, true, true), platform::x11::GlobalHotkeys::Registered);
    ASSERT_EQ(keys.registerHotkey(10006, 'V', false, true, true), platform::x11::GlobalHotkeys::Registered);
    const QString ctrlAltS = QStringLiteral("<FK_CTRL_DOWN><FK_ALT_DOWN>s<FK_ALT_UP><FK_CTRL_UP>");
    EXPECT_EQ(pressAndCollect(keys, ctrlAltS), QList<int>({10003}));
    // Other combinations of the key pass by.
    EXPECT_EQ(pressAndCollect(keys, QStringLiteral("<FK_CTRL_DOWN>s<FK_CTRL_UP>")), QList<int>());
    // With Num Lock and Caps Lock on.
    play(QStringLiteral("<FK_NUMLOCK><FK_CAPSLOCK>"));
    // X compares the modifiers of a grab exactly and counts the locks among them, so a grab for
    // Ctrl+Alt alone would miss this press.
    EXPECT_EQ(pressAndCollect(keys, QStringLiteral("<FK_CTRL_DOWN><FK_ALT_DOWN>v<FK_ALT_UP><FK_CTRL_UP>")),
              QList<int>({10006}));
    // Both keys toggle, so a second press puts the locks back for whatever runs next in the
    // session.
    play(QStringLiteral("<FK_NUMLOCK><FK_CAPSLOCK>"));
    keys.unregisterHotkey(10003);
    EXPECT_EQ(pressAndCollect(keys, ctrlAltS), QList<int>());
}

TEST(Hotkeys, ACombinationAnotherProgramHoldsIsRefused)
{
    // A connection of its own makes this a different client to the X server, which refuses a key
    // grab another client already holds.
    Display *other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const KeyCode kc = XKeysymToKeycode(other, XK_p);
    XGrabKey(other, kc, ControlMask | Mod1Mask, DefaultRootWindow(other), True, GrabModeAsync, GrabModeAsync);
    // Xlib buffers requests; without the sync the hub could ask for the key before this grab
    // reached the server.
    XSync(other, False);
    TPickerHub hub;
    QStringList reported;
    hub.ShowError = [&reported](const QString &m) { reported << m; };
    EXPECT_FALSE(hub.RegisterHotkey(10007, 'P', false, true, true, QStringLiteral("Ctrl+Alt+P")));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QLatin1String("Ctrl+Alt+P")));
    XCloseDisplay(other); // gives the grab up
    // The same id and key succeed now, so the refused attempt left nothing behind that blocks
    // them.
    EXPECT_TRUE(hub.RegisterHotkey(10007, 'P', false, true, true, QStringLiteral("Ctrl+Alt+P")));
    EXPECT_FALSE(hub.RegisterHotkey(1, 0xFF, false, true, true, QStringLiteral("?"))); // no such key
    // One report for each refusal; the successful registration in between added none.
    EXPECT_EQ(reported.size(), 2);
}

} // namespace
