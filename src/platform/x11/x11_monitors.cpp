// The desktop's monitors, from the toolkit's screens: on X11 each is a monitor the X
// server reports (one per output, or those an `xrandr --setmonitor` made), in device
// pixels because the program turns the toolkit's scaling off.

#include "platform/x11/x11_backend.h"

#include "platform/qt_monitors.h"

namespace platform {

Monitors X11Backend::monitors() const
{
    const Monitors monitors = toolkitMonitors();
    return monitors.empty() ? Backend::monitors() : monitors;
}

void X11Backend::setMonitorsListener(std::function<void()> changed)
{
    m_monitorsListener = std::move(changed);
    if (m_monitorsWatch == nullptr)
        m_monitorsWatch = watchToolkitScreens([this] {
            if (m_monitorsListener)
                m_monitorsListener();
        });
}

}  // namespace platform
