#pragma once
// What the input connection knows of the keyboard and the pointer buttons, apart from the
// X connection: which keys and buttons are down, and which went down since the program
// last asked ("pressed since"), and which press that was: presses are numbered in the
// order they were read, so that the caller can tell a press made since a moment of its
// own (a timer's tick, a click) from one left over from before. Raw device events keep
// both; a resync replaces the down state with the server's own snapshot and leaves the
// pressed-since records alone, so that a press between two polls is never lost to it.
// Without raw events a press is a poll that finds the key down after one that did not.
//
// Keys are virtual-key codes; keycodes and pointer masks are the server's. A generation
// count tells a caller whether anything changed since it last looked.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::x11 {

class InputLatch {
public:
    static constexpr int VirtualKeyCount = 256;
    static constexpr int KeycodeCount = 256;
    // XQueryKeymap's answer: one bit per keycode, keycode 8 is bit 0 of byte 1.
    using Keymap = char[32];

    InputLatch();

    // ---- The tables ----
    void clearKeys();
    // `keycode` stands for `vk`. A key may have several keycodes (either Shift), and a
    // keycode several keys (the left Alt is VK_MENU and VK_LMENU).
    void addKeycode(int vk, int keycode);
    const std::vector<int> &keycodesOf(int vk) const;
    // XGetPointerMapping's table: `map[i]` is the logical button of physical button i + 1.
    void setPointerMapping(const unsigned char *map, int count);

    // ---- Raw events ----
    void keyEvent(int keycode, bool press);
    // Raw events report the physical button.
    void buttonEvent(int physicalButton, bool press);
    // The server's state (XQueryKeymap, XQueryPointer's mask) replaces the down state.
    void resync(const Keymap &keymap, unsigned pointerMask);

    bool isDown(int vk) const;
    // The number of the latest press of `vk` since the last call for it, if it went down
    // meanwhile; the call clears that. Presses are numbered from 1 up.
    std::optional<uint64_t> takePress(int vk);
    // The number of the latest press of `vk`, whether or not a call took it.
    std::optional<uint64_t> lastPress(int vk) const;
    // How many presses were read so far: the number of the latest one.
    uint64_t pressCount() const { return m_pressCount; }
    // Any keycode or button down.
    bool isAnyDown() const { return m_keycodeDown.any() || m_buttonDown.any(); }
    // Changes with every change of the down state or of a pressed-since bit, and with
    // noteChange (the pointer moved).
    uint64_t generation() const { return m_generation; }
    void noteChange() { ++m_generation; }

    // ---- Without raw events ----
    // The logical pointer button of VK_LBUTTON, VK_MBUTTON or VK_RBUTTON (1, 2, 3); 0 for
    // any other key.
    static int buttonOf(int vk);
    static bool isButtonDownIn(int vk, unsigned pointerMask);
    bool isKeyDownIn(int vk, const Keymap &keymap) const;
    // `down`: what this poll found. A press found is numbered as it is found.
    std::optional<uint64_t> takePolledPress(int vk, bool down);

private:
    std::array<std::vector<int>, VirtualKeyCount> m_keycodesOfKey;
    std::array<std::vector<int>, KeycodeCount> m_keysOfKeycode;
    std::array<int, 256> m_logicalButton;
    std::bitset<KeycodeCount> m_keycodeDown;
    std::bitset<8> m_buttonDown;  // logical buttons 1, 2, 3
    // Makes press `number` the key's latest and its pressed-since record.
    void recordPress(int vk, uint64_t number);
    std::bitset<VirtualKeyCount> m_pressedSince;
    std::array<uint64_t, VirtualKeyCount> m_pressedSinceNumber{};
    std::array<uint64_t, VirtualKeyCount> m_lastPressNumber{};  // 0: never pressed
    uint64_t m_pressCount = 0;
    std::bitset<VirtualKeyCount> m_downAtLastTake;
    uint64_t m_generation = 0;
};

}  // namespace platform::x11
