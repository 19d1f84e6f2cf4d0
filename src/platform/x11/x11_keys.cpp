/*
 * Translates a key event's native scan code to a virtual-key code in two steps: keycode to
 * unshifted keysym through the display's keyboard map, then keysym to code through fixed ranges
 * and a switch. Nothing is cached, so each call uses the map Xlib holds at that moment. Several
 * keysyms share a code, so the result does not tell left from right modifiers.
 */
#include "platform/x11/x11_keys.h"

#include "platform/win32.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_support.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform::x11 {

std::optional<int> virtualKeyOfKeysym(unsigned long keysym)
{
    if (keysym >= XK_0 && keysym <= XK_9)
        return int('0' + (keysym - XK_0));
    // Both cases of a letter give the capital's code: XK_c and XK_C become 'C'.
    if (keysym >= XK_a && keysym <= XK_z)
        return int('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return int('A' + (keysym - XK_A));
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return int(VK_F1 + (keysym - XK_F1));
    switch (keysym) {
    case XK_BackSpace: return 0x08;
    case XK_Tab:
    // The keysym layouts commonly give Shift+Tab.
    case XK_ISO_Left_Tab: return 0x09;
    case XK_Return: return 0x0D;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R: return VK_MENU;
    case XK_Pause: return 0x13;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return 0x20;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_End: return VK_END;
    case XK_Home: return VK_HOME;
    case XK_Left: return VK_LEFT;
    case XK_Up: return VK_UP;
    case XK_Right: return VK_RIGHT;
    case XK_Down: return VK_DOWN;
    case XK_Print: return VK_SNAPSHOT;
    case XK_Insert: return 0x2D;
    case XK_Delete: return 0x2E;
    // The punctuation keys, by the codes of their places.
    case XK_minus: return VK_OEM_MINUS;
    case XK_equal: return 0xBB;
    case XK_comma: return 0xBC;
    case XK_period: return 0xBE;
    case XK_slash: return 0xBF;
    default: return std::nullopt;
    }
}

std::optional<int> virtualKeyOfKeycode(Display *display, unsigned keycode)
{
    // X keycodes run from 8 to 255. The test must precede the KeyCode cast, which keeps eight bits
    // and would turn 264 into 8.
    if (display == nullptr || keycode < 8 || keycode > 255)
        return std::nullopt;
    const KeySym keysym = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0);
    if (keysym == NoSymbol)
        return std::nullopt;
    return virtualKeyOfKeysym(keysym);
}

}  // namespace platform::x11

namespace platform {

// The toolkit's key events carry the X keycode as their native scan code.
std::optional<int> X11Backend::virtualKeyOfNativeKey(quint32 nativeScanCode)
{
    return x11::virtualKeyOfKeycode(x11::toolkitDisplay(), nativeScanCode);
}

}  // namespace platform
