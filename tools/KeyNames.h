#pragma once
// The key-name language of typed texts: a piece of text is either one key name (FK_ENTER,
// FK_SHIFT_DOWN, ...) or plain text typed character by character.
//
// TSendKeys turns pieces into calls on a TKeyOutput, the keyboard of the session (XTest
// under X11, a recorder in tests). The held-modifier flags (Shift, Ctrl, Alt held by a
// FK_..._DOWN, Caps Lock set by FK_CAPSLOCK) belong to the process: a text that ends with a
// modifier held leaves it held for the next text, until a key name releases it.

#include <QString>
#include <functional>

// A character that is never typed: put into a text that must be taken literally (an answer
// to a query, say) it breaks up "<FK_", "#BLOCK{", "<NAME>" and the like, so they are typed
// as written instead of acting. Typing drops it; StripTokenBreaks removes it elsewhere.
inline constexpr QChar TokenBreak{0xFDD0};
QString StripTokenBreaks(QString text);
// Text made literal: a TokenBreak after every "<", "#" and "%", before every "{" and before
// the "_" of "FK_".
QString BreakTokens(const QString &text);
// Whether literal text put right after before could complete a token that before began
// ("<F" + "K_ENTER>"): it then needs a TokenBreak in front.
bool MayCompleteToken(const QString &before);

// Virtual key numbers of the keys the language names.
namespace VK
{
inline constexpr int Cancel = 3, Back = 8, Tab = 9, Clear = 12, Return = 13, Shift = 16, Control = 17,
                     Menu = 18, Capital = 20, Escape = 27, Prior = 33, Next = 34, End = 35, Home = 36,
                     Left = 37, Up = 38, Right = 39, Down = 40, Print = 42, Insert = 45, Delete = 46,
                     Help = 47, F1 = 112, F16 = 127, NumLock = 144, Scroll = 145;
// Keys that travel with the extended-key flag: the navigation block, Insert and Delete.
bool IsExtended(int vk);
} // namespace VK

// The keyboard the pieces are typed on.
class TKeyOutput
{
public:
    virtual ~TKeyOutput() = default;
    // One key-down or key-up of a virtual key. Drain asks the output to let the target see
    // the event before the next one (used for the paste chord).
    virtual void KeyEvent(int vk, bool down, bool extended, bool drain) = 0;
    // Flips the toggle state of Num Lock or Caps Lock without a key event.
    virtual void FlipLock(int vk) = 0;
    // Types the characters in order with the keys of the active layout, adding whatever
    // level modifiers each needs and releasing them again; a modifier that a key name holds
    // stays held. Each character no key can produce is told to Untypable and skipped.
    virtual void TypeText(const QString &text, const std::function<void(QChar)> &Untypable) = 0;
    // Switches to the next keyboard layout of the session.
    virtual void NextLayout() = 0;
};

// What one piece does.
struct TKeyNameAction {
    enum Kind {
        None,
        ShiftUp,
        ShiftDown,
        ShiftToggle,
        CtrlUp,
        CtrlDown,
        CtrlToggle,
        AltUp,
        AltDown,
        AltToggle,
        CapsLock,
        NumLock,
        Press,
        NextLayout,
        ClearText
    };
    Kind kind = None;
    int vk = 0; // for Press
};

// The key name a whole piece stands for (compared without regard to case); None for text.
TKeyNameAction LookupKeyName(const QString &piece);

// The held-modifier flags shared by every playback of the process.
struct THeldModifiers {
    bool ShiftHeld = false, CtrlHeld = false, AltHeld = false, CapsLockSet = false;
};
THeldModifiers &ProcessHeldModifiers();

class TSendKeys
{
public:
    // OnUntypable is told each character that the layout cannot produce (the character is
    // skipped); OnClearText clears the program's own focused edit field.
    TSendKeys(TKeyOutput &output, THeldModifiers &held = ProcessHeldModifiers());

    std::function<void(QChar)> OnUntypable;
    std::function<void()> OnClearText;

    // Plays one piece: a key name, or text typed character by character. Empty: nothing.
    void SendKeyPiece(const QString &piece, bool drain = false);

    // Releases every modifier that a key name left held (used when a playback is cut short,
    // so no key stays down in the session).
    void ReleaseHeldModifiers();

private:
    void pressKey(int vk, int count, bool withRelease, bool drain);
    void releaseKey(int vk, bool drain);
    void modifier(bool &held, int vk, int how, bool drain); // how: 0 up, 1 down, 2 toggle

    TKeyOutput &m_out;
    THeldModifiers &m_held;
};
