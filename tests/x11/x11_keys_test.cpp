/*
 * Checks the translation from X keysyms to virtual keys with a table of single lookups. Keysyms
 * that name a key's place give a code, and the others give nullopt, which leaves the decision to
 * the caller. No display is needed.
 */
#include "platform/x11/x11_keys.h"

#include "platform/win32.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <optional>

namespace x11 = platform::x11;

namespace {

// What a key's first level names, and the code the canvas sees for it.
TEST(KeysByPlace, FirstLevelKeysymsGiveTheirPlacesCode)
{
    // Letters of either case give the upper-case character code, so XK_q becomes 'Q'. F keys count
    // on from VK_F1, which makes F10 VK_F1 + 9. Left and right modifiers share one code.
    const struct {
        const char *name;
        unsigned long keysym;
        std::optional<int> virtualKey;
    } cases[] = {
        {"top-row 1 (Shift+1 has it too)", XK_1, '1'},
        {"top-row 0", XK_0, '0'},
        {"top-row 9", XK_9, '9'},
        {"minus, right of 0 on US and JP", XK_minus, VK_OEM_MINUS},
        {"a lower-case letter", XK_q, 'Q'},
        {"an upper-case letter", XK_E, 'E'},
        {"the last letter", XK_z, 'Z'},
        {"F1", XK_F1, VK_F1},
        {"F10", XK_F10, VK_F1 + 9},
        {"F12", XK_F12, VK_F1 + 11},
        {"left Ctrl", XK_Control_L, VK_CONTROL},
        {"right Ctrl", XK_Control_R, VK_CONTROL},
        {"right Shift", XK_Shift_R, VK_SHIFT},
        {"Escape", XK_Escape, VK_ESCAPE},
        {"Left", XK_Left, VK_LEFT},
        {"Down", XK_Down, VK_DOWN},
        {"Page Up", XK_Prior, VK_PRIOR},
        {"Home", XK_Home, VK_HOME},
        // The keypad follows NumLock: the toolkit's key decides, never a top-row digit.
        {"keypad 1 with NumLock", XK_KP_1, std::nullopt},
        {"keypad 1 without NumLock", XK_KP_End, std::nullopt},
        {"keypad minus", XK_KP_Subtract, std::nullopt},
        {"keypad Enter", XK_KP_Enter, std::nullopt},
        {"a symbol of the second level", XK_exclam, std::nullopt},
        {"AltGr", XK_ISO_Level3_Shift, std::nullopt},
        {"no symbol", 0, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(x11::virtualKeyOfKeysym(c.keysym), c.virtualKey) << c.name;
}

TEST(KeysByPlace, NoDisplayKnowsNoKey)
{
    // With no display there is no keyboard map to look in, so the result is nullopt for a keycode
    // that could otherwise be valid.
    EXPECT_EQ(x11::virtualKeyOfKeycode(nullptr, 10), std::nullopt);
}

}  // namespace
