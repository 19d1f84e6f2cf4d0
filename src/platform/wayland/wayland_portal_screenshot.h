#pragma once
// The desktop portal's screenshot, for the Wayland desktops whose compositor offers no
// screencopy (GNOME, KDE Plasma): asked for without a dialog, over the session bus. It
// is slower than the compositor's copy (the portal writes a picture file, which is read
// back and removed) and a desktop may ask the user once whether the program may take it.

#include <QImage>
#include <QString>
#include <optional>

namespace platform::wayland {

// Whether a portal runs on the session bus (or can be started by it).
bool portalScreenshotAvailable();

// The whole desktop as the portal gives it; nothing when it refused, failed or took
// longer than `timeoutMs`, with the reason in `why`. Waits in an event loop of its own, in which no user input is
// handled; `whileWaiting` is true meanwhile, so that the caller can hold its timers.
std::optional<QImage> takePortalScreenshot(int timeoutMs, bool &whileWaiting, QString &why);

}  // namespace platform::wayland
