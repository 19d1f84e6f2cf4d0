#pragma once
// Which desktop session the program runs in: X11 or Wayland, told by the environment at
// start, or chosen on the command line.

#include <QString>
#include <optional>

namespace platform {

enum class Session { X11, Wayland };

// The session named by `--platform` ("x11" or "wayland"); nothing for any other word.
std::optional<Session> sessionFromOption(const QString &value);

// The session to run in: the one chosen on the command line, else Wayland where a
// Wayland display is named (`waylandDisplay`) unless the toolkit is told to use X11
// (`qtPlatform` "xcb"), else X11.
Session chooseSession(std::optional<Session> chosen, const QString &waylandDisplay,
                      const QString &qtPlatform);

}  // namespace platform
