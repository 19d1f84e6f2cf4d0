#pragma once
// Key events by the key's place: the keysym of a keycode's first level (what the key
// shows without Shift, AltGr or NumLock), and the virtual-key code that keysym stands
// for. So Shift+1 is the key 1, whatever symbol Shift gives it on the layout, and the
// minus key right of 0 is VK_OEM_MINUS on both the US and the Japanese layout.

#include <optional>

typedef struct _XDisplay Display;

namespace platform::x11 {

// The virtual-key code of a first-level keysym. Nothing for the keypad's keys, whose
// meaning follows NumLock (the toolkit's key tells it), and for keysyms the program has
// no code for.
std::optional<int> virtualKeyOfKeysym(unsigned long keysym);

// The same for a keycode of `display`'s keyboard, through the first group's first level.
std::optional<int> virtualKeyOfKeycode(Display *display, unsigned keycode);

}  // namespace platform::x11
