#pragma once
// The eight global hotkeys of the options (cbxHotkey1..8 with their combinations
// HotKey1..8) and the two services that follow hotkeys 6 and 8: the clipboard history and
// the watch on the recent-files record. A box switched on registers its hotkey (id 10000 + N),
// switched off gives it up; this happens for the user's clicks and for every load of the
// settings alike, since both go through the settings store.
//
// The service holds no window and no session: what it starts and stops comes in as
// callbacks, so tests see each step.

#include <QObject>
#include <functional>

class SettingsStore;

class THotkeyService : public QObject
{
    Q_OBJECT
public:
    explicit THotkeyService(SettingsStore &store, QObject *parent = nullptr);

    // Registers hotkey id with a shortcut code (virtual key plus HotKeyCode modifiers);
    // false when it could not be taken (the registrar tells the user).
    std::function<bool(int id, int code)> Register;
    std::function<void(int id)> Unregister;
    // Hotkey 6: the clipboard history on or off (off saves it).
    std::function<void(bool on)> ClipboardHistory;
    // Hotkey 8: the recent-files watch on (false: it could not be started, the user was
    // told, the box goes off again) or off.
    std::function<bool(bool on)> RecentWatch;
    // The picker of hotkey N is freed; it is built again from the lists on next use.
    std::function<void(int n)> DiscardPicker;
    // The combination of hotkey N may be changed only while its box is off.
    std::function<void(int n, bool enabled)> SetEditEnabled;

    // Runs the box handler for every hotkey as the store holds it now (after the start-up
    // load, once the callbacks are in place).
    void ApplyAll();
    void cbxHotkeyClick(int n);
    void HotKeyEnter(int n);
    void HotKeyExit(int n);
    // Gives up every hotkey and stops both services (program end).
    void StopAll();

    bool IsRegistered(int n) const { return n >= 1 && n <= 8 && m_registered[n]; }

private:
    void valueChanged(const QString &name);
    void registerHotkey(int n);

    SettingsStore &m_store;
    bool m_registered[9] = {};
    bool m_on[9] = {};
    int m_before[9] = {};
    int m_editing = 0; // the hotkey edit that has the focus
    bool m_busy = false;
};

namespace HotKeyCode
{
// Splits a shortcut code into the hotkey modifiers (Alt 1, Ctrl 2, Shift 4) and the key.
void ShortCutToModifiers(int shortCut, unsigned &modifiers, unsigned &virtualKey);
// A combination without a modifier, with Shift alone or with Alt alone gets Ctrl+Alt instead.
int AsGlobalHotkey(int code);
} // namespace HotKeyCode
