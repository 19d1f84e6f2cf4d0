// The key state of a Wayland session, built from the program's own key and button events.

#include "platform/wayland/wayland_key_state.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <functional>

namespace platform::wayland {
namespace {

// A query for the general key is true while at least one of its two sides is down; a query for one
// side looks at that side alone.
TEST(WaylandKeyState, EitherSideOfAModifier)
{
    struct Row {
        const char *name;
        // The events to play on a key state that has seen nothing yet.
        std::function<void(KeyState &)> play;
        int vk;
        bool down;
    };
    const Row rows[] = {
        {"the right Shift is Shift", [](KeyState &k) { k.press(VK_RSHIFT); }, VK_SHIFT, true},
        {"the right Shift is not the left one", [](KeyState &k) { k.press(VK_RSHIFT); }, VK_LSHIFT, false},
        {"Shift stays down while one side still is",
         [](KeyState &k) { k.press(VK_LSHIFT); k.press(VK_RSHIFT); k.release(VK_LSHIFT); }, VK_SHIFT, true},
        {"both sides up", [](KeyState &k) { k.press(VK_LCONTROL); k.release(VK_LCONTROL); }, VK_CONTROL, false},
        {"the left Alt is Alt", [](KeyState &k) { k.press(VK_LMENU); }, VK_MENU, true},
        {"a button held", [](KeyState &k) { k.press(VK_LBUTTON); }, VK_LBUTTON, true},
        // No release comes once the keyboard has gone to another program.
        {"the keyboard left the program",
         [](KeyState &k) { k.press(VK_LCONTROL); k.press(VK_LBUTTON); k.releaseAll(); }, VK_CONTROL, false},
        {"a button, when the keyboard left",
         [](KeyState &k) { k.press(VK_LBUTTON); k.releaseAll(); }, VK_LBUTTON, false},
    };
    // A new KeyState for each row, since a key left down would carry over into the next.
    for (const Row &row : rows) {
        KeyState keys;
        row.play(keys);
        EXPECT_EQ(keys.isDown(row.vk), row.down) << row.name;
    }
}

// Presses are numbered from 1 in the order they come, which lets a caller tell which of two keys
// went down first: here Home is 1 and the left Shift 2.
TEST(WaylandKeyState, PressesSinceTheLastQuery)
{
    KeyState keys;
    keys.press(VK_HOME);
    keys.press(VK_HOME);  // a repeat: still the first press
    // Let go before the first query, yet the press is still reported below: a short tap between
    // two queries is not lost.
    keys.release(VK_HOME);
    keys.press(VK_LSHIFT);
    EXPECT_EQ(keys.pressCount(), 2u);
    EXPECT_EQ(keys.takePress(VK_HOME), 1u);
    EXPECT_EQ(keys.takePress(VK_HOME), std::nullopt) << "the query clears the record";
    EXPECT_EQ(keys.lastPress(VK_HOME), 1u) << "the latest press stays known";
    // The general and the one-sided key keep separate records, so taking the press for one leaves
    // it to be taken for the other.
    EXPECT_EQ(keys.takePress(VK_SHIFT), 2u) << "a one-sided press counts for either side";
    EXPECT_EQ(keys.takePress(VK_LSHIFT), 2u) << "and for its own side, queried apart";
    EXPECT_EQ(keys.lastPress(VK_RSHIFT), std::nullopt);
}

TEST(WaylandKeyState, EveryChangeIsANewGeneration)
{
    KeyState keys;
    // The starting number does not matter; what counts is whether it differs from the one seen
    // last.
    quint64 seen = keys.generation();
    // Compares and then remembers the present generation, so each call covers just the steps since
    // the call before it.
    auto changed = [&] {
        const bool different = keys.generation() != seen;
        seen = keys.generation();
        return different;
    };
    keys.press(VK_LBUTTON);
    EXPECT_TRUE(changed()) << "a press";
    keys.press(VK_LBUTTON);
    EXPECT_FALSE(changed()) << "a repeat changes nothing";
    // The button is still held; only its record of a press goes, and that counts as a change too.
    keys.takePress(VK_LBUTTON);
    EXPECT_TRUE(changed()) << "a query that clears a record";
    keys.release(VK_LBUTTON);
    EXPECT_TRUE(changed()) << "a release";
    // The button was already released, so there is nothing to let go and the generation stays.
    keys.releaseAll();
    EXPECT_FALSE(changed()) << "nothing held, nothing let go";
    EXPECT_FALSE(keys.isAnyDown());
}

}  // namespace
}  // namespace platform::wayland
