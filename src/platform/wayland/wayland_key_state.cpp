/*
 * Numbers presses from one running counter and stores each number twice per key, as the last press
 * and as one not yet taken, while changes to the record move the generation on.
 */
#include "platform/wayland/wayland_key_state.h"

#include "platform/key_sides.h"
#include "platform/win32.h"

namespace platform::wayland {

void KeyState::press(int vk)
{
    // A key held down repeats; only its first press counts.
    if (!m_down.insert(vk).second)
        return;
    const quint64 number = ++m_pressCount;
    m_lastPress[vk] = m_pendingPress[vk] = number;
    // A one-sided modifier is also recorded under its either-side code with the same number;
    // taking one of the two records leaves the other pending.
    if (const int either = eitherSideOf(vk))
        m_lastPress[either] = m_pendingPress[either] = number;
    touch();
}

void KeyState::release(int vk)
{
    if (m_down.erase(vk) > 0)
        touch();
}

void KeyState::releaseAll()
{
    if (m_down.empty())
        return;
    // Pending presses stay, so a short tap can still be taken after its release.
    m_down.clear();
    touch();
}

bool KeyState::isDown(int vk) const
{
    return isDownAmong(m_down, vk);
}

std::optional<quint64> KeyState::takePress(int vk)
{
    const auto it = m_pendingPress.find(vk);
    if (it == m_pendingPress.end())
        return std::nullopt;
    const quint64 number = it->second;
    m_pendingPress.erase(it);
    touch();
    return number;
}

std::optional<quint64> KeyState::lastPress(int vk) const
{
    const auto it = m_lastPress.find(vk);
    if (it == m_lastPress.end())
        return std::nullopt;
    return it->second;
}

}  // namespace platform::wayland
