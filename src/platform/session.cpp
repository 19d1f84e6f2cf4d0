#include "platform/session.h"

namespace platform {

std::optional<Session> sessionFromOption(const QString &value)
{
    if (value == QLatin1String("x11"))
        return Session::X11;
    if (value == QLatin1String("wayland"))
        return Session::Wayland;
    return std::nullopt;
}

Session chooseSession(std::optional<Session> chosen, const QString &waylandDisplay,
                      const QString &qtPlatform)
{
    if (chosen)
        return *chosen;
    // The toolkit's own platform variable may hold a list of fallbacks ("xcb;wayland"):
    // its first entry is what the user asked for.
    const QString first = qtPlatform.section(u';', 0, 0).trimmed();
    if (waylandDisplay.isEmpty() || first.startsWith(QLatin1String("xcb")))
        return Session::X11;
    return Session::Wayland;
}

}  // namespace platform
