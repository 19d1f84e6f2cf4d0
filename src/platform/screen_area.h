#pragma once
// The screen the windows are written for, on a desktop of several monitors.
//
// The program was written for one screen whose top-left corner is (0, 0): the canvas
// covers it, the hot corner is its corner, the palette centres on it and the cursor is
// kept inside it. On a desk with a laptop panel and a projector, a capture is on one
// monitor: the one under the pointer when the capture starts. So the platform layer
// keeps "the screen" as one rectangle of the desktop and every screen coordinate the
// windows see — Screen.Width and Height, a form's Left and Top, the screen's device
// context and its grab, the cursor's position and confinement, a window's rectangle —
// is relative to that rectangle's corner; the platform adds and subtracts the corner on
// the way to the desktop. The windows' code stays as it was for one screen.
//
// Outside a capture the screen is the whole desktop (its corner (0, 0)), so that the
// toolbar's and the settings dialog's places are desktop coordinates, whichever monitor
// was captured last, and a screenshot keeps the whole desktop. The window registry
// always holds desktop pixels.

#include "platform/monitors.h"

#include <QPoint>
#include <QRect>

namespace platform {

// The screen in desktop pixels.
QRect screenArea();
// Its top-left corner: what a screen coordinate adds to become a desktop one.
QPoint screenOrigin();
inline QPoint desktopFromScreen(QPoint point) { return point + screenOrigin(); }
inline QPoint screenFromDesktop(QPoint point) { return point - screenOrigin(); }

// Makes the screen the monitor under the pointer (as the desktop lays them out now), for a
// capture or a buffer being filled; returns it.
QRect useMonitorUnderPointer();
// The whole desktop again.
void useWholeDesktop();

// Follows the desktop's monitor changes from now on: a visible window left on no monitor
// moves, centred, to the primary one. (The next capture reads the monitors anew anyway.)
void followMonitorChanges();
// What followMonitorChanges does on each change; for the tests of a layout change.
void monitorsChanged();

}  // namespace platform
