#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/common/QtPrinters.h"
#include "tools/PickerHub.h"

namespace
{

// A picker that lists entries and writes down what happens to it.
struct FakePicker : TPicker {
    QString name;
    int entries = 3;
    int selected = 0;
    bool visible = false, full = false;
    QStringList *log;
    FakePicker(const QString &n, QStringList *l) : name(n), log(l) {}
    bool IsVisible() const override { return visible; }
    bool IsFullMode() const override { return full; }
    void SetFullMode(bool f) override { full = f; }
    void ToggleFullMode() override { full = !full; }
    bool ShouldShow() const override { return !visible && entries > 1; }
    void Show() override
    {
        visible = true;
        selected = 1; // opens on the second entry
    }
    void SelectNext() override { selected = (selected + 1) % entries; }
    void ClickOK() override
    {
        visible = false;
        *log << QStringLiteral("%1 ok %2").arg(name).arg(selected);
    }
    void ClickCancel() override
    {
        visible = false;
        *log << QStringLiteral("%1 cancel").arg(name);
    }
};

struct Hub {
    QStringList log;
    FakePicker selector{"selector", &log}, program{"program", &log}, text{"text", &log};
    TPickerHub hub;
    bool busy = false;
    Hub()
    {
        hub.Picker = [this](TPickerHub::Kind k, bool) -> TPicker * {
            switch (k) {
            case TPickerHub::Selector:
                return &selector;
            case TPickerHub::ProgramStarter:
                return &program;
            case TPickerHub::TextBlocks:
                return &text;
            default:
                return nullptr;
            }
        };
        hub.StopPlayback = [this] { log << QStringLiteral("stop playback"); };
        hub.ClipboardPasteBusy = [this] { return busy; };
    }
    Qt::KeyboardModifiers held; // as the keyboard reports them before each event
    // Plays "+Key" (press) and "-Key" (release) steps; returns which were swallowed.
    QString keys(const QStringList &steps)
    {
        QString swallowed;
        for (const QString &s : steps) {
            const QString name = s.mid(1);
            const int key = name == QLatin1String("Ctrl")    ? Qt::Key_Control
                            : name == QLatin1String("Shift") ? Qt::Key_Shift
                            : name == QLatin1String("Tab")   ? Qt::Key_Tab
                            : name == QLatin1String("Space") ? Qt::Key_Space
                                                             : QKeySequence(name)[0].key();
            const bool down = s[0] == u'+';
            swallowed += hub.KeyEvent(key, down, held) ? u'1' : u'0';
            const Qt::KeyboardModifier m = key == Qt::Key_Control ? Qt::ControlModifier
                                           : key == Qt::Key_Shift ? Qt::ShiftModifier
                                                                  : Qt::NoModifier;
            held.setFlag(m, down);
        }
        return swallowed;
    }
};

TEST(PickerHub, CtrlTabOpensMovesAndTakesOnRelease)
{
    Hub h;
    EXPECT_EQ(h.keys({"+Ctrl", "+Tab", "-Tab", "+Tab", "-Tab", "-Ctrl"}), QStringLiteral("011110"));
    EXPECT_EQ(h.log, QStringList({"selector ok 2"})); // opened on the 2nd entry, moved to the 3rd
    EXPECT_FALSE(h.hub.CtrlTabPending);
}

TEST(PickerHub, ShiftCancelsAndSpaceSwitchesToFullMode)
{
    Hub h;
    h.keys({"+Ctrl", "+S", "-S", "+Shift"});
    EXPECT_EQ(h.log, QStringList({"program cancel"}));
    h.log.clear();
    h.keys({"-Shift", "+S", "-S", "+Space", "-Space", "-Ctrl"});
    EXPECT_TRUE(h.program.visible); // full mode: releasing Ctrl no longer closes it
    EXPECT_TRUE(h.program.full);
    EXPECT_TRUE(h.log.isEmpty());
}

TEST(PickerHub, OtherCtrlChordsPassAndAPickerWithoutEntriesStaysShut)
{
    Hub h;
    EXPECT_EQ(h.keys({"+Ctrl", "+C", "-C", "+V", "-V", "-Ctrl"}), QStringLiteral("000000"));
    h.selector.entries = 1; // only the clock window
    h.keys({"+Ctrl", "+Tab", "-Tab"});
    EXPECT_FALSE(h.selector.visible);
}

TEST(PickerHub, HotkeysOpenTheirPickersUnlessAPasteRuns)
{
    Hub h;
    EXPECT_TRUE(h.hub.HotkeyPressed(10005));
    EXPECT_TRUE(h.text.visible && h.text.full);
    EXPECT_EQ(h.log, QStringList({"stop playback"}));
    h.busy = true;
    h.program.entries = 3;
    EXPECT_TRUE(h.hub.HotkeyPressed(10006)); // clipboard picker: nothing opens while busy
    EXPECT_TRUE(h.hub.HotkeyPressed(10003)); // the program starter does not care
    EXPECT_TRUE(h.program.visible);
    EXPECT_FALSE(h.hub.HotkeyPressed(10001));
}

TEST(PickerHub, WithoutX11HotkeysFailQuietly)
{
    TPickerHub hub;
    QStringList reported;
    hub.ShowError = [&reported](const QString &m) { reported << m; };
    EXPECT_FALSE(hub.RegisterHotkey(10003, 'S', false, true, true, QStringLiteral("Ctrl+Alt+S")));
    EXPECT_TRUE(reported.isEmpty());
}

// A key event as the window system delivers it, with the modifiers held at that moment.
void send(QWindow *window, bool press, int key, Qt::KeyboardModifiers held, const QString &text = {})
{
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, held, text);
    QCoreApplication::sendEvent(window, &e);
}

void type(QWindow *window, const QString &text, Qt::KeyboardModifiers held = {})
{
    for (QChar c : text) {
        const int key = QKeySequence(QString(c))[0].key();
        send(window, true, key, held, c);
        send(window, false, key, held, c);
    }
}

TEST(PickerHub, TheApplicationFilterSwallowsOnlyTheChords)
{
    Hub h;
    h.hub.InstallOnApplication();
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    QWindow *window = edit.windowHandle();
    ASSERT_NE(window, nullptr);
    // Ctrl held while S is pressed and released: the program starter opens and stays.
    send(window, true, Qt::Key_Control, Qt::NoModifier);
    type(window, QStringLiteral("s"), Qt::ControlModifier);
    EXPECT_TRUE(h.program.visible);
    send(window, false, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(h.log, QStringList({"program ok 1"}));
    // The plain key reaches the field, the chord did not.
    type(window, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), QStringLiteral("a"));
}

TEST(PickerHub, KeysReleasedWhileAnotherProgramHadTheFocusLeaveNoChordBehind)
{
    Hub h;
    h.hub.InstallOnApplication();
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    QWindow *window = edit.windowHandle();
    ASSERT_NE(window, nullptr);
    // Ctrl and S go down here; the program loses the focus and both are released elsewhere.
    send(window, true, Qt::Key_Control, Qt::NoModifier);
    send(window, true, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(h.program.visible);
    h.program.visible = false;
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Back here nothing is held: typing gives the typed text, Tab and Ctrl alone open nothing.
    type(window, QStringLiteral("mas"));
    send(window, true, Qt::Key_Tab, Qt::NoModifier);
    send(window, false, Qt::Key_Tab, Qt::NoModifier);
    send(window, true, Qt::Key_Control, Qt::NoModifier);
    send(window, false, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("mas"));
    EXPECT_FALSE(h.selector.visible);
    EXPECT_FALSE(h.program.visible);
    EXPECT_EQ(h.log, QStringList());
}

} // namespace
