/*
 * Translates between stored shortcut codes and Qt key sequences. The low byte holds the key and
 * goes through toQtKey(), the single table for both directions; the modifier bits are carried over
 * one by one. Neither direction keeps any state.
 */
#include "settings/HotKeyCode.h"

namespace HotKeyCode
{

namespace
{

// Virtual key code <-> Qt key for the keys a hotkey is normally made of.
int toQtKey(int vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk; // Qt::Key_0.. and Qt::Key_A.. have the same codes
    // 0x70 to 0x87 are F1 to F24, so 0x74 becomes F5.
    if (vk >= 0x70 && vk <= 0x87)
        return Qt::Key_F1 + (vk - 0x70);
    // Keypad digits become ordinary digits, so the way back does not restore them: 0x65 becomes 5,
    // which returns as 0x35.
    if (vk >= 0x60 && vk <= 0x69)
        return Qt::Key_0 + (vk - 0x60); // numeric keypad digits
    switch (vk) {
    case 0x08:
        return Qt::Key_Backspace;
    case 0x09:
        return Qt::Key_Tab;
    case 0x0D:
        return Qt::Key_Return;
    case 0x13:
        return Qt::Key_Pause;
    case 0x1B:
        return Qt::Key_Escape;
    case 0x20:
        return Qt::Key_Space;
    case 0x21:
        return Qt::Key_PageUp;
    case 0x22:
        return Qt::Key_PageDown;
    case 0x23:
        return Qt::Key_End;
    case 0x24:
        return Qt::Key_Home;
    case 0x25:
        return Qt::Key_Left;
    case 0x26:
        return Qt::Key_Up;
    case 0x27:
        return Qt::Key_Right;
    case 0x28:
        return Qt::Key_Down;
    case 0x2C:
        return Qt::Key_Print;
    case 0x2D:
        return Qt::Key_Insert;
    case 0x2E:
        return Qt::Key_Delete;
    default:
        return 0;
    }
}

int toVirtualKey(int key)
{
    // Searching toQtKey() itself keeps both directions in step: a key added there is found here
    // too. The keypad codes are left out so that a digit gives its main-row code.
    for (int vk = 1; vk < 0xFF; ++vk) {
        if (toQtKey(vk) == key && !(vk >= 0x60 && vk <= 0x69))
            return vk;
    }
    return 0;
}

} // namespace

QKeySequence toKeySequence(int code)
{
    // For 0x4043 the low byte 0x43 is C and the bit 0x4000 is Ctrl, giving Ctrl+C.
    const int key = toQtKey(code & 0xFF);
    if (!key)
        return QKeySequence();
    Qt::KeyboardModifiers mods;
    if (code & Shift)
        mods |= Qt::ShiftModifier;
    if (code & Ctrl)
        mods |= Qt::ControlModifier;
    if (code & Alt)
        mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

int fromKeySequence(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return 0;
    // Further combinations of the sequence are ignored, as are modifiers other than Shift, Ctrl
    // and Alt.
    const QKeyCombination combo = sequence[0];
    const int vk = toVirtualKey(combo.key());
    if (!vk)
        return 0;
    int code = vk;
    if (combo.keyboardModifiers() & Qt::ShiftModifier)
        code |= Shift;
    if (combo.keyboardModifiers() & Qt::ControlModifier)
        code |= Ctrl;
    if (combo.keyboardModifiers() & Qt::AltModifier)
        code |= Alt;
    return code;
}

} // namespace HotKeyCode
