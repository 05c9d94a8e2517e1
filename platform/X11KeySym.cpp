/*
 * Translates a key number into an X keysym with no state and no X connection: ranges whose keysyms
 * run in the same order are computed, the rest is looked up in a switch.
 */
#include "platform/X11KeySym.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace platform::x11
{

unsigned long keysymOfVirtualKey(int vk)
{
    // 112 gives XK_F1 and 135 gives XK_F24, as the keysyms are consecutive.
    if (vk >= 112 && vk <= 135)
        return XK_F1 + (vk - 112);
    if ((vk >= '0' && vk <= '9'))
        return (unsigned long)(vk);
    // Letters map to the lower-case keysym, the one of the unshifted key: 65 ('A') becomes 97
    // ('a').
    if (vk >= 'A' && vk <= 'Z')
        return (unsigned long)(vk - 'A' + 'a');
    // The number pad's digits stay apart from the top row: 0x65 gives XK_KP_5.
    if (vk >= 0x60 && vk <= 0x69)
        return XK_KP_0 + (vk - 0x60);
    switch (vk) {
    case 3:
        return XK_Cancel;
    case 8:
        return XK_BackSpace;
    case 9:
        return XK_Tab;
    case 12:
        return XK_Clear;
    case 13:
        return XK_Return;
    case 16:
        return XK_Shift_L;
    case 17:
        return XK_Control_L;
    case 18:
        return XK_Alt_L;
    case 20:
        return XK_Caps_Lock;
    case 27:
        return XK_Escape;
    case 32:
        return XK_space;
    case 33:
        return XK_Prior;
    case 34:
        return XK_Next;
    case 35:
        return XK_End;
    case 36:
        return XK_Home;
    case 37:
        return XK_Left;
    case 38:
        return XK_Up;
    case 39:
        return XK_Right;
    case 40:
        return XK_Down;
    case 42:
        return XK_Print;
    case 45:
        return XK_Insert;
    case 46:
        return XK_Delete;
    case 47:
        return XK_Help;
    case 144:
        return XK_Num_Lock;
    case 145:
        return XK_Scroll_Lock;
    default:
        return NoSymbol;
    }
}

} // namespace platform::x11
