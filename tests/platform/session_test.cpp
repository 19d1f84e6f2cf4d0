// Which backend a start gets: the command line's choice, else the environment's session.

#include "platform/session.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Session, TheSessionAStartRunsIn)
{
    struct Row {
        const char *name;
        std::optional<Session> chosen;
        const char *waylandDisplay;
        const char *qtPlatform;
        Session expected;
    };
    const Row rows[] = {
        {"an X11 desktop", std::nullopt, "", "", Session::X11},
        {"a Wayland desktop", std::nullopt, "wayland-0", "", Session::Wayland},
        {"a Wayland desktop whose user asks the toolkit for X11", std::nullopt, "wayland-0", "xcb",
         Session::X11},
        {"X11 first in the toolkit's list of fallbacks", std::nullopt, "wayland-0", "xcb;wayland",
         Session::X11},
        {"Wayland first in the toolkit's list", std::nullopt, "wayland-0", "wayland;xcb",
         Session::Wayland},
        {"the toolkit's Wayland platform named", std::nullopt, "wayland-1", "wayland", Session::Wayland},
        {"--platform x11 on a Wayland desktop", Session::X11, "wayland-0", "", Session::X11},
        {"--platform wayland where no display is named", Session::Wayland, "", "xcb",
         Session::Wayland},
    };
    for (const Row &row : rows)
        EXPECT_EQ(chooseSession(row.chosen, QString::fromLatin1(row.waylandDisplay),
                                QString::fromLatin1(row.qtPlatform)),
                  row.expected)
            << row.name;
}

TEST(Session, TheCommandLinesWords)
{
    struct Row {
        const char *value;
        std::optional<Session> expected;
    };
    const Row rows[] = {
        {"x11", Session::X11}, {"wayland", Session::Wayland}, {"X11", std::nullopt},
        {"xcb", std::nullopt}, {"", std::nullopt},           {"wayland ", std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(sessionFromOption(QString::fromLatin1(row.value)), row.expected)
            << "'" << row.value << "'";
}

}  // namespace
}  // namespace platform
