#pragma once
// The desktop's monitors and the rules that put a window on one of them.
//
// A presenter's desktop is often a laptop panel and a projector side by side, of
// different sizes, and the projector comes and goes while the program runs. Rectangles
// are in the desktop's device pixels; a monitor may lie left of or above the desktop's
// origin. The rules here are pure, so that every layout can be tried without a display.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace platform {

struct Monitor {
    QRect geometry;
    bool primary = false;

    bool operator==(const Monitor &) const = default;
};

// Never empty: a desktop without monitor information is one monitor of the screen's size.
using Monitors = std::vector<Monitor>;

// The monitor the desktop names primary; the first one when it names none.
const Monitor &primaryMonitor(const Monitors &monitors);

// The monitor that holds `point`; where it lies on none (in a gap beside a smaller
// monitor), the nearest one.
const Monitor &monitorAt(const Monitors &monitors, QPoint point);

// The monitor a window is on: the one that holds the centre of its rectangle, if any.
const Monitor *monitorHolding(const Monitors &monitors, QRect window);

// `window` moved as little as possible to lie inside `area`; a window larger than the
// area keeps its left or top edge on the area's.
QRect clampInto(QRect window, QRect area);

// A rectangle of `size` centred on `area` (halves rounded down, as the program always
// centred on the screen).
QRect centredOn(QSize size, QRect area);

// Where a window saved at `saved` opens now: its saved place while that lies on a
// monitor, else centred on the primary monitor (the projector it was on is gone).
QRect placeSaved(const Monitors &monitors, QRect saved);

}  // namespace platform
