/*
 * Checks how the hotkey service turns changes in a settings store into calls on its owner. A test
 * sets a box or a combination in the store, the service answers through the callbacks, and these
 * write one line per call into a log. Taking the log also empties it, so an expectation covers
 * just what has happened since the last take, in order. Hotkey ids are 10000 plus the number of
 * the box.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "settings/HotKeyCode.h"
#include "settings/HotkeyService.h"
#include "settings/SettingsStore.h"

namespace
{

using namespace HotKeyCode;

// A service whose callbacks write down what they are asked, one line each.
struct Service {
    // Has to stand before hotkeys: members are built in the order of declaration, and the service
    // is constructed from the store.
    SettingsStore store{EncodeDate(2026, 12, 14)};
    THotkeyService hotkeys{store};
    QStringList log;
    QList<int> taken; // ids another program holds
    bool recentFolderThere = true;

    Service()
    {
        // The attempt is logged before the answer is given, so a refused registration leaves a
        // line too.
        hotkeys.Register = [this](int id, int code) {
            log << QStringLiteral("register %1 %2").arg(id).arg(code);
            return !taken.contains(id);
        };
        hotkeys.Unregister = [this](int id) { log << QStringLiteral("unregister %1").arg(id); };
        hotkeys.ClipboardHistory = [this](bool on) { log << QStringLiteral("clipboard %1").arg(on); };
        // Just switching on can fail; switching off reports success even when the folder is
        // missing.
        hotkeys.RecentWatch = [this](bool on) {
            log << QStringLiteral("recent %1").arg(on);
            return !on || recentFolderThere;
        };
        hotkeys.DiscardPicker = [this](int n) { log << QStringLiteral("discard %1").arg(n); };
        hotkeys.SetEditEnabled = [this](int n, bool e) { log << QStringLiteral("edit %1 %2").arg(n).arg(e); };
    }
    QStringList take()
    {
        QStringList out;
        out.swap(log);
        return out;
    }
};

TEST(HotkeyService, BoxesRegisterAndGiveUpTheirHotkeyWithTheirServices)
{
    const int ctrlAltV = 'V' | Ctrl | Alt, ctrlAltL = 'L' | Ctrl | Alt;
    Service s;
    s.store.setInt(QStringLiteral("HotKey6"), ctrlAltV); // box off: only the stored value changes
    EXPECT_TRUE(s.take().isEmpty());
    s.store.setBool(QStringLiteral("cbxHotkey6"), true);
    // The lists are compared in order: the hotkey is claimed first, then the service behind it
    // starts, and last the edit of the combination is locked while the box is on.
    EXPECT_EQ(s.take(),
              QStringList({QStringLiteral("register 10006 %1").arg(ctrlAltV), "clipboard 1", "edit 6 0"}));
    EXPECT_TRUE(s.hotkeys.IsRegistered(6));
    s.store.setBool(QStringLiteral("cbxHotkey6"), false);
    EXPECT_EQ(s.take(), QStringList({"unregister 10006", "clipboard 0", "discard 6", "edit 6 1"}));

    s.store.setInt(QStringLiteral("HotKey8"), ctrlAltL);
    s.store.setBool(QStringLiteral("cbxHotkey8"), true);
    EXPECT_EQ(s.take(),
              QStringList({QStringLiteral("register 10008 %1").arg(ctrlAltL), "recent 1", "edit 8 0"}));
    // A combination loaded while the box is on takes effect under the same id at once.
    s.store.setInt(QStringLiteral("HotKey8"), ctrlAltV);
    EXPECT_EQ(s.take(), QStringList({"unregister 10008", QStringLiteral("register 10008 %1").arg(ctrlAltV)}));
    // Stopping everything gives up the hotkey and the watch but sends no "edit" line, unlike
    // switching the box off.
    s.hotkeys.StopAll();
    EXPECT_EQ(s.take(), QStringList({"unregister 10008", "recent 0"}));
}

TEST(HotkeyService, ATakenCombinationIsNotShownAsWorking)
{
    Service s;
    s.taken << 10003;
    s.store.setBool(QStringLiteral("cbxHotkey3"), true);
    EXPECT_FALSE(s.hotkeys.IsRegistered(3));
    // Nothing to give up when it goes off again.
    s.take();
    s.store.setBool(QStringLiteral("cbxHotkey3"), false);
    EXPECT_FALSE(s.take().contains(QStringLiteral("unregister 10003")));
}

TEST(HotkeyService, AMissingRecentFolderSwitchesTheBoxOffAgain)
{
    Service s;
    s.recentFolderThere = false;
    s.store.setBool(QStringLiteral("cbxHotkey8"), true);
    EXPECT_FALSE(s.store.boolValue(QStringLiteral("cbxHotkey8")));
    EXPECT_FALSE(s.hotkeys.IsRegistered(8));
    const QStringList log = s.take();
    // The hotkey had been registered before the watch failed, so it is withdrawn again, and
    // unlocking the edit comes last.
    EXPECT_EQ(log.last(), QStringLiteral("edit 8 1")) << log.join(u',').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("unregister 10008")));
}

TEST(HotkeyService, AnEditedCombinationGetsItsModifiersAndIsRegisteredAgain)
{
    Service s;
    const int ctrlShiftK = 'K' | Ctrl | Shift;
    const struct {
        // A combination with Ctrl is kept as typed. Without Ctrl the other modifiers are replaced
        // by Ctrl+Alt, so Shift+K becomes Ctrl+Alt+K and loses its Shift.
        int typed, kept;
    } cases[] = {{'K', 'K' | Ctrl | Alt},
                 {'K' | Shift, 'K' | Ctrl | Alt},
                 {'K' | Alt, 'K' | Ctrl | Alt},
                 {ctrlShiftK, ctrlShiftK},
                 {'K' | Ctrl, 'K' | Ctrl}};
    for (const auto &c : cases)
        EXPECT_EQ(AsGlobalHotkey(c.typed), c.kept) << c.typed;

    s.store.setBool(QStringLiteral("cbxHotkey4"), true);
    s.take();
    // From here until HotKeyExit the service ignores changes of this combination; leaving then
    // corrects the stored value and registers once, with the corrected code.
    s.hotkeys.HotKeyEnter(4);
    s.store.setInt(QStringLiteral("HotKey4"), 'K' | Shift);
    EXPECT_TRUE(s.take().isEmpty()); // not while typing
    s.hotkeys.HotKeyExit(4);
    EXPECT_EQ(s.store.intValue(QStringLiteral("HotKey4")), 'K' | Ctrl | Alt);
    EXPECT_EQ(s.take(),
              QStringList({"unregister 10004", QStringLiteral("register 10004 %1").arg('K' | Ctrl | Alt)}));

    unsigned mods = 0, vk = 0;
    ShortCutToModifiers(ctrlShiftK, mods, vk);
    EXPECT_EQ(mods, 6u);
    EXPECT_EQ(vk, unsigned('K'));
}

} // namespace
