/*
 * Keeps one entry in m_held for each shortcut whose keys are down, from activate until release. An
 * entry leaves through a rebind, a reported deactivation, or the end of a tick that found it held.
 */
#include "platform/shortcut_presses.h"

#include <algorithm>

namespace platform {

void ShortcutPresses::bind(std::vector<GlobalShortcut> shortcuts)
{
    while (!m_held.empty())
        release(m_held.begin());
    m_bound = std::move(shortcuts);
}

bool ShortcutPresses::activate(const QString &id)
{
    const auto shortcut = std::find_if(m_bound.begin(), m_bound.end(),
                                       [&id](const GlobalShortcut &s) { return s.id == id; });
    if (shortcut == m_bound.end())
        return false;
    const bool held = std::any_of(m_held.begin(), m_held.end(),
                                  [&id](const Held &h) { return h.id == id; });
    if (held)
        return true;
    // Recorded before the keys go down: a key change may run a tick.
    m_held.push_back(Held{id, shortcut->keys});
    for (int vk : shortcut->keys)
        m_change(vk, true);
    return true;
}

void ShortcutPresses::deactivate(const QString &id)
{
    const auto held = std::find_if(m_held.begin(), m_held.end(),
                                   [&id](const Held &h) { return h.id == id; });
    if (held != m_held.end())
        release(held);
}

void ShortcutPresses::tickStarting()
{
    for (Held &held : m_held)
        held.tickBegan = true;
}

void ShortcutPresses::tickEnded()
{
    // An entry added while the tick was running still has tickBegan false, so its keys stay down
    // for a later tick to see. After a release the scan starts over, since the erase invalidates
    // the iterator.
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->tickBegan) {
            release(it);
            it = m_held.begin();
        } else {
            ++it;
        }
    }
}

void ShortcutPresses::release(std::vector<Held>::iterator held)
{
    // Copied and erased before the first key goes up: m_change may run a tick that comes back here
    // and changes m_held.
    const std::vector<int> keys = held->keys;
    m_held.erase(held);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        m_change(*key, false);
}

}  // namespace platform
