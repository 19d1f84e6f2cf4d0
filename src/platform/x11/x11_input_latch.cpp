#include "platform/x11/x11_input_latch.h"

#include "platform/win32.h"

#include <X11/X.h>

#include <algorithm>

namespace platform::x11 {

namespace {

// A logical button's bit in the pointer state.
unsigned buttonMaskOf(int button)
{
    switch (button) {
    case 1: return Button1Mask;
    case 2: return Button2Mask;
    case 3: return Button3Mask;
    default: return 0;
    }
}

int virtualKeyOfButton(int button)
{
    switch (button) {
    case 1: return VK_LBUTTON;
    case 2: return VK_MBUTTON;
    case 3: return VK_RBUTTON;
    default: return 0;
    }
}

bool isValidKey(int vk)
{
    return vk >= 0 && vk < InputLatch::VirtualKeyCount;
}

bool keymapHas(const InputLatch::Keymap &keymap, int keycode)
{
    // Keycode 38 is bit 6 of byte 4. A negative char is harmless here, since only the lowest bit
    // survives the mask.
    return (keymap[keycode / 8] >> (keycode % 8)) & 1;
}

}  // namespace

InputLatch::InputLatch()
{
    // Starts with physical and logical buttons equal, so that button events work before the
    // server's table is known.
    setPointerMapping(nullptr, 0);
}

// Empties only the tables; down and pressed-since bits stay as they were.
void InputLatch::clearKeys()
{
    for (auto &codes : m_keycodesOfKey)
        codes.clear();
    for (auto &keys : m_keysOfKeycode)
        keys.clear();
}

void InputLatch::addKeycode(int vk, int keycode)
{
    if (!isValidKey(vk) || keycode <= 0 || keycode >= KeycodeCount)
        return;
    auto &codes = m_keycodesOfKey[size_t(vk)];
    if (std::find(codes.begin(), codes.end(), keycode) == codes.end())
        codes.push_back(keycode);
    m_keysOfKeycode[size_t(keycode)].push_back(vk);
}

const std::vector<int> &InputLatch::keycodesOf(int vk) const
{
    static const std::vector<int> none;
    return isValidKey(vk) ? m_keycodesOfKey[size_t(vk)] : none;
}

void InputLatch::setPointerMapping(const unsigned char *map, int count)
{
    for (size_t i = 0; i < m_logicalButton.size(); ++i)
        m_logicalButton[i] = int(i);
    // Buttons beyond the table keep their own number. A left-handed table 3, 2, 1 turns physical
    // button 1 into logical 3, VK_RBUTTON; an entry of 0 makes buttonEvent ignore that button.
    for (int i = 0; i < count && i + 1 < int(m_logicalButton.size()); ++i)
        m_logicalButton[size_t(i + 1)] = map[i];
}

void InputLatch::recordPress(int vk, uint64_t number)
{
    m_pressedSince.set(size_t(vk));
    m_pressedSinceNumber[size_t(vk)] = number;
    m_lastPressNumber[size_t(vk)] = number;
}

void InputLatch::keyEvent(int keycode, bool press)
{
    if (keycode < 0 || keycode >= KeycodeCount)
        return;
    m_keycodeDown.set(size_t(keycode), press);
    // One press, whatever keys the keycode stands for.
    if (press && !m_keysOfKeycode[size_t(keycode)].empty()) {
        const uint64_t number = ++m_pressCount;
        for (int vk : m_keysOfKeycode[size_t(keycode)])
            recordPress(vk, number);
    }
    ++m_generation;
}

void InputLatch::buttonEvent(int physicalButton, bool press)
{
    if (physicalButton <= 0 || physicalButton >= int(m_logicalButton.size()))
        return;
    const int button = m_logicalButton[size_t(physicalButton)];
    if (const int vk = virtualKeyOfButton(button)) {
        m_buttonDown.set(size_t(button), press);
        if (press)
            recordPress(vk, ++m_pressCount);
        ++m_generation;
    }
}

// A key first found down here gets no pressed-since bit, so isDown reports it while takePressed
// does not. However many bits differ, the generation rises by one, and not at all when nothing
// differs.
void InputLatch::resync(const Keymap &keymap, unsigned pointerMask)
{
    const std::bitset<KeycodeCount> keysBefore = m_keycodeDown;
    const std::bitset<8> buttonsBefore = m_buttonDown;
    for (int code = 0; code < KeycodeCount; ++code)
        m_keycodeDown.set(size_t(code), keymapHas(keymap, code));
    for (int button = 1; button <= 3; ++button)
        m_buttonDown.set(size_t(button), (pointerMask & buttonMaskOf(button)) != 0);
    if (keysBefore != m_keycodeDown || buttonsBefore != m_buttonDown)
        ++m_generation;
}

bool InputLatch::isDown(int vk) const
{
    if (!isValidKey(vk))
        return false;
    if (const int button = buttonOf(vk))
        return m_buttonDown.test(size_t(button));
    // One keycode is enough: with both Shifts held, releasing one leaves VK_SHIFT down.
    for (int code : m_keycodesOfKey[size_t(vk)])
        if (m_keycodeDown.test(size_t(code)))
            return true;
    return false;
}

std::optional<uint64_t> InputLatch::takePress(int vk)
{
    if (!isValidKey(vk) || !m_pressedSince.test(size_t(vk)))
        return std::nullopt;
    m_pressedSince.reset(size_t(vk));
    ++m_generation;
    return m_pressedSinceNumber[size_t(vk)];
}

std::optional<uint64_t> InputLatch::lastPress(int vk) const
{
    if (!isValidKey(vk) || m_lastPressNumber[size_t(vk)] == 0)
        return std::nullopt;
    return m_lastPressNumber[size_t(vk)];
}

int InputLatch::buttonOf(int vk)
{
    switch (vk) {
    case VK_LBUTTON: return 1;
    case VK_MBUTTON: return 2;
    case VK_RBUTTON: return 3;
    default: return 0;
    }
}

bool InputLatch::isButtonDownIn(int vk, unsigned pointerMask)
{
    return (pointerMask & buttonMaskOf(buttonOf(vk))) != 0;
}

bool InputLatch::isKeyDownIn(int vk, const Keymap &keymap) const
{
    for (int code : keycodesOf(vk))
        if (keymapHas(keymap, code))
            return true;
    return false;
}

std::optional<uint64_t> InputLatch::takePolledPress(int vk, bool down)
{
    if (!isValidKey(vk))
        return std::nullopt;
    const bool pressed = down && !m_downAtLastTake.test(size_t(vk));
    m_downAtLastTake.set(size_t(vk), down);
    if (!pressed)
        return std::nullopt;
    const uint64_t number = ++m_pressCount;
    m_lastPressNumber[size_t(vk)] = number;
    return number;
}

}  // namespace platform::x11
