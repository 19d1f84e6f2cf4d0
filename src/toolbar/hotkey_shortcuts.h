#pragma once
// The desktop's global shortcuts for the hotkeys the settings enable: each names the keys
// whose press it stands for, so that its activation reaches the hotkey polling as that
// press would.

#include "platform/backend.h"

#include <vector>

namespace toolbar {

std::vector<platform::GlobalShortcut> hotkeyShortcuts();

// Hands the list to the backend; called at load and whenever a hotkey option changes.
void bindHotkeyShortcuts();

}  // namespace toolbar
