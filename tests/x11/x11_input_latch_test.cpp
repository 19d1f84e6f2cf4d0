#include "platform/x11/x11_input_latch.h"

#include "platform/win32.h"

// Before the X headers, which define None and the like as macros.
#include <gtest/gtest.h>

#include <X11/X.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using platform::x11::InputLatch;

namespace {

// A keyboard with two Shift keys and a left Alt that is both VK_MENU and VK_LMENU.
constexpr int LeftShift = 50, RightShift = 62, LeftAlt = 64, HomeKey = 110;

// Returned by value, so each row and test gets a latch of its own with nothing down and nothing
// latched.
InputLatch keyboard()
{
    InputLatch latch;
    latch.addKeycode(VK_SHIFT, LeftShift);
    latch.addKeycode(VK_SHIFT, RightShift);
    latch.addKeycode(VK_MENU, LeftAlt);
    latch.addKeycode(VK_LMENU, LeftAlt);
    latch.addKeycode(VK_HOME, HomeKey);
    return latch;
}

// Filled by position in the tables. A Resync row therefore writes 0 and false for the two members
// it doesn't use, to reach keysHeld and pointerMask.
struct Step {
    enum Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Resync, Take, Held } kind;
    int value;  // a keycode, a physical button or a virtual key
    bool expected = false;  // for Take and Held
    std::vector<int> keysHeld = {};  // for Resync: the keycodes the server reports down
    unsigned pointerMask = 0;       // for Resync
};

struct Case {
    const char *name;
    // Entry i is the logical button of physical button i + 1. With {3, 2, 1}, physical button 1
    // becomes 3, the right one.
    std::vector<unsigned char> pointerMapping;  // empty: the identity
    std::vector<Step> steps;
};

void play(const Case &row)
{
    InputLatch latch = keyboard();
    if (!row.pointerMapping.empty())
        latch.setPointerMapping(row.pointerMapping.data(), int(row.pointerMapping.size()));
    for (size_t i = 0; i < row.steps.size(); ++i) {
        const Step &step = row.steps[i];
        const std::string where = std::string(row.name) + ", step " + std::to_string(i + 1);
        switch (step.kind) {
        case Step::KeyDown: latch.keyEvent(step.value, true); break;
        case Step::KeyUp: latch.keyEvent(step.value, false); break;
        case Step::ButtonDown: latch.buttonEvent(step.value, true); break;
        case Step::ButtonUp: latch.buttonEvent(step.value, false); break;
        case Step::Resync: {
            InputLatch::Keymap keymap = {};
            for (int code : step.keysHeld)
                keymap[code / 8] = char(keymap[code / 8] | (1 << (code % 8)));
            latch.resync(keymap, step.pointerMask);
            break;
        }
        case Step::Take: EXPECT_EQ(latch.takePress(step.value).has_value(), step.expected) << where; break;
        case Step::Held: EXPECT_EQ(latch.isDown(step.value), step.expected) << where; break;
        }
    }
}

TEST(InputLatch, RawEventsKeepTheDownStateAndThePressesSinceTheLastQuery)
{
    using S = Step;
    // The latch is a flag and not a counter, so down, up, down gives one true Take and then false,
    // with the key still held. A key's down state instead follows its keycodes: with both Shifts
    // pressed, releasing one leaves VK_SHIFT down.
    const Case cases[] = {
        {"a press and its release between two polls count once", {},
         {{S::KeyDown, HomeKey}, {S::KeyUp, HomeKey}, {S::Held, VK_HOME, false},
          {S::Take, VK_HOME, true}, {S::Take, VK_HOME, false}}},
        {"two presses between two polls count once", {},
         {{S::KeyDown, HomeKey}, {S::KeyUp, HomeKey}, {S::KeyDown, HomeKey},
          {S::Take, VK_HOME, true}, {S::Take, VK_HOME, false}, {S::Held, VK_HOME, true}}},
        {"a key held down is pressed once, not at every poll", {},
         {{S::KeyDown, HomeKey}, {S::Take, VK_HOME, true}, {S::Take, VK_HOME, false},
          {S::Held, VK_HOME, true}, {S::KeyUp, HomeKey}, {S::Held, VK_HOME, false},
          {S::Take, VK_HOME, false}}},
        {"either Shift is Shift, down until both are up", {},
         {{S::KeyDown, RightShift}, {S::KeyDown, LeftShift}, {S::KeyUp, RightShift},
          {S::Held, VK_SHIFT, true}, {S::KeyUp, LeftShift}, {S::Held, VK_SHIFT, false},
          {S::Take, VK_SHIFT, true}}},
        {"one keycode of two keys latches each, and each poll takes only its own", {},
         {{S::KeyDown, LeftAlt}, {S::KeyUp, LeftAlt}, {S::Take, VK_MENU, true},
          {S::Take, VK_MENU, false}, {S::Take, VK_LMENU, true}}},
        {"an unmapped keycode latches nothing", {},
         {{S::KeyDown, 99}, {S::Take, VK_HOME, false}, {S::Held, VK_HOME, false}}},
        {"physical buttons 1, 2, 3 are left, middle, right", {},
         {{S::ButtonDown, 1}, {S::ButtonDown, 2}, {S::ButtonDown, 3}, {S::ButtonUp, 3},
          {S::Held, VK_LBUTTON, true}, {S::Held, VK_MBUTTON, true}, {S::Held, VK_RBUTTON, false},
          {S::Take, VK_LBUTTON, true}, {S::Take, VK_MBUTTON, true}, {S::Take, VK_RBUTTON, true},
          {S::Take, VK_LBUTTON, false}}},
        {"a left-handed mapping makes physical button 1 the right one", {3, 2, 1},
         {{S::ButtonDown, 1}, {S::Held, VK_RBUTTON, true}, {S::Held, VK_LBUTTON, false},
          {S::Take, VK_LBUTTON, false}, {S::Take, VK_RBUTTON, true}}},
        {"the wheel's buttons are no key", {},
         {{S::ButtonDown, 4}, {S::ButtonDown, 5}, {S::Take, VK_LBUTTON, false},
          {S::Take, VK_MBUTTON, false}, {S::Take, VK_RBUTTON, false}}},
    };
    for (const Case &row : cases)
        play(row);
}

// Presses are numbered in the order they come, so that the caller can tell a press made
// since a moment of its own from one left over from before.
TEST(InputLatch, ARecordKeepsTheNumberOfTheLatestPress)
{
    struct Row {
        const char *name;
        std::function<void(InputLatch &)> play;
        int vk;
        std::optional<uint64_t> taken;  // what takePress gives
        std::optional<uint64_t> last;   // what lastPress gives afterwards
        uint64_t count;                 // pressCount afterwards
    };
    const Row rows[] = {
        {"a key's press", [](InputLatch &l) { l.keyEvent(HomeKey, true); }, VK_HOME, 1, 1, 1},
        {"two presses: the later one",
         [](InputLatch &l) {
             l.keyEvent(HomeKey, true);
             l.keyEvent(HomeKey, false);
             l.buttonEvent(1, true);
             l.keyEvent(HomeKey, true);
         },
         VK_HOME, 3, 3, 3},
        {"a release is no press",
         [](InputLatch &l) {
             l.keyEvent(HomeKey, true);
             l.keyEvent(HomeKey, false);
         },
         VK_HOME, 1, 1, 1},
        {"one keycode of two keys is one press of each",
         [](InputLatch &l) { l.keyEvent(LeftAlt, true); }, VK_LMENU, 1, 1, 1},
        {"a button by its logical key", [](InputLatch &l) { l.buttonEvent(3, true); }, VK_RBUTTON,
         1, 1, 1},
        {"a record taken earlier leaves the latest press known",
         [](InputLatch &l) {
             l.keyEvent(HomeKey, true);
             l.takePress(VK_HOME);
         },
         VK_HOME, std::nullopt, 1, 1},
        {"a resync makes no press",
         [](InputLatch &l) {
             InputLatch::Keymap keymap = {};
             keymap[HomeKey / 8] = char(1 << (HomeKey % 8));
             l.resync(keymap, Button1Mask);
         },
         VK_HOME, std::nullopt, std::nullopt, 0},
    };
    for (const Row &row : rows) {
        InputLatch latch = keyboard();
        row.play(latch);
        EXPECT_EQ(latch.takePress(row.vk), row.taken) << row.name;
        EXPECT_EQ(latch.lastPress(row.vk), row.last) << row.name;
        EXPECT_EQ(latch.pressCount(), row.count) << row.name;
    }
}

TEST(InputLatch, ResyncTakesTheServersDownStateAndKeepsThePresses)
{
    using S = Step;
    // A resync touches the down state alone. It neither adds a press for a key it finds down nor
    // removes one that was latched before, so after KeyDown and an empty resync Held is false and
    // Take is still true.
    const Case cases[] = {
        {"a key held since before the start is down after a resync, but was never pressed", {},
         {{S::Held, VK_HOME, false}, {S::Resync, 0, false, {HomeKey}}, {S::Held, VK_HOME, true},
          {S::Take, VK_HOME, false}}},
        {"a lost release ends with the resync; the press still counts", {},
         {{S::KeyDown, HomeKey}, {S::Resync, 0, false, {}}, {S::Held, VK_HOME, false},
          {S::Take, VK_HOME, true}}},
        {"the resync reads the high keycodes of the key map", {},
         {{S::Resync, 0, false, {RightShift, 255}}, {S::Held, VK_SHIFT, true}}},
        {"buttons come from the pointer mask", {},
         {{S::Resync, 0, false, {}, Button1Mask | Button3Mask}, {S::Held, VK_LBUTTON, true},
          {S::Held, VK_MBUTTON, false}, {S::Held, VK_RBUTTON, true},
          {S::Resync, 0, false, {}, Button2Mask}, {S::Held, VK_LBUTTON, false},
          {S::Held, VK_MBUTTON, true}, {S::Take, VK_MBUTTON, false}}},
        {"events after a resync are newer than it", {},
         {{S::Resync, 0, false, {HomeKey}}, {S::KeyUp, HomeKey}, {S::Held, VK_HOME, false},
          {S::KeyDown, HomeKey}, {S::Take, VK_HOME, true}}},
    };
    for (const Case &row : cases)
        play(row);
}

TEST(InputLatch, WithoutRawEventsAPressIsAPollThatFindsTheKeyDown)
{
    InputLatch latch = keyboard();
    const struct {
        bool down;
        bool pressed;
    } polls[] = {{false, false}, {true, true}, {true, false}, {false, false}, {true, true}};
    for (size_t i = 0; i < std::size(polls); ++i)
        EXPECT_EQ(latch.takePolledPress(VK_HOME, polls[i].down).has_value(), polls[i].pressed)
            << "poll " << i + 1;
    // Each press found is numbered when found; the latest one is kept.
    EXPECT_EQ(latch.lastPress(VK_HOME), 2u);
    // Each key keeps its own memory of the last poll.
    EXPECT_EQ(latch.takePolledPress(VK_SHIFT, true), 3u);

    InputLatch::Keymap keymap = {};
    keymap[RightShift / 8] = char(1 << (RightShift % 8));
    EXPECT_TRUE(latch.isKeyDownIn(VK_SHIFT, keymap));
    EXPECT_FALSE(latch.isKeyDownIn(VK_HOME, keymap));
    EXPECT_FALSE(latch.isKeyDownIn(VK_ESCAPE, keymap));  // no keycode
    EXPECT_TRUE(InputLatch::isButtonDownIn(VK_RBUTTON, Button3Mask));
    EXPECT_FALSE(InputLatch::isButtonDownIn(VK_LBUTTON, Button3Mask));
    EXPECT_FALSE(InputLatch::isButtonDownIn(VK_HOME, ~0u));
}

TEST(InputLatch, KeysOutsideTheTablesAreNeverDown)
{
    InputLatch latch = keyboard();
    latch.keyEvent(-1, true);
    latch.keyEvent(InputLatch::KeycodeCount, true);
    latch.buttonEvent(0, true);
    latch.buttonEvent(1000, true);
    for (int vk : {-1, 0, InputLatch::VirtualKeyCount, VK_LBUTTON}) {
        EXPECT_FALSE(latch.isDown(vk)) << vk;
        EXPECT_FALSE(latch.takePress(vk)) << vk;
        EXPECT_FALSE(latch.lastPress(vk)) << vk;
    }
    // A keycode listed twice for one key is kept once.
    latch.addKeycode(VK_HOME, HomeKey);
    EXPECT_EQ(latch.keycodesOf(VK_HOME), std::vector<int>{HomeKey});
}

}  // namespace
