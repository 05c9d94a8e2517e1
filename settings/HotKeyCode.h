#pragma once
// Hotkeys as the settings file keeps them: the shortcut code, a virtual key code plus
// Shift 0x2000, Ctrl 0x4000 and Alt 0x8000.

#include <QKeySequence>

namespace HotKeyCode
{

inline constexpr int Shift = 0x2000;
inline constexpr int Ctrl = 0x4000;
inline constexpr int Alt = 0x8000;

// The key combination of a shortcut code; an empty sequence for a key without an
// equivalent here.
QKeySequence toKeySequence(int code);
// The shortcut code of the first combination of a sequence; 0 when it has none.
int fromKeySequence(const QKeySequence &sequence);

} // namespace HotKeyCode
