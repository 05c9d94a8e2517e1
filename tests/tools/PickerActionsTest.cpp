/*
 * Checks what happens after a picker closes: the chosen row is turned into queued commands, a
 * started program, typed keys, clipboard text or a return of the focus. The fixture replaces each
 * of these outlets with a log, and the rows come from in-memory lists. Typing runs asynchronously,
 * so key results are read only after playback has ended. The history tests use the application's
 * clipboard and check which copies become rows and when the list is saved.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include "FakeUserLists.h"
#include "KeyRecorder.h"
#include "foundation/ProgramState.h"
#include "tests/common/WaitUntil.h"
#include "tools/ClipboardHistory.h"
#include "tools/PickerActions.h"
#include "tools/TextOutput.h"

namespace
{

TUserListRow row(const char *name, const char *content, const char *parameter = "", const char *extra = "",
                 int icon = 0)
{
    TUserListRow r;
    r.Name = QString::fromUtf8(name);
    r.Content = QString::fromUtf8(content);
    r.Parameter = QString::fromUtf8(parameter);
    r.Extra = QString::fromUtf8(extra);
    r.Icon = icon;
    return r;
}

// Picker actions on fake lists, a recording keyboard and a log of what else they do.
struct Actions {
    TFakeUserLists lists;
    // These and the lock are declared before out, so they are destroyed after it; the recorders
    // made for playback write to keys under that lock.
    QStringList log, keys;
    QMutex lock;
    TTextOutput out;
    TPickerActions a;
    // The commands of each Queue call with its flag for the front of the queue.
    QList<QPair<QStringList, bool>> queued;

    Actions()
    {
        // Every keyboard requested is a new recorder, but all of them append to the same keys
        // list.
        out.Keyboard = [this] { return std::make_unique<TKeyRecorder>(keys, &lock); };
        a.Output = &out;
        a.Queue = [this](const QStringList &c, bool front) { queued.append({c, front}); };
        a.AskQueries = [this](const QString &n, const QString &t, quintptr w) {
            log << QStringLiteral("ask %1 %2 %3").arg(n, t).arg(w);
        };
        a.ActivateWindow = [this](quintptr w) { log << QStringLiteral("back %1").arg(w); };
        a.Start = [this](const QString &f, const QStringList &args) {
            log << QStringLiteral("start %1 [%2]").arg(f, args.join(u'|'));
        };
        // Only the stored form "SCRAMBLED" gives a password, so a typed "pw1" proves that the
        // value went through this callback.
        a.RevealPassword = [](const QString &stored) {
            return stored == QLatin1String("SCRAMBLED") ? QStringLiteral("pw1") : QString();
        };
        a.SetClipboardText = [this](const QString &t) { log << QStringLiteral("clipboard %1").arg(t); };
    }
    // Waits up to 20 seconds for playback to end and then joins the recorded events. A timeout is
    // not reported here; the caller's comparison would then see incomplete keys.
    QString typed()
    {
        waitUntil([this] { return !out.PlaybackRunning(); }, 20000);
        QMutexLocker l(&lock);
        return keys.join(u'|');
    }
};

TEST(PickerActions, RunMacroQueuesCommandsOrAsksFirst)
{
    Actions t;
    // Quotes keep "TEXT:Hi there" in one command and are dropped, while the %%VAR(a=1)%% part
    // stays attached to its command and is not expanded yet.
    t.a.RunMacro(QStringLiteral("m"), QStringLiteral("SPEAK=\"TEXT:Hi there\" MACRO=x%%VAR(a=1)%% WAIT=1"),
                 false);
    t.a.RunMacro(QStringLiteral("m"), QStringLiteral("A=1 B=2"), true);
    ASSERT_EQ(t.queued.size(), 2);
    EXPECT_EQ(t.queued[0].first, QStringList({"SPEAK=TEXT:Hi there", "MACRO=x%%VAR(a=1)%%", "WAIT=1"}));
    EXPECT_FALSE(t.queued[0].second);
    EXPECT_TRUE(t.queued[1].second);

    // A macro with a query asks, towards the macro starter's target, which is used up.
    t.a.MacroTargetWindow = 77;
    t.a.RunMacro(QStringLiteral("ask"), QStringLiteral("X=#ASK{q}#"), false);
    t.a.RunMacro(QStringLiteral("ask"), QStringLiteral("X=#ASK{q}#"), false);
    EXPECT_EQ(t.log, QStringList({"ask ask X=#ASK{q}# 77", "ask ask X=#ASK{q}# 0"}));
    EXPECT_EQ(t.queued.size(), 2);

    // Nothing while the program ends.
    Terminating = true;
    t.a.RunMacro(QStringLiteral("m"), QStringLiteral("A=1"), false);
    // Terminating is global, so leaving it set would stop the tests that follow from queueing
    // anything.
    Terminating = false;
    EXPECT_EQ(t.queued.size(), 2);
}

TEST(PickerActions, ChoicesStartRunOrGiveTheFocusBack)
{
    Actions t;
    // The path is trimmed before the start, and the quoted parameter stays one argument: "my
    // file.txt" and -n make two.
    t.lists.rows[TUserLists::Programs] = {row("Editor", " /usr/bin/editor ", "\"my file.txt\" -n")};
    t.lists.rows[TUserLists::Macros] = {row("Greet", "SPEAK=Hi")};
    // The arguments are the picker's result, the window that had the focus, and the row. Result 1
    // confirms and 2 cancels; a cancelled program choice logs nothing, not even a return of the
    // focus.
    t.a.ProgramStarterSelected(1, 5, 0, true);
    t.a.ProgramStarterSelected(2, 5, 0, true); // cancelled
    t.a.ProgramStarterSelected(1, 5, 3, true); // no such row
    EXPECT_EQ(t.log, QStringList({"start /usr/bin/editor [my file.txt|-n]"}));
    t.log.clear();

    t.a.MacroStarterSelected(1, 9, 0, QStringLiteral("Greet"), true);
    // This macro asks no query, so the target is not used up and remains 9.
    EXPECT_EQ(t.a.MacroTargetWindow, 9u);
    ASSERT_EQ(t.queued.size(), 1);
    EXPECT_EQ(t.queued[0].first, QStringList({"SPEAK=Hi"}));

    // Text and clipboard pickers without a choice give the focus back.
    t.a.TextStarterSelected(2, 4, 0, true);
    // This choice and the next are confirmed, but their lists are empty, so row 0 does not exist
    // and the focus goes back to window 4. A null entry does the same for the recent files.
    t.a.ClipSelected(1, 4, 0, false);
    t.a.PasswortStarterSelected(1, 4, 0, true, 1);
    t.a.RecentSelected(1, 4, nullptr);
    EXPECT_EQ(t.log, QStringList({"back 4", "back 4", "back 4", "back 4"}));
}

TEST(PickerActions, TextBlocksAndStoredSecretsAreTyped)
{
    Actions t;
    // The second block pulls in the first by name and ends with a key token, so playback has three
    // parts: the text before the reference, the text of sig, and Enter as key 13 down and up.
    t.lists.rows[TUserLists::TextBlocks] = {row("sig", "-- Ann"), row("hello", "Hi #BLOCK{sig}#<FK_ENTER>")};
    t.a.TextStarterSelected(1, 0, 1, true);
    EXPECT_EQ(t.typed(), QStringLiteral("text Hi |text -- Ann|down 13|up 13"));

    // Clearing without the lock relies on typed() having waited for playback to end.
    t.keys.clear();
    // Insert mode 1 types: the password, 30 ms later its key.
    t.lists.rows[TUserLists::Passwords] = {row("Mail", "ann", "SPEAK=x", "SCRAMBLED", 1)};
    // Types the password revealed from Extra; the call with 4 further down types the Content,
    // "ann".
    t.a.PasswortStarterSelected(5, 0, 0, true, 2);
    // The password starts after a delay, so typed() alone could find no playback running yet and
    // return nothing. Waiting for the first recorded key closes that gap.
    waitUntil(
        [&] {
            QMutexLocker l(&t.lock);
            return !t.keys.isEmpty();
        },
        20000);
    EXPECT_EQ(t.typed(), QStringLiteral("text pw1"));
    t.keys.clear();
    t.a.PasswortStarterSelected(4, 0, 0, true, 1);
    EXPECT_EQ(t.typed(), QStringLiteral("text ann"));
    // Mode 0 runs the entry's macro at the front of the queue.
    t.a.PasswortStarterSelected(6, 0, 0, true, 0);
    ASSERT_EQ(t.queued.size(), 1);
    EXPECT_EQ(t.queued[0], qMakePair(QStringList({"SPEAK=x"}), true));
}

TEST(PickerActions, RecentEntriesOpenAndCopy)
{
    Actions t;
    TFileInformation f;
    f.LinkPath = QStringLiteral("file:///tmp/a%20b.txt");
    f.Target = QStringLiteral("/tmp/a b.txt");
    f.Program = QStringLiteral("gedit");
    // Results 4, 5 and 6 open the target, its folder, and the program with the target as one
    // argument, although the path contains a blank.
    t.a.RecentSelected(4, 0, &f);
    t.a.RecentSelected(5, 0, &f);
    t.a.RecentSelected(6, 0, &f);
    // The special keys 1, 2 and 3 copy the link path, target and program unchanged, so the link
    // keeps its %20.
    for (int action : {1, 2, 3})
        t.a.RecentSpecialKey(action, f);
    EXPECT_EQ(t.log,
              QStringList({"start /tmp/a b.txt []", "start /tmp []", "start gedit [/tmp/a b.txt]",
                           "clipboard file:///tmp/a%20b.txt", "clipboard /tmp/a b.txt", "clipboard gedit"}));
}

TEST(ClipboardHistory, CopiedTextsBecomeNamedRowsNewestFirst)
{
    // Each kind of line break becomes one ¶, with \r\n counting once; a tab becomes a blank and
    // outer white space goes. The last text has 55 characters and is cut to 50.
    const struct {
        const char *text, *name;
    } names[] = {{"  one\r\ntwo\nthree\rfour  ", "one¶two¶three¶four"},
                 {"a\tb", "a b"},
                 {"\r\n x \r\n", "x"},
                 {"0123456789012345678901234567890123456789012345678901234",
                  "01234567890123456789012345678901234567890123456789"}};
    for (const auto &c : names)
        EXPECT_EQ(ClipboardHistoryName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;

    // Registers itself as the user's lists, which is how the history reaches these rows without
    // being handed them.
    TFakeUserLists lists;
    TClipboardHistory history;
    int changes = 0;
    history.OnChanged = [&] { ++changes; };
    history.SetActive(true);
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Eleven copies push "text 1" out of the ten rows. Copying "text 5" again then moves its row
    // up without dropping another.
    for (int i = 1; i <= 11; ++i)
        clipboard->setText(QStringLiteral("text %1").arg(i));
    clipboard->setText(QStringLiteral("text 5")); // again: moves to the top
    // A secret leaves no row.
    auto *secret = new QMimeData;
    secret->setText(QStringLiteral("hunter2"));
    secret->setData(QLatin1String(SecretMarkType), SecretMarkValue);
    // The clipboard takes ownership of the data, so the test does not delete it.
    clipboard->setMimeData(secret);
    // Change signals may arrive through the event loop, hence the wait. Eleven texts and one
    // repeat make 12; the exact check below shows that the secret added none.
    ASSERT_TRUE(waitUntil([&] { return changes >= 12; }, 10000));
    const QList<TUserListRow> rows = lists.rows.value(TUserLists::Clipboard);
    QStringList contents;
    for (const TUserListRow &r : rows)
        contents << r.Content;
    EXPECT_EQ(contents, QStringList({"text 5", "text 11", "text 10", "text 9", "text 8", "text 7", "text 6",
                                     "text 4", "text 3", "text 2"}));
    EXPECT_EQ(changes, 12);
    EXPECT_TRUE(history.LastText().isEmpty()); // the secret is not shown either
    // Switching off saves once and stops watching, so the next copied text leaves "text 5" on top.
    history.SetActive(false);
    EXPECT_EQ(lists.saves.value(TUserLists::Clipboard), 1);
    clipboard->setText(QStringLiteral("after"));
    EXPECT_EQ(lists.rows.value(TUserLists::Clipboard).first().Content, QStringLiteral("text 5"));
}

TEST(ClipboardHistory, DeletingARowSavesTheHistory)
{
    Actions t;
    t.lists.rows[TUserLists::Clipboard] = {row("a", "a"), row("b", "b")};
    // Refused because the first argument is not 0; the next call fails because row 5 does not
    // exist. Neither may save, so the count at the end is 1.
    EXPECT_FALSE(t.a.DeleteClipboardItem(1, 0));
    EXPECT_FALSE(t.a.DeleteClipboardItem(0, 5));
    EXPECT_TRUE(t.a.DeleteClipboardItem(0, 0));
    EXPECT_EQ(t.lists.rows[TUserLists::Clipboard].size(), 1);
    EXPECT_EQ(t.lists.saves.value(TUserLists::Clipboard), 1);
}

} // namespace
