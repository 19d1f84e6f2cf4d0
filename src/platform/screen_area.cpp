#include "platform/screen_area.h"

#include "platform/backend.h"
#include "platform/windows.h"

#include <optional>

namespace platform {

namespace {

struct ChosenMonitor {
    QRect area;
    int generation = 0;
};

// The monitor a capture chose; nothing while the screen is the whole desktop. A record
// from an earlier backend (a test before this one) means nothing.
std::optional<ChosenMonitor> &chosen()
{
    static std::optional<ChosenMonitor> monitor;
    return monitor;
}

}  // namespace

QRect screenArea()
{
    const auto &monitor = chosen();
    if (monitor && monitor->generation == backendGeneration())
        return monitor->area;
    return QRect(QPoint(0, 0), screen().screenSize());
}

QPoint screenOrigin()
{
    const auto &monitor = chosen();
    if (monitor && monitor->generation == backendGeneration())
        return monitor->area.topLeft();
    return QPoint(0, 0);
}

QRect useMonitorUnderPointer()
{
    const QRect area = monitorAt(screen().monitors(), input().cursorPos()).geometry;
    chosen() = ChosenMonitor{area, backendGeneration()};
    return area;
}

void useWholeDesktop()
{
    chosen().reset();
}

namespace {

// The layout as the last change left it, to tell a window on a monitor that went away
// from one the program parked off the desktop on purpose (the toolbar in the tray).
Monitors &previousMonitors()
{
    static Monitors monitors;
    return monitors;
}

}  // namespace

void monitorsChanged()
{
    const Monitors monitors = screen().monitors();
    const QRect primary = primaryMonitor(monitors).geometry;
    // A copy: moving a window may restack others.
    const std::vector<HWND> order = windows::stackingOrder();
    for (HWND hwnd : order) {
        if (!windows::isWindow(hwnd) || !hwnd->visible)
            continue;
        const bool wasOnMonitor = monitorHolding(previousMonitors(), hwnd->rect) != nullptr;
        if (wasOnMonitor && monitorHolding(monitors, hwnd->rect) == nullptr)
            windows::setRect(hwnd, clampInto(centredOn(hwnd->rect.size(), primary), primary));
    }
    previousMonitors() = monitors;
}

void followMonitorChanges()
{
    previousMonitors() = screen().monitors();
    screen().setMonitorsListener([] { monitorsChanged(); });
}

}  // namespace platform
