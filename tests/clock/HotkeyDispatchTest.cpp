/*
 * Runs hotkey dispatch, idle detection, the recent-files watch and the hotkey edits with lambdas
 * and a fake picker standing in for the desktop. A hotkey id passes from THotkeyDispatch through
 * its Picker callback into TPickerHub, which asks for a picker and shows it; each station writes
 * to one shared log, so the tests can compare order as well as content. The idle tests feed
 * made-up idle times and settings into TIdleDetection and read back its flags and reports. The
 * last two tests work on TClockDesktopTools itself, one with a temporary data folder and one with
 * a real options window.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "clock/DesktopTools.h"
#include "clock/HotkeyDispatch.h"
#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/Texts.h"
#include "settings/HotKeyCode.h"
#include "settings/HotkeyService.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"
#include "tests/common/CollectedMessages.h"
#include "tools/PickerHub.h"

namespace
{

// A picker that only says what happens to it.
class FakePicker : public TPicker
{
public:
    // The log is kept by reference, so it has to outlive the picker. The kind serves only to tell
    // the pickers apart in the log.
    FakePicker(QStringList &log, int kind) : m_log(log), m_kind(kind) {}
    bool IsVisible() const override { return false; }
    bool IsFullMode() const override { return m_full; }
    // The mode is remembered so that Show can report it: " full" appears in the log only if the
    // hub set full mode before showing the picker.
    void SetFullMode(bool full) override { m_full = full; }
    void ToggleFullMode() override { m_full = !m_full; }
    bool ShouldShow() const override { return true; }
    void Show() override { m_log << QStringLiteral("show %1%2").arg(m_kind).arg(m_full ? " full" : ""); }
    void SelectNext() override {}
    void ClickOK() override {}
    void ClickCancel() override {}

private:
    QStringList &m_log;
    int m_kind;
    bool m_full = false;
};

TEST(HotkeyDispatch, EachHotkeyRunsItsActionAndStopsThePlaybackFirstWhereItTypes)
{
    QStringList log;
    bool pasting = false;
    // Declared after the log the pickers write to, so they are destroyed before it. The position
    // in the vector is the kind, which is how the hub's callback finds its picker.
    std::vector<std::unique_ptr<FakePicker>> pickers;
    for (int k = 0; k < TPickerHub::KindCount; ++k)
        pickers.push_back(std::make_unique<FakePicker>(log, k));
    TPickerHub hub;
    // The hub gets a bare pointer; the vector keeps ownership.
    hub.Picker = [&](TPickerHub::Kind k, bool) { return pickers[k].get(); };
    hub.StopPlayback = [&] { log << QStringLiteral("stop"); };
    // Captured by reference, so setting pasting further down changes the hub's answer without
    // wiring it again.
    hub.ClipboardPasteBusy = [&] { return pasting; };
    THotkeyDispatch d;
    d.NextDisplayMode = [&] { log << QStringLiteral("display"); };
    d.ToggleClient = [&] { log << QStringLiteral("client"); };
    d.Picker = [&](int id) { hub.HotkeyPressed(id); };

    const struct {
        int id;
        // The lists are compared in order, so "stop" has to come before "show". For the picker
        // hotkeys the kind is the id less 10002: 10005 stops the playback and then shows kind 3 in
        // full mode.
        QStringList does;
    } cases[] = {
        {10001, {"display"}},
        {10002, {"client"}},
        {10003, {"show 1 full"}},
        {10004, {"show 2 full"}},
        {10005, {"stop", "show 3 full"}},
        {10006, {"show 4 full"}},
        {10007, {"stop", "show 5 full"}},
        {10008, {"stop", "show 6 full"}},
        {10009, {}}, // consumed without an action
    };
    for (const auto &c : cases) {
        log.clear();
        // True means the key was consumed, which also holds for 10009, whose log stays empty.
        EXPECT_TRUE(d.Hotkey(c.id));
        EXPECT_EQ(log, c.does) << c.id;
    }
    // While a paste goes through the clipboard, the clipboard, password and recent pickers stay shut.
    pasting = true;
    // Only the missing "show" is checked, so a "stop" in the log would not fail these three.
    for (int id : {10006, 10007, 10008}) {
        log.clear();
        d.Hotkey(id);
        EXPECT_FALSE(log.join(u',').contains(QLatin1String("show"))) << id;
    }
}

TEST(IdleDetection, TheMethodFollowsTheBreakPagesAndAMissingIdleTimeIsReported)
{
    // The first four values after the name are the input, the last two the expected result. The
    // row "hook, unknown" asks for the hook at stage 7 without an idle time, so the hook stays off
    // and the lack is reported.
    struct Case {
        const char *name;
        bool stopActive, byHook, idleKnown;
        int stage;
        bool hookAfter, unavailable;
    } const cases[] = {
        {"before the clock runs", true, true, true, 6, false, false},
        {"no idle stop", false, true, true, 7, false, false},
        {"last input, known", true, false, true, 7, false, false},
        {"last input, unknown", true, false, false, 7, false, true},
        {"hook, known", true, true, true, 7, true, false},
        {"hook, unknown", true, true, false, 7, false, true},
    };
    // Each case gets its own store, because the Unavailable callback changes the settings and
    // would otherwise spoil the rows after it.
    for (const Case &c : cases) {
        SettingsStore store(EncodeDate(2026, 12, 14));
        store.setBool(QStringLiteral("cbxMikropause"), true);
        store.setBool(QStringLiteral("cbxMikropauseUntaetig"), c.stopActive);
        // The two buttons of a page are set as opposites, and both pages alike, so a case chooses
        // exactly one method.
        store.setBool(QStringLiteral("rbtnMikropauseIdleTime"), !c.byHook);
        store.setBool(QStringLiteral("rbtnMikropauseHook"), c.byHook);
        store.setBool(QStringLiteral("rbtnRuhepauseIdleTime"), !c.byHook);
        store.setBool(QStringLiteral("rbtnRuhepauseHook"), c.byHook);
        TIdleDetection idle;
        bool unavailable = false;
        idle.IdleMs = [&]() -> std::optional<qint64> {
            return c.idleKnown ? std::optional<qint64>(5) : std::nullopt;
        };
        // The callback itself switches the idle stop off in this case's store; the check after
        // Apply reads the result there.
        idle.Unavailable = [&] {
            unavailable = true;
            TIdleDetection::DisableIdleStop(store);
        };
        idle.Apply(c.stage, &store);
        EXPECT_EQ(idle.HookIdleActive, c.hookAfter) << c.name;
        EXPECT_EQ(unavailable, c.unavailable) << c.name;
        if (c.unavailable)
            EXPECT_FALSE(TIdleDetection::IsIdleStopActive(store)) << c.name;
    }
    // A hook that is on goes when the idle stop goes.
    TIdleDetection idle;
    // Both flags start as true, so the test sees Apply clear them when it is given no settings at
    // all.
    idle.HookIdleActive = idle.UserActive = true;
    idle.Apply(7, nullptr);
    EXPECT_FALSE(idle.HookIdleActive);
    EXPECT_FALSE(idle.UserActive);
}

TEST(IdleDetection, TheBreakRemindersHearTheIdleTimeOnlyWhileAnIdleStopIsOn)
{
    SettingsStore store(EncodeDate(2026, 12, 14));
    std::optional<qint64> session = 250;
    TIdleDetection idle;
    // Reads the variable at the time of the call, so each row sets its own idle time just before
    // Poll.
    idle.IdleMs = [&] { return session; };
    struct Row {
        bool stop;
        std::optional<qint64> sessionMs;
        bool reported, active;
        // Compared only in rows that expect a report. The limit lies between 999 ms, still active,
        // and 1000 ms, idle.
        qint64 ms;
    } const rows[] = {
        {false, 250, false, true, 0}, // no idle stop: the session is not asked
        {true, 250, true, true, 250}, // input within the last second: active
        {true, 999, true, true, 999},         {true, 1000, true, false, 1000}, // a second without input: idle
        {true, 95000, true, false, 95000},    // and the idle time counts as the pause taken
        {true, std::nullopt, false, true, 0}, // the session tells nothing
    };
    for (const Row &r : rows) {
        store.setBool(QStringLiteral("cbxRuhepause"), true);
        store.setBool(QStringLiteral("cbxRuhepauseUntaetig"), r.stop);
        session = r.sessionMs;
        const auto report = idle.Poll(store);
        // A mismatch ends the test here, so the block below reads the row's idle time only where
        // the row has one.
        ASSERT_EQ(report.has_value(), r.reported) << r.sessionMs.value_or(-1);
        if (report) {
            EXPECT_EQ(report->userActive, r.active) << *r.sessionMs;
            EXPECT_EQ(report->idleMs, r.ms);
        }
    }
}

// The recent-files picker's watch: a folder the desktop has not made yet is named, and the
// watch starts once the folder is there.
TEST(RecentWatch, AMissingFolderIsNamedAndTheWatchStartsOnceItIsThere)
{
    QTemporaryDir dir;
    // A null array means the variable was not set, which differs from set but empty; the end of
    // the test uses this to unset it or put the old value back.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("share"))));
    {
        // The inner block destroys the tools before the environment is restored and the temporary
        // folder removed.
        TClockDesktopTools tools;
        CollectedMessages messages;
        EXPECT_FALSE(tools.StartRecentWatch());
        EXPECT_FALSE(tools.RecentWatchRunning());
        EXPECT_EQ(messages.shown, QStringList({Format(text(97), {dir.filePath(QStringLiteral("share"))})}));

        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("share"))));
        EXPECT_TRUE(tools.StartRecentWatch());
        EXPECT_TRUE(tools.RecentWatchRunning());
        // Still one message: the successful start adds none to the first refusal.
        EXPECT_EQ(messages.shown.size(), 1);
        tools.StopRecentWatch();
    }
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

// The options window's hotkey edits as the desktop tools watch them: leaving an edit gives its
// combination the modifiers a global hotkey needs, and a hotkey that is switched on cannot be
// edited until it is switched off again.
TEST(HotkeyEdits, LeavingAnEditFixesItsKeysAndASwitchedOnHotkeyIsLocked)
{
    OptionsWindow options;
    TClockDesktopTools tools;
    tools.ConnectOptions(&options);
    options.BuildPages(); // the edits are watched from the moment they are made
    ASSERT_TRUE(tools.Hotkeys());
    QStringList registered;
    // Records each registration as "id code" and reports success, so the test does not depend on
    // the desktop granting the key.
    tools.Hotkeys()->Register = [&](int id, int code) {
        registered << QStringLiteral("%1 %2").arg(id).arg(code);
        return true;
    };
    tools.Hotkeys()->Unregister = [](int) {};
    SettingsStore &s = options.Settings();
    const struct {
        // Shift+K is not enough for a global hotkey and becomes Ctrl+Alt+K, losing the Shift;
        // Ctrl+W already suffices and stays.
        int n, typed, kept;
    } cases[] = {
        {4, 'K' | HotKeyCode::Shift, 'K' | HotKeyCode::Ctrl | HotKeyCode::Alt},
        {1, 'W' | HotKeyCode::Ctrl, 'W' | HotKeyCode::Ctrl},
    };
    for (const auto &c : cases) {
        auto *edit = options.findChild<QWidget *>(QStringLiteral("HotKey%1").arg(c.n));
        ASSERT_TRUE(edit) << c.n;
        // The focus reaches the edit's line, not the edit itself.
        QWidget *line = edit->focusProxy() ? edit->focusProxy() : edit;
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        QCoreApplication::sendEvent(line, &in);
        // Written between the two focus events, as typing would do it; the correction is expected
        // only once the focus has left.
        s.setInt(QStringLiteral("HotKey%1").arg(c.n), c.typed);
        QCoreApplication::sendEvent(line, &out);
        EXPECT_EQ(s.intValue(QStringLiteral("HotKey%1").arg(c.n)), c.kept) << c.n;

        EXPECT_TRUE(edit->isEnabled()) << c.n;
        registered.clear();
        s.setBool(QStringLiteral("cbxHotkey%1").arg(c.n), true);
        EXPECT_FALSE(edit->isEnabled()) << c.n;
        // Exactly one registration, with the corrected code and not the typed one: edit 4
        // registers id 10004 with Ctrl+Alt+K.
        EXPECT_EQ(registered, QStringList{QStringLiteral("%1 %2").arg(10000 + c.n).arg(c.kept)}) << c.n;
        s.setBool(QStringLiteral("cbxHotkey%1").arg(c.n), false);
        EXPECT_TRUE(edit->isEnabled()) << c.n;
    }
    // The Register lambda refers to the list declared after the tools, which is destroyed before
    // them, so the tools are stopped while it still exists.
    tools.Stop();
}

} // namespace
