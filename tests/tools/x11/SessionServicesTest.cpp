// The session services the options switch on, against a real X server: global hotkeys
// pressed by another client (xdotool), the session's idle time, and the clipboard history
// fed by other programs (xclip and a Qt program).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include "../FakeUserLists.h"
#include "platform/GlobalHotkeys.h"
#include "platform/IdleTime.h"
#include "tests/common/WaitUntil.h"
#include "tools/ClipboardHistory.h"

namespace
{

bool xdotool(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(GrabTable, HotkeysFireFromAnotherClientWithAndWithoutLocks)
{
    platform::x11::GlobalHotkeys keys;
    ASSERT_EQ(keys.registerHotkey(10003, 'S', false, true, true), platform::x11::GlobalHotkeys::Registered);
    ASSERT_EQ(keys.registerHotkey(10004, 'K', false, true, true), platform::x11::GlobalHotkeys::Registered);
    ASSERT_EQ(keys.registerHotkey(10005, 'T', true, true, false), platform::x11::GlobalHotkeys::Registered);
    QList<int> got;
    QObject::connect(&keys, &platform::x11::GlobalHotkeys::activated, [&got](int id) { got << id; });
    const struct {
        const char *lock; // toggled before and after the press
        const char *keys;
        int fires; // 0: nothing
    } rows[] = {
        {"", "ctrl+alt+s", 10003},   {"Num_Lock", "ctrl+alt+s", 10003}, {"Caps_Lock", "ctrl+alt+s", 10003},
        {"", "ctrl+k", 0},           {"", "ctrl+alt+k", 10004},         {"Num_Lock", "ctrl+shift+t", 10005},
        {"", "ctrl+alt+shift+s", 0},
    };
    for (const auto &r : rows) {
        got.clear();
        if (*r.lock) {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QLatin1String(r.lock)}));
        }
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QLatin1String(r.keys)}));
        if (r.fires) {
            EXPECT_TRUE(waitUntil([&] { return !got.isEmpty(); }, 5000)) << r.keys;
        } else {
            pump(300);
        }
        if (*r.lock) {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QLatin1String(r.lock)}));
        }
        // (By size and item: Qt's list comparison trips the sanitizer on an emptied list.)
        EXPECT_EQ(got.size(), r.fires ? 1 : 0) << r.lock << " " << r.keys;
        if (r.fires && !got.isEmpty()) {
            EXPECT_EQ(got.first(), r.fires) << r.lock << " " << r.keys;
        }
    }
}

TEST(IdleTime, GrowsAndAKeyPressResetsIt)
{
    const std::optional<qint64> first = platform::sessionIdleMs();
    ASSERT_TRUE(first.has_value());
    std::optional<qint64> later;
    ASSERT_TRUE(
        waitUntil([&] { return (later = platform::sessionIdleMs()) && *later >= *first + 300; }, 10000));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("shift")}));
    std::optional<qint64> after;
    EXPECT_TRUE(waitUntil([&] { return (after = platform::sessionIdleMs()) && *after < *later; }, 5000));
}

// Another program owns the clipboard with a text until it is ended (or another owner comes).
struct Owner {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Owner()
    {
        process->kill();
        process->waitForFinished(5000);
    }
};

std::unique_ptr<Owner> xclip(const QString &text)
{
    auto o = std::make_unique<Owner>();
    o->process->start(QStringLiteral("xclip"), {"-selection", "clipboard", "-quiet"});
    o->process->waitForStarted(5000);
    o->process->write(text.toUtf8());
    o->process->closeWriteChannel();
    return o;
}

std::unique_ptr<Owner> qtOwner(const QString &text, bool secret)
{
    auto o = std::make_unique<Owner>();
    QStringList args{QStringLiteral("--clipboard"), text};
    if (secret)
        args << QStringLiteral("secret");
    o->process->start(QStringLiteral(KEY_TARGET), args);
    o->process->waitForStarted(5000);
    return o;
}

QStringList contents(const TFakeUserLists &lists)
{
    QStringList out;
    for (const TUserListRow &r : lists.rows.value(TUserLists::Clipboard))
        out << r.Content;
    return out;
}

TEST(ClipboardHistory, TextsOfOtherProgramsBecomeRowsSecretsDoNot)
{
    TFakeUserLists lists;
    TClipboardHistory history;
    history.SetActive(true);
    std::unique_ptr<Owner> owner;
    // Waits until the copied text heads the history (the X server may report an owner
    // change more than once, so changes are not counted).
    auto copy = [&](std::unique_ptr<Owner> next, const QString &text) {
        owner = std::move(next);
        return waitUntil([&] { return !contents(lists).isEmpty() && contents(lists).first() == text; },
                         10000);
    };
    for (int i = 1; i <= 11; ++i)
        ASSERT_TRUE(copy(xclip(QStringLiteral("text %1").arg(i)), QStringLiteral("text %1").arg(i))) << i;
    EXPECT_EQ(lists.rows.value(TUserLists::Clipboard).size(), 10);
    // The same text again: one row, at the top.
    ASSERT_TRUE(copy(qtOwner(QStringLiteral("text 4"), false), QStringLiteral("text 4")));
    EXPECT_EQ(contents(lists).count(QStringLiteral("text 4")), 1);
    // A multi-line text is named on one line.
    const QString lines = QStringLiteral("first\r\nsecond\nthird\rfourth");
    ASSERT_TRUE(copy(xclip(lines), lines));
    EXPECT_EQ(lists.rows.value(TUserLists::Clipboard).first().Name,
              QStringLiteral("first¶second¶third¶fourth"));
    // A secret adds nothing: the next plain text comes right after the multi-line one.
    owner = qtOwner(QStringLiteral("hunter2"), true);
    pump(1500);
    EXPECT_EQ(contents(lists).first(), lines);
    ASSERT_TRUE(copy(xclip(QStringLiteral("after")), QStringLiteral("after")));
    EXPECT_FALSE(contents(lists).contains(QStringLiteral("hunter2")));
    EXPECT_EQ(contents(lists).value(1), lines);
    history.SetActive(false);
}

} // namespace
