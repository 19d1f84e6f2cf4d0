#pragma once
// The desktop's resolution as the X server gives it, read before the toolkit starts.

namespace platform::x11 {

// Opens `displayName` for a moment and applies the resolution rule of
// display_resolution.h to its resource database and its first screen; 96 when the
// display cannot be opened.
int desktopDotsPerInch(const char *displayName);

}  // namespace platform::x11
