/*
 * Translates modifier key codes between their one-sided and side-less forms through fixed
 * switches, keeping no state. A set of held keys is expected to hold one-sided codes, so a
 * side-less query checks both sides.
 */
#include "platform/key_sides.h"

#include "platform/win32.h"

namespace platform {

int eitherSideOf(int vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return 0;
    }
}

int leftSideOf(int vk)
{
    switch (vk) {
    case VK_SHIFT:
        return VK_LSHIFT;
    case VK_CONTROL:
        return VK_LCONTROL;
    case VK_MENU:
        return VK_LMENU;
    default:
        return vk;
    }
}

bool isDownAmong(const std::set<int> &down, int vk)
{
    // A side-less code is not itself looked up: a set holding just VK_SHIFT reads as Shift up.
    switch (vk) {
    case VK_SHIFT:
        return down.count(VK_LSHIFT) || down.count(VK_RSHIFT);
    case VK_CONTROL:
        return down.count(VK_LCONTROL) || down.count(VK_RCONTROL);
    case VK_MENU:
        return down.count(VK_LMENU) || down.count(VK_RMENU);
    default:
        return down.count(vk) != 0;
    }
}

}  // namespace platform
