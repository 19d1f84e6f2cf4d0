#include "platform/x11/x11_resolution.h"

#include "platform/display_resolution.h"

#include <X11/Xlib.h>

namespace platform::x11 {

int desktopDotsPerInch(const char *displayName)
{
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return 96;
    // The server's copy of the resource database (what xrdb -merge sets), not a file.
    const char *resources = XResourceManagerString(display);
    const int screen = DefaultScreen(display);
    const int dpi = display::chooseDotsPerInch(
        resources ? QByteArray(resources) : QByteArray(),
        QSize(DisplayWidth(display, screen), DisplayHeight(display, screen)),
        QSize(DisplayWidthMM(display, screen), DisplayHeightMM(display, screen)));
    XCloseDisplay(display);
    return dpi;
}

}  // namespace platform::x11
