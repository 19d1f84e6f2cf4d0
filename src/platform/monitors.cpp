/*
 * Picks a monitor for a point or window and works out window positions by plain rectangle
 * arithmetic, without state. The list must not be empty where a reference is returned, and that
 * reference points into the caller's list, so it lasts no longer than the list.
 */
#include "platform/monitors.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// How far `point` lies outside `area` (0 inside), in the larger of the two directions.
int distance(QRect area, QPoint point)
{
    // QRect's right() is x + width - 1: for a 1920 pixel wide area at 0, x = 1920 is 1 outside.
    const int dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const int dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return std::max(dx, dy);
}

}  // namespace

const Monitor &primaryMonitor(const Monitors &monitors)
{
    auto primary = std::find_if(monitors.begin(), monitors.end(),
                                [](const Monitor &monitor) { return monitor.primary; });
    return primary != monitors.end() ? *primary : monitors.front();
}

const Monitor &monitorAt(const Monitors &monitors, QPoint point)
{
    // On a tie the earlier monitor in the list wins.
    return *std::min_element(monitors.begin(), monitors.end(),
                             [point](const Monitor &a, const Monitor &b) {
                                 return distance(a.geometry, point) < distance(b.geometry, point);
                             });
}

const Monitor *monitorHolding(const Monitors &monitors, QRect window)
{
    const QPoint centre(window.x() + window.width() / 2, window.y() + window.height() / 2);
    for (const Monitor &monitor : monitors)
        if (monitor.geometry.contains(centre))
            return &monitor;
    return nullptr;
}

QRect clampInto(QRect window, QRect area)
{
    QPoint topLeft = window.topLeft();
    // The lower bound is applied last, so an oversized window keeps its left edge inside: 500 wide
    // in 400 at 0 gives min -100, then 0.
    topLeft.setX(std::max(std::min(topLeft.x(), area.x() + area.width() - window.width()), area.x()));
    topLeft.setY(std::max(std::min(topLeft.y(), area.y() + area.height() - window.height()), area.y()));
    return QRect(topLeft, window.size());
}

QRect centredOn(QSize size, QRect area)
{
    return QRect(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

QRect placeSaved(const Monitors &monitors, QRect saved)
{
    // The centre alone decides, so a window partly off its monitor stays where it was saved.
    if (monitorHolding(monitors, saved) != nullptr)
        return saved;
    return centredOn(saved.size(), primaryMonitor(monitors).geometry);
}

}  // namespace platform
