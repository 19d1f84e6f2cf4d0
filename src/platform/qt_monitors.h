#pragma once
// The desktop's monitors as the toolkit's screens give them, for the backends of real
// desktops.

#include "platform/backend.h"

#include <functional>

class QObject;

namespace platform {

// One monitor per screen, the primary marked; empty where the toolkit knows none.
Monitors toolkitMonitors();

// Runs `changed` whenever a screen comes, goes or changes its geometry, or another
// becomes the primary one; told once the toolkit's list is settled, as a screen being
// removed is still in the list while its signal runs. Deleting the returned object (the
// application's child) ends the watch.
QObject *watchToolkitScreens(std::function<void()> changed);

}  // namespace platform
