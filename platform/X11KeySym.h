#pragma once
// The X keysym of a Windows virtual key number (the numbers the stored hotkeys and the
// key-name language use): letters, digits, F1-F24 and the named keys; 0 (NoSymbol) for others.

namespace platform::x11
{
unsigned long keysymOfVirtualKey(int vk);
}
