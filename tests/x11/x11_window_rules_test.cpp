/*
 * Checks the X11 window rules as plain functions over values, with no display connection. Stacking
 * rules run on single letters standing in for window handles, so expected orders read as short
 * strings. Frame rules run on rectangles, margins and flags, and one test carries a guess object
 * through several windows because each step depends on what the earlier ones learned.
 */
#include "platform/x11/x11_window_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace x11 = platform::x11;

namespace {

// Windows are letters; a stack is bottom first.
std::string raised(std::string_view wanted, std::string_view applied, char changed)
{
    // The spans only view the caller's characters, so the text behind both views must outlive this
    // call.
    const std::vector<char> order =
        x11::windowsToRaise<char>(std::span(wanted.data(), wanted.size()),
                                  std::span(applied.data(), applied.size()), changed);
    // A string lets the tables compare with a literal by content and makes a failed order
    // readable.
    return std::string(order.begin(), order.end());
}

// Comparing from the bottom, "axbc" against "abc" first differs at index 1, so x, b and c are
// raised in that order, which leaves c on top. When the wanted stack has no differing entry, a
// window is raised only if it is both the changed one and the top one.
TEST(WindowRules, EverythingFromTheFirstDifferenceUpIsRaised)
{
    const struct {
        const char *name;
        const char *wanted, *applied;
        char changed;
        const char *raised;
    } cases[] = {
        {"the first windows shown", "ab", "", 'b', "ab"},
        {"a window shown on top", "abc", "ab", 'c', "c"},
        {"a window shown in the middle", "axbc", "abc", 'x', "xbc"},
        {"the bottom window brought to the top", "bca", "abc", 'a', "bca"},
        {"a window hidden from the middle", "ac", "abc", 'b', "c"},
        {"a window hidden from the top", "ab", "abc", 'c', ""},
        {"the top window changed in place", "abc", "abc", 'c', "c"},
        {"the top window hidden: the new top is not the one changed", "ab", "abc", 'c', ""},
        {"a window below the top changed in place", "abc", "abc", 'b', ""},
        {"nothing shown", "", "ab", 'a', ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(raised(row.wanted, row.applied, row.changed), row.raised) << row.name;
}

// The result keeps bottom-first order, so raising c and then d restores their places above b. The
// top window and one absent from the stack both give an empty result.
TEST(WindowRules, TheWindowsAboveAnActivatedOneGoBackOnTopOfIt)
{
    const std::string_view applied = "abcd";
    const auto above = [&](char window) {
        const auto order = x11::windowsAbove<char>(std::span(applied.data(), applied.size()), window);
        return std::string(order.begin(), order.end());
    };
    EXPECT_EQ(above('b'), "cd");
    EXPECT_EQ(above('d'), "");
    EXPECT_EQ(above('x'), "");  // not shown
}

// The steps share one guess and must run in this order. Empty margins count as no frame yet, so
// they leave the window free to learn later.
TEST(WindowRules, AFramedWindowIsGuessedByTheLastFrameSeenAndLearnsItsOwnOnce)
{
    x11::FrameGuess guess;
    x11::WindowFrame first = guess.guessForNewWindow();
    EXPECT_EQ(first.margins, QMargins());
    EXPECT_FALSE(first.seen);

    // Not framed yet: nothing is learned.
    EXPECT_FALSE(guess.learn(first, QMargins()));
    EXPECT_FALSE(first.seen);

    const QMargins titleBar(2, 24, 2, 2);
    EXPECT_TRUE(guess.learn(first, titleBar));
    EXPECT_EQ(first.margins, titleBar);
    EXPECT_TRUE(first.seen);
    // Learned once: a later frame does not replace it this way.
    EXPECT_FALSE(guess.learn(first, QMargins(1, 1, 1, 1)));
    EXPECT_EQ(first.margins, titleBar);

    // The next window starts with the frame seen, and what it learns is the next guess.
    x11::WindowFrame second = guess.guessForNewWindow();
    EXPECT_EQ(second.margins, titleBar);
    // The margins are still borrowed, so unseen here means this window can learn its own.
    EXPECT_FALSE(second.seen);
    const QMargins thinner(1, 20, 1, 1);
    EXPECT_TRUE(guess.learn(second, thinner));
    EXPECT_EQ(guess.guessForNewWindow().margins, thinner);
}

// Left and top margins shift the origin, and opposite pairs shrink the size: 200 - 2 - 3 = 195 and
// 150 - 24 - 4 = 122. Width and height never drop below 1.
TEST(WindowRules, TheClientAreaSitsInsideTheOuterRectangleByTheFrame)
{
    const QMargins frame(2, 24, 3, 4);
    const struct {
        const char *name;
        QRect outer;
        bool frameless;
        QRect client;
    } cases[] = {
        {"framed", QRect(100, 50, 200, 150), false, QRect(102, 74, 195, 122)},
        {"frameless", QRect(100, 50, 200, 150), true, QRect(100, 50, 200, 150)},
        {"framed, smaller than its frame", QRect(10, 10, 4, 20), false, QRect(12, 34, 1, 1)},
        {"frameless, empty", QRect(0, 0, 0, 0), true, QRect(0, 0, 1, 1)},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(x11::clientGeometry(row.outer, frame, row.frameless), row.client) << row.name;
        // The reverse calculation works only if the size was not clamped: an outer width of 4 with
        // a client width of 1 leaves 3, not the 5 that the side margins add up to.
        if (!row.frameless && row.client.width() > 1) {
            EXPECT_EQ(x11::frameMargins(row.outer, row.client), frame) << row.name;
        }
    }
}

// The type is passed apart from the flags because Qt's window types share bits: Qt::Tool contains
// all bits of Qt::Popup, yet a tool window keeps its frame and a popup has none.
TEST(WindowRules, WindowsTheWindowManagerDrawsNoFrameAround)
{
    const struct {
        const char *name;
        Qt::WindowFlags flags;
        Qt::WindowType type;
        bool frameless;
    } cases[] = {
        {"a plain window", Qt::Window, Qt::Window, false},
        {"a tool window", Qt::Tool, Qt::Tool, false},
        {"frameless hint", Qt::Window | Qt::FramelessWindowHint, Qt::Window, true},
        {"bypassing the window manager", Qt::Window | Qt::X11BypassWindowManagerHint, Qt::Window, true},
        {"a popup", Qt::Popup, Qt::Popup, true},
        {"a tool tip", Qt::ToolTip, Qt::ToolTip, true},
        {"a splash screen", Qt::SplashScreen, Qt::SplashScreen, true},
    };
    for (const auto &row : cases)
        EXPECT_EQ(x11::isFrameless(row.flags, row.type), row.frameless) << row.name;
}

}  // namespace
