#pragma once
// The keyboard side of the pickers: Ctrl chords inside the program (Ctrl+Tab the window
// selector, Ctrl+S the program starter, Ctrl+M the macro starter, each further press moves
// the selection, releasing Ctrl takes it, Shift or Alt cancels, Ctrl+Space switches to full
// mode) and the global hotkeys that open the pickers from any program.
//
// The pickers themselves are reached through TPicker, so the hub works with whatever windows
// offer the picker operations (and with fakes in tests).

#include <QObject>
#include <QSet>
#include <array>
#include <functional>

class QKeyEvent;

namespace platform::x11
{
class GlobalHotkeys;
}

class TPicker
{
public:
    virtual ~TPicker() = default;
    virtual bool IsVisible() const = 0;
    virtual bool IsFullMode() const = 0;
    virtual void SetFullMode(bool full) = 0;
    virtual void ToggleFullMode() = 0;
    // Whether showing makes sense now (something to offer, not yet shown).
    virtual bool ShouldShow() const = 0;
    virtual void Show() = 0;
    virtual void SelectNext() = 0;
    virtual void ClickOK() = 0;
    virtual void ClickCancel() = 0;
};

class TPickerHub : public QObject
{
    Q_OBJECT
public:
    enum Kind { Selector, ProgramStarter, MacroStarter, TextBlocks, Clipboard, Passwords, Recent, KindCount };

    explicit TPickerHub(QObject *parent = nullptr);
    ~TPickerHub() override;

    // Returns the picker of a kind, creating and filling it when asked and missing; nullptr when
    // there is none (and, with create, when it cannot be made).
    std::function<TPicker *(Kind kind, bool create)> Picker;
    // Called after every show and finish (the clock window hides its taskbar button then).
    std::function<void()> AfterShow;
    // Global hotkey helpers: a running playback is stopped before the text, password and
    // recent pickers open; the clipboard, password and recent pickers stay shut while a
    // paste through the clipboard runs.
    std::function<void()> StopPlayback;
    std::function<bool()> ClipboardPasteBusy;

    // The chord logic for one key event; true when the key is swallowed. key is the Qt key of
    // the event, down whether it is a press, modifiers the event's own: which of Ctrl, Shift
    // and Alt are held is read from them, never remembered, because a key released while
    // another program had the focus never reaches this program.
    bool KeyEvent(int key, bool down, Qt::KeyboardModifiers modifiers);
    // Forgets the keys held; the program lost the focus, their releases go elsewhere.
    void ForgetHeldKeys();

    void ShowStarter(Kind kind, bool fullMode, bool advance);
    void FinishStarters(bool cancel, bool all);
    // The picker a hotkey opens (ids 10003-10008); false for other ids.
    bool HotkeyPressed(int id);

    // Chord flags: the chord key was pressed while Ctrl was held and not yet released.
    bool CtrlTabPending = false, CtrlSPending = false, CtrlMPending = false;

    // Watches the keys of every window of the program.
    void InstallOnApplication();

    // Registers the hotkey id (10000 + n) on the session; false when it cannot be taken. A
    // combination another program holds, or a key the keyboard lacks, is reported through
    // ShowError with keyText (the combination as the user sees it); a session without global
    // hotkeys (no X11) is not an error the user can mend and is not reported.
    bool RegisterHotkey(int id, int vk, bool shift, bool ctrl, bool alt, const QString &keyText);
    std::function<void(const QString &)> ShowError;
    void UnregisterHotkey(int id);
    // Where a pressed hotkey goes (the clock window's dispatch); HotkeyPressed when unset.
    std::function<void(int id)> OnHotkey;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(Kind kind, bool fullMode, bool &pending);
    QSet<int> m_down; // chord keys held (not modifiers), by Qt key; forgotten at a focus loss
    platform::x11::GlobalHotkeys *m_hotkeys = nullptr;
};
