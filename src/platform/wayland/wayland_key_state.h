#pragma once
// The key and button state of a Wayland session as far as the program can know it. The
// compositor tells a client about keys only while one of its surfaces has the keyboard
// and about buttons only over its surfaces: the state is built from the toolkit's events
// of the program's own windows, and whatever is held when the keyboard or the pointer
// leaves them is taken as released, since no release would ever be reported.

#include <QtGlobal>

#include <map>
#include <optional>
#include <set>

namespace platform::wayland {

class KeyState {
public:
    // A key or button (virtual-key code, one-sided for the modifiers) went down or up.
    void press(int vk);
    void release(int vk);
    // The keyboard or the pointer left the program: everything held is let go.
    void releaseAll();

    // VK_SHIFT, VK_CONTROL and VK_MENU stand for either side.
    bool isDown(int vk) const;
    std::optional<quint64> takePress(int vk);
    std::optional<quint64> lastPress(int vk) const;
    quint64 pressCount() const { return m_pressCount; }
    bool isAnyDown() const { return !m_down.empty(); }
    // Changes with every change of the state, a query that clears a record included.
    quint64 generation() const { return m_generation; }
    void touch() { ++m_generation; }

private:
    std::set<int> m_down;
    std::map<int, quint64> m_lastPress;      // per key, and per either side of a modifier
    std::map<int, quint64> m_pendingPress;   // not taken yet
    quint64 m_pressCount = 0;
    quint64 m_generation = 0;
};

}  // namespace platform::wayland
