/*
 * Passes hotkey numbers to their callbacks and decides from the stored break options how idleness
 * is detected. Apply sets or clears the hook flag and checks that an idle time can be had; Poll
 * then reads the time for each report without looking at that flag. Both ways of detection rest on
 * the same IdleMs callback.
 */
#include "clock/HotkeyDispatch.h"

#include "settings/SettingsStore.h"

bool THotkeyDispatch::Hotkey(int id) const
{
    switch (id) {
    case 10001:
        if (NextDisplayMode)
            NextDisplayMode();
        break;
    case 10002:
        if (ToggleClient)
            ToggleClient();
        break;
    default:
        if (id >= 10003 && id <= 10008 && Picker)
            Picker(id);
        break;
    }
    return true;
}

bool TIdleDetection::IsIdleStopActive(const SettingsStore &s)
{
    // A break kind counts only when both its own box and its idle box are set; one such kind is
    // enough.
    return (s.boolValue(QStringLiteral("cbxMikropause")) &&
            s.boolValue(QStringLiteral("cbxMikropauseUntaetig"))) ||
           (s.boolValue(QStringLiteral("cbxRuhepause")) &&
            s.boolValue(QStringLiteral("cbxRuhepauseUntaetig")));
}

bool TIdleDetection::UsesIdleTimeDetection(const SettingsStore &s)
{
    return s.boolValue(QStringLiteral("rbtnMikropauseIdleTime")) ||
           s.boolValue(QStringLiteral("rbtnRuhepauseIdleTime"));
}

bool TIdleDetection::UsesHookDetection(const SettingsStore &s)
{
    return s.boolValue(QStringLiteral("rbtnMikropauseHook")) ||
           s.boolValue(QStringLiteral("rbtnRuhepauseHook"));
}

void TIdleDetection::DisableIdleStop(SettingsStore &s)
{
    s.setBool(QStringLiteral("cbxMikropauseUntaetig"), false);
    s.setBool(QStringLiteral("cbxRuhepauseUntaetig"), false);
}

void TIdleDetection::Apply(int stage, SettingsStore *store)
{
    if (stage < 7)
        return;
    if (!store || !IsIdleStopActive(*store))
        return RemoveIdleHook();
    // Detection by idle time wins when the two break kinds are set differently, so the hook flag
    // is cleared first.
    if (UsesIdleTimeDetection(*store)) {
        if (HookIdleActive)
            RemoveIdleHook();
        // This tests whether a value came back, not its size: an idle time of 0 ms counts as
        // available.
        if (!IdleMs || !IdleMs()) {
            if (Unavailable)
                Unavailable();
        }
    } else if (UsesHookDetection(*store)) {
        InstallIdleHook();
    }
}

std::optional<TIdleDetection::IdleReport> TIdleDetection::Poll(const SettingsStore &store) const
{
    if (!IsIdleStopActive(store) || !IdleMs)
        return std::nullopt;
    const std::optional<qint64> ms = IdleMs();
    if (!ms)
        return std::nullopt;
    // 999 ms still reports the user as active, 1000 ms no longer does.
    return IdleReport{*ms < 1000, *ms};
}

void TIdleDetection::InstallIdleHook()
{
    // An installed hook is not probed again, so repeated Apply calls do not repeat the notice.
    if (HookIdleActive)
        return;
    HookIdleActive = true;
    if (!IdleMs || !IdleMs()) {
        // The flag is taken back before the callback runs, so Unavailable already finds the hook
        // off.
        RemoveIdleHook();
        if (Unavailable)
            Unavailable();
    }
}

void TIdleDetection::RemoveIdleHook()
{
    HookIdleActive = false;
    UserActive = false;
}
