/*
 * Keeps eight global hotkeys in step with their boxes and key edits in the settings store. Store
 * changes arrive in valueChanged(), which switches a hotkey through cbxHotkeyClick() or registers
 * its new combination. m_on holds the state last applied and m_registered whether Register
 * succeeded, so the two can differ. The work outside goes through optional hooks, tested before
 * each call. m_busy silences valueChanged() while the service writes to the store itself.
 */
#include "settings/HotkeyService.h"

#include "foundation/ProgramState.h"
#include "settings/HotKeyCode.h"
#include "settings/SettingsStore.h"

namespace HotKeyCode
{

void ShortCutToModifiers(int shortCut, unsigned &modifiers, unsigned &virtualKey)
{
    // 0x6043 (Shift+Ctrl+C) gives modifiers 4 + 2 = 6 and key 0x43.
    modifiers = (shortCut & Shift ? 4u : 0u) | (shortCut & Ctrl ? 2u : 0u) | (shortCut & Alt ? 1u : 0u);
    virtualKey = unsigned(shortCut & 0xFF);
}

int AsGlobalHotkey(int code)
{
    const int mods = code & (Shift | Ctrl | Alt);
    // A bare key, or one with only Shift or only Alt, is moved to Ctrl+Alt, and Shift is dropped:
    // 0x2043 becomes 0xC043. Ctrl alone and Shift+Alt stay.
    if (mods == 0 || mods == Shift || mods == Alt)
        return (code & 0xFF) | Ctrl | Alt;
    return code;
}

} // namespace HotKeyCode

namespace
{
int numberOf(const QString &name, const char *prefix)
{
    if (!name.startsWith(QLatin1String(prefix)))
        return 0;
    bool ok = false;
    // Two characters are read so that "HotKey10" gives 10 and is refused, not taken for 1. The
    // result 0 means no hotkey name.
    const int n = name.mid(int(qstrlen(prefix)), 2).toInt(&ok);
    return ok && n >= 1 && n <= 8 ? n : 0;
}
QString boxName(int n)
{
    return QStringLiteral("cbxHotkey%1").arg(n);
}
QString editName(int n)
{
    return QStringLiteral("HotKey%1").arg(n);
}
} // namespace

THotkeyService::THotkeyService(SettingsStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&m_store, &SettingsStore::valueChanged, this, &THotkeyService::valueChanged);
}

void THotkeyService::valueChanged(const QString &name)
{
    if (m_busy)
        return;
    if (const int n = numberOf(name, "cbxHotkey")) {
        if (m_store.boolValue(name) != m_on[n])
            cbxHotkeyClick(n);
    } else if (const int k = numberOf(name, "HotKey")) {
        // A new combination while the edit has no focus comes from a load: it takes effect
        // under the same id at once.
        if (k != m_editing && m_on[k])
            registerHotkey(k);
    }
}

void THotkeyService::ApplyAll()
{
    // A hotkey that is on but could not be registered is tried again here.
    for (int n = 1; n <= 8; ++n)
        if (m_store.boolValue(boxName(n)) != m_on[n] || (m_on[n] && !m_registered[n]))
            cbxHotkeyClick(n);
        else if (SetEditEnabled)
            SetEditEnabled(n, !m_on[n]);
}

void THotkeyService::registerHotkey(int n)
{
    // The old combination is released first because the new one uses the same id, 10000 + n.
    if (m_registered[n] && Unregister)
        Unregister(10000 + n);
    m_registered[n] = false;
    if (Terminating || !Register)
        return;
    m_registered[n] = Register(10000 + n, HotKeyCode::AsGlobalHotkey(m_store.intValue(editName(n))));
}

void THotkeyService::cbxHotkeyClick(int n)
{
    if (n < 1 || n > 8)
        return;
    bool on = m_store.boolValue(boxName(n));
    m_on[n] = on;
    if (on) {
        registerHotkey(n);
        if (n == 6 && ClipboardHistory)
            ClipboardHistory(true);
        if (n == 8 && RecentWatch && !RecentWatch(true)) {
            // No watch: the box goes off again, with everything that belongs to that.
            m_busy = true;
            // m_on[8] is already true, so without m_busy this write would run the off branch
            // through valueChanged() as well. The call below then finds the box off and undoes the
            // registration.
            m_store.setBool(boxName(n), false);
            m_busy = false;
            return cbxHotkeyClick(n);
        }
    } else {
        if (m_registered[n] && Unregister)
            Unregister(10000 + n);
        m_registered[n] = false;
        if (n == 6 && ClipboardHistory)
            ClipboardHistory(false);
        if (n == 8 && RecentWatch)
            RecentWatch(false);
        if (n >= 5 && DiscardPicker)
            DiscardPicker(n);
    }
    // The combination can be edited only while its hotkey is off.
    if (SetEditEnabled)
        SetEditEnabled(n, !on);
}

void THotkeyService::HotKeyEnter(int n)
{
    if (n < 1 || n > 8)
        return;
    m_editing = n;
    // Kept for HotKeyExit(), which registers again only if the combination differs.
    m_before[n] = m_store.intValue(editName(n));
}

void THotkeyService::HotKeyExit(int n)
{
    if (n < 1 || n > 8)
        return;
    m_editing = 0;
    const int code = m_store.intValue(editName(n));
    const int fixed = HotKeyCode::AsGlobalHotkey(code);
    if (fixed != code) {
        // The corrected code is written silently; the registration below is the only one for this
        // edit.
        m_busy = true;
        m_store.setInt(editName(n), fixed);
        m_busy = false;
    }
    if (fixed != m_before[n] && m_on[n])
        registerHotkey(n);
}

void THotkeyService::StopAll()
{
    for (int n = 1; n <= 8; ++n) {
        if (m_registered[n] && Unregister)
            Unregister(10000 + n);
        m_registered[n] = false;
    }
    // m_on still tells which helpers run, so it is cleared last. The boxes in the store stay as
    // they are, and a later ApplyAll() switches the ticked ones on again.
    if (m_on[6] && ClipboardHistory)
        ClipboardHistory(false);
    if (m_on[8] && RecentWatch)
        RecentWatch(false);
    for (bool &on : m_on)
        on = false;
}
