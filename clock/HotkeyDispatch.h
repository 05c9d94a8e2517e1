#pragma once
// What reaches the clock window from outside its own controls: the eight global hotkeys,
// and the choice of how the break reminders see that the user is idle. (An X11 window
// manager's window menu takes no items of the program: presentation mode, info, options,
// minimise and restore are the clock's own menu items.)
//
// Plain classes: the actions and the session's idle time come in as callbacks, so tests
// drive them with fakes.

#include <QtGlobal>
#include <functional>
#include <optional>

class SettingsStore;

class THotkeyDispatch
{
public:
    // 10001: the clock button's click (next display mode).
    std::function<void()> NextDisplayMode;
    // 10002: the client shows or hides its window.
    std::function<void()> ToggleClient;
    // 10003-10008: the pickers (a running playback is stopped before 10005, 10007, 10008).
    std::function<void(int id)> Picker;

    // The action of hotkey id; every id is consumed (true), also one without an action.
    bool Hotkey(int id) const;
};

// The idle time of the break reminders. "By last input" polls the session's idle time in
// the clock's housekeeping; "by hook" reads the same time when the clock asks, so no input
// of the session is ever recorded by the program.
class TIdleDetection
{
public:
    // The session's milliseconds since the last input; nullopt when it tells none.
    std::function<std::optional<qint64>()> IdleMs;
    // Idle detection is impossible: the options' idle stop goes off, the user is told.
    std::function<void()> Unavailable;

    bool HookIdleActive = false;
    bool UserActive = false;

    // ApplyIdleDetection: nothing before the clock window runs (stage 7); store null: no
    // options window.
    void Apply(int stage, SettingsStore *store);
    void InstallIdleHook();
    void RemoveIdleHook();

    // The idle report of one clock run for the break reminders: whether the user gave input
    // within the last second, and the session's idle time. Nothing while no idle stop is
    // active or the session tells no idle time.
    struct IdleReport {
        bool userActive = true;
        qint64 idleMs = 0;
    };
    std::optional<IdleReport> Poll(const SettingsStore &store) const;

    // The options' queries on the break pages.
    static bool IsIdleStopActive(const SettingsStore &store);
    static bool UsesIdleTimeDetection(const SettingsStore &store);
    static bool UsesHookDetection(const SettingsStore &store);
    static void DisableIdleStop(SettingsStore &store);
};
