// The desktop's monitors, from the toolkit's screens: on X11 each is a monitor the X
// server reports (one per output, or those an `xrandr --setmonitor` made), in device
// pixels because the program turns the toolkit's scaling off.

#include "platform/x11/x11_backend.h"

#include "platform/qt_monitors.h"
#include "platform/x11/x11_desktop_grabber.h"

namespace platform {

Monitors X11Backend::monitors() const
{
    const Monitors monitors = toolkitMonitors();
    return monitors.empty() ? Backend::monitors() : monitors;
}

// The root window may have grown or shrunk with the monitors. The grab's connection
// learnt the old size when it opened, and its shared segment is cut to it, so a grab
// after the change opens a new one; that connection tells the new size.
void X11Backend::desktopResized()
{
    auto grabber = std::make_unique<x11::DesktopGrabber>();
    if (!grabber->isOpen())
        return;
    m_screen = grabber->screenSize();
    m_grabber = std::move(grabber);
}

void X11Backend::setMonitorsListener(std::function<void()> changed)
{
    m_monitorsListener = std::move(changed);
    if (m_monitorsWatch == nullptr)
        m_monitorsWatch = watchToolkitScreens([this] {
            desktopResized();
            if (m_monitorsListener)
                m_monitorsListener();
        });
}

}  // namespace platform
