#include "toolbar/hotkey_shortcuts.h"

#include "app/shared_state.h"
#include "platform/win32.h"

namespace toolbar {

std::vector<platform::GlobalShortcut> hotkeyShortcuts()
{
    // A desktop offers keys as triggers, not mouse buttons: the wheel's shortcuts come
    // without a preferred trigger, for the user to choose one in the desktop's settings.
    std::vector<platform::GlobalShortcut> shortcuts;
    if (shared.HotkeyWheel1 == 1)
        shortcuts.push_back({QStringLiteral("wheel-button"),
                             QStringLiteral("Inkveil: capture (the wheel button)"), QString(),
                             {VK_MBUTTON}});
    if (shared.HotkeyWheel4 == 1)
        shortcuts.push_back({QStringLiteral("wheel-button-four"),
                             QStringLiteral("Inkveil: capture (four presses of the wheel button)"),
                             QString(), {VK_MBUTTON}});
    if (shared.HotkeyHome == 1)
        shortcuts.push_back({QStringLiteral("home"), QStringLiteral("Inkveil: capture (Home)"),
                             QStringLiteral("Home"), {VK_HOME}});
    if (shared.HotkeyShiftCtrl == 1)
        shortcuts.push_back({QStringLiteral("shift-ctrl"),
                             QStringLiteral("Inkveil: capture (Shift+Ctrl)"),
                             QStringLiteral("SHIFT+CTRL"), {VK_LSHIFT, VK_LCONTROL}});
    return shortcuts;
}

void bindHotkeyShortcuts()
{
    if (platform::hasBackend())
        platform::input().bindGlobalShortcuts(hotkeyShortcuts());
}

}  // namespace toolbar
