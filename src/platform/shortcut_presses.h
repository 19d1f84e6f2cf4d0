#pragma once
// A desktop's global shortcuts as key presses. The hotkey polling reads the key state;
// where that state cannot see other programs' keys, the desktop's shortcut activation
// stands in for them: its keys go down (with their pressed-since records) as if the user
// had pressed them, and go up again when the desktop reports the shortcut released, or
// once a timer tick that began after the activation has ended, for a desktop that never
// reports the release. So the next tick of the hotkey timer finds what a real press of
// the combination would have left, and acts as it would.

#include "platform/backend.h"

#include <functional>
#include <vector>

namespace platform {

class ShortcutPresses {
public:
    // Changes one key's state as a physical press or release would, and tells the
    // input-driven timers.
    using KeyChange = std::function<void(int vk, bool down)>;
    explicit ShortcutPresses(KeyChange change) : m_change(std::move(change)) {}

    // Replaces the bound shortcuts; a held one is released first.
    void bind(std::vector<GlobalShortcut> shortcuts);
    const std::vector<GlobalShortcut> &bound() const { return m_bound; }

    // False for a shortcut that is not bound. A repeated activation of a held shortcut
    // is the same press.
    bool activate(const QString &id);
    void deactivate(const QString &id);

    // Around every timer tick of the backend.
    void tickStarting();
    void tickEnded();

private:
    struct Held {
        QString id;
        std::vector<int> keys;
        bool tickBegan = false;
    };
    void release(std::vector<Held>::iterator held);

    KeyChange m_change;
    std::vector<GlobalShortcut> m_bound;
    std::vector<Held> m_held;
};

}  // namespace platform
